// The transponders' configuration products (see iop_xpdr_cnfg.h). The chain of a load: LOAD,
// APPLY, WAIT, RQST, VERIFY, STORE, then RQST and STORE once more for the transponder's extra
// word, DONE. A check that finds no answer, or a different one, waits 1,000 ms and tries again,
// ten times at most. All of it runs in task 26.
#include "iop_xpdr_cnfg.h"

#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_b_intf_utl.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_xpdr_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_xpdr_cnfg";

enum : uint32_t {
  LINE_UNIT = 982,
  MODE_CNFG = 2,
  LBL_ITEM = 9,
  // Commands {9, c} that ask the transponder for one item.
  CMD_REC = 0,
  CMD_PORT = 67,    // + port
  CMD_A429 = 69,    // + input
  CMD_WORD = 81,
  CMD_REC17 = 64,
  CMD_REC18 = 50,
  // Actions of a request.
  ACT_READ = 2,
  ACT_RESEND = 4,
  ACT_STORE_UNIT = 5,
  ACT_CHAIN = 6,
  // Record offsets.
  REC_BYTE12 = 12,
  REC_BYTE13 = 13,
  REC_FLT_ID = 2,
  FLT_ID_SIZE = 9,
  REC_A429 = 24,
  REC_RS232 = 48,
  RS232_SIZE = 8,
  PORT_IN_FMT = 0,
  PORT_OUT_FMT = 1,
  PORT_BAUD = 2,
  PORT_PARITY = 3,
  PORT0_IN_FMT = 7,
  PORT0_OUT_FMT = 3,
  PORT0_OUT_FMT_ALT = 4,
  // Stored form offsets.
  STORED_WORD = 0,
  STORED_VFR = 2,
  STORED_FLT_ID = 4,
  STORED_REST = 16,   // record bytes 12..55
  // Registry item 2105.
  ID_FLT_ID = 2,
  ID_VFR = 14,
  ALT_PORT_TYPE_0 = 7,
  ALT_PORT_TYPE_1 = 13,
};

struct mod_state {
  cnfg_prod_wait wait;
  uint8_t expect[XPDR_REC_SIZE] = {};
  // Writes that did not go out in a row: bounds a request that alternates between a failed
  // write and a successful read back.
  uint32_t send_misses = 0;
  // The record of this request was refused (a VFR code that is no code): the chain still reads
  // and stores the extra word, but ends FAILED.
  bool rec_refused = false;
  // The record last handed to I/O process D (0x8019) for each transponder: with hardware
  // register 1 reading 1 it stands for the transponder's answer.
  uint8_t answer[XPDR_UNITS][XPDR_REC_SIZE] = {};
  bool answered[XPDR_UNITS] = {};
};
mod_state g;


// The transponder of a request's product; another product is a non-fatal report (the request
// then ends FAILED) and XPDR_UNITS.
uint32_t unit_of(uint8_t prod) {
  const uint32_t t = iop_xpdr_cnfg_prod_unit(prod);
  if (t >= XPDR_UNITS) UTL_rpt_err(SRC, LINE_UNIT, 0, "transponder");
  return t;
}
bool cnfg_mode() { return SYS_get_mode() == MODE_CNFG; }

// A missing or different answer counts against the retries: below the limit the chain goes on
// (RQST after a wait), otherwise it fails.
uint8_t retry_or_fail(uint8_t again) {
  if (!cnfg_prod_retry(XPDR_RETRY_MAX)) return 0;
  if (again == CNFG_ST_RQST) cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  else cnfg_mngr_set_state(again);
  return 0;
}

// The stored form (60 bytes) as the 56-byte record.
void unpack_stored(uint32_t t, uint8_t rec[XPDR_REC_SIZE]) {
  memset(rec, 0, XPDR_REC_SIZE);
  iohub_cnfg_file_unpack_rec60(t, rec);
}

bool read_stored_form(uint32_t t, uint8_t form[XPDR_STORED_SIZE]) {
  memset(form, 0, XPDR_STORED_SIZE);
  return iohub_cnfg_file_read_xpdr_cnfg(static_cast<uint8_t>(t), form) == ERR_OK;
}

bool write_stored_form(uint32_t t, const uint8_t form[XPDR_STORED_SIZE]) {
  return REG_write_and_bkup(iohub_cnfg_file_get_xpdr_tag(static_cast<uint8_t>(t)), form, XPDR_STORED_SIZE) == ERR_OK;
}

