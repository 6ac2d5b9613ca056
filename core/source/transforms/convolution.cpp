/*
 * Computes linear convolutions, correlations and deconvolutions, either by direct sums or through
 * zero-padded FFTs. The entry points check lengths and selectors, then hand over to a direct or an
 * FFT helper; a correlation is a convolution with the first input reversed (and conjugated when
 * complex), scaled afterwards by Normalise. The FFT helpers transform at a length N that holds all
 * n+m-1 outputs, so circular wrap-around cannot reach them. Deconvolution divides spectra when no
 * bin of h is negligible and otherwise falls back to polynomial division.
 */
#include "transforms/convolution.h"

#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "runtime/alloc.h"
#include "transforms/convolution_detail.h"
#include "zm/errors.h"

using conv_detail::TableRef;

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;

enum : intnum { kDirect = 0, kFFT = 1 };

// Output length n+m-1 and the FFT length for it; -20010 when the output
// does not fit the int32 counts.
errnum FullLength(sizenum n, sizenum m, int32_t *len) {
    // Summed in 64 bits so the test sees the true length: n = m = 2^30 gives exactly INT32_MAX and
    // passes, one more element is refused.
    const int64_t l = static_cast<int64_t>(n) + m - 1;
    if (l > INT32_MAX) return kErrLengthTooLarge;
    *len = static_cast<int32_t>(l);
    return kOk;
}

bool ValidNormalisation(intnum normalisation) { return normalisation >= 0 && normalisation <= 2; }

// Divides the correlation outputs by their overlap counts (1) or by max(n, m) (2).
template <class T>
void Normalise(T *out, sizenum n, sizenum m, intnum normalisation) {
    const ptrdiff_t a = n < m ? n : m;
    const ptrdiff_t b = n < m ? m : n;
    const ptrdiff_t len = static_cast<ptrdiff_t>(n) + m - 1;
    if (normalisation == 1) {
        // The overlap grows, stays at the shorter length, then shrinks: n = 5, m = 3 gives the
        // divisors 1, 2, 3, 3, 3, 2, 1.
        for (ptrdiff_t k = 0; k < a - 1; ++k) conv_detail::DivideBy(out[k], static_cast<double>(k + 1));
        for (ptrdiff_t k = a - 1; k < b; ++k) conv_detail::DivideBy(out[k], static_cast<double>(a));
        for (ptrdiff_t k = b; k < len; ++k) conv_detail::DivideBy(out[k], static_cast<double>(len - k));
    } else if (normalisation == 2) {
        for (ptrdiff_t k = 0; k < len; ++k) conv_detail::DivideBy(out[k], static_cast<double>(b));
    }
}

// o[j] += a h[j]: one rounded product and one rounded sum per element, so
// the two-lane and four-lane forms give the same bits.
void AddScaledSSE2(floatnum *o, const floatnum *h, ptrdiff_t m, double a) {
    const __m128d va = _mm_set1_pd(a);
    ptrdiff_t j = 0;
    // Loads and stores are unaligned because DirectReal passes out + i, which moves by one element
    // per call.
    for (; j + 2 <= m; j += 2)
        _mm_storeu_pd(o + j, _mm_add_pd(_mm_loadu_pd(o + j), _mm_mul_pd(va, _mm_loadu_pd(h + j))));
    for (; j < m; ++j) o[j] += a * h[j];
}

// Only this function is built for AVX2, so it may be called only after the processor check in
// DirectReal. Product and sum stay separate: a fused multiply-add would round once and break the
// bit equality with the two-lane form.
__attribute__((target("avx2"))) void AddScaledAVX2(floatnum *o, const floatnum *h, ptrdiff_t m, double a) {
    const __m256d va = _mm256_set1_pd(a);
    ptrdiff_t j = 0;
    for (; j + 4 <= m; j += 4)
        _mm256_storeu_pd(o + j, _mm256_add_pd(_mm256_loadu_pd(o + j), _mm256_mul_pd(va, _mm256_loadu_pd(h + j))));
    for (; j < m; ++j) o[j] += a * h[j];
}

// out[i+j] += x[i] h[j], outputs accumulated in increasing i.
void DirectReal(const floatnum *x, ptrdiff_t n, const floatnum *h, ptrdiff_t m, floatnum *out) {
    // The processor is queried once, on the first call, and the answer is kept.
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    // The rows below add into out, so it must start at zero. It is cleared before x and h are
    // read, hence out must not overlap either input.
    std::memset(out, 0, static_cast<size_t>(n + m - 1) * sizeof(floatnum));
    for (ptrdiff_t i = 0; i < n; ++i) {
        if (wide)
            AddScaledAVX2(out + i, h, m, x[i]);
        else
            AddScaledSSE2(out + i, h, m, x[i]);
    }
}

