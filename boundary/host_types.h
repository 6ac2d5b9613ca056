// Host types: what crosses the boundary between the host and the heads.
// Only the boundary layer and the heads see these; the cores work on plain
// pointers and counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zm/types.h"

// A host array handle: a pointer to a pointer to one block that holds one
// int32 size word per dimension followed by the elements.
typedef void **HostArrayHandle;

// Per-call-site cell kept by the host; holds the library's record or null.
typedef void *InstanceCell;

// Element type codes understood by NumericArrayResize.
enum ElementTypeCode : int32_t {
    kTypeFloat64 = 10,
    kTypeComplex64 = 13,   // complex float64
    kTypeInt32 = 3,
    kTypeUInt32 = 7,
    kTypeFloat32 = 9,
    kTypeComplex32 = 12,   // complex float32
    kTypeByte = 5,
};

// The host's error record of the workspace entry points: uint8 status at
// byte 0, int32 code at byte 4; every other byte belongs to the host.
// Same layout as the public header's; the guard lets both be included.
#ifndef ANALYSIS_ERROR_CLUSTER_DEFINED
#define ANALYSIS_ERROR_CLUSTER_DEFINED
typedef struct ErrorCluster {
    uint8_t status;
    uint8_t reserved_[3];
    int32_t code;
} ErrorCluster;
#endif
static_assert(offsetof(ErrorCluster, code) == 4, "ErrorCluster code sits at byte 4");

// Offset in bytes of the first element of a host array of the given element
// type and rank. 1-D float64/complex float64 (and record arrays holding a
// float64) start at byte 8, other 1-D arrays at byte 4; 2-D arrays at byte 8;
// the read-only 3-D float64 form at byte 16.
constexpr size_t HostDataOffset(int32_t typeCode, int32_t rank) {
    if (rank == 3) return 16;
    if (rank == 2) return 8;
    return (typeCode == kTypeFloat64 || typeCode == kTypeComplex64) ? 8 : 4;
}

constexpr size_t HostElementSize(int32_t typeCode) {
    switch (typeCode) {
        case kTypeFloat64: return 8;
        case kTypeComplex64: return 16;
        case kTypeInt32: return 4;
        case kTypeUInt32: return 4;
        case kTypeFloat32: return 4;
        case kTypeComplex32: return 8;
        case kTypeByte: return 1;
        default: return 0;
    }
}

// Element type traits used by the frame to size host arrays.
template <class T> struct HostElement;
template <> struct HostElement<double> { static constexpr int32_t code = kTypeFloat64; };
template <> struct HostElement<complexnum> { static constexpr int32_t code = kTypeComplex64; };
template <> struct HostElement<int32_t> { static constexpr int32_t code = kTypeInt32; };
template <> struct HostElement<uint32_t> { static constexpr int32_t code = kTypeUInt32; };
template <> struct HostElement<float> { static constexpr int32_t code = kTypeFloat32; };
template <> struct HostElement<complexfloat> { static constexpr int32_t code = kTypeComplex32; };
template <> struct HostElement<uint8_t> { static constexpr int32_t code = kTypeByte; };

