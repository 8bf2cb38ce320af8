// vxr demo DIR [--force]: a UNIT.BIN and a WLDFACE.BIN of our own drawing, so
// that a fresh machine has something to open. Files already there, which may
// be a user's modded game files, are replaced only with --force.
#pragma once

#include <ostream>
#include <string>

struct DemoOptions {
    std::string folder;
    bool force = false;
    bool quiet = false;
};

// What "vxr help demo" says below the options.
extern const char* const kDemoFooter;
void RunDemo(const DemoOptions& options, std::ostream& out);
