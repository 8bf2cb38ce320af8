// RLE8 and RLE4 pixel data read one row at a time, for drawing compressed DIBs
// as they are: only the pixels that the drawing samples are kept, one row at a
// time, never the image, whatever size its header claims.
#pragma once

#include "platform/RleCodes.h"

#include <cstdint>
#include <span>
#include <vector>

class TRleRows {
public:
    // data: the encoded stream; bitCount 8 (RLE8) or 4 (RLE4); columns: the
    // source columns wanted from each row, ascending and distinct. Rows count
    // in memory order, row 0 being the first the stream describes.
    TRleRows(std::span<const std::uint8_t> data, int bitCount, std::int32_t width,
             std::span<const std::int32_t> columns);

    // Makes a row current, decoding forward to it. Rows are asked for in
    // increasing order. Pixels the stream skips (deltas, ends of line and of
    // bitmap) are index 0, as in the decoded image. False once the stream turns
    // out to be damaged before the row is complete: a code cut off, or a run
    // that leaves its row.
    bool Seek(std::int64_t row);
    // The current row's index at each wanted column, in the order of columns.
    const std::uint8_t* Pixels() const { return line_.data(); }

private:
    bool DecodeRestOfRow();
    bool EndRow(std::int64_t nextRow, std::int64_t nextX);
    bool Damaged() { return !(damaged_ = true); }
    bool Put(std::uint8_t count, const std::uint8_t* literal, std::uint8_t value);
    void StartRow(std::int64_t row);

    TRleCodeReader reader_;
    int bitCount_;
    std::int64_t width_;         // a 4-bit run may fill the padding pixel of an odd width
    std::span<const std::int32_t> columns_;
    std::vector<std::uint8_t> line_;
    bool dense_;                 // the wanted columns are one unbroken range
    std::size_t next_ = 0;       // the first wanted column not yet reached in this row
    std::int64_t row_ = 0;       // the row in line_
    bool complete_ = false;      // no more codes write into row_
    std::int64_t x_ = 0;         // where the next code writes in row_
    std::int64_t nextRow_ = 0;   // the row the codes after row_ start in
    std::int64_t nextX_ = 0;     // and the column
    bool ended_ = false;         // end of bitmap seen: later rows are all 0
    bool damaged_ = false;
};
