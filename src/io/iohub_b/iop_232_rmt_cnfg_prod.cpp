// The remote keypad's and mode controller's configuration products (see iop_232_rmt_cnfg_prod.h).
// The chain of one configuration: load, APPLY, WAIT, RQST, WAIT, VERIFY, STORE, RQST of the CRC,
// WAIT, STORE, DONE. All of it runs in task 26.
#include "iop_232_rmt_cnfg_prod.h"

#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "iohub_b.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_dspl_sts_intf.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_intf.h"
#include "iop_232_rmt_key.h"
#include "iop_ini_parser_utl.h"
#include "iop_unit_cnfg_utl.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Finds which display's serial port carries the unit, then talks to the unit straight through the
// own port or by a relay message to that display, whose iop_232_rmt_inst_rx puts it on the line.
// The manager calls the product operations step by step; `g` keeps the chosen display, port and
// link and the sent record from one to the next. A send fills `g.expect`, the verify step compares
// the unit's report with it, and the store step writes the record and starts a second round for
// the CRC. Both units use the one `g`, so their requests must not overlap.
const char SRC[] = "iop_232_rmt_cnfg";

enum : uint32_t {
  LINE_CHNL = 776,
  CHNLS = 4,
  DSPLS = 3,
  REC = RMT_CNFG_REC_SIZE,
  ITEM = RMT_CNFG_ITEM_SIZE,
  WAIT_MS = 100,
  RETRY_MAX = 10,
  VAL_SIZE = 25,
  CT_REC = 11,
  CT_LRU = 15,
  PROD_FYB = 20,
};

struct prod_state {
  cnfg_prod_wait wait;
  uint8_t expect[REC] = {};
  uint32_t port = RMT_PORT_NONE;
  uint32_t dest = RMT_DEST_NONE;
  uint32_t lnk = 0;
};
prod_state g;

// Channels 0 and 2 share one pair of packets, 1 and 3 the other.
const uint16_t ACT_PKT[CHNLS] = {34, 38, 34, 38};
const uint16_t CRC_PKT[CHNLS] = {35, 39, 35, 39};


uint32_t chnl_of_prod(uint8_t prod) { return iop_232_rmt_get_chnl(prod); }

void stored_rec(uint32_t chnl, uint8_t* rec) {
  memset(rec, 0, REC);
  iop_232_rmt_get_stored(chnl, rec);
}

bool stored_crc(uint32_t chnl, uint32_t* crc) {
  const uint32_t tag = iop_232_rmt_cnfg_tag(chnl);
  uint8_t item[ITEM];
  *crc = 0;
  if (!tag || REG_read(tag, item, sizeof item) != ERR_OK) return false;
  *crc = utl_get_le32(item + REC);
  return true;
}

// The relay message: family, kind, data length, 44 data bytes, link code.
void relay(uint8_t kind, const uint8_t* data, uint16_t len) {
  uint8_t m[RMT_INST_SIZE] = {};
  m[0] = RMT_FAM_CNFG;
  m[1] = kind;
  utl_put_le16(m + 2, len);
  // Clipped to the record size, so that the data cannot run over the link code in byte 48.
  if (data && len) memcpy(m + 4, data, len <= REC ? len : uint16_t{REC});
  // The receiver finds its own port by this code, so iop_232_rmt_link_sel has to have set `g.lnk`
  // and `g.dest` before.
  m[48] = static_cast<uint8_t>(g.lnk);
  iohub_b_hsdb_send_pkt(RMT_INST_TX, m, 1, sizeof m, 1);
  iohub_b_hsdb_send_now(RMT_INST_TX, g.dest);
}

// The chain's request to the unit: its configuration (cnfg_type 11 or 15) or its CRC.
bool rqst_send(uint8_t cnfg_type, uint32_t chnl) {
  const bool rec = cnfg_type == CT_REC || cnfg_type == CT_LRU;
  if (g.dest == RMT_DEST_NONE) {
    if (!cnfg_prod_hw_cnfg()) return false;
    if (rec) {
      iop_232_rmt_act_put(chnl, g.expect);
    } else {
      uint32_t crc = 0;
      stored_crc(chnl, &crc);
      iop_232_rmt_crc_put(chnl, crc);
    }
    return true;
  }
  if (g.dest == SYS_get_this_lru()) {
    iop_232_rmt_frm_send(g.port, rec ? RMT_ID_CNFG_RQST : RMT_ID_CRC_RQST, nullptr, 0);
    return true;
  }
  // The receiver forms the frame id from family and kind, so the kinds here have to agree with the
  // ids used on the direct path.
  relay(rec ? 2 : 4, nullptr, 0);
  return true;
}

