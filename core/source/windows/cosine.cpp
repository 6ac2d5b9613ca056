// Cosine-sum windows: the fixed coefficient sets of the cosine kinds and the
// general cosine window with the caller's coefficients.
#include <cmath>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "windows/weights.h"
#include "windows/windows.h"

namespace {

using windows_detail::Weigh;

struct CosineSet {
    int32_t kind;
    int32_t count;
    double a[kMaxCosWinCoefs];
};

// Coefficients a_0, a_1, ... of w = sum_j (-1)^j a_j cos(2 pi j k / n).
// Kind 4 is the exact Blackman (7938, 9240, 1430) / 18608; kind 6 sums to
// 1.000000001 as published, not to 1.
constexpr CosineSet kCosineSets[] = {
    {kWinRectangle, 1, {1.0}},
    {kWinHanning, 2, {0.5, 0.5}},
    {kWinHamming, 2, {0.54, 0.46}},
    {kWinBlackmanHarris3, 3, {0.42323, 0.49755, 0.07922}},
    {kWinExactBlackman, 3, {0.4265907136715391, 0.4965606190885641, 0.07684866723989682}},
    {kWinBlackman, 3, {0.42, 0.5, 0.08}},
    {kWinFlatTop, 5, {0.215578948, 0.41663158, 0.277263158, 0.083578947, 0.006947368}},
    {kWinBlackmanHarris4, 4, {0.35875, 0.48829, 0.14128, 0.01168}},
    {kWinBlackmanHarris7,
     7,
     {0.27105140069342415, 0.43329793923448606, 0.21812299954311062, 0.0659254463880309, 0.010811742098372268,
      0.0007765848252250934, 1.3887217350903198e-05}},
    {kWinLowSidelobe, 5, {0.323215218, 0.471492057, 0.17553428, 0.028497078, 0.001261367}},
    {kWinBlackmanNuttall, 4, {0.3635819, 0.4891775, 0.1365995, 0.0106411}},
};

// The harmonic states are rotated by the recurrence c' = c - (alpha c +
// beta s), s' = s - (alpha s - beta c) between anchors, where they are set
// from correctly rounded cosines and sines of 2 pi j k / n: the rounding of
// the recurrence then never builds up over more than kAnchorStep rotations,
// so long windows stay exact to a few ulps while costing no trigonometric
// call per sample.
constexpr sizenum kAnchorStep = 32;

template <class T>
errnum GenCosWin(T *x, sizenum n, const double *a, sizenum count, intnum scaled) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    if (count < 1) return kErrEmptyInput;
    if (count == 1 && a[0] == 1.0) return kOk;
    if (scaled != 0 && a[0] == 0.0) return kErrZeroParameter;
    Scratch<double> scratch;
    if (scratch.alloc(4 * static_cast<int64_t>(count)) != kOk) return kErrNoMemory;
    double *c = scratch.get();  // cosine state of harmonic j
    double *s = c + count;      // sine state
    double *al = s + count;     // alpha_j = 2 sin^2(pi j / n)
    double *be = al + count;    // beta_j = sin(2 pi j / n)
    const double d = scaled != 0 ? a[0] : 1.0;
    auto amplitude = [&](sizenum j) { return ((j % 2 == 0) ? a[j] : -a[j]) / d; };
    for (sizenum j = 0; j < count; ++j) {
        c[j] = amplitude(j);
        s[j] = 0.0;
    }
    for (sizenum j = 1; j < count; ++j) {
        double cs, sn;
        FFTUnitRoot(j, 2 * static_cast<int64_t>(n), &cs, &sn);
        al[j] = (sn + sn) * sn;
        FFTUnitRoot(j, n, &cs, &sn);
        be[j] = sn;
    }
    auto value = [&]() {
        double w = c[0];
        for (sizenum j = 1; j < count; ++j) w += c[j];
        return w;
    };
    Weigh(x[0], value());
    // k runs to the centre n/2 of an even length, which has no mirror.
    for (sizenum k = 1; k <= n / 2; ++k) {
        if (k % kAnchorStep == 0) {
            for (sizenum j = 1; j < count; ++j) {
                double cs, sn;
                FFTUnitRoot(static_cast<int64_t>(j) * k, n, &cs, &sn);
                const double A = amplitude(j);
                c[j] = A * cs;
                s[j] = A * sn;
            }
        } else {
            for (sizenum j = 1; j < count; ++j) {
                const double c0 = c[j], s0 = s[j];
                c[j] = c0 - (al[j] * c0 + be[j] * s0);
                s[j] = s0 - (al[j] * s0 - be[j] * c0);
            }
        }
        const double w = value();
        Weigh(x[k], w);
        if (k != n - k) Weigh(x[n - k], w);
    }
    return kOk;
}

template <class T>
errnum AllCosWin(T *x, sizenum n, intnum kind, intnum scaled) {
    if (n < 1) return kErrEmptyInput;
    double a[kMaxCosWinCoefs];
    sizenum count = 0;
    CosWinCoefs(kind, a, &count);
    if (count == 0) return kErrSelector;
    return GenCosWin(x, n, a, count, scaled);
}

}  // namespace

errnum CosWinCoefs(intnum kind, floatnum *coefficients, sizenum *count) {
    *count = 0;
    for (const CosineSet &set : kCosineSets) {
        if (set.kind != kind) continue;
        for (int32_t j = 0; j < set.count; ++j) coefficients[j] = set.a[j];
        *count = set.count;
    }
    return kOk;
}

errnum zmGenCosWin(floatnum *x, sizenum n, const floatnum *coefficients, sizenum count, intnum scaled) {
    return GenCosWin(x, n, coefficients, count, scaled);
}
errnum zmCxGenCosWin(complexnum *x, sizenum n, const floatnum *coefficients, sizenum count, intnum scaled) {
    return GenCosWin(x, n, coefficients, count, scaled);
}
errnum zmAllCosWin(floatnum *x, sizenum n, intnum kind, intnum scaled) { return AllCosWin(x, n, kind, scaled); }
errnum zmCxAllCosWin(complexnum *x, sizenum n, intnum kind, intnum scaled) { return AllCosWin(x, n, kind, scaled); }
errnum AllCosWinEntry(floatnum *x, int32_t n, int32_t kind, int32_t scaled) { return AllCosWin(x, n, kind, scaled); }
