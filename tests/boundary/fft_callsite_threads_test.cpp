// Call sites on several threads at once share only the FFT table cache.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "boundary/fft_callsite.h"
#include "fft/fft.h"
#include "runtime/mutex.h"
#include "standin_host.h"
#include "transforms/spectrum.h"

namespace {

bool CacheEmpty() {
    GlobalFFTLock lock;
    return FFTTableCacheHead() == nullptr;
}

}  // namespace

namespace {

// Distinct call sites on several threads share only the engine's cache:
// each thread keeps its own plain cell and _IDP instance, switches lengths
// and runs a core (which takes its own reference) on every call.
TEST(CallSiteThreads, DistinctSitesShareOnlyTheCache) {
    StandInCleanupReset();
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            InstanceCell plain = nullptr, idp = nullptr;
            const int32_t lengths[] = {8, 53, 64, 1000, 53};
            std::vector<double> x(1000);
            for (int it = 0; it < 60; ++it) {
                const int32_t n = lengths[(it + t) % 5];
                for (int32_t j = 0; j < n; ++j) x[j] = std::sin(0.1 * j + t);
                if (EnsureCallSiteTable(&plain, n) != 0 || CellTable(&plain)->length != n) ++failures;
                if (EnsureTransformInstance(&idp) != 0 || EnsureInstanceTable(&CellInstance(&idp)->first, n) != 0)
                    ++failures;
                if (zmSpectrum(x.data(), n) != 0) ++failures;
            }
            if (StandInReleaseCallSite(plain) != 1) ++failures;
            ReleaseTransformInstance(&idp);
        });
    }
    for (std::thread &th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(StandInCleanupLive(), 0);
    EXPECT_EQ(StandInCleanupFaults(), 0);
    EXPECT_TRUE(CacheEmpty());
}

}  // namespace
