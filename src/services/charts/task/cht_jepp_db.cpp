// The vector database's files: its start and reset, the database open (renderer with the card's
// font list, line styles and symbol pages, the field map and the chart-type lists), the check that
// its files and fonts are there, the check-value list, and the chart open: the chart's entry of
// the chart archive chosen by its revision, inflated into the drawing layer's in-memory chart
// file, pictures checked against their check value, then loaded by the renderer. The drawing
// layer's hooks (pool, fonts, colours, files) are the chart task's.
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "cht_blk.h"
#include "cht_jepp.h"
#include "cht_jepp_db.h"
#include "cht_os.h"
#include "cht_vec.h"
#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "hwm_usr.h"
#include "mal_pool.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  // A font name of at most 11 characters plus ".jtf" makes the 15 that a list slot holds besides
  // its terminator.
  FONT_NAME = 15,
  FONT_NAME_MAX = 11,
  // A directory entry is 26 bytes of name, three 4-byte numbers at 26, 30 and 34, and two flag
  // bytes at 38 and 39, which makes 40.
  ENTRY = 40,
  ENTRY_NAME = 26,
  MAX_INFLATED = 0x100000,
  CHART_NAME_MAX = 49,
  CRC_MAX = 0x100000,
  OPEN_READ = 4,
  OPEN_DIR = 260,
  // More than enough for a binary search over a 32-bit count, which needs at most 32 halvings; it
  // merely bounds the loop.
  SEARCH_GUARD = 64,
  PATH_SIZE = 96,
};
enum : int32_t {
  ERR_NONE = 0,
  ERR_ARCHIVE = -30,   // the archive's header, directory or an entry lies outside it
  ERR_NOT_FOUND = -31,
  ERR_TOO_BIG = -32,
  ERR_INFLATE = -33,
  ERR_CHECK = -34,     // a picture whose check value is not the list's
  ERR_LOAD = -35,
  ERR_NAME = -36,
};

// Searched in this order, so card 1 wins when both cards hold a database.
const char* const CARD_DIRS[2] = {"/mnt/card1/charts", "/mnt/card0/charts"};
const char FILE_TFL[] = "jeppesen.tfl", FILE_TLS[] = "jeppesen.tls", FILE_LSS[] = "lssdef.tcl";

// crc_text is owned here: it comes from the chart pool, holds crc_len bytes and a terminator, and
// has to go back to the same pool before it is replaced.
struct {
  char fonts[32][FONT_NAME + 1];
  uint32_t font_cnt = 0;
  char font_dir[24] = "";
  char chart_dir[24] = "/mnt/card0/charts";
  char* crc_text = nullptr;
  uint32_t crc_len = 0;
  int32_t open_err = 0;
} g;

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool rgn_valid(uint32_t rgn) {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(rgn, &size, &kind) == 0;
}
bool rgn_size(uint32_t rgn, uint32_t* size) {
  uint8_t kind = 0;
  return hwm_usr_rgn_status(rgn, size, &kind) == 0;
}
bool rgn_read(uint32_t rgn, uint64_t ofs, uint32_t len, void* buf) {
  // Offsets are computed in 64 bits by the callers, and one beyond 32 bits is refused here instead
  // of wrapping round to a wrong place in the region.
  return ofs <= 0xFFFFFFFFu && hwm_usr_read_rgn(rgn, uint32_t(ofs), len, buf) == 0;
}

int32_t draw_pool(void) { return cht_st().pool2 >= 0 ? cht_st().pool2 : cht_st().pool; }

// ---- the drawing layer's hooks ----

