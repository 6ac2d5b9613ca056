// FFT engine benchmark: forward complex and real transforms and the inverse
// complex transform of this library's engine (table kept) and of its
// exported heads CxKWFFTH80_IDP, ReKWFFTHCH_IDP and InvCxKWFFTH80_IDP
// (through the shared library and the stand-in host, the call site holding
// its table) against FFTW (FFTW_MEASURE, its own aligned buffers, one
// thread), pocketfft (header only, no threads) and GSL (wavetables kept), in
// one run. Prints ns per transform, the ratios to FFTW and pocketfft per
// length, the median ratio per group, what each head costs over the engine
// apart from the stand-in host's resize of its output (timed alone), and the
// time to build a table; writes every timing as CSV (--csv FILE, default
// fft_engine.csv next to the program) for bench/plot_fft_engine.py; --from N
// keeps the lengths from N on, --max-length N the lengths up to N, and
// --lengths n1,n2,... times only those lengths (each in its group: powers of
// two, primes, the rest mixed).
//
// FFTW plans with FFTW_MEASURE under a planner time limit of 1 s per plan,
// and keeps its wisdom in a file next to the program between runs.
//
// Ours and FFTW run out of place, forward only, on the same input. pocketfft
// and GSL work in place, so they alternate a forward and a scaled backward
// transform (which keeps the data bounded) and each counts as one. Our
// engine's complex transforms are also timed on interleaved arrays (stride 2,
// as the heads call it), forward against inverse, and printed in a table of
// their own (CSV column ours_pairs).
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "fft/fft.h"
#include "standin_host.h"

namespace api {
#include "analysis.h"
}

#ifdef HAVE_FFTW
#include <fftw3.h>
#endif
#ifdef HAVE_GSL
#include <gsl/gsl_errno.h>
#include <gsl/gsl_fft_complex.h>
#include <gsl/gsl_fft_halfcomplex.h>
#include <gsl/gsl_fft_real.h>
#endif
#ifdef HAVE_POCKETFFT
#define POCKETFFT_NO_MULTITHREADING
#include <pocketfft.hpp>
#endif

