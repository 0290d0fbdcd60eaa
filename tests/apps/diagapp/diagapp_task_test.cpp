// The diagnostics task's display task on the kernel test double: its start (process status, the
// script task's start event), an open request through the task's queue, the notice after each
// redraw while a frame is served, and the close; a page from the card drawn into the frame, and
// the keys that move the selection over its select lists and choose their entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cdp_main.h"
#include "diag_xhtml.h"
#include "xhtml_draw.h"
#include "cdp_pg_popup.h"
#include "diag_rgn_picture.h"
#include "diagapp.h"
#include "gdi_clr.h"
#include "host_files.h"
#include "krnl_fake.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { MFD = 9 };

class DiagTask : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(DIAG_TASK);
    kf::set_proc_status(1, 5);
    kf::set_ms(50000);
    cdp_diag_intf_detach();
  }
  void TearDown() override {
    cdp_diag_intf_detach();
    kf::reset();
  }
  static void start() {
    kf::start_task(DIAG_TASK, cdp_diag_main, DIAG_PROC, "CDP_diag");
    kf::post(DIAG_TASK, CDP_EVNT_START);
  }
  static void send(const uint8_t* m, size_t n) {
    kf::bytes b(CDP_MSG_SIZE, 0);
    memcpy(b.data(), m, n);
    kf::push_msg(DIAG_TASK, b);
    kf::post(DIAG_TASK, CDP_EVNT_MSG);
  }
  static void open(uint32_t requester, int16_t w, int16_t h) {
    uint8_t m[DIAG_RQST_SIZE] = {};
    utl_put_le16(m, DIAG_OP_OPEN_RQST);
    utl_put_le32(m + DIAG_RQST_TASK_OFST, requester);
    utl_put_le16(m + DIAG_RQST_W_OFST, static_cast<uint16_t>(w));
    utl_put_le16(m + DIAG_RQST_H_OFST, static_cast<uint16_t>(h));
    send(m, sizeof m);
  }
  static size_t notices() {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.op() == DIAG_OP_NOTICE && s.to == MFD;
    return n;
  }
  static void tick() {
    kf::set_ms(kf::ms() + DIAG_TICK_MS);
    kf::post(DIAG_TASK, CDP_EVNT_TICK);
  }
  static void key(uint16_t code, int8_t steps) {
    uint8_t m[20] = {};
    utl_put_le16(m, DIAG_OP_KEY);
    m[8] = static_cast<uint8_t>(steps);
    utl_put_le16(m + 10, code);
    send(m, sizeof m);
  }
  static void card_page(const std::string& text, const char* name = "index.htm") {
    std::filesystem::path p = kf::root() + "/mnt/card0/html/" + name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // The picture's palette index at x, y, and how many pixels of a rectangle have the colour.
  static uint8_t px(int x, int y) {
    const uint8_t* r = diag_rgn();
    return r[CDP_DIAG_FRAME_OFST + y * utl_get_le16(r + CDP_DIAG_WND_PITCH_OFST) + x];
  }
  static int count(int x0, int y0, int x1, int y1, uint8_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += px(x, y) == colour;
    return n;
  }
  static uint8_t clr(uint32_t built_in) { return static_cast<uint8_t>(gdi_clr_index_map[built_in]); }
};

enum : uint16_t { ENT = 33, FMS_PRESS = 40, FMS_VAL = 56, FMS_CRSR = 57 };

// Two select lists (the label of the first at 5, 8, its list at 10, 33) above a table whose
// first cell stands at 8, 41.
const char PAGE[] =
    "<html><head><title>t</title></head><body>"
    "<form><p><select title=\"UNIT\"><option>DSP 1</option><option>DSP 2</option><option>DSP 3</option></select>"
    "<select title=\"RATE\"><option>SLOW</option><option>FAST</option></select></p></form>"
    "<table><tr><td>OIL TEMP</td><td>93</td></tr></table></body></html>";

// The page's select elements in document order.
dom_node* select_of(int n) {
  xhtml_item* it = xhtml_slot_item(&const_cast<diag_view*>(diag_pg_view())->page, static_cast<uint32_t>(n));
  return it ? it->node : nullptr;
}
std::string selected_index(int n) {
  dom_node* s = select_of(n);
  dom_node* a = s && s->attr ? dom_find_attr(XHTML_ID_SELECTED_INDEX, nullptr, s->attr) : nullptr;
  return a && a->text ? a->text : "";
}

