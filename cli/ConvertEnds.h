// Where vxr convert reads a picture from and writes it to: a file, standard
// input or output ("-"), a pipe or a device.
#pragma once

#include "pictures/PictureFile.h"
#include "platform/AtomicFile.h"
#include "platform/Stream.h"

#include <cstdint>
#include <optional>
#include <string>

// Reads the picture of IN into dib. Standard input, pipes and devices can
// neither seek nor say their size, which the readers ask of their stream:
// they are read whole first.
TPictureRead ReadInput(const std::string& input, TQvDIB& dib, std::int64_t maxPixels);

// How OUT is written: by the extension of its name (.bmp, .dib or .png, in any
// case), BMP for "-" and for a name without extension such as a FIFO's or
// /dev/stdout; nothing for any other extension.
std::optional<TPictureFormat> OutputFormat(const std::string& output);
// The refusal of a name OutputFormat has no format for.
extern const std::string kOutputNameRule;

// OUT, opened for writing: standard output for "-" (refused when it is a
// terminal), else the file through AtomicFile.
class ConvertOutput {
public:
    ConvertOutput(const std::string& output, ReadOnlyTarget readOnly);
    TStream& Stream();
    void Commit();

private:
    std::optional<AtomicFile> file_;
    std::optional<THandleStream> standardOutput_;
};
