// The parser of the unit configuration text files: finds the value text of one key in one
// section, either reading the file through one 254-byte window that is reread for every lookup,
// or in the whole text of a file read once and indexed by its sections. A key counts only at the
// start of a line, whole and followed directly by "=", so that comment lines (";", "#") and keys
// that end in another key's name never match.
#include "iop_ini_parser_utl.h"

#include <cstring>

#include "fil_usr_stubs.h"
#include "utl_rpt.h"

static const char SRC[] = "iop_ini_parser_utl";

namespace {

enum : uint32_t { KEY_BUF = 240, WIN_BUF = 256 };

// An open file and the window last read from it.
struct ini_file {
  int32_t h;
  uint32_t size;   // file size
  char win[WIN_BUF];
};

// A line that begins with one of these is a comment and holds no key.
bool is_comment_mark(char c) { return c == ';' || c == '#'; }

bool is_err_hndl(int32_t h) { return h == 0 || (h < 0 && h >= -60); }

// Reads up to len (at most one window) bytes at ofst into the window and terminates them: the
// count, 0 at the end, negative on a read error.
int32_t read_win(ini_file* f, uint32_t ofst, uint32_t len) {
  if (len > IOP_INI_WINDOW) len = IOP_INI_WINDOW;
  if (ofst >= f->size || len == 0) {
    f->win[0] = 0;
    return 0;
  }
  if (fil_usr_seek(f->h, static_cast<int32_t>(ofst), 0) != static_cast<int64_t>(ofst)) return -1;
  int32_t n = fil_usr_read(f->h, f->win, len);
  if (n < 0) return n;
  f->win[n] = 0;
  return n;
}

// The first offset of needle (nlen bytes) in the n bytes of hay, or -1.
int32_t find_bytes(const char* hay, uint32_t n, const char* needle, uint32_t nlen) {
  if (nlen == 0 || nlen > n) return -1;
  for (uint32_t i = 0; i + nlen <= n; ++i)
    if (hay[i] == needle[0] && memcmp(hay + i, needle, nlen) == 0) return static_cast<int32_t>(i);
  return -1;
}

int32_t find_byte(const char* hay, uint32_t n, char c) {
  const void* p = memchr(hay, c, n);
  return p ? static_cast<int32_t>(static_cast<const char*>(p) - hay) : -1;
}

// The section's file offsets: its "[" and the next "[" after it (the file size when none).
// False when no header of the name stands in the file or a read failed.
bool find_sect(ini_file* f, const char* sect, uint32_t* start, uint32_t* end) {
  const uint32_t nlen = static_cast<uint32_t>(strlen(sect));
  bool found = false;
  uint32_t ofst = 0;
  for (;;) {
    int32_t n = read_win(f, ofst, IOP_INI_WINDOW);
    if (n < 0) return false;
    if (n == 0) break;
    const uint32_t un = static_cast<uint32_t>(n);
    for (uint32_t i = 0; i < un; ++i) {
      if (f->win[i] != '[') continue;
      const uint32_t at = ofst + i;
      if (!found) {
        if (i + 1 + nlen < un && memcmp(f->win + i + 1, sect, nlen) == 0 && f->win[i + 1 + nlen] == ']') {
          found = true;
          *start = at;
        }
      } else if (at > *start) {
        *end = at;
        return true;
      }
    }
    // Consecutive windows overlap by the name and one byte, so that a header cut by the window's
    // edge is seen whole in the next one.
    ofst += un > nlen + 1 ? un - (nlen + 1) : un;
  }
  if (!found) return false;
  *end = f->size;
  return true;
}

// The file offset just after the first "key=" in [start, end) that begins a line; false when
// there is none. Consecutive windows overlap by the key and one byte, so that the byte before
// every candidate is in the window that holds it.
bool find_key(ini_file* f, const char* keq, uint32_t start, uint32_t end, uint32_t* val) {
  const uint32_t klen = static_cast<uint32_t>(strlen(keq));
  uint32_t ws = start;
  while (ws < end) {
    int32_t n = read_win(f, ws, end - ws);
    if (n <= 0) return false;
    const uint32_t un = static_cast<uint32_t>(n);
    for (uint32_t from = 1; from < un;) {
      int32_t at = find_bytes(f->win + from, un - from, keq, klen);
      if (at < 0) break;
      const uint32_t i = from + static_cast<uint32_t>(at);
      if (iop_ini_is_line_start(f->win[i - 1])) {
        *val = ws + i + klen;
        return true;
      }
      from = i + 1;
    }
    if (ws + un >= end) return false;
    ws += un > klen + 1 ? un - (klen + 1) : un;
  }
  return false;
}

// Copies the value that begins at vs and ends before the first CR of a window (the first LF when
// the window holds no CR), or at the section's end, into val; false when it is not shorter than size.
bool copy_val(ini_file* f, uint32_t vs, uint32_t end, char* val, uint32_t size) {
  uint32_t ws = vs;
  uint32_t ve = end;
  while (ws < end) {
    int32_t n = read_win(f, ws, end - ws);
    if (n < 0) return false;
    if (n == 0) break;
    const uint32_t un = static_cast<uint32_t>(n);
    int32_t at = find_byte(f->win, un, '\r');
    if (at < 0) at = find_byte(f->win, un, '\n');
    if (at >= 0) {
      ve = ws + static_cast<uint32_t>(at);
      break;
    }
    ws += un;
  }
  const uint32_t len = ve - vs;
  if (len >= size) return false;
  if (len > 0) {
    if (fil_usr_seek(f->h, static_cast<int32_t>(vs), 0) != static_cast<int64_t>(vs)) return false;
    if (fil_usr_read(f->h, val, len) != static_cast<int32_t>(len)) return false;
  }
  val[len] = 0;
  return true;
}

bool find_in_file(ini_file* f, const char* sect, const char* keq, char* val, uint32_t size) {
  uint32_t start = 0, end = 0, vs = 0;
  if (!find_sect(f, sect, &start, &end)) return false;
  if (!find_key(f, keq, start, end, &vs)) return false;
  if (vs > end) {
    UTL_rpt_err(SRC, 267, 0, "value beyond its section");
    return false;
  }
  return copy_val(f, vs, end, val, size);
}

}  // namespace

