// The two chart sources as the selection finds them: the raster source, and the vector source
// as far as it exists yet (an empty table, so that every request gets the answer of a source
// without that operation).
#include "cht_task.h"
#include "cht_tpc.h"

namespace {
const cht_ops VEC_OPS = {};
}  // namespace

extern "C" {
const cht_ops* cht_vec_get_ops(void) { return &VEC_OPS; }
void cht_vec_reset(void) {}
const cht_ops* cht_rst_get_ops(void) { return cht_tpc_ops(); }
int32_t cht_rst_init(void) { return cht_tpc_select(); }
}
