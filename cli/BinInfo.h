// What vxr info says of a game file: its kind and every character's size and
// offered palettes.
#pragma once

#include "editors/BinLayout.h"

#include <iosfwd>

void PrintBinInfo(const TBinLayout& layout, std::ostream& out);
