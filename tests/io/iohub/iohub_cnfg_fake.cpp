// Recording stand-ins of I/O process B's configuration manager and unit watch, for the tests of
// the process's frame; the manager's own tests link the real ones instead.
#include "iohub_b.h"
#include "iohub_cnfg.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_modules_fake.h"

extern "C" {
void cnfg_mngr_init(void) { iohub_fake::record("cnfg_mngr_init"); }
void cnfg_mngr_step(void) { iohub_fake::record("cnfg_mngr_step"); }
void cnfg_mngr_rqst_msg(const uint8_t* m) { iohub_fake::record("cnfg_mngr_rqst", m[5]); }
void cnfg_mngr_set_item_sts(uint32_t item, uint8_t sts) { iohub_fake::record("cnfg_mngr_item_sts", item * 100 + sts); }
bool cnfg_mngr_get_item_sts(uint32_t item, uint8_t* out) { return iohub_fake::item_sts_get(item, out); }
void iohub_cnfg_init(void) {
  iohub_fake::record("unit_watch_init");
  iop_hsdb_lrus_init();
  iohub_fake::run_unit_watch_init_hook();
}
void iohub_cnfg_chk_units(void) { iohub_fake::record("unit_watch"); }
}
