// Host services to the kernel: the shared block, the numbered requests, boot and the power
// key, display locking, data files, serial parameters and the host-request task.
#include "sim_rqst.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <shared_mutex>
#include <thread>
#include <unistd.h>

#include "CCommPort.h"
#include "CSimulationSettingsDlg.h"
#include "demo_clnt.h"
#include "hwm_ethr_pvg.h"
#include "sim_route.h"
#include "hwm_pvg.h"
#include "hwm_uart_pvg.h"
#include "plat_path.h"
#include "plat_simmem.h"
#include "plat_thread.h"
#include "sim_ethr.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"

sim_intf_blk* SIM_intf;
const int8_t SIM_KNOB_UPDT_VAL[8] = {0, -5, -1, 1, 5, 0, 0, 0};

namespace {

// The block, its arena, the mailbox byte and the text buffers live in simulated memory: the
// kernel reads 32-bit addresses of them.
constexpr uint32_t HOST_MEM_ADDR = 0x5E000000u;
constexpr uint32_t HOST_MEM_SIZE = 0x2000u;
constexpr uint32_t OFF_ARENA = sizeof(sim_intf_blk);
constexpr uint32_t OFF_MBOX = 0x500;
constexpr uint32_t OFF_TEXT_A = 0x600, OFF_TEXT_B = 0x800, OFF_TEXT_C = 0xA00;
constexpr uint32_t RQST_DONE = 204;
constexpr int32_t SLOT_CNT = 7;
constexpr uint32_t GP_LATCH_ADDR = 0xF0314000u;

uint8_t* g_mem;
uint32_t g_arena_pos;
std::atomic<sim_wnd_if*> g_wnd{nullptr};
// Held shared while a kernel thread reads an item of the window, so that taking the window away
// waits until no such read is under way (its settings and devices are then freed safely).
std::shared_mutex g_wnd_items;
std::atomic<bool> g_stop{false};
// The window's run that boots: each start of the boot thread begins a new one. A power-down
// leaves the run it belongs to as the boot that is due (0: none); the thread that the kernel
// starts for it takes it once, and a later run's start withdraws one not yet taken, so that a
// boot-again thread that comes late never boots a second kernel beside the next window's.
std::atomic<uint64_t> g_run{0};
std::atomic<uint64_t> g_boot_due{0};
// Held while a boot checks that its run is still the current one and sets the host block or the
// ports up, and while a new run begins: a late boot either finishes such a step before the new
// run begins (which then sets them up afresh) or sees it and gives up.
std::mutex g_boot_mtx;
std::atomic<bool> g_awaiting_power{false};
std::atomic<int32_t> g_timescale{100};
std::thread g_boot_thread;
uint8_t g_gp_latch;

struct file_slot {
  uint32_t item;
  int fd = -1;
  char path[SIM_TEXT_MAX] = {};
};
const uint32_t SLOT_ITEM[SLOT_CNT] = {4, 1, 9, 5, 6, 0, 8};
file_slot g_slot[SLOT_CNT];
std::mutex g_slot_mtx;

struct serial_copy {
  sim_comm_tx_blk* tx = nullptr;
  sim_comm_rx_blk* rx = nullptr;
};
serial_copy g_serial[6];

uint8_t* host_mem() {
  if (!g_mem) {
    g_mem = static_cast<uint8_t*>(plat_simmem_map(HOST_MEM_ADDR, HOST_MEM_SIZE));
    if (!g_mem) {
      fprintf(stderr, "simhost: the host/kernel block cannot be placed at 0x%08X\n", HOST_MEM_ADDR);
      abort();
    }
  }
  return g_mem;
}

uint32_t addr_of(const void* p) { return plat_simmem_addr(p); }

bool on_task_thread() { return plat_thread_self() != nullptr; }

// Semaphore 46 serialises the requests against the kernel's tasks while the scheduler runs;
// only task threads can wait in the kernel, other threads go without it.
struct rqst_lock {
  bool held = false;
  rqst_lock() {
    if (TSK_sch_running && on_task_thread()) held = tsk_usr_reserve_smphr(TSK_SIM_RQST_SMPHR, -1) == 0;
  }
  void release() {
    if (held && TSK_sch_running) tsk_usr_release_smphr(TSK_SIM_RQST_SMPHR);
    held = false;
  }
  void reserve() {
    if (!held && TSK_sch_running && on_task_thread()) held = tsk_usr_reserve_smphr(TSK_SIM_RQST_SMPHR, -1) == 0;
  }
  ~rqst_lock() { release(); }
};

void* arena_alloc(uint32_t size) { return SIM_malloc(size); }

void close_files() {
  std::lock_guard<std::mutex> l(g_slot_mtx);
  for (auto& s : g_slot) {
    if (s.fd >= 0) close(s.fd);
    s.fd = -1;
  }
}

void free_serial_copies() {
  for (auto& c : g_serial) {
    free(c.tx);
    free(c.rx);
    c = serial_copy{};
  }
}

void clear_slots() {
  close_files();
  std::lock_guard<std::mutex> l(g_slot_mtx);
  for (int32_t i = 0; i < SLOT_CNT; ++i) {
    g_slot[i].item = SLOT_ITEM[i];
    g_slot[i].path[0] = 0;
  }
}

bool wait_for_window(uint32_t poll_ms) {
  while (!g_wnd.load()) {
    if (g_stop.load()) return false;
    SIM_sleep(poll_ms);
  }
  return true;
}

intptr_t send_to_wnd(uint32_t msg) {
  if (!wait_for_window(100)) return 0;
  sim_wnd_if* w = g_wnd.load();
  return w ? w->send(msg, 0, 0) : 0;
}

// Row of a code among rows last to second; the first row otherwise.
template <size_t N>
uint32_t code_row(const uint32_t (&codes)[N], uint32_t code) {
  int32_t r = utl_tbl_find_row(&code, 4, codes, 4, static_cast<int32_t>(N));
  return static_cast<uint32_t>(r);
}

const uint32_t BAUD_CODES[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const uint32_t BAUD_RATES[13] = {130, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
const uint32_t PARITY_CODES[3] = {0, 4, 1};
const uint32_t PARITY_VALUES[3] = {2, 0, 1};

void boot_for_run(uint64_t run);

void boot_thread_main(uint64_t run) {
  boot_for_run(run);
  for (int i = 0; i < 100 && !g_stop.load(); ++i) SIM_sleep(100);
}

}  // namespace

// ---- window and lifecycle ----

void sim_set_wnd(sim_wnd_if* w) {
  std::unique_lock<std::shared_mutex> l(g_wnd_items);
  g_wnd.store(w);
}
sim_wnd_if* sim_wnd() { return g_wnd.load(); }

void sim_wnd_get_rqst_item(uint32_t rqst, uint32_t item, void* out) {
  std::shared_lock<std::shared_mutex> l(g_wnd_items);
  sim_wnd_if* w = g_wnd.load();
  if (w) {
    w->get_rqst_item(rqst, item, out);
    return;
  }
  // No window: no keys, no settings.
  switch (rqst) {
    case SIM_WND_KEYS: memset(out, 0, 12); break;
    case SIM_WND_KNOBS: memset(out, 0, 8); break;
    case SIM_WND_DEVICE:
    case SIM_WND_MUTEX: *static_cast<void**>(out) = nullptr; break;
    case SIM_WND_TEXT: {
      auto* t = static_cast<sim_text_out*>(out);
      if (t->cap) t->buf[0] = 0;
      break;
    }
    case SIM_WND_NUM: *static_cast<int32_t*>(out) = 0; break;
    default: break;
  }
}

void sim_start_boot_thread() {
  sim_stop_boot_thread();
  uint64_t run;
  {
    std::lock_guard<std::mutex> l(g_boot_mtx);
    g_boot_due.store(0);
    run = g_run.fetch_add(1) + 1;
  }
  g_stop.store(false);
  g_boot_thread = std::thread(boot_thread_main, run);
}

void sim_stop_boot_thread() {
  g_stop.store(true);
  if (g_boot_thread.joinable()) {
    if (g_boot_thread.get_id() == std::this_thread::get_id())
      g_boot_thread.detach();
    else
      g_boot_thread.join();
  }
}

bool sim_stopping() { return g_stop.load(); }
bool sim_awaiting_power_key() { return g_awaiting_power.load(); }

void sim_kernel_stop() {
  TSK_win_shutdown();
  // A task stopped in the middle of reading an archive (the integrity check verifies them while
  // the unit runs) left its entry open, with its cipher state.
  HWM_run_ended();
  TSK_sch_running = 0;
  close_files();
  sim_comm_close_all();
  free_serial_copies();
}

void sim_set_timescale(int32_t pct) { g_timescale.store(pct); }

int32_t sim_num_item(uint32_t item) {
  int32_t v = 0;
  sim_wnd_get_rqst_item(SIM_WND_NUM, item, &v);
  return v;
}

void sim_text_item(uint32_t item, char* buf, uint32_t cap) {
  sim_text_out t{buf, cap};
  sim_wnd_get_rqst_item(SIM_WND_TEXT, item, &t);
}

// ---- exported services ----

extern "C" void* SIM_malloc(uint32_t size) {
  uint8_t* base = host_mem() + OFF_ARENA;
  // The arena is 1024 bytes; a request beyond it is refused rather than handed memory that
  // belongs to the mailbox and the text buffers.
  if (size > SIM_ARENA_SIZE - g_arena_pos) {
    fprintf(stderr, "simhost: host block arena exhausted (%u bytes asked, %u left)\n", size,
            SIM_ARENA_SIZE - g_arena_pos);
    return nullptr;
  }
  void* p = base + g_arena_pos;
  g_arena_pos += size;
  return p;
}

// The boot again after a power-down, on the thread the kernel starts for it: only while that
// power-down's boot is due, and once.
extern "C" void SIM_boot(void) {
  const uint64_t run = g_boot_due.exchange(0);
  if (run != 0) boot_for_run(run);
}

namespace {

// Whether the boot of run must give up: the window is closing, or a later window runs.
bool boot_cancelled(uint64_t run) { return g_stop.load() || g_run.load() != run; }

// Sets the host block up and waits for the power key, then boots the kernel; gives up once the
// boot of run is cancelled.
void boot_for_run(uint64_t run) {
  std::unique_lock<std::mutex> step(g_boot_mtx);
  if (boot_cancelled(run)) return;
  uint8_t* mem = host_mem();
  g_arena_pos = 0;
  memset(mem, 0, OFF_MBOX + 1);
  auto* blk = reinterpret_cast<sim_intf_blk*>(mem);
  auto sub = [&](uint32_t size) {
    auto* p = static_cast<uint8_t*>(arena_alloc(size));
    memset(p, 0, size);
    memcpy(p, &size, 4);
    return p;
  };
  blk->key_blk = addr_of(sub(sizeof(sim_key_blk)));
  blk->comm_tx_blk = addr_of(sub(sizeof(sim_comm_tx_blk)));
  auto* rx = reinterpret_cast<sim_comm_rx_blk*>(sub(sizeof(sim_comm_rx_blk)));
  rx->mbox = addr_of(mem + OFF_MBOX);
  blk->comm_rx_blk = addr_of(rx);
  blk->ethr_cmd_blk = addr_of(sub(sizeof(sim_ethr_cmd_blk)));
  blk->rsvd12_blk = addr_of(sub(12));
  blk->rsvd8_blk = addr_of(sub(8));
  SIM_intf = blk;
  step.unlock();
  // Port layer: the ports open once the window exists.
  if (!wait_for_window(10)) return;
  step.lock();
  if (boot_cancelled(run)) return;
  sim_comm_init();
  free_serial_copies();
  clear_slots();
  step.unlock();
  // Wait for the power key.
  g_awaiting_power.store(true);
  for (;;) {
    uint32_t keys[3] = {0, 0, 0};
    HWM_pvg_read_keys(keys);
    if (keys[0] & 0x80) break;
    // A later window's boot waits for its own power key: its state is left to it.
    if (g_run.load() != run) return;
    if (g_stop.load()) {
      g_awaiting_power.store(false);
      return;
    }
    SIM_sleep(50);
  }
  g_awaiting_power.store(false);
  if (boot_cancelled(run)) return;
  SIM_proc_rqst(0);
  HWM_boot();
}

}  // namespace

extern "C" uint32_t SIM_proc_rqst(uint32_t rqst) {
  rqst_lock lock;
  sim_intf_blk* blk = SIM_intf;
  uint8_t* mem = host_mem();
  auto text = [&](uint32_t off, uint32_t item) {
    char* buf = reinterpret_cast<char*>(mem + off);
    sim_text_item(item, buf, SIM_TEXT_MAX);
    return addr_of(buf);
  };
  switch (rqst) {
    case 1:
      g_boot_due.store(g_run.load());
      lock.release();
      HWM_pwrdn_msg();
      lock.reserve();
      TSK_win_shutdown();
      TSK_sch_running = 0;
      lock.held = false;
      return RQST_DONE;
    case 2: {
      uint32_t keys[3];
      uint64_t knobs;
      sim_wnd_get_rqst_item(SIM_WND_KEYS, 0, keys);
      sim_wnd_get_rqst_item(SIM_WND_KNOBS, 0, &knobs);
      if (keys[0] == 0xFFFFFFFFu && keys[1] == 0xFFFFFFFFu && keys[2] == 0xFFFFFFFFu) {
        lock.held = false;
        sim_kernel_stop();
        exit(0);
      }
      if (blk && blk->key_blk) {
        auto* k = static_cast<sim_key_blk*>(sim_intf_ptr(blk->key_blk));
        memcpy(k->keys, keys, sizeof keys);
        k->knob_lo = static_cast<uint32_t>(knobs);
        k->knob_hi = static_cast<uint32_t>(knobs >> 32);
      }
      return RQST_DONE;
    }
    case 3:
    case 4: {
      if (!blk) return RQST_DONE;
      auto* tx = static_cast<sim_comm_tx_blk*>(sim_intf_ptr(blk->comm_tx_blk));
      auto* rx = static_cast<sim_comm_rx_blk*>(sim_intf_ptr(blk->comm_rx_blk));
      uint8_t p = rqst == 3 ? rx->port : tx->port;
      if (p >= 6) return RQST_DONE;
      serial_copy& c = g_serial[p];
      if (!c.tx && !c.rx) {
        c.tx = static_cast<sim_comm_tx_blk*>(calloc(1, tx->size > sizeof *tx ? tx->size : sizeof *tx));
        c.rx = static_cast<sim_comm_rx_blk*>(calloc(1, rx->size > sizeof *rx ? rx->size : sizeof *rx));
        sim_comm_open(p);
      }
      if (rqst == 3 && c.rx) {
        memcpy(c.rx, rx, sizeof *rx);
        sim_comm_set_params(p, c.rx->baud, c.rx->parity);
      }
      if (rqst == 4 && c.tx) {
        memcpy(c.tx, tx, sizeof *tx);
        sim_comm_set_params(p, c.tx->baud, c.tx->parity);
      }
      return RQST_DONE;
    }
    case 5: {
      if (!blk) return RQST_DONE;
      auto* tx = static_cast<sim_comm_tx_blk*>(sim_intf_ptr(blk->comm_tx_blk));
      if (tx->port >= 6 || !g_serial[tx->port].tx) return RQST_DONE;
      sim_comm_tx_blk* c = g_serial[tx->port].tx;
      memcpy(c, tx, sizeof *tx);
      if (c->count > 0 && c->data) sim_comm_write(c->port, sim_intf_ptr(c->data), c->count);
      return RQST_DONE;
    }
    case 8: return text(OFF_TEXT_A, 2);
    case 9: return text(OFF_TEXT_A, 3);
    case 11: return text(OFF_TEXT_B, 10);
    case 12: return text(OFF_TEXT_C, 11);
    case 26:
      sim_ethr_open_all();
      return RQST_DONE;
    case 27:
      if (blk) sim_ethr_rqst_send(static_cast<sim_ethr_cmd_blk*>(sim_intf_ptr(blk->ethr_cmd_blk)));
      return RQST_DONE;
    case 28:
      if (blk) sim_ethr_rqst_recv(static_cast<sim_ethr_cmd_blk*>(sim_intf_ptr(blk->ethr_cmd_blk)));
      return RQST_DONE;
    case 29: case 30: case 31: return static_cast<uint32_t>(sim_num_item(rqst - 19));
    case 32: case 33: case 34: case 35: case 36: case 37: return 0;
    case 38: return static_cast<uint32_t>(sim_num_item(24));
    case 39:
      if (blk) {
        blk->plays1 = blk->plays2 = 0;
        blk->next_play = 0;
        memset(blk->aud_msg + 54 - 24, 0, 2);
      }
      return RQST_DONE;
    case 40:
      if (blk) {
        uint16_t r1, r2;
        memcpy(&r1, blk->aud_msg + 26 - 24, 2);
        memcpy(&r2, blk->aud_msg + 38 - 24, 2);
        blk->plays1 = r1;
        blk->plays2 = r2;
      }
      sim_num_item(25);
      return 0;
    case 41: return static_cast<uint32_t>(sim_num_item(16));
    default:
      if (rqst >= 16 && rqst <= 25) return static_cast<uint32_t>(sim_num_item(rqst - 16));
      return RQST_DONE;
  }
}

extern "C" uint32_t SIM_rqst_init(void) { return tsk_usr_send_evnt(52, 0x10); }

// Hands the received serial bytes to the kernel one at a time: the kernel's receive interrupt
// increments the mailbox when it took the byte; a byte not taken after 21 tries is lost.
static void serial_hand_over(void) {
  uint8_t* mbox = host_mem() + OFF_MBOX;
  for (uint32_t p = 0; p < 6; ++p) {
    while (sim_comm_has_data(p)) {
      uint8_t b = sim_comm_take(p);
      *mbox = b;
      for (int i = 0; i < 21; ++i) {
        HWM_pvg_uart_isr(p);
        if (*mbox != b) break;
        tsk_usr_suspend(100);
      }
    }
  }
}

extern "C" void SIM_rqst_main(void) {
  uint32_t ev = 0;
  tsk_usr_wait_evnt(&ev);
  ev |= 0x1;
  if (adb_init_hdr_cache) adb_init_hdr_cache();
  if (intf_libs_init) intf_libs_init();
  for (;;) {
    if (ev & 0x1) {
      hwm_ethr_isr_poll();
      serial_hand_over();
      sim_rqst_serve_handed_work();
    }
    ev = 0;
    tsk_usr_wait_evnt(&ev);
  }
}

extern "C" intptr_t SIM_lock_display(void) { return send_to_wnd(SIM_WM_LOCK); }
extern "C" intptr_t SIM_unlock_display(void) { return send_to_wnd(SIM_WM_UNLOCK); }
extern "C" intptr_t SIM_lock_display2(void) { return send_to_wnd(SIM_WM_LOCK2); }
extern "C" intptr_t SIM_unlock_display2(void) { return send_to_wnd(SIM_WM_UNLOCK2); }

extern "C" void SIM_load_device(void** out) { sim_wnd_get_rqst_item(SIM_WND_DEVICE, 0, out); }
extern "C" void SIM_load_device_mutex(void** out) { sim_wnd_get_rqst_item(SIM_WND_MUTEX, 0, out); }

// Debug graphics image record: {pointer to the image descriptor}; descriptor: pointer to 8-bit
// pixels, i16 height at 4, u16 width at 10.
extern "C" void SIM_load_dbg_gfx_wnd(const void* rec) {
  if (!rec) return;
  uint32_t desc_addr;
  memcpy(&desc_addr, rec, 4);
  const auto* desc = static_cast<const uint8_t*>(sim_intf_ptr(desc_addr));
  if (!desc) return;
  uint32_t pix;
  int16_t h;
  uint16_t w;
  memcpy(&pix, desc, 4);
  memcpy(&h, desc + 4, 2);
  memcpy(&w, desc + 10, 2);
  static uint32_t pal[256];
  HWM_get_palette32(pal);
  if (!wait_for_window(100)) return;
  struct {
    int32_t w, h;
    const uint8_t* px;
    const uint32_t* pal;
  } img{w, h, static_cast<const uint8_t*>(sim_intf_ptr(pix)), pal};
  if (sim_wnd_if* wnd = g_wnd.load()) wnd->send(0x7F00, reinterpret_cast<uintptr_t>(&img), 0);
}

static int32_t slot_fd(uint32_t idx) {
  file_slot& s = g_slot[idx];
  if (s.fd >= 0) return s.fd;
  if (idx == 6) return -1;   // names no setting
  sim_text_item(SLOT_ITEM[idx], s.path, sizeof s.path);
  std::string p = plat_host_path(s.path);
  struct stat st{};
  if (p.empty() || stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  s.fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
  return s.fd;
}

extern "C" int32_t SIM_file_read(uint32_t idx, void* buf, uint32_t len, uint32_t offset) {
  rqst_lock lock;
  if (idx >= SLOT_CNT) return -10;
  std::lock_guard<std::mutex> l(g_slot_mtx);
  int fd = slot_fd(idx);
  if (fd < 0) return -10;
  if (lseek(fd, offset, SEEK_SET) != static_cast<off_t>(offset)) return -16;
  ssize_t n = read(fd, buf, len);
  return n == static_cast<ssize_t>(len) ? static_cast<int32_t>(len) : -16;
}

extern "C" int32_t SIM_file_size(uint32_t idx) {
  rqst_lock lock;
  if (idx >= SLOT_CNT) return -10;
  std::lock_guard<std::mutex> l(g_slot_mtx);
  int fd = slot_fd(idx);
  if (fd < 0) return -10;
  struct stat st{};
  if (fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size > INT32_MAX) return -16;
  return static_cast<int32_t>(st.st_size);
}

static uint32_t set_comm(bool rx_side, uint32_t port, uint32_t baud_code, uint32_t parity_code) {
  if (!SIM_intf) return RQST_DONE;
  uint32_t baud = BAUD_RATES[code_row(BAUD_CODES, baud_code)];
  uint32_t parity = PARITY_VALUES[code_row(PARITY_CODES, parity_code)];
  if (rx_side) {
    auto* rx = static_cast<sim_comm_rx_blk*>(sim_intf_ptr(SIM_intf->comm_rx_blk));
    rx->port = static_cast<uint8_t>(port);
    rx->baud = baud;
    rx->parity = parity;
    return SIM_proc_rqst(3);
  }
  auto* tx = static_cast<sim_comm_tx_blk*>(sim_intf_ptr(SIM_intf->comm_tx_blk));
  tx->port = static_cast<uint8_t>(port);
  tx->baud = baud;
  tx->parity = parity;
  return SIM_proc_rqst(4);
}

extern "C" uint32_t SIM_set_comm_rx_param(uint32_t port, uint32_t b, uint32_t p) { return set_comm(true, port, b, p); }
extern "C" uint32_t SIM_set_comm_tx_param(uint32_t port, uint32_t b, uint32_t p) { return set_comm(false, port, b, p); }

extern "C" void SIM_sleep(uint32_t ms) { plat_sleep_ms(ms); }
// The simulation-settings dialog's time scale once its window exists; until then the host's
// own (real time unless a test sets it).
extern "C" int SIM_get_timescale(void) {
  if (CSimulationSettingsDlg* d = CSimulationSettingsDlg::instance()) return d->timescale();
  return g_timescale.load();
}

extern "C" uint8_t SIM_hwm_gp_inp8(uint32_t addr) { return addr == GP_LATCH_ADDR ? g_gp_latch : 0; }
extern "C" void SIM_hwm_gp_outp8(uint32_t addr, uint8_t v) {
  if (addr == GP_LATCH_ADDR) g_gp_latch = v;
}

// ---- task-runtime routines ----

extern "C" uint32_t tsk_usr_reserve_smphr(uint32_t n, int32_t timeout) {
  SYS_enter_krnl();
  uint32_t r = TSK_pvg_reserve_smphr(n, timeout);
  SYS_exit_krnl();
  return r;
}
extern "C" uint32_t tsk_usr_release_smphr(uint32_t n) {
  SYS_enter_krnl();
  uint32_t r = TSK_pvg_release_smphr(n);
  SYS_exit_krnl();
  return r;
}
extern "C" uint32_t tsk_usr_send_evnt(uint32_t id, uint32_t bits) {
  SYS_enter_krnl();
  uint32_t r = TSK_pvg_send_evnt(id, bits);
  SYS_exit_krnl();
  return r;
}
extern "C" uint32_t tsk_usr_wait_evnt(uint32_t* bits) {
  SYS_enter_krnl();
  uint32_t r = TSK_pvg_wait_evnt(bits);
  SYS_exit_krnl();
  return r;
}
extern "C" uint32_t tsk_usr_suspend(uint32_t ms) {
  SYS_enter_krnl();
  uint32_t r = TSK_pvg_suspend(ms);
  SYS_exit_krnl();
  return r;
}

extern "C" int32_t utl_tbl_find_row(const void* key, int32_t key_len, const void* tbl, int32_t row_size,
                                    int32_t row_cnt) {
  if (!key || !tbl || key_len <= 0 || row_size <= 0 || row_cnt <= 0) return 0;
  const auto* rows = static_cast<const uint8_t*>(tbl);
  for (int32_t r = row_cnt - 1; r >= 1; --r)
    if (memcmp(rows + static_cast<size_t>(r) * row_size, key, static_cast<size_t>(key_len)) == 0) return r;
  return 0;
}

// ---- work handed over by the window ----

namespace {
std::atomic<bool> g_route_wanted{false};
std::atomic<bool> g_fail_read{false};
std::atomic<bool> g_fail_write{false};
std::atomic<uint8_t*> g_fail_rec{nullptr};
}  // namespace

void sim_rqst_want_route_file() { g_route_wanted.store(true); }

void sim_rqst_read_failures(uint8_t* rec) {
  g_fail_rec.store(rec);
  g_fail_read.store(true);
}

void sim_rqst_write_failures(uint8_t* rec) {
  g_fail_rec.store(rec);
  g_fail_write.store(true);
}

void sim_rqst_serve_handed_work() {
  if (g_route_wanted.exchange(false)) {
    const char* problem = sim_route_write(sim_route_host_src(), sim_route_start_tool);
    sim_wnd_if* w = g_wnd.load();
    if (problem && w) w->post(SIM_WM_MSGBOX, reinterpret_cast<uintptr_t>(problem), 0);
  }
  if (g_fail_read.load()) {
    demo_get_2116(g_fail_rec.load());
    g_fail_read.store(false);
    if (sim_wnd_if* w = g_wnd.load()) w->post(SIM_WM_FAIL_SHOW, 0, 0);
  }
  if (g_fail_write.load()) {
    demo_set_2116(g_fail_rec.load());
    g_fail_write.store(false);
  }
}
