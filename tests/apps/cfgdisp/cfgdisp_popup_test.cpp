// The configuration application's pop-ups on the kernel test double: where a list places itself,
// the list pages' answers to the page below and their refusal of foreign requests, the progress
// page by kind with the configuration and upload managers, its cancel question, and where the
// yes/no box stands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld_sel.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_popup.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_upld_mngr_intf.h"
#include "krnl_fake.h"

namespace {

cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }

template <class T>
kf::bytes bytes_of(const T& v) {
  return kf::bytes(reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + sizeof v);
}

// ---- placement ----

cfg_list_place_in place_in(uint16_t count, int16_t anchor_top, int16_t anchor_bottom, int16_t left = 100,
                           int16_t right = 300) {
  cfg_list_place_in in{};
  in.anchor[0] = left;
  in.anchor[1] = anchor_top;
  in.anchor[2] = right;
  in.anchor[3] = anchor_bottom;
  in.range_top = 0;
  in.range_bottom = 767;
  in.usable_bottom = 742;
  in.left_lim = 0;
  in.right_lim = 1024;
  in.vis_rows = 10;
  in.count = count;
  in.row_h = 20;   // 21 pixels a row: 10 rows make 243, 4 rows 117
  in.item_w = 200;
  return in;
}

TEST(CfgListPlace, BelowShrinkingThenAboveThenCentred) {
  const struct {
    const char* what;
    cfg_list_place_in in;
    uint16_t rows;
    uint8_t mode, scroll;
    int16_t y;
  } cases[] = {
      {"3 items fit below with 3 rows", place_in(3, 80, 100), 3, 0, 0, 104},
      {"40 items below shrink to 5 rows", place_in(40, 580, 600), 5, 0, 1, 604},
      {"not even 4 rows below: above with 10", place_in(40, 680, 700), 10, 1, 1, 680 - 243 - 1},
      {"neither below nor above: centred", place_in(40, 100, 700), 10, 2, 1, (768 - 243) / 2},
      {"an empty list", place_in(0, 80, 100), 0, 0, 0, 104},
  };
  for (const auto& c : cases) {
    const cfg_list_place_out o = cfg_list_place(c.in);
    EXPECT_EQ(o.rows, c.rows) << c.what;
    EXPECT_EQ(o.mode, c.mode) << c.what;
    EXPECT_EQ(o.scroll, c.scroll) << c.what;
    EXPECT_EQ(o.y, c.y) << c.what;
    EXPECT_EQ(o.h, o.rows * 21 + 33) << c.what;
  }
  // A range too small for four rows: the list stands at its top rather than searching on.
  cfg_list_place_in tiny = place_in(40, 10, 20);
  tiny.range_bottom = tiny.usable_bottom = 60;
  const cfg_list_place_out o = cfg_list_place(tiny);
  EXPECT_EQ(o.y, 0);
  EXPECT_EQ(o.rows, 4);
}

TEST(CfgListPlace, Horizontally) {
  // Below: two pixels right of the anchor, or pulled back from the right edge.
  cfg_list_place_out o = cfg_list_place(place_in(3, 80, 100, 100, 300));
  EXPECT_EQ(o.x, 102);
  EXPECT_EQ(o.w, 200 + 28);
  o = cfg_list_place(place_in(3, 80, 100, 900, 1000));
  EXPECT_EQ(o.x, 1024 - 228);
  // With the scroll mark 6 more; too wide for the room: the items narrow and the list starts left.
  o = cfg_list_place(place_in(40, 80, 100));
  EXPECT_EQ(o.w, 200 + 6 + 28);
  cfg_list_place_in wide = place_in(3, 80, 100);
  wide.item_w = 1100;
  o = cfg_list_place(wide);
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(o.w, 1024);
  EXPECT_EQ(o.item_w, 1100 - (1128 - 1024));
  // Centred vertically: beside the anchor on the right, else on its left, else centred.
  o = cfg_list_place(place_in(40, 100, 700, 100, 300));
  EXPECT_EQ(o.mode, 2);
  EXPECT_EQ(o.x, 302);
  o = cfg_list_place(place_in(40, 100, 700, 600, 900));
  EXPECT_EQ(o.x, 600 - 234 - 2);
  o = cfg_list_place(place_in(40, 100, 700, 100, 850));
  EXPECT_EQ(o.mode, 3);
  EXPECT_EQ(o.x, (1024 - 234) / 2);
}

// ---- the pages on the running task ----

class CfgPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 4;   // MFD1
    kf::var_set(35, &own_unit, sizeof own_unit);
    set_mode(2);
    iop_upld_mngr_reset_mapping();
    kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config");
    ASSERT_TRUE(kf::post(CFG_TASK, 0x10));
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_SYS_STATUS));
    kf::clear_sends();
  }
  void TearDown() override { kf::reset(); }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void set_mode(uint8_t v) { kf::var_set(28, &v, sizeof v); }
  static void run() {
    const bool ok = kf::post(CFG_TASK, 0x2);
    ASSERT_TRUE(ok) << fault();
  }
  static std::string fault() {
    if (kf::kills().empty() && kf::logs().empty()) return "";
    const HWM_err_rprt_type& r = kf::kills().empty() ? kf::logs().back() : kf::kills().back().rec;
    return std::string(r.file_name, strnlen(r.file_name, 21)) + " line " + std::to_string(r.line_nmbr);
  }
  static int stack_size() {
    int n = 0;
    for (const cdp_page_inst* p = ctx()->bottom; p && n < 100; p = p->above) ++n;
    return n;
  }
  static void queue_op(uint16_t op, const cdp_page_inst* page = nullptr) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page);
    kf::push_msg(CFG_TASK, bytes_of(m));
  }
  static void key(uint16_t code, int8_t count = 1) {
    cdp_msg k;
    memset(&k, 0, sizeof k);
    k.op = CDP_OP_KEY;
    k.data[0] = static_cast<uint8_t>(count);
    k.data[2] = static_cast<uint8_t>(code);
    kf::push_msg(CFG_TASK, bytes_of(k));
    run();
  }
  // The messages the task queued for itself with this op since the last clear.
  static std::vector<kf::sent> own(uint16_t op) {
    std::vector<kf::sent> r;
    for (const kf::sent& s : kf::sends())
      if (s.to == CFG_TASK && s.op() == op) r.push_back(s);
    return r;
  }
  static uint16_t u16(const kf::sent& s, size_t at) { return static_cast<uint16_t>(s.data[at] | s.data[at + 1] << 8); }

  // A list field of SYSTEM STATUS asks for a list: the request at the back, then the page.
  void ask_list(uint32_t list_row, uint16_t op, const void* desc, void* state, int16_t top, int16_t bottom,
                uint32_t hndlr_ref) {
    cfg_list_rqst m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.desc = desc;
    m.state = state;
    m.kind = op == CFG_OP_LIST_A ? CFG_LIST_CODE_A : CFG_LIST_CODE_B;
    m.hndlr = hndlr_ref;
    const int16_t r[4] = {100, top, 300, bottom};
    memcpy(m.rect, r, sizeof r);
    cdp_main_goto_page(ctx(), 0, row(list_row), 0);
    kf::push_msg(CFG_TASK, bytes_of(m));
    run();
    update_top();
  }
  // A page takes keys once it has had its first update.
  static void update_top() {
    queue_op(CDP_OP_UPDATE, ctx()->top);
    run();
  }
  static uint32_t status_ref() { return cdp_main_hndlr_ref(row(CFG_ROW_SYS_STATUS)); }

  // Text items of the second list.
  const char* texts[5] = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};
  cfg_list_b_desc text_desc(uint16_t count) {
    cfg_list_b_desc d{};
    d.type = CFG_LIST_CODE_B;
    d.count = count;
    d.items = texts;
    return d;
  }
};

