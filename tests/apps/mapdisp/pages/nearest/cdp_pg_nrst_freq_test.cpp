// The NEAREST FREQUENCIES page in the multi-function display's task with the nearest ARTCC and
// FSS sites and the weather frequency sources given by the test, over a small airport database:
// the automatic window (the first of ARTCC, FSS and weather with entries), the weather list's
// least row count by build, a window chosen from the menu taking the cursor at the next update,
// the chosen centre's name, frequencies with their flag glyphs, course and distance, and the
// frequency rows' members standing side by side in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adb_apt_img.h"
#include "adb_freq_site.h"
#include "adb_hdr.h"
#include "cdp_fld_list.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_nrst.h"
#include "cdp_skey.h"
#include "gfx_bm.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "nrst_scrn.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "pvt_intf.h"

using mfd::row;

namespace {

// A communication site as the test gives it: name, position (degrees) and frequencies with their
// flag codes and, for a flight service station, a short text.
struct fake_site {
  std::string name;
  double lat = 0, lon = 0;
  std::vector<std::pair<uint32_t, uint8_t>> freqs;
  std::string txt;
};
bool g_on = false;
std::vector<fake_site> g_artcc, g_fss;
std::vector<std::pair<uint32_t, uint8_t>> g_wx;   // airport or VOR id, frequency index

int16_t semi16(double deg) { return static_cast<int16_t>(std::lround(deg / 180.0 * 32768.0)); }
const fake_site* site_of(const std::vector<fake_site>& v, uint32_t s) { return s < v.size() ? &v[s] : nullptr; }

}  // namespace

