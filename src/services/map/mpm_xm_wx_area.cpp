// The weather areas and tracks of the weather page view: AIRMET and SIGMET outlines with their
// pointer test, county warnings, the freezing-level contours with their labels, and the cyclone
// tracks.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hwm_pvg.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

enum : uint32_t {
  AREA_ITEM = 17,
  COUNTY_REC = 46,
  CYCLONE_REC = 20,
  TRACK_PT = 12,
  FRZ_LEVELS = 10,
  // A level block is 1,024 start points of 8 bytes, 1,024 end points of 8 bytes and a 16-bit
  // segment count: 8192 + 8192 + 2 = 16386.
  FRZ_BLOCK = 16386,
  FRZ_SEGS = 1024,
  FRZ_LBL_MAX = 32,
  SIGMET_SYM = 215,
  SIGMET_SYM_HL = 216,
  STORM_SYM = 214,
  HITS = 4,
  AIRMET_KINDS = 5,
};

// The two limits are exclusive bounds on the end of the item table. A SIGMET table at offset 5400
// with 255 items of 17 bytes would end at 9735 and is refused.
constexpr uint32_t AIRMET_LIMIT = 28673, SIGMET_LIMIT = 9729, SIGMET_PTS_MAX = 9727;

// The set refers to the product's own memory and copies none of it, so it may be used only while
// the guard that was held during area_access is alive.
struct area_set {
  mpm_wx_prod p;
  uint8_t count;
  bool airmet;
};

// Access and size check of the AIRMET (7) or SIGMET (6) product.
bool area_access(mpm_view* v, uint32_t n, area_set* a) {
  // The caller must already hold the product's semaphore. The view's rules are asked first, so a
  // view that does not draw the product never touches its data. Bytes 0 to 2 of the header are the
  // product's day, hour and minute; byte 3 is the item count.
  if (!mpm_xm_wx_page(v) || !mpm_xm_wx_us_ok(v) || !mpm_xm_wx_drawn_in(v, n)) return false;
  if (!mpm_xm_wx_state(n) || !mpm_xm_wx_valid(n) || !mpm_xm_wx_locate(n, &a->p) || !a->p.has(0, 4)) return false;
  a->count = a->p.u8(3);
  a->airmet = n == WX_AIRMET;
  const uint64_t end = uint64_t{a->count} * AREA_ITEM + a->p.blk0;
  return end < (a->airmet ? AIRMET_LIMIT : SIGMET_LIMIT) && end <= a->p.size;
}

// The points of item i (count 0 when it cannot be read).
struct item {
  uint8_t kind;
  uint32_t count;
  uint64_t at;   // first point's offset in the product
};
bool item_of(const area_set& a, uint32_t i, item* it) {
  // An item record holds its kind at byte 0, the length of its points in bytes at 1 and their
  // offset within the second table at 5. A length of 40 means 5 points, and a remainder below 8
  // bytes is dropped.
  const uint64_t rec = a.p.blk0 + uint64_t{AREA_ITEM} * i;
  it->kind = a.p.u8(rec);
  const uint32_t len = a.p.u32(rec + 1);
  it->at = uint64_t{a.p.blk1} + a.p.u32(rec + 5);
  it->count = len / 8;
  if (!a.airmet && it->at > SIGMET_PTS_MAX) return false;   // ends the SIGMET drawing
  // Points that run past the product set the count to 0, which makes item_drawn skip just this
  // item. A false return is stronger: callers leave their loop.
  if (!a.p.has(it->at, uint64_t{it->count} * 8)) it->count = 0;
  return true;
}
// The kind test keeps the lookups in AIRMET_COLOURS inside the table, so an item must pass here
// before it is drawn. A SIGMET's kind is not examined.
bool item_drawn(const area_set& a, const item& it) { return it.count > 0 && (!a.airmet || it.kind < AIRMET_KINDS); }
int32_t pt_lat(const area_set& a, const item& it, uint32_t k) { return a.p.i32(it.at + 8 * k); }
// The complement turns the sign of the stored longitude round: 1000 becomes -1001. Unlike a
// negation it cannot overflow, since INT32_MIN becomes INT32_MAX.
int32_t pt_lon(const area_set& a, const item& it, uint32_t k) { return ~a.p.i32(it.at + 8 * k + 4); }

