// Shared by the fuzz target and its seed writer.
#pragma once

#include <cstdint>

// 16-bit FNV-1a hash of an export name: the selector value that picks it.
inline uint16_t FuzzNameHash(const char *name) {
    uint32_t h = 2166136261u;
    for (const char *p = name; *p != '\0'; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 16777619u;
    }
    return static_cast<uint16_t>(h ^ (h >> 16));
}
