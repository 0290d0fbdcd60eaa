// The Ethernet device: the driver of up to four fast-Ethernet controllers in their simplified
// memory model. Each port has a control block, a ring of 150 receive descriptors and a pool of
// 140 transmit blocks kept as a circular doubly linked list in kernel memory; the host plays the
// controllers (SIM_ethr_cmd, SIM_ethr_rx) straight in that memory. The driver queues frames by
// priority, hands the queue to the command unit, takes received frames off the ring, keeps byte
// counters, reads the controllers' statistics and runs the loopback self-test.
#include <cstring>

#include "hwm_ethr_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_simmem.h"
#include "sim_host.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_err.h"
#include "utl_rpt.h"

// Frames move through memory shared with the simulated controllers, steered by status bits and
// links. A send takes a pool block, fills it and links it into the port's queue, which goes to the
// controller in batches, either right after queueing or from the poll. A receive hands out
// pointers into the ring, and the caller must give the descriptor back before it can be filled
// again. An empty receive arms the poll, which sends the bus task one event when a frame waits.
// hwm_ethr_init must run first; later sends and receives retry a failed port.
static const char SRC[] = "hwm_ethr";

hwm_ethr_csr_type hwm_ethr_csr_data[HWM_ETHR_PORT_CNT];

namespace {

// The device's memory: statistics areas, receive rings and transmit pools of the four ports.
enum : uint32_t {
  ETHR_MEM_ADDR = 0x5D000000u,
  ETHR_MEM_SIZE = 0x200000u,
  STATS_OFS = 0,
  // The statistics areas lie below this offset, so the four of them must fit in 0x400 bytes, 256
  // for each port.
  RFD_OFS = 0x400,
  RFD_BYTES = HWM_ETHR_RFD_CNT * sizeof(hwm_ethr_rfd_type),
  TCB_OFS = RFD_OFS + HWM_ETHR_PORT_CNT * RFD_BYTES,
  TCB_BYTES = HWM_ETHR_TCB_CNT * sizeof(hwm_ethr_tcb_type),
  MEM_END = TCB_OFS + HWM_ETHR_PORT_CNT * TCB_BYTES,
  INT_MASK = 0xCE,
  THRESHOLD = 0xE0,
  // A receive that finds nothing this long after the last reception tries to resume the receive
  // unit, even when no stall was recorded.
  RX_IDLE_MS = 9,
  DUMP_CHECKS = 201,
  LPBK_TYPE = 0x9000,
  LPBK_MS = 100,
  LPBK_POLL_MS = 4,
};
const int32_t ERR_REINIT = -45;
static_assert(MEM_END <= ETHR_MEM_SIZE);

// Three vendor bytes: a locally administered address.
const uint8_t VENDOR[3] = {0x02, 0x4B, 0x56};

const uint8_t CONFIG_BYTES[24] = {0x16, 0x0E, 0x00, 0x00, 0x7F, 0x80, 0x10, 0x03, 0x01, 0x00, 0x26, 0x00,
                                  0x60, 0x00, 0xF2, 0xC8, 0x00, 0x40, 0xF2, 0xC4, 0x3F, 0x05, 0x00, 0x00};

// The waiting blocks are an unbroken run of the circular pool, from q_head along the links to
// q_tail. q_cnt is zero exactly when both pointers are null; code that changes one must change the
// others under the interrupt lock.
struct port_rec {
  uint8_t mac[6];
  int32_t err;                 // 0 healthy, else the last initialisation's error
  uint32_t attempts;
  uint32_t init_time;
  // Bits gather here from the poll and stay set, except the RNR bit, which resume_rx clears when
  // it restarts the unit.
  uint16_t acc_sts;            // every status word seen
  uint32_t last_rx;            // last reception or receive-unit stall
  bool first_tx;               // the next send is the first after an initialisation
  hwm_ethr_rfd_type* rx_head;
  hwm_ethr_rfd_type* rx_tail;
  // Cursor into the pool. The block it points to is free only while its DONE bits are set.
  hwm_ethr_tcb_type* next_free;
  hwm_ethr_tcb_type* q_head;
  hwm_ethr_tcb_type* q_tail;
  uint8_t q_cnt;
  bool cu_free;
};

// Null until the memory is mapped. The send, receive, poll, statistics and loopback calls test it
// before they touch a ring or pool.
uint8_t* g_mem;
port_rec g_port[HWM_ETHR_PORT_CNT];
uint32_t g_port_cnt;
bool g_poll_armed;
uint8_t g_pattern[HWM_ETHR_LPBK_LEN];

hwm_ethr_stats_type* stats(uint32_t p) {
  return reinterpret_cast<hwm_ethr_stats_type*>(g_mem + STATS_OFS + p * HWM_ETHR_STATS_SIZE);
}
hwm_ethr_rfd_type* rfd(uint32_t p, uint32_t i) {
  return reinterpret_cast<hwm_ethr_rfd_type*>(g_mem + RFD_OFS + p * RFD_BYTES) + i;
}
hwm_ethr_tcb_type* tcb(uint32_t p, uint32_t i) {
  return reinterpret_cast<hwm_ethr_tcb_type*>(g_mem + TCB_OFS + p * TCB_BYTES) + i;
}
// Links hold 32-bit addresses of the simulated memory, not host pointers. Follow a link through
// at() and store one through addr().
template <typename T>
T* at(uint32_t addr) {
  return static_cast<T*>(plat_simmem_ptr(addr));
}
uint32_t addr(const void* p) { return plat_simmem_addr(p); }
hwm_ethr_tcb_type* next_of(const hwm_ethr_tcb_type* b) { return at<hwm_ethr_tcb_type>(b->link); }
hwm_ethr_tcb_type* prev_of(const hwm_ethr_tcb_type* b) { return at<hwm_ethr_tcb_type>(b->prev); }

bool map_memory() {
  if (!g_mem) g_mem = static_cast<uint8_t*>(plat_simmem_map(ETHR_MEM_ADDR, ETHR_MEM_SIZE));
  return g_mem != nullptr;
}

// Both registers are written before the hook runs, because the host acts on them inside that call.
// Without a hook the registers are just written.
void ctrl_cmd(uint32_t p, uint8_t cmd, uint32_t gen_ptr) {
  hwm_ethr_csr_data[p].gen_ptr = gen_ptr;
  hwm_ethr_csr_data[p].cmd = cmd;
  if (SIM_ethr_cmd) SIM_ethr_cmd(p);
}

// Kernel semaphores 82 (reception) and 83 (transmission), taken in that order.
struct sem_hold {
  uint32_t n;
  bool held = false;
  explicit sem_hold(uint32_t sem) : n(sem) { tsk_smphr_take_for_task(n, -1, &held); }
  ~sem_hold() { tsk_smphr_give_for_task(n, held); }
  sem_hold(const sem_hold&) = delete;
  sem_hold& operator=(const sem_hold&) = delete;
};

void station_address(uint32_t p, uint8_t* out) {
  // Bits above the low 24 are added back in twice, and then just the low three bytes are used. A
  // register value of 0x12345 on port 1 gives 0x1234501, then 0x1234502, then 0x1234503, so the
  // address ends in 23 45 03.
  uint32_t v = static_cast<uint32_t>(HWM_pvg_read_reg(HWM_REG_SYS_ID)) * 256u + p;
  v += v >> 24;
  v += v >> 24;
  memcpy(out, VENDOR, 3);
  out[3] = static_cast<uint8_t>(v >> 16);
  out[4] = static_cast<uint8_t>(v >> 8);
  out[5] = static_cast<uint8_t>(v);
}

void tcb_reset(hwm_ethr_tcb_type* b) {
  // DONE makes the block count as free until queue_tcb clears the status.
  b->status = HWM_ETHR_DONE;
  b->cmd = HWM_ETHR_OP_TX;
  b->threshold = THRESHOLD;
  b->tbd_cnt = 0;
  b->type[0] = b->type[1] = 0;
}

// ---- the transmit queue ----

// Hands the queue to the command unit (interrupt lock held): 35 blocks when 40 or more wait,
// else all of them.
void start_queue_locked(uint32_t p) {
  port_rec& r = g_port[p];
  if (!r.cu_free || !r.q_head || !r.q_cnt) return;
  // With 45 waiting, 35 go, 10 stay and the block after the thirty-fifth becomes the head. With 39
  // waiting, all 39 go and the queue is empty.
  uint32_t n = r.q_cnt >= HWM_ETHR_Q_BATCH_MIN ? static_cast<uint32_t>(HWM_ETHR_Q_BATCH) : r.q_cnt;
  hwm_ethr_tcb_type* first = r.q_head;
  hwm_ethr_tcb_type* last = first;
  for (uint32_t i = 1; i < n; ++i) last = next_of(last);
  // The mark stops the command unit here. Without it the unit would follow the circular links into
  // blocks that are still waiting or free.
  last->cmd |= HWM_ETHR_S;
  r.q_cnt = static_cast<uint8_t>(r.q_cnt - n);
  if (r.q_cnt) {
    r.q_head = next_of(last);
  } else {
    r.q_head = r.q_tail = nullptr;
  }
  r.cu_free = false;
  ctrl_cmd(p, HWM_ETHR_CMD_CU_START, addr(first));
  // The controller runs synchronously: the unit is free again unless it reports itself active.
  r.cu_free = (hwm_ethr_csr_data[p].status & HWM_ETHR_CU_MASK) != HWM_ETHR_CU_ACTIVE;
}

// The block's own links stay stale afterwards, so link_after must follow at once.
void unlink_tcb(hwm_ethr_tcb_type* b) {
  hwm_ethr_tcb_type* pv = prev_of(b);
  hwm_ethr_tcb_type* nx = next_of(b);
  pv->link = addr(nx);
  nx->prev = addr(pv);
}

void link_after(hwm_ethr_tcb_type* pos, hwm_ethr_tcb_type* b) {
  hwm_ethr_tcb_type* nx = next_of(pos);
  b->link = addr(nx);
  b->prev = addr(pos);
  nx->prev = addr(b);
  pos->link = addr(b);
}

// A free block: the next one of the pool when it is complete, else the least urgent queued one
// when it is less urgent than the new frame. Null when none.
hwm_ethr_tcb_type* take_tcb(uint32_t p, uint8_t prio) {
  port_rec& r = g_port[p];
  uint32_t s = tsk_lock();
  hwm_ethr_tcb_type* b = r.next_free;
  // Just the block at the cursor is tested, not the whole pool. If it is still in use and the tail
  // has priority 7, a frame of priority 3 takes over the tail's block and the frame in it is
  // dropped; another frame of priority 7 gets null.
  if ((b->status & HWM_ETHR_DONE) == HWM_ETHR_DONE) {
    tcb_reset(b);
    r.next_free = next_of(b);
  } else if (r.q_tail && r.q_tail->prio > prio) {
    b = r.q_tail;
    if (--r.q_cnt == 0) {
      r.q_head = r.q_tail = nullptr;
    } else {
      r.q_tail = prev_of(b);
    }
    tcb_reset(b);
  } else {
    b = nullptr;
  }
  tsk_unlock(s);
  return b;
}

// Places a block in the queue by priority (lower first); starts the queue when enough wait.
void queue_tcb(uint32_t p, hwm_ethr_tcb_type* b, uint8_t prio) {
  port_rec& r = g_port[p];
  uint32_t s = tsk_lock();
  hwm_ethr_tcb_type* pos = nullptr;
  if (!r.q_head) {
    r.q_head = r.q_tail = b;
  } else if (r.q_tail->prio <= prio) {
    pos = r.q_tail;
  } else {
    // After the last block not less urgent than this one; never ahead of the head.
    pos = r.q_head;
    // With priorities 1, 3, 5 queued, a new 3 goes behind the old 3, so equal priorities keep
    // their order. With 5, 7 queued, a new 3 goes between them, since the head keeps its place.
    hwm_ethr_tcb_type* cur = r.q_head;
    uint32_t step = 0;
    // The links form a circle, so the bound ends the walk even if the tail is never met; the block
    // then goes behind the tail.
    for (; step < HWM_ETHR_TCB_CNT; ++step) {
      if (cur == r.q_tail) break;
      hwm_ethr_tcb_type* nx = next_of(cur);
      if (nx->prio > prio) break;
      cur = nx;
      pos = cur;
    }
    if (step == HWM_ETHR_TCB_CNT) pos = r.q_tail;
  }
  if (pos) {
    // Blocks taken from the cursor in turn often follow the tail already and need no relinking.
    if (pos->link != addr(b)) {
      // The cursor steps on first; otherwise it would move with the block to its new place in the
      // queue.
      if (r.next_free == b) r.next_free = next_of(b);
      unlink_tcb(b);
      link_after(pos, b);
    }
    if (pos == r.q_tail) r.q_tail = b;
  }
  // From here take_tcb sees the block as in use until the controller marks it done.
  b->status = 0;
  b->prio = prio;
  ++r.q_cnt;
  tsk_unlock(s);
  // A short queue also starts when the timer's low two bits are both set (3, 7, 11 and so on).
  // Otherwise the frame waits for a later send or the poll.
  bool start = r.q_cnt > HWM_ETHR_Q_START_CNT || (TSK_pvg_get_timer() & 3u) == 3u;
  if (start) {
    s = tsk_lock();
    start_queue_locked(p);
    tsk_unlock(s);
  }
}

// ---- initialisation ----

void build_rx_ring(uint32_t p) {
  for (uint32_t i = 0; i < HWM_ETHR_RFD_CNT; ++i) {
    hwm_ethr_rfd_type* d = rfd(p, i);
    d->status = 0;
    d->cmd = 0;
    d->link = addr(rfd(p, (i + 1) % HWM_ETHR_RFD_CNT));
    d->rsvd = 0xFFFFFFFFu;
    d->count = 0;
    d->size = HWM_ETHR_FRAME_MAX;
  }
  // The last descriptor links back to the first, and this mark keeps the receive unit from running
  // round into frames not yet read.
  rfd(p, HWM_ETHR_RFD_CNT - 1)->cmd = HWM_ETHR_S;
  g_port[p].rx_tail = rfd(p, HWM_ETHR_RFD_CNT - 1);
  g_port[p].rx_head = rfd(p, 0);
}

void build_tx_pool(uint32_t p) {
  for (uint32_t i = 0; i < HWM_ETHR_TCB_CNT; ++i) {
    hwm_ethr_tcb_type* b = tcb(p, i);
    memset(b, 0, sizeof *b);
    tcb_reset(b);
    b->link = addr(tcb(p, (i + 1) % HWM_ETHR_TCB_CNT));
    b->prev = addr(tcb(p, (i + HWM_ETHR_TCB_CNT - 1) % HWM_ETHR_TCB_CNT));
  }
  g_port[p].next_free = tcb(p, 0);
}

// Takes no semaphore itself; reinit holds both around it. The attempt is counted and timed before
// anything can fail, so the back-off also covers ports beyond the model's count.
int32_t init_port(uint32_t p) {
  port_rec& r = g_port[p];
  ++r.attempts;
  r.err = 0;
  r.init_time = TSK_pvg_get_timer();
  if (p >= g_port_cnt) return r.err = ERR_INVAL;
  int32_t e = hwm_atu_setup_b(ETHR_MEM_ADDR, ETHR_MEM_ADDR, ETHR_MEM_SIZE);
  if (e != 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "ethr address window");
    return r.err = e;
  }
  hwm_ethr_csr_type& c = hwm_ethr_csr_data[p];
  c.port = 0;
  c.cmd = 0;
  c.int_mask = INT_MASK;
  c.mdi = HWM_ETHR_MDI_INIT1;
  c.mdi = HWM_ETHR_MDI_INIT2;
  ctrl_cmd(p, HWM_ETHR_CMD_LOAD_CU_BASE, 0);
  ctrl_cmd(p, HWM_ETHR_CMD_LOAD_DUMP, addr(stats(p)));
  r.q_head = r.q_tail = nullptr;
  r.q_cnt = 0;
  r.cu_free = true;
  r.first_tx = true;
  build_rx_ring(p);
  ctrl_cmd(p, HWM_ETHR_CMD_RU_START, addr(r.rx_head));
  build_tx_pool(p);
  // No null test is needed: the pool was just built and its blocks are all free. Both set-up
  // blocks have priority 0 and are queued first, so no later frame gets ahead of them.
  hwm_ethr_tcb_type* cfg = take_tcb(p, 0);
  cfg->cmd = HWM_ETHR_OP_CONFIG;
  memcpy(&cfg->tbd, CONFIG_BYTES, sizeof CONFIG_BYTES);
  queue_tcb(p, cfg, 0);
  hwm_ethr_tcb_type* ia = take_tcb(p, 0);
  ia->cmd = HWM_ETHR_OP_ADDR;
  memcpy(&ia->tbd, r.mac, 6);
  queue_tcb(p, ia, 0);
  return 0;
}

