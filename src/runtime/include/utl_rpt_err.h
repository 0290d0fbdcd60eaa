// The task-side error report: the 640-byte error record (HWM_err_rprt_type, utl_rpt.h) filled
// for the reporting task, then logged or the process killed and restarted.
#pragma once
#include <cstdint>

#include "utl_rpt.h"

enum : int32_t {
  UTL_RPT_CODE_FATAL = -5,     // ERR_ASSERT
  UTL_RPT_CODE_LOGGED = -44,   // ERR_ASSERT_CONTINUE
};

extern "C" {
// Fills a zeroed record for the calling task.
void UTL_bld_err_rec(int32_t code, const char* file, uint32_t line, const char* text, HWM_err_rprt_type* rec);
// Builds the record and kills the own process with a restart request (flags & 3) or logs it;
// the kernel's result is returned unchecked.
int32_t UTL_rpt_err_rec(const char* file, uint32_t line, uint32_t flags, const char* text, HWM_err_rprt_type* rec);
}

// The software version text of the records.
#define UTL_SW_VRSN "8.20au"
