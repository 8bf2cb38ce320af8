// The pieces of a file path that the editors show and remember.
#pragma once

// The extension test, HasExtension, is the platform's, shared with vxr.
#include "platform/TextCase.h"

#include <string>

// The file's name without its folder: "UNIT.BIN" of "/games/UNIT.BIN".
std::string FileNameOf(const std::string& path);
// The file's folder with its final "/": "/games/" of "/games/UNIT.BIN"; "./"
// for a bare name.
std::string FolderOf(const std::string& path);
// The name without its folder and without its last extension: "UNIT" of
// "/games/UNIT.BIN".
std::string StemOf(const std::string& path);
// The path made absolute against the current folder; "." and ".." are kept.
std::string AbsolutePath(const std::string& path);
