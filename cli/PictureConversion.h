// What vxr convert does to a picture between reading and writing it: the
// pixel format asked for with --format, through the library's conversions or
// exactly (--exact), with what a user should know about the result.
#pragma once

#include "platform/Color.h"

#include <cstdint>
#include <string>
#include <vector>

class TQvDIB;

struct ConversionRequest {
    std::string format;         // a name from FormatNames(); empty: none
    std::string quality;        // fast or high
    TColor monoColor = 0xFFFFFF; // becomes white in a 1-bit picture
    bool exact = false;         // --exact: the picture's own colours, or a refusal
};

// The --format values in their natural order, from 1 bit to true colour.
const std::vector<std::string>& FormatNames();
// The --quality values.
const std::vector<std::string>& QualityNames();
// Whether --exact can make a picture of this format (1, 4 or 8 bits).
bool ExactFormat(const std::string& format);

// "#RRGGBB" or "RRGGBB", as paint programs write colours, red first; nothing
// for any other text.
bool ParseHexColour(const std::string& text, TColor& colour);

// Converts dib, read from file, as asked and returns the warnings about the
// result, each naming file (a 1-bit picture in which no pixel had the mono
// colour). Raises the library's exception, ETooManyColours for --exact, and
// for a picture too large to convert EFileError with the library's "Out of
// memory" and the real reason.
std::vector<std::string> ConvertPicture(TQvDIB& dib, const ConversionRequest& request, const std::string& file);

// Reads input (a file, or "-" for standard input) into dib, refusing a picture
// above maxPixels, and converts it as asked. Warnings, each naming input, go
// to warnings: alpha dropped onto black, a mono colour no pixel has.
void ReadAndConvert(const std::string& input, const ConversionRequest& request, std::int64_t maxPixels, TQvDIB& dib,
                    std::vector<std::string>& warnings);
