// The STATUS synoptic page on the kernel test double: the gross weight's factors and its
// registry fallback, the battery colours' hysteresis, the door diagram's markers by discrete,
// and the page's window, softkeys and popup.
#include "cdp_pg_syn_stat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_mngr_intf.h"
#include "cdp_pg_syn_map.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "gauge_test_util.h"
#include "gdi_draw_util.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "syn_arfrm_cache.h"
#include "iop_sensor_select.h"
#include "mapdisp.h"
#include "mem_usr_share.h"
#include "tsk_usr.h"

namespace {

// With unit 19 the first case is 241.22 + 1000 = 1241.22, and with unit 24 the same inputs give
// 531.80 + 2204.6 = 2736.40. The tolerance is one millionth of the expected value, so the all-zero
// case has to come out as exactly 0.
TEST(SynStatus, GrossWeightTakesTheFactorsOfTheWeightUnit) {
  struct {
    float l, r, w;
    uint8_t unit;
    double gw;
  } const cases[] = {
      {100, 200, 1000000, 19, 300 * 0.80407244 + 0.001 * 1000000},
      {100, 200, 1000000, 24, 300 * 1.7726756 + 0.0022046 * 1000000},
      {0, 0, 0, 19, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(cdp_syn_stat_gw(c.l, c.r, c.w, c.unit), c.gw, c.gw * 1e-6) << int(c.unit);
}

TEST(SynStatus, BatteryVoltsTurnGreenAbove1795AndWhiteOnlyBelow1005) {
  // The colour is carried from call to call, since the function takes the previous one and keeps
  // it between the two limits.
  uint32_t clr = CDP_SYN_STAT_CLR_WHITE;
  std::vector<float> up;
  for (float v = 12.0f; v <= 18.0f; v += 0.05f) up.push_back(v);
  // Adding 0.05 over and over gathers rounding error, so the loop may stop just short of 18; the
  // end value is added to be certain of it.
  up.push_back(18.0f);
  float first_green = 0;
  for (float v : up) {
    clr = cdp_syn_stat_volt_clr(v, clr);
    // Zero means that no green has been seen yet, so only the first voltage that turns green is
    // kept. If none did, the check against 17.95 would fail as well.
    if (clr == CDP_SYN_STAT_CLR_GREEN && first_green == 0) first_green = v;
  }
  EXPECT_GT(first_green, 17.95f);
  EXPECT_EQ(cdp_syn_stat_volt_clr(17.95f, CDP_SYN_STAT_CLR_WHITE), CDP_SYN_STAT_CLR_WHITE);
  EXPECT_EQ(clr, CDP_SYN_STAT_CLR_GREEN);
  // These start from green and stay green down to 10.05 itself, although 17.0 was still white on
  // the way up. Only 10.0, below the limit, brings white back.
  for (float v : {17.0f, 11.0f, 10.05f}) {
    clr = cdp_syn_stat_volt_clr(v, clr);
    EXPECT_EQ(clr, CDP_SYN_STAT_CLR_GREEN) << v;
  }
  EXPECT_EQ(cdp_syn_stat_volt_clr(10.0f, clr), CDP_SYN_STAT_CLR_WHITE);
  EXPECT_EQ(cdp_syn_stat_volt_clr(9.9e24f, CDP_SYN_STAT_CLR_GREEN), CDP_SYN_STAT_CLR_GREEN);
}

// Both limits belong to the green range: -18.0 and 100.0 are green, -18.1 and 100.1 yellow. No
// earlier colour is passed in, so there is no hysteresis here as there is for the voltage.
TEST(SynStatus, BatteryTemperaturesAreYellowOutsideMinus18To100) {
  const struct {
    float t;
    uint32_t clr;
  } cases[] = {{-18.0f, CDP_SYN_STAT_CLR_GREEN}, {-18.1f, CDP_SYN_STAT_CLR_YELLOW}, {100.0f, CDP_SYN_STAT_CLR_GREEN},
               {100.1f, CDP_SYN_STAT_CLR_YELLOW}, {20.0f, CDP_SYN_STAT_CLR_GREEN}, {-17.0f, CDP_SYN_STAT_CLR_GREEN}};
  for (const auto& c : cases) EXPECT_EQ(cdp_syn_stat_temp_clr(c.t), c.clr) << c.t;
}

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

class SynStatusPage : public FakeKernelTest {
 protected:
  // Has to come before ctx, which is initialised from it.
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(31);
  std::vector<std::pair<uint32_t, uint16_t>> dscrt_pkt;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cnfg.data();
    // Reset before and after each test, so that an attachment made in one does not reach the next.
    // The closed-door test needs this, as it first draws without a texture store.
    cdp_mngr_intf_reset();
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    cdp_app_reset(ctx);
    // The four door discretes as one-byte packets of I/O process C.
    std::vector<kf::iop_pkt> pkts;
    for (uint32_t d : {CDP_SYN_STAT_DSCRT_PAX, CDP_SYN_STAT_DSCRT_EMER, CDP_SYN_STAT_DSCRT_BAG_FWD,
                       CDP_SYN_STAT_DSCRT_BAG_AFT}) {
      uint8_t store = 0;
      uint16_t id = 0;
      // Only discretes found in store C are recorded; the first page test asserts that all four
      // were.
      if (iohub_dscrt_data_get_in_src(d, iop_utl_get_side(), &store, &id) && store == IOHUB_DSCRT_STORE_C) {
        pkts.push_back({id, 1});
        dscrt_pkt.push_back({d, id});
      }
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    // Every door starts with a stored 0, that is closed, so a test has to set only the door it is
    // about.
    for (auto [d, id] : dscrt_pkt) kf::iop_store_pkt(kf::IOP_STORE_C, id, {0});
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    cdp_mngr_intf_reset();
    FakeKernelTest::TearDown();
  }
  // Returns false when the discrete has no packet, so a caller can tell that nothing was stored.
  bool door(uint32_t d, uint8_t v) {
    for (auto [in, id] : dscrt_pkt)
      if (in == d) {
        kf::iop_store_pkt(kf::IOP_STORE_C, id, {v});
        return true;
      }
    return false;
  }
  // Gives the primitive of each begin call in drawing order, which serves as a fingerprint of what
  // was drawn.
  std::vector<int64_t> begins() const {
    std::vector<int64_t> v;
    for (const auto& c : kf::gdi_calls())
      if (c.name == "begin") v.push_back(c.args[0]);
    return v;
  }
  // Text is recognised by its draw_arrays calls, whereas the picture and the markers show up as
  // begin calls.
  uint32_t texts() const {
    uint32_t n = 0;
    for (const auto& c : kf::gdi_calls()) n += c.name == "draw_arrays";
    return n;
  }
  // Sets bottom only on an empty stack, so tests that open several pages in turn null top and
  // bottom in between.
  cdp_page_inst* push(cdp_page_hndlr h) {
    auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *p = cdp_page_tmplt;
    p->handler = h;
    p->below = ctx->top;
    if (ctx->top) ctx->top->above = p;
    if (!ctx->bottom) ctx->bottom = p;
    ctx->top = ctx->cur = p;
    return p;
  }
  void send(cdp_page_inst* p, uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(p);
    ctx->cur = p;
    // Set anew for each message, so that HANDLED afterwards is the work of this call.
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    p->handler(ctx);
  }
};

TEST_F(SynStatusPage, WithEveryDoorClosedOnlyTheAircraftIsDrawn) {
  ASSERT_EQ(dscrt_pkt.size(), 4u) << "the door discretes are packets of I/O process C";
  kf::clear_gdi_calls();
  cdp_syn_stat_draw_doors(0);
  EXPECT_TRUE(begins().empty());   // no texture store: not even the picture
  gt::build_tex_store();
  ASSERT_TRUE(cdp_mngr_intf_attach());
  kf::clear_gdi_calls();
  cdp_syn_stat_draw_doors(0);
  EXPECT_EQ(begins(), std::vector<int64_t>{GDI_PRIM_QUADS});
  EXPECT_EQ(texts(), 0u);
  std::vector<std::pair<float, float>> v;
  for (const auto& c : kf::gdi_calls())
    if (c.name == "vertex3f") v.push_back({c.f[0], c.f[1]});
  ASSERT_EQ(v.size(), 4u);
  // Vertices 0 and 2 are opposite corners of the quad: 862.5 - 448.5 and 704 - 290 are both 414,
  // so the picture is square.
  EXPECT_EQ(v[0], std::make_pair(448.5f, 704.0f));
  EXPECT_EQ(v[2], std::make_pair(862.5f, 290.0f));
  kf::clear_gdi_calls();
  // The vector still holds the four vertices of the first drawing, so index 4 is the first vertex
  // of this one. With argument 2 that corner moves 84 to the left and 44 in y, from (448.5, 704)
  // to (364.5, 660).
  cdp_syn_stat_draw_doors(2);
  ASSERT_GE(kf::gdi_calls().size(), 1u);
  for (const auto& c : kf::gdi_calls())
    if (c.name == "vertex3f") v.push_back({c.f[0], c.f[1]});
  EXPECT_EQ(v[4], std::make_pair(364.5f, 660.0f));
}

TEST_F(SynStatusPage, EachOpenDoorAddsItsMarkerAndText) {
  gt::build_tex_store();
  ASSERT_TRUE(cdp_mngr_intf_attach());
  // The first GDI_PRIM_QUADS in each list is the aircraft itself, and what follows is the marker
  // of the door. The passenger and emergency doors expect 0xFFFF0000, the two baggage doors
  // 0xFFFFFF00.
  const struct {
    uint32_t dscrt;
    std::vector<int64_t> begins;
    uint32_t colour;
  } cases[] = {
      {CDP_SYN_STAT_DSCRT_PAX, {GDI_PRIM_QUADS, GDI_PRIM_QUADS, GDI_PRIM_LINE_STRIP}, 0xFFFF0000u},
      {CDP_SYN_STAT_DSCRT_EMER, {GDI_PRIM_QUADS, GDI_PRIM_QUAD_STRIP, GDI_PRIM_QUAD_STRIP}, 0xFFFF0000u},
      {CDP_SYN_STAT_DSCRT_BAG_FWD, {GDI_PRIM_QUADS, GDI_PRIM_QUADS}, 0xFFFFFF00u},
      {CDP_SYN_STAT_DSCRT_BAG_AFT, {GDI_PRIM_QUADS, GDI_PRIM_QUADS}, 0xFFFFFF00u},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(door(c.dscrt, 1)) << c.dscrt;
    kf::clear_gdi_calls();
    cdp_syn_stat_draw_doors(0);
    EXPECT_EQ(begins(), c.begins) << c.dscrt;
    EXPECT_GT(texts(), 0u) << c.dscrt;
    // The text keeps the marker's colour: the last colour set before it.
    uint32_t last = 0;
    // Runs through the whole record and overwrites as it goes, which leaves the last colour that
    // was set.
    for (const auto& k : kf::gdi_calls())
      if (k.name == "color_u32") last = uint32_t(k.args[0]);
    EXPECT_EQ(last, c.colour) << c.dscrt;
    // Closes the door again, so that the next case has just one open.
    door(c.dscrt, 0);
  }
}

TEST_F(SynStatusPage, OpensItsWindowAndTheSynopticMapOverIt) {
  for (uint8_t size : {0, 1, 2}) {
    kf::var_set(12, &size, 1);
    // The page of the size before is dropped from the stack and its messages are drained, so the
    // checks see this round alone.
    ctx->top = ctx->bottom = nullptr;
    uint8_t buf[CDP_MSG_SIZE];
    uint32_t from = 0;
    while (kf::queued(MFD_TASK)) tsk_usr_get_msg(buf, &from);
    cdp_page_inst* p = push(cdp_mfd_row_hndlr(MFD_ROW_SYS_FIRST));
    send(p, CDP_OP_OPEN);
    // The page reaches to x 1024 in every size: 151 + 873 and 279 + 745 are the same.
    EXPECT_EQ(p->x, size ? 279 : 151) << int(size);
    EXPECT_EQ(p->w, size ? 745 : 873) << int(size);
    EXPECT_EQ(p->h, size == 2 ? 714 : 686) << int(size);
    // Only the low two bits hold the value compared here; the others are masked off.
    EXPECT_EQ(p->wnd_mode & 3, CDP_WND_CMP);
    EXPECT_EQ(p->skey_menu_lvl, 3);
    // The popup opens on top and a periodic update is queued first for the page.
    bool popup = false, updt = false;
    for (size_t i = 0; i < kf::queued(MFD_TASK); ++i) {
      const kf::bytes b = kf::queue_at(MFD_TASK, i);
      uint16_t op = uint16_t(b[0] | b[1] << 8);
      uint32_t a = 0;
      // Scans each whole word of the message, so the popup is found wherever its reference stands.
      for (size_t at = 4; at + 4 <= b.size(); at += 4) {
        memcpy(&a, b.data() + at, 4);
        popup |= op == CDP_OP_OPEN && a == cdp_main_hndlr_ref(cdp_pg_syn_map_hndlr);
      }
      updt |= op == CDP_OP_UPDATE;
    }
    EXPECT_TRUE(popup) << int(size);
    EXPECT_TRUE(updt) << int(size);
  }
}

TEST_F(SynStatusPage, EverySynopticPageReopensThePopupWhenUncovered) {
  for (uint32_t row = MFD_ROW_SYS_FIRST; row <= MFD_ROW_SYS_LAST; ++row) {
    // Rows up to MFD_ROW_SYS_31_LAST are opened as airframe 31 and the later ones as 29. Writing
    // byte 0 is enough, because iop_arfrm_cnfg already points at this vector.
    cnfg[0] = row <= MFD_ROW_SYS_31_LAST ? 31 : 29;
    ctx->top = ctx->bottom = nullptr;
    cdp_main_clr_parked_page();
    cdp_page_inst* p = push(cdp_mfd_row_hndlr(row));
    send(p, CDP_OP_OPEN);
    // Opening the page queues the popup too, so those messages are thrown away first; otherwise
    // the check would pass without UNCOVERED doing anything.
    uint8_t buf[CDP_MSG_SIZE];
    uint32_t from = 0;
    while (kf::queued(MFD_TASK)) tsk_usr_get_msg(buf, &from);
    send(p, CDP_OP_UNCOVERED);
    bool popup = false;
    for (size_t i = 0; i < kf::queued(MFD_TASK); ++i) {
      const kf::bytes b = kf::queue_at(MFD_TASK, i);
      uint32_t a = 0;
      for (size_t at = 4; at + 4 <= b.size(); at += 4) {
        memcpy(&a, b.data() + at, 4);
        popup |= uint16_t(b[0] | b[1] << 8) == CDP_OP_OPEN && a == cdp_main_hndlr_ref(cdp_pg_syn_map_hndlr);
      }
    }
    EXPECT_TRUE(popup) << row;
  }
}

TEST_F(SynStatusPage, AMissingRegistryWeightIsRebuiltFromEmptyAndPayloadWeights) {
  // No gross weight is stored beforehand, so the value must come from the other two tags: 1200 +
  // 300 = 1500.
  const float empty = 1200, payload = 300;
  kf::reg_set(CDP_SYN_STAT_TAG_EMPTY_WT, kf::f32_bytes(empty));
  kf::reg_set(CDP_SYN_STAT_TAG_PAYLOAD_WT, kf::f32_bytes(payload));
  cdp_page_inst* p = push(cdp_mfd_row_hndlr(MFD_ROW_SYS_FIRST));
  send(p, CDP_OP_OPEN);
  send(p, CDP_OP_DRAW);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  // Reads the registry and not the page, which shows that the rebuilt weight was written back
  // under its own tag.
  EXPECT_EQ(kf::reg_get_f32(CDP_SYN_STAT_TAG_GW), 1500.0f);
}

}  // namespace
