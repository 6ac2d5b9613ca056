// Smoothing cubic spline of 10^5 and 10^6 points: the core and the head
// (through the stand-in host) against scipy's make_smoothing_spline (fit and
// evaluation at the data abscissae, Debian's /usr/bin/python3) on the same
// data with lam = (1 - p) / p. Prints the median time of the core, the best of
// five for the head and of five or three for scipy, ns per point,
// and the working memory: for the library the growth of the peak resident
// set over one fit in a fresh child process, for scipy the same growth and
// the peak of its traced allocations. Linear time and memory show as
// constant ns and bytes per point from 10^5 to 10^6.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "interp/interp.h"
#include "standin_host.h"

namespace api {
#include "analysis.h"
}

namespace {

using bench::Clock;

// Peak resident set of this process in bytes (VmHWM).
int64_t PeakResident() {
    FILE *f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    int64_t kb = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atoll(line + 6);
    }
    std::fclose(f);
    return kb * 1024;
}

void Data(int n, std::vector<double> &x, std::vector<double> &y) {
    x.resize(n);
    y.resize(n);
    double t = 0;
    for (int i = 0; i < n; ++i) {
        t += 0.01 + 0.005 * std::sin(0.37 * i);
        x[i] = t;
        y[i] = std::sin(t) + 0.1 * std::sin(91.7 * i);
    }
}

// Growth of the peak resident set over one core fit, in a child process
// whose inputs and output are in place (touched) before the fit.
int64_t CoreMemory(int n, double p) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<double> x, y, f;
        Data(n, x, y);
        f.assign(n, 0.0);
        double obj = 0;
        const int64_t before = PeakResident();
        zmCubicSplineFit(p, y.data(), n, x.data(), nullptr, nullptr, f.data(), &obj);
        const int64_t grown = PeakResident() - before;
        if (write(fds[1], &grown, sizeof grown) != sizeof grown) _exit(1);
        _exit(0);
    }
    int64_t grown = -1;
    if (read(fds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    return grown;
}

}  // namespace

int main() {
    const double p = 0.99, lam = (1 - p) / p;
    std::printf("smoothing cubic spline, balance p = %.2f (scipy lam = (1-p)/p = %.6g)\n", p, lam);
    std::printf("core: median time; head: best of 5; scipy: best of 5 (10^5) and 3 (10^6)\n");
    std::printf("%8s %12s %12s %12s %8s %8s %8s %10s %10s %10s %10s\n", "n", "core ns", "head ns", "scipy ns",
                "core/pt", "scipy/pt", "ours/sp", "core B/pt", "scipy B/pt", "traced/pt", "max diff");
    const int sizes[] = {100000, 1000000};
    // Children forked before this process touches any large block, so that
    // each starts from the same small heap.
    int64_t mems[2];
    for (int k = 0; k < 2; ++k) mems[k] = CoreMemory(sizes[k], p);
    for (int k = 0; k < 2; ++k) {
        const int n = sizes[k];
        std::vector<double> x, y, f(n);
        Data(n, x, y);
        double obj = 0;
        const double core =
            bench::MedianNs([&] { zmCubicSplineFit(p, y.data(), n, x.data(), nullptr, nullptr, f.data(), &obj); });
        const int32_t dims[1] = {n};
        StandInHandle hx = StandInNewArray(10, 1, dims, x.data()), hy = StandInNewArray(10, 1, dims, y.data());
        StandInHandle he = StandInNewNullBlock();
        double head = 1e300;
        for (int r = 0; r < 5; ++r) {
            // The head smooths in place: restore the data (untimed).
            std::memcpy(static_cast<char *>(*hy) + 8, y.data(), sizeof(double) * n);
            const auto t0 = Clock::now();
            api::CubicSplineFit_head(hy, hx, he, he, &obj, p);
            head = std::min(head, bench::Seconds(t0, Clock::now()) * 1e9);
        }
        StandInFreeArray(hx);
        StandInFreeArray(hy);
        StandInFreeArray(he);
        const int64_t mem = mems[k];

        const std::string file = "/tmp/analysis_interp_bench_" + std::to_string(getpid()) + ".bin";
        if (FILE *out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(x.data(), sizeof(double), n, out);
            std::fwrite(y.data(), sizeof(double), n, out);
            std::fclose(out);
        }
        if (FILE *out = std::fopen((file + ".fit").c_str(), "wb")) {
            std::fwrite(f.data(), sizeof(double), n, out);
            std::fclose(out);
        }
        char lamText[64];
        std::snprintf(lamText, sizeof lamText, "%.17g", lam);
        const std::string cmd = "OPENBLAS_NUM_THREADS=1 /usr/bin/python3 " +
                                std::string(__FILE__).substr(0, std::string(__FILE__).find_last_of('/') + 1) +
                                "interp_scipy.py " + file + " " + std::to_string(n) + " " + lamText +
                                (n > 100000 ? " 3" : " 5");
        double spNs = NAN, traced = NAN, spGrown = NAN, diff = NAN;
        if (FILE *pp = popen(cmd.c_str(), "r")) {
            if (std::fscanf(pp, "%lf %lf %lf %lf", &spNs, &traced, &spGrown, &diff) != 4) spNs = NAN;
            pclose(pp);
        }
        std::remove(file.c_str());
        std::remove((file + ".fit").c_str());
        std::printf("%8d %12.0f %12.0f %12.0f %8.1f %8.1f %8.3f %10.1f %10.1f %10.1f %10.2e\n", n, core, head, spNs,
                    core / n, spNs / n, core / spNs, static_cast<double>(mem) / n, spGrown / n, traced / n, diff);
    }
    return 0;
}
