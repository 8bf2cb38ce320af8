// What vxr prints about a file it refuses: "vxr: FILE: message (hint)". The
// message is the library's (or the platform's) exactly as it stands; the
// command adds the file's name and, where one helps, a short plain hint.
#pragma once

#include <cstdint>
#include <string>

// The hint for a message, or empty when none helps.
std::string HintFor(const std::string& message);

// "vxr: FILE: message (reason)" with the reason given, or the message's own
// hint when the reason is empty; "vxr: message (reason)" when the message is
// a file error that names its file already.
std::string FileMessage(const std::string& file, const std::string& message, const std::string& reason = {});

// "vxr: FILE: warning: text"
std::string FileWarning(const std::string& file, const std::string& text);

// The warning for a PNG whose alpha was dropped: how many pixels were not opaque.
std::string NonOpaqueWarning(std::int64_t pixels);
