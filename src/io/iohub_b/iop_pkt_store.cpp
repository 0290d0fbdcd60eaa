// The packet store of an I/O process over its layout (see iop_pkt_store.h).
#include "iop_pkt_store.h"
#include "iop_pkt_utl.h"

#include <cstring>

#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// Sets up the packet store of one I/O process and rebuilds its set of active packets after a
// configuration change. Two memories work together: the region found through the descriptor's
// slot, and a block that holds the bus context, its buffers and the claimed marks. The start maps
// both, clears and fills the context, builds the enabled bytes and ends with the table check. A
// change repeats only the enabled bytes and the two lists, so it relies on the context that the
// start filled.
enum : uint32_t {
  SYS_CONFIG_MODE = 2,
  BUF_ALIGN = 8,
};

// The mask form works only while BUF_ALIGN is a power of two: 13 gives 20 with the low three bits
// cleared, so 16, and 16 stays 16.
uint32_t round_up(uint32_t n) { return (n + BUF_ALIGN - 1) & ~(BUF_ALIGN - 1); }

// The block's size and the offsets of its parts for a store of rows and ids.
struct blk_plan {
  uint32_t queue, rx_list, claimed, tx_buf, now_buf, size;
};
// Each part starts at the rounded end of the one before it, so a new part must be added to this
// chain and to the pointers set in iop_pkt_store_blk_of.
blk_plan plan_of(const iohub_pkt_layout& l) {
  blk_plan p{};
  p.queue = round_up(sizeof(iop_pkt_store_blk));
  p.rx_list = round_up(p.queue + HSDB_Q_LEN * sizeof(hsdb_q_entry));
  p.claimed = round_up(p.rx_list + l.slots * sizeof(uint16_t));
  p.tx_buf = round_up(p.claimed + l.ids);
  p.now_buf = round_up(p.tx_buf + HSDB_TX_BUF_SIZE);
  p.size = round_up(p.now_buf + HSDB_TX_BUF_SIZE);
  return p;
}

// Besides null, the values -1 to -60 in the slot count as not mapped; -61 would pass as an
// address.
bool mapped(void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

}  // namespace

extern "C" iop_pkt_store_blk* iop_pkt_store_blk_of(const iop_pkt_store_def* d) {
  // The block is mapped once and then reused; a failed mapping leaves the pointer null, so the
  // next call tries again.
  if (*d->blk) return *d->blk;
  blk_plan p = plan_of(*d->layout);
  auto* m = static_cast<uint8_t*>(iop_hsdb_map_ctx_block(d->blk_addr, p.size));
  if (!m) return nullptr;
  auto* b = reinterpret_cast<iop_pkt_store_blk*>(m);
  b->queue = reinterpret_cast<hsdb_q_entry*>(m + p.queue);
  b->rx_list = reinterpret_cast<uint16_t*>(m + p.rx_list);
  b->claimed = m + p.claimed;
  b->tx_buf = m + p.tx_buf;
  b->now_buf = m + p.now_buf;
  *d->blk = b;
  return b;
}

extern "C" uint8_t* iop_pkt_store_data(const iop_pkt_store_def* d) {
  void* p = *d->desc->slot;
  return mapped(p) ? static_cast<uint8_t*>(p) : nullptr;
}

extern "C" bool iop_pkt_store_create(const iop_pkt_store_def* d) {
  bool ok = mapped(mem_usr_share_owner_map(d->desc));
  if (!ok) {
    UTL_rpt_err(d->src, d->create_line, UTL_RPT_FATAL, nullptr);
    if (!d->check_after_failure) return false;
  } else {
    uint8_t* s = iop_pkt_store_data(d);
    memcpy(s + d->layout->desc, d->tbl, d->layout->slots * sizeof(pkt_info));
    memcpy(s + d->layout->slot_of_id, d->id_tbl, d->layout->ids * sizeof(uint16_t));
  }
  mem_usr_share_is_valid(d->desc);
  return ok;
}

