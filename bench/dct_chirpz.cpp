// DCT-II and DST-I (cores and the _IDP heads) against FFTW's r2r transforms
// (REDFT10, RODFT00, FFTW_MEASURE on its own buffers, one thread) and
// pocketfft's plans, in ns per transform; then the chirp-z transform of
// n = 10^4 to M = 10^4 points by Bluestein against the direct O(n M) sum.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis.h"
#include "bench_util.h"
#include "fft/fft.h"
#include "standin_host.h"
#include "transforms/chirpz.h"
#include "transforms/dct.h"

#ifdef HAVE_FFTW
#include <fftw3.h>
#endif
#ifdef HAVE_POCKETFFT
#define POCKETFFT_NO_MULTITHREADING
#include <pocketfft.hpp>
#endif

namespace {

// Times in ns per transform. A library that is not built in leaves its column NAN, which carries
// through the ratios and the medians and prints as nan.
struct Row {
    int n;
    double core, head, fftw, pfft;
};

// Sorts its own copy, so the caller's order is kept. With the eleven lengths of Table it takes
// index 5, the sixth smallest; an even count would give the upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

Row TimeOne(int n, bool dst) {
    Row r{n, NAN, NAN, NAN, NAN};
    std::vector<double> x(n), out(n);
    for (int j = 0; j < n; ++j) x[j] = std::sin(0.37 * j) + 0.01 * j;
    // The table length depends on the transform as well as on n. Table and scratch are made once
    // out here, so the core's time covers the transform alone.
    const int64_t L = dst ? DstTableLength(n) : DctTableLength(n);
    FFTTable *t = CreateFFTTable(static_cast<int32_t>(L));
    std::vector<double> s(dst ? DstScratch(n) : DctScratch(n));
    r.core = bench::MedianNs([&] {
        if (dst)
            zmDST_1D(t, x.data(), n, out.data(), 1, 1, n, s.data());
        else
            zmDCT_1D(t, x.data(), n, out.data(), 1, 1, n, s.data());
        bench::gSink = out[1];
    });
    DestroyFFTTable(t);
    int32_t dims[1] = {n};
    StandInHandle in = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, dims, x.data());
    StandInHandle o = StandInNewNullBlock();
    // The cell outlives the timed calls, so whatever the head stores in it carries over from one
    // call to the next. It is released only after the last call.
    InstanceCell cell = nullptr;
    r.head = bench::MedianNs([&] { bench::gSink = dst ? DST_1DH_IDP(in, o, 0, &cell) : DCT_1DH_IDP(in, o, 0, &cell); });
    TransformUnreserveProc(&cell);
    StandInFreeArray(in);
    StandInFreeArray(o);
#ifdef HAVE_FFTW
    {
        double *a = fftw_alloc_real(n), *b = fftw_alloc_real(n);
        fftw_set_timelimit(1.0);
        fftw_plan p = fftw_plan_r2r_1d(n, a, b, dst ? FFTW_RODFT00 : FFTW_REDFT10, FFTW_MEASURE);
        // Planning with FFTW_MEASURE overwrites both buffers, so the input goes in after the plan
        // is made. The out-of-place plan leaves a intact, and one copy serves every call.
        std::copy(x.begin(), x.end(), a);
        r.fftw = bench::MedianNs([&] {
            fftw_execute(p);
            bench::gSink = b[1];
        });
        fftw_destroy_plan(p);
        fftw_free(a);
        fftw_free(b);
    }
#endif
#ifdef HAVE_POCKETFFT
    {
        std::vector<double> c(n);
        if (dst) {
            pocketfft::detail::T_dst1<double> plan(n);
            r.pfft = bench::MedianNs([&] {
                // The plan works in place, so each call starts from a fresh copy, whose cost is
                // part of the time. Without it the unscaled DST-I would grow by 2(n + 1) every two
                // calls, 34 for n = 16.
                std::copy(x.begin(), x.end(), c.begin());
                plan.exec(c.data(), 1.0, false, 1, false);
                bench::gSink = c[1];
            });
        } else {
            pocketfft::detail::T_dcst23<double> plan(n);
            r.pfft = bench::MedianNs([&] {
                std::copy(x.begin(), x.end(), c.begin());
                // Scale 1, orthonormal, type 2, cosine.
                plan.exec(c.data(), 1.0, true, 2, true);
                bench::gSink = c[1];
            });
        }
    }
#endif
    return r;
}

void Table(bool dst) {
    std::printf("\n%s (ns per transform)\n", dst ? "DST-I" : "DCT-II (orthonormal)");
    std::printf("%9s %11s %11s %11s %11s %10s %10s %10s\n", "n", "core", "_IDP head", "fftw", "pocketfft",
                "core/fftw", "head/fftw", "core/pfft");
    std::vector<double> rf, rh, rp;
    for (int n : {16, 64, 256, 1000, 1024, 1009, 4096, 10007, 65536, 100000, 1048576}) {
        const Row r = TimeOne(n, dst);
        std::printf("%9d %11.0f %11.0f %11.0f %11.0f %10.2f %10.2f %10.2f\n", r.n, r.core, r.head, r.fftw, r.pfft,
                    r.core / r.fftw, r.head / r.fftw, r.core / r.pfft);
        // Below 1 means ours is faster.
        rf.push_back(r.core / r.fftw);
        rh.push_back(r.head / r.fftw);
        rp.push_back(r.core / r.pfft);
    }
    std::printf("median ratios: core/fftw %.2f   head/fftw %.2f   core/pocketfft %.2f\n", Median(rf), Median(rh),
                Median(rp));
}

void ChirpZ() {
    const int n = 10000, M = 10000;
    std::vector<complexnum> x(n), out(M);
    for (int j = 0; j < n; ++j) x[j] = {std::sin(0.37 * j), std::cos(0.21 * j)};
    // Both have modulus one, so the points stay on the unit circle; M steps of W turn through 0.2
    // of it.
    const complexnum A{std::cos(0.1), std::sin(0.1)}, W{std::cos(-2 * M_PI * 0.2 / M), std::sin(-2 * M_PI * 0.2 / M)};
    const double blue = bench::BestNs([&] { zmCxChirpZT(A, W, x.data(), n, 1, out.data(), M); }, 0.2, 64);
    // The direct sum costs the same for every output: time 100 of the M
    // outputs and scale to M.
    const int part = 100;
    // With maxReps = 1 a batch is one call, or two if one takes under 0.05 s. The factor is 10000
    // / 100 = 100.
    const double direct =
        bench::BestNs([&] { zmCxChirpZT(A, W, x.data(), n, 0, out.data(), part); }, 0.05, 1) * (double(M) / part);
    std::printf("\nChirp-z, n = %d to M = %d (a zoom band of the unit circle)\n", n, M);
    std::printf("  Bluestein %12.0f ns   direct sum %14.0f ns (100 outputs timed, scaled to M)   speed-up %.0fx\n",
                blue, direct, direct / blue);
}

}  // namespace

// Each part builds and frees what it uses, so one can be left out without affecting the others.
int main() {
    std::printf("DCT and DST: ours (core and _IDP head through the stand-in host) vs FFTW r2r and pocketfft\n");
    Table(false);
    Table(true);
    ChirpZ();
    return 0;
}
