// IIR filtering with caller-owned state: the complex twins of the real
// direct-form kernel (transforms/iir.h), the cascade kernels of second- and
// fourth-order stages, and forward-backward (zero-phase) filtering.
//
// Direct form: y[i] = (sum_{k<nb} b[k] x[i-k] - sum_{1<=k<na} a[k] y[i-k]) / a[0],
// the histories oldest first (xState[nb-2] is x[-1], yState[na-2] is y[-1]),
// the same conventions, paths, flush and codes as zmIIRFilter. Complex
// products are full complex products; the division by a complex a[0] is
// scaled by the larger part of a[0] (Smith's method), so a[0] of any
// magnitude that is representable gives no spurious overflow. The flush
// applies to the real and the imaginary part separately.
//
// Cascade layout: s stages of order m (2 or 4) in two flat arrays, stage
// after stage: a holds a1..am of each stage (the leading 1 is not stored),
// b holds b0..bm. Each stage is run in direct form II; its state block holds
// the stage's internal signal w, newest first (w[i-1], w[i-2], ...).
#pragma once

#include "zm/errors.h"
#include "zm/types.h"

// Stage order of a cascade and the form of a design's output.
enum StageForm : int32_t { kSecondOrderStages = 0, kFourthOrderStages = 1 };

// The record in which cascade heads and design heads hand their arrays to
// a core (one call only).
struct IIRFilterCluster {
    int32_t type;     // filtering: 0 second-order, 2 fourth-order (not read); design: band type 0..3
    int32_t order;    // filtering: stages = (order + 1) >> 1; design: filter order N
    int32_t reset;    // non-zero: the kernel clears the state and sets this back to 0
    int32_t na;       // feedback values in a (design: capacity of a)
    floatnum *a;
    int32_t nb;       // feedforward values in b (design: capacity of b)
    floatnum *b;
    int32_t nstate;   // state values
    void *state;      // floatnum* or complexnum*, as the kernel's signal
    int32_t form;     // StageForm; read only by the design cores
};

// Direct-form twins of zmIIRFilter: complex samples with real coefficients,
// complex samples with complex coefficients, and real samples with complex
// coefficients (complex output, separate array). y may be x for the first
// two. Results: 0, -20003 (nb < 1 or n < 1), -20001 (feedforward scratch).
errnum zmCxSigIIRFilter(const complexnum *x, sizenum n, const floatnum *a, complexnum *yState, sizenum na,
                        const floatnum *b, complexnum *xState, sizenum nb, complexnum *y);
errnum zmCxIIRFilter(const complexnum *x, sizenum n, const complexnum *a, complexnum *yState, sizenum na,
                     const complexnum *b, complexnum *xState, sizenum nb, complexnum *y);
errnum zmCxIIRReSigFilter(const floatnum *x, sizenum n, const complexnum *a, complexnum *yState, sizenum na,
                          const complexnum *b, floatnum *xState, sizenum nb, complexnum *y);

// Cascade kernels (real and complex signal, real coefficients). The stage
// count s = (order + 1) >> 1 and m = na / s must give whole stages of order
// 2 or 4 with s*m = na, s*(m+1) = nb and nstate = na, else -20066 (checked
// before anything is divided or written); then the reset; then n < 1 gives
// -20003. Each stage output feeds the next unflushed; the internal signal w
// and the final output are flushed. y may be x.
errnum zmIIRFilter2(const floatnum *x, sizenum n, IIRFilterCluster *cluster, floatnum *y);
errnum zmCxSigIIRFilter2(const complexnum *x, sizenum n, IIRFilterCluster *cluster, complexnum *y);

// Forward-backward filtering of x padded with p = max(na, nb) zeros on each
// side: the padded block is filtered forward with the forward histories,
// reversed, filtered again with the backward histories, and the middle n
// samples are returned in time order. This is not scipy's filtfilt (no odd
// extension, no initial-state matching): the zeros make the ends start and
// finish at rest unless the histories say otherwise. a may be null (na < 1)
// for a feedforward filter in both passes. y may be x. Results: 0, the
// kernel's codes, -20001 (scratch).
errnum zmZeroPhaseFilt(const floatnum *x, sizenum n, const floatnum *a, floatnum *fwdY, floatnum *bwdY, sizenum na,
                       const floatnum *b, floatnum *fwdX, floatnum *bwdX, sizenum nb, floatnum *y);

// Forward-backward cascade filtering (structure 0: second-order stages,
// 1: fourth-order stages; other values -20061). The padding is one more than
// the effective order (the first stage may be of lower order, as designs
// store a first-order section). nb < 1: 0 when na < 1 too, else -20008;
// na < 1: -20008; arrays that are not whole stages: -20066. y may be x.
errnum zmZeroPhaseCascadeFilt(const floatnum *x, sizenum n, const int32_t *structure, const floatnum *a, sizenum na,
                              const floatnum *b, sizenum nb, floatnum *fwdState, sizenum fwdLen, floatnum *bwdState,
                              sizenum bwdLen, floatnum *y);