// Message 0x8019 to I/O process D with the record, for a configured transponder; kept as the
// transponder's answer for when no I/O process D serves it.
void hand_record_to_d(uint32_t t, const uint8_t* rec) {
  if (!IOP_is_xpdr_cnfgd(t)) return;
  uint8_t m[4 + 4 + XPDR_REC_SIZE] = {};
  utl_put_le16(m, XPDR_MSG_ANSWER);
  m[4] = static_cast<uint8_t>(t);
  memcpy(m + 8, rec, XPDR_REC_SIZE);
  iohub_d_send_msg(m);
  memcpy(g.answer[t], rec, XPDR_REC_SIZE);
  g.answered[t] = true;
}

void send_word_stored(uint32_t t) {
  uint8_t m[12] = {};
  utl_put_le16(m, XPDR_MSG_WORD_STORED);
  m[4] = static_cast<uint8_t>(t);
  iohub_d_send_msg(m);
}

void send_item_cmd(uint32_t t, uint32_t c) {
  const uint8_t cmd[2] = {LBL_ITEM, static_cast<uint8_t>(c)};
  iop_send_lbl_cmd(t, cmd);
}

// The command that asks for the item of a cnfg_type; false for an unknown cnfg_type or an
// index out of range.
bool item_cmd(uint8_t cnfg_type, const uint8_t* sel, uint32_t* c) {
  const uint32_t index = sel ? sel[0] : 0;
  switch (cnfg_type) {
    case 0:
    case XPDR_CT_PORT:
      if (index >= XPDR_RS232_PORTS) return false;
      *c = CMD_PORT + index;
      return true;
    case XPDR_CT_A429:
      if (index >= XPDR_A429_INPUTS) return false;
      *c = CMD_A429 + index;
      return true;
    case XPDR_CT_REC: *c = CMD_REC; return true;
    case XPDR_CT_WORD: *c = CMD_WORD; return true;
    case XPDR_CT_REC17: *c = CMD_REC17; return true;
    case XPDR_CT_REC18: *c = CMD_REC18; return true;
    default: return false;
  }
}

// Port edit of the request: the expected record gets the new format and its codes; whether the
// transponder took a port-0 format it must have.
bool apply_port_edit(uint32_t t, uint32_t port, uint8_t dir, uint8_t fmt) {
  uint8_t* p = g.expect + REC_RS232 + 4 * port;
  const uint8_t codes[2] = {fmt, dir};
  bool taken = true;
  if (dir == 0) {
    p[PORT_IN_FMT] = fmt;
    if (port == 0) taken = fmt == PORT0_IN_FMT;
  } else {
    p[PORT_OUT_FMT] = fmt;
    if (port == 0) taken = fmt == (iop_xpdr_is_alt_port(t) ? PORT0_OUT_FMT_ALT : PORT0_OUT_FMT);
  }
  p[PORT_BAUD] = iop_xpdr_port_baud(codes);
  p[PORT_PARITY] = iop_xpdr_port_parity(codes);
  return taken;
}

// The write of one request; true when the transponder took it.
bool write_item(uint32_t t, uint8_t cnfg_type, const uint8_t* sel, const uint8_t* data, uint32_t len) {
  const uint32_t index = sel ? sel[0] : 0;
  switch (cnfg_type) {
    case XPDR_CT_A429: {
      if (index >= XPDR_A429_INPUTS || !data || len < 4) return false;
      iohub_d_xpdr_item_note(static_cast<uint8_t>(t), cnfg_type, sel);
      if (!iop_xpdr_send_item(t, index, data)) return false;
      unpack_stored(t, g.expect);
      memcpy(g.expect + REC_A429 + 4 * index, data, 4);
      return true;
    }
    case XPDR_CT_REC:
    case XPDR_CT_REC17:
    case XPDR_CT_REC18: {
      uint8_t rec[XPDR_REC_SIZE];
      if (data && len != 0) {
        memset(rec, 0, sizeof rec);
        memcpy(rec, data, len < XPDR_REC_SIZE ? len : uint32_t{XPDR_REC_SIZE});
      } else {
        unpack_stored(t, rec);
      }
      uint8_t type = cnfg_type;
      if (!iop_xpdr_chk_rec(rec, t) && !(cnfg_type == XPDR_CT_REC18 && !cnfg_mode())) type = XPDR_CT_REC;
      iohub_d_xpdr_item_note(static_cast<uint8_t>(t), type, sel);
      if (!iop_xpdr_send_rec(t, rec, type)) return false;
      memcpy(g.expect, rec, sizeof rec);
      return true;
    }
    case XPDR_CT_PORT: {
      if (index >= XPDR_RS232_PORTS || !data || len < 2) return false;
      iohub_d_xpdr_item_note(static_cast<uint8_t>(t), cnfg_type, sel);
      if (!iop_xpdr_send_port(t, index, data)) return false;
      unpack_stored(t, g.expect);
      return apply_port_edit(t, index, data[0], data[1]);
    }
    default:
      return false;
  }
}

