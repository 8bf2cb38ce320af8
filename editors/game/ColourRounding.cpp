/*
 * Measures what the game's 5-bit colour components do to a picture's palette by rounding each
 * entry and comparing it with the original. It then phrases the count and the largest change as a
 * report.
 */
#include "editors/game/ColourRounding.h"

#include "editors/game/GameEncoding.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::uint8_t RoundComponent(std::uint8_t v)
{
    // Reducing to 5 bits and expanding back gives the value the game reads for v.
    return Expand5To8(Reduce8To5(v));
}

// The largest change of one component, 0 when the colour is kept as it is.
int ComponentChange(TColor color)
{
    const TColor rounded = RoundToGameSteps(color);
    return std::max({std::abs(GetRValue(color) - GetRValue(rounded)), std::abs(GetGValue(color) - GetGValue(rounded)),
                     std::abs(GetBValue(color) - GetBValue(rounded))});
}

} // namespace

TColor RoundToGameSteps(TColor color)
{
    const TColor c = ColorToRGB(color);
    return RGB(RoundComponent(GetRValue(c)), RoundComponent(GetGValue(c)), RoundComponent(GetBValue(c)));
}

TRounding MeasureRounding(const TQvDIB& dib)
{
    TRounding rounding;
    for (int i = 0; i < 16; ++i) {
        // All 16 entries are checked, whether or not any pixel uses them.
        const int change = ComponentChange(ColorToRGB(dib.GetColors(i)));
        if (change > 0) {
            ++rounding.Colours;
            rounding.Largest = std::max(rounding.Largest, change);
        }
    }
    return rounding;
}

std::string RoundingReport(const TRounding& rounding)
{
    if (rounding.Colours == 0)
        return {};
    return std::to_string(rounding.Colours) + (rounding.Colours == 1 ? " colour" : " colours") +
           " rounded, at most " + std::to_string(rounding.Largest);
}
