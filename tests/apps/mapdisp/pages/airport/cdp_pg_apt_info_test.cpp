// The airport page's INFO view in the multi-function display's task over a small aviation
// database image: the frequency list's rows (communication frequencies in database order, then
// the landing aids with the runway end they serve), the detail marks, the pilot-controlled
// lighting line, the FREQUENCY INFORMATION request, the small layout, the return after a
// hand-over from the airport page itself and the database's default airport.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "cdp_pg_apt.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_apt_info.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "gfx_bm.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"

using mfd::row;

namespace {

constexpr int32_t DEG = 11930465;
constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33;

class AptInfo : public MfdTask {
 protected:
  adbt::apt_db db;
  stand_in::prx_rgn prx;
  uint32_t apt = 0, other = 0;
  const char* type2 = "GROUND";   // the kind name of the third frequency
  int extra_freqs = 0;              // plain frequencies after the three
  bool plain_other = false;         // the other airport has three plain frequencies
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    prx.install();
    mpmf::install();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    labels(49, {"NONE", "PCL", "DUSK-DAWN"});
    labels(50, {"HARD", "CONCRETE", "ASPHALT"});
    labels(51, {"ATIS", "TOWER", type2, "UNICOM"});
    apt = db.airport(1 * DEG, 0);
    other = db.airport(2 * DEG, 0);
    // Runway 16L-34R with pilot-controlled lighting, runway 09-27 with dusk-to-dawn lighting.
    adbt::rnwy a, b;
    a.num = 16;
    a.sfx = 2;
    a.lght = 1;
    a.len_ft = 6000;
    b.num = 9;
    b.lght = 2;
    // Three frequencies: a plain one, one with a sector and code 1, one with text and code 2.
    adbt::freq f0, f1, f2;
    f0.code = 1002, f0.type = 0;
    f1.code = 1005, f1.type = 1;
    f1.ext = {static_cast<uint8_t>(1 | 1 << 5), 90, 180, 0};
    f2.code = 1010, f2.type = 2;
    adbt::vec txt = adbt::prefix_text("CLOSED", 0);
    f2.ext = {static_cast<uint8_t>(16 | 2 << 5), static_cast<uint8_t>(txt.size())};
    f2.ext.insert(f2.ext.end(), txt.begin(), txt.end());
    std::vector<adbt::freq> fs = {f0, f1, f2};
    for (int i = 0; i < extra_freqs; ++i) {
      adbt::freq f;
      f.code = uint32_t(1020 + 5 * i), f.type = 3;
      fs.push_back(f);
    }
    d_detail(a, b, fs);
    if (plain_other) {
      adbt::freq p0, p1, p2;
      p0.code = 1030, p1.code = 1035, p2.code = 1040;
      p0.type = p1.type = p2.type = 0;
      db.detail(other, {{ADB_LIST_FREQ, adbt::freq_list({p0, p1, p2}, db.sizes)}});
    }
    kf::rgn_set(ADB_RGN, db.done());
    adb_init_hdr_cache();
    adb_hdr_start();
    prx.set_list(0, {apt});
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    MfdTask::TearDown();
  }
  void labels(uint32_t sec, const std::vector<std::string>& names) {
    adbt::vec b(20 * names.size(), 0);
    for (size_t i = 0; i < names.size(); ++i) memcpy(b.data() + 20 * i, names[i].data(), names[i].size());
    db.section(sec, 20, static_cast<uint32_t>(names.size()), b);
  }
  // Two localizers of runway 0: an ILS to the far end (34R), a LOC to the near end (16L).
  static adbt::vec locs() {
    adbt::vec out;
    for (int i = 0; i < 2; ++i) {
      adbt::vec l(15, 0);
      adbt::pack_id6(l.data() + 7, i ? "ILCA" : "IKKA", 4);
      l[8] = static_cast<uint8_t>(30 + i);
      l[9] = static_cast<uint8_t>(0 | (i ? 0 : 0x80));
      adbt::put16(l.data() + 10, (i ? 0 : 0x200) | (i ? 0 : 0x400));
      if (!i) l.resize(22, 0);   // the glideslope block
      out.insert(out.end(), l.begin(), l.end());
    }
    return out;
  }
  void d_detail(const adbt::rnwy& a, const adbt::rnwy& b, const std::vector<adbt::freq>& fs) {
    db.detail(apt, {{ADB_LIST_RNWY, adbt::rnwy_list({a, b}, db.sizes)},
                    {ADB_LIST_FREQ, adbt::freq_list(fs, db.sizes)},
                    {ADB_LIST_LOC, locs()}});
  }
  static cdp_page_hndlr page_hndlr() { return row("AIRPORT INFORMATION"); }
  void open_info(int32_t move = -1) {
    cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = CDP_APT_VIEW_INFO;
    cdp_main_goto_page(ctx(), move, page_hndlr(), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, page_hndlr());
  }
  static cdp_apt_info_view view() {
    cdp_apt_info_view v{};
    EXPECT_TRUE(cdp_pg_apt_info_view_of(ctx()->top, &v));
    return v;
  }
  static cdp_apt_freq_row row_of(int32_t r) {
    cdp_apt_freq_row x{};
    x.list_byte = 0;
    ctx()->cur = ctx()->top;
    cdp_pg_apt_info_freq_row(ctx(), &x, r);
    return x;
  }
  static void to_page(uint16_t op, const void* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    if (payload) memcpy(m.data, payload, n);
    queue(&m, sizeof m);
    run();
  }
};

