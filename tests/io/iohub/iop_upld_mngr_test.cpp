// The upload manager on the kernel test double: a file sent to a flight display in acknowledged
// blocks (the frames on the bus reassembled and compared by sha256sum), acknowledgements that do
// not fit, the end by message 0x8007, a target that never gets ready, and requests that cannot be
// served ending FAILED without a fatal report.
#include "iop_upld_mngr.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "fake_fixture.h"
#include "hsdb_capture.h"
#include "hsdb_udp_bus.h"
#include "iohub_b_modules.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"

namespace {

using kf::bytes;

const char* const FILE_PATH = "/mnt/card0/upld/unit.bin";

class upld_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    c = start_c();
    pfd1_in_config_mode();
    b = start_b();
    for (uint16_t id : {0, 1, 2}) b->enabled[iop_hsdb_lut(b, id)] = 1;   // as the units' lists make them active
    kf::hsdb_set_online(0x1);
    iop_upld_init();
    r = iop_upld_rgn();
    ASSERT_NE(nullptr, r);
  }
  // PFD 1's status in store C (a periodic packet, fresh from now): configuration mode.
  void pfd1_in_config_mode() {
    bytes sts(144, 0);
    sts[12] = 2;
    sts[13] = 1;
    iop_hsdb_put(c, 246, 1, sts.data(), kf::ms());
  }
  void put_file(size_t n) {
    file.resize(n);
    std::mt19937 rng(2500);
    for (uint8_t& x : file) x = static_cast<uint8_t>(rng());
    const std::string h = kf::host_path(FILE_PATH);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(n));
  }
  void tick(uint32_t ms = 25) {
    kf::set_ms(kf::ms() + ms);
    iop_upld_step();
  }
  void ack(uint32_t ofst, uint16_t id = 77) {
    uint8_t a[8] = {1, 0};
    utl_put_le16(a + 2, id);
    utl_put_le32(a + 4, ofst);
    iop_upld_ack(a);
  }
  // The packets of a kind (0 notices, 1 blocks) put on the bus so far, as {destination, bytes}.
  static std::vector<std::pair<uint32_t, bytes>> sent_pkts(uint16_t want) {
    std::vector<std::pair<uint32_t, bytes>> out;
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      for (size_t at = 0; at + 8 <= f.data.size();) {
        const uint16_t id = utl_get_le16(&f.data[at]), size = utl_get_le16(&f.data[at + 2]);
        if (id == want) out.push_back({f.mask, bytes(f.data.begin() + at + 8, f.data.begin() + at + 8 + size)});
        at += 8 + size;
      }
    return out;
  }
  static std::string sha256(const std::string& host_file) {
    FILE* p = popen(("sha256sum " + host_file).c_str(), "r");
    char buf[80] = {};
    if (p) {
      if (!fgets(buf, sizeof buf, p)) buf[0] = 0;
      pclose(p);
    }
    return std::string(buf).substr(0, 64);
  }
  hsdb_ctx* b = nullptr;
  hsdb_ctx* c = nullptr;
  upld_rgn* r = nullptr;
  bytes file;
};

