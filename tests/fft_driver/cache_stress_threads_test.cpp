// Eight threads create, use and destroy tables of mixed lengths at once,
// some sharing Rader sub-tables with lengths other threads ask for directly,
// and eight threads transform through one shared table. Built under
// ThreadSanitizer by scripts/tsan (label threads); scripts/test also runs it
// repeatedly in a plain optimised build and in a coverage-instrumented one,
// where 52 and 2809 once corrupted the heap (the instrumentation's counters,
// not the library, raced: see the coverage note in CMakeLists.txt).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "fft/fft.h"
#include "runtime/mutex.h"

namespace {

// Fewer rounds under ThreadSanitizer, which runs them many times slower.
#if defined(__SANITIZE_THREAD__)
constexpr int kRounds = 200;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kRounds = 200;
#else
constexpr int kRounds = 1000;
#endif
#else
constexpr int kRounds = 1000;
#endif

size_t CacheSize() {
    GlobalFFTLock lock;
    size_t n = 0;
    for (const FFTTable *t = FFTTableCacheHead(); t != nullptr; t = t->next) ++n;
    return n;
}

// Round trip of one table: forward complex then inverse, and real.
bool RoundTrip(const FFTTable *t, std::mt19937 &rng) {
    const int32_t n = t->length;
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> re(n), im(n), Re(n), Im(n), back(n), backIm(n), hc(n);
    for (int32_t j = 0; j < n; ++j) {
        re[j] = u(rng);
        im[j] = u(rng);
    }
    if (zmCxFFT(t, re.data(), im.data(), Re.data(), Im.data(), 1, 1, n) != 0) return false;
    if (zmCxInvFFT(t, Re.data(), Im.data(), back.data(), backIm.data(), 1, 1, n) != 0) return false;
    if (zmReFFT(t, re.data(), hc.data(), 1, 1, n) != 0) return false;
    if (zmReInvFFT(t, hc.data(), Re.data(), 1, 1, n) != 0) return false;
    for (int32_t j = 0; j < n; ++j)
        if (std::fabs(back[j] - re[j]) > 1e-12 || std::fabs(backIm[j] - im[j]) > 1e-12 ||
            std::fabs(Re[j] - re[j]) > 1e-12)
            return false;
    return true;
}

TEST(FFTCacheStress, EightThreadsMixedLengths) {
    const size_t before = CacheSize();
    // 52 is the sub-table of 53 and 2809; 58 of 59 and 118; 1440 of 719.
    const int32_t lengths[] = {52, 53, 2809, 106, 59, 118, 58, 719, 1440, 23, 46, 1081, 64, 1000, 1, 7};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int id = 0; id < 8; ++id) {
        threads.emplace_back([&, id] {
            std::mt19937 rng(100 + id);
            std::vector<FFTTable *> held;
            for (int iter = 0; iter < kRounds; ++iter) {
                const int32_t n = lengths[rng() % (sizeof(lengths) / sizeof(lengths[0]))];
                FFTTable *t = CreateFFTTable(n);
                if (t == nullptr || t->length != n || !RoundTrip(t, rng)) {
                    ++failures;
                    continue;
                }
                // Keep some tables across iterations, release others at once.
                if (rng() % 3 == 0) {
                    held.push_back(t);
                } else {
                    DestroyFFTTable(t);
                }
                if (held.size() > 4) {
                    DestroyFFTTable(held.front());
                    held.erase(held.begin());
                }
            }
            for (FFTTable *t : held) DestroyFFTTable(t);
        });
    }
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(CacheSize(), before);
}

// The same table (a power-of-two stage over a codelet leaf, and a Rader
// prime over a Rader sub-table) in eight threads at once.
TEST(FFTCacheStress, EightThreadsOneSharedTable) {
    const size_t before = CacheSize();
    for (const int32_t n : {52, 2809}) {
        FFTTable *shared = CreateFFTTable(n);
        ASSERT_NE(shared, nullptr);
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int id = 0; id < 8; ++id) {
            threads.emplace_back([&, id] {
                std::mt19937 rng(7 + id);
                for (int iter = 0; iter < kRounds / 4; ++iter)
                    if (!RoundTrip(shared, rng)) ++failures;
            });
        }
        for (std::thread &t : threads) t.join();
        EXPECT_EQ(failures.load(), 0) << n;
        DestroyFFTTable(shared);
    }
    EXPECT_EQ(CacheSize(), before);
}

}  // namespace
