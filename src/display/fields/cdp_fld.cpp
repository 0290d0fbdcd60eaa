// The field frame's walk over a page's fields: one event to every field of a list (with the
// cursor field drawn with focus), the measure of one field, and the text style's colours,
// alignment and frame kind.
#include "cdp_fld.h"

#include <cstring>

// Reads the first word with memcpy, so a descriptor needs no alignment, and compares only the type
// bits.
static bool is_list_end(const void* desc) {
  uint32_t w;
  memcpy(&w, desc, sizeof w);
  return (w & CDP_FLD_TYPE_MASK) == CDP_FLD_LIST_END;
}

static cdp_fld_hndlr handler_of(const void* desc) {
  uint32_t w;
  memcpy(&w, desc, sizeof w);
  return cdp_fld_type_get(w)->handler;
}

// Gives the message to field i, with the focus flags of the cursor position.
static void call_one(cdp_ctx* ctx, const cdp_msg* msg, const void* desc, const uint32_t* pos, void* state,
                     uint32_t i, uint8_t crsr) {
  cdp_fld_hndlr h = handler_of(desc);
  // A type without a handler is passed over, yet its index still counts in the callers' loops.
  if (!h) return;
  const bool at_crsr = i == crsr && ctx->cur;
  ctx->fld_actv = at_crsr && cdp_fld_utl_is_page_actv(ctx, msg, ctx->cur);
  ctx->fld_covered_focus = at_crsr && ctx->top && ctx->cur == ctx->top->below;
  h(ctx, desc, pos, state, msg);
  // Both flags are cleared after the call, so focus given to the cursor field can't leak into the
  // next field or into a later measure.
  ctx->fld_actv = 0;
  ctx->fld_covered_focus = 0;
}

extern "C" uint8_t cdp_fld_draw_all(cdp_ctx* ctx, const cdp_msg* msg, const void* list, void* const* states,
                                    const uint8_t* mask, uint8_t crsr) {
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  const void* d = list;
  const uint32_t* pos = nullptr;
  const void* next = nullptr;
  // The index also advances past masked fields, because mask, states and crsr all count by place
  // in the list. The helper sets next before the body runs, so a continue still steps on
  // correctly.
  for (uint32_t i = 0; cdp_fld_utl_next_desc(d, &pos, &next); ++i, d = next) {
    // A null mask lets every field through; otherwise bit 1 of the field's byte must be set.
    if (mask && !(mask[i] & 2)) continue;
    call_one(ctx, msg, d, pos, states ? states[i] : nullptr, i, crsr);
  }
  ctx->fld_actv = 0;
  return 0;
}

extern "C" uint8_t cdp_fld_draw_list(cdp_ctx* ctx, const cdp_msg* msg, void* const* descs, void* const* states,
                                     const uint8_t* mask, uint8_t crsr) {
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  const uint32_t* pos = nullptr;
  // The array may end with a null pointer or with a list-end descriptor.
  for (uint32_t i = 0; descs[i] && !is_list_end(descs[i]); ++i) {
    if (mask && !(mask[i] & 2)) continue;
    if (!cdp_fld_utl_next_desc(descs[i], &pos, nullptr)) break;
    call_one(ctx, msg, descs[i], pos, states ? states[i] : nullptr, i, crsr);
  }
  ctx->fld_actv = 0;
  return 0;
}

extern "C" void cdp_fld_measure(cdp_ctx* ctx, const void* desc, void* state, int16_t* rect) {
  static const cdp_msg MEASURE_MSG = {CDP_FLD_EV_MEASURE, 0, 0, {}};
  const uint32_t* pos = nullptr;
  if (!cdp_fld_utl_next_desc(desc, &pos, nullptr)) {
    memset(rect, 0, 4 * sizeof *rect);
    return;
  }
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  // The extent starts as a single point at the field's position. A type without a handler
  // therefore measures as that point, and no extent of an earlier field is left over.
  ctx->fld_extent[0] = ctx->fld_extent[2] = x;
  ctx->fld_extent[1] = ctx->fld_extent[3] = y;
  cdp_fld_hndlr h = handler_of(desc);
  if (h) h(ctx, desc, pos, state, &MEASURE_MSG);
  memcpy(rect, ctx->fld_extent, 4 * sizeof *rect);
}

extern "C" bool cdp_fld_crsr_lit(const cdp_ctx* ctx) { return cdp_main_focus() != 0 || ctx->focus_val != 0; }

// The page holds the position as an unsigned byte; the signed cast turns 0x80 back into -128, the
// not-editing mark.
extern "C" int8_t cdp_fld_edit_pos(const cdp_ctx* ctx) {
  return ctx->cur ? static_cast<int8_t>(ctx->cur->crsr) : CDP_FLD_NOT_EDITING;
}

extern "C" uint8_t cdp_fld_edit_len(const cdp_ctx* ctx) { return ctx->cur ? ctx->cur->rsvd_c : 1; }

extern "C" void cdp_fld_set_edit_pos(cdp_ctx* ctx, int32_t pos) {
  if (ctx->cur) ctx->cur->crsr = static_cast<uint8_t>(static_cast<int8_t>(pos));
}

extern "C" char* cdp_fld_edit_buf(cdp_ctx* ctx) { return ctx->cur ? ctx->cur->fld_edit : nullptr; }

extern "C" uint32_t cdp_fld_get_color_pair(uint32_t style) {
  // The foreground goes into the upper half and the background into the lower. The 5-bit masks
  // keep both indexes below 32.
  return static_cast<uint32_t>(cdp_clr_pal[style & 0x1F]) << 16 | cdp_clr_pal[(style >> CDP_STYLE_BG_SHIFT) & 0x1F];
}

// Compares the low half as a number to test bits 14 and 15: 0 gives start, 2 gives centre, 1 and 3
// both give end. A low half of 0x8421 is therefore centred.
extern "C" uint32_t cdp_fld_get_txt_align(uint32_t style) {
  const uint32_t low = style & 0xFFFF;
  if (low < 0x4000) return CDP_FLD_TXT_START;
  if (low >= 0x8000 && low <= 0xBFFF) return CDP_FLD_TXT_CENTRE;
  return CDP_FLD_TXT_END;
}

// Tests bits 21 and 22 in place; with both set the result is 0, the same as with neither.
extern "C" uint32_t cdp_fld_get_just(uint32_t style) {
  switch (style & 0x600000) {
    case 0x200000:
      return 1;
    case 0x400000:
      return 2;
    default:
      return 0;
  }
}