// The polygon pointer test of one item: hit, and the extent measured as the test does.
bool item_hit(mpm_view* v, const area_set& a, const item& it, int64_t* extent) {
  const int32_t px = v->ptr_sx, py = v->ptr_sy;
  int16_t x0 = 0, y0 = 0;
  mpm_xm_wx_scrn(v, pt_lat(a, it, 0), pt_lon(a, it, 0), &x0, &y0);
  // A single point is hit within 10 pixels, the radius of the circle that draw_airmet_item draws
  // for it. Its extent of -1 is only a placeholder, as area_hits does not compare points by
  // extent.
  if (it.count == 1) {
    const double dx = x0 - px, dy = y0 - py;
    *extent = -1;
    return std::sqrt(dx * dx + dy * dy) < 10.0;
  }
  int32_t minx = 0, miny = 0, maxx = -1, maxy = -1;
  uint32_t crossings = 0;
  int16_t bx0 = x0, by0 = y0, bx1 = x0, by1 = y0;
  for (uint32_t k = 0; k < it.count; ++k) {
    int16_t ax, ay, bx, by;
    mpm_xm_wx_scrn(v, pt_lat(a, it, k), pt_lon(a, it, k), &ax, &ay);
    // The last point is joined to the first, so the outline is closed whether or not the product
    // repeats its first point.
    const uint32_t nk = k + 1 < it.count ? k + 1 : 0;
    mpm_xm_wx_scrn(v, pt_lat(a, it, nk), pt_lon(a, it, nk), &bx, &by);
    if (k == 0) bx1 = bx, by1 = by;
    for (int32_t x : {int32_t{ax}, int32_t{bx}}) minx = x < minx ? x : minx, maxx = x > maxx ? x : maxx;
    for (int32_t y : {int32_t{ay}, int32_t{by}}) miny = y < miny ? y : miny, maxy = y > maxy ? y : maxy;
    if (ay == by) continue;
    // One end counts as at or below the pointer's row and the other as strictly above, so a corner
    // lying exactly on the row is counted once. With the pointer at 100, the edge from 90 to 100
    // counts and the edge from 100 to 110 does not.
    if ((ay >= py && by < py) || (by >= py && ay < py)) {
      // The crossing is found by interpolation: from (0, 90) to (20, 110) with the pointer's row
      // at 100, cx is 10. Only crossings at the pointer or to its right are counted.
      const int32_t cx = static_cast<int32_t>(ax + static_cast<double>(py - ay) * (bx - ax) / (by - ay));
      if (cx >= px) ++crossings;
    }
  }
  *extent = int64_t{maxx - minx} * (maxy - miny);
  // Two points enclose nothing, and their two coinciding edges would always give an even count.
  // The box around the line with a margin is used instead: for x from 10 to 50, pointer columns 6
  // to 54 hit.
  if (it.count == 2) {
    const int32_t l = bx0 < bx1 ? bx0 : bx1, r = bx0 < bx1 ? bx1 : bx0;
    const int32_t t = by0 < by1 ? by0 : by1, b = by0 < by1 ? by1 : by0;
    return px > l - 5 && px < r + 5 && py > t - 5 && py < b + 5;
  }
  // An odd number of crossings means the pointer is inside.
  return crossings & 1;
}

// The pointer test of a product: the hits (best first) in the view's list; the best or -1.
int32_t area_hits(mpm_view* v, const area_set& a) {
  // The list is cleared before the test, so entries from an earlier pointer position cannot
  // survive when nothing is hit.
  for (int16_t& h : v->wx_hits) h = -1;
  v->wx_hit_cnt = 0;
  int32_t best = -1;
  int64_t kept = 0;
  for (uint32_t i = 0; i < a.count; ++i) {
    item it{};
    if (!item_of(a, i, &it)) break;
    if (!item_drawn(a, it)) continue;
    int64_t extent = 0;
    if (!item_hit(v, a, it, &extent)) continue;
    // Only the first four hits are listed, but the search for the best one goes on through all
    // items.
    if (v->wx_hit_cnt < HITS) v->wx_hits[v->wx_hit_cnt++] = static_cast<int16_t>(i);
    // A point becomes the best hit without a comparison and leaves kept alone. If the first hit is
    // a point, kept is still 0 and no later polygon can go below it. Among polygons the smaller
    // extent wins, and on a tie the earlier one stays.
    if (it.count == 1) {
      best = static_cast<int32_t>(i);
    } else if (best < 0 || extent < kept) {
      best = static_cast<int32_t>(i);
      kept = extent;
    }
  }
  if (best < 0) return -1;
  for (uint32_t k = 0; k < v->wx_hit_cnt; ++k) {
    if (v->wx_hits[k] != best) continue;
    // The best hit changes places with the first: 2, 5, 7 with 7 as the best becomes 7, 5, 2.
    v->wx_hits[k] = v->wx_hits[0];
    v->wx_hits[0] = static_cast<int16_t>(best);
    return best;
  }
  // Reached when the best hit came after the list was full. It replaces the first entry and the
  // count stays at four.
  v->wx_hits[0] = static_cast<int16_t>(best);
  return best;
}