namespace {

using bench::Clock;
using bench::Seconds;

double gFftwPlanSeconds = 0;  // FFTW_MEASURE planning, all plans
double gGslSeconds = 0;       // GSL timing loops

// Best of five batches, each batch long enough (about 2 ms) to swamp the
// clock; ns per call.
template <class F>
double TimeNs(F &&f) {
    f();
    return bench::BestNs(f, 2e-3, 1 << 26);
}

// pocketfft and GSL work in place: they alternate a forward and a scaled
// backward transform (which keeps the data bounded), each timed as one call.
template <class Forward, class Backward>
double AlternatingNs(Forward &&forward, Backward &&backward) {
    bool fwd = true;
    return TimeNs([&] {
        if (fwd)
            forward();
        else
            backward();
        fwd = !fwd;
    });
}

#ifdef HAVE_POCKETFFT
// pocketfft's plan of length n on c, in place (complex or real plan).
template <class Plan, class T>
double PocketNs(Plan &plan, std::vector<T> &c, int32_t n) {
    const double inv = 1.0 / n;
    return AlternatingNs([&] { plan.exec(c.data(), 1.0, true); }, [&] { plan.exec(c.data(), inv, false); });
}
#endif

enum Group { kPow2, kMixed, kPrime };
const char *kGroupNames[] = {"powers of two", "mixed radix", "primes"};

struct Length {
    int32_t n;
    Group group;
};

int64_t LargestPrimeFactor(int64_t n) {
    int64_t best = 1;
    for (int64_t d = 2; d * d <= n; ++d)
        while (n % d == 0) {
            best = std::max(best, d);
            n /= d;
        }
    return std::max(best, n);
}

#ifdef HAVE_GSL
// GSL's generic path costs O(n p) for the largest prime factor p; lengths
// where that would take seconds are skipped.
bool GslWorthTiming(int32_t n) { return static_cast<double>(n) * static_cast<double>(LargestPrimeFactor(n)) < 2e8; }

// AlternatingNs of a GSL transform pair; its wall time counts to gGslSeconds.
template <class Forward, class Backward>
double GslNs(Forward &&forward, Backward &&backward) {
    const auto g0 = Clock::now();
    const double ns = AlternatingNs(forward, backward);
    gGslSeconds += Seconds(g0, Clock::now());
    return ns;
}
#endif

struct Row {
    int32_t n;
    Group group;
    // ours: the engine; head: the exported head; fftw2: FFTW's R2HC (real).
    double ours = NAN, head = NAN, fftw = NAN, fftw2 = NAN, pocket = NAN, gsl = NAN;
    // Complex rows: the engine on interleaved arrays ({re, im} pairs, stride
    // 2), as the heads call it.
    double pairs = NAN;
    // The stand-in host's own resize of the head's output block, timed alone.
    double resize = NAN;
};

// The complex forward, real forward and complex inverse heads in steady
// state: each call site keeps its table, and the stand-in host resizes the
// output on every call (as a host does).
enum class HeadKind { kComplex, kReal, kInverse };

double HeadNs(HeadKind kind, const std::vector<double> &re, const std::vector<double> &im, double *resizeNs) {
    const int32_t n = static_cast<int32_t>(re.size());
    const int32_t dims[1] = {n};
    std::vector<double> z(2 * re.size());
    for (int32_t i = 0; i < n; ++i) {
        z[2 * i] = re[i];
        z[2 * i + 1] = im[i];
    }
    const bool real = kind == HeadKind::kReal;
    StandInHandle in = real ? StandInNewArray(10, 1, dims, re.data()) : StandInNewArray(13, 1, dims, z.data());
    StandInHandle out = StandInNewArray(real ? 10 : 13, 1, dims, nullptr);
    void *cell = nullptr;
    double ns = NAN;
    switch (kind) {
        case HeadKind::kComplex:
            ns = TimeNs([&] { api::CxKWFFTH80_IDP(in, out, &cell, 0, n, 0); });
            break;
        case HeadKind::kReal:
            ns = TimeNs([&] { api::ReKWFFTHCH_IDP(in, out, &cell); });
            break;
        case HeadKind::kInverse:
            ns = TimeNs([&] { api::InvCxKWFFTH80_IDP(in, out, &cell, 0); });
            break;
    }
    api::TransformUnreserveProc(&cell);
    StandInClearResizeLog();
    *resizeNs = TimeNs([&] { NumericArrayResize(real ? 10 : 13, 1, &out, static_cast<size_t>(n)); });
    StandInClearResizeLog();
    StandInFreeArray(in);
    StandInFreeArray(out);
    return ns;
}

double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return !std::isfinite(x); }), v.end());
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

std::string Cell(double ns) {
    char buf[32];
    if (!std::isfinite(ns)) return "-";
    if (ns >= 1e6)
        std::snprintf(buf, sizeof buf, "%.3gms", ns * 1e-6);
    else
        std::snprintf(buf, sizeof buf, "%.0f", ns);
    return buf;
}

void Fill(std::vector<double> &v, unsigned seed) {
    uint64_t s = seed * 2654435761u + 1;
    for (double &x : v) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        x = static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0) - 0.5;
    }
}

