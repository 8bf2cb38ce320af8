/*
 * Answers whether the AVX2 paths may run, from the processor's report and the QVDIB_NO_AVX2
 * switch.
 */
#include "qvdib/CpuFeatures.h"

#include <cstdlib>

namespace {

bool ProcessorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool Avx2SwitchedOff()
{
    const char* value = std::getenv("QVDIB_NO_AVX2");
    return value != nullptr && *value != '\0';
}

} // namespace

bool UseAvx2()
{
    // A function-local static, so both checks run only once, on the first call.
    static const bool use = ProcessorHasAvx2() && !Avx2SwitchedOff();
    return use;
}
