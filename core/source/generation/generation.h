// Signal generation: the Wichmann-Hill uniform generator and the noise,
// shuffle, periodic-wave, modulation and pattern cores built on it.
//
// Every core works on plain pointers and counts and returns an errnum. The
// generator keeps no state of its own: the caller's WichmannHillState (three
// int32 components) is read and updated on every call, so distinct records
// never influence each other and one record continues its sequence.
//
// Reseeding: a core given seed >= 0 (the Gaussian core: seed > 0) passes it
// to WichmannHillSeed, which sets the state for a non-zero seed and leaves it
// for 0; a negative seed continues. A state that is all zero after that step
// has never been seeded (it would give 0 on every step, and the polar and
// rejection loops would never end): it is seeded with 1, as a caller's seed
// 1 would. Every rejection loop is also capped (kMaxRejections draws per
// sample) and reports -20062 when the cap is hit, so no state can hang a call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zm/errors.h"
#include "zm/types.h"

// Records that cross the host boundary. The public header defines the same
// records under the same guard; the members must stay identical.
#ifndef ANALYSIS_GENERATION_RECORDS_DEFINED
#define ANALYSIS_GENERATION_RECORDS_DEFINED
// The generator's three components (12 bytes).
struct WichmannHillState {
    int32_t s1;
    int32_t s2;
    int32_t s3;
};

// The Gaussian generator's spare deviate (16 bytes): the polar method makes
// two deviates at a time; the second waits here, unscaled.
struct GaussNoiseState {
    int32_t haveSpare;
    int32_t padding;
    double spare;
};

// The binomial rejection method's constants, cached for the last folded
// probability and trial count (56 bytes). A zero-filled record is valid.
struct BinomialNoiseState {
    double lastP;
    double lastQ;
    double logP;
    double logQ;
    double trials;
    double logGammaTrials;
    int32_t lastTrials;
    int32_t padding;
};
#endif
static_assert(sizeof(WichmannHillState) == 12, "WichmannHillState is three int32");
static_assert(sizeof(GaussNoiseState) == 16 && offsetof(GaussNoiseState, spare) == 8, "GaussNoiseState layout");
static_assert(sizeof(BinomialNoiseState) == 56 && offsetof(BinomialNoiseState, lastTrials) == 48,
              "BinomialNoiseState layout");

// Draws allowed per sample in a polar or rejection loop before the call
// gives up with -20062. Every loop accepts with probability above 1/4 for a
// working state, so the cap is never reached by a seeded generator.
inline constexpr int kMaxRejections = 100000;

// ---------------------------------------------------------------- generator

// Seed 0 leaves the state unchanged; any other seed s sets (s, s*8191 & 16383,
// s2*8191 & 16383) with wrapping 32-bit products.
void WichmannHillSeed(int32_t seed, int32_t *s1, int32_t *s2, int32_t *s3);
// One step; a value in [0, 1).
floatnum WichmannHillUniform(int32_t *s1, int32_t *s2, int32_t *s3);
// One step; an integer in 0..32767 for a state with non-negative components.
int32_t WichmannHillInt15(int32_t *s1, int32_t *s2, int32_t *s3);

// ---------------------------------------------------------------- noise

errnum zmWhiteNoise(sizenum n, int32_t seed, floatnum *out, int32_t *s1, int32_t *s2, int32_t *s3,
                    floatnum amplitude);
errnum zmGaussNoise(sizenum n, int32_t seed, floatnum *out, int32_t *s1, int32_t *s2, int32_t *s3,
                    int32_t *haveSpare, floatnum *spare, floatnum deviation);
// p outside [0, 1] or NaN, or trials < 0: -20061.
errnum zmBinomialNoise(sizenum n, int32_t trials, int32_t seed, int32_t *out, WichmannHillState *state,
                       BinomialNoiseState *cache, floatnum p);
errnum zmPoissonNoise(sizenum n, int32_t seed, floatnum *out, WichmannHillState *state, floatnum mean);
errnum zmGammaNoise(sizenum n, int32_t order, int32_t seed, floatnum *out, WichmannHillState *state);
// One period of n samples: a tone of amplitude A and random phase on every
// bin except DC and Nyquist. -20001 when scratch or the FFT table fails.
errnum zmPeriodNoise(sizenum n, int32_t seed, floatnum *out, int32_t *s1, int32_t *s2, int32_t *s3,
                     floatnum amplitude);
// Inverse transform of a Hermitian spectrum held as separate real and
// imaginary arrays of n bins; the signal is written into re, im is used as
// working storage.
errnum HalfComplexToSignal(floatnum *re, floatnum *im, sizenum n);

// ---------------------------------------------------------------- shuffles
// x is permuted in place and index[i] tells from which position the element
// now at i came. flag != 0: Fisher-Yates from the end (n - 1 uniforms);
// flag 0: the older forward shuffle (n uniforms).
errnum zmRiffleArrayDBL(sizenum n, int32_t seed, floatnum *x, int32_t *s1, int32_t *s2, int32_t *s3,
                        int32_t *index, intnum flag);
