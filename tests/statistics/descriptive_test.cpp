// Descriptive statistics, sorting and histograms on plain arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "runtime/alloc.h"
#include "statistics/descriptive.h"

namespace {

#include "ref_descriptive.inc"

const double kNaN = std::numeric_limits<double>::quiet_NaN();

double Rel(double got, double want) { return std::fabs(got - want) / std::fmax(std::fabs(want), 1e-300); }

// Against numpy: mean, rms, sd, median to 1e-14 relative; moments to 1e-12
// of the matching power of the sd (odd moments are near 0) plus the
// propagated rounding of the index-order mean, order * n * eps * |mean| *
// sd^(order-1) (the set offset by 1e8 is dominated by it); the
// mean squared error (exact reference) to 1e-9 relative even on the set
// offset by 1e8, where the expanded formula loses every digit.
TEST(Descriptive, MatchesNumpy) {
    double worstMean = 0, worstSd = 0, worstMSE = 0, worstMoment = 0;
    for (const auto &r : kDescriptiveRef) {
        SCOPED_TRACE(r.name);
        const int32_t n = static_cast<int32_t>(r.x.size());
        double mean = 0, rms = 0, sd = 0, m2 = 0, median = 0, mse = 0;
        ASSERT_EQ(zmMean(r.x.data(), n, &mean), 0);
        EXPECT_LT(Rel(mean, r.mean), 1e-14);
        worstMean = std::fmax(worstMean, Rel(mean, r.mean));
        ASSERT_EQ(zmRMS(r.x.data(), n, &rms), 0);
        EXPECT_LT(Rel(rms, r.rms), 1e-14);
        ASSERT_EQ(MeanStdDev(r.x.data(), n, &m2, &sd), 0);
        EXPECT_EQ(m2, mean);
        EXPECT_LT(Rel(sd, r.sd), 1e-14);
        worstSd = std::fmax(worstSd, Rel(sd, r.sd));
        ASSERT_EQ(zmMedian(r.x.data(), n, &median), 0);
        EXPECT_EQ(median, r.median);
        // The references are exact central moments: the rounding of the mean
        // may not leak into them (offset_narrow, 1e8 + N(0, 1e-3), lost 3 % of
        // its third moment that way), so the error is held to 1e-13 sd^order.
        for (int order = 1; order <= 5; ++order) {
            double mom = 0;
            ASSERT_EQ(zmMoment(r.x.data(), n, order, &mom), 0);
            EXPECT_LE(std::fabs(mom - r.moment[order - 1]), 1e-13 * std::pow(r.sd, order)) << order;
            worstMoment = std::fmax(worstMoment, std::fabs(mom - r.moment[order - 1]) / std::pow(r.sd, order));
        }
        ASSERT_EQ(zmMSE(r.x.data(), n, r.y.data(), n, &mse), 0);
        EXPECT_LT(Rel(mse, r.mse), 1e-14);
        worstMSE = std::fmax(worstMSE, Rel(mse, r.mse));
        EXPECT_GT(mse, 0.0);
        std::vector<int32_t> counts(r.nbins);
        std::vector<double> centres(r.nbins);
        ASSERT_EQ(zmHistgran(r.x.data(), n, centres.data(), counts.data(), r.nbins), 0);
        EXPECT_EQ(counts, r.counts);
        for (int b = 0; b < r.nbins; ++b) EXPECT_NEAR(centres[b], r.centres[b], 1e-12 * std::fabs(r.centres[b]) + 1e-12);
    }
    std::printf("descriptive worst relative error: mean %.3g, sd %.3g, mse %.3g; moments %.3g sd^order\n", worstMean,
                worstSd, worstMSE, worstMoment);
}

TEST(Descriptive, EmptyInputsAndOrders) {
    const double x[] = {1, 2, 3};
    double v = 42.0, w = 43.0;
    EXPECT_EQ(zmMean(x, 0, &v), kErrEmptyInput);
    EXPECT_EQ(zmRMS(x, 0, &v), kErrEmptyInput);
    EXPECT_EQ(MeanStdDev(x, 0, &v, &w), kErrEmptyInput);
    EXPECT_EQ(zmMoment(x, 0, 2, &v), kErrEmptyInput);
    EXPECT_EQ(zmMoment(x, 3, 0, &v), kErrMomentOrder);
    EXPECT_EQ(zmMSE(x, 0, x, 3, &v), kErrEmptyInput);
    EXPECT_EQ(zmMedian(x, 0, &v), kErrEmptyInput);
    EXPECT_EQ(v, 42.0);  // untouched by every refusal above
    EXPECT_EQ(w, 43.0);
    const complexnum z[] = {{3, 4}};
    EXPECT_EQ(zmCxRMS(z, 0, &v), kErrEmptyInput);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(zmCxRMS(z, 1, &v), 0);
    EXPECT_EQ(v, 5.0);
    // Order 2 is the population variance; order 1 is near 0.
    const double y[] = {2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_EQ(zmMoment(y, 8, 2, &v), 0);
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(zmMoment(y, 8, 1, &v), 0);
    EXPECT_EQ(v, 0.0);
}

TEST(Descriptive, MSEOfUnequalLengthsAveragesTheShorter) {
    const double a[] = {1, 2, 3};
    const double b[] = {2, 2, 5, 100, 100};
    double v = 0;
    EXPECT_EQ(zmMSE(a, 3, b, 5, &v), kWarnMSELengths);
    EXPECT_DOUBLE_EQ(v, 5.0 / 3.0);
    // Large, close values: (a - b)^2 summed directly stays exact here.
    const double c[] = {1e15, 1e15 + 2};
    const double d[] = {1e15 + 1, 1e15 + 2};
    EXPECT_EQ(zmMSE(c, 2, d, 2, &v), 0);
    EXPECT_EQ(v, 0.5);
}

TEST(Median, Cases) {
    struct Case {
        std::vector<double> x;
        double median;
    } cases[] = {{{3, 1, 2}, 2}, {{4, 1, 3, 2}, 2.5}, {{5}, 5}, {{2, 2, 2, 2}, 2},
                 {{9, 1, 8, 2, 7, 3, 6, 4, 5, 5}, 5}, {{1, 1, 1, 0, 0, 0, 1}, 1}};
    for (const auto &c : cases) {
        std::vector<double> copy = c.x;
        double m = 0;
        EXPECT_EQ(zmMedian(copy.data(), static_cast<int32_t>(copy.size()), &m), 0);
        EXPECT_EQ(m, c.median);
        EXPECT_EQ(copy, c.x);  // the caller's order is kept
    }
    const double withNaN[] = {1, kNaN};
    double m = 0;
    EXPECT_EQ(zmMedian(withNaN, 2, &m), kErrNaNArgument);
    EXPECT_TRUE(std::isnan(m));
}

// Selection on many shapes (sorted, reversed, many ties, organ pipe)
// against a full sort.
TEST(Median, AgreesWithSortOnAdversarialShapes) {
    for (int n = 1; n <= 60; ++n) {
        for (int shape = 0; shape < 5; ++shape) {
            std::vector<double> x(n);
            for (int i = 0; i < n; ++i) {
                if (shape == 0) {
                    x[i] = i;
                } else if (shape == 1) {
                    x[i] = n - i;
                } else if (shape == 2) {
                    x[i] = i % 3;
                } else if (shape == 3) {
                    x[i] = i < n / 2 ? i : n - i;
                } else {
                    x[i] = (i * 7919) % 31;
                }
            }
            std::vector<double> s = x;
            std::sort(s.begin(), s.end());
            const double want = n % 2 ? s[n / 2] : 0.5 * (s[n / 2 - 1] + s[n / 2]);
            double m = 0;
            ASSERT_EQ(zmMedian(x.data(), n, &m), 0);
            EXPECT_EQ(m, want) << "n " << n << " shape " << shape;
        }
    }
}

TEST(SortNaNFirst, NaNsLeadThenOrder) {
    std::vector<double> x = {2, kNaN, 1};
    std::vector<double> out(3);
    EXPECT_EQ(SortNaNFirst(x.data(), 3, 0, out.data()), 0);
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(x[0], 2);  // copied, input untouched
    EXPECT_EQ(SortNaNFirst(x.data(), 3, 1, nullptr), 0);  // in place, descending
    EXPECT_TRUE(std::isnan(x[0]));
    EXPECT_EQ(x[1], 2);
    EXPECT_EQ(x[2], 1);
    std::vector<double> y = {kNaN, 5, kNaN, 3, kNaN, 4};
    EXPECT_EQ(SortNaNFirst(y.data(), 6, 0, y.data()), 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(y[i]));
    EXPECT_EQ(y[3], 3);
    EXPECT_EQ(y[4], 4);
    EXPECT_EQ(y[5], 5);
    EXPECT_EQ(SortNaNFirst(y.data(), 0, 0, nullptr), kErrEmptyInput);
}

TEST(HistogramRange, BinsCentresAndDrops) {
    const double x[] = {10, -1, 11, kNaN, 2, 0, 9.999999999999998};
    int32_t counts[5];
    double centres[5];
    ASSERT_EQ(HistogramRange(x, 7, counts, centres, 5, 0, 10), 0);
    const double wantCentres[] = {1, 3, 5, 7, 9};
    const int32_t wantCounts[] = {1, 1, 0, 0, 2};
    for (int b = 0; b < 5; ++b) {
        EXPECT_DOUBLE_EQ(centres[b], wantCentres[b]);
        EXPECT_EQ(counts[b], wantCounts[b]) << b;
    }
    ASSERT_EQ(HistogramRange(x, 7, counts, centres, 3, 4, 4), 0);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(centres[b], 4);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 7);
    EXPECT_EQ(HistogramRange(x, 7, counts, centres, 3, 5, 4), kErrHistogramRange);
    EXPECT_EQ(HistogramRange(x, 7, counts, centres, 0, 0, 1), kErrEmptyInput);
    EXPECT_EQ(HistogramRange(x, 0, counts, centres, 3, 0, 1), kErrEmptyInput);
}

// Every value in [min, max] lands in a bin, also where (v - min)*s rounds
// to nbins below max, where max - min overflows, and with bin counts whose
// width is inexact; NaN samples and NaN bounds count nowhere.
TEST(HistogramRange, EveryInRangeValueLandsInABin) {
    const double lo = 0.1, hi = 0.7;
    std::vector<double> x;
    for (double v = hi; x.size() < 50; v = std::nextafter(v, 0.0)) x.push_back(v);
    x.push_back(lo);
    x.push_back(kNaN);
    for (int nb : {3, 7, 49, 1000}) {
        std::vector<int32_t> counts(nb);
        std::vector<double> centres(nb);
        ASSERT_EQ(HistogramRange(x.data(), static_cast<int32_t>(x.size()), counts.data(), centres.data(), nb, lo, hi), 0);
        int64_t total = 0;
        for (int32_t c : counts) total += c;
        EXPECT_EQ(total, 51) << nb;
        EXPECT_EQ(counts[0], 1) << nb;
    }
    const double big[] = {-1.5e308, 0.0, 1.5e308, 1.7e308};
    int32_t counts[4];
    double centres[4];
    ASSERT_EQ(HistogramRange(big, 4, counts, centres, 4, -1.7e308, 1.7e308), 0);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1] + counts[2], 1);
    EXPECT_EQ(counts[3], 2);
    ASSERT_EQ(HistogramRange(big, 4, counts, centres, 4, kNaN, 1.0), 0);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(counts[b], 0);
}

