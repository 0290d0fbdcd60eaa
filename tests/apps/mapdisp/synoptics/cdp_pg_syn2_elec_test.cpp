// The ELECTRICAL page of airframe 29 on the kernel test double: the main generator by discrete
// 251, the battery charge arrows, the battery current's fallback input, and the RA TEST output.
#include "cdp_pg_syn2_elec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "syn_arfrm_cache.h"
#include "iop_eau_data_tbl.h"
#include "iop_sensor_select.h"
#include "iop_zok_intf.h"
#include "mapdisp.h"

namespace {

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

class Syn2Elec : public FakeKernelTest {
 protected:
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(29);
  cdp_page_inst* page = nullptr;
  std::vector<std::pair<uint32_t, uint16_t>> dscrt_pkt;
  uint16_t ra_pkt = 0;
  uint8_t ra_store = 0;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cnfg.data();
    uint32_t lru = 1;
    kf::var_set(35, &lru, 4);
    cdp_app_reset(ctx);
    std::vector<kf::iop_pkt> pkts;
    uint8_t store = 0;
    uint16_t id = 0;
    for (uint16_t in : {3, 86, 1}) {
      if (iop_eau_data_get(in, &store, &id)) pkts.push_back({id, 4});
    }
    if (iohub_dscrt_data_get_in_src(251, iop_utl_get_side(), &store, &id) && store == IOHUB_DSCRT_STORE_C) {
      pkts.push_back({id, 1});
      dscrt_pkt.push_back({251, id});
    }
    if (iohub_dscrt_data_get_out_src(CDP_SYN2_ELEC_DSCRT_RA_TEST, iop_utl_get_side(), &ra_store, &ra_pkt) &&
        ra_store == IOHUB_DSCRT_STORE_C)
      pkts.push_back({ra_pkt, 1});
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    if (ra_pkt) kf::iop_store_pkt(kf::IOP_STORE_C, ra_pkt, {0});
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    open();
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  void open() {
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_29_FIRST);
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
  }
  void send(uint16_t op, uint8_t byte8 = 0) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->msg->data[0] = byte8;
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  }
  void draw() {
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
  }
  void input(uint16_t in, float v, uint8_t state = 1) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id));
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, id, b, state);
  }
  uint8_t row(uint32_t r) const { return cdp_pg_syn2_elec_results(page)[r]; }
  // Whether anything was drawn inside the 50 x 22 box at (x, y) (its readout or its failure box).
  bool drawn_in(float x, float y) const {
    for (const auto& c : kf::gdi_calls())
      if (c.name == "vertex3f" && c.f[0] >= x && c.f[0] <= x + 50 && c.f[1] >= y && c.f[1] <= y + 22) return true;
    return false;
  }
  // The value of the last discrete-output packet sent for output 57, -1 when none was.
  int ra_out() const {
    int v = -1;
    for (const auto& s : kf::sends())
      if (s.op() == 0x8000 && (s.data.at(10) | s.data.at(11) << 8) == ra_pkt) v = s.data.at(16);
    return v;
  }
};

TEST_F(Syn2Elec, TheListsFit) {
  EXPECT_TRUE(kf::logs().empty()) << rec_msg(kf::logs().front());
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
}

TEST_F(Syn2Elec, Discrete251SwitchesTheMainGeneratorAndItsBox) {
  ASSERT_EQ(dscrt_pkt.size(), 1u) << "discrete 251 is a packet of I/O process C";
  kf::iop_store_pkt(kf::IOP_STORE_C, dscrt_pkt[0].second, {0});
  draw();
  EXPECT_EQ(row(0), 1);
  EXPECT_EQ(row(1), 0);
  EXPECT_TRUE(drawn_in(566.5f, 221)) << "the main current box";
  kf::iop_store_pkt(kf::IOP_STORE_C, dscrt_pkt[0].second, {1});
  draw();
  EXPECT_EQ(row(0), 0);
  EXPECT_EQ(row(1), 1);
  EXPECT_FALSE(drawn_in(566.5f, 221));
  // The open contactor is yellow: the colour set before it.
  std::vector<int64_t> colours;
  for (const auto& c : kf::gdi_calls())
    if (c.name == "color_u32") colours.push_back(c.args[0]);
  EXPECT_NE(std::find(colours.begin(), colours.end(), 0xFFFFFF00), colours.end());
  kf::iop_store_pkt(kf::IOP_STORE_C, dscrt_pkt[0].second, {1}, 0);
  draw();
  EXPECT_EQ(row(2), 1);
}

TEST_F(Syn2Elec, TheBatteryArrowsNeedMoreThanHalfAnAmpere) {
  const struct {
    float amps;
    uint8_t charge, discharge;
  } cases[] = {{0.4f, 0, 0}, {0.6f, 1, 0}, {-0.6f, 0, 1}, {-0.4f, 0, 0}};
  for (const auto& c : cases) {
    open();   // a fresh page: nothing displayed yet
    input(3, c.amps);
    draw();
    draw();   // the rows read the current of the draw before
    EXPECT_EQ(row(28), c.charge) << c.amps;
    EXPECT_EQ(row(29), c.discharge) << c.amps;
  }
}

TEST_F(Syn2Elec, AnInvalidBatteryInputFallsBackToInput86) {
  input(3, 0, 0);
  input(86, 12);
  draw();
  EXPECT_EQ(cdp_pg_syn2_elec_batt_amps(page), 12.0f);
  input(86, -20);
  draw();
  draw();
  EXPECT_EQ(cdp_pg_syn2_elec_batt_amps(page), 20.0f);   // the box shows the magnitude
  EXPECT_EQ(row(29), 1);
  input(86, 0, 0);
  draw();
  draw();
  EXPECT_EQ(cdp_pg_syn2_elec_batt_amps(page), 9.9e24f);
  EXPECT_EQ(row(29), 0);   // an invalid current shows no arrow
}

TEST_F(Syn2Elec, RaTestDrivesDiscreteOutput57AtTheNextDraw) {
  ASSERT_NE(ra_pkt, 0) << "output 57 is a packet of I/O process C";
  // The popup's table with the page's own rows, shared with the page as the popup shares it.
  constexpr uint32_t ROWS = uint32_t{CDP_SKEY_STD_ROWS} + uint32_t{CDP_SYN2_SKEY_ROWS};
  cdp_skey_row rows[ROWS] = {};
  memcpy(rows + CDP_SKEY_STD_ROWS, cdp_syn2_skey_rows, sizeof cdp_syn2_skey_rows);
  page->skey_rows = rows;
  page->skey_row_cnt = uint8_t(ROWS);
  kf::clear_sends();
  draw();
  EXPECT_EQ(ra_out(), 0);
  rows[CDP_SYN2_ROW_RA_TEST].sel = 1;   // selected in the shared bar
  send(CDP_OP_SKEY_PRESS, CDP_SYN2_ROW_RA_TEST);
  kf::clear_sends();
  draw();
  EXPECT_EQ(ra_out(), 1);
  rows[CDP_SYN2_ROW_RA_TEST].sel = 0;
  send(CDP_OP_SKEY_PRESS, CDP_SYN2_ROW_RA_TEST);
  kf::clear_sends();
  draw();
  EXPECT_EQ(ra_out(), 0);
  page->skey_rows = nullptr;
  page->skey_row_cnt = 0;
}

}  // namespace
