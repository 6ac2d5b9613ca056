// Narrowband linear-phase FIR filters as interpolated FIR pairs: a model
// filter G with its taps spread L samples apart, G(z^L), in cascade with an
// image suppressor I. Both stages are equiripple designs; wide lowpass and
// highpass filters and every bandstop are designed as complements (negated
// stages, the delayed input added back when filtering).
#pragma once

#include <cstdint>

#include "runtime/alloc.h"
#include "zm/errors.h"
#include "zm/types.h"

// Design kinds: 0 lowpass, 1 highpass (modulated lowpass prototype), 2
// bandpass, 3 bandstop (complement of a bandpass), 4 wide lowpass
// (complement of a modulated highpass), 5 wide highpass (complement of a
// lowpass).
inline bool NarrowIsComplement(int32_t kind) { return kind == 3 || kind == 4 || kind == 5; }

// The result of a design: owns its tap arrays.
struct NarrowFIRDesign {
    int32_t kind = 0;
    int32_t L = 1;
    int32_t nM = 0;
    Scratch<floatnum> model;
    int32_t nI = 0;
    Scratch<floatnum> image;
};

// L and the first length estimates for the lowpass and highpass kinds, from
// the prototype edges fp < fst < fs/2 and ripples d1, d2. Lengths are
// returned in 64 bits (a tight specification can ask for more taps than any
// design supports; the caller refuses those).
void NarrowFIRInterpFactor(int32_t *L, int64_t *nM, int64_t *nI, floatnum fs, floatnum fp, floatnum fst,
                           floatnum d1, floatnum d2);

// Designs the pair for type 0 lowpass, 1 highpass, 2 bandpass, 3 bandstop.
// Lowpass and highpass take edge frequencies; bandpass and bandstop the full
// widths of the pass- and stopband around `centre`. ripple is the linear
// passband deviation, atten the stopband attenuation in dB. Codes: -20031 a
// prototype edge outside 0 < fp < fst < fs/2, a type outside 0..3, a ripple
// not positive (NaN included), a negative estimate; -20010 an estimate
// beyond the longest exchange; the exchange's codes; -20001 memory.
errnum zmFIRNarrowCoef(intnum type, NarrowFIRDesign *design, floatnum fs, floatnum pass, floatnum stop,
                       floatnum centre, floatnum ripple, floatnum atten);

// Output length of filtering n samples: n + nM - 1 for L = 1, else
// n + nI - 1 + L·(nM - 1); in 64 bits.
int64_t NarrowFilterLength(int64_t n, int64_t L, int64_t nM, int64_t nI);

// y (NarrowFilterLength values) = x convolved with the image taps, then with
// the model taps at stride L, plus the delayed input for the complement
// kinds. -20003 for an empty signal, model, or (L != 1) image; -20140 for
// L < 1; -20001 when the scratch block cannot be had.
errnum zmFIRnarrowFilter(const floatnum *x, sizenum n, floatnum *y, int32_t kind, int32_t L, const floatnum *model,
                         sizenum nM, const floatnum *image, sizenum nI);

// y (L·(nM - 1) + m values) = t convolved with g spread at stride L.
void StridedConvolve(const floatnum *t, sizenum m, const floatnum *g, sizenum nM, int32_t L, floatnum *y);
