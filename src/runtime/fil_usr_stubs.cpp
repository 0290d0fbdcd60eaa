// Task-side pass-through entries of the file services and the next free numbered file name.
#include "fil_usr_stubs.h"

#include <cstdio>
#include <cstring>

#include "utl_err.h"

extern "C" int32_t fil_usr_copy(int32_t dst, int32_t src) { return FIL_vfs_copy(dst, src); }
extern "C" int32_t fil_usr_delete(const char* path) { return FIL_vfs_delete(path); }
extern "C" int32_t fil_usr_dyn_linker(void) { return FIL_vfs_dyn_linker(); }
extern "C" int32_t fil_usr_get_nr_errs(void) { return FIL_vfs_get_nr_errs(); }
extern "C" int32_t fil_usr_mkdir(const char* path, uint32_t mode) { return FIL_vfs_mkdir(path, mode); }
extern "C" int32_t fil_usr_mmap(int32_t h, uint32_t addr, uint32_t len, uint32_t ofst, uint32_t prot, uint32_t flags) {
  return FIL_vfs_mmap(h, addr, len, ofst, prot, flags);
}
extern "C" int32_t fil_usr_open(const char* path, uint32_t flags, uint32_t mode) {
  return FIL_vfs_open(path, flags, mode);
}
extern "C" int32_t fil_usr_read_dir_n(int32_t h, void* buf, uint32_t size, int32_t max_cnt) {
  return FIL_vfs_read_dir_cnt(h, buf, size, max_cnt);
}
extern "C" int32_t fil_usr_rename(const char* from, const char* to) { return FIL_vfs_rename(from, to); }
extern "C" int32_t fil_usr_rmdir(const char* path) { return FIL_vfs_rmdir(path); }
extern "C" int32_t fil_usr_symlink(const char* target, const char* link) { return FIL_vfs_symlink(target, link); }
extern "C" int32_t fil_usr_sync_all(void) { return FIL_vfs_sync_all(); }
extern "C" int32_t fil_usr_crc32(int32_t h, uint32_t start, uint32_t end, uint32_t* crc) {
  return FIL_vfs_crc32(h, start, end, crc);
}
extern "C" int32_t fil_usr_set_iattr(int32_t h, const fil_iattr* attr) { return fil_vfs_set_iattr(h, attr); }

// ---- next free numbered name ----

enum : uint32_t {
  NAME_MAX_PATH = 128,
  NAME_NUMBER_ROOM = 5,   // the pattern must leave room for the number in a path buffer
};

struct numbered_name {
  char head[NAME_MAX_PATH];
  const char* tail;
  int digits;
};

// The name with number n; false when it does not fit the buffer.
static bool make_name(const numbered_name& nm, uint32_t n, char* out, uint32_t size) {
  int len = snprintf(out, size, "%s%0*u%s", nm.head, nm.digits, n, nm.tail);
  return len >= 0 && static_cast<uint32_t>(len) < size;
}

static bool name_exists(const numbered_name& nm, uint32_t n) {
  char buf[NAME_MAX_PATH + 16];
  return make_name(nm, n, buf, sizeof buf) && fil_usr_exists(buf);
}

static int digits_of(uint32_t v) {
  int d = 0;
  for (; v; v /= 10) ++d;
  return d;
}

// Where the linear search starts: the existing names are taken to form a run from 0, whose end a
// halving search finds.
static uint32_t search_start(const numbered_name& nm, uint32_t count) {
  uint32_t probe = 0, step = count, last = 0;
  for (uint32_t round = 0; round < 64; ++round) {
    if (probe >= count) probe = count - 1;
    if (name_exists(nm, probe)) {
      if (probe >= count - 1) return 0;
      last = probe;
      probe += step;
    } else {
      if (probe == 0) return 0;
      step /= 2;
      if (step <= 1) return last + 1;
      probe = last + step;
    }
  }
  return 0;
}

extern "C" int32_t fil_usr_next_free_name(char* path, uint32_t size, uint32_t count, uint32_t tail_len) {
  if (!path || !size) return ERR_NOMEM;
  size_t len = strnlen(path, size);
  int digits = count ? digits_of(count - 1) : 0;
  if (len >= size || len + NAME_NUMBER_ROOM > NAME_MAX_PATH || len + digits + 1 > size || tail_len > len)
    return ERR_NOMEM;
  if (count == 0) return ERR_EXIST;

  // The path's text is data: it is joined with the number, never used as a format.
  numbered_name nm;
  memcpy(nm.head, path, len - tail_len);
  nm.head[len - tail_len] = 0;
  char tail[NAME_MAX_PATH];
  memcpy(tail, path + len - tail_len, tail_len + 1);
  nm.tail = tail;
  nm.digits = digits;

  for (uint32_t n = search_start(nm, count); n < count; ++n) {
    if (name_exists(nm, n)) continue;
    char out[NAME_MAX_PATH + 16];
    if (!make_name(nm, n, out, size < sizeof out ? size : sizeof out)) return ERR_NOMEM;
    memcpy(path, out, strlen(out) + 1);
    return ERR_OK;
  }
  return ERR_EXIST;
}