const char* hook_font_dir(void) { return cht_os_get_font_dir(); }
// A face's file in the font folder: "Arial" is the list's first face, and a name gains ".jtf"
// unless it has it, as the font list's names do.
const char* hook_font_face(const char* face) {
  if (face && std::strcmp(face, "Arial") == 0 && g.font_cnt) return g.fonts[0];
  if (!face || std::strstr(face, ".jtf")) return face;
  // One shared buffer, so a returned name lasts until the next face is asked for. A face too long
  // for it is handed back without the ending.
  static char file[sizeof g.fonts[0]];
  if (std::snprintf(file, sizeof file, "%s.jtf", face) >= int(sizeof file)) return face;
  return file;
}
int32_t hook_ppi(void) { return cht_os_get_ppi(); }
// The lowest byte goes first: 0x00FF8040 is passed as 0x40, 0x80, 0xFF.
int16_t hook_colour(uint32_t rgb) { return cht_os_get_color(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)); }
// Names from chart data lie in the database's chart folder; the task's own files are full paths.
int32_t hook_open(const char* name) {
  if (name[0] == '/') return fil_usr_open(name, OPEN_READ, 0);
  char path[PATH_SIZE];
  // A path that would be cut short is refused, since it could name a different file.
  if (std::snprintf(path, sizeof path, "%s/%s", g.chart_dir, name) >= int(sizeof path)) return -1;
  return fil_usr_open(path, OPEN_READ, 0);
}
int32_t hook_read(int32_t h, void* buf, uint32_t len) { return fil_usr_read(h, buf, len); }
int32_t hook_seek(int32_t h, int32_t ofs, int32_t origin) {
  const int64_t r = fil_usr_seek(h, ofs, uint32_t(origin));
  // The layer's positions are signed 32-bit, so one past 0x7FFFFFFF is reported as a failure and
  // not as a negative number.
  return r < 0 || r > 0x7FFFFFFF ? -1 : int32_t(r);
}
void hook_close(int32_t h) { fil_usr_close(h); }
void hook_done(void) { cht_os_draw_failed(); }
// A fatal layer error tells the display task and ends the chart process for its restart.
void hook_fatal(void) { cht_os_fatal_stop(); }

void install_hooks(void) {
  // The pool is chosen at this moment, so a second pool has to be set up before cht_jepp_select
  // runs.
  const cht_mf_hooks h{draw_pool(), hook_font_dir, hook_font_face, hook_ppi,   hook_colour,
                       hook_open,   hook_read,     hook_seek,      hook_close, hook_done,  hook_fatal};
  cht_mf_set_hooks(&h);
}

// ---- zlib in the chart pool ----

voidpf z_alloc(voidpf, uInt items, uInt size) {
  // Multiplied in 64 bits so that the product cannot wrap to a small block; zlib takes a null
  // result as out of memory.
  const uint64_t n = uint64_t(items) * size;
  return n > 0x7FFFFFFF ? nullptr : mal_alloc(uint32_t(n), cht_st().pool);
}
void z_free(voidpf, voidpf p) { mal_free(p, cht_st().pool); }

// Inflates the entry's data into the in-memory chart file; its length, or -1.
int32_t inflate_entry(const uint8_t* data, uint32_t size, uint32_t want) {
  z_stream z{};
  z.zalloc = z_alloc;
  z.zfree = z_free;
  // 15 selects the largest window and expects data with a zlib header.
  if (inflateInit2(&z, 15) != Z_OK) return -1;
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = size;
  z.next_out = cht_mf_mem_buffer();
  z.avail_out = CHT_MF_MEM_SIZE;
  // Source and target are both complete in memory, so one call has to finish the stream.
  const int r = inflate(&z, Z_FINISH);
  const uint32_t got = uint32_t(z.total_out);
  inflateEnd(&z);
  // The stream must reach its end and also give exactly the length in the directory; a short,
  // overlong or damaged entry fails one of the two.
  if (r != Z_STREAM_END || got != want) return -1;
  return int32_t(got);
}

// Forgets the open chart's palettes (no chart has id 0).
void release_palettes(void) { cht_jepp_keep_palettes(0, 2); }

// Keeps the reason for cht_jepp_open_err and returns -1, so the open can leave with a single
// statement.
int32_t fail_open(int32_t err, const char* what) {
  g.open_err = err;
  UTL_rpt_err("cht_def_jepp", 0, 0, what);
  return -1;
}

bool dir_opens(const char* path) {
  const int32_t h = fil_usr_open(path, OPEN_DIR, 0);
  if (h < 0) return false;
  fil_usr_close(h);
  return true;
}

}  // namespace

