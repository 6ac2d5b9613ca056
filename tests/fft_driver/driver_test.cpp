// Driver behaviour beyond accuracy: length mismatch, the small cases, the
// registers-only kernels of 12, 24, 48 and 96 and the one-radix lengths against
// the codelet path, the Hartley side effect of the real inverse, half-complex
// packing, the layouts of the complex inverse, the fast length, failure propagation out of the generic and Rader
// paths, and strides whose products exceed 2^31.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <complex>
#include <cstring>
#include <vector>

#include "fft/cx_kernels.h"
#include "fft/fft.h"
#include "table_ref.h"
#include "support/reference_dft.h"
#include "support/failure_sweep.h"

namespace {

using fftref::cld;

using fftref::TableRef;

TEST(FFTDriver, LengthMismatchIsInternalErrorAndTouchesNothing) {
    TableRef tab(16);
    std::vector<double> re(16, 1.0), im(16, 2.0), outRe(16, 7.0), outIm(16, 7.0);
    EXPECT_EQ(zmCxFFT(tab.t, re.data(), im.data(), outRe.data(), outIm.data(), 1, 1, 15), kErrInternal);
    EXPECT_EQ(zmCxInvFFT(tab.t, re.data(), im.data(), outRe.data(), outIm.data(), 1, 1, 17), kErrInternal);
    EXPECT_EQ(zmReFFT(tab.t, re.data(), outRe.data(), 1, 1, 8), kErrInternal);
    EXPECT_EQ(zmReInvFFT(tab.t, re.data(), outRe.data(), 1, 1, 32), kErrInternal);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(outRe[i], 7.0);
        EXPECT_EQ(outIm[i], 7.0);
        EXPECT_EQ(re[i], 1.0);  // the real inverse left its input alone
    }
}

TEST(FFTDriver, SmallLengthsAndSignConvention) {
    {
        TableRef t1(1);
        double a = 3.5, b = -1.25, c = 0, d = 0;
        EXPECT_EQ(zmCxFFT(t1.t, &a, &b, &c, &d, 4, 9, 1), 0);
        EXPECT_EQ(c, 3.5);
        EXPECT_EQ(d, -1.25);
        EXPECT_EQ(zmReInvFFT(t1.t, &a, &c, 1, 1, 1), 0);
        EXPECT_EQ(c, 3.5);
    }
    {
        TableRef t2(2);
        double x[2] = {1.5, 0.25}, y[2];
        EXPECT_EQ(zmReFFT(t2.t, x, y, 1, 1, 2), 0);
        EXPECT_EQ(y[0], 1.75);
        EXPECT_EQ(y[1], 1.25);
        double X[2] = {1.75, 1.25};
        EXPECT_EQ(zmReInvFFT(t2.t, X, y, 1, 1, 2), 0);
        EXPECT_EQ(y[0], 1.5);
        EXPECT_EQ(y[1], 0.25);
    }
    // x_j = e^(2 pi i j/N) gives N at bin 1 and 0 elsewhere.
    for (const int32_t n : {12, 47, 53, 106, 719}) {
        TableRef t(n);
        std::vector<double> re(n), im(n), Re(n), Im(n);
        for (int32_t j = 0; j < n; ++j) FFTUnitRoot(j, n, &re[j], &im[j]);
        ASSERT_EQ(zmCxFFT(t.t, re.data(), im.data(), Re.data(), Im.data(), 1, 1, n), 0);
        for (int32_t k = 0; k < n; ++k) {
            EXPECT_NEAR(Re[k], k == 1 ? n : 0.0, 1e-12) << n << " " << k;
            EXPECT_NEAR(Im[k], 0.0, 1e-12) << n << " " << k;
        }
    }
}

