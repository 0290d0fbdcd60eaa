// The MRVDRV TEST page on the kernel test double: the test-chart directory listed only when the
// charts are on, "NONE" with unselectable section softkeys otherwise, the chart records of the
// listed files, the entry kept for the next opening, and the colour-table and file-check coverage
// test of key 36.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cdp_pg_popup.h"
#include "cdp_pg_test_mrvdrv.h"
#include "disptest_fixture.h"
#include "hwm_pvg.h"
#include "mal_pool.h"
#include "utl_bytes.h"

namespace {

using disptest_test::TestCodeApp;
namespace fs = std::filesystem;

enum : uint32_t { ROW_MRVDRV = 40, CHART_TASK = 17, FTR_CHARTS = 61, VAR_MODE = 28 };
enum : uint16_t { KEY_COVERAGE = 36 };

class MrvdrvPage : public TestCodeApp {
 protected:
  void SetUp() override {
    TestCodeApp::SetUp();
    fs::create_directories(kf::host_path("/mnt/card0"));
  }
  static void charts_on() {
    kf::ftr_set(FTR_CHARTS, 1);
    const uint8_t mode = 1;
    kf::var_set(VAR_MODE, &mode, sizeof mode);
    // The chart task: database status 1, ready, charts with sections and profiles.
    kf::reply_set(CHART_TASK, kf::bytes{1}, 0);
  }
  static void add_chart(const std::string& name) {
    fs::create_directories(kf::host_path("/mnt/card0/charts/test"));
    std::ofstream(kf::host_path(("/mnt/card0/charts/test/" + name).c_str())) << "tcl";
  }
  static void show() {
    start();
    open(ROW_MRVDRV);
    update();
    ASSERT_EQ(top_row(), int32_t(ROW_MRVDRV));
    ASSERT_NE(cdp_pg_test_mrvdrv_data(), nullptr);
  }
  static bool sections_off() {
    for (uint8_t r = TST_MRVDRV_CMD_ALL; r <= TST_MRVDRV_CMD_MINIMUMS; ++r)
      if (cdp_skey_get_state(ctx(), r) == 0) return false;
    return true;
  }
  static size_t sends_to(uint32_t id) {
    size_t n = 0;
    for (const auto& s : kf::sends()) n += s.to == id;
    return n;
  }
  static void accept(uint16_t index) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = 0x8047;
    m.data[2] = static_cast<uint8_t>(index);
    m.data[3] = static_cast<uint8_t>(index >> 8);
    send(m);
    update();
  }
};

