// Target lines and the range box of a navigation view. The line requests come from the display
// application (channel 42): entry 0's kind applies to both entries; a fit target whose site index
// is unset is reported without ending the process and draws no line. The range box sits in the
// lower right corner; on narrow displays its overlay icons get their own frame above it. The
// information box of the item under the map pointer shows the item the last nearest search kept,
// and goes 5 s after that search, even while the pointer stays.
#include "mpm_decor.h"

#include <cmath>
#include <cstring>

#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "map_svc_rgn.h"
#include "mdb_ftr_pos.h"
#include "mpm_avd_pick.h"
#include "mpm_disp.h"
#include "mpm_layers.h"
#include "mpm_lbl_draw.h"
#include "mpm_nrst.h"
#include "mpm_rng.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

constexpr char SRC_FIT[] = "mpm_fld_updt";
enum : uint32_t { LINE_SITE1 = 2272, LINE_SITE2 = 2287, ENTRY = 24, CLIP_BUF = 32 };
enum : int16_t { BOX_W = 70, BOX_W_NO_MAP = 90, BOX_H = 28, NARROW = 351, ICON_ROW_Y = 56, TEXT_INSET = 7,
                 SEPARATORS = 3, SEP_INSET = 3 };
constexpr uint32_t LINE_WITH_END = 2;   // a line step that draws its end point too
enum : uint16_t { COLOUR_FRAME = 6, COLOUR_EDGE = 9, COLOUR_FACE = 16, COLOUR_TEXT_BG = 15 };
constexpr double RAD_TO_SEMI = 2147483648.0 / 3.14159265358979323846;
constexpr double ARROW_HALF = 3.14159265358979323846 / 4.0;
constexpr double ARROW_LEN = 10.0;
enum : uint32_t { ARROW_STYLE = 73, ARROW_COLOUR = 15 };

enum : uint32_t {
  PTR_LOCK0 = 33,            // the pointer-data lock of slot 0; slot 1 has 34
  PTR_NOT_MOVED = 8,         // the pointer-moved marker of a pointer that has not moved
  PTR_INFO_MS = 5000,        // how long the box shows after the last nearest search
  PTR_FONT_ROLE = 5,
  PTR_OBST_FONT_ROLE = 6,
  PTR_SYM_NO_ITEM = 87,
  PTR_TEXT_PAIR = 32,
  PTR_BOX_PAIR = 32,
  SHIELD_DX = 8,             // a road's shield right of and above the road's point
  SHIELD_DY = 12,
};

// The item's symbol at its point, in the symbol's colours.
void draw_item_sym(GFX_ctx* c, const mpm_ptr_item& it, int16_t x, int16_t y) {
  if (it.sym == 0xFFFF) return;
  const mpm_sym m{it.sym, it.xfrm ? it.xfrm : BMP_get_xfrm(it.sym)};
  mpm_draw_sym(c, &m, x, y);
}

// The item's name in a label box at its label offsets, kept within the view; the text starts at
// the anchor, or ends at it.
void draw_info_box(mpm_view* v, GFX_ctx* c, const mpm_ptr_item& it, int16_t x, int16_t y, uint32_t role,
                   bool ends_at_anchor) {
  char text[MPM_ITEM_TEXT];
  memcpy(text, it.text, sizeof text);
  text[sizeof text - 1] = 0;
  if (!text[0]) return;
  const int16_t clamp[4] = {v->dsp_x, v->dsp_y, v->dsp_w, v->dsp_h};
  mpm_lbl_box_rec r{};
  r.flags = ends_at_anchor ? 0 : 2;
  r.font = mpm_fnt_role(role);
  r.ax = static_cast<int16_t>(x + it.lbl_dx);
  r.ay = static_cast<int16_t>(y + it.lbl_dy);
  r.draw_box = 1;
  r.clamp = clamp;
  r.text = text;
  r.text_pair = PTR_TEXT_PAIR;
  r.box_pair = PTR_BOX_PAIR;
  mpm_draw_lbl_box(v, c, nullptr, &r);
}

int32_t le32(const uint8_t* p) { return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24); }

bool own_posn(int32_t* lat, int32_t* lon) {
  double p[2];
  if (!pvt_intf_get_posn(0, p)) return false;
  *lat = static_cast<int32_t>(p[0] * RAD_TO_SEMI);
  *lon = static_cast<int32_t>(p[1] * RAD_TO_SEMI);
  return true;
}