extern "C" {

bool cht_file_readable(const char* path) {
  const int32_t h = fil_usr_open(path, OPEN_READ, 0);
  if (h < 0) return false;
  fil_usr_close(h);
  return true;
}

const char* cht_jepp_font_dir(void) { return g.font_dir; }
uint32_t cht_jepp_font_count(void) { return g.font_cnt; }
const char* cht_jepp_font_name(uint32_t i) { return i < g.font_cnt ? g.fonts[i] : ""; }
int32_t cht_jepp_open_err(void) { return g.open_err; }

// Drops everything learned from the previous database: palettes, fonts, check values and field
// map. The hooks go in here, ahead of any open that makes the renderer use them.
int32_t cht_jepp_select(void) {
  release_palettes();
  g.font_cnt = 0;
  g.font_dir[0] = 0;
  if (g.crc_text) mal_free(g.crc_text, cht_st().pool);
  g.crc_text = nullptr;
  g.crc_len = 0;
  g.open_err = 0;
  cht_dbf_forget();
  install_hooks();
  return 0;
}

uint8_t cht_jepp_db_open(void) {
  if (!rgn_valid(CHT_RGN_LSS)) return 0;
  int32_t r = 0;
  if (rgn_valid(CHT_RGN_TFL) && rgn_valid(CHT_RGN_TLS)) {
    for (const char* dir : CARD_DIRS) {
      char tfl[PATH_SIZE], tls[PATH_SIZE], lss[PATH_SIZE];
      std::snprintf(tfl, sizeof tfl, "%s/%s", dir, FILE_TFL);
      std::snprintf(tls, sizeof tls, "%s/%s", dir, FILE_TLS);
      std::snprintf(lss, sizeof lss, "%s/%s", dir, FILE_LSS);
      r = cht_vec_open(tfl, tls, lss, 0);
      // Both results end the search. CHT_VEC_OPEN leaves chart_dir as it was and is answered with
      // 1 below, without mapping the fields or loading the chart types again.
      if (r == 1 || r == CHT_VEC_OPEN) {
        if (r == 1) std::snprintf(g.chart_dir, sizeof g.chart_dir, "%s", dir);
        break;
      }
    }
  }
  if (r != 1) return r == CHT_VEC_OPEN ? 1 : 0;
  uint8_t ok = 0;
  if (cht_dbf_map_fields()) {
    ok = cht_dbf_load_ctypes() ? 1 : 0;
    // A renderer without its field map or type lists is closed again, so a later attempt starts
    // from the beginning.
    if (!ok) cht_vec_close();
  } else {
    cht_vec_close();
  }
  cht_st().db_open = ok;
  return ok;
}

bool cht_crc_load(void) {
  uint32_t size = 0;
  if (g.crc_text) mal_free(g.crc_text, cht_st().pool);
  g.crc_text = nullptr;
  g.crc_len = 0;
  // Bounded before the allocation, which also keeps size + 1 from overflowing.
  if (!rgn_size(CHT_RGN_CRC, &size) || size > CRC_MAX) return false;
  g.crc_text = static_cast<char*>(mal_alloc(size + 1, cht_st().pool));
  if (!g.crc_text) return false;
  if (size && !rgn_read(CHT_RGN_CRC, 0, size, g.crc_text)) {
    mal_free(g.crc_text, cht_st().pool);
    g.crc_text = nullptr;
    return false;
  }
  // The terminator lets the lookup use string functions on the text; an empty region gives an
  // empty string and still counts as loaded.
  g.crc_text[size] = 0;
  g.crc_len = size;
  return true;
}

bool cht_crc_lookup(uint32_t value, const char* key) {
  if (!g.crc_text || !key || !*key) return false;
  const size_t kl = std::strlen(key);
  // The key counts only at the start of a line.
  for (const char* at = g.crc_text; (at = std::strstr(at, key)) != nullptr; at += 1) {
    if (at != g.crc_text && at[-1] != '\r' && at[-1] != '\n') continue;
    // The expected line is the key, ",0x" and the digits up to a carriage return. A longer name
    // that merely begins with the key fails here and the search goes on.
    if (std::strncmp(at + kl, ",0x", 3) != 0) continue;
    const char* digits = at + kl + 3;
    const char* cr = std::strchr(digits, '\r');
    const size_t n = cr ? size_t(cr - digits) : std::strlen(digits);
    // The digits are right-aligned over zeros, so "1A2B" is read as "00001A2B".
    char field[9] = "00000000";
    if (n >= 1 && n <= 8) std::memcpy(field + 8 - n, digits, n);
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i) {
      const char c = field[i];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v << 4 | uint32_t(d);
    }
    // The first line with the key decides; later ones are not looked at.
    return v == value;
  }
  return false;
}

