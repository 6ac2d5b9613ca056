// Window heads. Each applies a window in place to the caller's float64 or
// complex float64 array: the core runs on the array's own samples and, on
// any non-zero result, the array is emptied and the code returned; on
// success the array keeps its size. The constants heads write a
// WindowConsts record, NaN on failure.
#include <type_traits>

#include "exports/head_kit.h"
#include "windows/windows.h"

namespace {

// The window head form over a core that takes the samples and their count.
template <class T, class Core>
int32_t WindowHead(HostArrayHandle x, Core core) {
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        // The one handle x is named as output and then read as input, which is what makes the
        // window work in place. Both calls must use the same T, because the core gets a T pointer
        // straight into these samples.
        f.output1D<T>(x);
        const InArray<T> in = ReadInput1D<T>(x);
        // The core writes through in.data, so nothing is copied back afterwards. Its code is the
        // lambda's result, and CodeHead acts on that code.
        return core(in.data, kit::Count(in.count));
    });
}

// Runs a constants core on a local copy of the caller's record, so that a
// null record is never written and a core that leaves the record untouched
// leaves the caller's untouched too.
template <class Core>
int32_t WithConsts(WindowConsts *out, Core core) {
    // With a null out the core still gets a real record to fill, so no core called through here
    // has to handle a null pointer, and the caller still gets the code.
    WindowConsts local = out != nullptr ? *out : WindowConsts{LibNaN(), LibNaN()};
    const errnum rc = core(&local);
    // This runs whatever rc is, so the values a failing core leaves in local are the ones passed
    // on. A core that must report NaN on failure has to store it before returning, as NumWinConst
    // does.
    kit::PutRecord(out, local);
    return rc;
}

// The window constants of a given window (float64 array, read only): both
// NaN on any non-zero result.
errnum NumWinConst(HostArrayHandle window, WindowConsts *out) {
    // The window is read without a Frame and never named as an output, so a failing code does not
    // empty it, unlike the arrays that go through WindowHead.
    const InArray<double> w = ReadInput1D<double>(window);
    errnum rc = zmNumWinConst(w.data, kit::Count(w.count), out);
    // Both fields are overwritten together, so a core that stopped after filling one of them
    // cannot leave a half-valid pair.
    if (rc != kOk) *out = WindowConsts{LibNaN(), LibNaN()};
    return rc;
}

}  // namespace

// ---------------------------------------------------------------- cosine sums

ANALYSIS_EXPORT int32_t AllCosWinH(HostArrayHandle x, int32_t kind, int32_t scaled) {
    // The lambda adapts the core to the two-argument form WindowHead calls. It captures kind and
    // scaled by reference, so it may run only while this call is active.
    return WindowHead<double>(x, [&](double *d, sizenum n) { return zmAllCosWin(d, n, kind, scaled); });
}
ANALYSIS_EXPORT int32_t CxAllCosWinH(HostArrayHandle x, int32_t kind, int32_t scaled) {
    return WindowHead<complexnum>(x, [&](complexnum *d, sizenum n) { return zmCxAllCosWin(d, n, kind, scaled); });
}

namespace {
template <class T>
int32_t GenCosHead(HostArrayHandle x, HostArrayHandle coefficients, intnum scaled) {
    // The coefficients are read here, outside the lambda, because they are float64 even when the
    // samples are complex. The lambda refers to a, which must therefore outlive the WindowHead
    // call.
    const InArray<double> a = ReadInput1D<double>(coefficients);
    return WindowHead<T>(x, [&](T *d, sizenum n) {
        // The choice has to be made at compile time: the double core does not accept complex
        // samples, and if constexpr drops the branch that does not fit T.
        if constexpr (std::is_same_v<T, double>)
            return zmGenCosWin(d, n, a.data, kit::Count(a.count), scaled);
        else
            return zmCxGenCosWin(d, n, a.data, kit::Count(a.count), scaled);
    });
}
}  // namespace

