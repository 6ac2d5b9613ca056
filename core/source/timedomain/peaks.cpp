/*
 * Finds peaks or valleys in a sampled stream by fitting a parabola to each window and placing the
 * extremum at its vertex; a separate routine lists runs of samples that are not below a threshold.
 * zmPeakD hands a block to RunPeakD, which binds the state array, examines the windows and saves
 * what the next call needs. An accepted vertex waits in a one-element slot, where close neighbours
 * are merged, before it joins the results. The first call of a stream must set the initialise
 * flag, since later calls rely on the state left by the one before.
 */
#include "timedomain/peaks.h"

#include <cmath>
#include <cstring>

#include "linalg/svd.h"
#include "runtime/alloc.h"

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr int64_t kGrowStep = 512;

// Views of the state array.
struct StateViews {
    double *fit;
    double *pending;  // location, amplitude, second derivative
    double *carried;
    double *previous;
};

// Only three of the w values at state + 3w are used, which w >= 3 makes room for.
StateViews Layout(PeakDStateRecord *rec, double *state, int64_t w) {
    StateViews v{state, state + 3 * w, state + 4 * w, state + 5 * w};
    rec->fitMatrix = v.fit;
    rec->scratchWindow = v.pending;
    rec->carried = v.carried;
    rec->previousCoefficients = v.previous;
    return v;
}

errnum Grow(PeakResults *r) {
    const int64_t cap = r->capacity + kGrowStep;
    double *l = nullptr, *a = nullptr, *d = nullptr;
    if (AllocArray(&l, cap) != kOk || AllocArray(&a, cap) != kOk || AllocArray(&d, cap) != kOk) {
        FreeBuffer(l);
        FreeBuffer(a);
        FreeBuffer(d);
        return kErrNoMemory;
    }
    for (int64_t i = 0; i < r->count; ++i) {
        l[i] = r->locations[i];
        a[i] = r->amplitudes[i];
        d[i] = r->secondDerivatives[i];
    }
    ReleasePeakResults(r);
    r->locations = l;
    r->amplitudes = a;
    r->secondDerivatives = d;
    r->capacity = cap;
    return kOk;
}

errnum Append(PeakResults *r, const double e[3]) {
    if (r->count == r->capacity && Grow(r) != kOk) return kErrNoMemory;
    r->locations[r->count] = e[0];
    r->amplitudes[r->count] = e[1];
    r->secondDerivatives[r->count] = e[2];
    ++r->count;
    return kOk;
}

// Window j of the sequence (carried samples, new samples): its first
// len1 values continue in seg1, the rest in seg2.
struct Window {
    const double *seg1;
    int64_t len1;
    const double *seg2;
};

// For w = 5, window 2 is carried[2..4] followed by fresh[0..1], and window 7 is fresh[2..6].
// Window j therefore needs j new samples, or w of them starting at j - w.
Window WindowAt(const double *carried, const double *fresh, int64_t w, int64_t j) {
    if (j < w) return Window{carried + j, w - j, fresh};
    return Window{fresh + (j - w), w, nullptr};
}

double SampleOf(const Window &win, int64_t i) { return i < win.len1 ? win.seg1[i] : win.seg2[i - win.len1]; }

// The three fitted coefficients of a window.
void Fit(const double *P, int64_t w, const Window &win, double c[3]) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0;
    const double *r0 = P, *r1 = P + w, *r2 = P + 2 * w;
    for (int64_t i = 0; i < win.len1; ++i) {
        const double v = win.seg1[i];
        s0 += r0[i] * v;
        s1 += r1[i] * v;
        s2 += r2[i] * v;
    }
    for (int64_t i = win.len1; i < w; ++i) {
        const double v = win.seg2[i - win.len1];
        s0 += r0[i] * v;
        s1 += r1[i] * v;
        s2 += r2[i] * v;
    }
    c[0] = s0;
    c[1] = s1;
    c[2] = s2;
}

// Scale of a window under normalising: the largest sample for peaks, the
// smallest for valleys, the first otherwise; at least eps in magnitude.
double WindowScale(const Window &win, int64_t w, int32_t polarity) {
    double s = SampleOf(win, 0);
    if (polarity == 0 || polarity == 1) {
        for (int64_t i = 1; i < w; ++i) {
            const double v = SampleOf(win, i);
            if (polarity == 0 ? v > s : v < s) s = v;
        }
    }
    // Taking the magnitude keeps the division from flipping the sign of the coefficients; the
    // floor keeps a window of zeros from dividing by zero.
    const double a = std::fabs(s);
    return a > kEps ? a : kEps;
}

