// I/O process B's packet store "/shr_mem/iohub_b_pkt_intf.shr": made as owner with copies of the
// packet table and the id table, the packets active on this display (the enabling passes), and
// the bus context on the store.
#include <cstring>

#include "iohub_b.h"
#include "iohub_b_modules.h"
#include "iohub_b_pkt_tbl.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_b_pkt";
enum : uint32_t {
  LINE_RGN_CREATE = 603,
  SYS_CONFIG_MODE = 2,
  SYS_DEMO_MODE = 4,
  STORE_COL = 0,          // the column of store B in the packet lists
  DSPL_CNT = 3,
  PXO_CNT = 2,
  QUN_CNT = 2,
  // Configuration items whose status enables a unit's packets.
  ITEM_PXO_1 = 3,
  ITEM_QUN_1 = 8,
};

static_assert(IOHUB_B_PKT_LAYOUT.enabled == 0x00000 && IOHUB_B_PKT_LAYOUT.status == 0x000DC);
static_assert(IOHUB_B_PKT_LAYOUT.data == 0x01534 && IOHUB_B_PKT_LAYOUT.desc == 0x160B0);
static_assert(IOHUB_B_PKT_LAYOUT.slot_of_id == 0x1A11C && IOHUB_B_PKT_LAYOUT.tx_list == 0x1A2EE);
static_assert(IOHUB_B_PKT_LAYOUT.tx_count == 0x1A4A0 && IOHUB_B_PKT_LAYOUT.size == 107684);
static_assert(IOHUB_B_PKT_LAYOUT.desc - IOHUB_B_PKT_LAYOUT.data == 84860);
static_assert(sizeof(iohub_b_pkt_tbl) == IOHUB_B_ROWS * sizeof(pkt_info));

void* g_store = nullptr;
const mem_usr_share_desc STORE_DESC = {IOHUB_B_PKT_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, IOHUB_B_PKT_SIZE,
                                       0, &g_store};

// The bus context with its frame buffers and queue, in simulated memory at a fixed address.
struct ctx_block {
  hsdb_ctx ctx;
  hsdb_q_entry queue[HSDB_Q_LEN];
  uint16_t rx_list[IOHUB_B_ROWS];
  uint8_t claimed[IOHUB_B_IDS];
  alignas(8) uint8_t tx_buf[HSDB_TX_BUF_SIZE];
  alignas(8) uint8_t now_buf[HSDB_TX_BUF_SIZE];
};

ctx_block* block() {
  static ctx_block* b = nullptr;
  if (!b) b = static_cast<ctx_block*>(iop_hsdb_map_ctx_block(IOHUB_B_CTX_ADDR, sizeof(ctx_block)));
  return b;
}

uint8_t* store() {
  intptr_t v = reinterpret_cast<intptr_t>(g_store);
  return g_store && !(v < 0 && v >= -60) ? static_cast<uint8_t*>(g_store) : nullptr;
}

// The enable value of a unit: 1 in configuration mode, else its configuration item's status.
uint8_t enbl_val(uint32_t item) {
  if (SYS_get_mode() == SYS_CONFIG_MODE) return 1;
  uint8_t v = 1;
  if (!cnfg_mngr_get_item_sts(item, &v)) v = 1;
  return v;
}

}  // namespace

extern "C" hsdb_ctx* iohub_b_ctx(void) {
  ctx_block* b = block();
  return b ? &b->ctx : nullptr;
}

extern "C" uint8_t* iohub_b_store(void) { return store(); }

extern "C" bool iohub_b_pkt_rgn_create(void) {
  void* p = mem_usr_share_owner_map(&STORE_DESC);
  intptr_t v = reinterpret_cast<intptr_t>(p);
  bool ok = p && !(v < 0 && v >= -60);
  if (!ok) {
    UTL_rpt_err(SRC, LINE_RGN_CREATE, UTL_RPT_FATAL, nullptr);
  } else {
    memcpy(store() + IOHUB_B_PKT_LAYOUT.desc, iohub_b_pkt_tbl, sizeof iohub_b_pkt_tbl);
    memcpy(store() + IOHUB_B_PKT_LAYOUT.slot_of_id, iohub_b_id_tbl, sizeof iohub_b_id_tbl);
  }
  mem_usr_share_is_valid(&STORE_DESC);
  return ok;
}