// Linear convolution of x (reversed when reverseX) and h through real FFTs
// of length N, into out (n+m-1). Scratch of 3N: x padded, h padded, spectrum.
errnum FFTReal(const floatnum *x, sizenum n, bool reverseX, const floatnum *h, sizenum m, int32_t len,
               floatnum *out) {
    const int32_t N = NextFastFFTLength(len);
    Scratch<floatnum> s;
    errnum rc = s.alloc(3 * static_cast<int64_t>(N));
    if (rc != 0) return rc;
    floatnum *A = s.get(), *B = s.get() + N, *C = s.get() + 2 * static_cast<ptrdiff_t>(N);
    // Clears A and B together, which supplies the zero padding; C needs none, being filled by the
    // first transform.
    std::memset(A, 0, 2 * static_cast<size_t>(N) * sizeof(floatnum));
    if (reverseX) {
        for (ptrdiff_t i = 0; i < n; ++i) A[i] = x[n - 1 - i];
    } else {
        std::memcpy(A, x, static_cast<size_t>(n) * sizeof(floatnum));
    }
    std::memcpy(B, h, static_cast<size_t>(m) * sizeof(floatnum));
    TableRef table(N);
    if (table.get() == nullptr) return kErrNoMemory;
    rc = zmReFFT(table.get(), A, C, 1, 1, N);
    // The samples in A are spent after the first transform, so the spectrum of h can take their
    // place and 3N of scratch is enough.
    if (rc == 0) rc = zmReFFT(table.get(), B, A, 1, 1, N);
    if (rc != 0) return rc;
    HalfComplexMultiply(C, A, B, N);
    rc = zmReInvFFT(table.get(), B, A, 1, 1, N);
    if (rc != 0) return rc;
    // Entries from len to N - 1 are padding and are dropped.
    std::memcpy(out, A, static_cast<size_t>(len) * sizeof(floatnum));
    return kOk;
}

// Autocorrelation lags of x through one forward FFT of length N >= 2n-1.
errnum FFTAuto(const floatnum *x, sizenum n, int32_t len, floatnum *out) {
    const int32_t N = NextFastFFTLength(len);
    TableRef table(N);
    if (table.get() == nullptr) return kErrNoMemory;
    Scratch<floatnum> s;
    errnum rc = s.alloc(2 * static_cast<int64_t>(N));
    if (rc != 0) return rc;
    floatnum *A = s.get(), *B = s.get() + N;
    std::memset(A, 0, static_cast<size_t>(N) * sizeof(floatnum));
    std::memcpy(A, x, static_cast<size_t>(n) * sizeof(floatnum));
    rc = zmReFFT(table.get(), A, B, 1, 1, N);
    if (rc != 0) return rc;
    // Passing B twice selects the power-spectrum branch of HalfComplexMultiply, whose inverse
    // transform is the autocorrelation.
    HalfComplexMultiply(B, B, A, N);
    rc = zmReInvFFT(table.get(), A, B, 1, 1, N);
    if (rc != 0) return rc;
    // B holds the circular autocorrelation, negative lags at the top.
    std::memcpy(out + (n - 1), B, static_cast<size_t>(n) * sizeof(floatnum));
    // Lags -(n-1) to -1 sit at the end of B and go in front of lag 0. With n = 3 and N = 8,
    // B[6..7] becomes out[0..1] and B[0..2] becomes out[2..4].
    std::memcpy(out, B + (N - n + 1), static_cast<size_t>(n - 1) * sizeof(floatnum));
    return kOk;
}

