// Feature references, the area, line, point and map-tile attribute handlers and their dispatcher.
#include "mdb_ftr.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "mdb_area.h"
#include "mdb_db_lst.h"
#include "mdb_ftr_cat.h"
#include "mdb_ftr_lbl.h"
#include "mdb_img.h"
#include "mdb_lbl.h"
#include "mdb_lbl_prj.h"
#include "mdb_pnt.h"
#include "mdb_tile_get.h"
#include "hwm_pvg.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

namespace {

constexpr uint16_t NO_TILE = 0xFFFF;
constexpr int32_t NO_POS = static_cast<int32_t>(0xBFFFFFFFu);
constexpr uint32_t FLAG_PRODUCT = 0x400;
constexpr uint32_t PROD_READ_MAX = 500, PROD_TEXTS_AT = 8;
constexpr int32_t SMPHR_MS = 60000;
constexpr uint32_t OPT_MIXED = 0x800, OPT_UPPER = 0x1000;

mdb_tile_ctx g_shared;

uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t room(const mdb_attr_val* v) { return v && v->answer ? (v->size & 0xFFFF) : 0; }

void answer_bytes(mdb_attr_val* v, const void* data, uint32_t n, uint32_t* flags) {
  if (room(v) >= n) memcpy(v->answer, data, n);
  if (flags) *flags |= MDB_FTR_DONE;
}
void answer_i32x2(mdb_attr_val* v, int32_t a, int32_t b, uint32_t* flags) {
  const int32_t w[2] = {a, b};
  answer_bytes(v, w, sizeof w, flags);
}
void answer_i16(mdb_attr_val* v, int16_t a, uint32_t* flags) { answer_bytes(v, &a, sizeof a, flags); }

// A text cut to the answer buffer and shaped by options 0x800 and 0x1000.
void answer_text(mdb_attr_val* v, const char* text, uint32_t* flags, bool shaped) {
  const uint32_t n = room(v);
  if (n > 0) {
    char* out = static_cast<char*>(v->answer);
    snprintf(out, n, "%s", text ? text : "");
    if (shaped && (v->opts & OPT_MIXED)) mdb_lbl_mixed_case(out);
    if (shaped && (v->opts & OPT_UPPER)) mdb_lbl_upper(out);
  }
  if (flags) *flags |= MDB_FTR_DONE;
}

// The position packed into bytes 9 to 15 of an area or line reference of kinds 3 and 13, widened
// to 32 bits with its low 8 bits 0.
void packed_position(const mdb_ftr_ref* r, int32_t* lat, int32_t* lon) {
  *lat = static_cast<int32_t>(static_cast<uint32_t>(r->b[9]) << 24 | r->b[13] << 16 | r->b[12] << 8);
  *lon = static_cast<int32_t>(static_cast<uint32_t>(r->b[10]) << 24 | r->b[15] << 16 | r->b[14] << 8);
}

// What an area or a line answers about itself; read says whether its key named one.
struct shape_ftr {
  uint16_t type;
  uint8_t subtype;
  bool read;
  uint8_t cat_kind;   // the kind of its category texts
  uint8_t lbl_kind;   // the kind of its label request
  void* rec;          // the record read, for its label
  mdb_ext_rec extra;  // its extra field A (class 0 for none)
};

int32_t shape_attr(const mdb_ftr_ref* ref, const shape_ftr& f, uint32_t* flags, uint32_t code, mdb_attr_val* val,
                   mdb_tile_ctx* ctx);

uint16_t ref_tile_idx(const mdb_ftr_ref* r) { return static_cast<uint16_t>(r->b[10] | r->b[11] << 8); }

// The three texts of the tile's product record; false without one.
bool product_texts(uint16_t idx, char texts[3][PROD_READ_MAX + 1]) {
  const uint8_t* rec = mdb_tile_rec(idx);
  const mdb_lst_entry* first = mdb_lst_first(idx >> 13);
  if (!rec || !first) return false;
  const uint32_t pos = get32(rec + 12);
  const uint16_t sctr = static_cast<uint16_t>(first->prod[4] | first->prod[5] << 8);
  if (pos == 0xFFFFFFFFu || sctr == NO_TILE || sctr > 0x7FFF) return false;
  char path[16];
  snprintf(path, sizeof path, "%u:????????.MPS", static_cast<unsigned>(idx >> 13));
  mdb_img_file* f = nullptr;
  if (mdb_img_open(&f, path, static_cast<int16_t>(sctr)) != MDB_IMG_OK) return false;
  uint8_t head[3];
  uint8_t body[PROD_READ_MAX + 1] = {};
  bool ok = mdb_read_abs(f, pos, head, 3) == 0;
  uint32_t len = ok ? static_cast<uint32_t>(head[1] | head[2] << 8) : 0;
  if (len > PROD_READ_MAX) len = PROD_READ_MAX;
  ok = ok && len > PROD_TEXTS_AT && mdb_read_at(f, -1, body, len) == 0;
  mdb_img_close(&f);
  if (!ok) return false;
  uint32_t at = PROD_TEXTS_AT;
  for (int k = 0; k < 3; ++k) {
    uint32_t n = 0;
    while (at < len && body[at] != 0 && n < PROD_READ_MAX) texts[k][n++] = static_cast<char>(body[at++]);
    texts[k][n] = 0;
    if (at < len) ++at;
  }
  return true;
}

}  // namespace

