// The data link receiver's configuration product (see iop_wyk_cnfg.h). The chain of a load:
// LOAD, APPLY, WAIT, RQST, VERIFY, STORE, DONE; a request that finds no report waits 500 ms and
// asks again, up to its retry limit. All of it runs in task 26.
#include "iop_wyk_cnfg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_pkt_intf.h"
#include "iop_wyk12_intf.h"
#include "mth.h"
#include "reg_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_wyk_cnfg";

enum : uint32_t {
  LINE_SEND_PROD = 460,
  LINE_XMIT_PROD = 1002,
  LINE_FIG_RANGE = 1040,
  FIG_STEP = 5,
};

constexpr float NOT_VALID = 9.9e24f;

struct mod_state {
  cnfg_prod_wait wait;
  uint8_t expect[WYK_REC_SIZE] = {};
  // Packet 284 as this display last handed it to I/O process D on the unit's behalf: without
  // I/O process D it stands for the unit's report.
  uint8_t rprt[WYK_UNIT_SIZE] = {};
  bool rprt_valid = false;
};
mod_state g;


bool gain_valid(float v) { return std::fabs(v) < NOT_VALID; }   // NaN is not valid either

float get_f32(const uint8_t* p) {
  float f;
  memcpy(&f, p, sizeof f);
  return f;
}
void put_f32(uint8_t* p, float f) { memcpy(p, &f, sizeof f); }

bool stored_or_fail(uint8_t* rec) {
  if (iop_wyk_get_stored(rec)) return true;
  cnfg_mngr_set_state(CNFG_ST_FAILED);
  return false;
}

// A missing report (or a mismatch) counts against the module's retries: below the limit the
// chain goes on to the given state, otherwise it fails.
uint8_t retry_or_fail(uint8_t again) {
  cnfg_mngr_bump_retries();
  if (cnfg_mngr_get_retries() < WYK_RETRY_MAX) {
    if (again == CNFG_ST_RQST)
      cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
    else
      cnfg_mngr_set_state(again);
  } else {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
  }
  return 0;
}

}  // namespace

extern "C" const float iop_wyk_antenna_tbl[WYK_ANTENNAS][2] = {
    {NOT_VALID, NOT_VALID}, {25, 6}, {25, 6}, {25, 6}, {30, 10}, {25, 3},
};

// ---- the unit's packets and the stored record ----

extern "C" bool iop_wyk_get_rprtd(uint8_t* out) {
  if (!out) return false;
  uint8_t p[IOP_PKT_DATA_MAX];
  if (iohub_d_pkt_get(WYK_PKT_RPRT, p) == 1) {
    memcpy(out, p + 4, WYK_UNIT_SIZE);
    return true;
  }
  if (!cnfg_prod_hw_cnfg() || !g.rprt_valid) return false;
  memcpy(out, g.rprt, WYK_UNIT_SIZE);
  return true;
}

extern "C" bool iop_wyk_get_stored(uint8_t* out) { return out && REG_read(WYK_TAG, out, WYK_REC_SIZE) == ERR_OK; }

extern "C" void iop_wyk_pkt_send_now(uint16_t pkt, const void* data, uint16_t size) {
  iohub_d_pkt_send(pkt, data, 0, size, 1);
  iohub_d_pkt_rqst(pkt, WYK_UNIT_BIT);   // message 0x8001 {0x8001, packet, unit bit}
}

extern "C" void iop_wyk_rqst_send(uint8_t) {
  const uint8_t b = 0;
  iop_wyk_pkt_send_now(WYK_PKT_RQST, &b, 1);
}

extern "C" void iop_wyk_cnfg_send(const uint8_t* rec, uint8_t prod) {
  if (prod != WYK_PROD) {
    UTL_rpt_err(SRC, LINE_XMIT_PROD, UTL_RPT_FATAL, "product");
    return;
  }
  const uint8_t none[WYK_UNIT_SIZE] = {};
  iop_wyk_rprt_put(none, 0);
  memcpy(g.expect, rec, WYK_REC_SIZE);
  uint8_t p[WYK_PKT_SIZE];
  utl_put_le32(p, WYK_SET_WORD);
  memcpy(p + 4, rec + WYK_UNIT_OFST, WYK_UNIT_SIZE);
  iop_wyk_pkt_send_now(WYK_PKT_SET, p, sizeof p);
}

extern "C" void iop_wyk_rprt_put(const uint8_t* rprt, uint8_t valid) {
  if (!rprt || !iop_get_wyk12_dest_mask()) return;
  uint8_t p[WYK_PKT_SIZE] = {};
  memcpy(p + 4, rprt, WYK_UNIT_SIZE);
  iohub_d_pkt_send(WYK_PKT_RPRT, p, 0, sizeof p, valid);
  memcpy(g.rprt, rprt, WYK_UNIT_SIZE);
  g.rprt_valid = valid == 1;
}

extern "C" void iop_wyk_cnfg_write(const uint8_t* rec, uint8_t prod) {
  if (prod == WYK_PROD && rec) REG_write_and_bkup(WYK_TAG, rec, WYK_REC_SIZE);
}

