// I/O process B's packet store "/shr_mem/iohub_b_pkt_intf.shr": its layout, tables and bus
// context described for the stores' common code, which makes it as owner, enables the packets of
// this display and fills the bus context on it.
#include "iohub_b.h"
#include "iohub_b_modules.h"
#include "iohub_b_pkt_tbl.h"
#include "iop_pkt_store.h"

namespace {

enum : uint32_t {
  LINE_RGN_CREATE = 603,
  STORE_COL = 0,          // the column of store B in the packet lists
};

static_assert(IOHUB_B_PKT_LAYOUT.enabled == 0x00000 && IOHUB_B_PKT_LAYOUT.status == 0x000DC);
static_assert(IOHUB_B_PKT_LAYOUT.data == 0x01534 && IOHUB_B_PKT_LAYOUT.desc == 0x160B0);
static_assert(IOHUB_B_PKT_LAYOUT.slot_of_id == 0x1A11C && IOHUB_B_PKT_LAYOUT.tx_list == 0x1A2EE);
static_assert(IOHUB_B_PKT_LAYOUT.tx_count == 0x1A4A0 && IOHUB_B_PKT_LAYOUT.size == 107684);
static_assert(IOHUB_B_PKT_LAYOUT.desc - IOHUB_B_PKT_LAYOUT.data == 84860);
static_assert(IOHUB_B_PKT_LAYOUT.slots == IOHUB_B_ROWS && IOHUB_B_PKT_LAYOUT.ids == IOHUB_B_IDS);
static_assert(sizeof(iohub_b_pkt_tbl) == IOHUB_B_ROWS * sizeof(pkt_info));

void* g_store = nullptr;
const mem_usr_share_desc STORE_DESC = {IOHUB_B_PKT_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, IOHUB_B_PKT_SIZE,
                                       0, &g_store};
iop_pkt_store_blk* g_blk = nullptr;

const iop_pkt_store_def STORE = {
    "iohub_b_pkt", LINE_RGN_CREATE, true, &STORE_DESC, &IOHUB_B_PKT_LAYOUT, iohub_b_pkt_tbl, iohub_b_id_tbl,
    iohub_b_pkt_prio_tbl, iohub_b_hndlrs, IOHUB_B_HNDLRS, IOHUB_B_PIPE, IOHUB_B_PKT_SMPHR, IOHUB_B_CTX_ADDR,
    STORE_COL, cnfg_mngr_get_item_sts, nullptr, &g_blk,
};

}  // namespace

extern "C" hsdb_ctx* iohub_b_ctx(void) {
  iop_pkt_store_blk* b = iop_pkt_store_blk_of(&STORE);
  return b ? &b->ctx : nullptr;
}

extern "C" uint8_t* iohub_b_store(void) { return iop_pkt_store_data(&STORE); }

extern "C" bool iohub_b_pkt_rgn_create(void) { return iop_pkt_store_create(&STORE); }

extern "C" void iohub_b_pkt_enbl_bld(void) { iop_pkt_store_enbl_bld(&STORE); }

extern "C" void iohub_b_pkt_init(void) { iop_pkt_store_init(&STORE); }

extern "C" void iohub_b_pkt_cnfg_chgd(void) { iop_pkt_store_cnfg_chgd(&STORE); }
