// The waypoint identifier field (type 78): a route leg's waypoint, a text or a waypoint id shown
// as its identifier, with a fix description or a page's second text after it in a second colour;
// DRCT TO opens the direct-to page for the waypoint. The identifier suffixes (fix description,
// parallel-track "-p") are shared with the leg field.
#include <cstdio>
#include <cstring>

#include "cdp_fld_leg.h"
#include "cdp_fld_txt.h"
#include "cdp_pg_popup.h"
#include "nav_intf.h"
#include "res_bank.h"
#include "rte_intf.h"
#include "wpt_ident.h"

namespace {

constexpr uint32_t ALIGN_BITS = 3u << CDP_STYLE_ALIGN_SHIFT;
constexpr uint32_t FRAME_1 = 1u << CDP_STYLE_FRAME_SHIFT;
constexpr uint32_t SECOND_CLR = 0x2F;  // colour code of the second text
constexpr int16_t PIECE_CHARS = 20;
constexpr uint16_t KEY_DRCT_TO = 28;

// Null until cdp_fld_leg_set_fix_desc stores a callback, so both readers test it before calling.
// The function is held for the whole program, not per field or context.
cdp_fld_leg_fix_desc_fn fix_desc_fn = nullptr;

// Appends within the buffer's total size, cutting what doesn't fit. With size 8 and "KABC" in it,
// n is 4 and three more characters fit before the terminator. A full buffer is left as it is.
void append(char* text, size_t size, const char* more) {
  const size_t n = strnlen(text, size);
  if (n + 1 < size) snprintf(text + n, size - n, "%s", more);
}

// The mask limits the kind to 0 to 3, so higher bits in the byte don't affect which text is built.
uint8_t kind_of(const cdp_fld_wpt_id_state* st) { return st->kind & 3; }

// The identifier alone and the suffix (fix description or second text) that follows it.
void split_txt(const cdp_fld_wpt_id_state* st, char* ident, char* sfx, size_t size) {
  // Both start empty because callers read an empty sfx as "no second text".
  ident[0] = sfx[0] = 0;
  char name[WPT_NAME_SIZE];
  switch (kind_of(st)) {
    case CDP_WPT_ID_LEG:
      adb_wpt_get_name(udb_intf_get_rte_wpt(st->ref.leg.rte, st->ref.leg.leg), name);
      snprintf(ident, size, "%s", name);
      if (fix_desc_fn) {
        const char* f = fix_desc_fn(st->ref.leg.rte, st->ref.leg.leg);
        if (f) snprintf(sfx, size, "%s", f);
      }
      return;
    case CDP_WPT_ID_TEXT:
      snprintf(ident, size, "%s", st->ref.text ? st->ref.text : "");
      break;
    case CDP_WPT_ID_WPT:
      adb_wpt_get_name(st->ref.id, name);
      snprintf(ident, size, "%s", name);
      break;
    default:
      adb_wpt_get_name(st->ref.id, name);
      // The parallel-track suffix is joined to the identifier itself, so it gets no blank before
      // it and is drawn in the identifier's colour.
      snprintf(ident, size, "%s%s", name, TXT_get_string(CDP_FLD_LEG_TXT_PTK));
      return;
  }
  // Only the text and waypoint id kinds get here; the other two have returned, so their second
  // text is ignored.
  if (st->second) snprintf(sfx, size, "%s", st->second);
}

void draw_piece(cdp_ctx* ctx, uint32_t style, int16_t box_w, int16_t x, int16_t y, const char* text) {
  cdp_fld_txt_desc t{84, style, box_w, PIECE_CHARS, 0, 0, 0};
  // x goes in the low half and y in the high half. Going through uint16_t keeps a negative x from
  // spreading its sign into y: x -2 and y 3 give 0x0003FFFE.
  const uint32_t pos = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
  cdp_fld_draw_txt(ctx, &t, &pos, text);
}

void draw(cdp_ctx* ctx, const cdp_fld_txt_desc* d, const uint32_t* pos, const cdp_fld_wpt_id_state* st) {
  char ident[CDP_FLD_WPT_ID_TXT_SIZE], sfx[CDP_FLD_WPT_ID_TXT_SIZE], full[CDP_FLD_WPT_ID_TXT_SIZE];
  split_txt(st, ident, sfx, sizeof ident);
  cdp_fld_wpt_id_txt(st, full, sizeof full);
  const bool lit = ctx->fld_actv && cdp_fld_crsr_lit(ctx);
  // Two colours are used only when there is a separate suffix and the cursor isn't lit on the
  // field; otherwise the whole text is drawn as one piece in the field's own style.
  if (!sfx[0] || kind_of(st) == CDP_WPT_ID_PTK || lit) {
    cdp_fld_txt_desc own = *d;
    own.style |= FRAME_1;
    own.max_len = static_cast<int16_t>(sizeof full - 1);
    cdp_fld_draw_txt(ctx, &own, pos, full);
    return;
  }
  const uint8_t* font = cdp_fld_get_font(d->style)->font1;
  // The width is that of the joined text, so identifier and suffix are aligned as one unit. At x
  // 100 and width 60, end alignment starts at 40 and centre alignment at 70.
  const int32_t w = GFX_text_width(font ? font : cdp_fld_get_font(d->style)->font2, full, 0);
  int32_t x = cdp_fld_pos_x(pos);
  const uint32_t align = cdp_fld_get_txt_align(d->style);
  if (align == CDP_ALIGN_END) x -= w;
  if (align == CDP_ALIGN_CENTRE) x -= w / 2;
  const int16_t y = cdp_fld_pos_y(pos);
  char head[CDP_FLD_WPT_ID_TXT_SIZE + 1];
  snprintf(head, sizeof head, "%s ", ident);
  // x is already the left edge, so the alignment bits are cleared to keep the pieces from being
  // shifted a second time.
  const uint32_t style = (d->style & ~ALIGN_BITS) | FRAME_1;
  draw_piece(ctx, style, d->box_w, static_cast<int16_t>(x), y, head);
  const int32_t head_w = GFX_text_width(cdp_fld_get_font(style)->font2, head, 0);
  // Replaces just the low ten bits of the style with the second colour; the remaining bits carry
  // over from the identifier.
  const uint32_t second = (style & ~0x3FFu) | SECOND_CLR;
  draw_piece(ctx, second, 0, static_cast<int16_t>(x + head_w), y, sfx);
}

}  // namespace

