// The kernels, leaves and passes are templates on the value type: a two-lane
// value type (two transforms side by side) gives, lane by lane, the same bits
// as the double instantiations in the codelet tables.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fft/codelets.h"
#include "fft/real_codelets_t.h"
#include "real_reference.h"

namespace {

// Packs two independent random inputs into the lanes of one array, runs the Lane2 template once,
// and runs the double codelet of the same radix on each input alone. Lane 0 must then equal the
// first result and lane 1 the second. No Lane2 operator mixes lanes, so a difference means the two
// instantiations did different arithmetic.
struct Lane2 {
    double v[2];
    Lane2() = default;
    // Broadcasts one value to both lanes; explicit, so a double never turns into a Lane2
    // unnoticed.
    explicit Lane2(double x) : v{x, x} {}
    Lane2(double a, double b) : v{a, b} {}
};
inline Lane2 operator+(Lane2 a, Lane2 b) { return {a.v[0] + b.v[0], a.v[1] + b.v[1]}; }
inline Lane2 operator-(Lane2 a, Lane2 b) { return {a.v[0] - b.v[0], a.v[1] - b.v[1]}; }
inline Lane2 operator-(Lane2 a) { return {-a.v[0], -a.v[1]}; }
inline Lane2 operator*(Lane2 a, Lane2 b) { return {a.v[0] * b.v[0], a.v[1] * b.v[1]}; }
inline Lane2 operator*(Lane2 a, double c) { return {a.v[0] * c, a.v[1] * c}; }
inline Lane2 operator*(double c, Lane2 a) { return {c * a.v[0], c * a.v[1]}; }

template <int R>
void CheckLanes(std::mt19937_64 &rng) {
    // Leaf: howmany 3, strides 2 and 1.
    {
        const int32_t howmany = 3, is = 2;
        // Stride 2 leaves gaps: for R = 5, n is 30 and the leaf reads the 15 even elements, while
        // the output is packed.
        const size_t n = static_cast<size_t>(R * howmany) * is;
        std::vector<double> a = real_test::RandomVector(n, rng), b = real_test::RandomVector(n, rng);
        std::vector<Lane2> x(n), y(static_cast<size_t>(R * howmany));
        for (size_t e = 0; e < n; ++e) x[e] = Lane2(a[e], b[e]);
        std::vector<double> ya(static_cast<size_t>(R * howmany)), yb(static_cast<size_t>(R * howmany));
        RealLeafCodelets[R](a.data(), ya.data(), is, 1, howmany);
        RealLeafCodelets[R](b.data(), yb.data(), is, 1, howmany);
        fftk::RealLeafT<R, Lane2>(x.data(), y.data(), is, 1, howmany);
        for (size_t e = 0; e < y.size(); ++e) {
            // A fatal failure returns from this CheckLanes call only, so the remaining radices
            // still run.
            ASSERT_EQ(y[e].v[0], ya[e]) << "leaf " << R << " element " << e;
            ASSERT_EQ(y[e].v[1], yb[e]) << "leaf " << R << " element " << e;
        }
    }
    // Pass: m = 6 (pairs and a middle bin), stride 1.
    {
        const int32_t m = 6;
        const size_t n = size_t(R) * m;
        std::vector<double> a = real_test::RandomVector(n, rng), b = real_test::RandomVector(n, rng);
        // Random factors serve as well as unit roots here, since only equality between
        // instantiations is checked; m = 6 gives 5 rows of R - 1.
        std::vector<double> tc = real_test::RandomVector(size_t(R - 1) * (m - 1), rng);
        std::vector<double> ts = real_test::RandomVector(size_t(R - 1) * (m - 1), rng);
        std::vector<Lane2> x(n);
        // The pass works in place, so the lanes must be packed before the double runs overwrite a
        // and b.
        for (size_t e = 0; e < n; ++e) x[e] = Lane2(a[e], b[e]);
        RealTwiddleCodelets[R](a.data(), tc.data(), ts.data(), 1, m);
        RealTwiddleCodelets[R](b.data(), tc.data(), ts.data(), 1, m);
        fftk::RealTwiddleT<R, Lane2>(x.data(), tc.data(), ts.data(), 1, m);
        for (size_t e = 0; e < n; ++e) {
            ASSERT_EQ(x[e].v[0], a[e]) << "pass " << R << " position " << e;
            ASSERT_EQ(x[e].v[1], b[e]) << "pass " << R << " position " << e;
        }
    }
}

TEST(RealCodeletTemplates, TwoLaneTypeMatchesDoubleBitForBit) {
    // All radices draw from this one sequence, so adding or reordering calls changes the data of
    // later ones.
    std::mt19937_64 rng(77);
    CheckLanes<2>(rng);
    CheckLanes<3>(rng);
    CheckLanes<4>(rng);
    CheckLanes<5>(rng);
    CheckLanes<7>(rng);
    CheckLanes<8>(rng);
    CheckLanes<9>(rng);
    CheckLanes<10>(rng);
    CheckLanes<11>(rng);
    CheckLanes<13>(rng);
    CheckLanes<14>(rng);
    CheckLanes<16>(rng);
    CheckLanes<17>(rng);
    CheckLanes<18>(rng);
    CheckLanes<19>(rng);
    CheckLanes<29>(rng);
    CheckLanes<31>(rng);
    CheckLanes<32>(rng);
    CheckLanes<37>(rng);
    CheckLanes<41>(rng);
    CheckLanes<43>(rng);
}

}  // namespace
