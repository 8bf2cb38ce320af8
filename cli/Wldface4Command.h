// vxr wldface4 WLDFACE.BIN OUT.BIN: the last 32,768 bytes of a WLDFACE.BIN as
// a file of their own, as the window's "Save WLDFACE4.BIN" writes them.
#pragma once

#include <ostream>
#include <string>

struct Wldface4Options {
    std::string bin;
    std::string output;
    bool quiet = false;
};

// What "vxr help wldface4" says below the options.
extern const char* const kWldface4Footer;
void RunWldface4(const Wldface4Options& options, std::ostream& out);
