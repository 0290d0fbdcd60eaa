// I/O process C's book-keeping on the kernel test double: the system date and time from the
// integrated units' packets (checked against GNU date), the engine hour meter with its backup
// copy, and the fuel totaliser kept equal between the displays.
#include <cstdio>
#include <string>

#include "iohub_cnfg_intf.h"
#include "iohub_fixture.h"
#include "iop_arfrm_cnfg.h"
#include "iop_date_time.h"
#include "iop_eau_data_tbl.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"
#include "iop_eng_time.h"
#include "sys_pvg.h"

namespace {

using kf::bytes;

// The registry and the packets hold a float as its four raw bytes in the machine's order.
bytes f32(float v) {
  bytes b(4);
  memcpy(b.data(), &v, 4);
  return b;
}

// The 8-byte date-time packet of a date and time.
bytes date_pkt(uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s) {
  const uint64_t v = uint64_t{y} << 52 | uint64_t{mo} << 48 | uint64_t{d} << 43 | uint64_t{h} << 38 |
                     uint64_t{mi} << 32 | uint64_t{s} << 26;
  bytes b(8);
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<uint8_t>(v >> (8 * i));
    b[4 + i] = static_cast<uint8_t>(v >> (32 + 8 * i));
  }
  return b;
}

// The seconds GNU date gives for a UTC date and time.
int64_t gnu_date_secs(const char* when) {
  std::string cmd = std::string("date -u -d '") + when + "' +%s";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return -1;
  long long v = -1;
  if (fscanf(f, "%lld", &v) != 1) v = -1;
  pclose(f);
  return v;
}

class book_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    ctx = start_c();
  }
  // Stores the packet with the current time but does not run a handler; a test has to call the
  // handler afterwards for the packet to have an effect.
  void put(uint16_t id, const bytes& d, uint8_t valid = 1) { iop_hsdb_put(ctx, id, valid, d.data(), kf::ms()); }
  static uint32_t clock(uint8_t* valid) {
    uint32_t dt = 0;
    *valid = SYS_get_date_time(&dt);
    return dt;
  }
  static float reg_f(uint32_t tag) { return kf::reg_get_f32(tag); }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(book_fx, DateAndTimeFollowGnuDate) {
  const int64_t unix_s = gnu_date_secs("2024-02-29 13:05:09");
  // The system clock counts from this date, so the expected value is the difference of two Unix
  // times: 1709211909 - 631065600 = 1078146309.
  const int64_t epoch = gnu_date_secs("1989-12-31 00:00:00");
  ASSERT_GT(unix_s, 0) << "GNU date";
  put(1, date_pkt(2024, 2, 29, 13, 5, 9));
  iop_date_time_rx_hndlr(1, ctx);
  uint8_t valid = 0;
  EXPECT_EQ(static_cast<uint32_t>(unix_s - epoch), clock(&valid)) << "seconds of the system clock";
  EXPECT_EQ(1, valid);
}

TEST_F(book_fx, DateFieldsAreCheckedBeforeTheClockIsSet) {
  const uint32_t before = 123456;
  // Gives the clock a known value that is marked invalid. A refused packet must leave both the
  // value and the mark as they are.
  SYS_set_date_time(before, 0);
  // Each row has one bad field: a leap day in a common year, month 13 or 0, April 31, day 0, hour
  // 24, minute 60, second 60, and a year before the clock's starting date.
  const struct {
    uint32_t y, mo, d, h, mi, s;
  } BAD[] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
             {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},
             {1980, 1, 1, 0, 0, 0}};
  for (const auto& b : BAD) {
    put(1, date_pkt(b.y, b.mo, b.d, b.h, b.mi, b.s));
    iop_date_time_rx_hndlr(1, ctx);
    uint8_t valid = 9;
    EXPECT_EQ(before, clock(&valid)) << b.y << "-" << b.mo << "-" << b.d << " " << b.h << ":" << b.mi << ":" << b.s;
    EXPECT_EQ(0, valid);
  }
}