mdb_tile_ctx* mdb_ftr_shared_ctx(void) { return &g_shared; }

int32_t mdb_ftr_ref_make(uint8_t kind, mdb_ftr_ref* ref, const mdb_ftr_desc* d) {
  if (!ref) return 1;
  memset(ref, 0, sizeof *ref);
  if (!d || (kind != MDB_KIND_POINT && kind != MDB_KIND_CLASS && kind != MDB_KIND_LINE && kind != MDB_KIND_AREA_POS &&
             kind != MDB_KIND_LINE_POS)) {
    put32(ref->b + 4, 0xFFFFFFFFu);
    return 1;
  }
  put32(ref->b, d->tile_id);
  put32(ref->b + 4, d->key);
  ref->b[8] = kind;
  if (kind == MDB_KIND_AREA_POS || kind == MDB_KIND_LINE_POS) {
    const uint32_t la = static_cast<uint32_t>(d->lat), lo = static_cast<uint32_t>(d->lon);
    ref->b[9] = static_cast<uint8_t>(la >> 24);
    ref->b[10] = static_cast<uint8_t>(lo >> 24);
    ref->b[12] = static_cast<uint8_t>(la >> 8);
    ref->b[13] = static_cast<uint8_t>(la >> 16);
    ref->b[14] = static_cast<uint8_t>(lo >> 8);
    ref->b[15] = static_cast<uint8_t>(lo >> 16);
  }
  return 0;
}

void mdb_ftr_ref_of_tile(uint16_t idx, mdb_ftr_ref* ref) {
  if (!ref) return;
  if (idx == NO_TILE) idx = mdb_tile_index_of_id(get32(ref->b));
  memset(ref, 0, sizeof *ref);
  if (!mdb_tile_rec(idx)) return;
  put32(ref->b, mdb_tile_id(idx));
  ref->b[8] = MDB_KIND_TILE;
  ref->b[10] = static_cast<uint8_t>(idx);
  ref->b[11] = static_cast<uint8_t>(idx >> 8);
}

uint32_t mdb_ftr_ref_tile_id(const mdb_ftr_ref* ref) { return ref ? get32(ref->b) : 0; }

char mdb_point_glyph(uint8_t kind, uint16_t code, uint8_t variant) {
  if (kind != MDB_KIND_POINT && kind != MDB_KIND_CLASS) return '&';
  switch (code) {
    case 0: case 20: case 21: case 30: case 31: case 40: return '%';
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: return '"';
    case 8: case 9: case 10: case 11: return '#';
    case 12: case 13: return '$';
    case 114: return variant == 0 ? '\xAD' : variant == 1 ? '\xAC' : '&';
    default: return code > 114 ? '%' : '&';
  }
}