TEST_F(AptInfo, FrequenciesInDatabaseOrderThenTheLandingAidsWithTheirRunwayEnd) {
  open_info();
  const cdp_apt_info_view v = view();
  EXPECT_EQ(v.apt, apt);
  EXPECT_EQ(v.comm_cnt, 3);
  ASSERT_EQ(v.total, 5);
  struct {
    const char* name;
    uint32_t khz;
    uint16_t smbl;
    int16_t ind;
    bool dtl;
  } const rows[] = {
      {"ATIS", 118025, 43, 32, false},  {"TOWER", 118050, 42, 170, true}, {"GROUND", 118100, 42, 169, true},
      {"ILS 34R", 109500, 43, 32, false}, {"LOC 16L", 109550, 43, 32, false},
  };
  for (int r = 0; r < 5; ++r) {
    const cdp_apt_freq_row x = row_of(r);
    SCOPED_TRACE(r);
    EXPECT_STREQ(x.name, rows[r].name);
    EXPECT_EQ(x.freq, rows[r].khz);
    EXPECT_EQ(x.smbl, rows[r].smbl);
    EXPECT_EQ(x.ind, rows[r].ind);
    const uint8_t plain[4] = {0xFF, 0xFF, 0xFF, 0}, dtl[4] = {0, 0xFF, 0xFF, 1};
    EXPECT_EQ(memcmp(x.pos, rows[r].dtl ? dtl : plain, 4), 0);
  }
  // Rows outside the list are the placeholder.
  for (int32_t r : {-1, 5, 300}) {
    const cdp_apt_freq_row x = row_of(r);
    EXPECT_STREQ(x.name, "ATIS");
    EXPECT_EQ(x.freq, 0u);
    EXPECT_EQ(x.smbl, 43);
    EXPECT_EQ(x.ind, 32);
  }
  EXPECT_STREQ(v.rnwy_txt, "16L-34R");
  EXPECT_EQ(ctx()->top->fld_flags[5], 3) << "a list with rows takes the cursor";
}

class AptInfoLongName : public AptInfo {
 protected:
  void SetUp() override {
    type2 = "APPROACH CONTROL";
    AptInfo::SetUp();
  }
};

TEST_F(AptInfoLongName, AFrequencyNameStopsAtTheLastWholeCharacterThatFitsItsBox) {
  // The name box is 100 pixels wide, the symbol stands right after it.
  open_info();
  const cdp_apt_freq_row x = row_of(2);
  const uint8_t* font = cdp_fld_get_font(0x1026)->font2;
  const std::string name = x.name, full = "APPROACH CONTROL";
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(full.compare(0, name.size(), name), 0) << name;
  EXPECT_LE(GFX_text_width(font, name.c_str(), 0), 100) << name;
  EXPECT_GT(GFX_text_width(font, full.substr(0, name.size() + 1).c_str(), 0), 100) << name;
  EXPECT_STREQ(row_of(0).name, "ATIS");   // a short name stays whole
}