bool flt_id_and_code_match(uint32_t t) {
  char id[FLT_ID_SIZE] = {};
  if (!IOP_get_xpdr_flt_id(id)) return false;
  return IOP_get_xpdr_vfr_code(t) == utl_get_le16(g.expect) && memcmp(id, g.expect + REC_FLT_ID, FLT_ID_SIZE) == 0;
}

// The transponder's report against the expected record: a transponder connected through an
// integrated unit's port is compared in byte 12, the VFR code and its RS-232 ports only.
bool rprt_matches(uint32_t t, const uint8_t* rprt) {
  g.expect[REC_BYTE13] = rprt[REC_BYTE13];
  if (!iop_is_side_unit_cnfgd(t)) return memcmp(rprt, g.expect, XPDR_REC_SIZE) == 0;
  return rprt[REC_BYTE12] == g.expect[REC_BYTE12] && memcmp(rprt, g.expect, 2) == 0 &&
         memcmp(rprt + REC_RS232, g.expect + REC_RS232, RS232_SIZE) == 0;
}

// The identification of registry item 2105 from the expected record; its other bytes stay.
void write_identification() {
  uint8_t id[XPDR_ID_SIZE] = {};
  REG_read(XPDR_ID_TAG, id, sizeof id);
  memcpy(id + ID_FLT_ID, g.expect + REC_FLT_ID, FLT_ID_SIZE);
  memcpy(id + ID_VFR, g.expect, 2);
  REG_write(XPDR_ID_TAG, id, sizeof id);
}

bool store_word(uint32_t t, uint16_t word) {
  uint8_t form[XPDR_STORED_SIZE];
  read_stored_form(t, form);
  utl_put_le16(form + STORED_WORD, word);
  return write_stored_form(t, form);
}

// After a record: the extra word is read and stored next.
void chain_to_word(uint8_t prod, uint32_t t) {
  const uint8_t none[3] = {};
  cnfg_mngr_rewrite_rqst(ACT_CHAIN, prod, 0, XPDR_CT_WORD, none, nullptr, 0);
  iohub_d_xpdr_word_rqst(static_cast<uint8_t>(t));
  cnfg_mngr_set_state(CNFG_ST_RQST);
  cnfg_mngr_clr_retries();
}

}  // namespace

// ---- the transponder side ----

extern "C" bool iop_xpdr_send_item(uint32_t t, uint32_t input, const uint8_t entry[4]) {
  if (t >= XPDR_UNITS || input >= XPDR_A429_INPUTS || !entry) return false;
  return cnfg_prod_hw_cnfg() || iop_xpdr_send_code2(t, input, entry);
}

extern "C" bool iop_xpdr_send_port(uint32_t t, uint32_t port, const uint8_t edit[2]) {
  if (t >= XPDR_UNITS || port >= XPDR_RS232_PORTS || !edit) return false;
  return cnfg_prod_hw_cnfg() || iop_xpdr_set_code0_fmt(t, port, edit);
}

extern "C" bool iop_xpdr_send_rec(uint32_t t, const uint8_t* rec, uint32_t cnfg_type) {
  if (t >= XPDR_UNITS || !rec) return false;
  return cnfg_prod_hw_cnfg() || iop_xpdr_cnfg_write(t, rec, cnfg_type);
}

extern "C" uint32_t iop_xpdr_rqst_rec(uint32_t t) {
  if (t >= XPDR_UNITS) return 1;
  if (cnfg_prod_hw_cnfg()) return 0;
  uint8_t r[IOP_RBN_SIZE];
  if (!iop_xpdr_rbn_copy(r)) return 1;
  iop_xpdr_rqst_missing(t);
  return 0;
}

