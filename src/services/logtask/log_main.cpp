// The log task: its start-up (the log triggers' region as owner and their engine, the store),
// the requests it answers (adds, record queries, clear, the card file, the registry's change
// notices of log blocks), and the log triggers' pass on the display that runs them.
#include <cstring>

#include "fil_usr_stubs.h"
#include "hwm_hsdb_pvg.h"
#include "iohub_cnfg_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_zok_intf.h"
#include "logtask.h"
#include "mem_usr_share.h"
#include "mon_log_intf.h"
#include "nav_intf_rqst.h"
#include "pvt_intf.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Runs the log task: start-up maps the shared regions and raises a load event, then the loop waits
// for events and on each wake loads the store, runs the trigger engine and drains the queue, in
// that order. Requests and triggers both end in g_store, the requests through log_handle_msg and
// the triggers through mon_log_add_local, which the engine calls back.
const char SRC[] = "mon_log_init.c";
enum : uint32_t {
  LINE_NO_RGN = 158,
  SEVERITY_1 = 1,
  EVNT_TICK = 0x1,
  EVNT_MSG = 0x2,
  EVNT_LOAD = 0x10,
  POLL_MS = 10,
  RGN_CLEARED = 4,
  IOP_B_TASK = 26,
  IOP_C_TASK = 27,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  LRU_MFD1 = 4,
  OP_ADD = 0x8001,
  OP_NTH = 0x8002,
  OP_FIRST = 0x8003,
  OP_LAST = 0x8004,
  OP_NEXT = 0x8005,
  OP_PREV = 0x8006,
  OP_CLEAR = 0x8007,
  OP_SAVE = 0x8008,
  ADD_ID = 4,
  ADD_COUNT = 6,
  ADD_KIND = 7,
  ADD_TIME = 8,
  ADD_MASK = 12,
  // From here to ADD_TYPES there is room for ten 4-byte values; the type bytes follow, one per
  // value.
  ADD_VALS = 16,
  ADD_TYPES = 56,
};

mon_log_store g_store;
mon_engine g_engine;
void* g_rgn = nullptr;
const mem_usr_share_desc g_rgn_desc = {MON_LOG_INTF_PATH, LOG_RGN_FLAGS, MON_LOG_INTF_SIZE, 0, &g_rgn};
uint32_t g_lru = 0;

// An error number returned as a pointer lies in the top 60 addresses and counts as not mapped.
bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return v != 0 && v < static_cast<uintptr_t>(-60);
}

void reply(uint32_t to, int32_t result, const void* data, uint32_t size) {
  tsk_reply_type r{const_cast<void*>(data), size, result};
  tsk_usr_reply_msg(to, &r);
}

void mon_log_init_shr() {
  mon_intf_reset_mapping();
  // Stays null when the region cannot be made: the loop then skips the trigger pass, while
  // requests are still answered.
  g_engine.rgn = nullptr;
  void* p = mem_usr_share_owner_map(&g_rgn_desc);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, LINE_NO_RGN, SEVERITY_1, "log region not created");
    return;
  }
  g_rgn = p;
  memset(p, 0, RGN_CLEARED);
  g_engine.alrt_tag = LOG_LOG_ALRT_TAG;
  g_engine.trgr_tag = LOG_LOG_TRGR_TAG;
  g_engine.log = mon_log_add_local;
  g_engine.rgn = static_cast<uint8_t*>(p);
  mon_alrt_trgr_load(&g_engine);
  mon_trgr_hist_reset(&g_engine);
  // Marked valid last, after the triggers are loaded and their history reset, so that readers do
  // not take up a half-built region.
  mem_usr_share_is_valid(&g_rgn_desc);
}

void log_task_init() {
  iop_ap_intf_init();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iohub_d_pkt_reset_mapping();
  iohub_cnfg_intf_reset_mapping();
  *pvt_intf_desc.slot = nullptr;
  prx_intf_reset_mapping();
  iop_zok_cnfg_init();
  mon_log_init_shr();
  // The store is not read here: the event waits until log_task_main reaches its loop.
  tsk_usr_send_evnt(LOG_TASK, EVNT_LOAD);
  iop_arfrm_cnfg_load_cache();
}

void log_dyn_init() {
  fil_usr_dyn_linker();
  log_task_init();
}

uint32_t units_online() {
  SYS_enter_krnl();
  const uint32_t r = HWM_pvg_hsdb_get_lrus_online();
  SYS_exit_krnl();
  return r;
}

// An add request: 0 stored (or dropped while booting), 1 when the request is not sound.
int32_t handle_add(const uint8_t* m) {
  mon_log_hdr h{utl_get_le16(m + ADD_ID), m[ADD_COUNT], m[ADD_KIND], utl_get_le32(m + ADD_TIME)};
  uint32_t vals[MON_LOG_MAX_VALS];
  // Reads the fixed number of slots and not the sender's count, so a count out of range cannot
  // lead past the message before it is refused below.
  for (uint32_t i = 0; i < MON_LOG_MAX_VALS; ++i) vals[i] = utl_get_le32(m + ADD_VALS + 4 * i);
  if (h.count > MON_LOG_MAX_VALS) return 1;
  return static_cast<int32_t>(mon_log_add(&g_store, m[ADD_MASK], &h, vals, m + ADD_TYPES));
}

