// The two chart sources as far as they exist yet: empty operation tables, so that every request
// gets the answer of a source without that operation.
#include "cht_task.h"

namespace {
const cht_ops VEC_OPS = {};
const cht_ops RST_OPS = {};
}  // namespace

extern "C" {
const cht_ops* cht_vec_get_ops(void) { return &VEC_OPS; }
void cht_vec_reset(void) {}
const cht_ops* cht_rst_get_ops(void) { return &RST_OPS; }
int32_t cht_rst_init(void) { return 0; }
}
