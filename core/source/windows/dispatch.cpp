// Windows by kind: one table of every window kind (its periodic maker, its
// parameter rule, its own symmetric form where it has one, its closed-form
// constants), read by the dispatcher, the symmetric and scaled forms and
// the window constants, so none of them repeats a switch over the kinds.
#include <cmath>
#include <type_traits>

#include "runtime/alloc.h"
#include "runtime/numeric.h"
#include "windows/weights.h"
#include "windows/windows.h"

namespace {

using windows_detail::ApplyWeights;
using windows_detail::Weigh;

// The forms that accept a kind: plain periodic window, symmetric window,
// scaled window and window constants.
enum Form : uint8_t { kPeriodic = 1, kSymmetric = 2, kScaledOrConsts = 4 };
constexpr uint8_t kAllForms = kPeriodic | kSymmetric | kScaledOrConsts;

// What the dispatcher and the newer constants export substitute for the
// caller's parameter.
enum ParamRule : uint8_t {
    kNoParameter,        // always 0 (the parameter is not used)
    kDefaultIfNaN,       // NaN gives the default
    kDefaultIfNaNOrNeg,  // NaN or a negative value gives the default
};

// Periodic window of a kind applied in place, parameter already resolved.
template <class T>
using PeriodicMaker = errnum (*)(T *x, sizenum n, double p);
// A kind's own symmetric window (Dolph-Chebyshev, Gaussian) into w.
using SymmetricMaker = errnum (*)(double *w, sizenum n, double p);

// One adapter per core signature, so that every kind's real and complex
// cores fit PeriodicMaker: no parameter, a null destination, the parameter,
// or the periodic flag (0) and the parameter.
template <class T>
errnum Call(errnum (*core)(T *, sizenum), T *x, sizenum n, double) {
    return core(x, n);
}
template <class T>
errnum Call(errnum (*core)(T *, sizenum, T *), T *x, sizenum n, double) {
    return core(x, n, nullptr);
}
template <class T>
errnum Call(errnum (*core)(T *, sizenum, double), T *x, sizenum n, double p) {
    return core(x, n, p);
}
template <class T>
errnum Call(errnum (*core)(T *, sizenum, intnum, double), T *x, sizenum n, double p) {
    return core(x, n, 0, p);
}

template <auto Real, auto Complex>
struct Cores {
    template <class T>
    static errnum Periodic(T *x, sizenum n, double p) {
        if constexpr (std::is_same_v<T, double>)
            return Call(Real, x, n, p);
        else
            return Call(Complex, x, n, p);
    }
};

template <class T>
errnum RectangleP(T *, sizenum, double) {
    return kOk;
}
template <int K, class T>
errnum CosSumP(T *x, sizenum n, double) {
    if constexpr (std::is_same_v<T, double>)
        return zmAllCosWin(x, n, K, 0);
    else
        return zmCxAllCosWin(x, n, K, 0);
}
errnum DolChebyS(double *w, sizenum n, double p) { return zmDolChebyWin(w, n, 1, p); }
errnum GaussS(double *w, sizenum n, double p) { return zmGaussWin(w, n, 1, p); }

struct KindEntry {
    int32_t kind;
    uint8_t forms;
    ParamRule rule;
    double fallback;               // the default of the parameter rule
    bool decibels;                 // the dispatcher's parameter is in dB
    bool closedForm;               // constants from `consts`, not from the window
    WindowConsts consts;           // closed-form constants (closedForm only)
    PeriodicMaker<double> real;
    PeriodicMaker<complexnum> complex;
    SymmetricMaker ownSymmetric;   // null: periodic window of n-1 points plus a copy of its first sample
};

#define WIN_MAKERS(real, cx) &Cores<real, cx>::Periodic<double>, &Cores<real, cx>::Periodic<complexnum>
#define WIN_COS(k, enbw, gain)                                                                          \
    {k, kAllForms, kNoParameter, 0.0, false, true, {enbw, gain}, &CosSumP<k, double>, &CosSumP<k, complexnum>, \
     nullptr}
#define WIN_NUMERIC(k, rule, fallback, db, real, cx, symm)                                              \
    {k, kAllForms, rule, fallback, db, false, {0.0, 0.0}, WIN_MAKERS(real, cx), symm}
#define WIN_PERIODIC_ONLY(k, fallback, real, cx)                                                       \
    {k, kPeriodic, kDefaultIfNaN, fallback, false, false, {0.0, 0.0}, WIN_MAKERS(real, cx), nullptr}

// The closed-form constants are the published ones and are stored as given,
// since callers compare against them. Kind 11's equivalent noise bandwidth
// is stored as 1.9761117; the value its coefficients give is 1.97610929...
constexpr KindEntry kKinds[] = {
    {kWinRectangle, kAllForms, kNoParameter, 0.0, false, true, {1.0, 1.0}, &RectangleP<double>, &RectangleP<complexnum>, nullptr},
    WIN_COS(kWinHanning, 1.5, 0.5),
    WIN_COS(kWinHamming, 1.362826, 0.54),
    WIN_COS(kWinBlackmanHarris3, 1.708538, 0.42323),
    WIN_COS(kWinExactBlackman, 1.693699, 0.42659071367),
    WIN_COS(kWinBlackman, 1.726757, 0.42),
    WIN_COS(kWinFlatTop, 3.770246506303, 0.215578948),
    WIN_COS(kWinBlackmanHarris4, 2.004353, 0.35875),
    WIN_COS(kWinBlackmanHarris7, 2.631905, 0.27105140069342415),
    WIN_COS(kWinLowSidelobe, 2.215350782519, 0.323215218),
    WIN_COS(kWinBlackmanNuttall, 1.9761117, 0.3635819),
    WIN_PERIODIC_ONLY(kWinCosTapered, 0.2, zmCosTapered, zmCxCosTapered),
    WIN_NUMERIC(kWinTriangle, kNoParameter, 0.0, false, zmTriangleWin, zmCxTriangleWin, nullptr),
    WIN_NUMERIC(kWinBartHann, kNoParameter, 0.0, false, zmBartHannWin, zmCxBartHannWin, nullptr),
    WIN_NUMERIC(kWinBohman, kNoParameter, 0.0, false, zmBohmanWin, zmCxBohmanWin, nullptr),
    WIN_NUMERIC(kWinParzen, kNoParameter, 0.0, false, zmParzenWin, zmCxParzenWin, nullptr),
    WIN_NUMERIC(kWinWelch, kNoParameter, 0.0, false, zmWelchWin, zmCxWelchWin, nullptr),
    WIN_NUMERIC(kWinKaiser, kDefaultIfNaN, 0.0, false, zmKaiser, zmCxKaiser, nullptr),
    WIN_NUMERIC(kWinDolphChebyshev, kDefaultIfNaNOrNeg, 60.0, true, zmDolChebyWin, zmCxDolChebyWin, &DolChebyS),
    WIN_NUMERIC(kWinGaussian, kDefaultIfNaNOrNeg, 0.2, false, zmGaussWin, zmCxGaussWin, &GaussS),
    WIN_PERIODIC_ONLY(kWinForce, 50.0, zmForceWin, zmCxForceWin),
    WIN_PERIODIC_ONLY(kWinExponential, 0.1, zmExpWin, zmCxExpWin),
};

#undef WIN_PERIODIC_ONLY
#undef WIN_NUMERIC
#undef WIN_COS
#undef WIN_MAKERS

// The entry of a kind that the form accepts, or null.
const KindEntry *FindKind(intnum kind, uint8_t form) {
    for (const KindEntry &e : kKinds)
        if (e.kind == kind) return (e.forms & form) != 0 ? &e : nullptr;
    return nullptr;
}

void SetNaN(WindowConsts *out) {
    out->enbw = LibNaN();
    out->coherentGain = LibNaN();
}

bool IsCosineSum(const KindEntry &e) { return e.closedForm && e.kind != kWinRectangle; }

// The periodic window of n points of a numeric kind in scratch (ones first).
errnum NumericWindow(const KindEntry &e, Scratch<double> &w, sizenum n, double p) {
    if (w.alloc(n) != kOk) return kErrNoMemory;
    for (sizenum k = 0; k < n; ++k) w[k] = 1.0;
    return e.real(w.get(), n, p);
}

template <class T>
errnum ScaledWin(T *x, sizenum n, intnum kind, WindowConsts *out, double p) {
    if (n < 0) return kErrNegativeLength;
    const KindEntry *e = FindKind(kind, kScaledOrConsts);
    if (e == nullptr) {
        SetNaN(out);
        return kErrSelector;
    }
    if (e->closedForm) {
        *out = e->consts;
        if (n == 0 || e->kind == kWinRectangle) return kOk;
        errnum rc;
        if constexpr (std::is_same_v<T, double>)
            rc = zmAllCosWin(x, n, kind, 1);
        else
            rc = zmCxAllCosWin(x, n, kind, 1);
        if (rc < 0) SetNaN(out);
        return rc;
    }
    Scratch<double> w;
    const errnum rc = NumericWindow(*e, w, n, p);
    if (rc == kErrNoMemory && w.get() == nullptr) return rc;
    if (rc < 0) {
        SetNaN(out);
        return rc;
    }
    zmNumWinConst(w.get(), n, out);
    const double inv = 1.0 / out->coherentGain;
    for (sizenum k = 0; k < n; ++k) Weigh(x[k], w[k] * inv);
    return rc;
}

template <class T>
errnum SymmWin(intnum kind, T *x, sizenum n, double p) {
    if (FindKind(kind, kSymmetric) == nullptr) return kErrSelector;
    if (n < 1) return kErrEmptyInput;
    if (n == 1) return kOk;
    Scratch<double> w;
    if (w.alloc(n) != kOk) return kErrNoMemory;
    const errnum rc = SymmWindow(kind, w.get(), n, p);
    if (rc < 0) return rc;
    ApplyWeights(x, w.get(), n, x);
    return rc;
}

template <class T>
errnum AllWin(T *x, sizenum n, intnum kind, intnum scaled, intnum symmetric, double p) {
    if (scaled != 0 && symmetric != 0) return kErrSelector;
    p = DbToRatio(kind, WinParamDefault(kind, p));
    if (scaled != 0) {
        WindowConsts discarded{};
        return ScaledWin(x, n, kind, &discarded, p);
    }
    if (symmetric != 0) return SymmWin(kind, x, n, p);
    const KindEntry *e = FindKind(kind, kPeriodic);
    if (e == nullptr) return kErrSelector;
    if constexpr (std::is_same_v<T, double>)
        return e->real(x, n, p);
    else
        return e->complex(x, n, p);
}

}  // namespace