TEST(FFTDriver, ThreeByQLengthsGiveTheCodeletPathsBits) {
    // 12, 24, 48 and 96 run as one kernel in registers; the bits of 24 are
    // those of the 8-point leaf over the three subsequences and the 3-point
    // pass, as the baseline codelets compute them, those of 12, 48 and 96
    // their four-row kernels' (baseline form: the CPU's own must agree), at
    // unit and other strides and on interleaved arrays.
    using RowsFn = void (*)(const double *, const double *, double *, double *, std::ptrdiff_t, std::ptrdiff_t);
    const std::pair<int32_t, RowsFn> cases[] = {
        {12, &fftk::CxDFT12Rows}, {24, nullptr}, {48, &fftk::CxDFT48Rows}, {96, &fftk::CxDFT96Rows}};
    for (const auto &[n, rows] : cases) {
        TableRef tab(n);
        ASSERT_NE(tab.t, nullptr);
        if (rows == nullptr) {
            ASSERT_EQ(tab.t->cxPlan, nullptr);
            ASSERT_EQ(tab.t->stageCount, 2);
            ASSERT_EQ(tab.t->factor[0], 3);
        }
        // Strides, and pairs in (and out): the real transform's half-length
        // one reads pairs and writes split arrays.
        struct Layout {
            int is, os;
            bool inPairs, outPairs;
        };
        for (const Layout &l : {Layout{1, 1, false, false}, Layout{3, 2, false, false}, Layout{2, 2, true, true},
                                Layout{2, 1, true, false}}) {
            const int is = l.is, os = l.os;
            std::vector<double> xr(n * is), xi(n * is), yr(n * os, 0.0), yi(n * os, 0.0), zr(n * os, 0.0),
                zi(n * os, 0.0);
            for (size_t j = 0; j < xr.size(); ++j) {
                xr[j] = std::sin(0.7 * j + n);
                xi[j] = std::cos(1.3 * j) - 0.25;
            }
            const double *inIm = l.inPairs ? xr.data() + 1 : xi.data();
            double *outIm = l.outPairs ? yr.data() + 1 : yi.data(), *refIm = l.outPairs ? zr.data() + 1 : zi.data();
            ASSERT_EQ(zmCxFFT(tab.t, xr.data(), inIm, yr.data(), outIm, is, os, n), 0);
            if (rows != nullptr) {
                rows(xr.data(), inIm, zr.data(), refIm, is, os);
            } else {
                CxLeafCodelets[n / 3](xr.data(), inIm, zr.data(), refIm, is, os, 3);
                CxTwiddleCodelets[3](zr.data(), refIm, tab.t->stage[0]->twCos, tab.t->stage[0]->twSin, os, n / 3);
            }
            EXPECT_EQ(std::memcmp(yr.data(), zr.data(), yr.size() * sizeof(double)), 0) << n << " " << is << " " << os;
            EXPECT_EQ(std::memcmp(yi.data(), zi.data(), yi.size() * sizeof(double)), 0) << n << " " << is << " " << os;
        }
    }
}

TEST(FFTDriver, OneRadixLengthsGiveTheLeafCodeletsBits) {
    // A length that is one codelet radix runs its kernel directly; the bits
    // are those of the leaf codelet on one transform, complex and real, at
    // unit and other strides; the complex 16 and 32 points those of their
    // four-row kernels (baseline form: the CPU's own must agree).
    for (const int32_t r : kCodeletRadices) {
        TableRef tab(r);
        ASSERT_NE(tab.t, nullptr);
        for (const auto &[is, os] : {std::pair{1, 1}, std::pair{3, 2}}) {
            std::vector<double> xr(r * is), xi(r * is), yr(r * os, 0.0), yi(r * os, 0.0), zr(r * os, 0.0),
                zi(r * os, 0.0);
            for (size_t j = 0; j < xr.size(); ++j) {
                xr[j] = std::sin(0.7 * j + r);
                xi[j] = std::cos(1.3 * j) - 0.25;
            }
            ASSERT_EQ(zmCxFFT(tab.t, xr.data(), xi.data(), yr.data(), yi.data(), is, os, r), 0);
            if (r == 16) {
                fftk::CxDFT16Rows(xr.data(), xi.data(), zr.data(), zi.data(), is, os);
            } else if (r == 32) {
                fftk::CxDFT32Rows(xr.data(), xi.data(), zr.data(), zi.data(), is, os);
            } else {
                CxLeafCodelets[r](xr.data(), xi.data(), zr.data(), zi.data(), is, os, 1);
            }
            EXPECT_EQ(std::memcmp(yr.data(), zr.data(), yr.size() * sizeof(double)), 0) << r << " " << is;
            EXPECT_EQ(std::memcmp(yi.data(), zi.data(), yi.size() * sizeof(double)), 0) << r << " " << is;
            ASSERT_EQ(zmReFFT(tab.t, xr.data(), yr.data(), is, os, r), 0);
            RealLeafCodelets[r](xr.data(), zr.data(), is, os, 1);
            EXPECT_EQ(std::memcmp(yr.data(), zr.data(), yr.size() * sizeof(double)), 0) << "real " << r << " " << is;
        }
    }
}

