// The audio panels' configuration products (see iop_hux_cnfg.h). The chain of a load: the file
// over the stored block, APPLY (both halves sent), WAIT, RQST of the first half, WAIT, RQST of
// the second, VERIFY, STORE, then RQST and STORE of the configuration word, DONE. The panel's
// answers arrive in I/O process C's packet store. All of it runs in task 26.
#include "iop_hux_cnfg.h"

#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_hux_cnfg_ini_file_intf.h"
#include "iop_hux_intf.h"
#include "iop_vld_intf.h"
#include "reg_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_hux_cnfg";

enum : uint32_t {
  LINE_APPLY = 590,
  LINE_SEND_BLK = 1016,
  PROD_HUX_1 = 8,
  MSG_BLK = 12,
  SUB_SET_1 = 23,
  SUB_SET_2 = 9,
  SUB_ASK_1 = 25,
  SUB_ASK_2 = 11,
  SUB_ANS_1 = 26,
  SUB_ANS_2 = 12,
  MSG_WORD = 58,
  SUB_ASK_WORD = 39,
  ANS_HALF_AT = 5,
  ANS_FLAG_AT = 37,
  CT_ALL = 11,
  TX_DEST = 0xC0FFFF,
  STORED_SIZE = 68,   // the configuration word, then the block
};

// All three tables are indexed by unit, so a unit must be below HUX_UNITS before send_msg,
// take_half or put_half_answer is called.
const uint16_t TX_PKT[HUX_UNITS] = {551, 556};
const uint16_t RX_PKT[HUX_UNITS] = {550, 555};
const uint32_t PNL_TYPE[HUX_UNITS] = {8, 15};   // the panel among an integrated unit's connected units

// The block as the panel reports it, gathered half by half. first_next chooses both the request
// sent and the answer accepted, so the two stay in step.
struct rcv_state {
  uint8_t blk[HUX_BLK_SIZE];
  bool got[2];
  bool first_next;
};

// One set of state serves both panels. expect is the block last sent, against which verify and
// store compare the received halves.
struct module_vars {
  uint8_t expect[HUX_BLK_SIZE] = {};
  cnfg_prod_wait wait;
  rcv_state rcv = {};
};
module_vars g;


// The stored configuration: the word and the block.
void read_stored(uint32_t unit, uint8_t* rec68) {
  // Cleared first, so bytes that the read leaves alone are zero and not stack contents.
  memset(rec68, 0, STORED_SIZE);
  iohub_cnfg_file_read_hux_cnfg(static_cast<uint8_t>(unit), rec68);
}

// Writes the word and the block together. A caller changing one of them must first fill the record
// with read_stored, or it would overwrite the other.
void write_stored(uint32_t unit, const uint8_t* rec68) {
  const uint8_t u = static_cast<uint8_t>(unit);
  REG_write_and_bkup(iohub_cnfg_file_get_hux_tag(u, IOHUB_CNFG_KIND_CNFG, 1), rec68, IOP_HUX_CNFG_SIZE1);
  REG_write_and_bkup(iohub_cnfg_file_get_hux_tag(u, IOHUB_CNFG_KIND_CNFG, 0), rec68 + IOP_HUX_CNFG_SIZE1,
                     IOP_HUX_CNFG_SIZE0);
}

void send_msg(uint32_t unit, uint8_t id, uint8_t sub, const uint8_t* payload, uint16_t len) {
  // Four header bytes, with the length low byte first, leave room for 36 bytes of payload. A half
  // uses 34: the header is 12, 23, 34, 0 and the packet is 38 bytes long.
  uint8_t m[40] = {id, sub, static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8)};
  if (payload && len) memcpy(m + 4, payload, len);
  iohub_c_pkt_send(TX_PKT[unit], m, 1, static_cast<uint16_t>(len + 4), 1);
  iohub_c_pkt_rqst(TX_PKT[unit], TX_DEST);
}

// A half as the panel carries it: its length, the 32 bytes, the valid flag.
void half_payload(const uint8_t* half, uint8_t* out34) {
  out34[0] = HUX_HALF;
  memcpy(out34 + 1, half, HUX_HALF);
  // Byte 33 of the payload is byte 37 of the message, where take_half looks for the flag.
  out34[33] = 1;
}

