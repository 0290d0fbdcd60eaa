// The map's fixed annunciations: the orientation box, the north arrow of rotated views, the
// compass rose around the aircraft, the map-pointer information banner, the duration label of
// the fuel range rings and the name text of map items.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_sua.h"
#include "geo_cnvt.h"
#include "geo_posn.h"
#include "mdb_ftr.h"
#include "mpm_layers.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_tcas.h"
#include "mpm_xm_wx.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_map_rgn.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_str_num.h"

namespace {

// Draws the fixed overlays of a map view and composes their texts. The draw functions place
// themselves from the view's geometry and write through the caller's context; the north arrow and
// the rose change some of its fields and put them back. The pointer banner gathers the most data:
// the stored pointer item, the own position, the elevation, and weather or airspace texts,
// formatted largely by the text functions here. Whether the banner is shown also decides how far
// down the orientation box and the north arrow stand.
enum : uint32_t {
  TXT_NORTH_UP = 2952,
  TXT_TRACK_UP = 4151,
  TXT_DTK_UP = 1221,
  TXT_HDG_UP = 2196,
  TXT_HDG_OFF = 2194,
  TXT_EMPTY = 2973,
  TXT_MAP_PTR = 2741,
  BANNER_H = 59,
  TRFC_BOX_H = 31,         // the traffic page's status boxes, in its window and in a small one
  TRFC_BOX_H_SMALL = 20,
  UNITS_METRIC = 21,
  SYM_NONE_A = 37,
  SYM_NONE_B = 6,
  SYM_NONE_C = 38,
};
constexpr uint8_t ITEM_KIND_DB_NAME = MPM_ITEM_LINE;   // the kind named by the map database
constexpr uint32_t QUERY_NAME = 24;
constexpr float FT_PER_M = 3.2808f;
// 2^32 / 360 cut to a whole number, so products fall slightly short: 90 degrees gives 0x3FFFFFC0
// instead of 0x40000000.
constexpr uint32_t DEG_TO_WORD = 11930464;   // one degree as a binary angle

const char* const ROSE_LBLS[12] = {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};

int32_t right(const mpm_view* v) { return v->dsp_x + v->dsp_w; }

// An airspace limit of the banner: msl and agl limits as a flight level when flagged, else in the
// altitude unit; other codes (surface, unlimited, ...) by the unit's name.
void asp_limit_txt(uint8_t unit, uint8_t fl, float m, char* out, size_t n) {
  out[0] = 0;
  if (unit == ADB_SUA_MSL || unit == ADB_SUA_AGL) {
    // Written as a negated comparison so that NaN is refused along with huge values; the text then
    // stays empty.
    if (!(std::fabs(m) < 9.9e24f)) return;
    if (fl) {
      char t[16] = {};
      utl_fmt_flt_lvl(m, t);
      snprintf(out, n, "%s", t);
      return;
    }
    const bool metres = SYS_get_alt_units() == MPM_UNITS_M;
    const float v = metres ? m : m * FT_PER_M;
    // The number is padded to five places: 1000 m shown in feet is 3280.8, printed as 3281 behind
    // one blank.
    snprintf(out, n, unit == ADB_SUA_MSL ? "%5.0f%c msl" : "%5.0f%c agl", static_cast<double>(v), metres ? '\x87' : '\x80');
    return;
  }
  char t[ADB_SUA_UNAME_LEN + 1] = {};
  ADB_get_sua_alt_uname(unit, t);
  snprintf(out, n, "%s", t);
}

}  // namespace

