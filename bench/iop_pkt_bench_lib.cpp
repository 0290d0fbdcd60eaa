// The task library of the packet-store benchmark: one task that makes store C as its I/O process
// would (owner mapping, slot map, two stored packets), and on each run event reads each packet
// 1000 times with the client's whole-packet read, then 1000 times takes the store's semaphore,
// copies the same bytes with memcpy and gives it back, and hands both times and whether both
// copies came out equal to the stored bytes to the benchmark program (iop_bench_result).
#include <time.h>

#include <cstring>

#include "iohub_pkt_intf.h"
#include "mem_pvg.h"
#include "tsk_usr.h"

extern "C" void iop_bench_result(uint32_t size, double read_ns, double copy_ns, bool same);

namespace {

enum : uint32_t {
  TASK = 16,
  PROC = 16,
  EV_START = 0x10,
  EV_RUN = 0x100,
  CALLS = 1000,
};

struct pkt {
  uint16_t id, size;
};
const pkt PKTS[] = {{538, 8}, {700, 1300}};

void* g_owner = nullptr;
const mem_usr_share_desc OWNER = {IOHUB_C_PKT_PATH, MEM_USR_SHARE_PRODUCER, IOHUB_C_PKT_SIZE, 0, &g_owner};
const uint8_t* g_src[2] = {};

double now_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// Store C with every id in a slot of its own but the five without one, the two packets stored valid.
bool make_store() {
  uint8_t* d = static_cast<uint8_t*>(mem_usr_share_owner_map(&OWNER));
  if (!d || reinterpret_cast<intptr_t>(d) < 0) return false;
  const iohub_pkt_layout& l = IOHUB_C_PKT_LAYOUT;
  uint16_t slot = 0;
  for (uint32_t id = 0; id < l.ids; ++id) {
    bool none = id == 22 || id == 23 || id == 54 || id == 862 || id == 905;
    uint16_t v = none ? static_cast<uint16_t>(IOHUB_PKT_NO_SLOT) : slot++;
    memcpy(d + l.slot_of_id + 2 * id, &v, 2);
  }
  uint32_t at = 0;
  for (uint32_t i = 0; i < 2; ++i) {
    uint16_t s;
    memcpy(&s, d + l.slot_of_id + 2 * PKTS[i].id, 2);
    auto* desc = reinterpret_cast<iohub_pkt_desc*>(d + l.desc + IOHUB_PKT_DESC_SIZE * s);
    auto* sts = reinterpret_cast<iohub_pkt_slot_sts*>(d + l.status + IOHUB_PKT_STS_SIZE * s);
    desc->size = PKTS[i].size;
    desc->data_ofst = at;
    desc->period_ms = 0;
    sts->state = 1;
    sts->stored = 1;
    sts->cur_size = PKTS[i].size;
    g_src[i] = d + l.data + at;
    memset(d + l.data + at, 0x5A + i, PKTS[i].size);
    at += PKTS[i].size;
  }
  mem_usr_share_hdr_of(d)->not_valid = 0;
  return true;
}

// The floor's copy: the store's semaphore held around a memcpy of the stored bytes.
bool copy_under_smphr(uint8_t* buf, const uint8_t* src, uint32_t size) {
  if (tsk_usr_reserve_smphr(IOHUB_C_PKT_SMPHR, IOP_PKT_SMPHR_TIMEOUT_MS) != TSK_OK) return false;
  memcpy(buf, src, size);
  asm volatile("" : : "r"(buf) : "memory");
  tsk_usr_release_smphr(IOHUB_C_PKT_SMPHR);
  return true;
}

void run_rounds() {
  static uint8_t read_buf[1300], copy_buf[1300];
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t size = PKTS[i].size;
    memset(read_buf, 0, sizeof read_buf);
    memset(copy_buf, 0, sizeof copy_buf);
    double t0 = now_ns();
    uint32_t ok = 0;
    for (uint32_t c = 0; c < CALLS; ++c) ok += iohub_c_pkt_get(PKTS[i].id, read_buf);
    double t1 = now_ns();
    uint32_t copied = 0;
    for (uint32_t c = 0; c < CALLS; ++c) copied += copy_under_smphr(copy_buf, g_src[i], size);
    double t2 = now_ns();
    const double calls = CALLS;
    const bool same = memcmp(read_buf, g_src[i], size) == 0 && memcmp(copy_buf, g_src[i], size) == 0;
    iop_bench_result(ok == CALLS && copied == CALLS ? size : 0, (t1 - t0) / calls, (t2 - t1) / calls, same);
  }
}

void bench_main() {
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  bool ok = make_store();
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if ((bits & EV_RUN) && ok) run_rounds();
    if ((bits & EV_RUN) && !ok) iop_bench_result(0, 0, 0, false);
  }
}

const int32_t TASK_IDS[] = {TASK};

tsk_desc_type bench_desc() {
  tsk_desc_type d{};
  d.entry = bench_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = 4096;
  d.data_addr = 0x60400000;
  d.data_size = 8192;
  d.prio = 10;
  d.ovr_prio = 10;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.cls = 4;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "Packet reader";
  return d;
}

const tsk_desc_type DESCS[] = {bench_desc()};

}  // namespace

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iop_bench_hdr;
const tsk_hdr_type tsk_iop_bench_hdr = {TSK_HDR_MAGIC, PROC, 1, TASK, TASK_IDS, DESCS, "8.20au", "BENCH", "iop_bench"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_iop_bench_hdr;
}
