// The Ethernet driver against a small controller of the test's own: the transmit queue's
// priority order, its hand-over batches and start rule, the pool running out, reception from
// the ring, the statistics dump and the re-initialisation back-off of a failed port.
#include <cstring>
#include <deque>
#include <vector>

#include "hwm_ethr_krnl.h"
#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "plat_simmem.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"

namespace {

// The controller: the command unit runs the blocks handed to it (or, while `busy`, takes them
// and stays active without completing them); the receive unit stores queued frames.
struct fake_ctrl {
  bool busy = false;
  bool loop = false;                   // transmitted frames come back to the receive unit
  std::vector<uint32_t> handed;        // blocks per command-unit start of port 0
  std::vector<uint8_t> sent_ids;       // first data byte of every transmitted frame, in order
  std::vector<hwm_ethr_tcb_type*> pending;
  std::deque<std::vector<uint8_t>> rx; // frames to store, header included
  uint32_t rfd[HWM_ETHR_PORT_CNT] = {};
  uint32_t dump[HWM_ETHR_PORT_CNT] = {};
};
fake_ctrl g_ctrl;

template <typename T>
T* at(uint32_t a) {
  return static_cast<T*>(plat_simmem_ptr(a));
}

void complete(hwm_ethr_tcb_type* b) {
  if ((b->cmd & HWM_ETHR_OP_MASK) == HWM_ETHR_OP_TX) {
    g_ctrl.sent_ids.push_back(b->data[0]);
    if (g_ctrl.loop && b->byte_cnt >= 8) {
      std::vector<uint8_t> f(14 + b->byte_cnt - 8u);
      memcpy(f.data(), b->dest, 6);
      memcpy(f.data() + 12, b->type, 2);
      memcpy(f.data() + 14, b->data, b->byte_cnt - 8u);
      g_ctrl.rx.push_back(f);
    }
  }
  b->status = HWM_ETHR_DONE;
}

}  // namespace

extern "C" void SIM_pwrp_ethr(void) {}

extern "C" void SIM_ethr_cmd(uint32_t port) {
  hwm_ethr_csr_type& c = hwm_ethr_csr_data[port];
  switch (c.cmd) {
    case HWM_ETHR_CMD_RU_START:
      g_ctrl.rfd[port] = c.gen_ptr;
      c.status = static_cast<uint16_t>((c.status & ~HWM_ETHR_RU_MASK) | HWM_ETHR_RU_READY);
      break;
    case HWM_ETHR_CMD_RU_RESUME:
      g_ctrl.rfd[port] = at<hwm_ethr_rfd_type>(g_ctrl.rfd[port])->link;
      c.status = static_cast<uint16_t>((c.status & ~HWM_ETHR_RU_MASK) | HWM_ETHR_RU_READY);
      break;
    case HWM_ETHR_CMD_CU_START: {
      uint32_t n = 0;
      auto* b = at<hwm_ethr_tcb_type>(c.gen_ptr);
      for (;; b = at<hwm_ethr_tcb_type>(b->link)) {
        ++n;
        if (g_ctrl.busy) {
          g_ctrl.pending.push_back(b);
        } else {
          complete(b);
        }
        if (b->cmd & HWM_ETHR_S) break;
      }
      if (port == 0) g_ctrl.handed.push_back(n);   // the tests watch port 0
      c.status = static_cast<uint16_t>((c.status & ~HWM_ETHR_CU_MASK) | (g_ctrl.busy ? HWM_ETHR_CU_ACTIVE : HWM_ETHR_CU_SUSP));
      break;
    }
    case HWM_ETHR_CMD_LOAD_DUMP: g_ctrl.dump[port] = c.gen_ptr; break;
    case HWM_ETHR_CMD_DUMP: at<hwm_ethr_stats_type>(g_ctrl.dump[port])->marker = HWM_ETHR_DUMP_DONE; break;
    default: break;
  }
  c.cmd = 0;
}

