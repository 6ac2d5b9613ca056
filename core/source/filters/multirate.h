// Polyphase multirate FIR filtering over caller-held state: single-rate
// filtering, interpolation by L, decimation by M and resampling by L/M.
//
// One template serves the four element types (float, double and their
// complex forms); the taps and the gain have the element's real type and
// every product and sum is formed in that precision. The cores do no checks
// and take no memory: the caller sizes the output with MultiRateOutputCount
// and the state with MultiRateStateLength.
//
// Sequences: x[0..n-1] is the block, earlier inputs come from the state (0
// before the first block after a reset). At the filter rate u[t] = x[t]
// (modes 0 and 2) or u[t] = x[t/L] at multiples of L and 0 elsewhere (modes 1
// and 3); w[t] = sum over j of h[j]·u[t-j]. Candidates are the filter-rate
// samples that survive decimation; the leading `skip` candidates are dropped.
#pragma once

#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

namespace multirate {

enum Mode : int32_t { kSingle = 0, kInterpolate = 1, kDecimate = 2, kRational = 3 };

// The real type of an element type.
template <class T>
struct RealOf {
    using type = T;
};
template <>
struct RealOf<complexnum> {
    using type = double;
};
template <>
struct RealOf<complexfloat> {
    using type = float;
};
template <class T>
using Real = typename RealOf<T>::type;

// Element count of the state of a mode: mode 0 order = ncoef - 1; modes 1
// and 3 P = ceil(ncoef/L) (the last P-1 inputs, then one unused element);
// mode 2 Q + 1 with Q = ceil(ncoef/M) (Q partial sums, then one element that
// callers may use for their own bookkeeping). -1 for a mode outside 0..3.
int64_t StateLength(int32_t mode, int64_t ncoef, int64_t L, int64_t M);

// Index at the filter rate of the first candidate of a block, for the
// stored phase phi in 0..M-1.
inline int64_t FirstCandidate(int64_t phi, int64_t M) { return (M - phi) % M; }

// Outputs of one call (clamped below at 0): mode 0 n - skip; mode 1
// n·L - skip; mode 2 ceil((n - t0)/M) - skip; mode 3 ceil((n·L - t0)/M) -
// skip, t0 the first candidate. Computed in 64 bits.
int64_t OutputCount(int32_t mode, int64_t n, int64_t L, int64_t M, int64_t skip, int64_t phi);

// Argument check and, at a reset, the counters: order < 0 -20021; L or M
// below 1 -20140; mode outside 0..3 -20061; without reset a negative skip
// -20059, and the phase (modes 2 and 3) is reduced modulo M into 0..M-1
// (a caller-made value outside that range keeps its meaning, the congruence
// class of the first candidate); at a reset with delay removal an odd order
// -20033, else skip and phase are set to drop the group delay order/2. The
// phase set here is the one the per-mode step turns into the stored form
// with StoredPhaseAtReset. Returns +20002 for an empty block, else 0.
errnum MultiRateFIRCheck(int64_t n, int64_t order, int32_t mode, int32_t L, int32_t M, bool reset, bool removeDelay,
                         int32_t *skip, int32_t *phase);

// At a reset, modes 2 and 3: the phase of the check (the first candidate's
// index) becomes the stored phase phi with phi + t = 0 mod M at the
// candidates.
inline int32_t StoredPhaseAtReset(int32_t phase, int32_t M) { return static_cast<int32_t>((M - phase) % M); }

// Mode 0: y[m] = gain·w[m + skip]; state holds the last `order` inputs.
template <class T>
errnum zmMultiRateFIRSingle(const T *x, sizenum n, T *y, T *state, const Real<T> *h, sizenum order, int32_t *skip,
                            Real<T> gain);

// Mode 1: y[m] = (gain·L)·w[m + skip], only the products with input samples
// formed, summed from the oldest input to the newest.
template <class T>
errnum zmMultiRateFIRInterp(const T *x, sizenum n, T *y, T *state, sizenum L, const Real<T> *h, sizenum order,
                            int32_t *skip, Real<T> gain);

// The same positions and state as mode 1, each sum taken from the newest
// input to the oldest (the summation order of the FIR interpolator head).
template <class T>
errnum zmMultiRateFIRInterpNewestFirst(const T *x, sizenum n, T *y, T *state, sizenum L, const Real<T> *h,
                                       sizenum order, int32_t *skip, Real<T> gain);

// Mode 2 on the Q partial sums state[0..Q-1]: every input is added into the
// pending outputs it belongs to; a completed candidate is gain·s[0].
template <class T>
errnum zmMultiRateFIRDecimate(const T *x, sizenum n, T *y, T *state, sizenum M, const Real<T> *h, sizenum order,
                              int32_t *skip, int32_t *phase, Real<T> gain);

// Mode 3: interpolation by L, filtering, decimation by M; only the
// candidates are computed, each from the newest input to the oldest.
template <class T>
errnum zmMultiRateFIRRational(const T *x, sizenum n, T *y, T *state, sizenum L, sizenum M, const Real<T> *h,
                              sizenum order, int32_t *skip, int32_t *phase, Real<T> gain);

}  // namespace multirate
