// I/O process C's packet store "/shr_mem/iohub_c_pkt_intf.shr": its layout, tables and bus
// context described for the stores' common code, which makes it as owner, enables the packets of
// this display (with the weather radar's pass of its own) and fills the bus context on it.
#include "iohub_c.h"
#include "iohub_c_modules.h"
#include "iohub_c_pkt_tbl.h"
#include "iop_pkt_store.h"
#include "reg_usr.h"
#include "sys_usr.h"

namespace {

enum : uint32_t {
  LINE_RGN_CREATE = 611,
  SYS_DEMO_MODE = 4,
  STORE_COL = 1,          // the column of store C in the packet lists
  ITEM_DRU = 19,
  TAG_LRUS = 6005,
  UNIT_DRU = 0x400,
};

static_assert(IOHUB_C_PKT_LAYOUT.enabled == 0 && IOHUB_C_PKT_LAYOUT.status == 1148);
static_assert(IOHUB_C_PKT_LAYOUT.data == 28652 && IOHUB_C_PKT_LAYOUT.desc == 104420);
static_assert(IOHUB_C_PKT_LAYOUT.slot_of_id == 191516 && IOHUB_C_PKT_LAYOUT.tx_list == 193818);
static_assert(IOHUB_C_PKT_LAYOUT.tx_count == 196112 && IOHUB_C_PKT_LAYOUT.size == 196116);
static_assert(IOHUB_C_PKT_LAYOUT.desc - IOHUB_C_PKT_LAYOUT.data == 75768);
static_assert(IOHUB_C_PKT_LAYOUT.slots == IOHUB_C_ROWS && IOHUB_C_PKT_LAYOUT.ids == IOHUB_C_IDS);
static_assert(sizeof(iohub_c_pkt_tbl) == 87096 && sizeof(iohub_c_id_tbl) == 2302);

void* g_store = nullptr;
const mem_usr_share_desc STORE_DESC = {IOHUB_C_PKT_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, IOHUB_C_PKT_SIZE,
                                       0, &g_store};
iop_pkt_store_blk* g_blk = nullptr;

void dru_pass(hsdb_ctx* c, uint8_t* claimed);

const iop_pkt_store_def STORE = {
    "iohub_c_pkt", LINE_RGN_CREATE, false, &STORE_DESC, &IOHUB_C_PKT_LAYOUT, iohub_c_pkt_tbl, iohub_c_id_tbl,
    iohub_c_pkt_prio_tbl, iohub_c_hndlrs, IOHUB_C_HNDLRS, IOHUB_C_PIPE, IOHUB_C_PKT_SMPHR, IOHUB_C_CTX_ADDR,
    STORE_COL, iohub_c_cnfg_item_sts, dru_pass, &g_blk,
};

// The weather radar's pass: with the radar installed (or in demo mode) its packets take the
// status of its configuration item.
void dru_pass(hsdb_ctx* c, uint8_t*) {
  uint32_t lrus = 0, zero = 0;
  REG_read_or_dflt(TAG_LRUS, &lrus, sizeof lrus, &zero);
  const iop_pkt_list_ent* dru = iohub_dru_pkt_list(STORE_COL);
  if (!dru || !((lrus & UNIT_DRU) || SYS_get_mode() == SYS_DEMO_MODE)) return;
  uint8_t v = iop_pkt_store_enbl_val(&STORE, ITEM_DRU);
  for (const iop_pkt_list_ent* e = dru; e->pkt_id < c->id_cnt; ++e) {
    uint16_t row = iop_hsdb_lut(c, e->pkt_id);
    if (row != HSDB_NO_ROW) c->enabled[row] = v;
  }
}

}  // namespace

extern "C" hsdb_ctx* iohub_c_ctx(void) {
  iop_pkt_store_blk* b = iop_pkt_store_blk_of(&STORE);
  return b ? &b->ctx : nullptr;
}

extern "C" uint8_t* iohub_c_store(void) { return iop_pkt_store_data(&STORE); }

extern "C" bool iohub_c_pkt_rgn_create(void) {
  iohub_d_pkt_reset_mapping();
  return iop_pkt_store_create(&STORE);
}

extern "C" void iohub_c_pkt_enbl_bld(void) { iop_pkt_store_enbl_bld(&STORE); }

extern "C" void iohub_c_pkt_init(void) {
  // The store is made first, with I/O process D's mapping forgotten before.
  iohub_d_pkt_reset_mapping();
  iop_pkt_store_init(&STORE);
}

extern "C" void iohub_c_pkt_cnfg_chgd(void) { iop_pkt_store_cnfg_chgd(&STORE); }
