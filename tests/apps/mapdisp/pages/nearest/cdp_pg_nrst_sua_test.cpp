// The NEAREST AIRSPACES page in the multi-function display's task over the proximity task's
// stand-in, a small airport database for the controlling facility and airspace records given by
// the test: at least three rows, the status texts with a time only for the airspaces ahead, the
// vertical limits in metres or feet with flight levels as they stand, and the facility's
// frequencies (greyed without one, FREQUENCY INFORMATION from a row with detail items).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "adb_sua.h"
#include "cdp_fld_list.h"
#include "cdp_fld_struct.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_nrst.h"
#include "cdp_skey.h"
#include "gfx_bm.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "nrst_scrn.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"
#include "res_bank.h"
#include "sys_usr.h"

using mfd::row;

namespace {

// An airspace record as the database answers for it.
struct fake_sua {
  std::string ctrl, name_txt, name;
  uint32_t type = 0;
  uint32_t fclty = 0x3FFFF;
  adb_sua_alts alts{ADB_SUA_MSL, 0, 0, ADB_SUA_MSL, 0, 1000};
};
std::map<uint32_t, fake_sua> g_sua;

const fake_sua* sua_of(uint32_t a) {
  auto it = g_sua.find(a);
  return it == g_sua.end() ? nullptr : &it->second;
}

}  // namespace

// While the test gives no airspace, the database's own readers answer.
extern "C" {
extern std::vector<kf::bytes> g_first;
bool __real_adb_sua_get_ctrl_txt(uint32_t a, char* out, uint8_t* len);
bool __real_adb_sua_get_name_txt(uint32_t a, char* out, uint8_t* len);
uint32_t __real_adb_sua_get_type(uint32_t a);
bool __real_adb_sua_get_name(uint32_t a, uint32_t j, char* out);
bool __real_adb_sua_get_alts(uint32_t a, adb_sua_alts* out);
uint32_t __real_adb_sua_get_ref_wpt(uint32_t a);
bool __wrap_adb_sua_get_ctrl_txt(uint32_t a, char* out, uint8_t* len) {
  if (g_sua.empty()) return __real_adb_sua_get_ctrl_txt(a, out, len);
  const fake_sua* s = sua_of(a);
  strcpy(out, s ? s->ctrl.c_str() : "");
  *len = static_cast<uint8_t>(strlen(out));
  return s != nullptr;
}
bool __wrap_adb_sua_get_name_txt(uint32_t a, char* out, uint8_t* len) {
  if (g_sua.empty()) return __real_adb_sua_get_name_txt(a, out, len);
  const fake_sua* s = sua_of(a);
  strcpy(out, s ? s->name_txt.c_str() : "");
  *len = static_cast<uint8_t>(strlen(out));
  return s != nullptr;
}
uint32_t __wrap_adb_sua_get_type(uint32_t a) {
  if (g_sua.empty()) return __real_adb_sua_get_type(a);
  const fake_sua* s = sua_of(a);
  return s ? s->type : ADB_SUA_NO_TYPE;
}
bool __wrap_adb_sua_get_name(uint32_t a, uint32_t j, char* out) {
  if (g_sua.empty()) return __real_adb_sua_get_name(a, j, out);
  const fake_sua* s = sua_of(a);
  strcpy(out, s && j == s->type ? s->name.c_str() : "");
  return s != nullptr;
}
bool __wrap_adb_sua_get_alts(uint32_t a, adb_sua_alts* out) {
  if (g_sua.empty()) return __real_adb_sua_get_alts(a, out);
  const fake_sua* s = sua_of(a);
  if (s) *out = s->alts;
  return s != nullptr;
}
uint32_t __wrap_adb_sua_get_ref_wpt(uint32_t a) {
  if (g_sua.empty()) return __real_adb_sua_get_ref_wpt(a);
  const fake_sua* s = sua_of(a);
  return s ? s->fclty : 0x3FFFF;
}
}

