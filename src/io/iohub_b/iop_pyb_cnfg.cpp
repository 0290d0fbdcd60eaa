// The air data computers' configuration products (see iop_pyb_cnfg.h). The chain of a load:
// LOAD, APPLY, WAIT, RQST, WAIT, VERIFY, DONE; a unit that has not reported yet first goes
// LOAD, RQST, WAIT, LOAD. All of it runs in task 26.
#include "iop_pyb_cnfg.h"

#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_b.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Moves a configuration to a unit in short steps, each of which ends by giving the configuration
// manager the next state or by starting a timed wait that leads to it. The record being sent is
// kept in one shared state, where the verify step compares it with the unit's report. When no
// hardware is present, that same record is written back as the report, so the steps run unchanged.
// Since both units share this state, their requests must not overlap.
const char SRC[] = "iop_pyb_cnfg";

enum : uint32_t {
  LINE_PROD = 215,
  UNITS = 2,
  PROD_PIL = 15,
  CNCT_TYPE_PIL = 2,        // connection types of units 0 and 1 in an integrated unit's record
  CMP_HEAD = 44,            // bytes 0..43 and 84..119 must agree
  CMP_OAT = 84,
  CMP_OAT_LEN = 36,
  FLTR_TC = 36,             // the two filter time constants, 8 bytes
};

struct mod_state {
  cnfg_prod_wait wait;
  // Holds the factory record after a start without hardware, and later the last record sent.
  uint8_t expect[PYB_REC_SIZE] = {};
};
mod_state g;


// Every nonzero unit selects the second packet, here and in rx_pkt, so callers check the range
// first.
uint32_t tx_pkt(uint32_t unit) { return unit ? PYB_COPIL_INST_TX : PYB_PIL_INST_TX; }
uint32_t rx_pkt(uint32_t unit) { return unit ? PYB_COPIL_INST_RX : PYB_PIL_INST_RX; }

// Writes four bytes; a full record gives 12, 4, 160, 0, the length being low byte first.
void msg_hdr(uint8_t kind, uint16_t len, uint8_t* h) {
  h[0] = PYB_MSG_FAM;
  h[1] = kind;
  utl_put_le16(h + 2, len);
}

// The factory record that a unit-less display reports.
void factory_rec(uint8_t* out) {
  iop_pyb_cnfg_rec r{};
  r.num_aircraft = 10;
  snprintf(r.this_aircraft, sizeof r.this_aircraft, "MANUAL ENTRY");
  r.air_spd_fltr_tc = 0.202f;
  r.vert_spd_fltr_tc = 2.04f;
  r.num_oats = 4;
  snprintf(r.this_oat, sizeof r.this_oat, "NONE");
  memcpy(out, &r, PYB_REC_SIZE);
}

// Bytes 44..83 and 120..159, the record's two zero blocks, are left out, so a difference there
// causes no retry.
bool same_cnfg(const uint8_t* a, const uint8_t* b) {
  return memcmp(a, b, CMP_HEAD) == 0 && memcmp(a + CMP_OAT, b + CMP_OAT, CMP_OAT_LEN) == 0;
}

}  // namespace

// ---- the unit's packets ----

extern "C" uint32_t iop_pyb_unit_of_prod(uint32_t prod) {
  if (prod == PROD_PIL || prod == PROD_PIL + 1) return prod - PROD_PIL;
  UTL_rpt_err(SRC, LINE_PROD, 0, "product");
  return 0;
}

extern "C" bool iop_pyb_get_rprtd(uint32_t unit, uint8_t* out) {
  if (unit >= UNITS || !out) return false;
  uint8_t m[IOP_PKT_DATA_MAX] = {};
  uint16_t size = 0;
  if (iohub_b_hsdb_get_var_pkt(rx_pkt(unit), m, &size) != 1) return false;
  // Only a full report is accepted; otherwise out stays untouched.
  if (m[1] != PYB_KIND_RPRT || size < PYB_MSG_SIZE) return false;
  memcpy(out, m + PYB_MSG_HDR, PYB_REC_SIZE);
  return true;
}

extern "C" void iop_pyb_msg_send(const uint8_t* header, const uint8_t* data, uint32_t unit) {
  if (!header || unit >= UNITS) return;
  const uint16_t len = utl_get_le16(header + 2);
  // The upper limit protects the fixed buffer m. A length of 0 may come with null data, as the
  // request message does, and then only the header is sent.
  if (len > PYB_REC_SIZE || (len && !data)) return;
  uint8_t m[PYB_MSG_SIZE];
  memcpy(m, header, PYB_MSG_HDR);
  if (data && len) memcpy(m + PYB_MSG_HDR, data, len);
  iohub_b_hsdb_send_pkt(tx_pkt(unit), m, 1, PYB_MSG_HDR + len, 1);
  iohub_b_hsdb_send_now(tx_pkt(unit), PYB_TX_MASK);
}

extern "C" void iop_pyb_rqst_send(uint32_t unit) {
  uint8_t h[PYB_MSG_HDR];
  msg_hdr(PYB_KIND_RQST, 0, h);
  iop_pyb_msg_send(h, nullptr, unit);
}

