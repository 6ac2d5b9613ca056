// The real twiddle passes of the 21 codelet radices and their table.
#include "fft/real_twiddle.h"

#include "fft/codelets.h"

// Gives each codelet radix a plain function over fftk::RealTwiddlePass, reached through an array
// indexed by radix. NewTable falls back on these entries when RealWideTwiddleCodelet returns null,
// so both must agree on the twiddle layout and give equal bits.
#define FFTK_REAL_TWIDDLE(R)                                                                             \
    void RealTwiddle##R(double *data, const double *twCos, const double *twSin, int32_t stride, int32_t m) { \
        fftk::RealTwiddlePass<R, double>(data, twCos, twSin, stride, m);                                \
    }

// BuildTwiddles stores R-1 values per bin k from 1 to m-1, with the sines already negated. For R =
// 4 and m = 8, the row of k = 3 starts at index 6, and its j = 2 entry, index 7, holds the angle 2
// pi 6/32.
FFTK_REAL_TWIDDLE(2)
FFTK_REAL_TWIDDLE(3)
FFTK_REAL_TWIDDLE(4)
FFTK_REAL_TWIDDLE(5)
FFTK_REAL_TWIDDLE(7)
FFTK_REAL_TWIDDLE(8)
FFTK_REAL_TWIDDLE(9)
FFTK_REAL_TWIDDLE(10)
FFTK_REAL_TWIDDLE(11)
FFTK_REAL_TWIDDLE(13)
FFTK_REAL_TWIDDLE(14)
FFTK_REAL_TWIDDLE(16)
FFTK_REAL_TWIDDLE(17)
FFTK_REAL_TWIDDLE(18)
FFTK_REAL_TWIDDLE(19)
FFTK_REAL_TWIDDLE(29)
FFTK_REAL_TWIDDLE(31)
FFTK_REAL_TWIDDLE(32)
FFTK_REAL_TWIDDLE(37)
FFTK_REAL_TWIDDLE(41)
FFTK_REAL_TWIDDLE(43)

#undef FFTK_REAL_TWIDDLE

const RealTwiddleFn RealTwiddleCodelets[kCodeletTableSize] = {
    nullptr,       nullptr,       RealTwiddle2,  RealTwiddle3,  RealTwiddle4,  RealTwiddle5,  nullptr,
    RealTwiddle7,  RealTwiddle8,  RealTwiddle9,  RealTwiddle10, RealTwiddle11, nullptr,       RealTwiddle13,
    RealTwiddle14, nullptr,       RealTwiddle16, RealTwiddle17, RealTwiddle18, RealTwiddle19, nullptr,
    nullptr,       nullptr,       nullptr,       nullptr,       nullptr,       nullptr,       nullptr,
    nullptr,       RealTwiddle29, nullptr,       RealTwiddle31, RealTwiddle32, nullptr,       nullptr,
    nullptr,       nullptr,       RealTwiddle37, nullptr,       nullptr,       nullptr,       RealTwiddle41,
    nullptr,       RealTwiddle43,
};