// The view's fit target; false (reported when the site index is unset) when there is none.
bool fit_target(const mpm_view* v, int32_t* lat, int32_t* lon) {
  if (v->fit_kind == 1 || v->fit_kind == 2) {
    if (v->site_idx < 0) {
      UTL_rpt_err(SRC_FIT, v->fit_kind == 1 ? LINE_SITE1 : LINE_SITE2, 0, "site index");
      return false;
    }
    int16_t la = 0, lo = 0;
    const bool ok = v->fit_kind == 1 ? adb_freq_site_get_posn(static_cast<uint32_t>(v->site_idx), &la, &lo)
                                     : adb_freq_site2_get_posn(static_cast<uint32_t>(v->site_idx), &la, &lo);
    *lat = int32_t{la} << 16;
    *lon = int32_t{lo} << 16;
    return ok;
  }
  if (v->fit_kind == 3) {
    if ((v->tgt_wpt & 0x3FFFF) == 0x3FFFF) return false;
    int32_t p[2] = {MDB_POS_NONE, 0};
    adb_wpt_get_posn_int(v->tgt_wpt, p);
    *lat = p[0], *lon = p[1];
    return p[0] != MDB_POS_NONE;
  }
  return false;
}

// The clipped line between two positions in the line style, shifted into the shown part; the
// number of points drawn, the last into *last.
uint32_t line_style_line(mpm_view* v, GFX_ctx* c, const int32_t* e, uint32_t code, int16_t* last) {
  alignas(4) uint8_t buf[CLIP_BUF];
  const uint16_t n = 2;
  memcpy(buf, &n, 2);
  memcpy(buf + 4, &e[0], 4);
  memcpy(buf + 8, &e[1], 4);
  memcpy(buf + 12, &e[2], 4);
  memcpy(buf + 16, &e[3], 4);
  const uint8_t* out = mpm_utl_clip_shape(v, buf, CLIP_BUF, 0, 1);
  uint16_t m = 0;
  if (out) memcpy(&m, out, 2);
  if (m < 2) return 0;
  int16_t pts[8];
  const uint32_t k = m > 4 ? 4 : m;
  memcpy(pts, out + 2, 4 * k);
  for (uint32_t i = 0; i < k; ++i) {
    pts[2 * i] = static_cast<int16_t>(pts[2 * i] + v->dsp_x - v->pan_x);
    pts[2 * i + 1] = static_cast<int16_t>(pts[2 * i + 1] + v->dsp_y - v->pan_y);
  }
  mpm_sty_polyline(c, static_cast<int32_t>(k), pts, code, 0);
  last[0] = pts[2 * (k - 1)], last[1] = pts[2 * (k - 1) + 1];
  return k;
}

bool cls_visible(const mpm_view* v, uint8_t c, uint8_t for29) {
  const uint8_t s = v->cls_range[c];
  const int32_t e = s == MPM_RANGE_DFLT ? for29 : s;
  return e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == MPM_RANGE_ALL;
}

// The track vector's arrow head at the line's end: two barbs 10 pixels long, 45 degrees either
// side of the track as the map shows it.
void draw_arrow_head(const mpm_view* v, GFX_ctx* c, const int16_t* end) {
  float trk = 0.0f;
  if (!pvt_intf_get_trk(&trk) || !(std::fabs(trk) < 9.9e24f)) return;
  const double a = trk - v->prj.rotation / RAD_TO_SEMI;
  int16_t pts[6];
  for (int i = 0; i < 2; ++i) {
    const double b = a + (i ? ARROW_HALF : -ARROW_HALF);
    pts[i * 4] = static_cast<int16_t>(end[0] - std::sin(b) * ARROW_LEN);
    pts[i * 4 + 1] = static_cast<int16_t>(end[1] + std::cos(b) * ARROW_LEN);
  }
  pts[2] = end[0], pts[3] = end[1];
  c->fg_color = c->bg_color = ARROW_COLOUR;
  mpm_sty_polyline(c, 3, pts, ARROW_STYLE, 0);
}