bool cnfg_xmit(const uint8_t* rec, uint32_t chnl) {
  memcpy(g.expect, rec, REC);
  if (iop_232_rmt_link_sel(chnl)) {
    if (g.dest == SYS_get_this_lru())
      iop_232_rmt_frm_send(g.port, RMT_ID_CNFG_SET, rec, REC);
    else
      relay(1, rec, REC);
    return true;
  }
  if (!cnfg_prod_hw_cnfg()) return false;
  g.dest = RMT_DEST_NONE;
  g.port = RMT_PORT_NONE;
  return true;
}

// The text file's rows of one section: {key, offset, kind}.
struct fld {
  const char* key;
  uint32_t ofst;
  uint8_t kind;
};

// Both sections lie interleaved in one record: bytes 0..2 and 3..5, curves from 8 and 24, minimum
// values at 40 and 42. In BKLGT, ovrd_y_2 is byte 24 + 8 + 3 = 35. The count is 20, the size of
// the caller's array, so a new key needs a larger one there.
uint32_t section_flds(bool annun, fld* out) {
  static const char* const XY[8] = {"x_1", "y_1", "x_2", "y_2", "x_3", "y_3", "x_4", "y_4"};
  static const char* const OXY[8] = {"ovrd_x_1", "ovrd_y_1", "ovrd_x_2", "ovrd_y_2",
                                     "ovrd_x_3", "ovrd_y_3", "ovrd_x_4", "ovrd_y_4"};
  const uint32_t b = annun ? 0 : 3;             // override, response time, source
  const uint32_t curve = annun ? 8 : 24;
  uint32_t n = 0;
  out[n++] = {"resp_time", b + 1, INI_KIND_U8};
  out[n++] = {"source", b + 2, INI_KIND_U8};
  out[n++] = {annun ? "annun_min" : "bklt_min", annun ? 40u : 42u, INI_KIND_U16};
  for (uint32_t i = 0; i < 8; ++i) out[n++] = {XY[i], curve + i, INI_KIND_U8};
  out[n++] = {"photo_ovrd", b, INI_KIND_U8};
  for (uint32_t i = 0; i < 8; ++i) out[n++] = {OXY[i], curve + 8 + i, INI_KIND_U8};
  return n;
}

}  // namespace

// ---- packets and the stored item ----

extern "C" void iop_232_rmt_act_put(uint32_t chnl, const uint8_t* rec) {
  if (chnl < CHNLS && rec) iohub_b_hsdb_send_pkt(ACT_PKT[chnl], rec, 0, REC, 1);
}

extern "C" void iop_232_rmt_crc_put(uint32_t chnl, uint32_t crc) {
  uint8_t b[4];
  utl_put_le32(b, crc);
  if (chnl < CHNLS) iohub_b_hsdb_send_pkt(CRC_PKT[chnl], b, 0, sizeof b, 1);
}

extern "C" void iop_232_rmt_rec_write(const uint8_t* data, uint8_t cnfg_type, uint32_t chnl) {
  const uint32_t tag = iop_232_rmt_cnfg_tag(chnl);
  if (!tag || !data) return;
  uint8_t item[ITEM] = {};
  // The item is read first, so that writing the record keeps the stored CRC and the reverse.
  REG_read(tag, item, sizeof item);
  if (cnfg_type == CT_REC || cnfg_type == CT_LRU)
    memcpy(item, data, REC);
  else
    memcpy(item + REC, data, 4);
  REG_write_and_bkup(tag, item, sizeof item);
}

extern "C" void iop_232_rmt_reset(uint32_t lnk) {
  g = prod_state{};
  iop_232_rmt_clr_crc(iop_232_rmt_chnl_of_lnk(lnk));
}

extern "C" uint32_t iop_232_rmt_dest(void) { return g.dest; }
extern "C" uint32_t iop_232_rmt_port(void) { return g.port; }

// ---- the display that carries the link ----

