// The test pages' access to other tasks' shared regions by their files: the store's stale mark
// (its header's not-valid byte), and reads and writes of data bytes that a test restores.
#pragma once
#include <cstdint>

extern "C" {
// Marks the region's store stale (fresh 0: readers find no valid store and map it anew) or fresh
// again (1). 0 when written, else the file's error.
int32_t shr_rgn_set_stale(const char* path, uint8_t fresh);
// Reads or writes len data bytes at ofst (past the 12-byte header). 0 when done, else the file's
// error, or -1 for a short transfer.
int32_t shr_rgn_read(const char* path, uint32_t ofst, void* out, uint32_t len);
int32_t shr_rgn_write(const char* path, uint32_t ofst, const void* data, uint32_t len);
}