// The plain and scaled exports differ only in the last argument, 0 here and 1 in ScaledGenCosWinH.
// The caller's array and coefficients take the same path in both.
ANALYSIS_EXPORT int32_t GenCosWinH(HostArrayHandle x, HostArrayHandle coefficients) {
    return GenCosHead<double>(x, coefficients, 0);
}
ANALYSIS_EXPORT int32_t ScaledGenCosWinH(HostArrayHandle x, HostArrayHandle coefficients) {
    return GenCosHead<double>(x, coefficients, 1);
}
ANALYSIS_EXPORT int32_t CxGenCosWinH(HostArrayHandle x, HostArrayHandle coefficients) {
    return GenCosHead<complexnum>(x, coefficients, 0);
}
ANALYSIS_EXPORT int32_t ScaledCxGenCosWinH(HostArrayHandle x, HostArrayHandle coefficients) {
    return GenCosHead<complexnum>(x, coefficients, 1);
}

// ---------------------------------------------------------------- by kind

ANALYSIS_EXPORT int32_t AllWinH(HostArrayHandle x, int32_t kind, int32_t scaled, int32_t symmetric,
                                double parameter) {
    return WindowHead<double>(
        x, [&](double *d, sizenum n) { return zmAllWin(d, n, kind, scaled, symmetric, parameter); });
}
ANALYSIS_EXPORT int32_t CxAllWinH(HostArrayHandle x, int32_t kind, int32_t scaled, int32_t symmetric,
                                  double parameter) {
    return WindowHead<complexnum>(
        x, [&](complexnum *d, sizenum n) { return zmCxAllWin(d, n, kind, scaled, symmetric, parameter); });
}
// zmSymmWin takes the kind before the samples, whereas zmAllWin takes it after the count. Keep
// this order when copying a lambda from one head to another.
ANALYSIS_EXPORT int32_t SymmWinH(HostArrayHandle x, int32_t kind, double parameter) {
    return WindowHead<double>(x, [&](double *d, sizenum n) { return zmSymmWin(kind, d, n, parameter); });
}
ANALYSIS_EXPORT int32_t CxSymmWinH(HostArrayHandle x, int32_t kind, double parameter) {
    return WindowHead<complexnum>(x, [&](complexnum *d, sizenum n) { return zmCxSymmWin(kind, d, n, parameter); });
}
// Two wrappers are nested. The inner WindowHead runs the core and deals with x according to the
// code, then the outer WithConsts hands the constants to out. The pointer c refers to the local
// record, so the core never writes to the caller's record directly.
ANALYSIS_EXPORT int32_t ScaledWinH(HostArrayHandle x, int32_t kind, WindowConsts *out, double parameter) {
    return WithConsts(out, [&](WindowConsts *c) {
        return WindowHead<double>(x, [&](double *d, sizenum n) { return zmScaledWin(d, n, kind, c, parameter); });
    });
}
ANALYSIS_EXPORT int32_t CxScaledWinH(HostArrayHandle x, int32_t kind, WindowConsts *out, double parameter) {
    return WithConsts(out, [&](WindowConsts *c) {
        return WindowHead<complexnum>(
            x, [&](complexnum *d, sizenum n) { return zmCxScaledWin(d, n, kind, c, parameter); });
    });
}
// NumWinConst fits the form WithConsts expects once the window is bound, so a null out is handled
// as in the other constants heads.
ANALYSIS_EXPORT int32_t NumWinConstH(HostArrayHandle window, WindowConsts *out) {
    return WithConsts(out, [&](WindowConsts *c) { return NumWinConst(window, c); });
}
// No array takes part, so there is no WindowHead and nothing to empty. The count n goes to the
// core as given, without a check here.
ANALYSIS_EXPORT int32_t WinConstByNameH(int32_t n, int32_t kind, WindowConsts *out, double parameter) {
    return WithConsts(out, [&](WindowConsts *c) { return zmWinConstByName(n, kind, c, parameter); });
}
// The parameter passes through WinParamDefault first, and that result through DbToRatio, both with
// the same kind. The call then continues as WinConstByNameH, so callers of the two exports must
// not swap their parameter values.
ANALYSIS_EXPORT int32_t WinConstByNameH_2016(int32_t n, int32_t kind, WindowConsts *out, double parameter) {
    return WinConstByNameH(n, kind, out, DbToRatio(kind, WinParamDefault(kind, parameter)));
}

