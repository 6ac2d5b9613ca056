// Workspace entry points through the shared library.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis.h"

namespace {

using Entry = int32_t (*)(ErrorCluster *);

int32_t CallInit(ErrorCluster *e) {
    // The first argument is never read: pass a pointer that must not be touched.
    return InitializeAnalysisWorkspaceH(reinterpret_cast<void *>(0x1), e);
}

// Both record tests run this whole list, each entry on a fresh record, so no entry relies on an
// earlier one having been called.
const Entry kEntries[] = {CallInit, EnableAnalysisWorkspaceH, DisableAnalysisWorkspaceH,
                          UninitializeAnalysisWorkspaceH};

// The tail sits behind the record to catch a write that runs past its end.
struct Padded {
    ErrorCluster rec;
    unsigned char tail[16];
};

TEST(Workspace, StatusSetLeavesRecordUntouched) {
    for (Entry e : kEntries) {
        Padded p;
        // Filling the whole struct, padding included, with one known byte makes a stray write show
        // up in the byte checks.
        std::memset(&p, 0x5C, sizeof p);
        p.rec.status = 7;
        Padded before = p;
        EXPECT_EQ(e(&p.rec), 0);
        EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    }
}

TEST(Workspace, StatusClearWritesCodeZeroOnly) {
    for (Entry e : kEntries) {
        Padded p;
        std::memset(&p, 0x5C, sizeof p);
        p.rec.status = 0;
        // A nonzero start proves that the zero found afterwards was written by the call.
        p.rec.code = -77;
        EXPECT_EQ(e(&p.rec), 0);
        EXPECT_EQ(p.rec.status, 0);
        EXPECT_EQ(p.rec.code, 0);
        const unsigned char *raw = reinterpret_cast<const unsigned char *>(&p);
        // These bytes keep the fill after status and code are assigned, so they belong to neither
        // field. An entry that stored status as a wider integer would zero them.
        for (int i = 1; i < 4; ++i) EXPECT_EQ(raw[i], 0x5C) << "byte " << i;
        for (size_t i = 0; i < sizeof p.tail; ++i) EXPECT_EQ(p.tail[i], 0x5C);
    }
}

TEST(Workspace, InitializeIgnoresFirstArgument) {
    // Reading through either address would normally crash. The zeroed record has status clear, so
    // the call must still write code.
    for (void *arg : {static_cast<void *>(nullptr), reinterpret_cast<void *>(~uintptr_t{0})}) {
        ErrorCluster e{};
        e.code = 9;
        EXPECT_EQ(InitializeAnalysisWorkspaceH(arg, &e), 0);
        EXPECT_EQ(e.code, 0);
    }
}

}  // namespace