void send_blk(const uint8_t* blk, uint32_t unit) {
  if (unit >= HUX_UNITS) {
    UTL_rpt_err(SRC, LINE_SEND_BLK, 0, "unit");
    return;
  }
  memcpy(g.expect, blk, HUX_BLK_SIZE);
  uint8_t p[34];
  half_payload(blk, p);
  send_msg(unit, MSG_BLK, SUB_SET_1, p, sizeof p);
  half_payload(blk + HUX_HALF, p);
  send_msg(unit, MSG_BLK, SUB_SET_2, p, sizeof p);
}

// Takes the panel's answer for the half asked for next: a packet long enough for every byte
// read, that passes the packet check and carries its flag.
bool take_half(uint32_t unit) {
  uint8_t r[IOP_PKT_DATA_MAX] = {};
  uint16_t len = 0;
  // The flag is at index 37, so an answer shorter than 38 bytes is refused before its contents are
  // looked at.
  if (iohub_c_pkt_get_var(RX_PKT[unit], r, &len) != 1 || len < HUX_ANS_MIN) return false;
  const uint8_t want = g.rcv.first_next ? SUB_ANS_1 : SUB_ANS_2;
  // A refused answer changes nothing in g.rcv, so the next request asks for the same half again.
  if (r[0] != MSG_BLK || r[1] != want || iop_hux_vld_rply(r) != 0 || r[ANS_FLAG_AT] == 0) return false;
  const uint32_t h = g.rcv.first_next ? 0 : 1;
  memcpy(g.rcv.blk + HUX_HALF * h, r + ANS_HALF_AT, HUX_HALF);
  g.rcv.got[h] = true;
  // After the second half this points back to the first, so a repeated round starts in the right
  // place without a reset.
  g.rcv.first_next = !g.rcv.first_next;
  return true;
}

// The stand-in answer of hardware register 1 for the half asked for next.
void put_half_answer(uint32_t unit, const uint8_t* blk) {
  // Built with the layout of a real answer, so take_half accepts it by the same tests: length 34,
  // the half at 5, the flag at 37.
  uint8_t a[HUX_ANS_MIN] = {MSG_BLK, g.rcv.first_next ? uint8_t{SUB_ANS_1} : uint8_t{SUB_ANS_2}, 34, 0};
  half_payload(blk + (g.rcv.first_next ? 0u : uint32_t{HUX_HALF}), a + 4);
  iohub_c_pkt_send(RX_PKT[unit], a, 1, sizeof a, 1);
}

// The marks stay set until iop_hux_rcv_reset; a later round overwrites the halves in place.
bool rcv_complete() { return g.rcv.got[0] && g.rcv.got[1]; }

// No data means send the stored block; otherwise exactly 64 bytes are needed, and any other length
// fails before anything is sent.
uint8_t apply_blk(uint32_t unit, const uint8_t* data, uint32_t len) {
  uint8_t blk[HUX_BLK_SIZE];
  if (len == 0) {
    uint8_t rec[STORED_SIZE];
    read_stored(unit, rec);
    memcpy(blk, rec + 4, HUX_BLK_SIZE);
  } else if (len == HUX_BLK_SIZE && data) {
    memcpy(blk, data, HUX_BLK_SIZE);
  } else {
    return cnfg_prod_fail();
  }
  send_blk(blk, unit);
  cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  return 1;
}

}  // namespace

// The 2 given for other products equals HUX_UNITS, so the callers' single range test rejects them.
extern "C" uint32_t iop_hux_prod_unit(uint32_t prod) {
  return prod == PROD_HUX_1 || prod == PROD_HUX_1 + 1 ? prod - PROD_HUX_1 : 2;
}

extern "C" bool iop_hux_get_rprtd_cnfg_word(uint32_t panel, uint32_t* out) {
  return panel < HUX_UNITS && iop_hux_get_cnfg_val(panel, out);
}

// A cleared rcv_state has first_next false, which would ask for the second half first; hence the
// separate assignment.
extern "C" void iop_hux_rcv_reset(void) {
  g.rcv = rcv_state{};
  g.rcv.first_next = true;
}

extern "C" void iop_hux_init(void) {
  g = module_vars{};
  iop_hux_rcv_reset();
}