TEST_F(book_fx, PilotSideIgnoresTheCopilotPacketWhileItsOwnIsValid) {
  put(1, date_pkt(2024, 1, 1, 10, 0, 0));
  iop_date_time_rx_hndlr(1, ctx);
  uint8_t valid = 0;
  const uint32_t own = clock(&valid);
  // The copilot packet is stored although it is ignored now; the handler falls back to it as soon
  // as packet 1 is marked invalid.
  put(2, date_pkt(2025, 6, 1, 10, 0, 0));
  iop_date_time_rx_hndlr(2, ctx);
  EXPECT_EQ(own, clock(&valid));
  put(1, date_pkt(2024, 1, 1, 10, 0, 0), 0);
  iop_date_time_rx_hndlr(1, ctx);
  EXPECT_NE(own, clock(&valid)) << "its own packet invalid: the copilot side's is used";
  iop_date_time_tmo_hndlr(1, ctx);
  EXPECT_NE(0u, clock(&valid)) << "the copilot packet is still valid";
  put(2, date_pkt(2025, 6, 1, 10, 0, 0), 0);
  // With both packets invalid there is no source left, and the clock is expected to read 0 and
  // invalid instead of running on.
  iop_date_time_tmo_hndlr(2, ctx);
  EXPECT_EQ(0u, clock(&valid));
  EXPECT_EQ(0, valid);
}

class eng_time_fx : public book_fx {
 protected:
  void SetUp() override {
    book_fx::SetUp();
    set_unit(1);
    const uint8_t on = 1;
    kf::var_set(SYS_VAR_BKUP_ENBL, &on, 1);
    // The ends of the speed range, 1000 and 3000. The meter runs at (speed - 1000) / 2000 of real
    // time, so 2000 counts half a second per second. Both have to be set before the cache is
    // loaded below.
    kf::reg_set(6079, f32(1000));
    kf::reg_set(6080, f32(3000));
    iop_arfrm_cnfg_load_cache();
    uint8_t store = 0;
    // The packet that carries the speed is looked up in the table for input 30, not written here
    // as a fixed number.
    ASSERT_TRUE(iop_eau_data_get(30, &store, &speed_pkt));
  }
  void speed(float rpm) {
    put(speed_pkt, f32(rpm));
    iop_eng_time_rx_hndlr(90, ctx);
  }
  uint16_t speed_pkt = 0;
};

TEST_F(eng_time_fx, MainCopyAgainstItsBackup) {
  // 100000 is 60000 s ahead of the backup, over the 43200 s allowed, so the backup is kept. 50000
  // is 10000 s ahead, so the main copy is kept and replaces the backup.
  const struct {
    float main, bkup, kept;
    bool bkup_rewritten;
  } CASES[] = {
      {100, 40000, 40000, false},      // the backup is larger
      {100000, 40000, 40000, false},   // the main runs more than 43200 s ahead
      {50000, 40000, 50000, true},     // within the tolerance: the main is copied to the backup
  };
  for (const auto& c : CASES) {
    kf::reg_set(6081, f32(c.main));
    kf::reg_set(8081, f32(c.bkup));
    iop_eng_time_load();
    EXPECT_EQ(c.kept, iop_eng_time_get()) << c.main;
    EXPECT_EQ(c.kept, reg_f(6081)) << c.main;
    EXPECT_EQ(c.bkup_rewritten ? c.main : c.bkup, reg_f(8081)) << c.main;
  }
}

TEST_F(eng_time_fx, SpeedAtOrBelowTheLowEndAddsNothing) {
  kf::reg_set(6081, f32(500));
  kf::reg_set(8081, f32(500));
  iop_eng_time_load();
  for (int i = 0; i < 150; ++i) {
    // 1000 is exactly the low end and 500 is below it. The 15 s of this loop also count towards
    // the 10 s save period.
    speed(i < 100 ? 1000.0f : 500.0f);
    kf::set_ms(kf::ms() + 100);
  }
  EXPECT_EQ(500.0f, iop_eng_time_get());
  for (int i = 0; i <= 100; ++i) {
    speed(2000);   // half the range: half a second per second
    kf::set_ms(kf::ms() + 100);
  }
  // 101 steps, each for the 100 ms before it.
  EXPECT_NEAR(505.05f, iop_eng_time_get(), 0.01f);
  // The saves fall 10 s and 20 s after the start. The second comes at step 51 of the loop above:
  // 500 + 51 * 0.05 = 502.55, while the running value is already 505.05.
  EXPECT_NEAR(502.55f, reg_f(6081), 0.01f) << "saved every 10 s";
  // Takes the time past 30 s, so the next step saves. Its speed of 900 adds nothing, which leaves
  // 505.05.
  kf::set_ms(kf::ms() + 5000);
  speed(900);
  EXPECT_NEAR(505.05f, reg_f(6081), 0.01f);
}

TEST_F(eng_time_fx, OnlyPrimaryFlightDisplayOneKeepsTheMeter) {
  set_unit(4);
  kf::reg_set(6081, f32(700));
  iop_eng_time_load();
  // Full speed over 20 s would add about 20 s and pass the save period, so an unchanged register
  // shows that unit 4 does not write it.
  speed(3000);
  kf::set_ms(kf::ms() + 20000);
  speed(3000);
  EXPECT_EQ(700.0f, reg_f(6081));
}