extern "C" bool iop_232_rmt_link_sel(uint32_t chnl) {
  if (chnl >= CHNLS) return false;
  g.lnk = iop_232_rmt_lnk_of_chnl(chnl);
  if (!iohub_cnfg_is_lnk_cnfgd(g.lnk)) return false;
  const int32_t own = iohub_cdu_unit_get_own();
  // This display first (its own serial link work watches the port), then MFD 1, PFD 1, PFD 2
  // when their port status is known.
  int32_t order[DSPLS + 1] = {own, IOHUB_CDU_MFD1, IOHUB_CDU_PFD1, IOHUB_CDU_PFD2};
  for (int32_t k : order) {
    if (k < 0 || k >= IOHUB_CDU_CNT) continue;
    const uint32_t port = iohub_cnfg_get_unit_lnk_idx(k, g.lnk);
    uint8_t s = 0;
    if (port >= 2) continue;
    // For another display it counts that the status can be read; its value `s` is not looked at.
    if (k != own && !iohub_unit_port_sts(iohub_cdu_unit_to_iop_id(k), port, &s)) continue;
    g.dest = iohub_cdu_unit_to_lru_ofst(k);
    g.port = port;
    return true;
  }
  // `g.dest` and `g.port` keep what an earlier search found, so a caller that goes on without a
  // link resets them.
  return false;
}

// ---- relay messages ----

extern "C" void iop_232_rmt_inst_rx(uint16_t pkt_id) {
  uint8_t m[1300] = {};
  uint16_t size = 0;
  if (iohub_b_hsdb_get_var_pkt(pkt_id, m, &size) != 1 || size < RMT_INST_SIZE) return;
  const uint32_t lnk = m[48];
  const uint32_t port = iohub_cnfg_get_unit_lnk_idx(iohub_cdu_unit_get_own(), lnk);
  if (pkt_id == RMT_INST_TX) {
    // Only a display that carries the unit talks to it.
    if (port >= 2 || m[0] != RMT_FAM_CNFG) return;
    iop_232_rmt_frm_send(port, static_cast<uint16_t>(m[0] << 8 | m[1]), m + 4, REC);
  } else if (pkt_id == RMT_PKT_INST_RX) {
    if (m[0] != RMT_FAM_KEY) return;
    const rmt_key ev{utl_get_le16(m + 4), static_cast<int8_t>(m[6]), m[7]};
    // A display without the unit acts on keys routed to it as well: port 0 stands for none.
    iop_232_rmt_key_hndlr(port < 2 ? port : 0, lnk, ev, 0);
  }
}

extern "C" void iohub_b_rmt_rx_hndlr(uint16_t pkt_id, hsdb_ctx*) { iop_232_rmt_inst_rx(pkt_id); }

// ---- the text file ----

extern "C" bool iop_232_rmt_annun_ini_load(const char* path, uint8_t prod, uint8_t* rec) {
  if (!path || !rec) return false;
  const char* fam = prod == PROD_FYB ? "FYB" : "TRV";
  bool found = false;
  for (int s = 0; s < 2; ++s) {
    char sect[32];
    snprintf(sect, sizeof sect, "%s.%s", fam, s == 0 ? "ANNUN" : "BKLGT");
    fld rows[20];
    const uint32_t n = section_flds(s == 0, rows);
    for (uint32_t i = 0; i < n; ++i) {
      char val[VAL_SIZE];
      if (!iop_ini_parser_find_val(path, sect, rows[i].key, val, sizeof val)) continue;
      const uint32_t w = rows[i].kind == INI_KIND_U16 ? 2 : 1;
      if (!iohub_cnvt_ini_data_str_to_val(val, rows[i].kind, rec + rows[i].ofst, w)) return false;
      found = true;
    }
  }
  return found;
}

// ---- the product operations ----

extern "C" uint8_t iop_232_rmt_load(uint8_t prod, const char* file) {
  const uint32_t chnl = chnl_of_prod(prod);
  uint8_t rec[REC];
  if (chnl < CHNLS) {
    // Keys missing from the file keep the stored values.
    stored_rec(chnl, rec);
    if (iop_232_rmt_annun_ini_load(file, prod, rec)) {
      cnfg_mngr_set_state(CNFG_ST_APPLY);
      // The merged record becomes the request's data, so the send step uses it and not the stored
      // one.
      cnfg_mngr_rewrite_rqst(cnfg_mngr_get_action(), prod, 0, CT_REC, nullptr, rec, REC);
      return 1;
    }
  }
  cnfg_mngr_set_state(CNFG_ST_FAILED);
  return 0;
}

