// The sort description of a map tile (see mdb_srt.h).
#include "mdb_srt.h"

#include <cstring>

namespace {

constexpr uint32_t HDR_READ = 29, DESC_READ = 52, IDX_READ = 16, IDX_MIN = 12;
constexpr uint32_t DOUBLE_BYTE = 0x1C00;
constexpr uint8_t CHR_CONTRACTION = 0x04, CHR_CONTRACTS = 0x08;

uint32_t le(const uint8_t* p, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

struct srt_hdr {
  uint16_t cnt;
  uint32_t idx_ofst;
  uint16_t idx_rec;
};

int32_t read_hdr(mdb_img_file* f, srt_hdr* h) {
  uint8_t b[HDR_READ] = {};
  if (!f || f->size < HDR_READ || mdb_read_at(f, 0, b, HDR_READ) != 0) return 1;
  if (memcmp(b + 2, "TAVRIK SRT", 10) != 0 || le(b + 0x0C, 2) != 0x0001) return 1;
  h->cnt = static_cast<uint16_t>(le(b + 0x15, 2));
  h->idx_ofst = le(b + 0x17, 4);
  h->idx_rec = static_cast<uint16_t>(le(b + 0x1B, 2));
  if (h->cnt && h->idx_rec < IDX_MIN) return 1;
  return 0;
}

// Index record i: its values A, B and the descriptor offset D, and the descriptor's 52 bytes.
int32_t read_desc(mdb_img_file* f, const srt_hdr& h, uint32_t i, uint32_t abd[3], uint8_t d[DESC_READ]) {
  uint8_t r[IDX_READ] = {};
  const uint32_t n = h.idx_rec < IDX_READ ? h.idx_rec : IDX_READ;
  if (mdb_read_abs(f, uint64_t{h.idx_ofst} + uint64_t{i} * h.idx_rec, r, n) != 0) return 1;
  for (int k = 0; k < 3; ++k) abd[k] = le(r + 4 * k, 4);
  memset(d, 0, DESC_READ);
  return mdb_read_abs(f, abd[2], d, DESC_READ) != 0 ? 1 : 0;
}

// Bytes that hold a value below n + 1.
uint32_t width_of(uint32_t n) { return n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x1000000 ? 3 : 4; }

bool read_byte(const mdb_srt_rec* r, uint64_t at, uint8_t* b) { return mdb_read_abs(r->f, at, b, 1) == 0; }

// The character record of byte ch: its flag byte and contraction reference (or none).
bool char_rec(const mdb_srt_rec* r, uint8_t ch, uint8_t* flag, uint32_t* con_ref, bool* has_ref) {
  *has_ref = false;
  if (ch == 0 || r->chr_rec == 0) return false;
  const uint64_t rel = uint64_t{ch - 1u} * r->chr_rec;
  if (rel + 1 > r->chr_size) return false;
  const uint64_t at = uint64_t{r->chr_ofst} + rel;
  if (!read_byte(r, at, flag)) return false;
  if (*flag & CHR_CONTRACTION) {
    const uint32_t w = width_of(r->con_size);
    uint8_t b[4] = {};
    if (rel + 1 + w > r->chr_size || mdb_read_abs(r->f, at + 1, b, w) != 0) return false;
    *con_ref = le(b, w);
    *has_ref = true;
  }
  return true;
}

// The contraction that starts at text[i] from reference ref: its length (0 none) and units.
uint32_t contraction(const mdb_srt_rec* r, uint32_t ref, const uint8_t* text, uint32_t n, uint32_t i, uint32_t* units) {
  const uint64_t end = uint64_t{r->con_ofst} + r->con_size;
  uint64_t at = uint64_t{r->con_ofst} + ref;
  for (uint32_t guard = 0; guard < 256 && at + 2 <= end; ++guard) {
    uint8_t h[2];
    if (mdb_read_abs(r->f, at, h, 2) != 0) return 0;
    const uint32_t len = ((h[0] >> 3) & 7) + 2, u = (h[0] & 7) + 1;
    if (h[1] != text[i]) return 0;   // past the records of this character
    uint8_t chars[9] = {};
    if (at + 1 + len > end || mdb_read_abs(r->f, at + 1, chars, len) != 0) return 0;
    if (i + len <= n && memcmp(chars, text + i, len) == 0) {
      *units = u;
      return len;
    }
    at += 1 + len + uint64_t{u} * r->exp_rec;
  }
  return 0;
}

}  // namespace

int32_t mdb_srt_find(mdb_srt_rec* rec, uint16_t id, uint16_t value) {
  if (!rec || !rec->f) return 1;
  srt_hdr h{};
  if (read_hdr(rec->f, &h) != 0) return 1;
  for (uint32_t i = 0; i < h.cnt; ++i) {
    uint32_t abd[3];
    uint8_t d[DESC_READ];
    if (read_desc(rec->f, h, i, abd, d) != 0) return 1;
    if (le(d + 2, 2) != id || le(d + 4, 2) < value) continue;
    const uint32_t D = abd[2];
    rec->desc = D;
    rec->code_page = static_cast<uint16_t>(le(d + 6, 2));
    rec->flags = le(d + 8, 4);
    rec->chr_ofst = D + le(d + 12, 4);
    rec->chr_size = le(d + 16, 4);
    rec->chr_rec = le(d + 20, 4);
    rec->exp_ofst = D + le(d + 28, 4);
    rec->exp_cnt = le(d + 32, 4);
    rec->exp_rec = le(d + 36, 4);
    rec->val40 = le(d + 40, 4);
    rec->con_ofst = D + le(d + 44, 4);
    rec->con_size = le(d + 48, 4);
    rec->a = abd[0];
    rec->b = abd[1];
    return 0;
  }
  return 3;
}

int32_t mdb_srt_list(mdb_img_file* f, uint16_t (*pairs)[2], uint16_t max, uint16_t* cnt) {
  if (!f || !cnt || (max && !pairs)) return 1;
  *cnt = 0;
  srt_hdr h{};
  if (read_hdr(f, &h) != 0) return 1;
  for (uint32_t i = 0; i < h.cnt && *cnt < max; ++i) {
    uint32_t abd[3];
    uint8_t d[DESC_READ];
    if (read_desc(f, h, i, abd, d) != 0) return 1;
    pairs[*cnt][0] = static_cast<uint16_t>(le(d + 2, 2));
    pairs[*cnt][1] = static_cast<uint16_t>(le(d + 4, 2));
    ++*cnt;
  }
  return 0;
}

int32_t mdb_srt_open(mdb_tile_ctx* c, const char* sort_path) {
  if (!c || !sort_path) return 1;
  char path[16];
  const size_t n = strnlen(sort_path, 10);
  memcpy(path, sort_path, n);
  memcpy(path + n, ".SRT", 5);
  if (c->srt) mdb_img_close(&c->srt);
  memset(&c->sort, 0, sizeof c->sort);
  if (mdb_subfile_open(c->tile_idx, &c->srt, path) != 0) return 1;
  c->sort.f = c->srt;
  const int32_t r = mdb_srt_find(&c->sort, c->sort_id, static_cast<uint16_t>(c->sort_val & 0x7FFF));
  if (r != 0) {
    mdb_img_close(&c->srt);
    memset(&c->sort, 0, sizeof c->sort);
  }
  return r;
}

uint32_t mdb_srt_units(const mdb_srt_rec* r, const char* text, uint32_t* total) {
  const auto* t = reinterpret_cast<const uint8_t*>(text ? text : "");
  const uint32_t n = static_cast<uint32_t>(strlen(reinterpret_cast<const char*>(t)));
  uint32_t sum = 0;
  if (!r || !r->f || (!(r->flags & DOUBLE_BYTE) && r->exp_cnt == 0 && r->con_size == 0)) {
    if (total) *total += n;
    return n;
  }
  uint32_t chars = 0;
  for (uint32_t i = 0; i < n; ++chars) {
    const uint8_t ch = t[i];
    const bool lead = ((r->code_page == 936 && ch > 160) || (r->code_page == 950 && ch > 128)) && ch != 0xFF;
    if (lead) {
      sum += 1;
      i += i + 1 < n ? 2 : 1;
      continue;
    }
    uint8_t flag = 0;
    uint32_t ref = 0;
    bool has_ref = false;
    if (!char_rec(r, ch, &flag, &ref, &has_ref)) {
      sum += 1;
      ++i;
      continue;
    }
    if (!has_ref) {
      sum += ((flag >> 4) & 7) + 1;
      ++i;
      continue;
    }
    uint8_t next_flag = 0;
    uint32_t next_ref = 0;
    bool next_has = false;
    uint32_t units = 0, len = 0;
    if (i + 1 < n && char_rec(r, t[i + 1], &next_flag, &next_ref, &next_has) && (next_flag & CHR_CONTRACTS))
      len = contraction(r, ref, t, n, i, &units);
    if (len) {
      sum += units;
      i += len;
    } else {
      sum += 1;
      ++i;
    }
  }
  if (total) *total += sum;
  return chars;
}
