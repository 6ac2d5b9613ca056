// Heads of the Schur decompositions with eigenvalue ordering.
#include <cstdint>

#include "exports/head_kit.h"
#include "exports/linalg/matrix_head.h"
#include "linalg/schur.h"

namespace {

using namespace linalg_head;
using C = complexnum;

// Computes the Schur form of a square host matrix, with optional Z and complex eigenvalues, for
// real and complex data. SchurBody checks the input, sizes the outputs, lets the core write T to
// scratch memory and copies it over A at the end. The heads without an ordering argument pass 0 to
// the same body.
errnum SchurCore(const double *A, sizenum n, intnum ord, double *Z, double *T, C *w) {
    return zmSchur(A, n, ord, nullptr, nullptr, Z, T, w);
}
errnum SchurCore(const C *A, sizenum n, intnum ord, C *Z, C *T, C *w) {
    return zmCxSchur(A, n, ord, nullptr, nullptr, Z, T, w);
}

// T replaces A on success; every failure (checks included) empties A, Z and
// the eigenvalues.
template <class T>
errnum SchurBody(Frame &f, HostArrayHandle a, int32_t wantZ, int32_t ordering, HostArrayHandle z,
                 HostArrayHandle values) {
    const int oz = Out<T>(f, z, 2);
    const int ow = Out<C>(f, values, 1);
    const auto A = Matrix<T>(a);
    // Declares A as an output too, which is why the checks below can cost the caller its contents.
    const int oa = InPlace(f, A, 2);
    if (!A.square()) return kErrNotSquare;
    if (A.rows < 1) return kErrEmptyInput;
    // The unsigned cast refuses negative orderings together with those above 4.
    if (static_cast<uint32_t>(ordering) > 4u) return kErrSelector;
    const sizenum n = A.rows;
    errnum rc = kOk;
    if (wantZ != 0) {
        rc = ResizeMatrix(f, oz, n, n);
        if (rc != kOk) return rc;
    } else {
        f.empty(oz);
    }
    // T needs its own buffer, as the core reads A while writing T. A.count elements are enough,
    // since T has the shape of A.
    Scratch<T> t;
    rc = t.alloc(A.count);
    if (rc == kOk) rc = ResizeVector(f, ow, n);
    if (rc != kOk) return rc;
    T *data = f.data<T>(oa);
    // Without Z the core gets null, because that output has just been emptied. The eigenvalue
    // array is complex even for real input, where eigenvalues can form conjugate pairs.
    rc = SchurCore(data, n, ordering, wantZ != 0 ? f.data<T>(oz) : nullptr, t.get(), f.data<C>(ow));
    // Only kOk copies T back; a positive code skips it too.
    if (rc == kOk) std::memcpy(static_cast<void *>(data), t.get(), static_cast<size_t>(A.count) * sizeof(T));
    return rc;
}

}  // namespace

ANALYSIS_EXPORT int32_t Schur_head(HostArrayHandle a, int32_t wantZ, HostArrayHandle z, HostArrayHandle values) {
    return CodeHead(kHostStatus, [&](Frame &f) { return SchurBody<double>(f, a, wantZ, 0, z, values); });
}
ANALYSIS_EXPORT int32_t Schur80_head(HostArrayHandle a, int32_t wantZ, int32_t ordering, HostArrayHandle z,
                                     HostArrayHandle values) {
    return CodeHead(kHostStatus, [&](Frame &f) { return SchurBody<double>(f, a, wantZ, ordering, z, values); });
}
ANALYSIS_EXPORT int32_t CxSchur_head(HostArrayHandle a, int32_t wantZ, HostArrayHandle z, HostArrayHandle values) {
    return CodeHead(kHostStatus, [&](Frame &f) { return SchurBody<C>(f, a, wantZ, 0, z, values); });
}
ANALYSIS_EXPORT int32_t CxSchur80_head(HostArrayHandle a, int32_t wantZ, int32_t ordering, HostArrayHandle z,
                                       HostArrayHandle values) {
    return CodeHead(kHostStatus, [&](Frame &f) { return SchurBody<C>(f, a, wantZ, ordering, z, values); });
}
