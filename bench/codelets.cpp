// Timing of the complex leaf codelets: ns per call of a batch of howmany
// r-point transforms (split arrays, unit strides, as the driver calls them at
// its last stage), next to FFTW's split-array batch of the same shape where
// FFTW is available. Radices with a four-lane (AVX2) codelet, which the
// engine's tables take where the CPU has AVX2, show it in the column "wide".
//
// Usage: bench_codelets [howmany]   (default 64)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_util.h"
#include "fft/codelets.h"
#include "fft/cx_wide.h"

#ifdef HAVE_FFTW
#include <fftw3.h>
#endif

using bench::gSink;
using bench::MedianNs;

int main(int argc, char **argv) {
  const int howmany = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
  std::mt19937_64 g(1);
  std::uniform_real_distribution<double> u(-1, 1);
  std::printf("complex leaf codelets, batch of %d transforms, unit strides\n", howmany);
#ifdef HAVE_FFTW
  std::printf("%5s %12s %12s %12s %14s %12s\n", "radix", "ns/call", "ns/transform", "wide ns/call", "FFTW ns/call",
              "ratio");
#else
  std::printf("%5s %12s %12s %12s\n", "radix", "ns/call", "ns/transform", "wide ns/call");
#endif
  for (int32_t r : kCodeletRadices) {
    const std::size_t n = static_cast<std::size_t>(r) * howmany;
    std::vector<double> xr(n), xi(n), yr(n), yi(n);
    for (std::size_t e = 0; e < n; ++e) {
      xr[e] = u(g);
      xi[e] = u(g);
    }
    const CxLeafFn leaf = CxLeafCodelets[r];
    const double ns = MedianNs([&] {
      leaf(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1, howmany);
      gSink = yr[0];
    });
    // The engine's codelet: the wide one where there is one.
    const CxLeafFn wide = CxWideLeafCodelet(r);
    const double nsWide = wide == nullptr ? ns : MedianNs([&] {
      wide(xr.data(), xi.data(), yr.data(), yi.data(), 1, 1, howmany);
      gSink = yr[0];
    });
#ifdef HAVE_FFTW
    double *fr = fftw_alloc_real(n), *fi = fftw_alloc_real(n), *gr = fftw_alloc_real(n), *gi = fftw_alloc_real(n);
    fftw_iodim dims = {r, howmany, 1};      // transform axis: input stride howmany, output stride 1
    fftw_iodim many = {howmany, 1, r};      // batch axis: input stride 1, output stride r
    fftw_plan plan = fftw_plan_guru_split_dft(1, &dims, 1, &many, fr, fi, gr, gi, FFTW_MEASURE);
    for (std::size_t e = 0; e < n; ++e) {
      fr[e] = xr[e];
      fi[e] = xi[e];
    }
    const double nsFftw = MedianNs([&] {
      fftw_execute_split_dft(plan, fr, fi, gr, gi);
      gSink = gr[0];
    });
    fftw_destroy_plan(plan);
    fftw_free(fr);
    fftw_free(fi);
    fftw_free(gr);
    fftw_free(gi);
    std::printf("%5d %12.1f %12.2f %12.1f %14.1f %12.2f\n", r, ns, ns / howmany, nsWide, nsFftw, nsWide / nsFftw);
#else
    std::printf("%5d %12.1f %12.2f %12.1f\n", r, ns, ns / howmany, nsWide);
#endif
  }
  return 0;
}
