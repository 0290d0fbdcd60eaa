// The DEICE synoptic page of airframe 31 on the kernel test double: the low de-ice pressure limit,
// the supply lines by packet 770, the bleed fallback with packet 770 missing, and the debounced
// supply failure counted from the page's open.
#include "cdp_pg_syn_deice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

namespace {

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

// The open is sent in SetUp, so a test starts with an opened page that has not been drawn; it
// stores packets, calls draw() and reads the result rows or the recorded GDI calls.
class SynDeice : public FakeKernelTest {
 protected:
  // Must stay declared before ctx, whose initialiser reads m.ctx; members are initialised in
  // declaration order.
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(31);
  cdp_page_inst* page = nullptr;
  // Pairs of discrete number and packet id, filled only for discretes whose source on this side is
  // store C. dscrt() does nothing for a discrete that is not listed here.
  std::vector<std::pair<uint32_t, uint16_t>> dscrt_pkt;

  void SetUp() override {
    FakeKernelTest::SetUp();
    // The clock is set before the open, so the supply-failure test can count its five seconds from
    // 100000.
    kf::set_ms(100000);
    saved_arfrm = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cnfg.data();
    uint32_t lru = 1;
    kf::var_set(35, &lru, 4);
    cdp_app_reset(ctx);
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {770, 853, 896}) pkts.push_back({id, 4});
    uint8_t store = 0;
    uint16_t id = 0;
    if (iop_eau_data_get(7, &store, &id)) pkts.push_back({id, 4});
    for (uint32_t d : {166, 341}) {
      if (iohub_dscrt_data_get_in_src(d, iop_utl_get_side(), &store, &id) && store == IOHUB_DSCRT_STORE_C) {
        pkts.push_back({id, 1});
        dscrt_pkt.push_back({d, id});
      }
    }
    // The packet list has to be complete here, because the store is built from it once; the
    // mappings are reset after the build and before the open.
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_FIRST + 4);
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
  }
  void TearDown() override {
    // cnfg is a member and dies with the fixture, so the global pointer must be put back before
    // then.
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  void send(uint16_t op) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->cur = page;
    // Set again for each message, so a HANDLED state read afterwards belongs to this message and
    // not to an earlier one.
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  }
  void draw() {
    // Dropping the earlier recording makes turns_at() report the rotations of this one draw only.
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
  }
  void u32(uint16_t id, uint32_t v) {
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, id, b);
  }
  void dscrt(uint32_t d, uint8_t v) {
    for (auto [in, id] : dscrt_pkt)
      if (in == d) kf::iop_store_pkt(kf::IOP_STORE_C, id, {v});
  }
  uint8_t row(uint32_t r) const { return cdp_pg_syn_deice_results(page)[r]; }
  // The rotations about a point, in order.
  std::vector<float> turns_at(float x, float y) const {
    std::vector<float> v;
    const auto& c = kf::gdi_calls();
    // Only a translatef followed directly by a rotatef counts, and the point is compared exactly.
    // Writing the bound as i + 1 < size keeps an empty recording from wrapping an unsigned size()
    // - 1.
    for (size_t i = 0; i + 1 < c.size(); ++i)
      if (c[i].name == "translatef" && c[i].f[0] == x && c[i].f[1] == y && c[i + 1].name == "rotatef")
        v.push_back(c[i + 1].f[0]);
    return v;
  }
};

TEST_F(SynDeice, TheListsFit) {
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty log.
  EXPECT_TRUE(kf::logs().empty()) << rec_msg(kf::logs().front());
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
}

TEST_F(SynDeice, APressureAtTheLimitCountsAsLowAndTurnsTheEai1ValveWithDiscrete166) {
  ASSERT_EQ(dscrt_pkt.size(), 2u) << "discretes 166 and 341 are packets of I/O process C";
  uint8_t store = 0;
  uint16_t id = 0;
  ASSERT_TRUE(iop_eau_data_get(7, &store, &id));
  // Floats in this range are 1/64 apart, so 172369.0f is the next value above 172368.984375f. The
  // first two cases therefore pin the limit as "less than or equal".
  for (float p : {172368.984375f, 172369.0f, 100000.0f}) {
    kf::bytes b(4);
    memcpy(b.data(), &p, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, id, b);
    dscrt(166, 1);
    draw();
    const bool low = p <= 172368.984375f;
    EXPECT_EQ(row(10), low ? 0 : 1) << p;
    EXPECT_EQ(row(12), low ? 1 : 0) << p;
    EXPECT_EQ(row(18), low ? 1 : 0) << p;
    EXPECT_EQ(turns_at(72.5f, 320).size(), low ? 1u : 0u) << p;
  }
}

TEST_F(SynDeice, SupplyLinesAreWhiteOnlyWhilePacket770HasBit80000) {
  draw();
  EXPECT_EQ(row(35), 1);   // missing
  EXPECT_EQ(row(21), 1);
  u32(770, 0x80000);
  draw();
  EXPECT_EQ(row(35), 0);
  EXPECT_EQ(row(21), 0);
  // Present with the bit clear: row 21 is 1 here just as it is for a missing packet, so row 21
  // alone does not tell the two apart.
  u32(770, 0);
  draw();
  EXPECT_EQ(row(21), 1);
}

TEST_F(SynDeice, WithPacket770MissingTheBleedPacketsSetTheValves) {
  dscrt(341, 1);
  u32(853, 0x4000000);
  draw();   // row 35 of the first pass comes from the open's zeroed results
  draw();
  EXPECT_EQ(row(28), 1);
  // Inboard and outboard EFCV turned 90 degrees, the stabiliser EFCV turned back upright.
  EXPECT_EQ(turns_at(193.5f, 227), std::vector<float>{90});
  EXPECT_EQ(turns_at(240.5f, 227), std::vector<float>{90});
  // The list holds both turns in drawing order: 90 and then -90 add up to upright. With packet 853
  // at zero the second turn is absent and the valve stays at 90.
  EXPECT_EQ(turns_at(217, 381), (std::vector<float>{90, -90}));
  u32(853, 0);
  draw();
  EXPECT_EQ(row(28), 0);
  EXPECT_TRUE(turns_at(193.5f, 227).empty());
  EXPECT_EQ(turns_at(217, 381), std::vector<float>{90});
}

TEST_F(SynDeice, TheSupplyFailureIsDebouncedFiveSecondsFromTheLastPassWithoutIt) {
  // Packet 770 missing in the previous pass and back with bit 0x10000000 in this one.
  kf::iop_store_pkt(kf::IOP_STORE_C, 770, kf::bytes(4, 0), 0);
  draw();
  EXPECT_EQ(row(24), 0);
  EXPECT_EQ(row(35), 1);
  kf::set_ms(100000 + 5000);   // exactly 5 s after the last pass without the condition
  u32(770, 0x10000000);
  draw();
  EXPECT_EQ(row(24), 0);
  // Still at 105000. This pass restarts the count and also sets row 35 again, so the next pass
  // once more follows one with the packet missing.
  kf::iop_store_pkt(kf::IOP_STORE_C, 770, kf::bytes(4, 0), 0);
  draw();   // the condition lapses: the count starts again now
  // 110001 is 5001 ms after the restart at 105000, the first millisecond past the limit; at
  // exactly 5000 ms the row was still 0 above.
  kf::set_ms(100000 + 5000 + 5001);
  u32(770, 0x10000000);
  draw();
  EXPECT_EQ(row(24), 1);
}

}  // namespace