// The complex forward row, and in inv the inverse row (ours and the head;
// the other columns are the forward ones, FFTW's backward transform costing
// what its forward one does).
Row BenchComplex(const Length &L, Row &inv) {
    Row row{L.n, L.group};
    const int32_t n = L.n;
    std::vector<double> re(n), im(n), outRe(n), outIm(n);
    Fill(re, 1);
    Fill(im, 2);
    FFTTable *t = CreateFFTTable(n);
    if (t != nullptr) {
        row.ours = TimeNs([&] { zmCxFFT(t, re.data(), im.data(), outRe.data(), outIm.data(), 1, 1, n); });
        inv.ours = TimeNs([&] { zmCxInvFFT(t, re.data(), im.data(), outRe.data(), outIm.data(), 1, 1, n); });
        std::vector<double> z(2 * static_cast<size_t>(n)), zo(z.size());
        for (int32_t i = 0; i < n; ++i) {
            z[2 * i] = re[i];
            z[2 * i + 1] = im[i];
        }
        row.pairs = TimeNs([&] { zmCxFFT(t, z.data(), z.data() + 1, zo.data(), zo.data() + 1, 2, 2, n); });
        inv.pairs = TimeNs([&] { zmCxInvFFT(t, z.data(), z.data() + 1, zo.data(), zo.data() + 1, 2, 2, n); });
        DestroyFFTTable(t);
    }
    row.head = HeadNs(HeadKind::kComplex, re, im, &row.resize);
    inv.head = HeadNs(HeadKind::kInverse, re, im, &inv.resize);
#ifdef HAVE_FFTW
    {
        fftw_complex *in = fftw_alloc_complex(n), *out = fftw_alloc_complex(n);
        const auto t0 = Clock::now();
        fftw_plan p = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
        gFftwPlanSeconds += Seconds(t0, Clock::now());
        for (int32_t i = 0; i < n; ++i) {
            in[i][0] = re[i];
            in[i][1] = im[i];
        }
        row.fftw = TimeNs([&] { fftw_execute(p); });
        fftw_destroy_plan(p);
        fftw_free(in);
        fftw_free(out);
    }
#endif
#ifdef HAVE_POCKETFFT
    {
        pocketfft::detail::pocketfft_c<double> plan(static_cast<size_t>(n));
        std::vector<pocketfft::detail::cmplx<double>> c(n);
        for (int32_t i = 0; i < n; ++i) c[i] = {re[i], im[i]};
        row.pocket = PocketNs(plan, c, n);
    }
#endif
#ifdef HAVE_GSL
    if (GslWorthTiming(n)) {
        gsl_fft_complex_wavetable *w = gsl_fft_complex_wavetable_alloc(n);
        gsl_fft_complex_workspace *ws = gsl_fft_complex_workspace_alloc(n);
        std::vector<double> c(2 * static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            c[2 * i] = re[i];
            c[2 * i + 1] = im[i];
        }
        row.gsl = GslNs([&] { gsl_fft_complex_forward(c.data(), 1, n, w, ws); },
                        [&] { gsl_fft_complex_inverse(c.data(), 1, n, w, ws); });
        gsl_fft_complex_workspace_free(ws);
        gsl_fft_complex_wavetable_free(w);
    }
#endif
    return row;
}

Row BenchReal(const Length &L) {
    Row row{L.n, L.group};
    const int32_t n = L.n;
    std::vector<double> x(n), out(n);
    Fill(x, 3);
    FFTTable *t = CreateFFTTable(n);
    if (t != nullptr) {
        row.ours = TimeNs([&] { zmReFFT(t, x.data(), out.data(), 1, 1, n); });
        DestroyFFTTable(t);
    }
    row.head = HeadNs(HeadKind::kReal, x, x, &row.resize);
#ifdef HAVE_FFTW
    {
        double *in = fftw_alloc_real(n);
        fftw_complex *cout = fftw_alloc_complex(n / 2 + 1);
        auto t0 = Clock::now();
        fftw_plan p = fftw_plan_dft_r2c_1d(n, in, cout, FFTW_MEASURE);
        gFftwPlanSeconds += Seconds(t0, Clock::now());
        std::memcpy(in, x.data(), sizeof(double) * n);
        row.fftw = TimeNs([&] { fftw_execute(p); });
        fftw_destroy_plan(p);
        double *hc = fftw_alloc_real(n);
        t0 = Clock::now();
        fftw_plan q = fftw_plan_r2r_1d(n, in, hc, FFTW_R2HC, FFTW_MEASURE);
        gFftwPlanSeconds += Seconds(t0, Clock::now());
        std::memcpy(in, x.data(), sizeof(double) * n);
        row.fftw2 = TimeNs([&] { fftw_execute(q); });
        fftw_destroy_plan(q);
        fftw_free(hc);
        fftw_free(cout);
        fftw_free(in);
    }
#endif
#ifdef HAVE_POCKETFFT
    {
        pocketfft::detail::pocketfft_r<double> plan(static_cast<size_t>(n));
        std::vector<double> c(x);
        row.pocket = PocketNs(plan, c, n);
    }
#endif
#ifdef HAVE_GSL
    if (GslWorthTiming(n)) {
        gsl_fft_real_wavetable *w = gsl_fft_real_wavetable_alloc(n);
        gsl_fft_halfcomplex_wavetable *hw = gsl_fft_halfcomplex_wavetable_alloc(n);
        gsl_fft_real_workspace *ws = gsl_fft_real_workspace_alloc(n);
        std::vector<double> c(x);
        row.gsl = GslNs([&] { gsl_fft_real_transform(c.data(), 1, n, w, ws); },
                        [&] { gsl_fft_halfcomplex_inverse(c.data(), 1, n, hw, ws); });
        gsl_fft_real_workspace_free(ws);
        gsl_fft_halfcomplex_wavetable_free(hw);
        gsl_fft_real_wavetable_free(w);
    }
#endif
    return row;
}