// A block changed in the registry: read again, holding the log's lock when it can be had soon.
void handle_notice(const uint8_t* m) {
  const uint32_t tag = utl_get_le32(m + 4);
  if (tag < MON_LOG_BLK_TAG || tag >= MON_LOG_BLK_TAG + MON_LOG_BLKS) return;
  const bool locked = tsk_usr_reserve_smphr(LOG_SMPHR, LOG_SMPHR_MS) == 0;
  mon_log_blk_reload(&g_store, tag);
  // After a timeout the block was reloaded all the same, but a semaphore not taken must not be
  // released.
  if (locked) tsk_usr_release_smphr(LOG_SMPHR);
}

void handle_query(uint16_t op, const uint8_t* m, uint32_t sender) {
  uint8_t rec[MON_LOG_REC_SIZE] = {};
  // The section is at byte 8 for each query. Bytes 4 to 7 hold a 32-bit index for OP_NTH, but a
  // block and an offset for next and previous, as the last reply gave them in its bytes 8 and 10.
  const uint32_t section = m[8];
  uint32_t r = MON_LOG_NOT_FOUND;
  switch (op) {
    case OP_NTH: r = mon_log_get_nth(&g_store, section, utl_get_le32(m + 4), rec); break;
    case OP_FIRST: r = mon_log_get_first(&g_store, section, rec); break;
    case OP_LAST: r = mon_log_get_last(&g_store, section, rec); break;
    case OP_NEXT: r = mon_log_get_next(&g_store, section, utl_get_le16(m + 4), utl_get_le16(m + 6), rec); break;
    default: r = mon_log_get_prev(&g_store, section, utl_get_le16(m + 4), utl_get_le16(m + 6), rec); break;
  }
  if (r == MON_LOG_FOUND) reply(sender, 0, rec, sizeof rec);
  else reply(sender, 1, nullptr, 0);
}

void drain_queue() {
  uint8_t m[LOG_MSG_SIZE];
  uint32_t sender = 0;
  // Bounded, so that a steady sender cannot keep the loop from its trigger pass.
  for (uint32_t i = 0; i < 1024; ++i) {
    // A message shorter than the buffer then reads as zeros and not as the rest of the one before.
    memset(m, 0, sizeof m);
    // A request (its sender waits for the reply) is taken like a message.
    const uint32_t got = tsk_usr_get_msg(m, &sender);
    if (got != TSK_OK && got != TSK_RQST_RCVD) return;
    log_handle_msg(m, sender);
  }
}

}  // namespace

extern "C" mon_log_store* log_store_get(void) { return &g_store; }
extern "C" mon_engine* log_engine_get(void) { return &g_engine; }

extern "C" bool log_runs_engine(uint32_t lru, uint32_t online) {
  // The first of PFD1, PFD2 and MFD1 that is online runs the triggers, so an event is not logged
  // twice. With online 0x6 PFD2 runs them, and MFD1 does not, since 0x6 & 0x3 is 2.
  return lru == LRU_PFD1 || (lru == LRU_PFD2 && !(online & 0x1)) || (lru == LRU_MFD1 && !(online & 0x3));
}

extern "C" void mon_log_add_local(uint16_t id, uint8_t mask, uint8_t kind, uint8_t n, const uint32_t* values,
                                  const uint8_t* types) {
  uint32_t t = 0;
  SYS_get_date_time(&t);
  mon_log_hdr h{id, n, static_cast<uint8_t>(kind | 0x80), t};
  // Waits at most 300 ms; after that the record is stored without the semaphore and not lost.
  const bool locked = tsk_usr_reserve_smphr(LOG_SMPHR, LOG_SMPHR_MS) == 0;
  mon_log_add(&g_store, mask, &h, values, types);
  if (locked) tsk_usr_release_smphr(LOG_SMPHR);
}

extern "C" void log_handle_msg(const uint8_t* m, uint32_t sender) {
  const uint16_t op = utl_get_le16(m);
  switch (op) {
    case LOG_MSG_REG_NOTICE: handle_notice(m); break;
    case OP_ADD: reply(sender, handle_add(m), nullptr, 0); break;
    case OP_NTH:
    case OP_FIRST:
    case OP_LAST:
    case OP_NEXT:
    case OP_PREV: handle_query(op, m, sender); break;
    // Clear, save and the registry notice send no reply, unlike adds and queries.
    case OP_CLEAR: mon_log_store_clear(&g_store); break;
    case OP_SAVE: mon_log_save_to_card(&g_store); break;
    default: break;
  }
}

extern "C" void log_task_main(void) {
  log_dyn_init();
  g_lru = SYS_get_this_lru();
  while (tsk_usr_get_run_state(IOP_B_TASK) == 0 || tsk_usr_get_run_state(IOP_C_TASK) == 0) tsk_usr_suspend(POLL_MS);
  // Reported only once tasks 26 and 27 both have a run state other than 0.
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    // Comes before the other two, so that a trigger or a request of the same wake meets a filled
    // store.
    if (bits & EVNT_LOAD) mon_log_store_load(&g_store);
    // The units online are asked for at each tick, so the trigger pass moves to another display
    // when one drops out.
    if ((bits & EVNT_TICK) && g_engine.rgn && log_runs_engine(g_lru, units_online())) mon_alrt_trgr_run(&g_engine);
    if (bits & EVNT_MSG) drain_queue();
  }
}
