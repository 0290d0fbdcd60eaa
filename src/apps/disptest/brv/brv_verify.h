// The template library's verification tests, run from the BRV TEST page by number; each answers
// its number of failed checks, every failure reported at severity 0 and counted.
#pragma once
#include <cstdint>

extern "C" {
// The class and object test: a vector of object pointers filled through a virtual call and
// emptied back into the pool; always 0.
int32_t brv_class_test(void);
// The vector test.
int32_t brv_vec_test(void);
}
