// Analysis of variance. Sums of squares are formed on data centred at the
// grand mean: with the raw values, the correction term S^2/N and the sums of
// squared totals are huge and nearly equal for data with a large mean, and
// their differences lose every significant digit. Each effect's sum of
// squares is then the sum of its squared deviations of means (and the error
// the squared deviations of the observations from their cell means, in a
// second pass), never a difference of bracket totals, which cancels when an
// interaction or the error is small against the main effects.
#include <cmath>
#include <initializer_list>

#include "runtime/alloc.h"
#include "statistics/anova.h"
#include "statistics/distributions.h"
#include "statistics/sums.h"

namespace {

// Distinct labels of one factor in order of first appearance, capped at the
// declared level count.
class Levels {
public:
    errnum init(int64_t cap) {
        cap_ = cap;
        return labels_.alloc(cap);
    }
    // Level index of the label, opening a new level when there is room;
    // -1 when the label is new and the declared count is reached.
    ptrdiff_t find(int32_t label) {
        if (last_ >= 0 && labels_[last_] == label) return last_;
        for (ptrdiff_t i = 0; i < count_; ++i) {
            if (labels_[i] == label) {
                last_ = i;
                return i;
            }
        }
        if (count_ >= cap_) return -1;
        labels_[count_] = label;
        last_ = count_;
        return count_++;
    }
    int64_t count() const { return count_; }

private:
    Scratch<int32_t> labels_;
    int64_t cap_ = 0;
    int64_t count_ = 0;
    ptrdiff_t last_ = -1;
};

double GrandMean(const double *y, sizenum n) {
    double s = 0.0;
    for (sizenum i = 0; i < n; ++i) s += y[i];
    return s / n;
}

// Centres the data at the grand mean: Q and S receive the sums of d^2 and
// of d over the deviations d = y[i] - mean, and file(i, d) places d under
// the labels of observation i. False as soon as file does (a label beyond
// the declared level counts).
template <class File>
bool CentredSums(const double *y, sizenum n, double *Q, double *S, double *mean, File file) {
    const double m = GrandMean(y, n);
    *mean = m;
    CompensatedSum q, s;
    for (sizenum i = 0; i < n; ++i) {
        const double d = y[i] - m;
        if (!file(i, d)) return false;
        q.add(d * d);
        s.add(d);
    }
    *Q = q.value();
    *S = s.value();
    return true;
}

// True when every one of the cells holds exactly r observations.
bool Balanced(const int64_t *count, int64_t cells, int64_t r) {
    for (int64_t k = 0; k < cells; ++k)
        if (count[k] != r) return false;
    return true;
}

// Compensated sum of squares of f(i) for i in [0, count).
template <class F>
double SumOfSquares(int64_t count, F f) {
    CompensatedSum s;
    for (int64_t i = 0; i < count; ++i) {
        const double d = f(i);
        s.add(d * d);
    }
    return s.value();
}

// p value and critical value of F with (df1, df2) degrees of freedom at the
// significance level alpha.
void FTest(int32_t df1, int32_t df2, double f, double alpha, double *p, double *crit) {
    double cdf = LibNaN(), c = LibNaN();
    (void)zmFDist(df1, df2, &cdf, f);
    (void)zmInvFDist(df1, df2, &c, 1.0 - alpha);
    *p = 1.0 - cdf;
    *crit = c;
}

// Product of level counts and replicates; false when it does not fit 64 bits.
bool CheckedProduct(std::initializer_list<int64_t> factors, int64_t *out) {
    int64_t prod = 1;
    for (int64_t f : factors) {
        if (__builtin_mul_overflow(prod, f, &prod)) return false;
    }
    *out = prod;
    return true;
}

inline double AbsCount(int32_t k) { return std::fabs(static_cast<double>(k)); }

bool AlphaOutOfRange(double alpha) { return alpha < 0.0 || alpha > 1.0; }  // NaN passes

// Writes F, p and the critical F of an effect row tested against row d.
struct TableWriter {
    double *t;
    double alpha;
    double *row(int i) const { return t + static_cast<ptrdiff_t>(i) * kAnovaColumns; }
    void set(int i, double ss, int64_t df) const {
        double *r = row(i);
        r[kAnovaSS] = ss;
        r[kAnovaDF] = static_cast<double>(df);
        r[kAnovaMS] = ss / static_cast<double>(df);
        r[kAnovaF] = 0.0;
        r[kAnovaFcrit] = 0.0;
    }
    void test(int i, int d, double *p) const {
        double *r = row(i);
        const double *den = row(d);
        const int32_t df1 = static_cast<int32_t>(r[kAnovaDF]);
        const int32_t df2 = static_cast<int32_t>(den[kAnovaDF]);
        r[kAnovaF] = r[kAnovaMS] / den[kAnovaMS];
        FTest(df1, df2, r[kAnovaF], alpha, p, &r[kAnovaFcrit]);
    }
    void noTest(int i, double *p) const {
        row(i)[kAnovaF] = -1.0;
        row(i)[kAnovaFcrit] = -1.0;
        *p = -1.0;
    }
};

}  // namespace

