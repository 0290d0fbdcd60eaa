// The CONFIRM popup and the popup openers on the kernel test double: the popup created from its
// message over a page below it, its window, buttons and answers as queued messages.
#include "cdp_pg_popup.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <utility>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_low_ctx.h"
#include "cdp_mem.h"
#include "cdp_test_app.h"
#include "fake_fixture.h"
#include "gdi_text_blk.h"
#include "res_bank.h"
#include "tsk_usr.h"
#include "utl.h"

namespace {

// A display context with a pool large enough for the popup's own bitmap.
struct big_ctx : low_mem_ctx {
  big_ctx() : low_mem_ctx(app::TASK, 40) {}
};

class Confirm : public FakeKernelTest {
 protected:
  big_ctx b;
  cdp_ctx* ctx = nullptr;
  cdp_page_inst* below = nullptr;
  cdp_page_inst* popup = nullptr;
  void SetUp() override {
    FakeKernelTest::SetUp();
    app::clear();
    ctx = b.ctx;
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    below = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
    popup = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
    *below = cdp_page_tmplt;
    *popup = cdp_page_tmplt;
    below->handler = app::H(1);
    popup->handler = app::H(2);
    below->above = popup;
    popup->below = below;
    ctx->bottom = below;
    ctx->top = ctx->cur = popup;
  }
  // Runs the handler on the creation message of a kind and text.
  void create(uint8_t kind, const char* text) {
    UTL_strncpy(cdp_pg_confirm_text_buf(), text, CDP_CONFIRM_TEXT_SIZE);
    auto* m = reinterpret_cast<cdp_confirm_create_msg*>(ctx->msg);
    memset(m, 0, sizeof *m);
    m->op = CDP_OP_CONFIRM_CREATE;
    m->kind = kind;
    m->x = 728;
    m->centre_y = 343;
    m->attr = 0x1000;
    m->w = 296;
    m->tag = 77;
    ctx->cur = popup;
    cdp_pg_confirm_hndlr(ctx);
  }
  void key(uint16_t code) {
    memset(ctx->msg, 0, CDP_MSG_SIZE);
    ctx->msg->op = CDP_OP_KEY;
    memcpy(reinterpret_cast<uint8_t*>(ctx->msg) + 10, &code, 2);
    ctx->cur = popup;
    kf::clear_sends();
    cdp_pg_confirm_hndlr(ctx);
  }
  // The queued messages of the task, front first.
  std::vector<kf::bytes> queue() {
    std::vector<kf::bytes> q;
    for (size_t i = 0; i < kf::queued(app::TASK); ++i) q.push_back(kf::queue_at(app::TASK, i));
    return q;
  }
  void drain() {
    while (kf::queued(app::TASK)) {
      uint8_t buf[CDP_MSG_SIZE];
      uint32_t sender = 0;
      tsk_usr_get_msg(buf, &sender);
    }
  }
  static uint16_t op(const kf::bytes& m) { return uint16_t(m[0] | m[1] << 8); }
  // The result message queued, or -1.
  int result(uint8_t* tag = nullptr) {
    for (const auto& m : queue())
      if (op(m) == CDP_OP_CONFIRM_RESULT) {
        uint32_t page;
        memcpy(&page, m.data() + 4, 4);
        EXPECT_EQ(page, cdp_main_page_ref(below));
        if (tag) *tag = m[9];
        return m[8];
      }
    return -1;
  }
  static uint32_t pos_x(const void* desc, uint32_t hdr) {
    uint32_t p;
    memcpy(&p, static_cast<const uint8_t*>(desc) + hdr, 4);
    return p & 0xFFFF;
  }
  // A text of n lines in the popup's text box.
  static std::string text_of_lines(int n) {
    const uint8_t* font = cdp_fld_get_font(0x1000)->font2;
    std::string t;
    for (int words = 1; words < 200; ++words) {
      t += words == 1 ? "WORD" : " WORD";
      char out[400];
      if (gdi_layout_text_blk(t.c_str(), font, 0, 256, 6, out) == n) return t;
    }
    return "";
  }
};

TEST_F(Confirm, ThreeLinesSizeTheWindowAroundItsCentre) {
  const std::string t = text_of_lines(3);
  ASSERT_FALSE(t.empty());
  create(0, t.c_str());
  EXPECT_EQ(popup->h, 154);
  EXPECT_EQ(popup->y, 266);
  EXPECT_EQ(popup->x, 728);
  EXPECT_EQ(popup->w, 296);
  // Two buttons at w / 4 and 3w / 4; the first selected; a draw queued for the page.
  ASSERT_EQ(popup->fld_cnt, 2);
  EXPECT_EQ(pos_x(popup->fld_desc[0], 16), 74u);
  EXPECT_EQ(pos_x(popup->fld_desc[1], 16), 222u);
  EXPECT_EQ(popup->fld_sel, 0);
  EXPECT_FALSE(cdp_pg_confirm_one_btn(ctx));
  // Marked as a popup, which the application's MENU key closes; the page below is not.
  EXPECT_TRUE(cdp_page_is_popup(popup));
  EXPECT_FALSE(cdp_page_is_popup(below));
  bool draw = false;
  for (const auto& m : queue()) draw |= op(m) == CDP_OP_DRAW;
  EXPECT_TRUE(draw);
  // A text longer than six lines takes six.
  drain();
  create(1, std::string(179, 'W').c_str());
  EXPECT_EQ(popup->h, 22 * 6 + 88);
}

TEST_F(Confirm, KindsAnswerByTheirRows) {
  const struct {
    const char* what;
    uint8_t kind;
    uint16_t key;
    uint8_t sel;
    int want;
  } cases[] = {
      {"kind 2 ENT", 2, CDP_KEY_ENT, 0, 1},           {"kind 2 CLR", 2, CDP_KEY_CLR, 0, 2},
      {"kind 0 YES", 0, CDP_KEY_ENT, 0, 1},           {"kind 0 NO", 0 | 8, CDP_KEY_ENT, 1, 0},
      {"kind 3 from EDIT", 3 | 8, CDP_KEY_ENT, 1, 4}, {"kind 3 bits 24", 3 | 24, CDP_KEY_ENT, 1, 4},
      {"kind 3 bits 16", 3 | 16, CDP_KEY_ENT, 0, 3},  {"kind 5 REVERT", 5 | 8, CDP_KEY_ENT, 1, 6},
      {"FMS press", 6, CDP_KEY_FMS_PRESS, 0, 2},
  };
  for (const auto& c : cases) {
    drain();
    create(c.kind, "SURE?");
    EXPECT_EQ(popup->fld_sel, c.sel) << c.what;
    drain();
    key(c.key);
    uint8_t tag = 0;
    EXPECT_EQ(result(&tag), c.want) << c.what;
    EXPECT_EQ(tag, 77) << c.what;
    EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED) << c.what;
    // The popup's close is taken before the result.
    const auto q = queue();
    ASSERT_GE(q.size(), 2u) << c.what;
    EXPECT_EQ(op(q[0]), CDP_OP_CLOSE) << c.what;
    EXPECT_EQ(op(q.back()), CDP_OP_CONFIRM_RESULT) << c.what;
  }
}