TEST_F(CfgPopup, TextListAnswersThePageBelowAndCloses) {
  const cfg_list_b_desc d = text_desc(5);
  uint16_t current = 1;
  ask_list(CFG_ROW_LIST_B, CFG_OP_LIST_B, &d, &current, 80, 100, status_ref());
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_B));
  const cdp_page_inst* below = ctx()->top->below;
  EXPECT_EQ(ctx()->top->x, 102);
  EXPECT_EQ(ctx()->top->y, 104);
  key(56, 1);
  auto moved = own(CFG_OP_LIST_MOVED);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].data.size(), 12u);
  EXPECT_EQ(moved[0].mode, 2u) << "at the front";
  EXPECT_EQ(moved[0].u32(4), cdp_main_page_ref(below));
  EXPECT_EQ(u16(moved[0], 8), 2);
  EXPECT_EQ(current, 1) << "a move does not choose";
  key(56, 10);   // stops at the last item
  moved = own(CFG_OP_LIST_MOVED);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(u16(moved[1], 8), 4);
  key(56, 1);    // at the end: nothing moves, nothing is sent
  EXPECT_EQ(own(CFG_OP_LIST_MOVED).size(), 2u);
  key(33);
  const auto chosen = own(CFG_OP_LIST_CHOSEN);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].data.size(), 16u);
  EXPECT_EQ(chosen[0].mode, 2u);
  EXPECT_EQ(u16(chosen[0], 8), 1) << "the item current at open";
  EXPECT_EQ(u16(chosen[0], 10), 4);
  EXPECT_EQ(chosen[0].u32(12), uint32_t{CFG_LIST_CODE_B});
  EXPECT_EQ(current, 4);
  EXPECT_EQ(stack_size(), 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPopup, RichListKeepsDisabledItemsOutOfReach) {
  // Three label items by text id; item 1 disabled and current when the list opens.
  uint8_t tmplt[CFG_LIST_ITEM_TMPLT] = {};
  const uint32_t hdr[2] = {0x56, 0x8026};
  memcpy(tmplt, hdr, sizeof hdr);
  const uint32_t values[3] = {3012, 732, 2973};
  const uint8_t on[3] = {1, 0, 1};
  cfg_list_a_state st = {3, 1, tmplt, values, on};
  const cfg_list_a_desc d = {CFG_LIST_CODE_A, CFG_LIST_A_SHARED, 0};
  ask_list(CFG_ROW_LIST_A, CFG_OP_LIST_A, &d, &st, 80, 100, status_ref());
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_A));
  key(33);
  EXPECT_TRUE(own(CFG_OP_LIST_CHOSEN).empty());
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_A)) << "ENT on a disabled item keeps the list open";
  key(57, -1);   // over the disabled item to item 0
  auto moved = own(CFG_OP_LIST_MOVED);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(u16(moved[0], 8), 0);
  key(57, 1);    // from 0 over item 1 to item 2
  moved = own(CFG_OP_LIST_MOVED);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(u16(moved[1], 8), 2);
  key(32);
  const auto left = own(CFG_OP_LIST_LEFT);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].data.size(), 8u);
  EXPECT_EQ(left[0].mode, 2u);
  EXPECT_EQ(st.crnt, 1) << "leaving chooses nothing";
  EXPECT_EQ(stack_size(), 1);
  // A second request to an open list is reported and changes nothing.
  ask_list(CFG_ROW_LIST_A, CFG_OP_LIST_A, &d, &st, 80, 100, status_ref());
  const int16_t y = ctx()->top->y;
  const size_t logs = kf::logs().size();
  cfg_list_rqst again;
  memset(&again, 0, sizeof again);
  again.op = CFG_OP_LIST_A;
  again.desc = &d;
  again.state = &st;
  again.hndlr = status_ref();
  const int16_t far_down[4] = {100, 600, 300, 620};
  memcpy(again.rect, far_down, sizeof far_down);
  kf::push_msg(CFG_TASK, bytes_of(again));
  run();
  EXPECT_EQ(kf::logs().size(), logs + 1);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_A));
  EXPECT_EQ(ctx()->top->y, y);
  key(32);
  // An empty list: ENT does nothing, the FMS press leaves it.
  st.count = 0;
  ask_list(CFG_ROW_LIST_A, CFG_OP_LIST_A, &d, &st, 80, 100, status_ref());
  key(33);
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_A));
  key(40);
  EXPECT_EQ(own(CFG_OP_LIST_LEFT).size(), 3u);
  EXPECT_EQ(stack_size(), 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// Items that take keys themselves: with descriptor flag bit 2 (the list field without its style
// bit 0x80) a key other than ENT goes to the highlighted item first, and the highlight moves only
// on the keys the item leaves; without it the list moves on every knob key.
TEST_F(CfgPopup, RichListGivesKeysToTheHighlightedItemFirstWithFlagBit2) {
  // Three spinner items (type 0x36: the value knob steps their index and tells the page, 0x801E).
  cdp_fld_spinner_desc spin = {0x36, 0x8026, 60, 8, [](uint32_t) -> const char* { return "ITEM"; }};
  uint8_t tmplt[CFG_LIST_ITEM_TMPLT] = {};
  memcpy(tmplt, &spin, sizeof spin);
  const uint32_t values[3] = {3, 3, 3};   // three choices each, index 0
  const struct {
    uint16_t flags;
    size_t steps_told;     // 0x801E from the item after the value knob
    size_t moves;          // 0x8045 from the list after the value knob
  } cases[] = {{CFG_LIST_A_SHARED | CFG_LIST_A_NO_STYLE80, 1, 0}, {CFG_LIST_A_SHARED, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    cfg_list_a_state st = {3, 0, tmplt, values, nullptr};
    const cfg_list_a_desc d = {CFG_LIST_CODE_A, c.flags, 0};
    ask_list(CFG_ROW_LIST_A, CFG_OP_LIST_A, &d, &st, 80, 100, status_ref());
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_A));
    kf::clear_sends();
    key(56, 1);
    EXPECT_EQ(own(0x801E).size(), c.steps_told);
    EXPECT_EQ(own(CFG_OP_LIST_MOVED).size(), c.moves);
    // The cursor knob is the list's either way; ENT chooses the highlighted item.
    key(57, 1);
    EXPECT_EQ(own(CFG_OP_LIST_MOVED).size(), c.moves + 1);
    key(33);
    const auto chosen = own(CFG_OP_LIST_CHOSEN);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(u16(chosen[0], 10), c.moves + 1);
    EXPECT_EQ(stack_size(), 1);
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPopup, ARequestNotFromThePageBelowClosesTheListSilently) {
  const cfg_list_b_desc d = text_desc(3);
  uint16_t current = 0;
  const struct {
    const char* what;
    const void* desc;
    uint32_t ref;
  } cases[] = {
      {"another page's handler", &d, cdp_main_hndlr_ref(row(1))},
      {"a reference that names no handler", &d, 9999},
      {"no handler", &d, 0},
      {"no descriptor", nullptr, status_ref()},
  };
  for (const auto& c : cases) {
    kf::clear_sends();
    ask_list(CFG_ROW_LIST_B, CFG_OP_LIST_B, c.desc, &current, 80, 100, c.ref);
    EXPECT_EQ(stack_size(), 1) << c.what;
    EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_SYS_STATUS)) << c.what;
    for (uint16_t op : {CFG_OP_LIST_LEFT, CFG_OP_LIST_MOVED, CFG_OP_LIST_CHOSEN})
      EXPECT_TRUE(own(op).empty()) << c.what;
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPopup, ListsBelowTheFieldStopAboveTheSoftkeyBarExceptOnTaskOne) {
  const cfg_list_b_desc d = text_desc(3);
  uint16_t current = 0;
  ask_list(CFG_ROW_LIST_B, CFG_OP_LIST_B, &d, &current, 80, 100, status_ref());
  const int16_t h = ctx()->top->h;
  EXPECT_EQ(ctx()->top->y, 104);
  key(32);
  // A field whose list would reach below 742 but not below 767.
  const int16_t bottom = static_cast<int16_t>(742 - h - 2 + 10), top = static_cast<int16_t>(bottom - 20);
  ask_list(CFG_ROW_LIST_B, CFG_OP_LIST_B, &d, &current, top, bottom, status_ref());
  EXPECT_EQ(ctx()->top->y, top - h - 1) << "above the field";
  key(32);
  EXPECT_TRUE(kf::kills().empty()) << fault();
  EXPECT_EQ(cfg_list_usable_bottom(CFG_TASK, 767), 742);
  EXPECT_EQ(cfg_list_usable_bottom(CFG_TASK, 500), 500);
  EXPECT_EQ(cfg_list_usable_bottom(1, 767), 767) << "task 1 may use the screen to its bottom";
}

