// Recording stand-ins of I/O process B's configuration manager, unit watch and upload manager,
// for the tests of the process's frame; the managers' own tests link the real ones instead.
#include "iohub_b.h"
#include "iohub_cnfg.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_b_modules.h"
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
void iohub_upld_init(void) { iohub_fake::record("upld_init"); }
void iohub_upld_tick(void) { iohub_fake::record("upld_tick"); }
void iohub_upld_msg(uint16_t code, const uint8_t*) { iohub_fake::record("upld_msg", code); }
void iohub_b_upld_rx_hndlr(uint16_t id, hsdb_ctx*) { iohub_fake::record("upld_rx", id); }
void iohub_b_upld_put_hndlr(uint16_t id, hsdb_ctx*) { iohub_fake::record("upld_put", id); }
}