TEST(Histgran, RangeFromDataSkippingNaN) {
    const double x[] = {1, kNaN, 3, 2, 5};
    int32_t counts[2];
    double centres[2];
    ASSERT_EQ(zmHistgran(x, 5, centres, counts, 2), 0);
    EXPECT_EQ(centres[0], 2);
    EXPECT_EQ(centres[1], 4);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 2);
    const double y[] = {kNaN, 1, 2};
    ASSERT_EQ(zmHistgran(y, 3, centres, counts, 2), 0);
    EXPECT_TRUE(std::isnan(centres[0]));
    EXPECT_EQ(counts[0] + counts[1], 0);
    EXPECT_EQ(zmHistgran(y, 0, centres, counts, 2), kErrEmptyInput);
}

std::vector<double> Modes(std::vector<double> x, int32_t nbins, errnum *rc = nullptr) {
    double *list = nullptr;
    int32_t c = -1;
    const errnum r = zmMode(x.data(), static_cast<int32_t>(x.size()), nbins, &list, &c);
    if (rc != nullptr) *rc = r;
    std::vector<double> out(list, list + (list ? c : 0));
    if (list == nullptr) {
        EXPECT_EQ(c, 0);
    }
    FreeBuffer(list);
    return out;
}

TEST(Mode, AmongValues) {
    EXPECT_EQ(Modes({1, 2, 2, 3, 3}, 0), (std::vector<double>{2, 3}));
    EXPECT_EQ(Modes({3, 1, 3, 2, 2, 3}, 0), (std::vector<double>{3}));
    EXPECT_TRUE(Modes({1, 2, 3}, 0).empty());
    EXPECT_EQ(Modes({7, 7}, 0), (std::vector<double>{7}));
    EXPECT_TRUE(Modes({5}, 0).empty());
    EXPECT_EQ(Modes({0, 0, 1}, 0), (std::vector<double>{0}));
    EXPECT_EQ(Modes({kNaN, kNaN, kNaN, 4, 4}, -1), (std::vector<double>{4}));
    // Values within one ulp-scale of each other count as equal.
    EXPECT_EQ(Modes({1.0, std::nextafter(1.0, 2.0), 3}, 0), (std::vector<double>{1.0}));
    errnum rc = 0;
    EXPECT_TRUE(Modes({}, 0, &rc).empty());
    EXPECT_EQ(rc, kErrEmptyInput);
}

