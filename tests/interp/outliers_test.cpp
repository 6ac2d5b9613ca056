// Outlier removal cores: both passes, bounds in either order, NaN values and
// bounds, and the codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interp/interp.h"

namespace {

using Vec = std::vector<double>;

// Checks the two outlier removal cores on small arrays with results worked out by hand. Both take
// two passes over the same flags buffer: the first gets no output arrays and yields the kept
// count, the second fills arrays sized from that count. ByRange wraps the pair for the range core,
// while the index test makes its two calls itself.
struct Removed {
    errnum code;
    Vec y, x, w;
    std::vector<int32_t> removed;
};

// Returns early with empty vectors if the counting pass fails, so check code before reading them.
// An empty w is passed as null.
Removed ByRange(const Vec &x, const Vec &y, const Vec &w, const Vec &range, uint16_t mode) {
    const sizenum n = static_cast<sizenum>(y.size());
    std::vector<int32_t> flags(n);
    sizenum kept = -1;
    Removed r;
    r.code = zmRmvOutlierRng(x.data(), y.data(), n, nullptr, range.data(), static_cast<sizenum>(range.size()), mode,
                             flags.data(), nullptr, &kept, nullptr, nullptr, nullptr);
    if (r.code != 0) return r;
    r.y.resize(kept), r.x.resize(kept), r.w.resize(w.empty() ? 0 : kept), r.removed.resize(n - kept);
    sizenum filled = -1;
    r.code = zmRmvOutlierRng(x.data(), y.data(), n, w.empty() ? nullptr : w.data(), range.data(),
                             static_cast<sizenum>(range.size()), mode, flags.data(), r.y.data(), &filled, r.x.data(),
                             w.empty() ? nullptr : r.w.data(), r.removed.data());
    EXPECT_EQ(filled, kept);
    return r;
}

TEST(RmvOutlierRng, RangesModesAndNaN) {
    const Vec y = {3, 1, 5, NAN, 2, 4.5}, x = {10, 20, 30, 40, 50, 60}, w = {1, 2, 3, 4, 5, 6};
    // Bounds in either order; a value equal to a bound goes; NaN stays.
    Removed r = ByRange(x, y, w, {5, 1}, 0);
    ASSERT_EQ(r.code, 0);
    // y[1] = 1 and y[2] = 5 equal the bounds; the NaN at index 3 becomes the second kept value.
    EXPECT_EQ(r.removed, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(r.x, (Vec{10, 40, 50, 60}));
    EXPECT_EQ(r.w, (Vec{1, 4, 5, 6}));
    EXPECT_TRUE(std::isnan(r.y[1]));
    // Mode 1 tests x; mode 2 removes a point when either test does.
    r = ByRange(x, y, {}, {15, 55}, 1);
    EXPECT_EQ(r.removed, (std::vector<int32_t>{0, 5}));
    EXPECT_TRUE(r.w.empty());
    r = ByRange(x, y, {}, {15, 65, 1.5, 4.8}, 2);
    // The first pair bounds x, the second y: x = 10 drops index 0, y = 1 drops 1, y = 5 drops 2.
    EXPECT_EQ(r.removed, (std::vector<int32_t>{0, 1, 2}));
    // Everything removed: nothing kept, every index listed.
    r = ByRange(x, y, w, {100, 200}, 1);
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.y.empty());
    EXPECT_EQ(r.removed.size(), 6u);

    EXPECT_EQ(ByRange(x, y, w, {1}, 0).code, kErrTooFewSamples);
    // Mode 2 takes two pairs, so three bounds get their own code.
    EXPECT_EQ(ByRange(x, y, w, {1, 2, 3}, 2).code, kErrGaussianPoints);
    EXPECT_EQ(ByRange(x, y, w, {1, NAN}, 1).code, kErrInfOrNaN);
    EXPECT_EQ(ByRange(x, y, w, {1, 2, NAN, 3}, 2).code, kErrInfOrNaN);
    EXPECT_EQ(ByRange(x, y, w, {1, 2}, 3).code, kErrSelector);
}

TEST(RmvOutlierIndx, RepeatsOrderAndRange) {
    const Vec y = {1, 2, 3, 4}, x = {5, 6, 7, 8};
    // The filler 9 shows that kept points are written as 0, not merely left alone.
    std::vector<uint8_t> flags(4, 9);
    const std::vector<int32_t> idx = {2, 2, 0};
    sizenum kept = -1;
    ASSERT_EQ(zmRmvOutlierIndx(nullptr, nullptr, 4, nullptr, idx.data(), 3, flags.data(), nullptr, &kept, nullptr,
                               nullptr),
              0);
    // The repeated index 2 counts once: 4 - 2 = 2.
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 1, 0}));
    Vec ky(2), kx(2);
    ASSERT_EQ(zmRmvOutlierIndx(x.data(), y.data(), 4, nullptr, idx.data(), 3, flags.data(), ky.data(), &kept,
                               kx.data(), nullptr),
              0);
    EXPECT_EQ(ky, (Vec{2, 4}));
    EXPECT_EQ(kx, (Vec{6, 8}));
    // One past the last index, then one below the first; the valid 1 ahead makes the check reach
    // the second entry.
    for (int32_t bad : {4, -1}) {
        const std::vector<int32_t> b = {1, bad};
        EXPECT_EQ(zmRmvOutlierIndx(nullptr, nullptr, 4, nullptr, b.data(), 2, flags.data(), nullptr, &kept, nullptr,
                                   nullptr),
                  kErrIndexOutOfRange);
    }
}

}  // namespace