class fuel_fx : public book_fx {
 protected:
  void SetUp() override {
    book_fx::SetUp();
    kf::reg_set(6044, f32(0));
    kf::reg_set(6045, f32(100));
    kf::reg_set(6046, f32(100));
    iop_arfrm_cnfg_load_cache();
    // The region has to exist and be zeroed before input 20 is marked as configured in it.
    uint8_t* m = kf::iop_build_region(IOHUB_CNFG_INTF_PATH, IOHUB_CNFG_INTF_SIZE);
    memset(m, 0, IOHUB_CNFG_INTF_SIZE);
    // Engine 1's fuel flow: input 20 configured, its packet's value times 1.
    iop_zok_cnfg_set_cnfgd(20);
    bytes coeff = f32(1);
    // The three zero coefficients leave the first one as the sole factor.
    for (int i = 0; i < 3; ++i) coeff.insert(coeff.end(), {0, 0, 0, 0});
    kf::reg_set(IOP_EIS_TAG_FFLOW_COEFF, coeff);
    kf::reg_set(IOP_EIS_TAG_FFLOW_CLAMP, f32(0));
  }
  void step() { iop_fuel_rx_hndlr(80, ctx); }
  static void present(uint32_t units) { kf::var_set(25, &units, 4); }
};

TEST_F(fuel_fx, BehindAnotherDisplayByMoreThanOnePercentTakesItsTotal) {
  set_unit(4);
  // Bits 0 and 2 are PFD 1 and this unit, 4. Register 10003 holds this unit's total, 10004 that of
  // PFD 1, and 10002 follows the result.
  present(0x5);
  kf::reg_set(10003, f32(50));
  kf::reg_set(10004, f32(52));
  kf::reg_set(10005, f32(0));
  kf::reg_set(10006, {0});
  iop_eng_time_load();
  step();
  // The totals are compared every 10 s, so the first step just starts the period and the second
  // does the work.
  kf::set_ms(kf::ms() + 10000);
  step();
  EXPECT_EQ(52.0f, reg_f(10003));
  EXPECT_EQ(52.0f, reg_f(10002));

  kf::reg_set(10004, f32(52.4f));   // less than 1 % ahead
  kf::set_ms(kf::ms() + 10000);
  step();
  EXPECT_EQ(52.0f, reg_f(10003));
  present(0x4);   // PFD 1 gone: its total does not count
  kf::reg_set(10004, f32(90));
  kf::set_ms(kf::ms() + 10000);
  step();
  EXPECT_EQ(52.0f, reg_f(10003));
}

TEST_F(fuel_fx, ResetRequestClearsAtTheNextStepInsideTheWindow) {
  set_unit(1);
  present(0x1);
  kf::reg_set(10002, f32(30));
  kf::reg_set(10004, f32(30));
  kf::reg_set(10006, {0});
  iop_eng_time_load();
  step();
  kf::set_ms(kf::ms() + 2000);
  // The request comes 2 s after the first step, well before the 10 s period ends, so the clearing
  // cannot be due to the regular comparison. The request itself is set back to 0.
  kf::reg_set(10006, {1});
  step();
  EXPECT_EQ(0.0f, reg_f(10002));
  EXPECT_EQ(0.0f, reg_f(10004));
  EXPECT_EQ(bytes{0}, kf::reg_get(10006));
}

TEST_F(fuel_fx, FlowAddsUpAndATotalNearTheInvalidMarkIsLeftUnchanged) {
  set_unit(1);
  present(0x1);
  kf::reg_set(10004, f32(10));
  kf::reg_set(10006, {0});
  iop_eng_time_load();
  // 101 steps span 100 intervals of 100 ms, so the last step falls on the 10 s mark and writes the
  // total: 10 + 10 * 0.01 = 10.1.
  for (int i = 0; i <= 100; ++i) {
    put(80, f32(0.01f));
    step();
    kf::set_ms(kf::ms() + 100);
  }
  EXPECT_NEAR(10.1f, reg_f(10004), 1e-4f) << "10 s at 0.01 per second";

  const float big = 9.9999990e24f;
  kf::reg_set(10004, f32(big));
  for (int i = 0; i <= 100; ++i) {
    // 10 s at 1e23 would add 1e24 and take the total past 1e25, so the register has to keep its
    // old value.
    put(80, f32(1e23f));
    step();
    kf::set_ms(kf::ms() + 100);
  }
  EXPECT_EQ(big, reg_f(10004));
}

}  // namespace
