// Two-dimensional convolution and correlation cores against
// scipy.signal.convolve2d / correlate2d (ref_convolution.inc), by both
// algorithms, with the worked cases and the refused arguments.
#include "conv_support.h"
#include "transforms/convolution.h"

namespace {

using namespace convtest;

// Tolerance: sampled elements within 1e-13 of the largest reference
// magnitude; the two algorithms agree to 1e-13 of the largest output.
TEST(Convolution2DCores, MatchScipyByBothAlgorithms) {
    // The reference table also holds kinds that other tests use, so entries that are not 2-D are
    // skipped before their sizes are read. Only the convolution calls take a mode; the correlation
    // calls have no such argument.
    for (const RefCase &c : kConvRef) {
        const std::string kind = c.kind;
        const bool real = kind == "c2d" || kind == "r2d";
        const bool correlation = kind == "r2d" || kind == "cxr2d";
        if (!real && kind != "cxc2d" && kind != "cxr2d") continue;
        const int xr = c.p[0], xc = c.p[1], yr = c.p[2], yc = c.p[3], mode = c.p[4];
        if (real) {
            const auto x = Signal(xr * xc, 1), y = Signal(yr * yc, 2);
            std::vector<double> out[2];
            for (int alg = 0; alg < 2; ++alg) {
                // The -7 fill makes an element that the core left unwritten differ from the
                // reference, where a zero fill could pass for a small result.
                out[alg].assign(c.len, -7.0);
                const errnum rc = correlation
                                      ? zmCorrelation_2D(x.data(), xr, xc, y.data(), yr, yc, out[alg].data(), alg)
                                      : zmConvolve_2D(x.data(), xr, xc, y.data(), yr, yc, out[alg].data(), mode, alg);
                ASSERT_EQ(rc, 0) << Label(c);
                ExpectRef(c, out[alg], alg ? "fft" : "direct");
            }
            // Both outputs are kept until here so that the algorithms are also compared with each
            // other, not just each with the reference.
            EXPECT_LE(RelativeGap(out[0], out[1]), 1e-13) << Label(c, "direct vs fft");
        } else {
            const auto x = CSignal(xr * xc, 3), y = CSignal(yr * yc, 5);
            std::vector<complexnum> out[2];
            for (int alg = 0; alg < 2; ++alg) {
                out[alg].assign(c.len, complexnum{-7, -7});
                const errnum rc =
                    correlation ? zmCxCorrelation_2D(x.data(), xr, xc, y.data(), yr, yc, out[alg].data(), alg)
                                : zmCxConvolve_2D(x.data(), xr, xc, y.data(), yr, yc, out[alg].data(), mode, alg);
                ASSERT_EQ(rc, 0) << Label(c);
                ExpectRef(c, out[alg], alg ? "fft" : "direct");
            }
            EXPECT_LE(RelativeGap(out[0], out[1]), 1e-13) << Label(c, "direct vs fft");
        }
    }
    transformtest::PrintWorstErrors("2-D convolution and correlation cores");
}

TEST(Convolution2DCores, WorkedCasesAndRefusals) {
    const double x[] = {1, 2, 3, 4}, y[] = {1, 1};
    struct Case {
        int mode;
        std::vector<double> want;
    };
    // x is [[1, 2], [3, 4]] and y is the row [1, 1]. Mode 0 gives the full 2 x 3 result, whose
    // first row is 1, 1+2 = 3, 2. Mode 1 keeps the size of x, here columns 1 and 2 of the full
    // result. Mode 2 keeps only complete overlaps, the middle column 3, 7.
    for (const Case &c : {Case{0, {1, 3, 2, 3, 7, 4}}, Case{1, {3, 2, 7, 4}}, Case{2, {3, 7}}}) {
        for (int alg = 0; alg < 2; ++alg) {
            std::vector<double> out(c.want.size());
            ASSERT_EQ(zmConvolve_2D(x, 2, 2, y, 1, 2, out.data(), c.mode, alg), 0);
            for (size_t k = 0; k < out.size(); ++k) EXPECT_NEAR(out[k], c.want[k], 1e-14) << c.mode << " " << alg;
        }
    }
    // Correlating [[1]] with y gives y; a matrix with itself peaks at zero lag.
    const double one[] = {1};
    // Nine elements hold the 3 x 3 result of the second correlation; the first one fills only four
    // of them.
    std::vector<double> out(9);
    ASSERT_EQ(zmCorrelation_2D(one, 1, 1, x, 2, 2, out.data(), 1), 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], x[k], 1e-15);
    ASSERT_EQ(zmCorrelation_2D(x, 2, 2, x, 2, 2, out.data(), 0), 0);
    // Index 4 is row 1, column 1 of the 3 x 3 result, the zero lag, where the sum is 1+4+9+16 =
    // 30.
    EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), 4);

    const complexnum cx[20] = {};
    complexnum cout[20];
    struct Refused {
        const char *what;
        errnum got, want;
    };
    double o[8];
    // Every call runs while this array is initialised; the loop below only compares the codes. In
    // the last entry 70000 x 40000 is 2.8e9 elements, above the int32 limit of 2147483647, and x
    // holds just four, so the sizes must be refused before x is read.
    const Refused refused[] = {
        {"empty rows", zmConvolve_2D(x, 0, 2, y, 1, 2, o, 0, 0), kErrEmptyInput},
        {"empty kernel", zmConvolve_2D(x, 2, 2, y, 1, 0, o, 0, 1), kErrEmptyInput},
        {"valid, y wider", zmConvolve_2D(x, 2, 2, y, 1, 3, o, 2, 0), kErrSizeMismatch},
        {"valid, y taller", zmCxConvolve_2D(cx, 2, 2, cx, 3, 1, cout, 2, 0), kErrSizeMismatch},
        {"mode 3", zmConvolve_2D(x, 2, 2, y, 1, 2, o, 3, 0), kErrSelector},
        {"mode -1", zmCxConvolve_2D(cx, 2, 2, cx, 1, 2, cout, -1, 0), kErrSelector},
        {"algorithm 2", zmConvolve_2D(x, 2, 2, y, 1, 2, o, 0, 2), kErrSelector},
        {"correlation algorithm 2", zmCorrelation_2D(x, 2, 2, y, 1, 2, o, 2), kErrSelector},
        {"correlation empty", zmCxCorrelation_2D(cx, 2, 0, cx, 1, 2, cout, 0), kErrEmptyInput},
        {"full size beyond int32", zmConvolve_2D(x, 70000, 40000, y, 1, 1, o, 0, 0), kErrLengthTooLarge},
    };
    for (const Refused &r : refused) EXPECT_EQ(r.got, r.want) << r.what;
    // A complex valid result of a wide x: 4 x 5 with 2 x 3 gives 3 x 3.
    const auto z = CSignal(20, 3), w = CSignal(6, 5);
    // The full size is (4+2-1) x (5+3-1) = 5 x 7.
    std::vector<complexnum> v(9), full(5 * 7);
    ASSERT_EQ(zmCxConvolve_2D(z.data(), 4, 5, w.data(), 2, 3, v.data(), 2, 1), 0);
    ASSERT_EQ(zmCxConvolve_2D(z.data(), 4, 5, w.data(), 2, 3, full.data(), 0, 0), 0);
    // The valid part starts at row 2-1 = 1 and column 3-1 = 2 of the full result, so v[0] is
    // full[9] and v[8] is full[25]. As v came from the FFT and full from the direct sum, this
    // compares the algorithms too.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_LE(Distance(v[r * 3 + c], full[(r + 1) * 7 + c + 2]), 1e-14);
}

}  // namespace
