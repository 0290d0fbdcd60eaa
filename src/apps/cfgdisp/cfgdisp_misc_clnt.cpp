// More of the configuration build's own client functions: the attitude/heading unit's entries
// by item, the data concentrators' configuration packets, the remote channels' packets, the
// chart task's database information, the database headers' memory regions, the feature store,
// and the region mappings dropped at each application start.
#include <cstring>

#include "cfgdisp_variants.h"
#include "cht_intf.h"
#include "hwm_usr.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_pyb_intf.h"
#include "iop_vah_intf.h"
#include "iop_wyk12_intf.h"
#include "mem_usr_share.h"
#include "mon_log_intf.h"
#include "prx_taws_intf.h"
#include "sys_ftr_pvg.h"
#include "tsk_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  QUN_CNFG_SIZE = 68,
  QUN_CNFG_PKT_0 = 218,
  QUN_CNFG_PKT_1 = 223,
  QUN_RQST_PKT = 5,
  QUN_LINE_RCVD = 550,
  QUN_LINE_RQST = 587,
  QUN_LINE_ACTV = 694,
  PXO_LINE_CLR = 1717,
  PXO_MASK_0 = 0x100,
  PXO_MASK_1 = 0x200,
  QUN_ACTV_B = 0,
  QUN_ACTV_C = 11,
  PYB_CNFG_ITEM = 1,   // the exchange variant of the configuration
  VAH_PKT94 = 94,
  VAH_PKT95 = 95,
  RMT_PKT_A = 36,
  RMT_PKT_B = 40,
  RMT_STAT_A = 37,
  RMT_STAT_B = 41,
  RMT_PKT_SIZE = 4,
  CHT_TASK = 17,
  CHT_OP_DB_INFO = 0x8013,
  CHT_RQST_SIZE = 4,
  CHT_REPLY_SIZE = 10,
  CHT_MS = 1000,
};
constexpr int16_t CHT_NO_A = 0x7FFF;
constexpr int32_t CHT_NO_B = -1;
constexpr uint32_t DB_HDR_RGNS[] = {10, 21, 23};   // terrain, obstacle, airport terrain

bool qun_unit_ok(uint32_t unit, uint32_t line) {
  if (unit <= 1) return true;
  UTL_rpt_err("iop_qun_cnfg_intf", line, UTL_RPT_FATAL, nullptr);
  return false;
}

// A unit's clear of its nonvolatile memory: packet 5 with a zero word, then the request that
// sends it to the units of mask.
void send_clr_nv(uint32_t mask) {
  const uint8_t zero[4] = {};
  iohub_b_pkt_send(QUN_RQST_PKT, zero, 1, sizeof zero, 1);   // its own length: never more than the 4 bytes
  iohub_b_pkt_rqst(QUN_RQST_PKT, mask);
}

}  // namespace

