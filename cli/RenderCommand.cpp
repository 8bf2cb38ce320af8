#include "cli/RenderCommand.h"

#include "cli/FileError.h"
#include "pictures/PictureFile.h"
#include "pictures/PixelLimit.h"
#include "platform/AtomicFile.h"
#include "platform/TextCase.h"
#include "qvdib/QvDIB.h"

#include <cstdio>
#include <map>

namespace {

// HalfToneMode of each --halftone choice.
const std::map<std::string, std::uint8_t> kHalfTones = {{"none", 0}, {"colour", 1}, {"color", 1}, {"bw", 2}};

// A picture of the output's size: within the pixel limit and within what one
// 24-bit picture can hold.
void RequireRenderSize(const RenderSize& size, std::int64_t maxPixels)
{
    RequireWithinPixelLimit(size.width, size.height, maxPixels);
    if (const std::string reason = SizeReason(size.width, size.height, 24); !reason.empty())
        throw EPixelLimit(reason);
}

} // namespace

std::optional<RenderSize> ParseRenderSize(const std::string& text)
{
    RenderSize size;
    char x = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%n", &size.width, &x, &size.height, &consumed) != 3 ||
        consumed != int(text.size()) || (x != 'x' && x != 'X'))
        return std::nullopt;
    if (size.width < 1 || size.height < 1 || size.width > kMaxRenderSide || size.height > kMaxRenderSide)
        return std::nullopt;
    return size;
}

const char* const kRenderFooter =
    "Each pixel of OUT shows the pixel of IN under its centre (no smoothing), so whole\n"
    "multiples of the size turn every pixel into a block, as the editor's preview does.\n"
    "At the picture's own size OUT holds the same colours as IN.\n"
    "  --halftone colour  draws through an error-diffused picture of the fixed\n"
    "                     215-colour palette, at the new size\n"
    "  --halftone bw      the same in black and white\n"
    "  --mirror           mirrors the picture left to right\n"
    "IN may be a PNG file (told by its first bytes); OUT is a PNG when its name ends in\n"
    ".png. OUT is replaced only once it is completely written. IN or OUT of more than\n"
    "--max-pixels pixels (default 268435456, 16384 x 16384) is refused first.\n"
    "Example: vxr render UNIT-1A-0.bmp preview.bmp --size 96x96";

void RunRender(const RenderOptions& options)
{
    const RenderSize size = *ParseRenderSize(options.size);
    // OUT, and the halftone drawn at its size, are bounded like IN.
    ForFile(options.output, [&] { RequireRenderSize(size, options.maxPixels); });
    TQvDIB picture(false);
    ForFile(options.input, [&] { ReadPictureFile(options.input, picture, options.maxPixels); });
    picture.HalfToneMode = kHalfTones.at(LowerCase(options.halftone)); // choices in any case

    // The surface is a 24-bit image of the new size; the canvas draws straight
    // into it. Memory for it that cannot be had is told as a failure of OUT.
    TQvDIB out;
    ForFile(options.output, [&] {
        out.SetBitCount(24);
        out.SetWidth(size.width);
        out.SetHeight(size.height);
        TQvDIBCanvas canvas(&out);
        const TRect whole = options.mirror ? TRect{size.width, 0, 0, size.height} : TRect{0, 0, size.width, size.height};
        canvas.StretchDraw(whole, picture);
    });
    ForFile(options.output, [&] {
        AtomicFile file(options.output);
        WritePicture(out, *FormatForName(options.output), file);
        file.Commit();
    });
}
