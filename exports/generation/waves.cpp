// Heads of the periodic waves and of the modulators.
#include "exports/generation/generation_heads.h"

namespace {

using generation_heads::GeneratorHead;
using kit::Count;
using kit::ReadDouble;
using kit::ReadInt;

// The caller's phase in degrees, read on entry (NaN for a null pointer) and
// written back when the caller gave one.
class PhaseRef {
public:
    // The core works on the copy v_, so it has a valid phase pointer even when the caller passed
    // null.
    explicit PhaseRef(double *p) : p_(p), v_(ReadDouble(p)) {}
    ~PhaseRef() {
        // Runs however the head form returns. If the core was not reached, v_ still holds the
        // value read on entry and the caller's phase is unchanged.
        if (p_ != nullptr) *p_ = v_;
    }
    // A copy would write to the same p_ again when destroyed and could put back an older phase.
    PhaseRef(const PhaseRef &) = delete;
    PhaseRef &operator=(const PhaseRef &) = delete;
    double *get() { return &v_; }

private:
    double *p_;
    double v_;
};

// The heads of the waves whose core takes (n, phase, out, amplitude, frequency).
template <class Core>
int32_t WaveHead(HostArrayHandle out, const int32_t *n, const double *amplitude, const double *frequency,
                 double *phase, int32_t *error, Core core) {
    // Declared outside the head form so that the write-back comes after the core has finished.
    PhaseRef ph(phase);
    return GeneratorHead(out, n, error, [&](int32_t count, double *y) {
        return core(count, ph.get(), y, ReadDouble(amplitude), ReadDouble(frequency));
    });
}

}  // namespace

ANALYSIS_EXPORT int32_t SineWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency,
                                    double *phase, int32_t *error) {
    // The core is passed as a plain function, since its parameters are already in the order in
    // which WaveHead calls it.
    return WaveHead(out, n, amplitude, frequency, phase, error, zmSineWave);
}

ANALYSIS_EXPORT int32_t TriangleWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency,
                                        double *phase, int32_t *error) {
    return WaveHead(out, n, amplitude, frequency, phase, error, zmTriangleWave);
}

ANALYSIS_EXPORT int32_t SawtoothWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency,
                                        double *phase, int32_t *error) {
    return WaveHead(out, n, amplitude, frequency, phase, error, zmSawtoothWave);
}

ANALYSIS_EXPORT int32_t SquareWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency,
                                      double *phase, double *duty, int32_t *error) {
    const double d = ReadDouble(duty);
    return WaveHead(out, n, amplitude, frequency, phase, error,
                    [d](sizenum count, double *ph, double *y, double a, double f) {
                        // The duty cycle is not among the arguments WaveHead passes, so the lambda
                        // carries it in by value.
                        return zmSquareWave(count, ph, y, a, f, d);
                    });
}

ANALYSIS_EXPORT int32_t ArbitraryWaveQRB(HostArrayHandle out, int32_t *n, double *amplitude, double *frequency,
                                         double *phase, HostArrayHandle table, int32_t *interpolate,
                                         int32_t *error) {
    // The table's length goes to the core as read; WaveHead checks only n, so an empty table is
    // not refused before the core.
    const auto t = ReadInput1D<double>(table);
    const int32_t mode = ReadInt(interpolate);
    return WaveHead(out, n, amplitude, frequency, phase, error,
                    [&](sizenum count, double *ph, double *y, double a, double f) {
                        return zmArbitraryWave(count, ph, t.data, Count(t.count), mode, y, a, f);
                    });
}

ANALYSIS_EXPORT int32_t FreqMod(int32_t n, double *endPhase, double *x, double *peak, double *phase, double dt,
                                double carrierFrequency) {
    // No host array is involved: the core works directly on the caller's raw pointers, so there is
    // no frame, nothing is sized or emptied here, and the return value is 0 for every call.
    zmFreqMod(n, endPhase, x, peak, phase, dt, carrierFrequency);
    return 0;
}

ANALYSIS_EXPORT int32_t PhasMod(int32_t n, double *endPhase, double *x, double *peak, double *phase, double dt,
                                double carrierFrequency) {
    // Takes the same arguments as FreqMod, in the same order.
    zmPhasMod(n, endPhase, x, peak, phase, dt, carrierFrequency);
    return 0;
}
