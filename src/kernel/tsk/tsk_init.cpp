// Kernel tables built from process headers, the kernel's own process header, task 0 and the
// reset and first dispatch of the task kernel.
#include <atomic>
#include <cstring>

#include "fil_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "plat_thread.h"
#include "sim_host.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_sch_starts.h"
#include "utl_hooks.h"
#include "utl_rpt.h"

static const char SRC[] = "tsk_init";

enum : uint32_t {
  STK_LOW = 0x60000000u,
  STK_HIGH = 0x61A80000u,
  STK_ALLOC_BASE = 12501,
  STK_ALLOC_STEP = 0x20000,
  MSG_POOL_SIZE = 819196,
  ASPACE_SLOT = 0x2000000,
};

tsk_tcb_type* tsk_tcb;
tsk_mon_type tsk_mon[TSK_TSK_CNT];
tsk_desc_type tsk_desc_tbl[TSK_TSK_CNT];
bool tsk_desc_used[TSK_TSK_CNT];
tsk_thrd_type tsk_thrd[TSK_TSK_CNT];

static char g_names[TSK_TSK_CNT][TSK_NAME_MAX];
static uint8_t g_allow[TSK_TSK_CNT][TSK_TSK_CNT];
static uint8_t g_queued[TSK_TSK_CNT][TSK_TSK_CNT];
static tsk_quota_type g_quotas[TSK_TSK_CNT][TSK_TSK_CNT];
static tsk_msg_fltr_type g_fltrs[TSK_TSK_CNT];
static uint8_t* g_pool;          // message pool in the kernel's table region
static uint32_t g_pool_used;

// ---- filters ----

static uint32_t class_of(uint32_t id) { return id < TSK_TSK_CNT && tsk_desc_used[id] ? tsk_desc_tbl[id].cls : 0; }

bool tsk_passes_filter(const tsk_msg_fltr_type* f, uint32_t code, uint32_t sender) {
  uint32_t cls = class_of(sender);
  for (uint32_t i = 0; i < f->rng_cnt; ++i) {
    const tsk_fltr_rng_type& r = f->rng[i];
    if (code < r.lo || code > r.hi) continue;
    if (cls & r.cls_mask) return true;
    for (uint32_t k = 0; k < r.id_cnt; ++k)
      if (r.ids[k] == static_cast<int32_t>(sender)) return true;
    return false;
  }
  return (cls & f->dflt_mask) != 0;
}

// ---- the kernel's own process ----

static tsk_desc_type krnl_desc(tsk_entry_type entry, uint32_t stk, uint32_t msg_size, uint8_t prio, uint8_t ovr,
                               uint32_t share, int32_t run, uint32_t phase, uint32_t period, uint32_t window,
                               const char* name) {
  tsk_desc_type d{};
  d.entry = entry;
  d.stk_addr = static_cast<int32_t>(stk);
  d.stk_size = 4096;
  d.msg_size = msg_size;
  d.prio = prio;
  d.ovr_prio = ovr;
  d.flags = TSK_DESC_KRNL;
  d.cpu_share = share;
  d.longest_run = run;
  d.phase = phase;
  d.period = period;
  d.window = window;
  d.cls = 2;
  d.svc_mask = TSK_SVC_ALL;
  d.name = name;
  return d;
}

