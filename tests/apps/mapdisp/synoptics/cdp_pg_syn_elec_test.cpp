// The ELECTRICAL synoptic page of airframe 31 on the kernel test double: the ground power unit's
// voltage hysteresis, the generator current sensor shown, the battery temperature colour, the
// SHED BUS OFF alert, and readout texts that do not fit.
#include "cdp_pg_syn_elec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "syn_arfrm_cache.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "mapdisp.h"
#include "sys_alrt_pvg.h"
#include "tsk_pvg.h"

namespace {

TEST(SynElecText, ReadoutsShowTheUnreadableFormWhenTheValueIsInvalidOrDoesNotFit) {
  // "12345.6V" needs nine bytes with its terminator. With size 6 the text falls back to "----",
  // which needs five; with size 4 even that does not fit and the result is empty. The literal is
  // split before "C" because C is a hex digit and would otherwise be read as part of the \x91
  // escape.
  const struct {
    bool valid;
    float v;
    const char* fmt;
    uint32_t size;
    const char* text;
  } cases[] = {
      {true, 120.2f, "%.0fA", 20, "120A"},      {true, 27.96f, "%.1fV", 20, "28.0V"},
      {true, -18.0f, "%.0f\x91" "C", 20, "-18\x91" "C"}, {false, 27.0f, "%.1fV", 20, "----"},
      {true, 1e30f, "%.1fV", 20, "----"},       {true, 12345.6f, "%.1fV", 6, "----"}, {true, 12345.6f, "%.1fV", 4, ""},
  };
  for (const auto& c : cases) {
    char out[24];
    // Filled with a non-zero character so that a missing terminator shows up as a wrong text
    // instead of being hidden by zeroed memory.
    memset(out, 'x', sizeof out);
    cdp_pg_syn_elec_fmt(out, c.size, c.fmt, c.valid, c.v);
    EXPECT_STREQ(out, c.text) << c.v;
  }
}

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

class SynElec : public FakeKernelTest {
 protected:
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(31);
  cdp_page_inst* page = nullptr;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cnfg.data();
    uint32_t lru = 1;
    kf::var_set(35, &lru, 4);
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    cdp_app_reset(ctx);
    std::vector<kf::iop_pkt> pkts;
    // An input without a packet is skipped here and makes input() fail later, when a test tries to
    // store it.
    for (uint16_t in : {1, 2, 209, 116}) {
      uint8_t store = 0;
      uint16_t id = 0;
      if (iop_eau_data_get(in, &store, &id)) pkts.push_back({id, 4});
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_FIRST + 2);
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  void send(uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  }
  // State 0 still writes the value but marks the packet unreadable, so a test can change
  // readability alone.
  void input(uint16_t in, float v, uint8_t state = 1) {
    uint8_t store = 0;
    uint16_t id = 0;
    // A fatal assertion in a helper returns from the helper only; the test is marked failed but
    // carries on after the call.
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id));
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, id, b, state);
  }
  void raise(const char* name) {
    uint8_t hdr[84] = {};
    hdr[0] = 0x21;
    // The name goes at offset 2 in a field of 16 characters. strncpy pads a shorter name with
    // zeros, and a name of 16 characters would get no terminator from it.
    strncpy(reinterpret_cast<char*>(hdr + 2), name, 16);
    // The alert call is made between entering and leaving kernel mode, so the two must stay paired
    // around it.
    SYS_enter_krnl();
    SYS_pvg_alrt_set(hdr);
    SYS_exit_krnl();
  }
  uint8_t row(uint32_t r) const { return cdp_pg_syn_elec_results(page)[r]; }
  std::string text(uint32_t n) const { return cdp_pg_syn_elec_text(page, n); }
};

TEST_F(SynElec, TheGroundPowerUnitShowsAbove26VAndGoesOnlyBelow10V) {
  EXPECT_TRUE(kf::logs().empty()) << rec_msg(kf::logs().front());
  // The order matters, because each result depends on the previous one. 20 V is off on the way up
  // and again after the drop to 9.9 V, while 12 V is on because 26.5 V came first. 26 V and 10 V
  // themselves change nothing.
  const struct {
    float v;
    uint8_t on;
  } steps[] = {{0, 0}, {20, 0}, {26, 0}, {26.5f, 1}, {12, 1}, {10, 1}, {9.9f, 0}, {20, 0}};
  for (const auto& s : steps) {
    input(209, s.v);
    send(CDP_OP_UPDATE);
    EXPECT_EQ(row(41), s.on) << s.v;
  }
  input(209, 30);
  send(CDP_OP_UPDATE);
  // The unit must be on at this point, or the "off" checked below would prove nothing.
  ASSERT_EQ(row(41), 1);
  // The voltage stays at 30 V, well above the threshold, so only the lost readability can switch
  // the unit off; the hysteresis does not hold it on.
  input(209, 30, 0);   // unreadable: off
  send(CDP_OP_UPDATE);
  EXPECT_EQ(row(41), 0);
  EXPECT_EQ(text(6), "----");
}

TEST_F(SynElec, TheLargerGeneratorCurrentSensorIsShown) {
  input(1, 100);
  input(2, 120);
  send(CDP_OP_UPDATE);
  // 120 A is larger than 100 A, so the second sensor is chosen: row 28 and text 3. The first
  // sensor has row 27 and text 2.
  EXPECT_EQ(row(27), 0);
  EXPECT_EQ(row(28), 1);
  EXPECT_EQ(text(3), "120A");
  input(2, 120, 0);   // the second sensor unreadable: the first one shows
  send(CDP_OP_UPDATE);
  EXPECT_EQ(row(27), 1);
  EXPECT_EQ(row(28), 0);
  EXPECT_EQ(text(2), "100A");
  // Sensor 2 is still unreadable from the step before, so now neither sensor can be chosen and
  // both rows are 0.
  input(1, 100, 0);
  send(CDP_OP_UPDATE);
  EXPECT_EQ(row(27), 0);
  EXPECT_EQ(row(28), 0);
}

TEST_F(SynElec, BatteryTemperatureAtMinus18IsYellow) {
  // The order takes row 43 through 1, 0 and 1: the limit itself counts as yellow, and one degree
  // warmer clears it at once, without hysteresis.
  for (float t : {-18.0f, -17.0f, -30.0f}) {
    input(116, t);
    send(CDP_OP_UPDATE);
    EXPECT_EQ(row(43), t <= -18.0f ? 1 : 0) << t;
  }
}

TEST_F(SynElec, ShedBusOffMakesTheBarYellowAndItsFeedWhite) {
  // Drawn once without the alert, to show that both rows really change when it is raised.
  send(CDP_OP_UPDATE);
  EXPECT_EQ(row(51), 1);
  EXPECT_EQ(row(52), 0);
  raise("SHED BUS OFF");
  send(CDP_OP_UPDATE);
  EXPECT_EQ(row(51), 0);
  EXPECT_EQ(row(52), 1);
}

}  // namespace