// Initialises a port under the back-off rule: fewer than 10 attempts, and attempts x 60 s since
// the last one. 0 healthy, else the port's error.
int32_t reinit(uint32_t p) {
  port_rec& r = g_port[p];
  // After three attempts the next must wait 180 s. At boot the count is zero, so the first runs at
  // once. Nothing but hwm_ethr_init sets the count back, so a port with ten attempts stays down
  // until then.
  if (r.attempts >= HWM_ETHR_INIT_MAX || TSK_pvg_get_timer() - r.init_time < r.attempts * HWM_ETHR_INIT_BACKOFF_MS)
    return r.err ? r.err : ERR_INVAL;
  if (r.attempts == 1) hwm_log_msg(ERR_REINIT, "ethr %i failed. trying reinit\n", static_cast<int>(p));
  sem_hold rx(TSK_HWM_ETHR_RX_SMPHR);
  sem_hold tx(TSK_HWM_ETHR_TX_SMPHR);
  return init_port(p);
}

// ---- reception ----

void resume_rx(uint32_t p) {
  port_rec& r = g_port[p];
  uint16_t ru = hwm_ethr_csr_data[p].status & HWM_ETHR_RU_MASK;
  // Resuming makes sense only when the unit is suspended and the next descriptor to read is empty;
  // a completed one there means frames still wait to be read.
  if (ru == HWM_ETHR_RU_SUSP && !(r.rx_head->status & HWM_ETHR_C)) {
    r.acc_sts = static_cast<uint16_t>(r.acc_sts & ~HWM_ETHR_STS_RNR);
    ctrl_cmd(p, HWM_ETHR_CMD_RU_RESUME, 0);
    r.last_rx = TSK_pvg_get_timer();
  }
}