static const int32_t KRNL_IDS[] = {21, 22, 23, 24, 25, 48, 52, 42, 36, 37};
static const tsk_desc_type KRNL_DESCS[] = {
    krnl_desc(fil_jffs_mngr_main, 0x60780000, 0, 46, 99, 500, 10000, 0, 5000, 5000, "fil jffs mngr"),
    krnl_desc(fil_main, 0x60800000, 0, 45, 67, 500, 10000, 0, 1000, 1000, "fil_manager"),
    krnl_desc(hwm_bkgd_main, 0x61380000, 0, 49, 102, 50, 20000, 0, 500, 1000, "hwm_bkgd"),
    krnl_desc(hwm_hsdb_man, 0x60900000, 4, 1, 54, 1950, 5000, 0, 10, 20, "hwm_hsdb_man"),
    krnl_desc(hwm_main, 0x60980000, 4, 11, 53, 195, 2000, 20, 25, 25, "hwm_main"),
    krnl_desc(IOP_sk_main, 0x61900000, 4, 2, 55, 290, 2000, 20, 5, 5, "IOP_sk_main"),
    krnl_desc(SIM_rqst_main, 0x61100000, 0, 48, 56, 3000, 5000, 505, 10, 10, "SIM_RQST main"),
    krnl_desc(sys_integrity_main, 0x61180000, 0, 35, 98, 100, 180000, 0, 1000, 1000, "SYS Integrity"),
    krnl_desc(tsk_proc_loader_main, 0x60F00000, 0, 13, 66, 390, 10000, 0, 0, 100, "TSK proc loader"),
    krnl_desc(tsk_proc_mngr_main, 0x60F80000, 0, 12, 65, 390, 10000, 0, 0, 100, "TSK proc mngr"),
};

extern "C" const tsk_hdr_type tsk_krnl_hdr = {
    TSK_HDR_MAGIC, 0, 10, 0, KRNL_IDS, KRNL_DESCS, "8.20au", "417-K4853-6A", "KVR KERNEL",
};
extern "C" const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_krnl_hdr;

std::atomic<uint32_t> tsk_bkgd_look_ms{5000};
std::atomic<uint32_t> tsk_bkgd_looks{0};

// The background task runs whenever nothing else is ready.
static void tsk_bkgd_mngr(void) {
  uint32_t s = tsk_lock();
  TSK_sch_starts.fetch_add(1);
  TSK_sch_running = 1;
  tsk_sch_started = true;
  tsk_unlock(s);
  TSK_pvg_send_evnt(42, TSK_EVNT_START);
  // Every five seconds a look at the unit-model register: a new model restarts the displays
  // (through the process manager: this task may never wait).
  int32_t model = -1;
  for (;;) {
    tsk_unit_model_watch(&model);
    tsk_bkgd_looks.fetch_add(1);
    tsk_win_idle_sleep(tsk_bkgd_look_ms.load());
  }
}

static tsk_desc_type bkgd_desc() {
  tsk_desc_type d = krnl_desc(tsk_bkgd_mngr, 0, 0, 255, 255, TSK_SHARE_UNLIMITED, -1, 0, 0, 0, "tsk_bkgd_mngr");
  return d;
}

// ---- loading a header ----

// `bytes` of the pool, in whole words, starting at a multiple of `align` (a power of two).
static uint8_t* pool_carve(uint32_t bytes, uint32_t align = 4) {
  const uint32_t start = (g_pool_used + align - 1) & ~(align - 1);
  bytes = (bytes + 3) & ~3u;
  if (start + bytes > MSG_POOL_SIZE) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "message pool overrun");
    return nullptr;
  }
  uint8_t* p = g_pool + start;
  g_pool_used = start + bytes;
  return p;
}

static void copy_filter(uint32_t d, tsk_desc_type& copy) {
  const tsk_msg_fltr_type* src = copy.fltr;
  tsk_msg_fltr_type& f = g_fltrs[d];
  f = *src;
  // The ranges hold a pointer: after an odd count of listed tasks before them, a word's
  // alignment is not theirs.
  auto* rng = reinterpret_cast<tsk_fltr_rng_type*>(
      pool_carve(sizeof(tsk_fltr_rng_type) * src->rng_cnt, alignof(tsk_fltr_rng_type)));
  if (!rng) return;
  for (uint32_t i = 0; i < src->rng_cnt; ++i) {
    rng[i] = src->rng[i];
    if (rng[i].id_cnt && rng[i].ids) {
      auto* ids = reinterpret_cast<int32_t*>(pool_carve(4u * rng[i].id_cnt));
      if (!ids) return;
      memcpy(ids, src->rng[i].ids, 4u * rng[i].id_cnt);
      rng[i].ids = ids;
    }
  }
  f.rng = rng;
  copy.fltr = &f;
}

