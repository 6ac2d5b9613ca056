// The accuracy harness of the special functions: every table-driven check
// of a real or complex special function against its committed mpmath table
// goes through one Tally, which holds each case to its bound and prints one
// summary line per function.
//
// A case is (error, bound, condition): the error is measured against the
// case's own scale (|f| times a condition number, or the local envelope of
// an oscillating function), the bound is what the function promises there,
// and the condition number only sorts the cases into the well-conditioned
// columns of the summary. Errors and bounds are relative numbers; the summary
// prints them in units of eps = 2^-52. With ACCURACY_DUMP=<eps> in the
// environment every case whose error exceeds that many eps is printed (-1:
// every case, with the computed value, for comparing two builds).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ref_case.h"

namespace accuracy {

constexpr double kEps = 2.220446049250313e-16;
constexpr double kTiny = 2.2250738585072014e-308;  // smallest normal double

// Largest relative error a RefCase row may have, whatever its condition
// number: the worst-conditioned rows must still keep sign and leading digits.
constexpr double kCeiling = 1e-6;

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Errors of one function, and the case that came closest to its bound.
struct Series {
    std::vector<double> err;
    std::vector<double> cond;
    double worstRatio = -1.0;
    std::string worstCase;
};

class Tally {
public:
    // wellConditioned: the condition numbers at or below which a case also
    // counts in the summary's "well-conditioned" columns.
    explicit Tally(std::vector<double> wellConditioned = {4.0}) : columns_(std::move(wellConditioned)) {
        if (const char *d = std::getenv("ACCURACY_DUMP")) {
            dump_ = true;
            dumpAbove_ = std::atof(d);
        }
    }

    // Holds one case to its bound; `where` is called only when the case fails
    // or is the worst so far, to describe it.
    void Check(const std::string &fn, double err, double bound, double cond, const std::function<std::string()> &where) {
        if (std::isnan(err)) err = HUGE_VAL;
        if (dump_ && !(err / kEps <= dumpAbove_)) std::printf("  %s%s: error %.3g eps\n", fn.c_str(), where().c_str(), err / kEps);
        Series &s = series_[fn];
        if (!(err <= bound)) {
            if (failures_++ < kMaxReported) ADD_FAILURE() << fn << where() << ": error " << err << " > bound " << bound;
        }
        const double ratio = bound > 0 ? err / bound : (err > 0 ? HUGE_VAL : 0.0);
        if (ratio > s.worstRatio) {
            s.worstRatio = ratio;
            s.worstCase = where();
        }
        s.err.push_back(err);
        s.cond.push_back(cond);
    }

    // Prints one line per function: cases, max, median and rms error (eps),
    // the max over each well-conditioned column, the largest error/bound and
    // the case where it fell. Returns the largest error of each function.
    std::map<std::string, double> Print(const char *title) const {
        std::printf("\n[accuracy] %s (errors in eps = 2^-52)\n%-12s %6s %10s %8s %8s", title, "function", "cases", "max",
                    "median", "rms");
        for (double c : columns_) std::printf("  max@c<=%-6g", c);
        std::printf(" %9s   worst case\n", "err/bound");
        std::map<std::string, double> worst;
        for (const auto &[fn, s] : series_) {
            double mx = 0.0, ss = 0.0;
            for (double e : s.err) {
                mx = std::max(mx, e);
                ss += e * e;
            }
            std::printf("%-12s %6zu %10.3g %8.3g %8.3g", fn.c_str(), s.err.size(), mx / kEps, Median(s.err) / kEps,
                        std::sqrt(ss / s.err.size()) / kEps);
            for (double c : columns_) {
                double m = 0.0;
                for (size_t i = 0; i < s.err.size(); ++i)
                    if (s.cond[i] <= c) m = std::max(m, s.err[i]);
                std::printf("  %13.3g", m / kEps);
            }
            std::printf(" %9.3g   %s\n", s.worstRatio, s.worstCase.c_str());
            worst[fn] = mx;
        }
        return worst;
    }

private:
    static constexpr int kMaxReported = 40;
    std::vector<double> columns_;
    std::map<std::string, Series> series_;
    int failures_ = 0;
    bool dump_ = false;
    double dumpAbove_ = 0.0;
};

inline std::string Args(std::initializer_list<double> args) {
    std::string s = "(";
    char buf[32];
    for (double a : args) {
        std::snprintf(buf, sizeof buf, "%s%.17g", s.size() > 1 ? ", " : "", a);
        s += buf;
    }
    return s + ")";
}

// Checks f against a RefCase table: |f - ref| <= min(tol * cond, kCeiling) |ref|
// (zero and subnormal references, which the cores flush to 0, need |f| below
// the smallest normal; infinite ones equality).
template <size_t N>
void CheckTable(Tally &tally, const char *name, const RefCase (&table)[N],
                const std::function<double(double, double)> &f, double tol) {
    for (const RefCase &c : table) {
        const double got = f(c.a, c.b);
        const auto where = [&] {
            char buf[160];
            std::snprintf(buf, sizeof buf, " = %.17g, reference %.17g, cond %.3g", got, c.value, c.cond);
            return Args({c.a, c.b}) + buf;
        };
        if (std::fabs(c.value) < kTiny) {
            tally.Check(name, std::fabs(got) < kTiny ? 0.0 : HUGE_VAL, tol, c.cond, where);
        } else if (std::isinf(c.value)) {
            tally.Check(name, got == c.value ? 0.0 : HUGE_VAL, tol, c.cond, where);
        } else {
            tally.Check(name, std::fabs(got - c.value) / std::fabs(c.value), std::min(tol * c.cond, kCeiling), c.cond,
                        where);
        }
    }
}

}  // namespace accuracy
