// Multi-tone measurement. The signal is Hann-windowed and transformed once;
// every local maximum of the spectrum above the level is a candidate. The
// spectrum of a Hann-windowed tone is known in closed form (three Dirichlet
// kernels), so each candidate is refined without another transform: the
// modelled leakage of the other tones is subtracted from its three bins, and
// its frequency is solved by Newton's method on a residual that compares the
// least-squares amplitude of all its bins with that of the first bins only.
// The passes repeat until no tone changes by 0.1%.
#include "measurement/multitone.h"

#include <algorithm>
#include <cmath>

#include "fft/fft.h"
#include "runtime/alloc.h"
#include "runtime/numeric.h"
#include "windows/windows.h"
#include "zm/errors.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.4142135623730951;
// A sine of amplitude `level` has RMS level/sqrt(2); candidates are searched
// down to that RMS divided by 1.6, so 1.6 sqrt(2).
constexpr double kThresholdDivisor = 2.2627416997969525;
// Central differences: step 2^-30, divided by 2^-29.
constexpr double kDiffStep = 9.313225746154785e-10;
constexpr double kDiffScale = 536870912.0;
constexpr int kMaxPasses = 10;
constexpr int kMaxNewton = 100;
constexpr double kPassTolerance = 0.001;

complexnum Cx(double re, double im) { return complexnum{re, im}; }
complexnum Add(complexnum a, complexnum b) { return Cx(a.re + b.re, a.im + b.im); }
complexnum Sub(complexnum a, complexnum b) { return Cx(a.re - b.re, a.im - b.im); }
complexnum Mul(complexnum a, complexnum b) { return Cx(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re); }
complexnum Scale(complexnum a, double s) { return Cx(a.re * s, a.im * s); }
double Abs(complexnum a) { return std::hypot(a.re, a.im); }
double Norm(complexnum a) { return a.re * a.re + a.im * a.im; }
// conj(a) * b
complexnum ConjMul(complexnum a, complexnum b) { return Cx(a.re * b.re + a.im * b.im, a.re * b.im - a.im * b.re); }

// Division scaled by the larger part of the divisor.
complexnum Div(complexnum a, complexnum b) {
    if (std::fabs(b.re) >= std::fabs(b.im)) {
        const double t = b.im / b.re, d = b.im * t + b.re;
        return Cx((a.im * t + a.re) / d, (a.im - a.re * t) / d);
    }
    const double t = b.re / b.im, d = b.re * t + b.im;
    return Cx((a.re * t + a.im) / d, (a.im * t - a.re) / d);
}

// (1/N) sum_j e^{-2 pi i x j}: sin(N pi x) / (N sin(pi x)) e^{-i pi x (N-1)}.
complexnum DirichletKernel(int32_t N, double x) {
    const double d = kPi * x;
    const double m = d == 0.0 ? 1.0 : std::sin(N * d) / (N * std::sin(d));
    const double a = (1.0 - N) * d;
    return Cx(m * std::cos(a), m * std::sin(a));
}

double BinFrequency(const ToneCandidate &c, int k) { return c.firstBinFrequency + k * c.binSpacing; }

// Mismatch between the measured and the modelled share of the first bins in
// the candidate's total magnitude, at frequency f.
double ToneModelMismatch(const ToneCandidate &c, int32_t N, double f) {
    double m[3] = {0, 0, 0}, M[3];
    for (int k = 0; k < c.binCount; ++k) m[k] = Abs(c.bins[k]);
    for (int k = 0; k < 3; ++k) M[k] = Abs(HannKernel(N, BinFrequency(c, k) - f));
    const double sModel = M[0] + M[1] + M[2];
    const double sMeas = m[0] + m[1] + (c.binCount == 3 ? m[2] : 0.0);
    const double q = c.binCount == 3 ? m[0] + m[1] : m[0];
    return std::fabs((M[0] + M[1]) * sMeas) - std::fabs(q * sModel);
}

