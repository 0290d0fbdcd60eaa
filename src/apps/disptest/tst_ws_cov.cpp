// The coverage self-test of the kernel's memory services as this build has it: no coverage case
// is built yet, so none passes.
#include "cdp_pg_test_list.h"

extern "C" {
int32_t MEM_test_ws_cov(int32_t) { return 0; }
}
