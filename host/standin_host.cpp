/*
 * Plays the host for a library under test, handing out array blocks and keeping a registry of
 * cleanup procedures. A handle is a small allocated cell that points to a block, and a table keyed
 * by block address remembers how that block was made. A resize first settles its status from the
 * arguments and the injected failures, logs it, and only then replaces the block. Cleanup records
 * are registered, withdrawn or released, with each step logged. One mutex guards the tables, logs
 * and plain counters, and the internal helpers expect it to be held; the allocation countdown uses
 * atomics instead.
 */
#include "standin_host.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Describes a block as it was created. Type and rank fix where its elements start, so a resize
// needs these old values to find the data to keep.
struct BlockInfo {
    int32_t type;
    int32_t rank;
    int64_t count;
};

// Holds the arguments as requested, so refused calls can be examined as well as successful ones.
struct ResizeRecord {
    int32_t type;
    int32_t rank;
    int64_t count;
    int32_t status;
};

// The record is kept as a bare address and is not dereferenced by the log, so an event may outlive
// the object it names.
struct CleanupEvent {
    char kind;
    void *record;
};

// A function-local static is built on first use, which avoids depending on initialisation order
// between source files. The mutex is not recursive, so code holding it must not call an exported
// function that locks.
std::mutex &HostMutex() {
    static std::mutex m;
    return m;
}

std::map<void *, BlockInfo> &Blocks() {
    static std::map<void *, BlockInfo> b;
    return b;
}

// Lists the cells NumericArrayResize allocates when it is given a null handle. Cells from
// StandInNewArray are not entered.
std::vector<void **> &OwnedHandles() {
    static std::vector<void **> v;
    return v;
}

std::vector<ResizeRecord> &ResizeLog() {
    static std::vector<ResizeRecord> v;
    return v;
}

int64_t gResizeCalls = 0;
// Counts down the resizes with valid arguments. Set to 3, it goes to 2, then 1, then 0, and the
// call that reaches 0 fails; after that it stays off.
int64_t gFailResizeAt = 0;
int32_t gFailResizeStatus = 0;
int64_t gResizeByteLimit = 0;  // 0: no limit

std::atomic<int64_t> gAllocCalls{0};
std::atomic<int64_t> gFailAllocAt{0};

// Holds one procedure per record address, so a record can have a single live registration.
std::map<void *, int32_t (*)(void *)> &Registry() {
    static std::map<void *, int32_t (*)(void *)> r;
    return r;
}
std::vector<CleanupEvent> &CleanupLog() {
    static std::vector<CleanupEvent> v;
    return v;
}
int64_t gRegisterCalls = 0, gWithdrawCalls = 0, gCleanupFaults = 0;

// The result 0 marks an unknown type. NumericArrayResize must test for it before it divides the
// byte limit by the element size.
size_t ElementSize(int32_t type) {
    switch (type) {
        case 10: return 8;
        case 13: return 16;
        case 3: return 4;
        case 7: return 4;
        case 9: return 4;
        case 12: return 8;
        case 5: return 1;
        default: return 0;
    }
}

// Rank 3 has 12 bytes of size words, rounded up to 16. A rank 1 block has 4 bytes, padded to 8 for
// types 10 and 13 only.
size_t DataOffset(int32_t type, int32_t rank) {
    if (rank == 3) return 16;
    if (rank == 2) return 8;
    return (type == 10 || type == 13) ? 8 : 4;
}

// New block of count elements: everything poisoned, size words included.
void *NewBlock(int32_t type, int32_t rank, int64_t count) {
    // For type 10, rank 1 and 3 elements this gives 8 + 24 = 32 bytes.
    const size_t bytes = DataOffset(type, rank) + static_cast<size_t>(count) * ElementSize(type);
    void *b = std::malloc(bytes == 0 ? 1 : bytes);
    if (b == nullptr) return nullptr;
    std::memset(b, STANDIN_POISON_BYTE, bytes);
    Blocks()[b] = {type, rank, count};
    return b;
}

