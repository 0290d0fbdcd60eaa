// Drawing groups and chart pages: a group draws its visible children in file order, skipping
// those whose extent lies outside the draw's box; a chart page opens painting on the device
// context, points the renderer context at it, draws its children as a group and closes painting.
#include <algorithm>

#include "cht_ctx.h"
#include "cht_extent.h"
#include "cht_line.h"
#include "cht_mf.h"
#include "cht_obj.h"

namespace {

constexpr uint16_t DRAW_ALL = 0x100;   // draw every visible object without testing it against the box
constexpr uint16_t KEEP_PALETTE = 0x04;  // the context's palette stays selected

bool overlaps(const cht_box& a, const cht_box& b) {
  return std::max(a.x1, b.x1) < std::min(a.x2, b.x2) && std::max(a.y1, b.y1) < std::min(a.y2, b.y2);
}

}  // namespace

int32_t cht_group::draw(const cht_draw_parms* parms) {
  if (flags & HIDDEN) return 1;
  const cht_chart* ch = get_chart();
  const bool view = ch && ch->view_transform;
  const cht_view_xf xf = ch ? cht_chart_view(ch) : cht_view_xf{};
  for (cht_obj* c : children) {
    if (c->flags & HIDDEN) continue;
    if (!(parms->flags & DRAW_ALL) &&
        !overlaps(parms->box, cht_get_extent(c, false, view, xf, parms->sx, parms->sy)))
      continue;
    c->draw(parms);
  }
  return 1;
}

int32_t cht_chart::draw(const cht_draw_parms* parms) {
  const int32_t begin = cht_mf_begin_paint(parms->dc);
  if (begin != 1) return begin;
  cht_ctx_set_targets(parms, &palette);
  // A shape that cannot be drawn is left out and recorded; the draw then answers 0.
  cht_ctx().draw_err = cht_err_rec{};
  if (!(parms->flags & KEEP_PALETTE)) {
    // The layer selects no palettes: it maps every colour itself.
    cht_mf_clear_error();
    palette.realise();
    const int32_t err = cht_mf_get_error();
    if (err != 1) {
      cht_mf_end_paint(parms->dc);
      cht_ctx_release_tools();
      return err;
    }
  }
  cht_stroke_cont_invalidate();
  // Objects are drawn about the extent pivot at the draw's scale.
  const uint8_t kept_view = view_transform;
  pivot[0] = extent_pivot[0] * double(parms->sx);
  pivot[1] = extent_pivot[1] * double(parms->sy);
  cht_group::draw(parms);
  pivot[0] = extent_pivot[0];
  pivot[1] = extent_pivot[1];
  view_transform = kept_view;
  cht_mf_clear_error();
  cht_mf_end_paint(parms->dc);
  cht_ctx_release_tools();
  const int32_t err = cht_mf_get_error();
  if (err != 1) cht_ctx().draw_err.set(err, 13, 0);
  return cht_ctx().draw_err.code == 0 ? 1 : 0;
}