extern "C" void cdp_fld_leg_set_fix_desc(cdp_fld_leg_fix_desc_fn fn) { fix_desc_fn = fn; }

// A missing callback, a null result or an empty description leaves the text untouched, without a
// trailing blank.
extern "C" void cdp_fld_leg_add_fix_desc(uint8_t rte, uint8_t leg, char* text, size_t size) {
  const char* f = fix_desc_fn ? fix_desc_fn(rte, leg) : nullptr;
  if (!f || !*f) return;
  append(text, size, " ");
  append(text, size, f);
}

// Route 0 is tested first, so legs of other routes never reach the navigation query.
extern "C" void cdp_fld_leg_add_ptk(uint8_t leg, char* text, size_t size, uint8_t rte) {
  if (rte == 0 && NAV_is_leg_ptk(leg)) append(text, size, TXT_get_string(CDP_FLD_LEG_TXT_PTK));
}

// The output is emptied before the state is checked, so a null state yields an empty string.
// Identifier "KABC" with second text "FAF" gives "KABC FAF". Drawing and measuring both use this
// text.
extern "C" void cdp_fld_wpt_id_txt(const cdp_fld_wpt_id_state* st, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!st) return;
  char ident[CDP_FLD_WPT_ID_TXT_SIZE], sfx[CDP_FLD_WPT_ID_TXT_SIZE];
  split_txt(st, ident, sfx, sizeof ident);
  snprintf(out, size, "%s", ident);
  if (sfx[0]) {
    append(out, size, " ");
    append(out, size, sfx);
  }
}

extern "C" uint32_t cdp_fld_wpt_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_txt_desc*>(desc);
  const auto* st = static_cast<const cdp_fld_wpt_id_state*>(state);
  if (!ctx || !d || !pos || !st) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE: {
      char full[CDP_FLD_WPT_ID_TXT_SIZE];
      cdp_fld_wpt_id_txt(st, full, sizeof full);
      cdp_fld_txt_desc t = *d;
      // The change is made on a copy, since the descriptor is const; 84 is the type draw_piece
      // also gives its text fields.
      t.type = 84;
      cdp_fld_txt_rect(ctx, &t, pos, full, ctx->fld_extent);
      return CDP_FLD_NOT_TAKEN;
    }
    case CDP_FLD_EV_KEY: {
      if (cdp_fld_key_code(msg) != KEY_DRCT_TO) return CDP_FLD_NOT_TAKEN;
      uint32_t id;
      // A plain text or a parallel-track waypoint opens no page, and its key is left to the
      // caller.
      if (st->kind == CDP_WPT_ID_LEG)
        id = udb_intf_get_rte_wpt(st->ref.leg.rte, st->ref.leg.leg);
      else if (st->kind == CDP_WPT_ID_WPT)
        id = st->ref.id;
      else
        return CDP_FLD_NOT_TAKEN;
      cdp_pg_direct_to_open(ctx, id, 255, 255);
      return CDP_FLD_TAKEN;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