TEST_F(upld_fx, FileGoesInAcknowledgedBlocksOf1000) {
  put_file(2500);
  iop_upld_start(1, 0x1, 0, FILE_PATH, 0, 2500, 77);
  ASSERT_EQ(UPLD_PREPARE, r->state);
  tick();   // the display is ready
  tick();   // the prepare notice
  ASSERT_EQ(UPLD_WAIT_ACK, r->state);
  ack(0);
  tick();   // prepared and acknowledged: to sending
  ASSERT_EQ(UPLD_SEND, r->state);
  for (uint32_t want : {1000u, 2000u, 2500u}) {
    tick();   // back from the acknowledgement: send
    ASSERT_EQ(UPLD_WAIT_ACK, r->state) << want;
    EXPECT_EQ(want, r->sent);
    tick();
    tick();
    EXPECT_EQ(want, r->sent) << "no block before the acknowledgement";
    ack(want);
  }
  tick();   // all sent: completion
  tick();   // the data-complete notice
  ack(2500);
  tick();
  EXPECT_EQ(UPLD_RESTORE, r->state);
  tick(2000);
  EXPECT_EQ(UPLD_IDLE, r->state);
  // The blocks on the bus: offsets 0, 1000, 2000 of 1000, 1000, 500 bytes, all to PFD 1.
  const auto blocks = sent_pkts(1);
  ASSERT_EQ(3u, blocks.size());
  bytes joined(2500, 0);
  const uint32_t at[3] = {0, 1000, 2000}, n[3] = {1000, 1000, 500};
  for (size_t i = 0; i < 3; ++i) {
    const bytes& blk = blocks[i].second;
    ASSERT_EQ(1016u, blk.size());
    EXPECT_EQ(0x1u, blocks[i].first & 0x1);
    EXPECT_EQ(77u, utl_get_le32(&blk[0]));
    EXPECT_EQ(at[i], utl_get_le32(&blk[4]));
    EXPECT_EQ(n[i], utl_get_le32(&blk[1008]));
    EXPECT_EQ(4u, utl_get_le32(&blk[1012])) << "the sender's address";
    memcpy(&joined[at[i]], &blk[8], n[i]);
  }
  const std::string out = kf::root() + "/joined.bin";
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(joined.data()), 2500);
  EXPECT_EQ(sha256(kf::host_path(FILE_PATH)), sha256(out));
  const auto notices = sent_pkts(0);
  ASSERT_EQ(2u, notices.size());
  EXPECT_EQ(0, notices[0].second[0]) << "prepare";
  EXPECT_EQ(1, notices[1].second[0]) << "data complete";
}

// The blocks as tshark sees them on the UDP stand-in of the bus, put together by their offsets.
TEST_F(upld_fx, BlocksCapturedOnTheBusGiveTheFilesChecksum) {
  uint16_t sink_port = 0;
  const int sink = udp_bind_loopback(&sink_port);
  ASSERT_GE(sink, 0);
  kf::hsdb_set_online(0x1);
  ASSERT_TRUE(udp_bus_open(sink_port));
  capture cap;
  std::string why;
  if (!cap.start(sink_port, &why)) {
    udp_bus_close();
    close(sink);
    GTEST_SKIP() << why;
  }
  put_file(2500);
  iop_upld_start(1, 0x1, 0, FILE_PATH, 0, 2500, 77);
  tick();
  tick();
  ack(0);
  tick();
  for (uint32_t want : {1000u, 2000u, 2500u}) {
    tick();
    ack(want);
  }
  const size_t frames = udp_bus_sent_log().size();
  cap.finish(frames);
  udp_bus_close();
  close(sink);
  // Each line: relative time, the datagram's bytes in hexadecimal (one frame of packets).
  bytes joined(2500, 0);
  uint32_t blocks = 0;
  std::istringstream lines(slurp(cap.out));
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    bytes f;
    for (size_t i = tab + 1; i + 1 < line.size(); i += 2) f.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    for (size_t at = 0; at + 8 <= f.size();) {
      const uint16_t id = utl_get_le16(&f[at]), size = utl_get_le16(&f[at + 2]);
      if (id == 1 && size == 1016 && at + 8 + size <= f.size()) {
        const uint8_t* blk = &f[at + 8];
        const uint32_t ofst = utl_get_le32(blk + 4), n = utl_get_le32(blk + 1008);
        if (ofst + n <= joined.size()) memcpy(&joined[ofst], blk + 8, n);
        ++blocks;
      }
      at += 8 + size;
    }
  }
  EXPECT_EQ(3u, blocks);
  const std::string out = kf::root() + "/captured.bin";
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(joined.data()), 2500);
  EXPECT_EQ(sha256(kf::host_path(FILE_PATH)), sha256(out));
}

TEST_F(upld_fx, AnAcknowledgementOfAnotherOffsetIsIgnoredAndTheTransferTimesOut) {
  put_file(2500);
  iop_upld_start(1, 0x1, 0, FILE_PATH, 0, 2500, 77);
  tick();
  tick();
  ack(0);
  tick();
  tick();
  ack(1000);
  tick();
  ASSERT_EQ(2000u, r->sent);
  ack(1000);   // while 2000 are sent
  EXPECT_EQ(UPLD_WAIT_ACK, r->state);
  ack(2000, 78);   // another transfer's
  EXPECT_EQ(UPLD_WAIT_ACK, r->state);
  tick(179000);
  EXPECT_EQ(UPLD_WAIT_ACK, r->state);
  tick(1000);
  EXPECT_EQ(UPLD_FAILED, r->state);
  EXPECT_EQ(2, sent_pkts(0).back().second[0]) << "the end notice";
  // A second request while the failure shows changes nothing; after 5 s it is idle again.
  iop_upld_start(1, 0x1, 0, FILE_PATH, 0, 10, 90);
  EXPECT_EQ(77, r->xfer_id);
  tick(5000);
  EXPECT_EQ(UPLD_IDLE, r->state);
}

