// The test pages' file swaps: moving a system file aside to "<path>.bak" for a test, putting it
// back, and the copy through a temporary file and a rename that both use.
#include "tst_file_swap.h"

#include <cstdio>
#include <cstring>

#include "fil_usr_stubs.h"

namespace {

enum : uint32_t { PATH_SIZE = 128, CHUNK = 512, OPEN_READ = 0x4 };

// "<path><tail>"; false when it does not fit.
bool path_with(char* out, const char* path, const char* tail) {
  const int n = snprintf(out, PATH_SIZE, "%s%s", path, tail);
  // snprintf returns the length it wanted, so a 123-character path plus ".bak" gives 127 and fits,
  // while 124 gives 128 and is refused.
  return n > 0 && n < static_cast<int>(PATH_SIZE);
}

}  // namespace

extern "C" bool tst_swap_same_bytes(const char* a, const char* b) {
  const int32_t ha = fil_usr_open(a, OPEN_READ, 0);
  if (ha < 0) return false;
  const int32_t hb = fil_usr_open(b, OPEN_READ, 0);
  if (hb < 0) {
    fil_usr_close(ha);
    return false;
  }
  // Shared by all calls, so two comparisons must not overlap.
  static uint8_t ba[CHUNK], bb[CHUNK];
  bool same = true;
  for (;;) {
    const int32_t na = fil_usr_read(ha, ba, CHUNK);
    const int32_t nb = fil_usr_read(hb, bb, CHUNK);
    // The order matters: a negative count is caught before the cast, and equal counts before
    // memcmp. Files of different length fail here once their counts differ.
    if (na < 0 || na != nb || memcmp(ba, bb, static_cast<size_t>(na)) != 0) {
      same = false;
      break;
    }
    if (na == 0) break;
  }
  fil_usr_close(hb);
  fil_usr_close(ha);
  return same;
}

// The old dst is deleted only after the temporary copy compares equal to src, so a failed copy
// leaves it untouched.
extern "C" bool tst_swap_copy_into_place(const char* dst, const char* src) {
  char tmp[PATH_SIZE];
  if (!path_with(tmp, dst, ".tmp")) return false;
  if (fil_usr_copy_file(tmp, src) != 0 || !tst_swap_same_bytes(tmp, src)) {
    fil_usr_delete(tmp);
    return false;
  }
  fil_usr_delete(dst);
  return fil_usr_rename(tmp, dst) == 0;
}

extern "C" void tst_swap_save(const char* path) {
  char bak[PATH_SIZE];
  if (path_with(bak, path, ".bak")) fil_usr_copy_file(bak, path);
}

extern "C" bool tst_swap_move_aside(const char* path) {
  char bak[PATH_SIZE];
  // An existing backup blocks the move, so a second call cannot replace the saved original with a
  // test's file.
  if (!path_with(bak, path, ".bak") || fil_usr_exists(bak) || !fil_usr_exists(path)) return false;
  if (!tst_swap_copy_into_place(bak, path)) return false;
  return fil_usr_delete(path) == 0;
}

extern "C" bool tst_swap_restore(const char* path) {
  char bak[PATH_SIZE];
  if (!path_with(bak, path, ".bak") || !fil_usr_exists(bak)) return false;
  if (!tst_swap_copy_into_place(path, bak)) return false;
  // Dropped only after the copy is in place; a false return above leaves the backup for another
  // try.
  fil_usr_delete(bak);
  return true;
}
