// The aural message configuration product (see iop_aud_msg_cnfg.h). The chain: LOAD, APPLY (the
// whole configuration split into messages), then for each message APPLY, WAIT (26 ms), RQST,
// VERIFY; after message 127 the second PXO from message 0 when it is present; STORE, DONE. All of
// it runs in task 26.
#include "iop_aud_msg_cnfg.h"

#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_b.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_crc.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Drives an aural message configuration as a chain of states: each operation does one step and
// enters the state that leads to the next, while the message in hand travels in the manager's
// rewritten request. The load lays the text file over the registry's values and checks the result;
// the first send keeps the whole block in g, and message by message it is sent, read back and
// compared. The unit index, the state after a wait and the status text also live in g, so one
// configuration can run at a time. The message block reaches the registry only after the last
// read-back has matched.
const char SRC[] = "iop_aud_msg_cnfg";

enum : uint32_t {
  LINE_PXO = 982,
  LINE_SET_MSG = 1153,
  LINE_DONE_PXO = 1227,
  LINE_PRIO_PAIR = 1485,
  LINE_PRIO_EQ = 1523,
  LINE_PRIO_LT = 1542,
  LINE_PRIO_REL = 1547,
  LINE_CLIP = 1579,
  LINE_LKUP_MSG = 1590,
  LINE_RQST_MSG = 1610,
  PXOS = 2,
  PRIO_ROWS = 17,
  CLIP_ROWS = 4,
  REL_EQ = 1,
  REL_LT = 2,
};

// The order of the generic messages' priorities: {generic message, relation to the row before}.
const uint8_t PRIO_TBL[PRIO_ROWS][2] = {
    {15, REL_LT}, {24, REL_LT}, {17, REL_EQ}, {14, REL_LT}, {13, REL_EQ}, {10, REL_LT},
    {18, REL_EQ}, {9, REL_LT},  {12, REL_EQ}, {19, REL_LT}, {8, REL_LT},  {16, REL_LT},
    {11, REL_LT}, {20, REL_EQ}, {21, REL_LT}, {22, REL_EQ}, {23, REL_EQ},
};

// Messages whose clips are fixed: {message, clip a, clip b}.
const uint8_t CLIP_TBL[CLIP_ROWS][3] = {{127, 15, 113}, {126, 15, 113}, {125, 15, 114}, {124, 15, 114}};

const uint16_t ACT_PKT[PXOS] = {AUD_PXO1_ACT, AUD_PXO2_ACT};
const uint16_t DONE_PKT[PXOS] = {AUD_PXO1_DONE, AUD_PXO2_DONE};
const uint16_t SET_PKT[PXOS] = {AUD_PXO1_SET, AUD_PXO2_SET};
const uint32_t PXO_BIT[PXOS] = {AUD_PXO1_BIT, AUD_PXO2_BIT};

// State that must outlive a single operation: pxo is the zero-based unit (the texts print it plus
// 1), next is the state entered when the wait is over, and cnfg is the block that sends,
// comparisons and the store all use.
struct mod_state {
  uint32_t pxo = 0;
  uint8_t next = 0;
  uint32_t wait_start = 0;
  uint8_t cnfg[AUD_CNFG_BYTES] = {};
  char text[CNFG_MNGR_TEXT_SIZE] = {};
};
mod_state g;

bool present(uint32_t bit) { return (SYS_get_lrus_present() & bit) != 0; }

// Both arguments are passed as int, so a format may use only %d, at most twice. The buffer is
// zeroed first because the status operation copies it whole.
void set_text(const char* fmt, uint32_t a = 0, uint32_t b = 0) {
  memset(g.text, 0, sizeof g.text);
  snprintf(g.text, sizeof g.text, fmt, static_cast<int>(a), static_cast<int>(b));
}

// The manager's state, with the module's text as the region's status text.
void enter(uint8_t state) { cnfg_mngr_set_state(state); }

// The start time and the following state are recorded before WAIT is entered, because the wait
// operation works from these two values alone.
void wait_then(uint8_t next) {
  g.next = next;
  g.wait_start = tsk_usr_get_timer();
  enter(CNFG_ST_WAIT);
}

// Does no range check, so callers bound m first; message 127 starts at byte 10,160 of the 10,240.
const uint8_t* msg_of(uint32_t m) { return g.cnfg + m * AUD_MSG_REC_SIZE; }