TEST_F(Confirm, OneButtonKindIsCentredWithoutOr) {
  create(2, "DONE");
  EXPECT_TRUE(cdp_pg_confirm_one_btn(ctx));
  ASSERT_EQ(popup->fld_cnt, 1);
  EXPECT_EQ(pos_x(popup->fld_desc[0], 16), 148u);
  EXPECT_EQ(*static_cast<uint16_t*>(popup->fld_state[0]), 3012);
}

// Every button of every kind shows its word: each label is a text of the resource library.
TEST(ConfirmLabels, EveryButtonLabelIsAResourceText) {
  const struct {
    uint16_t id;
    const char* text;
  } labels[] = {{4491, "YES"}, {2935, "NO"},   {3012, "OK"},     {732, "CANCEL"},
                {219, "ACTIVATE"}, {1258, "EDIT"}, {3422, "REMOVE"}, {3476, "REVERT"}};
  for (const auto& l : labels) EXPECT_STREQ(TXT_get_string(l.id), l.text) << l.id;
}

TEST_F(Confirm, MenuClosesWithoutAResultAndPassesTheKeyOn) {
  create(0, "SURE?");
  drain();
  key(CDP_KEY_MENU);
  EXPECT_EQ(result(), -1);
  const auto q = queue();
  ASSERT_FALSE(q.empty());
  const kf::bytes& last = q.back();
  EXPECT_EQ(op(last), CDP_OP_KEY);
  EXPECT_EQ(last[8], 1);
  EXPECT_EQ(last[10] | last[11] << 8, CDP_KEY_MENU);
  uint32_t target;
  memcpy(&target, last.data() + 4, 4);
  EXPECT_EQ(target, 0u);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  // Another key changes nothing.
  drain();
  create(0, "SURE?");
  drain();
  key(5);
  EXPECT_EQ(result(), -1);
}

