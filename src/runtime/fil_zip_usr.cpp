// Members of password-protected zip archives opened for reading on the task side.
#include "fil_zip_usr.h"

#include "utl_err.h"

enum : uint8_t { ZIP_WINDOW_BITS = 15 };

// The buffers of the one open member.
static uint8_t g_io[FIL_ZIP_USR_IO_SIZE];
alignas(8) static uint8_t g_work[FIL_ZIP_USR_WORK_SIZE];

extern "C" int32_t fil_zip_open_member(const char* path, const char* password, const char* member,
                                       fil_zip_arch* arch) {
  if (!path || !password || !member || !arch) return ERR_INVAL;
  int32_t r = fil_zip_open(path, FIL_ZIP_O_READ, arch, password);
  if (r != ERR_OK) return r < 0 ? r : ERR_INVAL;
  fil_zip_open_prm p{};
  p.io_buf = g_io;
  p.io_size = sizeof g_io;
  p.work = g_work;
  p.work_size = sizeof g_work;
  p.window_bits = ZIP_WINDOW_BITS;
  int32_t h = fil_zip_open_entry(arch, member, FIL_ZIP_O_READ, &p);
  if (!fil_zip_is_hndl(h)) {
    fil_zip_close(arch);
    return h < 0 ? h : ERR_NOENT;
  }
  return h;
}

extern "C" bool fil_zip_has_member(const char* path, const char* member, const char* password) {
  if (!path || !member || !password) return false;
  fil_zip_arch a;
  if (fil_zip_open(path, FIL_ZIP_O_READ, &a, password) != ERR_OK) return false;
  bool found = fil_zip_find_entry(&a, member, 0) >= 0;
  fil_zip_close(&a);
  return found;
}
