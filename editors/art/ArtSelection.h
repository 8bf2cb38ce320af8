// The selection operations of the character editor over index rows: copying
// a rectangle of indices out, pasting it back anywhere (clipped at the edges),
// moving it, filling it, flipping it, and shifting the whole picture round.
// Those that change pixels return how many they changed.
#pragma once

#include "editors/art/CharacterArt.h"

#include <cstdint>
#include <vector>

// A rectangle of indices lifted out of a picture, row by row.
struct TIndexBlock {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Indices;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t At(int x, int y) const { return Indices[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
    friend bool operator==(const TIndexBlock&, const TIndexBlock&) = default;
};

// The part of the rectangle inside the picture; empty when none is.
TArtRect ClipToPicture(const TCharacterArt& art, const TArtRect& area);
// The indices of the area's part inside the picture.
TIndexBlock CopyBlock(const TCharacterArt& art, const TArtRect& area);
// Puts the block with its top-left pixel at the point; what falls outside
// the picture is left out.
int PasteBlock(TCharacterArt& art, const TIndexBlock& block, TArtPoint at);
// Sets every pixel of the area to the index (Delete fills with the secondary).
int FillArea(TCharacterArt& art, const TArtRect& area, std::uint8_t index);
// Lifts the area's pixels, leaves the index behind them, and puts them down
// moved by (dx, dy), clipped at the edges.
int MoveArea(TCharacterArt& art, const TArtRect& area, int dx, int dy, std::uint8_t leftBehind);

// Mirrors the area left to right, or top to bottom.
int FlipHorizontal(TCharacterArt& art, const TArtRect& area);
int FlipVertical(TCharacterArt& art, const TArtRect& area);
// Shifts the whole picture by (dx, dy); what leaves at one edge comes back
// in at the opposite one.
int ShiftWrapped(TCharacterArt& art, int dx, int dy);
