// Two-dimensional drivers against a long-double 2-D DFT of the padded or cut
// block, every parity of R and C, with and without centring; inverses give
// the block back and leave their input unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "fft/fft.h"
#include "support/reference_dft.h"
#include "table_ref.h"
#include "support/failure_sweep.h"

namespace {

using fftref::cld;

using fftref::TableRef;

// X[u][v] of the R x C block starting at (r0, c0), zero outside the matrix.
std::vector<cld> Dft2(const std::vector<cld> &in, int rows, int cols, int r0, int c0, int R, int C) {
    std::vector<cld> block(static_cast<size_t>(R) * C, cld(0, 0));
    for (int r = 0; r < R && r0 + r < rows; ++r)
        for (int c = 0; c < C && c0 + c < cols; ++c) block[r * C + c] = in[(r0 + r) * cols + c0 + c];
    return fftref::Forward2D(block, R, C);
}

// Element (i, j) of the result in centred order holds X[(i - R/2) mod R][...].
cld At(const std::vector<cld> &X, int R, int C, int i, int j, bool shift) {
    if (shift) {
        i = ((i - R / 2) % R + R) % R;
        j = ((j - C / 2) % C + C) % C;
    }
    return X[i * C + j];
}

// The R x C result out (in centred order when shift) against the direct sum X.
void ExpectSpectrum(const std::vector<complexnum> &out, const std::vector<cld> &X, int R, int C, bool shift,
                    const char *what) {
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            const cld e = At(X, R, C, i, j, shift);
            EXPECT_NEAR(out[i * C + j].re, static_cast<double>(e.real()), 1e-13)
                << what << R << "x" << C << " s" << shift << " (" << i << "," << j << ")";
            EXPECT_NEAR(out[i * C + j].im, static_cast<double>(e.imag()), 1e-13)
                << what << R << "x" << C << " s" << shift << " (" << i << "," << j << ")";
        }
}

// The R x C block starting at (r0, c0) of a matrix.
struct Block {
    int R, C, r0, c0;
};

void ExpectNearElement(double got, double want) { EXPECT_NEAR(got, want, 1e-14); }
void ExpectNearElement(const complexnum &got, const complexnum &want) {
    EXPECT_NEAR(got.re, want.re, 1e-14);
    EXPECT_NEAR(got.im, want.im, 1e-14);
}

// After an inverse of the block b: its input `out` is still `spectrum`, and
// back holds block b of the rows x cols matrix src, zero outside the matrix.
template <class T>
void ExpectInverse(const std::vector<complexnum> &out, const std::vector<complexnum> &spectrum,
                   const std::vector<T> &back, const std::vector<T> &src, int rows, int cols, const Block &b) {
    for (int i = 0; i < b.R * b.C; ++i) {
        EXPECT_EQ(out[i].re, spectrum[i].re);
        EXPECT_EQ(out[i].im, spectrum[i].im);
        const int r = b.r0 + i / b.C, c = b.c0 + i % b.C;
        ExpectNearElement(back[i], (r < rows && c < cols) ? src[r * cols + c] : T{});
    }
}

TEST(FFT2D, ForwardAndInverseAgainstDirectSum) {
    const int rows = 5, cols = 7;
    std::vector<cld> in(rows * cols), inReal(rows * cols);
    std::vector<complexnum> cin(rows * cols);
    std::vector<double> rin(rows * cols);
    for (int i = 0; i < rows * cols; ++i) {
        cin[i] = {std::sin(0.3 + 1.7 * i), std::cos(2.1 * i)};
        rin[i] = std::sin(0.9 + 0.77 * i * i);
        in[i] = cld(cin[i].re, cin[i].im);
        inReal[i] = cld(rin[i], 0);
    }
    for (const Block b : {Block{4, 6, 0, 0}, Block{3, 5, 1, 2}, Block{8, 9, 2, 3}, Block{1, 4, 4, 0},
                          Block{6, 1, 0, 6}, Block{2, 2, 0, 0}, Block{5, 7, 0, 0}, Block{7, 8, 3, 5}}) {
        TableRef rowT(b.C), colT(b.R);
        for (const int shift : {0, 1}) {
            std::vector<complexnum> out(b.R * b.C), back(b.R * b.C);
            ASSERT_EQ(zmCxFFT2D(rowT.t, colT.t, cin.data(), rows, cols, b.r0, b.c0, shift, out.data()), 0);
            ExpectSpectrum(out, Dft2(in, rows, cols, b.r0, b.c0, b.R, b.C), b.R, b.C, shift, "");
            const std::vector<complexnum> spectrum = out;
            ASSERT_EQ(zmCxInvFFT2D(rowT.t, colT.t, out.data(), shift, back.data()), 0);
            ExpectInverse(out, spectrum, back, cin, rows, cols, b);
            // Real input.
            ASSERT_EQ(zmReFFT2D(rowT.t, colT.t, rin.data(), rows, cols, b.r0, b.c0, shift, out.data()), 0);
            ExpectSpectrum(out, Dft2(inReal, rows, cols, b.r0, b.c0, b.R, b.C), b.R, b.C, shift, "real ");
            std::vector<double> rback(b.R * b.C);
            const std::vector<complexnum> rspec = out;
            ASSERT_EQ(zmReInvFFT2D(rowT.t, colT.t, out.data(), shift, rback.data()), 0);
            ExpectInverse(out, rspec, rback, rin, rows, cols, b);
        }
    }
}

