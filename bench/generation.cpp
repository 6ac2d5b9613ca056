// ns per sample of white, Gauss and SineWaveQRB for 10^6 samples (heads
// through the stand-in host, and their cores on a plain buffer), beside
// numpy doing the same work when Debian's /usr/bin/python3 has it:
// numpy.random.Generator.uniform / .standard_normal on PCG64 (the legacy
// RandomState ones as well), and numpy.sin of a phase ramp.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_util.h"
#include "generation/generation.h"
#include "standin_host.h"

namespace api {
#include "analysis.h"
}

namespace {

// Samples per call for every row. The numpy script sets its own n = 10**6, so changing one means
// changing the other or the rows stop being comparable.
constexpr int kN = 1000000;

// Turns the time of one call that makes kN samples into ns per sample: 2,500,000 ns per call gives
// 2.50.
double PerSample(double ns) { return ns / kN; }

// Runs the numpy half in Debian's interpreter and prints its rows.
void NumpyRows() {
    // timeit returns seconds for 5 calls, so the best of 5 repeats is divided by 5 and then by n:
    // 0.025 s gives 5.00 ns per sample. The "ramp given" row leaves out the cost of building the
    // phase ramp, which the last row includes.
    const char *script =
        "import timeit, numpy as np\n"
        "n = 10**6\n"
        "g = np.random.default_rng(1)\n"
        "rs = np.random.RandomState(1)\n"
        "ph = 2 * np.pi * 0.0123 * np.arange(n) + 0.3\n"
        "rows = [('numpy Generator.uniform(-1, 1)', lambda: g.uniform(-1.0, 1.0, n)),\n"
        "        ('numpy Generator.standard_normal', lambda: g.standard_normal(n)),\n"
        "        ('numpy RandomState.uniform(-1, 1)', lambda: rs.uniform(-1.0, 1.0, n)),\n"
        "        ('numpy RandomState.standard_normal', lambda: rs.standard_normal(n)),\n"
        "        ('numpy sin(phase ramp), ramp given', lambda: np.sin(ph)),\n"
        "        ('numpy sin(2 pi f arange + p)', lambda: np.sin(2 * np.pi * 0.0123 * np.arange(n) + 0.3))]\n"
        "for name, f in rows:\n"
        "    t = min(timeit.repeat(f, number=5, repeat=5)) / 5\n"
        "    print('%-40s %8.2f' % (name, t * 1e9 / n))\n";
    std::string cmd = "/usr/bin/python3 -c \"";
    for (const char *p = script; *p; ++p) {
        // The script sits inside double quotes in the shell command, where these four characters
        // keep a special meaning. The backslash of each \n is already resolved by the C++
        // compiler, so Python receives real line breaks.
        if (*p == '"' || *p == '\\' || *p == '$' || *p == '`') cmd += '\\';
        cmd += *p;
    }
    cmd += "\" 2>/dev/null";
    // The child writes to the same stdout; without this flush, rows still buffered here could
    // appear after the numpy rows when output goes to a pipe or file.
    std::fflush(stdout);
    if (std::system(cmd.c_str()) != 0) std::printf("%-40s %8s\n", "numpy (not available)", "-");
}

}  // namespace

int main() {
    using namespace api;
    std::vector<double> buf(kN);
    WichmannHillState st{0, 0, 0};
    GaussNoiseState sp{0, 0, 0.0};
    int32_t n = kN, err = 0, seed = -1;
    double amp = 1.0, f = 0.0123, phase = 17.0;
    StandInHandle out = StandInNewNullBlock();
    // A Wichmann-Hill component that is zero stays zero, so the state needs nonzero values before
    // the first draw. The white and Gauss rows share this state.
    st = {1, 8191, 1};

    std::printf("%-40s %8s\n", "1e6 samples", "ns/smp");
    std::printf("%-40s %8.2f\n", "white (head)",
                PerSample(bench::BestNs([&] { white(out, &n, &amp, &seed, &err, &st); }, 0.2, 64)));
    std::printf("%-40s %8.2f\n", "zmWhiteNoise (core)", PerSample(bench::BestNs([&] {
                    zmWhiteNoise(kN, -1, buf.data(), &st.s1, &st.s2, &st.s3, 1.0);
                }, 0.2, 64)));
    std::printf("%-40s %8.2f\n", "WichmannHillUniform alone", PerSample(bench::BestNs([&] {
                    double s = 0;
                    for (int k = 0; k < kN; ++k) s += WichmannHillUniform(&st.s1, &st.s2, &st.s3);
                    bench::gSink = s;
                }, 0.2, 64)));
    std::printf("%-40s %8.2f\n", "Gauss (head)",
                PerSample(bench::BestNs([&] { Gauss(out, &n, &amp, &seed, &err, &st, &sp); }, 0.2, 64)));
    std::printf("%-40s %8.2f\n", "zmGaussNoise (core)", PerSample(bench::BestNs([&] {
                    zmGaussNoise(kN, -1, buf.data(), &st.s1, &st.s2, &st.s3, &sp.haveSpare, &sp.spare, 1.0);
                }, 0.2, 64)));
    std::printf("%-40s %8.2f\n", "SineWaveQRB (head)",
                PerSample(bench::BestNs([&] { SineWaveQRB(out, &n, &amp, &f, &phase, &err); }, 0.2, 64)));
    std::printf("%-40s %8.2f\n", "zmSineWave (core)",
                PerSample(bench::BestNs([&] { zmSineWave(kN, &phase, buf.data(), 1.0, f); }, 0.2, 64)));
    NumpyRows();
    StandInFreeArray(out);
    // Only the heads receive err, so a failed numpy run does not change the exit status.
    return err == 0 ? 0 : 1;
}
