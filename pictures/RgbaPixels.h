// A picture as true colour with alpha, for the work that needs every pixel's
// own colour and coverage, such as reducing new art to a character's palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRgbaPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba; // red, green, blue, alpha per pixel; rows from the top
    // The file's own index of each pixel into its colour table, where it stores
    // pixels so (a BMP of up to 8 bits, an indexed PNG); empty otherwise.
    std::vector<std::uint8_t> Indices;

    std::size_t Count() const { return std::size_t(Width) * std::size_t(Height); }
    const std::uint8_t* At(std::size_t pixel) const { return Rgba.data() + 4 * pixel; }
};