errnum zmRiffleArrayInt(sizenum n, int32_t seed, int32_t *x, int32_t *s1, int32_t *s2, int32_t *s3,
                        int32_t *index, intnum flag);
errnum zmRiffleArrayCDB(sizenum n, int32_t seed, complexnum *x, int32_t *s1, int32_t *s2, int32_t *s3,
                        int32_t *index, intnum flag);
// A random permutation of 0..n-1.
errnum zmRiffleIntNum(sizenum n, int32_t seed, int32_t *out, int32_t *s1, int32_t *s2, int32_t *s3, intnum flag);

// ---------------------------------------------------------------- periodic waves
// Frequencies in cycles per sample, phases in degrees; *phase is read on
// entry and left reduced into [0, 360) at p0 + 360 f n.

// Reduces a phase in degrees into [0, 360); NaN stays NaN.
floatnum ReducePhase(floatnum q);

errnum zmSineWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency);
errnum zmTriangleWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency);
errnum zmSawtoothWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency);
// duty in percent, clamped to [0, 100].
errnum zmSquareWave(sizenum n, floatnum *phase, floatnum *out, floatnum amplitude, floatnum frequency,
                    floatnum duty);
// One period is the table of tableLength values; interpolate 1 is linear
// between entries, anything else takes the entry at or below the position.
// A non-finite phase or frequency: -20068 with nothing written.
errnum zmArbitraryWave(sizenum n, floatnum *phase, const floatnum *table, sizenum tableLength, intnum interpolate,
                       floatnum *out, floatnum amplitude, floatnum frequency);

// Frequency and phase modulation in place on x (n samples). phase is the
// modulator's phase in radians per dt, peak the running largest-magnitude
// sample; endPhase receives the phase in degrees. n <= 0 only writes the end
// phase. Null pointers: a null x writes no samples, a null phase or peak
// reads as NaN and is not written, a null endPhase is skipped.
void zmFreqMod(int32_t n, floatnum *endPhase, floatnum *x, floatnum *peak, floatnum *phase, floatnum dt,
               floatnum carrierFrequency);
void zmPhasMod(int32_t n, floatnum *endPhase, floatnum *x, floatnum *peak, floatnum *phase, floatnum dt,
               floatnum carrierFrequency);

// ---------------------------------------------------------------- patterns

// out[k] = amplitude sin(2 pi (cycles / n) k + phase pi / 180), k = 0..n-1,
// each sample clamped to +-|amplitude|; phase in degrees, not changed.
errnum zmSinePtrn(sizenum n, floatnum *out, floatnum amplitude, floatnum phase, floatnum cycles);
errnum zmChirp(sizenum n, floatnum *out, floatnum amplitude, floatnum f1, floatnum f2);
// spacing 0 linear, 1 logarithmic; excludeEnd 0 ends exactly at end.
errnum zmRampPtrn(sizenum n, intnum excludeEnd, floatnum *out, intnum spacing, floatnum start, floatnum end);
errnum zmSincWave(sizenum n, floatnum *out, floatnum amplitude, floatnum delay, floatnum dt);
errnum zmImpulsePtrn(sizenum n, sizenum index, floatnum *out, floatnum amplitude);
errnum zmPulsePtrn(sizenum n, sizenum delay, sizenum width, floatnum *out, floatnum amplitude);
// Pulse train of `cycles` periods with duty in percent, low level 0.
errnum zmSquare(sizenum n, floatnum *out, floatnum duty, floatnum cycles, floatnum amplitude);

// Patterns at caller times: with times non-null the n values are times
// (dt and delay are not used, out null writes over times); with times null
// sample k is at k dt - delay and goes to out.
errnum zmPeriodicSinc(floatnum *times, floatnum *out, sizenum n, sizenum order, floatnum amplitude, floatnum dt,
                      floatnum delay);
errnum zmAperiodTriangle(floatnum *times, floatnum *out, sizenum n, floatnum amplitude, floatnum delay, floatnum dt,
                         floatnum width, floatnum symmetry);
errnum zmGaussMonopulse(floatnum *times, floatnum *out, sizenum n, floatnum dt, floatnum delay,
                        floatnum frequency, floatnum amplitude);
errnum zmGaussPulse(floatnum *times, floatnum *out, sizenum n, floatnum amplitude, floatnum delay, floatnum dt,
                    floatnum frequency, floatnum bandwidth, floatnum attenuation);

// The Dirichlet kernel sin(N x) / (N sin x); where sin x vanishes (x = k pi)
// its limit (-1)^(k (N - 1)).
floatnum PeriodicSincValue(floatnum x, sizenum order);
// Triangle of the given width and symmetry (peak at symmetry * width, equal
// to the amplitude) at the n times t, 0 outside [0, width].
errnum AperiodTriangleValue(const floatnum *t, floatnum *out, sizenum n, floatnum amplitude, floatnum width,
                            floatnum symmetry);