double ToneMismatchSlope(const ToneCandidate &c, int32_t N, double f) {
    return (ToneModelMismatch(c, N, f + kDiffStep) - ToneModelMismatch(c, N, f - kDiffStep)) * kDiffScale;
}

// Start frequency of the Newton iteration and the interval it must stay in.
void BracketToneFreq(const ToneCandidate &c, int32_t N, double *start, double *upper, double *lower) {
    const double f0 = c.firstBinFrequency, s = c.binSpacing;
    *lower = f0;
    *upper = f0 + 2.0 * s;
    const double a = f0 + s, b = f0 + 0.75 * s;
    double p, q;
    if (ToneMismatchSlope(c, N, a) * ToneMismatchSlope(c, N, b) < 0.0) {
        p = a;
        q = f0 + 1.25 * s;
    } else {
        p = b;
        q = a;
    }
    const double gp = ToneModelMismatch(c, N, p), gq = ToneModelMismatch(c, N, q);
    double f = p + gp / (gp - gq) * (q - p);
    if (!(f <= *upper && f >= *lower)) f = 0.5 * (*lower + *upper);
    *start = f;
}

// Least-squares complex amplitude c of X = H(fk - f) c + H(fk + f) conj(c)
// over the candidate's bins, and the residual that vanishes when the fits of
// all bins and of all but the last agree.
void ToneAmpPhase(const ToneCandidate &cand, int32_t N, double f, double *amp, double *phase, double *residual) {
    complexnum P[3], M[3];
    for (int k = 0; k < 3; ++k) {
        P[k] = HannKernel(N, BinFrequency(cand, k) + f);
        M[k] = HannKernel(N, BinFrequency(cand, k) - f);
    }
    const int B = cand.binCount;
    const complexnum *X = cand.bins;
    complexnum A1{0, 0}, B1{0, 0}, A2{0, 0}, B2{0, 0};
    double C1 = 0, D1 = 0, C2 = 0, D2 = 0;
    for (int k = 0; k < B; ++k) {
        A1 = Add(A1, ConjMul(M[k], X[k]));
        B1 = Add(B1, ConjMul(X[k], P[k]));
        C1 += Norm(M[k]);
        D1 += Norm(P[k]);
        if (k < B - 1) {
            A2 = Add(A2, ConjMul(M[k], X[k]));
            B2 = Add(B2, ConjMul(X[k], P[k]));
            C2 += Norm(M[k]);
            D2 += Norm(P[k]);
        }
    }
    const complexnum E1 = Sub(A1, B1), E4 = Sub(A2, B2);
    const double E2 = C2 - D2, E3 = C1 - D1;
    *residual = Abs(Scale(E1, E2)) - Abs(Scale(E4, E3));
    const double f0 = cand.firstBinFrequency, s = cand.binSpacing;
    complexnum c;
    if (std::fabs(f0 - f) <= 1e-6 * s || std::fabs(f - f0 - 2.0 * s) <= 1e-6 * s)
        c = Scale(A1, 0.5 / C1);  // on the first or third bin (a tone at 0 has M = P)
    else
        c = Div(E1, Cx(E3, 0.0));
    *amp = Abs(c);
    *phase = std::atan2(c.im, c.re) * 180.0 / kPi;
}

double ToneResidualSlope(const ToneCandidate &c, int32_t N, double f) {
    double a, p, rPlus, rMinus;
    ToneAmpPhase(c, N, f + kDiffStep, &a, &p, &rPlus);
    ToneAmpPhase(c, N, f - kDiffStep, &a, &p, &rMinus);
    return (rPlus - rMinus) * kDiffScale;
}

