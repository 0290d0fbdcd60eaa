// The record validators: each field against its range in the validator's order, the first
// failing check's answer, and the fields that are not checked.
#include "iop_vld_intf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "fake_fixture.h"
#include "utl.h"

namespace {

class Validators : public FakeKernelTest {
 protected:
  template <typename T>
  static void put(uint8_t* rec, uint32_t at, T v) {
    memcpy(rec + at, &v, sizeof v);
  }
};

TEST_F(Validators, TheSigned16BitCheckInEveryMode) {
  alignas(2) uint8_t buf[4] = {};
  const struct {
    int16_t v;
    int32_t mode;
    int32_t want;
    int16_t after;
  } cases[] = {
      {-91, 0, -1, -91}, {91, 0, -2, 91},   {90, 0, 0, 90},  {-90, 0, 0, -90}, {-91, 1, 1, 0},
      {5, 1, 0, 5},      {5, 2, 1, 0},      {5, 3, -4, 5},   {-1, 7, -4, -1},
  };
  for (const auto& c : cases) {
    for (int odd = 0; odd < 2; ++odd) {
      uint8_t* p = buf + odd;   // also at an odd address
      memcpy(p, &c.v, 2);
      EXPECT_EQ(UTL_verify_sint16(p, -90, 90, 0, c.mode), c.want) << c.v << " mode " << c.mode;
      int16_t after;
      memcpy(&after, p, 2);
      EXPECT_EQ(after, c.after) << c.v << " mode " << c.mode;
    }
  }
}

TEST_F(Validators, PortStatusBytesAreEach0To3) {
  uint8_t rec[57];
  const struct {
    int32_t (*fn)(const void*);
    uint32_t n;
  } runs[] = {{iohub_d_vld_sts4, 4}, {iohub_d_vld_sts23, 23}, {iohub_d_vld_sts56, 56}, {iop_vld_byte03, 1}};
  for (const auto& r : runs) {
    memset(rec, 3, sizeof rec);
    rec[r.n] = 9;   // the byte after the run is not checked
    EXPECT_EQ(r.fn(rec), 0) << r.n;
    rec[r.n - 1] = 4;
    EXPECT_EQ(r.fn(rec), -2) << r.n;
  }
}

TEST_F(Validators, TheComFrequencyRange) {
  uint8_t rec[8] = {};
  const struct {
    uint32_t khz;
    int32_t want;
  } cases[] = {{118000, 0}, {136990, 0}, {117999, -1}, {137000, -2}};
  for (const auto& c : cases) {
    put(rec, 4, c.khz);
    EXPECT_EQ(iohub_com_vld_sts(rec), c.want) << c.khz;
  }
}

TEST_F(Validators, TheAudioPanelState) {
  const struct {
    uint8_t b[4];
    int32_t want;
  } cases[] = {{{7, 7, 127, 200}, 0}, {{8, 0, 0, 0}, -2}, {{0, 8, 0, 0}, -2}, {{0, 0, 128, 0}, -2}};
  for (const auto& c : cases) EXPECT_EQ(iop_hux_sts_vld(c.b), c.want);
}

// A valid audio panel reply of the type, with block A or B at byte 5.
static void reply(uint8_t* r, uint8_t type) {
  memset(r, 0, IOP_HUX_REPLY_SIZE);
  r[1] = type;
  r[4] = 32;
}

TEST_F(Validators, AnAudioPanelReplyIsCheckedByItsType) {
  uint8_t r[IOP_HUX_REPLY_SIZE];
  reply(r, 12);
  EXPECT_EQ(iop_hux_vld_rply(r), 0);
  r[5 + 12] = 200;   // block B's byte 12 is not tested
  EXPECT_EQ(iop_hux_vld_rply(r), 0);
  r[5 + 6] = 2;      // a bad flag of block B
  EXPECT_EQ(iop_hux_vld_rply(r), -2);
  r[4] = 31;         // the length is checked before the block
  r[5 + 6] = 0;
  r[5 + 17] = 0x80;
  EXPECT_EQ(iop_hux_vld_rply(r), -1);
  reply(r, 26);
  r[37] = 2;
  EXPECT_EQ(iop_hux_vld_rply(r), -2);
  r[37] = 1;
  r[5 + 6] = 32;     // block A's last level
  EXPECT_EQ(iop_hux_vld_rply(r), -2);
  // Any other type passes whatever it holds.
  memset(r, 0xFF, sizeof r);
  r[1] = 7;
  EXPECT_EQ(iop_hux_vld_rply(r), 0);
}

TEST_F(Validators, AudioPanelBlocksAnswerTheirFirstFailingFieldInOrder) {
  uint8_t a[IOP_HUX_BLK_SIZE] = {};
  EXPECT_EQ(iop_hux_vld_blk_a(a), 0);
  a[10] = static_cast<uint8_t>(-32);   // level at 10: below
  EXPECT_EQ(iop_hux_vld_blk_a(a), -1);
  a[26] = 2;                            // a flag checked before it
  EXPECT_EQ(iop_hux_vld_blk_a(a), -2);
  memset(a, 0, sizeof a);
  a[6] = static_cast<uint8_t>(-31);
  a[0] = 31;
  EXPECT_EQ(iop_hux_vld_blk_a(a), 0);

  uint8_t b[IOP_HUX_BLK_SIZE] = {};
  b[12] = 200;
  for (int i = 23; i < 32; ++i) b[i] = 200;   // not tested
  b[4] = 64;
  b[7] = 64;
  EXPECT_EQ(iop_hux_vld_blk_b(b), 0);
  b[7] = 65;
  EXPECT_EQ(iop_hux_vld_blk_b(b), -2);
  b[7] = 0;
  b[17] = static_cast<uint8_t>(-32);
  EXPECT_EQ(iop_hux_vld_blk_b(b), -1);
}

TEST_F(Validators, WeatherRadarAndRemoteUnitRecords) {
  uint8_t r[IOP_DRU_CNFG_SIZE] = {};
  put<uint16_t>(r, 2, 500);
  EXPECT_EQ(iohub_dru_vld_cnfg(r), 0);
  put<uint16_t>(r, 2, 2049);
  EXPECT_EQ(iohub_dru_vld_cnfg(r), -2);
  put(r, 16, 12.9f);
  put(r, 12, -10.5f);   // the float at 12 is checked before the u16
  EXPECT_EQ(iohub_dru_vld_cnfg(r), -1);
  put(r, 8, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(iohub_dru_vld_cnfg(r), -3);

  uint8_t u[12] = {};
  u[10] = 100;
  EXPECT_EQ(iop_unit17_vld(u), 0);
  u[10] = 101;
  EXPECT_EQ(iop_unit17_vld(u), -2);
  u[5] = 2;
  EXPECT_EQ(iop_unit17_vld(u), -2);
}

TEST_F(Validators, GpsSatellitesAndReceiverState) {
  uint8_t s[IOP_GPS_RCV_STATE_SIZE] = {};
  EXPECT_EQ(iop_gps_vld_rcv_state(s), 0);
  uint8_t* last = s + 16 + 12 * 11;
  put<int16_t>(last, 6, 91);
  EXPECT_EQ(iop_gps_vld_rcv_state(s), -2);
  EXPECT_EQ(iop_gps_vld_sat(last), -2);
  put<int16_t>(last, 6, -90);
  last[2] = static_cast<uint8_t>(-2);
  EXPECT_EQ(iop_gps_vld_sat(last), -1);
  last[2] = 8;
  EXPECT_EQ(iop_gps_vld_sat(last), 0);
  s[0] = 2;
  EXPECT_EQ(iop_gps_vld_rcv_state(s), -2);

  float v = 1e25f;
  EXPECT_EQ(iop_gps_vld_fde(&v), 0);
  v = std::numeric_limits<float>::infinity();
  EXPECT_EQ(iop_gps_vld_fde(&v), -3);
}

TEST_F(Validators, TheGpsStateRecord) {
  uint8_t r[IOP_GPS_STATE_SIZE] = {};
  EXPECT_EQ(iop_gps_vld_state(r), 0);
  const struct {
    const char* what;
    uint32_t at;
    double v;
    bool dbl;
    int32_t want;
  } cases[] = {
      {"time of week at its end", 76, 604800.0, true, 0},
      {"time of week past it", 76, 604800.5, true, -2},
      {"altitude below", 36, -1500.5, false, -1},
      {"second altitude above", 100, 60000.5, false, -2},
      {"track beyond 2 pi", 60, 6.3, false, -2},
      {"second latitude", 124, 3.2, true, -2},
      {"first longitude", 116, -6.3, true, -1},
      {"last float", 148, 2e25, false, -2},
  };
  for (const auto& c : cases) {
    uint8_t t[IOP_GPS_STATE_SIZE];
    memcpy(t, r, sizeof t);
    if (c.dbl)
      put(t, c.at, c.v);
    else
      put(t, c.at, static_cast<float>(c.v));
    EXPECT_EQ(iop_gps_vld_state(t), c.want) << c.what;
  }
  r[31] = 2;   // the last of the flags 20..31
  EXPECT_EQ(iop_gps_vld_state(r), -2);
  r[31] = 0;
  put<uint16_t>(r, 32, 9);
  put(r, 40, std::numeric_limits<float>::infinity());   // checked before the u16 at 32
  EXPECT_EQ(iop_gps_vld_state(r), -3);
}

TEST_F(Validators, PositionsAndUnitInformation) {
  double p[2] = {3.1415926535898, -6.2831853071796};
  EXPECT_EQ(iop_vld_posn_dbl(p), 0);
  p[0] = 3.2;
  EXPECT_EQ(iop_vld_posn_dbl(p), -2);

  char info[IOP_UNIT_INFO_SIZE];
  memset(info, 'A', sizeof info);
  info[15] = 0;
  info[23] = 0;
  EXPECT_EQ(iop_vld_unit_info(info), 0);
  info[23] = 'B';
  EXPECT_EQ(iop_vld_unit_info(info), -4);
  info[15] = 'B';
  info[16] = 0;   // a terminator only in the second text does not end the first
  EXPECT_EQ(iop_vld_unit_info(info), -4);
}

}  // namespace
