// The map-database routines over the task's own copy of the map tile reader: each handle keeps
// a tile context of its own, opened by container path with the map tile index of its subfile
// hints; the handle's filters, box and resolution go into the context's walk before each
// iteration, and a label is read from the label offset of the area or line record the client
// sends back.
#include <algorithm>
#include <cstring>

#include "mapdb.h"
#include "mdb_area.h"
#include "mdb_iter.h"
#include "mdb_lbl.h"
#include "mdb_tile.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { AREA_HEAD = 32, LINE_HEAD = 36, PT_SIZE = 8, AREA_LBL_AT = 8, LINE_LBL_AT = 12 };
enum : uint8_t { KIND_AREA = 0, KIND_LINE = 2 };
enum : int32_t { NOT_OPEN = 1 };

mdb_tile_ctx g_tc[MDB_HNDLS];

mdb_tile_ctx* ctx_of(const mdb_hndl* h) {
  for (uint32_t i = 0; i < MDB_HNDLS; ++i)
    if (mdb_hndl_get(i) == h) return &g_tc[i];
  return nullptr;
}

bool is_open(const mdb_tile_ctx* c) { return c && c->tile_id != 0; }

// A filter that has not been set passes every feature.
mdb_type_filter filter_of(const mdb_fltr_ref& f) {
  if (!f.set) return mdb_type_filter{nullptr, 0, 0, nullptr};
  const uint16_t n = std::min<uint16_t>(f.cnt, MDB_FLTR_TYPES);
  return mdb_type_filter{f.types, n, 1, reinterpret_cast<const uint32_t*>(f.subtypes)};
}

void set_walk(mdb_tile_ctx* c, const mdb_hndl* h, uint32_t kind) {
  c->iter.filt[kind] = filter_of(kind == MDB_FILT_AREAS ? h->area_fltr : h->line_fltr);
  c->iter.query = mdb_box{h->box[0], h->box[1], h->box[2], h->box[3]};
}

// The largest point count that fits the caller's record of cap bytes.
uint16_t fit(uint16_t limit, uint32_t head, uint32_t cap) {
  const uint32_t room = cap > head ? (cap - head) / PT_SIZE : 0;
  return static_cast<uint16_t>(std::min<uint32_t>(limit, room));
}

int32_t tile_open(mdb_hndl* h, const char* name, const char* sort, uint16_t tile_idx) {
  mdb_tile_ctx* c = ctx_of(h);
  if (!c || !name) return NOT_OPEN;
  return mdb_tile_open(c, name, sort ? sort : "", tile_idx);
}

void tile_close(mdb_hndl* h) {
  if (mdb_tile_ctx* c = ctx_of(h)) mdb_tile_close(c);
}

uint8_t tile_rsltn(mdb_hndl* h, uint8_t rsltn) {
  mdb_tile_ctx* c = ctx_of(h);
  return is_open(c) ? mdb_level_for_res(c, rsltn) : 0;
}

// One step of a walk of areas or lines: the handle's filter and box into the context's walk, the
// record filled up to the points that fit the caller's bytes.
template <typename Rec, int32_t (*First)(mdb_tile_ctx*, Rec*, uint16_t), int32_t (*Next)(mdb_tile_ctx*, Rec*, uint16_t)>
int32_t tile_walk(mdb_hndl* h, uint32_t kind, uint32_t head, bool first, uint16_t limit, uint8_t* rec, uint32_t cap,
                  uint32_t* n_pts) {
  *n_pts = 0;
  mdb_tile_ctx* c = ctx_of(h);
  if (!is_open(c)) return NOT_OPEN;
  set_walk(c, h, kind);
  Rec* r = reinterpret_cast<Rec*>(rec);
  const uint16_t max = fit(limit, head, cap);
  const int32_t res = first ? First(c, r, max) : Next(c, r, max);
  if (res == 0 || res == 2) *n_pts = r->cnt;
  return res;
}

int32_t tile_area(mdb_hndl* h, bool first, uint16_t limit, uint8_t* rec, uint32_t cap, uint32_t* n_pts) {
  return tile_walk<mdb_area_rec, mdb_area_first, mdb_area_next>(h, MDB_FILT_AREAS, AREA_HEAD, first, limit, rec, cap,
                                                                n_pts);
}

int32_t tile_line(mdb_hndl* h, bool first, uint16_t limit, uint8_t* rec, uint32_t cap, uint32_t* n_pts) {
  return tile_walk<mdb_line_rec, mdb_line_first, mdb_line_next>(h, MDB_FILT_LINES, LINE_HEAD, first, limit, rec, cap,
                                                                n_pts);
}

// ftr holds the first 40 bytes of an area (kind 0) or a line (kind 2) record; opts are the
// label options.
int32_t tile_lbl(mdb_hndl* h, const uint8_t* ftr, uint8_t kind, uint16_t len, uint32_t opts, char* text,
                 uint32_t cap) {
  if (cap) text[0] = 0;
  mdb_tile_ctx* c = ctx_of(h);
  if (!is_open(c)) return NOT_OPEN;
  if (kind != KIND_AREA && kind != KIND_LINE) return 3;   // no label of that kind
  const uint32_t ofst = utl_get_le32(ftr + (kind == KIND_AREA ? AREA_LBL_AT : LINE_LBL_AT));
  const uint16_t n = static_cast<uint16_t>(std::min<uint32_t>(len, cap));
  return n ? mdb_lbl_text(c, ofst, text, n, opts) : 0;
}

}  // namespace

extern "C" const mdb_ses_ops* mdb_ses_tile_ops(void) {
  static const mdb_ses_ops OPS = {tile_open, tile_close, tile_rsltn, tile_area, tile_line, tile_lbl};
  return &OPS;
}

extern "C" void mdb_ses_tile_reset(void) {
  for (mdb_tile_ctx& c : g_tc) {
    mdb_tile_close(&c);
    memset(&c, 0, sizeof c);
  }
}