extern "C" {

uint32_t mpm_orient_box_txt(const mpm_view* v) {
  if (v->north_up_forced) return TXT_NORTH_UP;
  // The chosen orientation is tested here and the effective one below. An active pointer therefore
  // replaces the caption on any view not set to orientation 0, whatever is in effect.
  if (v->orient != 0 && v->ptr_active) return TXT_EMPTY;
  switch (v->orient_eff) {
    case 0: return TXT_NORTH_UP;
    case 1: return TXT_TRACK_UP;
    case 2: return TXT_DTK_UP;
    case 3: return TXT_HDG_UP;
    case 4: return TXT_HDG_OFF;
    default: return TXT_EMPTY;
  }
}

void mpm_draw_orient_box(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  const bool narrow = v->dsp_w <= 350;
  const bool off = v->orient_eff == 4;
  // The narrow-window reduction applies only to the normal box; the box for orientation 4 keeps
  // its own width.
  const int32_t w = off ? mpm_lyt(2) : mpm_lyt(3) - (narrow ? 16 : 0);
  const int32_t h = mpm_lyt(0) - (narrow ? 6 : 0);
  const int32_t x = right(v) - w;
  // The two offsets add up here: with the banner shown on a lightning page the box moves down by
  // both. The north arrow uses only one of them.
  const int32_t y = v->dsp_y + (mpm_ptr_banner_shown(v) ? int32_t{BANNER_H} : 0) + (v->lightning_page ? mpm_lyt(1) : 0);
  mpm_draw_panel(c, static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(x), static_cast<int16_t>(y));
  const char* t = TXT_get_string(static_cast<uint16_t>(mpm_orient_box_txt(v)));
  // The text's y is its baseline, so half the font's ascent is added to the box's middle to centre
  // the capitals.
  if (t && t[0]) mpm_ovl_text(c, 6, t, x + w / 2, y + h / 2 + mpm_ovl_font_ascent(6) / 2, 16, 1);
}

void mpm_draw_north_arrow(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || v->orient == 0 || v->north_up_forced) return;
  // The small arrow belongs to exactly two traffic window sizes. Other windows must be wider than
  // three orientation boxes and higher than 177 pixels, or no arrow is drawn.
  const bool small = v->trfc_page && ((v->dsp_w == 217 && v->dsp_h == 217) || (v->dsp_w == 302 && v->dsp_h == 218));
  if (!((v->dsp_w > 3 * mpm_lyt(3) && v->dsp_h > 177) || small)) return;
  // The traffic page turns with the heading only while its traffic is placed geographically.
  if (v->trfc_page && !mpm_tcas_is_geo()) return;
  const uint16_t arrow = small ? 63 : 62, hub = small ? 65 : 64;
  const GFX_bm* bm = BMP_get_bm_def(arrow);
  if (!bm || !bm->pixels) return;
  const int32_t s = bm->height / 2 - (small ? 12 : 15);
  const int32_t dx = small ? -8 : 0;
  // The banner's height takes precedence over the page's status row; the offsets are alternatives,
  // not a sum.
  int32_t dy = mpm_ptr_banner_shown(v) ? int32_t{BANNER_H} : (v->trfc_page || v->lightning_page) ? mpm_lyt(1) - (small ? 20 : 0) : 0;
  // On the traffic page the arrow's square stands below the two status boxes at the window's
  // top left corner, which the layout metric alone leaves it reaching into.
  if (v->trfc_page) dy = std::max(dy, 2 * static_cast<int32_t>(small ? TRFC_BOX_H_SMALL : TRFC_BOX_H) - s);
  // The arrow points to north: turned back by the map's rotation on a rotated map.
  const int32_t deg = v->orient >= 1 && v->orient <= 3 ? 720 - static_cast<int32_t>(v->prj.rot_deg) : 360;
  // Starting from 720 keeps the angle positive for rotations up to two turns, and the unsigned
  // product drops whole turns. A rotation of 90 gives 630 degrees, which is 270 both here and in
  // the remainder passed below.
  const uint32_t word = static_cast<uint32_t>(deg) * DEG_TO_WORD;
  int16_t side = 0, margins[2] = {0, 0};
  uint8_t mirror = 0;
  mpm_rot_size(bm, static_cast<int16_t>(deg % 360), word, &side, &mirror, margins);
  const int32_t x = v->dsp_x + s + dx, y = v->dsp_y + s + dy;
  // The arrow is drawn through its own colour table. The caller's table must be put back
  // afterwards, since later drawing uses the same context.
  const uint16_t* keep = c->cmap;
  c->cmap = BMP_get_xfrm(arrow);
  // The context's origin is added by hand for this call, while the hub symbol below is given plain
  // view coordinates. The added 0x1FFFFFE0 is 45 times DEG_TO_WORD, so the angle passed is the
  // arrow's plus 45 degrees, cut to its upper 16 bits.
  GFX_blt_bm_xfrm(c, bm, margins[0], margins[1], side, side, static_cast<int16_t>(x + c->org_x),
                  static_cast<int16_t>(y + c->org_y), mirror, static_cast<uint16_t>((word + 0x1FFFFFE0u) >> 16));
  c->cmap = keep;
  const mpm_sym hsym{hub, BMP_get_xfrm(hub)};
  mpm_draw_sym(c, &hsym, static_cast<int16_t>(x + side / 2), static_cast<int16_t>(y + side / 2));
}

