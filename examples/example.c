/* A host program in miniature: it loads libanalysis.so next to the stand-in
 * host (which plays the host's memory manager) and calls the library through
 * its C interface. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "analysis.h"
#include "standin_host.h"

static void workspace_demo(void) {
    ErrorCluster err;
    memset(&err, 0, sizeof err);
    InitializeAnalysisWorkspaceH(NULL, &err);
    printf("InitializeAnalysisWorkspaceH   -> status %u, code %d\n", err.status, err.code);
    EnableAnalysisWorkspaceH(&err);
    printf("EnableAnalysisWorkspaceH       -> status %u, code %d\n", err.status, err.code);
    DisableAnalysisWorkspaceH(&err);
    printf("DisableAnalysisWorkspaceH      -> status %u, code %d\n", err.status, err.code);
    UninitializeAnalysisWorkspaceH(&err);
    printf("UninitializeAnalysisWorkspaceH -> status %u, code %d\n", err.status, err.code);

    /* An error already set by the host is left as it is. */
    err.status = 1;
    err.code = -1;
    EnableAnalysisWorkspaceH(&err);
    printf("with an error already set      -> status %u, code %d (untouched)\n", err.status, err.code);
}

/* A windowless power spectrum of two tones through the per-call-site form:
 * 1 V at 50 Hz and 0.5 V at 120 Hz, sampled at 1 kHz for one second. The
 * spectrum is two-sided and normalised by 1/n^2, so a tone of amplitude A
 * whose frequency falls on a bin shows A^2/4 there and again in its mirror
 * bin n-k. */
static void spectrum_demo(void) {
    enum { N = 1000 };
    const double fs = 1000.0, kPi = 3.14159265358979323846;
    double x[N];
    int32_t dims[1] = {N};
    StandInHandle h;
    InstanceCell cell = NULL; /* the host keeps one cell per call site */
    const double *p;
    int32_t rc, k, best[2] = {0, 0};

    for (k = 0; k < N; ++k) {
        const double t = k / fs;
        x[k] = 1.0 * sin(2 * kPi * 50.0 * t) + 0.5 * sin(2 * kPi * 120.0 * t);
    }
    h = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, dims, x);
    rc = SpectrumH_IDP(h, &cell); /* in place: h now holds the power spectrum */
    printf("SpectrumH_IDP                  -> %d (%d bins)\n", rc, *(int32_t *)*h);
    if (rc == 0) {
        p = (const double *)((const char *)*h + 8);
        /* The two largest bins of the positive half. */
        for (k = 1; k <= N / 2; ++k) {
            if (p[k] > p[best[0]]) {
                best[1] = best[0];
                best[0] = k;
            } else if (p[k] > p[best[1]]) {
                best[1] = k;
            }
        }
        for (k = 0; k < 2; ++k) {
            const int32_t b = best[k];
            printf("  peak %d: bin %3d = %6.1f Hz, power %.6f (mirror bin %d: %.6f), amplitude %.4f\n", k + 1, b,
                   b * fs / N, p[b], N - b, p[N - b], 2.0 * sqrt(p[b]));
        }
    }
    /* The host releases the call site: the kept FFT table goes back. */
    TransformUnreserveProc(&cell);
    StandInFreeArray(h);
}

int main(void) {
    workspace_demo();
    spectrum_demo();
    return 0;
}
