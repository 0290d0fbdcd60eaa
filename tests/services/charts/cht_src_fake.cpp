// The chart sources of the chart task's tests (in place of the library's stand-ins).
#include "cht_src_fake.h"

namespace cht_fake {
namespace {
cht_ops g_ops{};
}
std::vector<std::string> apts;
std::vector<std::string> opens;
cht_ops& ops() { return g_ops; }
void reset() {
  g_ops = cht_ops{};
  apts.clear();
  opens.clear();
}
}  // namespace cht_fake

extern "C" {
const cht_ops* cht_vec_get_ops(void) { return &cht_fake::g_ops; }
void cht_vec_reset(void) {}
const cht_ops* cht_rst_get_ops(void) { return &cht_fake::g_ops; }
int32_t cht_rst_init(void) { return 0; }
}
