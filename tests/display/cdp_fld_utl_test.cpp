// Field descriptor lists, the field type dispatch table, the delivery of a message to a page's
// selected field, and the event map of the display loop.
#include "cdp_fld_utl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_cnvs_utl.h"
#include "cdp_evnt_map.h"
#include "cdp_test_ctx.h"
#include "krnl_fake.h"

namespace {

// A snapshot taken while the handler runs. The current page and the active flag are put back after
// delivery, so a test could not read them from the context later.
struct call {
  const void* desc;
  const uint32_t* pos;
  void* state;
  uint16_t op;
  uint16_t key;
  cdp_page_inst* cur;
  uint8_t fld_actv;
  const GFX_bm* canvas_bm;
};
std::vector<call> g_calls;
// What the recording handler returns; a test changes it to follow an answer back through the
// caller.
uint32_t g_answer = 2;

uint32_t record(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  // The key code is put together from two bytes, low byte first. Its offset is lowered by 8 to
  // index the data array.
  uint16_t key = static_cast<uint16_t>(msg->data[CDP_MSG_KEY_CODE - 8] | msg->data[CDP_MSG_KEY_CODE - 7] << 8);
  g_calls.push_back({desc, pos, state, msg->op, key, ctx->cur, ctx->fld_actv, ctx->cnvs.bm});
  return g_answer;
}

// Two rows of the multi-function display's table: type 0x2D (header 8) and 0x07 (header 12);
// type 0x08 (header 4) has a row but no handler.
const cdp_fld_type_row ROWS[] = {{0x2D, record, 8}, {0x07, record, 12}, {0x08, nullptr, 4}};

// A page's constant list: a 0x2D field, a 0x07 field with option bits, and the end marker with
// option bits of its own.
const uint32_t LIST[] = {
    0x2D, 0x1111, 0x00200010,             // position (16, 32)
    0x00020007, 0xA, 0xB, 0x00400030,     // character set bits 1, position (48, 64)
    0x71 | 0x00060000,                    // end marker
};
const uint32_t ONLY_END[] = {0x71};
// Type 0x08 has a header of 4 bytes, so its position is the second word and the end marker the
// third.
const uint32_t NO_HANDLER[] = {0x08, 0x00050005, 0x71};

class Fields : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(app::TASK);
    g_calls.clear();
    g_answer = 2;
    // The table is shared by all tests and one of them replaces it, so it is built again for each.
    cdp_fld_type_build(ROWS, 3);
  }
  void TearDown() override { kf::reset(); }

  // Each call of page() takes the next entry and none is given back, so a test can make at most
  // four pages.
  cdp_page_inst pages[4];
  uint32_t used = 0;
  // A shown top page of its own 64 x 32 bitmap with room for n fields.
  cdp_page_inst* page(test_ctx& t, uint32_t n) {
    cdp_page_inst* p = &pages[used++];
    *p = cdp_page_tmplt;
    p->shown = 1;
    // The window call gets only the context and no page, so the page has to be linked in as the
    // current one beforehand.
    t.ctx->top = t.ctx->bottom = t.ctx->cur = p;
    cdp_cnvs_utl_set_page_wnd(t.ctx, 0, 0, 64, 32, CDP_WND_OWN_BM);
    cdp_main_alloc_page_data(t.ctx, p, 0, n);
    return p;
  }
  static cdp_msg msg(uint16_t op) {
    cdp_msg m;
    // Zeroed whole, so a recorded key of 0 means that the message carried none.
    memset(&m, 0, sizeof m);
    m.op = op;
    return m;
  }
  static uint32_t fatal_line() { return kf::kills().empty() ? 0 : kf::kills().back().rec.line_nmbr; }
};

TEST_F(Fields, DescriptorsAreFramedByTheirTypesHeaderSize) {
  const uint32_t* pos = nullptr;
  const void* next = nullptr;
  ASSERT_TRUE(cdp_fld_utl_next_desc(LIST, &pos, &next));
  // The header of 8 bytes for type 0x2D puts the position at byte 8, and the next descriptor
  // follows its 4 bytes at byte 12. The 0x07 field starts there, and its header of 12 puts its
  // position at word 6 and the end marker at word 7.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pos), reinterpret_cast<const uint8_t*>(LIST) + 8);
  EXPECT_EQ(next, reinterpret_cast<const uint8_t*>(LIST) + 12);
  EXPECT_EQ(*pos, 0x00200010u);
  ASSERT_TRUE(cdp_fld_utl_next_desc(next, &pos, &next));
  EXPECT_EQ(*pos, 0x00400030u);
  // Only bits 0..6 count: the marker with option bits still ends the list.
  EXPECT_FALSE(cdp_fld_utl_next_desc(next, &pos, &next));
  EXPECT_EQ(next, &LIST[7]);
  // Null out pointers are not written.
  EXPECT_TRUE(cdp_fld_utl_next_desc(LIST, nullptr, nullptr));
}