// The candidate with the modelled spectrum of every other tone removed.
ToneCandidate RemoveOtherTones(const ToneCandidate &cand, int32_t N, const double *freq, const double *amp,
                               const double *phase, int32_t count) {
    ToneCandidate out = cand;
    for (int k = 0; k < cand.binCount; ++k) {
        complexnum acc{0, 0};
        const double fk = BinFrequency(cand, k);
        for (int32_t j = 0; j < count; ++j) {
            if (!(amp[j] / cand.peak >= 1e-4)) continue;
            const double rad = phase[j] * kPi / 180.0;
            const complexnum c = Cx(amp[j] * std::cos(rad), amp[j] * std::sin(rad));
            acc = Add(acc, Mul(HannKernel(N, fk + freq[j]), Cx(c.re, -c.im)));
            acc = Add(acc, Mul(HannKernel(N, fk - freq[j]), c));
        }
        out.bins[k] = Sub(cand.bins[k], acc);
    }
    return out;
}

double RelDiffScale(double a, double b) {
    const double m = std::max(std::fabs(a), std::fabs(b));
    return m < 1e-12 ? 1.0 : m;
}

bool Changed(double saved, double current, double tol) {
    const double r = std::fabs(saved - current) / RelDiffScale(saved, current);
    return r >= tol;  // a NaN change counts as converged
}

int TonesConverged(double tol, const double *sf, const double *sa, const double *sp, const double *cf,
                   const double *ca, const double *cp, int32_t count, int32_t *flags) {
    int all = 1;
    for (int32_t i = 0; i < count; ++i) {
        flags[i] = (Changed(sf[i], cf[i], tol) || Changed(sa[i], ca[i], tol) || Changed(sp[i], cp[i], tol)) ? 0 : 1;
        if (flags[i] == 0) all = 0;
    }
    return all;
}

int CompareToneAmplitude(const void *a, const void *b) {
    const double x = static_cast<const double *>(a)[1], y = static_cast<const double *>(b)[1];
    return x > y ? -1 : x < y ? 1 : 0;
}

int CompareToneFrequency(const void *a, const void *b) {
    const double x = static_cast<const double *>(a)[0], y = static_cast<const double *>(b)[0];
    return x < y ? -1 : x > y ? 1 : 0;
}

// amplitude sin(2 pi f dt k + phase) added to out for k < n, each sample
// clamped to +-|amplitude|.
void AddSineTone(int32_t n, double *out, double f, double amplitude, double phaseDeg, double dt) {
    const double w = 2.0 * kPi * f * dt, ph = phaseDeg * kPi / 180.0, lim = std::fabs(amplitude);
    for (int32_t k = 0; k < n; ++k) out[k] += std::clamp(amplitude * std::sin(w * k + ph), -lim, lim);
}

}  // namespace

complexnum HannKernel(int32_t N, double x) {
    const double h = 1.0 / N;
    return Sub(DirichletKernel(N, x), Scale(Add(DirichletKernel(N, x - h), DirichletKernel(N, x + h)), 0.5));
}

errnum WindowedSpectrum(const FFTTable *table, const double *x, int32_t n, complexnum *out) {
    Scratch<double> buf;
    if (buf.alloc(n) != kOk) return kErrNoMemory;
    const double s = 2.8284271247461903 / n;
    for (int32_t k = 0; k < n; ++k) buf[k] = x[k] * s;
    errnum rc = AllCosWinEntry(buf.get(), n, 1, 0);
    if (rc < 0) return rc;
    rc = zmReFFT(table, buf.get(), reinterpret_cast<double *>(out), 1, 2, n);
    if (rc < 0) return rc;
    UnpackHalfComplex(out, n, 0);
    return kOk;
}

