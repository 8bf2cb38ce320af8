// The largest picture vxr takes on. A small file can declare a huge picture
// (an RLE8 file of a thousand bytes can decode to 2 GiB), so a picture above
// the limit is refused before any conversion memory is taken.
#pragma once

#include "platform/Exceptions.h"

#include <cstdint>
#include <string>

// 16384 x 16384, 256 Mi pixels: 768 MiB as a 24-bit picture.
inline constexpr std::int64_t kDefaultMaxPixels = std::int64_t(16384) * 16384;

// A picture above the pixel limit; the message gives its size and the option.
VXR_DECLARE_EXCEPTION(EPixelLimit, Exception);

// Raises EPixelLimit when width x height is above maxPixels.
void RequireWithinPixelLimit(std::int64_t width, std::int64_t height, std::int64_t maxPixels);

// Why a conversion to bitCount bits of a width x height picture ran out of
// memory when the cause is the size one picture can have (2 GiB), as a short
// clause; empty when the picture would fit.
std::string SizeReason(std::int64_t width, std::int64_t height, int bitCount);

// 1234567 as "1,234,567".
std::string Grouped(std::int64_t value);