// Copies in pieces of 2 KB. glibc's memcpy switches to `rep movsb` above
// about 2 KB, and on AMD Zen 3 that runs some twenty times slower when the
// destination lies a few bytes past the source modulo 4 KB, which is where
// a block allocated just after the one it replaces tends to land: a 4 KB
// resize then took 1.7 us instead of 0.2, swamping whatever it fed. The
// pieces keep memcpy on its vector loop at any distance; the call goes
// through a volatile pointer so the compiler cannot inline the pieces back
// into one string move.
void CopyBytes(char *dst, const char *src, size_t bytes) {
    static void *(*volatile const copy)(void *, const void *, size_t) = std::memcpy;
    constexpr size_t kPiece = 2048;
    // 5000 bytes go as 2048, 2048 and 904, and zero bytes make no call.
    for (size_t at = 0; at < bytes; at += kPiece) copy(dst + at, src + at, bytes - at < kPiece ? bytes - at : kPiece);
}

// The table entry goes together with the memory, because malloc may return the same address later
// and a stale entry would then describe the wrong block.
void FreeBlock(void *b) {
    if (b == nullptr) return;
    Blocks().erase(b);
    std::free(b);
}

}  // namespace

extern "C" int32_t NumericArrayResize(int32_t typeCode, int32_t numDims, StandInHandle *handle, size_t count) {
    std::lock_guard<std::mutex> lock(HostMutex());
    ++gResizeCalls;
    int32_t status = 0;
    const size_t esize = ElementSize(typeCode);
    // Argument errors are tested first, so they do not use up the failure countdown. The count
    // bound keeps count times 16, the largest element size, within range, and a negative count
    // converted to size_t is far above it.
    if (handle == nullptr || esize == 0 || (numDims != 1 && numDims != 2) ||
        count > static_cast<size_t>(INT64_MAX / 32)) {
        status = STANDIN_ARG_ERROR;
    } else if (gFailResizeAt > 0 && --gFailResizeAt == 0) {
        status = gFailResizeStatus;
    } else if (gResizeByteLimit > 0 && count > static_cast<size_t>(gResizeByteLimit) / esize) {
        // Dividing the limit avoids multiplying count. With a limit of 100 bytes and 16-byte
        // elements, 100 / 16 is 6, so 6 elements pass and 7 are refused.
        status = 2;  // the host's "memory is full"
    }
    ResizeLog().push_back({typeCode, numDims, static_cast<int64_t>(count), status});
    // Nothing has been changed yet, so a failed resize leaves the handle, the old block and its
    // contents as they were.
    if (status != 0) return status;

    void **h = *handle;
    if (h == nullptr) {
        h = static_cast<void **>(std::malloc(sizeof(void *)));
        if (h == nullptr) return 2;
        *h = nullptr;
        OwnedHandles().push_back(h);
        *handle = h;
    }
    void *old = *h;
    // The new block is allocated while the old one still exists, so their addresses must differ
    // even when the count is unchanged. That exposes callers who keep an old data pointer across a
    // resize.
    void *fresh = NewBlock(typeCode, numDims, static_cast<int64_t>(count));
    if (fresh == nullptr) return 2;
    if (old != nullptr) {
        // A block missing from the table has no known size, so none of its contents are copied.
        auto it = Blocks().find(old);
        if (it != Blocks().end()) {
            // A shrink or growth keeps the leading elements. The old block's
            // element size is the one it was made with.
            const BlockInfo oi = it->second;
            const size_t oldBytes = static_cast<size_t>(oi.count) * ElementSize(oi.type);
            const size_t newBytes = count * esize;
            // Growing from 3 to 5 doubles keeps 24 of 40 bytes, and the other 16 stay poisoned.
            const size_t keep = oldBytes < newBytes ? oldBytes : newBytes;
            // Each side uses its own offset, since a change of rank or type can move the start of
            // the data. The size words are not carried over, so the caller must write them after
            // every resize.
            CopyBytes(static_cast<char *>(fresh) + DataOffset(typeCode, numDims),
                      static_cast<const char *>(old) + DataOffset(oi.type, oi.rank), keep);
        }
        FreeBlock(old);
    }
    *h = fresh;
    return 0;
}

