// The process-wide recursive mutex: created at load, recursive, and taken
// from another thread.
#include <gtest/gtest.h>

#include <pthread.h>

#include <thread>

#include "runtime/mutex.h"

namespace {

TEST(Mutex, CreatedAtLoadAndRecursive) {
    ASSERT_NE(GlobalFFTMutex, nullptr);
    {
        GlobalFFTLock outer;
        GlobalFFTLock inner;  // same thread may lock again
    }
    int counter = 0;
    std::thread t([&] {
        GlobalFFTLock l;
        ++counter;
    });
    t.join();
    EXPECT_EQ(counter, 1);
    // A null slot is a no-op.
    MutexLock(nullptr);
    MutexUnlock(nullptr);
    pthread_mutex_t *m = nullptr;
    EXPECT_EQ(NewRecursiveMutex(&m), 0);
    MutexLock(m);
    MutexLock(m);
    MutexUnlock(m);
    MutexUnlock(m);
    DestroyGlobalMutex(&m);
    EXPECT_EQ(m, nullptr);
}

}  // namespace
