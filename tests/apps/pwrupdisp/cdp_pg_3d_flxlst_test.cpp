// The popup list page: where it places its window (below the selector, shrinking to four rows
// before it tries above, then centred; the whole area's width for a list wider than the area),
// and the pilot-profile list of the power-up page that it shows: opening from the FMS knob, the
// rows and scroll bar, the messages to the opener and the choice that activates a profile.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cdp_fld_3d_list.h"
#include "krnl_fake.h"
#include "pwrupdisp.h"
#include "usr_prof.h"

namespace {

namespace fs = std::filesystem;

// ---- placement ----

// The display of the power-up page: 1024 x 768, its lowest usable y 742.
cdp_pg_3d_flxlst_plc_in display_box(float y1, float y2, int32_t count, int32_t item_h = 19, int32_t item_w = 200) {
  cdp_pg_3d_flxlst_plc_in in{};
  in.left = 0, in.top = 0, in.right = 1024, in.bottom = 767, in.lowest = 742;
  in.x1 = 674, in.y1 = y1, in.x2 = 980, in.y2 = y2;
  in.count = count, in.item_h = item_h, in.item_w = item_w;
  return in;
}

TEST(PwrpListPlace, RowsModesAndScrollFlag) {
  struct row {
    const char* what;
    float y1, y2;
    int32_t count;
    int32_t mode, rows, y;
    uint8_t scroll;
  };
  // Rows are 20 pixels apart; a window of r rows is 20 r + 33 high.
  for (const row& r : {
           row{"three items fit below", 100, 119, 3, 0, 3, 123, 0},
           row{"26 items: ten rows below", 100, 119, 26, 0, 10, 123, 1},
           row{"ten do not fit below: nine do", 496, 515, 26, 0, 9, 519, 1},
           row{"down to four rows below", 596, 615, 26, 0, 4, 619, 1},
           row{"not even four below: ten above", 620, 640, 26, 1, 10, 386, 1},
           row{"above only with fewer rows", 200, 640, 26, 1, 8, 6, 1},
           row{"neither below nor above: centred", 100, 640, 26, 2, 10, 267, 1},
       }) {
    SCOPED_TRACE(r.what);
    const cdp_pg_3d_flxlst_plc_in in = display_box(r.y1, r.y2, r.count);
    cdp_pg_3d_flxlst_plc out;
    ASSERT_TRUE(cdp_pg_3d_flxlst_place(&in, &out));
    EXPECT_EQ(out.mode == 3 ? 2 : out.mode, r.mode);
    EXPECT_EQ(out.rows, r.rows);
    EXPECT_EQ(out.y, r.y);
    EXPECT_EQ(out.h, 20 * r.rows + 33 - 1) << "drawn one pixel less than its height";
    EXPECT_EQ(out.scroll, r.scroll);
    EXPECT_EQ(out.w, 200 + 28 + (r.scroll ? 9 : 0));
  }
}

TEST(PwrpListPlace, BesideTheSelectorAndWithinTheArea) {
  cdp_pg_3d_flxlst_plc out;
  cdp_pg_3d_flxlst_plc_in in = display_box(100, 119, 3);
  in.x1 = 100;
  ASSERT_TRUE(cdp_pg_3d_flxlst_place(&in, &out));
  EXPECT_EQ(out.x, 102) << "at the selector's left";
  in.x1 = 900;
  ASSERT_TRUE(cdp_pg_3d_flxlst_place(&in, &out));
  EXPECT_EQ(out.x, 1024 - 228) << "at the area's right edge";
  // Centred vertically: beside the selector, else on its left.
  in = display_box(100, 640, 26);
  in.x1 = 100, in.x2 = 300;
  ASSERT_TRUE(cdp_pg_3d_flxlst_place(&in, &out));
  EXPECT_EQ(out.x, 302);
  in.x1 = 700, in.x2 = 900;
  ASSERT_TRUE(cdp_pg_3d_flxlst_place(&in, &out));
  EXPECT_EQ(out.x, 700 - 237 - 2);
}

TEST(PwrpListPlace, AListWiderThanTheAreaTakesItsWidthAndNarrowsItsItems) {
  cdp_pg_3d_flxlst_plc_in in = display_box(100, 119, 3, 19, 1100);
  in.left = 40, in.right = 840;
  cdp_pg_3d_flxlst_plc out;
  ASSERT_TRUE(cdp_pg_3d_flxlst_place(&in, &out));
  EXPECT_EQ(out.x, 40);
  EXPECT_EQ(out.w, 800);
  EXPECT_EQ(out.item_w, 1100 - (1128 - 800));
}

TEST(PwrpListPlace, AListThatFitsNowhereIsAFatalReport) {
  kf::reset();
  cdp_pg_3d_flxlst_plc_in in = display_box(100, 119, 26, 200);
  cdp_pg_3d_flxlst_plc out;
  EXPECT_FALSE(cdp_pg_3d_flxlst_place(&in, &out));
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_TRUE(kf::kills()[0].has_rec);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_3d_flxlst");
  kf::reset();
}

// ---- the pilot-profile list of the power-up page ----

class PwrpList : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(PWRP_TASK);
    kf::set_proc_status(1, 5);
    kf::ftr_set(24, 1);
    for (uint32_t i = 0; i < PWRP_SEQ_CNT; ++i) pwrp_seq_set(i, nullptr);
  }
  void TearDown() override { kf::reset(); }
  // The default profile and n more of the pilot's own.
  static void profiles(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      char name[16];
      snprintf(name, sizeof name, "P%02u", i);
      fs::create_directories(kf::host_path((std::string(USR_PROF_DIR) + "/" + name).c_str()));
    }
  }
  static bool start() {
    kf::start_task(PWRP_TASK, cdp_main_task, PWRP_PROC, "CDP_pwrp");
    if (!kf::post(PWRP_TASK, 0x10)) return false;
    update();
    return true;
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static cdp_page_inst* pwrp_page() { return cdp_main_find_page(ctx(), cdp_pg_pwrp_hndlr); }
  static bool popup_open() { return ctx()->top && ctx()->top->handler == cdp_pg_3d_flxlst_hndlr; }
  static void queue(uint16_t op, const uint8_t* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    if (payload) memcpy(m.data, payload, n);
    kf::push_msg(PWRP_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  }
  static void key(uint16_t code, int8_t steps = 1) {
    const uint8_t k[4] = {static_cast<uint8_t>(steps), 0, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    queue(CDP_OP_KEY, k, sizeof k);
    kf::post(PWRP_TASK, 0x2);
  }
  static void update() {
    queue(CDP_OP_UPDATE);
    kf::post(PWRP_TASK, 0x2);
  }
  // Opens the list and lets its first update show it.
  static void open_list() {
    key(PWRP_KEY_FMS_PRESS);
    update();
  }
  static const cdp_fld_3d_xlist_desc* list_desc() {
    return static_cast<const cdp_fld_3d_xlist_desc*>(ctx()->top->fld_desc[0]);
  }
  static const cdp_fld_3d_xlist_state* list_state() {
    return static_cast<const cdp_fld_3d_xlist_state*>(ctx()->top->fld_state[0]);
  }
  // The messages the popup queued for its opener, by code.
  static std::vector<kf::sent> to_opener(uint16_t op) {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == PWRP_TASK && s.op() == op) v.push_back(s);
    return v;
  }
};

TEST_F(PwrpList, ThreeProfilesOpenWithThreeRowsAndNoScrollBar) {
  profiles(2);
  ASSERT_TRUE(start());
  ASSERT_EQ(cdp_pg_pwrp_data()->prof_cnt, 3);
  open_list();
  ASSERT_TRUE(popup_open());
  EXPECT_EQ(list_desc()->rows, 3);
  EXPECT_EQ(list_desc()->flags & CDP_XLIST_BAR_MASK, 0);
  EXPECT_FALSE(cdp_fld_3d_xlist_needs_bar(list_desc(), list_state()));
  EXPECT_EQ(ctx()->top->h, list_desc()->pitch * 3 + 33 - 1);
  EXPECT_EQ(ctx()->top->wnd_mode & 3, CDP_WND_KRNL);
  EXPECT_EQ(pwrp_page()->app_a[CDP_PG_POPUP_OPEN], 1) << "the selector shows its highlight";
  EXPECT_LT(ctx()->top->y + ctx()->top->h, 652) << "three rows do not fit below the profile box either";
}

TEST_F(PwrpList, TwentySixProfilesOpenWithTenRowsAndTheScrollBar) {
  profiles(25);
  ASSERT_TRUE(start());
  ASSERT_EQ(cdp_pg_pwrp_data()->prof_cnt, 26);
  open_list();
  ASSERT_TRUE(popup_open());
  EXPECT_EQ(list_desc()->rows, 10);
  EXPECT_EQ(list_desc()->flags & CDP_XLIST_BAR_MASK, 2);
  EXPECT_TRUE(cdp_fld_3d_xlist_needs_bar(list_desc(), list_state()));
  EXPECT_LT(ctx()->top->y + ctx()->top->h, 652) << "ten rows do not fit below the profile box: above it";
  // The popup's own window is laid over the screen at its place, and closed with the list.
  const int32_t wnd = ctx()->top->window;
  bool laid = false;
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "bitblt" && c.args.size() >= 4 && c.args[3] == wnd && c.args[0] == ctx()->top->x &&
        c.args[1] == ctx()->top->y)
      laid = true;
  EXPECT_TRUE(laid);
  kf::clear_gdi_calls();
  key(PWRP_KEY_CLR);
  EXPECT_EQ(kf::gdi_count("destroy_window"), 1u);
}

