// The SYNOPTIC MAP popup on the kernel test double: its window per display size, the softkey
// table it shares with the synoptic page below, the keys and softkey rows it hands on to that
// page, the airframe-29 page switch, and the shared table let go at close.
#include "cdp_pg_syn_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_map.h"
#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "fake_fixture.h"
#include "fld_stand_ins.h"
#include "iop_arfrm_cnfg.h"
#include "syn_arfrm_cache.h"
#include "mapdisp.h"
#include "tsk_usr.h"

namespace {

struct mfd_ctx : low_mem_ctx {
  mfd_ctx() : low_mem_ctx(MFD_TASK, MFD_TICK_MS) {
    ctx->page_w = MFD_PAGE_W;
    ctx->page_h = MFD_PAGE_H;
    ctx->windowed = 1;
  }
};

// The synoptic page below the popup: it records what reaches it.
std::vector<std::vector<uint8_t>> g_below_msgs;
void below_page(cdp_ctx* ctx) {
  const auto* m = reinterpret_cast<const uint8_t*>(ctx->msg);
  // Copies the bytes, because ctx->msg is reused for the next message.
  g_below_msgs.emplace_back(m, m + 16);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

const cdp_skey_row SYN_ROWS[] = {
    {100, 0, 0, 0, 3, 0xFF, 2, 0xFF, 0},   // row 50: slot 3 of level 2
    {101, 0, 0, 0, 7, 0xFF, 2, 0xFF, 0},   // row 51: slot 7
};

class SynMap : public FakeKernelTest {
 protected:
  mfd_ctx m;
  cdp_ctx* ctx = m.ctx;
  const uint8_t* saved_arfrm = nullptr;
  std::vector<uint8_t> cnfg = syn_arfrm_cache(38);
  cdp_page_inst* below = nullptr;
  cdp_page_inst* popup = nullptr;

  void SetUp() override {
    FakeKernelTest::SetUp();
    saved_arfrm = iop_arfrm_cnfg;
    // The record is a global and outlives the fixture, so each test empties it.
    g_below_msgs.clear();
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    airframe(31);
    // Two rows at menu level 2 with row 51 selected; the open test looks for these values in the
    // popup.
    cdp_syn_map_set_skeys(SYN_ROWS, 2, 2, 51);
  }
  void TearDown() override {
    iop_arfrm_cnfg = saved_arfrm;
    FakeKernelTest::TearDown();
  }
  // Byte 0 of the configuration selects the airframe, so the image made for 38 serves 31 and 29
  // alike. The application is reset after the change.
  void airframe(uint8_t a) {
    cnfg[0] = a;
    iop_arfrm_cnfg = cnfg.data();
    cdp_app_reset(ctx);
  }
  // Links the new page above the current top in both directions; bottom is set only when the stack
  // was empty. A test that opens twice must therefore null both top and bottom first, or the new
  // pages would land on the old ones.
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
  // Leaves the rest of the message alone, because key() and skey_row() have already put their
  // payload there; they zero it themselves. The state argument lets a test deliver a message that
  // counts as handled already.
  void send(cdp_page_inst* p, uint16_t op, uint8_t state = CDP_DSPCH_DELIVER) {
    ctx->msg->op = op;
    ctx->msg->page = cdp_main_page_ref(p);
    ctx->cur = p;
    ctx->dspch_state = state;
    p->handler(ctx);
  }
  void open() {
    // The order gives popup->below its page. Only the popup is sent OPEN, so whatever the lower
    // page holds afterwards was put there by the popup.
    below = push(below_page);
    popup = push(cdp_pg_syn_map_hndlr);
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    send(popup, CDP_OP_OPEN);
  }
  void key(uint16_t code, uint8_t state = CDP_DSPCH_DELIVER) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    memcpy(reinterpret_cast<uint8_t*>(ctx->msg) + CDP_FLD_KEY_CODE, &code, 2);
    send(popup, CDP_OP_KEY, state);
  }
  void skey_row(uint8_t row) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    // The row number travels in byte 8, and the tests look for it at the same place in the message
    // handed on.
    reinterpret_cast<uint8_t*>(ctx->msg)[8] = row;
    send(popup, CDP_OP_SKEY_PRESS);
  }
  // Reads copies and leaves the queue as it was; drain() is what empties it.
  std::vector<kf::bytes> queue() {
    std::vector<kf::bytes> q;
    for (size_t i = 0; i < kf::queued(MFD_TASK); ++i) q.push_back(kf::queue_at(MFD_TASK, i));
    return q;
  }
  void drain() {
    uint8_t buf[CDP_MSG_SIZE];
    uint32_t from = 0;
    while (kf::queued(MFD_TASK)) tsk_usr_get_msg(buf, &from);
  }
  // Joins two bytes with the low one first: 0x34, 0x12 gives 0x1234.
  static uint16_t u16_at(const kf::bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
  static uint32_t u32_at(const kf::bytes& b, size_t at) {
    uint32_t v;
    // Copying avoids a read through a pointer that may not be aligned for 32 bits.
    memcpy(&v, b.data() + at, 4);
    return v;
  }
};

TEST_F(SynMap, TheWindowFollowsTheDisplaySize) {
  // Size 7 expects the same window as size 0, so a value outside the known sizes falls back to the
  // first one.
  const struct {
    uint8_t size;
    int16_t x, w, h;
  } cases[] = {{0, 151, 439, 686}, {1, 279, 355, 686}, {2, 279, 355, 714}, {7, 151, 439, 686}};
  for (const auto& c : cases) {
    const uint8_t v = c.size;
    kf::var_set(12, &v, 1);
    drain();
    // Each round starts with an empty stack, otherwise open() would push onto the pages of the
    // size before.
    ctx->top = ctx->bottom = nullptr;
    open();
    EXPECT_EQ(popup->x, c.x) << int(c.size);
    EXPECT_EQ(popup->y, 0);
    EXPECT_EQ(popup->w, c.w) << int(c.size);
    EXPECT_EQ(popup->h, c.h) << int(c.size);
    EXPECT_EQ(popup->wnd_mode, 0);   // its own bitmap
    EXPECT_EQ(cdp_syn_map_wnd_of(c.size).w, c.w);
  }
}

TEST_F(SynMap, OpenSharesTheSoftkeysWithThePageBelowAndQueuesAnUpdateFirst) {
  open();
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  ASSERT_NE(popup->skey_rows, nullptr);
  EXPECT_EQ(popup->skey_row_cnt, CDP_SKEY_STD_ROWS + 2);
  EXPECT_EQ(popup->skey_menu_lvl, 2);
  const auto* rows = static_cast<const cdp_skey_row*>(popup->skey_rows);
  EXPECT_EQ(rows[51].sel, 1);
  EXPECT_EQ(popup->skey_hl_slot, 6);   // slot 7 of row 51, less one
  // The pointers are compared, not the contents: both pages must use one and the same table.
  EXPECT_EQ(below->skey_rows, popup->skey_rows);
  EXPECT_EQ(below->skey_row_cnt, popup->skey_row_cnt);
  const auto q = queue();
  // Only the front of the queue is checked, since the update has to come before anything else that
  // opening queues.
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(u16_at(q.front(), 0), CDP_OP_UPDATE);
  EXPECT_EQ(u32_at(q.front(), 4), cdp_main_page_ref(popup));
  // Draws are the popup's own.
  send(popup, CDP_OP_DRAW);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
}

TEST_F(SynMap, SoftkeyKeysStayAndOtherKeysGoOnToThePageBelowWithTheirCode) {
  open();
  // The messages queued by opening must be gone, as the checks below count exactly what one key
  // adds.
  drain();
  // 15 and 26 are the ends of the range that stays with the popup. The next loop tries 14 and 27,
  // the codes just outside it.
  for (uint16_t code : {15, 20, 26}) {
    key(code);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED) << code;
    EXPECT_EQ(kf::queued(MFD_TASK), 0u) << code;
  }
  for (uint16_t code : {14, 27, 45, 60}) {
    key(code);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED) << code;
    const auto q = queue();
    ASSERT_EQ(q.size(), 1u) << code;
    EXPECT_EQ(u16_at(q[0], 0), CDP_OP_KEY);
    // The message is addressed to the lower page now, while the key code is carried over
    // unchanged.
    EXPECT_EQ(u32_at(q[0], 4), cdp_main_page_ref(below));
    EXPECT_EQ(u16_at(q[0], CDP_FLD_KEY_CODE), code);
    drain();
  }
  // A key the framework already handled is still handed on.
  key(45, CDP_DSPCH_HANDLED);
  EXPECT_EQ(kf::queued(MFD_TASK), 1u);
}