// The rebuild writes the enabled bytes under the store's semaphore, so that a reader never sees
// a half-built set.
extern "C" void iohub_b_pkt_enbl_bld(void) {
  ctx_block* b = block();
  if (!b || !store()) return;
  hsdb_ctx* c = &b->ctx;
  tsk_usr_reserve_smphr(IOHUB_B_PKT_SMPHR, -1);
  memset(c->enabled, 0, IOHUB_B_ROWS);
  memset(b->claimed, 0, sizeof b->claimed);
  bool demo = SYS_get_mode() == SYS_DEMO_MODE;
  for (uint32_t d = 0; d < DSPL_CNT; ++d) {
    iop_pkt_list_apply(c, b->claimed, iohub_cdu_pkt_list(d, 0, 0, STORE_COL), 1);
    if (demo) iop_pkt_list_apply(c, b->claimed, iohub_cdu_pkt_list(d, 1, 0, STORE_COL), 1);
    iop_pkt_list_apply(c, b->claimed, iohub_cdu_pkt_list(d, 2, 0, STORE_COL), 1);
  }
  for (uint32_t u = 0; u < PXO_CNT; ++u)
    iop_pkt_list_apply(c, b->claimed, iop_pxo_frmt_base_list(u, STORE_COL), enbl_val(ITEM_PXO_1 + u));
  for (uint32_t u = 0; u < QUN_CNT; ++u)
    iop_pkt_list_apply(c, b->claimed, iop_qun_pkt_list(u, STORE_COL), enbl_val(ITEM_QUN_1 + u));
  tsk_usr_release_smphr(IOHUB_B_PKT_SMPHR);
}

extern "C" void iohub_b_pkt_init(void) {
  ctx_block* b = block();
  if (!b) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bus context not mapped");
    return;
  }
  if (!iohub_b_pkt_rgn_create()) return;
  uint8_t* s = store();
  hsdb_ctx* c = &b->ctx;
  *c = {};
  c->pipe = IOHUB_B_PIPE;
  c->prio_cols = 3;
  c->id_cnt = IOHUB_B_IDS;
  c->row_cnt = IOHUB_B_ROWS;
  c->tx_buf = b->tx_buf;
  c->now_buf = b->now_buf;
  c->tx_buf_size = HSDB_TX_BUF_SIZE;
  c->enabled = s + IOHUB_B_PKT_LAYOUT.enabled;
  c->data = s + IOHUB_B_PKT_LAYOUT.data;
  c->tbl = iohub_b_pkt_tbl;
  c->tol = HSDB_TOL_MS;
  c->id_tbl = iohub_b_id_tbl;
  c->queue = b->queue;
  c->prio_tbl = iohub_b_pkt_prio_tbl;
  c->smphr = IOHUB_B_PKT_SMPHR;
  c->sts = reinterpret_cast<pkt_sts*>(s + IOHUB_B_PKT_LAYOUT.status);
  c->rx_list = b->rx_list;
  c->tx_list = reinterpret_cast<uint16_t*>(s + IOHUB_B_PKT_LAYOUT.tx_list);
  c->tx_cnt_out = s + IOHUB_B_PKT_LAYOUT.tx_count;
  c->hndlrs = iohub_b_hndlrs;
  c->hndlr_cnt = IOHUB_B_HNDLRS;
  iohub_b_pkt_enbl_bld();
  c->own = SYS_get_this_lru();
  c->mode_mask = iop_hsdb_mode_mask_of(SYS_get_mode());
  c->prio_col = iop_hsdb_prio_col_of(c->own);
  iop_hsdb_tbl_chk(c);
}

extern "C" void iohub_b_pkt_cnfg_chgd(void) {
  hsdb_ctx* c = iohub_b_ctx();
  if (!c || !store()) return;
  iohub_b_pkt_enbl_bld();
  iop_hsdb_bld_rx_list(c);
  iop_hsdb_bld_tx_list(c);
}
