// The system services' kernel side: the start of the system variables, the kernel's own
// copies of the system-variable wrappers that task libraries carry, and the alert database's
// start-up and state.
#pragma once
#include <cstdint>

#include "krnl_bind.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"

extern "C" {
// Start values (integrity task, before anything else runs): the defaults, this display's unit
// bit from its position, the boot stamp cleared and the default date, not valid.
void sys_var_init(void);
// Variable 13 has no write number: the integrity task sets it once the module was tried.
void sys_var_set_bkup_enbl(uint8_t enabled);
// Variable 15 has no write number: the display restart of a unit-model change stores its mode.
void sys_var_set_engn_on(uint8_t mode);
// The system mode that is set (variable 28), read directly: the kernel's own hot paths ask it
// without a caller's buffer to check.
KRNL_BOUND uint8_t sys_var_mode(void);
}

// The integrity task (task 42): the start sequence, then the once-a-second database check.
extern "C" {
void sys_integrity_main(void);
// The system mode at start: the test register, then the power-up keys asking for the
// configuration mode, then the demo register, else the normal mode.
SYS_mode_t8 sys_integrity_mode(const uint32_t* keys, int32_t test_reg, int32_t demo_reg);
// The display size of a unit model (variable 12), with feature 85 (a 10-inch display's
// applications on a 12-inch unit).
uint8_t sys_integrity_dspl_size(uint32_t model, uint8_t mfd_10_on_12);
// The start step the task last began (1 to 20; 0 before it ran).
uint32_t sys_integrity_step(void);
// Boot: no step begun, the airframe cache withdrawn.
void sys_integrity_reset(void);
}

// The kernel's own copies of the system-variable wrappers that task libraries carry: the
// general stub, the named getters and setters the kernel uses, the unit names and the unit
// alerts of this display.
enum : uint32_t {
  SYS_ALRT_HDR_SIZE = 84,
  SYS_LRU_PFD_MASK = 0x23,
  SYS_LRU_MFD_MASK = 0x1C,
};

extern "C" {
// SYS_pvg_var_ctrl behind the stub's own checks: an index of 70 or more and a null pointer are
// fatal reports.
int32_t sys_usr_var_ctrl(uint32_t idx, void* p);

uint8_t SYS_get_afd_on(void);          // 3
uint8_t SYS_get_adb_sts(void);         // 2, with the host's database-cycle setting
uint8_t SYS_get_dspl_size(void);       // 12
uint8_t sys_usr_reg_bkup_enbl(void);   // 13
uint8_t sys_usr_get_var14(void);       // 14
uint8_t SYS_get_inset_on(void);        // 22
uint8_t sys_usr_get_var26(void);       // 26: the full engine page is shown
SYS_mode_t8 SYS_get_mode(void);        // 28
uint8_t SYS_get_skey_blt(void);        // 32
SYS_state_t8 SYS_get_state(void);      // 33
uint32_t SYS_get_this_lru(void);       // 35
// The unit serial text (12 bytes) with its twelfth byte cleared; the read's result.
int32_t sys_usr_get_var37(char* rec);
// The date-valid flag (variable 10), with the date and time (variable 9) stored at dt.
uint8_t SYS_get_date_time(uint32_t* dt);
// A valid date is written before its flag is set; an invalid one after the flag is cleared.
void SYS_set_date_time(uint32_t dt, uint8_t valid);
void SYS_set_dspl_size(uint8_t size);  // 48
void SYS_set_mode(SYS_mode_t8 mode);   // 61
void SYS_set_skey_blt(uint8_t on);     // 65

// This display's unit bit within the primary-display or multi-function-display bits.
uint32_t SYS_lru_is_pfd(void);
uint32_t SYS_lru_is_mfd(void);
// The name of a unit bit (0: this display) into buf, with UTL_strncpy's result.
int32_t sys_usr_get_lru_name(uint32_t lru, char* buf, int32_t size);

// Unit alerts: the 84-byte alert header with this display's name in front of its main text and
// its description, raised, tested or cleared with this display's unit bit as its data.
void sys_alrt_set_with_lru_name(const void* hdr);
bool sys_usr_alrt_is_set_lru(const void* hdr);
int32_t sys_usr_alrt_clr_lru(const void* hdr);
}

// The alert database inside the kernel: its start-up, its reload from tag 9002, and the
// state that kernel code and tests look at.
extern "C" {
// Start-up (integrity task): an empty database, the airframe and maintenance headers from
// their registry stores, the empty database written to tag 9002.
void sys_alrt_init(void);
// Update hook of tag 9002: the database rebuilt from the other display's copy.
void sys_alrt_reload(uint32_t tag, uint32_t size);
// Active alerts, and the image that tag 9002 receives.
uint16_t sys_alrt_actv_cnt(void);
const SYS_alrt_database_type* sys_alrt_db(void);
}

// ---- boot logo (sys_boot_logo), shown by the integrity task at start ----
void sys_boot_logo_show(void);