floatnum WinParamDefault(intnum kind, floatnum p) {
    const KindEntry *e = FindKind(kind, kAllForms);
    if (e == nullptr || e->rule == kNoParameter) return 0.0;
    if (IsNaN(p) != 0) return e->fallback;
    if (e->rule == kDefaultIfNaNOrNeg && p < 0.0) return e->fallback;
    return p;
}

floatnum DbToRatio(intnum kind, floatnum p) {
    const KindEntry *e = FindKind(kind, kAllForms);
    return (e != nullptr && e->decibels) ? std::pow(10.0, p / 20.0) : p;
}

errnum WindowProperties(intnum kind, WindowConsts *out) {
    const KindEntry *e = FindKind(kind, kScaledOrConsts);
    if (e == nullptr || !e->closedForm) return kErrSelector;
    *out = e->consts;
    return kOk;
}

errnum zmNumWinConst(const floatnum *w, sizenum n, WindowConsts *out) {
    if (n < 1) return kErrEmptyInput;
    double s1 = 0.0, s2 = 0.0;
    for (sizenum k = 0; k < n; ++k) {
        s1 += w[k];
        s2 += w[k] * w[k];
    }
    out->coherentGain = s1 / n;
    out->enbw = (s2 * n) / (s1 * s1);
    return kOk;
}