TEST_F(DiagTask, StartsRunningAndStartsTheScriptTask) {
  start();
  EXPECT_EQ(kf::proc_status(DIAG_PROC), 5u);
  EXPECT_EQ(cdp_main_ctx()->top->handler, cdp_pg_diag_hndlr);
  EXPECT_EQ(cdp_main_ctx()->tick_ms, 333u) << "the frame notice period";
  bool started = false;
  for (const kf::sent& s : kf::sends())
    started |= s.kind == kf::sent::EVNT && s.to == DIAG_SCR_TASK && (s.bits & CDP_EVNT_START) != 0;
  EXPECT_TRUE(started);
  EXPECT_EQ(diag_rgn(), nullptr) << "no region before the first open";
}

TEST_F(DiagTask, AnOpenThroughTheQueueServesTheFrameUntilTheClose) {
  start();
  open(MFD, 1024, 746);
  const uint8_t* r = diag_rgn();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[CDP_DIAG_READY_OFST], 1);
  EXPECT_EQ(utl_get_le16(r + CDP_DIAG_WND_W_OFST), 1024);
  EXPECT_EQ(utl_get_le16(r + CDP_DIAG_WND_H_OFST), 746);
  EXPECT_GE(notices(), 1u);
  const size_t before = notices();
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_GT(notices(), before) << "redraws notify the requester";
  EXPECT_EQ(kf::smphr_holder(CDP_DIAG_SMPHR), -1);
  uint8_t c[8] = {};
  utl_put_le16(c, DIAG_OP_CLOSE_RQST);
  send(c, sizeof c);
  EXPECT_EQ(r[CDP_DIAG_READY_OFST], 0);
  const size_t closed = notices();
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(notices(), closed) << "no notice after the close";
}

TEST_F(DiagTask, APageOnTheCardIsDrawnIntoTheFrame) {
  card_page(PAGE);
  start();
  open(MFD, 1024, 746);
  tick();
  ASSERT_NE(diag_rgn(), nullptr);
  ASSERT_EQ(diag_pg_view()->page.fld_cnt, 2);
  EXPECT_EQ(px(1000, 700), clr(1)) << "the body's black fill";
  EXPECT_EQ(px(5, 8), clr(15)) << "the label's white box";
  EXPECT_GT(count(8, 41, 200, 70, clr(6)), 20) << "the cell texts in cyan";
  EXPECT_GT(count(10, 15, 120, 35, clr(6)), 20) << "the first list's entry";
  EXPECT_EQ(count(0, 100, 1024, 746, clr(6)), 0) << "nothing below the table";
  EXPECT_EQ(kf::smphr_holder(CDP_DIAG_SMPHR), -1);
}

// The region's picture of the page, turned into a PNG by ImageMagick (palette indexes mapped back
// to the built-in colours, a PPM, convert), equals its reviewed reference by compare -metric AE:
// 0 pixels differ; the same dump with one pixel planted in another built-in colour differs in 1.
// A pixel of no built-in colour is refused.
TEST_F(DiagTask, ARegionDumpTurnedIntoAPngByImageMagickEqualsItsReference) {
  if (!have_tool("convert") || !have_tool("compare")) GTEST_SKIP() << "ImageMagick is needed";
  enum : int { X = 0, Y = 0, W = 320, H = 96, PLANT_X = 300, PLANT_Y = 90 };
  card_page(PAGE);
  start();
  open(MFD, 1024, 746);
  tick();
  const uint8_t* r = diag_rgn();
  ASSERT_NE(r, nullptr);
  std::string err;
  const std::vector<uint8_t> rgb = diag_png::rgb_of(r, X, Y, W, H, &err);
  ASSERT_EQ(err, "");
  const std::string out = std::string(DIAG_OUT_DIR) + "/diag_rgn_page";
  const std::string ref = std::string(DIAG_REF_DIR) + "/diag_rgn_page.png";
  ASSERT_TRUE(diag_png::write_ppm(out + ".ppm", W, H, rgb));
  ASSERT_EQ(diag_png::ppm_to_png(out + ".ppm", out + ".png"), "");
  const char* write_ref = std::getenv("ORL_WRITE_REFERENCE");
  if (write_ref && std::string(write_ref) == "1") {
    ASSERT_EQ(diag_png::ppm_to_png(out + ".ppm", ref), "");
  }
  EXPECT_EQ(diag_png::differing_pixels(ref, out + ".png"), "0") << "drawn: " << out << ".png";

  // One pixel of the body's black fill planted white.
  std::vector<uint8_t> planted(r, r + CDP_DIAG_INTF_SIZE);
  uint8_t* at = planted.data() + CDP_DIAG_FRAME_OFST + PLANT_Y * utl_get_le16(r + CDP_DIAG_WND_PITCH_OFST) + PLANT_X;
  ASSERT_EQ(*at, clr(1)) << "the planted pixel is in the black fill";
  *at = clr(15);
  const std::vector<uint8_t> rgb2 = diag_png::rgb_of(planted.data(), X, Y, W, H, &err);
  ASSERT_EQ(err, "");
  ASSERT_TRUE(diag_png::write_ppm(out + "_planted.ppm", W, H, rgb2));
  ASSERT_EQ(diag_png::ppm_to_png(out + "_planted.ppm", out + "_planted.png"), "");
  EXPECT_EQ(diag_png::differing_pixels(ref, out + "_planted.png"), "1");

  // An index that stands for no built-in colour.
  uint8_t hw = 0;
  while (gdi_clr_rvrs_map[hw] < GDI_CLR_BLTIN) ++hw;
  *at = hw;
  EXPECT_TRUE(diag_png::rgb_of(planted.data(), X, Y, W, H, &err).empty());
  EXPECT_NE(err.find("is no built-in colour"), std::string::npos) << err;
  for (const char* f : {".ppm", ".png", "_planted.ppm", "_planted.png"}) std::remove((out + f).c_str());
}

