// The diagnostics task's archive calls carried by a task library of the tests, so that they run
// on the kernel (its registry, settings, file system and zip library) from inside a kernel task.
#pragma once
#include <cstdint>

#include "fil_zip.h"

struct diag_tst_fns {
  int32_t (*arch_open)(const char*, fil_zip_arch*);
  int32_t (*arch_close)(fil_zip_arch*);
  const char* (*start_path)(void);
  // The start page loaded from the open archive: its frames' count, or -1 without a page; the
  // top document's first message into msg.
  int32_t (*load_from_arch)(fil_zip_arch*, char* msg, uint32_t size);
};

extern "C" const diag_tst_fns diag_tst_lib_fns;
