// Reading back the records that reached the error-log sink.
#pragma once
#include <cstdint>

extern "C" {
uint32_t hwm_err_rpt_count(void);                  // records logged since start
bool hwm_err_rpt_recent(uint32_t back, void* out);  // 0 = the newest; false when not kept
}