extern "C" void iop_pyb_cnfg_send(uint32_t unit, const uint8_t* rec) {
  uint8_t h[PYB_MSG_HDR];
  msg_hdr(PYB_KIND_SET, PYB_REC_SIZE, h);
  iop_pyb_msg_send(h, rec, unit);
  // Clearing the receive packet keeps a report from before this send from passing as the unit's
  // answer. The range check is repeated because iop_pyb_msg_send returns nothing when it refuses a
  // unit.
  if (unit < UNITS) iop_hsdb_clr(iohub_b_ctx(), rx_pkt(unit));
}

extern "C" void iop_pyb_rprt_put(uint32_t unit, const uint8_t* rec) {
  if (unit >= UNITS || !rec || !iohub_cnfg_is_unit_type_cnctd(CNCT_TYPE_PIL + unit)) return;
  uint8_t m[PYB_MSG_SIZE];
  msg_hdr(PYB_KIND_RPRT, PYB_REC_SIZE, m);
  memcpy(m + PYB_MSG_HDR, rec, PYB_REC_SIZE);
  iop_hsdb_put_var(iohub_b_ctx(), rx_pkt(unit), PYB_MSG_SIZE, 1, m, tsk_usr_get_timer());
}

// ---- the product operations ----

uint8_t iop_pyb_load(uint8_t prod, const char* file) {
  const uint32_t unit = iop_pyb_unit_of_prod(prod);
  uint8_t rec[PYB_REC_SIZE] = {};
  // The file is laid over the unit's own report, so keys it lacks keep the unit's values. Without
  // a report the step asks for one, and iop_pyb_rqst leads back here.
  if (!iop_pyb_get_rprtd(unit, rec)) {
    cnfg_mngr_set_state(CNFG_ST_RQST);
    return 0;
  }
  if (!iop_pyb_cnfg_ini_load(file, prod, rec, sizeof rec)) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  cnfg_mngr_rewrite_rqst(3, prod, 0, CNFG_CNFG_ALL, nullptr, rec, sizeof rec);
  return 1;
}

uint8_t iop_pyb_rqst(uint8_t prod, uint8_t, const uint8_t*) {
  const uint32_t unit = iop_pyb_unit_of_prod(prod);
  iop_pyb_rqst_send(unit);
  // After a send this reports the sent record, so the verify step finds a match; before any send
  // it reports the factory record.
  if (cnfg_prod_hw_cnfg()) iop_pyb_rprt_put(unit, g.expect);
  const uint8_t action = cnfg_mngr_get_action();
  // Action 2 ends once the request is out, without waiting for the answer. Action 1 returns to the
  // load, and other actions go on to the comparison.
  if (action == 2) {
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  cnfg_prod_wait_then(g.wait, action == 1 ? CNFG_ST_LOAD : CNFG_ST_VERIFY);
  return 1;
}

uint8_t iop_pyb_send(uint8_t prod, uint8_t, uint8_t cnfg_type, const uint8_t*, const uint8_t* data, uint32_t len) {
  if (cnfg_type != CNFG_CNFG_ALL) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  const uint32_t unit = iop_pyb_unit_of_prod(prod);
  // A shorter record leaves zeros behind its data.
  memset(g.expect, 0, sizeof g.expect);
  // Data beyond 160 bytes is cut off, and null data sends a record of zeros.
  if (data) memcpy(g.expect, data, len < PYB_REC_SIZE ? len : uint32_t{PYB_REC_SIZE});
  iop_pyb_cnfg_send(unit, g.expect);
  cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  return 1;
}

uint8_t iop_pyb_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  cnfg_prod_wait_step(g.wait, PYB_WAIT_MS);
  return 1;
}

uint8_t iop_pyb_verify(uint8_t prod, uint8_t, const uint8_t*) {
  uint8_t rprt[PYB_REC_SIZE];
  if (iop_pyb_get_rprtd(iop_pyb_unit_of_prod(prod), rprt)) {
    // An aircraft chosen from the unit's own list brings its own filter constants.
    if (utl_get_le16(g.expect + 2) != 0) memcpy(g.expect + FLTR_TC, rprt + FLTR_TC, 8);
    // With sel_aircraft at 0 the filter constants in bytes 36..43 must match those sent; otherwise
    // they were just copied from the report and cannot differ.
    if (same_cnfg(rprt, g.expect)) {
      cnfg_mngr_set_state(CNFG_ST_DONE);
      return 1;
    }
  }
  // A missing report counts like a mismatch. Retry counts 1 to 5 go back to APPLY, which sends the
  // whole record again, and a count of 6 fails.
  cnfg_mngr_bump_retries();
  cnfg_mngr_set_state(cnfg_mngr_get_retries() < PYB_RETRY_MAX ? CNFG_ST_APPLY : CNFG_ST_FAILED);
  return 0;
}

bool iop_pyb_status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  char unit[24] = {};
  // Units count from 0 but are shown from 1, so product 16 reads "PYB #2".
  snprintf(unit, sizeof unit, "PYB #%d", static_cast<int>(iop_pyb_unit_of_prod(prod)) + 1);
  return cnfg_prod_status_text(unit, state, text);
}

void iop_pyb_init(void) {
  g = mod_state{};
  if (!cnfg_prod_hw_cnfg()) return;
  // The factory record must be in g.expect before the loop, and it stays there for later requests
  // to report.
  factory_rec(g.expect);
  for (uint32_t unit = 0; unit < UNITS; ++unit) iop_pyb_rprt_put(unit, g.expect);
}