void recycle(uint32_t p, hwm_ethr_rfd_type* d) {
  port_rec& r = g_port[p];
  d->status = 0;
  d->count = 0;
  // The new stop mark is set before the old one is cleared, so the ring is never without one.
  // Freeing descriptor 0 of a fresh ring moves the mark from 149 to 0, which lets the unit fill
  // 149 and go on to 0.
  d->cmd = HWM_ETHR_S;
  uint32_t s = tsk_lock();
  r.rx_tail->cmd = 0;
  r.rx_tail = d;
  tsk_unlock(s);
  if (r.acc_sts & HWM_ETHR_STS_RNR) resume_rx(p);
}

bool rfd_taken(const hwm_ethr_rfd_type* d) {
  const uint16_t eof = HWM_ETHR_CNT_EOF | HWM_ETHR_CNT_VALID;
  return (d->status & HWM_ETHR_C) && (d->count & eof) == eof;
}

int32_t rcv_locked(uint32_t p, uint8_t** hdr, uint8_t** data) {
  port_rec& r = g_port[p];
  if (SIM_ethr_rx) SIM_ethr_rx(p);
  hwm_ethr_rfd_type* got = nullptr;
  for (uint32_t i = 0; i < HWM_ETHR_RFD_CNT && rfd_taken(r.rx_head); ++i) {
    hwm_ethr_rfd_type* d = r.rx_head;
    // The head moves on before the frame is judged. An accepted descriptor then belongs to the
    // caller until recycled; one with another status is recycled here and the search goes on.
    r.rx_head = at<hwm_ethr_rfd_type>(d->link);
    if (d->status == (HWM_ETHR_DONE | HWM_ETHR_RX_TYPE) ||
        d->status == (HWM_ETHR_DONE | HWM_ETHR_RX_TYPE | HWM_ETHR_RX_NOT_MINE)) {
      got = d;
      break;
    }
    recycle(p, d);
  }
  if (!got) {
    if ((r.acc_sts & HWM_ETHR_STS_RNR) || TSK_pvg_get_timer() - r.last_rx >= RX_IDLE_MS) resume_rx(p);
    return 0;
  }
  // The type is swapped in place for the caller: wire bytes 90 00 become 00 90, which a
  // little-endian read gives as 0x9000.
  uint8_t* t = got->frame + 12;
  uint8_t hi = t[0];
  t[0] = t[1];
  t[1] = hi;
  uint32_t len = got->count & HWM_ETHR_CNT_MASK;
  if (len <= HWM_ETHR_HDR_SIZE || len > HWM_ETHR_FRAME_MAX) {
    recycle(p, got);
    return 0;
  }
  r.last_rx = TSK_pvg_get_timer();
  *hdr = got->frame;
  *data = got->frame + HWM_ETHR_HDR_SIZE;
  return static_cast<int32_t>(len - HWM_ETHR_HDR_SIZE);
}

