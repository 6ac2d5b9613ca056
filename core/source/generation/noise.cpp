// The Wichmann-Hill generator, the noise cores on it and the shuffles.
//
// Wichmann and Hill (1982), Applied Statistics algorithm AS 183: three
// multiplicative congruential generators of moduli 30269, 30307, 30323 whose
// scaled values are summed modulo 1. The reciprocals of the moduli are stored
// and multiplied (never divided), so every platform with IEEE doubles and
// contraction off reproduces the same stream bit for bit.
#include <cmath>

#include "fft/fft.h"
#include "generation/generation.h"
#include "runtime/alloc.h"
#include "special/gamma.h"

namespace {

constexpr double kRecip1 = 3.3037100664045725e-05;  // 1/30269
constexpr double kRecip2 = 3.2995677566238825e-05;  // 1/30307
constexpr double kRecip3 = 3.297826732183491e-05;   // 1/30323
constexpr double kPi = 3.141592653589793;

// 32-bit two's-complement product (wraps instead of overflowing).
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// One step of the three components; returns the unreduced sum in [0, 3) (or
// above -1 for components that wrapped negative).
inline double Step(int32_t *s1, int32_t *s2, int32_t *s3) {
    *s1 = WrapMul(*s1, 171) % 30269;
    *s2 = WrapMul(*s2, 172) % 30307;
    *s3 = WrapMul(*s3, 170) % 30323;
    return static_cast<double>(*s1) * kRecip1 + static_cast<double>(*s2) * kRecip2 +
           static_cast<double>(*s3) * kRecip3;
}

// The caller's generator, seen through its three component pointers.
struct Gen {
    int32_t *s1, *s2, *s3;
    double u() const { return WichmannHillUniform(s1, s2, s3); }
    // Applies seed when `reseed` says so, then seeds a never-seeded (all
    // zero) state with 1. Returns true when the state was (re)seeded.
    bool start(bool reseed, int32_t seed) const {
        bool seeded = false;
        if (reseed && seed != 0) {
            WichmannHillSeed(seed, s1, s2, s3);
            seeded = true;
        }
        if (*s1 == 0 && *s2 == 0 && *s3 == 0) {
            WichmannHillSeed(1, s1, s2, s3);
            seeded = true;
        }
        return seeded;
    }
};

Gen GenOf(WichmannHillState *st) { return Gen{&st->s1, &st->s2, &st->s3}; }

// One draw by rejection from a Lorentzian (Cauchy) envelope of width s
// around m: candidates floor(s tan(pi u) + m), redrawn while outside(e), are
// accepted when a fresh uniform is at most weight(y, e). The draws are
// counted against the cap.
template <class Outside, class Weight>
errnum LorentzianRejection(const Gen &g, double s, double m, Outside outside, Weight weight, double *draw) {
    double e, t;
    int tries = 0;
    do {
        double y;
        do {
            if (++tries > kMaxRejections) return kErrNoConvergence;
            y = std::tan(kPi * g.u());
            e = s * y + m;
        } while (outside(e));
        e = std::floor(e);
        t = weight(y, e);
    } while (g.u() > t);
    *draw = e;
    return kOk;
}

// A uniform index in 0..limit from u * (limit + 1), limit + 1 = count.
inline int32_t UniformIndex(double scaled, int32_t limit) {
    const double j = std::floor(scaled);
    if (!(j >= 0.0)) return 0;
    return j >= static_cast<double>(limit) ? limit : static_cast<int32_t>(j);
}

// The shared shuffle: index[i] = i, then the swaps of the chosen order
// applied to x (when given) and to index.
template <class T>
errnum Riffle(sizenum n, int32_t seed, T *x, int32_t *s1, int32_t *s2, int32_t *s3, int32_t *index, intnum flag) {
    if (n < 1) return kErrEmptyInput;
    const Gen g{s1, s2, s3};
    g.start(seed >= 0, seed);
    for (sizenum i = 0; i < n; ++i) index[i] = i;
    auto swap = [&](sizenum i, sizenum j) {
        if (x != nullptr) {
            const T t = x[i];
            x[i] = x[j];
            x[j] = t;
        }
        const int32_t t = index[i];
        index[i] = index[j];
        index[j] = t;
    };
    if (flag != 0) {
        for (sizenum i = n - 1; i >= 1; --i) swap(i, UniformIndex(static_cast<double>(i + 1) * g.u(), i));
    } else {
        for (sizenum i = 0; i < n; ++i) swap(i, UniformIndex(g.u() * static_cast<double>(n), n - 1));
    }
    return kOk;
}

}  // namespace