uint32_t cht_crc32q_file(const char* name) {
  cht_mf_file* f = nullptr;
  if (cht_mf_file_open_own(name, &f) != 1) return 0;
  uint32_t size = 0;
  uint32_t crc = 0;
  // The limit equals the size of the in-memory chart file, which bounds the temporary buffer taken
  // from the chart pool.
  if (cht_mf_file_size(f, &size) == 1 && size <= CHT_MF_MEM_SIZE) {
    uint8_t* buf = size ? static_cast<uint8_t*>(mal_alloc(size, cht_st().pool)) : nullptr;
    if (buf && cht_mf_file_read(f, buf, size) == 1) crc = cht_crc32q_update(0, buf, size);
    if (buf) mal_free(buf, cht_st().pool);
  }
  cht_mf_file_close(f);
  return crc;
}

uint8_t cht_jepp_files_ok(date_type) {
  if (!cht_crc_load()) return 0;
  if (!rgn_valid(CHT_RGN_DBT) || !rgn_valid(CHT_RGN_BIN) || !rgn_valid(CHT_RGN_TFL)) return 0;
  // The list counts as empty until all names have been read, so a broken font file never leaves a
  // half-filled list in use.
  g.font_cnt = 0;
  uint8_t head[4];
  if (!rgn_read(CHT_RGN_TFL, 0, 4, head)) return 0;
  const uint32_t n = head[3];
  if (n > sizeof g.fonts / sizeof g.fonts[0]) return 0;
  // The names follow a 4-byte header and 4 bytes for each font: with 3 fonts the first name starts
  // at 16.
  uint64_t at = 4 * uint64_t(n) + 4;
  for (uint32_t i = 0; i < n; ++i) {
    char name[FONT_NAME_MAX + 2] = {};
    uint32_t len = 0;
    for (;; ++len, ++at) {
      uint8_t c = 0;
      if (!rgn_read(CHT_RGN_TFL, at, 1, &c)) return 0;
      if (c == 0) {
        // Steps past the terminator, so the next name starts at the right byte.
        ++at;
        break;
      }
      if (len >= FONT_NAME_MAX) return 0;
      name[len] = char(c);
    }
    // A name that could leave the font folder is no font.
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return 0;
    std::snprintf(g.fonts[i], sizeof g.fonts[i], "%s.jtf", name);
  }
  g.font_cnt = n;
  const char* dir = "/mnt/card1/fonts";
  // Card 0 is taken only if card 1 has neither the font folder nor the check-value list and card 0
  // has both; in every other case card 1 stays.
  if (!dir_opens("/mnt/card1/fonts") && !cht_file_readable("/mnt/card1/charts/crcfiles.txt") &&
      dir_opens("/mnt/card0/fonts") && cht_file_readable("/mnt/card0/charts/crcfiles.txt"))
    dir = "/mnt/card0/fonts";
  std::snprintf(g.font_dir, sizeof g.font_dir, "%s", dir);
  cht_os_set_font_dir(dir);
  for (uint32_t i = 0; i < n; ++i) {
    char path[PATH_SIZE];
    std::snprintf(path, sizeof path, "%s/%s", dir, g.fonts[i]);
    // One missing font fails the whole check, though the folder and the list set above remain in
    // place.
    if (!cht_file_readable(path)) return 0;
  }
  if (n) cht_os_set_dflt_font(g.fonts[0]);
  return rgn_valid(CHT_RGN_TLS) && rgn_valid(CHT_RGN_LSS) && rgn_valid(CHT_RGN_APT) && rgn_valid(CHT_RGN_CTYPE) &&
                 rgn_valid(CHT_RGN_CHRT) && rgn_valid(CHT_RGN_NOTAM)
             ? 1
             : 0;
}

