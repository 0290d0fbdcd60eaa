// The unit watch of I/O process B: every 500 ms it follows the installed units of the data bus
// (offline after 1,000 ms of silence, back after 4,000 ms heard), raises "XTALK ERROR" while a
// display is offline, asks the other units for their identification packets, and compares the
// identification values they report with the configuration stored here.
#include "iohub_cnfg.h"

#include <cstring>

#include "hwm_hsdb_pvg.h"
#include "iohub_b.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_prod_step.h"
#include "iop_hux_cnfg.h"
#include "iop_pxo_cnfg.h"
#include "iop_qun_cnfg.h"
#include "mem_pvg.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_rpt.h"

const cnfg_id_unit cnfg_id_unit_tbl[CNFG_ID_ROWS] = {
    {1, 0x1, 0x1, "PFD1", 233, 2039},        {2, 0x2, 0x2, "PFD2", 233, 2039},
    {0, 0x4, 0x4, "MFD1", 233, 2039},        {0, 0x8, 0x100, "PXO1", 7, 2060},
    {1, 0x10, 0x200, "PXO2", 10, 2061},      {0, 0x20, 0x1000, "QUN1", 224, 2072},
    {1, 0x40, 0x2000, "QUN2", 225, 2073},    {0, 0x80, 0x100, "PXO1-Audio", 135, 2070},
    {1, 0x100, 0x200, "PXO2-Audio", 139, 2071},
};

namespace {

const char SRC[] = "iohub_cnfg";

enum : uint32_t {
  LINE_ID_PKT = 1028,
  LINE_RGN = 1157,
  OWNER_FLAGS = MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL,
  DSPL_BITS = 0x7,
  PXO_BITS = 0x300,
  QUN_BITS = 0x3000,
  PKT_GET_HSDB = 3,
  PKT_QUN_1_ACT = 226,
  PKT_QUN_2_ACT = 227,
  TAG_LRUS = 6005,
  TAG_AUD_CNFG = 6208,
  TAG_QUN_1 = 6280,
  AUD_CNFG_SIZE = 10240,
  QUN_CNFG_SIZE = 1024,
  ID_PKT_MAX = 1300,
  MSG_ITEM_STS = 0x8016,
};

void* g_slot;
const mem_usr_share_desc RGN_DESC = {"/shr_mem/iohub_cnfg_intf.shr", OWNER_FLAGS, 4, 0, &g_slot};

struct watch_vars {
  uint32_t* offline = nullptr;   // the region's mask
  uint32_t ok_mask = 0;
  uint32_t acc_ms[CNFG_WATCH_ROWS] = {};
  uint32_t prev_ms = 0;
};
watch_vars g;

bool is_mapped(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

struct alrt_text {
  uint16_t id;
  const char* name;
  const char* text;
};
const alrt_text ALRT_TEXTS[] = {
    {2038, "XTALK ERROR", "A flight display crosstalk error has occurred."},
    {2039, " CONFIG", " config error. Config service req'd."},
    {2060, "PXO1 CONFIG", "PXO1 config error. Config service req'd."},
    {2061, "PXO2 CONFIG", "PXO2 config error. Config service req'd."},
    {2070, "PXO1 CONFIG", "PXO1 audio config error. Config service req'd."},
    {2071, "PXO2 CONFIG", "PXO2 audio config error. Config service req'd."},
    {2072, "QUN1 CONFIG", "QUN1 config error. Config service req'd."},
    {2073, "QUN2 CONFIG", "QUN2 config error. Config service req'd."},
};

void raise_alert_id(uint16_t id) {
  for (const alrt_text& a : ALRT_TEXTS)
    if (a.id == id) cnfg_prod_alrt_set(a.id, a.name, a.text);
}

bool is_dspl(uint32_t bit) { return (bit & DSPL_BITS) != 0; }

// Asks a unit for a packet of its own through the data bus, naming this display as receiver. A
// packet the store does not hold (the displays' 233) is not asked for: no answer could be taken,
// and the asked unit would report the unknown id at every watch.
void ask_unit(uint32_t unit_bit, uint16_t pkt_id) {
  if (iop_hsdb_lut(iohub_b_ctx(), pkt_id) == HSDB_NO_ROW) return;
  uint8_t rq[8] = {};
  utl_put_le16(rq, pkt_id);
  utl_put_le32(rq + 4, SYS_get_this_lru());
  iop_hsdb_send_data(iohub_b_ctx(), PKT_GET_HSDB, unit_bit, rq, 1);
}

// One row of the watch; the result is the row's count of offline displays.
int32_t watch_row(uint32_t i, uint32_t online, uint32_t dt) {
  const uint32_t bit = cnfg_id_unit_tbl[i].unit_bit;
  const bool heard = (online & bit) != 0;
  int32_t n = 0;
  if (*g.offline & bit) {
    if (is_dspl(bit)) ++n;
    if (!heard) {
      g.acc_ms[i] = 0;
      return n;
    }
    g.acc_ms[i] += dt;
    if (g.acc_ms[i] > CNFG_BACK_MS) {
      *g.offline &= ~bit;
      g.acc_ms[i] = 0;
      if (is_dspl(bit)) --n;
      if (bit & PXO_BITS) iop_pxo_unit_back(bit);
      if (bit & QUN_BITS) iop_qun_unit_back(bit);
    }
    return n;
  }
  if (heard) {
    g.acc_ms[i] = 0;
    return n;
  }
  g.acc_ms[i] += dt;
  if (g.acc_ms[i] > CNFG_OFFLINE_MS) {
    *g.offline |= bit;
    if (is_dspl(bit)) ++n;
    g.acc_ms[i] = 0;
  }
  return n;
}

// The identification value that the stored configuration expects of a packet; false when none
// can be had here.
bool expected_id(uint32_t pkt_id, uint32_t* out) {
  static uint8_t rec[AUD_CNFG_SIZE];   // the one task of the process uses it
  uint32_t tag = 0, size = 0;
  if (pkt_id == 135 || pkt_id == 139) {
    tag = TAG_AUD_CNFG;
    size = AUD_CNFG_SIZE;
  } else if (pkt_id == 224 || pkt_id == 225) {
    tag = TAG_QUN_1 + (pkt_id - 224);
    size = QUN_CNFG_SIZE;
  } else if (pkt_id == 7 || pkt_id == 10) {
    *out = iop_pxo_cnfg_crc(pkt_id == 7 ? 0 : 1);
    return true;
  } else {
    return false;
  }
  if (REG_read(tag, rec, size) != 0) return false;
  *out = utl_crc32_calc(rec, size, 0xFFFFFFFFu);
  return true;
}

}  // namespace

extern "C" void iohub_cnfg_init(void) {
  g = watch_vars{};
  g.prev_ms = tsk_usr_get_timer();
  g_slot = nullptr;
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!is_mapped(p)) {
    UTL_rpt_err(SRC, LINE_RGN, UTL_RPT_FATAL, "cnfg region");
    return;
  }
  g.offline = static_cast<uint32_t*>(p);
  *g.offline = 0xFFFFFFFFu;
  mem_usr_share_is_valid(&RGN_DESC);
  iop_hsdb_lrus_init();
  iop_pxo_init();
  iop_qun_init();
  iop_hux_init();
  cnfg_prod_start_ops();
}

