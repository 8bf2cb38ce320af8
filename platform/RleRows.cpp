#include "platform/RleRows.h"

#include <algorithm>
#include <cstring>

TRleRows::TRleRows(std::span<const std::uint8_t> data, int bitCount, std::int32_t width)
    : data_(data), bitCount_(bitCount), columns_(bitCount == 4 ? (std::int64_t(width) + 1) / 2 * 2 : width)
{
    line_.assign(std::size_t(columns_), 0);
}

void TRleRows::StartRow(std::int64_t row)
{
    row_ = row;
    std::fill(line_.begin(), line_.end(), std::uint8_t(0));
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
        StartRow(row_ + 1);
    }
    return complete_ || DecodeRestOfRow();
}

// Writes count pixels at x_: a run of value, or the literal pixels of an absolute run.
bool TRleRows::Put(std::uint8_t count, const std::uint8_t* literal, std::uint8_t value)
{
    if (x_ + count > columns_)
        return false;
    std::uint8_t* out = line_.data() + x_;
    if (bitCount_ == 8) {
        if (literal != nullptr)
            std::memcpy(out, literal, count);
        else
            std::memset(out, value, count);
    } else {
        for (int k = 0; k < count; ++k) {
            const std::uint8_t byte = literal != nullptr ? literal[k / 2] : value;
            out[k] = std::uint8_t(k % 2 == 0 ? byte >> 4 : byte & 0x0F);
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
            if (x_ + dx > columns_)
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