// When the slope at the centre vanishes the curvature decides, so a peak exactly on the centre
// already counts as falling and a valley as rising. The sign change is then seen in that very
// window.
double SignValue(const double c[3]) { return std::fabs(c[1]) > 1e-10 ? c[1] : c[2]; }

// The extremum that is not yet reported, merged with its neighbours less
// than one sample away (the better amplitude stays).
struct Pending {
    bool valid = false;
    double e[3] = {0, 0, 0};
};

// Distance is measured to the extremum held now, which a better neighbour may have moved. An equal
// amplitude does not replace the held one, so the earlier location stays.
errnum Offer(PeakResults *r, Pending *p, const double e[3], int32_t polarity) {
    if (p->valid && std::fabs(e[0] - p->e[0]) < 1.0) {
        const bool better = polarity == 0 ? e[1] > p->e[1] : e[1] < p->e[1];
        if (better) std::memcpy(p->e, e, sizeof p->e);
        return kOk;
    }
    if (p->valid && Append(r, p->e) != kOk) return kErrNoMemory;
    std::memcpy(p->e, e, sizeof p->e);
    p->valid = true;
    return kOk;
}

// Examines windows 0 .. last of the call.
errnum DetectBlock(PeakBlock *b, PeakDStateRecord *rec, const StateViews &v, const double *fresh, int64_t nNew,
                   bool normalise, double mean, Pending *pending) {
    const int64_t w = b->width;
    // Window nNew consists of the last w samples, which are carried over and become window 0 of
    // the next call. It is left for that call unless no further block follows.
    const int64_t last = (b->flags & kPeakLastBlock) ? nNew : nNew - 1;
    const double half = 0.5 * static_cast<double>(w - 1);
    // A vertex may lie at most a quarter of the window span from the centre, for example 1 sample
    // for w = 5; the tiny addend absorbs rounding at the boundary.
    const double limit = half * 0.5 + 2.220446049250313e-15;
    int64_t counter = rec->windowCounter;
    // Tested in 64 bits before any window is examined, because the advanced counter must fit the
    // record's int32 field.
    if (counter + last + 1 > INT32_MAX) return kErrNoMemory;
    if (last < 0) return kOk;
    double c[3];
    // The first window of a stream has no predecessor, so its own sign seeds slopeSign and it
    // cannot appear as a sign change.
    if (counter == 0) {
        const Window win = WindowAt(v.carried, fresh, w, 0);
        Fit(v.fit, w, win, c);
        if (normalise) {
            const double s = WindowScale(win, w, b->polarity);
            for (double &x : c) x /= s;
        }
        rec->slopeSign = SignValue(c) > 0.0 ? 1 : 0;
    }
    for (int64_t j = 0; j <= last; ++j, ++counter) {
        const Window win = WindowAt(v.carried, fresh, w, j);
        Fit(v.fit, w, win, c);
        double s = 1.0;
        if (normalise) {
            s = WindowScale(win, w, b->polarity);
            for (double &x : c) x /= s;
        }
        const int32_t sgn = SignValue(c) > 0.0 ? 1 : 0;
        bool candidate;
        // Short windows do not wait for a sign change: each window with the right curvature is a
        // candidate, and the vertex limit below does the selection.
        if (w >= 5)
            candidate = sgn != rec->slopeSign;
        else
            candidate = (b->polarity == 0 && c[2] < 0.0) || (b->polarity == 1 && c[2] > 0.0);
        rec->slopeSign = sgn;
        if (candidate) {
            double d = 2.0 * c[2];
            // A nearly straight fit has no usable vertex, and this test also guards the division
            // by d.
            if (std::fabs(d) >= 1e-10) {
                double t = -c[1] / d;
                double a = (c[2] * t + c[1]) * t + c[0];
                double scale = s;
                int64_t index = counter;
                bool dropped = false;
                // A vertex more than half a sample early is closer to the centre of the previous
                // window, so that fit is tried too. Its offset is counted from its own centre,
                // hence index = counter - 1 when it wins.
                if (t < -0.5 && counter >= 1) {
                    const double *p = v.previous;
                    if (2.0 * p[2] == 0.0) {
                        dropped = true;
                    } else {
                        const double tp = -p[1] / (2.0 * p[2]);
                        if (std::fabs(tp) < std::fabs(t)) {
                            t = tp;
                            a = (p[2] * tp + p[1]) * tp + p[0];
                            d = 2.0 * p[2];
                            // The previous coefficients were stored already multiplied by their
                            // scale.
                            scale = 1.0;
                            index = counter - 1;
                        }
                    }
                }
                if (!dropped && std::fabs(t) <= limit) {
                    // The level is in the units of the mean-free samples, so the mean is taken off
                    // the threshold here and added back to the reported amplitude.
                    const double level = scale * a;
                    const bool pass = (b->polarity == 0 && d < 0.0 && level > b->threshold - mean) ||
                                      (b->polarity == 1 && d > 0.0 && level < b->threshold - mean);
                    if (pass) {
                        const double e[3] = {static_cast<double>(index) + half + t, level + mean, d * scale};
                        if (Offer(&b->results, pending, e, b->polarity) != kOk) return kErrNoMemory;
                    }
                }
            }
        }
        // Stored without the window's scale, since the next window may be divided by a different
        // one.
        v.previous[0] = c[0] * s;
        v.previous[1] = c[1] * s;
        v.previous[2] = c[2] * s;
    }
    rec->windowCounter = static_cast<int32_t>(counter);
    return kOk;
}

