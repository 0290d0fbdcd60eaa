// The engine/airframe units' messages as I/O process C decodes them into the engine/airframe
// region "/shr_mem/iop_zok_intf.shr": input-configuration records, the configuration identifier,
// item values and status words; the once-per-start check of each unit's identifier against its
// stored configuration; and the four messages with which the configuration module edits the
// region.
#include "iop_zok_inst_frmt.h"

#include <cstdio>
#include <cstring>

#include "iohub_c.h"
#include "iohub_c_alrt.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_zok_cnfg_utl.h"
#include "iop_zok_intf.h"
#include "mem_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_zok_inst_frmt";

enum : uint32_t {
  LINE_CHECK_STATE = 681,
  LINE_BAD_ID = 789,
  LINE_MAP = 1200,
  UNITS = IOP_ZOK_UNITS,
  MSG_MAX = 520,
  MSG_CNFG = 12,
  MSG_ITEMS = 55,
  MSG_STATUS = 57,
  SUB_KIND0 = 2,
  SUB_KIND1 = 4,
  SUB_KIND3 = 6,
  SUB_KIND2 = 8,
  SUB_ID = 14,
  ITEM_COUNT_AT = 4,
  ITEM_LIST_AT = 5,
  ITEM_ENTRY = 6,
  CNFG_RQST_MS = 100,
  CNFG_KIND = 16,
  CNFG_MNGR_IDLE = 0,
  PRODUCT_FIRST = 12,
  ID_IN_STORED = uint32_t{IOP_ZOK_CNFG_SIZE} - uint32_t{IOP_ZOK_ID_SIZE},
  CHECK_OPEN = 0,
  CHECK_DONE = 1,
};

const uint16_t RX_PKT[UNITS] = {197, 199, 201};

const iohub_c_alrt CONFIG_ALRT[UNITS] = {{2080, "ZOK1 CONFIG", "ZOK1 config error. Config service req'd."},
                                         {2081, "ZOK2 CONFIG", "ZOK2 config error. Config service req'd."},
                                         {2082, "ZOK3 CONFIG", "ZOK3 config error. Config service req'd."}};

// Message ids that carry nothing for this display.
const uint8_t IGNORED[] = {1, 2, 5, 7, 8, 9, 10, 11, 13, 50, 51, 53, 54, 255};

void* g_rgn;
const mem_usr_share_desc DESC = {IOP_ZOK_INTF_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, IOP_ZOK_INTF_SIZE,
                                 0, &g_rgn};

struct unit_check {
  uint8_t state;         // CHECK_OPEN until the identifier matched
  uint8_t asked;         // a configuration request went out
  uint32_t asked_ms;     // when it went out
};
unit_check g_check[UNITS];

uint8_t* region() { return static_cast<uint8_t*>(g_rgn); }
bool mapped() { return g_rgn && reinterpret_cast<uintptr_t>(g_rgn) > 0xFFFF; }
uint8_t* rec_of(uint32_t u) { return region() + IOP_ZOK_REC_OFST + u * IOP_ZOK_REC_SIZE; }
uint8_t* id_of(uint32_t u) { return region() + IOP_ZOK_ID_OFST + u * IOP_ZOK_ID_SIZE; }
uint8_t* prsnt_of(uint32_t u) { return region() + IOP_ZOK_ID_PRSNT_OFST + u; }

// ---- input-configuration records ----

// Kind 0: bytes 4 and 5, the fields of the word at 6, and eight words from 8.
void fill_kind0(uint8_t* r, const uint8_t* m) {
  memset(r, 0, IOP_ZOK_REC_KIND);
  r[0] = m[4];
  r[1] = m[5];
  const uint16_t w = utl_get_le16(m + 6);
  r[2] = static_cast<uint8_t>(w >> 12 & 0xF);
  r[3] = static_cast<uint8_t>(w >> 8 & 0x7);
  r[4] = static_cast<uint8_t>(w >> 7 & 1);
  r[5] = static_cast<uint8_t>(w >> 4 & 0x7);
  r[6] = static_cast<uint8_t>(w >> 3 & 1);
  r[7] = static_cast<uint8_t>(w >> 2 & 1);
  r[8] = static_cast<uint8_t>(w >> 1 & 1);
  r[9] = static_cast<uint8_t>(w & 1);
  memcpy(r + 12, m + 8, 32);
}

