// The chart renderer's operating-system hooks (see cht_os.h). Their state is static: they are
// called from the one task that draws charts.
#include "cht_os.h"

#include <cstring>

#include "cht_intf.h"
#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "hwm_pvg.h"
#include "hwm_usr.h"
#include "mal_pool.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

// Serves the chart renderer with font paths, colour indices, file access, pool memory and a
// failure report, mostly by passing calls on to the system. The font names and the list of used
// colours live in one static struct. A font path depends on the name and directory set before it
// is built, and colours collect in the list until they are unmapped or forgotten.
enum : uint32_t { OPEN_READ = 4, SEEK_FROM_START = 0, SEEK_FROM_CUR = 1, SEEK_FROM_END = 2, MODE_TEST = 8 };
enum : uint32_t { TSK_TEST_APP = 16, TSK_MFD = 9, FAIL_FLAG = 1 };

// Zero at start, so both names are empty texts and no colour is listed until the setters and
// cht_os_get_color run.
struct {
  char font[CHT_OS_FONT_NAME_SIZE];
  char dir[CHT_OS_FONT_DIR_SIZE];
  uint8_t n_colors;
  uint8_t colors[CHT_OS_COLORS_MAX];
} g;

// Copies text into the buffer, cut to fit; the address behind the source's terminator.
const char* copy_name(char* buf, uint32_t size, const char* text) {
  // A null text leaves the stored name as it was.
  if (!text) return nullptr;
  size_t len = strlen(text);
  size_t n = len < size - 1 ? len : size - 1;
  memcpy(buf, text, n);
  buf[n] = 0;
  // Counts from the full source length, even when the copy was cut: "Arial" gives text + 6, where
  // a following string would start.
  return text + len + 1;
}

// Appends text to out within size.
void append(char* out, uint32_t size, const char* text) {
  size_t have = strnlen(out, size);
  // Without room for one more character and the terminator, out stays unchanged.
  if (have + 1 >= size) return;
  size_t n = strlen(text);
  if (n > size - 1 - have) n = size - 1 - have;
  memcpy(out + have, text, n);
  out[have + n] = 0;
}

}  // namespace

extern "C" {

const char* cht_os_set_dflt_font(const char* name) { return copy_name(g.font, sizeof g.font, name); }
const char* cht_os_set_font_dir(const char* path) { return copy_name(g.dir, sizeof g.dir, path); }
const char* cht_os_get_font_dir(void) { return g.dir; }

// Joins directory, file name and suffix. With directory "/f" and default font "x", the name
// "Arial" gives "/f/x.jtf" and "B" gives "/f/B.jtf".
void cht_os_font_path(const char* name, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  append(out, size, g.dir);
  append(out, size, "/");
  append(out, size, name && strcmp(name, "Arial") == 0 ? g.font : (name ? name : ""));
  if (!strstr(out, ".jtf")) append(out, size, ".jtf");
}

int32_t cht_os_get_ppi(void) { return cdp_get_dspl_ppi().x; }

uint8_t cht_os_get_color(uint8_t r, uint8_t g_, uint8_t b) {
  // Pure red at 254 or 255 is darkened to 112 before the lookup; 253 passes unchanged.
  if ((r == 255 || r == 254) && g_ == 0 && b == 0) r = 112;
  uint8_t idx = hwm_usr_get_color(r, g_, b);
  // Keeps each index once in the list, so cht_os_free_colors unmaps it once however often it was
  // asked for.
  for (uint32_t i = 0; i < g.n_colors; ++i)
    if (g.colors[i] == idx) return idx;
  if (g.n_colors < CHT_OS_COLORS_MAX) g.colors[g.n_colors++] = idx;
  return idx;
}

void cht_os_free_colors(void) {
  for (uint32_t i = 0; i < g.n_colors; ++i) HWM_pvg_unmap_color(g.colors[i]);
  g.n_colors = 0;
}

// Empties the list without unmapping, unlike cht_os_free_colors.
void cht_os_forget_colors(void) { g.n_colors = 0; }

uint32_t cht_os_color_cnt(void) { return g.n_colors; }

int32_t cht_os_file_open(const char* path) { return fil_usr_open(path, OPEN_READ, 0); }

int32_t cht_os_file_read_at(int32_t h, void* buf, uint32_t len, int32_t ofst) {
  const int64_t at = ofst;
  return fil_usr_read_ofst(h, buf, len, &at);
}

int64_t cht_os_file_seek(int32_t h, int32_t ofst, uint32_t origin) {
  // An origin other than 0 or 2 counts from the current position.
  uint32_t whence = origin == 0 ? uint32_t{SEEK_FROM_START} : origin == 2 ? uint32_t{SEEK_FROM_END} : uint32_t{SEEK_FROM_CUR};
  return fil_usr_seek(h, ofst, whence);
}

int64_t cht_os_file_size(int32_t h) {
  int64_t here = fil_usr_seek(h, 0, SEEK_FROM_CUR);
  int64_t end = fil_usr_seek(h, 0, SEEK_FROM_END);
  // Puts the read position back, so asking for the size doesn't disturb a reader; skipped when the
  // position couldn't be read.
  if (here >= 0) fil_usr_seek(h, static_cast<int32_t>(here), SEEK_FROM_START);
  return end;
}

// The pool number is read through the pointer at each call; a null pointer means no pool and gives
// null.
void* cht_os_alloc(uint32_t size, const int32_t* pool) { return pool ? mal_alloc(size, *pool) : nullptr; }

void cht_os_free(void* block, const int32_t* pool) {
  if (pool) mal_free(block, *pool);
}

void* cht_os_realloc(void* block, uint32_t size, const int32_t* pool) {
  return pool ? mal_realloc(block, size, *pool) : nullptr;
}

void cht_os_draw_failed(void) {
  // The event goes to one task, chosen by the system mode at the time of the failure.
  tsk_usr_send_evnt(SYS_get_mode() == MODE_TEST ? uint32_t{TSK_TEST_APP} : uint32_t{TSK_MFD}, CHT_OS_FAIL_EVNT);
  cht_intf_send_fail(FAIL_FLAG);
}

}  // extern "C"
