// The raster source's chart open: the chart's archive found on either data card with the
// archive password, its picture member read into the picture buffer as an 8-bit bitmap in the
// display's colours. Only one picture is open at a time; a failed open leaves none. The archive
// is closed as soon as its picture is read.
#include "cht_tpc_open.h"

#include <cstring>

#include "bmp_file.h"
#include "cht_tpc.h"
#include "cht_tpc_list.h"
#include "fil_usr.h"
#include "fil_zip_usr.h"

namespace {

const char* const PREFIXES[CHT_TPC_CARDS] = {"/mnt/card0/pv_tpc//charts/", "/mnt/card1/pv_tpc//charts/"};
enum : uint32_t { PATH_SIZE = 64, WINDOW_BITS = 15 };

struct {
  fil_zip_arch arch{};
  bool arch_open = false;
  int32_t entry = 0;
  uint32_t prefix = 0;   // the card whose folder last held an archive
  uint8_t io[FIL_ZIP_USR_IO_SIZE];
} g;

alignas(16) uint8_t g_work[FIL_ZIP_USR_WORK_SIZE];

// A name part that stays inside the charts folder: no separators, no "..".
bool safe_part(const char* s) { return *s && !std::strchr(s, '/') && !std::strchr(s, '\\') && !std::strstr(s, ".."); }

void wipe(char* s, size_t n) {
  volatile char* v = s;
  for (size_t i = 0; i < n; ++i) v[i] = 0;
}

// The member and its archive closed; the archive's copy of the password is wiped with it.
void close_archive(void) {
  if (g.entry > 0) fil_usr_close(g.entry);
  g.entry = 0;
  if (g.arch_open) fil_zip_close(&g.arch);
  g.arch_open = false;
}

void close_picture(void) {
  close_archive();
  GFX_bm& p = *cht_tpc_picture();
  p.width = p.height = 0;
}

}  // namespace

extern "C" {

void cht_tpc_arch_path(uint32_t prefix, const char* arch, char* out, uint32_t size) {
  out[0] = 0;
  if (prefix >= CHT_TPC_CARDS || std::strlen(PREFIXES[prefix]) + std::strlen(arch) >= size) return;
  std::strcpy(out, PREFIXES[prefix]);
  std::strcat(out, arch);
}

int32_t cht_tpc_arch_open(const char* arch, fil_zip_arch* a) {
  if (!safe_part(arch)) return ERR_INVAL;
  char pw[FIL_ZIP_PASSWORD_MAX + 1];
  std::strncpy(pw, fil_zip_chart_password(), sizeof pw - 1);
  pw[sizeof pw - 1] = 0;
  int32_t r = ERR_NOENT;
  // The card that last held an archive first, then the other one.
  for (uint32_t k = 0; k < CHT_TPC_CARDS; ++k) {
    const uint32_t p = (g.prefix + k) % CHT_TPC_CARDS;
    char path[PATH_SIZE];
    cht_tpc_arch_path(p, arch, path, sizeof path);
    if (!path[0]) continue;
    r = fil_zip_open(path, FIL_ZIP_O_READ, a, pw);
    if (r == ERR_OK) {
      g.prefix = p;
      break;
    }
  }
  wipe(pw, sizeof pw);
  return r;
}

int32_t cht_tpc_open_chrt(const char* name, const uint8_t*, uint8_t) {
  char file[13], arch[14];
  cht_tpc_split_name(name, file, arch);
  close_picture();
  if (!safe_part(file) || cht_tpc_arch_open(arch, &g.arch) != ERR_OK) return -1;
  g.arch_open = true;
  fil_zip_open_prm prm{};
  prm.io_buf = g.io;
  prm.io_size = sizeof g.io;
  prm.work = g_work;
  prm.work_size = sizeof g_work;
  prm.window_bits = WINDOW_BITS;
  const int32_t h = fil_zip_open_entry(&g.arch, file, FIL_ZIP_O_READ, &prm);
  if (h <= 0) {
    close_picture();
    return -1;
  }
  g.entry = h;
  GFX_bm& p = *cht_tpc_picture();
  if (!p.pixels || bmp_file_read(h, &p, CHT_TPC_PIC_SIZE, 8) != 0) {
    close_picture();
    return -1;
  }
  // The picture is in its buffer: nothing more is read, so nothing keeps the password.
  close_archive();
  return 1;
}

uint32_t cht_tpc_last_card(void) { return g.prefix; }

void cht_tpc_open_reset(void) {
  close_picture();
  g.prefix = 0;
}

}  // extern "C"