extern "C" uint8_t iop_pkt_store_enbl_val(const iop_pkt_store_def* d, uint32_t item) {
  if (SYS_get_mode() == SYS_CONFIG_MODE) return 1;
  uint8_t v = 1;
  // The callback may have written v before it failed, so the default is set again.
  if (!d->item_sts(item, &v)) v = 1;
  return v;
}

// The rebuild writes the enabled bytes under the store's semaphore, so that a reader never sees
// a half-built set.
extern "C" void iop_pkt_store_enbl_bld(const iop_pkt_store_def* d) {
  iop_pkt_store_blk* b = iop_pkt_store_blk_of(d);
  uint8_t* s = iop_pkt_store_data(d);
  if (!b || !s) return;
  hsdb_ctx* c = &b->ctx;
  // The start clears the context and leaves these four fields to the rebuild, which needs them
  // before a list is applied.
  c->enabled = s + d->layout->enabled;
  c->id_cnt = d->layout->ids;
  c->row_cnt = d->layout->slots;
  c->id_tbl = d->id_tbl;
  tsk_usr_reserve_smphr(d->smphr, -1);
  memset(c->enabled, 0, d->layout->slots);
  // Marks left from an earlier build would keep packets disabled that the new configuration
  // allows.
  memset(b->claimed, 0, d->layout->ids);
  const iop_pkt_utl_pass pass = {c, b->claimed, d->list_col, d->item_sts};
  iop_pkt_utl_enbl_dspl(&pass);
  iop_pkt_utl_enbl_pxo(&pass);
  iop_pkt_utl_enbl_qun(&pass);
  if (d->own_pass) d->own_pass(c, b->claimed);
  tsk_usr_release_smphr(d->smphr);
}

extern "C" void iop_pkt_store_init(const iop_pkt_store_def* d) {
  iop_pkt_store_blk* b = iop_pkt_store_blk_of(d);
  if (!b) {
    UTL_rpt_err(d->src, __LINE__, UTL_RPT_FATAL, "bus context not mapped");
    return;
  }
  if (!iop_pkt_store_create(d)) return;
  uint8_t* s = iop_pkt_store_data(d);
  hsdb_ctx* c = &b->ctx;
  *c = {};
  c->pipe = d->pipe;
  c->prio_cols = 3;
  c->tx_buf = b->tx_buf;
  c->now_buf = b->now_buf;
  c->tx_buf_size = HSDB_TX_BUF_SIZE;
  c->data = s + d->layout->data;
  c->tbl = d->tbl;
  c->tol = HSDB_TOL_MS;
  c->queue = b->queue;
  c->prio_tbl = d->prio_tbl;
  c->smphr = d->smphr;
  c->sts = reinterpret_cast<pkt_sts*>(s + d->layout->status);
  c->rx_list = b->rx_list;
  c->tx_list = reinterpret_cast<uint16_t*>(s + d->layout->tx_list);
  c->tx_cnt_out = s + d->layout->tx_count;
  c->hndlrs = d->hndlrs;
  c->hndlr_cnt = d->hndlr_cnt;
  // This must follow the clearing of the context above, which would otherwise wipe the enabled
  // pointer and the id table.
  iop_pkt_store_enbl_bld(d);
  c->own = SYS_get_this_lru();
  c->mode_mask = iop_hsdb_mode_mask_of(SYS_get_mode());
  c->prio_col = iop_hsdb_prio_col_of(c->own);
  iop_hsdb_tbl_chk(c);
}

extern "C" void iop_pkt_store_cnfg_chgd(const iop_pkt_store_def* d) {
  iop_pkt_store_blk* b = iop_pkt_store_blk_of(d);
  if (!b || !iop_pkt_store_data(d)) return;
  iop_pkt_store_enbl_bld(d);
  iop_hsdb_bld_rx_list(&b->ctx);
  iop_hsdb_bld_tx_list(&b->ctx);
}
