// vxr demo DIR: a UNIT.BIN and a WLDFACE.BIN of our own drawing, so that a
// fresh machine has something to open.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

struct DemoOptions {
    std::string folder;
};

CLI::App* AddDemoCommand(CLI::App& app, DemoOptions& options);
void RunDemo(const DemoOptions& options);
