// Every error and warning code of the library. Negative values are errors,
// positive values are warnings that keep the result, 0 is success. Several
// codes carry a family-specific meaning; the comment names the main ones.
#pragma once

#include <cstdint>

#include "zm/types.h"

enum : int32_t {
    kOk = 0,

    // ---- errors ----
    kErrNoMemory = -20001,            // allocation or host resize failed
    kErrLengthMismatch = -20002,      // arrays that must have equal length differ
    kErrEmptyInput = -20003,          // empty input, or a count below 1
    kErrNegativeLength = -20004,      // negative length where zero is allowed
    kErrRampNoSamples = -20005,       // a ramp with an excluded end and no samples
    kErrTooFewSamples = -20006,       // too few samples or coefficients
    kErrTooFewPoints = -20007,        // tridiagonal order below 3; too few intervals
    kErrSizeMismatch = -20008,        // sizes disagree; negative interval count
    kErrLengthTooLarge = -20010,      // a length beyond what the operation supports
    kErrDutyCycle = -20011,           // pulse-train duty cycle not positive
    kErrCycleCount = -20012,          // pulse-train cycle count outside (0, n/2]
    kErrBadWidth = -20013,            // a width that does not fit the data
    kErrPulseOutside = -20014,        // a pulse outside the pattern
    kErrSampleInterval = -20016,      // sample interval not positive
    kErrIndexOutOfRange = -20017,     // index outside the array
    kErrBoundsOrder = -20019,         // a lower bound above its upper bound
    kErrNyquist = -20020,             // cut-off above half the sampling rate
    kErrMomentOrder = -20021,         // moment order below 1 (also: one coefficient left)
    kErrDecimationFactor = -20022,    // decimation factor outside 1..n
    kErrCutoffs = -20023,             // cut-off frequencies out of order
    kErrRipple = -20024,              // Chebyshev ripple not positive
    kErrAttenuation = -20025,         // attenuation not positive
    kErrZeroWidth = -20026,           // width or spread of zero
    kErrFinalValue = -20027,          // exponential window final value not positive
    kErrRippleVsAttenuation = -20028, // elliptic ripple not below attenuation
    kErrFilterEdge = -20031,          // FIR band edge conditions violated
    kErrNegativeRank = -20032,        // median filter left rank negative
    kErrFilterGain = -20033,          // FIR band gain not realisable
    kErrSignOfAll = -20036,           // values not all of one sign
    kErrModelOrder = -20037,          // model order not below the block length
    kErrInnerDimensions = -20039,     // inner dimensions of a product differ
    kErrNotSquare = -20040,           // matrix not square; bad packed length
    kErrSingularMatrix = -20041,      // singular matrix
    kErrTooFewLevels = -20042,        // too few levels
    kErrTooManyLabels = -20043,       // more distinct labels than declared levels
    kErrEmptyLevel = -20044,          // level without data, or no replicate
    kErrObservationCount = -20045,    // observation count not levels x replicates
    kErrOverflow = -20046,            // overflow; output capacity too small
    kErrUnbalancedCell = -20047,      // unbalanced cell
    kErrRandomOneReplicate = -20048,  // one replicate with a random factor
    kErrEqualAbscissae = -20049,      // two equal x values in interpolation
    kErrPole = -20050,                // rational function has a pole at x
    kErrDegreesOfFreedom = -20052,    // degrees of freedom below 1
    kErrProbability = -20053,         // probability outside [0, 1]
    kErrContingencySize = -20055,     // table with fewer than two rows or columns
    kErrNegativeTableSize = -20056,   // negative table size or count
    kErrStateLength = -20058,         // caller-held state of the wrong length
    kErrNegativeOrder = -20059,       // negative model order or skip
    kErrComplexZero = -20060,         // zero argument of a complex log/reciprocal, 0^0
    kErrSelector = -20061,            // selector out of range
    kErrNoConvergence = -20062,       // no convergence or iteration limit reached
    kErrBadPolynomial = -20063,       // unusable polynomial coefficients
    kErrPeakState = -20064,           // peak detector state or fit unusable
    kErrFilterStructure = -20066,     // filter structure sizes inconsistent
    kErrInfOrNaN = -20068,            // infinite or NaN input
    kErrGaussianPoints = -20069,      // too few points for a Gaussian fit
    kErrMatrixSizes = -20070,         // matrix sizes that must agree do not
    kErrNotPositiveDefinite = -20071, // matrix not positive definite
    kErrReorder1 = -20073,            // reordering failure (eigenvalues close)
    kErrReorder2 = -20074,            // reordering failure (not standardized)
    kErrKernelWeights = -20075,       // resampling kernel window too long
    kErrResampleCap = -20076,         // resampler outputs exceed the cap
    kErrNotSupported = -20078,        // operation not supported
    kErrHistogramRange = -20101,      // histogram minimum above maximum
    kErrNegativeFitOrder = -20103,    // negative fit order
    kErrNaNArgument = -20104,         // NaN argument
    kErrSignificance = -20105,        // significance level outside [0, 1]
    kErrZeroPolynomial = -20111,      // all polynomial coefficients zero
    kErrTransformLength = -20115,     // transform length or count below 1
    kErrNaNDerivative = -20116,       // NaN derivative in the complex root finder
    kErrLossOfSignificance = -20117,  // complete loss of significance
    kErrFreeParameters = -20127,      // more free parameters than points
    kErrNotPositive = -20140,         // a parameter that must be positive is not
    kErrZeroParameter = -20141,       // a parameter that must not be zero is zero
    kErrTooFewReplicates = -20166,    // fewer than two replicates (three-way ANOVA)

