// Remez design time for 101 and 1001 taps. Compare with bench/fir_scipy.py,
// which times scipy.signal.remez on the same bands (grid density 16).
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "filters/fir_design.h"

int main() {
    struct Design { int n; double edges[4]; };
    const Design designs[] = {{101, {0, 0.1, 0.13, 0.5}}, {1001, {0, 0.1, 0.104, 0.5}}};
    const double d[] = {1, 0}, w[] = {1, 1};
    std::printf("%-10s %14s %10s\n", "taps", "ns per design", "code");
    for (const auto &ds : designs) {
        std::vector<double> h(ds.n);
        double ripple = 0;
        errnum rc = 0;
        auto f = [&] { rc = RemezExchange(2, d, w, ds.edges, 1, ds.n, 1.0, h.data(), &ripple, 25); };
        const auto ns = bench::BatchNs(f, 3, 0.2, 1 << 20);
        double best = ns[0];
        for (double v : ns) best = v < best ? v : best;
        std::printf("%-10d %14.0f %10d\n", ds.n, best, rc);
    }
    return 0;
}