void mpm_draw_rose(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  const int32_t cx = v->anchor_x - v->pan_x + v->dsp_x, cy = v->anchor_y - v->pan_y + v->dsp_y;
  const int32_t r = v->dsp_h / 4;
  // The direction of the N label as a 16-bit angle, 65536 per turn. The subtraction is unsigned,
  // so a difference below zero simply wraps round the circle.
  const uint16_t start = static_cast<uint16_t>((static_cast<uint32_t>(NAV_corr_scir()) - static_cast<uint32_t>(v->prj.rotation)) >> 16);
  const uint16_t lm = c->line_mode, fg = c->fg_color;
  const int16_t pw = c->pen_width, ph = c->pen_height;
  // The first pass lays down a wide line in colour 0 and the second a thin one in colour 16 on
  // top, which leaves an outline. Swapping the passes would bury the thin line.
  for (int pass = 0; pass < 2; ++pass) {
    c->pen_width = c->pen_height = pass == 0 ? 3 : 1;
    c->line_mode = 2;
    c->fg_color = pass == 0 ? 0 : 16;
    GFX_circle(c, static_cast<int16_t>(cx), static_cast<int16_t>(cy), static_cast<int16_t>(r), 0);
    for (uint32_t i = 0; i < 18; ++i) {
      for (uint32_t k = 0; k < 2; ++k) {
        // 1820 is a 36th of a turn, 10 degrees, rounded down. Drawing each tick with its opposite
        // needs only 18 steps, so the rounding error stays below 8 units, about 0.04 degrees.
        const uint16_t a = static_cast<uint16_t>(start + 1820 * i + k * 0x8000);
        // The offset comes packed, x in the low half and y in the high half. The y part is
        // subtracted from the centre because screen rows count downwards.
        const uint32_t o1 = mpm_polar_ofs(static_cast<int16_t>(r), a), o2 = mpm_polar_ofs(static_cast<int16_t>(r * 95 / 100), a);
        // With a radius of 100 the 10-degree ticks are 5 pixels long and the ticks halfway between
        // them 2.
        const uint16_t b = static_cast<uint16_t>(a + 910);
        const uint32_t o3 = mpm_polar_ofs(static_cast<int16_t>(r), b), o4 = mpm_polar_ofs(static_cast<int16_t>(r * 98 / 100), b);
        auto px = [](uint32_t o) { return static_cast<int16_t>(o & 0xFFFF); };
        auto py = [](uint32_t o) { return static_cast<int16_t>(o >> 16); };
        const int16_t t1[4] = {static_cast<int16_t>(cx + px(o1)), static_cast<int16_t>(cy - py(o1)),
                               static_cast<int16_t>(cx + px(o2)), static_cast<int16_t>(cy - py(o2))};
        const int16_t t2[4] = {static_cast<int16_t>(cx + px(o3)), static_cast<int16_t>(cy - py(o3)),
                               static_cast<int16_t>(cx + px(o4)), static_cast<int16_t>(cy - py(o4))};
        GFX_polyline(c, 2, t1, 0);
        GFX_polyline(c, 2, t2, 0);
      }
    }
  }
  c->line_mode = lm, c->fg_color = fg, c->pen_width = pw, c->pen_height = ph;
  for (uint32_t i = 0; i < 12; ++i) {
    // 5461 is a twelfth of a turn, 30 degrees, rounded down: label 3, the E, stands at 16383, one
    // unit short of a quarter turn.
    const uint16_t a = static_cast<uint16_t>(start + 5461 * i);
    const uint32_t o = mpm_polar_ofs(static_cast<int16_t>(r * 9 / 10), a);
    const int32_t x = cx + static_cast<int16_t>(o & 0xFFFF), y = cy - static_cast<int16_t>(o >> 16) + 5;
    // Font 9 in colour 0 goes first as the backing for the same label in font 1.
    mpm_ovl_text(c, 9, ROSE_LBLS[i], x, y, 0, 1);
    mpm_ovl_text(c, 1, ROSE_LBLS[i], x, y, 16, 1);
  }
}