// The symmetric window of n points is the periodic window of n-1 points
// followed by a copy of its first sample, except for the kinds with a
// symmetric form of their own. At n = 2 the periodic window of one point
// is its first sample by the kind's formula (a_0 - a_1 + a_2 ... for the
// cosine sums, 0 for the kinds 31 to 34), not the untouched sample that the
// one-point cores leave, so that both ends of the window hold its end value.
errnum SymmWindow(intnum kind, floatnum *w, sizenum n, floatnum p) {
    for (sizenum k = 0; k < n; ++k) w[k] = 1.0;
    const KindEntry *e = FindKind(kind, kSymmetric);
    if (e == nullptr) return kErrSelector;
    if (kind == kWinRectangle || n == 1) return kOk;
    if (e->ownSymmetric != nullptr) return e->ownSymmetric(w, n, p);
    if (n == 2 && IsCosineSum(*e)) {
        double a[kMaxCosWinCoefs];
        sizenum count = 0;
        CosWinCoefs(kind, a, &count);
        double end = a[0];
        for (sizenum j = 1; j < count; ++j) end += (j % 2 == 0) ? a[j] : -a[j];
        w[0] = w[1] = end;
        return kOk;
    }
    if (n == 2 && kind >= kWinBartHann && kind <= kWinWelch) {
        w[0] = w[1] = 0.0;
        return kOk;
    }
    const errnum rc = e->real(w, n - 1, p);
    w[n - 1] = w[0];
    return rc;
}

errnum zmAllWin(floatnum *x, sizenum n, intnum kind, intnum scaled, intnum symmetric, floatnum p) {
    return AllWin(x, n, kind, scaled, symmetric, p);
}
errnum zmCxAllWin(complexnum *x, sizenum n, intnum kind, intnum scaled, intnum symmetric, floatnum p) {
    return AllWin(x, n, kind, scaled, symmetric, p);
}
errnum zmSymmWin(intnum kind, floatnum *x, sizenum n, floatnum p) { return SymmWin(kind, x, n, p); }
errnum zmCxSymmWin(intnum kind, complexnum *x, sizenum n, floatnum p) { return SymmWin(kind, x, n, p); }
errnum zmScaledWin(floatnum *x, sizenum n, intnum kind, WindowConsts *out, floatnum p) {
    return ScaledWin(x, n, kind, out, p);
}
errnum zmCxScaledWin(complexnum *x, sizenum n, intnum kind, WindowConsts *out, floatnum p) {
    return ScaledWin(x, n, kind, out, p);
}

errnum zmWinConstByName(sizenum n, intnum kind, WindowConsts *out, floatnum p) {
    if (n < 1) {
        SetNaN(out);
        return kErrEmptyInput;
    }
    const KindEntry *e = FindKind(kind, kScaledOrConsts);
    if (e == nullptr) {
        SetNaN(out);
        return kErrSelector;
    }
    if (e->closedForm) {
        *out = e->consts;
        return kOk;
    }
    Scratch<double> w;
    errnum rc = NumericWindow(*e, w, n, p);
    if (rc >= 0) rc = zmNumWinConst(w.get(), n, out);
    if (rc < 0) SetNaN(out);
    return rc;
}