// Without the charts, or with an empty or missing directory, the list is the single "NONE".
TEST_F(MrvdrvPage, WithoutChartsOrFilesTheListIsNoneAndTheSectionsAreOff) {
  struct { const char* what; bool on; bool dir; } cases[] = {
      {"charts off, files there", false, true}, {"charts on, no directory", true, false}, {"charts on, empty directory", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    TestCodeApp::SetUp();
    fs::create_directories(kf::host_path("/mnt/card0"));
    if (c.on) charts_on();
    if (c.dir) fs::create_directories(kf::host_path("/mnt/card0/charts/test"));
    if (c.dir && !c.on) add_chart("kjac.tcl");
    show();
    const tst_mrvdrv_page_data* d = cdp_pg_test_mrvdrv_data();
    EXPECT_EQ(d->count, 0u);
    EXPECT_EQ(d->charts_enabled, c.on ? 1 : 0);
    EXPECT_STREQ(cdp_pg_test_mrvdrv_text(0), "NONE");
    EXPECT_STREQ(d->title, "TCL TEST PAGE");
    EXPECT_TRUE(sections_off());
    EXPECT_NE(cdp_skey_get_state(ctx(), 0), 0) << "CHRT PRT without a file";
    if (!c.on) {
      EXPECT_EQ(sends_to(CHART_TASK), 0u) << "the chart task is not asked while the charts are off";
    }
    EXPECT_TRUE(kf::kills().empty());
    TearDown();
  }
}

// Every file but "." and ".." becomes a record "/test/<name>" of kind 32; a name too long for a
// chart name is left out; reopening selects the entry accepted last.
TEST_F(MrvdrvPage, TheTestDirectoryIsListedAndTheAcceptedEntryIsKept) {
  charts_on();
  add_chart("kjac_i26l.tcl");
  add_chart("kpdx.tcl");
  add_chart("a_name_much_too_long_for_it.tcl");
  show();
  const tst_mrvdrv_page_data* d = cdp_pg_test_mrvdrv_data();
  ASSERT_EQ(d->count, 2u);
  std::set<std::string> texts;
  for (uint32_t i = 0; i < d->count; ++i) {
    const cht_chrt_ent* r = cdp_pg_test_mrvdrv_rec(i);
    texts.insert(cdp_pg_test_mrvdrv_text(i));
    EXPECT_EQ(std::string(r->name), "/test/" + std::string(cdp_pg_test_mrvdrv_text(i)));
    EXPECT_STREQ(r->text, cdp_pg_test_mrvdrv_text(i));
    EXPECT_EQ(r->kind, 32);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(r);
    EXPECT_EQ(raw[2] & raw[3] & raw[4], 0xFF);
  }
  EXPECT_EQ(texts, (std::set<std::string>{"kjac_i26l.tcl", "kpdx.tcl"}));
  EXPECT_FALSE(sections_off());
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 0);
  EXPECT_EQ(cdp_pg_test_mrvdrv_section(), TST_MRVDRV_CMD_ALL);
  accept(1);
  EXPECT_EQ(cdp_pg_test_mrvdrv_remembered(), 1u);
  skey(TST_MRVDRV_CMD_MINIMUMS);
  EXPECT_EQ(cdp_pg_test_mrvdrv_section(), TST_MRVDRV_CMD_MINIMUMS);
  inner(1);
  inner(-1);
  ASSERT_EQ(top_row(), int32_t(ROW_MRVDRV));
  EXPECT_EQ(cdp_pg_test_mrvdrv_data()->sel, 1u) << "reopened on the remembered entry";
  EXPECT_TRUE(kf::kills().empty());
}

// A directory of more files than the list holds: the list takes one batch of its entries, at
// most 64, each a file of the directory and each once.
TEST_F(MrvdrvPage, TheListTakesOneBatchOfTheDirectoryAtMostSixtyFour) {
  charts_on();
  for (int i = 0; i < 70; ++i) add_chart("t" + std::to_string(i) + ".tcl");
  show();
  const tst_mrvdrv_page_data* d = cdp_pg_test_mrvdrv_data();
  ASSERT_GT(d->count, 0u);
  ASSERT_LE(d->count, uint32_t(TST_MRVDRV_LIST_MAX));
  std::set<std::string> texts;
  for (uint32_t i = 0; i < d->count; ++i) {
    const std::string t = cdp_pg_test_mrvdrv_text(i);
    EXPECT_TRUE(fs::exists(kf::host_path(("/mnt/card0/charts/test/" + t).c_str()))) << t;
    texts.insert(t);
  }
  EXPECT_EQ(texts.size(), size_t(d->count));
  EXPECT_TRUE(kf::kills().empty());
}

// With the colour table filling up at the eighteenth coverage colour the test passes and says so;
// with room left after them it ends the application at line 713.
TEST_F(MrvdrvPage, TheCoverageTestPassesOnlyWhenTheColourTableIsFull) {
  show();
  turn(KEY_COVERAGE, 0);
  update();
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_mrvdrv");
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 713u);
  EXPECT_EQ(kf::kills()[0].flags, 1u);

  kf::reset();
  TestCodeApp::SetUp();
  // Black first, as the unit's built-in colours begin: the index a full table answers.
  ASSERT_EQ(HWM_pvg_get_color(0, 0, 0), 0);
  show();
  // Room for exactly the eighteen coverage colours.
  for (uint32_t i = HWM_pvg_get_color(200, 0, 7) + 1u; i < 256 - 18; ++i) HWM_pvg_get_color(200, uint8_t(i), 7);
  turn(KEY_COVERAGE, 0);
  update();
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Coverage tests passed");
  EXPECT_EQ(kf::color_unmaps().size(), 19u);
}