int32_t send_locked(uint32_t p, const void* data, int32_t length, const uint8_t* hdr, uint8_t prio) {
  port_rec& r = g_port[p];
  if (r.first_tx) {
    hwm_ethr_csr_data[p].mdi = HWM_ETHR_MDI_FIRST_TX;
    r.first_tx = false;
  }
  hwm_ethr_tcb_type* b = take_tcb(p, prio);
  if (!b) return HWM_ETHR_ERR_NO_TCB;
  // Bytes 6 to 11 of the header, the source address, are not read. The type comes in host order
  // and is stored high byte first, so 0x0800 becomes 08 00.
  memcpy(b->dest, hdr, 6);
  uint16_t type;
  memcpy(&type, hdr + 12, 2);
  b->type[0] = static_cast<uint8_t>(type >> 8);
  b->type[1] = static_cast<uint8_t>(type);
  if (length) memcpy(b->data, data, static_cast<size_t>(length));
  b->byte_cnt = static_cast<uint16_t>(length + 8);
  queue_tcb(p, b, prio);
  // Counted when queued, not when sent: 100 payload bytes add 118. A return of 0 likewise means
  // queued, as a more urgent frame may still take the block.
  stats(p)->tx_bytes += static_cast<uint64_t>(length) + 18;
  return 0;
}