extern "C" void StandInLimitResize(int64_t maxBytes) {
    std::lock_guard<std::mutex> lock(HostMutex());
    gResizeByteLimit = maxBytes;
}

extern "C" StandInHandle StandInNewArray(int32_t typeCode, int32_t rank, const int32_t *dims, const void *data) {
    std::lock_guard<std::mutex> lock(HostMutex());
    int64_t count = 1;
    // Sizes 2 and 3 give 6 elements; a zero or negative size makes the whole count 0.
    for (int k = 0; k < rank; ++k) count *= dims[k] > 0 ? dims[k] : 0;
    void *b = NewBlock(typeCode, rank, count);
    for (int k = 0; k < rank; ++k) std::memcpy(static_cast<char *>(b) + 4 * k, &dims[k], 4);
    // Without data the elements keep the poison pattern, though the size words are valid.
    if (data != nullptr && count > 0)
        std::memcpy(static_cast<char *>(b) + DataOffset(typeCode, rank), data,
                    static_cast<size_t>(count) * ElementSize(typeCode));
    auto h = static_cast<void **>(std::malloc(sizeof(void *)));
    *h = b;
    return h;
}

extern "C" StandInHandle StandInNewNullBlock(void) {
    // No lock is needed, as no shared table is touched.
    auto h = static_cast<void **>(std::malloc(sizeof(void *)));
    *h = nullptr;
    return h;
}

extern "C" void StandInFreeArray(StandInHandle h) {
    if (h == nullptr) return;
    std::lock_guard<std::mutex> lock(HostMutex());
    // Both the block and its cell are freed, so the handle must not be used again.
    FreeBlock(*h);
    std::free(h);
}

extern "C" int64_t StandInCapacity(StandInHandle h) {
    std::lock_guard<std::mutex> lock(HostMutex());
    if (h == nullptr || *h == nullptr) return -1;
    // The answer comes from the table and not from the block's size words, so a test can compare
    // the two.
    auto it = Blocks().find(*h);
    return it == Blocks().end() ? -1 : it->second.count;
}

extern "C" void StandInFailResizeAt(int64_t k, int32_t status) {
    std::lock_guard<std::mutex> lock(HostMutex());
    gFailResizeAt = k;
    gFailResizeStatus = status;
}

extern "C" int64_t StandInResizeCalls(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    // Clearing the resize log does not reset this total, so tests should compare differences.
    return gResizeCalls;
}

extern "C" int64_t StandInResizeLogSize(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    return static_cast<int64_t>(ResizeLog().size());
}

extern "C" void StandInResizeLogEntry(int64_t i, int32_t *typeCode, int32_t *rank, int64_t *count, int32_t *status) {
    std::lock_guard<std::mutex> lock(HostMutex());
    // at() throws for an index outside the log, including a negative one, which becomes huge when
    // converted.
    const ResizeRecord &r = ResizeLog().at(static_cast<size_t>(i));
    *typeCode = r.type;
    *rank = r.rank;
    *count = r.count;
    *status = r.status;
}

extern "C" void StandInClearResizeLog(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    ResizeLog().clear();
}

extern "C" void StandInFailAllocAt(int64_t k) { gFailAllocAt.store(k); }

extern "C" int64_t StandInAllocCalls(void) { return gAllocCalls.load(); }

