// Fault reports made since a mark, as {source stem, severity flags}, for the device tests.
#pragma once
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "krnl_reports.h"
#include "utl_rpt.h"

namespace anlg {

inline std::vector<std::string> reports_since(uint32_t before) {
  std::vector<std::string> v;
  for (const HWM_err_rprt_type& r : krnl_reports_since(before)) v.push_back(r.file_name);
  return v;
}

}  // namespace anlg