// Up to two lines of a line-request record, in the style of its kind; the track vector's line
// (kind 1) with its arrow head.
void draw_line_rqst(mpm_view* v, GFX_ctx* c, const uint8_t* rqst) {
  if (!c) return;
  int32_t kind = 0, ends[2][4];
  const uint32_t n = mpm_line_rqst_ends(v, rqst, &kind, ends);
  if (kind < 1 || kind > 7) return;
  const uint32_t code = kind == 1 ? 11 : v->ptr_flag ? 9 : 8;
  const uint16_t fg = c->fg_color, bg = c->bg_color;
  for (uint32_t i = 0; i < n; ++i) {
    int16_t last[2];
    if (line_style_line(v, c, ends[i], code, last) == 2 && kind == 1) draw_arrow_head(v, c, last);
  }
  c->fg_color = fg, c->bg_color = bg;
}

}  // namespace

extern "C" {

uint32_t mpm_target_line_ends(mpm_view* v, int32_t* kind, int32_t (*ends)[4]) {
  return mpm_line_rqst_ends(v, v->line_rqst, kind, ends);
}

uint32_t mpm_line_rqst_ends(mpm_view* v, const uint8_t* r, int32_t* kind, int32_t (*ends)[4]) {
  *kind = r[0];
  uint32_t n = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    const uint8_t* e = r + ENTRY * i;
    if (!e[4]) continue;
    int32_t from[2], to[2];
    switch (*kind) {
      case 1:
        if (!own_posn(&from[0], &from[1])) continue;
        to[0] = v->trk_vec_lat, to[1] = v->trk_vec_lon;
        break;
      case 2:
      case 5:
        from[0] = v->ptr_lat, from[1] = v->ptr_lon, to[0] = le32(e + 8), to[1] = le32(e + 12);
        break;
      case 4:
        if (!own_posn(&to[0], &to[1])) continue;
        from[0] = v->ptr_lat, from[1] = v->ptr_lon;
        break;
      case 6:
        if (!fit_target(v, &to[0], &to[1])) return n;
        if (!own_posn(&from[0], &from[1])) continue;
        break;
      case 7: {
        int32_t t[2];
        if (!mdb_ftr_get_pos(v->tgt_rec, t) || !own_posn(&from[0], &from[1])) continue;
        to[0] = t[0], to[1] = t[1];
        break;
      }
      default:
        continue;
    }
    ends[n][0] = from[0], ends[n][1] = from[1], ends[n][2] = to[0], ends[n][3] = to[1];
    ++n;
  }
  return n;
}

void mpm_draw_target_lines(mpm_view* v, GFX_ctx* c) {
  if (v) draw_line_rqst(v, c, v->line_rqst);
}

void mpm_draw_track_vector(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || !v->terr.ch57[0] || !v->trk_vec_flag) return;
  const uint8_t state = v->rte_sel[0];
  if (state != 0 && state != 2) return;
  uint8_t rqst[sizeof v->line_rqst] = {};
  rqst[0] = 1;   // kind 1: the aircraft to the vector's end
  rqst[4] = 1;   // enabled
  draw_line_rqst(v, c, rqst);
}

uint32_t mpm_range_box_icons(const mpm_view* v, uint16_t* icons) {
  uint32_t n = 0;
  if (v->lightning_allowed && v->lightning_on && cls_visible(v, 41, 25) && (v->cls_mask[1] & 0x200))
    icons[n++] = pvt_intf_get_fix() >= 2 ? 73 : 74;
  if (v->terr.terr_allowed && v->terr.terr_on && cls_visible(v, 10, 28) && (v->cls_mask[0] & 0x400))
    icons[n++] = pvt_intf_get_fix() >= 2 ? 75 : 76;
  if (v->trfc_allowed && v->trfc_on && cls_visible(v, 43, 23) && (v->cls_mask[1] & 0x800))
    icons[n++] = pvt_intf_get_fix() >= 2 ? 77 : 78;
  uint8_t count = static_cast<uint8_t>(n);
  mpm_xm_wx_add_icons(const_cast<mpm_view*>(v), icons, &count, MPM_DECOR_ICONS_MAX);
  return count;
}

