// The kernel's own file calls: the file calls made with the kernel's rights, for kernel code
// that reads and writes its own files (registry stores, error log, region files) while it runs
// for a task. The calling task's user-mode flag is cleared for each call only.
#include "fil_krnl.h"

#include "fil_pvg.h"
#include "tsk_krnl.h"

extern "C" int32_t fil_krnl_open(const char* path, uint32_t flags, uint32_t mode) {
  return krnl_call([&] { return FIL_vfs_open(path, flags, mode); });
}

extern "C" int32_t fil_krnl_close(int32_t h) {
  return krnl_call([&] { return FIL_vfs_close(h); });
}

extern "C" int32_t fil_krnl_read_at(int32_t h, void* buf, uint32_t count, uint64_t ofst) {
  int64_t o = static_cast<int64_t>(ofst);
  return krnl_call([&] { return FIL_vfs_read_ofst(h, buf, count, &o); });
}

extern "C" int32_t fil_krnl_write_at(int32_t h, const void* buf, uint32_t count, uint64_t ofst) {
  int64_t o = static_cast<int64_t>(ofst);
  return krnl_call([&] { return FIL_vfs_write_ofst(h, buf, count, &o); });
}

extern "C" int32_t fil_krnl_size(int32_t h) {
  return krnl_call([&] { return FIL_vfs_size(h); });
}

extern "C" int32_t fil_krnl_fill(int32_t h, uint64_t ofst, uint8_t byte, uint32_t len) {
  return krnl_call([&] { return fil_vfs_fill(h, ofst, byte, len); });
}

extern "C" int32_t fil_krnl_truncate(int32_t h, uint32_t size) {
  return krnl_call([&] { return FIL_vfs_truncate(h, size, 0); });
}

extern "C" int32_t fil_krnl_delete(const char* path) {
  return krnl_call([&] { return FIL_vfs_delete(path); });
}

extern "C" int32_t fil_krnl_copy(int32_t dst, int32_t src) {
  return krnl_call([&] { return FIL_vfs_copy(dst, src); });
}

extern "C" int32_t fil_krnl_sync_all(void) {
  return krnl_call([] { return FIL_vfs_sync_all(); });
}
