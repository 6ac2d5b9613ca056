// Multi-tone measurement: the strongest sinusoidal tones of a sampled signal
// with their frequency, amplitude and phase, refined far below the FFT bin
// spacing from the closed-form spectrum of a Hann-windowed tone.
#pragma once

#include <cstdint>

#include "zm/types.h"

struct FFTTable;

// One candidate tone: three neighbouring bins of the windowed spectrum
// (two at the top of the analysed band).
struct ToneCandidate {
    double firstBinFrequency;  // cycles per sample of its first bin, k/n
    double binSpacing;         // 1/n
    double peak;               // largest magnitude among its bins
    int32_t binCount;          // 3, or 2 at the top of the band
    complexnum bins[3];
};

// Normalised spectrum of the periodic Hann window of N points at a distance
// x (cycles per sample) from a tone's frequency; 1 at x = 0.
complexnum HannKernel(int32_t N, double x);

// The windowed spectrum: x * 2 sqrt(2) / n, times the periodic Hann window,
// transformed (n complex values in natural order). A full-scale bin of a sine
// of amplitude A has magnitude about A / sqrt(2).
errnum WindowedSpectrum(const FFTTable *table, const double *x, int32_t n, complexnum *out);

// Local maxima of |spectrum| over nb bins at or above threshold, the
// maxTones largest kept. *count receives their number.
errnum FindToneCandidates(const complexnum *spectrum, int32_t nb, int32_t maxTones, ToneCandidate *records,
                          double offset, double spacing, double threshold, int32_t *count);

// Frequency (cycles per sample), amplitude and phase (degrees) of the
// cosine c e^{i phase} that fits a cleaned candidate.
void RefineTone(const ToneCandidate &cand, int32_t N, double *freq, double *amp, double *phase);

// Sorts count triples by amplitude, largest first (selector 1), or by
// frequency, lowest first (any other selector). 0 or -20001.
errnum SortTones(double *freq, double *amp, double *phase, int32_t count, int32_t sortSelector);

// The tones of x: up to maxTones found at or above `level` (peak amplitude),
// frequencies in cycles per unit of time (dt > 0), amplitudes peak, phases in
// degrees of a sine. freq, amp and phase hold maxTones values; record n and
// spectrum (n+1)/2 values, written for recordMode 1 (the input), 2 (the
// found tones) and 3 (the input minus the found tones), the spectrum in dB.
errnum zmMultipleToneMeasurements(const double *x, int32_t n, int32_t sortSelector, uint32_t recordMode,
                                  int32_t maxTones, int32_t *found, double *freq, double *amp, double *phase,
                                  double *record, double *recordDt, double *spectrum, double *spectrumF0,
                                  double *spectrumDf, double dt, double level);
