// Small PNG files built sample by sample for the PNG tests: any colour type and
// bit depth, interlaced or not, through zlib alone, independent of the encoder
// under test. Chunks can also be written one by one to build damaged files.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct PngPicture {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int depth = 8;     // bits per sample
    int colorType = 0; // 0 grey, 2 RGB, 3 indexed, 4 grey + alpha, 6 RGBA
    bool interlaced = false;
    std::vector<std::uint16_t> samples;           // width x height x Channels, top row first
    std::vector<std::array<std::uint8_t, 3>> plte; // PLTE entries, red first
    std::vector<std::uint8_t> trns;                // tRNS chunk data as stored; empty: none

    int Channels() const
    {
        switch (colorType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
        }
    }
    std::uint16_t Sample(std::uint32_t x, std::uint32_t y, int channel) const
    {
        return samples[(std::size_t(y) * width + x) * std::size_t(Channels()) + std::size_t(channel)];
    }
    std::vector<std::uint8_t> Bytes() const;
};

inline void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes = 4)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// One chunk: length, type, data and the checksum over type and data.
inline void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian(out, std::uint32_t(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian(out, std::uint32_t(::crc32(0, typed.data(), uInt(typed.size()))));
}

inline std::vector<std::uint8_t> PngSignature()
{
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

inline std::vector<std::uint8_t> IhdrData(std::uint32_t width, std::uint32_t height, int depth, int colorType,
                                          bool interlaced)
{
    std::vector<std::uint8_t> data;
    PutBigEndian(data, width);
    PutBigEndian(data, height);
    data.insert(data.end(), {std::uint8_t(depth), std::uint8_t(colorType), 0, 0, std::uint8_t(interlaced)});
    return data;
}

inline std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw)
{
    uLongf size = ::compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (::compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw std::runtime_error("zlib compress2 failed");
    packed.resize(size);
    return packed;
}

inline std::vector<std::uint8_t> PngPicture::Bytes() const
{
    // Adam7: first column and row, then column and row steps, of each pass.
    static constexpr std::array<std::array<std::uint32_t, 4>, 7> kPasses = {
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    static constexpr std::array<std::uint32_t, 4> kWhole = {0, 0, 1, 1};
    std::vector<std::uint8_t> raw;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const auto& [x0, y0, dx, dy] = interlaced ? kPasses[std::size_t(pass)] : kWhole;
        if (x0 >= width)
            continue;
        for (std::uint32_t y = y0; y < height; y += dy) {
            raw.push_back(0); // filter: none
            std::uint32_t bits = 0;
            int used = 0;
            for (std::uint32_t x = x0; x < width; x += dx)
                for (int c = 0; c < Channels(); ++c) {
                    bits = (bits << depth) | Sample(x, y, c);
                    for (used += depth; used >= 8; used -= 8)
                        raw.push_back(std::uint8_t(bits >> (used - 8)));
                }
            if (used > 0)
                raw.push_back(std::uint8_t(bits << (8 - used)));
        }
    }
    std::vector<std::uint8_t> out = PngSignature();
    PutChunk(out, "IHDR", IhdrData(width, height, depth, colorType, interlaced));
    if (!plte.empty()) {
        std::vector<std::uint8_t> data;
        for (const auto& entry : plte)
            data.insert(data.end(), entry.begin(), entry.end());
        PutChunk(out, "PLTE", data);
    }
    if (!trns.empty())
        PutChunk(out, "tRNS", trns);
    PutChunk(out, "IDAT", Deflate(raw));
    PutChunk(out, "IEND", {});
    return out;
}