extern "C" {

// ---- the attitude/heading unit by item ----

uint8_t iop_vah_get_item(uint32_t item, uint32_t unit, void* out) { return iop_vah_item_read(unit, item, out); }
bool iop_vah_set_item(uint32_t item, uint32_t unit, const void* value) { return iop_vah_item_cmd(unit, item, value); }
bool iop_vah_send_rqst(uint32_t unit, uint8_t chnl, const uint8_t* data44, uint8_t value) {
  return iop_vah_set_rgn_item(unit, chnl, data44, value);
}

bool iop_vah_get_pkt94(uint32_t unit, uint32_t* out) {
  if (!out || unit > 1) return false;
  uint32_t w[2];
  if (iohub_b_pkt_read_part(unit == 0 ? VAH_PKT94 : VAH_PKT95, 0, sizeof w, w) != 1) return false;
  *out = w[1];
  return true;
}

// ---- data concentrators ----

// The unit's configuration packet into the 68-byte buffer; true when it was read and its
// received mark (the byte after the 68) is set. The mark is read from the packet, never from
// beyond the caller's buffer.
bool iop_qun_cnfg_is_rcvd(uint32_t unit, uint8_t* buf68) {
  if (!qun_unit_ok(unit, QUN_LINE_RCVD) || !buf68) return false;
  uint8_t pkt[IOP_QUN_STS_MAX];
  if (iop_qun_cnfg_read_sts(unit, pkt) <= QUN_CNFG_SIZE) return false;
  memcpy(buf68, pkt, QUN_CNFG_SIZE);
  return pkt[QUN_CNFG_SIZE] != 0;
}

uint32_t iop_qun_cnfg_read_sts(uint32_t unit, uint8_t* buf) {
  if (!buf) return 0;
  memset(buf, 0, IOP_QUN_STS_MAX);
  if (unit > 1) return 0;
  const uint16_t id = unit == 0 ? QUN_CNFG_PKT_0 : QUN_CNFG_PKT_1;
  iohub_pkt_desc info;
  if (!iohub_b_pkt_get_info(id, &info) || info.size == 0) return 0;
  // The record as far as the store carries it: never read past the packet.
  const uint16_t len = info.size < IOP_QUN_STS_MAX ? info.size : uint16_t(IOP_QUN_STS_MAX);
  if (iohub_b_pkt_read_part(id, 0, len, buf) != 1) {
    memset(buf, 0, IOP_QUN_STS_MAX);
    return 0;
  }
  return len;
}

bool iop_qun_cnfg_get_sts(uint32_t unit, uint8_t* buf) {
  return iop_qun_cnfg_read_sts(unit, buf) > QUN_CNFG_SIZE && buf[QUN_CNFG_SIZE] != 0;
}

void iop_qun_cnfg_rqst(uint32_t unit) {
  if (!qun_unit_ok(unit, QUN_LINE_RQST)) return;
  send_clr_nv(iop_qun_unit_mask(unit));
}

void iop_pxo_cnfg_clr_nv(uint32_t unit) {
  if (unit > 1) {
    UTL_rpt_err("iop_pxo_cnfg_intf", PXO_LINE_CLR, UTL_RPT_FATAL, nullptr);
    return;
  }
  send_clr_nv(unit == 0 ? PXO_MASK_0 : PXO_MASK_1);
}

void iop_qun_cnfg_actv(uint32_t unit) {
  if (!qun_unit_ok(unit, QUN_LINE_ACTV)) return;
  iohub_cnfg_mngr_rqst_5(static_cast<uint8_t>(iop_qun_data_unit_pkt(unit)), QUN_ACTV_B, QUN_ACTV_C, nullptr);
}

// ---- air data computers: the configuration item (the second of the two exchanged items) ----

bool iop_pyb_get_cnfg(uint32_t unit, uint8_t* buf) {
  if (!buf) return false;
  return iop_pyb_get_item(buf, unit, PYB_CNFG_ITEM);
}

bool iop_pyb_set_cnfg(uint32_t unit, uint16_t value) { return iop_pyb_set_item(unit, PYB_CNFG_ITEM, value); }

// ---- remote channels: channels 0 and 2 on the first port's packets, 1 and 3 on the second's ----

bool iop_rmt_get_pkt(uint32_t chnl, void* buf) {
  if (!buf || chnl > 3) return false;
  return iohub_b_pkt_read_part(chnl % 2 == 0 ? RMT_PKT_A : RMT_PKT_B, 0, RMT_PKT_SIZE, buf) == 1;
}

bool iop_rmt_get_stat(uint32_t chnl, void* buf) {
  if (!buf || chnl > 3) return false;
  return iohub_b_pkt_read_part(chnl % 2 == 0 ? RMT_STAT_A : RMT_STAT_B, 0, RMT_PKT_SIZE, buf) == 1;
}

// ---- chart database information ----

void cht_rqst_db_info(int16_t* a, int32_t* b) {
  uint8_t m[CHT_RQST_SIZE] = {};
  const uint16_t op = CHT_OP_DB_INFO;
  memcpy(m, &op, 2);
  uint8_t reply[CHT_REPLY_SIZE] = {};
  tsk_reply_type rp = {reply, sizeof reply, -1};
  tsk_rqst_type rq = {m, sizeof m, &rp, CHT_MS, TSK_MODE_RQST};
  const bool ok = tsk_usr_send_msg_ex(CHT_TASK, &rq) == 0 && rp.result == 0 && rp.size == CHT_REPLY_SIZE;
  int16_t va = CHT_NO_A;
  int32_t vb = CHT_NO_B;
  if (ok) {
    memcpy(&va, reply, 2);
    memcpy(&vb, reply + 6, 4);
  }
  if (a) *a = va;
  if (b) *b = vb;
}

// ---- database headers ----

bool hwm_db_hdr_rgn_read(uint32_t kind, void* buf, uint32_t size) {
  if (!buf) return false;
  const bool ok = kind < sizeof DB_HDR_RGNS / sizeof DB_HDR_RGNS[0] && hwm_usr_read_rgn(DB_HDR_RGNS[kind], 0, size, buf) == 0;
  if (!ok) memset(buf, 0, size);
  return ok;
}

// ---- features ----

int32_t sys_usr_ftr_set(uint32_t item, const void* value) {
  SYS_enter_krnl();
  const int32_t r = SYS_pvg_ftr_set(item, value);
  SYS_exit_krnl();
  return r;
}

// ---- region mappings ----

void cdp_cnfg_reset_rgns(void) {
  iohub_dru_reset_map();
  *iohub_cnfg_mngr_intf_desc.slot = nullptr;
  mon_intf_reset_mapping();
  iop_wyk12_reset_mapping();
  prx_taws_intf_reset_mapping();
  iop_vah_intf_init();
}

// This build's attach steps of the weather radar's, the data link's and the terrain-awareness
// regions: each maps its region once and answers whether it is mapped.
bool iohub_dru_intf_attach(void) { return iohub_dru_attach(); }
bool wyk12_xm_audio_intf_attach(void) { return iop_wyk12_audio_attach(); }
bool wyk12_xm_wx_intf_attach(void) { return iop_wyk12_wx_attach(); }
bool prx_taws_intf_attach(void) { return mem_usr_share_attach(&prx_taws_intf_desc); }

}  // extern "C"