void mpm_range_box_layout(const mpm_view* v, uint32_t n, mpm_range_box_rect* box, mpm_range_box_rect* icons) {
  const int32_t ax = v->dsp_x + v->dsp_w, ay = v->dsp_y + v->dsp_h;
  int32_t w = v->coverage == 1 ? BOX_W_NO_MAP : BOX_W;
  *icons = mpm_range_box_rect{0, 0, 0, 0};
  if (n) {
    const int32_t iw = static_cast<int32_t>(n) * MPM_ICON_STEP + 7;
    if (v->dsp_w < NARROW)
      *icons = {static_cast<int16_t>(ax - iw), static_cast<int16_t>(ay - ICON_ROW_Y), static_cast<int16_t>(iw), BOX_H};
    else
      w += iw;
  }
  *box = {static_cast<int16_t>(ax - w), static_cast<int16_t>(ay - BOX_H), static_cast<int16_t>(w), BOX_H};
}

void mpm_draw_bevel_box(GFX_ctx* c, int16_t x, int16_t y, int16_t w, int16_t h) {
  const uint16_t fg = c->fg_color, bg = c->bg_color, fm = c->fill_mode, ffg = c->fill_fg, fbg = c->fill_bg;
  c->fg_color = c->bg_color = c->fill_fg = c->fill_bg = COLOUR_FRAME;
  c->fill_mode = 3;
  GFX_rectangle(c, x, y, w, h, 1);
  c->bg_color = COLOUR_EDGE, c->fg_color = COLOUR_FACE, c->fill_fg = c->fill_bg = 5;
  GFX_rectangle(c, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), static_cast<int16_t>(w - 3),
                static_cast<int16_t>(h - 3), 3);
  c->fg_color = fg, c->bg_color = bg, c->fill_mode = fm, c->fill_fg = ffg, c->fill_bg = fbg;
}

void mpm_draw_icon_separators(GFX_ctx* c, int16_t x, int16_t y, int16_t h) {
  if (!c || h <= 0) return;
  // A light, a dark and a mid line, so that the face looks grooved between icons and range.
  const uint16_t colours[SEPARATORS] = {COLOUR_FACE, COLOUR_FRAME, COLOUR_EDGE};
  const uint16_t fg = c->fg_color, lm = c->line_mode;
  c->line_mode = 3;
  for (int16_t i = 0; i < SEPARATORS; ++i) {
    c->fg_color = colours[i];
    GFX_xypt(c, static_cast<int16_t>(x + i), y);
    GFX_line_to(c, static_cast<int16_t>(x + i), static_cast<int16_t>(y + h - 1), LINE_WITH_END);
  }
  c->fg_color = fg, c->line_mode = lm;
}

void mpm_draw_range_box(mpm_view* v, GFX_ctx* c) {
  if (!v || !c || v->view_kind != 0) return;
  uint16_t icons[MPM_DECOR_ICONS_MAX];
  const uint32_t n = mpm_range_box_icons(v, icons);
  mpm_range_box_rect box, row;
  mpm_range_box_layout(v, n, &box, &row);
  if (row.w) mpm_draw_bevel_box(c, row.x, row.y, row.w, row.h);
  mpm_draw_bevel_box(c, box.x, box.y, box.w, box.h);
  const int32_t text_w = v->coverage == 1 ? BOX_W_NO_MAP : BOX_W;
  // On a wide display the icons share the box with the range, separated from it.
  if (n && !row.w)
    mpm_draw_icon_separators(c, static_cast<int16_t>(box.x + box.w - text_w), static_cast<int16_t>(box.y + SEP_INSET),
                             static_cast<int16_t>(box.h - 2 * SEP_INSET));
  const int32_t ax = v->dsp_x + v->dsp_w, ay = v->dsp_y + v->dsp_h;
  const char* const* labels = mpm_rng_labels();
  const uint8_t* font = FNT_get_fnt_hdr(mpm_fnt_role(7));
  if (labels && font && v->prj.range_idx < MPM_RANGES) {
    const uint16_t fg = c->fg_color, bg = c->bg_color;
    c->fg_color = COLOUR_FACE;
    c->bg_color = GFX_NONE;
    c->cur_x = static_cast<int16_t>(ax - TEXT_INSET);
    c->cur_y = static_cast<int16_t>(ay - 8);
    GFX_text(c, font, labels[v->prj.range_idx], 0, 0);
    c->fg_color = fg, c->bg_color = bg;
  }
  // The icons from right to left, left of the range text (in their own row on narrow displays).
  int32_t x = row.w ? row.x + row.w - MPM_ICON_STEP : box.x + box.w - text_w - MPM_ICON_STEP;
  const int32_t y = row.w ? row.y + 2 : box.y + 2;
  for (uint32_t i = 0; i < n; ++i, x -= MPM_ICON_STEP) {
    const mpm_sym s{icons[i], nullptr};
    const uint8_t* info = BMP_get_info(icons[i]);
    if (info) mpm_draw_sym(c, &s, static_cast<int16_t>(x + info[0]), static_cast<int16_t>(y + info[1]));
  }
}

