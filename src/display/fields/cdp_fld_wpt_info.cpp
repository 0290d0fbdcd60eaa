// The waypoint symbol field (type 96: the waypoint's map symbol centred in a 35 x 26 box) and
// the waypoint information field (type 94: one item about a waypoint or airport, drawn through
// the text, numeric, label and position fields).
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_fld_num.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_posn.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_wpt.h"
#include "dbm_smbl.h"
#include "res_bank.h"
#include "utl_posn.h"

namespace {

// Draws one waypoint either as its map symbol or as one item of information about it. Both event
// handlers copy the 32-bit waypoint id out of their state and refuse events other than draw,
// update and measure. The symbol handler paints its box and blits the bitmap itself. The
// information handler picks a helper by the descriptor's item; the helper builds a temporary
// descriptor on the stack and hands the same message to another field's handler. Drawing and
// measuring therefore share one path, and the measured box ends up in ctx->fld_extent.
constexpr int16_t SMBL_W = 35, SMBL_H = 26;
constexpr uint32_t XFRM_MAX = 256;
constexpr uint16_t TXT_AVGAS = 573, TXT_JET = 2455, TXT_BLANK = 3838;
constexpr int32_t FUEL_GAP = 4;

// These two reserved ids get no symbol lookup; the field then shows just its filled box.
bool has_symbol(uint32_t id) { return id != ADB_WPT_NO_ID && id != ADB_WPT_PRES_POSN; }

// The symbol bitmap centred in the box and cut to it.
void draw_symbol(cdp_ctx* ctx, uint32_t id, int16_t x, int16_t y) {
  const uint16_t bm_id = dbm_smbl_get_wpt_smbl(id, 0);
  const GFX_bm* bm = BMP_get_bm_def(bm_id);
  // The caller has already filled the box, so a missing or empty bitmap leaves it plain.
  if (!bm || !bm->pixels || bm->width <= 0 || bm->height <= 0) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  // The table lives in this stack frame, so c->cmap must not go on pointing at it after the
  // return; keep is therefore taken before cmap changes.
  uint16_t xfrm[XFRM_MAX];
  c->cmap = bm->bpp <= 8 ? gdi_clr_build_bm_xfrm(bm_id, ctx->fld_actv, xfrm) : nullptr;
  // A bitmap larger than the box is cut equally at both edges, a smaller one is inset. For 45 x
  // 20, w = 35 and h = 20, sx = 5 and sy = 0, and the target is (x, y + 3).
  const int16_t w = bm->width < SMBL_W ? bm->width : SMBL_W, h = bm->height < SMBL_H ? bm->height : SMBL_H;
  const int16_t sx = static_cast<int16_t>((bm->width - w) / 2), sy = static_cast<int16_t>((bm->height - h) / 2);
  const int16_t dx = static_cast<int16_t>(x + (SMBL_W - w) / 2), dy = static_cast<int16_t>(y + (SMBL_H - h) / 2);
  GFX_blt_bm(c, bm, sx, sy, static_cast<int16_t>(dx + c->org_x), static_cast<int16_t>(dy + c->org_y), w, h);
}

// ---- type 94 ----

int16_t widest(uint32_t style, int32_t n) {
  // An upper bound for n characters, since each is counted at the font's widest cell.
  return static_cast<int16_t>(n * cdp_fld_get_font(style)->max_w);
}

// Runs the text field on a fixed string; chars sets both the box width and the longest text.
uint32_t as_text(cdp_ctx* ctx, const cdp_fld_wpt_info_desc* d, const uint32_t* pos, const cdp_msg* msg,
                 const char* text, int32_t chars) {
  cdp_fld_txt_desc t;
  memset(&t, 0, sizeof t);
  t.type = 84;
  t.style = d->style;
  t.box_w = widest(d->style, chars);
  t.max_len = static_cast<int16_t>(chars);
  // The field gets a writable buffer of the full edit size instead of the const text; snprintf
  // cuts longer text and always terminates it.
  char s[CDP_FLD_EDIT_SIZE];
  snprintf(s, sizeof s, "%s", text);
  // Nothing of the waypoint information is edited here.
  const uint8_t keep_actv = ctx->fld_actv;
  ctx->fld_actv = 0;
  const uint32_t r = cdp_fld_txt_evnt(ctx, &t, pos, s, msg);
  // The flag belongs to the shared context, and draw_symbol reads it too, so the caller's value
  // has to come back before returning.
  ctx->fld_actv = keep_actv;
  return r;
}

uint32_t elevation(cdp_ctx* ctx, const cdp_fld_wpt_info_desc* d, const uint32_t* pos, const cdp_msg* msg,
                   uint32_t id) {
  adb_apt_info a;
  adb_apt_get_info(id, &a);
  // A missing id or an elevation of 9.9e24 and above becomes the number field's own invalid value,
  // so neither is printed as a number.
  float v = id == ADB_WPT_NO_ID || a.elev >= 9.9e24f ? CDP_NUM_INVALID : a.elev;
  cdp_fld_num_desc n;
  memset(&n, 0, sizeof n);
  n.type = 70;
  n.style = d->style;
  n.fmt = 0;
  n.width = 6;
  n.decimals = 0;
  n.box_w = widest(d->style, 6);
  return cdp_fld_num_evnt(ctx, &n, pos, &v, msg);
}

uint32_t fuel(cdp_ctx* ctx, const cdp_fld_wpt_info_desc* d, const uint32_t* pos, const cdp_msg* msg, uint32_t id) {
  adb_apt_info a;
  adb_apt_get_info(id, &a);
  // Each fuel has its own flag bit, and a fuel that is not offered keeps its line with the blank
  // text.
  const uint16_t top = (a.flags_e & 1) ? TXT_AVGAS : TXT_BLANK, bottom = (a.flags_e & 2) ? TXT_JET : TXT_BLANK;
  const uint8_t* font = cdp_fld_get_font(d->style)->font2;
  cdp_fld_lbl_id_desc l1{86, d->style, 0, {0, 0}}, l2{86, d->style, 0, {0, 0}};
  // Both widths come from the fuel names even when a line is blank, so the boxes don't change size
  // from airport to airport.
  l1.box_w = static_cast<int16_t>(GFX_text_width(font, TXT_get_string(TXT_AVGAS), 0));
  l2.box_w = static_cast<int16_t>(GFX_text_width(font, TXT_get_string(TXT_JET), 0));
  const int32_t step = cdp_fld_fnt_cell_h(font) + FUEL_GAP;
  // A position packs x in the low 16 bits and y in the high 16. The uint16_t casts keep a negative
  // x from spilling its sign into y. With x = 10, y = 20 and step = 16 the result is 0x0024000A.
  const uint32_t pos2 = uint32_t(uint16_t(cdp_fld_pos_x(pos))) |
                        uint32_t(uint16_t(cdp_fld_pos_y(pos) + step)) << 16;
  uint16_t s1 = top, s2 = bottom;
  cdp_fld_lbl_id_evnt(ctx, &l1, pos, &s1, msg);
  int16_t r1[4];
  // The second label overwrites fld_extent when it measures, so the first one's box is saved here.
  memcpy(r1, ctx->fld_extent, sizeof r1);
  const uint32_t r = cdp_fld_lbl_id_evnt(ctx, &l2, &pos2, &s2, msg);
  // The bottom edge needs no merging because the second line lies lower. Boxes {10, 20, 58, 32}
  // and {10, 36, 40, 48} join to {10, 20, 58, 48}.
  if (cdp_fld_msg_op(msg) == CDP_FLD_EV_MEASURE) {
    // Both lines make the field.
    if (r1[0] < ctx->fld_extent[0]) ctx->fld_extent[0] = r1[0];
    if (r1[1] < ctx->fld_extent[1]) ctx->fld_extent[1] = r1[1];
    if (r1[2] > ctx->fld_extent[2]) ctx->fld_extent[2] = r1[2];
  }
  return r;
}

// The position arrives in radians and is converted to the integer pair that the position field
// takes as its state. Editing is switched off around the call, as in as_text.
uint32_t position(cdp_ctx* ctx, const cdp_fld_wpt_info_desc* d, const uint32_t* pos, const cdp_msg* msg,
                  uint32_t id) {
  double rad[2];
  adb_wpt_get_posn(1, id, rad);
  int32_t sc[2];
  geo_posn_rad_to_scir(sc, rad[0], rad[1]);
  cdp_fld_posn_desc p{73, d->style, widest(d->style, 6), 0};
  const uint8_t keep_actv = ctx->fld_actv;
  ctx->fld_actv = 0;
  const uint32_t r = cdp_fld_posn_evnt(ctx, &p, pos, sc, msg);
  ctx->fld_actv = keep_actv;
  return r;
}

uint32_t info(cdp_ctx* ctx, const cdp_fld_wpt_info_desc* d, const uint32_t* pos, const cdp_msg* msg, uint32_t id) {
  char t[CDP_FLD_EDIT_SIZE] = "";
  switch (d->item) {
    case 0: {
      adb_apt_info a;
      adb_apt_get_info(id, &a);
      // The precision stops the read after eight characters, so a name that fills them needs no
      // terminator.
      snprintf(t, sizeof t, "%.8s", a.type_name);
      return as_text(ctx, d, pos, msg, t, 8);
    }
    case 1: {
      // Ten characters and the terminator; starting empty, the name prints as nothing if the
      // lookup leaves it alone.
      char code[3], name[11] = "";
      adb_wpt_get_rgn(id, code, name);
      snprintf(t, sizeof t, "%.10s", name);
      return as_text(ctx, d, pos, msg, t, 10);
    }
    case 2:
      return elevation(ctx, d, pos, msg, id);
    case 3:
      return fuel(ctx, d, pos, msg, id);
    case 5: {
      adb_apt_info a;
      adb_apt_get_info(id, &a);
      // %d already prints the minus sign, so a plus is added just for zero and above: -5 gives
      // "UTC-5", 0 gives "UTC+0".
      snprintf(t, sizeof t, a.t12 < 0 ? "UTC%d" : "UTC+%d", static_cast<int>(a.t12));
      return as_text(ctx, d, pos, msg, t, 7);
    }
    case 6: {
      adb_vor_info v;
      adb_vor_get_info(id, &v);
      snprintf(t, sizeof t, "%.8s", v.type_name);
      return as_text(ctx, d, pos, msg, t, 8);
    }
    // Item 4 and every unknown item end here and show the position.
    default:
      return position(ctx, d, pos, msg, id);
  }
}

}  // namespace