TEST_F(Confirm, KindSevenAnswersZeroAndCloses) {
  create(7, "?");
  uint8_t tag = 0;
  EXPECT_EQ(result(&tag), 0);
  EXPECT_EQ(tag, 77);
}

TEST_F(Confirm, OpenersQueueTheirSetUpMessageFirst) {
  // No open instance: the message goes to the top page (target 0); the page moves are queued in
  // front of it, so that it reaches the popup once that is open.
  cdp_pg_prll_trk_open(ctx);
  auto q = queue();
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(op(q.back()), CDP_OP_PRLL_TRK);
  EXPECT_EQ(q.back()[8], 128);
  drain();
  cdp_pg_direct_to_open_feat(ctx, 0x12345, 3, -100, 200, "KSEATTLE");
  q = queue();
  ASSERT_FALSE(q.empty());
  std::swap(q[0], q.back());
  EXPECT_EQ(op(q[0]), CDP_OP_DIRECT_TO_FEAT);
  EXPECT_EQ(q[0][8], 3);
  EXPECT_EQ(q[0][9], 255);
  int32_t v[3];
  memcpy(v, q[0].data() + 12, 12);
  EXPECT_EQ(v[0], 0x12345);
  EXPECT_EQ(v[1], -100);
  EXPECT_EQ(v[2], 200);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(q[0].data() + 24)), "KSEATTL");
  drain();
  cdp_pg_sar_open(ctx, 1, 2, 0x3FFFF);
  q = queue();
  ASSERT_FALSE(q.empty());
  std::swap(q[0], q.back());
  EXPECT_EQ(op(q[0]), CDP_OP_SAR);
  EXPECT_EQ(q[0][9], 2);
}

// The page below has a chapter, the top page not: move -2 closes the top page only, -1 both.
uint8_t below_has_chapter(cdp_page_hndlr h) { return h == app::H(1) ? 0 : 255; }

TEST_F(Confirm, DirectToMovesByDisplayAndSystemMode) {
  cdp_main_set_chptr_fn(below_has_chapter);
  const struct {
    const char* what;
    uint8_t mode, state;
    uint32_t lru;
    size_t closes;
  } cases[] = {
      {"multi-function display, mode 1, state 0: -2", 1, 0, 0x100, 1},
      {"flight display, mode 1: -1", 1, 0, 0x01, 2},
      {"multi-function display, state 1: -1", 1, 1, 0x100, 2},
      {"flight display in mode 8: -2", 8, 0, 0x01, 1},
      {"flight display in mode 2: -2", 2, 1, 0x20, 1},
  };
  for (const auto& c : cases) {
    drain();
    kf::var_set(28, &c.mode, 1);
    kf::var_set(33, &c.state, 1);
    kf::var_set(35, &c.lru, 4);
    cdp_pg_direct_to_open(ctx, 0x3FFFF, 255, 255);
    size_t closes = 0;
    bool setup = false;
    for (const auto& m : queue()) {
      closes += op(m) == CDP_OP_CLOSE;
      setup |= op(m) == CDP_OP_DIRECT_TO && m[8] == 255 && m[9] == 255;
    }
    EXPECT_EQ(closes, c.closes) << c.what;
    EXPECT_TRUE(setup) << c.what;
  }
  cdp_main_set_chptr_fn(nullptr);
}

}  // namespace
