#include "filters/narrowband.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "filters/fir_design.h"
#include "transforms/convolution.h"

namespace {

// The longest stage the exchange can design (its reference set is capped);
// longer estimates are refused before anything is allocated.
constexpr int64_t kMaxStageTaps = 4096;
// The smallest passband or stopband deviation a design is asked for: the
// spacing of doubles at the unit gain (2^-52). Below it no rounded design
// can meet, or even show, the deviation, and the exchange is left
// with band weights so far apart that its passes make no progress (a
// ripple of 1e-200 ran seconds of passes at thousands of taps before it
// failed); such a request is refused like a deviation of 0.
constexpr double kMinDeviation = 0x1p-52;
// Bandpass searches try at most this many interpolation factors.
constexpr int64_t kMaxSearchFactor = 1 << 16;

// trunc() of an estimate, kept in a range where the conversion is defined;
// NaN becomes -1 (refused as a negative estimate).
int64_t Estimate(double v) {
    if (!(v == v)) return -1;
    if (v > 1e15) return static_cast<int64_t>(1e15);
    if (v < -1e15) return static_cast<int64_t>(-1e15);
    return static_cast<int64_t>(v);
}

double Attenuation(double product) { return -20.0 * std::log10(std::sqrt(product)) - 13.0; }

// Multiplies tap j of an odd-length array by (-1)^(j - h), h the centre, so
// that the centre tap keeps its sign.
void Modulate(double *t, int64_t n) {
    const int64_t h = (n - 1) / 2;
    for (int64_t j = 0; j < n; ++j)
        if ((j - h) % 2 != 0) t[j] = -t[j];
}

void Negate(double *t, int64_t n) {
    for (int64_t j = 0; j < n; ++j) t[j] = -t[j];
}

struct BandSpec {
    int nb = 0;
    double edges[6] = {};
    double desired[3] = {};
    double weight[3] = {};
};

BandSpec TwoBands(double e1, double e2, double fs, double d0, double d1, double w0, double w1) {
    BandSpec s;
    s.nb = 2;
    const double e[4] = {0, e1, e2, fs * 0.5};
    std::copy(e, e + 4, s.edges);
    s.desired[0] = d0;
    s.desired[1] = d1;
    s.weight[0] = w0;
    s.weight[1] = w1;
    return s;
}

BandSpec ThreeBands(double a, double b, double c, double d, double fs, double w) {
    BandSpec s;
    s.nb = 3;
    const double e[6] = {0, a, b, c, d, fs * 0.5};
    std::copy(e, e + 6, s.edges);
    s.desired[1] = 1;
    s.weight[0] = w;
    s.weight[1] = 1;
    s.weight[2] = w;
    return s;
}

// Designs one stage, growing its length by 5 % (at least one tap) until the
// exchange's deviation is at most `target`; every kind but 0 keeps an odd
// length. The length that met the target is left in *n.
errnum GrowStage(const BandSpec &spec, bool odd, double fs, double target, Scratch<double> *taps, int32_t *n) {
    int64_t len = *n;
    for (;;) {
        if (odd && len % 2 == 0) ++len;
        if (len > kMaxStageTaps) return kErrLengthTooLarge;
        if (taps->alloc(len) != kOk) return kErrNoMemory;
        double dev = 0;
        const errnum rc = RemezExchange100(spec.nb, spec.desired, spec.weight, spec.edges, 1,
                                           static_cast<sizenum>(len), fs, taps->get(), &dev);
        if (rc < 0) return rc;
        *n = static_cast<int32_t>(len);
        if (!(dev > target)) return kOk;
        len = static_cast<int64_t>(std::ceil(static_cast<double>(len) * 1.05));
    }
}

}  // namespace

void NarrowFIRInterpFactor(int32_t *Lout, int64_t *nM, int64_t *nI, floatnum fs, floatnum fp, floatnum fst,
                           floatnum d1, floatnum d2) {
    double Ld = std::floor(fs / (fp + fst + std::sqrt(fs * (fst - fp))) + 0.5);
    // Every L with L·fst >= fs/2 is lowered; start no higher than just
    // above the first such value so the descent is short.
    const double bound = std::ceil(fs * 0.5 / fst) + 1.0;
    if (!(Ld <= bound)) Ld = bound;
    if (Ld > INT32_MAX) Ld = INT32_MAX;
    if (!(Ld >= 1)) Ld = 1;
    int64_t L = static_cast<int64_t>(Ld);
    while (L > 1 && static_cast<double>(L) * fst >= fs / 2) --L;
    const double D1 = Attenuation(0.5 * d1 * d2) / 14.6;
    int64_t mI = L == 1 ? 0 : Estimate(D1 / ((fs / static_cast<double>(L) - fst - fp) / fs));
    int64_t mM = Estimate(D1 / ((fst * static_cast<double>(L) - static_cast<double>(L) * fp) / fs));
    const double D0 = Attenuation(d1 * d2) / 14.6;
    const int64_t nD = Estimate(D0 / ((fst - fp) / fs));
    if (nD <= mM + mI) {
        L = 1;
        mM = nD;
        mI = 0;
    }
    *Lout = static_cast<int32_t>(L);
    *nM = mM;
    *nI = mI;
}

