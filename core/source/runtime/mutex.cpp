#include "runtime/mutex.h"

#include <new>

pthread_mutex_t *GlobalFFTMutex = nullptr;

int32_t NewRecursiveMutex(pthread_mutex_t **slot) {
    auto *m = new (std::nothrow) pthread_mutex_t;
    if (m != nullptr) {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(m, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    *slot = m;
    return 0;
}

void DeleteMutex(pthread_mutex_t *mutex) {
    if (mutex == nullptr) return;
    pthread_mutex_destroy(mutex);
    delete mutex;
}

void DestroyGlobalMutex(pthread_mutex_t **slot) {
    DeleteMutex(*slot);
    *slot = nullptr;
}

void MutexLock(pthread_mutex_t *mutex) {
    if (mutex != nullptr) pthread_mutex_lock(mutex);
}

void MutexUnlock(pthread_mutex_t *mutex) {
    if (mutex != nullptr) pthread_mutex_unlock(mutex);
}

namespace {

extern "C" void DestroyGlobalMutexAtExit(void *) { DestroyGlobalMutex(&GlobalFFTMutex); }

}  // namespace

extern "C" void *__dso_handle;
extern "C" int __cxa_atexit(void (*fn)(void *), void *arg, void *dso);

// The library's only load-time constructor: makes the mutex and registers its
// destruction with the exit-time registry for this shared object, so that it
// runs at process exit or when the library is unloaded.
__attribute__((constructor)) static void CreateGlobalMutex() {
    NewRecursiveMutex(&GlobalFFTMutex);
    __cxa_atexit(DestroyGlobalMutexAtExit, nullptr, &__dso_handle);
}