bool port_ok(uint32_t p) { return g_port[p].err == 0 || reinit(p) == 0; }

}  // namespace

// ---- kernel calls ----

extern "C" void hwm_ethr_init(void) {
  if (!map_memory()) {
    UTL_rpt_err(SRC, __LINE__, 0, "ethr memory not mapped");
    return;
  }
  memset(g_mem + STATS_OFS, 0, HWM_ETHR_PORT_CNT * HWM_ETHR_STATS_SIZE);
  memset(g_port, 0, sizeof g_port);
  g_poll_armed = false;
  // The addresses must be ready before reinit, which copies them into each port's address command,
  // and set after g_port is cleared.
  for (uint32_t p = 0; p < HWM_ETHR_PORT_CNT; ++p) station_address(p, g_port[p].mac);
  g_port_cnt = hwm_ethr_port_cnt(hwm_unit_model());
  memset(hwm_ethr_csr_data, 0, sizeof hwm_ethr_csr_data);
  if (SIM_pwrp_ethr) SIM_pwrp_ethr();
  for (uint32_t i = 0; i < HWM_ETHR_LPBK_LEN; ++i) g_pattern[i] = static_cast<uint8_t>(i);
  for (uint32_t p = 0; p < HWM_ETHR_PORT_CNT; ++p) reinit(p);
}

