// Extras of extended records: extra field A (a measured value, range, colour or class value by
// the feature's type), the optional extra fields B with their presence mask, the fixed extras,
// and the read-ahead window the record readers use.
#include <cstring>

#include "mdb_bits.h"

namespace {

// Extended header values of a kind: section offset, size, unused, fixed-extra sizes, flag word,
// two words of field sizes.
enum { KH_OFST = 0, KH_SIZE, KH_UNUSED, KH_FIXED, KH_FLAGS, KH_SIZES1, KH_SIZES2 };

struct cls_row {
  uint8_t cls;
  uint8_t kind_code;
  uint8_t type;
  uint8_t sub_lo, sub_hi;   // subtypes sub_lo..sub_hi, or the two values when alt is set
  bool alt;
};
constexpr cls_row CLASSES[] = {
    {3, 2, 0x81, 5, 5, false},  {2, 2, 0x83, 2, 6, false},   {3, 12, 0x41, 5, 7, false},
    {2, 12, 0x43, 1, 6, false}, {5, 2, 0x86, 1, 10, true},   {12, 2, 0x8E, 17, 17, false},
};

uint8_t class_of(uint32_t kind_code, uint8_t type, uint8_t subtype) {
  for (const cls_row& r : CLASSES) {
    if (r.kind_code != kind_code || r.type != type) continue;
    const bool hit = r.alt ? (subtype == r.sub_lo || subtype == r.sub_hi) : (subtype >= r.sub_lo && subtype <= r.sub_hi);
    if (hit) return r.cls;
  }
  return 1;
}

uint32_t le(const uint8_t* p, uint32_t n) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

int32_t sign_extend(uint32_t v, uint32_t bits) {
  const uint32_t m = 1u << (bits - 1);
  return static_cast<int32_t>((v ^ m) - m);
}

void measured(mdb_ext_rec* o, uint8_t h, const uint8_t* b, uint32_t len) {
  if (len == 0) {
    o->unit = (h & 0x40) ? 2 : 0;
    o->value = h & 0x3F;
  } else if (len == 1) {
    o->value = b[0] + ((h & 7u) << 8);
    o->unit = (h >> 3) & 3;
  } else if (len <= 3 && (h & 4)) {
    o->cls = 13;
    const uint32_t bits = 4 * len, v = le(b, len);
    o->value = (v & ((1u << bits) - 1)) | ((h & 1u) << bits);
    o->value2 = (v >> bits) | (((h >> 1) & 1u) << bits);
  } else if (len <= 3) {
    const uint32_t bits = 8 * len;
    o->value = static_cast<uint32_t>(sign_extend(le(b, len) + ((h & 3u) << bits), bits + 2));
  } else {
    o->cls = 13;
    const uint32_t w = (h & 1) ? 3 : 2;
    if (2 * w <= len) {
      o->value = le(b, w);
      o->value2 = le(b + w, w);
    }
  }
}

// The end of a kind's section in the region file.
uint64_t section_end(const uint32_t* kh) { return uint64_t{kh[KH_OFST]} + kh[KH_SIZE]; }

}  // namespace

int32_t mdb_ext_value(mdb_tile_ctx* ctx, uint32_t kind_code, uint8_t type, uint8_t subtype, uint32_t* pos,
                      mdb_ext_rec* out) {
  if (!ctx || !ctx->rgn || !pos || !out) return 1;
  memset(out, 0, sizeof *out);
  uint8_t h = 0;
  if (mdb_read_abs(ctx->rgn, *pos, &h, 1) != 0) return 1;
  uint32_t at = *pos + 1, len = 0;
  if (h & 0x80) {
    const uint32_t code = h >> 5;
    if (code == 7) {
      if (mdb_varlen(ctx->rgn, &at, &len) != 0) return 1;
    } else {
      len = code - 3;
    }
  }
  uint8_t b[8] = {};
  // Only the first bytes of a long field carry values; the rest is skipped.
  const uint32_t take = len < sizeof b ? len : sizeof b;
  if (take && mdb_read_abs(ctx->rgn, at, b, take) != 0) return 1;
  if (uint64_t{at} + len > ctx->rgn->size) return 1;
  out->cls = class_of(kind_code, type, subtype);
  switch (out->cls) {
    case 2:
    case 3: measured(out, h, b, len); break;
    case 5:
      if (len == 0) out->value = h & 0xF;
      else out->cls = 1;
      break;
    case 12:
      if (len == 0) out->value = h & 0x7F;
      else if (len <= 3) out->value = le(b, len) + ((h & 0x1Fu) << (8 * len));
      else out->cls = 1;
      break;
    default: break;
  }
  *pos = at + len;
  return 0;
}