TEST(FFT2D, ChecksSingleElementAndCentre) {
    TableRef t1(1), t4(4), t6(6);
    std::vector<complexnum> cin(12, complexnum{1.0, 0.5});
    std::vector<double> rin(12, 1.0);
    cin[7] = {3.0, -2.0};
    rin[7] = 9.0;
    complexnum out[24];
    EXPECT_EQ(zmCxFFT2D(t1.t, t1.t, cin.data(), 0, 12, 0, 0, 0, out), kErrEmptyInput);
    EXPECT_EQ(zmReFFT2D(t1.t, t1.t, rin.data(), 3, 0, 0, 0, 0, out), kErrEmptyInput);
    EXPECT_EQ(zmCxFFT2D(t1.t, t1.t, cin.data(), 3, 4, 3, 0, 0, out), kErrIndexOutOfRange);
    EXPECT_EQ(zmReFFT2D(t1.t, t1.t, rin.data(), 3, 4, 0, -1, 0, out), kErrIndexOutOfRange);
    // R = C = 1 copies the element at the offsets.
    ASSERT_EQ(zmCxFFT2D(t1.t, t1.t, cin.data(), 3, 4, 1, 3, 1, out), 0);
    EXPECT_EQ(out[0].re, 3.0);
    EXPECT_EQ(out[0].im, -2.0);
    ASSERT_EQ(zmReFFT2D(t1.t, t1.t, rin.data(), 3, 4, 1, 3, 0, out), 0);
    EXPECT_EQ(out[0].re, 9.0);
    EXPECT_EQ(out[0].im, 0.0);
    // R = 4, C = 6 centred: (2, 3) holds the zero-frequency sum.
    ASSERT_EQ(zmReFFT2D(t6.t, t4.t, rin.data(), 3, 4, 0, 0, 1, out), 0);
    EXPECT_NEAR(out[2 * 6 + 3].re, 11.0 + 9.0, 1e-13);
    EXPECT_NEAR(out[2 * 6 + 3].im, 0.0, 1e-13);
}

TEST(FFT2D, AllocationFailuresGiveNoMemory) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    TableRef rowT(6), colT(5);
    std::vector<complexnum> cin(30, complexnum{1.0, 2.0}), out(30);
    std::vector<double> rin(30, 1.5), rout(30);
    const auto expectNoMemory = [](int64_t k, int32_t rc) { EXPECT_EQ(rc, kErrNoMemory) << k; };
    for (const int shift : {0, 1}) {
        EXPECT_GT(testhost::SweepAllocFailures(
                      [&] { return zmCxFFT2D(rowT.t, colT.t, cin.data(), 5, 6, 0, 0, shift, out.data()); },
                      expectNoMemory),
                  0);
        testhost::SweepAllocFailures(
            [&] { return zmReFFT2D(rowT.t, colT.t, rin.data(), 5, 6, 0, 0, shift, out.data()); }, expectNoMemory);
        testhost::SweepAllocFailures([&] { return zmCxInvFFT2D(rowT.t, colT.t, cin.data(), shift, out.data()); },
                                     expectNoMemory);
        testhost::SweepAllocFailures([&] { return zmReInvFFT2D(rowT.t, colT.t, cin.data(), shift, rout.data()); },
                                     expectNoMemory);
    }
}

}  // namespace