void outline(mpm_view* v, GFX_ctx* ctx, const area_set& a, const item& it) {
  for (uint32_t k = 0; k < it.count; ++k) {
    // Edges are clipped and drawn one by one, so an outline that leaves the view and returns does
    // not gain a false edge along the way. The line settings are those the caller put in the
    // canvas.
    const uint32_t nk = k + 1 < it.count ? k + 1 : 0;
    if (it.count == 2 && k == 1) break;   // a line has one edge
    mpm_xm_wx_edge(v, ctx, pt_lat(a, it, k), pt_lon(a, it, k), pt_lat(a, it, nk), pt_lon(a, it, nk));
  }
}

// Each pattern has as many words as the line width it is used with: 3 and 5 for AIRMETs, 4 and 6
// for SIGMETs. Change a width and its pattern together.
const uint32_t AIRMET_PAT3[3] = {0x11331133, 0x11331133, 0x11331133};
const uint32_t AIRMET_PAT5[5] = {0x11331133, 0x11331133, 0x11331133, 0x11331133, 0x11331133};
const uint32_t SIGMET_PAT4[4] = {0, 0x0F0F0F0F, 0x0F0F0F0F, 0};
const uint32_t SIGMET_PAT6[6] = {0, 0x0F0F0F0F, 0x0F0F0F0F, 0x0F0F0F0F, 0x0F0F0F0F, 0};
const uint16_t AIRMET_COLOURS[AIRMET_KINDS] = {41, 43, 40, 42, 11};

void draw_airmet_item(mpm_view* v, GFX_ctx* ctx, const area_set& a, const item& it, bool hl) {
  int16_t x, y;
  mpm_xm_wx_scrn(v, pt_lat(a, it, 0), pt_lon(a, it, 0), &x, &y);
  // Each outline is drawn twice. This first pass, in colour 0 and one pixel wider than the second,
  // remains visible as a border around the dashed coloured line: 4 against 3, or 6 against 5 when
  // highlighted.
  ctx->line_mode = 2;
  ctx->pen_width = ctx->pen_height = hl ? 6 : 4;
  ctx->bg_color = GFX_NONE;
  ctx->fg_color = 0;
  ctx->line_width = 1;
  if (it.count == 1)
    GFX_circle(ctx, x, y, 10, 0);
  else
    outline(v, ctx, a, it);
  ctx->line_mode = 4;
  ctx->dashes = hl ? AIRMET_PAT5 : AIRMET_PAT3;
  ctx->line_width = hl ? 5 : 3;
  ctx->bg_color = 0;
  // The kind is used as an index without a check here, so callers must have passed the item
  // through item_drawn.
  ctx->fg_color = AIRMET_COLOURS[it.kind];
  ctx->fill_fg = ctx->fill_bg = 0;
  ctx->pen_width = ctx->pen_height = 1;
  if (it.count == 1)
    GFX_circle(ctx, x, y, 10, 0);
  else
    outline(v, ctx, a, it);
}

void draw_sigmet_item(mpm_view* v, GFX_ctx* ctx, const area_set& a, const item& it, bool hl) {
  int16_t x, y;
  mpm_xm_wx_scrn(v, pt_lat(a, it, 0), pt_lon(a, it, 0), &x, &y);
  if (it.count == 1) {
    mpm_blit_sym(ctx, BMP_get_bm_def(hl ? SIGMET_SYM_HL : SIGMET_SYM), BMP_get_xfrm(SIGMET_SYM), x, y, 1);
    return;
  }
  ctx->line_mode = 4;
  ctx->bg_color = 0;
  ctx->fg_color = 12;
  ctx->line_width = hl ? 6 : 4;
  ctx->dashes = hl ? SIGMET_PAT6 : SIGMET_PAT4;
  outline(v, ctx, a, it);
}

void draw_areas(mpm_view* v, GFX_ctx* ctx, uint32_t n, uint8_t hilite) {
  if (!v || !ctx) return;
  // The guard is created before the access checks and lives until the function returns, so the
  // product cannot be exchanged under the drawing by anyone who respects the semaphore.
  mpm_wx_lock lock(n);
  area_set a{};
  if (!lock.held() || !area_access(v, n, &a)) return;
  GFX_ctx saved = *ctx;
  if (hilite) {
    // The highlight repeats the pointer test under the present lock and does not trust an index
    // stored earlier, because the product may have been replaced since. This also renews the
    // view's hit list.
    const int32_t best = area_hits(v, a);
    item it{};
    if (best >= 0 && item_of(a, static_cast<uint32_t>(best), &it) && item_drawn(a, it)) {
      if (a.airmet)
        draw_airmet_item(v, ctx, a, it, true);
      else
        draw_sigmet_item(v, ctx, a, it, true);
    }
  } else {
    for (uint32_t i = 0; i < a.count; ++i) {
      item it{};
      if (!item_of(a, i, &it)) break;
      if (!item_drawn(a, it)) continue;
      if (a.airmet)
        draw_airmet_item(v, ctx, a, it, false);
      else
        draw_sigmet_item(v, ctx, a, it, false);
    }
  }
  *ctx = saved;
}

