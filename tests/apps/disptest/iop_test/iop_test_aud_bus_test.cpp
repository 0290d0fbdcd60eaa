// The aural message screen's requests reaching I/O process B on the UDP stand-in of the data bus:
// the display task's requests are taken by B's own message handler, whose packets go out on
// loopback; tshark writes them to a capture file, tshark -r reads it back, and the capture script
// walks the frames into packets. A play request goes out as packet 110, a volume test as packet
// 111 only when both its attenuation values are below 64.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "hsdb_capture.h"
#include "hsdb_udp_bus.h"
#include "iohub_b.h"
#include "iop_aud_msg_cnfg.h"
#include "iop_test_fixture.h"
#include "tst_main.h"

namespace {

using iop_test_t::IopTestPage;

// One packet as the capture script prints it: its id and its data in hex.
struct cap_pkt {
  uint16_t id;
  std::string hex;
  bool operator==(const cap_pkt&) const = default;
};
std::ostream& operator<<(std::ostream& os, const cap_pkt& p) { return os << "{" << p.id << ", " << p.hex << "}"; }

std::vector<cap_pkt> parse_pkts(const std::string& text) {
  std::vector<cap_pkt> v;
  std::istringstream in(text);
  unsigned id = 0;
  std::string hex;
  while (in >> id >> hex) v.push_back({static_cast<uint16_t>(id), hex});
  return v;
}

class IopTestAudBus : public IopTestPage {
 protected:
  void SetUp() override {
    IopTestPage::SetUp();
    std::string tmpl = ::testing::TempDir() + "iop_test_aud_bus_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl.data()));
    dir = tmpl;
    kf::hsdb_set_online(0x3FFFFF);   // every unit online (before the stand-in: it resets the bus)
    sink_fd = udp_bind_loopback(&sink_port);
    ASSERT_GE(sink_fd, 0);
    ASSERT_TRUE(udp_bus_open(sink_port));
  }
  void TearDown() override {
    udp_bus_close();
    if (sink_fd >= 0) close(sink_fd);
    kf::hsdb_set_online(0);
    if (!dir.empty()) std::filesystem::remove_all(dir);
    IopTestPage::TearDown();
  }
  // I/O process B's store as its start-up makes it, with the two aural rows made active.
  static void start_b_store() {
    // B's task exists (so that the display task's sends queue) and is driven by the test alone.
    kf::start_task(IOHUB_B_TASK, [] {}, IOHUB_B_PROC, "IOHUB_b_main", IOHUB_B_MSG_SIZE);
    const uint8_t normal_mode = 1;   // the system mode B's store sends in
    kf::var_set(28, &normal_mode, 1);
    kf::set_caller(IOHUB_B_TASK);
    iohub_b_pkt_init();
    hsdb_ctx* c = iohub_b_ctx();
    std::vector<iop_pkt_list_ent> list = {{AUD_MSG_RQST_PKT, 1, 0}, {AUD_MSG_VOL_TEST_PKT, 1, 0}, {0xFFFF, 0, 0}};
    std::vector<uint8_t> claimed(c->id_cnt, 0);
    iop_pkt_list_apply(c, claimed.data(), list.data(), 1);
    iop_hsdb_tbl_chk(c);
    kf::set_caller(TST_DSPL_TASK);
  }
  // B's message handler takes what the display task queued for it (the aural requests and the
  // configuration request of the screen).
  static void run_b_msgs() {
    kf::set_caller(IOHUB_B_TASK);
    iohub_b_msg_hndlr();
    kf::set_caller(TST_DSPL_TASK);
  }
  std::string dir;
  int sink_fd = -1;
  uint16_t sink_port = 0;
};

TEST_F(IopTestAudBus, EachRefreshPutsFourPlayRequestsOnTheBusAndNoLoudVolumeTest) {
  capture cap;
  cap.out = dir + "/live.txt";
  cap.err = dir + "/tshark.err";
  cap.pcap = dir + "/aud.pcap";
  std::string why;
  if (!cap.start(sink_port, &why)) GTEST_SKIP() << "no capture on lo here: " << why;

  open_page();
  start_b_store();
  const int refreshes = 3;
  show(28);
  run_b_msgs();
  for (int n = 1; n < refreshes; ++n) {
    kf::set_ms(kf::ms() + 50);
    redraw();
    run_b_msgs();
  }
  // A volume test within range, sent last: the capture does show packet 111 when B forwards one.
  kf::bytes vol(IOHUB_B_MSG_SIZE, 0);
  vol[0] = 0x1E;
  vol[1] = 0x80;
  vol[4] = 4;
  vol[5] = 63;
  vol[6] = 0;
  kf::push_msg_from(IOHUB_B_TASK, TST_DSPL_TASK, vol);
  run_b_msgs();
  EXPECT_EQ(0u, kf::queued(IOHUB_B_TASK));

  const std::vector<udp_bus_sent>& sent = udp_bus_sent_log();
  ASSERT_EQ(static_cast<size_t>(4 * refreshes + 1), sent.size()) << "one frame a forwarded request";
  cap.finish(sent.size());
  ASSERT_EQ(sent.size(), line_cnt(cap.out)) << slurp(cap.err);

  const std::string fields = dir + "/fields.txt";
  std::string out;
  // (the shell's own redirection: run sends the command's output to its log)
  ASSERT_EQ(0, run("sh -c 'tshark -n -r " + cap.pcap + " -T fields -e frame.time_relative -e udp.payload >" + fields +
                       "'",
                   &out))
      << out;
  ASSERT_EQ(sent.size(), line_cnt(fields)) << "tshark -r reads every datagram back";
  ASSERT_EQ(0, run("python3 " IOHUB_TEST_DIR "/hsdb_capture_check.py --pkts " + fields, &out)) << out;

  // Packet 110 carries the request's message number and voice; the loud volume test of each
  // refresh (byte 5 = 255) is not forwarded.
  std::vector<cap_pkt> want;
  for (int n = 0; n < refreshes; ++n)
    for (const char* hex : {"3200", "3201", "3100", "310a"}) want.push_back({AUD_MSG_RQST_PKT, hex});
  want.push_back({AUD_MSG_VOL_TEST_PKT, "043f00"});
  EXPECT_EQ(want, parse_pkts(out));
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
