// Database file checks: the CRC-32Q of a chart database file against the expected value that
// the chart database's CRC list gives it, and the loading of that list from its memory region.
// The files and the region are reached through hooks that the file layer and the memory
// regions install when the library loads.
#include <cstring>

#include "utl.h"
#include "utl_hooks.h"

namespace {

enum : uint32_t {
  CRC32Q_POLY = 0x814141ABu,
  IDX_FIRST = 6,
  IDX_OWN_CRC = 7,    // the file carries its expected value in its first 4 bytes
  IDX_END = 17,
  LIST_RGN = 37,
  LIST_NAMES_MAX = 10,
  LIST_BYTES_MAX = 4096,
  CHUNK = 4096,
  NAME_MAX = 32,
};

struct known_name {
  const char* name;
  uint32_t index;
};
const known_name NAMES[] = {
    {"airports.dbf", 6}, {"charts.dbf", 8},  {"charts.ini", 9},  {"chrtlink.dbf", 10}, {"ctypes.dbf", 11},
    {"jeppesen.tfl", 12}, {"jeppesen.tls", 13}, {"lssdef.tcl", 14}, {"notams.dbf", 15},  {"notams.dbt", 16},
};

utl_file_hooks g_file;
utl_rgn_size_fn g_rgn_size;
utl_rgn_read_fn g_rgn_read;
uint32_t g_expected[IDX_END];
uint8_t g_buf[CHUNK];

uint32_t crc32q(uint32_t crc, const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint32_t>(p[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ CRC32Q_POLY : crc << 1;
  }
  return crc;
}

// The CRC of the file from offset first on, and (for the file that carries it) its first word.
int32_t file_crc(int32_t h, uint32_t first, uint32_t* crc, uint32_t* head) {
  uint32_t c = 0;
  uint32_t ofst = 0;
  for (;;) {
    int32_t n = g_file.read_at(h, g_buf, CHUNK, ofst);
    if (n < 0) return n;
    if (n == 0) break;
    uint32_t got = static_cast<uint32_t>(n);
    uint32_t skip = ofst < first ? (first - ofst < got ? first - ofst : got) : 0;
    if (ofst == 0 && head && got >= 4) memcpy(head, g_buf, 4);
    c = crc32q(c, g_buf + skip, got - skip);
    ofst += got;
  }
  // A file too short to hold its own expected value does not match it.
  if (head && ofst < first) return ERR_INTEGRITY;
  *crc = c;
  return ERR_OK;
}

void lower(char* s) {
  for (; *s; ++s)
    if (*s >= 'A' && *s <= 'Z') *s = static_cast<char>(*s - 'A' + 'a');
}

}  // namespace

extern "C" void utl_db_set_file_hooks(const utl_file_hooks* file) { g_file = file ? *file : utl_file_hooks{}; }

extern "C" void utl_db_set_rgn_hooks(utl_rgn_size_fn size, utl_rgn_read_fn read) {
  g_rgn_size = size;
  g_rgn_read = read;
}

extern "C" uint32_t utl_cht_crc_expected(uint32_t index) { return index < IDX_END ? g_expected[index] : 0; }

extern "C" int32_t utl_db_file_crc_ok(const char* path, uint32_t index) {
  if (!path || index < IDX_FIRST || index >= IDX_END) return ERR_INVAL;
  if (!g_file.open || !g_file.read_at || !g_file.close) return ERR_NOT_SUPPORTED;
  int32_t h = g_file.open(path);
  if (h < 0) return h;
  uint32_t crc = 0;
  uint32_t head = 0;
  bool own = index == IDX_OWN_CRC;
  int32_t r = file_crc(h, own ? 4 : 0, &crc, own ? &head : nullptr);
  g_file.close(h);
  if (r != ERR_OK) return r;
  return crc == (own ? head : g_expected[index]) ? ERR_OK : ERR_INTEGRITY;
}

extern "C" int32_t utl_file_crc_check(int32_t h, uint32_t n) {
  if (h <= 0 || n < IDX_FIRST || n >= IDX_END || !g_file.read_at) return ERR_INTEGRITY;
  uint32_t crc = 0;
  uint32_t head = 0;
  bool own = n == IDX_OWN_CRC;
  if (file_crc(h, own ? 4 : 0, &crc, own ? &head : nullptr) != ERR_OK) return ERR_INTEGRITY;
  return crc == (own ? head : g_expected[n]) ? ERR_OK : ERR_INTEGRITY;
}

extern "C" int32_t utl_read_cht_crc_list(void) {
  uint32_t size = 0;
  if (!g_rgn_size || !g_rgn_read || g_rgn_size(LIST_RGN, &size) != 0) return -1;
  static char text[LIST_BYTES_MAX + 1];
  if (size > LIST_BYTES_MAX) size = LIST_BYTES_MAX;
  if (size && g_rgn_read(LIST_RGN, 0, size, text) != 0) return -1;
  text[size] = 0;
  int32_t lines = 0;
  const char* p = text;
  const char* end = text + size;
  while (lines < static_cast<int32_t>(LIST_NAMES_MAX) && p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\r', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    const char* comma = static_cast<const char*>(memchr(p, ',', static_cast<size_t>(eol - p)));
    if (!comma) break;
    ++lines;
    // A line feed left over from the line before belongs to no name.
    const char* name = p;
    while (name < comma && (*name == '\n' || *name == ' ')) ++name;
    char key[NAME_MAX];
    size_t len = static_cast<size_t>(comma - name);
    if (len < sizeof key) {
      memcpy(key, name, len);
      key[len] = 0;
      lower(key);
      // The value is hexadecimal, with or without "0x" before it.
      const char* hex = comma + 1;
      if (eol - hex >= 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex += 2;
      for (const known_name& k : NAMES)
        if (strcmp(key, k.name) == 0) utl_hex_to_u32(hex, static_cast<int32_t>(eol - hex), &g_expected[k.index]);
    }
    p = eol + 1;
  }
  return lines;
}
