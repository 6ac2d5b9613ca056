// libFuzzer target over every export of the library, in-process with the
// stand-in host. The dispatch table (fuzz_dispatch.inc) is generated at build
// time from include/analysis.h by gen_dispatch.cpp; this file supplies the
// argument generators it calls.
//
// One input is a short program: a count of calls, a failure-injection byte
// (fail the k-th host resize with a chosen status, or the k-th library
// allocation), then per call a 16-bit selector that picks the export whose
// name hash is the nearest at or above it, followed by that export's
// arguments in parameter order. Calls of one input share their call-site
// cells, so later calls see valid, rebuilt and host-released cells. At the
// end everything is given back (cells released by the host or by the
// family's unreserve procedure, objects destroyed, arrays freed), so
// LeakSanitizer reports only what the library itself loses.
//
// Environment: ANALYSIS_FUZZ_FAMILY=<text> limits the calls to exports whose
// header section contains <text> (e.g. "special", "linear-algebra");
// ANALYSIS_FUZZ_EXPORT=<name> to one export; ANALYSIS_FUZZ_TRACE=1 names each
// call on stderr (to find the export of a finding, or the calls before it).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analysis.h"
#include "fuzz_common.h"
#include "standin_host.h"

namespace {

// Largest element count of one array, the room of each element (the largest
// element type or record a head reads from a host array: 32 bytes), and the
// room of a raw pointer argument.
constexpr int64_t kMaxElements = 256;
constexpr int64_t kElementBytes = 32;
constexpr size_t kBufferBytes = 4096;
// What the stand-in host gives: outputs sized by a caller's count (a
// histogram of 2^31 bins, a transform padded to a size the caller names)
// fail beyond it as on a full host. The longest transform it could hold,
// 32768 complex elements, is the largest size the fuzzer asks of a call
// that builds FFT tables: the table of the worst length below it (a Rader
// prime) takes about 0.25 s under the fuzz build's instrumentation, those
// near 2^17 over a second (the work is what the call asks for; a real host
// asking for it pays it once per call site).
constexpr int64_t kHostBytes = int64_t{512} << 10;
constexpr int64_t kMaxLength = kHostBytes / 16;
// Sizes from 2^30 on are kept as drawn: every head refuses them (count
// overflow, a failed allocation or resize) before any work.
constexpr int64_t kRefusedSize = int64_t{1} << 30;
// Most sizes drawn stay below this; one raw draw in eight may reach the
// call's whole budget.
constexpr int64_t kCommonLength = 1024;

constexpr double kNastyDoubles[] = {0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    2.0,
                                    3.0,
                                    -2.5,
                                    10.0,
                                    100.0,
                                    1e6,
                                    1e15,
                                    9007199254740992.0,
                                    2147483648.0,
                                    -2147483649.0,
                                    1e-310,
                                    -1e-310,
                                    4.9406564584124654e-324,
                                    2.2250738585072014e-308,
                                    1e-300,
                                    1e300,
                                    1e308,
                                    -1e308,
                                    DBL_MAX,
                                    -DBL_MAX,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    3.141592653589793,
                                    0.1,
                                    1e-8,
                                    700.0};
constexpr int64_t kNastyInts[] = {0,    1,     -1,      2,       3,        4,         5,         7,
                                  8,    16,    31,      64,      100,      1000,      65536,     1 << 20,
                                  -2,   -100,  1 << 30, INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1,
                                  255,  65535, 46341,   (int64_t{1} << 31), -(int64_t{1} << 40)};

}  // namespace

class FuzzContext {
public:
    FuzzContext(const uint8_t *data, size_t size) : fdp_(data, size) {}
    ~FuzzContext() { GiveEverythingBack(); }

    FuzzedDataProvider &fdp() { return fdp_; }

