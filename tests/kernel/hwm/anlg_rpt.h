// Fault reports made since a mark, as {source stem, severity flags}, for the device tests.
#pragma once
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "utl_rpt.h"

namespace anlg {

inline std::vector<std::string> reports_since(uint32_t before) {
  std::vector<std::string> v;
  uint32_t n = hwm_err_rpt_count() - before;
  for (uint32_t back = n; back-- > 0;) {
    HWM_err_rprt_type r;
    if (hwm_err_rpt_recent(back, &r)) v.push_back(r.file_name);
  }
  return v;
}

}  // namespace anlg
