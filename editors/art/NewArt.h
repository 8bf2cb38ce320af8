// New art for a character: a true-colour picture reduced to 16 indices and a
// palette of colours the game can show. Every candidate colour is a colour of
// the game's 32 steps per component, so what is chosen is what is shown, and
// the error is measured against that. The library's high-quality reduction
// seeds the palette; Lloyd passes over the picture's colours refine it.
// The result depends on nothing but the picture and the options.
#pragma once

#include "pictures/RgbaPixels.h"
#include "platform/Color.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TQvDIB;

// What index 0 is for.
enum class TIndexZero {
    Free,        // a colour like the others
    Colour,      // kept as the given colour (as the game rounds it)
    Transparent, // the pixels that are not opaque, and only those
};

struct TNewArtOptions {
    int Colours = 16; // entries used, 1 to 16 (index 0 counts when kept)
    TIndexZero IndexZero = TIndexZero::Free;
    TColor IndexZeroColour = clBlack; // for TIndexZero::Colour
    bool Diffuse = false;             // error diffusion onto the new palette
};

// Alpha below this makes a pixel transparent for TIndexZero::Transparent;
// otherwise every pixel is put onto black, as the game shows no alpha.
inline constexpr std::uint8_t kOpaqueFrom = 128;

struct TNewArt {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Indices; // one per pixel, rows from the top
    std::array<TColor, 16> Palette{};  // as the game shows it; unused entries black
    // Of the result as shown, against the source's pixels put onto black, in
    // dB; nothing when every shown pixel is exactly its source.
    std::optional<double> Psnr;
    // After KeepIndexMeanings: of the colours the pixels use (index 0 kept
    // apart not counted), how many the palette already held at their index.
    int KeptColours = 0;
    int UsedColours = 0;
};

// Reduces the picture. Options out of range are the caller's error.
TNewArt ReduceNewArt(const TRgbaPixels& picture, const TNewArtOptions& options);

// Renumbers art into the character's palette as the game shows it, so that
// the character's other palettes, which share its indices, keep colouring the
// same parts: every colour the palette already holds keeps its index there
// (of twins, a pixel's own index in the file, ownIndices, when it is one of
// them, else the lowest), and the new colours take the indices whose old
// colours are nearest to them, over all the indices left (an assignment of
// least total squared distance). Indices the art does not use keep their
// colours; index 0 stays apart when the options keep it. A picture whose
// colours are all in the palette thus changes nothing but its pixels.
// ownIndices is empty or holds the file's index of each pixel.
void KeepIndexMeanings(TNewArt& art, const std::array<TColor, 16>& palette, const std::vector<std::uint8_t>& ownIndices,
                       const TNewArtOptions& options);

// "16 of 16 colours kept their index".
std::string KeptIndicesText(const TNewArt& art);

// The result as the 4-bit, 16-colour picture the character encoding takes.
void MakeNewArtPicture(const TNewArt& art, TQvDIB& dib);

// "34.2 dB", or "exact" when nothing differs.
std::string PsnrText(const std::optional<double>& psnr);
