/*
 * Runs vxr convert. A non-empty output folder hands every file to ConvertEachFile; otherwise
 * ConvertOne turns IN into OUT in a fixed order. It opens OUT, reads and converts IN into a heap
 * picture, prints the warnings gathered while reading, encodes into OUT's stream and only then
 * commits. Each step runs under ForFile with the file it is charged to, and both paths build their
 * ConversionRequest the same way through RequestOf.
 */
#include "cli/ConvertCommand.h"

#include "cli/ConvertBatch.h"
#include "cli/ConvertEnds.h"
#include "cli/FileError.h"
#include "cli/PictureConversion.h"
#include "platform/Exceptions.h"
#include "qvdib/QvDIB.h"

#include <ostream>
#include <vector>

const char* const kConvertFooter =
    "Without --format, 1-, 4-, 8- and 24-bit pictures (RLE-compressed ones included) keep\n"
    "their pixels and colour table; 16- and 32-bit pictures are written as 24-bit.\n"
    "With --format the picture is converted first:\n"
    "  1               black and white: the pixels of --mono-color become white, every other\n"
    "                  pixel black (a mask; for a black-and-white picture use halftone-bw)\n"
    "  4, 8            16 or 256 colours. True colour is reduced to a new palette (see\n"
    "                  --quality), close colours merged; 8 to 4 bits keeps at most 16 colours\n"
    "  4rle, 8rle      the same, RLE-compressed (refused when the picture does not get smaller)\n"
    "  24              true colour\n"
    "  halftone        error-diffused onto a fixed palette of 215 colours\n"
    "  halftone-bw     error-diffused black and white\n"
    "--exact with --format 1, 4 or 8 makes the picture's own colours the palette (in order of\n"
    "first appearance, top row first), so every pixel keeps its colour; a picture with more\n"
    "colours than fit is refused. Asking for the format the picture already has writes it\n"
    "unchanged.\n"
    "IN may be a BMP or a PNG file (any colour type and depth; alpha is put onto black with a\n"
    "warning). OUT is written as PNG when its name ends in .png, as BMP when it ends in .bmp or\n"
    ".dib or has no extension; any other name is refused.\n"
    "OUT is replaced only once it is completely written, keeping its owner, group and\n"
    "permissions, so a failed or interrupted run leaves it as it was. IN and OUT may be the\n"
    "same file. A link as OUT is followed (a dangling one creates its file); a file with\n"
    "other hard links is updated so that every name shows the new picture; a FIFO or device\n"
    "is written into. A read-only OUT is refused unless --force is given.\n"
    "- as IN reads standard input; - as OUT writes BMP to standard output (not a terminal).\n"
    "With --output-dir DIR every FILE is converted into DIR (made when missing) under its own\n"
    "name; a refused file is named on standard error and the others go on (exit code 1).\n"
    "A picture of more than --max-pixels pixels (default 268435456, 16384 x 16384) is refused\n"
    "before it is converted.\n"
    "Examples: vxr convert edited.bmp UNIT-1A-0.bmp\n"
    "          vxr convert photo.png face.bmp --format 4 --quality high\n"
    "          vxr convert drawing.png face.bmp --format 4 --exact\n"
    "          vxr convert --output-dir converted *.bmp --format 8\n"
    "          some-tool | vxr convert - - --format 8rle | other-tool";

namespace {

ConversionRequest RequestOf(const ConvertOptions& options)
{
    // clWhite is only the starting mask colour; ParseHexColour is then handed the --mono-color
    // text (default "FFFFFF") to fill request.monoColor.
    ConversionRequest request{options.format, options.quality, clWhite, options.exact};
    ParseHexColour(options.monoColor, request.monoColor);
    return request;
}

void ConvertOne(const ConvertOptions& options, std::ostream& err)
{
    // Relies on files holding IN at index 0 and OUT at index 1 when no output folder is given.
    const std::string& input = options.files[0];
    const std::string& output = options.files[1];
    // Opening OUT before reading IN means a read-only target (without --force) or a terminal as
    // standard output is refused before any decoding work, and the refusal is charged to OUT.
    ConvertOutput out = ForFile(output, [&] {
        return ConvertOutput(output, options.force ? ReadOnlyTarget::Replace : ReadOnlyTarget::Refuse);
    });
    // A conversion never draws into the picture, so heap memory serves;
    // unlike shareable memory it can come in large pages.
    TQvDIB dib(false);
    // The warnings are printed only after ReadAndConvert returns; if it throws, the ones it
    // gathered are not printed.
    std::vector<std::string> warnings;
    ReadAndConvert(input, RequestOf(options), options.maxPixels, dib, warnings);
    for (const std::string& warning : warnings)
        err << warning << "\n";
    // The picture is encoded straight into OUT, its pixels written from its
    // own memory. Encoding decodes what the reader kept compressed, so what
    // fails there is the input's fault; only writing the bytes (EWriteError
    // from OUT's stream) is the output's.
    ForFile(input, [&] {
        try {
            WritePicture(dib, *OutputFormat(output), out.Stream());
        } catch (const EWriteError& e) {
            // Without this rewrap, the enclosing ForFile(input) would charge a failed write to IN,
            // so only write failures are renamed to OUT.
            throw EFileError(output, e.what());
        }
    });
    // Commit comes last: if reading, converting or encoding throws first, it is never reached and
    // OUT keeps its earlier content.
    ForFile(output, [&] { out.Commit(); });
}

} // namespace

bool RunConvert(const ConvertOptions& options, std::ostream& err)
{
    if (!options.outputDir.empty())
        return ConvertEachFile(options, RequestOf(options), err);
    ConvertOne(options, err);
    return true;
}
