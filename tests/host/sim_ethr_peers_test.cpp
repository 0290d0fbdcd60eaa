// Two trainers side by side: two processes, each with the host's Ethernet ports and the kernel's
// Ethernet device on the host's controllers, port 1 pointed at the other over UDP on loopback and
// swapped in one of them. Each sends bus frames and answers the other's, all within a bounded
// time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "host_test_ports.h"
#include "hwm_ethr_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "sim_ethr.h"
#include "sim_rqst.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t kFrames = 20;
constexpr int kDeadlineMs = 15000;

uint32_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One trainer: sends kFrames numbered bus frames on port 1 (each again every 100 ms until it is
// answered: the other may start late, and frames sent before its port opens are lost), answers
// each frame of the other with the same number plus 1000, and ends with 0 once all its own are
// answered and all of the other's served, after a while more of answering repeats.
int trainer(bool swapped, uint32_t offset) {
  setenv("ORL_ETHR_UDP_OFFSET", std::to_string(offset).c_str(), 1);
  sim_set_timescale(0);
  if (mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE) != 0) return 10;
  tsk_reset();
  hwm_set_unit_model(18);
  hwm_ethr_init();
  sim_ethr_port_cfg cfg;
  cfg.dest = "127.0.0.1";
  cfg.swap = swapped;
  sim_ethr_open(1, cfg);
  uint8_t hdr[14] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint16_t type = 0x6009;
  memcpy(hdr + 12, &type, 2);
  constexpr uint32_t kAll = (1u << kFrames) - 1;
  uint32_t answered = 0, served = 0;   // bit n: own frame n answered, the other's frame n served
  uint32_t last_sent[kFrames] = {};
  bool ever_sent[kFrames] = {};
  uint32_t start = now_ms(), next_send = 0, done_at = 0;
  while (now_ms() - start < static_cast<uint32_t>(kDeadlineMs)) {
    if (now_ms() >= next_send) {
      for (uint32_t f = 0; f < kFrames; ++f) {
        if ((answered >> f & 1) || (ever_sent[f] && now_ms() - last_sent[f] < 100)) continue;
        uint32_t msg[2] = {f, swapped ? 1u : 0u};
        if (hwm_ethr_send(1, msg, sizeof msg, hdr, 5) == 0) {
          ever_sent[f] = true;
          last_sent[f] = now_ms();
        }
        break;
      }
      next_send = now_ms() + 20;
    }
    hwm_ethr_isr_poll();
    uint8_t* h;
    uint8_t* d;
    int32_t n = hwm_ethr_rcv(1, &h, &d);
    if (n == 8) {
      uint16_t t;
      memcpy(&t, h + 12, 2);
      uint32_t msg[2];
      memcpy(msg, d, 8);
      hwm_ethr_free_rx(1, d);
      if (t != 0x6009) return 11;
      if (msg[0] >= 1000) {
        if (msg[0] - 1000 < kFrames) answered |= 1u << (msg[0] - 1000);
      } else if (msg[0] < kFrames) {
        uint32_t reply[2] = {msg[0] + 1000, swapped ? 1u : 0u};
        if (hwm_ethr_send(1, reply, sizeof reply, hdr, 1) == 0) served |= 1u << msg[0];
      }
    } else if (n > 0) {
      hwm_ethr_free_rx(1, d);
    }
    tsk_ms_counter += 1;
    if (answered == kAll && served == kAll && !done_at) done_at = now_ms();
    // Once done, the other's repeats are still answered a while before the port closes.
    if (done_at && now_ms() - done_at > 300) {
      sim_ethr_close_all();
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  fprintf(stderr, "trainer %d: answered %08x served %08x\n", swapped, answered, served);
  return 12;
}

TEST(TwoTrainers, ExchangeBusFramesOverUdpOnLoopback) {
  const uint32_t offset = host_test::port_offset_in(host_test::ETHR_PEERS_BASE);
  pid_t a = fork();
  if (a == 0) _exit(trainer(false, offset));
  pid_t b = fork();
  if (b == 0) _exit(trainer(true, offset));
  int sa = -1, sb = -1;
  ASSERT_EQ(waitpid(a, &sa, 0), a);
  ASSERT_EQ(waitpid(b, &sb, 0), b);
  ASSERT_TRUE(WIFEXITED(sa) && WIFEXITED(sb));
  EXPECT_EQ(WEXITSTATUS(sa), 0);
  EXPECT_EQ(WEXITSTATUS(sb), 0);
}

}  // namespace