errnum zmAnova1Way(const double *y, const int32_t *labels, sizenum n, intnum k, double *SSb, double *MSb, double *F,
                   double *p, double *SSw, double *MSw, double *SStotal, double *Fcrit, double alpha) {
    if (n < 1) return kErrEmptyInput;
    if (k >= n || k < 2) return kErrTooFewLevels;
    if (AlphaOutOfRange(alpha)) return kErrSignificance;
    Scratch<double> sums;
    Scratch<int64_t> counts;
    Levels levels;
    if (sums.allocZero(k) != kOk || counts.allocZero(k) != kOk || levels.init(k) != kOk) return kErrNoMemory;
    double Q = 0.0, S = 0.0, m = 0.0;
    const bool filed = CentredSums(y, n, &Q, &S, &m, [&](sizenum i, double d) {
        const ptrdiff_t j = levels.find(labels[i]);
        if (j < 0) return false;
        sums[j] += d;
        ++counts[j];
        return true;
    });
    if (!filed) return kErrTooManyLabels;
    const double CF = S * S / n;
    const double ssTotal = Q - CF;
    for (intnum j = 0; j < k; ++j) {
        if (counts[j] == 0) return kErrEmptyLevel;
        sums[j] /= static_cast<double>(counts[j]);  // now the level means
    }
    const double g = S / n;
    const double ssb = SumOfSquares(k, [&](int64_t j) {
        return std::sqrt(static_cast<double>(counts[j])) * (sums[j] - g);
    });
    const double ssw = SumOfSquares(n, [&](int64_t i) { return (y[i] - m) - sums[levels.find(labels[i])]; });
    const int32_t df1 = k - 1, df2 = n - k;
    const double msb = ssb / df1, msw = ssw / df2;
    const double f = msb / msw;
    double pf = LibNaN(), crit = LibNaN();
    FTest(df1, df2, f, alpha, &pf, &crit);
    *SSb = ssb;
    *MSb = msb;
    *F = f;
    *p = pf;
    *SSw = ssw;
    *MSw = msw;
    *SStotal = ssTotal;
    *Fcrit = crit;
    return kOk;
}

