/* Spectral leakage of a tone that falls between two bins, without a window
 * and with a Hann and a Kaiser window: a unit sine of 100.5 cycles in 1024
 * samples, windowed in place, then its power spectrum. Without a window the
 * tone's power spreads far across the spectrum; a window trades a wider
 * main lobe for far lower leakage. */
#include <math.h>
#include <stdio.h>

#include "analysis.h"
#include "standin_host.h"

enum { N = 1024 };

/* Power spectrum (in place) of x windowed by `apply`; prints the peak and
 * the largest power 10 or more bins away from the tone, in dB below the
 * peak. */
static void leakage(const char *name, int32_t (*apply)(HostArrayHandle, double), double p) {
    const double kPi = 3.14159265358979323846, cycles = 100.5;
    double x[N], peak = 0.0, far = 0.0;
    int32_t dims[1] = {N}, k, rc;
    InstanceCell cell = NULL;
    StandInHandle h;
    const double *s;

    for (k = 0; k < N; ++k) x[k] = sin(2.0 * kPi * cycles * k / N);
    h = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, dims, x);
    rc = apply != NULL ? apply(h, p) : 0;
    if (rc == 0) rc = SpectrumH_IDP(h, &cell);
    if (rc != 0) {
        printf("%-22s failed: %d\n", name, rc);
    } else {
        s = (const double *)((const char *)*h + 8);
        for (k = 0; k <= N / 2; ++k) {
            const double d = fabs(k - cycles);
            if (s[k] > peak) peak = s[k];
            if (d >= 10.0 && s[k] > far) far = s[k];
        }
        printf("%-22s peak %8.2f dB   leakage 10+ bins away %8.2f dB below the peak\n", name,
               10.0 * log10(peak), 10.0 * log10(peak / far));
    }
    TransformUnreserveProc(&cell);
    StandInFreeArray(h);
}

static int32_t hann(HostArrayHandle x, double unused) {
    (void)unused;
    return AllCosWinH(x, 1, 0);
}

int main(void) {
    printf("A unit tone of %.1f cycles in %d samples, halfway between two bins:\n", 100.5, N);
    leakage("no window", NULL, 0.0);
    leakage("Hann", hann, 0.0);
    leakage("Kaiser, beta = 8", KaiserH, 8.0);
    return 0;
}