extern "C" uint32_t cdp_fld_wpt_smbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_wpt_smbl_desc*>(desc);
  if (!ctx || !d || !pos || !state) return CDP_FLD_NOT_TAKEN;
  uint32_t id;
  // The state is an untyped pointer, so the id is copied bytewise without assuming alignment.
  memcpy(&id, state, sizeof id);
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: {
      GFX_ctx* c = &ctx->cnvs;
      {
        // The inner block ends this keep before draw_symbol takes its own.
        cdp_fld_cnvs_keep keep(c);
        cdp_fld_set_all(c, cdp_fld_pal(d->box_clr));
        GFX_fill_rect(c, x, y, SMBL_W, SMBL_H);
      }
      if (has_symbol(id)) draw_symbol(ctx, id, x, y);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_MEASURE:
      // The extent is left, top, right, bottom: a field at (100, 50) reports {100, 50, 135, 76}.
      ctx->fld_extent[0] = x;
      ctx->fld_extent[1] = y;
      ctx->fld_extent[2] = static_cast<int16_t>(x + SMBL_W);
      ctx->fld_extent[3] = static_cast<int16_t>(y + SMBL_H);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

extern "C" uint32_t cdp_fld_wpt_info_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_wpt_info_desc*>(desc);
  if (!ctx || !d || !pos || !state) return CDP_FLD_NOT_TAKEN;
  const uint16_t op = cdp_fld_msg_op(msg);
  // Other events are turned away before any database lookup is made.
  if (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE && op != CDP_FLD_EV_MEASURE) return CDP_FLD_NOT_TAKEN;
  uint32_t id;
  memcpy(&id, state, sizeof id);
  const uint32_t r = info(ctx, d, pos, msg, id);
  // Just a measurement passes on the inner field's answer; draw and update count as taken whatever
  // it returned.
  return op == CDP_FLD_EV_MEASURE ? r : uint32_t(CDP_FLD_TAKEN);
}
