/*
 * Checks a picture's declared size against the pixel limit and the 2 GiB one picture can hold, and
 * words the refusals; Grouped formats the numbers in both messages.
 */
#include "pictures/PixelLimit.h"

#include "qvdib/DIBTypes.h"

void RequireWithinPixelLimit(std::int64_t width, std::int64_t height, std::int64_t maxPixels)
{
    // Both sides come from 32-bit header fields, so the product fits.
    const std::int64_t pixels = width * height;
    // A picture of exactly maxPixels passes, so 16384 x 16384 meets the default limit.
    if (pixels <= maxPixels)
        return;
    throw EPixelLimit("the picture is " + std::to_string(width) + " x " + std::to_string(height) + " = " +
                      Grouped(pixels) + " pixels, more than the limit of " + Grouped(maxPixels) +
                      " (--max-pixels N changes it)");
}

std::string SizeReason(std::int64_t width, std::int64_t height, int bitCount)
{
    if (DIBImageSize(bitCount, width, height))
        return {};
    const std::int64_t bytes = DIBStride(bitCount, width) * height;
    return "a " + std::to_string(width) + " x " + std::to_string(height) + " picture of " + std::to_string(bitCount) +
           " bits needs " + Grouped(bytes) + " bytes, more than the 2 GiB one picture can hold";
}

std::string Grouped(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::size_t left = digits.size() - i;
        // A comma goes before each digit with a multiple of three digits left after it, except
        // right after a minus sign: "-123456" gives "-123,456", not "-,123,456".
        if (i > 0 && left % 3 == 0 && digits[i - 1] != '-')
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}