// The distance text of the pointer banner (7 characters at most).
void mpm_ptr_dist_txt(float metres, uint8_t units, char out[8]) {
  if (units == UNITS_METRIC) {
    // The longest result just fits: 999.96 km is still below the limit and rounds to 1000.0, which
    // with the unit makes seven characters.
    if (metres < 100.0f) snprintf(out, 8, "%3.0f\x87", static_cast<double>(metres));
    else if (metres * 0.001f < 1000.0f) snprintf(out, 8, "%3.1f\x82", static_cast<double>(metres * 0.001f));
    else snprintf(out, 8, "%5.0f\x82", static_cast<double>(metres * 0.001f));
    return;
  }
  // The limit is a tenth of a nautical mile. Below it the distance is in feet, so 185 m prints as
  // 607.
  if (metres < 185.1989f) {
    snprintf(out, 8, "%3.0f\x80", static_cast<double>(metres * FT_PER_M));
    return;
  }
  const float nm = metres * 0.00053996f;
  snprintf(out, 8, nm < 100.0f ? "%3.1f\x88" : nm <= 999.0f ? "%3.0f\x88" : "%5.0f\x88", static_cast<double>(nm));
}

void mpm_dur_txt(float seconds, char out[16]) {
  // Negative, NaN and oversized durations become 0, which keeps the conversion to 32 bits defined.
  // Rounding comes before the split: 5399.6 s counts as 5400 and prints as 01h 30m.
  const double s = seconds > 0.0f && seconds < 4.0e9f ? std::floor(seconds + 0.5f) : 0.0;
  const utl_tod_type t = utl_secs_to_time(static_cast<uint32_t>(s));
  snprintf(out, 16, "%02ih %02im", static_cast<int>(t.hour % 100), static_cast<int>(t.minute));
}

void mpm_item_name_txt(const mpm_ptr_item* it, char* out, uint32_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!it) return;
  char db[MPM_ITEM_TEXT] = {};
  const char* name = it->text;
  if (it->kind == ITEM_KIND_DB_NAME) {
    // The name as the map database holds it, longer than the item's own field may keep it; when
    // the database cannot answer nothing is shown.
    mdb_ftr_ref ref;
    memcpy(ref.b, it->ref, sizeof ref.b);
    mdb_attr_val val{sizeof db, 0, db};
    if (mdb_ftr_request(&ref, QUERY_NAME, &val) != 0) return;
    db[sizeof db - 1] = 0;
    name = db;
  }
  // A name that is exactly this word is treated as no name, leaving the text empty.
  if (strcmp(name, "UNKNOWN") == 0) return;
  snprintf(out, size, "%s", name);
}

bool mpm_ptr_asp_txts(uint32_t a, mpm_ptr_asp_txt* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  // On false the texts are already cleared, so the caller may print them without testing the
  // result.
  if (a == 0x3FFFF || adb_sua_get_type(a) == ADB_SUA_NO_TYPE) return false;
  char t[64] = {}, type[ADB_SUA_NAME_LEN + 1] = {};
  uint8_t len = 0;
  adb_sua_get_ctrl_txt(a, t, &len);
  snprintf(out->ctrl, sizeof out->ctrl, "%s", t);
  memset(t, 0, sizeof t);
  adb_sua_get_name_txt(a, t, &len);
  adb_sua_get_name(a, adb_sua_get_type(a), type);
  // Trailing blanks of the type are cut so that they do not stand before the closing bracket.
  size_t n = strnlen(type, sizeof type - 1);
  while (n && type[n - 1] == ' ') type[--n] = 0;
  snprintf(out->name, sizeof out->name, "%s (%.6s)", t, type);
  adb_sua_alts alts{};
  // Without limits both limit texts stay empty, but the names still count as a result.
  if (adb_sua_get_alts(a, &alts)) {
    asp_limit_txt(alts.ceil_unit, alts.ceil_flag, alts.ceil, out->ceil, sizeof out->ceil);
    asp_limit_txt(alts.flr_unit, alts.flr_flag, alts.flr, out->flr, sizeof out->flr);
  }
  return true;
}

