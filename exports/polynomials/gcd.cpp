// Heads of the polynomial GCD.
#include "exports/head_kit.h"
#include "exports/polynomials/poly_head.h"
#include "polynomials/gcd.h"

namespace {

using poly_head::PutValues;

// The two overloads let GcdBody call one name and have the element type select the real or the
// complex core.
errnum GcdCore(const double *a, sizenum na, const double *b, sizenum nb, double *g, int32_t *ng, double *qa,
               int32_t *nqa, double *qb, int32_t *nqb, double tol) {
    return zmPolyGCD(a, na, b, nb, g, ng, qa, nqa, qb, nqb, tol);
}
errnum GcdCore(const complexnum *a, sizenum na, const complexnum *b, sizenum nb, complexnum *g, int32_t *ng,
               complexnum *qa, int32_t *nqa, complexnum *qb, int32_t *nqb, double tol) {
    return zmCxPolyGCD(a, na, b, nb, g, ng, qa, nqa, qb, nqb, tol);
}

template <class T>
errnum GcdBody(Frame &f, HostArrayHandle a, HostArrayHandle b, HostArrayHandle g, HostArrayHandle qa,
               HostArrayHandle qb, int32_t wanted, double tol) {
    const int og = f.output1D<T>(g);
    const int oa = f.output1D<T>(qa);
    const int ob = f.output1D<T>(qb);
    const auto A = ReadInput1D<T>(a);
    const auto B = ReadInput1D<T>(b);
    if (B.empty() || A.empty()) return kErrEmptyInput;
    // Upper bound for the three results together, summed in 64 bits: the divisor has no more
    // coefficients than the shorter input, and each quotient no more than its own dividend.
    const int64_t room = std::min(A.count, B.count) + A.count + B.count;
    Scratch<T> s;
    if (!kit::FitsCount(room) || s.alloc(room) != kOk) return kErrNoMemory;
    // One block is split into three adjacent parts. With 4 and 3 coefficients room is 10: sg
    // starts at 0, sa at 3 and sb at 7.
    T *sg = s.get(), *sa = sg + std::min(A.count, B.count), *sb = sa + A.count;
    int32_t ng = 0, na = 0, nb = 0;
    // The core writes to scratch, and outputs are resized only afterwards, so an output handle
    // that is also an input cannot disturb the coefficients being read.
    const errnum rc = GcdCore(A.data, kit::Count(A.count), B.data, kit::Count(B.count), sg, &ng, sa, &na, sb, &nb, tol);
    if (rc < 0) return rc;
    errnum put = PutValues(f, og, sg, ng);
    // Only the value 1 asks for quotients; any other value, including other nonzero ones, skips
    // both stores. A failed store also skips those after it.
    if (put == kOk && wanted == 1) put = PutValues(f, oa, sa, na);
    if (put == kOk && wanted == 1) put = PutValues(f, ob, sb, nb);
    // A rank-deficient final solve still gives G; the warning is not passed on.
    return put;
}

}  // namespace

ANALYSIS_EXPORT int32_t PolyGCD_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle g, HostArrayHandle qa,
                                  HostArrayHandle qb, int32_t quotientsWanted, double tol) {
    return CodeHead([&](Frame &f) { return GcdBody<double>(f, a, b, g, qa, qb, quotientsWanted, tol); });
}

ANALYSIS_EXPORT int32_t CxPolyGCD_H(HostArrayHandle a, HostArrayHandle b, HostArrayHandle g, HostArrayHandle qa,
                                    HostArrayHandle qb, int32_t quotientsWanted, double tol) {
    return CodeHead([&](Frame &f) { return GcdBody<complexnum>(f, a, b, g, qa, qb, quotientsWanted, tol); });
}