TEST_F(Fields, TheTableIsRebuiltWholeAndRefusesRowsThatDoNotFit) {
  EXPECT_EQ(cdp_fld_type_get(0x2D)->hdr_size, 8);
  // The lookup keeps only the low seven bits, so 0xFFFFFF07 finds the row of type 0x07.
  EXPECT_EQ(cdp_fld_type_get(0xFFFFFF07)->handler, &record);
  // Type 0x80 lies above the seven type bits and a header size of 300 is too large. Each is logged
  // and skipped, and the good row after them is still entered.
  const cdp_fld_type_row bad[] = {{0x80, record, 8}, {0x10, record, 300}, {0x12, record, 8}};
  cdp_fld_type_build(bad, 3);
  EXPECT_EQ(cdp_fld_type_get(0x2D)->handler, nullptr);   // the earlier rows are gone
  EXPECT_EQ(cdp_fld_type_get(0x2D)->hdr_size, 0);
  EXPECT_EQ(cdp_fld_type_get(0x10)->handler, nullptr);
  EXPECT_EQ(cdp_fld_type_get(0x12)->hdr_size, 8);
  EXPECT_EQ(kf::logs().size(), 2u);
}

TEST_F(Fields, RegistrationStoresEachFieldAndTheEndMarker) {
  test_ctx t;
  cdp_page_inst* p = page(t, 2);
  cdp_fld_utl_reg_flds(p, LIST);
  EXPECT_EQ(p->fld_desc[0], &LIST[0]);
  EXPECT_EQ(p->fld_desc[1], &LIST[3]);
  EXPECT_EQ(p->fld_desc[2], &LIST[7]);
  EXPECT_EQ(p->fld_flags[0], 3);
  EXPECT_EQ(p->fld_flags[1], 3);

  cdp_page_inst* e = page(t, 0);
  cdp_fld_utl_reg_flds(e, ONLY_END);
  // A page made for no fields still has one descriptor slot, because the end marker needs it.
  EXPECT_EQ(e->fld_desc[0], &ONLY_END[0]);
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(Fields, AListLongerThanThePagesArraysIsCutNotOverrun) {
  test_ctx t;
  cdp_page_inst* p = page(t, 1);
  // Read after the page's arrays are allocated, so it points just behind them. The pattern written
  // there shows any store past their end.
  uint8_t* after = cdp_mem_next_free();
  memset(after, 0x5A, 16);
  cdp_fld_utl_reg_flds(p, LIST);
  EXPECT_EQ(p->fld_desc[0], &LIST[0]);
  uint32_t end;
  // The second field would have landed in this slot. Only its type is compared, since the marker
  // used for a cut list need not be the one in LIST.
  memcpy(&end, p->fld_desc[1], 4);
  EXPECT_EQ(end & CDP_FLD_TYPE_MASK, CDP_FLD_LIST_END);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], 0x5A) << i;
  EXPECT_EQ(kf::logs().size(), 1u);
}

TEST_F(Fields, TheSelectedFieldGetsTheMessageOnItsPagesSurface) {
  test_ctx t;
  cdp_page_inst* p = page(t, 2);
  cdp_fld_utl_reg_flds(p, LIST);
  int state0 = 0, state1 = 0;
  p->fld_state[0] = &state0;
  p->fld_state[1] = &state1;
  p->fld_sel = 1;
  // Another page is made current, so the test can tell that delivery switches to the field's page
  // and afterwards switches back.
  cdp_page_inst other = cdp_page_tmplt;
  other.shown = 1;
  t.ctx->cur = &other;
  // The handler answers 32 bits but delivery returns only the low byte, so 0x103 comes back as 3.
  g_answer = 0x103;
  cdp_msg m = msg(CDP_OP_UPDATE);
  EXPECT_EQ(cdp_fld_utl_proc_msg(t.ctx, p, &m), 3);
  ASSERT_EQ(g_calls.size(), 1u);
  const call& c = g_calls[0];
  EXPECT_EQ(c.desc, &LIST[3]);
  EXPECT_EQ(c.pos, &LIST[6]);
  EXPECT_EQ(c.state, &state1);
  EXPECT_EQ(c.op, CDP_OP_UPDATE);
  EXPECT_EQ(c.cur, p);
  EXPECT_EQ(c.fld_actv, 1);
  EXPECT_EQ(c.canvas_bm, &t.ctx->page_bm);
  EXPECT_EQ(t.ctx->page_bm.pixels, p->bitmap);
  // 64 pixels of 4 bytes make a row of 256 bytes.
  EXPECT_EQ(t.ctx->page_bm.stride, 256);
  // The previous current page is back and the fields are no longer active.
  EXPECT_EQ(t.ctx->cur, &other);
  EXPECT_EQ(t.ctx->fld_actv, 0);

  // A page below the top is active only for an uncovered message.
  t.ctx->top = &other;
  cdp_fld_utl_proc_msg(t.ctx, p, &m);
  m.op = CDP_OP_UNCOVERED;
  cdp_fld_utl_proc_msg(t.ctx, p, &m);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[1].fld_actv, 0);
  EXPECT_EQ(g_calls[2].fld_actv, 1);
}