class AptInfoManyFreqs : public AptInfo {
 protected:
  void SetUp() override {
    extra_freqs = 6;   // 9 frequencies and 2 landing aids: more rows than the list shows
    AptInfo::SetUp();
  }
};

// With more rows than the list shows, its scroll bar stands inside the FREQUENCIES box, against
// its right edge and right of the frequencies' digits, along the list's seven rows.
TEST_F(AptInfoManyFreqs, TheFrequencyListsScrollBarStandsInsideItsBox) {
  open_info();
  for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  ASSERT_EQ(view().total, 11);
  GFX_bm* s = cdp_main_screen();
  ASSERT_NE(s, nullptr);
  constexpr int32_t PAGE_X = 151, LIST_TOP = 436, LIST_BOTTOM = 436 + 7 * 30, FRAME_X = 597 + 270;
  auto px = [&](int32_t x, int32_t y) { return s->pixels[size_t(y) * s->stride + PAGE_X + x]; };
  const uint8_t box_bg = px(FRAME_X - 2, LIST_BOTTOM + 4);
  int bar = 0;
  for (int32_t y = LIST_TOP; y < LIST_BOTTOM; ++y)
    for (int32_t x = FRAME_X - 4; x < FRAME_X; ++x) bar += px(x, y) != box_bg;
  EXPECT_GT(bar, 3 * 7 * 30) << "the bar along the list inside the frame";
}

// Beside the frequency list the FREQUENCIES box keeps its right edge, and the strip a scroll bar
// would take is the box's own fill while the rows fit: at open, and after the cursor steps along
// the list, whose rows are drawn again. With more rows than fit, the bar stands there under the edge.
struct freq_box_probe {
  static constexpr int32_t PAGE_X = 151, LIST_TOP = 436, LIST_BOTTOM = 436 + 7 * 30, FRAME_X = 597 + 270;
  static uint8_t px(int32_t x, int32_t y) {
    GFX_bm* s = cdp_main_screen();
    return s->pixels[size_t(y) * s->stride + PAGE_X + x];
  }
  // Rows of the list beside which the edge column differs from the edge above the list.
  static int broken_edge_rows() {
    const uint8_t edge = px(FRAME_X, LIST_TOP - 4);
    int n = 0;
    for (int32_t y = LIST_TOP; y < LIST_BOTTOM; ++y) n += px(FRAME_X, y) != edge;
    return n;
  }
  // Pixels of the bar's strip inside the edge that differ from the box's fill.
  static int strip_not_fill() {
    const uint8_t fill = px(FRAME_X - 2, LIST_TOP - 4);
    int n = 0;
    for (int32_t y = LIST_TOP; y < LIST_BOTTOM; ++y)
      for (int32_t x = FRAME_X - 4; x < FRAME_X; ++x) n += px(x, y) != fill;
    return n;
  }
};

TEST_F(AptInfo, TheFrequencyBoxKeepsItsRightEdgeAndFillBesideAListThatFits) {
  open_info();
  for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  ASSERT_NE(cdp_main_screen(), nullptr);
  ASSERT_EQ(view().total, 5);
  ASSERT_NE(freq_box_probe::px(freq_box_probe::FRAME_X, freq_box_probe::LIST_TOP - 4),
            freq_box_probe::px(freq_box_probe::FRAME_X - 2, freq_box_probe::LIST_TOP - 4))
      << "the edge stands out from the box's fill";
  EXPECT_EQ(freq_box_probe::broken_edge_rows(), 0);
  EXPECT_EQ(freq_box_probe::strip_not_fill(), 0);
  ctx()->top->fld_sel = 5;
  to_page(CDP_OP_UPDATE);
  key(56, 1);
  run();
  EXPECT_EQ(freq_box_probe::broken_edge_rows(), 0) << "after a step along the list";
  EXPECT_EQ(freq_box_probe::strip_not_fill(), 0) << "after a step along the list";
}

