/* Waveform measurements through the C interface: the rise time, overshoot
 * and duty cycle of a generated noisy pulse train, and the tones of a
 * two-tone signal, each printed beside the value it was generated with. */
#include <math.h>
#include <stdio.h>

#include "analysis.h"
#include "standin_host.h"

/* Uniform noise in [-0.5, 0.5) from a 64-bit LCG (repeatable runs). */
static double noise(unsigned long long *s) {
    *s = *s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)(*s >> 11) / 9007199254740992.0 - 0.5;
}

/* 1 MHz sampling, period 200 samples: a 10-sample linear rise (10-90% rise
 * time 8 us), an 8% overshoot ringing down, high until sample 60, a 10-sample
 * fall, low to the end; mid crossings at 5 and 65, so the duty cycle is 0.3.
 * Noise of +-0.001 rides on top. */
static void pulse_demo(void) {
    enum { N = 2000, PERIOD = 200 };
    const double dt = 1e-6, t0 = 0.0;
    double x[N];
    unsigned long long seed = 12345;
    for (int i = 0; i < N; ++i) {
        const int p = i % PERIOD;
        double v = 0.0;
        if (p < 10)
            v = p / 10.0;
        else if (p < 60)
            v = 1.0 + 0.08 * pow(-0.6, p - 10);
        else if (p < 70)
            v = 1.0 - (p - 60) / 10.0;
        x[i] = v + 0.002 * noise(&seed);
    }
    int32_t dims[1] = {N};
    StandInHandle y = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, dims, x);
    ReferenceLevels levels = {90.0, 50.0, 10.0, 1}; /* percent of the amplitude */
    StateLevelSettings settings = {0, 100};         /* histogram, 100 bins */
    InstanceCell cell = NULL;

    double slew, duration, first, second, lo, mid, hi, preBelow, preAbove, postBelow, postAbove;
    int32_t rc = TransMeas_IDP(y, 1, 1, &levels, &settings, &cell, &slew, &duration, &first, &second, &lo, &mid, &hi,
                               &preBelow, &preAbove, &postBelow, &postAbove, 0, t0, dt);
    printf("rise time     %8.3f us (true 8.000 us)   code %d\n", duration * 1e6, rc);
    printf("overshoot     %8.3f %%  (true 8.000 %%, noise adds up to 0.1)\n", postAbove);

    double period, width, duty, centre;
    rc = PulseMeasEx_IDP(y, 1, 0, 2, &levels, &settings, &cell, &period, &width, &duty, &centre, &lo, &mid, &hi, 0,
                         t0, dt);
    printf("duty cycle    %8.4f    (true 0.3000)      code %d\n", duty, rc);
    printf("period        %8.3f us (true 200.000 us)\n", period * 1e6);
    MeasurementUnreserveProc(&cell);
    StandInFreeArray(y);
}

/* 1 V at 50.3 Hz (phase 20 degrees) and 0.25 V at 123.7 Hz (phase -60),
 * sampled at 1 kHz for 10 s; both lie between bins. */
static void tone_demo(void) {
    enum { N = 10000 };
    const double dt = 1e-3, pi = 3.14159265358979323846;
    const double f[2] = {50.3, 123.7}, a[2] = {1.0, 0.25}, ph[2] = {20.0, -60.0};
    static double x[N];
    for (int k = 0; k < N; ++k)
        x[k] = a[0] * sin(2 * pi * f[0] * dt * k + ph[0] * pi / 180) + a[1] * sin(2 * pi * f[1] * dt * k + ph[1] * pi / 180);
    int32_t dims[1] = {N}, none[1] = {0};
    StandInHandle xh = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, dims, x);
    StandInHandle fh = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, none, NULL);
    StandInHandle ah = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, none, NULL);
    StandInHandle ph_ = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, none, NULL);
    StandInHandle rec = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, none, NULL);
    StandInHandle spectrum = StandInNewArray(ANALYSIS_TYPE_FLOAT64, 1, none, NULL);
    int32_t found = 0;
    double rdt, f0, df;
    const int32_t rc = MultipleToneMeasurements(xh, N, 0, 0, 4, &found, fh, ah, ph_, rec, &rdt, spectrum, &f0, &df, dt,
                                                0.1);
    printf("tones found   %d (true 2)                 code %d\n", found, rc);
    const double *mf = (const double *)((char *)*fh + 8), *ma = (const double *)((char *)*ah + 8);
    const double *mp = (const double *)((char *)*ph_ + 8);
    for (int i = 0; i < found && i < 2; ++i)
        printf("tone %d        %.9f Hz  %.9f V  %.6f deg (true %.1f Hz, %.2f V, %.1f deg)\n", i + 1, mf[i], ma[i],
               mp[i], f[i], a[i], ph[i]);
    StandInFreeArray(xh);
    StandInFreeArray(fh);
    StandInFreeArray(ah);
    StandInFreeArray(ph_);
    StandInFreeArray(rec);
    StandInFreeArray(spectrum);
}

int main(void) {
    pulse_demo();
    tone_demo();
    return 0;
}