bool mpm_ptr_info_take(mpm_view* v, mpm_ptr_item* out, uint32_t* view_item) {
  if (!v || !out || !view_item || v->slot >= MPM_SLOTS) return false;
  const uint32_t lock = PTR_LOCK0 + v->slot;
  if (tsk_usr_reserve_avbl_smphr(lock) != 0) return false;
  bool copied = false;
  if (tsk_usr_reserve_avbl_smphr(MPM_SMPHR_GEOM) == 0) {
    const mpm_ptr_item* k = mpm_nrst_stored(v);
    if (k && v->ptr_moved != PTR_NOT_MOVED) {
      *out = *k;
      *view_item = v->ptr_item;
      copied = true;
    }
    tsk_usr_release_smphr(MPM_SMPHR_GEOM);
  }
  tsk_usr_release_smphr(lock);
  return copied;
}

bool mpm_ptr_info_current(uint32_t now_ms) { return now_ms - mpm_nrst_last_search_ms() < PTR_INFO_MS; }

void mpm_draw_pointer_info(mpm_view* v, GFX_ctx* c) {
  if (!v || !c) return;
  // The weather layer's texts of the pointed place, unless the pointer banner holds them.
  if (v->ptr_active && !mpm_ptr_banner_shown(v) && (mpm_xm_wx_page(v) || mpm_xm_wx_ovl(v))) mpm_xm_wx_ptr_info(v, c);
  mpm_ptr_item it;
  uint32_t view_item = MPM_NO_WPT;
  if (!mpm_ptr_info_take(v, &it, &view_item) || it.kind == MPM_ITEM_NONE) return;
  if (!mpm_ptr_info_current(tsk_usr_get_timer())) return;
  const int16_t x = static_cast<int16_t>(it.sx + v->dsp_x - v->pan_x);
  const int16_t y = static_cast<int16_t>(it.sy + v->dsp_y - v->pan_y);
  const bool view_set = view_item != MPM_NO_WPT;
  if (view_set) mpm_draw_sel_asp(v, c, view_item);
  switch (it.kind) {
    case MPM_ITEM_PT:
    case MPM_ITEM_AREA:
      draw_item_sym(c, it, x, y);
      draw_info_box(v, c, it, x, y, PTR_FONT_ROLE, false);
      return;
    case MPM_ITEM_LINE:
      // A road's shield above and right of its point, inside the view; the other lines show
      // their symbol and box.
      if (it.text[0] >= 1 && it.text[0] <= 6) {
        const mpm_lbl_rect_i r{v->dsp_x, v->dsp_y, v->dsp_w, v->dsp_h};
        mpm_lbl_draw_shield(c, it.text, x + SHIELD_DX, y - SHIELD_DY, 1, &r);
        return;
      }
      draw_item_sym(c, it, x, y);
      draw_info_box(v, c, it, x, y, PTR_FONT_ROLE, false);
      return;
    case MPM_ITEM_ASP:
      if (!view_set) {
        mpm_draw_sel_asp(v, c, utl_get_le32(it.ref));
        return;
      }
      break;
    default: break;
  }
  if (view_set) return;
  switch (it.kind) {
    case MPM_ITEM_WPT:
      if (it.sym != PTR_SYM_NO_ITEM) mpm_draw_item(v, c, 0, utl_get_le32(it.ref));
      return;
    case MPM_ITEM_TRFC: draw_info_box(v, c, it, x, y, PTR_FONT_ROLE, false); return;
    case MPM_ITEM_OBST:
      draw_item_sym(c, it, x, y);
      draw_info_box(v, c, it, x, y, PTR_OBST_FONT_ROLE, true);
      return;
    case MPM_ITEM_AWY: {
      mpm_avd_awy_seg seg;
      memcpy(&seg, it.data, sizeof seg);
      mpm_avd_draw_awy_info(v, c, &it, &seg);
      return;
    }
    default: return;
  }
}

}  // extern "C"
