// The chart index reader's checks, run by the chart test page.
#pragma once
#include <cstdint>

extern "C" {
// 0 when every check passed; -15 after a failed check's fatal report.
int32_t tpc_test_run(void);
}