const char* const AIRMET_TEXTS[AIRMET_KINDS] = {"AIRMET - LOW VISIBILITY / CEILINGS", "AIRMET - TURBULENCE",
                                                "AIRMET - ICING", "AIRMET - MOUNTAIN OBSCURATION",
                                                "AIRMET - STRONG SURFACE WINDS"};

bool area_at_ptr(mpm_view* v, uint32_t n, char* text, uint32_t size) {
  // The text and the hit list are emptied before anything can fail, so every false return leaves
  // an empty text and no hits.
  if (text && size) text[0] = 0;
  if (!v) return false;
  for (int16_t& h : v->wx_hits) h = -1;
  v->wx_hit_cnt = 0;
  mpm_wx_lock lock(n);
  area_set a{};
  if (!lock.held() || !area_access(v, n, &a)) return false;
  const int32_t best = area_hits(v, a);
  if (best < 0) return false;
  if (text && size) {
    const char* t = "";
    // Several hits get a general text, since one item's text would hide the others. The best
    // item's own text is looked up only when it is the single hit.
    if (v->wx_hit_cnt > 1) {
      t = a.airmet ? "Multiple AIRMETs" : "Multiple SIGMETs";
    } else if (!a.airmet) {
      t = "SIGMET";
    } else {
      item it{};
      if (item_of(a, static_cast<uint32_t>(best), &it) && it.kind < AIRMET_KINDS) t = AIRMET_TEXTS[it.kind];
    }
    snprintf(text, size, "%s", t);
  }
  return true;
}

// ---- county warnings ----
const uint16_t COUNTY_SYMS[4] = {242, 241, 240, 240};
// The entries run parallel to COUNTY_SYMS and are indexed by the record's kind byte; kinds 2 and 3
// share one symbol and differ only in this text.
const char* const COUNTY_KINDS[4] = {"TORNADO", "SEVERE T-STORM", "FLOODING", "FLASH FLOODING"};

bool county_access(mpm_view* v, mpm_wx_prod* p, uint16_t* count) {
  if (!mpm_xm_wx_page(v) || !mpm_xm_wx_drawn_in(v, WX_COUNTY)) return false;
  if (!mpm_xm_wx_state(WX_COUNTY) || !mpm_xm_wx_valid(WX_COUNTY) || !mpm_xm_wx_locate(WX_COUNTY, p)) return false;
  if (!p->has(0, 5)) return false;
  *count = p->u16(3);
  // The count here is 16 bits wide, so the table's end is checked in 64 bits. With the table at
  // offset 5, 1,892 records end at 87037 and pass, while 1,893 end at 87083 and are refused.
  const uint64_t end = uint64_t{*count} * COUNTY_REC + p->blk0;
  return end < 87041 && end <= p->size;
}

bool county_shown(const mpm_wx_prod& p, uint32_t i, uint64_t* rec) {
  *rec = p.blk0 + uint64_t{COUNTY_REC} * i;
  // Byte 45 must be non-zero for a warning to be shown, and byte 44 is its kind. The limit of 3
  // keeps both county tables within their four entries, so other code may index them after this
  // test.
  return p.u8(*rec + 45) != 0 && p.u8(*rec + 44) <= 3;
}

int32_t county_hit(mpm_view* v, const mpm_wx_prod& p, uint16_t count) {
  int32_t last = -1;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t rec = 0;
    if (!county_shown(p, i, &rec)) continue;
    int16_t x, y;
    // The county's position is used as stored, without the complement that area points need.
    mpm_xm_wx_scrn(v, p.i32(rec + 32), p.i32(rec + 36), &x, &y);
    const uint8_t* info = BMP_get_info(COUNTY_SYMS[p.u8(rec + 44)]);
    const double r = info ? info[2] : 0;
    const double dx = x - v->ptr_sx, dy = y - v->ptr_sy;
    // The last match is kept because the symbols are drawn in the same order, so the later one
    // lies on top where two overlap. Without symbol information the radius is 0 and only the exact
    // point hits.
    if (std::sqrt(dx * dx + dy * dy) <= r) last = static_cast<int32_t>(i);
  }
  return last;
}

