#include "cli/ConvertCommand.h"

#include "cli/ProgressBar.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/Stream.h"
#include "qvdib/QvDIB.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::map<std::string, TQvPixelFormat> kFormats = {
    {"1", TQvPixelFormat::qvPf1Bit},         {"4", TQvPixelFormat::qvPf4Bit},
    {"4rle", TQvPixelFormat::qvPf4BitRLE},   {"8", TQvPixelFormat::qvPf8Bit},
    {"8rle", TQvPixelFormat::qvPf8BitRLE},   {"24", TQvPixelFormat::qvPf24Bit},
    {"halftone", TQvPixelFormat::qvPfHalfTone}, {"halftone-bw", TQvPixelFormat::qvPfHalfToneBW},
};

// ConvertMode of each reduction quality.
const std::map<std::string, std::uint8_t> kQualities = {{"fast", 0}, {"high", 1}};

template <class Map> std::vector<std::string> Names(const Map& map)
{
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// RRGGBB as written in paint programs, red first.
TColor ParseMonoColor(const std::string& text)
{
    const unsigned long value = std::stoul(text, nullptr, 16);
    return RGB(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
}

const CLI::Validator kHexColour(
    [](std::string& text) {
        const bool ok = text.size() == 6 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        return ok ? std::string() : "must be six hexadecimal digits RRGGBB, such as FFFFFF";
    },
    "RRGGBB");

const std::string kStandardInput = "standard input";
const std::string kStandardOutput = "standard output";

// Standard input, pipes and devices can neither seek nor say their size, which
// the reader asks of its stream: they are read whole first.
void LoadInput(TQvDIB& dib, const std::string& input)
{
    struct stat info {};
    if (input != "-" && (::stat(input.c_str(), &info) != 0 || S_ISREG(info.st_mode))) {
        dib.LoadFromFile(input);
        return;
    }
    TMemoryStream whole;
    if (input == "-") {
        THandleStream in(STDIN_FILENO, kStandardInput);
        whole.LoadFromStream(in);
    } else {
        TFileStream in(input, TFileMode::fmOpenRead);
        whole.LoadFromStream(in);
    }
    dib.LoadFromStream(whole);
}

// Where the picture goes: standard output for "-", else the file through
// AtomicFile, opened before anything else happens.
class ConvertOutput {
public:
    explicit ConvertOutput(const ConvertOptions& options)
    {
        if (options.output != "-") {
            file_.emplace(options.output, AtomicFileOptions{options.force ? ReadOnlyTarget::Replace : ReadOnlyTarget::Refuse});
            return;
        }
        // A picture is no text: it would only garble the terminal.
        if (::isatty(STDOUT_FILENO))
            throw EWriteError("Cannot write file \"" + kStandardOutput +
                              "\". It is a terminal; redirect it to a file or a pipe");
        standardOutput_.emplace(STDOUT_FILENO, kStandardOutput);
    }

    TStream& Stream() { return file_ ? static_cast<TStream&>(*file_) : *standardOutput_; }
    void Commit()
    {
        if (file_)
            file_->Commit();
    }

private:
    std::optional<AtomicFile> file_;
    std::optional<THandleStream> standardOutput_;
};

} // namespace

CLI::App* AddConvertCommand(CLI::App& app, ConvertOptions& options)
{
    CLI::App* command = app.add_subcommand("convert", "Read a BMP file and write it again, optionally in another pixel format");
    command->footer(
        "Without --format, 1-, 4-, 8- and 24-bit pictures (RLE-compressed ones included) keep\n"
        "their pixel bytes and colour table; 16- and 32-bit pictures are written as 24-bit.\n"
        "With --format the picture is converted first:\n"
        "  1, 4, 8, 24     palette pictures of 1, 4 or 8 bits, or true colour. Reducing true colour\n"
        "                  builds a new palette (see --quality); 8 to 4 bits keeps at most 16 colours;\n"
        "                  1 bit keeps only the pixels of --mono-color, as white\n"
        "  4rle, 8rle      the same, RLE-compressed (fails if the picture does not compress)\n"
        "  halftone        an error-diffused picture on a fixed 215-colour palette\n"
        "  halftone-bw     an error-diffused black-and-white picture\n"
        "Asking for the format the picture already has writes it unchanged.\n"
        "OUT is replaced only once it is completely written, keeping its owner, group and\n"
        "permissions, so a failed or interrupted run leaves it as it was. IN and OUT may be the\n"
        "same file. A link as OUT is followed (a dangling one creates its file); a file with\n"
        "other hard links is updated so that every name shows the new picture; a FIFO or device\n"
        "is written into. A read-only OUT is refused unless --force is given.\n"
        "- as IN reads standard input; - as OUT writes standard output (not a terminal).\n"
        "Examples: vxr convert edited.bmp UNIT-1A-0.bmp\n"
        "          vxr convert photo.bmp face.bmp --format 4 --quality high\n"
        "          some-tool | vxr convert - - --format 8rle | other-tool");
    command->add_option("IN", options.input, "The BMP file to read, or - for standard input")->required();
    command->add_option("OUT", options.output, "The BMP file to write, or - for standard output")->required();
    command->add_option("--format", options.format, "Pixel format to write: 1, 4, 4rle, 8, 8rle, 24, halftone, halftone-bw")
        ->check(CLI::IsMember(Names(kFormats), CLI::ignore_case))
        ->type_name("F");
    command->add_option("--quality", options.quality, "Colour reduction from true colour: fast (default) or high")
        ->check(CLI::IsMember(Names(kQualities), CLI::ignore_case))
        ->type_name("Q");
    command->add_option("--mono-color", options.monoColor, "Colour that becomes white in a 1-bit picture (default FFFFFF)")
        ->check(kHexColour);
    command->add_flag("--force", options.force, "Replace OUT even when it is read-only");
    return command;
}

void RunConvert(const ConvertOptions& options)
{
    ConvertOutput out(options);
    // A batch conversion never draws into the picture, so heap memory serves;
    // unlike shareable memory it can come in large pages.
    TQvDIB dib(false);
    LoadInput(dib, options.input);
    if (!options.format.empty()) {
        dib.ConvertMode = kQualities.at(Lower(options.quality));
        dib.MonoColor = ParseMonoColor(options.monoColor);
        const ProgressBar progress(dib, stderr);
        dib.SetPixelFormat(kFormats.at(Lower(options.format)));
    }
    dib.SaveToStream(out.Stream());
    out.Commit();
}