errnum FindToneCandidates(const complexnum *spectrum, int32_t nb, int32_t maxTones, ToneCandidate *records,
                          double offset, double spacing, double threshold, int32_t *count) {
    *count = 0;
    if (nb < 3) return kErrTooFewPoints;
    Scratch<double> mag;
    if (mag.alloc(int64_t{nb} + 1) != kOk) return kErrNoMemory;
    for (int32_t k = 0; k < nb; ++k) mag[k] = Abs(spectrum[k]);
    mag[nb] = 0.0;
    for (int32_t r = 0; r < maxTones; ++r) records[r].peak = 0.0;
    int32_t filled = 0;
    int32_t i = 0;
    while (i < nb - 1) {
        if (mag[i] < threshold && mag[i + 1] < threshold && mag[i + 2] < threshold) {
            ++i;
            continue;
        }
        const bool middle = mag[i + 1] >= mag[i] && mag[i + 1] >= mag[i + 2];
        const bool atZero = i == 0 && mag[0] >= mag[1] && mag[0] > mag[2];
        if (!middle && !atZero) {
            ++i;
            continue;
        }
        const double peak = std::max({mag[i], mag[i + 1], mag[i + 2]});
        int32_t slot;
        if (filled < maxTones) {
            slot = filled++;
        } else {
            slot = 0;
            for (int32_t r = 1; r < filled; ++r)
                if (records[r].peak < records[slot].peak) slot = r;
            if (!(records[slot].peak < peak)) {
                ++i;
                continue;
            }
        }
        ToneCandidate &c = records[slot];
        c.firstBinFrequency = offset + i * spacing;
        c.binSpacing = spacing;
        c.peak = peak;
        for (int k = 0; k < 3; ++k) c.bins[k] = spectrum[i + k];
        i += 2;
        c.binCount = i == nb ? 2 : 3;
    }
    *count = filled;
    return kOk;
}

void RefineTone(const ToneCandidate &cand, int32_t N, double *freq, double *amp, double *phase) {
    double f, upper, lower;
    BracketToneFreq(cand, N, &f, &upper, &lower);
    for (int it = 0; it < kMaxNewton; ++it) {
        double r;
        *freq = f;
        ToneAmpPhase(cand, N, f, amp, phase, &r);
        const double step = r / ToneResidualSlope(cand, N, f);
        // A flat residual gives no step: the frequency just evaluated stands.
        if (!std::isfinite(step)) break;
        f -= step;
        if (f > upper || f < lower) break;
        if (std::fabs(step) <= 1e-7 * std::fabs(f)) {
            // Converged: the last update is far more accurate than the
            // point before it (the step is quadratic in the error), so the
            // amplitude and phase are taken there as well. Stopping one
            // step behind leaves errors above 1e-6 in amplitude and a
            // hundredth of a degree in phase between bins.
            *freq = f;
            ToneAmpPhase(cand, N, f, amp, phase, &r);
            break;
        }
    }
}

errnum SortTones(double *freq, double *amp, double *phase, int32_t count, int32_t sortSelector) {
    if (count < 2) return kOk;  // nothing to order, nothing to allocate
    Scratch<double> t;
    if (t.alloc(3 * int64_t{count}) != kOk) return kErrNoMemory;
    for (int32_t i = 0; i < count; ++i) {
        t[3 * i] = freq[i];
        t[3 * i + 1] = amp[i];
        t[3 * i + 2] = phase[i];
    }
    SortArray(t.get(), count, 3 * sizeof(double), sortSelector == 1 ? CompareToneAmplitude : CompareToneFrequency);
    for (int32_t i = 0; i < count; ++i) {
        freq[i] = t[3 * i];
        amp[i] = t[3 * i + 1];
        phase[i] = t[3 * i + 2];
    }
    return kOk;
}

