// Screen print: the screen image that the kernel serves as "/dev/Display.bmp" saved as a
// numbered bitmap on the data card.
#include "cdp_prnt.h"

#include <cstring>

#include "fil_usr_stubs.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  OPEN_READ = 0x4,
  OPEN_CREATE_WRITE = 30,
  CREATE_MODE = 0x711,
  NAME_TAIL = 4,   // ".bmp" stays behind the number
};

constexpr char PRINT_DIR[] = "/mnt/card0/print";
constexpr char SCREEN_NAME[] = "/mnt/card0/print/screen.bmp";
constexpr char SCREEN_DEV[] = "/dev/Display.bmp";

bool is_file(int32_t h) { return h != 0 && static_cast<uint32_t>(h) < 0xFFFFFFC4u; }

}  // namespace

extern "C" int32_t cdp_prnt_open_scrn_file(char* path, uint32_t size) {
  if (!path || size < CDP_PRNT_PATH_MIN) return ERR_INVAL;
  fil_usr_mkdir(PRINT_DIR, CREATE_MODE);  // there already, or the open below fails
  memcpy(path, SCREEN_NAME, sizeof SCREEN_NAME);
  const int32_t r = fil_usr_next_free_name(path, size, CDP_PRNT_NAMES, NAME_TAIL);
  if (r != ERR_OK) return r;
  return fil_usr_open(path, OPEN_CREATE_WRITE, CREATE_MODE);
}

extern "C" int32_t cdp_prnt_save_scrn(int32_t file, uint32_t sync) {
  const int32_t src = fil_usr_open(SCREEN_DEV, OPEN_READ, 0);
  if (!is_file(src)) return src;
  int32_t dst = file;
  if (dst == 0) {
    char path[64];
    dst = cdp_prnt_open_scrn_file(path, sizeof path);
    if (!is_file(dst)) {
      fil_usr_close(src);
      return dst;
    }
  }
  const int32_t r = fil_usr_copy(dst, src);
  fil_usr_close(src);
  if (file == 0) fil_usr_close(dst);
  if (sync) fil_usr_sync_all();
  return r;
}