// Stricter than the test in mpm_draw_ptr_banner, which looks only at ptr_active. The box and the
// arrow rely on this one to make room.
bool mpm_ptr_banner_shown(const mpm_view* v) { return v && v->ptr_active && v->pan_mode && (v->cnfg_flags & 0x200000); }

void mpm_draw_ptr_banner(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || !v->ptr_active) return;
  mpm_draw_banner_frame(c, v);
  const int32_t W = mpm_lyt(20), x0 = v->dsp_x, y0 = v->dsp_y;
  // 1. The pointer's position.
  const int32_t p[2] = {v->ptr_lat, v->ptr_lon};
  char l1[32] = {}, l2[32] = {};
  const uint8_t fmt = SYS_get_posn_frmt();
  geo_posn_frmt_txt(l1, l2, p, fmt);
  const int32_t rx = right(v) - (fmt == 1 ? 13 : fmt == 2 ? 8 : fmt == 3 ? 11 : 20);
  mpm_ovl_text(c, 7, l1, rx, y0 + 25, 15, 2);
  mpm_ovl_text(c, 7, l2, rx, y0 + 44, 15, 2);
  // 2. to 4. The item and its symbol.
  const mpm_ptr_item* it = mpm_nrst_stored(v);
  char name[MPM_ITEM_TEXT] = {};
  uint16_t sym = SYM_NONE_A;
  int32_t lat = v->ptr_lat, lon = v->ptr_lon;
  // An airspace item is left out here because its texts belong to part 7. It gets the general
  // pointer text, and the pointer's own position is used for the distance and elevation below.
  if (it && it->kind != MPM_ITEM_NONE && it->kind != MPM_ITEM_ASP && it->kind < 9) {
    mpm_item_name_txt(it, name, sizeof name);
    sym = it->kind == MPM_ITEM_AWY ? uint16_t{SYM_NONE_A} : it->sym;   // an airway segment: the area symbol
    lat = it->lat, lon = it->lon;
  } else {
    snprintf(name, sizeof name, "%s", TXT_get_string(TXT_MAP_PTR) ? TXT_get_string(TXT_MAP_PTR) : "");
  }
  // Only the first line of a name is kept, as the banner has one row for it.
  char* nl = strchr(name, '\n');
  if (nl) *nl = 0;
  const bool no_sym = sym == SYM_NONE_A || sym == SYM_NONE_B || sym == SYM_NONE_C || sym == 0xFFFF;
  if (!no_sym) {
    const mpm_sym s{sym, BMP_get_xfrm(sym)};
    mpm_draw_sym(c, &s, static_cast<int16_t>(x0 + 0.2625f * W), static_cast<int16_t>(y0 + 16));
  }
  mpm_ovl_text(c, 7, name, x0 + 8, y0 + 22, 15, 0);
  // 5. Distance and bearing from the own aircraft.
  double own[2] = {0, 0}, to[2] = {lat * (3.14159265358979323846 / 2147483648.0), lon * (3.14159265358979323846 / 2147483648.0)};
  // Without an own position the distance and bearing are left out, but the rest of the banner is
  // still drawn.
  if (pvt_intf_get_posn(0, own)) {
    const uint8_t ref = NAV_hdg_ref();
    float dist = 0, crs = 0;
    nav_posn_dst_crs(own, to, ref, &dist, &crs);
    char dt[8];
    mpm_ptr_dist_txt(dist, SYS_get_dist_units(), dt);
    mpm_ovl_text(c, 7, dt, x0 + 8, y0 + 45, 15, 0);
    int32_t deg = static_cast<int32_t>(std::lround(crs * 57.29577951308232));
    // Brings the rounded bearing into 0 to 359: -90 becomes 270, and 359.6, rounded to 360, prints
    // as 000.
    deg = ((deg % 360) + 360) % 360;
    char bt[8];
    snprintf(bt, sizeof bt, "%03d%c", static_cast<int>(deg), ref == 1 ? '\x8C' : '\x91');
    mpm_ovl_text(c, 7, bt, x0 + 100, y0 + 45, 15, 0);
  }
  // 6. The elevation under the item.
  tdb_elev_pt pt{};
  const uint32_t e = mpm_taws_get_elev(&pt, lat, lon);
  if (e != MPM_TAWS_NO_ELEV) {
    mpm_ovl_text(c, 6, "ELEV", x0 + static_cast<int32_t>(0.21f * W), y0 + 45, 16, 0);
    const bool m = SYS_get_alt_units() == MPM_UNITS_M;
    char et[16];
    // The elevation is the signed low half of the result, so 0xFFF6 means -10 m, shown as -33 in
    // feet. The no-elevation value has to be tested before this cut.
    const float ev = static_cast<int16_t>(e);
    snprintf(et, sizeof et, "%.0f%c", static_cast<double>(m ? ev : ev * FT_PER_M), m ? '\x87' : '\x80');
    mpm_ovl_text(c, 7, et, x0 + static_cast<int32_t>(0.35f * W) - mpm_lyt(14), y0 + 45, 15, 2);
  }
  // 7. The weather layer's texts, on a view that shows data-link weather, in the banner's right
  // part; else the airspace under the pointer.
  const bool wx = (mpm_xm_wx_page(v) || mpm_xm_wx_ovl(v)) && mpm_xm_wx_ptr_info(v, c);
  mpm_ptr_asp_txt t{};
  if (!wx && mpm_ptr_asp_txts(v->ptr_asp, &t)) {
    const int32_t xa = x0 + static_cast<int32_t>(0.35f * W) + 7, xc = x0 + static_cast<int32_t>(0.78f * W);
    mpm_ovl_text(c, 7, t.ctrl, xa, y0 + 22, 15, 0);
    mpm_ovl_text(c, 7, t.name, xa, y0 + 45, 15, 0);
    mpm_ovl_text(c, 7, t.ceil, xc, y0 + 22, 15, 1);
    mpm_ovl_text(c, 7, t.flr, xc, y0 + 48, 15, 1);
    const int32_t w = static_cast<int32_t>(0.84f * W) - static_cast<int32_t>(0.72f * W);
    mpm_ovl_fill_rect(c, xc - w / 2, y0 + 29, w, 2, 15);
  }
  // 8. The separators.
  for (float f : {0.35f, 0.84f}) {
    const int32_t x = x0 + static_cast<int32_t>(f * W);
    mpm_ovl_fill_rect(c, x, y0 + 3, 2, 53, 6);
  }
}

