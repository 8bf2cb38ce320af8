// Halftones of arbitrary small images: any bit count and compression, any
// colour table, pixel memory that may be shorter than the header says. A
// refusal must be the library's assertion; a result must stay inside its
// memory and use only the cube entries.
#include "FuzzRecord.h"
#include "qvdib/DIBStorage.h"
#include "qvdib/HalfTone.h"

#include "platform/Exceptions.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckResult(const TQvDIBInfos& result, bool colour)
{
    const std::int64_t stride = DIBStride(result.Header.biBitCount, result.Header.biWidth);
    if (result.BitsSize != stride * DIBRows(result.Header))
        std::abort();
    if (!colour)
        return;
    for (std::int64_t y = 0; y < DIBRows(result.Header); ++y)
        for (std::int32_t x = 0; x < result.Header.biWidth; ++x)
            if (result.Bits[y * stride + x] >= kHalfToneCubeSize)
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16384)
        return 0;
    FuzzInput in{data, size};
    OwnedDIBInfos source(false);
    MakeFuzzRecord(in, source, FuzzTable::Whole);

    for (const bool colour : {true, false}) {
        OwnedDIBInfos result(false);
        try {
            if (colour)
                ConvertToHalfTone(source.Get(), *result, false);
            else
                ConvertToHalfToneBW(source.Get(), *result, false);
        } catch (const EAssertionFailed&) {
            continue;
        }
        CheckResult(result.Get(), colour);
    }
    return 0;
}
