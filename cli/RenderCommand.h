// vxr render IN OUT --size WxH: draws a BMP or PNG picture stretched to a new
// size, as the editor's preview draws it, and writes the result as a 24-bit
// BMP (or an RGB PNG).
#pragma once

#include <CLI/CLI.hpp>

#include <string>

struct RenderOptions {
    std::string input;
    std::string output;
    std::string size;               // WxH
    std::string halftone = "none";  // none, colour or bw
    bool mirror = false;
};

CLI::App* AddRenderCommand(CLI::App& app, RenderOptions& options);
// Raises the library's or the platform's exception when the input is refused
// or the output cannot be written; the output file is then as it was.
void RunRender(const RenderOptions& options);