extern "C" int32_t AnalysisTestAllocShouldFail(void) {
    gAllocCalls.fetch_add(1);
    int64_t k = gFailAllocAt.load();
    while (k > 0) {
        // The exchange lets only one thread take each step of the countdown; on failure k is
        // reloaded and tested again. From 2, the first call returns 0 and the second returns 1.
        if (gFailAllocAt.compare_exchange_weak(k, k - 1)) return k == 1 ? 1 : 0;
    }
    return 0;
}

extern "C" int32_t RTSetCleanupProc(int32_t (*proc)(void *record), void *record, int32_t mode) {
    std::lock_guard<std::mutex> lock(HostMutex());
    auto &reg = Registry();
    if (mode == 2) {
        ++gRegisterCalls;
        // A second registration is refused and the first procedure stays in place.
        if (reg.count(record) != 0) {
            ++gCleanupFaults;
            CleanupLog().push_back({'?', record});
            return STANDIN_ARG_ERROR;
        }
        reg[record] = proc;
        CleanupLog().push_back({'R', record});
        return 0;
    }
    if (mode == 0) {
        ++gWithdrawCalls;
        // erase returns how many entries it removed, so 0 means the record was not registered.
        if (reg.erase(record) == 0) {
            ++gCleanupFaults;
            CleanupLog().push_back({'?', record});
            return STANDIN_ARG_ERROR;
        }
        CleanupLog().push_back({'W', record});
        return 0;
    }
    ++gCleanupFaults;
    CleanupLog().push_back({'?', record});
    return STANDIN_ARG_ERROR;
}

extern "C" int64_t StandInCleanupLive(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    return static_cast<int64_t>(Registry().size());
}
extern "C" int64_t StandInCleanupRegisterCalls(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    // Refused registrations are included, so this can exceed the number of 'R' events.
    return gRegisterCalls;
}
extern "C" int64_t StandInCleanupWithdrawCalls(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    return gWithdrawCalls;
}
extern "C" int64_t StandInCleanupFaults(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    return gCleanupFaults;
}
extern "C" int32_t StandInCleanupIsRegistered(void *record) {
    std::lock_guard<std::mutex> lock(HostMutex());
    return Registry().count(record) != 0 ? 1 : 0;
}

// The host calls a release procedure without holding its own lock, as a real
// host would let the library run freely inside it.
extern "C" int32_t StandInReleaseCallSite(void *record) {
    int32_t (*proc)(void *) = nullptr;
    {
        std::lock_guard<std::mutex> lock(HostMutex());
        auto it = Registry().find(record);
        if (it == Registry().end()) return 0;
        proc = it->second;
        // The entry is removed before the procedure runs, so a repeated release finds nothing, and
        // the procedure may register the same record again.
        Registry().erase(it);
        CleanupLog().push_back({'X', record});
    }
    proc(record);
    return 1;
}

extern "C" int32_t StandInReleaseAll(void) {
    std::vector<std::pair<void *, int32_t (*)(void *)>> all;
    {
        std::lock_guard<std::mutex> lock(HostMutex());
        for (auto &e : Registry()) {
            all.emplace_back(e.first, e.second);
            CleanupLog().push_back({'X', e.first});
        }
        // The copied list lets the procedures run unlocked. Anything they register stays for a
        // later release and is not in the returned count.
        Registry().clear();
    }
    for (auto &e : all) e.second(e.first);
    return static_cast<int32_t>(all.size());
}

extern "C" int64_t StandInCleanupLogSize(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    return static_cast<int64_t>(CleanupLog().size());
}

extern "C" char StandInCleanupLogEntry(int64_t i, void **record) {
    std::lock_guard<std::mutex> lock(HostMutex());
    const CleanupEvent &e = CleanupLog().at(static_cast<size_t>(i));
    if (record != nullptr) *record = e.record;
    return e.kind;
}

extern "C" void StandInCleanupReset(void) {
    std::lock_guard<std::mutex> lock(HostMutex());
    CleanupLog().clear();
    // Live registrations are kept; only the log and the three counters start afresh.
    gRegisterCalls = gWithdrawCalls = gCleanupFaults = 0;
}
