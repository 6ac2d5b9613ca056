// Accuracy check of a core against a committed mpmath table: every case must
// satisfy |f - ref| <= min(tol * cond, kCeiling) * |ref| (cond: the table's
// condition number, at least 1; a zero reference needs |f| <= tol). The
// ceiling keeps the worst-conditioned rows able to fail: however large the
// condition number, a result must keep its sign and leading digits. Prints, per function, the
// number of cases and the maximum and median relative error in units of
// eps = 2^-52, over all cases and over the well-conditioned ones (cond <= 4).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ref_case.h"

// Largest relative error any row may have, whatever its condition number.
constexpr double kCeiling = 1e-6;

struct AccuracySummary {
    double maxUlp = 0, medianUlp = 0, maxUlpWell = 0, medianUlpWell = 0;
    int cases = 0, well = 0;
};

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <size_t N>
AccuracySummary CheckTable(const char *name, const RefCase (&table)[N], const std::function<double(double, double)> &f,
                           double tol) {
    constexpr double kEps = 2.220446049250313e-16;
    std::vector<double> all, wellConditioned;
    for (const RefCase &c : table) {
        const double got = f(c.a, c.b);
        double rel;
        if (std::fabs(c.value) < 2.2250738585072014e-308) {
            // Subnormal or zero reference: the cores flush these to 0.
            rel = std::fabs(got) < 2.2250738585072014e-308 ? 0.0 : HUGE_VAL;
            EXPECT_LT(std::fabs(got), 2.2250738585072014e-308) << name << "(" << c.a << ", " << c.b << ") = " << got;
        } else if (c.value == 0.0) {
            rel = std::fabs(got);
            EXPECT_LE(rel, tol) << name << "(" << c.a << ", " << c.b << ") = " << got << ", reference 0";
        } else if (std::isinf(c.value)) {
            rel = got == c.value ? 0.0 : HUGE_VAL;
            EXPECT_EQ(got, c.value) << name << "(" << c.a << ", " << c.b << ")";
        } else {
            rel = std::fabs(got - c.value) / std::fabs(c.value);
            EXPECT_LE(rel, std::min(tol * c.cond, kCeiling)) << name << "(" << c.a << ", " << c.b << ") = " << got << ", reference "
                                         << c.value << ", cond " << c.cond;
        }
        if (std::isnan(rel)) rel = HUGE_VAL;
        all.push_back(rel / kEps);
        if (c.cond <= 4.0) wellConditioned.push_back(rel / kEps);
    }
    AccuracySummary s;
    s.cases = static_cast<int>(all.size());
    s.well = static_cast<int>(wellConditioned.size());
    s.maxUlp = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    s.medianUlp = Median(all);
    s.maxUlpWell = wellConditioned.empty() ? 0 : *std::max_element(wellConditioned.begin(), wellConditioned.end());
    s.medianUlpWell = Median(wellConditioned);
    std::printf("[accuracy] %-14s %4d cases: max %9.3g eps, median %5.2g eps | cond<=4: %4d cases, max %9.3g eps, "
                "median %5.2g eps\n",
                name, s.cases, s.maxUlp, s.medianUlp, s.well, s.maxUlpWell, s.medianUlpWell);
    return s;
}
