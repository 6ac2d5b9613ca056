// IIR filtering and design times. Filtering: an order-8 Butterworth lowpass
// as four second-order stages over 10^6 samples (real and complex signal)
// and the same filter in direct form (9 + 9 coefficients), in ns per sample;
// design: each family at order 8, lowpass and bandpass, in ns per design.
// bench/iir_scipy.py times scipy.signal.sosfilt / lfilter and the designs on
// the same data; pass its output file as the first argument to print the
// ratios.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_util.h"
#include "filters/iir_design.h"
#include "filters/iir_filter.h"
#include "transforms/iir.h"

namespace {

std::map<std::string, double> ReadScipy(const char *path) {
    std::map<std::string, double> m;
    if (path == nullptr) return m;
    FILE *f = std::fopen(path, "r");
    if (f == nullptr) return m;
    char key[64];
    double v;
    while (std::fscanf(f, "%63s %lf", key, &v) == 2) m[key] = v;
    std::fclose(f);
    return m;
}

void Row(const char *name, double ns, const std::map<std::string, double> &ref, const char *unit) {
    auto it = ref.find(name);
    if (it != ref.end())
        std::printf("%-26s %12.2f %12.2f %8.2f   %s\n", name, ns, it->second, ns / it->second, unit);
    else
        std::printf("%-26s %12.2f %12s %8s   %s\n", name, ns, "-", "-", unit);
}

}  // namespace

int main(int argc, char **argv) {
    const auto ref = ReadScipy(argc > 1 ? argv[1] : nullptr);
    const int n = 1000000;
    std::vector<double> x(n);
    uint64_t s = 2828;
    for (double &v : x) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        v = static_cast<double>(s >> 11) * 0x1p-53 - 0.5;
    }
    std::vector<double> a(8), b(12);
    IIRFilterCluster d{0, 8, 0, 8, a.data(), 12, b.data(), 0, nullptr, 0};
    zmBWCoefs(&d, 1000, 100, 375);

    std::printf("%-26s %12s %12s %8s\n", "case", "library", "scipy", "ratio");
    std::vector<double> y(n), w(8);
    auto cascade = [&] {
        IIRFilterCluster c{0, 8, 1, 8, a.data(), 12, b.data(), 8, w.data(), 0};
        zmIIRFilter2(x.data(), n, &c, y.data());
    };
    Row("sosfilt_real_order8", bench::BestNs(cascade, 0.3, 64) / n, ref, "ns/sample");
    std::vector<complexnum> xc(n), yc(n), wc(8);
    for (int i = 0; i < n; ++i) xc[i] = {x[i], x[n - 1 - i]};
    auto cxCascade = [&] {
        IIRFilterCluster c{0, 8, 1, 8, a.data(), 12, b.data(), 8, wc.data(), 0};
        zmCxSigIIRFilter2(xc.data(), n, &c, yc.data());
    };
    Row("sosfilt_complex_order8", bench::BestNs(cxCascade, 0.3, 64) / n, ref, "ns/sample");
    // The direct form of the same filter: the product of the four stages.
    std::vector<double> ad{1}, bd{1};
    for (int j = 0; j < 4; ++j) {
        const double sa[3] = {1, a[2 * j], a[2 * j + 1]}, *sb = &b[3 * j];
        std::vector<double> na(ad.size() + 2, 0.0), nb(bd.size() + 2, 0.0);
        for (size_t i = 0; i < ad.size(); ++i)
            for (int k = 0; k < 3; ++k) na[i + k] += ad[i] * sa[k], nb[i + k] += bd[i] * sb[k];
        ad = na, bd = nb;
    }
    std::vector<double> xs(8), ys(8);
    auto direct = [&] {
        std::memset(xs.data(), 0, sizeof(double) * 8);
        std::memset(ys.data(), 0, sizeof(double) * 8);
        zmIIRFilter(x.data(), n, ad.data(), ys.data(), 9, bd.data(), xs.data(), 9, y.data());
    };
    Row("lfilter_real_order8", bench::BestNs(direct, 0.3, 64) / n, ref, "ns/sample");

    const char *families[] = {"butter", "cheby1", "cheby2", "ellip", "bessel"};
    for (int type : {0, 2}) {
        for (int f = 0; f < 5; ++f) {
            std::vector<double> da(32), db(48);
            errnum rc = 0;
            auto design = [&] {
                IIRFilterCluster c{type, 8, 0, 32, da.data(), 48, db.data(), 0, nullptr, 0};
                const double fh = type < 2 ? 375 : 250;
                switch (f) {
                    case 0: rc = zmBWCoefs(&c, 1000, 100, fh); break;
                    case 1: rc = zmChebyshevCoefs(&c, 1000, 100, fh, 1); break;
                    case 2: rc = zmInvChebyshevCoefs(&c, 1000, 100, fh, 40); break;
                    case 3: rc = zmEllipticCoefs(&c, 1000, 100, fh, 1, 40); break;
                    default: rc = zmBesselCoefs(&c, 1000, 100, fh); break;
                }
            };
            const std::string name = std::string(families[f]) + (type == 0 ? "_lowpass8" : "_bandpass8");
            Row(name.c_str(), bench::BestNs(design, 0.05, 1 << 20), ref, rc == 0 ? "ns/design" : "ns/design FAILED");
        }
    }
    bench::gSink = y[n - 1] + yc[n - 1].re;
    return 0;
}