// The complex inverse takes one of two routes by layout (interleaved complex
// numbers keep the paired kernels; split arrays, or pairs stored imaginary part
// first, exchange the parts) and scales in a pass shaped by the layout. Every
// layout of one route gives the same bits, the routes agree to rounding, and
// none writes outside its n elements.
TEST(FFTDriver, ComplexInverseLayoutsGiveTheSameBits) {
    constexpr double kGuard = 12345.0;
    constexpr ptrdiff_t kPad = 3;
    for (const int32_t n : {1, 2, 3, 5, 12, 16, 48, 1000}) {
        TableRef t(n);
        std::vector<double> xr(n), xi(n);
        for (int32_t j = 0; j < n; ++j) {
            xr[j] = std::sin(0.7 * j + 0.1);
            xi[j] = std::cos(1.3 * j) - 0.25;
        }
        std::vector<double> baseRe(n), baseIm(n);
        ASSERT_EQ(zmCxInvFFT(t.t, xr.data(), xi.data(), baseRe.data(), baseIm.data(), 1, 1, n), 0);
        struct Layout {
            const char *name;
            int32_t stride;
            ptrdiff_t re, im;  // offsets of element 0 in one shared buffer
            bool sameBits;     // on the split arrays' route
        };
        const ptrdiff_t N = n;
        const Layout layouts[] = {
            {"split stride 3", 3, 0, 3 * N, true},
            {"interleaved re, im", 2, 0, 1, false},
            {"interleaved im, re", 2, 1, 0, true},
        };
        for (const Layout &L : layouts) {
            std::vector<double> buf(2 * kPad + 6 * N, kGuard);
            double *outRe = buf.data() + kPad + L.re, *outIm = buf.data() + kPad + L.im;
            ASSERT_EQ(zmCxInvFFT(t.t, xr.data(), xi.data(), outRe, outIm, 1, L.stride, n), 0);
            std::vector<bool> written(buf.size(), false);
            for (ptrdiff_t j = 0; j < N; ++j) {
                if (L.sameBits) {
                    EXPECT_EQ(std::memcmp(&outRe[j * L.stride], &baseRe[j], sizeof(double)), 0) << L.name << " n " << n;
                    EXPECT_EQ(std::memcmp(&outIm[j * L.stride], &baseIm[j], sizeof(double)), 0) << L.name << " n " << n;
                } else {
                    // Both routes are within the accuracy bound; 4e-16 in
                    // absolute terms covers them at these lengths (|x| < 1.3).
                    EXPECT_NEAR(outRe[j * L.stride], baseRe[j], 4e-16) << L.name << " n " << n;
                    EXPECT_NEAR(outIm[j * L.stride], baseIm[j], 4e-16) << L.name << " n " << n;
                }
                written[outRe + j * L.stride - buf.data()] = written[outIm + j * L.stride - buf.data()] = true;
            }
            for (size_t i = 0; i < buf.size(); ++i) {
                if (written[i]) continue;
                EXPECT_EQ(buf[i], kGuard) << L.name << " n " << n << " slot " << i;
            }
        }
    }
}