// The request turned into message m of the PXO being configured.
void next_msg(uint32_t m) {
  // The first selector byte carries the message index; send, rqst and verify read it back as
  // item_sel[0], so this is how the chain remembers its place.
  const uint8_t sel[3] = {static_cast<uint8_t>(m), 0, 0};
  cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), AUD_PROD, cnfg_mngr_get_side(), AUD_CT_MSG, sel, msg_of(m),
                         AUD_MSG_REC_SIZE);
  set_text("CONFIGURING PXO %d, AUDIO MESSAGE %d", g.pxo + 1, m);
  enter(CNFG_ST_APPLY);
}

// A message index from a request: one of 128 or more cannot be served.
bool msg_ok(uint32_t m) {
  // Callers turn a missing selector into 128, so that case ends here as a failure too.
  if (m < AUD_MSGS) return true;
  UTL_rpt_err(SRC, LINE_RQST_MSG, 0, "message index");
  set_text("FAILED: UNABLE TO REQUEST PXO %d, AUDIO MESSAGE %d", g.pxo + 1, m);
  enter(CNFG_ST_FAILED);
  return false;
}

bool pxo_ok(uint32_t pxo, uint32_t line) {
  if (pxo < PXOS) return true;
  UTL_rpt_err(SRC, line, 0, "pxo");
  return false;
}

void put_now(uint16_t pkt, const uint8_t* data, uint32_t size) {
  iohub_b_hsdb_send_pkt(pkt, data, 0, size, 1);
  iohub_b_hsdb_send_now(pkt, AUD_TX_MASK);
}

}  // namespace

// ---- the PXOs' packets ----

extern "C" bool iop_aud_msg_act_get(uint32_t pxo, uint8_t* out) {
  if (!pxo_ok(pxo, LINE_PXO) || !out) return false;
  // The packet read takes no length, so it gets a buffer of the largest packet size, and only the
  // 84 bytes of the report are passed on.
  uint8_t p[IOP_PKT_DATA_MAX];
  if (iohub_b_hsdb_get_pkt(ACT_PKT[pxo], p) != 1) return false;
  memcpy(out, p, AUD_PKT_SIZE);
  return true;
}

extern "C" void iop_aud_msg_act_rqst(uint32_t pxo, uint32_t m) {
  if (!pxo_ok(pxo, LINE_PXO)) return;
  uint8_t v[AUD_PKT_SIZE] = {static_cast<uint8_t>(m)};
  // Only the index byte goes out; the length of 1 leaves the rest of the buffer unsent.
  iop_hsdb_send_data(iohub_b_ctx(), ACT_PKT[pxo], PXO_BIT[pxo], v, 1);
}

extern "C" bool iop_aud_msg_set_send(uint32_t pxo, uint32_t m, const uint8_t* rec) {
  if (m >= AUD_MSGS) {
    UTL_rpt_err(SRC, LINE_SET_MSG, 0, "message index");
    return false;
  }
  if (!pxo_ok(pxo, LINE_PXO) || !rec) return false;
  uint8_t v[AUD_PKT_SIZE] = {static_cast<uint8_t>(m)};
  // The record starts at byte 4; bytes 1 to 3 stay zero from the initialiser.
  memcpy(v + 4, rec, AUD_MSG_REC_SIZE);
  put_now(SET_PKT[pxo], v, sizeof v);
  // The unit's earlier report is cleared once the new record is out, so that the read-back does
  // not take the old report for the answer.
  iop_hsdb_clr(iohub_b_ctx(), ACT_PKT[pxo]);
  return true;
}

extern "C" void iop_aud_msg_done_send(uint32_t pxo) {
  if (!pxo_ok(pxo, LINE_DONE_PXO)) return;
  const uint8_t one = 1;
  put_now(DONE_PKT[pxo], &one, 1);
}

extern "C" void iop_aud_msg_act_put(uint32_t pxo, const uint8_t* value) {
  if (pxo_ok(pxo, LINE_PXO) && value) iohub_b_hsdb_send_pkt(ACT_PKT[pxo], value, 0, AUD_PKT_SIZE, 1);
}

// ---- the displays' requests ----

extern "C" void iop_aud_msg_rqst_put(const uint8_t* msg) {
  if (msg) put_now(AUD_MSG_RQST_PKT, msg + 4, 2);
}

