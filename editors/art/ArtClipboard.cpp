/*
 * Turns a selection's indices into bytes and back, and between a selection and 4-bit pictures. The
 * byte form is a four-byte size header followed by one byte per index. Decoding accepts a block
 * only when its length, size and indices all fit. Pictures from the desktop are matched through
 * MatchBitmap against a reference of the same size in the palette's colours. They are then read
 * back pixel by pixel, row by row, as indices.
 */
#include "editors/art/ArtClipboard.h"

#include "editors/art/BitmapImport.h"
#include "editors/game/CharacterPicture.h"
#include "qvdib/QvDIB.h"

namespace {

// Larger than any character; a block beyond it is no editor's.
constexpr int kLargestBlockSide = 256;

void PutNumber(std::vector<std::uint8_t>& bytes, int value)
{
    bytes.push_back(std::uint8_t(value & 0xFF));
    // The low byte comes first, and the cast keeps bits 8 to 15 of the shifted value: 300 is
    // written as 2C 01.
    bytes.push_back(std::uint8_t(value >> 8));
}

} // namespace

std::vector<std::uint8_t> EncodeIndexBlock(const TIndexBlock& block)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + block.Indices.size());
    PutNumber(bytes, block.Width);
    PutNumber(bytes, block.Height);
    for (const std::uint8_t index : block.Indices)
        bytes.push_back(index);
    return bytes;
}

std::optional<TIndexBlock> DecodeIndexBlock(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const int width = bytes[0] | bytes[1] << 8;
    const int height = bytes[2] | bytes[3] << 8;
    // The length after the header must be exactly width times height: a 3 x 2 block needs 10 bytes
    // in all.
    if (width < 1 || height < 1 || width > kLargestBlockSide || height > kLargestBlockSide ||
        bytes.size() - 4 != std::size_t(width) * std::size_t(height))
        return std::nullopt;
    TIndexBlock block{width, height, {bytes.begin() + 4, bytes.end()}};
    for (const std::uint8_t index : block.Indices)
        if (index > 15)
            return std::nullopt;
    return block;
}

void PictureOfBlock(const TIndexBlock& block, const TGamePalette& palette, TQvDIB& dib)
{
    MakeFourBitPicture(dib, block.Width, block.Height, ScreenColours(palette));
    for (int y = 0; y < block.Height; ++y) {
        std::uint8_t* row = dib.GetScanLine(y);
        for (int x = 0; x < block.Width; ++x)
            SetFourBitIndex(row, x, block.At(x, y));
    }
}

TCheck BlockFromPicture(TQvDIB& picture, const TCharacterArt& art, const TGamePalette& palette, TIndexBlock& block)
{
    // Width and height are checked separately, so a picture that is narrower but taller than the
    // character is refused too.
    if (picture.GetWidth() > art.Width() || picture.GetHeight() > art.Height())
        return RefusedCheck(kPictureLargerThanCharacter,
                            "\r\nThe picture is larger than the character (" + std::to_string(picture.GetWidth()) +
                                " x " + std::to_string(picture.GetHeight()) + " pixels, the character " +
                                std::to_string(art.Width()) + " x " + std::to_string(art.Height()) + ").");
    // The matching wants a picture of the pasted size in the palette's colours.
    TQvDIB reference(false);
    MakeFourBitPicture(reference, picture.GetWidth(), picture.GetHeight(), ScreenColours(palette));
    const TCheck check = MatchBitmap(picture, reference).Check;
    if (!check.Passed())
        return check;
    // The indices are built aside, so block changes only after the match has passed.
    TIndexBlock matched{picture.GetWidth(), picture.GetHeight(), {}};
    for (int y = 0; y < matched.Height; ++y) {
        const std::uint8_t* row = picture.GetScanLine(y);
        for (int x = 0; x < matched.Width; ++x)
            matched.Indices.push_back(FourBitIndex(row, x));
    }
    block = std::move(matched);
    return {};
}