TEST(FFTDriver, RealInverseLeavesScaledHartleyInInput) {
    for (const int32_t n : {7, 8}) {
        TableRef t(n);
        std::vector<double> x = {0.5, -1.0, 2.0, 0.25, -0.75, 1.5, 3.0, -2.0};
        x.resize(n);
        std::vector<double> hc(n), back(n);
        ASSERT_EQ(zmReFFT(t.t, x.data(), hc.data(), 1, 1, n), 0);
        ASSERT_EQ(zmReInvFFT(t.t, hc.data(), back.data(), 1, 1, n), 0);
        // Hartley: sum_j x_j (cos + sin)(2 pi jk/n) = Re X_k - Im X_k.
        const std::vector<fftref::cld> X = fftref::ForwardReal(x.data(), n, 1);
        for (int32_t k = 0; k < n; ++k) {
            const long double h = X[k].real() - X[k].imag();
            EXPECT_NEAR(hc[k], static_cast<double>(h / n), 1e-15) << n << " " << k;
            EXPECT_NEAR(back[k], x[k], 1e-15);
        }
    }
}

TEST(FFTDriver, UnpackAndPackHalfComplex) {
    complexnum one[1] = {{4.0, 99.0}};
    UnpackHalfComplex(one, 1, 1);
    EXPECT_EQ(one[0].re, 4.0);
    EXPECT_EQ(one[0].im, 0.0);
    complexnum two[2] = {{3.0, 9.0}, {-1.0, 9.0}};
    UnpackHalfComplex(two, 2, 0);
    EXPECT_EQ(two[0].re, 3.0);
    EXPECT_EQ(two[1].re, -1.0);
    EXPECT_EQ(two[0].im, 0.0);
    EXPECT_EQ(two[1].im, 0.0);
    complexnum twoS[2] = {{3.0, 9.0}, {-1.0, 9.0}};
    UnpackHalfComplex(twoS, 2, 1);
    EXPECT_EQ(twoS[0].re, -1.0);
    EXPECT_EQ(twoS[1].re, 3.0);
    // Against the complex transform of a real sequence, natural and centred,
    // and packing back.
    for (int32_t n = 1; n <= 24; ++n) {
        TableRef t(n);
        std::vector<double> x(n), zero(n, 0.0), hc(n), Re(n), Im(n), packed(n);
        for (int32_t j = 0; j < n; ++j) x[j] = std::sin(1.0 + 3.7 * j) + 0.1 * j;
        ASSERT_EQ(zmReFFT(t.t, x.data(), hc.data(), 1, 1, n), 0);
        ASSERT_EQ(zmCxFFT(t.t, x.data(), zero.data(), Re.data(), Im.data(), 1, 1, n), 0);
        for (const int32_t shift : {0, 1}) {
            std::vector<complexnum> c(n);
            for (int32_t j = 0; j < n; ++j) c[j] = {hc[j], 12345.0};
            UnpackHalfComplex(c.data(), n, shift);
            for (int32_t i = 0; i < n; ++i) {
                const int32_t f = shift ? ((i - n / 2) % n + n) % n : i;
                EXPECT_NEAR(c[i].re, Re[f], 1e-13) << n << " " << shift << " " << i;
                EXPECT_NEAR(c[i].im, Im[f], 1e-13) << n << " " << shift << " " << i;
            }
            PackHalfComplex(c.data(), n, shift, packed.data());
            for (int32_t j = 0; j < n; ++j) EXPECT_EQ(packed[j], hc[j]) << n << " " << shift;
        }
    }
}

bool IsFast(int64_t v) {
    for (const int q : {2, 3, 5, 7, 11, 13, 17, 19, 29, 31, 37, 41, 43})
        while (v % q == 0) v /= q;
    return v == 1;
}

TEST(FFTDriver, NextFastFFTLength) {
    const int32_t cases[][2] = {{-5, 1},   {0, 1},          {1, 1},          {2, 2},
                                {23, 24},  {47, 48},        {53, 54},        {1000, 1000},
                                {1009, 1014}, {4097, 4100}, {2147481600, 2147481600},
                                {2147481599, 2147481600}, {2147481601, 2147481601}, {2147483647, 2147483647}};
    for (const auto &c : cases) EXPECT_EQ(NextFastFFTLength(c[0]), c[1]) << c[0];
    int32_t next = 1;
    for (int32_t n = 5000; n >= 1; --n) {
        if (IsFast(n)) next = n;
        ASSERT_EQ(NextFastFFTLength(n), next) << n;
    }
}