void mpm_draw_dur_lbl(mpm_view* v, GFX_ctx* c, float seconds, const mpm_scrn* pt, int32_t dist) {
  // Also refuses a NaN scale, and keeps the division below from dividing by zero.
  if (!v || !c || !pt || !(v->prj.lat_per_px_f > 0.0f)) return;
  char t[16];
  mpm_dur_txt(seconds, t);
  const int32_t h = mpm_ovl_font_height(6), w = mpm_ovl_text_width(6, t);
  const double dd = dist / static_cast<double>(v->prj.lat_per_px_f) + 0.5;
  if (!(dd < 32767.0 && dd > -32767.0)) return;
  const int32_t d = static_cast<int32_t>(std::lround(dd));
  // Keeps the label's row well inside 16 bits, so that the casts for the panel cannot wrap.
  if (pt->y - d < -16384 || pt->y - d > 16383) return;
  int32_t top = pt->y - d - h + h / 2;
  const int32_t own_y = static_cast<int16_t>(v->own_pt >> 16) - v->pan_y + v->dsp_y;
  if (!(pt->y - d + h + 6 > own_y)) top = own_y - (h + 6) - 5;
  mpm_draw_panel(c, static_cast<int16_t>(w + 6), static_cast<int16_t>(h + 6), static_cast<int16_t>(pt->x - w / 2 - 3),
                 static_cast<int16_t>(top));
  mpm_ovl_text(c, 6, t, pt->x, top + h, 16, 1);
}

}  // extern "C"