errnum RunPeakD(PeakBlock *b, PeakDStateRecord *rec, double *state, bool conditioning) {
    const int64_t w = b->width;
    if (w < 3 || w > kPeakMaxWidth) return kErrSelector;
    const bool init = (b->flags & kPeakInitialise) != 0;
    if (init && b->n < w) return kErrBadWidth;
    if (b->n < 0) return kErrBadWidth;
    if (state == nullptr) return kErrPeakState;
    rec->width = static_cast<int32_t>(w);
    StateViews v;
    const double *fresh;
    int64_t nNew;
    if (init) {
        v = Layout(rec, state, w);
        const errnum rc = PeakFitMatrix(v.fit, static_cast<int32_t>(w));
        if (rc != kOk) return rc;
        rec->windowCounter = 0;
        rec->slopeSign = 0;
        std::memcpy(v.carried, b->data, static_cast<size_t>(w) * sizeof(double));
        v.pending[0] = LibNaN();
        // The first w samples are already in carried, so only the rest count as new. With n = 8
        // and w = 5, three are new, giving windows 0 to 2, or 0 to 3 on a last block.
        fresh = b->data + w;
        nNew = b->n - w;
        rec->carriedCount = static_cast<int32_t>(w);
    } else {
        // A stream must keep its window width: the layout of the state and the fit matrix in it
        // both depend on w.
        if (rec->carriedCount != w) return kErrStateLength;
        v = Layout(rec, state, w);
        fresh = b->data;
        nNew = b->n;
    }
    rec->blockSamples = static_cast<int32_t>(nNew);
    rec->blockData = fresh;

    double mean = 0.0;
    bool normalise = false;
    if (conditioning) {
        // Over the whole sequence: carried samples, then the new ones.
        double sum = 0.0, mx = v.carried[0], mn = v.carried[0];
        for (int64_t i = 0; i < w; ++i) {
            const double x = v.carried[i];
            sum += x;
            if (x > mx) mx = x;
            if (x < mn) mn = x;
        }
        for (int64_t i = 0; i < nNew; ++i) {
            const double x = fresh[i];
            sum += x;
            if (x > mx) mx = x;
            if (x < mn) mn = x;
        }
        if (mx - mn < 1e-8) {
            mean = sum / static_cast<double>(w + nNew);
            // fresh points into b->data, so this also shifts the new samples the windows will
            // read. The carried samples are a separate copy and need their own pass.
            for (int64_t i = 0; i < b->n; ++i) b->data[i] -= mean;
            for (int64_t i = 0; i < w; ++i) v.carried[i] -= mean;
            normalise = true;
        }
    }

    Pending pending;
    // A NaN location is the mark for an empty slot.
    if (!std::isnan(v.pending[0])) {
        pending.valid = true;
        std::memcpy(pending.e, v.pending, sizeof pending.e);
    }
    b->results.count = 0;
    errnum rc = DetectBlock(b, rec, v, fresh, nNew, normalise, mean, &pending);
    if (rc != kOk) return rc;

    // Carry the last w samples of (carried, new), in input units.
    if (nNew >= w) {
        for (int64_t i = 0; i < w; ++i) v.carried[i] = fresh[nNew - w + i] + mean;
    } else {
        // Source and destination can overlap, which memmove permits.
        std::memmove(v.carried, v.carried + nNew, static_cast<size_t>(w - nNew) * sizeof(double));
        for (int64_t i = 0; i < nNew; ++i) v.carried[w - nNew + i] = fresh[i] + mean;
        for (int64_t i = 0; i < w - nNew; ++i) v.carried[i] += mean;
    }
    rec->carriedCount = static_cast<int32_t>(w);

    // Report the held extremum once no later window can come within one
    // sample of it: later locations are at least (counter - 1) + (w - 1)/4.
    if (pending.valid) {
        const double half = 0.5 * static_cast<double>(w - 1);
        // In doubles: the counter comes back from the caller's state and may
        // be any int32 (INT32_MIN - 1 would overflow).
        const double earliest = (static_cast<double>(rec->windowCounter) - 1.0) + half - (half * 0.5 + 1e-9);
        if ((b->flags & kPeakLastBlock) || pending.e[0] <= earliest - 1.0) {
            if (Append(&b->results, pending.e) != kOk) return kErrNoMemory;
            pending.valid = false;
        }
    }
    if (pending.valid)
        std::memcpy(v.pending, pending.e, sizeof pending.e);
    else
        v.pending[0] = LibNaN();
    return kOk;
}

}  // namespace

