// Small pictures for the character editor's tests, written as rows of
// hexadecimal digits, one digit a pixel's index.
#pragma once

#include "editors/art/CharacterArt.h"

#include <string>
#include <vector>

using Rows = std::vector<std::string>;

inline TCharacterArt Art(const Rows& rows)
{
    TCharacterArt art(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < art.Height(); ++y)
        for (int x = 0; x < art.Width(); ++x)
            art.Set({x, y}, std::uint8_t(std::stoi(rows[std::size_t(y)].substr(std::size_t(x), 1), nullptr, 16)));
    return art;
}

inline Rows RowsOf(const TCharacterArt& art)
{
    Rows rows;
    for (int y = 0; y < art.Height(); ++y) {
        std::string row;
        for (const std::uint8_t index : art.Row(y))
            row += "0123456789ABCDEF"[index];
        rows.push_back(row);
    }
    return rows;
}
