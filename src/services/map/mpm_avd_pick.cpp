// What the aviation-data layer finds under the map pointer. The nearest airports, VORs, NDBs
// and intersections within the pick radius come from the proximity task's one-shot search and
// are ranked by their squared pixel distance from the pointer; airway segments are walked over
// the grid cells of a box about the pointer, each tested by its ends and then by the nearest
// point of its great circle; the airspace is the preferred one of the shown groups that contains
// the pointer's position. A picked segment is drawn with its information box: the minimum
// enroute altitudes, the airways' names and the length between its ends.
#include "mpm_avd_pick.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_awy.h"
#include "adb_wpt.h"
#include "avd/mpm_avd.h"
#include "mpm_gc_line.h"
#include "mpm_mdb_ftr.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "nav_geo.h"
#include "prx_nrst.h"
#include "prx_sua.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_bytes.h"

namespace {

constexpr double SEMI_TO_RAD = 3.14159265358979323846 / 2147483648.0;
constexpr float PICK_PX = 15.0f;
constexpr float PICK_MIN_M = 1000.0f;
constexpr int8_t DECLUTTER_ALWAYS = 3;
enum : uint8_t {
  CLS_APT_BIG = 24,     // airports of size class 2
  CLS_APT_MID = 25,     // airports of size class 1
  CLS_APT_ALL = 26,     // other airports
  CLS_VOR = 27,
  CLS_NDB = 28,
  CLS_INT = 29,
  SYM_AREA = 37,
  SYM_AWY = 38,
  CLS_LOW = 1,
  CLS_HIGH = 2,
  UNITS_M = 29,         // altitude unit setting: metres
  UNITS_KM = 21,        // distance unit setting: kilometres
  NAMES_LINE = 25,      // characters of one line of airway names
  NAMES_LINES = 3,
  INFO_ROLE = 5,
  INFO_PAIR = 32,
  INFO_GAP = 10,
};
constexpr double SEMI_PER_M = 107.17318796639678;
constexpr double LAT_LIMIT = 1073741823.0;   // the poles
constexpr float FT_PER_M = 3.2808f;
constexpr float MEA_CODE_MAX = 9.0f;   // an altitude of 9 or less is a code, not a height
const uint32_t NO_ID = 0x3FFFF;

// A class gate whose class default (setting 29) is taken as for29, shown from declutter level dc.
bool gate(const mpm_view* v, uint8_t c, uint8_t for29, int8_t dc) {
  const uint8_t s = v->cls_range[c];
  const int32_t e = s == MPM_RANGE_DFLT ? for29 : s;
  const bool range = e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == MPM_RANGE_ALL;
  const bool shown = dc <= v->declutter || dc == DECLUTTER_ALWAYS;
  return range && shown && ((v->cls_mask[c / 32] >> (c % 32)) & 1u);
}

// The airport size criterion of the nearest search: 0 every airport, 1 size class 1 and up, 2.
uint8_t apt_crit(const mpm_view* v) {
  if (gate(v, CLS_APT_ALL, 20, -2)) return 0;
  if (gate(v, CLS_APT_MID, 23, -2)) return 1;
  return 2;
}

void pointer_rad(const mpm_view* v, float* out) {
  out[0] = static_cast<float>(v->ptr_lat * SEMI_TO_RAD);
  out[1] = static_cast<float>(v->ptr_lon * SEMI_TO_RAD);
}

// The pixel trims of a segment's ends: the preferred trims when both ends have one and the
// segment is longer than their sum.
void seg_trims(const mpm_view* v, uint32_t wa, uint32_t wb, float len, float* ta, float* tb) {
  float pa = 0, pb = 0;
  *ta = mpm_avd_trim_radius(v, wa, &pa);
  *tb = mpm_avd_trim_radius(v, wb, &pb);
  if (pa > 0 && pb > 0 && len > pa + pb) *ta = pa, *tb = pb;
}

// The search box about the pointer: the pick radius in latitude, clamped to the poles, and the
// same over the cosine of the latitude in longitude (the whole circle when that overflows).
mpm_avd_box pick_box(const mpm_view* v) {
  const double d = static_cast<double>(mpm_avd_pick_radius(v)) * SEMI_PER_M;
  mpm_avd_box b;
  b.north = static_cast<int32_t>(std::fmin(LAT_LIMIT, v->ptr_lat + d));
  b.south = static_cast<int32_t>(std::fmax(-LAT_LIMIT, v->ptr_lat - d));
  const double c = std::cos(v->ptr_lat * SEMI_TO_RAD);
  const double dl = c > 0 ? d / c : 4294967296.0;
  if (dl >= 2147483647.0) {
    b.west = static_cast<int32_t>(0x80000000u);
    b.east = 0x7FFFFFFF;
  } else {
    b.west = static_cast<int32_t>(static_cast<uint32_t>(v->ptr_lon) - static_cast<uint32_t>(dl));
    b.east = static_cast<int32_t>(static_cast<uint32_t>(v->ptr_lon) + static_cast<uint32_t>(dl));
  }
  return b;
}

// The state of one airway pick.
struct awy_pick {
  mpm_view* v;
  mpm_scrn ptr;
  uint16_t best;
  uint8_t kind;   // MPM_AVD_PICK_NONE, _WPT or _AWY
  uint32_t wpt;   // the picked end
  mpm_posn at;    // the picked point of the segment
  mpm_avd_awy_seg seg;
};

void seg_add_awy(mpm_avd_awy_seg* s, uint32_t awy) {
  const uint32_t kept = s->count < MPM_AVD_PICK_AWYS ? s->count : uint32_t{MPM_AVD_PICK_AWYS};
  for (uint32_t i = 0; i < kept; ++i)
    if (s->awy[i] == awy) return;
  if (kept == MPM_AVD_PICK_AWYS) {
    s->overflow = 1;
    return;
  }
  uint32_t i = kept;
  for (; i > 0 && s->awy[i - 1] > awy; --i) s->awy[i] = s->awy[i - 1];
  s->awy[i] = awy;
  ++s->count;
}

// The minimum enroute altitudes of a segment in the direction of its entries.
void seg_meas(const adb_awy_ent* alt, float* mea, uint8_t* fl) {
  const bool has = alt && alt->kind == ADB_AWY_ALT;
  mea[0] = has ? alt->u.alt1 : 0.0f;
  mea[1] = has ? alt->alt2 : 0.0f;
  fl[0] = has && alt->rstr != 0;
  fl[1] = has && alt->alt2_flag != 0;
}

void test_seg(uint32_t awy, uint8_t bits, uint32_t wa, uint32_t wb, const adb_awy_ent* alt, void* ctx) {
  auto& k = *static_cast<awy_pick*>(ctx);
  float mea[2];
  uint8_t fl[2];
  seg_meas(alt, mea, fl);
  // A further airway on the stored segment.
  if (k.kind == MPM_AVD_PICK_AWY &&
      ((k.seg.wpt[0] == wa && k.seg.wpt[1] == wb) || (k.seg.wpt[0] == wb && k.seg.wpt[1] == wa))) {
    seg_add_awy(&k.seg, awy);
    k.seg.cls |= bits;
    if (mea[0] != k.seg.mea[0] || mea[1] != k.seg.mea[1] || fl[0] != k.seg.mea_fl[0] || fl[1] != k.seg.mea_fl[1])
      k.seg.differs = 1;
    return;
  }
  bool end = false;
  for (uint32_t w : {wa, wb}) {
    const uint16_t d = mpm_nrst_pix_dist2(k.v, &k.ptr, w);
    if (d >= k.best) continue;
    k.best = d;
    k.kind = MPM_AVD_PICK_WPT;
    k.wpt = w;
    end = true;
  }
  if (end) return;
  // The point of the segment's great circle nearest the pointer, between its trimmed ends.
  const mpm_posn pa = mpm_avd_wpt_posn(wa), pb = mpm_avd_wpt_posn(wb), pp{k.v->ptr_lat, k.v->ptr_lon};
  float a[2], b[2], x[2];
  mpm_avd_posn_rad(&pa, a);
  mpm_avd_posn_rad(&pb, b);
  mpm_avd_posn_rad(&pp, x);
  float len = 0, c1 = 0, c2 = 0;
  nav_ell_inverse(b, a, &len, &c1, &c2);
  nav_proj_type pr{};
  NAV_project(a, b, x, &pr);
  if (!(k.v->scale > 0.0f) || !std::isfinite(pr.xtk) || !std::isfinite(pr.along)) return;
  const double px = static_cast<double>(pr.xtk) / static_cast<double>(k.v->scale);
  const double d2 = px * px;
  if (!(d2 < k.best)) return;
  float ta = 0, tb = 0;
  seg_trims(k.v, wa, wb, len, &ta, &tb);
  if (!(pr.along > ta && pr.along < len - tb)) return;
  k.best = static_cast<uint16_t>(d2);
  k.kind = MPM_AVD_PICK_AWY;
  k.at = {static_cast<int32_t>(std::lround(std::fmax(-LAT_LIMIT, std::fmin(LAT_LIMIT, pr.posn[0] / SEMI_TO_RAD)))),
          static_cast<int32_t>(static_cast<int64_t>(std::llround(pr.posn[1] / SEMI_TO_RAD)))};
  memset(&k.seg, 0, sizeof k.seg);
  k.seg.wpt[0] = wa;
  k.seg.wpt[1] = wb;
  k.seg.mea[0] = mea[0];
  k.seg.mea[1] = mea[1];
  k.seg.mea_fl[0] = fl[0];
  k.seg.mea_fl[1] = fl[1];
  k.seg.len = len;
  k.seg.cls = bits;
  seg_add_awy(&k.seg, awy);
}

// One direction's minimum enroute altitude: a flight level, or the altitude in the unit.
void mea_value(float m, bool fl, char* out, size_t n) {
  const bool metres = SYS_get_alt_units() == UNITS_M;
  const float ft = m * FT_PER_M;
  if (fl) {
    snprintf(out, n, "FL%03d", static_cast<int>(std::lround(ft / 100.0f)) % 1000);
    return;
  }
  const float v = m <= MEA_CODE_MAX || metres ? m : ft;
  snprintf(out, n, "%.0f%c", static_cast<double>(v), metres ? '\x87' : '\x80');
}

// A great-circle segment clipped to the view in a line style. Drawn while the pointer's box is
// composed, so it leaves the label placement's segment list to the drawing task.
void draw_gc_seg(mpm_view* v, GFX_ctx* ctx, const mpm_posn& a, const mpm_posn& b, uint32_t code) {
  static mpm_posn line[MPM_GC_PTS_MAX];   // the request task's
  alignas(8) static uint8_t buf[4 + 8 * MPM_GC_PTS_MAX + 4 + 4 * 4 * MPM_GC_PTS_MAX];
  const uint32_t n = mpm_gc_split(&a, &b, line, MPM_GC_PTS_MAX);
  if (n < 2) return;
  const uint16_t cnt = static_cast<uint16_t>(n);
  memcpy(buf, &cnt, 2);
  for (uint32_t i = 0; i < n; ++i) {
    memcpy(buf + 4 + 8 * i, &line[i].lat, 4);
    memcpy(buf + 8 + 8 * i, &line[i].lon, 4);
  }
  const uint8_t* out = mpm_utl_clip_shape(v, buf, static_cast<int16_t>(sizeof buf), 0, 1);
  uint16_t k = 0;
  if (out) memcpy(&k, out, 2);
  if (k < 2) return;
  int16_t xy[2 * MPM_GC_PTS_MAX];
  const uint32_t m = k < MPM_GC_PTS_MAX ? k : uint32_t{MPM_GC_PTS_MAX};
  memcpy(xy, out + 2, 4 * m);
  mpm_sty_polyline(ctx, static_cast<int32_t>(m), xy, code, 0);
}

}  // namespace