static void copy_queue(uint32_t d, tsk_desc_type& copy) {
  uint32_t n = copy.quota_cnt < TSK_TSK_CNT ? copy.quota_cnt : TSK_TSK_CNT;
  if (copy.quotas) memcpy(g_quotas[d], copy.quotas, n * sizeof(tsk_quota_type));
  copy.quotas = g_quotas[d];
  copy.quota_cnt = static_cast<uint8_t>(n);
  copy.allowance = g_allow[d];
  copy.queued = g_queued[d];
  // Each slot is the sender word and the message, rounded up to a 4-byte boundary.
  copy.queue = pool_carve(copy.q_depth * ((copy.msg_size + 4 + 3) & ~3u));
  if (copy.fltr) copy_filter(d, copy);
}

static bool map_region(uint32_t aspace, uint32_t virt, uint32_t size, uint32_t* host) {
  mem_map_req req{};
  req.aspace = static_cast<uint8_t>(aspace);
  req.virt = virt;
  req.size = size;
  req.attr = 0xFF0;
  req.options = MEM_MAP_ALLOC;
  if (mem_map_region(&req) != 0) return false;
  *host = req.phys;
  return true;
}

// Places the stack and data region of a descriptor copy in simulated memory; false when the
// task has no memory to run in.
static bool map_task_memory(uint32_t d, uint32_t proc_idx, tsk_desc_type& copy) {
  int32_t stk = copy.stk_addr;
  if (stk != TSK_STK_ALLOCATE && (static_cast<uint32_t>(stk) < STK_LOW || static_cast<uint32_t>(stk) > STK_HIGH)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "task stack outside the stack area");
    return false;
  }
  uint32_t virt = stk == TSK_STK_ALLOCATE ? (d + STK_ALLOC_BASE) * STK_ALLOC_STEP : static_cast<uint32_t>(stk);
  // A task library's code lived in the 32 MB slot of its process, which names its address space.
  uint32_t aspace = mem_addr_space_of(proc_idx * ASPACE_SLOT);
  uint32_t host = 0;
  if (!map_region(aspace, virt, copy.stk_size, &host)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "task stack not mapped");
    return false;
  }
  if (copy.flags & TSK_DESC_KRNL) {
    copy.stk_addr = static_cast<int32_t>(host);
    copy.data_addr = host;
    copy.data_size = copy.stk_size;
    return true;
  }
  if (!copy.data_addr) return true;   // reported when the control block is created
  if (!map_region(aspace, copy.data_addr, copy.data_size, &host)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "task data region not mapped");
    return false;
  }
  copy.stk_addr = static_cast<int32_t>(host);
  copy.data_addr = host;
  return true;
}

static void load_task(uint32_t d, uint32_t proc_idx, const tsk_desc_type& src, bool reload) {
  tsk_desc_type& copy = tsk_desc_tbl[d];
  if (reload) {
    copy.entry = src.entry;
  } else {
    copy = src;
    memset(g_names[d], 0, TSK_NAME_MAX);
    if (src.name) strncpy(g_names[d], src.name, TSK_NAME_MAX - 1);
    copy.name = g_names[d];
    if (copy.q_depth) copy_queue(d, copy);
    // A task whose memory could not be placed is not created: it would write where nothing is.
    if (!map_task_memory(d, proc_idx, copy)) {
      tsk_desc_used[d] = false;
      return;
    }
  }
  tsk_desc_used[d] = true;
  uint32_t s = tsk_lock();
  tsk_create_tcb(d);
  tsk_unlock(s);
}

extern "C" void tsk_load_hdr(uint32_t idx, const tsk_hdr_type* hdr) {
  if (idx >= TSK_PROC_CNT || !hdr) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad process index");
    return;
  }
  tsk_proc_rec_type& p = tsk_proc[idx];
  if (p.live > 0 && idx != 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "process still has live tasks");
    return;
  }
  plat_own_code_add(hdr);
  uint32_t n = hdr->tsk_cnt & 0xFF;
  if (n > TSK_TSK_CNT) n = TSK_TSK_CNT;
  uint32_t s = tsk_lock();
  p.hdr = *hdr;
  memset(p.ids, 0, sizeof p.ids);
  if (hdr->tsk_ids) memcpy(p.ids, hdr->tsk_ids, n * 4);
  p.hdr.tsk_ids = p.ids;
  p.status = TSK_PROC_LOADED;
  tsk_unlock(s);
  bool reload = p.restarts != 0;
  for (uint32_t i = 0; i < n; ++i) {
    int32_t d = p.ids[i];
    if (d < 0 || d >= TSK_TSK_CNT || !hdr->descs) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad task id in process header");
      continue;
    }
    load_task(static_cast<uint32_t>(d), idx, hdr->descs[i], reload);
  }
}

