// The functions the library imports from the host process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/host_types.h"

extern "C" {
// Resizes *handle to count elements (rows x columns for a 2-D array). Returns
// 0 on success; the block may move and the size words are the caller's to
// write. A handle whose value is null gets a new block.
int32_t NumericArrayResize(int32_t typeCode, int32_t numDims, HostArrayHandle *handle, size_t count);

// Registers (mode 2) or withdraws (mode 0) a release procedure for a record
// that the host calls when it discards the call site.
int32_t RTSetCleanupProc(int32_t (*proc)(void *record), void *record, int32_t mode);
}

enum : int32_t { kCleanupRegister = 2, kCleanupWithdraw = 0 };