// Block and lighting come from the same file but end differently: lighting goes straight to the
// registry, while the block becomes the data of an APPLY request and is stored only after the
// panel has returned it. With no key found for either, the result is 0 and no state is set here.
extern "C" uint8_t iop_hux_load(uint8_t prod, const char* file) {
  iop_hux_rcv_reset();
  const uint32_t unit = iop_hux_prod_unit(prod);
  if (unit >= HUX_UNITS) return cnfg_prod_fail();
  uint8_t rec[STORED_SIZE];
  read_stored(unit, rec);
  uint8_t* blk = rec + 4;
  const uint32_t lgt_tag = iohub_cnfg_file_get_hux_tag(static_cast<uint8_t>(unit), IOHUB_CNFG_KIND_LRU, 0);
  uint8_t lgt[HUX_LGT_SIZE] = {};
  // The file's lighting keys are laid over the stored record, so without that record they are not
  // loaded at all.
  const bool lgt_read = REG_read(lgt_tag, lgt, sizeof lgt) == 0;
  bool err = false;
  const bool blk_found = iop_hux_cnfg_ini_load(file, prod, CT_ALL, blk, HUX_BLK_SIZE, &err);
  if (err) return cnfg_prod_fail();
  bool lgt_found = false;
  if (lgt_read) {
    lgt_found = iop_hux_cnfg_ini_load(file, prod, HUX_CT_LIGHTING, lgt, sizeof lgt, &err);
    // A bad lighting value also stops the block, which has not yet been put into the request.
    if (err) return cnfg_prod_fail();
    if (lgt_found) {
      REG_write_and_bkup(lgt_tag, lgt, sizeof lgt);
      // This state stands only if the file has no block keys; otherwise APPLY replaces it below.
      cnfg_mngr_set_state(CNFG_ST_DONE);
    }
  }
  if (blk_found) {
    cnfg_mngr_set_state(CNFG_ST_APPLY);
    cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), prod, 0, CT_ALL, nullptr, blk, HUX_BLK_SIZE);
    return 1;
  }
  return lgt_found ? 1 : 0;
}

extern "C" uint8_t iop_hux_apply(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t* data, uint32_t len) {
  const uint32_t unit = iop_hux_prod_unit(prod);
  if (unit >= HUX_UNITS) {
    UTL_rpt_err(SRC, LINE_APPLY, 0, "product");
    iop_hux_rcv_reset();
    return cnfg_prod_fail();
  }
  return apply_blk(unit, data, len);
}

// Starts a transfer afresh. The repeat after a failed verify enters at APPLY instead and skips
// this reset.
extern "C" uint8_t iop_hux_send(uint8_t prod, uint8_t side, uint8_t ct, const uint8_t* sel, const uint8_t* data,
                                uint32_t len) {
  iop_hux_rcv_reset();
  return iop_hux_apply(prod, side, ct, sel, data, len);
}

// Sends the request and looks for an answer in the same call. Without a complete result it goes
// through WAIT and comes back, so an answer may be picked up on a later pass.
extern "C" uint8_t iop_hux_rqst(uint8_t prod, uint8_t ct, const uint8_t* sel) {
  const uint32_t unit = iop_hux_prod_unit(prod);
  if (unit >= HUX_UNITS) return cnfg_prod_fail();
  if (ct == CT_ALL) send_msg(unit, MSG_BLK, g.rcv.first_next ? SUB_ASK_1 : SUB_ASK_2, nullptr, 0);
  else if (ct == HUX_CT_WORD) send_msg(unit, MSG_WORD, SUB_ASK_WORD, nullptr, 0);
  else return 0;
  const uint8_t action = cnfg_mngr_get_action();
  if (ct == CT_ALL && cnfg_prod_hw_cnfg() && iohub_cnfg_is_unit_type_cnctd(PNL_TYPE[unit])) {
    uint8_t rec[STORED_SIZE];
    read_stored(unit, rec);
    put_half_answer(unit, action == 5 ? rec + 4 : g.expect);
  }
  bool ok = false;
  uint32_t word = 0;
  if (ct == HUX_CT_WORD) {
    ok = iop_hux_get_rprtd_cnfg_word(unit, &word);
  } else if (g.rcv.first_next) {
    take_half(unit);   // held; the second half is asked for next
  } else {
    ok = take_half(unit);
  }
  if (ok) {
    // Action 5 on side 1 reads the panel's own block, so there is nothing to compare it with and
    // verify is left out.
    if (action == 5 && cnfg_mngr_get_side() == 1) {
      cnfg_mngr_set_state(CNFG_ST_STORE);
    } else if (action == 6 && ct == HUX_CT_WORD) {
      uint8_t w[4];
      memcpy(w, &word, 4);
      // The reported word becomes the request's data, which is where iop_hux_store takes it from.
      cnfg_mngr_rewrite_rqst(6, prod, cnfg_mngr_get_side(), HUX_CT_WORD, sel, w, sizeof w);
      cnfg_mngr_set_state(CNFG_ST_STORE);
    } else {
      cnfg_mngr_set_state(CNFG_ST_VERIFY);
    }
    return 1;
  }
  // Taking the first half counts as a retry too. Starting from 0, a prompt panel gives the first
  // half, the count becomes 1, and after the wait the second half leads to VERIFY.
  cnfg_mngr_bump_retries();
  if (cnfg_mngr_get_retries() < HUX_RETRY_MAX) {
    cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
    return 1;
  }
  iop_hux_rcv_reset();
  return cnfg_prod_fail();
}

