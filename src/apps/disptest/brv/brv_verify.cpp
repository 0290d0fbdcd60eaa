// The verification suite's entry: a test by number, as the BRV TEST page runs it.
#include "brv_verify.h"

extern "C" int32_t brv_verify(int32_t test) {
  switch (test) {
    case 0: return brv_class_test();
    case 1: return brv_find_test();
    case 2: return brv_list_test();
    case 3: return brv_stack_test();
    case 4: return brv_vec_test();
    case 5: return brv_req_test();
    default: return test;
  }
}

// The page's older name for the same entry.
extern "C" int32_t brv_test_run(int32_t test) __attribute__((alias("brv_verify")));
