// The fault reports that reached the error log since a mark (a value of hwm_err_rpt_count()),
// read back from the log's recent records.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "hwm_krnl.h"

// The reports since `before`, oldest first; a record the log no longer holds is left out.
inline std::vector<HWM_err_rprt_type> krnl_reports_since(uint32_t before) {
  std::vector<HWM_err_rprt_type> v;
  uint32_t n = hwm_err_rpt_count() - before;
  for (uint32_t back = n; back-- > 0;) {
    HWM_err_rprt_type r;
    if (hwm_err_rpt_recent(back, &r)) v.push_back(r);
  }
  return v;
}

// How many of the reports since `before` came from source stem src, newest first up to the
// first record the log no longer holds; the newest of them goes to *newest when given.
inline int krnl_reports_from(uint32_t before, const char* src, HWM_err_rprt_type* newest = nullptr) {
  int found = 0;
  uint32_t n = hwm_err_rpt_count() - before;
  for (uint32_t back = 0; back < n; ++back) {
    HWM_err_rprt_type r;
    if (!hwm_err_rpt_recent(back, &r)) break;
    if (strcmp(r.file_name, src) != 0) continue;
    if (found++ == 0 && newest) *newest = r;
  }
  return found;
}