int32_t mdb_ext_skip_fields(mdb_tile_ctx* ctx, const uint32_t* kh, uint32_t* pos) {
  if (!ctx || !ctx->rgn || !kh || !pos) return 1;
  const uint32_t flags = kh[KH_FLAGS];
  const uint64_t end = section_end(kh);
  uint32_t at = *pos, mask = 0xFFFFFFFFu;
  if (flags & (1u << 29)) {
    uint8_t b[4] = {};
    if (mdb_read_abs(ctx->rgn, at, b, 1) != 0) return 1;
    const uint32_t n = (b[0] & 1) ? 1 : (b[0] & 2) ? 2 : (b[0] & 4) ? 3 : 4;
    if (n > 1 && mdb_read_at(ctx->rgn, -1, b + 1, n - 1) != 0) return 1;
    const uint32_t v = le(b, n);
    mask = n == 1 ? v >> 1 : n == 2 ? v >> 2 : v >> 3;
    at += n;
  }
  uint32_t j = 0;
  for (uint32_t i = 0; i <= 28; ++i) {
    if (!(flags & (1u << i))) continue;
    const bool present = (mask >> j) & 1;
    const uint32_t code = j < 16 ? (kh[KH_SIZES1] >> (2 * j)) & 3 : (kh[KH_SIZES2] >> (2 * (j - 16))) & 3;
    ++j;
    if (!present) continue;
    if (code < 3) {
      at += code + 1;
    } else {
      uint32_t len = 0;
      if (mdb_varlen(ctx->rgn, &at, &len) != 0) return 1;
      if (uint64_t{at} + len > end) return 1;
      at += len;
    }
    if (at > end) return 1;
  }
  if (at > end) return 1;
  *pos = at;
  return 0;
}

void mdb_ext_skip_fixed(const uint32_t* kh, uint32_t* pos) {
  if (!kh || !pos) return;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < 16; ++i) sum += (kh[KH_FIXED] >> (2 * i)) & 3;
  *pos += sum;
}

void mdb_win_init(mdb_win* w, mdb_img_file* f, uint32_t start, uint8_t* buf, uint8_t len) {
  w->f = f;
  w->buf = buf;
  w->size = len;
  w->idx = len;
  w->base = w->lo = w->next = start;
}

int32_t mdb_win_read(mdb_win* w, void* dst, uint32_t n) {
  if (!w || !w->f || !w->buf || w->size == 0) return 1;
  uint8_t* out = static_cast<uint8_t*>(dst);
  while (n > 0) {
    if (w->idx >= w->size) {
      if (w->next >= w->f->size) return 1;
      const uint32_t rest = w->f->size - w->next;
      const uint32_t k = rest < w->size ? rest : w->size;
      const uint8_t at = static_cast<uint8_t>(w->size - k);
      if (mdb_read_abs(w->f, w->next, w->buf + at, k) != 0) return 1;
      w->idx = at;
      w->base = w->next - at;
      w->lo = w->next;
      w->next += k;
    }
    const uint32_t avail = w->size - w->idx, take = avail < n ? avail : n;
    memcpy(out, w->buf + w->idx, take);
    out += take;
    w->idx = static_cast<uint8_t>(w->idx + take);
    n -= take;
  }
  return 0;
}

void mdb_win_seek(mdb_win* w, uint32_t ofst) {
  if (ofst >= w->lo && ofst < w->next) {
    w->idx = static_cast<uint8_t>(ofst - w->base);
    return;
  }
  w->idx = w->size;
  w->lo = w->next = w->base = ofst;
}