// TEST1 sends its odd requests with the first pool all but used up, compares nothing, reports
// no fault of its own and gives every block back.
TEST_F(MrvdrvPage, TheRequestBurstAsksTheChartTaskAndGivesThePoolBack) {
  for (bool files : {false, true}) {
    SCOPED_TRACE(files ? "with a listed file" : "with the NONE list");
    kf::reset();
    TestCodeApp::SetUp();
    fs::create_directories(kf::host_path("/mnt/card0"));
    charts_on();
    if (files) add_chart("kjac.tcl");
    show();
    const int32_t user = mal_get_user_bytes(0);
    ASSERT_GE(user, 0) << "the application has its first pool";
    kf::clear_sends();
    skey(1);
    EXPECT_GE(sends_to(CHART_TASK), 12u) << "lists, items, names, texts, find, draw and extent";
    EXPECT_EQ(mal_get_user_bytes(0), user);
    EXPECT_TRUE(kf::kills().empty());
    EXPECT_EQ(top_row(), int32_t(ROW_MRVDRV));
    TearDown();
  }
}

// The selected file is opened in the chart view and drawn; the scroll bars follow its extent: a
// chart taller than the view gets the field's bar from its middle, one narrower than the view the
// page's own bar at the view's size.
TEST_F(MrvdrvPage, TheSelectedFileIsShownInTheChartViewWithItsScrollBars) {
  kf::ftr_set(FTR_CHARTS, 1);
  const uint8_t mode = 1;
  kf::var_set(VAR_MODE, &mode, sizeof mode);
  uint8_t* rgn = kf::iop_build_region(CHT_INTF_PATH, CHT_INTF_SIZE);
  ASSERT_NE(rgn, nullptr);
  memset(rgn, 0, CHT_INTF_SIZE);
  kf::set_replier(CHART_TASK, [](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    const uint16_t op = uint16_t(rq[0] | rq[1] << 8);
    uint8_t out[16] = {};
    uint32_t n = 1;
    if (op == 0x800D) {
      const int32_t rect[4] = {0, 0, 400, 1000};
      memcpy(out, rect, sizeof rect);
      n = 16;
    } else if (op == 0x800E || op == 0x8011) {
      out[0] = 1;
    }
    const uint32_t k = n < rp->size ? n : rp->size;
    memcpy(rp->buf, out, k);
    rp->size = k;
    rp->result = 0;
    return 0u;
  });
  add_chart("kjac.tcl");
  show();
  // The chart task's side: the file looked up, then drawn.
  std::string opened;
  for (int round = 0; round < 3; ++round) {
    std::vector<kf::sent> todo;
    for (const auto& s : kf::sends())
      if (s.to == CHART_TASK && (s.op() == 0x8006 || s.op() == 0x800A)) todo.push_back(s);
    kf::clear_sends();
    for (const auto& s : todo) {
      cdp_msg m;
      memset(&m, 0, sizeof m);
      if (s.op() == 0x8006) {
        opened.assign(reinterpret_cast<const char*>(s.data.data() + 4));
        memcpy(rgn + CHT_OFS_SHOWN_NAME, s.data.data() + 4, CHT_NAME_LEN);
        memcpy(rgn + CHT_OFS_OPEN_REQ, s.data.data() + 30, 5);
        utl_put_le32(rgn + CHT_OFS_SHOWN_REF, 7);
        m.op = CDP_CHT_EV_LOOKED_UP;
      } else {
        memcpy(rgn + CHT_OFS_SHOWN_REF, s.data.data() + 4, 4);
        memcpy(rgn + CHT_OFS_SHOWN_SCALE, s.data.data() + 12, 8);
        rgn[CHT_OFS_SHOWN_KIND] = s.data[8];
        rgn[CHT_OFS_SHOWN_PAGE] = s.data[24];
        rgn[CHT_OFS_STS] = 1;
        m.op = CDP_CHT_EV_DRAWN;
      }
      m.page = cdp_main_page_ref(ctx()->top);
      send(m);
    }
  }
  EXPECT_EQ(opened, "/test/kjac.tcl");
  EXPECT_EQ(cdp_pg_test_mrvdrv_data()->view.pending, 0) << "drawn";
  update();
  uint16_t bars[6] = {};
  cdp_pg_test_mrvdrv_bars(bars);
  const uint16_t want[6] = {999, 673, 163, 493, 493, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bars[i], want[i]) << i;
  kf::set_replier(CHART_TASK, nullptr);
  EXPECT_TRUE(kf::kills().empty());
}