int32_t mdb_tile_text(mdb_tile_ctx* ctx, char* text, uint32_t size, uint16_t idx) {
  if (!text || size == 0) return 1;
  text[0] = 0;
  if (!ctx || mdb_tile_select(ctx, idx) != 0 || !ctx->tre) return 1;
  const uint32_t avail = ctx->tre->size > ctx->tre_hdr_len ? ctx->tre->size - ctx->tre_hdr_len : 0;
  const uint32_t n = size - 1 < avail ? size - 1 : avail;
  if (n > 0 && mdb_read_abs(ctx->tre, ctx->tre_hdr_len, text, n) != 0) {
    text[0] = 0;
    return 1;
  }
  text[n] = 0;
  // The text ends at its NUL; a control byte is no text either (the tile's tree data follows).
  for (uint32_t i = 0; i < n; ++i)
    if (static_cast<uint8_t>(text[i]) < 0x20) {
      text[i] = 0;
      break;
    }
  return 0;
}

namespace {

// The label block walk as the 84-byte answer buffer carries it: block index, position, record
// count and number, the current record's end, its kind, whether its text goes on, its class, the
// text bytes copied, the result word and the text.
enum : uint32_t { BLK_IDX = 0, BLK_POS = 4, BLK_CNT = 8, BLK_NUM = 12, BLK_END = 16, BLK_KIND = 20, BLK_MORE = 21,
                  BLK_CLS = 22, BLK_COPIED = 24 };
constexpr uint32_t CLS_LBL_BLOCK = 12;

void blk_load(const uint8_t* a, mdb_lbl_blk_state* st) {
  st->blk = get32(a + BLK_IDX);
  st->pos = get32(a + BLK_POS);
  st->cnt = get32(a + BLK_CNT);
  st->num = get32(a + BLK_NUM);
  st->end = get32(a + BLK_END);
  st->kind = a[BLK_KIND];
  st->more = a[BLK_MORE] != 0;
  st->cls = a[BLK_CLS];
  st->copied = get32(a + BLK_COPIED);
}

void blk_store(const mdb_lbl_blk_state& st, int32_t result, uint8_t* a) {
  put32(a + BLK_IDX, st.blk);
  put32(a + BLK_POS, st.pos);
  put32(a + BLK_CNT, st.cnt);
  put32(a + BLK_NUM, st.num);
  put32(a + BLK_END, st.end);
  a[BLK_KIND] = st.kind;
  a[BLK_MORE] = st.more ? 1 : 0;
  a[BLK_CLS] = st.cls;
  a[BLK_CLS + 1] = 0;
  put32(a + BLK_COPIED, st.copied);
  put32(a + MDB_BLK_RESULT_AT, static_cast<uint32_t>(result));
}

}  // namespace

int32_t mdb_ftr_extra(const mdb_ext_rec* extra, uint32_t code, mdb_attr_val* val, uint32_t* flags, mdb_tile_ctx* ctx) {
  if (!extra || extra->cls == 0) return 0;
  if (code == 2) {
    answer_bytes(val, &extra->cls, 1, flags);
    return 0;
  }
  if ((code != 38 && code != 39) || extra->cls != CLS_LBL_BLOCK || room(val) < MDB_BLK_STATE_SIZE || !ctx) return 0;
  uint8_t* a = static_cast<uint8_t*>(val->answer);
  mdb_lbl_blk_state st{};
  if (code == 39) blk_load(a, &st);
  st.blk = code == 38 ? extra->value : st.blk;
  st.text = reinterpret_cast<char*>(a + MDB_BLK_TEXT_AT);
  st.text_size = MDB_BLK_STATE_SIZE - MDB_BLK_TEXT_AT;
  const int32_t r = code == 38 ? mdb_lbl_block_first(ctx, &st) : mdb_lbl_block_next(ctx, &st);
  if (r != 0) st.text[0] = 0;
  blk_store(st, r, a);
  if (flags) *flags |= MDB_FTR_DONE;
  return 0;
}

