// The checklist file loader: finds the file named by the configuration on the data cards,
// checks its size and CRC, splits it into header texts and body lines, checks the structure of
// groups, checklists and items, and serves the pages from the task pool.
#include "ckl_intf.h"

#include <cstring>

#include "cdp_mem.h"
#include "fil_usr_stubs.h"
#include "sys_ftr_pvg.h"
#include "tsk_pvg.h"
#include "utl_crc32.h"

namespace {

enum : uint32_t {
  OFS_DFLT_GRP = 6,
  OFS_DFLT_CKL = 7,
  OFS_HDR = 10,
  HDR_TEXTS = 5,
  CRC_SIZE = 4,
  OPEN_MODE = 4,
  PATH_MAX_LEN = 64,
};

struct grp_rec {
  uint32_t line;
  uint32_t ckl_cnt;
  uint32_t first_ckl;
};

struct ckl_rec {
  uint32_t line;
  uint32_t grp;
  uint32_t item_cnt;
  uint32_t first_item;
};

struct ckl_state {
  uint8_t err;
  uint8_t dflt_grp, dflt_ckl;
  void* first_alloc;     // the load's first pool address, to roll back to
  char* hdr[HDR_TEXTS];
  uint32_t line_cnt;
  char** lines;
  uint32_t grp_cnt;
  grp_rec* grps;
  uint32_t ckl_cnt;
  ckl_rec* ckls;
};

ckl_state g = {CKL_NOT_FOUND, 0, 0, nullptr, {}, 0, nullptr, 0, nullptr, 0, nullptr};

bool is_err_hndl(int32_t h) { return h == 0 || (h < 0 && h >= -60); }

void clear_state(uint8_t err) {
  g = ckl_state{};
  g.err = err;
}

// The file name of the configuration item: a plain name of up to 30 characters.
bool file_name(char* name) {
  uint8_t v[SYS_FTR_SET_SIZE] = {};
  SYS_enter_krnl();
  int32_t r = SYS_pvg_ftr_get(CKL_NAME_ITEM, v);
  SYS_exit_krnl();
  if (r != 0) return false;
  size_t n = strnlen(reinterpret_cast<const char*>(v), CKL_NAME_MAX);
  memcpy(name, v, n);
  name[n] = 0;
  if (n == 0 || strchr(name, '/') || strchr(name, '\\') || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
    return false;
  return true;
}

int32_t open_on_cards(const char* name) {
  static const char* const CARDS[] = {"/mnt/card0/", "/mnt/card1/"};
  int32_t h = 0;
  for (const char* card : CARDS) {
    char path[PATH_MAX_LEN];
    strcpy(path, card);
    strcat(path, name);
    h = fil_usr_open(path, OPEN_MODE, 0);
    if (!is_err_hndl(h)) return h;
  }
  return h;
}

// The pool hands out 4-byte steps; the tables here hold pointers, so every block starts on a
// pointer boundary (up to 4 bytes of padding in front). raw: the pool's own address.
void* pool_alloc_aligned(cdp_ctx* pool, uint32_t n, void** raw) {
  uint8_t* p = static_cast<uint8_t*>(cdp_mem_alloc(pool, (n ? n : 4) + 4));
  if (raw) *raw = p;
  if (!p) return nullptr;
  return p + ((0u - reinterpret_cast<uintptr_t>(p)) & (alignof(void*) - 1));
}

// A block of the load; the load's first block is where a failed load rolls the pool back to.
void* pool_alloc(cdp_ctx* pool, uint32_t n) {
  void* raw = nullptr;
  void* p = pool_alloc_aligned(pool, n, &raw);
  if (p && !g.first_alloc) g.first_alloc = raw;
  return p;
}

// The text of a line from its third character (empty for lines shorter than two characters).
const char* from_third(const char* line) { return strlen(line) < 2 ? "" : line + 2; }

uint8_t level_of(char c) {
  if (c >= '0' && c <= '4') return static_cast<uint8_t>(c - '0');
  return c == 'c' ? CKL_LEVEL_C : 0;
}

bool is_item_kind(char c) { return c == 0 || strchr("acnprtw", c) != nullptr; }

// Ends the text that starts at p at its CR (before end): the start of the next text, behind the
// CR and an LF that follows it; null when there is no CR.
char* cut_at_cr(char* p, char* end) {
  char* cr = static_cast<char*>(memchr(p, '\r', static_cast<size_t>(end - p)));
  if (!cr) return nullptr;
  *cr = 0;
  char* next = cr + 1;
  if (next < end && *next == '\n') ++next;
  return next;
}

// Splits the copy into header texts and body lines; false when the file is invalid.
bool split(cdp_ctx* pool, char* data, uint32_t size) {
  char* end = data + size - CRC_SIZE;
  char* p = data + OFS_HDR;
  for (uint32_t i = 0; i < HDR_TEXTS; ++i) {
    g.hdr[i] = p;
    p = cut_at_cr(p, end);
    if (!p) return false;
  }
  // The body runs to the last CR in front of the CRC bytes.
  char* body_end = p;
  for (char* q = end; q > p; --q)
    if (q[-1] == '\r') {
      body_end = q;
      break;
    }
  uint32_t n = 0;
  for (char* q = p; q < body_end; ++q) n += *q == '\r';
  g.lines = static_cast<char**>(pool_alloc(pool, n * sizeof(char*)));
  if (!g.lines) return false;
  for (uint32_t i = 0; i < n; ++i) {
    g.lines[i] = p;
    p = cut_at_cr(p, body_end);
  }
  g.line_cnt = n;
  return true;
}

bool check_structure(cdp_ctx* pool) {
  for (uint32_t i = 0; i < g.line_cnt; ++i) {
    g.grp_cnt += g.lines[i][0] == '<';
    g.ckl_cnt += g.lines[i][0] == '(';
  }
  if (g.grp_cnt == 0 || g.ckl_cnt == 0) return false;
  g.grps = static_cast<grp_rec*>(pool_alloc(pool, g.grp_cnt * sizeof(grp_rec)));
  g.ckls = static_cast<ckl_rec*>(pool_alloc(pool, g.ckl_cnt * sizeof(ckl_rec)));
  if (!g.grps || !g.ckls) return false;
  memset(g.grps, 0, g.grp_cnt * sizeof(grp_rec));
  memset(g.ckls, 0, g.ckl_cnt * sizeof(ckl_rec));

  uint32_t grp = 0, k = 0, ckl = 0, l = 0;
  bool grp_open = false, ckl_open = false;
  for (uint32_t i = 0; i < g.line_cnt; ++i) {
    const char c = g.lines[i][0];
    if (ckl_open) {
      if (c == ')') {
        if (l == 0) return false;
        g.ckls[ckl].item_cnt = l;
        g.ckls[ckl].first_item = i - l;
        ++ckl;
        ckl_open = false;
        l = 0;
      } else if (is_item_kind(c)) {
        ++l;
      } else {
        return false;
      }
      continue;
    }
    switch (c) {
      case '<':
        g.grps[grp].line = i;
        grp_open = true;
        break;
      case '>':
        if (!grp_open || k == 0) return false;
        g.grps[grp].ckl_cnt = k;
        g.grps[grp].first_ckl = ckl - k;
        ++grp;
        grp_open = false;
        k = 0;
        break;
      case ')':
        return false;   // no checklist open
      case '(':
        g.ckls[ckl].grp = grp;
        g.ckls[ckl].line = i;
        ckl_open = true;
        ++k;
        break;
      default:
        break;   // text between checklists
    }
  }
  return g.dflt_grp < g.grp_cnt && g.dflt_ckl < g.grps[g.dflt_grp].ckl_cnt;
}

// The load result: loaded, invalid or not found.
uint8_t load(cdp_ctx* pool) {
  char name[CKL_NAME_MAX + 1];
  int32_t h = file_name(name) ? open_on_cards(name) : 0;
  if (is_err_hndl(h)) return CKL_NOT_FOUND;
  int64_t size = fil_usr_seek(h, 0, 2);
  char* data = nullptr;
  if (size >= CKL_FILE_MIN && size <= CKL_FILE_MAX && fil_usr_seek(h, 0, 0) == 0) {
    const uint32_t n = static_cast<uint32_t>(size);
    data = static_cast<char*>(pool_alloc(pool, n));
    if (data && (fil_usr_read(h, data, n) != static_cast<int32_t>(n) || utl_crc32(data, n, 0xFFFFFFFF) != 0))
      data = nullptr;
  }
  fil_usr_close(h);
  if (!data) return CKL_INVALID;
  g.dflt_grp = static_cast<uint8_t>(data[OFS_DFLT_GRP]);
  g.dflt_ckl = static_cast<uint8_t>(data[OFS_DFLT_CKL]);
  return split(pool, data, static_cast<uint32_t>(size)) && check_structure(pool) ? CKL_LOADED : CKL_INVALID;
}

bool ckl_in_range(uint32_t grp, uint32_t ckl) { return grp < g.grp_cnt && ckl < g.grps[grp].ckl_cnt; }

const ckl_rec& ckl_of(uint32_t grp, uint32_t ckl) { return g.ckls[g.grps[grp].first_ckl + ckl]; }

void copy_hdr(uint32_t i, char* out, uint32_t size) {
  if (!out || size == 0) return;
  const char* t = g.err == CKL_LOADED && g.hdr[i] ? g.hdr[i] : "";
  size_t n = strnlen(t, size - 1);
  memcpy(out, t, n);
  out[n] = 0;
}

char* pool_copy(cdp_ctx* pool, const char* prefix, const char* text) {
  const size_t a = strlen(prefix), b = strlen(text);
  char* s = static_cast<char*>(cdp_mem_alloc(pool, static_cast<uint32_t>(a + b + 1)));
  if (!s) return nullptr;
  memcpy(s, prefix, a);
  memcpy(s + a, text, b + 1);
  return s;
}

}  // namespace

extern "C" bool ckl_load(cdp_ctx* pool) {
  clear_state(CKL_NOT_FOUND);
  const uint8_t r = load(pool);
  if (r == CKL_LOADED) {
    g.err = CKL_LOADED;
    g.first_alloc = nullptr;
    return true;
  }
  // A failed load leaves nothing: its allocations are given back and every count is 0.
  if (g.first_alloc) cdp_mem_free_to(g.first_alloc);
  clear_state(r);
  return false;
}

extern "C" uint8_t ckl_get_err(void) { return g.err; }
extern "C" void ckl_get_hdr3(char* out, uint32_t size) { copy_hdr(2, out, size); }
extern "C" void ckl_get_hdr4(char* out, uint32_t size) { copy_hdr(3, out, size); }
extern "C" void ckl_get_hdr5(char* out, uint32_t size) { copy_hdr(4, out, size); }
extern "C" uint32_t ckl_get_grp_cnt(void) { return g.grp_cnt; }

extern "C" uint32_t ckl_get_grp_names(cdp_ctx* pool, char*** out) {
  if (!out) return 0;
  *out = nullptr;
  if (g.grp_cnt == 0) return 0;
  char** a = static_cast<char**>(pool_alloc_aligned(pool, g.grp_cnt * sizeof(char*), nullptr));
  if (!a) return 0;
  for (uint32_t i = 0; i < g.grp_cnt; ++i) a[i] = pool_copy(pool, "", from_third(g.lines[g.grps[i].line]));
  *out = a;
  return g.grp_cnt;
}

extern "C" uint32_t ckl_get_ckl_cnt(uint32_t grp) { return grp < g.grp_cnt ? g.grps[grp].ckl_cnt : 0; }

extern "C" char** ckl_get_ckl_names(cdp_ctx* pool, uint32_t grp) {
  const uint32_t n = ckl_get_ckl_cnt(grp);
  if (n == 0) return nullptr;
  char** a = static_cast<char**>(pool_alloc_aligned(pool, n * sizeof(char*), nullptr));
  if (!a) return nullptr;
  for (uint32_t i = 0; i < n; ++i) a[i] = pool_copy(pool, "", from_third(g.lines[ckl_of(grp, i).line]));
  return a;
}

extern "C" uint32_t ckl_get_item_cnt(uint32_t grp, uint32_t ckl) {
  return ckl_in_range(grp, ckl) ? ckl_of(grp, ckl).item_cnt : 0;
}

extern "C" uint32_t ckl_get_item_texts(cdp_ctx* pool, char*** out, uint32_t grp, uint32_t ckl) {
  if (!out) return 0;
  *out = nullptr;
  const uint32_t n = ckl_get_item_cnt(grp, ckl);
  if (n == 0) return 0;
  char** a = static_cast<char**>(pool_alloc_aligned(pool, n * sizeof(char*), nullptr));
  if (!a) return 0;
  const ckl_rec& r = ckl_of(grp, ckl);
  for (uint32_t i = 0; i < n; ++i) {
    const char* line = g.lines[r.first_item + i];
    const char* prefix = line[0] == 'w' ? "WARNING:  " : line[0] == 'a' ? "CAUTION:  " : line[0] == 'n' ? "NOTE:  " : "";
    a[i] = line[0] == 0 ? pool_copy(pool, "", " ") : pool_copy(pool, prefix, from_third(line));
  }
  *out = a;
  return n;
}

static uint32_t item_bytes(cdp_ctx* pool, uint8_t** out, uint32_t grp, uint32_t ckl, bool levels) {
  if (!out) return 0;
  *out = nullptr;
  const uint32_t n = ckl_get_item_cnt(grp, ckl);
  if (n == 0) return 0;
  uint8_t* a = static_cast<uint8_t*>(cdp_mem_alloc(pool, n));
  if (!a) return 0;
  const ckl_rec& r = ckl_of(grp, ckl);
  for (uint32_t i = 0; i < n; ++i) {
    const char* line = g.lines[r.first_item + i];
    a[i] = levels ? (line[0] ? level_of(line[1]) : 0) : static_cast<uint8_t>(line[0]);
  }
  *out = a;
  return n;
}

extern "C" uint32_t ckl_get_item_kinds(cdp_ctx* pool, uint8_t** out, uint32_t grp, uint32_t ckl) {
  return item_bytes(pool, out, grp, ckl, false);
}

extern "C" uint32_t ckl_get_item_levels(cdp_ctx* pool, uint8_t** out, uint32_t grp, uint32_t ckl) {
  return item_bytes(pool, out, grp, ckl, true);
}

extern "C" void ckl_get_dflt(uint8_t* grp, uint8_t* ckl) {
  if (grp) *grp = g.dflt_grp;
  if (ckl) *ckl = g.dflt_ckl;
}