// While the test gives no sites, the proximity and database clients answer.
extern "C" {
void __real_prx_intf_get_nrst_sites(prx_sites* out);
void __real_prx_intf_get_nrst_sites2(prx_sites2* out);
void __real_prx_intf_get_nrst_freq_srcs(prx_freq_srcs* out);
bool __real_adb_freq_site_get_name(uint32_t i, char* out, uint8_t* len);
uint32_t __real_adb_freq_site_get_freq_cnt(uint32_t site);
bool __real_adb_freq_site_get_freq(uint32_t site, uint32_t j, adb_site_freq* out);
bool __real_adb_freq_site_get_posn(uint32_t site, int16_t* lat, int16_t* lon);
bool __real_adb_freq_site2_get_name(uint32_t site, char* out, uint8_t* len);
uint32_t __real_adb_freq_site2_get_freq_cnt(uint32_t site);
bool __real_adb_freq_site2_get_freq(uint32_t site, uint32_t k, adb_site2_freq* out);
bool __real_adb_freq_site2_get_posn(uint32_t site, int16_t* lat, int16_t* lon);

// ARTCC i has name record 100 + i and frequency site i.
void __wrap_prx_intf_get_nrst_sites(prx_sites* out) {
  if (!g_on) return __real_prx_intf_get_nrst_sites(out);
  out->count = static_cast<int32_t>(g_artcc.size());
  for (int16_t i = 0; i < 5; ++i) {
    out->value[i] = i < out->count ? int16_t(100 + i) : int16_t(-1);
    out->site[i] = i < out->count ? i : int16_t(-1);
  }
}
void __wrap_prx_intf_get_nrst_sites2(prx_sites2* out) {
  if (!g_on) return __real_prx_intf_get_nrst_sites2(out);
  out->count = static_cast<int16_t>(g_fss.size());
  for (int16_t i = 0; i < 5; ++i) out->site[i] = i < out->count ? i : int16_t(-1);
}
void __wrap_prx_intf_get_nrst_freq_srcs(prx_freq_srcs* out) {
  if (!g_on) return __real_prx_intf_get_nrst_freq_srcs(out);
  out->count = static_cast<int32_t>(g_wx.size());
  for (uint32_t i = 0; i < 25; ++i) {
    out->id[i] = i < g_wx.size() ? g_wx[i].first : 0x3FFFF;
    out->entry[i] = i < g_wx.size() ? g_wx[i].second : 0;
  }
}
bool __wrap_adb_freq_site_get_name(uint32_t i, char* out, uint8_t* len) {
  if (!g_on) return __real_adb_freq_site_get_name(i, out, len);
  const fake_site* s = i >= 100 ? site_of(g_artcc, i - 100) : nullptr;
  strcpy(out, s ? s->name.c_str() : "");
  *len = static_cast<uint8_t>(strlen(out));
  return s != nullptr;
}
uint32_t __wrap_adb_freq_site_get_freq_cnt(uint32_t site) {
  if (!g_on) return __real_adb_freq_site_get_freq_cnt(site);
  const fake_site* s = site_of(g_artcc, site);
  return s ? static_cast<uint32_t>(s->freqs.size()) : 0;
}
bool __wrap_adb_freq_site_get_freq(uint32_t site, uint32_t j, adb_site_freq* out) {
  if (!g_on) return __real_adb_freq_site_get_freq(site, j, out);
  const fake_site* s = site_of(g_artcc, site);
  if (!s || j >= s->freqs.size()) return false;
  *out = {s->freqs[j].first, s->freqs[j].second, 0};
  return true;
}
bool __wrap_adb_freq_site_get_posn(uint32_t site, int16_t* lat, int16_t* lon) {
  if (!g_on) return __real_adb_freq_site_get_posn(site, lat, lon);
  const fake_site* s = site_of(g_artcc, site);
  *lat = s ? semi16(s->lat) : int16_t(0x7FFF);
  *lon = s ? semi16(s->lon) : int16_t(0x7FFF);
  return s != nullptr;
}
bool __wrap_adb_freq_site2_get_name(uint32_t site, char* out, uint8_t* len) {
  if (!g_on) return __real_adb_freq_site2_get_name(site, out, len);
  const fake_site* s = site_of(g_fss, site);
  strcpy(out, s ? s->name.c_str() : "");
  *len = static_cast<uint8_t>(strlen(out));
  return s != nullptr;
}
uint32_t __wrap_adb_freq_site2_get_freq_cnt(uint32_t site) {
  if (!g_on) return __real_adb_freq_site2_get_freq_cnt(site);
  const fake_site* s = site_of(g_fss, site);
  return s ? static_cast<uint32_t>(s->freqs.size()) : 0;
}
bool __wrap_adb_freq_site2_get_freq(uint32_t site, uint32_t k, adb_site2_freq* out) {
  if (!g_on) return __real_adb_freq_site2_get_freq(site, k, out);
  const fake_site* s = site_of(g_fss, site);
  if (!s || k >= s->freqs.size()) return false;
  memset(out, 0, sizeof *out);
  out->freq = s->freqs[k].first;
  out->e1 = s->freqs[k].second;
  out->has_ident = !s->txt.empty();
  strcpy(out->ident, s->txt.empty() ? "______" : s->txt.c_str());
  return true;
}
bool __wrap_adb_freq_site2_get_posn(uint32_t site, int16_t* lat, int16_t* lon) {
  if (!g_on) return __real_adb_freq_site2_get_posn(site, lat, lon);
  const fake_site* s = site_of(g_fss, site);
  *lat = s ? semi16(s->lat) : int16_t(0x7FFF);
  *lon = s ? semi16(s->lon) : int16_t(0x7FFF);
  return s != nullptr;
}
}

