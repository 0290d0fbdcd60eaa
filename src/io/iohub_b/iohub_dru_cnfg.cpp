// The weather radar's configuration product (see iohub_dru_cnfg.h). The chain of a load or
// send: APPLY, WAIT (500 ms), RQST, VERIFY, STORE, DONE. All of it runs in task 26; every packet
// goes through I/O process C's store and at once to the radar's bus bit.
#include "iohub_dru_cnfg.h"

#include <cstdio>
#include <cstring>

#include "hwm_hsdb_pvg.h"
#include "hwm_usr.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_vld_intf.h"
#include "iop_vrfy.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

// Takes the radar's record through a request in short steps: the manager calls an operation, and
// the operation picks the state that follows. The shared state `g` links the steps. A send puts
// the outgoing record in `g.expect`, the request step polls for the radar's report, the verify
// step compares the two, and the store step writes `g.expect` to the registry, so it depends on
// the steps before it. `g.mode` is the wanted mode, commanded again when the radar comes back with
// another one.
enum : uint32_t {
  PFD1_BIT = 0x1,
  MODE_DEMO = 4,
  MODE_NORMAL = 1,
  MODE_CNFG = 2,
  STS_MODE = 36,
  CT_REC = 11,
};

struct mod_state {
  uint8_t expect[DRU_CNFG_REC] = {};
  uint8_t mode = MODE_NORMAL;
  cnfg_prod_wait wait;
};
mod_state g;

bool radar_online() { return (HWM_pvg_hsdb_get_lrus_online() & DRU_CNFG_UNIT_BIT) != 0; }
bool standing_in() { return cnfg_prod_hw_cnfg() && !radar_online(); }

void c_send_now(uint16_t pkt, const void* data, uint16_t size) {
  iohub_c_pkt_send(pkt, data, 0, size, 1);
  iohub_c_pkt_rqst(pkt, DRU_CNFG_UNIT_BIT);
}

// Asks the radar for its record (11) or its CRC (16).
bool ask(uint8_t cnfg_type) {
  uint16_t pkt = 0;
  if (cnfg_type == CT_REC) pkt = DRU_C_CFG_ACT;
  else if (cnfg_type == DRU_CNFG_CT_CRC) pkt = DRU_C_CFG_CRC;
  else return false;
  // Bytes 0..1 name the wanted packet, 2..3 stay zero and 4..7 carry this display's bit: type 16
  // on PFD 1 asks for packet 293 with bit 1.
  uint8_t m[8] = {};
  utl_put_le16(m, pkt);
  utl_put_le32(m + 4, SYS_get_this_lru());
  c_send_now(DRU_C_GET_HSDB, m, sizeof m);
  return true;
}

// The stored record with the radar's own bytes (0..3, 8..59) of its report when there is one.
bool merged(uint8_t* rec) {
  if (!iohub_dru_cnfg_get_stored(0, rec)) return false;
  uint8_t r[DRU_CNFG_REC];
  if (iohub_dru_cnfg_get_rprtd(0, r)) {
    memcpy(rec, r, 4);
    memcpy(rec + 8, r + 8, DRU_CNFG_REC - 8);
  }
  return true;
}

void send_blk(const uint8_t* blk) {
  const uint8_t zero[DRU_CNFG_REC] = {};
  // Withdraws the last report (zeros, not valid), so that the request step does not take an answer
  // from before this send for the new one.
  iohub_dru_cnfg_put_act(zero, 0);
  memcpy(g.expect, blk + 4, DRU_CNFG_REC);
  c_send_now(DRU_C_CFG_SET, blk, DRU_CNFG_BLK);
}

}  // namespace

// ---- the radar's mode and reports ----

extern "C" void iohub_dru_cnfg_set_mode_var(uint8_t mode) { g.mode = mode == MODE_DEMO ? uint8_t{MODE_NORMAL} : mode; }
extern "C" uint8_t iohub_dru_cnfg_get_mode_var(void) { return g.mode; }

extern "C" void iohub_dru_cnfg_send_mode(uint8_t mode) {
  uint32_t v = 0;
  switch (mode) {
    case 1: v = 2; break;
    case 2: v = 3; break;
    case 8: v = 4; break;
    case 16: v = 5; break;
    default: return;
  }
  if (SYS_get_this_lru() != PFD1_BIT && (SYS_get_lrus_present() & PFD1_BIT)) return;
  uint8_t b[4];
  utl_put_le32(b, v);
  c_send_now(DRU_C_SYS_CMD, b, sizeof b);
}

extern "C" bool iohub_dru_cnfg_get_rprtd_mode(uint8_t* out) {
  uint8_t s[IOP_PKT_DATA_MAX];
  if (!out || iohub_c_pkt_get(DRU_C_STATUS, s) != 1 || iop_dru_status_type_chk(s) != 0) return false;
  *out = s[STS_MODE];
  return true;
}

extern "C" void iohub_dru_cnfg_put_act(const uint8_t* rec, uint8_t valid) {
  if (rec && (SYS_get_lrus_present() & DRU_CNFG_UNIT_BIT)) iohub_c_pkt_send(DRU_C_CFG_ACT, rec, 0, DRU_CNFG_REC, valid);
}

extern "C" void iohub_dru_cnfg_unit_back(void) {
  uint8_t mode = 0;
  if (!iohub_dru_cnfg_get_rprtd_mode(&mode) || mode != g.mode) iohub_dru_cnfg_send_mode(g.mode);
  ask(DRU_CNFG_CT_CRC);
  ask(CT_REC);
}

extern "C" void iohub_dru_cnfg_init(void) {
  g = mod_state{};
  // Comes after the reset, which puts the mode back to normal.
  iohub_dru_cnfg_set_mode_var(SYS_get_mode());
}

