// How a picture file is stored, as vxr info shows it beside what the library
// holds after loading: the BMP headers as written, or the PNG header chunks.
#pragma once

#include "cli/Facts.h"
#include "pictures/PngFile.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The first bytes of a BMP file that hold every field StoredBmpFacts shows:
// file header, info header and the three colour masks behind it.
inline constexpr std::size_t kStoredBmpHeadSize = 14 + 40 + 12;

// The header fields of a BMP file the library has read, from its first bytes.
Facts StoredBmpFacts(std::span<const std::uint8_t> head);
Facts StoredPngFacts(const TPngHeader& header);

// "BI_RGB", "BI_RLE8", "BI_RLE4", "BI_BITFIELDS" or "unknown".
const char* CompressionName(std::uint32_t compression);
