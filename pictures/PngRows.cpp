/*
 * Turns rows that libspng decoded in the PNG's own layout into DIB rows. The constructor reads
 * IHDR once and picks a row kind, a DIB bit count and a palette, and keeps any tRNS key. Convert
 * then takes each row through that kind: palette indices are copied or widened, and samples are
 * rewritten as blue-green-red composited onto black. As it goes, Convert adds to the non-opaque
 * count, so NonOpaquePixels covers the rows converted so far. MarkTransparent reads the PNG row
 * itself, not the DIB row, and uses only what the constructor stored.
 */
#include "pictures/PngRows.h"

#include <cstring>

namespace {

// A sample of 8 or 16 bits; 16-bit ones come from libspng in host byte order.
template <class Sample> Sample LoadSample(const std::uint8_t* at)
{
    Sample value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Sample number s of a decoded row: packed below 8 bits (first sample in the
// high bits), 16-bit ones in host order.
std::uint16_t PngSample(const std::uint8_t* png, std::size_t s, int depth)
{
    if (depth == 16)
        return LoadSample<std::uint16_t>(png + 2 * s);
    if (depth == 8)
        return png[s];
    // For a 2-bit sample, s = 5 starts at bit 10, which is byte 1; the byte is shifted right by 8
    // - 2 - 2 = 4 and masked with 3.
    const std::size_t bit = s * std::size_t(depth);
    return std::uint16_t((png[bit / 8] >> (8 - depth - int(bit % 8))) & ((1 << depth) - 1));
}

// The largest sample value is 255 for 8 bits and 65535 for 16. It is also the alpha that means
// opaque.
template <class Sample> constexpr std::uint64_t kFullAlpha = (std::uint64_t(1) << (8 * sizeof(Sample))) - 1;

// sample x alpha on black, rounded to 8 bits: round(255 x s x a / max^2).
// With full alpha this is the sample rounded to 8 bits.
template <class Sample> std::uint8_t OnBlack(std::uint64_t sample, std::uint64_t alpha)
{
    // For 8 bits, sample 200 with alpha 128 gives (25600 + 127) / 255 = 100. For 16 bits, s x a x
    // 255 is at most about 1.1e12, well within 64 bits.
    constexpr std::uint64_t max = kFullAlpha<Sample>;
    if constexpr (sizeof(Sample) == 1)
        return std::uint8_t((sample * alpha + max / 2) / max);
    else
        return std::uint8_t((sample * alpha * 255 + max * max / 2) / (max * max));
}

// Greyscale or true colour of 8 or 16 bits per sample, with or without an alpha
// sample, into 8-bit greys or 24-bit BGR. Without alpha, the tRNS key (when
// there is one) is the colour that counts as transparent.
template <class Sample, int Colours, bool Alpha>
std::int64_t ConvertRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, bool hasKey,
                        const std::array<std::uint16_t, 3>& key)
{
    constexpr int kSamples = Colours + (Alpha ? 1 : 0);
    std::int64_t nonOpaque = 0;
    for (std::uint32_t x = 0; x < width; ++x, in += kSamples * sizeof(Sample)) {
        std::uint64_t s[kSamples];
        // A pixel matches the key only when every colour sample equals the key's. An alpha sample
        // is skipped by the c >= Colours test.
        bool isKey = hasKey;
        for (int c = 0; c < kSamples; ++c) {
            s[c] = LoadSample<Sample>(in + c * int(sizeof(Sample)));
            isKey = isKey && (c >= Colours || s[c] == key[std::size_t(c)]);
        }
        // The pixel is opaque unless an alpha sample says otherwise, or it matches the key, which
        // turns it black.
        std::uint64_t alpha = kFullAlpha<Sample>;
        if constexpr (Alpha)
            alpha = s[Colours];
        else if (isKey)
            alpha = 0;
        // Partly transparent pixels count as well as fully transparent ones.
        nonOpaque += alpha != kFullAlpha<Sample>;
        if constexpr (Colours == 1) {
            out[x] = OnBlack<Sample>(s[0], alpha);
        } else {
            // PNG order is red, green, blue; the DIB stores blue first.
            out[3 * x] = OnBlack<Sample>(s[2], alpha);
            out[3 * x + 1] = OnBlack<Sample>(s[1], alpha);
            out[3 * x + 2] = OnBlack<Sample>(s[0], alpha);
        }
    }
    return nonOpaque;
}

std::uint8_t Grey(int value, int levels)
{
    // Spreads the levels evenly over 0 to 255, so 4 levels give 0, 85, 170, 255 and 256 levels
    // give the value itself. Callers pass at least 2 levels.
    return std::uint8_t(value * 255 / (levels - 1));
}

} // namespace

void CopyPackedRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, int bitCount)
{
    const std::uint64_t bits = std::uint64_t(width) * std::uint64_t(bitCount);
    const std::size_t bytes = std::size_t((bits + 7) / 8);
    std::memcpy(out, in, bytes);
    // With 3 pixels of 4 bits there are 12 bits in 2 bytes. used is 4, so the mask 0xF0 keeps the
    // third pixel's nibble and zeroes the low one. A zero width copies nothing.
    if (const int used = int(bits % 8); used != 0)
        out[bytes - 1] = std::uint8_t(out[bytes - 1] & (0xFF << (8 - used)));
}

void SwapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width)
{
    if (width == 0)
        return;
    // Four bytes at a time: the fourth is the next pixel's first, which the
    // next step writes again; the last pixel is done byte by byte.
    const std::uint8_t* last = in + 3 * std::size_t(width - 1);
    // The loop stops before the last pixel, so no 4-byte read or write passes the row's 3 x width
    // bytes.
    for (; in < last; in += 3, out += 3) {
        std::uint32_t pixel;
        std::memcpy(&pixel, in, 4);
        // On a little-endian host, bytes R G B X become B G R 0, and the 0 lands on the next
        // pixel's first byte.
        pixel = __builtin_bswap32(pixel) >> 8;
        std::memcpy(out, &pixel, 4);
    }
    const std::uint8_t red = in[0];
    out[0] = in[2];
    out[1] = in[1];
    out[2] = red;
}

PngRowReader::PngRowReader(const spng_ihdr& ihdr, const spng_plte& plte, const spng_trns* trns) : ihdr_(ihdr)
{
    const int depth = ihdr.bit_depth;
    // trnsKey_ keeps the tRNS colour at every depth so that MarkTransparent can compare it with
    // raw PNG samples. key_ serves only rows that ConvertRow rewrites.
    if (trns != nullptr && ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE)
        trnsKey_ = std::array<std::uint16_t, 3>{trns->gray, 0, 0};
    if (trns != nullptr && ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR)
        trnsKey_ = std::array<std::uint16_t, 3>{trns->red, trns->green, trns->blue};
    switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_INDEXED:
        // A DIB has no 2-bit depth, so 2-bit indices become 4-bit nibbles; 1-, 4- and 8-bit rows
        // are copied as they are.
        kind_ = depth == 2 ? Kind::Widen2To4 : Kind::Packed;
        bitCount_ = depth == 2 ? 4 : depth;
        MakeIndexedPalette(plte, trns);
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE:
        if (depth <= 8) {
            kind_ = depth == 2 ? Kind::Widen2To4 : Kind::Packed;
            bitCount_ = depth == 2 ? 4 : depth;
            // Grey levels become palette indices; an 8-bit row is copied byte for byte against a
            // 256-entry grey table.
            MakeGreyPalette(1 << depth, trns);
            break;
        }
        // 16-bit grey is rounded to 8 bits per pixel. bitCount_ keeps its default of 8, and
        // ConvertRow applies the key.
        kind_ = Kind::Samples;
        MakeGreyPalette(256, nullptr);
        hasKey_ = trns != nullptr;
        key_ = {trns != nullptr ? trns->gray : std::uint16_t(0), 0, 0};
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        kind_ = Kind::Samples;
        MakeGreyPalette(256, nullptr);
        break;
    default: // RGB, RGBA
        bitCount_ = 24;
        hasKey_ = trns != nullptr && ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR;
        if (hasKey_)
            key_ = {trns->red, trns->green, trns->blue};
        // Only 8-bit RGB without a key can be byte-swapped as it stands. 16-bit samples, alpha and
        // keyed colours go through ConvertRow.
        kind_ = depth == 8 && ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR && !hasKey_ ? Kind::RGB8 : Kind::Samples;
        break;
    }
}

// The entries keep their colours: the alpha only says how a viewer would
// blend them, and a game's transparent entry is still one of its colours.
void PngRowReader::MakeIndexedPalette(const spng_plte& plte, const spng_trns* trns)
{
    palette_.resize(plte.n_entries);
    // An index beyond the tRNS entries counts as opaque.
    indexAlpha_.fill(255);
    for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
        const spng_plte_entry& e = plte.entries[i];
        palette_[i] = RGBQUAD{e.blue, e.green, e.red, 0};
        if (trns != nullptr && i < trns->n_type3_entries)
            indexAlpha_[i] = trns->type3_alpha[i];
    }
}