    // waveform measurements
    kErrMeasTooFewEdges = -20308,     // not enough edges for the pulse measurement
    kErrMeasRange = -20309,           // amplitude range not positive
    kErrMeasPolarityEdges = -20310,   // fewer than N edges of the requested polarity
    kErrMeasEdgeRecords = -20311,     // edge records cannot be allocated
    kErrMeasEmpty = -20312,           // empty or missing waveform
    kErrMeasLevelOrder = -20313,      // reference levels out of order
    kErrMeasInterval = -20315,        // dt not positive
    kErrMeasMethod = -20316,          // state-level method out of range
    kErrMeasBins = -20317,            // histogram bins below 1
    kErrMeasCycleSpan = -20319,       // cycle spans no sample
    kErrMeasCount = -20323,           // N below 1
    kErrMeasDuration = -20326,        // transition duration not positive
    kErrMeasMissingRecord = -20331,   // levels or settings record missing

    kErrInternal = -20999,            // unexpected internal status
    kErrComplexBesselInput = -23039,  // invalid complex Bessel or Airy argument
    kErrCicStateLength = -24034,      // CIC state of the wrong length without reset
    kErrCicInPlace = -24051,          // CIC stage given its input as output, or no memory

    // ---- warnings ----
    kWarnRankDeficient = 20001,       // least-squares rank below min(m, n)
    kWarnEmptyCoefficients = 20002,   // empty coefficients for Newton-Bairstow
    kWarnSingularFactor = 20003,      // LU factor singular; factors returned
    kWarnMSELengths = 20004,          // mean squared error of unequal lengths
    kWarnUnsortedPencil = 20005,      // sort skipped for a singular pencil
    kWarnLossOfPrecision = 20006,     // result returned with loss of significance
    kWarnGuessSize = 20010,           // guess array of an unexpected size
    kWarnLevelsHistogram = 20021,     // state levels from a degenerate histogram
    kWarnHighFitOrder = 20031,        // fit order above what is solved for
    kWarnCicEmptyInput = 24003,       // CIC stage given an empty input
};

// True when the code is an error (negative).
constexpr bool IsError(int32_t code) { return code < 0; }

// Merge the result of a computation with the result of releasing its
// scratch: an error stands; success is replaced by the release result; a
// warning is replaced only by a failed release.
constexpr int32_t MergeRelease(int32_t work, int32_t release) {
    if (work < 0) return work;
    if (work == 0) return release;
    return release < 0 ? release : work;
}

// First error wins when two codes are combined; otherwise the first
// non-zero code (a warning) stands.
constexpr int32_t FirstError(int32_t first, int32_t second) {
    if (first < 0) return first;
    if (second < 0) return second;
    return first != 0 ? first : second;
}