    // Scalars.
    template <class T>
    T Int() {
        const uint8_t sel = fdp_.ConsumeIntegral<uint8_t>();
        int64_t v;
        if (sel < 96) {
            v = kNastyInts[sel % (sizeof(kNastyInts) / sizeof(kNastyInts[0]))];
        } else if (sel < 192) {
            v = static_cast<int64_t>(sel % 40) - 8;
        } else {
            return fdp_.ConsumeIntegral<T>();
        }
        if constexpr (std::is_signed_v<T>) {
            if (v > static_cast<int64_t>(std::numeric_limits<T>::max())) v = std::numeric_limits<T>::max();
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min())) v = std::numeric_limits<T>::min();
            return static_cast<T>(v);
        } else {
            return static_cast<T>(static_cast<uint64_t>(v));
        }
    }
    // A transform length or another size of a call that builds FFT tables
    // (an object's creator, a head with a call-site cell): mostly small
    // values and the nasty integers, otherwise log-uniform, so that large
    // sizes stay reachable but rare. The sizes of one call share a budget
    // of kMaxLength elements (rows times columns, L times M ...); values
    // beyond it are reduced into it, except those every head refuses.
    template <class T>
    T Length() {
        const int64_t budget = std::max<int64_t>(1, kMaxLength / sizeProduct_);
        const int64_t common = std::min(budget, kCommonLength);
        const uint8_t sel = fdp_.ConsumeIntegral<uint8_t>();
        int64_t v, limit = common;
        if (sel < 96) {
            v = kNastyInts[sel % (sizeof(kNastyInts) / sizeof(kNastyInts[0]))];
        } else if (sel < 192) {
            v = static_cast<int64_t>(sel % 40) - 8;
        } else {
            // Bit width uniform in 1 .. width(limit), then uniform within it.
            const uint32_t r = fdp_.ConsumeIntegral<uint32_t>();
            if (r >> 29 == 0) limit = budget;
            int width = 1;
            while ((int64_t{1} << width) <= limit) ++width;
            const int k = static_cast<int>(r % static_cast<uint32_t>(width));
            v = (int64_t{1} << k) + static_cast<int64_t>((r >> 6) % (uint32_t{1} << k));
        }
        const int64_t mag = v < 0 ? -v : v;
        if (mag < kRefusedSize && mag > limit) v %= limit + 1;
        sizeProduct_ = std::min(kMaxLength + 1, sizeProduct_ * std::max<int64_t>(1, v < 0 ? -v : v));
        v = std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return static_cast<T>(v);
    }
    template <class T>
    T Real() {
        return static_cast<T>(NastyDouble());
    }

    // A count for the raw array just drawn: within its room, or slightly
    // negative.
    template <class T>
    int32_t CountWithin() {
        return fdp_.ConsumeIntegralInRange<int32_t>(-2, static_cast<int32_t>(kBufferBytes / sizeof(T)));
    }

    // Host arrays: a null handle, a handle with a null block, or a block
    // with three size words (0, negative, huge, disagreeing) and as many
    // 32-byte elements as any reading of the words claims (one size word of
    // n, two of n by m, three of n by m by k), so the block is as large as
    // its size words say whatever element type and rank the head reads it
    // with. The third word lies where rank 1 and 2 data begin.
    HostArrayHandle Handle() {
        const uint8_t kind = fdp_.ConsumeIntegral<uint8_t>();
        if (kind < 8) return nullptr;
        if (kind < 16) return Track(StandInNewNullBlock());
        int32_t w[3] = {SizeWord(), SizeWord(), fdp_.ConsumeBool() ? SizeWord() : 1};
        int64_t room = 1, need = 0;
        for (int32_t &word : w) {
            const int64_t p = word > 0 ? word : 0;
            if (room * p > kMaxElements) word = room == 0 ? word : static_cast<int32_t>(kMaxElements / room);
            room *= word > 0 ? word : 0;
            need = std::max(need, room);
        }
        // 32-byte elements as pairs of complex float64 elements, one more
        // for the rank-3 data offset.
        const int32_t count = static_cast<int32_t>(kElementBytes / 16 * (need + 1));
        StandInHandle h = StandInNewArray(ANALYSIS_TYPE_COMPLEX64, 1, &count, nullptr);
        char *block = static_cast<char *>(*h);
        std::memcpy(block, &w[0], 4);
        std::memcpy(block + 4, &w[1], 4);
        double *elems = reinterpret_cast<double *>(block + 8);
        // One fill pattern per array: nasty values from the input, a ramp, or
        // one repeated value.
        const uint8_t fill = fdp_.ConsumeIntegral<uint8_t>();
        const double first = NastyDouble();
        for (int64_t i = 0; i < 2 * static_cast<int64_t>(count); ++i) {
            if (i == 0) {
                std::memcpy(&elems[0], &w[2], 4);
                continue;
            }
            if (fill < 128 && fdp_.remaining_bytes() > 0)
                elems[i] = NastyDouble();
            else if (fill < 200)
                elems[i] = first + static_cast<double>(i % 17) * 0.25 - static_cast<double>(i % 5);
            else
                elems[i] = first;
        }
        return Track(h);
    }

    // A handle field of a caller's record: whatever handle it holds at the
    // end is given back (the host makes one when a head resizes a null one).
    void OwnHandleSlot(HostArrayHandle *slot) { handleSlots_.push_back(slot); }

    // The address of a handle (null now and then), for heads that take one.
    HostArrayHandle *HandleAddress() {
        if (fdp_.ConsumeIntegral<uint8_t>() < 10) return nullptr;
        auto *slot = static_cast<HostArrayHandle *>(std::calloc(1, sizeof(HostArrayHandle)));
        buffers_.push_back(slot);
        *slot = Handle();
        OwnHandleSlot(slot);
        return slot;
    }

    // Raw buffers behind scalar pointers (room for small arrays too).
    template <class T>
    T *Buffer() {
        constexpr size_t n = kBufferBytes / sizeof(T);
        T *p = static_cast<T *>(std::calloc(n, sizeof(T)));
        buffers_.push_back(p);
        if constexpr (std::is_same_v<T, AnalysisComplex>) {
            for (size_t i = 0; i < n && i < 4; ++i) p[i] = {NastyDouble(), NastyDouble()};
            for (size_t i = 4; i < n; ++i) p[i] = p[i % 4];
        } else if constexpr (std::is_same_v<T, AnalysisComplexFloat>) {
            for (size_t i = 0; i < n && i < 4; ++i)
                p[i] = {static_cast<float>(NastyDouble()), static_cast<float>(NastyDouble())};
            for (size_t i = 4; i < n; ++i) p[i] = p[i % 4];
        } else if constexpr (std::is_floating_point_v<T>) {
            for (size_t i = 0; i < 4; ++i) p[i] = Real<T>();
            for (size_t i = 4; i < n; ++i) p[i] = p[i % 4];
        } else {
            for (size_t i = 0; i < 4; ++i) p[i] = Int<T>();
            for (size_t i = 4; i < n; ++i) p[i] = p[i % 4];
        }
        return p;
    }

    // A record of exactly its own size, filled 8 bytes at a time with a
    // nasty double, two nasty int32s or raw input bytes.
    template <class S>
    S *Record() {
        unsigned char *p = static_cast<unsigned char *>(std::calloc(1, sizeof(S)));
        buffers_.push_back(p);
        for (size_t at = 0; at < sizeof(S); at += 8) {
            unsigned char chunk[8] = {};
            const uint8_t how = fdp_.ConsumeIntegral<uint8_t>();
            if (how < 100) {
                const double d = NastyDouble();
                std::memcpy(chunk, &d, 8);
            } else if (how < 220) {
                const int32_t a = Int<int32_t>(), b = Int<int32_t>();
                std::memcpy(chunk, &a, 4);
                std::memcpy(chunk + 4, &b, 4);
            } else {
                const std::vector<uint8_t> raw = fdp_.ConsumeBytes<uint8_t>(8);
                if (!raw.empty()) std::memcpy(chunk, raw.data(), raw.size());
            }
            std::memcpy(p + at, chunk, std::min<size_t>(8, sizeof(S) - at));
        }
        return reinterpret_cast<S *>(p);
    }

    const char *String() {
        std::string s = fdp_.ConsumeRandomLengthString(32);
        char *p = static_cast<char *>(std::calloc(s.size() + 1, 1));
        std::memcpy(p, s.data(), s.size());
        buffers_.push_back(p);
        lastString_ = std::strlen(p);
        return p;
    }
    size_t LastStringLength() const { return lastString_; }

    void *VoidPointer() {
        if (fdp_.ConsumeBool()) return nullptr;
        void *p = std::calloc(1, 256);
        buffers_.push_back(p);
        return p;
    }
    void **VoidSlot() {
        void **p = static_cast<void **>(std::calloc(1, sizeof(void *)));
        buffers_.push_back(p);
        return p;
    }

    // Call-site cells, one per export and parameter, shared by the calls of
    // one input. Before a call the cell may be handed over as it is (empty
    // or holding the record of an earlier call, built for other arguments),
    // released by the host first (plain cells: the host runs the registered
    // procedure and clears its cell; _IDP cells: the unreserve procedure),
    // or replaced by a null cell address.
    InstanceCell *Cell(int param, int32_t (*unreserve)(InstanceCell *)) {
        const uint8_t how = fdp_.ConsumeIntegral<uint8_t>();
        if (how < 6) return nullptr;
        CellSlot &slot = cells_[{current_, param}];
        if (slot.cell == nullptr) {
            slot.cell = static_cast<InstanceCell *>(std::calloc(1, sizeof(InstanceCell)));
            slot.unreserve = unreserve;
        }
        if (how < 40 && *slot.cell != nullptr) ReleaseCell(slot);
        return slot.cell;
    }

    // Opaque objects from their creator, given back at the end unless a
    // call consumes them.
    template <class T>
    T *Object(T *(*create)(int32_t), void (*destroy)(T *)) {
        if (fdp_.ConsumeIntegral<uint8_t>() < 20) return nullptr;
        const int32_t n = Length<int32_t>();
        T *p = create(n);
        GiveBack(p, destroy);
        return p;
    }
    template <class T>
    void GiveBack(T *p, void (*destroy)(T *)) {
        if (p != nullptr) objects_.push_back({p, [destroy](void *q) { destroy(static_cast<T *>(q)); }});
    }
    template <class T>
    void Consumed(T *p) {
        for (auto it = objects_.begin(); it != objects_.end(); ++it) {
            if (it->first == p) {
                objects_.erase(it);
                return;
            }
        }
    }

    // Keeps a result alive without looking at it.
    template <class R>
    void Sink(R r) {
        asm volatile("" : : "g"(&r) : "memory");
    }

    // A new call: its own size budget.
    void SetCurrent(size_t entry) {
        current_ = entry;
        sizeProduct_ = 1;
    }

    // Call tracing (ANALYSIS_FUZZ_TRACE=1): the export with its arguments.
    void SetTracing(bool on) { tracing_ = on; }
    bool Tracing() const { return tracing_; }
    void TraceCall(const char *name, std::initializer_list<std::string> args) {
        std::string line = std::string("fuzz: call ") + name + "(";
        bool first = true;
        for (const std::string &a : args) {
            line += (first ? "" : ", ") + a;
            first = false;
        }
        std::fprintf(stderr, "%s)\n", line.c_str());
    }
    template <class T>
    static std::string DescribeNumber(T v) {
        char b[40];
        if constexpr (std::is_floating_point_v<T>)
            std::snprintf(b, sizeof b, "%.17g", static_cast<double>(v));
        else if constexpr (std::is_signed_v<T>)
            std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
        else
            std::snprintf(b, sizeof b, "%llu", static_cast<unsigned long long>(v));
        return b;
    }
    static std::string DescribeHandle(HostArrayHandle h) {
        if (h == nullptr) return "null";
        if (*h == nullptr) return "[null block]";
        int32_t w[3];
        std::memcpy(w, *h, sizeof w);
        char b[64];
        std::snprintf(b, sizeof b, "[%d %d %d]", w[0], w[1], w[2]);
        return b;
    }
    // A scalar buffer by its first value (the one a head reads), anything
    // else by being there.
    template <class P>
    static std::string DescribePointer(P *p) {
        if (p == nullptr) return "null";
        if constexpr (std::is_arithmetic_v<P>)
            return "&" + DescribeNumber(*p);
        else
            return "ptr";
    }