extern "C" void iop_aud_msg_vol_test_put(const uint8_t* msg) {
  // Bytes 5 and 6 must each be below 64; otherwise the request is dropped without a report. Bytes
  // 4 to 6 are forwarded.
  if (msg && msg[5] < AUD_VOL_MAX && msg[6] < AUD_VOL_MAX) put_now(AUD_MSG_VOL_TEST_PKT, msg + 4, 3);
}

extern "C" uint32_t iop_aud_msg_cnfg_crc(void) {
  static uint8_t rec[AUD_CNFG_BYTES];   // the one task of the process uses it
  if (REG_read(AUD_TAG_CNFG, rec, sizeof rec) != ERR_OK) memset(rec, 0, sizeof rec);
  return utl_crc32_calc(rec, sizeof rec, 0xFFFFFFFFu);
}

extern "C" void iop_aud_msg_init(void) { g = mod_state{}; }

// ---- the check ----

extern "C" bool iop_aud_msg_cnfg_chk(const uint8_t* msgs, const uint8_t* lkup) {
  // A failed check leaves the status text empty; the reason goes to the error report only.
  memset(g.text, 0, sizeof g.text);
  if (!msgs || !lkup) return false;
  char t[96];
  int32_t prio[PRIO_ROWS];
  for (uint32_t r = 0; r < PRIO_ROWS; ++r) {
    const uint32_t gm = PRIO_TBL[r][0];
    // Each generic message owns two neighbouring bytes of the table: generic message 15 has its
    // male message at byte 30 and its female one at byte 31. Both are range-checked before they
    // index the records.
    const uint32_t male = lkup[2 * gm], female = lkup[2 * gm + 1];
    if (male >= AUD_MSGS || female >= AUD_MSGS) {
      snprintf(t, sizeof t, "aud_msg_lookup[ %u ] message out of range - %u vs %u", gm, male, female);
      UTL_rpt_err(SRC, LINE_LKUP_MSG, 0, t);
      return false;
    }
    const int32_t pm = reinterpret_cast<const aud_msg_rec*>(msgs)[male].msg_priority;
    const int32_t pf = reinterpret_cast<const aud_msg_rec*>(msgs)[female].msg_priority;
    // The two voices must share one priority, since a single value per row enters the order check
    // below.
    if (pm != pf) {
      snprintf(t, sizeof t, "aud_msg_lookup[ %u ] priority miscompare - %d vs %d", gm, pm, pf);
      UTL_rpt_err(SRC, LINE_PRIO_PAIR, 0, t);
      return false;
    }
    prio[r] = pm;
  }
  // Starts at row 1 because a relation looks back one row. If generic message 15 has priority 3,
  // then 24 needs at least 4, and 17 must equal 24.
  for (uint32_t r = 1; r < PRIO_ROWS; ++r) {
    const int gm = PRIO_TBL[r][0];
    if (PRIO_TBL[r][1] == REL_EQ && prio[r] != prio[r - 1]) {
      snprintf(t, sizeof t, "aud_gen_msg_id %d relative priority error - %d vs %d, should be =", gm, prio[r],
               prio[r - 1]);
      UTL_rpt_err(SRC, LINE_PRIO_EQ, 0, t);
      return false;
    }
    if (PRIO_TBL[r][1] == REL_LT && !(prio[r - 1] < prio[r])) {
      snprintf(t, sizeof t, "aud_gen_msg_id %d relative priority error - %d vs %d, should be <", gm, prio[r],
               prio[r - 1]);
      UTL_rpt_err(SRC, LINE_PRIO_LT, 0, t);
      return false;
    }
    if (PRIO_TBL[r][1] != REL_EQ && PRIO_TBL[r][1] != REL_LT) {
      UTL_rpt_err(SRC, LINE_PRIO_REL, UTL_RPT_FATAL, "relation");
      return false;
    }
  }
  for (const auto& c : CLIP_TBL) {
    const aud_msg_rec& m = reinterpret_cast<const aud_msg_rec*>(msgs)[c[0]];
    const uint8_t c1 = m.clip_1.id, c2 = m.clip_2.id;
    // One match is enough: entry 127 passes with clips 15 and 0, and fails with clips 3 and 4.
    if (c1 == c[1] || c2 == c[1] || c1 == c[2] || c2 == c[2]) continue;
    snprintf(t, sizeof t, "const config entry %d clip should be %d not %d or %d", c[0], c[1], c1, c2);
    UTL_rpt_err(SRC, LINE_CLIP, 0, t);
    return false;
  }
  return true;
}