errnum zmFIRNarrowCoef(intnum type, NarrowFIRDesign *design, floatnum fs, floatnum pass, floatnum stop,
                       floatnum centre, floatnum ripple, floatnum atten) {
    if (type < 0 || type > 3) return kErrFilterEdge;
    const double ds = std::pow(10.0, atten / -20.0);
    int32_t kind = type;
    double fp = 0, fst = 0, d1 = 0, d2 = 0;
    switch (type) {
        case 0:
            if (pass > fs * 0.25) {
                kind = 4;
                fp = fs / 2 - stop, fst = fs / 2 - pass, d1 = ds, d2 = ripple;
            } else {
                fp = pass, fst = stop, d1 = ripple, d2 = ds;
            }
            break;
        case 1:
            if (fs / 2 - pass > fs * 0.25) {
                kind = 5;
                fp = stop, fst = pass, d1 = ds, d2 = ripple;
            } else {
                fp = fs / 2 - pass, fst = fs / 2 - stop, d1 = ripple, d2 = ds;
            }
            break;
        case 2: fp = pass / 2, fst = stop / 2, d1 = ripple, d2 = ds; break;
        default: fp = stop / 2, fst = pass / 2, d1 = ds, d2 = ripple; break;
    }
    if (!(0 < fp && fp < fst && fst < fs / 2 && d2 >= kMinDeviation && d1 >= kMinDeviation)) return kErrFilterEdge;

    const bool bandKind = kind == 2 || kind == 3;
    int32_t L = 1;
    int64_t nM = 0, nI = 0;
    int64_t q = 1;
    double c = centre, di = fst - fp;
    if (!bandKind) {
        NarrowFIRInterpFactor(&L, &nM, &nI, fs, fp, fst, d1, d2);
    } else {
        const double delta = fst - fp;
        nM = Estimate(Attenuation(d1 * d2) / (delta * 14.6 / fs));
        int64_t best = nM;
        const double top = std::min(std::trunc(fs * 0.25 / fst), static_cast<double>(kMaxSearchFactor));
        const double Dh = Attenuation(d2 * d1 / 2);
        for (int64_t Lc = 2; std::isfinite(centre) && static_cast<double>(Lc) <= top; ++Lc) {
            const double Lf = static_cast<double>(Lc);
            // Fold the centre into 0..fs/2 after the spreading by L (a centre
            // far outside the band cannot fold and is left to the exchange's
            // edge checks).
            if (!(std::fabs(centre * Lf / fs) < 1e15)) break;
            double k = std::max(0.0, std::ceil(centre * Lf / fs - 1.0));
            double d = centre * Lf - k * fs;
            while (d > fs) d = centre * Lf - (++k) * fs;
            int64_t qc = 2 * static_cast<int64_t>(k) + 1;
            if (d > fs / 2) {
                qc = 2 * static_cast<int64_t>(k) + 2;
                d = fs - d;
            }
            if (!(fst * Lf + d < fs / 2 && d - fst * Lf > 0)) continue;
            const int64_t m1 = Estimate(Dh / (Lf * 14.6 * delta / fs));
            const bool wide = qc == 1 || (qc == Lc && Lc % 2 == 0) || (qc != 1 && qc != Lc && d > fs / 4);
            const double t = wide ? fs - 2 * d : 2 * d;
            const double dic = t / Lf - fst - fp;
            // An image band that closes before it opens cannot be used.
            if (!(dic > 0)) continue;
            const int64_t m2 = Estimate(Dh / (dic * 14.6 / fs));
            if (m1 + m2 < best) {
                L = static_cast<int32_t>(Lc);
                nM = m1;
                nI = m2;
                q = qc;
                c = d;
                di = dic;
                best = m1 + m2;
            }
        }
    }
    auto settle = [](int64_t &m, bool used) -> errnum {
        if (m > 100) m = static_cast<int64_t>(static_cast<double>(m) * 1.1);
        if (m < 0) return kErrFilterEdge;
        // A loose specification can estimate fewer taps than the exchange
        // designs; it starts from the shortest design instead.
        if (used && m < 3) m = 3;
        if (m > kMaxStageTaps) return kErrLengthTooLarge;
        return kOk;
    };
    errnum rc = settle(nM, true);
    if (rc == kOk) rc = settle(nI, L != 1);
    if (rc != kOk) return rc;

    design->kind = kind;
    design->L = L;
    design->nM = static_cast<int32_t>(nM);
    design->nI = static_cast<int32_t>(nI);
    const double w = (d1 / 2) / d2;
    const double Lf = L;
    const BandSpec model = bandKind ? ThreeBands(c - Lf * fst, c - Lf * fp, c + Lf * fp, c + Lf * fst, fs, w)
                                    : TwoBands(Lf * fp, Lf * fst, fs, 1, 0, 1, w);
    rc = GrowStage(model, kind != 0, fs, d1 / 2, &design->model, &design->nM);
    if (rc != kOk) return rc;
    double *g = design->model.get();
    if (L == 1) {
        design->nI = 0;
        if (kind == 1 || kind == 4) Modulate(g, design->nM);
        if (kind == 3 || kind == 4 || kind == 5) Negate(g, design->nM);
        return kOk;
    }
    BandSpec image;
    if (!bandKind) {
        image = TwoBands(fp, fs / Lf - fst, fs, 1, 0, 1, w);
    } else if (q == 1) {
        image = TwoBands(centre + fp, centre + fp + di, fs, 1, 0, 1, w);
    } else if (q == L) {
        image = TwoBands(centre - fp - di, centre - fp, fs, 0, 1, w, 1);
    } else {
        image = ThreeBands(centre - fp - di, centre - fp, centre + fp, centre + fp + di, fs, w);
    }
    rc = GrowStage(image, kind != 0, fs, d1 / 2, &design->image, &design->nI);
    if (rc != kOk) return rc;
    double *im = design->image.get();
    if (kind == 1 || kind == 4) {
        Modulate(im, design->nI);
        if (L % 2 != 0) Modulate(g, design->nM);
    }
    if (kind == 3 || kind == 4 || kind == 5) Negate(im, design->nI);
    return kOk;
}