// ---------------------------------------------------------------- other kinds

ANALYSIS_EXPORT int32_t TriangleWinH(HostArrayHandle x) { return WindowHead<double>(x, zmTriangleWin); }
// This core takes just the samples and the count, so the function itself can be passed as the Core
// without a lambda.
ANALYSIS_EXPORT int32_t CxTriangleWinH(HostArrayHandle x) { return WindowHead<complexnum>(x, zmCxTriangleWin); }

namespace {
// Heads of the kinds whose cores take a destination (always null here).
template <class T>
int32_t ApplyHead(HostArrayHandle x, errnum (*core)(T *, sizenum, T *)) {
    // The core is a typed function pointer, so the compiler rejects a pairing such as
    // ApplyHead<double> with a complexnum core. The null third argument is supplied here so that
    // the exports need not repeat it.
    return WindowHead<T>(x, [&](T *d, sizenum n) { return core(d, n, nullptr); });
}
// Heads of the kinds whose cores take one double parameter.
template <class T>
int32_t ParamHead(HostArrayHandle x, errnum (*core)(T *, sizenum, double), double p) {
    // The value p is passed on unchanged, with no range check at this level. The exports below
    // give it their own names, such as beta or duty.
    return WindowHead<T>(x, [&](T *d, sizenum n) { return core(d, n, p); });
}
// Heads of the kinds whose cores take a symmetric flag and a parameter.
template <class T>
int32_t FlagParamHead(HostArrayHandle x, errnum (*core)(T *, sizenum, intnum, double), int32_t flag, double p) {
    // The flag is forwarded as the number the caller sent and is not reduced to 0 or 1 here.
    return WindowHead<T>(x, [&](T *d, sizenum n) { return core(d, n, flag, p); });
}
}  // namespace

// Each pair of exports in this group differs in the sample type and the matching core. The
// explicit template argument must agree with the core named beside it.
ANALYSIS_EXPORT int32_t BartHannWinH(HostArrayHandle x) { return ApplyHead<double>(x, zmBartHannWin); }
ANALYSIS_EXPORT int32_t CxBartHannWinH(HostArrayHandle x) { return ApplyHead<complexnum>(x, zmCxBartHannWin); }
ANALYSIS_EXPORT int32_t BohmanWinH(HostArrayHandle x) { return ApplyHead<double>(x, zmBohmanWin); }
ANALYSIS_EXPORT int32_t CxBohmanWinH(HostArrayHandle x) { return ApplyHead<complexnum>(x, zmCxBohmanWin); }
ANALYSIS_EXPORT int32_t ParzenWinH(HostArrayHandle x) { return ApplyHead<double>(x, zmParzenWin); }
ANALYSIS_EXPORT int32_t CxParzenWinH(HostArrayHandle x) { return ApplyHead<complexnum>(x, zmCxParzenWin); }
ANALYSIS_EXPORT int32_t WelchWinH(HostArrayHandle x) { return ApplyHead<double>(x, zmWelchWin); }
ANALYSIS_EXPORT int32_t CxWelchWinH(HostArrayHandle x) { return ApplyHead<complexnum>(x, zmCxWelchWin); }