// CLR and FMS PRESS return to the page that opened MRVDRV TEST on top of itself; reached by the
// inner knob, which replaces one test page by the next, the page stays.
TEST_F(MrvdrvPage, ClrAndFmsPressReturnOnlyToAPageThatOpenedIt) {
  enum : uint16_t { KEY_CLR = 32, KEY_FMS_PRESS = 40 };
  enum : int32_t { ROW_PICTURE_VIEWER = 2 };
  for (uint16_t key : {KEY_CLR, KEY_FMS_PRESS}) {
    SCOPED_TRACE(key);
    kf::reset();
    SetUp();
    show();   // opened on top of PICTURE VIEWER
    turn(key, 0);
    update();
    EXPECT_EQ(top_row(), ROW_PICTURE_VIEWER) << "back to the page below";
    // The knob's way: PICTURE VIEWER replaced by each next page up to row 40.
    for (int32_t r = ROW_PICTURE_VIEWER; r < int32_t(ROW_MRVDRV); ++r) inner(1);
    ASSERT_EQ(top_row(), int32_t(ROW_MRVDRV));
    turn(key, 0);
    update();
    EXPECT_EQ(top_row(), int32_t(ROW_MRVDRV)) << "no page below to return to";
    EXPECT_TRUE(kf::kills().empty());
    TearDown();
  }
}

// TEST2 (softkey command 2): the chart task is told to stop (0x8012 with 0) and, once it has
// stopped within the 2000 ms wait, every chart request fails; the chart process, which ran
// before, is started again and the page goes on without a fault. A chart task that still answers
// is a fatal report at the first request it answered, after the process check: it is still loaded,
// so nothing is started twice.
TEST_F(MrvdrvPage, TestTwoStopsTheChartTaskExpectsEveryRequestToFailAndStartsItAgain) {
  enum : uint32_t { CHART_PROC = 25, RUNNING = 5, CLEANED = 2, REFUSED = 0x21 };
  for (bool stops : {true, false}) {
    SCOPED_TRACE(stops ? "the chart task stops" : "the chart task goes on answering");
    kf::reset();
    TestCodeApp::SetUp();
    fs::create_directories(kf::host_path("/mnt/card0"));
    charts_on();
    add_chart("kjac.tcl");
    show();
    kf::image_set("sys_chartsvc.exe", CHART_PROC, CHART_TASK);
    kf::set_proc_status(CHART_PROC, RUNNING);
    if (stops) {
      kf::set_proc_status_at(CHART_PROC, CLEANED, kf::ms() + 1);
      kf::set_replier(CHART_TASK, [](const kf::bytes&, tsk_reply_type*) -> uint32_t { return REFUSED; });
    }
    kf::clear_sends();
    kf::clear_creates();
    const uint32_t before = kf::ms();
    const int32_t user = mal_get_user_bytes(0);
    skey(2);
    EXPECT_GE(kf::ms() - before, uint32_t(TST_MRVDRV_T2_WAIT_MS));
    std::vector<uint16_t> stop_then;
    for (const auto& s : kf::sends())
      if (s.to == CHART_TASK && (s.op() == 0x8012 || s.op() == 0x800A)) {
        stop_then.push_back(s.op());
        if (s.op() == 0x8012) {
          EXPECT_EQ(s.data.at(4), 0) << "the stop without restart";
        }
      }
    ASSERT_GE(stop_then.size(), 2u);
    EXPECT_EQ(stop_then[0], 0x8012);
    EXPECT_EQ(stop_then[1], 0x800A);
    EXPECT_EQ(mal_get_user_bytes(0), user) << "the chart records are given back";
    if (stops) {
      EXPECT_EQ(stop_then.size(), 3u) << "the stop is sent again before the last request";
      EXPECT_EQ(kf::creates(), std::vector<std::string>{"sys_chartsvc.exe"});
      EXPECT_TRUE(kf::kills().empty());
      EXPECT_EQ(top_row(), int32_t(ROW_MRVDRV));
    } else {
      EXPECT_TRUE(kf::creates().empty());
      ASSERT_EQ(kf::kills().size(), 1u);
      EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_pg_test_mrvdrv");
      EXPECT_EQ(kf::kills()[0].rec.line_nmbr, uint32_t(TST_MRVDRV_LINE_T2_8005));
      EXPECT_EQ(kf::kills()[0].flags, 1u);
    }
    kf::set_replier(CHART_TASK, nullptr);
    TearDown();
  }
}

}  // namespace

