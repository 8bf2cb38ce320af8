#include "platform/RleRows.h"

#include <algorithm>
#include <cstring>

TRleRows::TRleRows(std::span<const std::uint8_t> data, int bitCount, std::int32_t width,
                   std::span<const std::int32_t> columns)
    : data_(data), bitCount_(bitCount), width_(bitCount == 4 ? (std::int64_t(width) + 1) / 2 * 2 : width),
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
// absolute run) into the wanted columns they cover.
bool TRleRows::Put(std::uint8_t count, const std::uint8_t* literal, std::uint8_t value)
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

// Reads codes into the current row until one ends it.
bool TRleRows::DecodeRestOfRow()
{
    for (;;) {
        const std::size_t left = data_.size() - position_;
        if (left < 2)
            return !(damaged_ = true);
        const std::uint8_t first = data_[position_];
        const std::uint8_t second = data_[position_ + 1];
        position_ += 2;
        if (first != 0) {
            if (!Put(first, nullptr, second))
                return !(damaged_ = true);
            continue;
        }
        if (second == 0 || second == 1) { // end of line, end of bitmap
            ended_ = second == 1;
            nextRow_ = row_ + 1;
            nextX_ = 0;
            return complete_ = true;
        }
        if (second == 2) { // delta: right and down
            if (left < 4)
                return !(damaged_ = true);
            const std::uint8_t dx = data_[position_], dy = data_[position_ + 1];
            position_ += 2;
            if (x_ + dx > width_)
                return !(damaged_ = true);
            if (dy == 0) {
                x_ += dx;
                continue;
            }
            nextRow_ = row_ + dy;
            nextX_ = x_ + dx;
            return complete_ = true;
        }
        // Absolute run: its pixels are padded to a whole number of 16-bit words.
        const std::size_t size = (std::size_t(second) * std::size_t(bitCount_) + 15) / 16 * 2;
        if (left - 2 < size || !Put(second, data_.data() + position_, 0))
            return !(damaged_ = true);
        position_ += size;
    }
}