extern "C" void SIM_ethr_rx(uint32_t port) {
  hwm_ethr_csr_type& c = hwm_ethr_csr_data[port];
  if ((c.status & HWM_ETHR_RU_MASK) != HWM_ETHR_RU_READY || g_ctrl.rx.empty()) return;
  auto* d = at<hwm_ethr_rfd_type>(g_ctrl.rfd[port]);
  const std::vector<uint8_t>& f = g_ctrl.rx.front();
  memcpy(d->frame, f.data(), f.size());
  d->count = static_cast<uint16_t>(f.size() | HWM_ETHR_CNT_EOF | HWM_ETHR_CNT_VALID);
  d->status = HWM_ETHR_DONE | HWM_ETHR_RX_TYPE;
  g_ctrl.rx.pop_front();
  c.status &= static_cast<uint16_t>(~HWM_ETHR_RU_MASK);
  if (d->cmd & HWM_ETHR_S) {
    c.status |= HWM_ETHR_RU_SUSP;
  } else {
    g_ctrl.rfd[port] = d->link;
    c.status |= HWM_ETHR_RU_READY;
  }
}

namespace {

class EthrTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    g_ctrl = fake_ctrl{};
    hwm_set_unit_model(0);   // three ports
    tsk_ms_counter = 1000;   // low bits clear: only the count starts a queue
    hwm_ethr_init();
    ASSERT_EQ(hwm_ethr_port_err(0), 0);
    ASSERT_EQ(hwm_ethr_queued(0), 2u);   // configure and station address
  }
  static int32_t send(uint8_t id, uint8_t prio, uint32_t port = 0) {
    uint8_t hdr[14] = {1, 2, 3, 4, 5, 6};
    uint16_t type = 0x6009;
    memcpy(hdr + 12, &type, 2);
    uint8_t data[64] = {id};
    return hwm_ethr_send(port, data, sizeof data, hdr, prio);
  }
  static void send_n(uint32_t n, uint8_t prio) {
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(send(static_cast<uint8_t>(100 + i), prio), 0);
  }
  // The controller finishes what it was given; the next poll starts the waiting queue.
  static void controller_done_then_poll() {
    g_ctrl.busy = false;
    for (auto* b : g_ctrl.pending) complete(b);
    g_ctrl.pending.clear();
    auto& st = hwm_ethr_csr_data[0].status;
    st = static_cast<uint16_t>((st & ~HWM_ETHR_CU_MASK) | HWM_ETHR_CU_SUSP);
    uint8_t* h;
    uint8_t* d;
    ASSERT_EQ(hwm_ethr_rcv(0, &h, &d), 0);   // nothing received: the poll is armed
    ASSERT_TRUE(hwm_ethr_poll_armed());
    hwm_ethr_isr_poll();
  }
};

TEST_F(EthrTest, QueueStartsOnTheSixteenthBlockAndHandsOverAll) {
  send_n(13, 10);
  EXPECT_EQ(hwm_ethr_queued(0), 15u);
  EXPECT_TRUE(g_ctrl.handed.empty());
  send_n(1, 10);
  ASSERT_EQ(g_ctrl.handed.size(), 1u);
  EXPECT_EQ(g_ctrl.handed[0], 16u);
  EXPECT_EQ(hwm_ethr_queued(0), 0u);
  EXPECT_EQ(g_ctrl.sent_ids.size(), 14u);
}

TEST_F(EthrTest, LongQueueIsHandedOverThirtyFiveAtATime) {
  struct {
    uint32_t queued, handed, kept;
  } const rows[] = {{39, 39, 0}, {40, 35, 5}, {60, 35, 25}};
  for (const auto& r : rows) {
    SetUp();
    g_ctrl.busy = true;
    send_n(14, 10);   // the 16th block starts the queue; the unit stays busy with it
    ASSERT_EQ(g_ctrl.handed.size(), 1u);
    send_n(r.queued, 10);
    ASSERT_EQ(hwm_ethr_queued(0), r.queued);
    controller_done_then_poll();
    ASSERT_EQ(g_ctrl.handed.size(), 2u) << r.queued;
    EXPECT_EQ(g_ctrl.handed[1], r.handed) << r.queued;
    EXPECT_EQ(hwm_ethr_queued(0), r.kept) << r.queued;
  }
}