// ---------------------------------------------------------------- generator

void WichmannHillSeed(int32_t seed, int32_t *s1, int32_t *s2, int32_t *s3) {
    if (seed == 0) return;
    *s1 = seed;
    *s2 = WrapMul(seed, 8191) & 16383;
    *s3 = WrapMul(*s2, 8191) & 16383;
}

floatnum WichmannHillUniform(int32_t *s1, int32_t *s2, int32_t *s3) {
    const double v = Step(s1, s2, s3);
    return v - std::floor(v);
}

int32_t WichmannHillInt15(int32_t *s1, int32_t *s2, int32_t *s3) {
    const double v = Step(s1, s2, s3);
    return static_cast<int32_t>((v - std::trunc(v)) * 32768.0);
}

// ---------------------------------------------------------------- noise

errnum zmWhiteNoise(sizenum n, int32_t seed, floatnum *out, int32_t *s1, int32_t *s2, int32_t *s3,
                    floatnum amplitude) {
    if (n < 1) return kErrEmptyInput;
    const Gen g{s1, s2, s3};
    g.start(seed >= 0, seed);
    const double span = amplitude + amplitude;
    for (sizenum k = 0; k < n; ++k) out[k] = (g.u() - 0.5) * span;
    return kOk;
}

errnum zmGaussNoise(sizenum n, int32_t seed, floatnum *out, int32_t *s1, int32_t *s2, int32_t *s3,
                    int32_t *haveSpare, floatnum *spare, floatnum deviation) {
    if (n < 1) return kErrEmptyInput;
    const Gen g{s1, s2, s3};
    if (g.start(seed > 0, seed)) {
        *haveSpare = 0;
        *spare = 0.0;
    }
    for (sizenum k = 0; k < n; ++k) {
        double sample;
        if (*haveSpare == 0) {
            // Polar method: a point uniform in the unit disc (origin excluded).
            double r1, r2, w;
            int tries = 0;
            do {
                if (++tries > kMaxRejections) return kErrNoConvergence;
                r1 = 2.0 * g.u() - 1.0;
                r2 = 2.0 * g.u() - 1.0;
                w = r1 * r1 + r2 * r2;
            } while (!(w < 1.0 && w != 0.0));
            const double f = std::sqrt((std::log(w) * -2.0) / w);
            *spare = r1 * f;
            sample = r2 * f;
            *haveSpare = 1;
        } else {
            sample = *spare;
            *haveSpare = 0;
        }
        out[k] = sample * deviation;
    }
    return kOk;
}

