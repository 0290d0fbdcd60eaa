// The data concentrators' configuration products (see iop_qun_cnfg.h). The chain of a load: the
// file over the stored record, APPLY (the record sent), WAIT, VERIFY against the unit's report,
// STORE, DONE; a mismatch sends the record again, ten times at most. All of it runs in task 26.
#include "iop_qun_cnfg.h"

#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_b.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iop_qun_cnfg_ini_file_intf.h"
#include "iop_rec_unit_cnfg.h"
#include "iop_unit_cnfg_utl.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_rpt.h"

const iop_qun_frmt_info iop_qun_frmt_info_tbl[QUN_RS485_FRMTS] = {
    {6, 4}, {12, 4}, {8, 1}, {8, 1}, {8, 1}, {11, 4}, {11, 4},
};

namespace {

const char SRC[] = "iop_qun_cnfg";

enum : uint32_t {
  LINE_UNIT = 1103,
  LINE_STS_PKT = 1253,
  LINE_EDIT = 1514,
  LINE_MODE = 2008,
  PROD_QUN_1 = 25,
  PKT_GET_HSDB = 3,
  PKT_1_MODE = 220,
  PKT_2_MODE = 222,
  MODE_CNFG = 2,
  MODE_SENDS_MAX = 4,      // configuration-mode commands per unit since start
  SYS_MODE_DEMO = 4,
  CT_ARINC = 2,
  CT_DSCRT = 3,
  CT_ALL = 11,
  CT_RS485 = 13,
  CT_FUEL = 23,
  STS_SIZE = 72,
  STS_SERVICE = 63,
  STS_HOT = 66,
  STS_COLD = 67,
};

struct module_vars {
  uint8_t expect[QUN_REC_SIZE] = {};   // the last record sent
  bool have_expect = false;
  uint8_t work[QUN_REC_SIZE] = {};
  cnfg_prod_wait wait;
  uint32_t wanted[QUN_UNITS] = {};
  uint32_t mode_sends[QUN_UNITS] = {};
};
module_vars g;


// The unit of a product: 25 and 26 are units 0 and 1; another is reported and gives QUN_UNITS.
uint32_t unit_of_prod(uint8_t prod) {
  if (prod == PROD_QUN_1 || prod == PROD_QUN_1 + 1) return prod - PROD_QUN_1;
  UTL_rpt_err(SRC, LINE_UNIT, 0, "product");
  return QUN_UNITS;
}

uint16_t act_pkt(uint32_t unit) { return static_cast<uint16_t>(QUN_PKT_1_ACT + unit); }
uint16_t set_pkt(uint32_t unit) { return static_cast<uint16_t>(QUN_PKT_1_SET + unit); }
uint32_t tag_of(uint32_t unit) { return QUN_TAG_1 + unit; }

// The stored record of the unit; a zero record when none can be read.
void read_stored(uint32_t unit, uint8_t* rec) {
  memset(rec, 0, QUN_REC_SIZE);
  if (iohub_cnfg_file_read_qun_cnfg(static_cast<uint8_t>(unit), rec) != 0) memset(rec, 0, QUN_REC_SIZE);
}

// Asks the unit for one of its packets, naming this display as the receiver; true when sent.
bool ask_unit(uint32_t unit, uint16_t pkt_id) {
  uint8_t rq[8] = {};
  utl_put_le16(rq, pkt_id);
  utl_put_le32(rq + 4, SYS_get_this_lru());
  return iop_hsdb_send_data(iohub_b_ctx(), PKT_GET_HSDB, iop_qun_data_unit_bit(unit), rq, 1) == 1;
}

// The unit's report, standing in for the unit when hardware register 1 says none is attached.
void put_act(uint32_t unit, const uint8_t* rec) { iohub_b_hsdb_send_pkt(act_pkt(unit), rec, 0, QUN_REC_SIZE, 1); }

// Stores a record the unit reported or verified: CFG_QUN_n_SET and the registry item.
void keep_rec(uint32_t unit, const uint8_t* rec) {
  iohub_b_hsdb_send_pkt(set_pkt(unit), rec, 0, QUN_REC_SIZE, 1);
  REG_write_and_bkup(tag_of(unit), rec, QUN_REC_SIZE);
}

bool ask_act(uint32_t unit) { return ask_unit(unit, act_pkt(unit)); }

const iop_rec_unit_ops OPS = {QUN_REC_SIZE, QUN_RETRY_MAX, iop_qun_get_act, ask_act, put_act, keep_rec};

// ---- alerts ----

struct alrt_text {
  uint16_t id[QUN_UNITS];
  const char* name[QUN_UNITS];
  const char* text[QUN_UNITS];
};
const alrt_text ALRT_CNFG = {{2072, 2073},
                             {"QUN1 CONFIG", "QUN2 CONFIG"},
                             {"QUN1 config error. Config service req'd.", "QUN2 config error. Config service req'd."}};
const alrt_text ALRT_HOT = {{2076, 2077},
                            {"QUN1 COOLING", "QUN2 COOLING"},
                            {"QUN1 over temperature.", "QUN2 over temperature."}};
const alrt_text ALRT_COLD = {{2074, 2075},
                             {"QUN1 COOLING", "QUN2 COOLING"},
                             {"QUN1 temperature too low.", "QUN2 temperature too low."}};
const alrt_text ALRT_SERVICE = {
    {2078, 2079},
    {"QUN1 SERVICE", "QUN2 SERVICE"},
    {"QUN1 needs service. Return unit for repair.", "QUN2 needs service. Return unit for repair."}};

void show_alert(const alrt_text& a, uint32_t unit, bool on) {
  if (on) cnfg_prod_alrt_set(a.id[unit], a.name[unit], a.text[unit]);
  else sys_usr_alrt_clr(a.id[unit]);
}

// ---- item edits over the work record ----

iop_qun_cnfg_rec* work_rec() { return reinterpret_cast<iop_qun_cnfg_rec*>(g.work); }

// ARINC input by channel 17..56; a format in use elsewhere is taken from the input that had it.
bool edit_arinc(const uint8_t* sel, const uint8_t* data, uint32_t len) {
  if (!sel || !data || len < 2) return false;
  const uint32_t c = sel[0];
  const uint8_t fmt = data[1];
  if (c < QUN_ARINC_CHNL_FIRST || c > QUN_ARINC_CHNL_LAST || fmt > QUN_ARINC_FRMT_MAX) return false;
  iop_qun_cnfg_rec* r = work_rec();
  if (fmt != 0)
    for (iop_qun_arinc_in& in : r->arinc)
      if (in.format == fmt) in.format = in.hi_speed = 0;
  iop_qun_arinc_in& in = r->arinc[c - QUN_ARINC_CHNL_FIRST];
  in.hi_speed = data[0];
  in.format = fmt;
  return true;
}

// Discrete input 0..44: its 16-byte entry.
bool edit_dscrt(const uint8_t* sel, const uint8_t* data, uint32_t len) {
  if (!sel || !data || len < sizeof(iop_qun_dscrt_in)) return false;
  if (sel[0] >= QUN_DSCRT_INS || utl_get_le16(data + 2) > QUN_PIN_FUNC_MAX) return false;
  memcpy(&work_rec()->dscrt[sel[0]], data, sizeof(iop_qun_dscrt_in));
  return true;
}

// RS-485 port 0..15, one direction: a format is used by one port at a time, and the port's line
// settings follow the format.
bool edit_rs485(const uint8_t* sel, const uint8_t* data, uint32_t len) {
  if (!sel || !data || len < 2) return false;
  const uint32_t idx = sel[0], dir = data[0];
  const uint8_t f = data[1];
  if (idx >= QUN_RS485_PORTS || dir > 1 || f >= QUN_RS485_FRMTS) return false;
  iop_qun_cnfg_rec* r = work_rec();
  iop_qun_rs485& p = r->rs485[idx];
  const uint8_t new_in = dir == 0 ? f : p.in_format;
  const uint8_t new_out = dir == 1 ? f : p.out_format;
  if (f != 0) {
    for (iop_qun_rs485& q : r->rs485) {
      if (new_in != 0 && q.in_format == new_in) q.in_format = 0;
      if (new_out != 0 && q.out_format == new_out) q.out_format = 0;
    }
  }
  p.in_format = new_in;   // the port keeps its other direction
  p.out_format = new_out;
  const iop_qun_frmt_info& fi = iop_qun_frmt_info_tbl[iop_qun_frmt_row(f)];
  p.baud_rate = fi.baud_rate;
  p.parity = fi.parity;
  return true;
}

bool edit_fuel(const uint8_t* data, uint32_t len) {
  if (!data || len < 1 || data[0] > QUN_FUEL_MAX) return false;
  work_rec()->fuel_type = data[0];
  return true;
}

// The request's record: the stored one changed by the edit; false for a rejected edit.
bool edit_work(uint32_t unit, uint8_t cnfg_type, const uint8_t* sel, const uint8_t* data, uint32_t len) {
  read_stored(unit, g.work);
  switch (cnfg_type) {
    case CT_ARINC: return edit_arinc(sel, data, len);
    case CT_DSCRT: return edit_dscrt(sel, data, len);
    case CT_ALL:
      if (len == 0) return true;   // the stored record again
      if (len != QUN_REC_SIZE || !data) return false;
      memcpy(g.work, data, QUN_REC_SIZE);
      return true;
    case CT_RS485: return edit_rs485(sel, data, len);
    case CT_FUEL: return edit_fuel(data, len);
    default: return false;
  }
}

}  // namespace

