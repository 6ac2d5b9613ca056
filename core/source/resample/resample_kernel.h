// Arbitrary-ratio resampling with a caller-supplied lowpass prototype that is
// tabulated O times per input sample.
//
// A position is a real index into the input stream: position p lies between
// samples floor(p) and floor(p) + 1. The prototype table of L values is
// centred on the real index c = (L - 1) / 2; for an even L that centre lies
// midway between the two middle entries (ResampleKernelSpan is the one place
// that defines it). An output at position p weighs stream sample j with the
// table read at c + (j - p) * step, step being O table entries per input
// sample (O / r when the kernel is stretched by a ratio r between 1 and O).
//
// Two engines share the kernel: the constant-ratio engine streams blocks
// through a caller-held history, the variable engine evaluates the signal at
// caller-listed positions of a window the caller slides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// The prototype: L values sampled O times per input sample (L >= 1, O >= 1).
struct ResampleTable {
    const floatnum *values;
    sizenum length;
    sizenum oversampling;
};

// Kernel geometry for one output: first + last taps covering the stream
// samples position - first + 1 ... position + last; tap m reads the table at
// tableStart + m * step.
struct ResampleSpan {
    sizenum first;
    sizenum last;
    double step;
    double tableStart;
};

// Geometry for kernel ratio r (finite, positive) and fraction phi in [0, 1).
ResampleSpan ResampleKernelSpan(sizenum L, sizenum O, double r, double phi);

// One kernel: the weights of the current output and where it stands. The
// history holds the stream samples kept from earlier blocks (the variable
// engines keep none: fill 0). Positions count from history[0].
template <class T>
struct ResampleKernel {
    T *history = nullptr;
    sizenum historyLength = 0;
    sizenum fill = 0;
    floatnum *weights = nullptr;
    double step = 0;
    sizenum weightsLength = 0;
    sizenum first = 0;
    sizenum last = 0;
    intnum interpolation = 0;   // 1: nearest table value; otherwise linear
    double ratio = 1;
    double fraction = 0;
    ptrdiff_t position = 0;
};

// Evaluates the weights for kernel ratio r and fraction phi; -20075 when the
// kernel needs more taps than its weights array holds.
template <class T>
errnum ResampleKernelEval(const ResampleTable &table, ResampleKernel<T> &k, double r, double phi);

// Number of outputs a constant-ratio call on n new samples produces, the
// arithmetic being the engine's own; -1 when it exceeds `limit`. The kernel
// is not changed.
template <class T>
int64_t ResampleConstDue(const ResampleTable &table, const ResampleKernel<T> &k, sizenum n, intnum antiAlias,
                         int64_t limit);

// Constant-ratio engine over one block x[0..n-1]. The kernel carries the
// stream state (history, fill, position, fraction, ratio); on return it
// holds the state for the next block. y has room for cap outputs; the
// elements after the produced ones are set to zero. Codes: -20075 (weights
// array too short), -20076 (more outputs due than cap), -20058 (a history
// too short for the samples it must keep).
errnum zmResampleConst(const floatnum *x, sizenum n, const ResampleTable &table, ResampleKernel<floatnum> &k,
                       floatnum *y, sizenum cap, sizenum *produced, intnum antiAlias);
errnum zmCxResampleConst(const complexnum *x, sizenum n, const ResampleTable &table,
                         ResampleKernel<complexnum> &k, complexnum *y, sizenum cap, sizenum *produced,
                         intnum antiAlias);

// Variable engine. x holds `channels` rows of n samples (x[0] at stream
// index 0, no history); P the m positions; outputs go to out[c * m + k] for
// channel c and position k (out may be P itself for one real channel: the
// outputs then replace the served positions). Served positions stop at the
// first whose last tap lies beyond the window; the unserved ones and
// *previous are then reduced by *consumed, the number of leading samples no
// later position needs (0 <= consumed <= n). Elements of out after the
// produced ones are set to zero, except when out is P. A non-finite position
// (or previous, with antiAlias) gives -20068 and one whose integer part does
// not fit int32 -20017, both before anything is written; -20001 when the
// weights cannot be allocated.
errnum zmResampleVariableMultiCh(const floatnum *x, sizenum n, sizenum channels, floatnum *P, sizenum m,
                                 const ResampleTable &table, intnum interpolation, intnum antiAlias,
                                 floatnum *previous, floatnum *out, sizenum *produced, sizenum *consumed);
errnum zmCxResampleVariableMultiCh(const complexnum *x, sizenum n, sizenum channels, floatnum *P, sizenum m,
                                   const ResampleTable &table, intnum interpolation, intnum antiAlias,
                                   floatnum *previous, complexnum *out, sizenum *produced, sizenum *consumed);
// Single channel; zmResampleVariable writes the outputs over P.
errnum zmResampleVariable(const floatnum *x, sizenum n, floatnum *P, sizenum m, const ResampleTable &table,
                          intnum interpolation, intnum antiAlias, floatnum *previous, sizenum *produced,
                          sizenum *consumed);
errnum zmCxResampleVariable(const complexnum *x, sizenum n, floatnum *P, sizenum m, const ResampleTable &table,
                            intnum interpolation, intnum antiAlias, floatnum *previous, complexnum *y,
                            sizenum *produced, sizenum *consumed);