// ---- progress ----

class CfgProgress : public CfgPopup {
 protected:
  cfg_prgrs_data* data() {
    EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
    return static_cast<cfg_prgrs_data*>(ctx()->top->data);
  }
  void open(uint8_t kind, uint16_t flags = 0, const char* text = "", float value = 0, cfg_prgrs_cb cb = nullptr) {
    cdp_cnfg_open_prgrs(ctx(), kind, flags, text, value, cb);
    run();
  }
  void update() { update_top(); }
  void send(uint8_t kind, uint16_t flags = 0, float value = 0) {
    cdp_cnfg_updt_prgrs(ctx(), kind, flags, "", value, nullptr);
    update();
  }
  void skey() {
    cdp_skey_press_msg m{};
    m.op = CDP_OP_SKEY_PRESS;
    m.pos = 7;
    kf::push_msg(CFG_TASK, bytes_of(m));
    run();
    if (ctx()->top->handler == row(CFG_ROW_CONFIRM)) update_top();
  }
};

TEST_F(CfgProgress, OpensCentredOnThePageBelow) {
  open(CFG_PRGRS_OWN, CFG_PRGRS_F_TEXT, "Initiating Upload");
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(ctx()->top->x, 512 - 148);
  EXPECT_EQ(ctx()->top->y, 384 - 120);
  EXPECT_EQ(ctx()->top->w, 296);
  EXPECT_EQ(ctx()->top->h, 240);
  EXPECT_STREQ(data()->text, "Initiating Upload");
  EXPECT_EQ(cdp_skey_get_label(ctx(), 0), 732);
  update();
  EXPECT_STREQ(data()->status, "...WAITING...");
  EXPECT_EQ(data()->value_shown, 1);
  EXPECT_EQ(data()->cancel_ok, 0) << "kind 4 without flag bit 2";
  // A text longer than 180 characters is cut to 180 and terminated.
  const std::string long_text(300, 'x');
  cdp_cnfg_updt_prgrs(ctx(), CFG_PRGRS_OWN, CFG_PRGRS_F_TEXT | CFG_PRGRS_F_NO_VALUE | CFG_PRGRS_F_IN_PROGRESS,
                      long_text.c_str(), 0, nullptr);
  update();
  EXPECT_EQ(strlen(data()->text), 180u);
  EXPECT_EQ(strlen(data()->shown), 180u);
  EXPECT_STREQ(data()->status, "IN PROGRESS");
  EXPECT_EQ(data()->value_shown, 0);
  // A kind the page does not know is reported and changes nothing.
  const size_t logs = kf::logs().size();
  cdp_cnfg_updt_prgrs(ctx(), 7, 0, "", 1.0f, nullptr);
  update();
  EXPECT_EQ(kf::logs().size(), logs + 1);
  EXPECT_EQ(data()->kind, CFG_PRGRS_OWN);
  EXPECT_STREQ(data()->status, "IN PROGRESS");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgProgress, OwnOperationEndsByItsFinalFraction) {
  const struct {
    float value;
    uint16_t flags;
    const char* status;
  } cases[] = {
      {0.989f, 0, "FAILED"}, {0.989f, CFG_PRGRS_F_INCOMPLETE, "INCOMPLETE"}, {0.99f, 0, "COMPLETE"}, {1.0f, 0, "COMPLETE"},
  };
  for (const auto& c : cases) {
    open(CFG_PRGRS_OWN);
    update();
    key(33);
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS)) << "ENT before the end";
    send(CFG_PRGRS_OWN_END, c.flags, c.value);
    EXPECT_STREQ(data()->status, c.status) << c.value;
    EXPECT_EQ(data()->done, 1);
    key(33);
    EXPECT_EQ(stack_size(), 1) << c.value;
  }
}