// ---- packets, identification and modes ----

extern "C" uint8_t iop_qun_get_act(uint32_t unit, uint8_t* out) {
  if (unit >= QUN_UNITS || !out) return 0;
  return iop_hsdb_get(iohub_b_ctx(), act_pkt(unit), out);
}

extern "C" uint32_t iop_qun_cnfg_crc(uint32_t unit) {
  uint8_t rec[QUN_REC_SIZE];
  read_stored(unit, rec);
  return utl_crc32_calc(rec, QUN_REC_SIZE, 0xFFFFFFFFu);
}

extern "C" void iop_qun_send_rec(uint32_t unit, const uint8_t* rec) {
  if (unit >= QUN_UNITS || !rec) return;
  iop_hsdb_send_data(iohub_b_ctx(), set_pkt(unit), QUN_SET_DEST, rec, 1);
  memcpy(g.expect, rec, QUN_REC_SIZE);
  g.have_expect = true;
  iop_hsdb_clr(iohub_b_ctx(), act_pkt(unit));
}

extern "C" void iop_qun_set_wanted_mode(uint32_t unit, uint32_t mode) {
  if (unit < QUN_UNITS) g.wanted[unit] = mode;
}

extern "C" uint32_t iop_qun_get_wanted_mode(uint32_t unit) { return unit < QUN_UNITS ? g.wanted[unit] : 0; }

