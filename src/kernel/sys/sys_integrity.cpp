// Kernel task 42 "SYS Integrity": the system's start sequence, from the system variables through
// the device, file-system, registry and alert start-ups, the system mode, the configuration
// check, the card loader and the boot logo to the process manager, and then the once-a-second
// check of the memory regions and databases.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_arfrm_cnfg.h"
#include "sys_arfrm_info.h"
#include "sys_cnfg_chk.h"
#include "sys_ftr_pvg.h"
#include "sys_krnl.h"
#include "sys_pilot_prof_pvg.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

static const char SRC[] = "sys_integrity";

enum : uint32_t {
  TSK_BKGD = 23,
  TSK_PROC_MNGR = 37,
  ALRT_CNFG_MODULE = 2057,     // "CNFG MODULE"
  LRU_PFD1 = 1,
  TAG_DATE_TIME = 8,           // reg_tag_last_known_date_time
  TAG_MODEL_TEXT = 2061,       // the unit-model text last seen
  MODEL_TEXT_SIZE = 12,
  REG_UNIT_MODEL = 0,
  REG_DEMO = 1,
  REG_TEST = 17,
  TAG_ALLOW_PWR_MGMT = 6274,
  TAG_MAX_PWR_GLITCH = 6275,
  TAG_BKUP_CAP_ALRT = 6276,
};

// The power-up keys that ask for the configuration mode: bit 26 of the first word, bit 21 of the
// second.
constexpr uint32_t KEY_CNFG_0 = 1u << 26;
constexpr uint32_t KEY_CNFG_1 = 1u << 21;

static const char EEPROM_DEV[] = "/dev/eeprom0";

// The last step begun, for the tests and the host's tools, which read it from their own threads.
static std::atomic<uint32_t> g_step;

// A step that did not do its work: on the console and in the error log; the start goes on.
static void step_failed(const char* what, int32_t err) {
  hwm_console_printf("%s failed (%d).\n", what, static_cast<int>(err));
  hwm_log_msg(err, "start: %s failed", what);
}

static void begin(uint32_t step) { g_step.store(step, std::memory_order_relaxed); }

extern "C" SYS_mode_t8 sys_integrity_mode(const uint32_t* keys, int32_t test_reg, int32_t demo_reg) {
  if (test_reg) return SYS_TEST;
  if (keys && ((keys[0] & KEY_CNFG_0) || (keys[1] & KEY_CNFG_1))) return SYS_CONFIG;
  if (demo_reg) return SYS_SIMULATOR;
  return SYS_NORMAL;
}

extern "C" uint8_t sys_integrity_dspl_size(uint32_t model, uint8_t mfd_10_on_12) {
  switch (model) {
    case 18:
    case 19:
    case 20:
    case 30:
    case 31: return mfd_10_on_12 == 1 ? 0 : 1;
    case 29:
    case 45:
    case 46:
    case 47: return 2;
    default: return 0;
  }
}

extern "C" uint32_t sys_integrity_step(void) { return g_step.load(std::memory_order_relaxed); }

extern "C" void sys_integrity_reset(void) {
  g_step.store(0, std::memory_order_relaxed);
  sys_arfrm_cnfg_reset();
}

// Step 4: the configuration module answers when its device opens; backups follow it.
static bool probe_cnfg_module(void) {
  int32_t h = FIL_vfs_open(EEPROM_DEV, FIL_O_READ | FIL_O_WRITE, 0);
  bool there = h >= 0;
  if (there) FIL_vfs_close(h);
  sys_var_set_bkup_enbl(there ? 1 : 0);
  return there;
}

// Steps 5 to 7: registry and alert database; the background task once the registry is ready.
static void start_registry(bool module) {
  reg_init_all();
  sys_alrt_init();
  if (!module && SYS_get_this_lru() == LRU_PFD1) {
    uint8_t hdr[SYS_ALRT_HDR_SIZE];
    if (SYS_pvg_alrt_get_hdr(hdr, ALRT_CNFG_MODULE)) SYS_pvg_alrt_set(hdr);
  }
  reg_finish_deferred_fmt();
  if (reg_state != REG_STATE_READY) step_failed("Registry start", ERR_BUSY);
  TSK_pvg_send_evnt(TSK_BKGD, TSK_EVNT_START);
}