errnum zmBinomialNoise(sizenum n, int32_t trials, int32_t seed, int32_t *out, WichmannHillState *state,
                       BinomialNoiseState *cache, floatnum p) {
    // NaN is refused here: it would fold to a NaN mean and reach the
    // conversion of the count.
    if (trials < 0 || !(p >= 0.0 && p <= 1.0)) return kErrSelector;
    if (n < 1) return kOk;
    const Gen g = GenOf(state);
    g.start(seed >= 0, seed);
    const double q = p > 0.5 ? 1.0 - p : p;
    const double N = static_cast<double>(trials);
    const double m = q * N;
    const bool folded = q != p;
    double g0 = 0.0, s = 0.0;
    if (trials > 24 && m < 1.0) {
        g0 = std::exp(-m);
    } else if (trials > 24) {
        // The record is the caller's memory: its constants are recomputed
        // on every call rather than read back, so a record overwritten
        // between calls cannot steer the rejection loop (a wrong trial
        // count or logarithm makes almost every candidate fall outside or
        // be rejected, up to the cap on every sample). The record is still
        // kept up to date; a record this routine wrote holds exactly these
        // values, since they come from the same operations.
        cache->trials = N;
        cache->logGammaTrials = zmLnGamma(N + 1.0);
        cache->lastTrials = trials;
        cache->lastQ = 1.0 - q;
        cache->logP = std::log(q);
        cache->logQ = std::log(1.0 - q);
        cache->lastP = q;
        s = std::sqrt(2.0 * m * cache->lastQ);
    }
    for (sizenum k = 0; k < n; ++k) {
        int32_t count = 0;
        if (trials <= 24) {
            for (int32_t j = 1; j <= trials; ++j) count += g.u() < q ? 1 : 0;
        } else if (m < 1.0) {
            // Product of uniforms: the first j at which it drops below e^-m.
            double t = 1.0;
            count = trials;
            for (int32_t j = 0; j <= trials; ++j) {
                t *= g.u();
                if (t < g0) {
                    count = j;
                    break;
                }
            }
        } else {
            // Rejection from a Lorentzian envelope around the mean.
            const double limit = cache->trials + 1.0;
            double e = 0.0;
            const errnum rc = LorentzianRejection(
                g, s, m, [limit](double v) { return !(v >= 0.0 && v < limit); },
                [&](double y, double v) {
                    return 1.2 * s * (1.0 + y * y) *
                           std::exp(cache->logGammaTrials - zmLnGamma(v + 1.0) - zmLnGamma(cache->trials - v + 1.0) +
                                    v * cache->logP + (cache->trials - v) * cache->logQ);
                },
                &e);
            if (rc != kOk) return rc;
            // e lies in [0, trials + 1) and is whole, so it is at most trials.
            count = e >= N ? trials : static_cast<int32_t>(e);
        }
        out[k] = folded ? trials - count : count;
    }
    return kOk;
}

errnum zmPoissonNoise(sizenum n, int32_t seed, floatnum *out, WichmannHillState *state, floatnum mean) {
    if (n < 1) return kOk;
    const Gen g = GenOf(state);
    g.start(seed >= 0, seed);
    if (mean < 12.0) {
        // Count the uniforms whose running product stays above e^-mean.
        const double g0 = std::exp(-mean);
        for (sizenum k = 0; k < n; ++k) {
            double t = 1.0;
            int tries = 0;
            double count = -1.0;
            do {
                if (++tries > kMaxRejections) return kErrNoConvergence;
                count += 1.0;
                t *= g.u();
            } while (t > g0);
            out[k] = count;
        }
        return kOk;
    }
    // Rejection from a Lorentzian envelope (also taken by a NaN mean, which
    // gives NaN samples).
    const double s = std::sqrt(2.0 * mean);
    const double a = std::log(mean);
    const double c = mean * a - zmLnGamma(mean + 1.0);
    for (sizenum k = 0; k < n; ++k) {
        double e = 0.0;
        const errnum rc = LorentzianRejection(
            g, s, mean, [](double v) { return v < 0.0; },
            [&](double y, double v) { return 0.9 * (1.0 + y * y) * std::exp(v * a - zmLnGamma(v + 1.0) - c); }, &e);
        if (rc != kOk) return rc;
        out[k] = e;
    }
    return kOk;
}

