// The process-wide recursive mutex that guards the FFT table cache. Created
// by the library's load-time constructor, destroyed at exit or unload.
#pragma once

#include <pthread.h>

#include <cstdint>

extern pthread_mutex_t *GlobalFFTMutex;

int32_t NewRecursiveMutex(pthread_mutex_t **slot);
void DeleteMutex(pthread_mutex_t *mutex);
void DestroyGlobalMutex(pthread_mutex_t **slot);
void MutexLock(pthread_mutex_t *mutex);
void MutexUnlock(pthread_mutex_t *mutex);

// Holds GlobalFFTMutex for a scope; reads the slot at lock and at unlock.
class GlobalFFTLock {
public:
    GlobalFFTLock() { MutexLock(GlobalFFTMutex); }
    ~GlobalFFTLock() { MutexUnlock(GlobalFFTMutex); }
    GlobalFFTLock(const GlobalFFTLock &) = delete;
    GlobalFFTLock &operator=(const GlobalFFTLock &) = delete;
};