extern "C" int32_t hwm_ethr_send(uint32_t port, const void* data, int32_t length, const uint8_t* hdr, uint8_t prio) {
  if (port >= HWM_ETHR_PORT_CNT) return HWM_ETHR_ERR_PORT;
  // A retry inside port_ok takes the reception semaphore and then the transmission one, so it must
  // come before this function takes the latter.
  if (!g_mem || !port_ok(port)) return HWM_ETHR_ERR_FAILED;
  if (length < 0 || length > static_cast<int32_t>(HWM_ETHR_DATA_MAX) || !hdr || (length && !data)) return ERR_INVAL;
  sem_hold tx(TSK_HWM_ETHR_TX_SMPHR);
  return send_locked(port, data, length, hdr, prio);
}

extern "C" int32_t hwm_ethr_send_chk(uint32_t port, const void* data, int32_t length, const uint8_t* hdr,
                                     uint8_t prio) {
  return hwm_ethr_send(port, data, length, hdr, prio) ? ERR_IO : 0;
}

extern "C" int32_t hwm_ethr_rcv(uint32_t port, uint8_t** hdr, uint8_t** data) {
  if (port >= HWM_ETHR_PORT_CNT || !g_mem || !hdr || !data) return 0;
  // A failed port gets a retry if its back-off allows, but this call returns 0 either way.
  if (g_port[port].err != 0) {
    reinit(port);
    return 0;
  }
  sem_hold rx(TSK_HWM_ETHR_RX_SMPHR);
  int32_t n = rcv_locked(port, hdr, data);
  if (n > 0) {
    stats(port)->rx_bytes += static_cast<uint64_t>(n) + 18;
  } else {
    g_poll_armed = true;
  }
  return n;
}