// ---- reset and first dispatch ----

// ---- the fault report's view of the task kernel ----

static bool rpt_caller(uint32_t* id, const char** name, uint32_t* ms_timer) {
  tsk_tcb_type* t = TSK_sch_running ? tsk_running() : nullptr;
  if (!t) return false;
  *id = t->id;
  *name = t->desc ? t->desc->name : nullptr;
  *ms_timer = tsk_ms_counter;
  return true;
}

static void rpt_kill(int32_t err, const void* rec) { TSK_pvg_kill_process(TSK_PROC_CALLER, 1, err, rec); }

static_assert(TSK_TSK_CNT <= UTL_RPT_TASK_MAX);
[[maybe_unused]] static const bool g_rpt_hooked = (utl_rpt_set_task_hooks(rpt_caller, rpt_kill), true);

extern "C" void tsk_reset(void) {
  tsk_win_reset();
  uint32_t s = tsk_lock();
  if (!tsk_tcb) {
    auto* region = static_cast<uint8_t*>(plat_simmem_map(MEM_KRNL_TBL_ADDR, MEM_KRNL_TBL_SIZE));
    tsk_tcb = reinterpret_cast<tsk_tcb_type*>(region);
    g_pool = region + ((sizeof(tsk_tcb_type) * TSK_TSK_CNT + 4096 + 4095) & ~4095u);
  }
  static_assert(sizeof(tsk_tcb_type) * TSK_TSK_CNT + 8192 + MSG_POOL_SIZE < MEM_KRNL_TBL_SIZE);
  memset(static_cast<void*>(tsk_tcb), 0, sizeof(tsk_tcb_type) * TSK_TSK_CNT);
  memset(tsk_mon, 0, sizeof tsk_mon);
  memset(static_cast<void*>(tsk_desc_tbl), 0, sizeof tsk_desc_tbl);
  memset(tsk_desc_used, 0, sizeof tsk_desc_used);
  memset(g_fltrs, 0, sizeof g_fltrs);
  g_pool_used = 0;
  TSK_sch_running = 0;
  tsk_sch_started = false;
  tsk_cur_proc = 0;
  tsk_rdy_link_set(&tsk_rdy_head, nullptr);
  tsk_dispatched = false;
  tsk_proc_reset();
  tsk_sem_reset();
  tsk_timr_reset();
  tsk_ms_counter = 0;
  tsk_in_tick = false;
  // Task 0's stack is an area of the kernel's own tables.
  tsk_desc_tbl[0] = bkgd_desc();
  uint32_t stk0 = mem_krnl_addr(g_pool) - 4096;
  tsk_desc_tbl[0].stk_addr = static_cast<int32_t>(stk0);
  tsk_desc_tbl[0].data_addr = stk0;
  tsk_desc_tbl[0].data_size = 4096;
  strncpy(g_names[0], "tsk_bkgd_mngr", TSK_NAME_MAX - 1);
  tsk_desc_tbl[0].name = g_names[0];
  tsk_desc_used[0] = true;
  tsk_create_tcb(0);
  tsk_unlock(s);
  // Ticks start only on the cleared tables: none may run on the previous start's.
  tsk_win_start_timer();
}

extern "C" void tsk_boot_dispatch(void) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* t0 = &tsk_tcb[0];
  tsk_start(t0);
  t0->state = TSK_ST_READY;
  tsk_rdy_insert(t0);
  tsk_dispatch(nullptr);
  tsk_unlock(s);
}