// ---- cyclones ----
// A cyclone text in black on the orange background, starting at the point or centred on it.
void cyclone_text(GFX_ctx* ctx, const char* text, int32_t x, int32_t y, uint16_t orange, bool centred) {
  // Font role 6 must agree with the role used for the width and height measurements in
  // mpm_xm_wx_draw_cyclones. The colours are left changed, and that function restores the whole
  // canvas at its end.
  const uint8_t* f = FNT_get_fnt_hdr(mpm_fnt_role(6));
  if (!f) return;
  ctx->fg_color = 0;
  ctx->bg_color = orange;
  ctx->cur_x = static_cast<int16_t>(x);
  ctx->cur_y = static_cast<int16_t>(y);
  GFX_text(ctx, f, text, 0, centred ? 1u : 2u);
}

void cyclone_box(GFX_ctx* ctx, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The pattern is static because the canvas keeps a pointer to it after this function has
  // returned.
  static const uint32_t SOLID[1] = {0xFFFFFFFF};
  ctx->bg_color = GFX_NONE;
  ctx->fg_color = 0;
  ctx->line_mode = 4;
  ctx->line_width = 1;
  ctx->dashes = SOLID;
  GFX_rectangle(ctx, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h), 0);
}

// ---- freezing level ----
struct lbl_collector {
  int16_t x[FRZ_LBL_MAX], y[FRZ_LBL_MAX];
  uint32_t n;
};

}  // namespace

