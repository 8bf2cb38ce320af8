// Drawing a device-independent bitmap onto a device context's surface,
// stretched with nearest-pixel sampling, through a raster operation.
#pragma once

#include "platform/BitmapInfo.h"
#include "platform/DeviceContext.h"

#include <cstdint>
#include <span>

// Raster operations: bits 16..23 hold the truth table of a boolean function of
// the brush pattern P, the source S and the destination D; entry P*4 + S*2 + D.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;     // S
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;    // S | D
inline constexpr std::uint32_t SRCAND = 0x008800C6;      // S & D
inline constexpr std::uint32_t SRCINVERT = 0x00660046;   // S ^ D
inline constexpr std::uint32_t SRCERASE = 0x00440328;    // S & ~D
inline constexpr std::uint32_t NOTSRCCOPY = 0x00330008;  // ~S
inline constexpr std::uint32_t NOTSRCERASE = 0x001100A6; // ~(S | D)
inline constexpr std::uint32_t MERGECOPY = 0x00C000CA;   // P & S
inline constexpr std::uint32_t MERGEPAINT = 0x00BB0226;  // ~S | D
inline constexpr std::uint32_t PATCOPY = 0x00F00021;     // P
inline constexpr std::uint32_t PATPAINT = 0x00FB0A09;    // P | ~S | D
inline constexpr std::uint32_t PATINVERT = 0x005A0049;   // P ^ D
inline constexpr std::uint32_t DSTINVERT = 0x00550009;   // ~D
inline constexpr std::uint32_t BLACKNESS = 0x00000042;   // 0
inline constexpr std::uint32_t WHITENESS = 0x00FF0062;   // 1

// The result of a raster operation on three pixel values, bit by bit.
std::uint32_t ApplyRasterOperation(std::uint32_t rop, std::uint32_t pattern, std::uint32_t source,
                                   std::uint32_t destination);

// Draws a whole DIB into the rectangle at (x, y) of width by height pixels of
// the context's surface. Each destination pixel shows the source pixel under
// its centre. A negative width or height mirrors the picture across that axis;
// the rectangle then covers the pixels from x + width to x (exclusive), like a
// rectangle whose right edge lies left of its left edge. Pixels outside the
// surface are not drawn.
//
// The source is the header, its colour table and its pixel data: 1-, 4-, 8- and
// 24-bit rows, RLE8 and RLE4 data (drawn as they are, a row at a time; pixels
// the data skip are index 0), and 16- and 32-bit rows as a surface of those
// formats holds them. Indexed pixels show colour table entry i for i below
// biClrUsed (or below 2^bits when biClrUsed is 0), black beyond. On an indexed
// surface each colour becomes the nearest entry of the surface's colour table,
// and the raster operation then works on indices.
//
// Returns the number of source rows, or 0 when nothing was drawn: no surface,
// a header that describes no drawable DIB, plain rows that the data do not
// hold, or RLE data damaged before the last row drawn (the rows before the
// damage stay drawn).
int StretchDIBits(TDeviceContext& dc, int x, int y, int width, int height, const BITMAPINFOHEADER& header,
                  std::span<const RGBQUAD> colors, std::span<const std::uint8_t> bits, std::uint32_t rop);