TEST(Mode, AsHistogramBins) {
    EXPECT_EQ(Modes({0, 1, 1, 2, 9, 10}, 5), (std::vector<double>{1}));
    EXPECT_EQ(Modes({0, 0.5, 10, 9.5}, 2), (std::vector<double>{2.5, 7.5}));
    EXPECT_TRUE(Modes({0, 4, 10}, 5).empty());
    EXPECT_EQ(Modes({6, 6, 6}, 4), (std::vector<double>{6}));
    EXPECT_TRUE(Modes({kNaN, kNaN}, 3).empty());
}

// The bin modes equal the fullest bins of the equal-bin histogram, centres
// bit for bit, and their scratch follows the samples, not the bin count:
// 16 samples over INT32_MAX bins once asked for 24 GB and got -20001.
TEST(Mode, BinsAgreeWithHistogramAndScratchFollowsSamples) {
    std::vector<double> x;
    for (int i = 0; i < 300; ++i) x.push_back(std::floor(std::sin(i * 1.7) * 40.0) / 8.0);
    for (const int32_t nbins : {1, 3, 10, 64, 1000, 100000}) {
        std::vector<int32_t> counts(nbins);
        std::vector<double> centres(nbins);
        ASSERT_EQ(zmHistgran(x.data(), static_cast<int32_t>(x.size()), centres.data(), counts.data(), nbins), 0);
        const int32_t top = *std::max_element(counts.begin(), counts.end());
        std::vector<double> want;
        for (int32_t b = 0; b < nbins; ++b)
            if (counts[b] == top && top >= 2) want.push_back(centres[b]);
        EXPECT_EQ(Modes(x, nbins), want) << nbins;
    }
    const std::vector<double> few = {0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1, 0.1, 0.2, 0.3, 0.4, 0.6, 0.7};
    errnum rc = -1;
    const std::vector<double> m = Modes(few, INT32_MAX, &rc);
    EXPECT_EQ(rc, 0);
    // Bins 0 and INT32_MAX - 1 hold three samples each.
    const double w = 1.0 / INT32_MAX;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], 0.5 * w);
    EXPECT_NEAR(m[1], 1.0 - 0.5 * w, 4e-16);
}