TEST_F(Fields, NothingIsCalledWithoutAFieldToTakeTheMessage) {
  test_ctx t;
  cdp_page_inst* p = page(t, 2);
  cdp_fld_utl_reg_flds(p, LIST);
  cdp_msg m = msg(CDP_OP_KEY);
  // With two fields the valid selections are 0 and 1, so 2 is already past the end. In the last
  // case the selection is good and only the page not being shown stops the message.
  struct {
    const char* what;
    uint8_t sel, cnt, top_shown;
  } cases[] = {
      {"no selected field", 0xFF, 2, 1},
      {"selection past the fields", 2, 2, 1},
      {"current top page not shown yet", 0, 2, 0},
  };
  for (const auto& c : cases) {
    p->fld_sel = c.sel;
    p->fld_cnt = c.cnt;
    p->shown = c.top_shown;
    t.ctx->cur = p;
    EXPECT_EQ(cdp_fld_utl_proc_msg(t.ctx, p, &m), 1) << c.what;
  }
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(Fields, ATypeWithoutAHandlerAnswersOneAndIsLogged) {
  test_ctx t;
  cdp_page_inst* p = page(t, 1);
  cdp_fld_utl_reg_flds(p, NO_HANDLER);
  p->fld_sel = 0;
  cdp_msg m = msg(CDP_OP_KEY);
  EXPECT_EQ(cdp_fld_utl_proc_msg(t.ctx, p, &m), 1);
  // The direct call takes the same path for a missing handler, which is why two log entries are
  // expected, one per call.
  EXPECT_EQ(cdp_fld_utl_call_fld(t.ctx, &m, NO_HANDLER, nullptr), 1u);
  EXPECT_EQ(kf::logs().size(), 2u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Fields, ANullPageIsFatal) {
  test_ctx t;
  cdp_msg m = msg(CDP_OP_KEY);
  // The fake records the fatal error and returns, so the answer after it can be checked too.
  EXPECT_EQ(cdp_fld_utl_proc_msg(t.ctx, nullptr, &m), 1);
  EXPECT_EQ(fatal_line(), 408u);
  EXPECT_EQ(std::string(kf::kills().back().rec.file_name), "cdp_fld_utl");
}

TEST_F(Fields, OneFieldIsCalledWithoutRegistration) {
  test_ctx t;
  // No descriptors are registered on this page: the call works from the list and state passed in,
  // yet still reports the page as current.
  cdp_page_inst* p = page(t, 0);
  int state = 0;
  cdp_msg m = msg(0x8064);
  EXPECT_EQ(cdp_fld_utl_call_fld(t.ctx, &m, LIST, &state), 2u);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].pos, &LIST[2]);
  EXPECT_EQ(g_calls[0].state, &state);
  EXPECT_EQ(g_calls[0].cur, p);
}

