#include "platform/RleRows.h"

#include <algorithm>
#include <cstring>

TRleRows::TRleRows(std::span<const std::uint8_t> data, int bitCount, std::int32_t width,
                   std::span<const std::int32_t> columns)
    : reader_(data, bitCount), bitCount_(bitCount), width_(RleColumnLimit(bitCount, width)),
      columns_(columns), line_(columns.size(), 0),
      dense_(!columns.empty() && std::int64_t(columns.back()) - columns.front() + 1 == std::int64_t(columns.size()))
{
}

void TRleRows::StartRow(std::int64_t row)
{
    row_ = row;
    std::fill(line_.begin(), line_.end(), std::uint8_t(0));
    next_ = 0;
    complete_ = ended_ || row < nextRow_;
    x_ = nextX_;
}

bool TRleRows::Seek(std::int64_t row)
{
    if (damaged_ || row < row_)
        return false;
    while (row_ < row) {
        if (!complete_ && !DecodeRestOfRow())
            return false;
        // Rows without codes are all 0: go straight to the next row with codes,
        // or to the row asked for.
        StartRow(ended_ ? row : std::min(row, std::max(row_ + 1, nextRow_)));
    }
    return complete_ || DecodeRestOfRow();
}

// Writes count pixels at x_ (a run of value, or the literal pixels of an
// absolute run) into the wanted columns they cover. Inline, so that the row
// decoder's loop holds one copy made for runs and one for absolute runs.
inline bool TRleRows::Put(std::uint8_t count, const std::uint8_t* literal, std::uint8_t value)
{
    if (x_ + count > width_)
        return false;
    if (dense_ && bitCount_ == 8) {
        // Every column of a range is wanted: whole stretches are set at once.
        const std::int64_t first = std::max<std::int64_t>(x_, columns_.front());
        const std::int64_t last = std::min<std::int64_t>(x_ + count, std::int64_t(columns_.back()) + 1);
        if (first < last) {
            std::uint8_t* out = line_.data() + (first - columns_.front());
            if (literal != nullptr)
                std::memcpy(out, literal + (first - x_), std::size_t(last - first));
            else
                std::memset(out, value, std::size_t(last - first));
        }
        x_ += count;
        return true;
    }
    while (next_ < columns_.size() && columns_[next_] < x_)
        ++next_;
    for (; next_ < columns_.size() && columns_[next_] < x_ + count; ++next_) {
        const std::int64_t k = columns_[next_] - x_;
        if (bitCount_ == 8)
            line_[next_] = literal != nullptr ? literal[k] : value;
        else {
            const std::uint8_t byte = literal != nullptr ? literal[k / 2] : value;
            line_[next_] = std::uint8_t(k % 2 == 0 ? byte >> 4 : byte & 0x0F);
        }
    }
    x_ += count;
    return true;
}

// Ends the current row: the codes after it start at column nextX of nextRow.
bool TRleRows::EndRow(std::int64_t nextRow, std::int64_t nextX)
{
    nextRow_ = nextRow;
    nextX_ = nextX;
    return complete_ = true;
}

// Reads codes into the current row until one ends it; false when the stream
// turns out to be damaged first.
bool TRleRows::DecodeRestOfRow()
{
    for (;;) {
        const TRleCode code = reader_.Next();
        switch (code.kind) {
        case TRleCodeKind::Cut:
            return Damaged();
        case TRleCodeKind::EndOfBitmap:
            ended_ = true;
            return EndRow(row_ + 1, 0);
        case TRleCodeKind::EndOfLine:
            return EndRow(row_ + 1, 0);
        case TRleCodeKind::Delta: // right, and down to a later row
            if (x_ + code.dx > width_)
                return Damaged();
            if (code.dy != 0)
                return EndRow(row_ + code.dy, x_ + code.dx);
            x_ += code.dx;
            break;
        case TRleCodeKind::Run:
            if (!Put(code.count, nullptr, code.value))
                return Damaged();
            break;
        case TRleCodeKind::Absolute:
            if (!Put(code.count, code.literal, 0))
                return Damaged();
            break;
        }
    }
}
