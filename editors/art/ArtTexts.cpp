/*
 * Status texts built by joining strings, with every index written through IndexDigit.
 */
#include "editors/art/ArtTexts.h"

#include "editors/game/GameColour.h"

std::string IndexDigit(int index)
{
    // Masked to 4 bits, so any int gives one digit: 26 gives "A".
    return std::string(1, "0123456789ABCDEF"[index & 15]);
}

std::string PixelsText(const std::string& what, int pixels)
{
    // Only exactly 1 takes the singular; 0 gives "0 pixels".
    return what + ": " + std::to_string(pixels) + (pixels == 1 ? " pixel" : " pixels");
}

std::string ColourSetText(int index, const TGameColour& colour)
{
    return "Colour " + IndexDigit(index) + " set to " + HexColourText(ScreenColour(colour));
}

std::string SwappedText(int a, int b)
{
    return "Indices " + IndexDigit(a) + " and " + IndexDigit(b) + " swapped";
}

std::string ReplacedText(int from, int to, int pixels)
{
    return PixelsText("Index " + IndexDigit(from) + " replaced by " + IndexDigit(to), pixels);
}

std::string PaletteCopiedText(int from, int to)
{
    // Slots are counted from 0 in the code, so slot 0 is shown as palette 1.
    return "Palette " + std::to_string(from + 1) + " copied to palette " + std::to_string(to + 1);
}