namespace {

// Everything the measurement holds for one call, released on every path.
struct ToneWork {
    FFTTable *table = nullptr;
    Scratch<complexnum> spectrum;
    Scratch<ToneCandidate> cands;
    Scratch<int32_t> flags;
    Scratch<double> saved;  // frequency, amplitude, phase blocks of `found`
    ~ToneWork() { DestroyFFTTable(table); }
};

errnum Measure(ToneWork &w, const double *x, int32_t n, int32_t sortSelector, uint32_t recordMode, int32_t maxTones,
               int32_t *found, double *freq, double *amp, double *phase, double *record, double *recordDt,
               double *spectrum, double *spectrumF0, double *spectrumDf, double dt, double level) {
    w.table = CreateFFTTable(n);
    if (w.table == nullptr) return kErrNoMemory;
    if (w.spectrum.alloc(n) != kOk || w.cands.alloc(maxTones) != kOk) return kErrNoMemory;
    errnum rc = WindowedSpectrum(w.table, x, n, w.spectrum.get());
    if (rc < 0) return rc;
    const int32_t nb = (n + 1) / 2;
    int32_t count = 0;
    rc = FindToneCandidates(w.spectrum.get(), nb, maxTones, w.cands.get(), 0.0, 1.0 / n, level / kThresholdDivisor,
                            &count);
    if (rc < 0) return rc;
    if (count < 1) return kOk;

    if (w.flags.allocZero(count) != kOk || w.saved.allocZero(3 * int64_t{count}) != kOk) return kErrNoMemory;
    double *sf = w.saved.get(), *sa = sf + count, *sp = sa + count;
    for (int32_t i = 0; i < count; ++i) freq[i] = amp[i] = phase[i] = 0.0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        for (int32_t i = 0; i < count; ++i) {
            if (w.flags[i] != 0) continue;
            freq[i] = amp[i] = phase[i] = 0.0;
            const ToneCandidate clean = RemoveOtherTones(w.cands[i], n, freq, amp, phase, count);
            RefineTone(clean, n, &freq[i], &amp[i], &phase[i]);
        }
        if (TonesConverged(kPassTolerance, sf, sa, sp, freq, amp, phase, count, w.flags.get())) break;
        for (int32_t i = 0; i < count; ++i) {
            sf[i] = freq[i];
            sa[i] = amp[i];
            sp[i] = phase[i];
        }
    }

    int32_t out = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double a = kSqrt2 * sa[i];
        if (!(a >= level)) continue;
        freq[out] = sf[i] / dt;
        amp[out] = a;
        phase[out] = sp[i] + 90.0;
        ++out;
    }
    *found = out;
    rc = SortTones(freq, amp, phase, out, sortSelector);
    if (rc < 0) return rc;
    *recordDt = dt;
    *spectrumF0 = 0.0;
    *spectrumDf = 1.0 / (n * dt);
    if (recordMode == 0) return kOk;
    if (recordMode == 1) {
        for (int32_t k = 0; k < n; ++k) record[k] = x[k];
    } else {
        for (int32_t k = 0; k < n; ++k) record[k] = 0.0;
        for (int32_t i = 0; i < out; ++i) AddSineTone(n, record, freq[i], amp[i], phase[i], dt);
        if (recordMode == 3)
            for (int32_t k = 0; k < n; ++k) record[k] = x[k] - record[k];
    }
    rc = WindowedSpectrum(w.table, record, n, w.spectrum.get());
    if (rc < 0) return rc;
    for (int32_t k = 0; k < nb; ++k) spectrum[k] = 10.0 * std::log10(Norm(w.spectrum[k]));
    return kOk;
}

}  // namespace

errnum zmMultipleToneMeasurements(const double *x, int32_t n, int32_t sortSelector, uint32_t recordMode,
                                  int32_t maxTones, int32_t *found, double *freq, double *amp, double *phase,
                                  double *record, double *recordDt, double *spectrum, double *spectrumF0,
                                  double *spectrumDf, double dt, double level) {
    *found = 0;
    if (n < 3) return kErrTooFewPoints;
    // A zero interval would make every frequency infinite; NaN is refused
    // with it.
    if (!(dt > 0.0)) return kErrSampleInterval;
    if (recordMode > 3) return kErrSelector;
    if (maxTones < 1) return kErrNotPositive;
    errnum rc;
    {
        ToneWork w;
        rc = Measure(w, x, n, sortSelector, recordMode, maxTones, found, freq, amp, phase, record, recordDt, spectrum,
                     spectrumF0, spectrumDf, dt, level);
    }
    if (rc < 0) {
        *found = 0;
        freq[0] = amp[0] = phase[0] = 0.0;
        *recordDt = *spectrumF0 = *spectrumDf = 0.0;
        for (int32_t k = 0; k < n; ++k) record[k] = 0.0;
        for (int32_t k = 0; k < (n + 1) / 2; ++k) spectrum[k] = 0.0;
    }
    return rc;
}
