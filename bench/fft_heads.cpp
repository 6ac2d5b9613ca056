// Head overhead of the per-call-site FFT exports: CxKWFFTH80_IDP,
// InvCxKWFFTH80_IDP and ReKWFFTHCH_IDP through the shared library and the stand-in host, against
// the bare engine (zmCxFFT, zmReFFT on a table held by the benchmark), for
// n = 64, 256 and 4096; the complex engine runs on split unit-stride arrays,
// as in the engine benchmark. The heads run in steady state (the call site already holds
// its table); what they add is the argument checks, the kept-table check and
// the host resize of the output. The stand-in host moves and poisons the
// block on every resize, so its row is also shown on its own, and so is the
// resize followed by the engine writing into the fresh block.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bench_util.h"
#include "fft/fft.h"
#include "standin_host.h"

namespace api {
#include "analysis.h"
}

namespace {

// Best of 5 batches, each long enough to last about 50 ms; ns per call.
double NsPerCall(const std::function<void()> &f) { return bench::BestNs(f, 0.05, INT64_MAX); }

using bench::gSink;

}  // namespace

int main() {
    std::printf("%-16s %6s %12s %12s %12s %8s\n", "head", "n", "engine ns", "head ns", "overhead ns", "ratio");
    for (int32_t n : {64, 256, 4096}) {
        std::vector<double> x(n), xc(2 * n), out(2 * n);
        for (int32_t j = 0; j < n; ++j) x[j] = std::sin(0.37 * j) + 0.25 * std::cos(1.9 * j);
        for (int32_t j = 0; j < 2 * n; ++j) xc[j] = std::cos(0.11 * j * j);
        FFTTable *table = CreateFFTTable(n);
        if (table == nullptr) return 1;

        const double cxEngine = NsPerCall([&] {
            zmCxFFT(table, xc.data(), xc.data() + n, out.data(), out.data() + n, 1, 1, n);
            gSink = out[1];
        });
        const double invEngine = NsPerCall([&] {
            zmCxInvFFT(table, xc.data(), xc.data() + n, out.data(), out.data() + n, 1, 1, n);
            gSink = out[1];
        });
        const double reEngine = NsPerCall([&] {
            zmReFFT(table, x.data(), out.data(), 1, 1, n);
            gSink = out[1];
        });

        const int32_t dims[1] = {n};
        StandInHandle hx = StandInNewArray(10, 1, dims, x.data());
        StandInHandle hz = StandInNewArray(13, 1, dims, xc.data());
        StandInHandle hcOut = StandInNewArray(13, 1, dims, nullptr);
        StandInHandle hrOut = StandInNewArray(10, 1, dims, nullptr);
        void *cell = nullptr;
        const double cxHead = NsPerCall([&] {
            api::CxKWFFTH80_IDP(hz, hcOut, &cell, 0, n, 0);
            gSink = static_cast<double *>(*hcOut)[1];
        });
        const double invHead = NsPerCall([&] {
            api::InvCxKWFFTH80_IDP(hz, hcOut, &cell, 0);
            gSink = static_cast<double *>(*hcOut)[1];
        });
        const double reHead = NsPerCall([&] {
            api::ReKWFFTHCH_IDP(hx, hrOut, &cell);
            gSink = static_cast<double *>(*hrOut)[1];
        });
        api::TransformUnreserveProc(&cell);
        const double resize = NsPerCall([&] {
            NumericArrayResize(13, 1, &hcOut, static_cast<size_t>(n));
            gSink = static_cast<double *>(*hcOut)[1];
        });

        // The engine into the block the host has just resized, as the head
        // does it: what the head adds beyond this is its own code.
        const double resizeEngine = NsPerCall([&] {
            NumericArrayResize(13, 1, &hcOut, static_cast<size_t>(n));
            double *y = static_cast<double *>(static_cast<void *>(static_cast<char *>(*hcOut) + 8));
            zmCxFFT(table, xc.data(), xc.data() + 1, y, y + 1, 2, 2, n);
            gSink = y[1];
        });

        std::printf("%-16s %6d %12.0f %12.0f %12.0f %8.2f\n", "CxKWFFTH80_IDP", n, cxEngine, cxHead,
                    cxHead - cxEngine, cxHead / cxEngine);
        std::printf("%-16s %6d %12.0f %12.0f %12.0f %8.2f\n", "InvCxKWFFTH80_IDP", n, invEngine, invHead,
                    invHead - invEngine, invHead / invEngine);
        std::printf("%-16s %6d %12.0f %12.0f %12.0f %8.2f\n", "ReKWFFTHCH_IDP", n, reEngine, reHead,
                    reHead - reEngine, reHead / reEngine);
        std::printf("%-16s %6d %12s %12.0f   (stand-in host resize alone, complex n)\n", "host resize", n, "",
                    resize);
        std::printf("%-16s %6d %12s %12.0f   (host resize, then the interleaved engine into the block)\n",
                    "resize + engine", n, "", resizeEngine);
        StandInFreeArray(hx);
        StandInFreeArray(hz);
        StandInFreeArray(hcOut);
        StandInFreeArray(hrOut);
        DestroyFFTTable(table);
    }
    return 0;
}