private:
    struct CellSlot {
        InstanceCell *cell = nullptr;
        int32_t (*unreserve)(InstanceCell *) = nullptr;
    };

    double NastyDouble() {
        const uint8_t sel = fdp_.ConsumeIntegral<uint8_t>();
        constexpr size_t n = sizeof(kNastyDoubles) / sizeof(kNastyDoubles[0]);
        if (sel < 128) return kNastyDoubles[sel % n];
        if (sel < 224) return static_cast<double>(static_cast<int>(sel) - 176) / 8.0;
        uint64_t bits = fdp_.ConsumeIntegral<uint64_t>();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

    int32_t SizeWord() {
        const uint8_t sel = fdp_.ConsumeIntegral<uint8_t>();
        if (sel < 40) {
            static constexpr int32_t k[] = {0, 1, 2, 3, -1, -2, INT32_MAX, INT32_MIN, 1 << 30, 46341};
            return k[sel % 10];
        }
        if (sel < 200) return sel % 34;
        return fdp_.ConsumeIntegralInRange<int32_t>(0, static_cast<int32_t>(kMaxElements));
    }

    HostArrayHandle Track(StandInHandle h) {
        handles_.push_back(h);
        return h;
    }

    void ReleaseCell(CellSlot &slot) {
        if (slot.unreserve != nullptr) {
            slot.unreserve(slot.cell);
        } else if (*slot.cell != nullptr) {
            StandInReleaseCallSite(*slot.cell);
        }
        // The host starts the call site afresh.
        *slot.cell = nullptr;
    }

    void GiveEverythingBack() {
        StandInFailResizeAt(0, 0);
        StandInFailAllocAt(0);
        for (auto &c : cells_) {
            if (c.second.unreserve != nullptr) c.second.unreserve(c.second.cell);
        }
        StandInReleaseAll();
        for (auto &c : cells_) std::free(c.second.cell);
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->second(it->first);
        std::vector<StandInHandle> made;
        for (HostArrayHandle *slot : handleSlots_) {
            StandInHandle h = *slot;
            if (h != nullptr && std::find(handles_.begin(), handles_.end(), h) == handles_.end() &&
                std::find(made.begin(), made.end(), h) == made.end())
                made.push_back(h);
        }
        for (StandInHandle h : made) StandInFreeArray(h);
        for (StandInHandle h : handles_) StandInFreeArray(h);
        for (void *p : buffers_) std::free(p);
        if (StandInCleanupFaults() != 0) {
            std::fprintf(stderr, "fuzz: the cleanup registry saw a protocol fault\n");
            std::abort();
        }
        StandInCleanupReset();
        StandInClearResizeLog();
    }

    FuzzedDataProvider fdp_;
    size_t current_ = 0;
    size_t lastString_ = 0;
    bool tracing_ = false;
    int64_t sizeProduct_ = 1;
    std::vector<StandInHandle> handles_;
    std::vector<HostArrayHandle *> handleSlots_;
    std::vector<void *> buffers_;
    std::map<std::pair<size_t, int>, CellSlot> cells_;
    std::vector<std::pair<void *, std::function<void(void *)>>> objects_;
};

