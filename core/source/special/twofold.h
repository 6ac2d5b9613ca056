// Error-free transformations of doubles (Dekker and Knuth) and the
// double-double values they build: a value hi + lo with |lo| below half an
// ulp of hi. Used where one rounded intermediate, such as a large phase,
// would cost digits that the function itself keeps.
#pragma once

namespace twofold {

struct DD {
    double hi, lo;
};

// a + b = s + e exactly.
inline DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a = h + l with h holding the high 26 bits (|a| well below 1e300).
inline void Split(double a, double *h, double *l) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double t = kSplitter * a;
    *h = t - (t - a);
    *l = a - *h;
}

// a * b = p + e exactly (no fused multiply-add needed).
inline DD TwoProd(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    Split(a, &ah, &al);
    Split(b, &bh, &bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

}  // namespace twofold
