/*
 * Maps the --format names to the library's pixel formats and applies the chosen conversion to a
 * loaded picture. ConvertPicture either hands the picture to ConvertExact, or sets the library's
 * quality and mono colour and converts through SetPixelFormat. In the second case an out-of-memory
 * failure becomes a file error with a size reason, where one applies. ReadAndConvert ties reading
 * and converting together and collects the warnings of both steps for the caller.
 */
#include "cli/PictureConversion.h"

#include "cli/ColourCount.h"
#include "cli/ConvertEnds.h"
#include "cli/ExactPalette.h"
#include "cli/FileError.h"
#include "pictures/PixelLimit.h"
#include "platform/TextCase.h"
#include "cli/ProgressBar.h"
#include "editors/game/GameColour.h"
#include "qvdib/QvDIB.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

struct FormatEntry {
    const char* name;
    TQvPixelFormat format;
    // The depth after conversion; it is used for the exact conversion and for the size reason when
    // a conversion fails.
    int bitCount; // of the converted picture
};

// The order here is the order that FormatNames gives.
constexpr std::array<FormatEntry, 8> kFormats = {{
    {"1", TQvPixelFormat::qvPf1Bit, 1},
    {"4", TQvPixelFormat::qvPf4Bit, 4},
    {"4rle", TQvPixelFormat::qvPf4BitRLE, 4},
    {"8", TQvPixelFormat::qvPf8Bit, 8},
    {"8rle", TQvPixelFormat::qvPf8BitRLE, 8},
    {"24", TQvPixelFormat::qvPf24Bit, 24},
    {"halftone", TQvPixelFormat::qvPfHalfTone, 8},
    {"halftone-bw", TQvPixelFormat::qvPfHalfToneBW, 1},
}};

const FormatEntry& Format(const std::string& name)
{
    // Matching ignores case. The name must be one of those in kFormats, because the search result
    // is dereferenced without a check.
    const std::string wanted = LowerCase(name);
    return *std::find_if(kFormats.begin(), kFormats.end(), [&](const FormatEntry& e) { return wanted == e.name; });
}

// Whether any pixel shows the colour; a 1-bit conversion keeps only those.
bool AnyPixelHas(const TQvDIB& dib, TColor colour)
{
    // The colour is turned into RGB and packed the same way as the pixel colours it is compared
    // with.
    const TColor rgb = ColorToRGB(colour);
    const std::uint32_t wanted = PackedColour(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    // holder lives in this scope, so whatever PlainPixels keeps in it lasts through the walk.
    TQvDIB holder(false);
    bool found = false;
    // found is overwritten on every call, so the result relies on the walk stopping once the
    // callback returns false after a match.
    ForEachPixelColour(PlainPixels(dib, holder), [&](std::uint32_t pixel) {
        found = pixel == wanted;
        return !found;
    });
    return found;
}

void ConvertThroughLibrary(TQvDIB& dib, const FormatEntry& format, const std::string& file)
{
    // The progress bar lives until the function returns, so it covers the whole conversion.
    const ProgressBar progress(dib, stderr);
    // The size is taken before converting, so the reason describes the picture as it was read.
    const std::int64_t width = dib.GetWidth();
    const std::int64_t height = DIBRows(dib.Storage().DIBInfos.Header);
    try {
        dib.SetPixelFormat(format.format);
    } catch (const EOutOfMemory& e) {
        const std::string reason = SizeReason(width, height, format.bitCount);
        // When SizeReason has nothing to say, the library's own exception goes on unchanged.
        if (reason.empty())
            throw;
        throw EFileError(file, e.what(), reason);
    }
}

} // namespace

const std::vector<std::string>& FormatNames()
{
    // Built once from kFormats on the first call, and then shared.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const FormatEntry& entry : kFormats)
            all.emplace_back(entry.name);
        return all;
    }();
    return names;
}

const std::vector<std::string>& QualityNames()
{
    static const std::vector<std::string> names = {"fast", "high"};
    return names;
}

bool ExactFormat(const std::string& format)
{
    const std::string name = LowerCase(format);
    // Only plain 1, 4 and 8 bits qualify; the RLE and halftone names do not.
    return name == "1" || name == "4" || name == "8";
}

bool ParseHexColour(const std::string& text, TColor& colour)
{
    const std::optional<TColor> parsed = ParseHexColourText(text);
    // On failure, colour is left as it was.
    if (parsed)
        colour = *parsed;
    return parsed.has_value();
}

std::vector<std::string> ConvertPicture(TQvDIB& dib, const ConversionRequest& request, const std::string& file)
{
    // When no format is asked for, there is no conversion and no warnings.
    if (request.format.empty())
        return {};
    const FormatEntry& format = Format(request.format);
    // The exact path ignores both the quality and the mono colour.
    if (request.exact) {
        ConvertExact(dib, format.bitCount);
        return {};
    }
    std::vector<std::string> warnings;
    // The warning is given only when the target is plain 1-bit, the picture is not already 1-bit,
    // and no pixel has the mono colour; halftone-bw never gets it.
    if (format.format == TQvPixelFormat::qvPf1Bit && dib.GetBitCount() != 1 && !AnyPixelHas(dib, request.monoColor))
        warnings.push_back(FileWarning(file, "no pixel has the mono colour " + HexColourText(request.monoColor) +
                                                 ", so the 1-bit picture is all black; --format halftone-bw "
                                                 "makes a black-and-white picture of the whole image"));
    // Any quality other than "high", in any case, selects mode 0.
    dib.ConvertMode = LowerCase(request.quality) == "high" ? 1 : 0;
    dib.MonoColor = request.monoColor;
    ConvertThroughLibrary(dib, format, file);
    return warnings;
}

void ReadAndConvert(const std::string& input, const ConversionRequest& request, std::int64_t maxPixels, TQvDIB& dib,
                    std::vector<std::string>& warnings)
{
    ForFile(input, [&] {
        const TPictureRead read = ReadInput(input, dib, maxPixels);
        // The alpha warning comes before any conversion warnings, and entries already in warnings
        // are kept.
        if (read.NonOpaquePixels > 0)
            warnings.push_back(FileWarning(input, NonOpaqueWarning(read.NonOpaquePixels)));
        for (std::string& warning : ConvertPicture(dib, request, input))
            warnings.push_back(std::move(warning));
    });
}
