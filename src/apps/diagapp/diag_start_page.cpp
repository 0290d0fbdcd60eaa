// The diagnostics task's start page: the first diagnostics source on the data cards, and the
// protected archive's passwords in the order they are tried (the registry's item, then the
// build's two settings). No password is ever written to a log.
#include <cstring>

#include "diagapp.h"
#include "fil_pvg.h"
#include "fil_zip_usr.h"
#include "krnl_sttng_pvg.h"
#include "reg_pvg.h"
#include "utl_err.h"

namespace {

const char* const START_FILES[DIAG_START_FILES] = {"/mnt/card0/oem_diag.zip", "/mnt/card1/oem_diag.zip",
                                                  "/mnt/card0/html/index.htm", "/mnt/card1/html/index.htm"};
const char START_ENTRY[] = "/html/index.htm";
enum : uint32_t { OPEN_READ = 4 };

const char* const PW_SETTINGS[2] = {"diag_arch_password_1", "diag_arch_password_2"};

bool opens_for_reading(const char* path) {
  const int32_t h = FIL_vfs_open(path, OPEN_READ, 0);
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

const char* setting_or_empty(const char* key) {
  const char* v = krnl_setting(key);
  return v ? v : "";
}

}  // namespace

extern "C" const char* diag_start_path(void) {
  for (const char* f : START_FILES)
    if (opens_for_reading(f)) return f;
  return START_FILES[2];
}

extern "C" void diag_arch_passwords(char item[DIAG_ARCH_PW_SIZE], const char* out[3]) {
  memset(item, 0, DIAG_ARCH_PW_SIZE);
  if (REG_read(DIAG_ARCH_PW_ITEM, item, DIAG_ARCH_PW_SIZE) < 0) memset(item, 0, DIAG_ARCH_PW_SIZE);
  item[DIAG_ARCH_PW_SIZE - 1] = 0;
  out[0] = item;
  out[1] = setting_or_empty(PW_SETTINGS[0]);
  out[2] = setting_or_empty(PW_SETTINGS[1]);
}

extern "C" int32_t diag_arch_open(const char* path, fil_zip_arch* arch) {
  if (!path || !arch) return ERR_INVAL;
  char item[DIAG_ARCH_PW_SIZE];
  const char* pw[3];
  diag_arch_passwords(item, pw);
  int32_t r = ERR_PERM;
  for (const char* p : pw) {
    const int32_t h = fil_zip_open_member(path, p, START_ENTRY, arch);
    if (h >= 0) {
      fil_zip_close_hndl(h);
      memset(item, 0, sizeof item);
      return ERR_OK;
    }
    r = h;
    if (h != ERR_PERM) break;
  }
  memset(item, 0, sizeof item);
  return r;
}
