// The ENGINE MAINTENANCE page of airframe 31 on the kernel test double: the debounced chip
// detector, the clear commands of CLEAR E2 and at close, the exceedance readouts, and the zone
// letters drawn in order.
#include "cdp_pg_syn_engmnt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// The fixture opens the page at this time, and draw_at() takes its milliseconds as an offset from
// here, not from the previous draw.
constexpr uint32_t T0 = 100000;

class SynEngMnt : public FakeKernelTest {
 protected:
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(31);
  cdp_page_inst* page = nullptr;

  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_ms(T0);
    saved_arfrm = iop_arfrm_cnfg;
    iop_arfrm_cnfg = cnfg.data();
    uint32_t lru = 1;
    kf::var_set(35, &lru, 4);
    cdp_app_reset(ctx);
    // The two command packets 1009 and 1010 hold one byte each; the others hold four.
    std::vector<kf::iop_pkt> pkts = {{856, 4}, {1009, 1}, {1010, 1}};
    for (uint16_t in : {289, 236, 239}) {
      uint8_t store = 0;
      uint16_t id = 0;
      if (iop_eau_data_get(in, &store, &id)) pkts.push_back({id, 4});
    }
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    iop_zok_reset_mapping();
    // Both command packets are stored with 0 before the open, so the page finds them present from
    // its first message.
    kf::iop_store_pkt(kf::IOP_STORE_C, 1009, kf::bytes{0});
    kf::iop_store_pkt(kf::IOP_STORE_C, 1010, kf::bytes{0});
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->handler = cdp_mfd_row_hndlr(MFD_ROW_SYS_31_LAST);
    ctx->top = ctx->bottom = ctx->cur = page;
    send(CDP_OP_OPEN);
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    iop_zok_reset_mapping();
    FakeKernelTest::TearDown();
  }
  // byte8 is the first data byte; for a key press it carries the row pressed, and the other
  // messages leave it 0.
  void send(uint16_t op, uint8_t byte8 = 0) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(page);
    ctx->msg->data[0] = byte8;
    ctx->cur = page;
    ctx->dspch_state = CDP_DSPCH_DELIVER;
    page->handler(ctx);
  }
  void draw_at(uint32_t ms) {
    kf::set_ms(T0 + ms);
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
  }
  void input(uint16_t in, float v) {
    uint8_t store = 0;
    uint16_t id = 0;
    ASSERT_TRUE(iop_eau_data_get(in, &store, &id));
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, id, b);
  }
  uint8_t row(uint32_t r) const { return cdp_pg_syn_engmnt_results(page)[r]; }
  // The engine commands sent: (packet, value).
  std::vector<std::pair<uint16_t, uint8_t>> commands() const {
    std::vector<std::pair<uint16_t, uint8_t>> v;
    for (const auto& s : kf::sends())
      if (s.to == 27 && s.op() == 0x8000) v.push_back({uint16_t(s.data.at(10) | s.data.at(11) << 8), s.data.at(16)});
    return v;
  }
};

TEST_F(SynEngMnt, TheListsFitAndUnreadableReadoutsShowDashes) {
  EXPECT_TRUE(kf::logs().empty()) << rec_msg(kf::logs().front());
  draw_at(0);
  for (uint32_t n : {1u, 12u, 23u}) EXPECT_STREQ(cdp_pg_syn_engmnt_text(page, n), "---") << n;
}

TEST_F(SynEngMnt, AChipInputBelow370MustHoldMoreThan500Ms) {
  input(289, 369);
  // The time counts from the last pass without the condition and must exceed 500 ms. 370 at 600
  // clears the row at once and restarts the count, so 1000 is 400 ms in and 1101 is 501 ms in.
  // Counted from the first low reading at 1000, 1101 would be only 101 ms.
  const struct {
    uint32_t ms;
    float v;
    uint8_t shown;
  } steps[] = {{0, 369, 0}, {400, 369, 0}, {500, 369, 0}, {501, 369, 1},
               {600, 370, 0}, {1000, 369, 0}, {1101, 369, 1}};
  for (const auto& s : steps) {
    input(289, s.v);
    draw_at(s.ms);
    EXPECT_EQ(row(1), s.shown) << s.ms;
  }
}