int32_t mdb_ftr_area_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx) {
  if (!ref || get32(ref->b) == 0 || (ref->b[8] != MDB_KIND_AREA && ref->b[8] != MDB_KIND_AREA_POS)) return 1;
  mdb_area_rec a{};
  a.key = get32(ref->b + 4);
  const int32_t got = ctx ? mdb_area_get(ctx, &a, 0) : 1;
  const bool read = got == 0 || got == 2;   // without its points
  const mdb_ext_rec extra = read ? ctx->ftr_extra : mdb_ext_rec{};
  return shape_attr(ref, {a.type, a.subtype, read, MDB_KIND_AREA_POS, MDB_LBL_REQ_AREA, &a, extra}, flags, code, val, ctx);
}

int32_t mdb_ftr_line_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx) {
  if (!ref || get32(ref->b) == 0 || (ref->b[8] != MDB_KIND_LINE && ref->b[8] != MDB_KIND_LINE_POS)) return 1;
  mdb_line_rec l{};
  l.key = get32(ref->b + 4);
  l.road = 0xFFFFFFFFu;
  const int32_t got = ctx ? mdb_line_get(ctx, &l, 0) : 1;
  const bool read = got == 0 || got == 2;   // without its points
  const mdb_ext_rec extra = read ? ctx->ftr_extra : mdb_ext_rec{};
  return shape_attr(ref, {l.type, l.subtype, read, MDB_KIND_LINE_POS, MDB_LBL_REQ_LINE, &l, extra}, flags, code, val, ctx);
}

int32_t mdb_ftr_point_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx) {
  if (!ref || get32(ref->b) == 0 || ref->b[8] != MDB_KIND_POINT) return 1;
  mdb_pnt_rec p{};
  p.key = get32(ref->b + 4);
  const bool read = ctx && mdb_point_get(ctx, &p) == 0;
  switch (code) {
    case 3: case 24: {
      char text[256] = "";
      const uint32_t n = room(val) < sizeof text ? room(val) : sizeof text;
      if (read && n > 0 && mdb_lbl_text(ctx, p.lbl, text, static_cast<uint16_t>(n), val->opts) != 0) text[0] = 0;
      answer_text(val, text, flags, false);
      return 0;
    }
    case 4: {
      const uint32_t w[3] = {read ? ctx->tile_id : 0, read ? p.key : 0xFFFFFFFFu, read ? uint32_t{MDB_KIND_POINT} : 0};
      answer_bytes(val, w, sizeof w, flags);
      return 0;
    }
    case 10: answer_i32x2(val, read ? p.lat : NO_POS, read ? p.lon : NO_POS, flags); return 0;
    case 11: {
      const char g[2] = {read ? mdb_point_glyph(MDB_KIND_POINT, p.type, p.subtype) : mdb_point_glyph(MDB_KIND_CLASS, 266, 255), 0};
      answer_bytes(val, g, sizeof g, flags);
      return 0;
    }
    case 26: case 28: answer_text(val, mdb_category_text(MDB_KIND_POINT, p.type), flags, true); return 0;
    case 27: answer_i16(val, read ? static_cast<int16_t>(p.type) : int16_t{-1}, flags); return 0;
    case 5: case 33: answer_text(val, "", flags, false); return 0;
    default: return 0;
  }
}

