// The character being edited: its pixels as index rows, one index (0 to 15)
// a pixel, and the palettes the character offers as the 16 stored words each.
// The editor's operations work on this; the game encoding is applied only
// when it is stored back into a game file's bytes.
#pragma once

#include "editors/game/BinLayout.h"
#include "editors/game/GameColour.h"

#include <cstdint>
#include <span>
#include <vector>

struct TArtPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TArtPoint&, const TArtPoint&) = default;
};

// A rectangle of pixels: Left and Top inclusive, Width and Height counted.
struct TArtRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    bool Contains(TArtPoint p) const
    {
        return p.X >= Left && p.X < Left + Width && p.Y >= Top && p.Y < Top + Height;
    }
    // The rectangle whose opposite corners are the two pixels, both inside it.
    static TArtRect Spanning(TArtPoint a, TArtPoint b);
    friend bool operator==(const TArtRect&, const TArtRect&) = default;
};

class TCharacterArt {
public:
    TCharacterArt() = default;
    // A picture of the size, every pixel index 0, without palettes.
    TCharacterArt(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TArtRect Bounds() const { return {0, 0, width_, height_}; }
    bool Contains(TArtPoint p) const { return Bounds().Contains(p); }
    // Only for a pixel the picture contains.
    std::uint8_t At(TArtPoint p) const { return indices_[Place(p)]; }
    // Sets a pixel the picture contains to index & 15; true when it changed.
    bool Set(TArtPoint p, std::uint8_t index);
    // Row y, left to right.
    std::span<const std::uint8_t> Row(int y) const;

    // The character's palettes, slot 0 first: those the window offers.
    std::vector<TGamePalette> Palettes;

    friend bool operator==(const TCharacterArt&, const TCharacterArt&) = default;

private:
    std::size_t Place(TArtPoint p) const { return std::size_t(p.Y) * std::size_t(width_) + std::size_t(p.X); }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> indices_;
};

// The character's pixels and every palette it offers, from a game file's bytes.
TCharacterArt ReadCharacterArt(const TBinLayout& layout, std::span<const std::uint8_t> bytes, int character);
// Writes the pixels of art as the character's, and each palette that differs
// from before's as its slot, with every copy of it the game keeps, as an
// import of a palette does. Palettes left alone keep their words to the bit.
// art must be of the character's size with as many palettes as before.
void StoreCharacterArt(const TBinLayout& layout, std::span<std::uint8_t> bytes, int character,
                       const TCharacterArt& before, const TCharacterArt& art);
