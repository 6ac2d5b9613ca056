// Test matrices and LAPACK-style scaled residuals for the linear-algebra
// core tests. Residuals are 1-norm ratios scaled by n*eps, the form of
// LAPACK's own test programs (dget01, dget02, dqrt01): a correct
// factorisation stays well below 30 on any matrix.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "zm/types.h"

namespace lt {

constexpr double kEps = 2.220446049250313e-16;

inline double Abs(double v) { return std::fabs(v); }
inline double Abs(const complexnum &v) { return std::hypot(v.re, v.im); }
inline complexnum operator*(const complexnum &a, const complexnum &b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline complexnum operator+(const complexnum &a, const complexnum &b) { return {a.re + b.re, a.im + b.im}; }
inline complexnum operator-(const complexnum &a, const complexnum &b) { return {a.re - b.re, a.im - b.im}; }
inline double Conj(double v) { return v; }
inline complexnum Conj(const complexnum &v) { return {v.re, -v.im}; }
template <class T> T FromReal(double v);
template <> inline double FromReal<double>(double v) { return v; }
template <> inline complexnum FromReal<complexnum>(double v) { return {v, 0.0}; }

// Row-major matrix.
template <class T>
struct Mat {
    int64_t r = 0, c = 0;
    std::vector<T> v;
    Mat() = default;
    Mat(int64_t rows, int64_t cols) : r(rows), c(cols), v(static_cast<size_t>(rows * cols), FromReal<T>(0.0)) {}
    T &operator()(int64_t i, int64_t j) { return v[static_cast<size_t>(i * c + j)]; }
    const T &operator()(int64_t i, int64_t j) const { return v[static_cast<size_t>(i * c + j)]; }
    T *data() { return v.data(); }
};

template <class T> T RandomValue(std::mt19937_64 &g);
template <> inline double RandomValue<double>(std::mt19937_64 &g) {
    return std::uniform_real_distribution<double>(-1.0, 1.0)(g);
}
template <> inline complexnum RandomValue<complexnum>(std::mt19937_64 &g) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const double a = u(g);
    return {a, u(g)};
}

enum class Kind { kRandom, kGraded, kIllConditioned };

// Random entries; graded: row i and column j scaled by 10^(-6 i/m) and
// 10^(-6 j/n) (twelve decades across the matrix); ill-conditioned: column j
// scaled by 10^(-12 j/n) (condition number near 1e12).
template <class T>
Mat<T> Make(int64_t m, int64_t n, Kind kind, uint64_t seed) {
    std::mt19937_64 g(seed);
    Mat<T> A(m, n);
    for (int64_t i = 0; i < m; ++i)
        for (int64_t j = 0; j < n; ++j) {
            double s = 1.0;
            if (kind == Kind::kGraded) s = std::pow(10.0, -6.0 * i / m - 6.0 * j / n);
            if (kind == Kind::kIllConditioned) s = std::pow(10.0, -12.0 * j / (n > 1 ? n - 1 : 1));
            const T v = RandomValue<T>(g);
            A(i, j) = v * FromReal<T>(s);
        }
    return A;
}

template <class T>
double Norm1(const Mat<T> &A) {
    double best = 0.0;
    for (int64_t j = 0; j < A.c; ++j) {
        double s = 0.0;
        for (int64_t i = 0; i < A.r; ++i) s += Abs(A(i, j));
        if (s > best) best = s;
    }
    return best;
}

// Plain triple-loop product (conjA: use the conjugate transpose of A).
template <class T>
Mat<T> Multiply(const Mat<T> &A, const Mat<T> &B) {
    Mat<T> C(A.r, B.c);
    for (int64_t i = 0; i < A.r; ++i)
        for (int64_t l = 0; l < A.c; ++l) {
            const T a = A(i, l);
            for (int64_t j = 0; j < B.c; ++j) C(i, j) = C(i, j) + a * B(l, j);
        }
    return C;
}

template <class T>
Mat<T> Adjoint(const Mat<T> &A) {
    Mat<T> B(A.c, A.r);
    for (int64_t i = 0; i < A.r; ++i)
        for (int64_t j = 0; j < A.c; ++j) B(j, i) = Conj(A(i, j));
    return B;
}

template <class T>
Mat<T> Minus(const Mat<T> &A, const Mat<T> &B) {
    Mat<T> C(A.r, A.c);
    for (size_t i = 0; i < A.v.size(); ++i) C.v[i] = A.v[i] - B.v[i];
    return C;
}

// |A - B| / (|A| n eps), the factorisation residual.
template <class T>
double Residual(const Mat<T> &A, const Mat<T> &B, int64_t n) {
    const double na = Norm1(A);
    const double d = Norm1(Minus(A, B));
    if (na == 0.0) return d == 0.0 ? 0.0 : INFINITY;
    return d / (na * static_cast<double>(n) * kEps);
}

// |I - Q^H Q| / (n eps) for Q with orthonormal columns.
template <class T>
double Orthogonality(const Mat<T> &Q) {
    Mat<T> I(Q.c, Q.c);
    for (int64_t i = 0; i < Q.c; ++i) I(i, i) = FromReal<T>(1.0);
    const double d = Norm1(Minus(I, Multiply(Adjoint(Q), Q)));
    return d / (static_cast<double>(Q.r > Q.c ? Q.r : Q.c) * kEps);
}

// The criterion of LAPACK's test suite.
constexpr double kResidualBound = 30.0;

}  // namespace lt
