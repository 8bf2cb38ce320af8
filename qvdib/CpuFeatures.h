// Which vector instructions the conversion routines may use. The library is
// built for the baseline x86-64 processor; routines that have a faster path for
// AVX2 compile it with a target attribute and choose it at run time here.
#pragma once

// True when the processor has AVX2 and the environment variable QVDIB_NO_AVX2
// is unset or empty (the tests set it to run the baseline paths on a processor
// that has AVX2). Decided on the first call.
bool UseAvx2();