extern "C" void iohub_cnfg_chk_units(void) {
  if (!g.offline) return;
  const uint32_t now = tsk_usr_get_timer();
  const uint32_t dt = now - g.prev_ms;
  g.prev_ms = now;
  const uint32_t present = SYS_get_lrus_present(), own = SYS_get_this_lru();
  const uint32_t online = HWM_pvg_hsdb_get_lrus_online();
  int32_t n = 0;
  for (uint32_t i = 0; i < CNFG_WATCH_ROWS; ++i) {
    const uint32_t bit = cnfg_id_unit_tbl[i].unit_bit;
    if ((present & bit) && bit != own) n += watch_row(i, online, dt);
  }
  if (n > 0) raise_alert_id(CNFG_ALRT_XTALK);
  else sys_usr_alrt_clr(CNFG_ALRT_XTALK);
  // The first flight display asks the units it has not verified for their identification.
  if (own == 0x1) {
    for (uint32_t i = 0; i < CNFG_WATCH_ROWS; ++i) {
      const cnfg_id_unit& r = cnfg_id_unit_tbl[i];
      if ((present & r.unit_bit) && r.unit_bit != own && (online & r.unit_bit) && !(g.ok_mask & r.verified_bit))
        ask_unit(r.unit_bit, r.pkt_id);
    }
  }
  iop_pxo_rqst_missing_act();
  // A data concentrator whose reported configuration is not in the store is asked for it.
  static const uint32_t QUN_BIT[2] = {0x1000, 0x2000};
  for (uint32_t u = 0; u < 2; ++u) {
    uint8_t act[ID_PKT_MAX];
    const uint16_t pkt = static_cast<uint16_t>(PKT_QUN_1_ACT + u);
    if ((present & QUN_BIT[u]) && iohub_b_hsdb_get_pkt(pkt, act) != 1 && (online & QUN_BIT[u]))
      ask_unit(QUN_BIT[u], pkt);
  }
}

extern "C" void iohub_cnfg_id_pkt_rcvd(uint32_t pkt_id) {
  static const struct {
    uint16_t pkt;
    uint8_t item, row;
  } MAP[] = {{7, 6, 3}, {10, 7, 4}, {135, 6, 7}, {139, 7, 8}, {224, 25, 5}, {225, 26, 6}};
  int32_t at = -1;
  for (uint32_t i = 0; i < sizeof MAP / sizeof MAP[0]; ++i)
    if (MAP[i].pkt == pkt_id) at = static_cast<int32_t>(i);
  if (at < 0) {
    UTL_rpt_err(SRC, LINE_ID_PKT, UTL_RPT_FATAL, "id pkt");
    return;
  }
  uint8_t pkt[ID_PKT_MAX];
  if (iohub_b_hsdb_get_pkt(pkt_id, pkt) != 1) return;
  uint32_t want = 0;
  if (!expected_id(pkt_id, &want)) return;
  const cnfg_id_unit& row = cnfg_id_unit_tbl[MAP[at].row];
  if (utl_get_le32(pkt) == want) {
    g.ok_mask |= row.verified_bit;
    return;
  }
  raise_alert_id(row.alrt_id);
  const uint8_t m[6] = {static_cast<uint8_t>(MSG_ITEM_STS), static_cast<uint8_t>(MSG_ITEM_STS >> 8), 0, 0,
                        MAP[at].item, 0};
  iop_send_msg(IOHUB_B_TASK, m);
}

extern "C" void iohub_b_cnfg_id_rx_hndlr(uint16_t pkt_id, hsdb_ctx*) { iohub_cnfg_id_pkt_rcvd(pkt_id); }

extern "C" uint32_t iohub_cnfg_get_offline_mask(void) { return g.offline ? *g.offline : 0xFFFFFFFFu; }
extern "C" uint32_t iohub_cnfg_get_ok_mask(void) { return g.ok_mask; }

extern "C" void iohub_cnfg_store_sys_tag(uint32_t value) { REG_write_and_bkup_fwd(TAG_LRUS, &value, sizeof value); }
