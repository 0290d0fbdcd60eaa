// Field type 0x05 of the engine strip: a texture drawn as a quad in white at the field's
// position, its width, height and texture id taken from the record the page passes, or from the
// descriptor's own header when it passes none.
#include <cstring>

#include "cdp_fld.h"
#include "engdisp_p.h"
#include "gdi_draw_util.h"
#include "gdi_usr.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;

// The three words after the type word of the 16-byte header, or of the page's record.
struct tex_words {
  int32_t w, h;
  uint32_t texture;
};

}  // namespace

extern "C" uint32_t cdp_eis_fld_tex(cdp_ctx*, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  const uint16_t op = msg ? cdp_fld_msg_op(msg) : 0;
  if (op != CDP_OP_DRAW && op != CDP_OP_UPDATE) return CDP_FLD_NOT_TAKEN;
  const void* src = state ? state : desc ? static_cast<const uint8_t*>(desc) + sizeof(uint32_t) : nullptr;
  if (src && pos) {
    tex_words t;
    memcpy(&t, src, sizeof t);
    const gdi_tex_plc plc = {static_cast<float>(cdp_fld_pos_x(pos)), static_cast<float>(cdp_fld_pos_y(pos)),
                             static_cast<float>(t.w), static_cast<float>(t.h), 0};
    gdi_usr_color_u32(WHITE);
    gdi_draw_tex_quad(t.texture, &plc);
  }
  return CDP_FLD_TAKEN;
}