int32_t mdb_ftr_class_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx) {
  if (!ref || get32(ref->b) == 0 || (ref->b[8] != MDB_KIND_CLASS && ref->b[8] != MDB_KIND_CLASS_NONE)) return 1;
  const uint8_t kind = ref->b[8];
  mdb_pnt_rec p{};
  p.key = get32(ref->b + 4);
  const bool read = kind == MDB_KIND_CLASS && ctx && mdb_point_get(ctx, &p) == 0;
  const mdb_ext_rec extra = read ? ctx->ftr_extra : mdb_ext_rec{};
  switch (code) {
    case 10:
      if (read) answer_i32x2(val, p.lat, p.lon, flags);
      return 0;
    case 11:
      if (read) {
        const char g[2] = {mdb_point_glyph(kind, p.type, p.subtype), 0};
        answer_bytes(val, g, sizeof g, flags);
      }
      return 0;
    case 25:
      if (read) answer_bytes(val, &p.subtype, 1, flags);
      return 0;
    case 27:
      if (read) answer_i16(val, static_cast<int16_t>(p.type), flags);
      return 0;
    case 26: case 28:
      if (read) answer_text(val, mdb_category_text(kind, p.type), flags, true);
      return 0;
    case 24: {
      // The point's label, or its category text when it has none and the options ask for it; a
      // class without a feature has no label.
      char text[256] = "";
      const uint32_t n = room(val) < sizeof text ? room(val) : sizeof text;
      if (read && n > 0) mdb_lbl_read(ctx, &p, MDB_LBL_REQ_POINT, val->opts, text, static_cast<uint16_t>(n));
      answer_text(val, text, flags, false);
      return 0;
    }
    case 7: case 8:
      if (flags) *flags |= MDB_FTR_DONE;
      return 0;
    default: return mdb_ftr_extra(&extra, code, val, flags, ctx);
  }
}

namespace {

int32_t shape_attr(const mdb_ftr_ref* ref, const shape_ftr& f, uint32_t* flags, uint32_t code, mdb_attr_val* val,
                   mdb_tile_ctx* ctx) {
  switch (code) {
    case 10: {
      int32_t lat = NO_POS, lon = 0;
      if (ref->b[8] == f.cat_kind) packed_position(ref, &lat, &lon);
      answer_i32x2(val, lat, lon, flags);
      return 0;
    }
    case 11: {
      const char g[2] = {mdb_point_glyph(ref->b[8], f.type, f.subtype), 0};
      answer_bytes(val, g, sizeof g, flags);
      return 0;
    }
    case 24: {
      char text[256] = "";
      const uint32_t n = room(val) < sizeof text ? room(val) : sizeof text;
      if (f.read && n > 0) mdb_lbl_read(ctx, f.rec, f.lbl_kind, val->opts, text, static_cast<uint16_t>(n));
      answer_text(val, text, flags, false);
      return 0;
    }
    case 25: {
      const uint8_t b = f.read ? f.subtype : 255;
      answer_bytes(val, &b, 1, flags);
      return 0;
    }
    case 26: case 28: answer_text(val, f.read ? mdb_category_text(f.cat_kind, f.type) : "", flags, true); return 0;
    case 27: answer_i16(val, f.read ? static_cast<int16_t>(f.type) : int16_t{-1}, flags); return 0;
    default:
      // Only a feature with a classed extra value answers more.
      return f.extra.cls >= 2 ? mdb_ftr_extra(&f.extra, code, val, flags, ctx) : 0;
  }
}

}  // namespace

