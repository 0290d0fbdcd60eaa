// The data-concentrator units' format codes as unit indexes.
#include "iop_frmt.h"
#include "utl_rpt.h"

namespace {
const char SRC[] = "iop_qun_data_intf";
constexpr uint32_t LINE_FMT_TO_IDX = 134;
}  // namespace

extern "C" uint32_t iop_qun_data_fmt_to_idx(uint32_t format) {
  if (format == 25) return 0;
  if (format == 26) return 1;
  UTL_rpt_err(SRC, LINE_FMT_TO_IDX, 0, nullptr);
  return 2;
}