// Step 8: the date and time last stored, not yet valid.
static void restore_date_time(void) {
  uint32_t dt = 0;
  if (REG_read(TAG_DATE_TIME, &dt, sizeof dt) == ERR_OK) SYS_set_date_time(dt, 0);
}

// Step 12: the feature set from its item, when the item is there (a missing item was reported by
// the check and leaves the features as they are).
static uint8_t refresh_features(void) {
  int32_t size = REG_get_tag_info(SYS_FTR_SET_TAG, nullptr);
  static uint8_t set[REG_TAG_MAX_SIZE];   // the integrity task alone reads it
  if (size > 0 && static_cast<uint32_t>(size) <= sizeof set && REG_read(SYS_FTR_SET_TAG, set, static_cast<uint32_t>(size)) == ERR_OK)
    SYS_pvg_ftr_refresh();
  sys_arfrm_cnfg_load();
  uint8_t mfd_10_on_12 = 0;
  SYS_pvg_ftr_get(SYS_FTR_RUN_10_MFD_ON_12, &mfd_10_on_12);
  return mfd_10_on_12;
}

// Step 13: the display size of the unit model, and the model's text kept in the registry.
static void set_dspl_size(const uint8_t* stored_text, uint8_t mfd_10_on_12) {
  uint32_t model = static_cast<uint32_t>(HWM_pvg_read_reg(REG_UNIT_MODEL));
  uint8_t size = sys_integrity_dspl_size(model, mfd_10_on_12);
  SYS_pvg_var_ctrl(SYS_VAR_SET_DSPL_SIZE, &size);
  char text[MODEL_TEXT_SIZE + 1] = {};
  snprintf(text, sizeof text, "KVRXX %X", model);
  if (memcmp(text, stored_text, MODEL_TEXT_SIZE) != 0) {
    int32_t r = REG_write(TAG_MODEL_TEXT, text, MODEL_TEXT_SIZE);
    if (r != ERR_OK) step_failed("Unit model record", r);
  }
}

// Step 14: the power monitor takes the airframe's power management settings.
static void arm_pwr_mon(void) {
  uint32_t w = 0;
  const uint8_t* allow = sys_arfrm_cnfg_field(TAG_ALLOW_PWR_MGMT, &w);
  const uint8_t* glitch = sys_arfrm_cnfg_field(TAG_MAX_PWR_GLITCH, &w);
  const uint8_t* alrt = sys_arfrm_cnfg_field(TAG_BKUP_CAP_ALRT, &w);
  if (!allow || !glitch || !alrt) return;
  hwm_pwr_mon_arm(allow[0] != 0);
  hwm_pwr_mon_set_hold(utl_get_le16(glitch), alrt[0] != 0);
}

static void start_sequence(void) {
  begin(1);
  sys_var_init();
  begin(2);
  hwm_dev_start();
  begin(3);
  int32_t r = fil_vfs_init();
  if (r != ERR_OK) step_failed("File system start", r);
  fil_vfs_boot_layout();
  begin(4);
  bool module = probe_cnfg_module();
  begin(5);
  start_registry(module);
  begin(8);
  restore_date_time();
  begin(9);
  uint8_t model_text[MODEL_TEXT_SIZE] = {};
  if (REG_read(TAG_MODEL_TEXT, model_text, MODEL_TEXT_SIZE) != ERR_OK) memset(model_text, 0, sizeof model_text);
  begin(10);
  SYS_mode_t8 mode = sys_integrity_mode(hwm_pwrup_keys(), HWM_pvg_read_reg(REG_TEST), HWM_pvg_read_reg(REG_DEMO));
  SYS_set_mode(mode);
  begin(11);
  sys_cnfg_chk_run(mode, nullptr);
  begin(12);
  uint8_t mfd_10_on_12 = refresh_features();
  begin(13);
  set_dspl_size(model_text, mfd_10_on_12);
  begin(14);
  arm_pwr_mon();
  begin(15);
  sys_prof_chk_units();
  begin(16);
  fil_auto_loader();
  hwm_rgn_open_all();
  begin(17);
  sys_boot_logo_show();
  begin(18);
  TSK_pvg_send_evnt(TSK_PROC_MNGR, TSK_EVNT_START);
  begin(19);
  sys_arfrm_info_write();
  begin(20);
}

extern "C" void sys_integrity_main(void) {
  start_sequence();
  for (;;) {
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
    if (bits & TSK_EVNT_PERIODIC) hwm_rgn_chk_step();
  }
}
