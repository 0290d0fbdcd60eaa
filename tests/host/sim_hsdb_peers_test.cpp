// Two kernels side by side on the data bus: two processes, each with the host's Ethernet ports,
// the kernel's Ethernet device on the host's controllers and the data bus over it, port 1
// pointed at the other over UDP on loopback and swapped in one of them. Each finds the other by
// its hello probes, then sends acknowledged messages of several fragments and checks what the
// other sent, all within a bounded time. The two kernels' clocks go in step (shared memory): a
// kernel ticks only when it is not ahead of the other, so one process held up by a busy machine
// stops the other's clock too, and no time-out of the bus (retries, probes) runs out while only
// one of them runs.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host_test_ports.h"
#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_simmem.h"
#include "sim_ethr.h"
#include "sim_rqst.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t kMsgs = 8;
constexpr uint32_t kLen = 3000;   // three fragments
constexpr int kDeadlineMs = 20000;
constexpr uint32_t kMem = 0x5EC00000u;

uint32_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint8_t body(uint32_t unit, uint32_t msg, uint32_t i) { return static_cast<uint8_t>(unit * 101 + msg * 13 + i); }

// Shared by the two unit processes: each one's kernel clock and whether it is done.
struct shared_state {
  std::atomic<uint32_t> ms[2];
  std::atomic<uint32_t> done[2];
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);
constexpr uint32_t kTickMs = 10;
constexpr uint32_t kGone = 0x7FFFFFFFu;   // the clock of a unit that has ended: never waited for

int unit(bool swapped, uint32_t offset, shared_state* sh) {
  const uint32_t self = swapped ? 1 : 0, peer = 1 - self;
  // However this unit ends, the other's clock no longer waits for it.
  struct release {
    std::atomic<uint32_t>& ms;
    ~release() { ms = kGone; }
  } on_end{sh->ms[self]};
  setenv("ORL_ETHR_UDP_OFFSET", std::to_string(offset).c_str(), 1);
  sim_set_timescale(0);
  if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return 10;
  tsk_reset();
  sys_var_init();
  uint32_t me = swapped ? 0x2 : 0x1, other = swapped ? 0x1 : 0x2;
  if (SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &me) != 0) return 11;
  auto* mem = static_cast<uint8_t*>(plat_simmem_map(kMem, 0x20000));
  if (!mem) return 12;
  hwm_set_unit_model(18);
  hwm_ethr_init();
  hwm_hsdb_init();
  sim_ethr_port_cfg cfg;
  cfg.dest = "127.0.0.1";
  cfg.swap = swapped;
  sim_ethr_open(1, cfg);
  HWM_hsdb_get_type g{0, kMem + 0x10000, 0, 0, 0};
  hwm_hsdb_get_pipe(1, &g, 0);   // the bus is used: probes and acknowledgements run
  sh->ms[self] = tsk_ms_counter.load();
  uint32_t sent = 0, got = 0;
  uint32_t start = now_ms(), last_tick = now_ms();
  while (now_ms() - start < static_cast<uint32_t>(kDeadlineMs)) {
    hwm_ethr_isr_poll();
    uint32_t bits = HWM_HSDB_EVNT_RX;
    // One tick every 10 ms at most, and only when this clock is not ahead of the other's.
    if (now_ms() - last_tick >= kTickMs && sh->ms[self].load() <= sh->ms[peer].load()) {
      bits |= TSK_EVNT_PERIODIC;
      tsk_ms_counter += kTickMs;
      sh->ms[self] = tsk_ms_counter.load();
      last_tick = now_ms();
    }
    hwm_hsdb_man_step(bits);
    if (sent < kMsgs && (HWM_pvg_hsdb_get_lrus_online() & other) && hwm_hsdb_records_used() == 0) {
      for (uint32_t i = 0; i < kLen; ++i) mem[i] = body(me, sent, i);
      HWM_hsdb_put_type p{other, kMem, 0, 0, static_cast<uint16_t>(kLen)};
      if (hwm_hsdb_put_pipe(1, &p) == 0) ++sent;
    }
    g = HWM_hsdb_get_type{0, kMem + 0x10000, 0, 0, 0};
    if (hwm_hsdb_get_pipe(1, &g, 0x10000) == 1) {
      if (g.src != other || g.len != kLen) return 13;
      for (uint32_t i = 0; i < kLen; ++i)
        if (mem[0x10000 + i] != body(other, got, i)) return 14;
      ++got;
    }
    if (sent == kMsgs && got == kMsgs && hwm_hsdb_records_used() == 0) sh->done[self] = 1;
    // The other's last fragments are still acknowledged until it is done too.
    if (sh->done[self] && sh->done[peer]) {
      sim_ethr_close_all();
      uint8_t st[HWM_HSDB_STATS_SIZE];
      HWM_pvg_hsdb_get_stats(st);
      uint32_t dropped;
      memcpy(&dropped, st + 20, 4);
      return dropped == 0 ? 0 : 15;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  fprintf(stderr, "unit %u: sent %u got %u records %u online %08x\n", me, sent, got, hwm_hsdb_records_used(),
          HWM_pvg_hsdb_get_lrus_online());
  return 16;
}

TEST(TwoKernels, ExchangeBusMessagesOverUdpOnLoopback) {
  const uint32_t offset = host_test::port_offset_in(host_test::HSDB_PEERS_BASE);
  void* mem = mmap(nullptr, sizeof(shared_state), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* sh = new (mem) shared_state{};
  pid_t a = fork();
  if (a == 0) _exit(unit(false, offset, sh));
  pid_t b = fork();
  if (b == 0) _exit(unit(true, offset, sh));
  int sa = -1, sb = -1;
  ASSERT_EQ(waitpid(a, &sa, 0), a);
  ASSERT_EQ(waitpid(b, &sb, 0), b);
  ASSERT_TRUE(WIFEXITED(sa) && WIFEXITED(sb));
  EXPECT_EQ(WEXITSTATUS(sa), 0);
  EXPECT_EQ(WEXITSTATUS(sb), 0);
  munmap(mem, sizeof(shared_state));
}

}  // namespace