// beta reaches the core as given. The older Kaiser_Bessel ends up here too, after reading its
// value through a pointer.
ANALYSIS_EXPORT int32_t KaiserH(HostArrayHandle x, double beta) { return ParamHead<double>(x, zmKaiser, beta); }
ANALYSIS_EXPORT int32_t CxKaiserH(HostArrayHandle x, double beta) {
    return ParamHead<complexnum>(x, zmCxKaiser, beta);
}
// The ratio goes to the core without conversion. DbToRatio is applied only in
// WinConstByNameH_2016, so a value meant for that head does not suit this one.
ANALYSIS_EXPORT int32_t DolChebyWinH(HostArrayHandle x, int32_t symmetric, double ratio) {
    return FlagParamHead<double>(x, zmDolChebyWin, symmetric, ratio);
}
ANALYSIS_EXPORT int32_t CxDolChebyWinH(HostArrayHandle x, int32_t symmetric, double ratio) {
    return FlagParamHead<complexnum>(x, zmCxDolChebyWin, symmetric, ratio);
}
ANALYSIS_EXPORT int32_t GaussWinH(HostArrayHandle x, int32_t symmetric, double sigma) {
    return FlagParamHead<double>(x, zmGaussWin, symmetric, sigma);
}
ANALYSIS_EXPORT int32_t CxGaussWinH(HostArrayHandle x, int32_t symmetric, double sigma) {
    return FlagParamHead<complexnum>(x, zmCxGaussWin, symmetric, sigma);
}
// The caller chooses the fraction here, while the older CosTapered calls this head with 0.2.
ANALYSIS_EXPORT int32_t CosTaperedH(HostArrayHandle x, double fraction) {
    return ParamHead<double>(x, zmCosTapered, fraction);
}
ANALYSIS_EXPORT int32_t CxCosTaperedH(HostArrayHandle x, double fraction) {
    return ParamHead<complexnum>(x, zmCxCosTapered, fraction);
}
ANALYSIS_EXPORT int32_t ForceWinH(HostArrayHandle x, double duty) { return ParamHead<double>(x, zmForceWin, duty); }
ANALYSIS_EXPORT int32_t CxForceWinH(HostArrayHandle x, double duty) {
    return ParamHead<complexnum>(x, zmCxForceWin, duty);
}
// The name final is legal for a parameter, since C++ gives the word a special meaning only in
// class and virtual function declarations.
ANALYSIS_EXPORT int32_t ExpWinH(HostArrayHandle x, double final) { return ParamHead<double>(x, zmExpWin, final); }
ANALYSIS_EXPORT int32_t CxExpWinH(HostArrayHandle x, double final) {
    return ParamHead<complexnum>(x, zmCxExpWin, final);
}

// ---------------------------------------------------------------- older forms

ANALYSIS_EXPORT int32_t TriangleWin(HostArrayHandle x, int32_t *error) { return kit::ForwardCode(error, TriangleWinH(x)); }
// The older forms take their parameter by pointer. KaiserH has finished before ForwardCode is
// entered, so x already holds its final state when the code is passed on through error.
ANALYSIS_EXPORT int32_t Kaiser_Bessel(HostArrayHandle x, double *beta, int32_t *error) {
    return kit::ForwardCode(error, KaiserH(x, kit::ReadDouble(beta)));
}
ANALYSIS_EXPORT int32_t ForceWindQRB(HostArrayHandle x, double *duty, int32_t *error) {
    return kit::ForwardCode(error, ForceWinH(x, kit::ReadDouble(duty)));
}
ANALYSIS_EXPORT int32_t ExpWindQRB(HostArrayHandle x, double *final, int32_t *error) {
    return kit::ForwardCode(error, ExpWinH(x, kit::ReadDouble(final)));
}
// The signature has no fraction, so 0.2 is fixed here, and changing it would alter the results of
// existing callers.
ANALYSIS_EXPORT int32_t CosTapered(HostArrayHandle x, int32_t *error) { return kit::ForwardCode(error, CosTaperedH(x, 0.2)); }
