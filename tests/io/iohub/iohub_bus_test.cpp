// The packet layer on the UDP stand-in of the data bus, for the stores of I/O processes B and C
// each: ten seconds of simulated ticks with every periodic row this display produces, captured on
// loopback with tshark and checked by a script that unpacks the frames by the packet table; and
// frames crafted by a script (another producer's priority, a foreign source, one cut short) sent
// into the stand-in, with their effects on the store.
#include <unistd.h>

#include <cstdio>

#include "hsdb_capture.h"
#include "hsdb_udp_bus.h"
#include "iohub_fixture.h"

namespace {

class bus : public iohub_fx {
 protected:
  void TearDown() override {
    udp_bus_close();
    if (sink_fd >= 0) close(sink_fd);
    iohub_fx::TearDown();
  }
  // The stand-in, sending to a sink socket of its own (so that nothing is refused on lo).
  void open_bus() {
    sink_fd = udp_bind_loopback(&sink_port);
    ASSERT_GE(sink_fd, 0);
    ASSERT_TRUE(udp_bus_open(sink_port));
  }
  int sink_fd = -1;
  uint16_t sink_port = 0;
};

// Every row of the store made active, as a packet list naming them all would.
void enable_all(hsdb_ctx* c) {
  std::vector<iop_pkt_list_ent> list;
  for (uint16_t id = 0; id < c->id_cnt; ++id)
    if (iop_hsdb_lut(c, id) != 0xFFFF) list.push_back({id, 1, 0});
  list.push_back({0xFFFF, 0, 0});
  std::vector<uint8_t> claimed(c->id_cnt, 0);
  iop_pkt_list_apply(c, claimed.data(), list.data(), 1);
  iop_hsdb_tbl_chk(c);
}

// What differs between the two stores on the bus: the process's start, its pipe, and two rows it
// receives from the integrated units (0x100, 0x200) with the half time-out of the first.
struct store_case {
  const char* name;
  hsdb_ctx* (*start)();
  uint8_t pipe;
  uint16_t row, other;
  uint16_t size;       // of both rows
  uint32_t half_ms;    // timeout / 2 of the first row
};

class bus_store : public bus, public ::testing::WithParamInterface<store_case> {};

hsdb_ctx* start_b_store() {
  kf::set_caller(IOHUB_B_TASK);
  iohub_b_pkt_init();
  return iohub_b_ctx();
}
hsdb_ctx* start_c_store() {
  kf::set_caller(IOHUB_C_TASK);
  iohub_c_pkt_init();
  return iohub_c_ctx();
}

// B: row 70 (4 bytes, period 50 ms), C: row 60 "EAU_ALT_AMPS_1" (4 bytes, period 100 ms); both
// produced by the integrated units (0x300).
INSTANTIATE_TEST_SUITE_P(stores, bus_store,
                         ::testing::Values(store_case{"b", start_b_store, 0, 70, 64, 4, 100},
                                           store_case{"c", start_c_store, 1, 60, 61, 4, 200}),
                         [](const ::testing::TestParamInfo<store_case>& i) { return std::string(i.param.name); });

TEST_P(bus_store, TenSecondsOfPeriodicFramesFollowThePacketTable) {
  const store_case& sc = GetParam();
  kf::hsdb_set_online(0x3FFFFF);   // every unit online (before the stand-in: it resets the bus)
  open_bus();
  capture cap;
  std::string why;
  if (!cap.start(sink_port, &why)) GTEST_SKIP() << why;

  hsdb_ctx* c = sc.start();
  enable_all(c);
  ASSERT_GT(c->tx_cnt, 0u);
  // The layer's own timing: the rows' build callbacks, which may withhold a value, stay out,
  // except that store C's display builds its status record (display state 4 in system mode 1).
  const bool c_store = std::string(sc.name) == "c";
  const uint8_t dspl_state = 4;
  kf::var_set(33, &dspl_state, 1);
  for (uint32_t row = 0; row < c->row_cnt; ++row)
    if (!(c_store && strcmp(c->tbl[row].name, "MFD_1_STATUS") == 0)) c->sts[row].hflags |= HSDB_NO_TX;
  const uint32_t t0 = kf::ms();
  std::vector<uint8_t> v(20500, 0x5A);
  // 400 ticks of 25 ms: each produced row gets a new value every tick (the layer alone keeps to
  // the periods), a row sent at the tick after its put once per period; then the layer runs.
  for (uint32_t k = 0; k < 400; ++k) {
    uint32_t now = t0 + 25 * k;
    kf::set_ms(now);
    for (uint32_t n = 0; n < c->tx_cnt; ++n) {
      uint16_t id = c->tx_list[n];
      const pkt_info& r = c->tbl[iop_hsdb_lut(c, id)];
      if ((r.flags & PKT_FLG_TX_NEXT) && (25 * k) % r.period != 0) continue;
      if (r.var_size)
        iop_hsdb_put_var(c, id, r.size, 1, v.data(), now);
      else
        iop_hsdb_put(c, id, 1, v.data(), now);
    }
    iop_hsdb_rx(c);
    iop_hsdb_tx_prdc(c);
    iop_hsdb_rx_tmo(c);
  }
  const std::vector<udp_bus_sent>& sent = udp_bus_sent_log();
  ASSERT_GT(sent.size(), 400u);
  for (const kf::hsdb_frame& f : kf::hsdb_puts()) EXPECT_EQ(sc.pipe, f.pipe);
  cap.finish(sent.size());

  std::string stamps = scratch("stamps.txt");
  {
    std::ofstream o(stamps);
    static const char hex[] = "0123456789abcdef";
    for (const udp_bus_sent& s : sent) {
      o << s.ms << ' ';
      for (uint8_t b : s.frame) o << hex[b >> 4] << hex[b & 15];
      o << '\n';
    }
  }
  std::string out;
  int rc = run("python3 " IOHUB_TEST_DIR "/hsdb_capture_check.py " PKT_TBL_GEN " " + std::string(sc.name) + " " +
                   std::to_string(c->own) + " " + std::to_string(c->mode_mask) + " " + cap.out + " " + stamps +
                   (c_store ? " 247 1 4" : ""),
               &out);
  unlink(stamps.c_str());
  EXPECT_EQ(0, rc) << out;
  if (c_store) {
    EXPECT_NE(std::string::npos, out.find("status packet 247: 9 copies decoded")) << "once a second: " << out;
  }
}

// One crafted frame for the store's first row and what the store holds after it.
struct crafted {
  const char* what;
  uint32_t after_ms;   // since the first frame
  uint32_t src;
  bool cut;            // the frame holds the other row behind, cut 2 bytes short
  uint8_t valid, prio;
  uint8_t data;        // every data byte of the frame's packet
  uint8_t data_after, valid_after, prio_after;
  uint32_t src_after;
};

std::string craft_pkt(uint16_t id, uint16_t size, uint8_t valid, uint8_t prio, uint8_t fill) {
  char b[3];
  snprintf(b, sizeof b, "%02x", fill);
  std::string hexd;
  for (uint16_t i = 0; i < size; ++i) hexd += b;
  return std::to_string(id) + ":" + std::to_string(size) + ":" + std::to_string(valid) + ":" + std::to_string(prio) +
         ":" + hexd;
}

TEST_P(bus_store, CraftedFramesIntoTheStandInAreStoredByTheRules) {
  const store_case& sc = GetParam();
  open_bus();
  hsdb_ctx* c = sc.start();
  enable(c, {sc.other, sc.row});
  const uint32_t t0 = kf::ms(), h = sc.half_ms;
  const crafted cases[] = {
      {"a producer of priority 30", 0, 0x100, false, 1, 30, 1, 1, 1, 30, 0x100},
      {"priority 60 while the 30 is fresh", 10, 0x200, false, 1, 60, 2, 1, 1, 30, 0x100},
      {"a source the row does not list", 20, 0x8, false, 1, 30, 3, 1, 1, 30, 0x100},
      {"cut short: the good packet in front goes too", 30, 0x100, true, 1, 30, 4, 1, 1, 30, 0x100},
      {"priority 60 at half the time-out + 12 ms", h + 12, 0x200, false, 1, 60, 5, 1, 1, 30, 0x100},
      {"priority 60 once the 30 is older than half its time-out + 12 ms", h + 13, 0x200, false, 1, 60, 6, 6, 1, 60,
       0x200},
      {"another producer's invalid value does not replace a valid one", h + 20, 0x100, false, 0, 30, 7, 6, 1, 60, 0x200},
      {"the same producer's invalid value does", h + 25, 0x200, false, 0, 60, 8, 8, 0, 60, 0x200},
  };
  for (const crafted& k : cases) {
    SCOPED_TRACE(k.what);
    kf::set_ms(t0 + k.after_ms);
    std::string args = craft_pkt(sc.row, sc.size, k.valid, k.prio, k.data);
    if (k.cut) args = "--cut 2 " + args + " " + craft_pkt(sc.other, sc.size, 1, 30, 5);
    std::string out;
    ASSERT_EQ(0, run("python3 " IOHUB_TEST_DIR "/hsdb_craft.py " + std::to_string(udp_bus_port()) + " " +
                         std::to_string(k.src) + " " + args,
                     &out))
        << out;
    ASSERT_EQ(1u, udp_bus_pump(sc.pipe, 1, 5000));
    iop_hsdb_rx(c);
    EXPECT_EQ(k.data_after, data(c, sc.row)[0]);
    EXPECT_EQ(k.data_after, data(c, sc.row)[sc.size - 1]);
    EXPECT_EQ(k.valid_after, sts(c, sc.row).valid);
    EXPECT_EQ(k.prio_after, sts(c, sc.row).prio);
    EXPECT_EQ(k.src_after, sts(c, sc.row).src);
  }
  EXPECT_EQ(0, data(c, sc.other)[0]);
  std::string cut_len = std::to_string(2 * (8 + sc.size) - 2);
  EXPECT_EQ((std::vector<std::string>{"error with pkt id " + std::to_string(sc.other) + " rxsz=" + cut_len +
                                      " pipe=" + std::to_string(sc.pipe)}),
            reports("iop_hsdb", 1978));
}

}  // namespace
