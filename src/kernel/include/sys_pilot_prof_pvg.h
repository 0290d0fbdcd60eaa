// Pilot profiles: each profile is a directory whose registry store (store 3) holds one pilot's
// settings; "/symlinks/crnt_usr" links the current one.
#pragma once
#include <cstdint>

enum : uint32_t {
  SYS_PROF_PATH_SIZE = 128,           // reg_tag_actv_prof_name
  SYS_PROF_TAG_ACTV_NAME = 2021,
  SYS_PROF_TAG_TIME_OFST = 3012,
  SYS_PROF_TAG_ACTIVATING = 3135,
  SYS_PROF_TAG_FIRST = 3000,
  SYS_PROF_TAG_LAST = 3193,
  SYS_PROF_TAG_CNT = 194,
};

#define SYS_PROF_DIR "/mnt/sys_nand0/usr/"
#define SYS_PROF_DFLT_PATH SYS_PROF_DIR "DEFAULT PROFILE"
#define SYS_PROF_FCTRY_PATH SYS_PROF_DIR "TAVRIK DEFAULTS"
#define SYS_PROF_CRNT_LINK "/symlinks/crnt_usr"

extern "C" {
// Makes the profile directory at path the current one: ERR_OK; ERR_INVAL null, 128 characters or more
// (fatal report) or outside the profile directory; ERR_DONT_EXISTS it does not open (fatal report); the
// link's file error. With transfer the profile is also sent to the other display.
int32_t SYS_pvg_actvte_pilot_prof(const char* path, uint8_t transfer);
// The pilot's UTC time offset in seconds (0, then also stored, when unreadable).
int32_t SYS_get_utc_time_ofst(void);
// Registry start: restores the profile named by tag 2021 and makes the factory copy once.
void sys_prof_restore(void);
// Moves the current profile's units and formats off the ones the features disallow (only once
// the factory copy of the default profile exists).
void sys_prof_chk_units(void);
}
