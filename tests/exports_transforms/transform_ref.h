// Shared helpers of the transform head tests: the deterministic signals of
// tests/reference/transforms_common.py, the comparison against a reference
// record, and call-site bookkeeping.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/host_array.h"

// The public header declares its own copies of the core's boundary types;
// keep them in a namespace of their own (the functions keep C linkage).
namespace api {
#include "analysis.h"
}
using namespace api;

namespace transformtest {

// x_j = ((7919 j + 104729 seed) mod 1009) / 1009 - 0.5, exact in float64.
inline double Sig(int64_t j, int seed) { return double((j * 7919 + int64_t(seed) * 104729) % 1009) / 1009.0 - 0.5; }

inline std::vector<double> Signal(int64_t n, int seed) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int64_t j = 0; j < n; ++j) v[j] = Sig(j, seed);
    return v;
}

inline std::vector<complexnum> CSignal(int64_t n, int seed) {
    std::vector<complexnum> v(static_cast<size_t>(n));
    for (int64_t j = 0; j < n; ++j) v[j] = {Sig(j, seed), Sig(j, seed + 1)};
    return v;
}

inline std::vector<complexnum> AsComplex(const std::vector<double> &v) {
    std::vector<complexnum> c(v.size());
    for (size_t k = 0; k < v.size(); ++k) c[k] = {v[k], 0.0};
    return c;
}

// Largest sampled error relative to max |reference| seen per kind, with the
// length at which it occurred (printed by the reference tests).
struct WorstError {
    double rel = 0;
    int len = 0;
};
inline std::map<std::string, WorstError> &WorstErrors() {
    static std::map<std::string, WorstError> m;
    return m;
}
inline void PrintWorstErrors(const char *title) {
    std::printf("%s: largest error / max|reference| over the sampled elements\n", title);
    for (const auto &e : WorstErrors()) std::printf("  %-10s %9.2e  (output length %d)\n", e.first.c_str(), e.second.rel, e.second.len);
    WorstErrors().clear();
}

// Compares an output with its reference record: every sampled element to
// within 1e-13 of the largest reference magnitude, and both weighted
// checksums to within 1e-13 * max * sqrt(len).
template <class Ref>
void ExpectMatches(const Ref &c, const std::vector<complexnum> &v, const std::string &label) {
    ASSERT_EQ(static_cast<int>(v.size()), c.len) << label;
    const double tol = 1e-13 * c.scale;
    double worst = 0;
    for (int s = 0; s < c.nsamp; ++s) {
        const complexnum got = v[c.idx[s]];
        const double err = std::hypot(got.re - c.re[s], got.im - c.im[s]);
        worst = std::max(worst, err);
        EXPECT_LE(err, tol) << label << " element " << c.idx[s] << ": (" << got.re << ", " << got.im
                            << ") vs (" << c.re[s] << ", " << c.im[s] << ")";
    }
    double c1r = 0, c1i = 0, c2r = 0, c2i = 0;
    for (int k = 0; k < c.len; ++k) {
        const double w1 = double((int64_t(k) * 37) % 101) / 101.0 - 0.5;
        const double w2 = double((int64_t(k) * 53 + 11) % 97) / 97.0 - 0.5;
        c1r += w1 * v[k].re;
        c1i += w1 * v[k].im;
        c2r += w2 * v[k].re;
        c2i += w2 * v[k].im;
    }
    if (c.scale > 0) {
        WorstError &w = WorstErrors()[c.kind];
        if (worst / c.scale >= w.rel) w = {worst / c.scale, c.len};
    }
    const double ctol = tol * std::sqrt(double(c.len));
    EXPECT_LE(std::hypot(c1r - c.c1re, c1i - c.c1im), ctol) << label << " checksum 1";
    EXPECT_LE(std::hypot(c2r - c.c2re, c2i - c.c2im), ctol) << label << " checksum 2";
}

// Releases every plain call site (through the host) and checks the library
// left nothing registered.
inline void ReleasePlainSites() {
    StandInReleaseAll();
    EXPECT_EQ(StandInCleanupLive(), 0);
}

// A call a head must refuse: on a fresh complex 1-D output and a null cell it
// returns `code`, empties the output and keeps no table.
struct RefusedCall {
    const char *what;
    std::function<int32_t(HostArrayHandle out, InstanceCell *cell)> call;
    int32_t code;
};

inline void ExpectRefused(const std::vector<RefusedCall> &cases) {
    for (const RefusedCall &c : cases) {
        testhost::HostArray out = testhost::HostArray::Output<complexnum>();
        InstanceCell cell = nullptr;
        EXPECT_EQ(c.call(out, &cell), c.code) << c.what;
        EXPECT_TRUE(testhost::IsEmptied(out)) << c.what;
        EXPECT_EQ(cell, nullptr) << c.what << ": no table kept for a refused call";
    }
}

// References the cache holds for length n besides the probe's own: creates
// a table (a cache hit when someone holds it), reads its reference count (the
// int32 after the length) and gives the probe's reference back.
inline int64_t CachedReferences(int32_t n) {
    FFTTable *t = create_kwfft_table(n);
    if (t == nullptr) return -1;
    uint32_t count;
    std::memcpy(&count, reinterpret_cast<const unsigned char *>(t) + 4, sizeof count);
    destroy_kwfft_table(t);
    return int64_t(count) - 1;
}

}  // namespace transformtest
