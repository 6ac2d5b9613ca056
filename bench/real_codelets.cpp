// Timing of the real leaf codelets and real twiddle passes: ns per call of a
// batch of howmany r-point real transforms (unit strides, as the driver calls
// them at its last stage) and of one pass of radix r over r sub-spectra of
// length m, next to FFTW's batch of half-complex (R2HC) transforms of the same
// shape and FFTW's R2HC transform of length r*m where FFTW is available.
//
// Usage: bench_real_codelets [howmany [m]]   (defaults 64 and 64)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_util.h"
#include "fft/codelets.h"

#ifdef HAVE_FFTW
#include <fftw3.h>
#endif

using bench::gSink;
using bench::MedianNs;

#ifdef HAVE_FFTW
// ns per call of FFTW's real-to-real plan on a copy of x in the plan's own
// buffers fx, fy; the plan and the buffers are released afterwards.
static double FftwR2RNs(fftw_plan plan, double *fx, double *fy, const std::vector<double> &x) {
  std::copy(x.begin(), x.end(), fx);
  const double ns = MedianNs([&] {
    fftw_execute_r2r(plan, fx, fy);
    gSink = fy[0];
  });
  fftw_destroy_plan(plan);
  fftw_free(fx);
  fftw_free(fy);
  return ns;
}
#endif

int main(int argc, char **argv) {
  const int howmany = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
  const int m = argc > 2 ? std::max(1, std::atoi(argv[2])) : 64;
  std::mt19937_64 g(1);
  std::uniform_real_distribution<double> u(-1, 1);

  std::printf("real leaf codelets, batch of %d transforms, unit strides\n", howmany);
#ifdef HAVE_FFTW
  std::printf("%5s %12s %12s %14s %8s\n", "radix", "ns/call", "ns/transform", "FFTW ns/call", "ratio");
#else
  std::printf("%5s %12s %12s\n", "radix", "ns/call", "ns/transform");
#endif
  for (int32_t r : kCodeletRadices) {
    const std::size_t n = static_cast<std::size_t>(r) * howmany;
    std::vector<double> x(n), y(n);
    for (double &v : x) v = u(g);
    const RealLeafFn leaf = RealLeafCodelets[r];
    const double ns = MedianNs([&] {
      leaf(x.data(), y.data(), 1, 1, howmany);
      gSink = y[0];
    });
#ifdef HAVE_FFTW
    double *fx = fftw_alloc_real(n), *fy = fftw_alloc_real(n);
    fftw_iodim dims = {r, howmany, 1};  // transform axis: input stride howmany, output stride 1
    fftw_iodim many = {howmany, 1, r};  // batch axis: input stride 1, output stride r
    fftw_r2r_kind kind = FFTW_R2HC;
    fftw_plan plan = fftw_plan_guru_r2r(1, &dims, 1, &many, fx, fy, &kind, FFTW_MEASURE);
    const double nsFftw = FftwR2RNs(plan, fx, fy, x);
    std::printf("%5d %12.1f %12.2f %14.1f %8.2f\n", r, ns, ns / howmany, nsFftw, ns / nsFftw);
#else
    std::printf("%5d %12.1f %12.2f\n", r, ns, ns / howmany);
#endif
  }

  std::printf("\nreal twiddle passes, sub-length m = %d, unit stride\n", m);
#ifdef HAVE_FFTW
  std::printf("%5s %8s %12s %22s\n", "radix", "N", "ns/pass", "FFTW R2HC(N) ns/call");
#else
  std::printf("%5s %8s %12s\n", "radix", "N", "ns/pass");
#endif
  for (int32_t r : kCodeletRadices) {
    const std::size_t N = static_cast<std::size_t>(r) * m;
    std::vector<double> data(N), work(N), twc, tws;
    for (double &v : data) v = u(g);
    const double twoPi = 6.283185307179586;
    for (int k = 1; k < m; ++k)
      for (int l = 1; l < r; ++l) {
        twc.push_back(std::cos(twoPi * double(l) * k / double(N)));
        tws.push_back(-std::sin(twoPi * double(l) * k / double(N)));
      }
    const RealTwiddleFn pass = RealTwiddleCodelets[r];
    const double ns = MedianNs([&] {
      // The pass works in place: time it on a fresh copy, less the copy.
      std::copy(data.begin(), data.end(), work.begin());
      pass(work.data(), twc.data(), tws.data(), 1, m);
      gSink = work[0];
    });
    const double nsCopy = MedianNs([&] {
      std::copy(data.begin(), data.end(), work.begin());
      gSink = work[0];
    });
#ifdef HAVE_FFTW
    double *fx = fftw_alloc_real(N), *fy = fftw_alloc_real(N);
    fftw_plan plan = fftw_plan_r2r_1d(int(N), fx, fy, FFTW_R2HC, FFTW_MEASURE);
    const double nsFftw = FftwR2RNs(plan, fx, fy, data);
    std::printf("%5d %8zu %12.1f %22.1f\n", r, N, ns - nsCopy, nsFftw);
#else
    std::printf("%5d %8zu %12.1f\n", r, N, ns - nsCopy);
#endif
  }
  return 0;
}