// CLR and FMS PRESS leave the list: 0x8044 {page} to the power-up page, whose field is then
// drawn and no longer selected.
TEST_F(PwrpList, ClrOrFmsPressCancels) {
  profiles(2);
  ASSERT_TRUE(start());
  for (uint16_t k : {uint16_t{PWRP_KEY_CLR}, uint16_t{PWRP_KEY_FMS_PRESS}}) {
    SCOPED_TRACE(k);
    open_list();
    ASSERT_TRUE(popup_open());
    kf::clear_sends();
    key(k);
    EXPECT_FALSE(popup_open());
    const std::vector<kf::sent> c = to_opener(CDP_OP_POPUP_CANCEL);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].data.size(), 8u);
    EXPECT_EQ(c[0].u32(4), cdp_main_page_ref(pwrp_page()));
    EXPECT_EQ(c[0].mode, 2u) << "at the front of the own queue";
    EXPECT_EQ(pwrp_page()->fld_sel, CDP_FLD_NONE);
    EXPECT_EQ(cdp_pg_pwrp_data()->fld_state, 2);
    EXPECT_EQ(pwrp_page()->app_a[CDP_PG_POPUP_OPEN], 0);
    update();
  }
  EXPECT_TRUE(kf::prof_actvtes().empty());
}