namespace {

constexpr int32_t DEG = 11930465;
constexpr uint16_t KEY_ENT = 33, KEY_INNER = 56;
constexpr uint32_t NONE = 0x3FFFF;
constexpr uint8_t ALT_FT = 12, ALT_M = 29;

class NrstSua : public MfdTask {
 protected:
  adbt::apt_db db;
  stand_in::prx_rgn prx;
  uint32_t apt = 0, bare_apt = 0;
  uint8_t* pvt = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    pvt_intf_init();
    prx.install();
    mpmf::install();
    g_sua.clear();
    SYS_set_alt_units(ALT_FT);
    adbt::vec b(20 * 2, 0);
    memcpy(b.data(), "ATIS", 4);
    memcpy(b.data() + 20, "TOWER", 5);
    db.section(51, 20, 2, b);
    apt = db.airport(static_cast<int32_t>(0.4 * DEG), 0);
    bare_apt = db.airport(static_cast<int32_t>(0.8 * DEG), 0);
    adbt::freq f0, f1;
    f0.code = 1002, f0.type = 0;
    f1.code = 1005, f1.type = 1;
    f1.ext = {static_cast<uint8_t>(1 | 1 << 5), 90, 180, 0};   // a sector: a row with detail items
    db.detail(apt, {{ADB_LIST_FREQ, adbt::freq_list({f0, f1}, db.sizes)}});
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    kf::set_ms(1000000);   // 1000 s
  }
  void TearDown() override {
    const uint8_t size = 0;
    kf::var_set(12, &size, 1);
    SYS_set_alt_units(ALT_FT);
    g_sua.clear();
    prx_intf_reset_mapping();
    pvt_intf_init();
    MfdTask::TearDown();
  }
  static void drain() {
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
  static void open() {
    cdp_main_goto_page(ctx(), -1, row("NEAREST AIRSPACES"), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row("NEAREST AIRSPACES"));
    ctx()->top->shown = 1;
    drain();
  }
  static cdp_nrst_sua_view view() {
    cdp_nrst_sua_view v{};
    EXPECT_TRUE(cdp_pg_nrst_sua_view_of(ctx()->top, &v));
    return v;
  }
  static void refresh() {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(ctx()->top);
    queue(&m, sizeof m);
    run();
    drain();
  }
  static void skey(uint8_t r) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = 0x805D;
    m.page = cdp_main_page_ref(ctx()->top);
    m.data[0] = r;
    queue(&m, sizeof m);
    run();
    drain();
  }
  static uint8_t skey_state(uint8_t r) {
    ctx()->cur = ctx()->top;
    return cdp_skey_get_state(ctx(), r);
  }
  // The values row r of the alert list shows: its number (-1: none shown), text, status text and
  // time.
  struct shown_row {
    int32_t num;
    std::string txt, sts, time;
  };
  static shown_row alert_row(int32_t r) {
    cdp_fld_list_desc d;
    memcpy(&d, ctx()->top->fld_desc[0], sizeof d);
    alignas(8) uint8_t item[256] = {};
    ctx()->cur = ctx()->top;
    d.fill(ctx(), item, r);
    const auto* g = reinterpret_cast<const cdp_fld_grp_state*>(item);
    shown_row out{};
    const auto* num = static_cast<const cdp_fld_indir_state*>(g->states[0]);
    out.num = -1;
    if (num->desc) memcpy(&out.num, num->state, 4);
    out.txt = static_cast<const char*>(g->states[1]);
    uint16_t id = 0;
    memcpy(&id, g->states[2], 2);
    out.sts = TXT_get_string(id);
    out.time = static_cast<const char*>(g->states[3]);
    return out;
  }
};