extern "C" {

void mpm_xm_wx_draw_airmet(mpm_view* v, GFX_ctx* ctx, uint8_t hilite) { draw_areas(v, ctx, WX_AIRMET, hilite); }
void mpm_xm_wx_draw_sigmet(mpm_view* v, GFX_ctx* ctx, uint8_t hilite) { draw_areas(v, ctx, WX_SIGMET, hilite); }
bool mpm_xm_wx_airmet_at_ptr(mpm_view* v, char* text, uint32_t size) { return area_at_ptr(v, WX_AIRMET, text, size); }
bool mpm_xm_wx_sigmet_at_ptr(mpm_view* v, char* text, uint32_t size) { return area_at_ptr(v, WX_SIGMET, text, size); }

void mpm_xm_wx_draw_county(mpm_view* v, GFX_ctx* ctx, uint8_t hilite) {
  if (!v || !ctx) return;
  mpm_wx_lock lock(WX_COUNTY);
  mpm_wx_prod p{};
  uint16_t count = 0;
  if (!lock.held() || !county_access(v, &p, &count)) return;
  if (hilite) {
    // The stored county is highlighted only while the pointer is still on it. The match also
    // proves that the index lies inside the present table, which may be a newer one than when it
    // was stored.
    if (v->wx_county < 0 || county_hit(v, p, count) != v->wx_county) return;
    const uint64_t rec = p.blk0 + uint64_t{COUNTY_REC} * static_cast<uint32_t>(v->wx_county);
    const uint16_t sym = COUNTY_SYMS[p.u8(rec + 44) & 3];
    int16_t x, y;
    mpm_xm_wx_scrn(v, p.i32(rec + 32), p.i32(rec + 36), &x, &y);
    const uint8_t* info = BMP_get_info(sym);
    GFX_ctx saved = *ctx;
    ctx->line_mode = ctx->fill_mode = 3;
    ctx->bg_color = 9;
    ctx->fg_color = 16;
    ctx->fill_fg = 16;
    ctx->fill_bg = 9;
    GFX_circle(ctx, x, y, static_cast<int16_t>(info ? info[2] : 0), 1);
    *ctx = saved;
    // The disc has just covered the symbol, so the symbol is drawn again on top with the restored
    // canvas.
    mpm_blit_sym(ctx, BMP_get_bm_def(sym), BMP_get_xfrm(sym), x, y, 1);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t rec = 0;
    if (!county_shown(p, i, &rec)) continue;
    const uint16_t sym = COUNTY_SYMS[p.u8(rec + 44)];
    int16_t x, y;
    mpm_xm_wx_scrn(v, p.i32(rec + 32), p.i32(rec + 36), &x, &y);
    mpm_blit_sym(ctx, BMP_get_bm_def(sym), BMP_get_xfrm(sym), x, y, 1);
  }
}

bool mpm_xm_wx_county_at_ptr(mpm_view* v, char* text, uint32_t size) {
  if (text && size) text[0] = 0;
  if (!v) return false;
  mpm_wx_lock lock(WX_COUNTY);
  mpm_wx_prod p{};
  uint16_t count = 0;
  if (!lock.held() || !county_access(v, &p, &count)) return false;
  const int32_t hit = county_hit(v, p, count);
  if (hit < 0) return false;
  // Only a hit changes the stored county. After a miss the old index remains, and the comparison
  // in mpm_xm_wx_draw_county keeps it from being highlighted.
  v->wx_county = static_cast<int16_t>(hit);
  const uint64_t rec = p.blk0 + uint64_t{COUNTY_REC} * static_cast<uint32_t>(hit);
  char name[15] = {};
  // The name field is 14 bytes and may fill them all; the zeroed fifteenth byte ends the string.
  // The record itself lies inside the product, as county_access has checked the end of the table.
  memcpy(name, p.data + rec, 14);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (text && size) snprintf(text, size, "%s IN %s COUNTY", COUNTY_KINDS[p.u8(rec + 44)], name);
  return true;
}

void mpm_xm_wx_draw_frz_lvl(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_page(v) || v->prj.ctr_lon >= 0 || !mpm_xm_wx_drawn_in(v, WX_FRZ)) return;
  mpm_wx_lock lock(WX_FRZ);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(WX_FRZ) || !mpm_xm_wx_valid(WX_FRZ) || !mpm_xm_wx_locate(WX_FRZ, &p)) return;
  static const uint16_t COLOURS[FRZ_LEVELS] = {44, 45, 15, 11, 46, 12, 47, 48, 49, 50};
  GFX_ctx saved = *ctx;
  const bool feet = SYS_get_alt_units() == 12;
  for (uint32_t l = 0; l < FRZ_LEVELS; ++l) {
    // The level blocks follow the 3 time bytes, so the third level starts at 3 + 2 * 16386 =
    // 32775. A product that ends early still shows the levels that fit completely.
    const uint64_t base = 3 + uint64_t{FRZ_BLOCK} * l;
    if (!p.has(base, FRZ_BLOCK)) break;
    uint32_t segs = p.u16(base + 16384);
    if (segs > FRZ_SEGS) segs = FRZ_SEGS;   // the level block holds no more
    lbl_collector lc{};
    // All segments are drawn first with the wide pen in colour 0 and then with the narrow coloured
    // one. Doing both per segment would let the border of a later segment cut across coloured
    // lines already drawn.
    for (uint32_t pass = 0; pass < 2; ++pass) {
      ctx->line_mode = 2;
      ctx->pen_width = ctx->pen_height = pass ? 2 : 4;
      ctx->bg_color = GFX_NONE;
      ctx->fg_color = pass ? COLOURS[l] : 0;
      for (uint32_t s = 0; s < segs; ++s) {
        int16_t x0, y0, x1, y1;
        mpm_xm_wx_scrn(v, p.i32(base + 8 * s), p.i32(base + 8 * s + 4), &x0, &y0);
        mpm_xm_wx_scrn(v, p.i32(base + 8192 + 8 * s), p.i32(base + 8192 + 8 * s + 4), &x1, &y1);
        ctx->cur_x = x0;
        ctx->cur_y = y0;
        GFX_line_to(ctx, x1, y1, 0);
        if (!pass) continue;
        // The label collector: the start of every drawn line.
        mpm_xm_wx_lbl_keep(lc.x, lc.y, &lc.n, x0, y0, ctx->clip_width, ctx->clip_height);
      }
    }
    // Levels are 2,000 feet apart, from 2,000 to 20,000. The metric label is rounded to whole
    // hundreds: 2,000 feet is about 609.6 metres and reads 600, 4,000 feet reads 1200.
    const int32_t ft = 2000 * static_cast<int32_t>(l + 1);
    char lbl[16];
    if (feet)
      snprintf(lbl, sizeof lbl, "%d\x80", ft);
    else
      snprintf(lbl, sizeof lbl, "%d\x87", static_cast<int32_t>(std::lround(ft * 0.3048037 / 100.0)) * 100);
    for (uint32_t k = 0; k < lc.n; ++k) {
      // Two fonts are laid over each other, role 9 in colour 0 below and role 1 in colour 16
      // above. Labels come after both line passes so that no contour of the same level runs over
      // them.
      mpm_xm_wx_text(ctx, 9, lbl, lc.x[k], lc.y[k], 0, 0);
      mpm_xm_wx_text(ctx, 1, lbl, lc.x[k], lc.y[k], 16, 0);
    }
  }
  *ctx = saved;
}

