// I/O process B's unit watch on the kernel test double: installed units that fall silent and come
// back, the display cross-talk alert, the identification requests of the first flight display,
// and the data concentrator's identification against its stored record.
#include "iohub_cnfg.h"

#include <cstdio>
#include <fstream>
#include <random>

#include "fake_fixture.h"
#include "iohub_cnfg_intf.h"
#include "iohub_fixture.h"

namespace {

using kf::bytes;

class cnfg_watch_fx : public iohub_fx {
 protected:
  void start(uint32_t present, uint32_t own = 4) {
    set_unit(own);
    kf::reg_set(6005, {static_cast<uint8_t>(present), static_cast<uint8_t>(present >> 8),
                       static_cast<uint8_t>(present >> 16), 0});
    start_cnfg_mngr();
    ctx = start_b();
    iohub_cnfg_intf_reset_mapping();   // a reader's mapping of an earlier test's region
    now = 100000;
    kf::set_ms(now);
    iohub_cnfg_init();
  }
  // One watch after dt milliseconds with these units heard.
  void watch(uint32_t dt, uint32_t online) {
    now += dt;
    kf::set_ms(now);
    kf::hsdb_set_online(online);
    iohub_cnfg_chk_units();
  }
  static bool alert_up(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  hsdb_ctx* ctx = nullptr;
  uint32_t now = 0;
};

TEST_F(cnfg_watch_fx, RegionStartsWithEveryUnitOffline) {
  start(0x1 | 0x4);
  kf::set_caller(9);
  ASSERT_TRUE(iohub_cnfg_intf_is_attached());
  EXPECT_EQ(0xFFFFFFFFu, iohub_cnfg_intf_get_mask());
}

TEST_F(cnfg_watch_fx, ASilentUnitIsOfflineJustAfterOneSecondAndBackOnlyAfterFourSecondsHeard) {
  start(0x1 | 0x4 | 0x100);   // PFD 1, this MFD 1, PXO 1
  // Both heard for just over four seconds: their bits clear; this display's bit stays.
  watch(4000, 0x101);
  EXPECT_EQ(0xFFFFFFFFu, iohub_cnfg_get_offline_mask());
  watch(1, 0x101);
  EXPECT_EQ(0xFFFFFEFEu, iohub_cnfg_get_offline_mask());
  // PFD 1 falls silent: 1,000 ms is not enough, 1,001 ms is.
  watch(1000, 0x100);
  EXPECT_EQ(0u, iohub_cnfg_get_offline_mask() & 0x1);
  watch(1, 0x100);
  EXPECT_EQ(0x1u, iohub_cnfg_get_offline_mask() & 0x1);
  // Heard again for 3,000 ms, then silent once: the 4,000 ms start again.
  watch(3000, 0x101);
  watch(500, 0x100);
  watch(3600, 0x101);
  EXPECT_EQ(0x1u, iohub_cnfg_get_offline_mask() & 0x1);
  watch(401, 0x101);
  EXPECT_EQ(0x0u, iohub_cnfg_get_offline_mask() & 0x1);
  // The region holds the same mask.
  kf::set_caller(9);
  EXPECT_EQ(iohub_cnfg_get_offline_mask(), iohub_cnfg_intf_get_mask());
}

TEST_F(cnfg_watch_fx, CrossTalkAlertCountsOnlyDisplays) {
  start(0x1 | 0x4 | 0x100 | 0x1000);
  watch(4001, 0x1 | 0x100 | 0x1000);
  EXPECT_FALSE(alert_up(2038));
  // The integrated unit and the concentrator fall silent: no cross-talk.
  watch(1001, 0x1);
  EXPECT_EQ(0x1100u, iohub_cnfg_get_offline_mask() & 0x1101);
  EXPECT_FALSE(alert_up(2038));
  // The flight display falls silent: "XTALK ERROR".
  watch(1001, 0x0);
  ASSERT_TRUE(alert_up(2038));
  for (const kf::alert& a : kf::alerts())
    if (a.id() == 2038) {
      EXPECT_EQ("XTALK ERROR", a.main_txt());
      EXPECT_EQ("A flight display crosstalk error has occurred.", a.desc_txt());
    }
  // Back for more than four seconds: cleared.
  watch(4001, 0x1);
  EXPECT_FALSE(alert_up(2038));
}

TEST_F(cnfg_watch_fx, FirstFlightDisplayAsksUnverifiedUnitsForTheirIdentification) {
  start(0x1 | 0x4 | 0x1000, 0x1);   // this is PFD 1
  ctx->enabled[iop_hsdb_lut(ctx, 3)] = 1;   // GET_HSDB, as the units' packet lists make it active
  kf::hsdb_clear_puts();
  watch(500, 0x4 | 0x1000);
  // GET_HSDB (packet 3) to QUN 1 for 224, and for its configuration 226, which the store does not
  // hold yet; MFD 1's packet 233 is none of the store's and is not asked for.
  std::vector<std::pair<uint32_t, uint16_t>> asked;
  for (const kf::hsdb_frame& f : kf::hsdb_puts()) {
    for (size_t at = 0; at + 8 <= f.data.size();) {
      const uint16_t id = utl_get_le16(&f.data[at]), size = utl_get_le16(&f.data[at + 2]);
      if (id == 3) asked.push_back({f.mask, utl_get_le16(&f.data[at + 8])});
      at += 8 + size;
    }
  }
  const std::vector<std::pair<uint32_t, uint16_t>> want = {{0x1000, 224}, {0x1000, 226}};
  EXPECT_EQ(want, asked);
}

// The CRC-32 register after the record, start 0xFFFFFFFF and no final inversion, by Python's zlib.
uint32_t zlib_register(const bytes& rec) {
  const std::string path = kf::root() + "/crc_rec.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(rec.data()), static_cast<long>(rec.size()));
  const std::string cmd =
      "python3 -c \"import sys, zlib; print(zlib.crc32(open(sys.argv[1], 'rb').read()) ^ 0xFFFFFFFF)\" " + path;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return 0;
  unsigned long v = 0;
  if (fscanf(p, "%lu", &v) != 1) v = 0;
  pclose(p);
  return static_cast<uint32_t>(v);
}

TEST_F(cnfg_watch_fx, ConcentratorIdentificationAgainstItsStoredRecord) {
  start(0x4 | 0x1000);
  bytes rec(1024);
  std::mt19937 rng(50);
  for (uint8_t& b : rec) b = static_cast<uint8_t>(rng());
  kf::reg_set(6280, rec);
  const uint32_t crc = zlib_register(rec);
  ASSERT_NE(0u, crc);
  bytes id(16, 0);
  utl_put_le32(id.data(), crc);
  iop_hsdb_put(ctx, 224, 1, id.data(), kf::ms());
  kf::clear_sends();
  iohub_cnfg_id_pkt_rcvd(224);
  EXPECT_EQ(0x20u, iohub_cnfg_get_ok_mask());
  EXPECT_FALSE(alert_up(2072));
  EXPECT_TRUE(kf::sends().empty());
  // A different value: "QUN1 CONFIG" and item 25 in error.
  utl_put_le32(id.data(), crc ^ 1);
  iop_hsdb_put(ctx, 224, 1, id.data(), kf::ms());
  iohub_cnfg_id_pkt_rcvd(224);
  ASSERT_TRUE(alert_up(2072));
  ASSERT_EQ(1u, kf::sends().size());
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(IOHUB_B_TASK, s.to);
  EXPECT_EQ(0x8016, s.op());
  EXPECT_EQ(25, s.data[4]);
  EXPECT_EQ(0, s.data[5]);
}

// Each identification packet that arrives from its unit on the bus goes through its receive
// handler to the check against the stored record it identifies (CRC-32 by Python's zlib): the
// same value verifies the row; another raises the row's alert and puts the item in error.
TEST_F(cnfg_watch_fx, IdentificationPacketsFromTheBusAreCheckedAgainstTheirStoredRecords) {
  const struct {
    uint16_t pkt;
    uint32_t src, tag, size, verified;
    uint16_t alert;
    uint8_t item;
  } ROWS[] = {
      {7, 0x100, 6118, 2428, 0x8, 2060, 6},      {10, 0x200, 6119, 2428, 0x10, 2061, 7},
      {135, 0x100, 6208, 10240, 0x80, 2070, 6},  {139, 0x200, 6208, 10240, 0x100, 2071, 7},
      {224, 0x1000, 6280, 1024, 0x20, 2072, 25}, {225, 0x2000, 6281, 1024, 0x40, 2073, 26},
  };
  std::mt19937 rng(224);
  for (const auto& r : ROWS) {
    SCOPED_TRACE("packet " + std::to_string(r.pkt));
    start(0x4 | 0x300 | 0x3000);
    kf::hsdb_set_online(0x4 | 0x300 | 0x3000);
    bytes rec(r.size);
    for (uint8_t& b : rec) b = static_cast<uint8_t>(rng());
    kf::reg_set(r.tag, rec);
    const uint32_t crc = zlib_register(rec);
    ASSERT_NE(0u, crc);
    auto arrive = [&](uint32_t value) {
      bytes id(4);
      utl_put_le32(id.data(), value);
      kf::hsdb_rx_push(0, r.src, frame({{r.pkt, id}}));
      iop_hsdb_rx(ctx);
    };
    kf::clear_sends();
    arrive(crc);
    EXPECT_EQ(r.verified, iohub_cnfg_get_ok_mask());
    EXPECT_FALSE(alert_up(r.alert));
    EXPECT_TRUE(kf::sends().empty());
    arrive(crc ^ 0x80000000u);
    EXPECT_TRUE(alert_up(r.alert));
    bool in_error = false;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOHUB_B_TASK && s.op() == 0x8016 && s.data[4] == r.item && s.data[5] == 0) in_error = true;
    EXPECT_TRUE(in_error) << "item " << int{r.item} << " in error";
  }
}

}  // namespace