// Each frame's items are drawn in its own window: the second frame's cell (lime) stands below the
// first frame's (cyan), at the first frame's height of content, and its fill leaves the first
// frame's cell alone.
TEST_F(DiagTask, TheFramesOfAFramesetAreDrawnEachInItsWindow) {
  card_page("<html><frameset rows=\"50%,50%\"><frame src=\"a.htm\"/><frame src=\"b.htm\"/></frameset></html>");
  card_page("<html><head><title>a</title></head><body><table><tr><td>AAAA</td></tr></table></body></html>", "a.htm");
  card_page("td { color: lime; }", "b.css");
  card_page("<html><head><title>b</title><link rel=\"stylesheet\" type=\"text/css\" href=\"b.css\"/></head>"
            "<body><table><tr><td>BBBB</td></tr></table></body></html>",
            "b.htm");
  start();
  open(MFD, 1024, 746);
  tick();
  ASSERT_NE(diag_rgn(), nullptr);
  const xhtml_page& pg = diag_pg_view()->page;
  ASSERT_EQ(pg.frame_cnt, 3) << "the frameset's own document, then its two frames";
  const int split = pg.frames[2].y;
  EXPECT_EQ(pg.frames[1].h, split) << "the first frame ends where the second begins";
  ASSERT_GT(split, 10);
  EXPECT_GT(count(0, 0, 200, split, clr(6)), 20) << "the first frame's cell";
  EXPECT_EQ(count(0, 0, 1024, split, clr(5)), 0) << "nothing of the second frame above it";
  EXPECT_GT(count(0, split, 200, split + 40, clr(5)), 20) << "the second frame's cell in its window";
  EXPECT_EQ(count(0, split + 40, 1024, 746, clr(5)) + count(0, split, 1024, 746, clr(6)), 0);
}

