// vxr render IN OUT --size WxH: draws a BMP or PNG picture stretched to a new
// size, as the editor's preview draws it, and writes the result as a 24-bit
// BMP (or an RGB PNG).
#pragma once

#include "pictures/PixelLimit.h"

#include <cstdint>
#include <optional>
#include <string>

// The largest width or height --size takes.
inline constexpr int kMaxRenderSide = 32768;

struct RenderSize {
    int width = 0;
    int height = 0;
};

// --size: WIDTHxHEIGHT (or X), each from 1 to kMaxRenderSide; nothing for any
// other text.
std::optional<RenderSize> ParseRenderSize(const std::string& text);

struct RenderOptions {
    std::string input;
    std::string output;
    std::string size;               // WxH
    std::string halftone = "none";  // none, colour or bw
    bool mirror = false;
    std::int64_t maxPixels = kDefaultMaxPixels; // bounds IN and OUT alike
};

// What "vxr help render" says below the options.
extern const char* const kRenderFooter;
// Raises the library's or the platform's exception when the input is refused
// or the output cannot be written; the output file is then as it was.
void RunRender(const RenderOptions& options);