TEST_F(NrstSua, AlertRowsShowTheirStatusWithATimeOnlyAheadAndAtLeastThreeRows) {
  g_sua[7] = {"R-2501 NORTH", "", "", 0, NONE, {}};
  prx.set_alerts(1000, {{7, 2, 95}});
  open();
  cdp_nrst_sua_view v = view();
  EXPECT_EQ(v.count, 3) << "one alert fills one of three rows";
  EXPECT_EQ(v.alrt_list.count, 3);
  EXPECT_EQ(v.sel, 7u);
  shown_row r0 = alert_row(0);
  EXPECT_EQ(r0.num, 1);
  EXPECT_EQ(r0.txt, "R-2501 NORTH");
  EXPECT_EQ(r0.sts, "AHEAD");
  EXPECT_EQ(r0.time, "01:35");
  for (int32_t r = 1; r < 3; ++r) {
    const shown_row e = alert_row(r);
    EXPECT_EQ(e.num, -1) << "an empty row shows no number";
    EXPECT_EQ(e.txt, "");
    EXPECT_EQ(e.sts, "");
    EXPECT_EQ(e.time, "");
  }

  // Every status; an unknown status shows a blank text; an entry time already past shows 0.
  const struct {
    uint8_t kind;
    int16_t time;
    const char* sts;
    const char* shown;
  } cases[] = {{0, 30, "INSIDE", ""}, {1, 40, "AHEAD < 2nm", "00:40"}, {2, -5, "AHEAD", "00:00"},
               {3, 50, "WITHIN 2nm", ""}, {9, 60, "", ""}};
  std::vector<stand_in::prx_rgn::alrt> a;
  for (uint32_t i = 0; i < 5; ++i) {
    g_sua[10 + i] = {"AREA " + std::to_string(i), "", "", 0, NONE, {}};
    a.push_back({10 + i, cases[i].kind, cases[i].time});
  }
  prx.set_alerts(1000, a);
  refresh();
  v = view();
  ASSERT_EQ(v.count, 5);
  for (int32_t i = 0; i < 5; ++i) {
    const shown_row s = alert_row(i);
    EXPECT_EQ(s.txt, "AREA " + std::to_string(i)) << i;
    EXPECT_EQ(s.sts, cases[i].sts) << i;
    EXPECT_EQ(s.time, cases[i].shown) << i;
  }

  // Without a position solution: three empty rows and no airspace.
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_NO_SOLN);
  refresh();
  v = view();
  EXPECT_EQ(v.count, 3);
  EXPECT_EQ(v.sel, NONE);
  EXPECT_EQ(std::string(v.name1), "___");
  EXPECT_EQ(std::string(v.ceil_txt), "______\x80");
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(alert_row(r).num, -1) << r;
    EXPECT_EQ(alert_row(r).txt, "") << r;
  }
}

