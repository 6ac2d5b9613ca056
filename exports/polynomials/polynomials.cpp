// Heads of polynomial evaluation, multiplication and the two root finders.
#include "exports/head_kit.h"
#include "polynomials/polynomials.h"

namespace {

errnum Product(const double *a, sizenum na, const double *b, sizenum nb, double *out) {
    return zmMultiplyPoly(a, na, b, nb, out);
}
errnum Product(const complexnum *a, sizenum na, const complexnum *b, sizenum nb, complexnum *out) {
    return zmCxMultiplyPoly(a, na, b, nb, out);
}

// Both product heads: an empty input is refused (there is no product of
// na + nb - 1 < na coefficients to give); the length is formed in 64 bits.
template <class T>
errnum ProductBody(Frame &f, HostArrayHandle a, HostArrayHandle b, HostArrayHandle product) {
    const int op = f.output1D<T>(product);
    const auto A = ReadInput1D<T>(a);
    const auto B = ReadInput1D<T>(b);
    if (A.empty() || B.empty()) return kErrEmptyInput;
    const int64_t total = A.count + B.count - 1;
    if (!kit::FitsCount(total)) return kErrNoMemory;
    const errnum rc = f.resize(op, total);
    if (rc != kOk) return rc;
    // The inputs are re-read: a product handle that is also an input may
    // have moved in the resize.
    const auto A2 = ReadInput1D<T>(a);
    const auto B2 = ReadInput1D<T>(b);
    if (A2.data == f.data<T>(op) || B2.data == f.data<T>(op)) {
        // The result would overwrite an input while it is read: work on a copy.
        Scratch<T> tmp;
        if (tmp.alloc(total) != kOk) return kErrNoMemory;
        const errnum c = Product(A2.data, kit::Count(A.count), B2.data, kit::Count(B.count), tmp.get());
        if (c < 0) return c;
        std::memcpy(static_cast<void *>(f.data<T>(op)), tmp.get(), static_cast<size_t>(total) * sizeof(T));
        return c;
    }
    return Product(A2.data, kit::Count(A.count), B2.data, kit::Count(B.count), f.data<T>(op));
}

}  // namespace

ANALYSIS_EXPORT int32_t PolyEv(HostArrayHandle points, HostArrayHandle coeffs, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const int op = f.output1D<double>(points);
        const auto X = ReadInput1D<double>(points);
        const auto C = ReadInput1D<double>(coeffs);
        if (C.empty() || X.empty()) return kErrEmptyInput;
        (void)op;
        return zmPolyEv(X.data, kit::Count(X.count), C.data, kit::Count(C.count), X.data);
    });
}

ANALYSIS_EXPORT int32_t EvPoly2D(HostArrayHandle points, HostArrayHandle coeffs, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        f.output2D<double>(points);
        const auto X = ReadInput2D<double>(points);
        const auto C = ReadInput1D<double>(coeffs);
        return zmEvPoly2D(X.data, X.rows, X.cols, C.data, kit::Count(C.count), X.data);
    });
}

ANALYSIS_EXPORT int32_t MultiplyPolyH(HostArrayHandle a, HostArrayHandle b, HostArrayHandle product) {
    return CodeHead([&](Frame &f) { return ProductBody<double>(f, a, b, product); });
}

ANALYSIS_EXPORT int32_t CxMultiplyPolyH(HostArrayHandle a, HostArrayHandle b, HostArrayHandle product) {
    return CodeHead([&](Frame &f) { return ProductBody<complexnum>(f, a, b, product); });
}

ANALYSIS_EXPORT int32_t CxPolyRoots_head(HostArrayHandle coeffs, const int32_t *limit, int32_t *err) {
    return ErrorOutHead(err, kAnyCodeFails, [&](Frame &f) -> errnum {
        const int oc = f.output1D<complexnum>(coeffs);
        const auto C = ReadInput1D<complexnum>(coeffs);
        if (C.empty()) return kErrEmptyInput;
        sizenum count = 0;
        const errnum rc =
            zmCxPolyRootsCounted(C.data, kit::Count(C.count), kit::ReadInt(limit, 0), C.data, &count);
        if (rc != kOk) return rc;
        // Shrinking keeps the leading elements, which hold the roots. The
        // array holds exactly the roots found (fewer than n - 1 when the
        // highest coefficients are 0).
        return f.resize(oc, count);
    });
}

ANALYSIS_EXPORT int32_t PolyRootsNtBst_head(HostArrayHandle coeffs, HostArrayHandle realGuesses, int32_t newtonLimit,
                                            HostArrayHandle quadGuesses, int32_t bairstowLimit,
                                            HostArrayHandle roots, double newtonTol, double bairstowTol) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const int orr = f.output1D<complexnum>(roots);
        const auto C = ReadInput1D<double>(coeffs);
        const auto R = ReadInput1D<double>(realGuesses);
        const auto Q = ReadInput1D<complexnum>(quadGuesses);
        if (C.empty()) return kWarnEmptyCoefficients;
        const int64_t total = R.count + Q.count;
        if (!kit::FitsCount(total)) return kErrNoMemory;
        // The guesses are copied first: the roots handle may be one of them.
        Scratch<double> rg;
        Scratch<complexnum> qg;
        Scratch<double> cc;
        if (rg.alloc(R.count) != kOk || qg.alloc(Q.count) != kOk || cc.alloc(C.count) != kOk) return kErrNoMemory;
        // An empty guess array has no data to copy (its pointer is null).
        if (R.count > 0) std::memcpy(rg.get(), R.data, static_cast<size_t>(R.count) * sizeof(double));
        if (Q.count > 0)
            std::memcpy(static_cast<void *>(qg.get()), Q.data, static_cast<size_t>(Q.count) * sizeof(complexnum));
        std::memcpy(cc.get(), C.data, static_cast<size_t>(C.count) * sizeof(double));
        errnum rc = f.resize(orr, total);
        if (rc != kOk) return rc;
        int32_t written = 0;
        rc = zmPolyRootsNtBst(cc.get(), kit::Count(C.count), R.count > 0 ? rg.get() : nullptr, kit::Count(R.count),
                              newtonLimit, Q.count > 0 ? qg.get() : nullptr, kit::Count(Q.count), bairstowLimit,
                              f.data<complexnum>(orr), &written, newtonTol, bairstowTol);
        if (rc != kOk) return rc;
        return written == total ? kOk : f.resize(orr, written);
    });
}