// With count and capacity both zero, the next Append allocates new buffers.
void ReleasePeakResults(PeakResults *r) {
    FreeBuffer(r->locations);
    FreeBuffer(r->amplitudes);
    FreeBuffer(r->secondDerivatives);
    r->locations = r->amplitudes = r->secondDerivatives = nullptr;
    r->capacity = 0;
    r->count = 0;
}

errnum PeakFitMatrix(double *matrix, int32_t w) {
    // Three points determine the parabola exactly: c0 is the middle sample, c1 half the difference
    // of the outer ones and c2 half the second difference.
    if (w == 3) {
        const double m[9] = {0, 1, 0, -0.5, 0, 0.5, 0.5, -1, 0.5};
        std::memcpy(matrix, m, sizeof m);
        return kOk;
    }
    const double half = 0.5 * static_cast<double>(w - 1);
    // The buffer is first filled as w rows of 3 and holds 3 rows of w after the inversion. For w =
    // 5 the offsets u are -1, -0.5, 0, 0.5, 1. A width of 1 would make half zero; RunPeakD admits
    // 3 and up.
    for (int64_t i = 0; i < w; ++i) {
        const double u = (static_cast<double>(i) - half) / half;
        matrix[3 * i] = 1.0;
        matrix[3 * i + 1] = u;
        matrix[3 * i + 2] = u * u;
    }
    const errnum rc = zmPseudoInverse(matrix, w, 3, nullptr, -1.0);
    if (rc != kOk) return rc;
    // Row r gave the coefficient of u^r = (t / half)^r.
    const double inv1 = 1.0 / half, inv2 = 1.0 / (half * half);
    for (int64_t i = 0; i < w; ++i) {
        matrix[w + i] *= inv1;
        matrix[2 * w + i] *= inv2;
    }
    return kOk;
}

// Cleanup sits in this one place, so the early returns in RunPeakD need not release partial
// results themselves.
errnum zmPeakD(PeakBlock *block, PeakDStateRecord *record, double *state, bool conditioning) {
    const errnum rc = RunPeakD(block, record, state, conditioning);
    if (rc != kOk) ReleasePeakResults(&block->results);
    return rc;
}

// For x = 0, 5, 5, 5, 1, 6 with threshold 4 and width 2, the only start is 1: the run at index 5
// has a single sample.
errnum zmPeakDetector(const double *x, sizenum n, sizenum width, int32_t *starts, int32_t *count, double threshold) {
    *count = 0;
    if (n < 1) return kErrEmptyInput;
    if (width < 1 || width >= n) return kErrBadWidth;
    int32_t c = 0;
    sizenum i = 0;
    while (i < n) {
        if (x[i] < threshold) {
            ++i;
            continue;
        }
        const sizenum start = i;
        while (i < n && !(x[i] < threshold)) ++i;
        // i is one past the run, or n when the run reaches the end of the signal, so the
        // difference is its length.
        if (i - start >= width) starts[c++] = start;
        ++i;  // the sample that ended the run is below the threshold
    }
    *count = c;
    return kOk;
}
