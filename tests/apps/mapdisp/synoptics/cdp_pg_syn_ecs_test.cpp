// The ECS synoptic page on the kernel test double: the outflow-valve pointer by packet 743, the
// flow-control valve turned by its packet, the readouts in Celsius and Fahrenheit, and a page
// with every packet missing on the ground.
#include "cdp_pg_syn_ecs.h"
#include "cdp_synoptics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

namespace {

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

// Each is given four bytes in the store but no value, so a test that stores nothing sees them as
// missing.
const uint16_t PKTS[] = {743, 853, 896, 956, 957, 961, 962};

// Unlike a fixture that sets the page pointers by hand, this one links its page through push();
// send() then always addresses that page, whatever is on top.
class SynEcs : public FakeKernelTest {
 protected:
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(31);
  cdp_page_inst* page = nullptr;
  // Stays 0 if input 294 has no packet; the temperature test asserts on that before it stores
  // anything.
  uint16_t crew_set_pkt = 0;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cnfg.data();
    uint32_t lru = 1;
    kf::var_set(35, &lru, 4);
    // The fonts and field types are prepared before the open, because this page has readouts
    // besides its schematic.
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    cdp_app_reset(ctx);
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : PKTS) pkts.push_back({id, 4});
    uint8_t store = 0;
    if (iop_eau_data_get(294, &store, &crew_set_pkt)) pkts.push_back({crew_set_pkt, 4});
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    page = push(cdp_mfd_row_hndlr(MFD_ROW_SYS_FIRST + 1));
    send(CDP_OP_OPEN);
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  cdp_page_inst* push(cdp_page_hndlr h) {
    auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *p = cdp_page_tmplt;
    p->handler = h;
    // The old top is read here and linked back on the next line, before ctx->top is overwritten.
    // For the first page there is no old top, and the page becomes the bottom as well.
    p->below = ctx->top;
    if (ctx->top) ctx->top->above = p;
    if (!ctx->bottom) ctx->bottom = p;
    ctx->top = ctx->cur = p;
    return p;
  }
  void send(uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  }
  void u32(uint16_t id, uint32_t v) {
    kf::bytes b(4);
    // The value is copied in the byte order of the host, so the masks in the tests can be written
    // as plain 32-bit numbers.
    memcpy(b.data(), &v, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, id, b);
  }
  void draw() {
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
  }
  const uint8_t* rows() const { return cdp_pg_syn_ecs_results(page); }
  // The pointer's vertices: the only ones at x 316..324 between y 278 and 322.
  std::vector<float> pointer_ys() const {
    std::vector<float> ys;
    // The x window leaves one unit of slack on each side of the pointer. A schematic vertex added
    // inside this window would be taken for the pointer and upset the position check.
    for (const auto& c : kf::gdi_calls())
      if (c.name == "vertex3f" && c.f[0] >= 315 && c.f[0] <= 325 && c.f[1] >= 278 && c.f[1] <= 322) ys.push_back(c.f[1]);
    return ys;
  }
  bool rotated_about(float x, float y, float angle) const {
    const auto& c = kf::gdi_calls();
    // The angle has to match as well as the point, and the two calls must be adjacent; a rotation
    // with another call in between is not found.
    for (size_t i = 0; i + 1 < c.size(); ++i)
      if (c[i].name == "translatef" && c[i].f[0] == x && c[i].f[1] == y && c[i + 1].name == "rotatef" &&
          c[i + 1].f[0] == angle)
        return true;
    return false;
  }
};

TEST_F(SynEcs, TheListsFitAndTheOpenQueuesItsUpdate) {
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  EXPECT_TRUE(kf::logs().empty()) << rec_msg(kf::logs().front());
  EXPECT_TRUE(kf::kills().empty());
  // 151 + 873 = 1024, so the page runs from x 151 to 1024.
  EXPECT_EQ(page->x, 151);
  EXPECT_EQ(page->w, 873);
  EXPECT_EQ(page->skey_menu_lvl, 3);
}

