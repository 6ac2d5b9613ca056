#include "resample/resample_kernel.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "runtime/alloc.h"

namespace {

// Multiply-add of a real weight into a real or complex sum.
inline void Mac(floatnum &sum, floatnum w, floatnum s) { sum += w * s; }
inline void Mac(complexnum &sum, floatnum w, const complexnum &s) {
    sum.re += w * s.re;
    sum.im += w * s.im;
}
inline floatnum Scale(floatnum s, floatnum a) { return a * s; }
inline complexnum Scale(const complexnum &s, floatnum a) { return {a * s.re, a * s.im}; }

// Positions whose integer part fits int32 (the state records keep them so).
constexpr double kPositionLimit = 2147483648.0;

// One output: step * sum of w[m] * s[position - first + 1 + m], taps before
// stream index 0 contributing nothing. The taps on the block are summed from
// the highest index down, then those on the history.
template <class T>
T KernelDot(const T *x, const ResampleKernel<T> &k) {
    const ptrdiff_t taps = static_cast<ptrdiff_t>(k.first) + k.last;
    const ptrdiff_t base = k.position - k.first + 1;   // stream index of tap 0
    const ptrdiff_t fill = k.fill;
    T sum{};
    ptrdiff_t m = taps - 1;
    const ptrdiff_t blockLow = fill - base > 0 ? fill - base : 0;
    for (; m >= blockLow; --m) Mac(sum, k.weights[m], x[base + m - fill]);
    const ptrdiff_t histLow = -base > 0 ? -base : 0;
    for (; m >= histLow; --m) Mac(sum, k.weights[m], k.history[base + m]);
    return Scale(sum, k.step);
}

// The same taps over every channel row of a window without history.
template <class T>
void KernelDotMultiCh(const T *x, sizenum n, sizenum channels, T *out, ptrdiff_t stride, const ResampleKernel<T> &k) {
    const ptrdiff_t taps = static_cast<ptrdiff_t>(k.first) + k.last;
    const ptrdiff_t base = k.position - k.first + 1;
    const ptrdiff_t low = -base > 0 ? -base : 0;
    for (sizenum c = 0; c < channels; ++c) {
        const T *row = x + static_cast<ptrdiff_t>(c) * n;
        T sum{};
        for (ptrdiff_t m = taps - 1; m >= low; --m) Mac(sum, k.weights[m], row[base + m]);
        out[static_cast<ptrdiff_t>(c) * stride] = Scale(sum, k.step);
    }
}

// The stream s = history[0..fill-1], x[0..n-1] holds the kernel's last tap.
template <class T>
bool InputAvailable(sizenum n, const ResampleKernel<T> &k) {
    return static_cast<ptrdiff_t>(n) + k.fill > k.position + k.last;
}

// The kernel ratio of the constant-ratio engine: the prototype keeps its own
// width when decimating without anti-aliasing.
inline double ConstKernelRatio(double ratio, intnum antiAlias) { return (antiAlias != 0 || ratio < 1) ? ratio : 1.0; }

// Moves the constant-ratio position to output `produced` of this call.
inline void AdvanceConst(double start, int64_t produced, double ratio, ptrdiff_t *position, double *phi) {
    const double p = start + static_cast<double>(produced) * ratio;
    const double fl = std::floor(p);
    *position = static_cast<ptrdiff_t>(fl);
    *phi = p - fl;
}

template <class T>
void ZeroTail(T *y, sizenum from, sizenum to) {
    for (sizenum i = from; i < to; ++i) y[i] = T{};
}

template <class T>
errnum ResampleConst(const T *x, sizenum n, const ResampleTable &table, ResampleKernel<T> &k, T *y, sizenum cap,
                     sizenum *produced, intnum antiAlias) {
    *produced = 0;
    // The first output of the call; a negative start stands where it is (its
    // taps before the stream contribute nothing).
    const double start = static_cast<double>(k.position) + k.fraction;
    const double ratio = k.ratio;
    const double kr = ConstKernelRatio(ratio, antiAlias);
    errnum rc = ResampleKernelEval(table, k, kr, k.fraction);
    k.ratio = ratio;
    sizenum count = 0;
    while (rc == kOk && InputAvailable(n, k)) {
        if (count >= cap) {
            rc = kErrResampleCap;
            break;
        }
        y[count] = KernelDot(x, k);
        ++count;
        double phi;
        AdvanceConst(start, count, ratio, &k.position, &phi);
        if (phi != k.fraction) {
            rc = ResampleKernelEval(table, k, kr, phi);
            k.ratio = ratio;
        }
    }
    *produced = count;
    ZeroTail(y, count, cap);
    if (rc != kOk) return rc;

    // Keep the samples from the next output's first tap on and count
    // positions from the first of them.
    const ptrdiff_t d = k.position + 1 - k.first;
    const ptrdiff_t fill = k.fill;
    const ptrdiff_t total = fill + n;
    ptrdiff_t newFill;
    if (d <= 0) {
        newFill = total;
    } else if (d < total) {
        newFill = total - d;
    } else {
        newFill = 0;
    }
    if (newFill > k.historyLength) return kErrStateLength;
    if (d <= 0) {
        if (n > 0) std::memcpy(static_cast<void *>(k.history + fill), x, static_cast<size_t>(n) * sizeof(T));
    } else if (d < fill) {
        std::memmove(static_cast<void *>(k.history), k.history + d, static_cast<size_t>(fill - d) * sizeof(T));
        if (n > 0) std::memcpy(static_cast<void *>(k.history + (fill - d)), x, static_cast<size_t>(n) * sizeof(T));
        k.position -= d;
    } else if (d < total) {
        std::memcpy(static_cast<void *>(k.history), x + (d - fill), static_cast<size_t>(total - d) * sizeof(T));
        k.position -= d;
    } else {
        k.position -= total;
    }
    k.fill = static_cast<sizenum>(newFill);
    return kOk;
}

// Refuses positions that cannot become int32 indices, before anything is
// written.
errnum CheckPositions(const floatnum *P, sizenum m, const floatnum *previous, intnum antiAlias) {
    if (antiAlias != 0 && !std::isfinite(*previous)) return kErrInfOrNaN;
    for (sizenum k = 0; k < m; ++k) {
        if (!std::isfinite(P[k])) return kErrInfOrNaN;
    }
    for (sizenum k = 0; k < m; ++k) {
        if (!(P[k] >= -kPositionLimit && P[k] < kPositionLimit)) return kErrIndexOutOfRange;
    }
    return kOk;
}

template <class T>
errnum ResampleVariable(const T *x, sizenum n, sizenum channels, floatnum *P, sizenum m, const ResampleTable &table,
                        intnum interpolation, intnum antiAlias, floatnum *previous, T *out, sizenum *produced,
                        sizenum *consumed) {
    *produced = 0;
    *consumed = 0;
    if (m < 1) return kOk;
    const errnum bad = CheckPositions(P, m, previous, antiAlias);
    if (bad != kOk) return bad;

    // A kernel sized for the widest spacing holds the weights of every
    // smaller ratio.
    double rmax = 1;
    if (antiAlias != 0) {
        double before = *previous;
        for (sizenum k = 0; k < m; ++k) {
            const double r = P[k] - before;
            if (r > rmax) rmax = r;
            before = P[k];
        }
    }
    const ResampleSpan widest = ResampleKernelSpan(table.length, table.oversampling, rmax, 0.0);
    Scratch<floatnum> weights;
    const int64_t weightCount = static_cast<int64_t>(widest.first) + widest.last + 1;
    if (weights.alloc(weightCount) != kOk) return kErrNoMemory;
    ResampleKernel<T> kern;
    kern.weights = weights.get();
    kern.weightsLength = static_cast<sizenum>(weightCount);
    kern.interpolation = interpolation == 1 ? 1 : 0;

    const bool inPlace = static_cast<const void *>(out) == static_cast<const void *>(P);
    ptrdiff_t used = 0;
    sizenum k = 0;
    bool evaluated = false;
    for (; k < m; ++k) {
        const double r = antiAlias != 0 ? P[k] - *previous : 1.0;
        const double fl = std::floor(P[k]);
        const double phi = P[k] - fl;
        kern.position = static_cast<ptrdiff_t>(fl);
        if (!evaluated || phi != kern.fraction || r != kern.ratio) {
            // Cannot fail: the weights were sized for the widest ratio.
            (void)ResampleKernelEval(table, kern, r, phi);
            evaluated = true;
        }
        used = kern.position + 1 - kern.first;
        if (!InputAvailable(n, kern)) break;
        *previous = P[k];
        if constexpr (std::is_same_v<T, floatnum>) {
            if (inPlace) {
                KernelDotMultiCh(x, n, 1, P + k, 1, kern);
                continue;
            }
        }
        KernelDotMultiCh(x, n, channels, out + k, m, kern);
    }
    *produced = k;
    if (!inPlace) {
        for (sizenum c = 0; c < channels; ++c) ZeroTail(out + static_cast<ptrdiff_t>(c) * m, k, m);
    }
    // The caller drops the samples no later position needs, at most its
    // whole window.
    if (used < 0) used = 0;
    if (used > n) used = n;
    *consumed = static_cast<sizenum>(used);
    for (sizenum j = k; j < m; ++j) P[j] -= static_cast<double>(used);
    *previous -= static_cast<double>(used);
    return kOk;
}

}  // namespace

