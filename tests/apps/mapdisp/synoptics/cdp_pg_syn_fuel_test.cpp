// The FUEL synoptic page of airframe 31 on the kernel test double: the crossfeed valve by its
// discretes and alert, the feed pump's N2 limit, the low-pressure alert's dashed lines, and the
// totals when a quantity cannot be read.
#include "cdp_pg_syn_fuel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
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
#include "sys_alrt_pvg.h"
#include "tsk_pvg.h"

namespace {

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

class SynFuel : public FakeKernelTest {
 protected:
  // Declared before ctx, because members are initialised in declaration order and ctx copies its
  // pointer.
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  // iop_arfrm_cnfg points into this vector during a test, so TearDown puts the saved pointer back
  // before the fixture destroys it.
  std::vector<uint8_t> cnfg = syn_arfrm_cache(31);
  cdp_page_inst* page = nullptr;
  std::vector<std::pair<uint32_t, uint16_t>> dscrt_pkt;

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
    // Packets are only gathered here, since the store is built once from the whole list. Each is 4
    // bytes long, the size of the float that input() writes.
    for (uint16_t in : {26, 152, 153, 60, 65}) {
      uint8_t store = 0;
      uint16_t id = 0;
      if (iop_eau_data_get(in, &store, &id)) pkts.push_back({id, 4});
    }
    for (uint32_t d : {374, 375}) {
      uint8_t store = 0;
      uint16_t id = 0;
      // A discrete found in another store gets no packet and no entry in dscrt_pkt, so dscrt()
      // does nothing for it.
      if (iohub_dscrt_data_get_in_src(d, iop_utl_get_side(), &store, &id) && store == IOHUB_DSCRT_STORE_C) {
        pkts.push_back({id, 1});
        dscrt_pkt.push_back({d, id});
      }
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_FIRST + 3);
    // With a single page on the stack, it is top, bottom and current at once.
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  // Calls the handler directly, without the queue. The message is zeroed so that nothing of the
  // last one is left in it, and the state goes back to DELIVER so that a HANDLED seen afterwards
  // was set by this call.
  void send(uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  }
  // Clearing first means that gdi_calls() holds the calls of this one update.
  void draw() {
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
  }
  // A state of 0 stores the packet as one the page cannot read. A failed ASSERT_TRUE leaves only
  // this helper, and the test itself runs on.
  void input(uint16_t in, float v, uint8_t state = 1) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id));
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, id, b, state);
  }
  void dscrt(uint32_t d, uint8_t v) {
    for (auto [in, id] : dscrt_pkt)
      if (in == d) kf::iop_store_pkt(kf::IOP_STORE_C, id, {v});
  }
  void raise(const char* name) {
    uint8_t hdr[84] = {};
    hdr[0] = 0x22;
    // The name starts at byte 2 and takes at most 16 bytes. The zeroed header ends even a name of
    // full length with a null.
    strncpy(reinterpret_cast<char*>(hdr + 2), name, 16);
    SYS_enter_krnl();
    SYS_pvg_alrt_set(hdr);
    SYS_exit_krnl();
  }
  uint8_t row(uint32_t r) const { return cdp_pg_syn_fuel_results(page)[r]; }
  // The angle of the rotation about the crossfeed valve (217, 70), 0 for none.
  float crossfeed_turn() const {
    const auto& c = kf::gdi_calls();
    // Writing the bound as i + 1 < size keeps c[i + 1] in range and is also right for an empty
    // record, where size - 1 would wrap around. A recorded rotation of 0 degrees gives the same
    // result as no rotation.
    for (size_t i = 0; i + 1 < c.size(); ++i)
      if (c[i].name == "translatef" && c[i].f[0] == 217 && c[i].f[1] == 70 && c[i + 1].name == "rotatef")
        return c[i + 1].f[0];
    return 0;
  }
};

TEST_F(SynFuel, TheListsFit) {
  EXPECT_TRUE(kf::logs().empty()) << rec_msg(kf::logs().front());
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
}

TEST_F(SynFuel, TheCrossfeedValveFollowsItsDiscretesAndAlert) {
  ASSERT_EQ(dscrt_pkt.size(), 2u) << "discretes 374 and 375 are packets of I/O process C";
  // The alert case has to stay last, because nothing lowers the alert once it is raised. It
  // repeats the discretes of the first case, 1 and 0, so the change from green at 90 degrees to
  // neither comes from the alert alone.
  const struct {
    int d374, d375;
    bool fail;
    uint8_t green;
    float turn;
  } cases[] = {{1, 0, false, 1, 90}, {0, 0, false, 0, 45}, {0, 1, false, 0, 0}, {1, 0, true, 0, 0}};
  for (const auto& c : cases) {
    dscrt(374, uint8_t(c.d374));
    dscrt(375, uint8_t(c.d375));
    if (c.fail) raise("FUEL XFR FAIL");
    draw();
    EXPECT_EQ(row(0), c.green) << c.d374 << c.d375 << c.fail;
    EXPECT_EQ(crossfeed_turn(), c.turn) << c.d374 << c.d375 << c.fail;
    EXPECT_EQ(row(1), c.fail ? 1 : 0);
  }
}

TEST_F(SynFuel, AnN2OfExactly03LeavesTheFeedPumpWhite) {
  // The limit itself counts as not running: 0.3 gives 0, 0.31 gives 1, and 0.0 afterwards shows
  // that the row goes back.
  for (float n2 : {0.3f, 0.31f, 0.0f}) {
    input(26, n2);
    draw();
    EXPECT_EQ(row(6), n2 > 0.3f ? 1 : 0) << n2;
    EXPECT_EQ(row(14), n2 > 0.3f ? 1 : 0) << n2;   // no DC pump either
  }
}

TEST_F(SynFuel, LowPressureReplacesTheSolidLeftLinesByDashes) {
  // The first draw sets the baseline without the alert, with row 10 (solid) on and row 12 (dashed)
  // off.
  draw();
  EXPECT_EQ(row(10), 1);
  EXPECT_EQ(row(12), 0);
  raise("FUEL 1 LO PRES");
  draw();
  EXPECT_EQ(row(10), 0);
  EXPECT_EQ(row(12), 1);
  // Dashes of the left feed line: 10 vertices along x 132 between y 200 and 259.
  uint32_t n = 0;
  for (const auto& c : kf::gdi_calls())
    n += c.name == "vertex3f" && c.f[0] == 132 && c.f[1] >= 200 && c.f[1] <= 259;
  EXPECT_GE(n, 10u);
}

TEST_F(SynFuel, AnUnreadableQuantityMakesTheTotalInvalid) {
  input(152, 500);
  input(153, 600);
  input(60, 200);
  input(65, 300);
  draw();
  const cdp_syn_fuel_vals* v = cdp_pg_syn_fuel_vals(page);
  EXPECT_EQ(v->total_lb, 1100.0f);
  // The kilogram total is the sum of its own two inputs, 200 + 300, and not a conversion of the
  // 1100 lb.
  EXPECT_EQ(v->total_kg, 500.0f);
  // The same 500 with state 0 turns the left quantity into 9.9e24. The right one keeps its 600,
  // yet the total becomes 9.9e24 too, not 600. The pointer v from before is read again, so the
  // page must update its values in place.
  input(152, 500, 0);
  draw();
  EXPECT_EQ(v->left_lb, 9.9e24f);
  EXPECT_EQ(v->right_lb, 600.0f);
  EXPECT_EQ(v->total_lb, 9.9e24f);
}

}  // namespace
