// Heads of the noise generators and the random shuffles.
#include "exports/generation/generation_heads.h"

namespace {

using generation_heads::GeneratorHead;
using generation_heads::StateRef;
using kit::Count;
using kit::ReadDouble;
using kit::ReadInt;

// The code-returning noise form: checks (in the family's order) refuse
// before the resize, the output of type T is sized to n (-20001 on
// failure), the core fills it; any non-zero code empties the output.
template <class T, class Check, class Core>
int32_t NoiseHead(HostArrayHandle out, int32_t n, Check check, Core core) {
    // With kAnyCodeFails a positive code from the core counts as a failure too, so the caller
    // never gets noise together with a non-zero code.
    return CodeHead(kAnyCodeFails, [&](Frame &f) -> errnum {
        const int o = f.output1D<T>(out);
        // The parameter check comes before the test of n, so it decides the code when both are
        // bad: PoissonNoiseH with n = 0 and mean = -1 returns kErrSelector, not kErrEmptyInput.
        // GeneratorHead tests the count first.
        const errnum refused = check();
        if (refused != kOk) return refused;
        if (n <= 0) return kErrEmptyInput;
        if (f.resize(o, n) != kOk) return kErrNoMemory;
        // The data pointer is fetched only after the resize, because a resize can move the block.
        return core(f.data<T>(o));
    });
}

// The shuffle form over an input array x of T: x and the index array are
// both emptied on any failure.
template <class T, class Core>
int32_t RiffleHead(HostArrayHandle x, HostArrayHandle index, Core core) {
    return CodeHead([&](Frame &f) -> errnum {
        // x is read before it is registered as an output, and it is not resized here, so in.data
        // and in.count describe the block that the core shuffles in place.
        const auto in = ReadInput1D<T>(x);
        f.output1D<T>(x);
        const int oIndex = f.output1D<int32_t>(index);
        if (in.empty()) return kErrEmptyInput;
        const sizenum n = Count(in.count);
        if (f.resize(oIndex, n) != kOk) return kErrNoMemory;
        return core(n, in.data, f.data<int32_t>(oIndex));
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t white(HostArrayHandle out, int32_t *n, double *amplitude, int32_t *seed, int32_t *error,
                              WichmannHillState *state) {
    // st must outlive the call below: for a null state, s1, s2 and s3 point into st itself, and
    // each such call starts again from zeros.
    const StateRef st(state);
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        return zmWhiteNoise(count, ReadInt(seed), y, st.s1(), st.s2(), st.s3(), ReadDouble(amplitude));
    });
}

ANALYSIS_EXPORT int32_t Gauss(HostArrayHandle out, int32_t *n, double *deviation, int32_t *seed, int32_t *error,
                              WichmannHillState *state, GaussNoiseState *spare) {
    const StateRef st(state);
    // Used when the caller passes no spare record. It lives for this call only, so nothing the
    // core leaves in it reaches the next call.
    GaussNoiseState localSpare{0, 0, 0.0};
    GaussNoiseState *sp = spare != nullptr ? spare : &localSpare;
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        // Flag and value are passed by address so that the core can update them; a caller who
        // continues a sequence must keep this record together with state.
        return zmGaussNoise(count, ReadInt(seed), y, st.s1(), st.s2(), st.s3(), &sp->haveSpare, &sp->spare,
                            ReadDouble(deviation));
    });
}

// Returns the core's code as well (0 when the core did not run), or the
// host's status after a failed resize.
ANALYSIS_EXPORT int32_t PeriodNoise(int32_t *n, double *amplitude, int32_t *seed, HostArrayHandle out,
                                    int32_t *error, WichmannHillState *state) {
    const StateRef st(state);
    // Starts as kOk so that a refused count is reported through error alone: n = 0 stores -20003
    // there, the core is skipped and the function returns 0.
    errnum coreCode = kOk;
    const int32_t rc = GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        // The code is captured here because the head form stores it in error and does not return
        // it.
        coreCode = zmPeriodNoise(count, ReadInt(seed), y, st.s1(), st.s2(), st.s3(), ReadDouble(amplitude));
        return coreCode;
    });
    return rc != 0 ? rc : coreCode;
}