// ---- the product operations ----

extern "C" uint8_t iop_aud_msg_load(uint8_t prod, const char* file) {
  static uint8_t msgs[AUD_CNFG_BYTES];   // the one task of the process uses it
  uint8_t lkup[AUD_LKUP_SIZE] = {};
  memset(msgs, 0, sizeof msgs);
  // The stored values go in first and the file's rows are written over them, so a key missing from
  // the file keeps its stored value.
  REG_read(AUD_TAG_LKUP, lkup, sizeof lkup);
  REG_read(AUD_TAG_CNFG, msgs, sizeof msgs);
  // Each table must yield at least one key, so a file with only one of the two kinds of section
  // fails the load.
  const bool lk = iop_aud_msg_cnfg_ini_load(iop_aud_msg_ini_lkup_tbl(), AUD_LKUP_SIZE, file, AUD_INI_LKUP_ROWS, lkup);
  const bool ms = lk && iop_aud_msg_cnfg_ini_load(iop_aud_msg_ini_msg_tbl(), AUD_CNFG_BYTES, file, AUD_INI_MSG_ROWS, msgs);
  if (!lk || !ms || !iop_aud_msg_cnfg_chk(msgs, lkup)) {
    enter(CNFG_ST_FAILED);
    return 0;
  }
  // The lookup table is not sent to a unit and the store writes only the message block, so it is
  // saved here.
  REG_write_and_bkup(AUD_TAG_LKUP, lkup, sizeof lkup);
  enter(CNFG_ST_APPLY);
  cnfg_mngr_rewrite_rqst(3, prod, 0, CNFG_CNFG_ALL, nullptr, msgs, sizeof msgs);
  return 1;
}

extern "C" uint8_t iop_aud_msg_send(uint8_t, uint8_t, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                                    uint32_t len) {
  // The first pass gets the whole block, copies it and turns the request into message 0; later
  // passes come with the type of a single message.
  if (cnfg_type == CNFG_CNFG_ALL) {
    memset(g.cnfg, 0, sizeof g.cnfg);
    // Short data leaves zeros at the end, and long data is cut at 10,240 bytes.
    if (data) memcpy(g.cnfg, data, len < AUD_CNFG_BYTES ? len : uint32_t{AUD_CNFG_BYTES});
    // The second unit comes first only when it is alone: presence bits 0x200 give 1, while 0x300,
    // 0x100 and 0 give 0.
    g.pxo = !present(AUD_PXO1_BIT) && present(AUD_PXO2_BIT) ? 1 : 0;
    next_msg(0);
    return 1;
  }
  if (cnfg_type != AUD_CT_MSG) return 0;
  const uint32_t m = item_sel ? uint32_t{item_sel[0]} : uint32_t{AUD_MSGS};
  // The length test comes first because the send copies a full 80-byte record from data.
  if (len >= AUD_MSG_REC_SIZE && iop_aud_msg_set_send(g.pxo, m, data)) {
    wait_then(CNFG_ST_RQST);
    return 1;
  }
  set_text("FAILED: UNABLE TO SEND TO PXO %d, AUDIO MESSAGE %d", g.pxo + 1, m);
  enter(CNFG_ST_FAILED);
  return 0;
}

extern "C" uint8_t iop_aud_msg_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  // Unsigned subtraction gives the right span across a wrap of a 32-bit count: start 0xFFFFFFF0
  // and now 0x0A give 26.
  const uint32_t gone = tsk_usr_get_timer() - g.wait_start;
  // Until the time has passed the state stays WAIT and the return is still 1. With
  // cnfg_prod_hw_cnfg() true, any change of the timer ends the wait.
  if (cnfg_prod_hw_cnfg() ? gone != 0 : gone >= AUD_WAIT_MS) enter(g.next);
  return 1;
}