void mpm_xm_wx_draw_cyclones(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_page(v) || !mpm_xm_wx_drawn_in(v, WX_CYCLONE)) return;
  mpm_wx_lock lock(WX_CYCLONE);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(WX_CYCLONE) || !mpm_xm_wx_valid(WX_CYCLONE) ||
      !mpm_xm_wx_locate(WX_CYCLONE, &p) || !p.has(0, 4))
    return;
  const uint8_t count = p.u8(3);
  const uint64_t end = uint64_t{count} * CYCLONE_REC + p.blk0;
  // With the table at offset 4, 102 storms end at 2044 and pass; 103 would end at 2064 and nothing
  // is drawn.
  if (end >= 2049 || end > p.size) return;
  const uint16_t orange = HWM_pvg_get_color(255, 128, 0);
  GFX_ctx saved = *ctx;
  static const uint32_t DASH[1] = {0x0F0F0F0F};
  for (uint32_t s = 0; s < count; ++s) {
    const uint64_t rec = p.blk0 + uint64_t{CYCLONE_REC} * s;
    // Track points and names both lie in the second table, each found by an offset in the storm's
    // record. A storm with no points or with points outside the product is skipped alone, and the
    // rest are still drawn.
    const uint64_t pts = uint64_t{p.blk1} + p.u32(rec + 12);
    const uint32_t n = p.u8(rec + 16);
    if (n == 0 || !p.has(pts, uint64_t{TRACK_PT} * n)) continue;
    // At least one track point must lie within the view's bounds, otherwise the storm is left out
    // together with its labels.
    bool inside = false;
    for (uint32_t k = 0; k < n && !inside; ++k) {
      const int32_t la = p.i32(pts + TRACK_PT * k + 4), lo = p.i32(pts + TRACK_PT * k + 8);
      inside = la <= v->prj.north && la >= v->prj.south && lo >= v->prj.west && lo <= v->prj.east;
    }
    if (!inside) continue;
    int16_t fx, fy;
    mpm_xm_wx_scrn(v, p.i32(pts + 4), p.i32(pts + 8), &fx, &fy);
    if (n >= 2) {
      int16_t sx, sy;
      mpm_xm_wx_scrn(v, p.i32(pts + TRACK_PT + 4), p.i32(pts + TRACK_PT + 8), &sx, &sy);
      const double dx = sx - fx, dy = sy - fy;
      double dist = std::sqrt(dx * dx + dy * dy);
      // Two points on the same pixel would divide by zero; with the distance set to 1 the angle
      // becomes 0.
      if (dist < 1) dist = 1;
      double s_ = dy / dist;
      s_ = s_ > 1 ? 1 : s_ < -1 ? -1 : s_;
      double ang = std::asin(s_);
      // The arcsine covers only directions to the right, so a track to the left is mirrored. For a
      // step of (-30, 40) the distance is 50, the arcsine of 0.8 is about 53 degrees, and the
      // result is about 127.
      if (sx < fx) ang = M_PI - ang;
      // The wedge opens 15 degrees (0.2617994 radians) to either side of the track's direction,
      // with sides of 40 pixels, and returns to the storm's position to close.
      const int16_t wedge[8] = {fx, fy, static_cast<int16_t>(fx + 40 * std::cos(ang + 0.2617994)),
                                static_cast<int16_t>(fy + 40 * std::sin(ang + 0.2617994)),
                                static_cast<int16_t>(fx + 40 * std::cos(ang - 0.2617994)),
                                static_cast<int16_t>(fy + 40 * std::sin(ang - 0.2617994)), fx, fy};
      ctx->line_mode = 3;
      ctx->line_width = 2;
      ctx->fg_color = orange;
      GFX_polyline(ctx, 4, wedge, 0);
    }
    const GFX_bm* bm = BMP_get_bm_def(STORM_SYM);
    const int32_t sw = bm ? bm->width : 0, sh = bm ? bm->height : 0;
    const int32_t fh = mpm_ovl_font_height(6);
    int32_t plx = 0, ply = 0;
    int16_t px = fx, py = fy;
    for (uint32_t k = 1; k < n; ++k) {
      int16_t x, y, nx, ny;
      mpm_xm_wx_scrn(v, p.i32(pts + TRACK_PT * k + 4), p.i32(pts + TRACK_PT * k + 8), &x, &y);
      // The last point has no successor and stands in for it, so the direction used for its label
      // is that of the final segment.
      const uint32_t kn = k + 1 < n ? k + 1 : k;
      mpm_xm_wx_scrn(v, p.i32(pts + TRACK_PT * kn + 4), p.i32(pts + TRACK_PT * kn + 8), &nx, &ny);
      ctx->line_mode = 4;
      ctx->dashes = DASH;
      ctx->line_width = 1;
      ctx->bg_color = 0;
      ctx->fg_color = orange;
      const int16_t seg[4] = {px, py, x, y};
      GFX_polyline(ctx, 2, seg, 0);
      ctx->fill_mode = 3;
      ctx->fill_fg = ctx->fill_bg = 0;
      GFX_fill_disc(ctx, x, y, 3);
      char lbl[16];
      snprintf(lbl, sizeof lbl, "%02d/%02d:%02d", p.u8(pts + TRACK_PT * k), p.u8(pts + TRACK_PT * k + 1),
               p.u8(pts + TRACK_PT * k + 2));
      const int32_t lw = mpm_ovl_text_width(6, lbl);
      const int32_t sdx = nx - px, sdy = ny - py;
      // Steps of equal sign run down to the right or up to the left on the screen, which leaves
      // the upper right of the point free. For the other directions the label goes to the lower
      // right.
      const bool above = (sdx > 0 && sdy > 0) || (sdx < 0 && sdy < 0);
      int32_t lx = x + 4, ly = above ? y - 4 : y + fh + 4;
      const bool overlap =
          k == 1 ? lx > fx - lw - sw / 2 + 2 && lx < fx + sw / 2 - 2 && ly > fy - sh / 2 - 2 && ly < fy + fh + sh / 2 + 2
                 : std::abs(lx - plx) < lw + 4 && std::abs(ly - ply) < fh + 4;
      // The first label is tested against the storm symbol, later ones only against the label just
      // before. On overlap the label moves to the other side of the point, both across and up or
      // down, and is not tested again.
      if (overlap) {
        lx = x - lw - 4;
        ly = above ? y + fh + 4 : y - 5;
      }
      cyclone_text(ctx, lbl, lx, ly, orange, false);
      cyclone_box(ctx, lx - 3, ly - fh - 2, lw + 6, fh + 6);
      plx = lx, ply = ly;
      px = x, py = y;
    }
    if (bm) {
      const bool south = p.i32(pts + 4) < 0;
      // This call gets screen positions with the canvas origin added by hand, unlike the drawing
      // calls above, which take positions relative to it. It comes after the track so that the
      // symbol covers the line's start.
      GFX_blt_bm_xfrm(ctx, bm, 0, 0, bm->width, bm->height, static_cast<int16_t>(ctx->org_x + fx - sw / 2),
                      static_cast<int16_t>(ctx->org_y + fy - sh / 2), south ? 1 : 0, 0);
    }
    // The first point's time and the storm's name beside the symbol, away from the track.
    char tm[16], name[32] = {};
    snprintf(tm, sizeof tm, "%02d/%02d:%02d", p.u8(pts), p.u8(pts + 1), p.u8(pts + 2));
    const uint32_t nl = p.u32(rec);
    const uint64_t na = uint64_t{p.blk1} + p.u32(rec + 4);
    // A name of 1 to 30 bytes leaves at least two zero bytes in the buffer, so it is always
    // terminated. Any other length, or a name outside the product, leaves the storm with its time
    // alone.
    const bool named = nl >= 1 && nl <= 30 && p.has(na, nl);
    if (named) memcpy(name, p.data + na, nl);
    const int32_t tw = mpm_ovl_text_width(6, tm), nw = named ? mpm_ovl_text_width(6, name) : 0;
    const int32_t wide = tw > nw ? tw : nw;
    int16_t sx2 = fx, sy2 = fy;
    if (n >= 2) mpm_xm_wx_scrn(v, p.i32(pts + TRACK_PT + 4), p.i32(pts + TRACK_PT + 8), &sx2, &sy2);
    // The text goes to the side away from the second point. With a symbol 20 wide, text 60 wide
    // and the storm at 100, the centre is 140 and the text runs from 110, the symbol's edge, to
    // 170. A single point puts it on the right.
    const int32_t tx = sx2 <= fx ? fx + (sw + wide) / 2 : fx - (sw + wide) / 2;
    cyclone_text(ctx, tm, tx, fy + fh + 2, orange, true);
    if (named) cyclone_text(ctx, name, tx, fy - 2, orange, true);
    const int32_t top = named ? fy - 2 : fy + fh + 2;
    cyclone_box(ctx, tx - wide / 2 - 3, top - fh - 2, wide + 6, (fh + 4) * (named ? 2 : 1) + 2);
  }
  *ctx = saved;
}