// Every allocation of a transform on the Rader paths, failed in turn, comes
// back as -20001, also when it happens inside the inner transforms of a
// Rader stage (139: the convolution of 138 = 2 3 23), and on the long-length
// paths (131072: the four-step scratch; under the real path the
// half-length split's, and with an output off a 64-byte boundary or
// strided the spectrum's too).
TEST(FFTDriver, ScratchFailureIsPassedOn) {
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    // The generic primes 23 and 47 run through codelets that allocate nothing
    // (23, 46, 1081, 736: no allocation to fail); the Rader stages take scratch.
    for (const int32_t n : {23, 46, 1081, 736, 53, 106, 2809, 139, 278, 719, 131072}) {
        const bool generic = n == 23 || n == 46 || n == 1081 || n == 736;
        TableRef t(n);
        ASSERT_NE(t.t, nullptr);
        std::vector<double> re(n, 0.5), im(n, -0.5), Re(n), Im(n), work(n);
        const auto checkAll = [&](const char *what) {
            return [&, what](int64_t k, int32_t rc) { EXPECT_EQ(rc, kErrNoMemory) << what << " n=" << n << " k=" << k; };
        };
        int64_t count = testhost::SweepAllocFailures(
            [&] { return zmCxFFT(t.t, re.data(), im.data(), Re.data(), Im.data(), 1, 1, n); }, checkAll("cx"));
        if (generic) {
            EXPECT_EQ(count, 0) << n;
            EXPECT_EQ(zmCxFFT(t.t, re.data(), im.data(), Re.data(), Im.data(), 1, 1, n), 0) << n;
        } else {
            EXPECT_GT(count, 0) << n;
        }
        if (n == 131072) {
            std::vector<double> wide(2 * static_cast<size_t>(n) + 8);
            double *aligned = wide.data();
            while (reinterpret_cast<uintptr_t>(aligned) % 64 != 0) ++aligned;
            EXPECT_EQ(testhost::SweepAllocFailures([&] { return zmReFFT(t.t, re.data(), aligned, 1, 1, n); },
                                                   checkAll("re")),
                      1);
            EXPECT_EQ(testhost::SweepAllocFailures([&] { return zmReFFT(t.t, re.data(), aligned + 1, 1, 1, n); },
                                                   checkAll("re off a line")),
                      2);
            EXPECT_EQ(testhost::SweepAllocFailures([&] { return zmReFFT(t.t, re.data(), aligned, 1, 2, n); },
                                                   checkAll("re strided")),
                      2);
        }
        testhost::SweepAllocFailures(
            [&] { return zmCxInvFFT(t.t, re.data(), im.data(), Re.data(), Im.data(), 1, 1, n); },
            checkAll("cx inv"));
        testhost::SweepAllocFailures([&] { return zmReFFT(t.t, re.data(), Re.data(), 1, 1, n); }, checkAll("re"));
        testhost::SweepAllocFailures(
            [&] {
                work = re;
                return zmReInvFFT(t.t, work.data(), Re.data(), 1, 1, n);
            },
            checkAll("re inv"));
    }
}

// Arrays spanning more than 2^31 elements: N * stride > 2^31. The memory is
// reserved without backing; only the touched pages are used.
struct Sparse {
    explicit Sparse(size_t elements) : bytes(elements * sizeof(double)) {
        void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        data = p == MAP_FAILED ? nullptr : static_cast<double *>(p);
    }
    ~Sparse() {
        if (data != nullptr) munmap(data, bytes);
    }
    size_t bytes;
    double *data;
};