int32_t mdb_ftr_tile_attr(const mdb_ftr_ref* ref, uint32_t* flags, uint32_t code, mdb_attr_val* val, mdb_tile_ctx* ctx) {
  if (!ref || get32(ref->b) == 0 || (ref->b[8] != MDB_KIND_TILE && ref->b[8] != MDB_KIND_TILE2)) return 1;
  const uint16_t idx = ref_tile_idx(ref);
  const uint8_t* rec = mdb_tile_rec(idx);
  if (!rec || code < 12 || code > 24) return 1;
  const uint32_t tflags = mdb_tile_flag_bits(idx, 0, 32);
  const bool product = (tflags & FLAG_PRODUCT) != 0;
  mdb_img_vol_info vi;
  const bool have_vi = mdb_img_get_vol_info(idx >> 13, &vi) == 0;
  static char texts[3][PROD_READ_MAX + 1];
  const bool need_prod = code == 18 || code == 20 || ((code == 19 || code == 24) && product);
  const bool have_prod = need_prod && product && product_texts(idx, texts);
  char buf[MDB_IMG_DESC_LEN + 1] = "";
  switch (code) {
    case 12:
      if (have_vi) mdb_lbl_date(static_cast<uint8_t>(vi.hdr_word_b & 0xFF), static_cast<uint8_t>(vi.hdr_word_b >> 8), buf, sizeof buf);
      answer_text(val, buf, flags, true);
      return 0;
    case 13: {
      char t[256] = "";
      mdb_tile_text(ctx, t, room(val) < sizeof t ? room(val) : sizeof t, idx);
      answer_text(val, t, flags, false);
      return 0;
    }
    case 14: {
      const uint8_t b = mdb_tile_listed(idx) ? 1 : 0;
      answer_bytes(val, &b, 1, flags);
      return 0;
    }
    case 15: {
      const uint16_t c = mdb_tile_type_class(static_cast<uint16_t>(rec[28] | rec[29] << 8));
      answer_bytes(val, &c, 2, flags);
      return 0;
    }
    case 16: answer_bytes(val, &tflags, 4, flags); return 0;
    case 17: {
      const uint16_t t = static_cast<uint16_t>(rec[28] | rec[29] << 8);
      answer_bytes(val, &t, 2, flags);
      return 0;
    }
    case 18: case 20:
      if (have_prod) answer_text(val, texts[code == 18 ? 2 : 0], flags, true);
      return 0;
    case 19: case 24:
      if (product || !have_vi) {
        if (code == 24 && mdb_tile_on_base(idx)) answer_text(val, "Basemap", flags, false);
        else if (have_prod) answer_text(val, texts[1], flags, true);
        return 0;
      } else {
        char t[256] = "";
        mdb_tile_text(ctx, t, room(val) < sizeof t ? room(val) : sizeof t, idx);
        if (t[0] == 0) snprintf(t, sizeof t, "%.*s", static_cast<int>(MDB_IMG_DESC_LEN), vi.desc);
        answer_text(val, t, flags, false);
        return 0;
      }
    case 21:
      if (have_vi) snprintf(buf, sizeof buf, "%.*s", static_cast<int>(MDB_IMG_DESC_LEN), vi.desc);
      answer_text(val, buf, flags, false);
      return 0;
    default: return 1;
  }
}

int32_t mdb_product_name_query(uint32_t code, mdb_attr_val* val) {
  if (code != 6) return 1;
  const uint32_t opts = val ? val->opts : 0;
  const uint32_t first = (opts & 0x20) ? 1 : 0, last = (opts & 0x10) ? 0 : MDB_LST_VOL_CNT - 1;
  for (uint32_t vol = first; vol <= last; ++vol)
    for (const mdb_lst_entry* e = mdb_lst_first(vol); e; e = mdb_lst_next(e)) {
      if ((e->prod[1] & 0x07) == 0) continue;
      const uint32_t ref = get32(e->prod + 16), id = get32(e->prod + 20);
      char text[102] = "";
      const uint16_t idx = mdb_tile_index_of_id(id);
      if (idx != NO_TILE && mdb_tile_select(&g_shared, idx) == 0)
        mdb_lbl_text(&g_shared, ref, text, 102, opts & ~0x30u);
      char out[110];
      const char* sep = strchr(text, 0x1F);
      if (sep) snprintf(out, sizeof out, "%s, %.*s", sep + 1, static_cast<int>(sep - text), text);
      else snprintf(out, sizeof out, "%s", text);
      answer_text(val, out, nullptr, false);
      return 0;
    }
  answer_text(val, "", nullptr, false);
  return 0;
}

int32_t mdb_req_rgn_info(char* buf, uint16_t rgn) {
  if (!buf) return 1;
  mdb_attr_val v{MDB_IMG_DESC_LEN, rgn == 7 ? 0x10u : rgn == 25 ? 0x20u : 0u, buf};
  if (TSK_pvg_reserve_smphr(MDB_LST_SMPHR, SMPHR_MS) != TSK_OK) {
    buf[0] = 0;
    return 1;
  }
  const int32_t r = mdb_product_name_query(6, &v);
  TSK_pvg_release_smphr(MDB_LST_SMPHR);
  return r;
}