TEST_F(CfgProgress, UploadKindEndsOnlyWithItsEndingKindAndAFinalState) {
  uint8_t* r = kf::iop_build_region(IOP_UPLD_MNGR_PATH, IOP_UPLD_MNGR_SIZE);
  ASSERT_NE(r, nullptr);
  kf::put_u32(r, 144, 200);   // total
  kf::put_u32(r, 152, 50);    // done
  open(CFG_PRGRS_UPLD);
  r[0] = 3;
  update();
  EXPECT_STREQ(data()->status, "UPLOADING");
  EXPECT_FLOAT_EQ(data()->value, 0.25f);
  EXPECT_EQ(data()->cancel_ok, 1);
  r[0] = 6;
  update();
  EXPECT_STREQ(data()->status, "UPLOAD COMPLETE");
  EXPECT_EQ(data()->done, 0) << "kind 2 never ends by itself";
  r[0] = 4;
  send(CFG_PRGRS_UPLD_END);
  EXPECT_STREQ(data()->status, "UPLOAD COMPLETE");
  EXPECT_EQ(data()->done, 0) << "state 4: the manager goes on";
  EXPECT_EQ(data()->cancel_ok, 0);
  r[0] = 6;
  update();
  EXPECT_EQ(data()->done, 1);
  key(33);
  EXPECT_EQ(stack_size(), 1);
}

TEST_F(CfgProgress, ConfigurationKindFollowsTheManagerUntilTheRequesterEndsIt) {
  uint8_t* r = kf::iop_build_cnfg_mngr();
  ASSERT_NE(r, nullptr);
  memcpy(r + IOHUB_CNFG_MNGR_STS_OFS, "GEA 1 CONFIG", 13);
  open(CFG_PRGRS_CNFG, CFG_PRGRS_F_TEXT, "Activating");
  r[0] = 7;
  update();
  EXPECT_STREQ(data()->status, "COMPLETE");
  EXPECT_STREQ(data()->shown, "Activating\nGEA 1 CONFIG");
  EXPECT_EQ(data()->value_shown, 0);
  key(33);
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS)) << "ENT does nothing before kind 1";
  send(CFG_PRGRS_CNFG_END);
  EXPECT_EQ(data()->done, 1);
  key(33);
  EXPECT_EQ(stack_size(), 1);
}

