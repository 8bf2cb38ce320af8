// vxr demo DIR: a UNIT.BIN and a WLDFACE.BIN of our own drawing, so that a
// fresh machine has something to open.
#pragma once

#include <ostream>
#include <string>

struct DemoOptions {
    std::string folder;
    bool quiet = false;
};

// What "vxr help demo" says below the options.
extern const char* const kDemoFooter;
void RunDemo(const DemoOptions& options, std::ostream& out);