TEST_F(SynEngMnt, ClearE2SendsOneAndTheFirstDrawPast3000MsSendsZero) {
  // Discards what the open may have sent, so that only the key press is seen.
  kf::clear_sends();
  send(CDP_OP_SKEY_PRESS, CDP_SYN_ENGMNT_ROW_CLEAR_E2);
  EXPECT_EQ(commands(), (std::vector<std::pair<uint16_t, uint8_t>>{{1010, 1}}));
  kf::clear_sends();
  // Exactly 3000 ms after the press is not yet past the limit; the zero goes out with the draw at
  // 3001.
  draw_at(3000);
  EXPECT_TRUE(commands().empty());
  draw_at(3001);
  EXPECT_EQ(commands(), (std::vector<std::pair<uint16_t, uint8_t>>{{1010, 0}}));
  kf::clear_sends();
  // The zero is sent once: after it nothing is pending, and later draws send no more.
  draw_at(4000);
  EXPECT_TRUE(commands().empty());
  // Other rows send nothing.
  send(CDP_OP_SKEY_PRESS, CDP_SYN_ENGMNT_ROW_BACK);
  EXPECT_TRUE(commands().empty());
}

TEST_F(SynEngMnt, ClosingThePageEndsAPendingClear) {
  send(CDP_OP_SKEY_PRESS, CDP_SYN_ENGMNT_ROW_CLEAR_E1);
  kf::clear_sends();
  // Only 100 ms after the press, far short of the 3000 ms limit, so the zero can only come from
  // the close.
  kf::set_ms(T0 + 100);
  send(CDP_OP_CLOSE);
  EXPECT_EQ(commands(), (std::vector<std::pair<uint16_t, uint8_t>>{{1009, 0}}));
}

TEST_F(SynEngMnt, PeaksShowInPercentAndPsi) {
  input(236, 1.034f);
  // 1000000 Pa divided by about 6894.76 Pa per psi is 145.04, shown without decimals; 1.034 above
  // becomes 103.4 percent.
  input(239, 1000000.0f);   // Pa
  draw_at(0);
  EXPECT_STREQ(cdp_pg_syn_engmnt_text(page, 0), "103.4");
  EXPECT_STREQ(cdp_pg_syn_engmnt_text(page, 8), "145");
  // As a percentage this is 1e22, which has 23 digits before the decimal point.
  input(236, 1e20f);   // does not fit its ten characters
  draw_at(10);
  EXPECT_STREQ(cdp_pg_syn_engmnt_text(page, 0), "---");
}

TEST_F(SynEngMnt, ZoneLettersAAndCBothDrawTheLaterOnTop) {
  kf::bytes b(4);
  // Bits 18 and 20 set rows 32 and 34; bit 19 between them is left clear, and row 33 stays 0.
  const uint32_t v = 0x40000 | 0x100000;
  memcpy(b.data(), &v, 4);
  kf::iop_store_pkt(kf::IOP_STORE_C, 856, b);
  draw_at(0);
  EXPECT_EQ(row(32), 1);
  EXPECT_EQ(row(33), 0);
  EXPECT_EQ(row(34), 1);
  // Two black squares at (350, 348).
  uint32_t squares = 0;
  // Each square contributes one vertex at this corner, and the comparison adds 1 for it. A count
  // of two shows that both letters are drawn at the same place, so the later one covers the
  // earlier.
  for (const auto& c : kf::gdi_calls()) squares += c.name == "vertex3f" && c.f[0] == 350 && c.f[1] == 348;
  EXPECT_EQ(squares, 2u);
}

}  // namespace
