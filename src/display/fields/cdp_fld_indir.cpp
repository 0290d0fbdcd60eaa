// The indirect field (type 59), whose descriptor, state and position the page chooses at run
// time through its state record; and the call of a field at a position of the caller's choosing,
// which the lists and groups use for their items and members.
#include <cstring>

#include "cdp_fld_struct.h"

extern "C" uint32_t cdp_fld_call_at(cdp_ctx* ctx, const void* desc, int16_t x, int16_t y, void* state,
                                    const cdp_msg* msg) {
  uint32_t type;
  memcpy(&type, desc, sizeof type);
  const cdp_fld_type_ent* t = cdp_fld_type_get(type);
  if (!t->handler || (type & CDP_FLD_TYPE_MASK) == CDP_FLD_LIST_END) return CDP_FLD_NOT_TAKEN;
  const uint32_t pos = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
  return t->handler(ctx, desc, &pos, state, msg);
}

extern "C" void cdp_fld_measure_at(cdp_ctx* ctx, const void* desc, int16_t x, int16_t y, void* state, int16_t* rect) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_MEASURE;
  ctx->fld_extent[0] = ctx->fld_extent[2] = x;
  ctx->fld_extent[1] = ctx->fld_extent[3] = y;
  cdp_fld_call_at(ctx, desc, x, y, state, &m);
  memcpy(rect, ctx->fld_extent, sizeof ctx->fld_extent);
}

extern "C" uint32_t cdp_fld_indir_evnt(cdp_ctx* ctx, const void*, const uint32_t* pos, void* state,
                                       const cdp_msg* msg) {
  const auto* st = static_cast<const cdp_fld_indir_state*>(state);
  if (!ctx || !pos || !st || !st->desc) return CDP_FLD_NOT_TAKEN;
  int16_t x, y;
  if (st->own_pos) {
    x = st->relative ? int16_t(cdp_fld_pos_x(pos) + st->x) : st->x;
    y = st->relative ? int16_t(cdp_fld_pos_y(pos) + st->y) : st->y;
  } else {
    const uint32_t* own = nullptr;
    if (!cdp_fld_utl_next_desc(st->desc, &own, nullptr)) return CDP_FLD_NOT_TAKEN;
    x = cdp_fld_pos_x(own);
    y = cdp_fld_pos_y(own);
  }
  return cdp_fld_call_at(ctx, st->desc, x, y, st->state, msg);
}