TEST_F(SynMap, RowsOfTheAirframe29PagesSwitchPagesThereAndGoOnElsewhere) {
  open();
  drain();
  skey_row(51);   // airframe 31: the page below (CLEAR E2 on ENGINE MAINTENANCE)
  auto q = queue();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(u16_at(q[0], 0), CDP_OP_SKEY_PRESS);
  EXPECT_EQ(u32_at(q[0], 4), cdp_main_page_ref(below));
  EXPECT_EQ(q[0][8], 51);
  drain();
  airframe(29);
  // Rows 51, 52 and 53 lead to page table rows 27, 28 and 29, by 27 + row - 51. The stack is
  // rebuilt for each row because the press before has switched pages.
  for (uint8_t row : {51, 52, 53}) {
    ctx->top = ctx->bottom = nullptr;
    cdp_main_clr_parked_page();
    open();
    drain();
    skey_row(row);
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
    // The popup and its page close, and the page of the row opens.
    const uint32_t ref = cdp_main_hndlr_ref(cdp_mfd_row_hndlr(27 + row - 51));
    bool opened = false;
    for (const auto& b : queue()) {
      if (u16_at(b, 0) != CDP_OP_OPEN) continue;
      // Looks at every whole 32-bit word from byte 4 on, so the test does not depend on where in
      // the message the page's reference stands.
      for (size_t at = 4; at + 4 <= b.size(); at += 4) opened |= u32_at(b, at) == ref;
    }
    EXPECT_TRUE(opened) << int(row);
    // A row that switches pages must not reach the page below as well.
    for (const auto& b : queue()) EXPECT_NE(u16_at(b, 0), CDP_OP_SKEY_PRESS) << int(row);
  }
  // Any other row goes on.
  ctx->top = ctx->bottom = nullptr;
  cdp_main_clr_parked_page();
  open();
  drain();
  // Row 50 is passed on even in airframe 29, which shows that the switch depends on the row and
  // not on the airframe alone.
  skey_row(50);
  q = queue();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0][8], 50);
}

TEST_F(SynMap, CloseLetsThePageBelowGoOfTheSharedTable) {
  open();
  ASSERT_EQ(below->skey_rows, popup->skey_rows);
  send(popup, CDP_OP_CLOSE);
  EXPECT_EQ(below->skey_rows, nullptr);
  EXPECT_EQ(below->skey_row_cnt, 0);
  // The slot pointers are checked apart from skey_rows, as they too could still lead into the
  // table after the popup has closed.
  for (uint32_t s = 0; s < CDP_SKEY_SLOTS; ++s) EXPECT_EQ(below->skey_slot_rows[s], nullptr);
}

TEST_F(SynMap, TheRowOfThePageTableIsThePopup) {
  EXPECT_EQ(cdp_mfd_row_hndlr(CDP_SYN_MAP_ROW), cdp_pg_syn_map_hndlr);
}

}  // namespace
