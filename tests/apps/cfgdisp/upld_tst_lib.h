// The SYSTEM UPLOAD page's stored-configuration calls carried by a task library of the tests, so
// that they run on the kernel (its registry, file system and zip library) with the task's own
// copies of the runtime: the entries a test calls from inside a kernel task.
#pragma once
#include <cstdint>

#include "cfgdisp_upld.h"

struct upld_tst_fns {
  int32_t (*open_arch)(char*, uint32_t);
  void (*remove_tree)(void);
  int32_t (*export_cnfg)(char*, uint32_t, float*);
  void (*updt_start)(cnfg_upld_updt*);
  cnfg_upld_show (*updt_tick)(cnfg_upld_updt*);
  int32_t (*test_arch)(const char*, const char*);
};

extern "C" const upld_tst_fns upld_tst_lib_fns;