TEST_F(upld_fx, FinishMessageDuringSendingEndsTheTransferAsDone) {
  put_file(2500);
  iop_upld_start(1, 0x1, 0, FILE_PATH, 0, 2500, 77);
  tick();
  tick();
  ack(0);
  tick();
  ASSERT_EQ(UPLD_SEND, r->state);
  bytes m = msg(0x8007);
  iohub_upld_msg(0x8007, m.data());
  EXPECT_EQ(UPLD_DONE, r->state);
  EXPECT_EQ(2, sent_pkts(0).back().second[0]) << "the end notice";
  tick(4975);
  EXPECT_EQ(UPLD_DONE, r->state);
  tick(25);
  EXPECT_EQ(UPLD_IDLE, r->state);
}

TEST_F(upld_fx, ATargetThatNeverGetsReadyFailsAfter500Attempts) {
  put_file(10);
  iop_upld_start(1, 0x8000, 0, FILE_PATH, 0, 10, 5);
  for (int t = 0; t < 500; ++t) tick();
  EXPECT_EQ(UPLD_PREPARE, r->state);
  tick();
  EXPECT_EQ(UPLD_FAILED, r->state);
  EXPECT_TRUE(sent_pkts(0).empty()) << "no transfer was under way";
}

// An integrated unit or a data concentrator asked with mode 0 is switched to its upload mode 16
// (the operating command, value 5) until it reports that mode; only then does the transfer start.
// After the transfer it is switched back to this display's mode (normal, value 2).
TEST_F(upld_fx, AUnitIsSwitchedToUploadModeBeforeTheTransferAndBackAfterIt) {
  const struct {
    uint32_t target;
    uint16_t mode_pkt;
  } UNITS[] = {{0x100, 14}, {0x200, 17}, {0x1000, 220}, {0x2000, 222}};
  put_file(10);
  for (const auto& u : UNITS) {
    SCOPED_TRACE("target " + std::to_string(u.target));
    kf::hsdb_set_online(0x1 | u.target);
    kf::hsdb_clear_puts();
    auto command = [&] {
      uint8_t cmd[4] = {};
      return iop_hsdb_get(b, 5, cmd) == 1 ? utl_get_le32(cmd) : 0u;
    };
    auto report_mode = [&](uint8_t m) {
      uint8_t rep[8] = {m};
      iop_hsdb_put(b, u.mode_pkt, 1, rep, kf::ms());
    };
    report_mode(1);
    iop_upld_start(0, u.target, 0, FILE_PATH, 0, 10, 9);
    for (int t = 0; t < 3; ++t) tick();
    EXPECT_EQ(UPLD_PREPARE, r->state) << "not ready while the unit reports its normal mode";
    EXPECT_EQ(5u, command()) << "asked for upload mode 16";
    EXPECT_TRUE(sent_pkts(0).empty());
    report_mode(16);
    tick();   // ready
    tick();   // the prepare notice
    ASSERT_EQ(UPLD_WAIT_ACK, r->state);
    ack(0, 9);
    tick();
    tick();   // the one block
    ASSERT_EQ(UPLD_WAIT_ACK, r->state);
    ack(10, 9);
    tick();   // all sent
    tick();   // the data-complete notice
    ack(10, 9);
    tick();
    ASSERT_EQ(UPLD_RESTORE, r->state);
    tick();
    EXPECT_EQ(2u, command()) << "back to the normal mode";
    ASSERT_EQ(1u, sent_pkts(1).size());
    EXPECT_EQ(u.target, sent_pkts(1)[0].first & u.target);
    tick(2000);
    EXPECT_EQ(UPLD_IDLE, r->state);
  }
}

