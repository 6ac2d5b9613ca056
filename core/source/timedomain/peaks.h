// Peak and valley detection.
//
// The streaming detector fits c0 + c1 t + c2 t^2 (t in samples from the
// window centre) to every window of w consecutive samples of a stream that
// may arrive in blocks, watches the sign of the fitted slope and places each
// extremum at the vertex of the fitted parabola. Its memory lives in a
// caller-held state array of 5w + 3 float64 and a PeakDStateRecord:
//   [0, 3w)        fit matrix, 3 rows of w
//   [3w, 4w)       between calls: the extremum not yet reported (its
//                  location, amplitude and second derivative; location NaN
//                  when there is none); a neighbour less than one sample
//                  away in the next block may still replace it
//   [4w, 5w)       the last w samples of the stream, in input units
//   [5w, 5w + 3)   the previous window's coefficients times its scale
// Every window of the stream is examined exactly once, and the extrema of a
// stream do not depend on how it is cut into blocks (without conditioning).
//
// The run finder reports where a signal stays at or above a threshold for
// at least a given number of samples.
#pragma once

#include <cstdint>

#include "timedomain/records.h"
#include "zm/errors.h"
#include "zm/types.h"

// Largest window the detector accepts.
inline constexpr int32_t kPeakMaxWidth = 1 << 30;

// Length of the state array for window w, in 64 bits.
inline int64_t PeakStateLength(int64_t w) { return 5 * w + 3; }

// The extrema found by one call, in buffers of the allocation wrappers that
// the caller releases with ReleasePeakResults.
struct PeakResults {
    double *locations = nullptr;
    double *amplitudes = nullptr;
    double *secondDerivatives = nullptr;
    int64_t capacity = 0;
    int64_t count = 0;
};
void ReleasePeakResults(PeakResults *r);

// One call's block: n samples (conditioning may subtract their mean in
// place), the detection parameters and the results.
struct PeakBlock {
    double *data = nullptr;
    int64_t n = 0;
    double threshold = 0.0;
    int32_t width = 0;
    int32_t polarity = 0;
    uint32_t flags = 0;
    PeakResults results;
};

// Fills the 3 x w fit matrix (row r gives c_r). The pseudo-inverse of the
// w x 3 matrix of (1, u, u^2) is taken on offsets u = t / ((w - 1) / 2)
// scaled into [-1, 1] and its rows rescaled, which keeps wide windows well
// conditioned. Errors of the pseudo-inverse are returned.
errnum PeakFitMatrix(double *matrix, int32_t w);

// Runs the detector over one block. state is the 5w + 3 array (its length is
// the caller's to check). conditioning: remove the mean of a nearly flat
// record and scale each window. Codes: -20061 w outside 3..2^30; -20013 an
// initialising block shorter than w; -20064 no state; -20058 w differs from
// the record's carried count; -20001 memory or a stream longer than INT32_MAX
// windows; the pseudo-inverse's codes. On an error the results are released
// and the count is 0.
errnum zmPeakD(PeakBlock *block, PeakDStateRecord *record, double *state, bool conditioning);

// Start indices of the runs of at least width samples that are not below
// threshold (NaN counts as not below). starts must hold n / width + 1
// values. n < 1: -20003; width < 1 or width >= n: -20013.
errnum zmPeakDetector(const double *x, sizenum n, sizenum width, int32_t *starts, int32_t *count, double threshold);
