// Heads of the multiple-root finder.
#include "exports/head_kit.h"
#include "exports/polynomials/poly_head.h"
#include "polynomials/multroots.h"

namespace {

using poly_head::PutValues;

// Overloads chosen by the coefficient type, so that MultBody is written once. The roots are
// complex in both cases.
errnum MultCore(const double *c, sizenum n, intnum refine, complexnum *s, sizenum *sc, complexnum *r, intnum *mu,
                sizenum *rc, double tol) {
    return zmMultPolyRoots(c, n, refine, s, sc, r, mu, rc, tol);
}
errnum MultCore(const complexnum *c, sizenum n, intnum refine, complexnum *s, sizenum *sc, complexnum *r,
                intnum *mu, sizenum *rc, double tol) {
    return zmCxMultPolyRoots(c, n, refine, s, sc, r, mu, rc, tol);
}

// The coefficients are only read: a failure empties the three outputs and
// leaves the caller's coefficients as they were.
template <class T>
errnum MultBody(Frame &f, HostArrayHandle coeffs, int32_t refine, HostArrayHandle sroots, HostArrayHandle rroots,
                HostArrayHandle mult, double tol) {
    const int os = f.output1D<complexnum>(sroots);
    const int orr = f.output1D<complexnum>(rroots);
    // PutValues later copies intnum values into this int32_t array by byte count, so the two types
    // must have the same width.
    const int om = f.output1D<int32_t>(mult);
    const auto C = ReadInput1D<T>(coeffs);
    if (C.empty()) return kErrEmptyInput;
    Scratch<complexnum> s, r;
    Scratch<intnum> mu;
    // C.count entries are enough for each array, since n coefficients give at most n - 1 roots.
    if (s.alloc(C.count) != kOk || r.alloc(C.count) != kOk || mu.alloc(C.count) != kOk) return kErrNoMemory;
    sizenum sc = 0, rc = 0;
    // Any nonzero refine is reduced to 1 before it reaches the core.
    const intnum flag = refine != 0 ? 1 : 0;
    errnum code = MultCore(C.data, kit::Count(C.count), flag, s.get(), &sc, r.get(), mu.get(), &rc, tol);
    // Unlike the GCD body, this one stops on positive codes as well, before any result is stored.
    if (code != kOk) return code;
    if ((code = PutValues(f, os, s.get(), sc)) != kOk) return code;
    if ((code = PutValues(f, orr, r.get(), rc)) != kOk) return code;
    // The multiplicities must pair with the roots they describe: the refined ones when refinement
    // was asked for, otherwise the structure roots. With refine 0 and sc = 3, three multiplicities
    // are stored whatever rc holds.
    return PutValues(f, om, mu.get(), flag ? rc : sc);
}

}  // namespace

ANALYSIS_EXPORT int32_t MultPolyRoots_head(HostArrayHandle coeffs, int32_t refine, HostArrayHandle structureRoots,
                                           HostArrayHandle refinedRoots, HostArrayHandle multiplicities, double tol) {
    return CodeHead(kHostStatus, [&](Frame &f) {
        return MultBody<double>(f, coeffs, refine, structureRoots, refinedRoots, multiplicities, tol);
    });
}

ANALYSIS_EXPORT int32_t CxMultPolyRoots_head(HostArrayHandle coeffs, int32_t refine, HostArrayHandle structureRoots,
                                             HostArrayHandle refinedRoots, HostArrayHandle multiplicities,
                                             double tol) {
    return CodeHead(kHostStatus, [&](Frame &f) {
        return MultBody<complexnum>(f, coeffs, refine, structureRoots, refinedRoots, multiplicities, tol);
    });
}