errnum zmAnova2Way(const double *y, const int32_t *A, const int32_t *B, sizenum n, intnum r, intnum kA, intnum kB,
                   double *table, double *pA, double *pB, double *pAB, double alpha) {
    const int64_t a = static_cast<int64_t>(AbsCount(kA));
    const int64_t b = static_cast<int64_t>(AbsCount(kB));
    int64_t N = 0;
    if (!CheckedProduct({a, b, r}, &N) || N != n) return kErrObservationCount;
    if (a < 2 || b < 2) return kErrTooFewLevels;
    if (r < 1) return kErrEmptyLevel;
    const bool randomA = kA < 0, randomB = kB < 0;
    if (r == 1 && (randomA || randomB)) return kErrRandomOneReplicate;
    if (AlphaOutOfRange(alpha)) return kErrSignificance;
    const int64_t cells = a * b;  // at most n
    Levels la, lb;
    Scratch<double> sumA, sumB, cellSum;
    Scratch<int64_t> cellCount;
    if (la.init(a) != kOk || lb.init(b) != kOk || sumA.allocZero(a) != kOk || sumB.allocZero(b) != kOk ||
        cellSum.allocZero(cells) != kOk || cellCount.allocZero(cells) != kOk)
        return kErrNoMemory;
    double Q = 0.0, S = 0.0, m = 0.0;
    const bool filed = CentredSums(y, n, &Q, &S, &m, [&](sizenum i, double d) {
        const ptrdiff_t ia = la.find(A[i]);
        const ptrdiff_t ib = lb.find(B[i]);
        if (ia < 0 || ib < 0) return false;
        sumA[ia] += d;
        sumB[ib] += d;
        cellSum[ia * b + ib] += d;
        ++cellCount[ia * b + ib];
        return true;
    });
    if (!filed) return kErrTooManyLabels;
    if (!Balanced(cellCount.get(), cells, r)) return kErrUnbalancedCell;
    const double rr = r;
    // Means (of the centred data) of each level, each cell and overall.
    for (int64_t i = 0; i < a; ++i) sumA[i] /= rr * b;
    for (int64_t j = 0; j < b; ++j) sumB[j] /= rr * a;
    for (int64_t k = 0; k < cells; ++k) cellSum[k] /= rr;
    const double g = S / static_cast<double>(N);
    const double ssA = rr * b * SumOfSquares(a, [&](int64_t i) { return sumA[i] - g; });
    const double ssB = rr * a * SumOfSquares(b, [&](int64_t j) { return sumB[j] - g; });
    const double ssAB = rr * SumOfSquares(cells, [&](int64_t k) {
        return ((cellSum[k] - sumA[k / b]) - sumB[k % b]) + g;
    });
    const TableWriter w{table, alpha};
    enum { kA_ = 0, kB_ = 1, kAB = 2, kE = 3 };
    w.set(kA_, ssA, a - 1);
    w.set(kB_, ssB, b - 1);
    if (r > 1) {
        w.set(kAB, ssAB, (a - 1) * (b - 1));
        const double ssE = SumOfSquares(n, [&](int64_t i) {
            return (y[i] - m) - cellSum[la.find(A[i]) * b + lb.find(B[i])];
        });
        w.set(kE, ssE, N - cells);
    } else {
        for (int col = 0; col < kAnovaColumns; ++col) w.row(kAB)[col] = 0.0;
        w.set(kE, ssAB, (a - 1) * (b - 1));
    }
    w.test(kA_, randomB ? kAB : kE, pA);
    w.test(kB_, randomA ? kAB : kE, pB);
    if (r > 1)
        w.test(kAB, kE, pAB);
    else
        *pAB = 0.0;
    return kOk;
}