// Complex direct sum: every output the sum over its overlap with the longer
// array, accumulated in increasing index of the longer array, the shorter
// one read reversed from scratch.
errnum DirectComplex(const complexnum *x, ptrdiff_t n, const complexnum *h, ptrdiff_t m, complexnum *out) {
    const bool xShorter = n <= m;
    const complexnum *S = xShorter ? x : h;
    const complexnum *L = xShorter ? h : x;
    const ptrdiff_t s = xShorter ? n : m;
    const ptrdiff_t l = xShorter ? m : n;
    Scratch<complexnum> rev;
    const errnum rc = rev.alloc(s);
    if (rc != 0) return rc;
    for (ptrdiff_t j = 0; j < s; ++j) rev[j] = S[s - 1 - j];
    // out[k] = sum_i L[i] S[k-i] = sum_i L[i] rev[s-1-k+i], i from max(0, k-s+1)
    // to min(k, l-1).
    const ptrdiff_t len = n + m - 1;
    for (ptrdiff_t k = 0; k < len; ++k) {
        // These bounds keep the reversed index s-1-k+i within 0 to s-1. With s = 2, l = 3 and k =
        // 3, both bounds are 2 and the only term is L[2] times S[1].
        const ptrdiff_t i0 = k - s + 1 > 0 ? k - s + 1 : 0;
        const ptrdiff_t i1 = k < l - 1 ? k : l - 1;
        double re = 0.0, im = 0.0;
        const complexnum *r = rev.get() + (s - 1 - k);
        for (ptrdiff_t i = i0; i <= i1; ++i) {
            const complexnum a = L[i], b = r[i];
            re += a.re * b.re - a.im * b.im;
            im += a.re * b.im + a.im * b.re;
        }
        out[k] = complexnum{re, im};
    }
    return kOk;
}

errnum FFTComplex(const complexnum *x, sizenum n, const complexnum *h, sizenum m, int32_t len, complexnum *out) {
    const int32_t N = NextFastFFTLength(len);
    Scratch<complexnum> s;
    // The zeroed block provides the padding behind both inputs copied in next.
    errnum rc = s.allocZero(3 * static_cast<int64_t>(N));
    if (rc != 0) return rc;
    complexnum *P = s.get(), *Q = s.get() + N, *S = s.get() + 2 * static_cast<ptrdiff_t>(N);
    std::memcpy(static_cast<void *>(Q), x, static_cast<size_t>(n) * sizeof(complexnum));
    std::memcpy(static_cast<void *>(S), h, static_cast<size_t>(m) * sizeof(complexnum));
    TableRef table(N);
    if (table.get() == nullptr) return kErrNoMemory;
    // The three buffers rotate: x goes from Q to P, h from S to the freed Q, the product into S
    // and the result into P. Reordering these steps would overwrite data still needed.
    rc = conv_detail::CxForward(table.get(), Q, P, N);
    if (rc == 0) rc = conv_detail::CxForward(table.get(), S, Q, N);
    if (rc != 0) return rc;
    for (ptrdiff_t k = 0; k < N; ++k) S[k] = conv_detail::Mul(Q[k], P[k]);
    rc = conv_detail::CxInverse(table.get(), S, P, N);
    if (rc != 0) return rc;
    std::memcpy(static_cast<void *>(out), P, static_cast<size_t>(len) * sizeof(complexnum));
    return kOk;
}

}  // namespace

// Half-complex layout: the real part of bin k is at k and its imaginary part at n-k; bin 0, and
// bin n/2 for even n, are purely real. Both parts of a bin are read before either is written, so c
// may be a or b.
void HalfComplexMultiply(const floatnum *a, const floatnum *b, floatnum *c, sizenum n) {
    if (n < 1) return;
    c[0] = a[0] * b[0];
    // The same pointer means a bin times its conjugate, not its square: 3+4i gives 25, where the
    // product would give -7+24i. Callers wanting a plain square must therefore pass two separate
    // buffers, as FFTReal does even when x and h are one array.
    if (a == b) {
        for (ptrdiff_t k = 1; k <= (n - 1) / 2; ++k) {
            const double re = a[k], im = a[n - k];
            c[k] = re * re + im * im;
            c[n - k] = 0.0;
        }
    } else {
        for (ptrdiff_t k = 1; k <= (n - 1) / 2; ++k) {
            const double ar = a[k], ai = a[n - k], br = b[k], bi = b[n - k];
            c[k] = ar * br - ai * bi;
            c[n - k] = ar * bi + ai * br;
        }
    }
    // For even n the middle bin has no partner and lies outside both loops.
    if (n % 2 == 0) c[n / 2] = a[n / 2] * b[n / 2];
}

// Halves n until 1 is left: 10, 5, 2, 1 gives 3. Values below 1 give -1, which must not be used as
// a shift count.
int32_t FloorLog2(int32_t n) {
    if (n < 1) return -1;
    int32_t r = 0;
    while (n > 1) {
        n >>= 1;
        ++r;
    }
    return r;
}

