// The canvas callbacks of the engine pages' static parts: the page filled with its background
// colour, and a filled rectangle inside a frame.
#include "cdp_engn_cnvs.h"

#include <array>

#include "gdi_draw_util.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"

namespace {

void quad(float x0, float y0, float x1, float y1) {
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(x0, y0, 0);
  gdi_usr_vertex3f(x1, y0, 0);
  gdi_usr_vertex3f(x1, y1, 0);
  gdi_usr_vertex3f(x0, y1, 0);
  gdi_usr_end();
}

void draw_fill(cdp_ctx* ctx, const cdp_cnvs_cmd* cmd, void*, const cdp_cnvs_item*, const cdp_msg*) {
  const auto* f = static_cast<const cdp_engn_fill*>(cmd->data);
  if (!f || !ctx->cur) return;
  gdi_usr_color_u32(f->colour);
  quad(0, 0, ctx->cur->w, ctx->cur->h);
}

// The frame is drawn as four bands inside the rectangle, so that its outer edge is the
// rectangle's edge whatever its width.
void draw_frame(cdp_ctx*, const cdp_cnvs_cmd* cmd, void*, const cdp_cnvs_item*, const cdp_msg*) {
  const auto* r = static_cast<const cdp_engn_frame*>(cmd->data);
  if (!r || r->w <= 0 || r->h <= 0) return;
  const float x0 = r->x, y0 = r->y, x1 = x0 + r->w, y1 = y0 + r->h;
  const float t = static_cast<float>(r->frame_w < uint32_t(r->w) / 2 ? r->frame_w : uint32_t(r->w) / 2);
  gdi_usr_color_u32(r->fill);
  quad(x0, y0, x1, y1);
  if (t <= 0) return;
  gdi_usr_color_u32(r->frame);
  quad(x0, y0, x1, y0 + t);
  quad(x0, y1 - t, x1, y1);
  quad(x0, y0 + t, x0 + t, y1 - t);
  quad(x1 - t, y0 + t, x1, y1 - t);
}

constexpr std::array<cdp_cnvs_cb, CDP_CNVS_OPS> make_cbs() {
  std::array<cdp_cnvs_cb, CDP_CNVS_OPS> cbs{};
  cbs[CDP_ENGN_CNVS_FILL] = draw_fill;
  cbs[CDP_ENGN_CNVS_FRAME] = draw_frame;
  return cbs;
}

constexpr std::array<cdp_cnvs_cb, CDP_CNVS_OPS> CBS = make_cbs();

}  // namespace

extern "C" const cdp_cnvs_cb* const cdp_engn_cnvs_cbs = CBS.data();
