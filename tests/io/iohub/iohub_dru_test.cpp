// The weather radar's data in I/O process C on the kernel test double: the radial index and its
// limits, the region's records and status copy, the command record and its acknowledgement,
// standby on landing, the status, configuration and manifest alerts, "WX ALERT" from the sweeps, the
// region-upload acknowledgement, and the recording of the radial packets on the data card (walked
// by python3's struct).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "iohub_c_alrt.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dru.h"
#include "iohub_dru_intf.h"
#include "iohub_fixture.h"
#include "pvt_intf.h"
#include "utl_crc.h"

// Drives the radar handlers by hand: a test puts a packet in process C's store, calls the receive
// handler on it, and then reads the shared region by byte offset, along with the alerts and
// messages the test double recorded. Registry items, variables and the recording limit are set
// first, then start() resets the radar code, then packets go in. Commands are seen from the other
// side, by running the transmit handler and copying out the packet it left in the store. The
// recording tests add a file under the double's host directory and look at its bytes. The last
// test needs no store and reads the packet list directly.
extern "C" const char* TXT_get_string(uint16_t id);

namespace {

using kf::bytes;

enum : uint16_t { TAG_DRU_CNFG = 6200, TAG_WX_SETTING = 3162 };
constexpr uint16_t CNFG_WORD = 550;

// Builds a radial packet of a 20-byte header and the returns behind it. The defaults give one that
// is taken: its word matches the stored configuration, angle 0 with scan kind 0 lands at index
// 128, and 40 returns make 60 bytes. A test changes just the fields it is about.
struct radial {
  int16_t angle = 0;
  uint8_t kind = 0;        // header byte 13
  uint8_t mode = 8;        // header byte 11
  uint8_t sweep = 1;       // header byte 12
  uint8_t level = 0;       // header byte 1
  uint16_t word = CNFG_WORD;
  size_t returns = 40;
  bytes pkt() const {
    bytes p(20 + returns, 0);
    p[0] = 0x5A;
    p[1] = level;
    utl_put_le16(&p[2], word);
    utl_put_le16(&p[4], 0x1234);
    // Gives header bytes 8 to 19 distinct values so that a shifted copy shows up. This has to come
    // before the named fields, which overwrite bytes 10 to 15; 8, 9 and 16 to 19 keep the pattern.
    for (int i = 8; i < 20; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(0x80 + i);
    p[10] = 0;
    p[11] = mode;
    p[12] = sweep;
    p[13] = kind;
    utl_put_le16(&p[14], static_cast<uint16_t>(angle));
    for (size_t i = 20; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 3);
    return p;
  }
};

// A 52-byte status with the scan kind in byte 6, the mode in byte 20 and, from byte 32, the
// command type bits the radar refuses. Zero there means nothing was refused.
bytes status(uint8_t mode, uint8_t kind = 0, uint32_t refused = 0) {
  bytes s(52, 0);
  s[6] = kind;
  s[20] = mode;
  utl_put_le32(&s[32], refused);
  return s;
}

// Common ground for the radar tests. SetUp stores the configuration record but does not reset the
// radar code, so a test can still set variables, features or registry items before it calls
// start().
class Dru : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    iohub_d_pkt_reset_mapping();
    iohub_dru_reset_map();   // the weather-radar client's mapping of an earlier test's region
    ctx = start_c();
    enable(ctx, {206, 207, 209, 225, 293});
    bytes cnfg(60, 0x11);
    // Bytes 2 and 3 of the stored record hold the word that radials carry in their own bytes 2 and
    // 3; radials with another word are dropped, so the two must agree.
    utl_put_le16(&cnfg[2], CNFG_WORD);
    kf::reg_set(TAG_DRU_CNFG, cnfg);
    kf::clear_sends();
  }
  void TearDown() override {
    iop_dru_rec_close();
    iohub_fx::TearDown();
  }
  // The sends are cleared after the reset so that msgs_to_b counts just what the test itself
  // causes.
  void start() {
    iop_dru_reset();
    ASSERT_NE(nullptr, iop_dru_rgn());
    kf::clear_sends();
  }
  // The handler is given the packet id and the store, not the bytes, so the packet must be in the
  // store before the call. The length goes in with it because radials vary in size.
  void send_radial(const bytes& p) {
    iop_hsdb_put_var(ctx, DRU_PKT_WTHR, static_cast<uint32_t>(p.size()), 1, p.data(), kf::ms());
    iohub_dru_rx_hndlr(DRU_PKT_WTHR, ctx);
  }
  void send_status(const bytes& s) {
    iop_hsdb_put(ctx, DRU_PKT_STATUS, 1, s.data(), kf::ms());
    iohub_dru_rx_hndlr(DRU_PKT_STATUS, ctx);
  }
  // The records begin at 56, behind 4 leading bytes and the 52-byte status copy. A record takes
  // 1052 bytes, a 28-byte header and room for 1024 returns, so record 128 starts at 56 + 128 *
  // 1052 = 134712.
  const uint8_t* rec(uint32_t i) { return iop_dru_rgn() + 56 + i * 1052; }
  // Byte 0 of a record is 1 when it holds a radial and 0 when it is empty, so the sum over the 257
  // records is the number present.
  uint32_t present() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 257; ++i) n += rec(i)[0];
    return n;
  }
  // Runs the transmit handler first, since that brings the stored command packet up to date;
  // reading the store alone could show an older command.
  bytes cmd() {
    iohub_dru_tx_hndlr(DRU_PKT_CMD, ctx);
    return bytes(data(ctx, DRU_PKT_CMD), data(ctx, DRU_PKT_CMD) + 28);
  }
  static bool alert_up(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  static size_t msgs_to_b(uint16_t code) {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == IOHUB_B_TASK && s.op() == code;
    return n;
  }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(Dru, TheRadialIndexComesFromTheAngleAndTheScanKind) {
  start();
  struct row {
    uint8_t kind;
    int16_t angle;
    int idx;   // -1: dropped
  };
  // Scan kind 0 spans -8192 to 8192 in steps of 64: angle 0 gives (0 + 8192) / 64 = 128 and 8192
  // gives 256, the last of the 257 records. Angle 5500 is past the limit for kind 1 but still
  // taken for kind 2, so the limit depends on the kind.
  const row rows[] = {
      {1, 5461, 166}, {1, 5462, 166}, {1, 5500, -1}, {0, -8192, 0}, {0, 8192, 256},
      {0, -8300, -1}, {2, 5500, 167}, {0, 0, 128},   {1, -5461, 0},
  };
  for (const row& t : rows) {
    SCOPED_TRACE(t.angle);
    radial r;
    r.kind = t.kind;
    r.angle = t.angle;
    send_radial(r.pkt());   // a new scan kind empties the records first
    if (t.idx < 0) {
      EXPECT_EQ(0u, present());
    } else {
      EXPECT_EQ(1u, present());
      EXPECT_EQ(1, rec(static_cast<uint32_t>(t.idx))[0]);
    }
    // The next row starts from empty records.
    for (uint32_t i = 0; i < 257; ++i) const_cast<uint8_t*>(rec(i))[0] = 0;
  }
}

TEST_F(Dru, ARadialFillsItsRecordAndTheStatusCopy) {
  start();
  radial r;
  r.angle = 0;
  r.sweep = 7;
  const bytes p = r.pkt();
  send_radial(p);
  const uint8_t* x = rec(128);
  EXPECT_EQ(1, x[0]);
  EXPECT_EQ(40, utl_get_le16(x + 2));
  const uint32_t seq = utl_get_le32(x + 4);
  EXPECT_EQ(kf::ms(), seq);
  EXPECT_EQ(0x5A, x[8]);
  EXPECT_EQ(CNFG_WORD, utl_get_le16(x + 10));
  EXPECT_EQ(0x1234, utl_get_le16(x + 12));
  // The record keeps packet bytes 8 to 19 at 16 to 27 and the returns from 28 on. Packet bytes 0,
  // 2 and 4 were checked above at 8, 10 and 12.
  EXPECT_EQ(bytes(p.begin() + 8, p.begin() + 20), bytes(x + 16, x + 28));
  EXPECT_EQ(bytes(p.begin() + 20, p.end()), bytes(x + 28, x + 68));
  const uint8_t* copy = iop_dru_rgn() + 4;
  // A radial also updates the status copy, without any status packet: its sweep number goes to
  // bytes 4 and 13 and its mode to byte 20.
  EXPECT_EQ(7, copy[4]);
  EXPECT_EQ(7, copy[13]);
  EXPECT_EQ(8, copy[20]);
  // Another radial at the same store time gets the next sequence.
  r.angle = 64;
  send_radial(r.pkt());
  EXPECT_EQ(seq + 1, utl_get_le32(rec(129) + 4));
  // A foreign configuration word drops the radial, unless the radar is in mode 4.
  r.angle = 128;
  // The stored word is 550 and this radial's mode is 8, so it is dropped and index 130, where
  // angle 128 would go, stays empty.
  r.word = 601;
  send_radial(r.pkt());
  EXPECT_EQ(0, rec(130)[0]);
  EXPECT_EQ(2u, present());
}

TEST_F(Dru, RadialsThatDoNotFitAreDroppedWithoutTouchingTheRegion) {
  start();
  // Keeps the whole region, not just the records, so that a change to the status copy by a dropped
  // radial would show too.
  const bytes before(iop_dru_rgn(), iop_dru_rgn() + DRU_RGN_SIZE);
  radial r;
  r.returns = 0;
  bytes p = r.pkt();
  p.pop_back();   // 19 bytes: shorter than the header
  send_radial(p);
  EXPECT_EQ(before, bytes(iop_dru_rgn(), iop_dru_rgn() + DRU_RGN_SIZE));
  // The largest radial is taken whole.
  r.returns = 1024;
  send_radial(r.pkt());
  // 1024 returns fill the record exactly: 28 + 1024 = 1052. One more would run into the next
  // record.
  EXPECT_EQ(1024, utl_get_le16(rec(128) + 2));
}

TEST_F(Dru, AStatusIsCopiedAndANewModeEmptiesTheRecords) {
  start();
  EXPECT_EQ(1, iop_dru_rgn()[0]) << "no status yet";
  // Angles 0, 64 and 128 give indexes 128, 129 and 130, three separate records in mode 8 and scan
  // kind 0, the same as in the status that follows.
  for (int16_t a : {0, 64, 128}) send_radial(radial{.angle = a}.pkt());
  ASSERT_EQ(3u, present());
  send_status(status(8));
  EXPECT_EQ(0, iop_dru_rgn()[0]);
  EXPECT_EQ(3u, present()) << "the same mode and scan kind keep the records";
  EXPECT_EQ(1u, msgs_to_b(0x8031)) << "the first status after none was valid";
  uint8_t sts[52];
  ASSERT_TRUE(iohub_dru_get_sts(sts)) << "the weather-radar client reads the region";
  EXPECT_EQ(8, sts[20]);
  send_status(status(2));
  EXPECT_EQ(0u, present());
  // The count stays at 1 because the status before this one was valid; the message marks the
  // change from no valid status to a valid one, not a change of mode.
  EXPECT_EQ(1u, msgs_to_b(0x8031));
  // The status lost: "DRU FAIL" while the radar is installed, and no valid status.
  const uint32_t lrus = 0x400;
  // The radar's bit must be set among the installed units before the timeout, as the alert is
  // raised for an installed radar.
  kf::var_set(25, &lrus, 4);
  iohub_dru_tmo_hndlr(DRU_PKT_STATUS, ctx);
  EXPECT_TRUE(alert_up(2147));
  EXPECT_EQ(1, iop_dru_rgn()[0]);
  EXPECT_FALSE(iohub_dru_get_sts(sts));
  send_status(status(2));
  EXPECT_FALSE(alert_up(2147));
  EXPECT_EQ(2u, msgs_to_b(0x8031));
}

TEST_F(Dru, ACommandIsClearedOnlyWhenTheRadarTakesIt) {
  start();
  bytes rq(28, 0);
  utl_put_le32(&rq[0], 0x10);
  rq[24] = 3;
  iop_dru_cmd_set(rq.data());
  bytes c = cmd();
  EXPECT_EQ(0x10u, utl_get_le32(c.data()));
  EXPECT_EQ(3, c[24]);
  // The mode matches the request, but the status still names type 0x10 as refused, so the command
  // stays pending. It is cleared when both hold: the mode is the one asked for and the type's bit
  // is not refused.
  send_status(status(3, 0, 0x10));
  EXPECT_EQ(0x10u, utl_get_le32(cmd().data())) << "the radar has not taken it";
  send_status(status(2));
  EXPECT_EQ(0x10u, utl_get_le32(cmd().data())) << "another mode";
  send_status(status(3));
  EXPECT_EQ(0u, utl_get_le32(cmd().data()));
  // A type that is not one of the eight bits changes nothing.
  utl_put_le32(&rq[0], 0x1);
  rq[24] = 5;
  iop_dru_cmd_set(rq.data());
  c = cmd();
  EXPECT_EQ(0u, utl_get_le32(c.data()));
  // The mode byte is still 3 from the earlier command, not the 5 just offered: a refused type
  // leaves the whole record alone, not just its type word.
  EXPECT_EQ(3, c[24]);
}

TEST_F(Dru, AfterLandingWithTheRadarTransmittingTheNextStatusAsksForStandby) {
  uint8_t* pvt = kf::pvt_build_region();
  pvt_intf_init();
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  pvt[PVT_OFS_MOTION_VALID] = pvt[PVT_OFS_GS_VALID] = 1;
  kf::put_f32(pvt, PVT_OFS_GS, 20.0f);   // airborne
  start();
  // This status while airborne comes first so that the later one is handled after a change from
  // air to ground. It also shows that flying alone asks for nothing.
  send_status(status(2));
  EXPECT_EQ(0u, utl_get_le32(cmd().data()));
  kf::put_f32(pvt, PVT_OFS_GS, 0.0f);    // landed
  send_status(status(2));
  const bytes c = cmd();
  EXPECT_EQ(0x10u, utl_get_le32(c.data()));
  EXPECT_EQ(6, c[24]);
}

TEST_F(Dru, TwoQualifyingSweepsRaiseWxAlertAndSixQuietEvaluationsClearIt) {
  const uint32_t lrus = 0x400;
  kf::var_set(25, &lrus, 4);
  kf::ftr_set(54, 1);
  kf::reg_set(TAG_WX_SETTING, {1});
  start();
  // The configuration check passes on the radar's CRC of the stored record.
  uint32_t crc = utl_crc32_calc(kf::reg_get(TAG_DRU_CNFG).data(), 60, 0xFFFFFFFFu);
  iop_hsdb_put(ctx, DRU_PKT_CFG_CRC, 1, &crc, kf::ms());
  send_status(status(8));
  EXPECT_FALSE(alert_up(2146));
  // Sweeps of two radials ahead; heavy returns (level 3) qualify.
  uint8_t sweep = 1;
  auto sweep_of = [&](uint8_t level) {
    // The number goes up before the radials are built, so every call is a new sweep to the code
    // under test; the first one sent is 2.
    ++sweep;
    for (int16_t a : {0, 64}) {
      radial r;
      r.angle = a;   // indexes 128 and 129
      r.sweep = sweep;
      r.level = level;
      kf::set_ms(kf::ms() + 10);
      send_radial(r.pkt());
    }
  };
  sweep_of(3);
  // One heavy sweep is not enough for the alert, and it does not carry over: the next evaluation
  // needs two of its own.
  iop_dru_wx_alrt_eval();   // the counts start over
  EXPECT_FALSE(alert_up(2149));
  sweep_of(3);
  sweep_of(3);
  iop_dru_wx_alrt_eval();
  EXPECT_TRUE(alert_up(2149));
  for (int e = 1; e <= 6; ++e) {
    sweep_of(0);
    sweep_of(0);
    iop_dru_wx_alrt_eval();
    // The alert holds through quiet evaluations 1 to 5 and goes down at the sixth.
    EXPECT_EQ(e < 6, alert_up(2149)) << e;
  }
}

TEST_F(Dru, AConfigurationThatDoesNotMatchRaisesDruConfig) {
  const uint32_t lrus = 0x400;
  kf::var_set(25, &lrus, 4);
  start();
  const uint32_t wrong = 0x12345678;
  // The CRC is just put in the store and no handler is called for it; the mismatch is found while
  // the status is handled, so the CRC must be there first.
  iop_hsdb_put(ctx, DRU_PKT_CFG_CRC, 1, &wrong, kf::ms());
  send_status(status(8));
  EXPECT_TRUE(alert_up(2146));
  EXPECT_EQ(1, iop_dru_rgn()[0]) << "no valid status after a mismatch";
  iohub_dru_tmo_hndlr(DRU_PKT_STATUS, ctx);
  EXPECT_FALSE(alert_up(2147)) << "no DRU FAIL beside DRU CONFIG";
}

TEST_F(Dru, ARadarHaltedByTheManifestCheckIsNotAlsoDruFail) {
  const uint32_t lrus = 0x400;
  kf::var_set(25, &lrus, 4);
  start();
  // The alert as I/O process B's manifest check raises it for configuration item 19.
  const std::string unit = TXT_get_string(iohub_cnfg_mngr_item_txt(19));
  ASSERT_EQ(unit, "DRU");
  const std::string msg = unit + " software mismatch, communication halted.";
  // The alert holds a pointer into msg, so msg must live until the alert has been cleared with
  // this same record further down.
  const iohub_c_alrt manifest = {2139, "MANIFEST", msg.c_str()};
  iohub_c_alrt_set(&manifest);
  ASSERT_TRUE(alert_up(2139));
  iohub_dru_tmo_hndlr(DRU_PKT_STATUS, ctx);
  EXPECT_FALSE(alert_up(2147)) << "no DRU FAIL beside the radar's MANIFEST";
  EXPECT_EQ(1, iop_dru_rgn()[0]) << "the status is lost all the same";
  iohub_c_alrt_clr(&manifest);
  iohub_dru_tmo_hndlr(DRU_PKT_STATUS, ctx);
  EXPECT_TRUE(alert_up(2147)) << "without it";
}

TEST_F(Dru, TheRegionUploadAcknowledgementGoesOnToProcessB) {
  start();
  // Two little-endian words: 1, then 78 56 34 12, which reads as 0x12345678. They arrive in the
  // message at offsets 4 and 8.
  const uint8_t ack[8] = {1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
  iop_hsdb_put(ctx, DRU_PKT_RGN_ACK, 1, ack, kf::ms());
  iohub_dru_ack_rx_hndlr(DRU_PKT_RGN_ACK, ctx);
  ASSERT_EQ(1u, msgs_to_b(0x8030));
  for (const kf::sent& s : kf::sends())
    if (s.op() == 0x8030) {
      EXPECT_EQ(1u, s.u32(4));
      EXPECT_EQ(0x12345678u, s.u32(8));
    }
}

class DruRec : public Dru {
 protected:
  std::string card_file() { return kf::host_path("/mnt/card0/dru_data/dru_data.bin"); }
  // Makes an empty file, because the recorder appends to an existing one and does not create it.
  // The mkdir results are ignored, so directories that already exist do no harm.
  void make_card_file() {
    mkdir(kf::host_path("/mnt").c_str(), 0755);
    mkdir(kf::host_path("/mnt/card0").c_str(), 0755);
    mkdir(kf::host_path("/mnt/card0/dru_data").c_str(), 0755);
    FILE* f = fopen(card_file().c_str(), "wb");
    fclose(f);
  }
  // Returns nothing both for a missing file and for an empty one; a test that must tell them apart
  // has to use stat as well.
  bytes file_bytes() {
    FILE* f = fopen(card_file().c_str(), "rb");
    bytes b;
    if (!f) return b;
    int ch;
    while ((ch = fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(ch));
    fclose(f);
    return b;
  }
};

TEST_F(DruRec, EveryRadialPacketIsAppendedToTheCardsFile) {
  make_card_file();
  start();
  std::vector<bytes> sent;
  for (int i = 0; i < 5; ++i) {
    radial r;
    r.angle = static_cast<int16_t>(i * 64);
    // Packets of 30, 130, 230, 330 and 430 bytes, so a wrong length prefix would throw off the
    // walk from that record on. The longest prints as 860 hex digits, well within the line buffer
    // below.
    r.returns = static_cast<size_t>(10 + i * 100);
    sent.push_back(r.pkt());
    send_radial(sent.back());
  }
  iop_dru_rec_close();
  // python3's struct walks the file record by record; each record is the packet sent.
  const std::string cmd = "python3 -c \"import struct,sys\nb=open(sys.argv[1],'rb').read()\nat=0\nwhile at<len(b):\n"
                          " (n,)=struct.unpack_from('<I',b,at); print(b[at+4:at+4+n].hex()); at+=4+n\" " +
                          card_file();
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, p);
  std::vector<std::string> got;
  char line[8192];
  while (fgets(line, sizeof line, p)) got.push_back(std::string(line, strcspn(line, "\n")));
  pclose(p);
  // Stops the test on a different count, since the loop below indexes got by the position in sent.
  ASSERT_EQ(sent.size(), got.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    std::string hex;
    char h[3];
    for (uint8_t b : sent[i]) {
      snprintf(h, sizeof h, "%02x", b);
      hex += h;
    }
    EXPECT_EQ(hex, got[i]) << i;
  }
}

TEST_F(DruRec, WithoutTheFileNothingIsRecordedOrReported) {
  start();
  send_radial(radial{}.pkt());
  EXPECT_TRUE(file_bytes().empty());
  EXPECT_TRUE(kf::logs().empty());
  struct stat sb;
  EXPECT_NE(0, stat(card_file().c_str(), &sb)) << "the file is never created";
}

TEST_F(DruRec, TheFileStopsGrowingAtItsLimit) {
  make_card_file();
  iop_dru_rec_set_limit(200);
  start();
  for (int i = 0; i < 5; ++i) send_radial(radial{.angle = static_cast<int16_t>(i * 64)}.pkt());
  // A record is a 4-byte length and a 60-byte packet, 64 in all. Three make 192 bytes; a fourth
  // would make 256, so it is left out whole instead of being cut at 200.
  EXPECT_EQ(3u * (4 + 60), file_bytes().size()) << "a fourth record would pass 200 bytes";
  EXPECT_EQ(5u, present()) << "the region takes every radial";
  // The limit is set back here for the tests that follow. The checks above do not end the test
  // when they fail, so this line is still reached.
  iop_dru_rec_set_limit(DRU_REC_LIMIT_DFLT);
}

TEST_F(DruRec, OnlyNormalModeRecords) {
  // The file is there, so its staying empty comes from the mode and not from a missing file.
  make_card_file();
  set_mode(4);
  start();
  send_radial(radial{}.pkt());
  EXPECT_TRUE(file_bytes().empty());
}

}  // namespace

namespace {

TEST(DruList, TheRadarsPacketsAreStoreCsListOnly) {
  const iop_pkt_list_ent* l = iohub_dru_pkt_list(1);
  ASSERT_NE(nullptr, l);
  std::vector<uint16_t> ids;
  // The list ends at id 0xFFFF; the bound of 20 stops the loop if that end mark is absent.
  for (; l->pkt_id != 0xFFFF && ids.size() < 20; ++l) ids.push_back(l->pkt_id);
  EXPECT_EQ((std::vector<uint16_t>{206, 207, 208, 209, 223, 224, 225, 291, 292, 293, 294}), ids);
  EXPECT_EQ(nullptr, iohub_dru_pkt_list(0));
}

}  // namespace