extern "C" uint8_t iop_232_rmt_send(uint8_t prod, uint8_t, uint8_t, const uint8_t*, const uint8_t* data, uint32_t len) {
  const uint32_t chnl = chnl_of_prod(prod);
  if (chnl >= CHNLS) {
    UTL_rpt_err(SRC, LINE_CHNL, 0, "channel");
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  // Old reports go first; otherwise the verify or store step could take one for the unit's answer
  // to this send.
  iop_232_rmt_clr_act(chnl);
  iop_232_rmt_clr_crc(chnl);
  uint8_t rec[REC] = {};
  if (len == 0 || !data)
    stored_rec(chnl, rec);
  else
    memcpy(rec, data, len < REC ? len : REC);
  if (!cnfg_xmit(rec, chnl)) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  cnfg_prod_wait_then(g.wait, CNFG_ST_RQST);
  return 1;
}

extern "C" uint8_t iop_232_rmt_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t*) {
  const uint32_t chnl = chnl_of_prod(prod);
  if (!iop_232_rmt_link_sel(chnl)) {
    g.dest = RMT_DEST_NONE;
    g.port = RMT_PORT_NONE;
  }
  // This failure sets no state, so what follows is up to the manager.
  if (chnl >= CHNLS || !rqst_send(cnfg_type, chnl)) return 0;
  const uint8_t action = cnfg_mngr_get_action();
  // Action 2 asks and is done, without a wait or a comparison.
  if (action == 2) {
    if (cnfg_prod_hw_cnfg()) {
      uint8_t rec[REC];
      stored_rec(chnl, rec);
      iop_232_rmt_act_put(chnl, rec);
    }
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  if (cnfg_prod_hw_cnfg()) iop_232_rmt_act_put(chnl, g.expect);
  // STORE follows directly when there is no sent record to compare with: for action 5 on side 1,
  // where the unit's report is stored as it comes, and for the CRC round that the store step
  // starts as action 6.
  const bool crc_next = (action == 5 && cnfg_mngr_get_side() == 1) || (action == 6 && cnfg_type == RMT_CT_CRC);
  cnfg_prod_wait_then(g.wait, crc_next ? CNFG_ST_STORE : CNFG_ST_VERIFY);
  return 1;
}

extern "C" uint8_t iop_232_rmt_wait(uint8_t, uint8_t, uint8_t, const uint8_t*) {
  cnfg_prod_wait_step(g.wait, WAIT_MS);
  return 1;
}

extern "C" uint8_t iop_232_rmt_verify(uint8_t prod, uint8_t, const uint8_t*) {
  const uint32_t chnl = chnl_of_prod(prod);
  uint8_t rec[REC];
  const bool read = iop_232_rmt_get_rprtd(chnl, rec);
  if (read && memcmp(rec, g.expect, REC) == 0) {
    cnfg_mngr_set_state(CNFG_ST_STORE);
    return 1;
  }
  cnfg_mngr_bump_retries();
  // A wrong record is sent again, a missing one just asked for again. Counting from 0, nine
  // failures retry and the tenth ends the request.
  cnfg_mngr_set_state(cnfg_mngr_get_retries() < RETRY_MAX ? (read ? CNFG_ST_APPLY : CNFG_ST_RQST) : CNFG_ST_FAILED);
  return 0;
}

extern "C" uint8_t iop_232_rmt_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t*, const uint8_t*,
                                     uint32_t) {
  const uint32_t chnl = chnl_of_prod(prod);
  uint8_t got[REC] = {};
  const bool crc = cnfg_type == RMT_CT_CRC;
  const bool read = crc ? iop_232_rmt_get_rprtd_crc(chnl, got) : iop_232_rmt_get_rprtd(chnl, got);
  if (!read) {
    cnfg_mngr_bump_retries();
    cnfg_mngr_set_state(cnfg_mngr_get_retries() < RETRY_MAX ? CNFG_ST_RQST : CNFG_ST_FAILED);
    return 0;
  }
  // The last step of the CRC round: the item now holds the record and its CRC.
  if (side == 0 && crc) {
    iop_232_rmt_rec_write(got, cnfg_type, chnl);
    iop_232_rmt_clr_crc(chnl);
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  iop_232_rmt_rec_write(got, cnfg_type, chnl);
  if (cnfg_prod_hw_cnfg()) {
    cnfg_mngr_set_state(CNFG_ST_DONE);
    return 1;
  }
  // The request turns into action 6 for the CRC: RQST asks for it, the wait leads to STORE rather
  // than VERIFY, and the branch above for side 0 ends in DONE. The side must be 0 here, or the
  // store step would start the round again.
  cnfg_mngr_rewrite_rqst(6, prod, 0, RMT_CT_CRC, nullptr, nullptr, 0);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  return 1;
}

extern "C" bool iop_232_rmt_status(uint8_t prod, uint8_t, uint8_t, const uint8_t*, uint8_t state, char* text) {
  const uint32_t chnl = chnl_of_prod(prod);
  // Even channels are FYB and odd ones TRV, so channel 3 gives TRV.
  const char* unit = chnl >= CHNLS ? nullptr : chnl % 2 == 0 ? "FYB" : "TRV";   // none: the empty column
  return cnfg_prod_status_text(unit, state, text);
}
