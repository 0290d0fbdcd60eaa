// The zip-archive suite of the FIL TEST page over the archives of an input directory, writing
// below an output directory only.
#pragma once
#include <cstdint>

extern "C" {
// 0 when every step gave its expected result; else the first failing step's result (a fatal
// fault report "FIL_zip_test" with the step's line made first); ERR_INVAL without directories.
int32_t FIL_zip_test(const char* in, const char* out);
}