int32_t cht_jepp_open_chrt(const char* name_in, const uint8_t* date4, uint8_t sts) {
  g.open_err = ERR_NONE;
  char name[CHART_NAME_MAX + 1];
  std::snprintf(name, sizeof name, "%s", name_in ? name_in : "");
  // The previous chart and its palettes go before anything can fail, so a refused open leaves no
  // chart behind.
  cht_vec_unload_all();
  release_palettes();
  if (std::strstr(name, "/test/")) {
    // Test charts load straight from the card, on a unit in its test mode only.
    if (SYS_get_mode() != CHT_TEST_MODE || std::strstr(name, "..") || std::strchr(name, '\\'))
      return fail_open(ERR_NAME, "test chart refused");
    char path[PATH_SIZE];
    std::snprintf(path, sizeof path, "/mnt/card0/charts%s", name);
    int32_t id = -1;
    return cht_vec_load(path, 1, nullptr, &id) == 1 ? id : fail_open(ERR_LOAD, "test chart not loaded");
  }
  uint32_t size = 0;
  uint8_t hdr[16];
  if (!rgn_size(CHT_RGN_BIN, &size) || size < 28 || !rgn_read(CHT_RGN_BIN, 0, 16, hdr))
    return fail_open(ERR_ARCHIVE, "chart archive unreadable");
  // The entry count is at byte 8 of the archive's header and the directory's offset at byte 12,
  // both little-endian.
  const uint32_t count = le32(hdr + 8), dir = le32(hdr + 12);
  // The directory must lie inside the archive.
  if (dir > size || uint64_t(count) * ENTRY > size - dir) return fail_open(ERR_ARCHIVE, "chart archive directory");
  // Archive names are compared byte for byte, so the request is lowered first; the entries must be
  // in lower case and sorted by name for the search to work.
  for (char* p = name; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
  auto entry_name = [&](int64_t i, char* out) {
    if (!rgn_read(CHT_RGN_BIN, dir + uint64_t(i) * ENTRY, ENTRY_NAME, out)) return false;
    out[ENTRY_NAME - 1] = 0;
    return true;
  };
  // Compares without the last four characters, the file ending: "abc.tcl" is compared as "abc". A
  // name of four characters or fewer counts as empty.
  auto base_cmp = [&](const char* e) {
    const size_t n = std::strlen(e);
    char base[ENTRY_NAME];
    std::memcpy(base, e, n > 4 ? n - 4 : 0);
    base[n > 4 ? n - 4 : 0] = 0;
    return std::strcmp(base, name);
  };
  // Signed and 64 bits wide, so high can drop to -1 when the name sorts before the first entry.
  int64_t low = 0, high = int64_t(count) - 1, found = -1;
  char en[ENTRY_NAME];
  for (uint32_t guard = 0; guard < SEARCH_GUARD && count; ++guard) {
    if (high < low || high < 0) break;
    const int64_t mid = (low + high) / 2;
    if (!entry_name(mid, en)) return fail_open(ERR_ARCHIVE, "chart archive entry");
    const int c = base_cmp(en);
    if (c == 0) {
      found = mid;
      break;
    }
    if (c > 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  if (found < 0) return fail_open(ERR_NOT_FOUND, "chart not in archive");
  while (found > 0 && entry_name(found - 1, en) && base_cmp(en) == 0) --found;
  // A first byte above 12 counts as no date, just like a missing pointer.
  const bool dated = date4 && date4[0] <= 12;
  uint8_t e[ENTRY];
  int64_t pick = -1;
  // Several revisions can share a name, and found now points at the first of them. The loop
  // condition stops before another read once one is picked, so e still holds the chosen entry for
  // the code below.
  for (int64_t i = found; i < int64_t(count) && pick < 0; ++i) {
    if (!rgn_read(CHT_RGN_BIN, dir + uint64_t(i) * ENTRY, ENTRY, e)) return fail_open(ERR_ARCHIVE, "chart archive entry");
    char nm[ENTRY_NAME];
    std::memcpy(nm, e, ENTRY_NAME);
    nm[ENTRY_NAME - 1] = 0;
    if (base_cmp(nm) != 0) break;
    if (e[38] & 1) continue;
    const uint8_t flags = e[39];
    // The low two bits of byte 39 select the revision. Undated requests and 'O' take an entry with
    // both clear, 'A' and 'N' one with bit 0, 'D' one with bit 1; another status finds nothing.
    // Flags of 2 thus match a dated 'D' only.
    if (!dated) {
      if ((flags & 3) == 0) pick = i;
    } else if (sts == 'A' || sts == 'N') {
      if (flags & 1) pick = i;
    } else if (sts == 'D') {
      if (flags & 2) pick = i;
    } else if (sts == 'O') {
      if ((flags & 3) == 0) pick = i;
    } else {
      break;
    }
  }
  if (pick < 0) return fail_open(ERR_NOT_FOUND, "no entry of the revision");
  char ename[ENTRY_NAME];
  std::memcpy(ename, e, ENTRY_NAME);
  ename[ENTRY_NAME - 1] = 0;
  const uint32_t ofs = le32(e + 26), csize = le32(e + 30), usize = le32(e + 34);
  if (usize > MAX_INFLATED) return fail_open(ERR_TOO_BIG, "chart entry too big");
  // Subtracts instead of adding, so huge values cannot wrap: with size 1000 and ofs 900, a csize
  // of 200 exceeds the 100 left and is refused.
  if (ofs > size || csize > size - ofs || csize == 0) return fail_open(ERR_ARCHIVE, "chart entry outside the archive");
  uint8_t* data = static_cast<uint8_t*>(mal_alloc(csize, cht_st().pool));
  if (!data) return fail_open(ERR_LOAD, "no buffer for the chart entry");
  const bool read = rgn_read(CHT_RGN_BIN, ofs, csize, data);
  const int32_t got = read ? inflate_entry(data, csize, usize) : -1;
  // Freed before the result is examined, so success and failure share the one release.
  mal_free(data, cht_st().pool);
  if (got < 0) {
    // A failed inflate may have written part of the buffer; size 0 keeps that from being read as a
    // chart.
    cht_mf_mem_set_size(0);
    return fail_open(read ? ERR_INFLATE : ERR_ARCHIVE, "chart entry not inflated");
  }
  // The size must be set before the check and the load below, as both read the in-memory file by
  // its name.
  cht_mf_mem_set_size(uint32_t(got));
  const bool picture = std::strstr(ename, ".mpb") != nullptr;
  if (picture) {
    char key[ENTRY_NAME + 16];
    // The list files pictures of the two flagged revisions under their own folders, so the key
    // gets that prefix; an unflagged picture is looked up by its bare name.
    std::snprintf(key, sizeof key, "%s%s", (e[39] & 1) ? "eff_new\\" : (e[39] & 2) ? "eff_del\\" : "", ename);
    if (!cht_crc_lookup(cht_crc32q_file("tmp_chrt.tcl"), key)) return fail_open(ERR_CHECK, "picture check value");
  }
  int32_t id = -1;
  if (cht_vec_load("tmp_chrt.tcl", 1, nullptr, &id) != 1) return fail_open(ERR_LOAD, "chart not loaded");
  // The result is not needed: without palettes the chart still opens and is drawn with the colours
  // the renderer has.
  cht_jepp_keep_palettes(id, picture ? 1 : 0);
  return id;
}

void cht_jepp_close(void) {
  // Charts are unloaded while the renderer is still open, then the renderer itself is closed.
  cht_vec_unload_all();
  cht_vec_close();
}

}  // extern "C"