TEST_F(CfgProgress, CancelAsksFirstAndThenCancelsByKind) {
  static cfg_prgrs_data* called = nullptr;
  called = nullptr;
  auto cb = [](void* d) { called = static_cast<cfg_prgrs_data*>(d); };
  open(CFG_PRGRS_OWN, CFG_PRGRS_F_CANCEL, "", 0.5f, cb);
  update();
  ASSERT_EQ(data()->cancel_ok, 1);
  cfg_prgrs_data* d = data();
  skey();
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Cancel operation?");
  EXPECT_EQ(ctx()->top->x, 728);
  key(33);   // the first button: yes
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  EXPECT_EQ(called, d);
  EXPECT_EQ(d->kind, CFG_PRGRS_OWN_END);
  update();
  EXPECT_STREQ(d->status, "FAILED");
  key(33);
  EXPECT_EQ(stack_size(), 1);

  // An upload: the question names it and yes sends the upload cancel to I/O process B.
  ASSERT_NE(kf::iop_build_region(IOP_UPLD_MNGR_PATH, IOP_UPLD_MNGR_SIZE), nullptr);
  open(CFG_PRGRS_UPLD);
  update();
  skey();
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Cancel upload?");
  kf::clear_sends();
  key(33);
  bool cancel = false;
  for (const kf::sent& s : kf::sends()) cancel |= s.op() == IOP_UPLD_MSG_CANCEL;
  EXPECT_TRUE(cancel);
  // A progress update while the question stands reaches the progress page, not the question.
  skey();
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  cdp_cnfg_updt_prgrs(ctx(), CFG_PRGRS_UPLD_END, 0, "", 0, nullptr);
  run();
  EXPECT_EQ(static_cast<cfg_prgrs_data*>(ctx()->top->below->data)->kind, CFG_PRGRS_UPLD_END);
  key(32);       // no to the question
  update();      // the upload manager's state 0 ends kind 3
  key(33);
  ASSERT_EQ(stack_size(), 1);
  // The softkey does nothing where cancelling is not offered.
  open(CFG_PRGRS_OWN);
  update();
  skey();
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPopup, QuestionBoxPosition) {
  const struct {
    uint8_t mode;
    uint32_t lru;
    uint8_t state;
    int16_t x, y;
  } cases[] = {
      {2, 0x1, 1, 728, 343}, {8, 0x1, 0, 728, 343}, {0, 0x1, 0, 5, 111}, {0, 0x20, 0, 5, 111},
      {0, 0x4, 0, 728, 343}, {0, 0x4, 1, 5, 111},
  };
  for (const auto& c : cases) {
    set_mode(c.mode);
    kf::var_set(35, &c.lru, sizeof c.lru);
    kf::var_set(33, &c.state, sizeof c.state);
    const cfg_cnfrm_pos p = cdp_cnfg_cnfrm_pos();
    EXPECT_EQ(p.x, c.x) << int{c.mode} << " " << c.lru << " " << int{c.state};
    EXPECT_EQ(p.y, c.y) << int{c.mode} << " " << c.lru << " " << int{c.state};
  }
  // A question longer than the box's text room is cut and terminated; the answer carries the tag.
  set_mode(2);
  const uint32_t mfd1 = 4;
  const uint8_t normal = 0;
  kf::var_set(35, &mfd1, sizeof mfd1);
  kf::var_set(33, &normal, sizeof normal);
  std::string q;
  for (int i = 0; i < 60; ++i) q += "qq ";
  cdp_cnfg_ask_cnfrm(ctx(), 0, q.c_str(), 9);
  run();
  update_top();
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_EQ(strlen(cdp_pg_confirm_text_buf()), size_t{CDP_CONFIRM_TEXT_SIZE - 1});
  key(33);
  bool answered = false;
  for (const kf::sent& s : kf::sends())
    if (s.to == CFG_TASK && s.op() == CDP_OP_CONFIRM_RESULT) answered = s.data[8] == 1 && s.data[9] == 9;
  EXPECT_TRUE(answered);
  EXPECT_EQ(stack_size(), 1);
}

}  // namespace