ANALYSIS_EXPORT int32_t BinomialNoiseH(HostArrayHandle out, int32_t n, int32_t trials, int32_t seed,
                                       WichmannHillState *state, BinomialNoiseState *cache, double p) {
    const StateRef st(state);
    // Value-initialised and dropped at the end of the call; a caller who passes cache keeps its
    // contents from one call to the next.
    BinomialNoiseState localCache{};
    BinomialNoiseState *c = cache != nullptr ? cache : &localCache;
    return NoiseHead<uint32_t>(
        out, n,
        [&] {
            // NaN is refused with the range code: it would reach the count conversion.
            if (trials < 0 || !(p >= 0.0 && p <= 1.0)) return kErrSelector;
            // Reached with trials = 0 and with p exactly 0 or 1, since the bounds are inclusive.
            return kOk;
        },
        [&](uint32_t *y) {
            // The output is unsigned 32-bit while the core writes int32_t; the two types have the
            // same size and may alias, so the core can fill the host's block directly.
            return zmBinomialNoise(n, trials, seed, reinterpret_cast<int32_t *>(y), st.get(), c, p);
        });
}

ANALYSIS_EXPORT int32_t PoissonNoiseH(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state,
                                      double mean) {
    const StateRef st(state);
    // A mean of 0 passes; a mean below 0 is refused before out is sized.
    return NoiseHead<double>(
        out, n, [&] { return mean < 0.0 ? kErrSelector : kOk; },
        [&](double *y) { return zmPoissonNoise(n, seed, y, st.get(), mean); });
}

ANALYSIS_EXPORT int32_t GammaNoiseH(HostArrayHandle out, int32_t n, int32_t order, int32_t seed,
                                    WichmannHillState *state) {
    const StateRef st(state);
    return NoiseHead<double>(
        out, n, [&] { return order <= 0 ? kErrSelector : kOk; },
        [&](double *y) { return zmGammaNoise(n, order, seed, y, st.get()); });
}

ANALYSIS_EXPORT int32_t RiffleArrayDBL2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed,
                                                WichmannHillState *state, int32_t flag) {
    const StateRef st(state);
    return RiffleHead<double>(x, index, [&](sizenum n, double *data, int32_t *idx) {
        return zmRiffleArrayDBL(n, seed, data, st.s1(), st.s2(), st.s3(), idx, flag);
    });
}

ANALYSIS_EXPORT int32_t RiffleArrayInt2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed,
                                                WichmannHillState *state, int32_t flag) {
    const StateRef st(state);
    return RiffleHead<int32_t>(x, index, [&](sizenum n, int32_t *data, int32_t *idx) {
        return zmRiffleArrayInt(n, seed, data, st.s1(), st.s2(), st.s3(), idx, flag);
    });
}

ANALYSIS_EXPORT int32_t RiffleArrayCDB2012_head(HostArrayHandle x, HostArrayHandle index, int32_t seed,
                                                WichmannHillState *state, int32_t flag) {
    const StateRef st(state);
    // Same path as the real heads with complexnum as T, so n counts complex elements, not doubles.
    return RiffleHead<complexnum>(x, index, [&](sizenum n, complexnum *data, int32_t *idx) {
        return zmRiffleArrayCDB(n, seed, data, st.s1(), st.s2(), st.s3(), idx, flag);
    });
}

ANALYSIS_EXPORT int32_t RiffleIntNum2012_head(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state,
                                              int32_t flag) {
    const StateRef st(state);
    // There is no input array, so the length has to come from the caller. Unlike NoiseHead this
    // keeps the default failure rule of CodeHead.
    return CodeHead([&](Frame &f) -> errnum {
        const int o = f.output1D<int32_t>(out);
        if (n <= 0) return kErrEmptyInput;
        if (f.resize(o, n) != kOk) return kErrNoMemory;
        return zmRiffleIntNum(n, seed, f.data<int32_t>(o), st.s1(), st.s2(), st.s3(), flag);
    });
}

// Keeps the signature without flag and passes 0 for it; the four heads from here on differ from
// their 2012 counterparts in nothing else.
ANALYSIS_EXPORT int32_t RiffleArrayDBL_head(HostArrayHandle x, HostArrayHandle index, int32_t seed,
                                            WichmannHillState *state) {
    return RiffleArrayDBL2012_head(x, index, seed, state, 0);
}

ANALYSIS_EXPORT int32_t RiffleArrayInt_head(HostArrayHandle x, HostArrayHandle index, int32_t seed,
                                            WichmannHillState *state) {
    return RiffleArrayInt2012_head(x, index, seed, state, 0);
}

ANALYSIS_EXPORT int32_t RiffleArrayCDB_head(HostArrayHandle x, HostArrayHandle index, int32_t seed,
                                            WichmannHillState *state) {
    return RiffleArrayCDB2012_head(x, index, seed, state, 0);
}

ANALYSIS_EXPORT int32_t RiffleIntNum_head(HostArrayHandle out, int32_t n, int32_t seed, WichmannHillState *state) {
    return RiffleIntNum2012_head(out, n, seed, state, 0);
}