namespace {

constexpr int32_t DEG = 11930465;
constexpr uint32_t NONE = 0x3FFFF;
constexpr uint8_t FLD_NONE = 0xFF;
constexpr uint16_t KEY_FMS = 40;

class NrstFreq : public MfdTask {
 protected:
  adbt::apt_db db;
  stand_in::prx_rgn prx;
  uint32_t apt = 0;
  uint8_t* pvt = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    pvt_intf_init();
    prx.install();
    mpmf::install();
    g_on = true;
    g_artcc.clear();
    g_fss.clear();
    g_wx.clear();
    adbt::vec b(20 * 2, 0);
    memcpy(b.data(), "ATIS", 4);
    memcpy(b.data() + 20, "AWOS-3", 6);
    db.section(51, 20, 2, b);
    apt = db.airport(static_cast<int32_t>(0.4 * DEG), 0);
    adbt::freq f0, f1;
    f0.code = 1002, f0.type = 1, f0.f4 = true;
    f1.code = 1005, f1.type = 0, f1.f4 = true;
    db.detail(apt, {{ADB_LIST_FREQ, adbt::freq_list({f0, f1}, db.sizes)}});
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  }
  void TearDown() override {
    const uint8_t s = 0;
    kf::var_set(12, &s, 1);
    g_on = false;
    prx_intf_reset_mapping();
    pvt_intf_init();
    MfdTask::TearDown();
  }
  static void drain() {
    for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  }
  static void open() {
    cdp_main_goto_page(ctx(), -1, row("NEAREST FREQUENCIES"), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row("NEAREST FREQUENCIES"));
    ctx()->top->shown = 1;
    drain();
  }
  static void close() {
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    drain();
  }
  static cdp_nrst_freq_view view() {
    cdp_nrst_freq_view v{};
    EXPECT_TRUE(cdp_pg_nrst_freq_view_of(ctx()->top, &v));
    return v;
  }
  static void send(uint16_t op, uint16_t arg) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    memcpy(m.data, &arg, 2);
    queue(&m, sizeof m);
    run();
    drain();
  }
  static void refresh() { send(CDP_OP_UPDATE, 0); }
  static uint8_t skey_state(uint8_t r) {
    ctx()->cur = ctx()->top;
    return cdp_skey_get_state(ctx(), r);
  }
  // The member states of row r of main field f, as its list fills them.
  static const cdp_fld_grp_state* list_row(uint8_t f, int32_t r, uint8_t* item) {
    cdp_fld_list_desc d;
    memcpy(&d, ctx()->top->fld_desc[f], sizeof d);
    ctx()->cur = ctx()->top;
    d.fill(ctx(), item, r);
    return reinterpret_cast<const cdp_fld_grp_state*>(item);
  }
  // The boxes of the members of main field f's rows, left to right, as the members measure them.
  static std::vector<std::pair<int16_t, int16_t>> row_member_boxes(uint8_t f) {
    cdp_fld_list_desc l;
    memcpy(&l, ctx()->top->fld_desc[f], sizeof l);
    cdp_fld_grp_desc g;
    memcpy(&g, l.item, sizeof g);
    std::vector<std::pair<int16_t, int16_t>> boxes;
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = CDP_FLD_EV_MEASURE;
    ctx()->cur = ctx()->top;
    const void* d = g.list;
    const uint32_t* pos = nullptr;
    const void* next = nullptr;
    for (int i = 0; i < 8 && cdp_fld_utl_next_desc(d, &pos, &next); ++i, d = next) {
      // The list is packed: its type word and place are read into aligned copies.
      uint32_t type = 0, at = 0;
      memcpy(&type, d, sizeof type);
      memcpy(&at, pos, sizeof at);
      const cdp_fld_type_ent* t = cdp_fld_type_get(type);
      if (!t || !t->handler) break;
      memset(ctx()->fld_extent, 0, sizeof ctx()->fld_extent);
      t->handler(ctx(), d, &at, nullptr, &m);
      boxes.emplace_back(ctx()->fld_extent[0], ctx()->fld_extent[2]);
    }
    return boxes;
  }
};

TEST_F(NrstFreq, TheAutomaticWindowIsTheFirstOfArtccFssAndWeatherWithEntries) {
  const struct {
    bool fix;
    size_t artcc, fss;
    uint8_t wnd, mode;
    uint8_t skeys[3];
  } cases[] = {
      {true, 2, 1, 0, 1, {0, 0, 0}},
      {true, 0, 3, 1, 2, {1, 0, 0}},
      {true, 0, 0, 2, 3, {1, 1, 0}},
      {false, 2, 2, 2, 3, {1, 1, 0}},   // without a position solution only the weather list
  };
  for (const auto& c : cases) {
    kf::put_u16(pvt, PVT_OFS_FIX, c.fix ? PVT_THREE_D : PVT_NO_SOLN);
    g_artcc.assign(c.artcc, {"CENTER", 1, 0, {{132450, 0}}, ""});
    g_fss.assign(c.fss, {"RADIO", 0, 1, {{122200, 0}}, ""});
    open();
    const cdp_nrst_freq_view v = view();
    const std::string at = std::to_string(c.artcc) + "/" + std::to_string(c.fss) + (c.fix ? "" : " no fix");
    EXPECT_EQ(v.wnd, c.wnd) << at;
    EXPECT_EQ(v.mode, c.mode) << at;
    EXPECT_EQ(v.autom, 1) << at;
    for (uint8_t k = 0; k < 3; ++k) {
      EXPECT_EQ(skey_state(uint8_t(50 + k)), c.skeys[k]) << at << " softkey " << int{k};
      EXPECT_EQ(v.menu_flags[k], c.skeys[k] == 0 ? 3 : 2) << at << " menu item " << int{k};
    }
    // Only the chosen window's fields take the cursor.
    const uint8_t* fl = ctx()->top->fld_flags;
    EXPECT_EQ(fl[0] == 3, c.wnd == 0) << at;
    EXPECT_EQ(fl[2] == 3, c.wnd == 1) << at;
    EXPECT_EQ(fl[4] == 3, c.wnd == 2) << at;
    EXPECT_EQ(v.artcc_idx, c.fix && c.artcc ? 1 : 0) << at;
    close();
  }
}

