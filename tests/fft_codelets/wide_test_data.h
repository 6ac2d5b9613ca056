// Shared by the wide-codelet tests: test data with special values, and the
// bit comparison they use.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace widetest {

// Marks elements a codelet must not touch.
inline constexpr double kGap = -12345.678;

// Same bits, except that any NaN matches any NaN: the compiler may commute
// the operands of + and *, which changes only which NaN an operation passes
// on (sign and payload), never a number.
inline bool SameBits(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Mostly random values; with `special`, every `spacing`-th element is one of
// +0, -0, +inf, -inf, NaN in turn (their propagation and signs of zero show
// any change of operation).
inline std::vector<double> Data(std::mt19937_64 &g, std::size_t n, bool special, std::size_t spacing) {
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(n);
    for (double &x : v) x = u(g);
    if (special) {
        const double sp[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
        for (std::size_t e = 0; e < n; e += spacing) v[e] = sp[(e / spacing) % 5];
    }
    return v;
}

}  // namespace widetest
