// The GENERAL page of airframe 29 on the kernel test double: element 3's three seconds in
// position A after its discrete sets, and the page opening and drawing with its lists.
#include "cdp_pg_syn2_gen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "iop_arfrm_cnfg.h"
#include "mapdisp.h"
#include "syn_arfrm_cache.h"

namespace {

TEST(Syn2GenElem3, ASetPositionShowsAForThreeSecondsThenB) {
  uint8_t flag = 0;
  uint32_t deadline = 0;
  cdp_syn2_gen_elem s{};
  const struct {
    uint32_t now;
    bool e, p;
    int32_t a, b;
  } steps[] = {
      {1000, true, false, 1, 0},  {2000, true, true, 1, 0},  {4999, true, true, 1, 0}, {5000, true, true, 1, 0},
      {5001, true, true, 0, 1},   {9000, true, true, 0, 1},  {9040, true, false, 1, 0},  // cleared: A at once
      {9080, true, true, 1, 0},   {12081, true, true, 0, 1}, {12100, false, true, 0, 0},  // disabled: neither
  };
  for (const auto& st : steps) {
    cdp_pg_syn2_gen_elem3(true, st.e, true, st.p, &flag, &deadline, st.now, &s);
    EXPECT_EQ(s.a, st.a) << st.now;
    EXPECT_EQ(s.b, st.b) << st.now;
    EXPECT_EQ(s.invalid, 0);
  }
  cdp_pg_syn2_gen_elem3(true, true, false, false, &flag, &deadline, 13000, &s);
  EXPECT_EQ(s.invalid, 1);
  EXPECT_EQ(s.a + s.b, 0);
}

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

class Syn2Gen : public FakeKernelTest {};

TEST_F(Syn2Gen, OpensAndDrawsWithUnreadableInputsMarked) {
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved = iop_arfrm_cnfg;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(29);
  iop_arfrm_cnfg = cnfg.data();
  cdp_app_reset(ctx);
  auto* p = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
  *p = cdp_page_tmplt;
  p->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_LAST);
  ctx->top = ctx->bottom = ctx->cur = p;
  for (uint16_t op : {CDP_OP_OPEN, CDP_OP_UPDATE}) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(p);
    ctx->cur = p;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    p->handler(ctx);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  }
  for (const auto& r : kf::logs()) EXPECT_NE(rec_file(r), "cdp_synoptics") << rec_msg(r);
  const uint8_t* rows = cdp_pg_syn2_gen_results(p);
  // No discrete can be read: every element invalid, every door marked, no position shown.
  for (uint32_t r : {10u, 13u, 16u, 19u, 22u, 25u, 1u, 3u, 5u, 7u}) EXPECT_EQ(rows[r], 1) << r;
  for (uint32_t r : {8u, 9u, 23u, 24u, 0u, 4u}) EXPECT_EQ(rows[r], 0) << r;
  iop_arfrm_cnfg = saved;
}

}  // namespace