extern "C" bool iop_wyk_rec_chk(uint8_t* rec, uint8_t prod) {
  if (!rec || prod != WYK_PROD) return false;
  const uint8_t type = rec[0];
  if (type >= WYK_ANTENNAS) return false;
  uint8_t stored[WYK_REC_SIZE];
  const bool own_gains = cnfg_mngr_get_action() == 1 || type == 0 || (iop_wyk_get_stored(stored) && stored[0] == type);
  if (own_gains) {
    if (!gain_valid(get_f32(rec + 8)) || !gain_valid(get_f32(rec + 12))) return false;
  } else {
    // The antenna type was changed to a listed antenna: its gains come from the table.
    put_f32(rec + 8, iop_wyk_antenna_tbl[type][0]);
    put_f32(rec + 12, iop_wyk_antenna_tbl[type][1]);
  }
  const float g10 = (get_f32(rec + 8) - get_f32(rec + 12) - 14.0f) * 10.0f;
  // Gains so large that the figure leaves the integers cannot be an antenna's.
  if (!(g10 > -2147483648.0f && g10 < 2147483648.0f)) {
    UTL_rpt_err(SRC, LINE_FIG_RANGE, 0, "antenna gains");
    return false;
  }
  const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(g10)) & 0xFF);
  const int32_t fig = mth_round_mult_i(low, FIG_STEP);
  rec[WYK_FIG_OFST] = static_cast<uint8_t>(fig);
  return fig <= static_cast<int32_t>(WYK_FIG_MAX);
}

// ---- the product operations ----

uint8_t iop_wyk_load(uint8_t prod, const char* file) {
  uint8_t rec[WYK_REC_SIZE] = {};
  iop_wyk_get_stored(rec);
  const bool found = iop_wyk_cnfg_ini_load(file, prod, CNFG_CNFG_ALL, rec, sizeof rec);
  if (found && rec[0] < WYK_ANTENNAS) {
    // The antenna's own gains, unless the file names them.
    put_f32(rec + 8, iop_wyk_antenna_tbl[rec[0]][0]);
    put_f32(rec + 12, iop_wyk_antenna_tbl[rec[0]][1]);
    iop_wyk_cnfg_ini_load(file, prod, CNFG_CNFG_ALL, rec, sizeof rec);
  }
  if (!found) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), WYK_PROD, 0, CNFG_CNFG_ALL, nullptr, rec, sizeof rec);
  return 1;
}

uint8_t iop_wyk_send(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t* data, uint32_t len) {
  if (prod != WYK_PROD) {
    UTL_rpt_err(SRC, LINE_SEND_PROD, 0, "product");
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  uint8_t rec[WYK_REC_SIZE] = {};
  if (len == 0 || !data) {
    if (!stored_or_fail(rec)) return 0;
  } else {
    memcpy(rec, data, len < WYK_REC_SIZE ? len : uint32_t{WYK_REC_SIZE});
  }
  if (!iop_wyk_rec_chk(rec, prod)) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  iop_wyk_cnfg_send(rec, prod);
  cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  return 1;
}

uint8_t iop_wyk_rqst(uint8_t prod, uint8_t, const uint8_t*) {
  if (prod != WYK_PROD) return 0;
  iop_wyk_rqst_send(prod);
  if (cnfg_mngr_get_action() == 2) {
    uint8_t stored[WYK_REC_SIZE];
    if (cnfg_prod_hw_cnfg() && iop_wyk_get_stored(stored)) iop_wyk_rprt_put(stored + WYK_UNIT_OFST, 1);
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  if (cnfg_prod_hw_cnfg()) iop_wyk_rprt_put(g.expect + WYK_UNIT_OFST, 1);
  uint8_t rprt[WYK_UNIT_SIZE];
  if (!iop_wyk_get_rprtd(rprt)) return retry_or_fail(CNFG_ST_RQST);
  const bool store = cnfg_mngr_get_action() == 5 && cnfg_mngr_get_side() == 1;
  cnfg_mngr_set_state(store ? CNFG_ST_STORE : CNFG_ST_VERIFY);
  return 1;
}

uint8_t iop_wyk_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  cnfg_prod_wait_step(g.wait, WYK_WAIT_MS);
  return 1;
}

uint8_t iop_wyk_verify(uint8_t prod, uint8_t, const uint8_t*) {
  uint8_t rprt[WYK_UNIT_SIZE];
  if (prod == WYK_PROD && iop_wyk_get_rprtd(rprt)) {
    // Bytes 35..38 are the unit's own: only bytes 20..34 must agree.
    memcpy(g.expect + 35, rprt + 15, 4);
    if (memcmp(rprt, g.expect + WYK_UNIT_OFST, WYK_UNIT_SIZE) == 0) {
      cnfg_mngr_set_state(CNFG_ST_STORE);
      return 1;
    }
  }
  return retry_or_fail(CNFG_ST_APPLY);
}

uint8_t iop_wyk_store(uint8_t prod, uint8_t side, uint8_t, const uint8_t*, const uint8_t*, uint32_t) {
  uint8_t rec[WYK_REC_SIZE];
  if (prod != WYK_PROD) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  if (side == 0) {
    memcpy(rec, g.expect, sizeof rec);
  } else {
    uint8_t rprt[WYK_UNIT_SIZE];
    if (!iop_wyk_get_stored(rec) || !iop_wyk_get_rprtd(rprt)) {
      cnfg_mngr_set_state(CNFG_ST_FAILED);
      return 0;
    }
    memcpy(rec + WYK_UNIT_OFST, rprt, WYK_UNIT_SIZE);
  }
  // A record the check refuses is never stored (the check's own copy keeps the record as is).
  uint8_t chk[WYK_REC_SIZE];
  memcpy(chk, rec, sizeof chk);
  if (!iop_wyk_rec_chk(chk, prod)) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  iop_wyk_cnfg_write(rec, prod);
  cnfg_mngr_set_state(CNFG_ST_DONE);
  return 1;
}

bool iop_wyk_status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  if (prod != WYK_PROD) return false;
  return cnfg_prod_status_text("WYK 12", state, text);
}

void iop_wyk_init(void) { g = mod_state{}; }