TEST_F(AptInfoManyFreqs, TheScrollBarLeavesTheFrequencyBoxItsRightEdge) {
  open_info();
  for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  ASSERT_EQ(view().total, 11);
  EXPECT_EQ(freq_box_probe::broken_edge_rows(), 0);
}

TEST_F(AptInfo, PilotControlledLightingShowsItsFrequencyFieldOtherRunwaysHideIt) {
  open_info();
  run();
  EXPECT_EQ(view().rnwy.lght, 1);
  EXPECT_EQ(ctx()->top->fld_flags[4], 3);
  // The runway selector's text callback moves to runway 09-27.
  EXPECT_STREQ(cdp_pg_apt_info_rnwy_txt(1), "09-27");
  to_page(CDP_OP_UPDATE);
  EXPECT_EQ(view().rnwy.lght, 2);
  EXPECT_EQ(ctx()->top->fld_flags[4], 0);
  EXPECT_EQ(cdp_apt_grp_state.rnwy_idx, 1);
}

TEST_F(AptInfo, EntOnAFrequencyWithDetailsAsksForFrequencyInformation) {
  open_info();
  run();
  ctx()->top->fld_sel = 5;
  to_page(CDP_OP_UPDATE);
  // Step the list to row 1 (TOWER, which has details).
  key(56, 1);
  run();
  key(KEY_ENT);
  // The request went ahead of FREQUENCY INFORMATION, opened on top; the view waits for it.
  ASSERT_EQ(stack().size(), 2u);
  EXPECT_EQ(stack().back(), row("FREQUENCY INFORMATION"));
  cdp_apt_info_view v{};
  ASSERT_TRUE(cdp_pg_apt_info_view_of(ctx()->top->below, &v));
  EXPECT_EQ(v.freq_pend, 1);
  // Its close hands the view back its list.
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  EXPECT_EQ(view().freq_pend, 0);
}

TEST_F(AptInfo, EntOnAPlainFrequencyOrALandingAidAsksForNothing) {
  open_info();
  run();
  ctx()->top->fld_sel = 5;
  to_page(CDP_OP_UPDATE);
  key(KEY_ENT);   // row 0, ATIS: no details
  EXPECT_EQ(stack().size(), 1u);
  EXPECT_EQ(view().freq_pend, 0);
}

TEST_F(AptInfo, TheSmallLayoutShowsOnlyTheAirportAndClosesOnEntOrClr) {
  const uint32_t lru = 1;
  kf::var_set(35, &lru, sizeof lru);
  for (uint16_t k : {KEY_ENT, KEY_CLR}) {
    open_info(0);
    ASSERT_EQ(stack().size(), 2u);
    const cdp_page_inst* p = ctx()->top;
    EXPECT_EQ(p->w, 306);
    EXPECT_EQ(p->h, 222);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    EXPECT_EQ(p->fld_sel, 6);
    EXPECT_EQ(p->fld_flags[3], 0);
    EXPECT_EQ(p->fld_flags[4], 0);
    EXPECT_EQ(p->fld_flags[5], 0);
    EXPECT_EQ(view().small, 1);
    EXPECT_EQ(cdp_skey_get_state(ctx(), 50), 2) << "no chart mode in the small window";
    key(k);
    EXPECT_EQ(stack().size(), 1u) << k;
  }
}

TEST_F(AptInfo, ClrAfterAHandOverFromTheAirportPageBringsBackThePreviousAirport) {
  open_info();
  run();
  ctx()->top->fld_sel = 3;
  cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, cdp_main_page_ref(ctx()->top), other,
                             cdp_main_hndlr_ref(page_hndlr())};
  queue(&m, sizeof m);
  run();
  cdp_apt_info_view v = view();
  EXPECT_EQ(v.apt, other);
  EXPECT_EQ(v.prev_apt, apt);
  EXPECT_EQ(v.prev_sel, 3);
  EXPECT_EQ(ctx()->top->fld_sel, 0xFF);
  EXPECT_EQ(v.total, 0) << "the other airport has no frequencies";
  EXPECT_EQ(ctx()->top->fld_flags[5], 2) << "an empty list is only shown";
  key(KEY_CLR);
  v = view();
  EXPECT_EQ(v.apt, apt);
  EXPECT_EQ(ctx()->top->fld_sel, 3);
  EXPECT_EQ(v.prev_apt, CDP_APT_NONE);
  EXPECT_EQ(v.rtn, 0u);
  EXPECT_EQ(stack().size(), 1u);
}