void PngRowReader::MakeGreyPalette(int levels, const spng_trns* trns)
{
    palette_.resize(std::size_t(levels));
    for (int i = 0; i < levels; ++i) {
        const std::uint8_t grey = Grey(i, levels);
        palette_[std::size_t(i)] = RGBQUAD{grey, grey, grey, 0};
    }
    // The transparent grey level (when it is one the depth has) is black.
    if (trns != nullptr && trns->gray < levels) {
        // Only grey palettes mark a level here, so only those rows reach the count in
        // CountTransparentIndices.
        palette_[trns->gray] = RGBQUAD{0, 0, 0, 0};
        transparentIndex_[trns->gray] = true;
        anyTransparentIndex_ = true;
    }
}

void PngRowReader::CountTransparentIndices(const std::uint8_t* dib)
{
    // Reads the indices back from the DIB row just written, at bitCount_ bits, so a widened 2-bit
    // row is read as 4-bit.
    for (std::uint32_t x = 0; x < ihdr_.width; ++x)
        nonOpaque_ += transparentIndex_[IndexAt(dib, x, bitCount_)];
}

void PngRowReader::Convert(const std::uint8_t* png, std::uint8_t* dib)
{
    const std::uint32_t width = ihdr_.width;
    switch (kind_) {
    case Kind::Packed:
        CopyPackedRow(png, dib, width, bitCount_);
        break;
    case Kind::Widen2To4:
        // The row is built with OR, so its bytes are cleared first. For example, x = 5 comes from
        // byte 1 shifted right by 4 and goes into the low nibble of byte 2.
        std::memset(dib, 0, (std::size_t(width) + 1) / 2);
        for (std::uint32_t x = 0; x < width; ++x) {
            const int index = (png[x / 4] >> (6 - 2 * (x % 4))) & 3;
            dib[x / 2] = std::uint8_t(dib[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        break;
    // RGB8 rows are opaque and Samples rows are counted inside ConvertRow, so neither reaches the
    // index count below.
    case Kind::RGB8:
        SwapRedBlue(png, dib, width);
        return;
    case Kind::Samples:
        ConvertSamples(png, dib);
        return;
    }
    if (anyTransparentIndex_)
        CountTransparentIndices(dib);
}

bool PngRowReader::FullyTransparent(const std::uint8_t* png, std::uint32_t x) const
{
    // Reads samples at the PNG's own depth. For an indexed PNG, the entry's tRNS alpha decides;
    // for grey and RGB, only an exact match of the raw samples with the key counts.
    const int depth = ihdr_.bit_depth;
    switch (ihdr_.color_type) {
    case SPNG_COLOR_TYPE_INDEXED:
        return indexAlpha_[PngSample(png, x, depth)] == 0;
    case SPNG_COLOR_TYPE_GRAYSCALE:
        return trnsKey_ && PngSample(png, x, depth) == (*trnsKey_)[0];
    case SPNG_COLOR_TYPE_TRUECOLOR:
        return trnsKey_ && PngSample(png, 3 * std::size_t(x), depth) == (*trnsKey_)[0] &&
               PngSample(png, 3 * std::size_t(x) + 1, depth) == (*trnsKey_)[1] &&
               PngSample(png, 3 * std::size_t(x) + 2, depth) == (*trnsKey_)[2];
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        return PngSample(png, 2 * std::size_t(x) + 1, depth) == 0;
    default: // RGBA
        return PngSample(png, 4 * std::size_t(x) + 3, depth) == 0;
    }
}

void PngRowReader::MarkTransparent(const std::uint8_t* png, std::uint8_t* flags) const
{
    for (std::uint32_t x = 0; x < ihdr_.width; ++x)
        flags[x] = FullyTransparent(png, x) ? 1 : 0;
}

void PngRowReader::ConvertSamples(const std::uint8_t* png, std::uint8_t* dib)
{
    const std::uint32_t w = ihdr_.width;
    const bool wide = ihdr_.bit_depth == 16;
    switch (ihdr_.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE:
        // Grey arrives here only at 16 bits, since the constructor sends lower depths through the
        // palette kinds.
        nonOpaque_ += ConvertRow<std::uint16_t, 1, false>(png, dib, w, hasKey_, key_);
        break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        // Alpha kinds pass false for the key, because tRNS names no colour for them.
        nonOpaque_ += wide ? ConvertRow<std::uint16_t, 1, true>(png, dib, w, false, key_)
                           : ConvertRow<std::uint8_t, 1, true>(png, dib, w, false, key_);
        break;
    case SPNG_COLOR_TYPE_TRUECOLOR:
        nonOpaque_ += wide ? ConvertRow<std::uint16_t, 3, false>(png, dib, w, hasKey_, key_)
                           : ConvertRow<std::uint8_t, 3, false>(png, dib, w, hasKey_, key_);
        break;
    default: // RGBA
        nonOpaque_ += wide ? ConvertRow<std::uint16_t, 3, true>(png, dib, w, false, key_)
                           : ConvertRow<std::uint8_t, 3, true>(png, dib, w, false, key_);
        break;
    }
}