extern "C" bool iop_xpdr_get_rprtd_rec(uint32_t t, uint8_t* out) {
  if (t >= XPDR_UNITS || !out) return false;
  if (iop_xpdr_cnfg_hndlr(XPDR_PROD_0 + t, IOHUB_CNFG_SRC_RPTD, XPDR_CT_REC, nullptr, out, XPDR_REC_SIZE)) return true;
  if (!cnfg_prod_hw_cnfg() || !g.answered[t]) return false;
  memcpy(out, g.answer[t], XPDR_REC_SIZE);
  return true;
}

extern "C" bool iop_xpdr_get_word(uint32_t t, uint16_t* out) {
  if (t >= XPDR_UNITS || !out) return false;
  if (iop_rbn_get_word112(t, out)) return true;
  if (!cnfg_prod_hw_cnfg() || !g.answered[t]) return false;
  // Without I/O process D the transponder holds the word this display stored last.
  uint8_t form[XPDR_STORED_SIZE];
  read_stored_form(t, form);
  *out = utl_get_le16(form + STORED_WORD);
  return true;
}

extern "C" bool iop_xpdr_chk_rec(const uint8_t* rec, uint32_t t) {
  if (!rec || t >= XPDR_UNITS) return false;
  uint8_t copy[XPDR_REC_SIZE];
  memcpy(copy, rec, sizeof copy);
  return iop_xpdr_cnfg_fix(copy, t);
}

extern "C" bool iop_xpdr_is_alt_port(uint32_t t) {
  if (t >= XPDR_UNITS) return false;
  return iohub_cnfg_is_unit_type_cnctd(t == 0 ? ALT_PORT_TYPE_0 : ALT_PORT_TYPE_1);
}

extern "C" uint8_t iop_xpdr_port_baud(const uint8_t edit[2]) {
  return edit ? static_cast<uint8_t>(iop_xpdr_fmt_b_w3(edit[0], edit[1])) : 0;
}

extern "C" uint8_t iop_xpdr_port_parity(const uint8_t edit[2]) {
  return edit ? static_cast<uint8_t>(iop_xpdr_fmt_b_w4(edit[0], edit[1])) : 0;
}

// ---- the stored record ----

extern "C" bool iop_xpdr_cnfg_put_rec(uint32_t t, const uint8_t* rec) {
  if (t >= XPDR_UNITS || !rec || !iop_xpdr_cnfg_is_code(utl_get_le16(rec))) return false;
  uint8_t form[XPDR_STORED_SIZE];
  read_stored_form(t, form);
  memcpy(form + STORED_VFR, rec, 2);
  memcpy(form + STORED_FLT_ID, rec + REC_FLT_ID, FLT_ID_SIZE);
  memcpy(form + STORED_REST, rec + REC_BYTE12, uint32_t{XPDR_REC_SIZE} - REC_BYTE12);
  return write_stored_form(t, form);
}

// ---- the product operations ----

uint8_t iop_xpdr_load(uint8_t prod, const char* file) {
  const uint32_t t = unit_of(prod);
  uint8_t rec[XPDR_REC_SIZE] = {};
  if (t < XPDR_UNITS) unpack_stored(t, rec);
  if (t >= XPDR_UNITS || !iop_xpdr_cnfg_ini_load(file, prod, rec, sizeof rec)) {
    cnfg_prod_fail();
    return 0;
  }
  const uint8_t none[3] = {};
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), prod, 0, XPDR_CT_REC, none, rec, sizeof rec);
  return 1;
}

uint8_t iop_xpdr_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* sel, const uint8_t* data,
                      uint32_t len) {
  const uint32_t t = unit_of(prod);
  if (t < XPDR_UNITS && write_item(t, cnfg_type, sel, data, len)) {
    g.send_misses = 0;
    g.rec_refused = false;
    const uint8_t none[3] = {};
    cnfg_mngr_rewrite_rqst(ACT_CHAIN, prod, side, cnfg_type, none, data, len);
    cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
    return 1;
  }
  const bool whole = cnfg_type == XPDR_CT_REC || cnfg_type == XPDR_CT_REC17;
  if (t >= XPDR_UNITS || !whole || ++g.send_misses >= XPDR_RETRY_MAX) {
    g.send_misses = 0;
    cnfg_prod_fail();
    return 0;
  }
  // Read the record back and write it again.
  cnfg_mngr_rewrite_rqst(ACT_RESEND, prod, side, cnfg_type, sel, data, len);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  return 0;
}

