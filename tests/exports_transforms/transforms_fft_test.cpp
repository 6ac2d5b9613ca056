// FFT heads through the shared library and the stand-in host: every export
// against numpy (tests/reference/transforms_fft.py), argument checks, the
// failure protocol at every resize and allocation, and the call-site tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "standin_host.h"
#include "support/failure_sweep.h"
#include "support/host_array.h"
#include "transform_ref.h"

#include "ref_transforms_fft.inc"

namespace {

using testhost::HostArray;
using testhost::IsEmptied;
using namespace transformtest;

// Compares the FFT heads with recorded results, then pins down their argument checks, bin order,
// input preservation and table handling by small hand-made cases. Each reference record goes to
// RunCase1D and RunCase2D; the one that knows its kind rebuilds the input, calls the forms of the
// head and hands the result to ExpectMatches. The failure sweeps run over one list of callables
// built by AllHeads. Plain cells are released through the host and _IDP cells through
// TransformUnreserveProc, and tests that count registrations reset the shared counters before
// their first call.
std::string Label(const RefCase &c, const char *form) {
    std::string s = c.kind;
    s += '(';
    s += form;
    for (int k = 0; k < 7; ++k) {
        s += ',';
        s += std::to_string(c.p[k]);
    }
    s += ')';
    return s;
}

// Runs one 1-D reference case through the plain and the _IDP form (and the
// forwarding export where the case is its default) and compares each.
void RunCase1D(const RefCase &c) {
    // The first parameter is the input length for all 1-D kinds; what the following ones mean
    // depends on the kind.
    const int n = c.p[0];
    for (int form = 0; form < 3; ++form) {
        // Declared inside the loop so that each form starts without a table and has to build or
        // fetch its own.
        InstanceCell cell = nullptr;
        HostArray out = HostArray::Output<double>();
        std::vector<complexnum> got;
        int32_t rc = 0;
        const char *fname = form == 0 ? "plain" : form == 1 ? "idp" : "fwd";
        const std::string kind = c.kind;
        // For the forward kinds the parameters are input length, offset, transform length and
        // shift flag.
        if (kind == "re80" || kind == "cx80") {
            const int off = c.p[1], len = c.p[2], shift = c.p[3];
            const bool re = kind == "re80";
            // The seeds, 1 for real and 2 for complex input, are part of the reference data:
            // another seed would give a different signal and each comparison would fail.
            HostArray x = re ? HostArray::Of(Signal(n, 1)) : HostArray::Of(CSignal(n, 2));
            HostArray o = HostArray::Output<complexnum>();
            if (form == 0) rc = re ? ReKWFFTH80(x, o, &cell, off, len, shift) : CxKWFFTH80(x, o, &cell, off, len, shift);
            if (form == 1)
                rc = re ? ReKWFFTH80_IDP(x, o, &cell, off, len, shift) : CxKWFFTH80_IDP(x, o, &cell, off, len, shift);
            if (form == 2) {
                // The forwarding export takes no offset, length or shift, so it can be compared
                // just where the record has the defaults: n = 8 with 0, 8, 0 is run, n = 8 with
                // length 12 is skipped. No head has run yet in this pass, so the release at the
                // bottom is not missed.
                if (off != 0 || len != n || shift != 0) continue;
                rc = re ? ReKWFFTH(x, o, &cell) : CxKWFFTH(x, o, &cell);
            }
            got = o.values<complexnum>();
        } else if (kind == "rehc" || kind == "invrehc") {
            // The half-complex heads are tested in two forms, so the third pass has nothing to
            // call.
            if (form == 2) continue;
            const bool fwd = kind == "rehc";
            // A separate copy of the input is kept in order to detect a head that writes to its
            // argument.
            const std::vector<double> in = Signal(n, fwd ? 1 : 4);
            HostArray x = HostArray::Of(in);
            if (fwd)
                rc = form == 0 ? ReKWFFTHCH(x, out, &cell) : ReKWFFTHCH_IDP(x, out, &cell);
            else
                rc = form == 0 ? InvReKWFFTHCH(x, out, &cell) : InvReKWFFTHCH_IDP(x, out, &cell);
            // The comparison is exact because an untouched array has to return identical values; a
            // tolerance could hide a scaling that was applied and undone.
            EXPECT_EQ(x.values<double>(), in) << "input changed by " << Label(c, fname);
            // Real results are lifted to complex numbers with zero imaginary part, so one
            // comparison routine serves real and complex heads.
            got = AsComplex(out.values<double>());
        } else if (kind == "invre80" || kind == "invcx80") {
            // For the inverse kinds the second parameter is the shift flag, not an offset as in
            // the forward kinds above.
            const int shift = c.p[1];
            // This spectrum has no conjugate symmetry. The real inverse still has a defined
            // result, since it reads just the lower half of the bins.
            const std::vector<complexnum> in = CSignal(n, 3);
            HostArray X = HostArray::Of(in);
            if (kind == "invre80") {
                if (form == 0) rc = InvReKWFFTH80(X, out, &cell, shift);
                if (form == 1) rc = InvReKWFFTH80_IDP(X, out, &cell, shift);
                if (form == 2) {
                    // The forwarding inverse has no shift argument, so records with a shift are
                    // left to the other two forms.
                    if (shift) continue;
                    rc = InvReKWFFTH(X, out, &cell);
                }
                got = AsComplex(out.values<double>());
            } else {
                HostArray o = HostArray::Output<complexnum>();
                if (form == 0) rc = InvCxKWFFTH80(X, o, &cell, shift);
                if (form == 1) rc = InvCxKWFFTH80_IDP(X, o, &cell, shift);
                if (form == 2) {
                    if (shift) continue;
                    rc = InvCxKWFFTH(X, o, &cell);
                }
                got = o.values<complexnum>();
            }
            const std::vector<complexnum> after = X.values<complexnum>();
            // Comparing bytes needs no equality operator for the complex type and is stricter than
            // one: it would even notice a 0.0 that became -0.0.
            EXPECT_EQ(std::memcmp(after.data(), in.data(), in.size() * sizeof(complexnum)), 0)
                << "input changed by " << Label(c, fname);
        } else {
            // Records of 2-D kinds leave here before any head has run, which lets the test pass
            // each record to both runners.
            return;
        }
        // A non-fatal check is used so that the release below still runs after a wrong status;
        // otherwise the table would stay referenced and disturb later tests.
        EXPECT_EQ(rc, 0) << Label(c, fname);
        ExpectMatches(c, got, Label(c, fname));
        if (form == 1) {
            // A successful _IDP call must leave its table in the cell, and the release must set
            // the cell back to null so that it can be used again.
            EXPECT_NE(cell, nullptr);
            EXPECT_EQ(TransformUnreserveProc(&cell), 0);
            EXPECT_EQ(cell, nullptr);
        } else {
            ReleasePlainSites();
        }
    }
}

void RunCase2D(const RefCase &c) {
    const std::string kind = c.kind;
    for (int form = 0; form < 2; ++form) {
        // The plain heads keep one cell for each dimension, while the _IDP heads keep both
        // dimensions in the first cell and leave the second unused.
        InstanceCell cells[2] = {nullptr, nullptr};
        int32_t rc = 0;
        std::vector<complexnum> got;
        const char *fname = form == 0 ? "plain" : "idp";
        if (kind == "re2d" || kind == "cx2d") {
            // The parameters are input rows and columns, the row and column at which the block
            // starts, the output rows and columns, and the shift flag.
            const int xr = c.p[0], xc = c.p[1], ro = c.p[2], co = c.p[3], R = c.p[4], C = c.p[5], sh = c.p[6];
            HostArray x = kind == "re2d" ? HostArray::Matrix(xr, xc, Signal(int64_t(xr) * xc, 1))
                                         : HostArray::Matrix(xr, xc, CSignal(int64_t(xr) * xc, 2));
            HostArray o = HostArray::Output<complexnum>(2);
            if (kind == "re2d")
                rc = form == 0 ? ReFFT2D_H(x, ro, co, R, C, sh, o, &cells[0], &cells[1])
                               : ReFFT2D_H_IDP(x, ro, co, R, C, sh, o, &cells[0]);
            else
                rc = form == 0 ? CxFFT2D_H(x, ro, co, R, C, sh, o, &cells[0], &cells[1])
                               : CxFFT2D_H_IDP(x, ro, co, R, C, sh, o, &cells[0]);
            // The number of elements is the same for RxC and CxR, so a swapped shape has to be
            // caught through the extents.
            EXPECT_EQ(o.dims(2), (std::vector<int32_t>{R, C})) << Label(c, fname);
            got = o.values<complexnum>(2);
        } else if (kind == "reinv2d" || kind == "cxinv2d") {
            const int R = c.p[0], C = c.p[1], sh = c.p[2];
            std::vector<complexnum> in;
            if (kind == "reinv2d") {
                // The centred spectrum of the real matrix Signal(R*C, 5), made
                // with the forward head (checked against fft2 above).
                HostArray m = HostArray::Matrix(R, C, Signal(int64_t(R) * C, 5));
                HostArray spec = HostArray::Output<complexnum>(2);
                // The preparation uses a cell of its own and gives it back at once, so the inverse
                // under test gets its tables through its own cells.
                InstanceCell t = nullptr;
                // This assertion is fatal because without a spectrum there is no input for the
                // inverse; it ends this record and not the whole test.
                ASSERT_EQ(ReFFT2D_H_IDP(m, 0, 0, R, C, sh, spec, &t), 0);
                TransformUnreserveProc(&t);
                in = spec.values<complexnum>(2);
            } else {
                in = CSignal(int64_t(R) * C, 3);
            }
            HostArray X = HostArray::Matrix(R, C, in);
            if (kind == "reinv2d") {
                HostArray o = HostArray::Output<double>(2);
                rc = form == 0 ? ReInvFFT2D_H(X, sh, o, &cells[0], &cells[1]) : ReInvFFT2D_H_IDP(X, sh, o, &cells[0]);
                EXPECT_EQ(o.dims(2), (std::vector<int32_t>{R, C}));
                got = AsComplex(o.values<double>(2));
            } else {
                HostArray o = HostArray::Output<complexnum>(2);
                rc = form == 0 ? CxInvFFT2D_H(X, sh, o, &cells[0], &cells[1]) : CxInvFFT2D_H_IDP(X, sh, o, &cells[0]);
                EXPECT_EQ(o.dims(2), (std::vector<int32_t>{R, C}));
                got = o.values<complexnum>(2);
            }
        } else {
            // The counterpart of the exit in RunCase1D: here the 1-D records leave without calling
            // a head.
            return;
        }
        EXPECT_EQ(rc, 0) << Label(c, fname);
        ExpectMatches(c, got, Label(c, fname));
        if (form == 1) {
            // One call is enough for two dimensions because the _IDP cell owns both tables.
            EXPECT_EQ(TransformUnreserveProc(&cells[0]), 0);
        } else {
            ReleasePlainSites();
        }
    }
}

TEST(FFTHeads, AgainstNumpy) {
    StandInCleanupReset();
    int run = 0;
    for (const RefCase &c : kFFTRef) {
        RunCase1D(c);
        RunCase2D(c);
        ++run;
    }
    EXPECT_EQ(run, static_cast<int>(sizeof kFFTRef / sizeof kFFTRef[0]));
    // Prints the largest error for each kind and then clears the collecting map, so later users of
    // the map start from nothing.
    PrintWorstErrors("FFT heads against numpy");
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

// ---------------------------------------------------------------- checks

TEST(FFTHeads, ArgumentChecksEmptyTheOutput) {
    // Five samples make 4 the last valid offset, so 5 tests the first invalid one and -1 the other
    // side.
    HostArray x5 = HostArray::Of(Signal(5, 1));
    HostArray z5 = HostArray::Of(CSignal(5, 2));
    // An array without a data block and an array with zero elements are different host states, yet
    // both must be reported as empty.
    HostArray none = HostArray::NullBlock();
    HostArray zero = HostArray::Of(std::vector<double>{});
    // Three codes are told apart: -20017 for an offset outside the input, -20115 for a length
    // below 1 and -20003 for empty input. The empty case with offset 0 also fixes the order of the
    // checks: with n = 0 the offset is not below n either, but the expected answer is -20003.
    ExpectRefused({
        {"ReKWFFTH80 offset n", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH80(x5, o, c, 5, 4, 0); }, -20017},
        {"ReKWFFTH80 offset -1", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH80(x5, o, c, -1, 4, 0); }, -20017},
        {"ReKWFFTH80 length 0", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH80(x5, o, c, 0, 0, 0); }, -20115},
        {"ReKWFFTH80 empty", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH80(zero, o, c, 0, 4, 0); }, -20003},
        {"ReKWFFTH80_IDP offset n", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH80_IDP(x5, o, c, 5, 4, 0); }, -20017},
        {"CxKWFFTH80 offset n", [&](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH80(z5, o, c, 5, 4, 0); }, -20017},
        {"CxKWFFTH80 offset -1", [&](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH80(z5, o, c, -1, 4, 0); }, -20017},
        {"CxKWFFTH80 length 0", [&](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH80(z5, o, c, 0, 0, 1); }, -20115},
        {"CxKWFFTH80_IDP length -3", [&](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH80_IDP(z5, o, c, 0, -3, 1); }, -20115},
        {"ReKWFFTH empty", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH(zero, o, c); }, -20003},
        {"ReKWFFTH null block", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH(none, o, c); }, -20003},
        {"CxKWFFTH null block", [&](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH(none, o, c); }, -20003},
        {"ReKWFFTHCH empty", [&](HostArrayHandle o, InstanceCell *c) { return ReKWFFTHCH(zero, o, c); }, -20003},
        {"InvReKWFFTHCH empty", [&](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTHCH_IDP(zero, o, c); }, -20003},
        {"InvReKWFFTH80 empty", [&](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTH80(none, o, c, 1); }, -20003},
        {"InvReKWFFTH empty", [&](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTH(none, o, c); }, -20003},
        {"InvCxKWFFTH80 empty", [&](HostArrayHandle o, InstanceCell *c) { return InvCxKWFFTH80_IDP(none, o, c, 0); }, -20003},
        {"InvCxKWFFTH empty", [&](HostArrayHandle o, InstanceCell *c) { return InvCxKWFFTH(none, o, c); }, -20003},
    });
    // Plain heads are among the refused calls, so this shows that a refusal registers nothing with
    // the host.
    EXPECT_EQ(StandInCleanupLive(), 0);
}

