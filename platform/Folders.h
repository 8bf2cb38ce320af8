// Making the folders a command writes into.
#pragma once

#include <string>

// Makes the folder and every missing folder above it, as `mkdir -p` does; an
// existing folder is fine. A failure raises EFCreateError with the folder as
// given and the system's reason for the step that failed ("Cannot create
// folder "out/faces". Permission denied"), never a reason guessed from another
// step.
void MakeFolders(const std::string& path);
