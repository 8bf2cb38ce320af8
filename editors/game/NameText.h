// The text of a character name list as the window shows it: UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// A file that is valid UTF-8 is taken as it is (without a leading byte-order
// mark); any other is read as Shift-JIS (code page 932), the code page the
// lists were written in. Bytes that are not Shift-JIS become U+FFFD.
std::string DecodeNameText(std::span<const std::uint8_t> bytes);