TEST_F(SynEcs, TheOutflowPointerFollowsPacket743) {
  // One bit alone moves the pointer to 285 or 315. Both bits together (0x8000000 + 0x100000 =
  // 0x8100000), neither bit, and a missing packet all leave it in the middle at 300.
  const struct {
    bool present;
    uint32_t v;
    float y;
  } cases[] = {{true, 0x100000, 285}, {true, 0x8000000, 315}, {true, 0x8100000, 300}, {true, 0, 300}, {false, 0, 300}};
  for (const auto& c : cases) {
    // The store keeps the value of the previous case, so the missing case has to mark the packet
    // as not valid explicitly; skipping the store would leave it readable.
    if (c.present) u32(743, c.v);
    else kf::iop_store_pkt(kf::IOP_STORE_C, 743, kf::bytes(4, 0), 0);   // not valid
    draw();
    const auto ys = pointer_ys();
    ASSERT_FALSE(ys.empty()) << std::hex << c.v;
    // The positions are 15 apart and the tolerance is 7, so the accepted bands 278 to 292, 293 to
    // 307 and 308 to 322 do not overlap.
    for (float y : ys) EXPECT_NEAR(y, c.y, 7) << std::hex << c.v;
    EXPECT_EQ(rows()[6], c.present ? 1 : 0) << std::hex << c.v;   // green, else black
    const uint8_t at = c.y == 285 ? 13 : c.y == 315 ? 14 : 15;
    // Exactly one of the three position rows may be set, including for the missing packet, where
    // row 15 is set although row 6 is 0.
    for (uint8_t r : {13, 14, 15}) EXPECT_EQ(rows()[r], r == at ? 1 : 0) << std::hex << c.v << " row " << int(r);
  }
}

TEST_F(SynEcs, AFlowControlValveWithNeitherBitOfItsMaskIsTurned) {
  // 4 & 3 is 0, so the valve is turned, while bit 2 itself sets row 32. Below, 2 & 3 is 2: the
  // valve is not turned and row 0 is set instead.
  u32(956, 4);   // bit 2 only: not in mask 3, and its failure cross
  draw();
  EXPECT_TRUE(rotated_about(135, 225, 90));
  EXPECT_EQ(rows()[32], 1);
  u32(956, 2);
  draw();
  EXPECT_FALSE(rotated_about(135, 225, 90));
  EXPECT_EQ(rows()[0], 1);
  EXPECT_EQ(rows()[32], 0);
}

TEST_F(SynEcs, EveryPacketMissingOnTheGroundLeavesAllWhiteWithoutCrosses) {
  // This full draw fills the result rows; its recorded calls are then thrown away, because they
  // include the readouts.
  draw();
  kf::clear_gdi_calls();
  cdp_syn_draw_page(ctx);   // the schematic alone, without the readouts' invalid boxes
  for (uint8_t r : {16, 17, 18, 19, 20, 21, 22, 24, 25, 27, 28, 29, 30, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44})
    EXPECT_EQ(rows()[r], 0) << int(r);
  // Only white, black and the pointer's colours are set; no red cross and no green element.
  for (const auto& c : kf::gdi_calls()) {
    if (c.name != "color_u32") continue;
    EXPECT_NE(c.args[0], 0xFFFF0000) << "a failure cross";
    EXPECT_NE(c.args[0], 0xFF00FF00) << "a green element";
  }
}

TEST_F(SynEcs, ATemperatureInputShowsCelsiusOverFahrenheitShiftedLeft) {
  ASSERT_NE(crew_set_pkt, 0);
  float c = 0, f = 0, x = 0;
  draw();
  cdp_pg_syn_ecs_box_vals(page, 0, &c, &f, &x);
  // 9.9e24 is what both values hold while the input is missing, and the box then keeps its x of
  // 573.
  EXPECT_EQ(c, 9.9e24f);
  EXPECT_EQ(f, 9.9e24f);
  EXPECT_EQ(x, 573.0f);
  kf::bytes b(4);
  const float v = 212.0f;
  memcpy(b.data(), &v, 4);
  kf::iop_store_pkt(kf::IOP_STORE_C, crew_set_pkt, b);
  draw();
  cdp_pg_syn_ecs_box_vals(page, 0, &c, &f, &x);
  // The input is in Fahrenheit: (212 - 32) * 5 / 9 = 100. The Celsius value is computed and so
  // compared with a tolerance, while the Fahrenheit one passes through unchanged and is compared
  // exactly. With a value present, x moves left by 8, from 573 to 565.
  EXPECT_FLOAT_EQ(c, 100.0f);
  EXPECT_EQ(f, 212.0f);
  EXPECT_EQ(x, 565.0f);
}

}  // namespace