extern "C" {

float mpm_avd_pick_radius(const mpm_view* v) {
  const float r = PICK_PX * v->scale;
  return r > PICK_MIN_M ? r : PICK_MIN_M;
}

bool mpm_avd_pick_obj(mpm_view* v, const mpm_scrn* ptr, uint16_t* best, mpm_avd_pick_res* res, mpm_ptr_item* box) {
  if (!v || !ptr || !best || !res) return false;
  if (v->prj.range_idx > MPM_AVD_RANGE_LAST) return false;
  const struct {
    uint32_t kind;
    uint8_t map_cls;
  } classes[] = {{PRX_KIND_APT, CLS_APT_BIG}, {PRX_KIND_VOR_ALL, CLS_VOR}, {PRX_KIND_NDB, CLS_NDB},
                 {PRX_KIND_INT, CLS_INT}};
  float at[2];
  pointer_rad(v, at);
  const float radius = mpm_avd_pick_radius(v);
  const uint8_t crit = apt_crit(v);
  uint32_t found = NO_ID;
  for (const auto& k : classes) {
    if (*best == 0) break;
    if (!mpm_ftr_class_gate(v, k.map_cls)) continue;
    uint32_t ids[PRX_FIND_MAX];
    const uint32_t n = prx_find_nrst(k.kind, at[0], at[1], radius, k.kind == PRX_KIND_APT ? crit : 0, ids);
    for (uint32_t i = 0; i < n && i < PRX_FIND_MAX; ++i) {
      const uint16_t d = mpm_nrst_pix_dist2(v, ptr, ids[i]);
      if (d >= *best) continue;
      *best = d;
      found = ids[i];
    }
  }
  if (found == NO_ID) return false;
  res->kind = MPM_AVD_PICK_WPT;
  res->sub = MPM_AVD_PICK_SUB_WPT;
  res->id = found;
  if (box) {
    // The box is the item the pointer search would build for the waypoint.
    mpm_nrst_list l;
    mpm_nrst_empty(&l.e[0]);
    mpm_nrst_empty(&l.e[1]);
    mpm_nrst_add_wpt(v, &l, found, 0, MPM_NRST_EMPTY_PRIO - 1);
    *box = l.e[0];
  }
  return true;
}

bool mpm_avd_pick_awy(mpm_view* v, const mpm_scrn* ptr, uint16_t* best, mpm_avd_pick_res* res, mpm_ptr_item* box,
                      mpm_avd_awy_seg* seg) {
  if (!v || !ptr || !best || !res) return false;
  const uint8_t adm = mpm_avd_awy_admitted(v);
  if (!adm || v->awy_overflow || *best == 0) return false;
  awy_pick k;
  memset(&k, 0, sizeof k);
  k.v = v;
  k.ptr = *ptr;
  k.best = *best;
  k.kind = MPM_AVD_PICK_NONE;
  const mpm_avd_box b = pick_box(v);
  mpm_avd_walk_awy_segs(&b, adm, test_seg, &k);
  if (k.kind == MPM_AVD_PICK_NONE) return false;
  *best = k.best;
  res->kind = k.kind;
  if (k.kind == MPM_AVD_PICK_WPT) {
    res->sub = MPM_AVD_PICK_SUB_WPT;
    res->id = k.wpt;
    if (box) {
      mpm_nrst_list l;
      mpm_nrst_empty(&l.e[0]);
      mpm_nrst_empty(&l.e[1]);
      mpm_nrst_add_wpt(v, &l, k.wpt, 0, MPM_NRST_EMPTY_PRIO - 1);
      *box = l.e[0];
    }
    return true;
  }
  res->sub = 0;
  res->id = k.seg.awy[0];
  if (seg) *seg = k.seg;
  if (box) {
    mpm_nrst_empty(box);
    box->kind = MPM_AVD_PICK_AWY;
    box->kind_word = k.seg.awy[0];
    utl_put_le32(box->ref, k.seg.wpt[0]);
    utl_put_le32(box->ref + 4, k.seg.wpt[1]);
    box->sym = SYM_AWY;
    box->xfrm = BMP_get_xfrm(SYM_AWY);
    box->lat = k.at.lat;
    box->lon = k.at.lon;
    mpm_scrn s{};
    if (mpm_utl_posn_to_scrn(v, &k.at, &s) & 0xF) s = {static_cast<int16_t>(0xC000), static_cast<int16_t>(0xC000)};
    box->sx = s.x;
    box->sy = s.y;
    box->lbl_dx = 8;
    box->lbl_dy = -8;
    mpm_avd_awy_names(&k.seg, box->text, MPM_ITEM_TEXT);
    memcpy(box->data, &k.seg, sizeof k.seg);
    box->dist = k.best;
  }
  return true;
}

void mpm_avd_awy_names(const mpm_avd_awy_seg* seg, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!seg) return;
  const uint32_t n = seg->count < MPM_AVD_PICK_AWYS ? seg->count : uint32_t{MPM_AVD_PICK_AWYS};
  size_t used = 0;
  for (uint32_t i = 0; i < n; ++i) {
    char nm[8];
    mpm_avd_awy_name(seg->awy[i], nm);
    const int w = snprintf(out + used, size - used, i ? "-%s" : "%s", nm);
    if (w < 0 || used + static_cast<size_t>(w) >= size) break;
    used += static_cast<size_t>(w);
  }
}