TEST_F(EthrTest, UrgentFrameGoesRightAfterTheHead) {
  send_n(14, 10);   // flushes the configure and address blocks
  g_ctrl.sent_ids.clear();
  ASSERT_EQ(send(1, 10), 0);
  ASSERT_EQ(send(2, 10), 0);
  ASSERT_EQ(send(3, 30), 0);
  ASSERT_EQ(send(4, 20), 0);   // before 3
  ASSERT_EQ(send(5, 0), 0);    // more urgent than the head: second
  ASSERT_EQ(send(6, 10), 0);   // after 2, before 4
  send_n(10, 40);              // the 16th starts the queue
  ASSERT_GE(g_ctrl.sent_ids.size(), 6u);
  std::vector<uint8_t> first(g_ctrl.sent_ids.begin(), g_ctrl.sent_ids.begin() + 6);
  EXPECT_EQ(first, (std::vector<uint8_t>{1, 5, 2, 6, 4, 3}));
}

TEST_F(EthrTest, FullPoolGivesWayOnlyToMoreUrgentFrames) {
  g_ctrl.busy = true;   // nothing handed over completes
  int32_t ok = 0;
  int32_t r = 0;
  for (int i = 0; i < 200 && (r = send(static_cast<uint8_t>(i), 100)) == 0; ++i) ++ok;
  EXPECT_EQ(r, HWM_ETHR_ERR_NO_TCB);
  EXPECT_EQ(ok, static_cast<int32_t>(HWM_ETHR_TCB_CNT) - 2);
  uint32_t queued = hwm_ethr_queued(0);
  EXPECT_EQ(send(200, 100), HWM_ETHR_ERR_NO_TCB);   // not more urgent than the tail
  EXPECT_EQ(send(201, 50), 0);                      // takes the tail's block
  EXPECT_EQ(hwm_ethr_queued(0), queued);
}

TEST_F(EthrTest, LoopbackTestNeedsThePatternBackAndTheInterruptLine) {
  SYS_mode_t8 mode = SYS_get_mode();
  SYS_set_mode(1);
  EXPECT_EQ(HWM_pvg_lpbk_ethr(0), 0);   // not in normal operation
  SYS_set_mode(3);
  EXPECT_EQ(HWM_pvg_lpbk_ethr(0), 0);   // nothing comes back
  g_ctrl.loop = true;
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(HWM_pvg_lpbk_ethr(0), 0);   // the pattern came back, but no interrupt was seen
  EXPECT_GT(hwm_err_rpt_count(), before);
  hwm_ethr_csr_data[0].status |= HWM_ETHR_STS_SWI;   // the controller's software interrupt
  controller_done_then_poll();                       // the poll takes the status with it
  EXPECT_EQ(HWM_pvg_lpbk_ethr(0), 1);
  EXPECT_EQ(HWM_pvg_lpbk_ethr(4), 0);
  SYS_set_mode(mode);
}

TEST_F(EthrTest, BadArgumentsAndPortsAreRefused) {
  uint8_t hdr[14] = {};
  uint8_t big[1501] = {};
  EXPECT_EQ(hwm_ethr_send(4, big, 10, hdr, 0), HWM_ETHR_ERR_PORT);
  EXPECT_EQ(hwm_ethr_send(0, big, 1501, hdr, 0), -15);
  EXPECT_EQ(hwm_ethr_send(0, big, -1, hdr, 0), -15);
  EXPECT_EQ(hwm_ethr_send(3, big, 10, hdr, 0), HWM_ETHR_ERR_FAILED);   // the unit has three ports
  EXPECT_EQ(hwm_ethr_send_chk(3, big, 10, hdr, 0), -16);
  EXPECT_EQ(hwm_ethr_send(0, big, 1500, hdr, 0), 0);
  uint8_t mac[6];
  EXPECT_EQ(HWM_get_ethr_mac_address(4, mac), -15);
  ASSERT_EQ(HWM_get_ethr_mac_address(1, mac), 0);
  EXPECT_EQ(mac[0], 0x02);   // locally administered
  EXPECT_EQ(mac[5], 1);
}