TEST_F(NrstFreq, TheWeatherListHasAtLeast8Or13Or14RowsByBuild) {
  g_wx = {{apt, 0}, {apt, 1}, {0x12345, 0}};
  const uint16_t least[3] = {8, 13, 14};
  for (uint8_t s = 0; s < 3; ++s) {
    kf::var_set(12, &s, 1);
    open();
    EXPECT_EQ(view().wx_rows, least[s]) << int{s};
    EXPECT_EQ(view().wx_list.count, least[s]) << int{s};
    EXPECT_EQ(view().wx.count, 3u);
    close();
  }
  const uint8_t s0 = 0;
  kf::var_set(12, &s0, 1);
  open();
  // An airport's rows: its identifier, the first four characters of the frequency's name and the
  // frequency; an id that is neither airport nor VOR: no frequency and "____"; beyond: empty, no
  // item for the list to draw or to put the cursor on.
  alignas(8) uint8_t item[256] = {};
  {
    cdp_fld_list_desc d;
    memcpy(&d, ctx()->top->fld_desc[4], sizeof d);
    ctx()->cur = ctx()->top;
    for (int32_t r = 0; r < 8; ++r) EXPECT_EQ(d.fill(ctx(), item, r), r < 3 ? 1 : 0) << r;
  }
  const struct {
    int32_t r;
    uint32_t id;
    const char* name;
    bool has_freq;
  } rows[] = {{0, apt, "AWOS", true}, {1, apt, "ATIS", true}, {2, 0x12345, "____", false}, {5, NONE, "", false}};
  for (const auto& c : rows) {
    const cdp_fld_grp_state* g = list_row(4, c.r, item);
    uint32_t id = 0, freq = 0;
    memcpy(&id, g->states[0], 4);
    memcpy(&freq, g->states[2], 4);
    EXPECT_EQ(id, c.id) << c.r;
    EXPECT_EQ(std::string(static_cast<const char*>(g->states[1])), c.name) << c.r;
    if (c.has_freq) {
      EXPECT_NE(freq, 0u) << c.r;
      EXPECT_NE(freq, 0xFFFFu) << c.r;
    } else {
      EXPECT_TRUE(freq == 0 || freq == 0xFFFF) << c.r;
    }
  }
  // More entries than the least count: as many rows as entries.
  g_wx.assign(20, {apt, 0});
  refresh();
  EXPECT_EQ(view().wx_rows, 20);
}

TEST_F(NrstFreq, AWindowChosenFromTheMenuTakesTheCursorAtTheNextUpdate) {
  g_artcc.assign(1, {"CENTER", 1, 0, {{132450, 0}}, ""});
  g_fss.assign(1, {"RADIO", 0, 1, {{122200, 0}}, ""});
  open();
  ASSERT_EQ(view().wnd, 0);
  send(0x804D, 1);   // "Select FSS Window"
  EXPECT_EQ(ctx()->top->fld_sel, FLD_NONE) << "not at once";
  EXPECT_EQ(view().wnd_pend, 1);
  refresh();
  EXPECT_EQ(view().wnd_pend, 0);
  EXPECT_EQ(ctx()->top->fld_sel, 2);
  EXPECT_EQ(view().wnd, 1);
  EXPECT_EQ(view().mode, 2);
  EXPECT_EQ(view().autom, 0) << "the cursor is the pilot's now";
  EXPECT_EQ(ctx()->top->fld_flags[0], 2) << "the ARTCC window takes no cursor";
  // The WX softkey.
  send(0x805D, 52);
  EXPECT_EQ(ctx()->top->fld_sel, 2);
  refresh();
  EXPECT_EQ(ctx()->top->fld_sel, 4);
  EXPECT_EQ(view().mode, 3);
}