int64_t NarrowFilterLength(int64_t n, int64_t L, int64_t nM, int64_t nI) {
    return L == 1 ? n + nM - 1 : n + nI - 1 + L * (nM - 1);
}

void StridedConvolve(const floatnum *t, sizenum m, const floatnum *g, sizenum nM, int32_t L, floatnum *y) {
    const ptrdiff_t total = static_cast<ptrdiff_t>(L) * (nM - 1) + m;
    for (ptrdiff_t i = 0; i < total; ++i) y[i] = 0.0;
    for (ptrdiff_t k = 0; k < nM; ++k) {
        floatnum *yk = y + k * static_cast<ptrdiff_t>(L);
        const double gk = g[k];
        for (ptrdiff_t j = 0; j < m; ++j) yk[j] += gk * t[j];
    }
}

errnum zmFIRnarrowFilter(const floatnum *x, sizenum n, floatnum *y, int32_t kind, int32_t L, const floatnum *model,
                         sizenum nM, const floatnum *image, sizenum nI) {
    if (n < 1 || nM < 1) return kErrEmptyInput;
    if (L < 1) return kErrNotPositive;
    int64_t D = 0;
    if (L != 1) {
        if (nI < 1) return kErrEmptyInput;
        Scratch<double> t;
        const sizenum m = n + nI - 1;
        if (t.alloc(m) != kOk) return kErrNoMemory;
        const errnum rc = zmConvolution(x, n, image, nI, 0, t.get());
        if (rc != kOk) return rc;
        StridedConvolve(t.get(), m, model, nM, L, y);
        D = static_cast<int64_t>((static_cast<double>(nM - 1) * L + (nI - 1)) * 0.5);
    } else {
        const errnum rc = zmConvolution(x, n, model, nM, 0, y);
        if (rc != kOk) return rc;
        D = static_cast<int64_t>((nM - 1) * 0.5);
    }
    if (NarrowIsComplement(kind))
        for (ptrdiff_t i = 0; i < n; ++i) y[D + i] += x[i];
    return kOk;
}
