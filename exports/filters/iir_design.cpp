// Heads of the IIR design family: Butterworth, Chebyshev, inverse
// Chebyshev, elliptic and Bessel, each as a newer export with a stage-form
// argument and an older one whose form follows the band type.
#include "exports/head_kit.h"
#include "filters/iir_design.h"

namespace {

using kit::ReadDouble;
using kit::ReadInt;

// The older exports: second-order stages for lowpass and highpass,
// fourth-order stages for band designs.
int32_t DefaultForm(const int32_t *type) { return ReadInt(type, 0) < 2 ? 0 : 1; }

// The common frame: outputs sized from order, type and form, then the core
// on a design record. core(cluster, fs, fl, fh) returns the code.
template <class Core>
int32_t DesignHead(const double *fs, const double *fl, const double *fh, const int32_t *order,
                   const int32_t *type, int32_t form, HostArrayHandle a, HostArrayHandle b, int32_t *error,
                   Core core) {
    return ErrorOutHead(error, kAnyCodeFails | kHostStatus, [&](Frame &f) -> errnum {
        // Both outputs are registered before the first check, so every early return below happens
        // with a and b already known to the frame.
        const int ia = f.output1D<double>(a);
        const int ib = f.output1D<double>(b);
        const int32_t n = ReadInt(order, 0);
        const int32_t t = ReadInt(type, 0);
        int64_t na = 0, nb = 0;
        // A combination of order, type and form that has no lengths stops here, before either
        // output is resized.
        if (!IIRDesignLengths(n, t, form, &na, &nb)) return kErrMomentOrder;
        // The lengths are formed in 64 bits and narrowed to int32_t further down, so the range
        // test has to come first.
        if (!kit::FitsCount(na) || !kit::FitsCount(nb)) return kErrNoMemory;
        // Both resizes come before the data pointers are taken, because the record below must
        // point into the arrays at their final size.
        if (f.resize(ia, na) != kOk || f.resize(ib, nb) != kOk) return kErrNoMemory;
        const double rate = ReadDouble(fs), low = ReadDouble(fl);
        // Types below 2 have a single edge, so fh is not read and the upper edge becomes the
        // midpoint between fl and half the rate. With rate 1000 and low 100 it is (500 + 100) / 2
        // = 300, which lies above low as long as low is under half the rate.
        const double high = t < 2 ? (rate / 2 + low) / 2 : ReadDouble(fh);
        // Value initialisation zeroes the fields that are not set below, such as the filter state.
        IIRFilterCluster c{};
        c.type = t;
        c.order = n;
        c.na = static_cast<int32_t>(na);
        // The record borrows the output buffers, so the core works directly on them and no copy
        // follows.
        c.a = f.data<double>(ia);
        c.nb = static_cast<int32_t>(nb);
        c.b = f.data<double>(ib);
        c.form = form;
        return core(&c, rate, low, high);
    });
}

}  // namespace

// The caller's form is passed on unchanged. zmBWCoefs takes just the record, rate and two edges,
// so it serves as the core without a wrapper.
ANALYSIS_EXPORT int32_t BWCoefs90(double *fs, double *fl, double *fh, int32_t *order, int32_t *type, int32_t form,
                                  HostArrayHandle a, HostArrayHandle b, int32_t *error) {
    return DesignHead(fs, fl, fh, order, type, form, a, b, error, zmBWCoefs);
}

// Takes no form argument: types 0 and 1 give form 0, and type 2 gives form 1.
ANALYSIS_EXPORT int32_t BWCoefs(double *fs, double *fl, double *fh, int32_t *order, int32_t *type, HostArrayHandle a,
                                HostArrayHandle b, int32_t *error) {
    return DesignHead(fs, fl, fh, order, type, DefaultForm(type), a, b, error, zmBWCoefs);
}