// A mode an integrated unit does not take (3, or above 6) ends the request FAILED with a
// non-fatal report; nothing is commanded.
TEST_F(upld_fx, AModeTheIntegratedUnitDoesNotTakeFailsTheRequest) {
  put_file(10);
  kf::hsdb_set_online(0x1 | 0x100);
  for (uint8_t mode : {3, 7}) {
    SCOPED_TRACE(+mode);
    iop_upld_start(mode, 0x100, 0, FILE_PATH, 0, 10, 9);
    tick();
    EXPECT_EQ(UPLD_FAILED, r->state);
    uint8_t cmd[4] = {};
    EXPECT_NE(1, iop_hsdb_get(b, 5, cmd)) << "no operating command";
    tick(5000);
    ASSERT_EQ(UPLD_IDLE, r->state);
  }
  EXPECT_TRUE(kf::kills().empty());
}

// The weather radar is asked for upload mode 16 through its module while it reports another.
TEST_F(upld_fx, TheWeatherRadarIsAskedForUploadModeThroughItsModule) {
  put_file(10);
  kf::hsdb_set_online(0x1 | 0x400);
  iop_upld_start(0, 0x400, 0, FILE_PATH, 0, 10, 9);
  tick();
  tick();
  EXPECT_EQ(UPLD_PREPARE, r->state);
  EXPECT_EQ(2u, iohub_fake::count("dru_send_mode", 16));
  EXPECT_EQ(2u, iohub_fake::count("dru_mode_var", 16));
}

TEST_F(upld_fx, RequestsThatCannotBeServedFailWithoutAFatalReport) {
  put_file(10);
  const std::string lng(128, 'p');
  bytes m = msg(0x8006, {1, 0, 5, 0, 1, 0, 0, 0});
  memcpy(&m[16], lng.data(), 128);   // no NUL in the path field
  utl_put_le32(&m[148], 10);
  iohub_upld_msg(0x8006, m.data());
  EXPECT_EQ(UPLD_FAILED, r->state);
  tick(5000);
  // A file that does not open.
  pfd1_in_config_mode();
  iop_upld_start(1, 0x1, 0, "/mnt/card0/upld/none.bin", 0, 10, 5);
  tick();
  tick();
  ack(0, 5);
  tick();
  tick();
  EXPECT_EQ(UPLD_FAILED, r->state);
  tick(5000);
  // A mode the display does not take.
  pfd1_in_config_mode();
  iop_upld_start(2, 0x1, 0, FILE_PATH, 0, 10, 5);
  tick();
  EXPECT_EQ(UPLD_FAILED, r->state);
  EXPECT_TRUE(kf::kills().empty());
  size_t reports = 0;
  for (const HWM_err_rprt_type& l : kf::logs()) reports += rec_file(l) == "iop_upld_mngr";
  EXPECT_EQ(3u, reports);
}

TEST_F(upld_fx, ManifestKeysFillTheStoredRecord) {
  kf::set_caller(IOHUB_B_TASK);
  cnfg_mngr_init();
  const std::string path = "/mnt/card0/upld/manifest.ini";
  std::filesystem::create_directories(std::filesystem::path(kf::host_path(path.c_str())).parent_path());
  std::ofstream(kf::host_path(path.c_str()), std::ios::binary)
      << "[MANIFEST]\r\nsys_part=006-B0000-00\r\nsys_vrsn=8.20\r\npart3=011-01234-00\r\nvrsn3=2.10\r\n";
  cnfg_mngr_start_rqst(1, 2, 0, 11, nullptr, reinterpret_cast<const uint8_t*>(path.c_str()),
                       static_cast<uint32_t>(path.size()));
  EXPECT_EQ(1, iop_upld_manifest_load(2, path.c_str()));
  EXPECT_EQ(CNFG_ST_DONE, cnfg_mngr_rgn_get()->state);
  const bytes rec = kf::reg_get(6120);
  ASSERT_EQ(744u, rec.size());
  EXPECT_STREQ("006-B0000-00", reinterpret_cast<const char*>(&rec[0]));
  EXPECT_STREQ("8.20", reinterpret_cast<const char*>(&rec[16]));
  EXPECT_STREQ("011-01234-00", reinterpret_cast<const char*>(&rec[24 + 72]));
  EXPECT_STREQ("2.10", reinterpret_cast<const char*>(&rec[40 + 72]));
}

}  // namespace
