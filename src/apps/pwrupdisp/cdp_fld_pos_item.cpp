// The positioned item (field type 0x0D): draws or measures another descriptor with its data at a
// position of its own or at the field's; and the small helpers the list fields share to run a
// descriptor at a position and to widen a measured extent.
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"

extern "C" {

uint32_t cdp_fld_3d_call_at(cdp_ctx* ctx, const void* desc, uint32_t pos, const void* data, const cdp_msg* msg) {
  if (!ctx || !desc || !msg) return CDP_FLD_NOT_TAKEN;
  uint32_t type = 0;
  memcpy(&type, desc, sizeof type);
  const cdp_fld_type_ent* t = cdp_fld_type_get(type);
  if (!t->handler || (type & CDP_FLD_TYPE_MASK) == CDP_FLD_LIST_END) return CDP_FLD_NOT_TAKEN;
  return t->handler(ctx, desc, &pos, const_cast<void*>(data), msg);
}

void cdp_fld_3d_widen(cdp_ctx* ctx, const int16_t* r) {
  int16_t* e = ctx->fld_extent;
  if (r[0] < e[0]) e[0] = r[0];
  if (r[1] < e[1]) e[1] = r[1];
  if (r[2] > e[2]) e[2] = r[2];
  if (r[3] > e[3]) e[3] = r[3];
}

uint32_t cdp_fld_pos_item(cdp_ctx* ctx, const void*, const uint32_t* pos, void* state, const cdp_msg* msg) {
  const auto* r = static_cast<const cdp_fld_pos_rec*>(state);
  if (!ctx || !pos || !msg || !r || !r->desc) return CDP_FLD_NOT_TAKEN;
  int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  if (r->use_pos) {
    x = r->relative ? x + r->x : r->x;
    y = r->relative ? y + r->y : r->y;
  }
  return cdp_fld_3d_call_at(ctx, r->desc, cdp_fld_3d_pos_word(x, y), r->data, msg);
}

}  // extern "C"