void mdb_get_rgn25_dates(mdb_date* a, mdb_date* b) {
  uint8_t d[4] = {};
  const bool ok = HWM_pvg_read_rgn(25, 32, sizeof d, d) == 0;
  mdb_date* out[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    if (!out[i]) continue;
    const uint16_t w = static_cast<uint16_t>(d[2 * i] | d[2 * i + 1] << 8);
    *out[i] = ok ? mdb_date{static_cast<uint8_t>(w >> 12), static_cast<uint8_t>((w >> 7) & 0x1F),
                            static_cast<int16_t>(2000 + (w & 0x7F))}
                 : mdb_date{0, 0, -1};
  }
}

namespace {

// What a request answers when no handler supplies a value: by its code, in the answer buffer a
// of n bytes (a value that does not fit is left out).
void default_answer(uint32_t code, uint8_t* a, uint32_t n) {
  const auto words = [&](std::initializer_list<uint32_t> w) {
    if (n < 4 * w.size()) return;
    uint32_t i = 0;
    for (uint32_t x : w) put32(a + 4 * i++, x);
  };
  const auto half = [&](uint16_t v) {
    if (n >= 2) a[0] = static_cast<uint8_t>(v), a[1] = static_cast<uint8_t>(v >> 8);
  };
  switch (code) {
    case 4: case 31: words({0, 0xFFFFFFFFu, 0}); return;
    case 10: case 37: words({static_cast<uint32_t>(NO_POS)}); return;
    case 11: if (n >= 2) a[0] = '&', a[1] = 0; return;
    case 15: half(9); return;
    case 16: case 35: words({0}); return;
    case 25: a[0] = 255; return;
    case 27: half(0xFFFF); return;
    case 30: half(1); return;
    case 36: words({0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu}); return;
    case 38: case 39:
      // The label block's state: its text cleared (38 also the record count) and the read's
      // result word 1, until a block is read.
      if (code == 38 && n > 21) a[21] = 0;
      if (n > 32) a[32] = 0;
      if (n >= 32) put32(a + 28, 1);
      return;
    default: a[0] = 0; return;
  }
}

}  // namespace

int32_t mdb_ftr_request(const mdb_ftr_ref* ref, uint32_t code, mdb_attr_val* val) {
  if (room(val) > 0) {
    default_answer(code, static_cast<uint8_t*>(val->answer), room(val));
  }
  const bool no_feature = !ref || get32(ref->b) == 0;
  if (no_feature && code != 6) return 1;
  if (TSK_pvg_reserve_smphr(MDB_LST_SMPHR, SMPHR_MS) != TSK_OK) return 1;
  if (no_feature) {
    const int32_t r = mdb_product_name_query(code, val);
    TSK_pvg_release_smphr(MDB_LST_SMPHR);
    return r;
  }
  uint32_t flags = 0;
  int32_t r = 1;
  const uint8_t kind = ref->b[8];
  const uint16_t idx = kind == MDB_KIND_TILE || kind == MDB_KIND_TILE2 ? ref_tile_idx(ref) : mdb_tile_index_of_id(get32(ref->b));
  if (idx != NO_TILE) {
    if (kind == MDB_KIND_TILE || kind == MDB_KIND_TILE2) r = mdb_ftr_tile_attr(ref, &flags, code, val, &g_shared);
    else if (mdb_tile_select(&g_shared, idx) != 0) r = 0;
    else if (kind == MDB_KIND_POINT) r = mdb_ftr_point_attr(ref, &flags, code, val, &g_shared);
    else if (kind == MDB_KIND_CLASS) r = mdb_ftr_class_attr(ref, &flags, code, val, &g_shared);
    else if (kind == MDB_KIND_AREA || kind == MDB_KIND_AREA_POS) r = mdb_ftr_area_attr(ref, &flags, code, val, &g_shared);
    else if (kind == MDB_KIND_LINE || kind == MDB_KIND_LINE_POS) r = mdb_ftr_line_attr(ref, &flags, code, val, &g_shared);
  }
  TSK_pvg_release_smphr(MDB_LST_SMPHR);
  return r;
}