extern "C" uint8_t iop_aud_msg_rqst(uint8_t, uint8_t, const uint8_t* item_sel) {
  const uint32_t m = item_sel ? uint32_t{item_sel[0]} : uint32_t{AUD_MSGS};
  if (!msg_ok(m)) return 0;
  // In this mode the expected report is written on the unit's behalf, so the read just below can
  // find it and the chain goes on without an answer from the unit.
  if (cnfg_prod_hw_cnfg()) {
    uint8_t v[AUD_PKT_SIZE] = {static_cast<uint8_t>(m)};
    memcpy(v + 4, msg_of(m), AUD_MSG_REC_SIZE);
    iop_aud_msg_act_put(g.pxo, v);
  }
  uint8_t act[AUD_PKT_SIZE];
  if (iop_aud_msg_act_get(g.pxo, act)) {
    enter(CNFG_ST_VERIFY);
    return 1;
  }
  iop_aud_msg_act_rqst(g.pxo, m);
  cnfg_mngr_bump_retries();
  // Counting from zero, 20 missing reports lead to another wait and the 21st fails. The verify
  // counts on the same counter, which is cleared only when a message has matched, so both kinds of
  // retry add up.
  if (cnfg_mngr_get_retries() <= AUD_RQST_RETRY_MAX) {
    wait_then(CNFG_ST_RQST);
    return 1;
  }
  set_text("FAILED: UNABLE TO REQUEST PXO %d, AUDIO MESSAGE %d", g.pxo + 1, m);
  enter(CNFG_ST_FAILED);
  return 0;
}

extern "C" uint8_t iop_aud_msg_verify(uint8_t, uint8_t, const uint8_t* item_sel) {
  const uint32_t m = item_sel ? uint32_t{item_sel[0]} : uint32_t{AUD_MSGS};
  if (!msg_ok(m)) return 0;
  uint8_t act[AUD_PKT_SIZE];
  if (iop_aud_msg_act_get(g.pxo, act) && memcmp(act + 4, msg_of(m), AUD_MSG_REC_SIZE) == 0) {
    // Message 126 leads on to 127; after 127 the unit is finished and gets its DONE packet.
    if (m + 1 < AUD_MSGS) {
      next_msg(m + 1);
      cnfg_mngr_clr_retries();
      return 1;
    }
    iop_aud_msg_done_send(g.pxo);
    // Only unit 0 hands over to unit 1, so a run that began with unit 1 ends here and cannot start
    // again.
    if (g.pxo == 0 && present(AUD_PXO2_BIT)) {
      g.pxo = 1;
      next_msg(0);
      cnfg_mngr_clr_retries();   // the second PXO's first message counts its own retries
      return 1;
    }
    cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), AUD_PROD, cnfg_mngr_get_side(), AUD_CT_MSG, item_sel, g.cnfg,
                           AUD_CNFG_BYTES);
    set_text("STORING THE AUDIO MESSAGE CONFIGURATION");
    enter(CNFG_ST_STORE);
    return 1;
  }
  cnfg_mngr_bump_retries();
  if (cnfg_mngr_get_retries() < AUD_VERIFY_RETRY_MAX) {
    set_text("CONFIGURING PXO %d, AUDIO MESSAGE %d", g.pxo + 1, m);
    // The request still names message m, so APPLY sends the same record again.
    enter(CNFG_ST_APPLY);
  } else {
    set_text("FAILED: UNABLE TO VERIFY PXO %d, AUDIO MESSAGE %d", g.pxo + 1, m);
    enter(CNFG_ST_FAILED);
  }
  return 0;
}

extern "C" uint8_t iop_aud_msg_store(uint8_t, uint8_t side, uint8_t, const uint8_t*, const uint8_t*, uint32_t) {
  if (side != 0) {
    set_text("UNABLE TO STORE CONFIGURATION");
    enter(CNFG_ST_FAILED);
    return 0;
  }
  REG_write_and_bkup(AUD_TAG_CNFG, g.cnfg, sizeof g.cnfg);
  enter(CNFG_ST_DONE);
  return 1;
}

extern "C" bool iop_aud_msg_status(uint8_t, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  // Relies on the numeric order of the states: those above CNFG_ST_STORE get no text from here.
  if (!text || state > CNFG_ST_STORE) return false;
  memset(text, 0, CNFG_MNGR_TEXT_SIZE);
  if (state == CNFG_ST_LOAD)
    snprintf(text, CNFG_MNGR_TEXT_SIZE, "LOADING");
  else if (state != CNFG_ST_IDLE && state != CNFG_ST_DONE)
    memcpy(text, g.text, CNFG_MNGR_TEXT_SIZE);
  return true;
}