ResampleSpan ResampleKernelSpan(sizenum L, sizenum O, double r, double phi) {
    const double r1 = r < 1 ? 1.0 : r;
    const double oversampling = static_cast<double>(O);
    const double r2 = r1 < oversampling ? r1 : oversampling;
    ResampleSpan s;
    s.step = oversampling / r2;
    const double u = phi * s.step;
    // The prototype's centre, a half-integer index for an even length.
    const double c = (static_cast<double>(L) - 1.0) / 2.0;
    s.first = static_cast<sizenum>(std::floor((c - u) / s.step)) + 1;
    s.last = static_cast<sizenum>(std::floor((c + u) / s.step));
    s.tableStart = (c - u) - static_cast<double>(s.first - 1) * s.step;
    return s;
}

template <class T>
errnum ResampleKernelEval(const ResampleTable &table, ResampleKernel<T> &k, double r, double phi) {
    k.ratio = r;
    k.fraction = phi;
    const ResampleSpan s = ResampleKernelSpan(table.length, table.oversampling, r, phi);
    k.first = s.first;
    k.last = s.last;
    const ptrdiff_t taps = static_cast<ptrdiff_t>(s.first) + s.last;
    if (taps > k.weightsLength) return kErrKernelWeights;
    const floatnum *v = table.values;
    const ptrdiff_t lastIndex = table.length - 1;
    for (ptrdiff_t m = 0; m < taps; ++m) {
        const double t = s.tableStart + static_cast<double>(m) * s.step;
        if (k.interpolation == 1) {
            // Nearest value, halves rounding up; the index is kept in the
            // table whatever the rounding of t.
            ptrdiff_t j = static_cast<ptrdiff_t>(t + 0.5);
            if (j < 0) j = 0;
            if (j > lastIndex) j = lastIndex;
            k.weights[m] = v[j];
        } else {
            ptrdiff_t j = static_cast<ptrdiff_t>(t);
            if (j < 0) j = 0;
            if (j >= lastIndex) {
                k.weights[m] = v[lastIndex];
            } else {
                k.weights[m] = v[j] + (t - static_cast<double>(j)) * (v[j + 1] - v[j]);
            }
        }
    }
    k.step = s.step;
    return kOk;
}