void mpm_avd_awy_mea_txt(const mpm_avd_awy_seg* seg, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!seg) return;
  if (seg->differs || seg->mea[1] <= MEA_CODE_MAX) {
    snprintf(out, size, "MEA - See Chart");
    return;
  }
  char a[16], b[16];
  mea_value(seg->mea[0], seg->mea_fl[0], a, sizeof a);
  mea_value(seg->mea[1], seg->mea_fl[1], b, sizeof b);
  if (seg->mea[0] == seg->mea[1] && seg->mea_fl[0] == seg->mea_fl[1]) snprintf(out, size, "MEA %s", a);
  else snprintf(out, size, "\x01%s MEA %s\x02", a, b);
}

void mpm_avd_awy_info_txt(const mpm_avd_awy_seg* seg, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!seg) return;
  size_t used = 0;
  auto put = [&](const char* t) {
    const int w = snprintf(out + used, size - used, "%s%s", used ? "\n" : "", t);
    if (w > 0) used = used + static_cast<size_t>(w) < size ? used + static_cast<size_t>(w) : size - 1;
  };
  char line[64];
  mpm_avd_awy_mea_txt(seg, line, sizeof line);
  put(line);
  // The names, as many to a line as fit in 25 characters, on up to three lines.
  const uint32_t n = seg->count < MPM_AVD_PICK_AWYS ? seg->count : uint32_t{MPM_AVD_PICK_AWYS};
  const bool more_than_kept = seg->overflow || seg->count > MPM_AVD_PICK_AWYS;
  uint32_t i = 0;
  for (uint32_t ln = 0; ln < NAMES_LINES && i < n; ++ln) {
    line[0] = 0;
    size_t len = 0;
    for (; i < n; ++i) {
      char nm[8];
      mpm_avd_awy_name(seg->awy[i], nm);
      const size_t add = strlen(nm) + (len ? 1 : 0);
      if (len && len + add > NAMES_LINE) break;
      snprintf(line + len, sizeof line - len, len ? "-%s" : "%s", nm);
      len += add;
    }
    if (ln == NAMES_LINES - 1 && (i < n || more_than_kept)) {
      while (len + 3 > NAMES_LINE && len > 0) line[--len] = 0;
      snprintf(line + len, sizeof line - len, "...");
    }
    put(line);
  }
  // The ends and the length between them.
  char ia[8], ib[8];
  mpm_avd_ident(seg->wpt[0], ia);
  mpm_avd_ident(seg->wpt[1], ib);
  const bool km = SYS_get_dist_units() == UNITS_KM;
  const float d = seg->len * (km ? 0.001f : 0.00053996f);
  char dist[24];
  snprintf(dist, sizeof dist, d < (km ? 1000.0f : 100.0f) ? " %.1f%c " : " %.0f%c ", static_cast<double>(d),
           km ? '\x82' : '\x88');
  snprintf(line, sizeof line, "%s%s%s", ia, dist, ib);
  put(line);
}