// A mismatch goes back to APPLY, so the whole block is sent again and not just read again, until
// cnfg_prod_retry refuses.
extern "C" uint8_t iop_hux_verify(uint8_t prod, uint8_t, const uint8_t*) {
  if (iop_hux_prod_unit(prod) >= HUX_UNITS) return cnfg_prod_fail();
  if (rcv_complete() && memcmp(g.rcv.blk, g.expect, HUX_BLK_SIZE) == 0) {
    cnfg_mngr_set_state(CNFG_ST_STORE);
    return 1;
  }
  if (!cnfg_prod_retry(HUX_RETRY_MAX)) return 0;
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  return 1;
}

extern "C" uint8_t iop_hux_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  // The state that follows was put in g.wait by cnfg_prod_wait_then; here it is RQST in both uses.
  cnfg_prod_wait_step(g.wait, HUX_WAIT_MS);
  return 1;
}

// Stores one of three things: for a side other than 0 the block as received, for type 16 the word
// in data, otherwise the sent block once the received one equals it. Both block cases go on to the
// word, whose store ends the chain.
extern "C" uint8_t iop_hux_store(uint8_t prod, uint8_t side, uint8_t ct, const uint8_t*, const uint8_t* data,
                                 uint32_t len) {
  const uint32_t unit = iop_hux_prod_unit(prod);
  if (unit >= HUX_UNITS) return cnfg_prod_fail();
  uint8_t rec[STORED_SIZE];
  // Both parts are read first because write_stored writes both: a new block keeps the old word,
  // and a new word the old block.
  read_stored(unit, rec);
  if (side != 0) {
    if (!rcv_complete()) {
      cnfg_mngr_bump_retries();
      if (cnfg_mngr_get_retries() < HUX_RETRY_MAX) {
        cnfg_mngr_set_state(CNFG_ST_RQST);
        return 1;
      }
      iop_hux_rcv_reset();
      return cnfg_prod_fail();
    }
    memcpy(rec + 4, g.rcv.blk, HUX_BLK_SIZE);
    write_stored(unit, rec);
    iop_hux_rcv_reset();
  } else if (ct == HUX_CT_WORD) {
    if (!data || len < 4) return cnfg_prod_fail();
    memcpy(rec, data, 4);
    write_stored(unit, rec);
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  } else {
    // The block stored is the one the panel reported back whole.
    if (!rcv_complete() || memcmp(g.rcv.blk, g.expect, HUX_BLK_SIZE) != 0) return cnfg_prod_fail();
    memcpy(rec + 4, g.expect, HUX_BLK_SIZE);
    write_stored(unit, rec);
  }
  if (cnfg_prod_hw_cnfg()) {
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  // Action 6 and side 0 matter even after an action 5 read: the word's answer is handed on only
  // under action 6, and a side other than 0 would take the block branch above.
  cnfg_mngr_rewrite_rqst(6, prod, 0, HUX_CT_WORD, nullptr, nullptr, 0);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  return 1;
}

extern "C" bool iop_hux_status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  char unit[8] = {};
  const uint32_t u = iop_hux_prod_unit(prod);
  // "HUX #1" for product 8 and "HUX #2" for product 9; another product leaves the text empty and
  // passes null.
  if (u < HUX_UNITS) snprintf(unit, sizeof unit, "HUX #%u", static_cast<unsigned>(u + 1));
  return cnfg_prod_status_text(unit[0] ? unit : nullptr, state, text);
}