TEST_F(NrstSua, LimitsShowInTheAltitudeUnitWithFlightLevelsAsTheyStandCeilingFirst) {
  const struct {
    uint8_t units;
    adb_sua_alts alts;
    const char *ceil, *flr;
  } cases[] = {
      {ALT_FT, {ADB_SUA_MSL, 0, 1000.0f, ADB_SUA_MSL, 0, 3048.0f}, "10000\x80 msl", "3281\x80 msl"},
      {ALT_M, {ADB_SUA_AGL, 0, 457.2f, ADB_SUA_MSL, 0, 3048.0f}, "3048\x87 msl", "457\x87 agl"},
      {ALT_FT, {ADB_SUA_SFC, 0, 0.0f, ADB_SUA_MSL, 1, 5486.4f}, "FL180", "SFC"},
      {ALT_M, {ADB_SUA_MSL, 1, 5486.4f, ADB_SUA_UNLTD, 0, 1e25f}, "UNLTD", "FL180"},
      {ALT_FT, {ADB_SUA_MSL, 1, 1e25f, ADB_SUA_MSL, 0, 3048.0f}, "10000\x80 msl", "FL___"},
  };
  char uname[16] = {};
  ASSERT_TRUE(ADB_get_sua_alt_uname(ADB_SUA_SFC, uname));
  const std::string sfc = uname;
  ASSERT_TRUE(ADB_get_sua_alt_uname(ADB_SUA_UNLTD, uname));
  const std::string unltd = uname;
  for (const auto& c : cases) {
    SYS_set_alt_units(c.units);
    g_sua.clear();
    g_sua[3] = {"CTRL", "R-4001A", "RESTRICTED", 1, NONE, c.alts};
    prx.set_alerts(1000, {{3, 0, 0}});
    open();
    const cdp_nrst_sua_view v = view();
    ASSERT_EQ(v.sel, 3u);
    EXPECT_EQ(std::string(v.name1), "RESTRICTED");
    EXPECT_EQ(std::string(v.name2), "R-4001A");
    auto want = [&](const char* w) { return std::string(w) == "SFC" ? sfc : std::string(w) == "UNLTD" ? unltd : w; };
    EXPECT_EQ(std::string(v.ceil_txt), want(c.ceil)) << c.ceil;
    EXPECT_EQ(std::string(v.flr_txt), want(c.flr)) << c.flr;
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(NrstSua, TheFacilityFrequenciesOpenFrequencyInformationAndAreGreyedWithoutAFacility) {
  g_sua[1] = {"WITH TOWER", "", "", 0, apt, {}};
  g_sua[2] = {"NO FREQS", "", "", 0, bare_apt, {}};
  prx.set_alerts(1000, {{1, 0, 0}, {2, 3, 0}});
  open();
  cdp_nrst_sua_view v = view();
  ASSERT_EQ(v.fclty, apt);
  ASSERT_EQ(v.freq_total, 2);
  EXPECT_EQ(skey_state(51), 0);
  skey(51);
  ASSERT_EQ(ctx()->top->fld_sel, 1) << "FREQ puts the cursor on the frequencies";
  // Row 0 is a plain frequency; row 1 has a sector.
  g_first.clear();
  key(KEY_ENT);
  drain();
  EXPECT_EQ(stack().size(), 1u);
  key(KEY_INNER);
  drain();
  ASSERT_EQ(view().freq_list.crsr, 1);
  g_first.clear();
  key(KEY_ENT);
  ASSERT_EQ(stack().size(), 2u);
  EXPECT_EQ(stack().back(), row("FREQUENCY INFORMATION"));
  const kf::bytes* rq = nullptr;
  for (const kf::bytes& b : g_first)
    if (b.size() >= 16 && (b[0] | b[1] << 8) == CDP_OP_FREQ_INFO) rq = &b;
  ASSERT_NE(rq, nullptr);
  EXPECT_EQ((*rq)[8], 1) << "the frequency row";
  uint32_t got = 0;
  memcpy(&got, rq->data() + 12, 4);
  EXPECT_EQ(got, apt);
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  drain();
  EXPECT_EQ(view().freq_pend, 0);

  // The airspace under the cursor becomes one whose facility has no frequency: FREQ greyed, the
  // cursor leaves the list.
  prx.set_alerts(1000, {{2, 3, 0}, {1, 0, 0}});
  skey(50);
  refresh();
  v = view();
  EXPECT_EQ(v.sel, 2u);
  EXPECT_EQ(v.freq_total, 0);
  EXPECT_EQ(skey_state(51), 1);
  EXPECT_EQ(ctx()->top->fld_flags[1], 2);
  ASSERT_EQ(ctx()->top->fld_sel, 0) << "ALERTS put the cursor on the alerts";
  ctx()->top->fld_sel = 1;
  refresh();
  EXPECT_EQ(ctx()->top->fld_sel, CDP_FLD_NONE);
}

// The narrower builds lay the page out for their 745-column window: a facility with more
// frequencies than the list shows fills its 8 or 9 rows inside the FREQUENCIES box, and the alert
// rows (their texts of the widest letters in two lines, the status and a time) stay inside theirs:
// nothing of the page is drawn between or below the four boxes nor right of their right edge,
// which is whole wherever the left one is.
TEST_F(NrstSua, TheNarrowerBuildsHoldEveryRowInsideItsBoxAndTheBoxesInTheWindow) {
  using namespace nrst_scrn;
  const uint32_t busy = db.airport(static_cast<int32_t>(0.6 * DEG), 0);
  std::vector<adbt::freq> fs(12);
  for (size_t i = 0; i < fs.size(); ++i) {
    fs[i].code = static_cast<uint16_t>(1002 + 7 * i);
    fs[i].type = i % 2;
  }
  db.detail(busy, {{ADB_LIST_FREQ, adbt::freq_list(fs, db.sizes)}});
  kf::rgn_set(ADB_RGN, db.done());
  adb_init_hdr_cache();
  adb_hdr_start();
  for (uint32_t i = 1; i <= 4; ++i)
    g_sua[i] = {std::string(40, 'W'), "DEMO RESTRICTED AREA", "RESTRICTED", 1, busy, {}};
  prx.set_alerts(1000, {{1, 1, 3599}, {2, 2, 600}, {3, 3, 0}, {4, 0, 0}});
  for (uint8_t s = 1; s < BUILDS; ++s) {
    SCOPED_TRACE("build " + std::to_string(s));
    kf::var_set(12, &s, 1);
    open();
    ASSERT_EQ(view().freq_total, 12);
    const GFX_bm* scr = cdp_main_screen();
    // The screen of the test double is 686 rows high: of the larger build's 714 its top part.
    const int32_t wnd_h = std::min<int32_t>(scr->height, s == 1 ? 686 : 714), left = BOX_END_X[s] - 243,
                  right = BOX_END_X[s];
    const uint8_t page_fill = px(s, left - 3, 2);
    // The page's frame lines are no box; the lower three boxes stand so close that their title
    // tabs join them into one band.
    const std::vector<std::pair<int32_t, int32_t>> boxes = nrst_scrn::box_rows(s, left);
    ASSERT_GE(boxes.size(), 2u);
    int broken = 0, outside = 0, between = 0;
    for (const auto& b : boxes)
      for (int32_t y = b.first + 12; y <= b.second; ++y) broken += px(s, right, y) != px(s, left, y);
    for (int32_t y = 2; y < wnd_h - 2; ++y)
      for (int32_t x = right + 1; x < 745 - 2; ++x) outside += px(s, x, y) != page_fill;
    for (size_t i = 1; i < boxes.size(); ++i)
      for (int32_t y = boxes[i - 1].second + 1; y < boxes[i].first; ++y)
        for (int32_t x = left; x <= right; ++x) between += px(s, x, y) != page_fill;
    for (int32_t y = boxes.back().second + 1; y < wnd_h - 3; ++y)
      for (int32_t x = left; x <= right; ++x) between += px(s, x, y) != page_fill;
    EXPECT_EQ(broken, 0) << "the boxes' right edge is broken";
    EXPECT_EQ(outside, 0) << "something is drawn right of the boxes";
    EXPECT_EQ(between, 0) << "a list runs past its box";
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

// The airspace's two name lines stay inside the AIRSPACE, AGENCY box in every build: a long name
// takes a smaller size ("MILITARY OPERATIONS AREA" needs 274 columns of the large panel's 250), and
// one no size holds is cut at the box; a name that fits keeps the panel's size and shows whole.
TEST_F(NrstSua, TheNameLinesStayInsideTheirBoxInEveryBuild) {
  using namespace nrst_scrn;
  constexpr int32_t BOX_Y[BUILDS] = {302, 247, 247}, NAME_Y[BUILDS] = {332, 277, 277};
  const struct {
    const char *type_name, *name;
    bool whole;
  } cases[] = {{"MILITARY OPERATIONS AREA", "MMMMMMMMMMMMMMMMMMMM", true},
               {"WWWWWWWWWWWWWWWWWWWWWWWWW", "DEMO RESTRICTED AREA", false},
               {"RESTRICTED", "R-4001A", true}};
  for (uint8_t s = 0; s < BUILDS; ++s)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.type_name) + ", build " + std::to_string(s));
      g_sua.clear();
      g_sua[3] = {"CTRL", c.name, c.type_name, 1, NONE, {}};
      prx.set_alerts(1000, {{3, 0, 0}});
      kf::var_set(12, &s, 1);
      open();
      const cdp_nrst_sua_view v = view();
      ASSERT_EQ(v.sel, 3u);
      EXPECT_EQ(std::string(v.name2), c.name) << "the second line is whole";
      if (c.whole) {
        EXPECT_EQ(std::string(v.name1), c.type_name) << "the first line is whole";
      }
      const int32_t right = BOX_END_X[s], left = right - (s == 0 ? 270 : 243);
      int broken = 0, at_edge = 0, outside = 0;
      for (int32_t y = BOX_Y[s] + 12; y < BOX_Y[s] + 72; ++y) {
        broken += px(s, right, y) != px(s, left, y);
        at_edge += px(s, right - 1, y) != px(s, right - 2, BOX_Y[s] + 14);
        for (int32_t x = right + 1; x < right + 5; ++x) outside += px(s, x, y) != px(s, x, BOX_Y[s] - 4);
      }
      EXPECT_EQ(broken, 0) << "the box's right edge is broken";
      EXPECT_EQ(at_edge, 0) << "a name reaches the box's right edge";
      EXPECT_EQ(outside, 0) << "a name runs past the box";
      EXPECT_GT(ink_in(s, PANEL_X[s], PANEL_X[s] + 100, NAME_Y[s] - 20, NAME_Y[s] + 4), 20) << "no first line";
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
}

// The facility's frequencies end at their place left of the scroll bar's strip in every build,
// and the flag character of the second stands whole just before it.
TEST_F(NrstSua, TheFrequenciesEndAtTheirPlaceWithTheFlagBeforeThemInEveryBuild) {
  using namespace nrst_scrn;
  g_sua[1] = {"WITH TOWER", "", "", 0, apt, {}};
  prx.set_alerts(1000, {{1, 0, 0}});
  constexpr int32_t END_X[BUILDS] = {239, 222, 222}, ROW_H[BUILDS] = {30, 25, 25}, LIST_Y[BUILDS] = {542, 452, 452};
  // Where a row's flag may start: right of its marker.
  constexpr int32_t FLAG_FROM = 150;
  for (uint8_t s = 0; s < BUILDS; ++s) {
    SCOPED_TRACE("build " + std::to_string(s));
    kf::var_set(12, &s, 1);
    open();
    drain();
    ASSERT_EQ(view().freq_total, 2);
    const int32_t h = ROW_H[s], px0 = PANEL_X[s], y0 = LIST_Y[s];
    for (int32_t r = 0; r < 2; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const int32_t end = last_ink_x(s, px0 + 100, y0 + r * h, y0 + (r + 1) * h);
      EXPECT_LE(end, px0 + END_X[s]);
      EXPECT_GE(end, px0 + END_X[s] - 6) << "the frequency does not end at its place";
    }
    const int32_t freq_x = first_ink_x(s, px0 + FLAG_FROM, y0, y0 + h);
    ASSERT_GT(freq_x, px0 + FLAG_FROM);
    EXPECT_GT(ink_in(s, px0 + FLAG_FROM, freq_x - 2, y0 + h, y0 + 2 * h), 8) << "no flag before the frequency";
    EXPECT_EQ(ink_in(s, freq_x - 2, freq_x, y0 + h, y0 + 2 * h), 0) << "the flag touches the frequency";
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

}  // namespace