// Kind 2: bytes 4 and 5, the two fields of byte 6, and eight unaligned words from 7.
void fill_kind2(uint8_t* r, const uint8_t* m) {
  memset(r, 0, IOP_ZOK_REC_KIND);
  r[0] = m[4];
  r[1] = m[5];
  r[2] = static_cast<uint8_t>(m[6] >> 4);
  r[3] = static_cast<uint8_t>(m[6] & 0x7);
  memcpy(r + 4, m + 7, 32);
}

// Kind 3: bytes 4..6 and the words at 8 and 12; the rest of the record stays.
void fill_kind3(uint8_t* r, const uint8_t* m) {
  memcpy(r, m + 4, 3);
  r[3] = 0;
  memcpy(r + 4, m + 8, 8);
}

// The bytes a configuration message of a sub-id needs; 0 for a sub-id without a record.
uint32_t cnfg_msg_need(uint8_t sub) {
  switch (sub) {
    case SUB_KIND0: return 40;
    case SUB_KIND1: return 7;
    case SUB_KIND3: return 16;
    case SUB_KIND2: return 39;
    case SUB_ID: return 12;
    default: return 0;
  }
}

void take_cnfg_msg(uint32_t u, const uint8_t* m, uint32_t size) {
  const uint8_t sub = m[1];
  const uint32_t need = cnfg_msg_need(sub);
  if (!need || size < need) return;   // an unknown sub-id, or a message cut short
  uint8_t* r = rec_of(u);
  switch (sub) {
    case SUB_KIND0: fill_kind0(r, m); r[IOP_ZOK_REC_KIND] = 0; break;
    case SUB_KIND1: memcpy(r, m + 4, 3); r[IOP_ZOK_REC_KIND] = 1; break;
    case SUB_KIND3: fill_kind3(r, m); r[IOP_ZOK_REC_KIND] = 3; break;
    case SUB_KIND2: fill_kind2(r, m); r[IOP_ZOK_REC_KIND] = 2; break;
    case SUB_ID: {
      // Words 4, 6, 10, 8: as the last 8 bytes of the stored configuration hold them.
      uint8_t* id = id_of(u);
      memcpy(id, m + 4, 4);
      memcpy(id + 4, m + 10, 2);
      memcpy(id + 6, m + 8, 2);
      *prsnt_of(u) = 1;
      break;
    }
    default: break;
  }
}

// ---- item values and status words ----

void take_items(uint32_t u, const uint8_t* m, uint32_t size, uint32_t at) {
  if (size <= ITEM_COUNT_AT) return;
  const uint32_t count = m[ITEM_COUNT_AT];
  // A count beyond the packet's bytes ends the list at the last whole entry.
  for (uint32_t k = 0; k < count && ITEM_LIST_AT + (k + 1) * ITEM_ENTRY <= size; ++k) {
    const uint8_t* e = m + ITEM_LIST_AT + k * ITEM_ENTRY;
    const uint32_t slot = iop_zok_item_slot(e[0]);
    if (e[1] == 0 || slot == IOP_ZOK_NO_SLOT) continue;
    memcpy(region() + iop_zok_item_val_ofst(u, slot), e + 2, 4);
    memcpy(region() + iop_zok_item_ms_ofst(u, slot), &at, 4);
  }
}

void take_status(uint32_t u, const uint8_t* m, uint32_t size, uint32_t at) {
  if (size < 6) return;
  const uint32_t w = utl_get_le16(m + 4);
  memcpy(region() + IOP_ZOK_UNIT_STS_OFST + 4 * u, &w, 4);
  memcpy(region() + IOP_ZOK_UPDT_MS_OFST + 4 * u, &at, 4);
}

bool ignored(uint8_t id) {
  for (uint8_t i : IGNORED)
    if (i == id) return true;
  return false;
}

// ---- the configuration check ----