// FFTW's time for a row: the faster of r2c and R2HC for real transforms.
double FftwNs(const Row &r, bool real) { return real ? std::min(r.fftw, r.fftw2) : r.fftw; }

void PrintTable(const char *title, const std::vector<Row> &rows, bool real) {
    std::printf("\n%s (ns per transform)\n", title);
    if (real)
        std::printf("%9s %-6s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "n", "group", "ours", "head", "fftw r2c",
                    "fftw r2hc", "pocketfft", "gsl", "ours/fftw", "head/fftw", "ours/pfft");
    else
        std::printf("%9s %-6s %9s %9s %9s %9s %9s %9s %9s %9s\n", "n", "group", "ours", "head", "fftw",
                    "pocketfft", "gsl", "ours/fftw", "head/fftw", "ours/pfft");
    const char *g[] = {"pow2", "mixed", "prime"};
    for (const Row &r : rows) {
        const double f = FftwNs(r, real);
        if (real)
            std::printf("%9d %-6s %9s %9s %9s %9s %9s %9s %9.2f %9.2f %9.2f\n", r.n, g[r.group],
                        Cell(r.ours).c_str(), Cell(r.head).c_str(), Cell(r.fftw).c_str(), Cell(r.fftw2).c_str(),
                        Cell(r.pocket).c_str(), Cell(r.gsl).c_str(), r.ours / f, r.head / f, r.ours / r.pocket);
        else
            std::printf("%9d %-6s %9s %9s %9s %9s %9s %9.2f %9.2f %9.2f\n", r.n, g[r.group], Cell(r.ours).c_str(),
                        Cell(r.head).c_str(), Cell(r.fftw).c_str(), Cell(r.pocket).c_str(), Cell(r.gsl).c_str(),
                        r.ours / f, r.head / f, r.ours / r.pocket);
    }
    std::printf("median ratios:\n");
    for (int grp = 0; grp < 3; ++grp) {
        std::vector<double> vf, vh, vp, vg;
        for (const Row &r : rows) {
            if (r.group != grp) continue;
            vf.push_back(r.ours / FftwNs(r, real));
            vh.push_back(r.head / FftwNs(r, real));
            vp.push_back(r.ours / r.pocket);
            vg.push_back(r.ours / r.gsl);
        }
        std::printf("  %-14s ours/fftw %5.2f   head/fftw %5.2f   ours/pocketfft %5.2f   ours/gsl %5.2f\n",
                    kGroupNames[grp], Median(vf), Median(vh), Median(vp), Median(vg));
    }
}