TEST_F(Fields, TheCursorKeyFollowsTheFlagAndTheEditState) {
  test_ctx t;
  cdp_page_inst* p = page(t, 2);
  cdp_fld_utl_reg_flds(p, LIST);
  p->fld_sel = 0;
  struct {
    uint32_t flag;
    uint8_t crsr;
    // A key is sent only if the flag asks for something other than what crsr holds. Flag 1 at 0x05
    // sends 0x21 and flag 0 at 0x80 sends 0x38; flag 1 at 0x80 is already met, so the answer is 1
    // and no handler runs.
    int key;   // -1: no message
  } cases[] = {{1, 0x05, 0x21}, {0, 0x80, 0x38}, {1, 0x80, -1}, {0, 0x05, -1}};
  for (const auto& c : cases) {
    g_calls.clear();
    p->crsr = c.crsr;
    uint8_t r = cdp_fld_utl_set_crsr(t.ctx, c.flag);
    if (c.key < 0) {
      EXPECT_EQ(r, 1) << c.flag << " " << int(c.crsr);
      EXPECT_TRUE(g_calls.empty());
      continue;
    }
    EXPECT_EQ(r, 2);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].op, CDP_OP_KEY);
    EXPECT_EQ(g_calls[0].key, c.key);
  }
  p->fld_sel = 0xFF;
  // Flag 0 at 0x80 sent a key above, so here only the missing selection can hold it back.
  p->crsr = 0x80;
  g_calls.clear();
  EXPECT_EQ(cdp_fld_utl_set_crsr(t.ctx, 0), 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(Fields, CharacterSetsOfTextFields) {
  const uint32_t want[8] = {1, 2, 40, 64, 16, 0, 0, 0};
  // The set number sits in bits 17 to 19: v = 2 gives 0x40000 and must yield 40. The bits set
  // above it check that they are masked off, and numbers 5 to 7 yield 0.
  for (uint32_t v = 0; v < 8; ++v) EXPECT_EQ(cdp_fld_utl_chr_set(0x66 | v << 17 | 0x00F00000), want[v]) << v;
}

TEST_F(Fields, EveryLoopBitHasItsEvent) {
  const struct {
    uint32_t bit;
    uint16_t op;
  } rows[] = {{0x2000000, 0x800C}, {0x8000000, 0x800E}, {0x4000000, 0x800D}, {0x200, 0x8005},
              {0x400, 0x8048},     {0x800, 0x8006},     {0x1000, 0x8049},    {0x2000, 0x804A},
              {0x4000, 0x8007},    {0x8000, 0x8008},    {0x10000, 0x8009},   {0x80000, 0x8022},
              {0x100000, 0x800B},  {0x40000000, 0x805F}, {0x40000, 0x807C},  {0x20000000, 0x800A},
              {0x200000, 0x8002},  {0x400000, 0x8003},  {0x800000, 0x8082},  {0x1000000, 0x8083},
              {0x10000000, 0x8085}};
  for (const auto& r : rows) {
    const cdp_evnt_msg* e = cdp_evnt_map_get_msg(r.bit);
    ASSERT_NE(e, nullptr) << std::hex << r.bit;
    EXPECT_EQ(e->op, r.op) << std::hex << r.bit;
    EXPECT_EQ(e->zero, 0);
    EXPECT_EQ(e->page, 0u);
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Fields, ABitWithoutARowIsFatal) {
  // 0x20000 is 131072, the decimal number in the expected text. Null is returned as well, because
  // the fake's fatal error comes back to the caller.
  EXPECT_EQ(cdp_evnt_map_get_msg(0x20000), nullptr);
  ASSERT_EQ(kf::kills().size(), 1u);
  const HWM_err_rprt_type& r = kf::kills()[0].rec;
  EXPECT_EQ(std::string(r.file_name), "cdp_evnt_map");
  EXPECT_EQ(r.line_nmbr, 403u);
  // The length is bounded because the message field need not end in a zero byte.
  EXPECT_EQ(std::string(r.msg, strnlen(r.msg, 100)), "UNKNOWN EVENT 131072\n");
}

}  // namespace

TEST_F(Fields, EventRelayGoesToTheTasksOfTheDisplayOrTheSystemState) {
  const struct {
    uint32_t lru;
    uint8_t state;
    std::vector<uint32_t> to;
  } cases[] = {{1, 0, {1, 6}}, {2, 0, {1, 6}}, {0x20, 0, {1, 6}}, {4, 0, {9}}, {4, 1, {1, 6}}, {8, 2, {9}}};
  for (const auto& c : cases) {
    kf::var_set(35, &c.lru, 4);
    kf::var_set(33, &c.state, 1);
    kf::clear_sends();
    cdp_evnt_post_to_dspl(0x1200);
    std::vector<uint32_t> to;
    for (const kf::sent& s : kf::sends()) {
      EXPECT_EQ(s.kind, kf::sent::EVNT);
      EXPECT_EQ(s.bits, 0x1200u);
      to.push_back(s.to);
    }
    EXPECT_EQ(to, c.to) << c.lru << " " << int(c.state);
  }
}