extern "C" void iop_qun_set_mode(uint32_t unit, uint32_t mode) {
  uint32_t cmd = 0;
  switch (mode) {
    case 1: cmd = 2; break;
    case 2: cmd = 3; break;
    case 8: cmd = 4; break;
    case 16: cmd = 5; break;
    default: break;
  }
  if (unit >= QUN_UNITS || cmd == 0) {
    UTL_rpt_err(SRC, LINE_MODE, 0, "mode");
    return;
  }
  g.wanted[unit] = mode;
  uint8_t b[4];
  utl_put_le32(b, cmd);
  iohub_b_hsdb_send_pkt(QUN_PKT_CMD, b, 0, sizeof b, 1);
  if (SYS_get_this_lru() == 0x1) iohub_b_hsdb_send_now(QUN_PKT_CMD, iop_qun_data_unit_bit(unit));
}

extern "C" uint8_t iop_qun_get_mode(uint32_t unit, uint8_t* out) {
  if (unit >= QUN_UNITS || !out) return 0;
  uint8_t m[8] = {};
  const uint8_t v = iohub_b_hsdb_get_pkt(unit == 0 ? PKT_1_MODE : PKT_2_MODE, m);
  *out = m[0];
  return v;
}

extern "C" void iop_qun_unit_back(uint32_t unit_bit) {
  uint32_t unit = QUN_UNITS;
  if (unit_bit == 0x1000) unit = 0;
  if (unit_bit == 0x2000) unit = 1;
  if (unit >= QUN_UNITS) {
    UTL_rpt_err(SRC, LINE_UNIT, 0, "unit bit");
    return;
  }
  uint8_t mode[8] = {};
  const bool read = iohub_b_hsdb_get_pkt(unit == 0 ? PKT_1_MODE : PKT_2_MODE, mode) == 1;
  if (!read || mode[0] != g.wanted[unit]) {
    // The configuration mode is commanded a few times only: a unit that stays out of it must not
    // be told again at every return.
    if (g.wanted[unit] != MODE_CNFG) {
      iop_qun_set_mode(unit, g.wanted[unit]);
    } else if (g.mode_sends[unit] < MODE_SENDS_MAX) {
      ++g.mode_sends[unit];
      iop_qun_set_mode(unit, g.wanted[unit]);
    }
  }
  ask_unit(unit, static_cast<uint16_t>(QUN_PKT_1_CRC + unit));
  ask_unit(unit, act_pkt(unit));
}