extern "C" bool iop_ini_parser_find_val(const char* path, const char* sect, const char* key, char* val, uint32_t size) {
  if (!path || !sect || !key || !val || size == 0) return false;
  const size_t klen = strlen(key);
  if (klen == 0 || klen > IOP_INI_KEY_MAX || is_comment_mark(key[0])) return false;
  char keq[KEY_BUF];
  memcpy(keq, key, klen);
  keq[klen] = '=';
  keq[klen + 1] = 0;

  ini_file f;
  f.h = fil_usr_open(path, IOP_INI_OPEN_FLAGS, IOP_INI_OPEN_MODE);
  if (is_err_hndl(f.h)) return false;
  int64_t sz = fil_usr_seek(f.h, 0, 2);
  bool ok = false;
  if (sz > 0 && sz <= INT32_MAX) {
    f.size = static_cast<uint32_t>(sz);
    ok = find_in_file(&f, sect, keq, val, size);
  }
  fil_usr_close(f.h);
  return ok;
}

extern "C" bool iop_ini_is_line_start(char before) { return before == '\n' || before == '\r'; }

namespace {

// The first "key=" at a line start in text[start, end), or -1.
int32_t mem_find_key(const char* text, uint32_t start, uint32_t end, const char* keq, uint32_t klen) {
  for (uint32_t from = start + 1; from < end;) {
    int32_t at = find_bytes(text + from, end - from, keq, klen);
    if (at < 0) return -1;
    const uint32_t i = from + static_cast<uint32_t>(at);
    if (iop_ini_is_line_start(text[i - 1])) return static_cast<int32_t>(i);
    from = i + 1;
  }
  return -1;
}

}  // namespace

extern "C" bool iop_ini_idx_build(iop_ini_idx* idx, const char* text, uint32_t len) {
  if (!idx || !text) return false;
  idx->text = text;
  idx->len = len;
  idx->sect_cnt = 0;
  iop_ini_sect* open = nullptr;   // the header whose section runs to the next "["
  for (uint32_t i = 0; i < len; ++i) {
    if (text[i] != '[') continue;
    if (open) open->end = i;
    open = nullptr;
    const int32_t close = find_byte(text + i + 1, len - i - 1, ']');
    const int32_t next = find_byte(text + i + 1, len - i - 1, '[');
    if (close < 0 || (next >= 0 && next < close)) continue;   // no header, but still a section end
    if (idx->sect_cnt >= IOP_INI_SECT_MAX) return false;
    iop_ini_sect& s = idx->sects[idx->sect_cnt++];
    s.name = i + 1;
    s.name_len = static_cast<uint32_t>(close);
    s.start = i;
    s.end = len;
    open = &s;
  }
  return true;
}

extern "C" const iop_ini_sect* iop_ini_idx_find_sect(const iop_ini_idx* idx, const char* sect) {
  if (!idx || !sect) return nullptr;
  const size_t nlen = strlen(sect);
  for (uint32_t i = 0; i < idx->sect_cnt; ++i)   // the first section of the name counts
    if (idx->sects[i].name_len == nlen && memcmp(idx->text + idx->sects[i].name, sect, nlen) == 0) return &idx->sects[i];
  return nullptr;
}

extern "C" bool iop_ini_sect_find_val(const iop_ini_idx* idx, const iop_ini_sect* s, const char* key, char* val,
                                      uint32_t size) {
  if (!idx || !s || !key || !val || size == 0) return false;
  const size_t klen = strlen(key);
  if (klen == 0 || klen > IOP_INI_KEY_MAX || is_comment_mark(key[0])) return false;
  char keq[KEY_BUF];
  memcpy(keq, key, klen);
  keq[klen] = '=';
  const int32_t at = mem_find_key(idx->text, s->start, s->end, keq, static_cast<uint32_t>(klen + 1));
  if (at < 0) return false;
  const uint32_t vs = static_cast<uint32_t>(at) + static_cast<uint32_t>(klen) + 1;
  uint32_t ve = vs;
  while (ve < s->end && idx->text[ve] != '\r' && idx->text[ve] != '\n') ++ve;
  if (ve - vs >= size) return false;
  memcpy(val, idx->text + vs, ve - vs);
  val[ve - vs] = 0;
  return true;
}

extern "C" bool iop_ini_idx_find_val(const iop_ini_idx* idx, const char* sect, const char* key, char* val,
                                     uint32_t size) {
  return iop_ini_sect_find_val(idx, iop_ini_idx_find_sect(idx, sect), key, val, size);
}