bool mpm_xm_wx_lbl_keep(int16_t* xs, int16_t* ys, uint32_t* n, int16_t x, int16_t y, int16_t w, int16_t h) {
  // Once 32 points are kept, further ones are refused, which also protects the collector's arrays.
  // Being far enough in one direction is sufficient: with (200, 100) kept, (290, 140) is refused
  // but (300, 100) and (200, 150) are accepted.
  if (x < 0 || y < 0 || x >= w || y >= h || *n >= FRZ_LBL_MAX) return false;
  for (uint32_t k = 0; k < *n; ++k)
    if (std::abs(xs[k] - x) < 100 && std::abs(ys[k] - y) < 50) return false;
  xs[*n] = x;
  ys[(*n)++] = y;
  return true;
}

mpm_wx_age mpm_xm_wx_area_age(uint32_t n) {
  // Day 255 is the answer on every failure, and mpm_xm_wx_prod_time turns such a day into 0. The
  // valid byte is not asked, so a product marked invalid can still report its age.
  mpm_wx_age a{WX_NO_DAY, 0, 0};
  mpm_wx_lock lock(n);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_state(n) || !mpm_xm_wx_locate(n, &p) || !p.has(0, 3)) return a;
  return mpm_wx_age{p.u8(0), p.u8(1), p.u8(2)};
}

}  // extern "C"