// ---- the product operations ----

extern "C" uint8_t iohub_dru_load(uint8_t prod, const char* file) {
  uint8_t blk[DRU_CNFG_BLK] = {};
  // A flag of 1 makes byte 0 nonzero, which the send step takes as the sign to command
  // configuration mode.
  utl_put_le32(blk, 1);
  if (prod != DRU_CNFG_PROD) return cnfg_prod_fail();
  // A missing stored record is no failure here, since the file supplies values; the send step
  // without data has no other source and fails.
  merged(blk + 4);
  if (!iohub_dru_cnfg_ini_load(file, prod, CT_REC, blk + 4, DRU_CNFG_REC)) return cnfg_prod_fail();
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), DRU_CNFG_PROD, 0, CT_REC, nullptr, blk, sizeof blk);
  return 1;
}

extern "C" uint8_t iohub_dru_send(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t* data, uint32_t len) {
  if (prod != DRU_CNFG_PROD) return cnfg_prod_fail();
  uint8_t blk[DRU_CNFG_BLK] = {};
  if (len != 0 && data) {
    // A block shorter than its record leaves zeros behind its data.
    memcpy(blk, data, len < DRU_CNFG_BLK ? len : uint32_t{DRU_CNFG_BLK});
    if (blk[0] != 0) {
      // Stays wanted until the store step returns to the system mode: a radar that comes back in
      // between with another mode is commanded to mode 2 again.
      g.mode = MODE_CNFG;
      iohub_dru_cnfg_send_mode(MODE_CNFG);
    }
  } else {
    utl_put_le32(blk, 1);
    if (!merged(blk + 4)) return cnfg_prod_fail();
  }
  send_blk(blk);
  cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  return 1;
}

extern "C" uint8_t iohub_dru_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t*) {
  if (prod != DRU_CNFG_PROD) return cnfg_prod_fail();
  ask(cnfg_type);
  // Action 2 asks and is done: the answer is neither awaited nor compared.
  if (cnfg_mngr_get_action() == 2) {
    uint8_t stored[DRU_CNFG_REC];
    if (standing_in() && iohub_dru_cnfg_get_stored(0, stored)) iohub_dru_cnfg_put_act(stored, 1);
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  // The sent record comes back as the report, so the verify step finds it equal.
  if (standing_in()) iohub_dru_cnfg_put_act(g.expect, 1);
  uint8_t r[DRU_CNFG_REC];
  if (iohub_dru_cnfg_get_rprtd(0, r)) {
    // Action 5 on side 1 skips the comparison, as the store step then takes the radar's report in
    // place of the sent record.
    cnfg_mngr_set_state(cnfg_mngr_get_action() == 5 && cnfg_mngr_get_side() == 1 ? CNFG_ST_STORE : CNFG_ST_VERIFY);
    return 1;
  }
  // With the count at 0 at first, ten polls without a report lead to another 500 ms wait each, and
  // the eleventh fails the request.
  if (cnfg_prod_retry(DRU_CNFG_RETRY_MAX)) {
    cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
    return 1;
  }
  return 0;
}

extern "C" uint8_t iohub_dru_verify(uint8_t prod, uint8_t, const uint8_t*) {
  uint8_t r[DRU_CNFG_REC];
  if (prod == DRU_CNFG_PROD && iohub_dru_cnfg_get_rprtd(0, r)) {
    // The radar's own bytes never fail the comparison: only bytes 2..7 decide.
    memcpy(g.expect, r, 2);
    memcpy(g.expect + 8, r + 8, DRU_CNFG_REC - 8);
    if (memcmp(g.expect, r, DRU_CNFG_REC) == 0) {
      cnfg_mngr_set_state(CNFG_ST_STORE);
      return 1;
    }
  }
  cnfg_mngr_bump_retries();
  // The retry goes back to APPLY, so the record is sent anew instead of just read again; a count
  // of 10 still retries, 11 fails.
  cnfg_mngr_set_state(cnfg_mngr_get_retries() < DRU_CNFG_RETRY_MAX ? CNFG_ST_APPLY : CNFG_ST_FAILED);
  return 0;
}

extern "C" uint8_t iohub_dru_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  cnfg_prod_wait_step(g.wait, DRU_CNFG_WAIT_MS);
  return 1;
}

extern "C" uint8_t iohub_dru_store(uint8_t prod, uint8_t side, uint8_t, const uint8_t*, const uint8_t*, uint32_t) {
  if (prod != DRU_CNFG_PROD) return cnfg_prod_fail();
  if (side != 0) {
    uint8_t stored[DRU_CNFG_REC], r[DRU_CNFG_REC];
    if (!iohub_dru_cnfg_get_stored(0, stored) || !iohub_dru_cnfg_get_rprtd(0, r)) return cnfg_prod_fail();
    memcpy(g.expect, r, DRU_CNFG_REC);
  }
  // A record the validator refuses is never stored.
  if (iohub_dru_vld_cnfg(g.expect) != 0) return cnfg_prod_fail();
  REG_write_and_bkup(DRU_CNFG_TAG, g.expect, DRU_CNFG_REC);
  cnfg_mngr_set_state(CNFG_ST_DONE);
  // Ends configuration mode. A system mode of 4 becomes wanted mode 1 and is sent as value 2.
  iohub_dru_cnfg_set_mode_var(SYS_get_mode());
  iohub_dru_cnfg_send_mode(g.mode);
  return 1;
}

extern "C" bool iohub_dru_status(uint8_t, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  return cnfg_prod_status_text("DRU", state, text);
}