TEST(FFTHeads, TwoDimensionalChecks) {
    // With two rows and three columns a check that mixes up the dimensions is noticed: column
    // offset 2 is valid while row offset 2 is not.
    HostArray x = HostArray::Matrix(2, 3, Signal(6, 1));
    HostArray z = HostArray::Matrix(2, 3, CSignal(6, 2));
    HostArray empty = HostArray::Matrix(0, 3, std::vector<double>{});
    struct Case {
        const char *what;
        int ro, co, rows, cols;
        int32_t code;
    };
    // An offset equal to its extent is the first invalid value. A bad output size has its own code
    // here, -20008, which differs from the 1-D length code.
    const Case cases[] = {
        {"row offset 2 of 2 rows", 2, 0, 4, 4, -20017}, {"column offset 3 of 3", 0, 3, 4, 4, -20017},
        {"rows 0", 0, 0, 0, 4, -20008},                  {"cols -1", 0, 0, 4, -1, -20008},
        {"negative row offset", -1, 0, 4, 4, -20017},    {"negative column offset", 0, -2, 4, 4, -20017},
    };
    for (const Case &c : cases) {
        // Forms 0 and 1 are the real heads, 2 and 3 the complex ones; even numbers are plain and
        // odd ones _IDP. The shift flag is 0 for plain and 1 for _IDP, so the checks are seen with
        // both settings.
        for (int form = 0; form < 4; ++form) {
            HostArray out = HostArray::Output<complexnum>(2);
            InstanceCell a = nullptr, b = nullptr;
            int32_t rc;
            switch (form) {
                case 0: rc = ReFFT2D_H(x, c.ro, c.co, c.rows, c.cols, 0, out, &a, &b); break;
                case 1: rc = ReFFT2D_H_IDP(x, c.ro, c.co, c.rows, c.cols, 1, out, &a); break;
                case 2: rc = CxFFT2D_H(z, c.ro, c.co, c.rows, c.cols, 0, out, &a, &b); break;
                default: rc = CxFFT2D_H_IDP(z, c.ro, c.co, c.rows, c.cols, 1, out, &a); break;
            }
            EXPECT_EQ(rc, c.code) << c.what << " form " << form;
            EXPECT_TRUE(IsEmptied(out, 2)) << c.what << " form " << form;
            // Odd forms own their cell and are released by hand. The host release that follows
            // covers the even forms and, after an odd one, also confirms that nothing was
            // registered.
            if (form % 2) TransformUnreserveProc(&a);
            ReleasePlainSites();
        }
    }
    HostArray out = HostArray::Output<complexnum>(2);
    InstanceCell a = nullptr, b = nullptr;
    // Row offset 0 is not below the zero rows either, so the expected -20003 shows that emptiness
    // is tested before the offsets, as in one dimension.
    EXPECT_EQ(ReFFT2D_H(empty, 0, 0, 2, 2, 0, out, &a, &b), -20003);
    EXPECT_TRUE(IsEmptied(out, 2));
    EXPECT_EQ(CxInvFFT2D_H(empty, 0, out, &a, &b), -20003);
    EXPECT_TRUE(IsEmptied(out, 2));
    // The real inverse writes doubles, so it needs an output of that type instead of the complex
    // one used above.
    HostArray rout = HostArray::Output<double>(2);
    EXPECT_EQ(ReInvFFT2D_H_IDP(empty, 1, rout, &a), -20003);
    EXPECT_TRUE(IsEmptied(rout, 2));
    // Checked once at the end, as no refused call may leave a table in either cell.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

// ---------------------------------------------------------------- behaviour

TEST(FFTHeads, ShiftPutsBinZeroInTheMiddle) {
    // An impulse at sample 1 has bin k = e^(-2 pi i k/n); with the shift,
    // index j holds bin (j - n/2) mod n.
    for (int n : {4, 5}) {
        std::vector<double> x(n, 0.0);
        // The impulse sits at sample 1 because one at sample 0 would give the value 1 in all bins
        // and hide their order.
        x[1] = 1.0;
        HostArray in = HostArray::Of(x);
        HostArray out = HostArray::Output<complexnum>();
        InstanceCell cell = nullptr;
        ASSERT_EQ(ReKWFFTH80_IDP(in, out, &cell, 0, n, 1), 0);
        const std::vector<complexnum> v = out.values<complexnum>();
        for (int j = 0; j < n; ++j) {
            // The remainder in C++ keeps the sign of the dividend, so n is added and the remainder
            // taken again. For n = 5, index 0 gives -2, then 3, and index 2 gives bin 0; for n =
            // 4, index 0 gives bin 2.
            const int bin = ((j - n / 2) % n + n) % n;
            const double a = -2 * M_PI * bin / n;
            EXPECT_NEAR(v[j].re, std::cos(a), 1e-15) << "n " << n << " index " << j;
            EXPECT_NEAR(v[j].im, std::sin(a), 1e-15) << "n " << n << " index " << j;
        }
        // Bin 0 is the sum of the samples, here 1. The position n/2 is written out so that the
        // check does not rest on the index formula above.
        EXPECT_DOUBLE_EQ(v[n / 2].re, 1.0);  // bin 0
        TransformUnreserveProc(&cell);
    }
}

TEST(FFTHeads, RoundTrips) {
    // The lengths cover the trivial case, small and large composite numbers and the primes 23 and
    // 97.
    for (int n : {1, 6, 23, 97, 1000}) {
        const std::vector<double> x = Signal(n, 7);
        HostArray in = HostArray::Of(x);
        HostArray hc = HostArray::Output<double>();
        HostArray back = HostArray::Output<double>();
        // The first cell serves the forward heads and the second the inverses. Both go on from the
        // real to the complex pair at the same length.
        InstanceCell c1 = nullptr, c2 = nullptr;
        ASSERT_EQ(ReKWFFTHCH(in, hc, &c1), 0);
        ASSERT_EQ(InvReKWFFTHCH(hc, back, &c2), 0);
        const std::vector<double> y = back.values<double>();
        for (int j = 0; j < n; ++j) EXPECT_NEAR(y[j], x[j], 1e-14) << n;

        const std::vector<complexnum> z = CSignal(n, 8);
        HostArray zin = HostArray::Of(z);
        HostArray spec = HostArray::Output<complexnum>();
        HostArray zback = HostArray::Output<complexnum>();
        ASSERT_EQ(CxKWFFTH80(zin, spec, &c1, 0, n, 1), 0);
        // Odd lengths make this more than a repeat of the shift: for n = 6, moving by 3 twice
        // restores the order, but for n = 23 moving by 11 twice gives 22. The inverse must
        // therefore move the bins by 12, not by 11 again.
        ASSERT_EQ(InvCxKWFFTH80(spec, zback, &c2, 1), 0);
        const std::vector<complexnum> w = zback.values<complexnum>();
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(w[j].re, z[j].re, 1e-14) << n;
            EXPECT_NEAR(w[j].im, z[j].im, 1e-14) << n;
        }
        ReleasePlainSites();
    }
}