extern "C" void hwm_ethr_free_rx(uint32_t port, uint8_t* data) {
  if (port >= HWM_ETHR_PORT_CNT || !g_mem || !data) return;
  uint8_t* lo = reinterpret_cast<uint8_t*>(rfd(port, 0));
  uint8_t* hi = reinterpret_cast<uint8_t*>(rfd(port, HWM_ETHR_RFD_CNT));
  // The payload starts 16 bytes plus the frame header into a descriptor. The range test here and
  // the remainder test below make sure that stepping back lands on the start of a descriptor of
  // this port.
  if (data < lo + 16 + HWM_ETHR_HDR_SIZE || data >= hi) {
    UTL_rpt_err(SRC, __LINE__, 0, "not a receive descriptor");
    return;
  }
  auto* d = reinterpret_cast<hwm_ethr_rfd_type*>(data - 16 - HWM_ETHR_HDR_SIZE);
  if ((reinterpret_cast<uint8_t*>(d) - lo) % sizeof(hwm_ethr_rfd_type) != 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "not a receive descriptor");
    return;
  }
  sem_hold rx(TSK_HWM_ETHR_RX_SMPHR);
  recycle(port, d);
}

extern "C" void hwm_ethr_isr_poll(void) {
  if (!g_poll_armed || !g_mem) return;
  krnl_mode km;
  {
    sem_hold rx(TSK_HWM_ETHR_RX_SMPHR);
    uint32_t s = tsk_lock();
    for (uint32_t p = 0; p < g_port_cnt; ++p) {
      if (g_port[p].err) continue;
      port_rec& r = g_port[p];
      uint16_t sts = hwm_ethr_csr_data[p].status;
      r.acc_sts |= sts;
      if (sts & HWM_ETHR_STS_RNR) r.last_rx = TSK_pvg_get_timer();
      uint16_t cu = sts & HWM_ETHR_CU_MASK;
      // The command unit is idle or suspended, so the next batch can go. This is what sends the
      // rest of a queue longer than one batch.
      if (cu == 0 || cu == HWM_ETHR_CU_SUSP) {
        r.cu_free = true;
        if (r.q_cnt) {
          start_queue_locked(p);
        } else {
          r.q_tail = nullptr;
          r.q_head = nullptr;
        }
      }
    }
    tsk_unlock(s);
    for (uint32_t p = 0; p < g_port_cnt; ++p) {
      if (g_port[p].err) continue;
      if (SIM_ethr_rx) SIM_ethr_rx(p);
      if ((g_port[p].rx_head->status & HWM_ETHR_DONE) == HWM_ETHR_DONE) {
        // Disarming gives one event per empty receive, whichever port has the frame. The frame
        // stays in the ring for the task to fetch.
        g_poll_armed = false;
        TSK_pvg_send_evnt(HWM_ETHR_BUS_TASK, HWM_ETHR_EVNT_RX);
        break;
      }
    }
  }
}

extern "C" int32_t HWM_pvg_ethr_get_stats(uint32_t port, void* out) {
  if (port >= HWM_ETHR_PORT_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, "bad ethr port");
    return ERR_INVAL;
  }
  if (!g_mem || g_port[port].err) return ERR_IO;
  krnl_mode km;
  hwm_ethr_stats_type* st = stats(port);
  // Cleared before the command; a marker left by an earlier dump would otherwise pass for the new
  // one.
  st->marker = 0;
  {
    sem_hold rx(TSK_HWM_ETHR_RX_SMPHR);
    sem_hold tx(TSK_HWM_ETHR_TX_SMPHR);
    ctrl_cmd(port, HWM_ETHR_CMD_DUMP, 0);
    ctrl_cmd(port, HWM_ETHR_CMD_CU_RESUME, 0);
  }
  bool done = false;
  for (uint32_t i = 0; i < DUMP_CHECKS && !done; ++i) done = (st->marker & 0xFFFF) == HWM_ETHR_DUMP_DONE;
  if (!done) {
    UTL_rpt_err(SRC, __LINE__, 0, "ethr statistics dump failed");
    return ERR_IO;
  }
  // The copy includes the driver's own byte counters, which live in the same area. A null out is
  // refused only here, after the dump has run.
  if (!out || mem_copy_to_user(out, st, HWM_ETHR_STATS_SIZE) != 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "ethr statistics copy failed");
    return ERR_FAULT;
  }
  return 0;
}

extern "C" int32_t HWM_get_ethr_mac_address(uint32_t port, uint8_t* out) {
  if (port >= HWM_ETHR_PORT_CNT || !out) return ERR_INVAL;
  memcpy(out, g_port[port].mac, 6);
  return 0;
}

