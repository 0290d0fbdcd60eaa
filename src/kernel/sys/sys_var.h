// System variables: the numbered values the kernel keeps for all tasks. Numbers 0 to 37 read a
// variable into the caller's buffer, 38 to 69 write one from it. The variables held so far are
// the system mode and the registry-backup flag; the others answer -31 and leave the buffer as
// it was, so callers keep their own defaults.
#pragma once
#include <cstdint>

enum : uint32_t {
  SYS_VAR_BKUP_ENBL = 13,   // registry backups enabled (the configuration module opened at start)
  SYS_VAR_MODE = 28,        // system mode
  SYS_VAR_SET_MODE = 61,
};

// System mode (SYS_mode_t8).
enum : uint8_t {
  SYS_UNK = 0,
  SYS_NORMAL = 1,
  SYS_CONFIG = 2,
  SYS_SIMULATOR = 4,
  SYS_TEST = 8,
  SYS_BOOT_BLOCK = 16,
  SYS_CODE_LOAD = 32,
  SYS_FAIL = 64,
  SYS_ALL_MODES = 127,
};

extern "C" {
int32_t SYS_pvg_var_ctrl(uint32_t number, void* p);
// Start values of the variables held (integrity task, before anything else runs).
void sys_var_init(void);
// Variable 13 has no write number: the integrity task sets it once the module was tried.
void sys_var_set_bkup_enbl(uint8_t enabled);
}
