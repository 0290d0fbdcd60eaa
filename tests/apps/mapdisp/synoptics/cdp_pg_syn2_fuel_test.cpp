// The FUEL page of airframe 29 on the kernel test double: the selector logic's low-tank
// hysteresis, its three-second wait before "both", the selector discrete and unknown inputs,
// and the page opening with its lists.
#include "cdp_pg_syn2_fuel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "iop_arfrm_cnfg.h"
#include "syn_arfrm_cache.h"
#include "mapdisp.h"

namespace {

constexpr float INV = 9.9e24f;

class Syn2FuelSel : public ::testing::Test {
 protected:
  uint8_t low[2] = {0, 0};
  uint32_t deadline = 0;
  void SetUp() override { cdp_syn2_fuel_sel_state = {}; }
  const cdp_syn2_fuel_sel& s() const { return cdp_syn2_fuel_sel_state; }
  void step(float l, float r, uint32_t now, bool d206 = false, bool d206_ok = true) {
    cdp_pg_syn2_fuel_sel_logic(l, r, d206_ok, d206, low, &deadline, now);
  }
};

TEST_F(Syn2FuelSel, ALeftSelectInputIsLowBelow25UntilItReaches35) {
  const struct {
    float l;
    uint8_t low;
  } steps[] = {{5, 0}, {2.4f, 1}, {3.0f, 1}, {3.49f, 1}, {3.5f, 0}, {3.0f, 0}, {2.5f, 0}, {2.49f, 1}};
  for (const auto& st : steps) {
    step(st.l, 5, 1000);
    EXPECT_EQ(low[0], st.low) << st.l;
    EXPECT_EQ(s().left, st.low) << st.l;   // left low only: the left tank
  }
}

TEST_F(Syn2FuelSel, NeitherLowWaitsThreeSecondsThenFeedsFromBoth) {
  step(5, 5, 10000);
  EXPECT_EQ(s().waiting, 1);
  EXPECT_EQ(s().both, 0);
  step(5, 5, 13000);
  EXPECT_EQ(s().waiting, 1);
  step(5, 5, 13001);
  EXPECT_EQ(s().waiting, 0);
  EXPECT_EQ(s().both, 1);
  step(5, 5, 20000);   // stays on both
  EXPECT_EQ(s().both, 1);
  step(2, 2, 20040);   // both low: both as well
  EXPECT_EQ(s().both, 1);
  step(5, 2, 20080);
  EXPECT_EQ(s().right, 1);
  EXPECT_EQ(s().both, 0);
}

TEST_F(Syn2FuelSel, TheSelectorDiscreteOrUnknownInputsClearTheSelection) {
  step(2, 5, 1000, true);
  EXPECT_EQ(s().left + s().right + s().both + s().waiting + s().unavailable, 0);
  step(2, 5, 1000, false, false);
  EXPECT_EQ(s().unavailable, 1);
  EXPECT_EQ(s().left, 0);
  step(INV, 5, 1000);
  EXPECT_EQ(s().unavailable, 1);
  EXPECT_EQ(low[0], 1) << "an unknown input leaves the hysteresis as it was";
}

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

class Syn2Fuel : public FakeKernelTest {};

TEST_F(Syn2Fuel, OpensAndDrawsWithItsListsInTheirBuffers) {
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved = iop_arfrm_cnfg;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(29);
  iop_arfrm_cnfg = cnfg.data();
  cdp_app_reset(ctx);
  auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
  *p = cdp_page_tmplt;
  p->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_29_FIRST + 1);
  ctx->top = ctx->bottom = ctx->cur = p;
  for (uint16_t op : {CDP_OP_OPEN, CDP_OP_UPDATE, CDP_OP_UPDATE}) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(p);
    ctx->cur = p;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    p->handler(ctx);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED) << std::hex << op;
  }
  // Without the I/O stores the clients log their missing packets; the lists themselves fit.
  for (const auto& r : kf::logs()) EXPECT_NE(rec_file(r), "cdp_synoptics") << rec_msg(r);
  EXPECT_EQ(cdp_syn2_fuel_sel_state.unavailable, 1);   // no select inputs
  EXPECT_EQ(cdp_pg_syn2_fuel_results(p)[11], 1);
  iop_arfrm_cnfg = saved;
}

}  // namespace