// Pattern frame to the port's own address; the first frame of type 0x9000 that comes back
// within 100 ms must carry it.
extern "C" int32_t HWM_pvg_lpbk_ethr(uint32_t port) {
  if (SYS_get_mode() == 1) return 0;
  if (port >= HWM_ETHR_PORT_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, "bad ethr port");
    return 0;
  }
  if (!g_mem || g_port[port].err) return 0;
  krnl_mode km;
  int32_t passed = 0;
  {
    sem_hold rx(TSK_HWM_ETHR_RX_SMPHR);
    sem_hold tx(TSK_HWM_ETHR_TX_SMPHR);
    uint8_t hdr[HWM_ETHR_HDR_SIZE] = {};
    memcpy(hdr, g_port[port].mac, 6);
    uint16_t type = LPBK_TYPE;
    memcpy(hdr + 12, &type, 2);
    // Priority 255 puts the pattern behind the frames already queued.
    if (send_locked(port, g_pattern, HWM_ETHR_LPBK_LEN, hdr, 255) == 0) {
      // The pattern goes out now: the request task's poll, which would start the queue, waits
      // for the reception semaphore that this test holds.
      uint32_t s = tsk_lock();
      start_queue_locked(port);
      tsk_unlock(s);
      // Empty polls 4 ms apart for 100 ms, then one more; bounded by count as well, for a
      // caller whose clock does not run meanwhile.
      uint32_t t0 = TSK_pvg_get_timer();
      uint32_t polls = 0;
      for (uint32_t frames = 0; frames < 2 * HWM_ETHR_RFD_CNT; ++frames) {
        uint8_t* h = nullptr;
        uint8_t* d = nullptr;
        int32_t n = rcv_locked(port, &h, &d);
        if (n > 0) {
          uint16_t t;
          memcpy(&t, h + 12, 2);
          bool mine = t == LPBK_TYPE;
          if (mine) passed = n >= static_cast<int32_t>(HWM_ETHR_LPBK_LEN) && memcmp(d, g_pattern, HWM_ETHR_LPBK_LEN) == 0;
          // The descriptor goes back after the compare, since d points into it. Other frames that
          // arrive during the test are dropped the same way.
          recycle(port, reinterpret_cast<hwm_ethr_rfd_type*>(h - 16));
          if (mine) break;
          continue;
        }
        // 100 / 4 + 1 is 26, so the 27th empty poll ends the test even if the timer stands still.
        if (TSK_pvg_get_timer() - t0 > LPBK_MS || ++polls > LPBK_MS / LPBK_POLL_MS + 1) break;
        if (tsk_caller_is_sched_task()) {
          TSK_pvg_suspend(LPBK_POLL_MS);
        } else {
          SIM_sleep(LPBK_POLL_MS);
        }
      }
      // A matching frame is not enough: the poll must also have seen the SWI status bit at some
      // time since hwm_ethr_init.
      if (passed && !(g_port[port].acc_sts & HWM_ETHR_STS_SWI)) {
        hwm_log_msg(ERR_REINIT, "ETHR %i IRQ line failed but tx/rx passed", static_cast<int>(port));
        passed = 0;
      }
    }
  }
  ctrl_cmd(port, HWM_ETHR_CMD_DUMP, 0);
  return passed;
}

// ---- port state ----

extern "C" uint32_t hwm_ethr_ports(void) { return g_port_cnt; }
// Works the count out from the unit model on each call, so unlike hwm_ethr_ports it does not
// depend on hwm_ethr_init.
extern "C" uint32_t HWM_pvg_ethr_port_cnt(void) { return hwm_ethr_port_cnt(hwm_unit_model()); }
extern "C" int32_t hwm_ethr_port_err(uint32_t port) { return port < HWM_ETHR_PORT_CNT ? g_port[port].err : ERR_INVAL; }
extern "C" uint32_t hwm_ethr_init_attempts(uint32_t port) { return port < HWM_ETHR_PORT_CNT ? g_port[port].attempts : 0; }
extern "C" uint32_t hwm_ethr_init_time(uint32_t port) { return port < HWM_ETHR_PORT_CNT ? g_port[port].init_time : 0; }
// Blocks already handed to the command unit are not included.
extern "C" uint32_t hwm_ethr_queued(uint32_t port) { return port < HWM_ETHR_PORT_CNT ? g_port[port].q_cnt : 0; }
extern "C" bool hwm_ethr_poll_armed(void) { return g_poll_armed; }