// Without a position the weather list is empty but takes the cursor: its first row shows the
// cursor, which the FMS press takes off again, leaving the row blank.
TEST_F(NrstFreq, TheCursorInTheEmptyWeatherListShowsOnItsFirstRow) {
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_NO_SOLN);
  ctx()->focus_val = 2;   // the cursor's lit phase
  open();
  ASSERT_EQ(view().wx.count, 0u);
  const auto row0_ink = [] { return nrst_scrn::ink_in(0, 604, 760, 398, 428); };
  EXPECT_EQ(row0_ink(), 0) << "the empty list's rows are blank";
  send(0x804D, 2);   // "Select WX Window"
  refresh();
  ASSERT_EQ(ctx()->top->fld_sel, 4);
  EXPECT_GT(row0_ink(), 400) << "the cursor on the empty list is not drawn";
  EXPECT_EQ(nrst_scrn::ink_in(0, 604, 760, 428, 398 + 8 * 30), 0) << "only the first row shows it";
  ctx()->top->fld_sel = FLD_NONE;   // the FMS press, as the display's main takes it
  refresh();
  EXPECT_EQ(row0_ink(), 0) << "the cursor stays drawn after it left";
  ctx()->focus_val = 0;
}

TEST_F(NrstFreq, TheChosenCentreShowsItsNameFrequenciesFlagsCourseAndDistance) {
  g_artcc = {{"NEAR CENTER", 1, 0, {{132450, 0}, {124500, 1}, {120100, 2}}, ""},
             {"FAR CENTER", 0, 2, {{128000, 0}}, ""},
             {"FARTHEST", 3, 3, {}, ""}};
  g_fss = {{"COUNTY RADIO", 0, -1, {{122200, 1}, {122100, 0}}, "RCO"}};
  open();
  cdp_nrst_freq_view v = view();
  EXPECT_EQ(std::string(v.artcc_name), "NEAR CENTER");
  EXPECT_EQ(v.artcc_freqs, 3u);
  EXPECT_EQ(v.artcc_list.count, 3);
  EXPECT_NEAR(v.artcc_dst, 110574.0, 600.0) << "one degree north";
  EXPECT_NEAR(std::remainder(v.artcc_crs, 2 * M_PI), 0.0, 0.01);
  EXPECT_EQ(std::string(v.fss_name), "COUNTY RADIO");
  EXPECT_NEAR(v.fss_dst, 111320.0, 600.0) << "one degree west";
  EXPECT_NEAR(std::remainder(v.fss_crs - 1.5 * M_PI, 2 * M_PI), 0.0, 0.01);
  EXPECT_EQ(v.fc.artcc_cnt, 3u);
  EXPECT_EQ(v.fc.artcc_name_sel, 100);
  EXPECT_EQ(v.fc.artcc_site_sel, 0);
  alignas(8) uint8_t item[256] = {};
  const char glyph[3] = {' ', '\xAA', '\xA9'};
  for (int32_t r = 0; r < 3; ++r) {
    const cdp_fld_grp_state* g = list_row(1, r, item);
    uint32_t f = 0;
    memcpy(&f, g->states[0], 4);
    EXPECT_EQ(f, g_artcc[0].freqs[r].first) << r;
    EXPECT_EQ(static_cast<const char*>(g->states[1])[0], glyph[r]) << r;
  }
  const cdp_fld_grp_state* g = list_row(3, 0, item);
  EXPECT_EQ(static_cast<const char*>(g->states[1])[0], '\xAA');
  EXPECT_EQ(std::string(static_cast<const char*>(g->states[2])), "RCO");

  // The selector's index is the page's and is held to the count: the third centre, then only two.
  ctx()->cur = ctx()->top;
  *static_cast<int32_t*>(ctx()->top->fld_state[0]) = 3;
  refresh();
  v = view();
  EXPECT_EQ(v.artcc_idx, 3);
  EXPECT_EQ(std::string(v.artcc_name), "FARTHEST");
  EXPECT_EQ(v.artcc_freqs, 0u);
  EXPECT_EQ(ctx()->top->fld_flags[1], 2) << "no frequencies: the list takes no cursor";
  g_artcc.pop_back();
  refresh();
  EXPECT_EQ(view().artcc_idx, 2);
  EXPECT_EQ(std::string(view().artcc_name), "FAR CENTER");
}