TEST_F(EthrTest, FailedPortIsRetriedWithGrowingBackOff) {
  EXPECT_EQ(hwm_ethr_port_err(3), -15);
  EXPECT_EQ(hwm_ethr_init_attempts(3), 1u);
  uint32_t t1 = hwm_ethr_init_time(3);
  tsk_ms_counter = t1 + 59999;
  EXPECT_EQ(send(1, 0, 3), HWM_ETHR_ERR_FAILED);
  EXPECT_EQ(hwm_ethr_init_attempts(3), 1u);
  tsk_ms_counter = t1 + 60000;
  EXPECT_EQ(send(1, 0, 3), HWM_ETHR_ERR_FAILED);
  ASSERT_EQ(hwm_ethr_init_attempts(3), 2u);
  uint32_t t2 = hwm_ethr_init_time(3);
  tsk_ms_counter = t2 + 119999;
  uint8_t* h;
  uint8_t* d;
  EXPECT_EQ(hwm_ethr_rcv(3, &h, &d), 0);
  EXPECT_EQ(hwm_ethr_init_attempts(3), 2u);
  tsk_ms_counter = t2 + 120000;
  EXPECT_EQ(hwm_ethr_rcv(3, &h, &d), 0);
  EXPECT_EQ(hwm_ethr_init_attempts(3), 3u);
  // After ten attempts the port stays failed.
  for (uint32_t i = 0; i < 20; ++i) {
    tsk_ms_counter += 600000;
    send(1, 0, 3);
  }
  EXPECT_EQ(hwm_ethr_init_attempts(3), HWM_ETHR_INIT_MAX);
  uint8_t st[96];
  EXPECT_EQ(HWM_pvg_ethr_get_stats(3, st), -16);
  EXPECT_EQ(HWM_pvg_ethr_get_stats(4, st), -15);
}

std::vector<uint8_t> frame(uint32_t len, uint16_t type, uint8_t fill) {
  std::vector<uint8_t> f(len, fill);
  if (len >= 14) {
    f[12] = static_cast<uint8_t>(type >> 8);
    f[13] = static_cast<uint8_t>(type);
  }
  return f;
}

TEST_F(EthrTest, ReceivedFramesComeWithHostOrderTypeAndShortOnesAreDropped) {
  g_ctrl.rx.push_back(frame(14, 0x6009, 7));    // header only: recycled unseen
  g_ctrl.rx.push_back(frame(114, 0x6009, 9));
  uint8_t* h = nullptr;
  uint8_t* d = nullptr;
  EXPECT_EQ(hwm_ethr_rcv(0, &h, &d), 0);
  int32_t n = hwm_ethr_rcv(0, &h, &d);
  ASSERT_EQ(n, 100);
  uint16_t type;
  memcpy(&type, h + 12, 2);
  EXPECT_EQ(type, 0x6009);
  EXPECT_EQ(d, h + 14);
  EXPECT_EQ(d[99], 9);
  hwm_ethr_free_rx(0, d);
  uint8_t st[96];
  ASSERT_EQ(HWM_pvg_ethr_get_stats(0, st), 0);
  uint64_t rx_bytes;
  memcpy(&rx_bytes, st + 80, 8);
  EXPECT_EQ(rx_bytes, 118u);
  uint32_t marker;
  memcpy(&marker, st + 76, 4);
  EXPECT_EQ(marker, HWM_ETHR_DUMP_DONE);
}

TEST_F(EthrTest, ReceptionGoesOnAfterTheRingSuspends) {
  const uint32_t total = HWM_ETHR_RFD_CNT + 60;
  for (uint32_t i = 0; i < total; ++i) g_ctrl.rx.push_back(frame(60, 0x6009, static_cast<uint8_t>(i)));
  for (uint32_t i = 0; i < HWM_ETHR_RFD_CNT + 5; ++i) SIM_ethr_rx(0);   // the ring fills and suspends
  EXPECT_EQ(hwm_ethr_csr_data[0].status & HWM_ETHR_RU_MASK, HWM_ETHR_RU_SUSP);
  EXPECT_EQ(g_ctrl.rx.size(), 60u);
  uint32_t got = 0;
  for (uint32_t i = 0; i < 4 * total && got < total; ++i) {
    uint8_t* h;
    uint8_t* d;
    int32_t n = hwm_ethr_rcv(0, &h, &d);
    if (n <= 0) {
      tsk_ms_counter += 10;
      continue;
    }
    EXPECT_EQ(d[0], static_cast<uint8_t>(got));
    ++got;
    hwm_ethr_free_rx(0, d);
  }
  EXPECT_EQ(got, total);
}

}  // namespace