TEST_F(DiagTask, KeysMoveTheSelectionAndTheValueKnobChoosesAnEntry) {
  card_page(PAGE);
  start();
  open(MFD, 1024, 746);
  tick();
  const uint8_t* r = diag_rgn();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[CDP_DIAG_KEY_RES_OFST], DIAG_SEL_NONE);
  // Inside the first list's entry box: cyan text on black, and once selected black on cyan.
  EXPECT_GT(count(12, 20, 60, 32, clr(1)), count(12, 20, 60, 32, clr(6)));
  key(FMS_PRESS, 0);
  EXPECT_EQ(r[CDP_DIAG_KEY_RES_OFST], 0) << "the cursor on the first list";
  EXPECT_GT(count(12, 20, 60, 32, clr(6)), count(12, 20, 60, 32, clr(1))) << "the selected list shows inverse";
  struct step {
    uint16_t code;
    int8_t steps;
    uint8_t sel;
  };
  const step steps[] = {{FMS_CRSR, 1, 1}, {FMS_CRSR, 1, 0}, {FMS_CRSR, -1, 1}, {ENT, 0, 0}, {ENT, 0, 1}};
  for (const step& s : steps) {
    key(s.code, s.steps);
    EXPECT_EQ(r[CDP_DIAG_KEY_RES_OFST], s.sel) << "key " << s.code << " step " << int(s.steps);
  }
  const std::string before(reinterpret_cast<const char*>(r) + CDP_DIAG_FRAME_OFST, 1024 * 60);
  key(FMS_VAL, 1);
  EXPECT_EQ(selected_index(1), "1") << "the second list chose FAST";
  EXPECT_EQ(selected_index(0), "");
  const std::string after(reinterpret_cast<const char*>(r) + CDP_DIAG_FRAME_OFST, 1024 * 60);
  EXPECT_NE(before, after) << "the chosen entry is drawn";
  key(FMS_VAL, 5);
  EXPECT_EQ(selected_index(1), "1") << "the last entry stays chosen";
  key(FMS_CRSR, 1);
  key(FMS_VAL, 1);
  EXPECT_EQ(selected_index(0), "1") << "one step, one entry on";
  key(FMS_VAL, -3);
  EXPECT_EQ(selected_index(0), "0") << "the first entry stays chosen";
  cdp_main_ctx()->cur->crsr = 3;
  key(FMS_PRESS, 0);
  EXPECT_EQ(cdp_main_ctx()->cur->crsr, 0x80) << "an edit ended";
  EXPECT_EQ(r[CDP_DIAG_KEY_RES_OFST], 0) << "and nothing else";
  key(FMS_PRESS, 0);
  EXPECT_EQ(r[CDP_DIAG_KEY_RES_OFST], DIAG_SEL_NONE) << "FMS PRESS takes the cursor off";
  key(FMS_CRSR, 1);
  EXPECT_EQ(r[CDP_DIAG_KEY_RES_OFST], DIAG_SEL_NONE) << "no cursor to move";
  key(FMS_PRESS, 0);
  EXPECT_EQ(r[CDP_DIAG_KEY_RES_OFST], 0) << "back on the list it left";
}

// The selection notices of a page that asks for them: each move of the selection with the index
// before and after it, none for a key that leaves the selection where it is; none without the
// page's flag.
TEST_F(DiagTask, APageThatAsksHearsOfEachSelectionMove) {
  card_page(PAGE);
  start();
  open(MFD, 1024, 746);
  tick();
  const auto notices = [] {
    std::vector<std::pair<int, int>> out;
    for (const kf::sent& s : kf::sends())
      if (s.op() == 0x8039 && s.to == DIAG_TASK && s.data.size() >= 12) out.emplace_back(s.data[8], s.data[9]);
    return out;
  };
  key(FMS_PRESS, 0);
  key(FMS_PRESS, 0);
  EXPECT_TRUE(notices().empty()) << "the page did not ask";
  cdp_main_ctx()->cur->app_a[CDP_PAGE_SEL_NTFY] = 1;
  kf::clear_sends();
  for (const auto& k : std::vector<std::pair<uint16_t, int8_t>>{
           {FMS_PRESS, 0}, {FMS_CRSR, 1}, {ENT, 0}, {FMS_VAL, 1}, {FMS_PRESS, 0}})
    key(k.first, k.second);
  EXPECT_EQ(notices(), (std::vector<std::pair<int, int>>{{255, 0}, {0, 1}, {1, 0}, {0, 255}}));
  cdp_main_ctx()->cur->app_a[CDP_PAGE_SEL_NTFY] = 0;
}

TEST(DiagFldTypes, TheBuildsTableHolds38TypesWithItsOwnLabelAndPageItem) {
  const cdp_fld_type_row* rows = diag_fld_type_rows();
  std::set<uint32_t> types;
  for (uint32_t i = 0; i < DIAG_FLD_TYPES; ++i) types.insert(rows[i].type);
  EXPECT_EQ(types.size(), 38u) << "no type twice";
  cdp_fld_type_build(rows, DIAG_FLD_TYPES);
  for (uint32_t t : {50u, 60u, 65u, 84u, 102u}) {
    SCOPED_TRACE(t);
    ASSERT_NE(cdp_fld_type_get(t), nullptr);
    EXPECT_NE(cdp_fld_type_get(t)->handler, nullptr) << "a type the layout makes";
  }
  EXPECT_EQ(cdp_fld_type_get(XHTML_FLD_LABEL)->handler, xhtml_lbl_evnt);
  EXPECT_EQ(cdp_fld_type_get(XHTML_FLD_PAGE)->handler, xhtml_slot_evnt);
  EXPECT_EQ(cdp_fld_type_get(67)->handler, nullptr) << "the map is not part of this build";
}

}  // namespace
