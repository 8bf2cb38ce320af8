// Game files of our own drawing, so that a fresh machine has something to
// open: every character is a simple figure (a soldier, a beast or a face)
// marked with its number, each palette slot in other colours.
#pragma once

#include "editors/game/BinLayout.h"

#include <vector>

// The whole file of the layout's kind: every character and every palette slot
// it offers, with the copies the game keeps; everything else zero.
std::vector<std::uint8_t> MakeDemoFile(const TBinLayout& layout);
