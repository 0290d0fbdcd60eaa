// Shared regions opened by their files: the header's not-valid byte and data bytes at an offset.
#include "shr_rgn.h"

#include "fil_pvg.h"
#include "mem_pvg.h"

namespace {

enum : uint32_t { OPEN_READ = 0x4, OPEN_RDWR = 0x4 | 0x2, NOT_VALID_AT = 9 };
enum : int32_t { SHORT_IO = -1 };

// Returns 0 only when all len bytes moved. Negative codes from the open or the transfer pass
// through unchanged; a null pointer or short count gives SHORT_IO.
int32_t transfer(const char* path, int64_t at, void* buf, uint32_t len, bool write) {
  if (!path || !buf) return SHORT_IO;
  const int32_t h = FIL_vfs_open(path, write ? OPEN_RDWR : OPEN_READ, 0);
  if (h < 0) return h;
  const int32_t n = write ? FIL_vfs_write_ofst(h, buf, len, &at) : FIL_vfs_read_ofst(h, buf, len, &at);
  FIL_vfs_close(h);
  if (n < 0) return n;
  return static_cast<uint32_t>(n) == len ? 0 : SHORT_IO;
}

}  // namespace

extern "C" {

int32_t shr_rgn_set_stale(const char* path, uint8_t fresh) {
  // The byte has the opposite sense of the argument: fresh 1 stores 0, fresh 0 stores 1.
  uint8_t mark = fresh ? 0 : 1;
  return transfer(path, NOT_VALID_AT, &mark, 1, true);
}

int32_t shr_rgn_read(const char* path, uint32_t ofst, void* out, uint32_t len) {
  // Widened to 64 bits before the addition, so an ofst near the 32-bit limit cannot wrap back into
  // the header.
  return transfer(path, int64_t{MEM_USR_SHARE_HDR_SIZE} + ofst, out, len, false);
}

int32_t shr_rgn_write(const char* path, uint32_t ofst, const void* data, uint32_t len) {
  return transfer(path, int64_t{MEM_USR_SHARE_HDR_SIZE} + ofst, const_cast<void*>(data), len, true);
}

}  // extern "C"
