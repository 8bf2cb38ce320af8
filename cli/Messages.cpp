/*
 * Turns the library's and the platform's error texts into the one-line messages vxr prints, adding
 * the file's name and, for known messages, a plain hint. HintFor matches a message by its ending
 * against kHints. FileMessage uses that hint only when the caller gives no reason of its own.
 */
#include "cli/Messages.h"

#include <array>
#include <string_view>

namespace {

struct Hint {
    std::string_view ending; // the end of the messages it is for
    std::string_view text;
};

// Matched by suffix in this order, and the first match wins; a message that matches no ending gets
// no hint.
constexpr std::array kHints = {
    Hint{"LoadFromFile: File type is invalid", "not a BMP or PNG file"},
    Hint{"Stream read error", "the file is empty or shorter than its header says"},
    Hint{"bfSize is too small", "the file's header announces less data than its pixels need"},
    Hint{": Compression Failed",
         "the picture does not get smaller as RLE; write it uncompressed, with --format 4 or 8"},
    Hint{"PngFromStream: end of stream", "the file is cut short"},
    Hint{"PngHeader: end of stream", "the file is cut short"},
    Hint{": invalid chunk checksum", "the file is damaged"},
    Hint{": IDAT stream error", "the file is damaged"},
    Hint{": zlib error", "the file is damaged"},
};

} // namespace

std::string HintFor(const std::string& message)
{
    for (const Hint& hint : kHints)
        if (std::string_view(message).ends_with(hint.ending))
            return std::string(hint.text);
    return {};
}

std::string FileMessage(const std::string& file, const std::string& message, const std::string& reason)
{
    // A reason from the caller replaces the hint entirely. For example, "Stream read error" for
    // A.bmp with no reason gives "vxr: A.bmp: Stream read error (the file is empty or shorter than
    // its header says)".
    const std::string note = reason.empty() ? HintFor(message) : reason;
    // The platform's file and folder errors ("Cannot write file "NAME".
    // reason") name their file already.
    const bool named = message.starts_with("Cannot ") &&
                       (message.find(" file \"") != std::string::npos || message.find(" folder \"") != std::string::npos);
    // With neither a reason nor a hint, the parenthesis is left off.
    return "vxr: " + (named ? std::string() : file + ": ") + message + (note.empty() ? "" : " (" + note + ")");
}

std::string FileWarning(const std::string& file, const std::string& text)
{
    return "vxr: " + file + ": warning: " + text;
}

std::string NonOpaqueWarning(std::int64_t pixels)
{
    // Only exactly one pixel takes the singular: 1 gives "1 pixel was", while 0 or 2 give "pixels
    // were".
    return std::to_string(pixels) + (pixels == 1 ? " pixel was" : " pixels were") +
           " not opaque; a BMP has no alpha, so they were put onto black";
}