template errnum ResampleKernelEval<floatnum>(const ResampleTable &, ResampleKernel<floatnum> &, double, double);
template errnum ResampleKernelEval<complexnum>(const ResampleTable &, ResampleKernel<complexnum> &, double, double);

namespace {

// The first of the indices [lo, hi) for which a predicate that is false and
// then true holds; hi when it holds for none.
template <class Pred>
int64_t FirstTrue(int64_t lo, int64_t hi, Pred pred) {
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

}  // namespace

// The engine produces output j (at stream position floor(p_j), fraction
// phi_j, p_j = start + j * ratio) while its last tap lies in the stream:
// end > floor(p_j) + last(phi_j), and stops at the first output that fails.
// Rather than stepping through every output, the first failure is found by
// bisection on the same arithmetic, which is exact because
//   - floor(p_j) never decreases with j (every operation is monotone);
//   - last(phi) never decreases with phi, so it lies between last(0) and
//     last of the largest fraction below 1;
// hence every output at a position below end - last(max) is produced,
// every one at or beyond end - last(0) is not, and within one of the few
// positions in between the fraction grows with j, so the produced outputs
// of that position come first.
template <class T>
int64_t ResampleConstDue(const ResampleTable &table, const ResampleKernel<T> &k, sizenum n, intnum antiAlias,
                         int64_t limit) {
    const double start = static_cast<double>(k.position) + k.fraction;
    const double kr = ConstKernelRatio(k.ratio, antiAlias);
    const ptrdiff_t end = static_cast<ptrdiff_t>(n) + k.fill;
    // Every output stands before the end of the stream: a count that the
    // span alone puts beyond the limit is refused without searching.
    if ((static_cast<double>(end) - start) / k.ratio > static_cast<double>(limit) + 2) return -1;
    auto last = [&](double phi) {
        return static_cast<ptrdiff_t>(ResampleKernelSpan(table.length, table.oversampling, kr, phi).last);
    };
    // Output 0 stands where the kernel stands.
    if (end <= k.position + last(k.fraction)) return 0;
    auto positionOf = [&](int64_t j) {
        ptrdiff_t position;
        double phi;
        AdvanceConst(start, j, k.ratio, &position, &phi);
        return position;
    };
    auto fails = [&](int64_t j) {
        ptrdiff_t position;
        double phi;
        AdvanceConst(start, j, k.ratio, &position, &phi);
        return end <= position + last(phi);
    };
    // Outputs 1 .. limit + 1 are searched: a first failure beyond limit
    // means more outputs than the limit.
    const int64_t lo = 1, hi = limit + 2;
    auto firstAt = [&](ptrdiff_t q) { return FirstTrue(lo, hi, [&](int64_t j) { return positionOf(j) >= q; }); };
    const ptrdiff_t lastMin = last(0.0), lastMax = last(std::nextafter(1.0, 0.0));
    int64_t first = -1;
    for (ptrdiff_t q = end - lastMax; q < end - lastMin && first < 0; ++q) {
        const int64_t a = firstAt(q), b = firstAt(q + 1);
        const int64_t f = FirstTrue(a, b, fails);
        if (f < b) first = f;
    }
    if (first < 0) first = firstAt(end - lastMin);
    return first > limit ? -1 : first;
}

template int64_t ResampleConstDue<floatnum>(const ResampleTable &, const ResampleKernel<floatnum> &, sizenum, intnum,
                                            int64_t);
template int64_t ResampleConstDue<complexnum>(const ResampleTable &, const ResampleKernel<complexnum> &, sizenum,
                                              intnum, int64_t);

errnum zmResampleConst(const floatnum *x, sizenum n, const ResampleTable &table, ResampleKernel<floatnum> &k,
                       floatnum *y, sizenum cap, sizenum *produced, intnum antiAlias) {
    return ResampleConst(x, n, table, k, y, cap, produced, antiAlias);
}

errnum zmCxResampleConst(const complexnum *x, sizenum n, const ResampleTable &table, ResampleKernel<complexnum> &k,
                         complexnum *y, sizenum cap, sizenum *produced, intnum antiAlias) {
    return ResampleConst(x, n, table, k, y, cap, produced, antiAlias);
}

errnum zmResampleVariableMultiCh(const floatnum *x, sizenum n, sizenum channels, floatnum *P, sizenum m,
                                 const ResampleTable &table, intnum interpolation, intnum antiAlias,
                                 floatnum *previous, floatnum *out, sizenum *produced, sizenum *consumed) {
    return ResampleVariable(x, n, channels, P, m, table, interpolation, antiAlias, previous, out, produced, consumed);
}

errnum zmCxResampleVariableMultiCh(const complexnum *x, sizenum n, sizenum channels, floatnum *P, sizenum m,
                                   const ResampleTable &table, intnum interpolation, intnum antiAlias,
                                   floatnum *previous, complexnum *out, sizenum *produced, sizenum *consumed) {
    return ResampleVariable(x, n, channels, P, m, table, interpolation, antiAlias, previous, out, produced, consumed);
}

errnum zmResampleVariable(const floatnum *x, sizenum n, floatnum *P, sizenum m, const ResampleTable &table,
                          intnum interpolation, intnum antiAlias, floatnum *previous, sizenum *produced,
                          sizenum *consumed) {
    return ResampleVariable(x, n, 1, P, m, table, interpolation, antiAlias, previous, P, produced, consumed);
}

errnum zmCxResampleVariable(const complexnum *x, sizenum n, floatnum *P, sizenum m, const ResampleTable &table,
                            intnum interpolation, intnum antiAlias, floatnum *previous, complexnum *y,
                            sizenum *produced, sizenum *consumed) {
    return ResampleVariable(x, n, 1, P, m, table, interpolation, antiAlias, previous, y, produced, consumed);
}