errnum zmGammaNoise(sizenum n, int32_t order, int32_t seed, floatnum *out, WichmannHillState *state) {
    if (n < 1) return kOk;
    const Gen g = GenOf(state);
    g.start(seed >= 0, seed);
    if (order <= 5) {
        for (sizenum k = 0; k < n; ++k) {
            double x = 1.0;
            for (int32_t j = 0; j < order; ++j) x *= g.u();
            out[k] = -std::log(x);
        }
        return kOk;
    }
    // Rejection from a Cauchy envelope centred on the mode b = order - 1.
    const double b = static_cast<double>(order) - 1.0;
    const double s = std::sqrt(2.0 * b + 1.0);
    for (sizenum k = 0; k < n; ++k) {
        double x, e;
        int tries = 0;
        do {
            double y;
            do {
                double r1, r2;
                do {
                    if (++tries > kMaxRejections) return kErrNoConvergence;
                    r1 = 2.0 * g.u() - 1.0;
                    r2 = 2.0 * g.u() - 1.0;
                } while (r1 * r1 + r2 * r2 > 1.0 || r1 == 0.0);  // r1 = 0 has no finite tangent
                y = r2 / r1;
                x = s * y + b;
            } while (x <= 0.0);
            e = (1.0 + y * y) * std::exp(b * std::log(x / b) - s * y);
        } while (g.u() > e);
        out[k] = x;
    }
    return kOk;
}

errnum HalfComplexToSignal(floatnum *re, floatnum *im, sizenum n) {
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    FFTTable *table = CreateFFTTable(n);
    if (table == nullptr) return kErrNoMemory;
    // Half-complex order: real parts of bins 0..n/2, then the imaginary
    // parts of bins (n-1)/2 down to 1 in slots n/2+1..n-1; the slot of bin
    // n-k holds Im of bin n-k, whose negation is Im of bin k.
    const sizenum half = n / 2;
    for (sizenum k = 0; k <= half; ++k) im[k] = re[k];
    for (sizenum k = half + 1; k < n; ++k) im[k] = -im[k];
    const errnum rc = zmReInvFFT(table, im, re, 1, 1, n);
    DestroyFFTTable(table);
    return rc;
}

errnum zmPeriodNoise(sizenum n, int32_t seed, floatnum *out, int32_t *s1, int32_t *s2, int32_t *s3,
                     floatnum amplitude) {
    if (n < 1) return kErrEmptyInput;
    Scratch<floatnum> buf;
    if (buf.alloc(2 * static_cast<int64_t>(n)) != kOk) return kErrNoMemory;
    floatnum *re = buf.get(), *im = buf.get() + n;
    const Gen g{s1, s2, s3};
    g.start(seed >= 0, seed);
    re[0] = im[0] = 0.0;
    if (n % 2 == 0) re[n / 2] = im[n / 2] = 0.0;
    const sizenum H = n % 2 != 0 ? (n - 1) / 2 : n / 2 - 1;
    const double M = (static_cast<double>(n) * amplitude) * 0.5;
    for (sizenum k = 1; k <= H; ++k) {
        const double phi = static_cast<double>(WichmannHillInt15(s1, s2, s3));
        const double c = M * std::cos(phi), sn = M * std::sin(phi);
        re[k] = re[n - k] = c;
        im[k] = sn;
        im[n - k] = -sn;
    }
    const errnum rc = HalfComplexToSignal(re, im, n);
    for (sizenum k = 0; k < n; ++k) out[k] = re[k];
    return rc;
}

// ---------------------------------------------------------------- shuffles

errnum zmRiffleArrayDBL(sizenum n, int32_t seed, floatnum *x, int32_t *s1, int32_t *s2, int32_t *s3,
                        int32_t *index, intnum flag) {
    return Riffle(n, seed, x, s1, s2, s3, index, flag);
}

errnum zmRiffleArrayInt(sizenum n, int32_t seed, int32_t *x, int32_t *s1, int32_t *s2, int32_t *s3,
                        int32_t *index, intnum flag) {
    return Riffle(n, seed, x, s1, s2, s3, index, flag);
}

errnum zmRiffleArrayCDB(sizenum n, int32_t seed, complexnum *x, int32_t *s1, int32_t *s2, int32_t *s3,
                        int32_t *index, intnum flag) {
    return Riffle(n, seed, x, s1, s2, s3, index, flag);
}

errnum zmRiffleIntNum(sizenum n, int32_t seed, int32_t *out, int32_t *s1, int32_t *s2, int32_t *s3, intnum flag) {
    return Riffle<int32_t>(n, seed, nullptr, s1, s2, s3, out, flag);
}
