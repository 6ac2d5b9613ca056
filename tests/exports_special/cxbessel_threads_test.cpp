// The complex Bessel and Airy heads called from many threads at once.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "analysis.h"

namespace {

using Cx = AnalysisComplex;

// Many threads at once: every thread gets the single-threaded results, bit
// for bit.
TEST(CxBesselHeads, ConcurrentCallsAgree) {
    struct Case {
        int fn;
        double nu;
        Cx z;
        int32_t scaling;
    };
    // 9 functions, 5 orders, 8 points and 2 scalings give 720 cases. The list is complete before
    // any thread starts and is only read afterwards, so the threads can share it without a lock.
    std::vector<Case> cases;
    const double orders[] = {0.0, 0.5, 2.3, 10.0, 75.0};
    // The pair -3 with imaginary part 0 and -0.0 covers both sides of the cut along the negative
    // real axis.
    const Cx points[] = {{1, 0}, {-3, 0}, {-3, -0.0}, {2, 5}, {-30, -40}, {0, 100}, {1e-5, 1e-5}, {500, -2}};
    for (int fn = 0; fn < 9; ++fn)
        for (double nu : orders)
            for (const Cx &z : points)
                for (int32_t s : {0, 1}) cases.push_back({fn, nu, z, s});
    auto run = [&](std::vector<Cx> *res, std::vector<int32_t> *st) {
        res->resize(cases.size());
        st->resize(cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            Cx &o = (*res)[i];
            // Both selectors are derived from the case, so every thread repeats the same calls.
            // Function 4 gets kind 1 and function 7 gets kind 2; order 75.0 gives 75 % 4 = 3, so
            // type 4.
            int32_t kind = 1 + (c.fn % 2), type = 1 + (static_cast<int32_t>(c.nu) % 4);
            switch (c.fn) {
                case 0: (*st)[i] = TQ_CxBesselJr(&c.nu, &c.z, &c.scaling, &o); break;
                case 1: (*st)[i] = TQ_CxBesselYr(&c.nu, &c.z, &c.scaling, &o); break;
                case 2: (*st)[i] = TQ_CxBesselIr(&c.nu, &c.z, &c.scaling, &o); break;
                case 3: (*st)[i] = TQ_CxBesselKr(&c.nu, &c.z, &c.scaling, &o); break;
                case 4: (*st)[i] = TQ_CxBesselHr(&c.nu, &c.z, &kind, &c.scaling, &o); break;
                case 5: (*st)[i] = TQ_CxBesselJs(&c.nu, &c.z, &c.scaling, &o); break;
                case 6: (*st)[i] = TQ_CxBesselYs(&c.nu, &c.z, &c.scaling, &o); break;
                case 7: (*st)[i] = TQ_CxBesselHs(&c.nu, &c.z, &kind, &c.scaling, &o); break;
                default: (*st)[i] = TQ_CxAiry(&c.z, &type, &c.scaling, &o); break;
            }
        }
    };
    std::vector<Cx> want;
    std::vector<int32_t> wantSt;
    // The reference results are taken while no other thread is running.
    run(&want, &wantSt);
    constexpr int kThreads = 8;
    // Sized up front, so the outer vectors never reallocate while threads hold pointers to their
    // elements; each thread writes only its own pair.
    std::vector<std::vector<Cx>> got(kThreads);
    std::vector<std::vector<int32_t>> gotSt(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each pass overwrites the same buffers, so the comparison below sees the last one.
            for (int rep = 0; rep < 3; ++rep) run(&got[t], &gotSt[t]);
        });
    // Joining comes before the assertions because a failed ASSERT returns from the test, and
    // destroying a joinable thread terminates the program.
    for (auto &th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(gotSt[t], wantSt);
        // Comparing bytes lets the NaN cells of failed cases match and tells -0.0 from 0.0,
        // neither of which == would do.
        ASSERT_EQ(0, std::memcmp(got[t].data(), want.data(), want.size() * sizeof(Cx))) << "thread " << t;
    }
}

}  // namespace