// The narrower builds lay the page out for their 745-column window: the chosen centre's and
// station's names (of the widest letters, in two lines), their course, distance and frequency
// rows with flags and the station's text, and a weather list with more entries than rows, each
// inside its box: nothing of the page is drawn between or below the three boxes nor right of
// their right edge, which is whole wherever the left one is; a column stays free inside that
// edge.
TEST_F(NrstFreq, TheNarrowerBuildsHoldEveryRowInsideItsBoxAndTheBoxesInTheWindow) {
  using namespace nrst_scrn;
  g_artcc = {{std::string(20, 'W'), 1.9, 0, {{132450, 0}, {124500, 1}, {120100, 2}}, ""}};
  g_fss = {{std::string(20, 'M'), 0, -1.9, {{122200, 1}, {122100, 2}}, "RCO"}};
  g_wx.assign(20, {apt, 0});
  for (uint8_t s = 1; s < 3; ++s) {
    SCOPED_TRACE("build " + std::to_string(s));
    kf::var_set(12, &s, 1);
    open();
    const GFX_bm* scr = cdp_main_screen();
    const int32_t wnd_h = std::min<int32_t>(scr->height, s == 1 ? 686 : 714), left = BOX_END_X[s] - 243,
                  right = BOX_END_X[s];
    const uint8_t page_fill = px(s, left - 3, 2);
    const std::vector<std::pair<int32_t, int32_t>> boxes = nrst_scrn::box_rows(s, left);
    ASSERT_EQ(boxes.size(), 3u);
    int broken = 0, outside = 0, between = 0, at_edge = 0;
    for (const auto& b : boxes)
      for (int32_t y = b.first + 12; y < b.second; ++y) {
        broken += px(s, right, y) != px(s, left, y);
        at_edge += px(s, right - 1, y) != px(s, right - 2, b.first + 14);
      }
    for (int32_t y = 2; y < wnd_h - 2; ++y)
      for (int32_t x = right + 1; x < 745 - 2; ++x) outside += px(s, x, y) != page_fill;
    for (size_t i = 1; i < boxes.size(); ++i)
      for (int32_t y = boxes[i - 1].second + 1; y < boxes[i].first; ++y)
        for (int32_t x = left; x <= right; ++x) between += px(s, x, y) != page_fill;
    for (int32_t y = boxes.back().second + 1; y < wnd_h - 3; ++y)
      for (int32_t x = left; x <= right; ++x) between += px(s, x, y) != page_fill;
    EXPECT_EQ(broken, 0) << "the boxes' right edge is broken";
    EXPECT_EQ(at_edge, 0) << "something reaches the boxes' right edge";
    EXPECT_EQ(outside, 0) << "something is drawn right of the boxes";
    EXPECT_EQ(between, 0) << "a list runs past its box";
    close();
  }
}

TEST_F(NrstFreq, TheFrequencyRowsMembersDoNotOverlapInAnyBuild) {
  // The flag glyph and the station text are drawn with their background: standing over the
  // frequency they would cut off its last digits.
  for (uint8_t s = 0; s < 3; ++s) {
    kf::var_set(12, &s, 1);
    open();
    for (const uint8_t f : {uint8_t(1), uint8_t(3)}) {
      const auto b = row_member_boxes(f);
      ASSERT_EQ(b.size(), 3u) << "frequency, flag glyph, text";
      for (size_t i = 1; i < b.size(); ++i)
        EXPECT_LT(b[i - 1].second, b[i].first) << "build " << int{s} << " field " << int{f} << " member " << i;
    }
    close();
  }
}

}  // namespace