TEST(FFTHeads, InverseHalfComplexKeepsItsInput) {
    // The inverse real transform works on a copy: the caller's half-complex
    // array is not left holding the scaled Hartley butterflies.
    const std::vector<double> y = {4.0, 1.0, -2.0, 0.5, 3.0, -1.0};
    for (int form = 0; form < 2; ++form) {
        HostArray in = HostArray::Of(y);
        HostArray out = HostArray::Output<double>();
        InstanceCell cell = nullptr;
        ASSERT_EQ(form == 0 ? InvReKWFFTHCH(in, out, &cell) : InvReKWFFTHCH_IDP(in, out, &cell), 0);
        // Equality is exact, since an input that is not written to comes back bit for bit.
        EXPECT_EQ(in.values<double>(), y);
        // The plain cell is not released here but after the loop, where the host releases the
        // registered ones.
        if (form == 1) TransformUnreserveProc(&cell);
    }
    ReleasePlainSites();
}

TEST(FFTHeads, InverseRealReadsOnlyTheLowerBins) {
    // Bins above n/2 and the imaginary parts of bins 0 and n/2 are not read.
    const int n = 6;
    std::vector<complexnum> X = CSignal(n, 3);
    HostArray a = HostArray::Of(X);
    // With n = 6 this overwrites bins 4 and 5 with values in the thousands, so a single read of
    // them would change the output far beyond rounding.
    for (int k = n / 2 + 1; k < n; ++k) X[k] = {1e3 * k, -7.0};
    X[0].im = 55.0;
    X[n / 2].im = -9.0;
    // Made after the edits, while the first array was made before them; the two differ just in the
    // entries that should be ignored.
    HostArray b = HostArray::Of(X);
    HostArray oa = HostArray::Output<double>(), ob = HostArray::Output<double>();
    InstanceCell cell = nullptr;
    // The shift is 0, so bin k sits at index k and the edits above hit the intended bins.
    ASSERT_EQ(InvReKWFFTH80(a, oa, &cell, 0), 0);
    ASSERT_EQ(InvReKWFFTH80(b, ob, &cell, 0), 0);
    // No tolerance is needed: if the ignored entries are not read, both calls do the same
    // arithmetic on the same numbers.
    EXPECT_EQ(oa.values<double>(), ob.values<double>());
    ReleasePlainSites();
}