class AptInfoPlainOther : public AptInfo {
 protected:
  void SetUp() override {
    plain_other = true;
    AptInfo::SetUp();
  }
};

// Back from an airport whose second frequency is plain (a diamond) to one whose second has
// details (a dot), the second row shows the dot as it stood at the first showing, with nothing
// of the larger diamond around it.
TEST_F(AptInfoPlainOther, ARowShowsItsNewSymbolWithNothingOfTheOneBefore) {
  open_info();
  for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  ASSERT_EQ(row_of(1).smbl, CDP_APT_SMBL_DTL);
  // The symbol column of the second row: from the name's box to the indicator, the row's height.
  constexpr int32_t ROW_H = 30, X0 = 604 + 95, X1 = 604 + 150;
  auto band = [] {
    std::vector<uint8_t> b;
    for (int32_t y = freq_box_probe::LIST_TOP + ROW_H; y < freq_box_probe::LIST_TOP + 2 * ROW_H; ++y)
      for (int32_t x = X0; x < X1; ++x) b.push_back(freq_box_probe::px(x, y));
    return b;
  };
  const auto dot = band();
  cdp_apt_hand_over_msg m = {CDP_OP_APT_HAND_OVER, 0, cdp_main_page_ref(ctx()->top), other,
                             cdp_main_hndlr_ref(page_hndlr())};
  queue(&m, sizeof m);
  for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  ASSERT_EQ(view().apt, other);
  ASSERT_EQ(row_of(1).smbl, CDP_APT_SMBL_PLAIN);
  ASSERT_NE(band(), dot) << "the plain mark differs from the detail mark";
  key(KEY_CLR);
  for (int i = 0; i < 20 && kf::queued(mfd::TASK) > 0; ++i) run();
  ASSERT_EQ(view().apt, apt);
  const auto back = band();
  size_t differ = 0;
  for (size_t i = 0; i < back.size(); ++i) differ += back[i] != dot[i];
  EXPECT_EQ(differ, 0u) << "pixels of the second row's symbol column left of the plain mark";
}

TEST_F(AptInfo, WithoutANearestOrStoredAirportTheDatabasesDefaultAirportIsShown) {
  prx.set_list(0, {});
  cdp_apt_grp_state.follow_nrst = 1;
  open_info();
  EXPECT_EQ(view().apt, 1000u) << "the first airport of the database";
}

TEST_F(AptInfo, SoftkeysAndMenuItemsSwitchToTheOtherViews) {
  std::vector<uint8_t> seen;
  static std::vector<uint8_t>* g = nullptr;
  g = &seen;
  cdp_page_hndlr app_views[CDP_APT_VIEWS];
  memcpy(app_views, cdp_apt_view_hndlrs, sizeof app_views);
  cdp_apt_view_hndlrs[CDP_APT_VIEW_DP] = [](cdp_ctx* c) {
    if (c->msg->op == CDP_OP_OPEN) g->push_back(CDP_APT_VIEW_DP);
  };
  cdp_apt_view_hndlrs[CDP_APT_VIEW_APR] = [](cdp_ctx* c) {
    if (c->msg->op == CDP_OP_OPEN) g->push_back(CDP_APT_VIEW_APR);
  };
  open_info();
  const uint8_t dp = 52;
  to_page(0x805D, &dp, 1);
  run();
  EXPECT_EQ(seen, (std::vector<uint8_t>{CDP_APT_VIEW_DP}));
  EXPECT_EQ(cdp_apt_grp_state.root_view, CDP_APT_VIEW_DP);
  cdp_apt_grp_state.root_view = CDP_APT_VIEW_INFO;
  open_info();
  const uint16_t item = 4;   // "Show Approach Page"
  to_page(0x804D, &item, 2);
  run();
  EXPECT_EQ(seen, (std::vector<uint8_t>{CDP_APT_VIEW_DP, CDP_APT_VIEW_APR}));
  memcpy(cdp_apt_view_hndlrs, app_views, sizeof app_views);
}

}  // namespace

