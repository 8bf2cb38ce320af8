// The codes of RLE8 and RLE4 pixel data, cut out of the encoded stream one at
// a time: for the image library's decoders, which write whole images, and for
// drawing, which decodes a row at a time. The reader only reads; each decoder
// checks a code against its own bounds before it writes. Defined here in full
// so that the decoders' loops keep it inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Cut: the data end inside a code, or where the next one should start.
enum class TRleCodeKind : std::uint8_t { Run, EndOfLine, EndOfBitmap, Delta, Absolute, Cut };

struct TRleCode {
    TRleCodeKind kind;
    std::uint8_t count = 0;                // pixels of a run or an absolute run
    std::uint8_t value = 0;                // the run's byte
    std::uint8_t dx = 0, dy = 0;           // the delta's move
    const std::uint8_t* literal = nullptr; // the absolute run's pixel bytes
    TRleCodeKind cutOff = TRleCodeKind::Cut; // a Cut's: the kind of code the end cut off
};

// The column limit of a row of width pixels: a 4-bit run may fill the padding
// pixel at the end of a row of odd width.
constexpr std::int64_t RleColumnLimit(int bitCount, std::int64_t width)
{
    return bitCount == 4 ? (width + 1) / 2 * 2 : width;
}

// Never reads past the data's end: a code whose bytes are not all there comes
// back as Cut, naming its kind, and data that end where the next code should
// start (or inside an escape) as a cut end of line, the code every row needs.
class TRleCodeReader {
public:
    TRleCodeReader(std::span<const std::uint8_t> data, int bitCount) : data_(data), bitCount_(bitCount) {}

    TRleCode Next()
    {
        const std::size_t left = data_.size() - position_;
        if (left == 0 || (left == 1 && data_[position_] == 0))
            return Cut(TRleCodeKind::EndOfLine);
        if (left == 1)
            return Cut(TRleCodeKind::Run);
        const std::uint8_t first = data_[position_];
        const std::uint8_t second = data_[position_ + 1];
        position_ += 2;
        if (first != 0)
            return {TRleCodeKind::Run, first, second};
        switch (second) {
        case 0: return {TRleCodeKind::EndOfLine};
        case 1: return {TRleCodeKind::EndOfBitmap};
        case 2: return NextDelta();
        default: return NextAbsolute(second);
        }
    }

private:
    static TRleCode Cut(TRleCodeKind kind)
    {
        TRleCode code{TRleCodeKind::Cut};
        code.cutOff = kind;
        return code;
    }

    // The next count bytes, or nullptr when the data end before them.
    const std::uint8_t* Take(std::size_t count)
    {
        if (data_.size() - position_ < count)
            return nullptr;
        const std::uint8_t* bytes = data_.data() + position_;
        position_ += count;
        return bytes;
    }

    TRleCode NextDelta()
    {
        const std::uint8_t* move = Take(2);
        if (move == nullptr)
            return Cut(TRleCodeKind::Delta);
        TRleCode code{TRleCodeKind::Delta};
        code.dx = move[0];
        code.dy = move[1];
        return code;
    }

    // The pixels of an absolute run are padded to a whole number of 16-bit words.
    TRleCode NextAbsolute(std::uint8_t count)
    {
        const std::uint8_t* literal = Take((std::size_t(count) * std::size_t(bitCount_) + 15) / 16 * 2);
        if (literal == nullptr)
            return Cut(TRleCodeKind::Absolute);
        TRleCode code{TRleCodeKind::Absolute, count};
        code.literal = literal;
        return code;
    }

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
    int bitCount_;
};
