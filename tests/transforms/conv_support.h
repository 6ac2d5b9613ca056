// Shared pieces of the convolution and IIR core tests: the reference table
// of tests/reference/transforms_convolution.py and its comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "exports_transforms/transform_ref.h"
#include "zm/errors.h"
#include "ref_convolution.inc"

namespace convtest {

using transformtest::CSignal;
using transformtest::Signal;

// Overloads for double and complexnum let the templates below serve real and complex results
// alike. Reference checks widen the values to complex through AsCx and tag failures with Label,
// while RelativeGap compares two computed vectors through Magnitude and Distance. Bitwise
// comparison is separate and takes real vectors only.
inline std::vector<complexnum> AsCx(const std::vector<double> &v) { return transformtest::AsComplex(v); }
inline std::vector<complexnum> AsCx(const std::vector<complexnum> &v) { return v; }

inline std::string Label(const RefCase &c, const char *what = "") {
    std::string s = std::string(c.kind) + " {";
    for (int i = 0; i < 5; ++i) s += std::to_string(c.p[i]) + (i < 4 ? "," : "}");
    return s + " " + what;
}

template <class T>
void ExpectRef(const RefCase &c, const std::vector<T> &v, const char *what) {
    transformtest::ExpectMatches(c, AsCx(v), Label(c, what));
}

inline double Magnitude(double v) { return std::fabs(v); }
inline double Magnitude(complexnum v) { return std::hypot(v.re, v.im); }
inline double Distance(double a, double b) { return std::fabs(a - b); }
inline double Distance(complexnum a, complexnum b) { return std::hypot(a.re - b.re, a.im - b.im); }

// Largest |a - b| relative to the largest |a|.
template <class T>
double RelativeGap(const std::vector<T> &a, const std::vector<T> &b) {
    // Needs b at least as long as a, since a's size drives the loop.
    double big = 0, gap = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        big = std::max(big, Magnitude(a[k]));
        gap = std::max(gap, Distance(a[k], b[k]));
    }
    // For a = {3, -4} and b = {3, -3.5} this gives 0.5 / 4 = 0.125; an all-zero a yields the
    // absolute gap, avoiding division by zero.
    return big > 0 ? gap / big : gap;
}

// Unlike ==, this tells 0.0 from -0.0 and accepts NaNs with identical bits.
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline void ExpectSameBits(const std::vector<double> &a, const std::vector<double> &b, const std::string &what) {
    // A size mismatch returns here, before the loop could index past b.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t k = 0; k < a.size(); ++k) EXPECT_TRUE(SameBits(a[k], b[k])) << what << " at " << k << ": " << a[k] << " vs " << b[k];
}

}  // namespace convtest