TEST(GenHist, IntervalsAndSummary) {
    const GenHistInterval iv[] = {{0, 1, 0, 0}, {1, 2, 2, 0}};
    const double x[] = {-1, 0, 1, 2, 3, kNaN};
    int32_t counts[3] = {9, 9, 9};
    int32_t s[3] = {9, 9, 9};
    // The first n entries of a count array, to compare in one check.
    auto ints = [](const int32_t *v, int n) { return std::vector<int32_t>(v, v + n); };
    ASSERT_EQ(zmGenHist(x, 6, iv, 2, counts, s), 0);
    EXPECT_EQ(ints(counts, 2), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ints(s, 3), (std::vector<int32_t>{3, 1, 2}));
    const GenHistInterval overlap[] = {{0, 2, 2, 0}, {1, 3, 2, 0}};
    const double y[] = {1.5};
    ASSERT_EQ(zmGenHist(y, 1, overlap, 2, counts, s), 0);
    EXPECT_EQ(ints(counts, 2), (std::vector<int32_t>{1, 1}));
    // A gap between intervals counts only as "in no interval"; codes 1, 3
    // and outside 0..3.
    const GenHistInterval gap[] = {{0, 1, 1, 0}, {2, 3, 3, 0}, {5, 6, 2, 0}};
    const double z[] = {0, 1, 1.5, 2, 2.5, 7};
    ASSERT_EQ(zmGenHist(z, 6, gap, 3, counts, s), 0);
    EXPECT_EQ(ints(counts, 3), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(ints(s, 3), (std::vector<int32_t>{4, 1, 1}));
    const GenHistInterval all[] = {{0, 0, 9, 0}};
    ASSERT_EQ(zmGenHist(z, 6, all, 1, counts, s), 0);
    EXPECT_EQ(counts[0], 6);
    EXPECT_EQ(s[0] + s[1] + s[2], 0);
    EXPECT_EQ(zmGenHist(z, 0, all, 1, counts, s), kErrEmptyInput);
}

}  // namespace