// One step of unit u's check; true when its identifier matches the stored configuration.
bool check_unit(uint32_t u) {
  if (!iohub_cnfg_pxo_lists_lnk(0, u + 1) && !iohub_cnfg_pxo_lists_lnk(1, u + 1)) return false;
  const uint8_t product = static_cast<uint8_t>(PRODUCT_FIRST + u);
  if (*prsnt_of(u) != 1) {
    const uint32_t now = tsk_usr_get_timer();
    if (g_check[u].asked && now - g_check[u].asked_ms < CNFG_RQST_MS) return false;
    uint8_t st = CNFG_MNGR_IDLE;
    if (iohub_cnfg_mngr_get_state(&st) && st != CNFG_MNGR_IDLE) return false;
    g_check[u].asked = 1;
    g_check[u].asked_ms = now;
    iohub_cnfg_mngr_send_action2(product, CNFG_KIND, nullptr);
    return false;
  }
  static uint8_t stored[IOP_ZOK_CNFG_SIZE];
  if (iop_zok_cnfg_read_stored(u, stored) && memcmp(stored + ID_IN_STORED, id_of(u), IOP_ZOK_ID_SIZE) == 0)
    return true;
  uint8_t item_sts = 0;
  if (iohub_cnfg_mngr_get_item_sts(product, &item_sts) && item_sts == 1) {
    iohub_cnfg_mngr_send_item_val(product, 0);
    iohub_c_alrt_set(&CONFIG_ALRT[u]);
  }
  return false;
}

void run_check(uint32_t u) {
  switch (g_check[u].state) {
    case CHECK_OPEN:
      if (check_unit(u)) g_check[u].state = CHECK_DONE;
      break;
    case CHECK_DONE: break;
    default: UTL_rpt_err(SRC, LINE_CHECK_STATE, UTL_RPT_FATAL, nullptr); break;
  }
}

bool unit_ok(uint8_t unit) { return unit < UNITS && mapped(); }

}  // namespace

extern "C" void iop_zok_rgn_create(void) {
  memset(g_check, 0, sizeof g_check);
  if (!mem_usr_share_owner_map(&DESC) || !mapped()) {
    UTL_rpt_err(SRC, LINE_MAP, UTL_RPT_FATAL, nullptr);
  } else {
    // A fresh region holds no input-configuration record.
    memset(region() + IOP_ZOK_REC_OFST, 0xFF, uint32_t{UNITS} * IOP_ZOK_REC_SIZE);
  }
  mem_usr_share_is_valid(&DESC);
  iop_zok_reset_mapping();
}

extern "C" void iop_zok_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint32_t found = pkt_id == RX_PKT[1] ? 1 : pkt_id == RX_PKT[2] ? 2 : 0;
  alignas(4) uint8_t m[MSG_MAX] = {};
  uint16_t size = 0;
  if (iop_hsdb_get_var(ctx, pkt_id, m, &size) != 1 || size == 0 || size > MSG_MAX || !mapped()) return;
  run_check(found);
  const uint32_t at = iop_hsdb_rx_time(ctx, pkt_id);
  const uint8_t id = m[0];
  if (id == MSG_CNFG)
    take_cnfg_msg(found, m, size);
  else if (id == MSG_ITEMS)
    take_items(found, m, size, at);
  else if (id == MSG_STATUS)
    take_status(found, m, size, at);
  else if (!ignored(id)) {
    char txt[32];
    snprintf(txt, sizeof txt, "INVALID ZOK PKT ID %d\n", static_cast<int>(id));
    UTL_rpt_err(SRC, LINE_BAD_ID, 0, txt);
  }
}

extern "C" void iop_zok_inval_cnfg(uint8_t unit) {
  if (unit_ok(unit)) memset(rec_of(unit), 0xFF, IOP_ZOK_REC_SIZE);
}

extern "C" void iop_zok_forget_cnfg(uint8_t unit) {
  if (!unit_ok(unit)) return;
  memset(id_of(unit), 0, IOP_ZOK_ID_SIZE);
  *prsnt_of(unit) = 0;
}

extern "C" void iop_zok_store_cnfg(uint8_t unit, const uint8_t* rec48) {
  if (unit_ok(unit) && rec48) memcpy(rec_of(unit), rec48, IOP_ZOK_REC_SIZE);
}

extern "C" void iop_zok_cnfg_prsnt(uint8_t unit) {
  if (unit_ok(unit)) *prsnt_of(unit) = 1;
}
