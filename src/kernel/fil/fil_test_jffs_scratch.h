// The self-tests' scratch flash volume: a small flash chip held in memory with the flash file
// system mounted on it as a volume of its own. The flash cases that alter a volume's counters or
// a file's translation entries run on it, so that the system flash is never left with pages that
// no file owns or counters that do not match its blocks.
#pragma once
#include <cstdint>

#include "fil_jffs.h"

constexpr uint32_t FIL_SCRATCH_BLOCKS = 32;
constexpr uint32_t FIL_SCRATCH_PPB = 32;
constexpr uint32_t FIL_SCRATCH_BYTES = FIL_SCRATCH_BLOCKS * FIL_SCRATCH_PPB * uint32_t{JFFS_PAGE};

// The chip erased and a fresh volume mounted on it; the records of an earlier use are dropped.
// Null when the mount fails.
fil_jffs_vol* fil_test_scratch_mount(void);
// The volume's records dropped; the chip keeps what was written until the next mount.
void fil_test_scratch_unmount(void);
// The scratch volume while mounted; null otherwise.
fil_jffs_vol* fil_test_scratch_volume(void);
// A file record made in the volume's root under a name, its name and attribute nodes written;
// null when the volume refuses it.
fil_jffs_rec* fil_test_scratch_create(const char* name);
// A file's data written at an offset and its new size stored in its attribute node: 0 or the
// first error.
int32_t fil_test_scratch_write(fil_jffs_rec* r, const void* data, uint32_t offset, uint32_t count);
// A file cut to a size, the size stored in its attribute node.
int32_t fil_test_scratch_truncate(fil_jffs_rec* r, uint32_t size);
// A file's pages and nodes given up and its record given back.
void fil_test_scratch_delete(fil_jffs_rec* r);
// Pages programmed and blocks erased on the chip since the kernel started.
uint32_t fil_test_scratch_programs(void);
uint32_t fil_test_scratch_erases(void);
