// Test waveforms of the measurement tests.
#pragma once

#include <cstdint>
#include <vector>

namespace meastest {

// The noisy pulse train of tests/reference/measurement_levels.py, bit for bit
// (exactly rounded operations and an integer LCG only): a ramp up, a high
// stretch whose first sample rings by `ov` and decays by -0.7 per sample, a
// ramp down and a low stretch, plus noise of four summed uniforms.
inline std::vector<double> NoisyPulses(int n, int period, int highLen, int ramp, double ov, double sigma,
                                       uint64_t seed) {
    std::vector<double> x(n);
    uint64_t state = seed;
    double ring = 0.0;
    for (int i = 0; i < n; ++i) {
        const int p = i % period;
        double v;
        if (p < ramp) {
            v = static_cast<double>(p) / ramp;
        } else if (p < highLen) {
            ring = p == ramp ? ov : ring * -0.7;
            v = 1.0 + ring;
        } else if (p < highLen + ramp) {
            v = 1.0 - static_cast<double>(p - highLen) / ramp;
        } else {
            v = 0.0;
        }
        double s = 0.0;
        for (int k = 0; k < 4; ++k) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            s += static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
        }
        x[i] = v + sigma * (s - 2.0);
    }
    return x;
}

// A trapezoid pulse train with known aberrations, one period of 1000
// samples: low until 290, a preshoot dip to -0.05 peaking at 295, a linear
// rise 300..350, an overshoot to 1.1 peaking at 355, high until 700, a linear
// fall 700..750, an undershoot to -0.1 peaking at 755, low to the end.
// State levels 0 and 1 are bin centres of a 30-bin histogram over
// [-0.1, 1.1], so the aberrations are exactly 5% (preshoot) and 10%.
inline double TrapezoidSample(int i) {
    const int p = i % 1000;
    auto tri = [](int j, double peak) { return peak * (j <= 5 ? j : 10 - j) / 5.0; };
    if (p >= 290 && p < 300) return tri(p - 290, -0.05);
    if (p >= 300 && p <= 350) return (p - 300) / 50.0;
    if (p > 350 && p < 360) return 1.0 + tri(p - 350, 0.1);
    if (p >= 360 && p < 700) return 1.0;
    if (p >= 700 && p <= 750) return 1.0 - (p - 700) / 50.0;
    if (p > 750 && p < 760) return tri(p - 750, -0.1);
    return 0.0;
}

inline std::vector<double> Trapezoids(int periods) {
    std::vector<double> x(1000 * periods + 100);
    for (size_t i = 0; i < x.size(); ++i) x[i] = TrapezoidSample(static_cast<int>(i));
    return x;
}

}  // namespace meastest
