/*
 * Provides the two ends of a conversion. ReadInput chooses how IN is read, OutputFormat chooses
 * BMP or PNG from OUT's name, and ConvertOutput opens OUT either as an atomic file or as standard
 * output, exposing one stream for both and committing only the file.
 */
#include "cli/ConvertEnds.h"

#include "platform/Exceptions.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kStandardInput = "standard input";
const std::string kStandardOutput = "standard output";

} // namespace

const std::string kOutputNameRule = "the name must end in .bmp, .dib or .png, which say how the picture is written";

TPictureRead ReadInput(const std::string& input, TQvDIB& dib, std::int64_t maxPixels)
{
    struct stat info {};
    // A regular file, or a path stat cannot examine, goes straight to ReadPictureFile; standard
    // input and other kinds such as a FIFO are first loaded whole into memory.
    if (input != "-" && (::stat(input.c_str(), &info) != 0 || S_ISREG(info.st_mode)))
        return ReadPictureFile(input, dib, maxPixels);
    TMemoryStream whole;
    if (input == "-") {
        THandleStream in(STDIN_FILENO, kStandardInput);
        whole.LoadFromStream(in);
    } else {
        TFileStream in(input, TFileMode::fmOpenRead);
        whole.LoadFromStream(in);
    }
    return ReadPicture(whole, dib, maxPixels);
}

std::optional<TPictureFormat> OutputFormat(const std::string& output)
{
    // "-" and extensionless names such as "face" become BMP; "face.png" is left to FormatForName,
    // whose empty result callers treat as a refused name.
    if (output == "-" || !std::filesystem::path(output).has_extension())
        return TPictureFormat::Bmp;
    return FormatForName(output);
}

ConvertOutput::ConvertOutput(const std::string& output, ReadOnlyTarget readOnly)
{
    if (output != "-") {
        file_.emplace(output, AtomicFileOptions{readOnly});
        return;
    }
    // A picture is no text: it would only garble the terminal.
    if (::isatty(STDOUT_FILENO))
        throw EWriteError("Cannot write file \"" + kStandardOutput +
                          "\". It is a terminal; redirect it to a file or a pipe");
    standardOutput_.emplace(STDOUT_FILENO, kStandardOutput);
}

TStream& ConvertOutput::Stream()
{
    // After construction exactly one of file_ and standardOutput_ is set, since the constructor
    // either emplaces file_ and returns, throws, or emplaces standardOutput_.
    return file_ ? static_cast<TStream&>(*file_) : *standardOutput_;
}

void ConvertOutput::Commit()
{
    // Standard output has nothing to commit: its bytes were written as they came.
    if (file_)
        file_->Commit();
}
