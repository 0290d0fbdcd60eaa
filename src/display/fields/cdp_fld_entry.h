// What the entry fields share beyond the field frame: the page's edit length, the packed field
// position of the box helpers and the alignment tests of the text style.
#pragma once
#include <cstdint>

#include "cdp_fld.h"

inline void cdp_fld_set_edit_len(cdp_ctx* ctx, uint8_t len) {
  if (ctx->cur) ctx->cur->rsvd_c = len;
}
// True while the field under the cursor shows an entry in progress.
inline bool cdp_fld_is_editing(const cdp_ctx* ctx) {
  return ctx->fld_actv && ctx->cur && cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
}
inline uint32_t cdp_fld_pack_pos(const void* pos) {
  return uint32_t(uint16_t(cdp_fld_pos_x(pos))) | uint32_t(uint16_t(cdp_fld_pos_y(pos))) << 16;
}
inline uint32_t cdp_fld_align_of(uint32_t style) { return (style >> CDP_STYLE_ALIGN_SHIFT) & 3; }
// Alignment 1 (and 3, which the text helpers treat alike): the text ends at x.
inline bool cdp_fld_right_aligned(uint32_t style) {
  const uint32_t a = cdp_fld_align_of(style);
  return a == CDP_ALIGN_END || a == 3;
}
inline void cdp_fld_move_to(cdp_ctx* ctx, const void* pos) {
  ctx->cnvs.cur_x = cdp_fld_pos_x(pos);
  ctx->cnvs.cur_y = cdp_fld_pos_y(pos);
}