TEST(FFTDriver, StridesBeyondInt32Products) {
    struct Case {
        int32_t n, is, os;
    };
    // 106 = 2 53 (Rader leaf), 4096 = 4 32 32 (codelets), 2209 = 47 47 (generic),
    // 12288 (the real transform through the table of 6144); 46 = 2 23 with the
    // generic leaf's stride 2^31 beyond its codelet's int32.
    for (const Case c : {Case{106, 1 << 25, 1}, Case{106, 1, 1 << 25}, Case{2209, 1 << 20, 1}, Case{46, 1 << 30, 1},
                         Case{4096, 1 << 20, 1}, Case{4096, 1, 1 << 20}, Case{12288, 1 << 19, 1},
                         Case{12288, 1, 1 << 19}}) {
        const size_t inSpan = static_cast<size_t>(c.n) * static_cast<size_t>(c.is);
        const size_t outSpan = static_cast<size_t>(c.n) * static_cast<size_t>(c.os);
        Sparse inRe(inSpan), inIm(inSpan), outRe(outSpan), outIm(outSpan);
        if (!inRe.data || !inIm.data || !outRe.data || !outIm.data) GTEST_SKIP() << "cannot reserve address space";
        TableRef t(c.n);
        std::vector<double> xr(c.n), xi(c.n), yr(c.n), yi(c.n), hc(c.n);
        for (int32_t j = 0; j < c.n; ++j) {
            xr[j] = std::cos(0.37 * j * j);
            xi[j] = std::sin(1.0 + 0.11 * j);
            inRe.data[static_cast<ptrdiff_t>(j) * c.is] = xr[j];
            inIm.data[static_cast<ptrdiff_t>(j) * c.is] = xi[j];
        }
        ASSERT_EQ(zmCxFFT(t.t, xr.data(), xi.data(), yr.data(), yi.data(), 1, 1, c.n), 0);
        ASSERT_EQ(zmCxFFT(t.t, inRe.data, inIm.data, outRe.data, outIm.data, c.is, c.os, c.n), 0)
            << c.n << " " << c.is << " " << c.os;
        for (int32_t k = 0; k < c.n; ++k) {
            ASSERT_EQ(outRe.data[static_cast<ptrdiff_t>(k) * c.os], yr[k]) << c.n << " " << k;
            ASSERT_EQ(outIm.data[static_cast<ptrdiff_t>(k) * c.os], yi[k]) << c.n << " " << k;
        }
        ASSERT_EQ(zmReFFT(t.t, xr.data(), hc.data(), 1, 1, c.n), 0);
        ASSERT_EQ(zmReFFT(t.t, inRe.data, outRe.data, c.is, c.os, c.n), 0);
        for (int32_t k = 0; k < c.n; ++k) ASSERT_EQ(outRe.data[static_cast<ptrdiff_t>(k) * c.os], hc[k]);
    }
}

}  // namespace

// The real transforms through the complex one of half the length split the
// spectrum in place in an output on a 64-byte boundary, from an aligned
// scratch into any other, and in the scratch before a strided copy: the
// same bits in all three.
TEST(FFTDriver, RealHalfPathSameBitsWhereverTheOutputLies) {
    for (const int32_t n : {192, 2048, 106, 20014, 131072}) {
        TableRef t(n);
        ASSERT_NE(t.t, nullptr);
        ASSERT_NE(t.t->largeRe.sub1, nullptr) << n;
        std::vector<double> x(n);
        for (int32_t j = 0; j < n; ++j) x[j] = std::sin(0.37 * j) + 0.25 * std::cos(1.9 * j * j);
        std::vector<double> buf(2 * static_cast<size_t>(n) + 16);
        double *aligned = buf.data();
        while (reinterpret_cast<uintptr_t>(aligned) % 64 != 0) ++aligned;
        ASSERT_EQ(zmReFFT(t.t, x.data(), aligned, 1, 1, n), 0);
        const std::vector<double> want(aligned, aligned + n);
        ASSERT_EQ(zmReFFT(t.t, x.data(), aligned + 3, 1, 1, n), 0);
        EXPECT_EQ(std::memcmp(aligned + 3, want.data(), n * sizeof(double)), 0) << n;
        ASSERT_EQ(zmReFFT(t.t, x.data(), aligned, 1, 2, n), 0);
        int32_t differ = 0;
        for (int32_t k = 0; k < n; ++k) differ += std::memcmp(&aligned[2 * k], &want[k], sizeof(double)) != 0;
        EXPECT_EQ(differ, 0) << n;
    }
}