ANALYSIS_EXPORT int32_t ChebyshevCoefs90(double *fs, double *fl, double *fh, double *ripple, int32_t *order,
                                         int32_t *type, int32_t form, HostArrayHandle a, HostArrayHandle b,
                                         int32_t *error) {
    // The ripple is read before the frame starts and captured by value, which gives the core the
    // four-argument shape DesignHead calls.
    const double r = ReadDouble(ripple);
    return DesignHead(fs, fl, fh, order, type, form, a, b, error, [r](IIRFilterCluster *c, double s, double l,
                                                                       double h) {
        return zmChebyshevCoefs(c, s, l, h, r);
    });
}

// Goes through the newer export, so the ripple is read and bound in one place.
ANALYSIS_EXPORT int32_t ChebyshevCoefs(double *fs, double *fl, double *fh, double *ripple, int32_t *order,
                                       int32_t *type, HostArrayHandle a, HostArrayHandle b, int32_t *error) {
    return ChebyshevCoefs90(fs, fl, fh, ripple, order, type, DefaultForm(type), a, b, error);
}

ANALYSIS_EXPORT int32_t InvChebyshevCoefs90(double *fs, double *fl, double *fh, double *attenuation, int32_t *order,
                                            int32_t *type, int32_t form, HostArrayHandle a, HostArrayHandle b,
                                            int32_t *error) {
    // Captured by value in the same way as the Chebyshev ripple, but handed to a core that expects
    // an attenuation.
    const double at = ReadDouble(attenuation);
    return DesignHead(fs, fl, fh, order, type, form, a, b, error, [at](IIRFilterCluster *c, double s, double l,
                                                                        double h) {
        return zmInvChebyshevCoefs(c, s, l, h, at);
    });
}

ANALYSIS_EXPORT int32_t InvChebyshevCoefs(double *fs, double *fl, double *fh, double *attenuation, int32_t *order,
                                          int32_t *type, HostArrayHandle a, HostArrayHandle b, int32_t *error) {
    return InvChebyshevCoefs90(fs, fl, fh, attenuation, order, type, DefaultForm(type), a, b, error);
}

ANALYSIS_EXPORT int32_t EllipticCoefs90(double *fs, double *fl, double *fh, double *ripple, double *attenuation,
                                        int32_t *order, int32_t *type, int32_t form, HostArrayHandle a,
                                        HostArrayHandle b, int32_t *error) {
    // Both limits are bound here. They have the same type, so a swap in the capture or the call
    // would still compile; the core takes ripple first, then attenuation.
    const double r = ReadDouble(ripple), at = ReadDouble(attenuation);
    return DesignHead(fs, fl, fh, order, type, form, a, b, error, [r, at](IIRFilterCluster *c, double s, double l,
                                                                           double h) {
        return zmEllipticCoefs(c, s, l, h, r, at);
    });
}

ANALYSIS_EXPORT int32_t EllipticCoefs(double *fs, double *fl, double *fh, double *ripple, double *attenuation,
                                      int32_t *order, int32_t *type, HostArrayHandle a, HostArrayHandle b,
                                      int32_t *error) {
    return EllipticCoefs90(fs, fl, fh, ripple, attenuation, order, type, DefaultForm(type), a, b, error);
}

ANALYSIS_EXPORT int32_t BesselCoefs90(double *fs, double *fl, double *fh, int32_t *order, int32_t *type, int32_t form,
                                      HostArrayHandle a, HostArrayHandle b, int32_t *error) {
    return DesignHead(fs, fl, fh, order, type, form, a, b, error, zmBesselCoefs);
}

// Shares its core with BesselCoefs90 and differs from it only in deriving the form from the type.
ANALYSIS_EXPORT int32_t BesselCoefs(double *fs, double *fl, double *fh, int32_t *order, int32_t *type,
                                    HostArrayHandle a, HostArrayHandle b, int32_t *error) {
    return DesignHead(fs, fl, fh, order, type, DefaultForm(type), a, b, error, zmBesselCoefs);
}
