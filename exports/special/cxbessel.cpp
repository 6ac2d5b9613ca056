// Complex Bessel, Hankel, spherical Bessel and Airy functions. Every argument
// is a pointer; each export returns its front end's status. A null pointer is
// refused as an invalid argument (-23039) without touching anything.
#include "exports/head_kit.h"
#include "special/cxbessel/front.h"
#include "zm/errors.h"
#include "zm/types.h"

namespace {

// The heads of the cylinder and spherical functions: null pointers refused,
// then the front end with the values pointed to.
template <CxCylinderFrontEnd Front>
int32_t CylinderHead(const double *order, const complexnum *z, const int32_t *scaling, complexnum *result) {
    if (!kit::AllGiven(order, z, scaling, result)) return kErrComplexBesselInput;
    return Front(z, *scaling, result, *order);
}

// The same for the Hankel functions, which take the kind as well.
template <errnum (*Front)(const complexnum *, int32_t, int32_t, complexnum *, double)>
int32_t HankelHead(const double *order, const complexnum *z, const int32_t *kind, const int32_t *scaling,
                   complexnum *result) {
    if (!kit::AllGiven(order, z, kind, scaling, result)) return kErrComplexBesselInput;
    return Front(z, *kind, *scaling, result, *order);
}

}  // namespace

ANALYSIS_EXPORT int32_t TQ_CxBesselJr(const double *order, const complexnum *z, const int32_t *scaling,
                                      complexnum *result) {
    return CylinderHead<zmCxBesselJr>(order, z, scaling, result);
}

ANALYSIS_EXPORT int32_t TQ_CxBesselYr(const double *order, const complexnum *z, const int32_t *scaling,
                                      complexnum *result) {
    return CylinderHead<zmCxBesselYr>(order, z, scaling, result);
}

ANALYSIS_EXPORT int32_t TQ_CxBesselIr(const double *order, const complexnum *z, const int32_t *scaling,
                                      complexnum *result) {
    return CylinderHead<zmCxBesselIr>(order, z, scaling, result);
}

ANALYSIS_EXPORT int32_t TQ_CxBesselKr(const double *order, const complexnum *z, const int32_t *scaling,
                                      complexnum *result) {
    return CylinderHead<zmCxBesselKr>(order, z, scaling, result);
}

ANALYSIS_EXPORT int32_t TQ_CxBesselHr(const double *order, const complexnum *z, const int32_t *kind,
                                      const int32_t *scaling, complexnum *result) {
    return HankelHead<zmCxBesselHr>(order, z, kind, scaling, result);
}

ANALYSIS_EXPORT int32_t TQ_CxBesselJs(const double *order, const complexnum *z, const int32_t *scaling,
                                      complexnum *result) {
    return CylinderHead<zmCxBesselJs>(order, z, scaling, result);
}

ANALYSIS_EXPORT int32_t TQ_CxBesselYs(const double *order, const complexnum *z, const int32_t *scaling,
                                      complexnum *result) {
    return CylinderHead<zmCxBesselYs>(order, z, scaling, result);
}

ANALYSIS_EXPORT int32_t TQ_CxBesselHs(const double *order, const complexnum *z, const int32_t *kind,
                                      const int32_t *scaling, complexnum *result) {
    return HankelHead<zmCxBesselHs>(order, z, kind, scaling, result);
}

// type 1 Ai, 2 Ai', 3 Bi, 4 Bi'; any other type is refused before anything
// is computed or written.
ANALYSIS_EXPORT int32_t TQ_CxAiry(const complexnum *z, const int32_t *type, const int32_t *scaling,
                                  complexnum *result) {
    if (!kit::AllGiven(z, type, scaling, result)) return kErrComplexBesselInput;
    const int32_t t = *type;
    if (t == 1 || t == 2) return CxAiryAi(z, t - 1, *scaling, result);
    if (t == 3 || t == 4) return CxAiryBi(z, t - 3, *scaling, result);
    return kErrSelector;
}
