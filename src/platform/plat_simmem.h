// Simulated memory: host memory mapped at fixed numeric addresses below 4 GB, so that the
// 32-bit addresses that the unit's records hold point straight at it.
#pragma once
#include <cstdint>

// Maps size bytes read-write at addr (page aligned). A range that this module mapped before is
// reused as it is. Returns the host pointer, or null when the range is taken by someone else.
void* plat_simmem_map(uint32_t addr, uint32_t size);
// Host pointer of a simulated address.
inline void* plat_simmem_ptr(uint32_t addr) { return reinterpret_cast<void*>(static_cast<uintptr_t>(addr)); }
// Simulated address of a host pointer into simulated memory.
inline uint32_t plat_simmem_addr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