// Every check comes before the first write, so out is untouched when an argument is refused.
errnum zmConvolution(const floatnum *x, sizenum n, const floatnum *h, sizenum m, intnum algorithm, floatnum *out) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    if (algorithm != kDirect && algorithm != kFFT) return kErrSelector;
    int32_t len = 0;
    const errnum rc = FullLength(n, m, &len);
    if (rc != 0) return rc;
    if (algorithm == kDirect) {
        DirectReal(x, n, h, m, out);
        return kOk;
    }
    return FFTReal(x, n, false, h, m, len, out);
}

// Here algorithm follows out, the reverse of the order in zmConvolution.
errnum zmCxConvolution(const complexnum *x, sizenum n, const complexnum *h, sizenum m, complexnum *out,
                       intnum algorithm) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    if (algorithm != kDirect && algorithm != kFFT) return kErrSelector;
    int32_t len = 0;
    const errnum rc = FullLength(n, m, &len);
    if (rc != 0) return rc;
    if (algorithm == kDirect) return DirectComplex(x, n, h, m, out);
    return FFTComplex(x, n, h, m, len, out);
}

// out[k] is the sum of x[i] y[i + k - (n-1)], so lag 0 is at index n-1. For x = {1, 2} and y = {3,
// 4} the outputs are 6, 11, 4.
errnum zmCorrelation(const floatnum *x, sizenum n, const floatnum *y, sizenum m, intnum algorithm, floatnum *out,
                     intnum normalisation) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    // Every selector is checked before anything is computed.
    if ((algorithm != kDirect && algorithm != kFFT) || !ValidNormalisation(normalisation)) return kErrSelector;
    int32_t len = 0;
    errnum rc = FullLength(n, m, &len);
    if (rc != 0) return rc;
    if (algorithm == kDirect) {
        // The convolution of x reversed with y.
        std::memset(out, 0, static_cast<size_t>(len) * sizeof(floatnum));
        for (ptrdiff_t j = 0; j < m; ++j) {
            const double yj = y[j];
            floatnum *o = out + j;
            for (ptrdiff_t i = 0; i < n; ++i) o[i] += x[n - 1 - i] * yj;
        }
    } else if (x == y && n == m) {
        // Only the same array of the same length is an autocorrelation.
        rc = FFTAuto(x, n, len, out);
    } else {
        // Equal values held in two different arrays also come here; only the pointer and length
        // decide.
        rc = FFTReal(x, n, true, y, m, len, out);
    }
    if (rc != 0) return rc;
    Normalise(out, n, m, normalisation);
    return kOk;
}

errnum zmCxCorrelation(const complexnum *x, sizenum n, const complexnum *y, sizenum m, complexnum *out,
                       intnum algorithm, intnum normalisation) {
    if (n < 1 || m < 1) return kErrEmptyInput;
    if ((algorithm != kDirect && algorithm != kFFT) || !ValidNormalisation(normalisation)) return kErrSelector;
    Scratch<complexnum> rev;
    errnum rc = rev.alloc(n);
    if (rc != 0) return rc;
    // The conjugate belongs to the first input, so the sums are conj(x[i]) y[i + lag]. Working on
    // a reversed copy leaves x unchanged.
    for (ptrdiff_t i = 0; i < n; ++i) rev[i] = conv_detail::Conj(x[n - 1 - i]);
    rc = zmCxConvolution(rev.get(), n, y, m, out, algorithm);
    if (rc != 0) return rc;
    Normalise(out, n, m, normalisation);
    return kOk;
}

errnum zmAutoCorrelation(const floatnum *x, sizenum n, floatnum *out, intnum normalisation) {
    // The repeated pointer and length steer zmCorrelation to FFTAuto, which needs one forward
    // transform instead of two.
    return zmCorrelation(x, n, x, n, kFFT, out, normalisation);
}