void mpm_avd_draw_awy_info(mpm_view* v, GFX_ctx* ctx, const mpm_ptr_item* box, const mpm_avd_awy_seg* seg) {
  if (!v || !ctx || !box || !seg) return;
  const bool low = (seg->cls & (CLS_LOW | CLS_HIGH)) == CLS_LOW;
  const mpm_posn a = mpm_avd_wpt_posn(seg->wpt[0]), b = mpm_avd_wpt_posn(seg->wpt[1]);
  // The segment and its ends in the view's picture coordinates, moved onto the shown part.
  const int16_t org_x = ctx->org_x, org_y = ctx->org_y;
  ctx->org_x = static_cast<int16_t>(org_x + v->dsp_x - v->pan_x);
  ctx->org_y = static_cast<int16_t>(org_y + v->dsp_y - v->pan_y);
  draw_gc_seg(v, ctx, a, b, low ? 'U' : 'T');
  mpm_avd_draw_obj(v, ctx, seg->wpt[0], MPM_AVD_SYM_BOX);
  mpm_avd_draw_obj(v, ctx, seg->wpt[1], MPM_AVD_SYM_BOX);
  ctx->org_x = org_x;
  ctx->org_y = org_y;
  // The box beside the anchor, away from the segment's direction on screen.
  char text[160];
  mpm_avd_awy_info_txt(seg, text, sizeof text);
  int32_t w = 0;
  for (const char* p = text; *p;) {
    const char* e = strchr(p, '\n');
    char ln[64] = {};
    const size_t n = e ? static_cast<size_t>(e - p) : strlen(p);
    memcpy(ln, p, n < sizeof ln - 1 ? n : sizeof ln - 1);
    const int32_t lw = mpm_ovl_text_width(INFO_ROLE, ln);
    if (lw > w) w = lw;
    p = e ? e + 1 : p + n;
  }
  mpm_scrn sa{}, sb{};
  mpm_utl_posn_to_scrn(v, &a, &sa);
  mpm_utl_posn_to_scrn(v, &b, &sb);
  const int32_t dir = (sb.x - sa.x) * (sb.y - sa.y) >= 0 ? 1 : -1;   // away from a falling or rising line
  const uint8_t* info = BMP_get_info(box->sym);
  const int16_t clamp[4] = {v->dsp_x, v->dsp_y, v->dsp_w, v->dsp_h};
  mpm_lbl_box_rec r{};
  r.flags = 1;   // centred on its anchor
  r.font = mpm_fnt_role(INFO_ROLE);
  r.ax = static_cast<int16_t>(box->sx + v->dsp_x - v->pan_x + dir * (w / 2 + INFO_GAP));
  r.ay = static_cast<int16_t>(box->sy + v->dsp_y - v->pan_y - (info ? info[2] : 0) - INFO_GAP);
  r.draw_box = 1;
  r.clamp = clamp;
  r.text = text;
  r.text_pair = INFO_PAIR;
  r.box_pair = INFO_PAIR;
  mpm_draw_lbl_box(v, ctx, nullptr, &r);
}

bool mpm_avd_pick_airspace(mpm_view* v, const mpm_scrn* ptr, mpm_avd_pick_res* res, mpm_ptr_item* box) {
  if (!v || !ptr || !res || res->kind != MPM_AVD_PICK_NONE) return false;
  // Only the groups the view shows at its range.
  mpm_avd_airspace_flags(v);
  if (!mpm_avd_grp_on[8]) return false;
  float at[2];
  pointer_rad(v, at);
  uint32_t id = NO_ID;
  prx_sua_at_point(mpm_avd_grp_on, at, &id);
  if (id == NO_ID) return false;
  res->kind = MPM_AVD_PICK_ASP;
  res->sub = 0;
  res->id = id;
  if (box) {
    mpm_nrst_empty(box);
    box->kind = MPM_ITEM_ASP;
    utl_put_le32(box->ref, id);
    box->sym = SYM_AREA;
    box->lbl_dx = 8;
    box->lbl_dy = -8;
    box->sx = ptr->x;
    box->sy = ptr->y;
    box->lat = v->ptr_lat;
    box->lon = v->ptr_lon;
    box->dist = 0;
  }
  return true;
}

}  // extern "C"
