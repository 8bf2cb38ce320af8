/*
 * Turns a name list's bytes into UTF-8 text. Input that passes a strict UTF-8 check is returned
 * unchanged except for a leading byte-order mark. Any other input goes through an iconv CP932
 * converter a chunk at a time, and each byte it rejects becomes U+FFFD. Converter owns the iconv
 * handle for the length of one call.
 */
#include "editors/game/NameText.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <iconv.h>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Length of the UTF-8 sequence that starts at text[i], or 0 when it is not a
// well-formed one (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8SequenceAt(std::span<const std::uint8_t> text, std::size_t i)
{
    const std::uint8_t lead = text[i];
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The second byte's range is narrowed: after E0 it must be A0 or above (no overlong form),
    // after ED 9F or below (no surrogate), after F0 90 or above, and after F4 8F or below (nothing
    // past U+10FFFF).
    std::uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    // C0 and C1 fall to the final else, since they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    // A sequence cut off at the end is not well formed; the size test comes before text[i + 1] is
    // read.
    if (text.size() - i < length || text[i + 1] < low || text[i + 1] > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (text[i + k] < 0x80 || text[i + k] > 0xBF)
            return 0;
    return length;
}

bool IsUtf8(std::span<const std::uint8_t> text)
{
    // Empty input counts as UTF-8.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

class Converter {
public:
    Converter() : cd_(::iconv_open("UTF-8", "CP932"))
    {
        if (cd_ == iconv_t(-1))
            throw EConvertError("Cannot read Shift-JIS text: the CP932 converter is missing");
    }
    ~Converter() { ::iconv_close(cd_); }
    // A copy would close the same handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t Handle() const { return cd_; }

private:
    iconv_t cd_;
};

} // namespace

std::string DecodeNameText(std::span<const std::uint8_t> bytes)
{
    if (IsUtf8(bytes)) {
        const bool bom = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
        return {bytes.begin() + (bom ? 3 : 0), bytes.end()};
    }
    Converter converter;
    std::string out;
    char chunk[1024];
    // iconv takes a non-const char** for its input.
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* next = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t done = ::iconv(converter.Handle(), &in, &inLeft, &next, &outLeft);
        out.append(chunk, std::size_t(next - chunk));
        // E2BIG only means the chunk is full: its bytes are already appended, and the loop goes on
        // from the same input.
        if (done != std::size_t(-1) || errno == E2BIG)
            continue;
        // A byte that starts no Shift-JIS character, or a character cut off at the end.
        out += kReplacement;
        // Skipping one byte moves past the bad input, so the loop keeps making progress.
        ++in;
        --inLeft;
    }
    return out;
}
