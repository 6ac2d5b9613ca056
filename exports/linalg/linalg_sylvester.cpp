// Heads of the Sylvester and Lyapunov equation solvers. C carries the
// right-hand side in and the solution out; every failure empties it and sets
// scale to 1.0 (never NaN).
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/sylvester.h"

namespace {

using namespace linalg_head;
using C = complexnum;

// Solves Sylvester and Lyapunov equations in place, for real and complex matrices. The overloads
// route to the core for the element type, and for Lyapunov also by equation type. A head declares
// C in the frame, checks the shapes and lets the core overwrite C's block; after the frame has
// finished, ScaleOnFailure corrects scale according to the final code. The heads without a number
// in their name forward to the numbered ones with one argument fixed.
errnum SylvesterCore(int32_t oa, int32_t ob, int32_t sg, int32_t me, double *A, double *B, double *Cm, sizenum m,
                     sizenum n, double *scale, int32_t *flag) {
    return _SylvesterEqu(oa, ob, sg, me, A, B, Cm, m, n, nullptr, scale, flag);
}
errnum SylvesterCore(int32_t oa, int32_t ob, int32_t sg, int32_t me, C *A, C *B, C *Cm, sizenum m, sizenum n,
                     double *scale, int32_t *flag) {
    return zmCxSylvesterEqu(oa, ob, sg, me, A, B, Cm, m, n, nullptr, scale, flag);
}
// Anything other than 0 would run the discrete solver, so the caller must have limited type to 0
// and 1 beforehand; LyapunovHead does.
errnum LyapunovCore(int32_t type, double *A, double *Cm, sizenum n, int32_t method, double *scale) {
    return type == 0 ? zmLyapunovEqu(A, Cm, n, method, nullptr, scale)
                     : zmDiscreteLyapunovEqu(A, Cm, n, method, nullptr, scale);
}
errnum LyapunovCore(int32_t type, C *A, C *Cm, sizenum n, int32_t method, double *scale) {
    return type == 0 ? zmCxLyapunovEqu(A, Cm, n, method, nullptr, scale)
                     : zmCxDiscreteLyapunovEqu(A, Cm, n, method, nullptr, scale);
}

// Only negative codes count as failure here. Zero and positive codes leave the scale the core has
// written.
int32_t ScaleOnFailure(int32_t code, double *scale) {
    if (code < 0) kit::Put(scale, 1.0);
    return code;
}

template <class T>
int32_t SylvesterHead(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA, int32_t opB,
                      int32_t isgn, int32_t method, double *scale, int32_t *flag) {
    const int32_t code = CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const auto A = Matrix<T>(a), B = Matrix<T>(b), Cm = Matrix<T>(c);
        // C is both input and output, so it is declared before the checks and a shape error acts
        // on it as well.
        const int oc = InPlace(f, Cm, 2);
        if (!A.square() || !B.square()) return kErrNotSquare;
        // A is m x m, B is n x n and C must be m x n: with A of order 3 and B of order 2, C has to
        // be 3 x 2. This precedes the emptiness test, so an empty A with a C of 3 rows is reported
        // as a length mismatch.
        if (Cm.rows != A.rows || Cm.cols != B.rows) return kErrLengthMismatch;
        if (A.rows < 1 || B.rows < 1) return kErrEmptyInput;
        // A and B are passed as non-const pointers and no copy is made here. flag is written by
        // the core alone, so after a refused check it keeps whatever the caller had in it.
        return SylvesterCore(opA, opB, isgn, method, MatrixData(A), MatrixData(B), f.data<T>(oc), A.rows, B.rows,
                             scale, flag);
    });
    // Runs after CodeHead so that 1.0 replaces anything the core stored in scale before it failed.
    return ScaleOnFailure(code, scale);
}

template <class T>
int32_t LyapunovHead(HostArrayHandle a, HostArrayHandle c, int32_t method, int32_t type, double *scale) {
    const int32_t code = CodeHead([&](Frame &f) -> errnum {
        const auto A = Matrix<T>(a), Cm = Matrix<T>(c);
        const int oc = InPlace(f, Cm, 2);
        if (!A.square()) return kErrNotSquare;
        // Emptiness comes before the shape of C here, the reverse of SylvesterHead, so an empty A
        // gives kErrEmptyInput whatever size C has.
        if (A.rows < 1) return kErrEmptyInput;
        if (Cm.rows != A.rows || Cm.cols != A.rows) return kErrLengthMismatch;
        // Needed before LyapunovCore, which tells only 0 from nonzero: a type of 2 would otherwise
        // be solved as the discrete equation.
        if (type != 0 && type != 1) return kErrSelector;
        return LyapunovCore(type, MatrixData(A), f.data<T>(oc), A.rows, method, scale);
    });
    return ScaleOnFailure(code, scale);
}

}  // namespace

ANALYSIS_EXPORT int32_t Sylvester81_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA,
                                         int32_t opB, int32_t isgn, int32_t method, double *scale, int32_t *flag) {
    return SylvesterHead<double>(a, b, c, opA, opB, isgn, method, scale, flag);
}
ANALYSIS_EXPORT int32_t Sylvester_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA,
                                       int32_t opB, int32_t isgn, double *scale, int32_t *flag) {
    // Fixes method at 1; callers who want to choose it use the 81 form.
    return Sylvester81_head(a, b, c, opA, opB, isgn, 1, scale, flag);
}
ANALYSIS_EXPORT int32_t CxSylvester81_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA,
                                           int32_t opB, int32_t isgn, int32_t method, double *scale, int32_t *flag) {
    return SylvesterHead<C>(a, b, c, opA, opB, isgn, method, scale, flag);
}
ANALYSIS_EXPORT int32_t CxSylvester_head(HostArrayHandle a, HostArrayHandle b, HostArrayHandle c, int32_t opA,
                                         int32_t opB, int32_t isgn, double *scale, int32_t *flag) {
    return CxSylvester81_head(a, b, c, opA, opB, isgn, 1, scale, flag);
}
ANALYSIS_EXPORT int32_t Lyapunov85_head(HostArrayHandle a, HostArrayHandle c, int32_t method, int32_t type,
                                        double *scale) {
    return LyapunovHead<double>(a, c, method, type, scale);
}
ANALYSIS_EXPORT int32_t Lyapunov_head(HostArrayHandle a, HostArrayHandle c, int32_t method, double *scale) {
    // Type 0 selects the continuous equation, so the discrete one can be reached only through the
    // 85 form.
    return Lyapunov85_head(a, c, method, 0, scale);
}
ANALYSIS_EXPORT int32_t CxLyapunov85_head(HostArrayHandle a, HostArrayHandle c, int32_t method, int32_t type,
                                          double *scale) {
    return LyapunovHead<C>(a, c, method, type, scale);
}
ANALYSIS_EXPORT int32_t CxLyapunov_head(HostArrayHandle a, HostArrayHandle c, int32_t method, double *scale) {
    return CxLyapunov85_head(a, c, method, 0, scale);
}