namespace {

TEST_F(AptInfo, EachDisplaySizeHasItsWindowListRowsAndTellingPlaces) {
  struct {
    uint8_t size;
    int16_t x, w, h;
    uint32_t ident, rnwy, list;
    uint16_t rows, row_h;
  } const cases[] = {
      {0, 151, 873, 686, 604 | 54u << 16, 654 | 295u << 16, 604 | 436u << 16, 7, 30},
      {1, 279, 745, 686, 503 | 45u << 16, 548 | 245u << 16, 503 | 363u << 16, 11, 25},
      {2, 279, 745, 714, 503 | 45u << 16, 548 | 245u << 16, 503 | 363u << 16, 12, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.size});
    kf::var_set(12, &c.size, 1);
    open_info();
    const cdp_page_inst* p = ctx()->top;
    EXPECT_EQ(p->x, c.x);
    EXPECT_EQ(p->w, c.w);
    EXPECT_EQ(p->h, c.h);
    const uint32_t* pos = nullptr;
    uint32_t at[6] = {};
    for (uint32_t i = 0; i < 6; ++i) {
      ASSERT_TRUE(cdp_fld_utl_next_desc(p->fld_desc[i], &pos, nullptr));
      at[i] = *pos;
      // Every field of the panel lies inside the window.
      EXPECT_LT(static_cast<int16_t>(at[i] & 0xFFFF), c.w) << i;
      EXPECT_LT(static_cast<int16_t>(at[i] >> 16), c.h) << i;
    }
    EXPECT_EQ(at[0], c.ident);
    EXPECT_EQ(at[3], c.rnwy);
    EXPECT_EQ(at[5], c.list);
    const auto* ld = static_cast<const cdp_fld_list_desc*>(p->fld_desc[5]);
    EXPECT_EQ(ld->rows, c.rows);
    EXPECT_EQ(ld->row_h, c.row_h);
  }
}

}  // namespace

namespace {

TEST_F(AptInfo, TheMenuOffersWhatTheLayoutAndTheReceiversAllow) {
  struct {
    uint32_t lru;
    int32_t move;
    uint8_t views, wx, notam, chrt, back;
  } const cases[] = {
      // The full layout as the only page: the views, no weather without a data-link receiver,
      // no chart items without charts, no GO BACK.
      {4, -1, 3, 0, 0, 0, 0},
      // Stacked on another page: GO BACK.
      {4, 0, 3, 0, 0, 0, 3},
      // The small window offers none of the views.
      {1, 0, 0, 0, 0, 0, 3},
  };
  for (const auto& c : cases) {
    kf::var_set(35, &c.lru, sizeof c.lru);
    open_info(c.move);
    key(29);   // MENU recomputes the flags
    const cdp_page_inst* p = cdp_main_find_page(ctx(), page_hndlr());
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->menu_def, nullptr);
    const uint8_t* f = p->menu_def->flags;
    EXPECT_EQ(p->menu_def->cnt, 9);
    EXPECT_EQ(p->menu_def->txt[0], 4289);
    EXPECT_EQ(p->menu_def->txt[7], 821);
    EXPECT_EQ(f[2], c.views) << c.lru;
    EXPECT_EQ(f[3], c.views);
    EXPECT_EQ(f[4], c.views);
    EXPECT_EQ(f[5], c.wx);
    EXPECT_EQ(f[6], c.notam);
    EXPECT_EQ(f[7], c.chrt);
    EXPECT_EQ(f[8], c.back) << c.move;
    EXPECT_EQ(f[0], 3) << "no active route: the nearest airport";
    cdp_main_goto_page(ctx(), -1, mfd::H(0), 0);
    run();
  }
}

}  // namespace
