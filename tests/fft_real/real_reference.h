// Long-double references for the real codelet tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "support/reference_dft.h"

namespace real_test {

constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// cos and sin of 2 pi n/N in long double, with n reduced modulo N first.
inline long double CosTurn(long long n, long long N) { return cosl(kTwoPi * (long double)(((n % N) + N) % N) / N); }
inline long double SinTurn(long long n, long long N) { return sinl(kTwoPi * (long double)(((n % N) + N) % N) / N); }

// Half-complex DFT of x (length n) in long double.
inline std::vector<long double> HalfComplexDFT(const std::vector<double> &x) { return fftref::HalfComplex(x); }

// max |got - ref| / max |ref|; infinite when got holds a NaN.
inline double MaxRelError(const std::vector<double> &got, const std::vector<long double> &ref) {
  long double err = 0.0L, scale = 0.0L;
  for (size_t i = 0; i < ref.size(); ++i) {
    if (std::isnan(got[i])) return HUGE_VAL;
    err = std::max(err, fabsl((long double)got[i] - ref[i]));
    scale = std::max(scale, fabsl(ref[i]));
  }
  return (double)(err / scale);
}

inline std::vector<double> RandomVector(size_t n, std::mt19937_64 &rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (auto &x : v) x = u(rng);
  return v;
}

}  // namespace real_test
