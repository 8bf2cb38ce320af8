// Replacing a picture by one built aside, so that a failure while building
// leaves the original as it was.
#pragma once

#include "qvdib/QvDIB.h"

// dib takes picture's storage (shared, as Assign does) but keeps its own
// conversion settings, which Assign would copy from picture.
inline void AdoptPicture(TQvDIB& dib, const TQvDIB& picture)
{
    const std::uint8_t convertMode = dib.ConvertMode;
    const TColor monoColor = dib.MonoColor;
    const std::uint8_t halfToneMode = dib.HalfToneMode;
    dib.Assign(&picture);
    dib.ConvertMode = convertMode;
    dib.MonoColor = monoColor;
    dib.HalfToneMode = halfToneMode;
}
