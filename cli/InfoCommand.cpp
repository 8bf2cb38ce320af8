/*
 * Describes each file named on the command line as either a BMP or PNG picture or a game file
 * recognised by its size. DescribeFile opens the file and first tries to read it as a picture.
 * Only when that read fails does the file's size pick a game layout, whose characters BinFacts
 * lists. For a picture, StoredFacts rereads the header bytes as they are stored and LoadedFacts
 * reports the header the library holds after loading, so the two can differ. RunInfo prints each
 * file's facts as a text block or as one JSON line, and goes on past any file that is refused.
 */
#include "cli/InfoCommand.h"

#include "cli/ColourCount.h"
#include "cli/FileError.h"
#include "pictures/PictureFile.h"
#include "cli/StoredFacts.h"
#include "editors/game/BinLayout.h"
#include "editors/operations/FileRouting.h"
#include "editors/game/NameList.h"
#include "pictures/PngFile.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <ostream>

namespace {

// How the library holds the picture after loading it.
Facts LoadedFacts(const TQvDIB& dib)
{
    const TQvDIBInfos& infos = dib.Storage().DIBInfos;
    const BITMAPINFOHEADER& h = infos.Header;
    // row_order follows the sign of biHeight: a negative height means the rows are stored
    // top-down, any other height bottom-up.
    return Facts()
        .Number("width", h.biWidth)
        .Number("height", DIBRows(h))
        .String("row_order", h.biHeight < 0 ? "top-down" : "bottom-up")
        .Number("bit_count", h.biBitCount)
        .Number("compression", h.biCompression)
        .String("compression_name", CompressionName(h.biCompression))
        .Number("palette_size", h.biClrUsed)
        .Number("pixel_data_bytes", std::int64_t(infos.BitsSize));
}

Facts StoredFacts(TFileStream& stream, TPictureFormat format)
{
    // ReadPicture has already moved the stream, so it is rewound before the stored header is read
    // again.
    stream.SetPosition(0);
    if (format == TPictureFormat::Png)
        return StoredPngFacts(ReadPngHeader(stream));
    // For a BMP, up to kStoredBmpHeadSize bytes are read and the buffer is shrunk to the count
    // actually read, so a shorter file gives StoredBmpFacts only the bytes it has.
    std::vector<std::uint8_t> head(kStoredBmpHeadSize);
    head.resize(stream.Read(head.data(), head.size()));
    return StoredBmpFacts(head);
}

Facts BinFacts(const TBinLayout& layout)
{
    std::vector<Facts> characters;
    for (int character = 0; character < layout.CharacterCount; ++character) {
        const TPictureSize size = layout.PictureSize(character);
        std::vector<std::int64_t> palettes;
        // Palette slots are numbered from 1: a character offering 3 slots lists palettes [1, 2,
        // 3], and one offering none lists an empty set.
        for (int slot = 1; slot <= layout.SlotsOffered(character); ++slot)
            palettes.push_back(slot);
        characters.push_back(Facts()
                                 .Number("index", character)
                                 .String("number", CharacterNumber(character))
                                 .Number("width", size.Width)
                                 .Number("height", size.Height)
                                 .Numbers("palettes", palettes));
    }
    return Facts().Number("characters", layout.CharacterCount).List("character", characters);
}

// Everything said of one file, after its name.
Facts DescribeFile(const std::string& path, std::int64_t maxPixels)
{
    TFileStream stream(path, TFileMode::fmOpenRead);
    const std::int64_t size = stream.Size();
    // Null when the size matches no game layout; it is only used if the picture read below fails.
    const TBinLayout* binKind = LayoutForFileSize(size);
    TQvDIB dib(false);
    TPictureRead read;
    // The picture read is tried first, so a valid picture that happens to be a game file's size is
    // described as a picture. Only the library's Exception leads to the game-file description; any
    // other error leaves the function as it is.
    try {
        read = ReadPicture(stream, dib, maxPixels);
    } catch (const Exception&) {
        // A game file has no header of its own, so any size-matching file
        // that is no picture is taken for one.
        if (!binKind)
            throw;
        return Facts().String("kind", binKind->KindName).Number("file_size", size).Merge(BinFacts(*binKind));
    }
    // kind comes from the format the read reported, and colours counts the distinct colours of the
    // loaded picture's pixels.
    return Facts()
        .String("kind", read.Format == TPictureFormat::Png ? "PNG" : "BMP")
        .Number("file_size", size)
        .Group("stored", StoredFacts(stream, read.Format))
        .Group("loaded", LoadedFacts(dib))
        .Number("colours", CountColours(dib));
}

} // namespace

const char* const kInfoFooter =
    "For each file a block headed by its name: the file's size and kind; for a BMP or PNG\n"
    "file its header fields as stored, the picture as the editor holds it after loading\n"
    "(16- and 32-bit BMP files and PNG files of other depths are held as 24-bit), and the\n"
    "number of different colours its pixels use. A file of 65,536 or 131,072 bytes that is\n"
    "no picture is reported as UNIT.BIN or WLDFACE.BIN, with each character's size and\n"
    "the palettes it offers. --json prints one JSON object per file and line instead, with\n"
    "the same facts under fixed keys (spaces in the names become underscores).\n"
    "A refused file is named on standard error and the others go on (exit code 1).\n"
    "Examples: vxr info UNIT-1A-0.bmp\n"
    "          vxr info --json *.bmp *.png";

bool RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err)
{
    bool all = true;
    // Each path is handled on its own: a failure writes its what() text to err, clears all, and
    // the loop goes on to the next path.
    for (const std::string& path : options.files) {
        try {
            const Facts described = ForFile(path, [&] { return DescribeFile(path, options.maxPixels); });
            if (options.json)
                out << Facts().String("file", path).Merge(described).Json() << "\n";
            else
                out << path << ":\n" << described.Lines(2);
        } catch (const std::exception& e) {
            err << e.what() << "\n";
            all = false;
        }
        // Flushed after every file, so what out holds for one file is written before the next file
        // is read.
        out.flush();
    }
    // True only when every file was described; an empty file list also gives true.
    return all;
}
