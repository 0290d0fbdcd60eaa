// The two chart sources as the selection finds them: the raster source, and the vector source
// as far as it exists yet (drawing, geo-reference and extent operations; a request for an operation
// it lacks gets the answer of a source without that operation).
#include "cht_jepp.h"
#include "cht_task.h"
#include "cht_tpc.h"

namespace {
cht_ops vector_ops() {
  cht_ops o{};
  o.draw = cht_jepp_draw;
  o.is_georef = cht_jepp_is_georef;
  o.extent = cht_jepp_extent;
  o.has_box104 = cht_jepp_has_plan;
  o.is_image = cht_jepp_is_image;
  o.posn_to_pt = cht_jepp_posn_to_pt;
  o.pt_to_posn = cht_jepp_pt_to_posn;
  return o;
}
const cht_ops VEC_OPS = vector_ops();
}  // namespace

extern "C" {
const cht_ops* cht_vec_get_ops(void) { return &VEC_OPS; }
void cht_vec_reset(void) {}
const cht_ops* cht_rst_get_ops(void) { return cht_tpc_ops(); }
int32_t cht_rst_init(void) { return cht_tpc_select(); }
}