TEST(FFTHeads, OneByOneBlockCopiesTheElement) {
    HostArray x = HostArray::Matrix(3, 4, Signal(12, 1));
    HostArray out = HostArray::Output<complexnum>(2);
    InstanceCell a = nullptr, b = nullptr;
    // The block starts at row 1, column 2 and is one element in size. A transform of length 1
    // returns its input, so the result must be that element.
    ASSERT_EQ(ReFFT2D_H(x, 1, 2, 1, 1, 0, out, &a, &b), 0);
    const std::vector<complexnum> v = out.values<complexnum>(2);
    ASSERT_EQ(v.size(), 1u);
    // The matrix is filled row by row with four columns, so the element is sample 1 * 4 + 2 = 6,
    // about 0.385. It must come through unchanged, hence the exact comparison.
    EXPECT_EQ(v[0].re, Sig(1 * 4 + 2, 1));
    EXPECT_EQ(v[0].im, 0.0);
    ReleasePlainSites();
}

// ---------------------------------------------------------------- call-site tables

TEST(FFTHeads, PlainHeadKeepsItsTable) {
    // The numbers below are totals since the last reset, so the counters must start at zero here.
    StandInCleanupReset();
    HostArray x = HostArray::Of(Signal(16, 1));
    HostArray out = HostArray::Output<complexnum>();
    InstanceCell cell = nullptr;
    ASSERT_EQ(ReKWFFTH80(x, out, &cell, 0, 8, 0), 0);
    // The cell's content is what gets registered with the host. Its value is kept in order to see
    // later whether the same holder is still in place.
    void *holder = cell;
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);
    EXPECT_EQ(StandInCleanupIsRegistered(holder), 1);
    // Same length: nothing allocated, nothing registered.
    const int64_t allocs = StandInAllocCalls();
    ASSERT_EQ(ReKWFFTH80(x, out, &cell, 0, 8, 0), 0);
    // The comparison is made when the allocation hook is compiled in, as the counter depends on
    // it.
    if (testhost::AllocHookEnabled()) {
        EXPECT_EQ(StandInAllocCalls(), allocs) << "a repeated length built something";
    }
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);
    // New length: same holder, still registered once.
    ASSERT_EQ(ReKWFFTH80(x, out, &cell, 0, 12, 0), 0);
    EXPECT_EQ(cell, holder);
    // Registration belongs to the holder and not to the length: a second entry for the same holder
    // would make the host release it twice.
    EXPECT_EQ(StandInCleanupRegisterCalls(), 1);
    // A new length whose table cannot be made: -20001, empty output, the
    // holder withdrawn and the cell cleared.
    if (testhost::AllocHookEnabled()) {
        // The first allocation of the next call is made to fail. Length 10 has not been used in
        // this test, so the call has to build a table and cannot get by with the one it holds.
        StandInFailAllocAt(1);
        EXPECT_EQ(ReKWFFTH80(x, out, &cell, 0, 10, 0), -20001);
        // The fault is switched off before the checks, so that it cannot hit an allocation made by
        // later calls.
        StandInFailAllocAt(0);
        EXPECT_TRUE(IsEmptied(out));
        EXPECT_EQ(cell, nullptr);
        // The holder leaves the host's list when the cell is cleared; an entry left behind would
        // make the host release something that is gone.
        EXPECT_EQ(StandInCleanupWithdrawCalls(), 1);
        EXPECT_EQ(StandInCleanupLive(), 0);
        // The next call starts afresh and registers again.
        ASSERT_EQ(ReKWFFTH80(x, out, &cell, 0, 10, 0), 0);
        // The failed call dropped the old holder, so the new one is registered as a second entry
        // in the count although one site is involved.
        EXPECT_EQ(StandInCleanupRegisterCalls(), 2);
    }
    ReleasePlainSites();
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