uint8_t iop_xpdr_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* sel) {
  const uint32_t t = unit_of(prod);
  uint32_t c = 0;
  if (t >= XPDR_UNITS || !item_cmd(cnfg_type, sel, &c)) {
    cnfg_prod_fail();
    return 0;
  }
  const uint8_t action = cnfg_mngr_get_action();
  if (action == ACT_READ) {
    if (cnfg_prod_hw_cnfg()) {
      unpack_stored(t, g.expect);
      hand_record_to_d(t, g.expect);
    }
    if (cnfg_type == XPDR_CT_REC)
      iop_xpdr_rqst_rec(t);
    else
      send_item_cmd(t, c);
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  if (cnfg_prod_hw_cnfg()) hand_record_to_d(t, g.expect);
  uint16_t word = 0;
  if (cnfg_type == XPDR_CT_WORD) {
    if (!iop_xpdr_get_word(t, &word)) {
      send_item_cmd(t, CMD_WORD);
      return retry_or_fail(CNFG_ST_RQST);
    }
  } else if (iop_xpdr_rqst_rec(t) != 0) {
    return retry_or_fail(CNFG_ST_RQST);
  }
  if (action == ACT_STORE_UNIT && cnfg_mngr_get_side() == 1) {
    cnfg_mngr_set_state(CNFG_ST_STORE);
  } else if (action == ACT_CHAIN && cnfg_type == XPDR_CT_WORD) {
    uint8_t w[2];
    utl_put_le16(w, word);
    cnfg_mngr_rewrite_rqst(ACT_CHAIN, prod, cnfg_mngr_get_side(), XPDR_CT_WORD, sel, w, sizeof w);
    cnfg_mngr_set_state(CNFG_ST_STORE);
  } else if (action == ACT_RESEND) {
    cnfg_mngr_clr_retries();
    cnfg_mngr_set_state(CNFG_ST_APPLY);
  } else {
    cnfg_prod_wait_then(g.wait, CNFG_ST_VERIFY);
  }
  return 1;
}

uint8_t iop_xpdr_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t*) {
  const uint32_t t = unit_of(prod);
  if (t >= XPDR_UNITS) {
    cnfg_prod_fail();
    return 0;
  }
  bool same = false;
  if (cnfg_type == XPDR_CT_REC18 && !cnfg_mode()) {
    same = flt_id_and_code_match(t);
  } else {
    uint8_t rprt[XPDR_REC_SIZE];
    if (!iop_xpdr_get_rprtd_rec(t, rprt)) return retry_or_fail(CNFG_ST_APPLY);
    same = rprt_matches(t, rprt);
  }
  if (!same) return retry_or_fail(CNFG_ST_APPLY);
  cnfg_mngr_set_state(CNFG_ST_STORE);
  return 1;
}

uint8_t iop_xpdr_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  cnfg_prod_wait_step(g.wait, XPDR_WAIT_MS);
  return 1;
}

uint8_t iop_xpdr_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t*, const uint8_t* data,
                       uint32_t len) {
  const uint32_t t = unit_of(prod);
  if (t >= XPDR_UNITS) {
    cnfg_prod_fail();
    return 0;
  }
  if (side != 0) {
    uint8_t rprt[XPDR_REC_SIZE];
    if (!iop_xpdr_get_rprtd_rec(t, rprt)) {
      cnfg_prod_fail();
      return 0;
    }
    g.rec_refused = !iop_xpdr_cnfg_put_rec(t, rprt);
    chain_to_word(prod, t);
    return 1;
  }
  if (cnfg_type == XPDR_CT_WORD) {
    if (!data || len < 2 || !store_word(t, utl_get_le16(data))) {
      cnfg_prod_fail();
      return 0;
    }
    if (!cnfg_mode()) send_word_stored(t);
    if (g.rec_refused) {
      g.rec_refused = false;
      cnfg_prod_fail();
      return 0;
    }
    write_identification();
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  // A record whose VFR code is not a code is not stored; the chain still goes on to the word.
  g.rec_refused = !iop_xpdr_cnfg_put_rec(t, g.expect);
  chain_to_word(prod, t);
  return 1;
}

bool iop_xpdr_status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  const uint32_t t = iop_xpdr_cnfg_prod_unit(prod);
  if (t >= XPDR_UNITS) return false;
  char unit[16] = {};
  snprintf(unit, sizeof unit, "XPDR #%u", static_cast<unsigned>(t + 1));
  return cnfg_prod_status_text(unit, state, text);
}

void iop_xpdr_init(void) { g = mod_state{}; }
