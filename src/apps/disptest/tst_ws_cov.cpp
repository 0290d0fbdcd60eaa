// The coverage self-tests of the kernel's hardware and memory services as this build has them:
// no coverage case is built yet, so none passes.
#include "cdp_pg_test_list.h"

extern "C" {
int32_t HWM_test_ws_cov(int32_t) { return 0; }
int32_t MEM_test_ws_cov(int32_t) { return 0; }
}
