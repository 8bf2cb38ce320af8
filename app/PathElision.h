// Shortening a file path for a label of fixed width.
#pragma once

#include <functional>
#include <string>

// Replaces leading folders of an absolute path by "..." one at a time, keeping
// the root: "/home/ann/games/UNIT.BIN" becomes "/.../games/UNIT.BIN", then
// "/.../UNIT.BIN". When even that does not fit, the file name alone is cut at
// its end and marked with "...". fits tells whether a text fits the label.
std::string ElidePath(const std::string& path, const std::function<bool(const std::string&)>& fits);