// ENT on a disabled item keeps the list open; the knob moves on (0x8045 with the new index) and
// ENT chooses (0x8047 with the index at opening and the chosen one), which activates the profile.
TEST_F(PwrpList, MovingAndChoosingTellTheOpener) {
  profiles(2);
  ASSERT_TRUE(start());
  static const uint8_t enbl[3] = {0, 1, 1};
  pwrp_page_data* d = cdp_pg_pwrp_data();
  d->sel.enbl = enbl;
  ASSERT_EQ(d->sel.index, 0);
  open_list();
  key(PWRP_KEY_ENT);
  EXPECT_TRUE(popup_open()) << "the current item is disabled";
  EXPECT_TRUE(to_opener(CDP_OP_POPUP_CHOSEN).empty());

  kf::clear_sends();
  key(PWRP_KEY_FMS_INNER, 1);
  EXPECT_EQ(list_state()->cur, 1);
  const std::vector<kf::sent> mv = to_opener(CDP_OP_POPUP_MOVED);
  ASSERT_EQ(mv.size(), 1u);
  ASSERT_EQ(mv[0].data.size(), 12u);
  EXPECT_EQ(mv[0].u32(4), cdp_main_page_ref(pwrp_page()));
  EXPECT_EQ(mv[0].data[8] | mv[0].data[9] << 8, 1);

  kf::clear_sends();
  key(PWRP_KEY_FMS_INNER, 5);
  EXPECT_EQ(list_state()->cur, 2) << "no step past the last item";
  kf::clear_sends();
  key(PWRP_KEY_FMS_INNER, 1);
  EXPECT_TRUE(to_opener(CDP_OP_POPUP_MOVED).empty()) << "a step that does not move tells nothing";

  kf::clear_sends();
  key(PWRP_KEY_ENT);
  EXPECT_FALSE(popup_open());
  const std::vector<kf::sent> ch = to_opener(CDP_OP_POPUP_CHOSEN);
  ASSERT_EQ(ch.size(), 1u);
  ASSERT_EQ(ch[0].data.size(), 16u);
  EXPECT_EQ(ch[0].u32(4), cdp_main_page_ref(pwrp_page()));
  EXPECT_EQ(ch[0].data[8] | ch[0].data[9] << 8, 0) << "the index at opening";
  EXPECT_EQ(ch[0].data[10] | ch[0].data[11] << 8, 2) << "the chosen index";
  EXPECT_EQ(d->sel.index, 2);
  EXPECT_EQ(d->prof_idx, 2);
  update();
  ASSERT_EQ(kf::prof_actvtes().size(), 1u);
  EXPECT_NE(kf::prof_actvtes()[0].find("P01"), std::string::npos);
}

TEST_F(PwrpList, WithoutProfilesOrWhilePicturesAreShownTheListStaysShut) {
  kf::ftr_set(24, 0);
  ASSERT_TRUE(start());
  key(PWRP_KEY_FMS_PRESS);
  EXPECT_FALSE(popup_open()) << "profiles disabled";
  kf::reset();
  SetUp();
  profiles(1);
  ASSERT_TRUE(start());
  cdp_pg_pwrp_imgs()->index = 0;
  key(PWRP_KEY_FMS_PRESS);
  EXPECT_FALSE(popup_open());
}

}  // namespace