TEST(FFTHeads, IDPHeadsNeverCallTheRegistry) {
    StandInCleanupReset();
    HostArray x = HostArray::Of(Signal(12, 1));
    HostArray z = HostArray::Of(CSignal(12, 2));
    HostArray m = HostArray::Matrix(3, 4, Signal(12, 1));
    HostArray out = HostArray::Output<complexnum>();
    HostArray rout = HostArray::Output<double>();
    HostArray out2 = HostArray::Output<complexnum>(2);
    // One cell is taken through real, half-complex and complex heads, the lengths 12 and 7, and
    // finally a matrix, so it also changes from one table to two.
    InstanceCell cell = nullptr;
    ASSERT_EQ(ReKWFFTH80_IDP(x, out, &cell, 0, 12, 0), 0);
    ASSERT_EQ(ReKWFFTHCH_IDP(x, rout, &cell), 0);
    ASSERT_EQ(InvReKWFFTHCH_IDP(x, rout, &cell), 0);
    ASSERT_EQ(CxKWFFTH80_IDP(z, out, &cell, 0, 7, 1), 0);
    ASSERT_EQ(InvCxKWFFTH80_IDP(z, out, &cell, 1), 0);
    ASSERT_EQ(InvReKWFFTH80_IDP(z, rout, &cell, 0), 0);
    ASSERT_EQ(ReFFT2D_H_IDP(m, 0, 0, 3, 4, 0, out2, &cell), 0);
    HostArray back = HostArray::Output<complexnum>(2);
    // The forward call's output is the input here. The shift flags differ, which does not matter
    // because just the status and the registry log are examined.
    ASSERT_EQ(CxInvFFT2D_H_IDP(out2, 1, back, &cell), 0);
    // The log stays empty for successful calls and changes of length alike. The check stands
    // before the release so that it covers the heads alone.
    EXPECT_EQ(StandInCleanupLogSize(), 0);
    EXPECT_EQ(TransformUnreserveProc(&cell), 0);
    EXPECT_EQ(cell, nullptr);
    // Releasing again, or a null cell address: 0 and nothing happens.
    EXPECT_EQ(TransformUnreserveProc(&cell), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(TransformUnreserveProc(nullptr), 0);
}

TEST(FFTHeads, ReleasedSitesLeaveNoTableReference) {
    HostArray x = HostArray::Of(Signal(1009, 1));
    HostArray m = HostArray::Matrix(6, 53, Signal(6 * 53, 1));
    HostArray out = HostArray::Output<complexnum>();
    HostArray out2 = HostArray::Output<complexnum>(2);
    InstanceCell plain = nullptr, idp = nullptr, c1 = nullptr, c2 = nullptr, i2 = nullptr;
    ASSERT_EQ(ReKWFFTH80(x, out, &plain, 0, 1009, 0), 0);
    HostArray spec = HostArray::Output<complexnum>();
    // The complex output of the first call serves as the input here, cut from 1009 to 97 points.
    ASSERT_EQ(CxKWFFTH80_IDP(out, spec, &idp, 0, 97, 1), 0);
    ASSERT_EQ(ReFFT2D_H(m, 0, 0, 6, 53, 1, out2, &c1, &c2), 0);
    // The 6x53 matrix is taken to 8x47, one side padded and one cut. All lengths in this test
    // differ, so each count below can be traced to a single site.
    ASSERT_EQ(ReFFT2D_H_IDP(m, 0, 0, 8, 47, 0, out2, &i2), 0);
    // Exactly one reference for each length shows that a site holds its table once; two would mean
    // that one release is not enough.
    EXPECT_EQ(CachedReferences(1009), 1);
    EXPECT_EQ(CachedReferences(97), 1);
    EXPECT_EQ(CachedReferences(53), 1);
    EXPECT_EQ(CachedReferences(6), 1);
    EXPECT_EQ(CachedReferences(47), 1);
    EXPECT_EQ(CachedReferences(8), 1);
    // This frees the plain cells alone. The _IDP cells are unknown to the host and need the two
    // explicit calls that follow.
    StandInReleaseAll();
    EXPECT_EQ(TransformUnreserveProc(&idp), 0);
    EXPECT_EQ(TransformUnreserveProc(&i2), 0);
    // 1008, 96 and 52 are one less than the primes 1009, 97 and 53, the length of the convolution
    // in Rader's algorithm. Probing them shows an inner table that stayed behind after its outer
    // one was released.
    for (int32_t n : {1009, 1008, 97, 96, 53, 52, 6, 47, 8}) EXPECT_EQ(CachedReferences(n), 0) << n;
}

// ---------------------------------------------------------------- failure protocol

struct Head {
    const char *name;
    // 10 selects an output of doubles in OutputFor, and the list uses 13 for complex results; it
    // has to match what the head writes.
    int32_t outType;
    // Also passed to the emptiness check, which needs to know how many dimensions the output has.
    int outRank;
    // Runs the head on fresh call sites into `out`, releases the sites.
    std::function<int32_t(HostArrayHandle out)> run;
};

// The callables store handles taken from the four arrays and do not keep them alive, so the arrays
// must outlive the vector. The offsets rely on the sizes passed by the sweeps: offset 2 and length
// 9 on 7 samples leave 5 samples, so the rest has to be padded.
std::vector<Head> AllHeads(const HostArray &x, const HostArray &z, const HostArray &m, const HostArray &zm) {
    // The status is saved before the release so that cleaning up cannot change it. Starting with a
    // null cell forces each run through the creation of its holder, where failures are of
    // interest.
    auto plain1 = [](auto f) {
        return [f](HostArrayHandle o) {
            InstanceCell c = nullptr;
            const int32_t rc = f(o, &c);
            StandInReleaseAll();
            return rc;
        };
    };
    // Serves both ranks, since an _IDP head takes a single cell even for a matrix. The release
    // also follows failed runs and accepts a cell that is null.
    auto idp = [](auto f) {
        return [f](HostArrayHandle o) {
            InstanceCell c = nullptr;
            const int32_t rc = f(o, &c);
            TransformUnreserveProc(&c);
            return rc;
        };
    };
    // Two cells give two holders, so a failure can strike when the first is already in place; the
    // host release then has to clean up what remains.
    auto plain2 = [](auto f) {
        return [f](HostArrayHandle o) {
            InstanceCell a = nullptr, b = nullptr;
            const int32_t rc = f(o, &a, &b);
            StandInReleaseAll();
            return rc;
        };
    };
    // Handles are taken out here so that the lambdas can capture them by value and not refer to
    // the parameters, which end with this function.
    const HostArrayHandle X = x, Z = z, M = m, ZM = zm;
    // The entries mix padded, cut, prime and composite lengths and both shift settings, so that
    // the sweeps meet different ways of building tables.
    return {
        {"ReKWFFTH80 padded", 13, 1, plain1([X](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH80(X, o, c, 2, 9, 1); })},
        {"ReKWFFTH", 13, 1, plain1([X](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH(X, o, c); })},
        {"ReKWFFTH80_IDP", 13, 1, idp([X](HostArrayHandle o, InstanceCell *c) { return ReKWFFTH80_IDP(X, o, c, 1, 53, 0); })},
        {"ReKWFFTHCH", 10, 1, plain1([X](HostArrayHandle o, InstanceCell *c) { return ReKWFFTHCH(X, o, c); })},
        {"ReKWFFTHCH_IDP", 10, 1, idp([X](HostArrayHandle o, InstanceCell *c) { return ReKWFFTHCH_IDP(X, o, c); })},
        {"InvReKWFFTHCH", 10, 1, plain1([X](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTHCH(X, o, c); })},
        {"InvReKWFFTHCH_IDP", 10, 1, idp([X](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTHCH_IDP(X, o, c); })},
        {"InvReKWFFTH80", 10, 1, plain1([Z](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTH80(Z, o, c, 1); })},
        {"InvReKWFFTH", 10, 1, plain1([Z](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTH(Z, o, c); })},
        {"InvReKWFFTH80_IDP", 10, 1, idp([Z](HostArrayHandle o, InstanceCell *c) { return InvReKWFFTH80_IDP(Z, o, c, 0); })},
        {"CxKWFFTH80 padded shift", 13, 1, plain1([Z](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH80(Z, o, c, 3, 10, 1); })},
        {"CxKWFFTH", 13, 1, plain1([Z](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH(Z, o, c); })},
        {"CxKWFFTH80_IDP", 13, 1, idp([Z](HostArrayHandle o, InstanceCell *c) { return CxKWFFTH80_IDP(Z, o, c, 0, 47, 1); })},
        {"InvCxKWFFTH80 shift", 13, 1, plain1([Z](HostArrayHandle o, InstanceCell *c) { return InvCxKWFFTH80(Z, o, c, 1); })},
        {"InvCxKWFFTH", 13, 1, plain1([Z](HostArrayHandle o, InstanceCell *c) { return InvCxKWFFTH(Z, o, c); })},
        {"InvCxKWFFTH80_IDP", 13, 1, idp([Z](HostArrayHandle o, InstanceCell *c) { return InvCxKWFFTH80_IDP(Z, o, c, 1); })},
        {"ReFFT2D_H", 13, 2, plain2([M](HostArrayHandle o, InstanceCell *a, InstanceCell *b) { return ReFFT2D_H(M, 0, 1, 5, 3, 1, o, a, b); })},
        {"ReFFT2D_H_IDP", 13, 2, idp([M](HostArrayHandle o, InstanceCell *c) { return ReFFT2D_H_IDP(M, 0, 0, 2, 2, 0, o, c); })},
        {"CxFFT2D_H", 13, 2, plain2([ZM](HostArrayHandle o, InstanceCell *a, InstanceCell *b) { return CxFFT2D_H(ZM, 1, 0, 4, 5, 1, o, a, b); })},
        {"CxFFT2D_H_IDP", 13, 2, idp([ZM](HostArrayHandle o, InstanceCell *c) { return CxFFT2D_H_IDP(ZM, 0, 0, 3, 4, 0, o, c); })},
        {"ReInvFFT2D_H", 10, 2, plain2([ZM](HostArrayHandle o, InstanceCell *a, InstanceCell *b) { return ReInvFFT2D_H(ZM, 1, o, a, b); })},
        {"ReInvFFT2D_H_IDP", 10, 2, idp([ZM](HostArrayHandle o, InstanceCell *c) { return ReInvFFT2D_H_IDP(ZM, 0, o, c); })},
        {"CxInvFFT2D_H", 13, 2, plain2([ZM](HostArrayHandle o, InstanceCell *a, InstanceCell *b) { return CxInvFFT2D_H(ZM, 0, o, a, b); })},
        {"CxInvFFT2D_H_IDP", 13, 2, idp([ZM](HostArrayHandle o, InstanceCell *c) { return CxInvFFT2D_H_IDP(ZM, 1, o, c); })},
    };
}

// Anything but 10 yields a complex output, so a new result type would need a branch of its own.
HostArray OutputFor(const Head &h) {
    return h.outType == 10 ? HostArray::Output<double>(h.outRank) : HostArray::Output<complexnum>(h.outRank);
}

TEST(FFTHeads, FailedResizeReturnsTheHostStatus) {
    HostArray x = HostArray::Of(Signal(7, 1));
    HostArray z = HostArray::Of(CSignal(6, 2));
    HostArray m = HostArray::Matrix(3, 4, Signal(12, 1));
    HostArray zm = HostArray::Matrix(3, 4, CSignal(12, 2));
    for (const Head &h : AllHeads(x, z, m, zm)) {
        // A positive and a negative status are used to show that the host's value comes back as it
        // is, whatever its sign.
        for (int32_t status : {7, -3}) {
            // A new output for each status keeps the state left by one sweep out of the next.
            HostArray out = OutputFor(h);
            const int64_t resizes = testhost::SweepResizeFailures(
                [&] { return h.run(out); }, status, [&](int64_t k, int32_t rc) {
                    EXPECT_EQ(rc, status) << h.name << " resize " << k;
                    EXPECT_TRUE(IsEmptied(out, h.outRank)) << h.name << " resize " << k;
                });
            // A head must ask for its output size once. The count guards the test as well: with no
            // resize found, the checks in the callback would not have run.
            EXPECT_EQ(resizes, 1) << h.name;
        }
    }
    // The runs ended at different points, yet no plain holder may remain registered after any of
    // them.
    EXPECT_EQ(StandInCleanupLive(), 0);
}

TEST(FFTHeads, FailedAllocationGivesOutOfMemory) {
    // Without the hook no allocation can be made to fail, so the test is reported as skipped
    // instead of passing without having checked anything.
    if (!testhost::AllocHookEnabled()) GTEST_SKIP() << "allocation hook not compiled in";
    HostArray x = HostArray::Of(Signal(7, 1));
    HostArray z = HostArray::Of(CSignal(6, 2));
    HostArray m = HostArray::Matrix(3, 4, Signal(12, 1));
    HostArray zm = HostArray::Matrix(3, 4, CSignal(12, 2));
    for (const Head &h : AllHeads(x, z, m, zm)) {
        // Shared by the whole sweep and the final run, so the output must stay usable after being
        // emptied again and again.
        HostArray out = OutputFor(h);
        const int64_t allocs = testhost::SweepAllocFailures([&] { return h.run(out); }, [&](int64_t k, int32_t rc) {
            // Whichever allocation fails, the caller sees the same code, so the position of the
            // failure does not show in the status.
            EXPECT_EQ(rc, -20001) << h.name << " allocation " << k;
            EXPECT_TRUE(IsEmptied(out, h.outRank)) << h.name << " allocation " << k;
        });
        // At least one allocation must have been failed; with none the sweep would pass without
        // testing anything.
        EXPECT_GE(allocs, 1) << h.name;
        // After the sweep the head still works.
        EXPECT_EQ(h.run(out), 0) << h.name;
    }
    EXPECT_EQ(StandInCleanupLive(), 0);
    // Faults are counted by the host, so this covers wrong registry calls that the status of a
    // head does not reveal.
    EXPECT_EQ(StandInCleanupFaults(), 0);
}

}  // namespace