// Finds the K = n-m+1 values whose convolution with h gives y.
errnum zmDeconvolution(const floatnum *y, sizenum n, const floatnum *h, sizenum m, floatnum *out) {
    if (m < 1 || n < 1) return kErrEmptyInput;
    const ptrdiff_t K = static_cast<ptrdiff_t>(n) - m + 1;
    if (K < 1) return kErrSizeMismatch;
    if (n > kDeconvolutionMaxLength) return kErrLengthTooLarge;
    ptrdiff_t z = 0;
    while (z < m && h[z] == 0.0) ++z;
    // An h of zeros only has no leading coefficient to divide by.
    if (z == m) return kErrZeroParameter;

    // N becomes the smallest power of two not below n: 12 gives 8 and then 16, while 16 stays. As
    // n = m+K-1, h convolved with K values fits without wrapping.
    int32_t N = 1 << FloorLog2(n);
    if (N != n) N *= 2;
    Scratch<floatnum> s;
    errnum rc = s.allocZero(3 * static_cast<int64_t>(N));
    if (rc != 0) return rc;
    floatnum *H = s.get(), *Y = s.get() + N, *S = s.get() + 2 * static_cast<ptrdiff_t>(N);
    std::memcpy(H, h, static_cast<size_t>(m) * sizeof(floatnum));
    std::memcpy(Y, y, static_cast<size_t>(n) * sizeof(floatnum));
    TableRef table(N);
    if (table.get() == nullptr) return kErrNoMemory;
    rc = zmReFFT(table.get(), H, S, 1, 1, N);
    if (rc != 0) return rc;

    // A bin is negligible when both parts are small next to the largest bin.
    auto bin = [&](ptrdiff_t k, double *re, double *im) {
        *re = S[k];
        *im = (k == 0 || 2 * k == N) ? 0.0 : S[N - k];
    };
    double largest = 0.0;
    // Bins above N/2 are conjugates of these, so they add no new magnitudes.
    for (ptrdiff_t k = 0; k <= N / 2; ++k) {
        double re, im;
        bin(k, &re, &im);
        const double mag = std::hypot(re, im);
        if (mag > largest) largest = mag;
    }
    // The threshold scales with the largest bin, so scaling h does not change the choice of route.
    // At N = 1024 the factor is about 2.3e-13.
    const double t = (N * kEpsilon < 1e-9 ? N * kEpsilon : 1e-9) * largest;
    bool spectral = true;
    for (ptrdiff_t k = 0; k <= N / 2 && spectral; ++k) {
        double re, im;
        bin(k, &re, &im);
        // One negligible bin rules out the spectral route, since dividing by it would magnify
        // rounding errors. For h = {1, 1} bin N/2 is zero, so the division below is used.
        if (std::fabs(re) < t && std::fabs(im) < t) spectral = false;
    }

    if (spectral) {
        rc = zmReFFT(table.get(), Y, H, 1, 1, N);
        if (rc != 0) return rc;
        // Bin 0 is real and is divided alone, as is bin N/2 after the loop.
        H[0] = H[0] / S[0];
        for (ptrdiff_t k = 1; k < N / 2; ++k) {
            const double a = S[k], b = S[N - k], c = H[k], d = H[N - k];
            // Complex division (c+di)/(a+bi), done by multiplying with the conjugate of the
            // divisor and its inverse squared modulus.
            const double q = 1.0 / (a * a + b * b);
            H[k] = (a * c + b * d) * q;
            H[N - k] = (a * d - b * c) * q;
        }
        if (N >= 2) H[N / 2] = H[N / 2] / S[N / 2];
        rc = zmReInvFFT(table.get(), H, Y, 1, 1, N);
        if (rc != 0) return rc;
        // When y is an exact convolution of h with K values, the entries past K hold only rounding
        // residue.
        std::memcpy(out, Y, static_cast<size_t>(K) * sizeof(floatnum));
        return kOk;
    }

    // The quotient of the polynomial division of y by h, h's leading zeros
    // skipped: w[i] = (y[i] - sum_{j>=1} h'[j] w[i-j]) / h'[0], the oldest
    // term subtracted first and subnormal results flushed, as the direct-form
    // recursion computes it, in O((z+K) (m-z)) instead of O(n (z+K)).
    const floatnum *hp = h + z;
    const ptrdiff_t mp = m - z;
    const ptrdiff_t count = z + K;
    floatnum *w = S;   // the spectrum of h is no longer needed; count <= n <= N
    // Each w[i] needs the earlier ones, so i must rise. For h = {0, 1, 1} and y = {0, 3, 5, 2}, z
    // = 1 and K = 2: w becomes 0, 3, 2 and the output is 3, 2.
    for (ptrdiff_t i = 0; i < count; ++i) {
        double v = y[i];
        // Limits j to coefficients that exist and to results already computed; at i = 0 the inner
        // loop does not run.
        const ptrdiff_t jmax = i < mp - 1 ? i : mp - 1;
        for (ptrdiff_t j = jmax; j >= 1; --j) v -= hp[j] * w[i - j];
        v = v / hp[0];
        if (std::fabs(v) <= 2.2250738585072014e-308) v = 0.0;
        w[i] = v;
    }
    // The first z entries of w belong to the skipped zeros of h, so the quotient starts at w[z].
    std::memcpy(out, w + z, static_cast<size_t>(K) * sizeof(floatnum));
    return kOk;
}
