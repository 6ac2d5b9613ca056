// Shared checks of the eigenproblem, Schur and matrix-function core tests:
// complex widening, eigenpair residuals and entrywise comparison with the
// committed reference tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "residual.h"

namespace et {

using lt::operator*;
using lt::operator+;
using lt::operator-;

using lt::Mat;
using C = complexnum;

inline Mat<C> Widen(const Mat<double> &A) {
    Mat<C> W(A.r, A.c);
    for (size_t i = 0; i < A.v.size(); ++i) W.v[i] = {A.v[i], 0.0};
    return W;
}

template <class T>
Mat<T> FromTable(const double *t, int64_t r, int64_t c) {
    Mat<T> A(r, c);
    if constexpr (std::is_same_v<T, double>) {
        for (int64_t k = 0; k < r * c; ++k) A.v[k] = t[k];
    } else {
        for (int64_t k = 0; k < r * c; ++k) A.v[k] = {t[2 * k], t[2 * k + 1]};
    }
    return A;
}

// |A V - V diag(w)|_1 / (|A|_1 |V|_1 n eps).
inline double EigenResidual(const Mat<C> &A, const Mat<C> &V, const std::vector<C> &w) {
    Mat<C> VW = V;
    for (int64_t i = 0; i < V.r; ++i)
        for (int64_t j = 0; j < V.c; ++j) VW(i, j) = V(i, j) * w[j];
    const double d = lt::Norm1(lt::Minus(lt::Multiply(A, V), VW));
    const double s = lt::Norm1(A) * lt::Norm1(V) * static_cast<double>(A.r) * lt::kEps;
    return s == 0.0 ? d : d / s;
}

// Largest |a - b| over the elements, relative to the largest |b|.
template <class T>
double RelDiff(const Mat<T> &a, const Mat<T> &b) {
    double d = 0.0, m = 0.0;
    for (size_t i = 0; i < a.v.size(); ++i) {
        d = std::fmax(d, lt::Abs(a.v[i] - b.v[i]));
        m = std::fmax(m, lt::Abs(b.v[i]));
    }
    return m == 0.0 ? d : d / m;
}

}  // namespace et