namespace {

constexpr int32_t (*kPlainCell)(InstanceCell *) = nullptr;

typedef void (*FuzzFn)(FuzzContext &);
struct FuzzEntry {
    const char *name;
    const char *family;
    FuzzFn fn;
};

#include "fuzz_dispatch.inc"

// Active entries, ordered by the 16-bit hash of their names.
std::vector<std::pair<uint16_t, size_t>> gActive;
bool gTrace = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    StandInLimitResize(kHostBytes);
    const char *family = std::getenv("ANALYSIS_FUZZ_FAMILY");
    const char *only = std::getenv("ANALYSIS_FUZZ_EXPORT");
    for (size_t i = 0; i < kFuzzEntryCount; ++i) {
        const FuzzEntry &e = kFuzzEntries[i];
        if (family != nullptr && *family != '\0' && std::strstr(e.family, family) == nullptr) continue;
        if (only != nullptr && *only != '\0' && std::strcmp(e.name, only) != 0) continue;
        gActive.push_back({FuzzNameHash(e.name), i});
    }
    std::sort(gActive.begin(), gActive.end());
    const char *trace = std::getenv("ANALYSIS_FUZZ_TRACE");
    gTrace = trace != nullptr && *trace == '1';
    if (gActive.empty()) {
        std::fprintf(stderr, "fuzz: no export matches ANALYSIS_FUZZ_FAMILY / ANALYSIS_FUZZ_EXPORT\n");
        std::exit(2);
    }
    std::fprintf(stderr, "fuzz: %zu of %zu exports active\n", gActive.size(), kFuzzEntryCount);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzContext c(data, size);
    c.SetTracing(gTrace);
    FuzzedDataProvider &fdp = c.fdp();
    const int calls = 1 + fdp.ConsumeIntegral<uint8_t>() % 4;
    const uint8_t inject = fdp.ConsumeIntegral<uint8_t>();
    if (inject < 12) {
        static constexpr int32_t kStatus[] = {2, -1, 1};
        StandInFailResizeAt(1 + inject % 4, kStatus[inject % 3]);
    } else if (inject < 24) {
        StandInFailAllocAt(1 + inject % 8);
    }
    for (int k = 0; k < calls; ++k) {
        const uint16_t sel = fdp.ConsumeIntegral<uint16_t>();
        auto it = std::lower_bound(gActive.begin(), gActive.end(), std::make_pair(sel, size_t{0}));
        if (it == gActive.end()) it = gActive.begin();
        c.SetCurrent(it->second);
        const auto start = std::chrono::steady_clock::now();
        kFuzzEntries[it->second].fn(c);
        if (gTrace)
            std::fprintf(stderr, "fuzz:   %.3f ms\n",
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (fdp.remaining_bytes() == 0) break;
    }
    return 0;
}