errnum zmANOVA3Way(const double *y, const int32_t *A, const int32_t *B, const int32_t *C, sizenum n, intnum r,
                   intnum kA, intnum kB, intnum kC, double *table, double *pA, double *pB, double *pC, double *pAB,
                   double *pAC, double *pBC, double *pABC, double alpha) {
    const int64_t a = static_cast<int64_t>(AbsCount(kA));
    const int64_t b = static_cast<int64_t>(AbsCount(kB));
    const int64_t c = static_cast<int64_t>(AbsCount(kC));
    int64_t N = 0;
    if (!CheckedProduct({a, b, c, r}, &N) || N != n) return kErrObservationCount;
    if (r < 2) return kErrTooFewReplicates;
    if (a < 2 || b < 2 || c < 2) return kErrTooFewLevels;
    if (AlphaOutOfRange(alpha)) return kErrSignificance;
    const int64_t cells = a * b * c;  // at most n / 2
    Levels la, lb, lc;
    Scratch<int64_t> count;
    Scratch<double> cell, sAB, sAC, sBC, sA, sB, sC;
    if (la.init(a) != kOk || lb.init(b) != kOk || lc.init(c) != kOk || count.allocZero(cells) != kOk ||
        cell.allocZero(cells) != kOk || sAB.allocZero(a * b) != kOk || sAC.allocZero(a * c) != kOk ||
        sBC.allocZero(b * c) != kOk || sA.allocZero(a) != kOk || sB.allocZero(b) != kOk || sC.allocZero(c) != kOk)
        return kErrNoMemory;
    double Q = 0.0, S = 0.0, m = 0.0;
    const bool filed = CentredSums(y, n, &Q, &S, &m, [&](sizenum i, double d) {
        const ptrdiff_t ia = la.find(A[i]);
        const ptrdiff_t ib = lb.find(B[i]);
        const ptrdiff_t ic = lc.find(C[i]);
        if (ia < 0 || ib < 0 || ic < 0) return false;
        const ptrdiff_t k = (ia * b + ib) * c + ic;
        cell[k] += d;
        ++count[k];
        return true;
    });
    if (!filed) return kErrTooManyLabels;
    if (!Balanced(count.get(), cells, r)) return kErrUnbalancedCell;
    for (int64_t i = 0; i < a; ++i)
        for (int64_t j = 0; j < b; ++j)
            for (int64_t l = 0; l < c; ++l) {
                const double t = cell[(i * b + j) * c + l];
                sAB[i * b + j] += t;
                sAC[i * c + l] += t;
                sBC[j * c + l] += t;
                sA[i] += t;
                sB[j] += t;
                sC[l] += t;
            }
    const double rr = r;
    // Means (of the centred data) of every margin, every cell and overall.
    auto toMeans = [](double *t, int64_t count, double divisor) {
        for (int64_t i = 0; i < count; ++i) t[i] /= divisor;
    };
    toMeans(sA.get(), a, rr * b * c);
    toMeans(sB.get(), b, rr * a * c);
    toMeans(sC.get(), c, rr * a * b);
    toMeans(sAB.get(), a * b, rr * c);
    toMeans(sAC.get(), a * c, rr * b);
    toMeans(sBC.get(), b * c, rr * a);
    toMeans(cell.get(), cells, rr);
    const double g = S / static_cast<double>(N);
    const double ssA = rr * b * c * SumOfSquares(a, [&](int64_t i) { return sA[i] - g; });
    const double ssB = rr * a * c * SumOfSquares(b, [&](int64_t j) { return sB[j] - g; });
    const double ssC = rr * a * b * SumOfSquares(c, [&](int64_t l) { return sC[l] - g; });
    const double ssAB = rr * c * SumOfSquares(a * b, [&](int64_t k) {
        return ((sAB[k] - sA[k / b]) - sB[k % b]) + g;
    });
    const double ssAC = rr * b * SumOfSquares(a * c, [&](int64_t k) {
        return ((sAC[k] - sA[k / c]) - sC[k % c]) + g;
    });
    const double ssBC = rr * a * SumOfSquares(b * c, [&](int64_t k) {
        return ((sBC[k] - sB[k / c]) - sC[k % c]) + g;
    });
    const double ssABC = rr * SumOfSquares(cells, [&](int64_t k) {
        const int64_t l = k % c, j = (k / c) % b, i = k / (b * c);
        return ((((((cell[k] - sAB[i * b + j]) - sAC[i * c + l]) - sBC[j * c + l]) + sA[i]) + sB[j]) + sC[l]) - g;
    });
    const double ssE = SumOfSquares(n, [&](int64_t i) {
        return (y[i] - m) - cell[(la.find(A[i]) * b + lb.find(B[i])) * c + lc.find(C[i])];
    });
    enum { RA = 0, RB, RC, RAB, RAC, RBC, RABC, RE };
    const TableWriter w{table, alpha};
    w.set(RA, ssA, a - 1);
    w.set(RB, ssB, b - 1);
    w.set(RC, ssC, c - 1);
    w.set(RAB, ssAB, (a - 1) * (b - 1));
    w.set(RAC, ssAC, (a - 1) * (c - 1));
    w.set(RBC, ssBC, (b - 1) * (c - 1));
    w.set(RABC, ssABC, (a - 1) * (b - 1) * (c - 1));
    w.set(RE, ssE, cells * (r - 1));
    const bool ra = kA < 0, rb = kB < 0, rc = kC < 0;
    // A main effect is tested against its interaction with the one other
    // random factor, against the error when none is random, and has no
    // exact test when both others are random.
    auto mainEffect = [&](int row, bool r1, int inter1, bool r2, int inter2, double *p) {
        if (r1 && r2)
            w.noTest(row, p);
        else if (r1)
            w.test(row, inter1, p);
        else if (r2)
            w.test(row, inter2, p);
        else
            w.test(row, RE, p);
    };
    mainEffect(RA, rb, RAB, rc, RAC, pA);
    mainEffect(RB, ra, RAB, rc, RBC, pB);
    mainEffect(RC, ra, RAC, rb, RBC, pC);
    w.test(RAB, rc ? RABC : RE, pAB);
    w.test(RAC, rb ? RABC : RE, pAC);
    w.test(RBC, ra ? RABC : RE, pBC);
    w.test(RABC, RE, pABC);
    return kOk;
}