// What a head costs over the engine: head - ours - the host's resize.
void PrintHeadOverhead(const char *title, const std::vector<Row> &rows) {
    std::printf("\nHead overhead, %s (ns): head - ours - resize of the output by the stand-in host\n", title);
    std::printf("%9s %9s %9s %9s %9s %8s\n", "n", "ours", "head", "resize", "overhead", "of ours");
    for (const Row &r : rows) {
        const double extra = r.head - r.ours - r.resize;
        std::printf("%9d %9s %9s %9s %9.0f %7.1f%%\n", r.n, Cell(r.ours).c_str(), Cell(r.head).c_str(),
                    Cell(r.resize).c_str(), extra, 100.0 * extra / r.ours);
    }
}

// The engine's complex transforms on interleaved arrays, forward against
// inverse in the same run.
void PrintPairs(const std::vector<Row> &cx, const std::vector<Row> &inv) {
    std::printf("\nComplex on interleaved arrays, engine (ns): forward, inverse (scaled by 1/n), FFTW forward\n");
    std::printf("%9s %9s %9s %9s %9s %9s %9s\n", "n", "forward", "inverse", "fftw", "inv/fwd", "fwd/fftw",
                "inv/fftw");
    std::vector<double> ratios;
    for (size_t i = 0; i < cx.size() && i < inv.size(); ++i) {
        const Row &f = cx[i], &b = inv[i];
        ratios.push_back(b.pairs / f.pairs);
        std::printf("%9d %9s %9s %9s %9.2f %9.2f %9.2f\n", f.n, Cell(f.pairs).c_str(), Cell(b.pairs).c_str(),
                    Cell(f.fftw).c_str(), b.pairs / f.pairs, f.pairs / f.fftw, b.pairs / f.fftw);
    }
    std::printf("median inverse/forward %.2f\n", Median(ratios));
}

// One line per length and kind:
// kind,n,group,ours,head,fftw,fftw_r2hc,pocketfft,gsl,ours_pairs,resize (ns per
// transform, resize the stand-in host's resize of the head's output timed
// alone; empty where not timed).
void WriteCsv(const std::string &path, const std::vector<Row> &cx, const std::vector<Row> &re,
              const std::vector<Row> &inv) {
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::printf("cannot write %s\n", path.c_str());
        return;
    }
    std::fprintf(f, "kind,n,group,ours,head,fftw,fftw_r2hc,pocketfft,gsl,ours_pairs,resize\n");
    const char *g[] = {"pow2", "mixed", "prime"};
    auto num = [](double v) {
        char buf[32] = "";
        if (std::isfinite(v)) std::snprintf(buf, sizeof buf, "%.1f", v);
        return std::string(buf);
    };
    const std::pair<const char *, const std::vector<Row> *> kinds[] = {
        {"complex", &cx}, {"real", &re}, {"complex_inverse", &inv}};
    for (const auto &[kind, rows] : kinds)
        for (const Row &r : *rows)
            std::fprintf(f, "%s,%d,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", kind, r.n, g[r.group], num(r.ours).c_str(),
                         num(r.head).c_str(), num(r.fftw).c_str(), num(r.fftw2).c_str(), num(r.pocket).c_str(),
                         num(r.gsl).c_str(), num(r.pairs).c_str(), num(r.resize).c_str());
    std::fclose(f);
    std::printf("\nCSV written to %s\n", path.c_str());
}

}  // namespace

