// Configuration product 1 "SYSTEM": the installed-units mask of the data bus. Its load reads the
// file's "lrus_exclude", "lrus_include" and "lrus_present" over the stored mask and turns the
// request into a SEND of the new mask; its send stores the mask and refreshes the bus's view.
#include "iop_hsdb_cnfg.h"

#include "iohub_b.h"
#include "iohub_cnfg.h"
#include "iohub_cnfg_mngr.h"
#include "iop_hsdb_cnfg_ini_file_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { PROD_SYSTEM = 1, TAG_LRUS = 6005, MASK_SIZE = 4 };

uint8_t fail() {
  cnfg_mngr_set_state(CNFG_ST_FAILED);
  return 0;
}

}  // namespace

extern "C" uint8_t iop_hsdb_cnfg_load(uint8_t prod, const char* file) {
  if (prod != PROD_SYSTEM || !file) return fail();
  iop_hsdb_cnfg_rec rec{};
  uint32_t zero = 0;
  REG_read_or_dflt(TAG_LRUS, &rec.present, sizeof rec.present, &zero);
  if (!iop_hsdb_cnfg_ini_read(file, 1, &rec, sizeof rec)) return fail();
  uint8_t mask[MASK_SIZE];
  utl_put_le32(mask, (rec.present & ~rec.excluded) | rec.included);
  cnfg_mngr_set_state(CNFG_ST_SEND);
  cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), PROD_SYSTEM, cnfg_mngr_get_side(), CNFG_CNFG_ALL, nullptr, mask,
                         sizeof mask);
  cnfg_mngr_set_all(true);
  return 1;
}

extern "C" uint8_t iop_hsdb_cnfg_send(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t* data,
                                      uint32_t len) {
  if (prod != PROD_SYSTEM || !data || len != MASK_SIZE) return fail();
  iohub_cnfg_store_sys_tag(utl_get_le32(data));
  iop_hsdb_lrus_refresh();
  cnfg_mngr_set_state(CNFG_ST_DONE);
  return 1;
}
