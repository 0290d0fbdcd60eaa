// The template library's verification tests, run from the BRV TEST page by number; each answers
// its number of failed checks, every failure reported at severity 0 and counted.
#pragma once
#include <cstdint>

extern "C" {
// Test 0 the class and object test, 1 find, 2 list, 3 stack, 4 vector, 5 the requirement test;
// any other number runs nothing and is answered as it stands.
int32_t brv_verify(int32_t test);
// The same entry under the BRV TEST page's name.
int32_t brv_test_run(int32_t test);
// The class and object test: a vector of object pointers filled through a virtual call and
// emptied back into the pool; always 0.
int32_t brv_class_test(void);
int32_t brv_find_test(void);
int32_t brv_list_test(void);
int32_t brv_stack_test(void);
int32_t brv_vec_test(void);
int32_t brv_req_test(void);
}