int main(int argc, char **argv) {
#ifdef HAVE_GSL
    gsl_set_error_handler_off();
#endif
#ifdef HAVE_FFTW
    // FFTW_MEASURE planning of all these lengths takes minutes; the planner
    // gets a time limit per plan, and its wisdom is kept next to the binary
    // so that later runs plan at once (pass --no-wisdom to start afresh).
    const std::string wisdom = std::string(argv[0]) + ".fftw-wisdom";
    bool useWisdom = true;
    for (int a = 1; a < argc; ++a)
        if (std::strcmp(argv[a], "--no-wisdom") == 0) useWisdom = false;
    if (useWisdom) fftw_import_wisdom_from_filename(wisdom.c_str());
    fftw_set_timelimit(1.0);
#endif
    std::string csv = std::string(argv[0]) + ".csv";
    for (int a = 1; a + 1 < argc; ++a)
        if (std::strcmp(argv[a], "--csv") == 0) csv = argv[a + 1];
    std::vector<Length> lengths;
    for (int k = 4; k <= 20; ++k) lengths.push_back({1 << k, kPow2});
    for (int k = 2; k <= 18; k += 2) lengths.push_back({3 << k, kMixed});
    for (const int32_t n : {1000, 1001, 1920, 4100, 100000, 736, 1081, 2209}) lengths.push_back({n, kMixed});
    for (const int32_t n : {53, 1009, 10007, 65537}) lengths.push_back({n, kPrime});
    for (int a = 1; a + 1 < argc; ++a) {
        if (std::strcmp(argv[a], "--lengths") != 0) continue;
        lengths.clear();
        for (const char *p = argv[a + 1]; *p != '\0';) {
            char *end = nullptr;
            const long n = std::strtol(p, &end, 10);
            if (end == p || n < 2 || n > (1 << 24)) break;
            bool prime = true;
            for (long d = 2; d * d <= n && prime; ++d) prime = n % d != 0;
            const Group g = (n & (n - 1)) == 0 ? kPow2 : prime ? kPrime : kMixed;
            lengths.push_back({static_cast<int32_t>(n), g});
            p = *end == ',' ? end + 1 : end;
        }
    }
    // --from N: only the lengths from N on; --max-length N: only those up to N.
    for (int a = 1; a + 1 < argc; ++a) {
        const long v = std::strtol(argv[a + 1], nullptr, 10);
        if (std::strcmp(argv[a], "--from") == 0)
            std::erase_if(lengths, [&](const Length &L) { return L.n < v; });
        else if (std::strcmp(argv[a], "--max-length") == 0)
            std::erase_if(lengths, [&](const Length &L) { return L.n > v; });
    }
    std::printf("FFT engine benchmark: ours vs FFTW%s, pocketfft%s, GSL%s\n",
#ifdef HAVE_FFTW
                "",
#else
                " (missing)",
#endif
#ifdef HAVE_POCKETFFT
                "",
#else
                " (missing)",
#endif
#ifdef HAVE_GSL
                " (GSL skipped where its O(n p) generic path would take seconds)"
#else
                " (missing)"
#endif
    );
    const auto start = Clock::now();
    std::vector<Row> cx, re, inv;
    for (const Length &L : lengths) {
        Row r = BenchComplex(L, inv.emplace_back(Row{L.n, L.group}));
        Row &i = inv.back();
        i.fftw = r.fftw;
        i.pocket = r.pocket;
        i.gsl = r.gsl;
        cx.push_back(r);
    }
    PrintTable("Complex forward", cx, false);
    for (const Length &L : lengths) re.push_back(BenchReal(L));
    PrintTable("Real forward", re, true);
    PrintTable("Complex inverse (ours and head scaled by 1/n; FFTW, pocketfft, GSL: their forward times)", inv,
               false);
    PrintPairs(cx, inv);
    PrintHeadOverhead("complex forward", cx);
    PrintHeadOverhead("real forward", re);
    WriteCsv(csv, cx, re, inv);

    std::printf("\nTable build (create + destroy of an uncached length):\n");
    for (const int32_t n : {1024, 1 << 20, 1000, 100000, 53, 1009, 10007, 65537}) {
        const double ns = TimeNs([&] { DestroyFFTTable(CreateFFTTable(n)); });
        std::printf("  n=%8d  %10.1f us\n", n, ns * 1e-3);
    }
#ifdef HAVE_FFTW
    if (useWisdom) fftw_export_wisdom_to_filename(wisdom.c_str());
#endif
    std::printf("\nTotal benchmark time %.1f s (FFTW_MEASURE planning %.1f s, GSL %.1f s)\n",
                Seconds(start, Clock::now()), gFftwPlanSeconds, gGslSeconds);
    return 0;
}
