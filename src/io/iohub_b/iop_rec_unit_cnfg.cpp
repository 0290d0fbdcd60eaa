// The load chain of the units that take and report whole configuration records (see
// iop_rec_unit_cnfg.h). All of it runs in task 26.
#include "iop_rec_unit_cnfg.h"

#include <cstring>

#include "iohub_b.h"

uint8_t iop_rec_unit_rqst(const iop_rec_unit_ops& ops, uint32_t unit, cnfg_prod_wait& w) {
  const bool sent = ops.ask_act(unit);
  // Only a read of the unit's own record goes to STORE from here; every other request verifies.
  if (cnfg_mngr_get_action() != 5 || cnfg_mngr_get_side() != 1) {
    cnfg_mngr_set_state(CNFG_ST_VERIFY);
    return 1;
  }
  if (sent) {
    cnfg_mngr_set_state(CNFG_ST_STORE);
    return 1;
  }
  if (!cnfg_prod_retry(ops.retry_max)) return 0;
  cnfg_prod_wait_then(w, CNFG_ST_RQST);
  return 1;
}

uint8_t iop_rec_unit_verify(const iop_rec_unit_ops& ops, uint32_t unit, const uint8_t* expect, uint8_t* work) {
  if (cnfg_prod_hw_cnfg() && expect) ops.put_act(unit, expect);
  const uint8_t v = ops.get_act(unit, work);
  if (expect && v == 1 && memcmp(work, expect, ops.rec_size) == 0) {
    cnfg_mngr_set_state(CNFG_ST_STORE);
    return 1;
  }
  if (!cnfg_prod_retry(ops.retry_max)) return 0;
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  return 1;
}

uint8_t iop_rec_unit_store(const iop_rec_unit_ops& ops, uint32_t unit, uint8_t side, const uint8_t* expect,
                           uint8_t* work) {
  if (side != 0) {
    // What the unit reports is stored only when its report is valid.
    if (ops.get_act(unit, work) != 1) return cnfg_prod_fail();
    ops.keep_rec(unit, work);
  } else {
    if (!expect) return cnfg_prod_fail();
    ops.keep_rec(unit, expect);
  }
  iohub_b_pkt_cnfg_notify(0);
  cnfg_mngr_set_state(CNFG_ST_DONE);
  return 1;
}