extern "C" void iop_qun_init(void) {
  const uint8_t sys_mode = SYS_get_mode();
  g = module_vars{};
  for (uint32_t u = 0; u < QUN_UNITS; ++u) {
    g.wanted[u] = sys_mode == SYS_MODE_DEMO ? 1 : sys_mode;
    uint8_t rec[QUN_REC_SIZE];
    read_stored(u, rec);
    if (cnfg_prod_hw_cnfg()) put_act(u, rec);
    const bool present = (SYS_get_lrus_present() & iop_qun_data_unit_bit(u)) != 0;
    if (present && rec[QUN_OFS_FUEL] != SYS_get_fuel_type()) show_alert(ALRT_CNFG, u, true);
  }
}

extern "C" void iop_qun_sts_rx(uint16_t pkt_id) {
  uint32_t unit = QUN_UNITS;
  if (pkt_id == QUN_PKT_1_STATUS) unit = 0;
  if (pkt_id == QUN_PKT_2_STATUS) unit = 1;
  if (unit >= QUN_UNITS) {
    UTL_rpt_err(SRC, LINE_STS_PKT, 0, "status packet");
    return;
  }
  uint8_t sts[STS_SIZE];
  if (!iop_qun_get_sts(unit, sts)) return;
  show_alert(ALRT_HOT, unit, sts[STS_HOT] != 0);
  show_alert(ALRT_COLD, unit, sts[STS_COLD] != 0);
  show_alert(ALRT_SERVICE, unit, sts[STS_SERVICE] != 0);
}

extern "C" void iohub_b_qun_sts_rx_hndlr(uint16_t pkt_id, hsdb_ctx*) { iop_qun_sts_rx(pkt_id); }

// ---- the product operations ----

extern "C" uint8_t iop_qun_load(uint8_t prod, const char* file) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= QUN_UNITS) return cnfg_prod_fail();
  read_stored(unit, g.work);
  if (!iop_qun_cnfg_ini_load(file, prod, g.work, QUN_REC_SIZE)) return cnfg_prod_fail();
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  cnfg_mngr_rewrite_rqst(3, prod, 0, CT_ALL, nullptr, g.work, QUN_REC_SIZE);
  return 1;
}

extern "C" uint8_t iop_qun_send(uint8_t prod, uint8_t, uint8_t cnfg_type, const uint8_t* item_sel,
                                const uint8_t* data, uint32_t len) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= QUN_UNITS) return cnfg_prod_fail();
  if (!edit_work(unit, cnfg_type, item_sel, data, len)) {
    UTL_rpt_err(SRC, LINE_EDIT, 0, "edit");
    return cnfg_prod_fail();
  }
  iop_qun_send_rec(unit, g.work);
  cnfg_prod_wait_then(g.wait, CNFG_ST_VERIFY);
  return 1;
}

extern "C" uint8_t iop_qun_rqst(uint8_t prod, uint8_t, const uint8_t*) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= QUN_UNITS) return cnfg_prod_fail();
  return iop_rec_unit_rqst(OPS, unit, g.wait);
}

extern "C" uint8_t iop_qun_verify(uint8_t prod, uint8_t, const uint8_t*) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= QUN_UNITS) return cnfg_prod_fail();
  return iop_rec_unit_verify(OPS, unit, g.have_expect ? g.expect : nullptr, g.work);
}

extern "C" uint8_t iop_qun_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  cnfg_prod_wait_step(g.wait, QUN_WAIT_MS);
  return 1;
}

extern "C" uint8_t iop_qun_store(uint8_t prod, uint8_t side, uint8_t, const uint8_t*, const uint8_t*, uint32_t) {
  const uint32_t unit = unit_of_prod(prod);
  if (unit >= QUN_UNITS) return cnfg_prod_fail();
  return iop_rec_unit_store(OPS, unit, side, g.have_expect ? g.expect : nullptr, g.work);
}

extern "C" bool iop_qun_status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  char unit[8] = {};
  if (prod == PROD_QUN_1 || prod == PROD_QUN_1 + 1)
    snprintf(unit, sizeof unit, "QUN #%u", static_cast<unsigned>(prod - PROD_QUN_1 + 1));
  return cnfg_prod_status_text(unit[0] ? unit : nullptr, state, text);
}
