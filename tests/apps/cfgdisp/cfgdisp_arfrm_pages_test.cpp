// AIRFRAME CONFIGURATION on the kernel test double: the dispatch of the page's messages to the
// airframe's sub-page under the in-air lockout, and the common sub-page's writes, its value rows
// and the engine strip's events.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_text_gap.h"
#include "cfgdisp_unit_fixture.h"
#include "iop_arfrm_cnfg.h"
#include "sys_usr.h"

namespace {

enum : uint32_t { ROW_ARFRM = 20, TAG_AIRFRAME = 6011, ENG_TASK = 5 };
enum : uint8_t { FLD_GAUGE_VAL = 3, FLD_BUG = 4, FLD_ALT_RNG = 5 };
// "UPDT EIS": the row after the 50 common softkey rows.
constexpr uint8_t SK_UPDT_EIS = 50;

template <typename T>
kf::bytes as_bytes(const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  return kf::bytes(p, p + sizeof v);
}

cfg_arfrm_gauge gauge(const char* title, uint8_t n) {
  cfg_arfrm_gauge g;
  memset(&g, 0, sizeof g);
  g.band_cnt = n;
  g.min = 0.0f;
  g.max = 100.0f;
  // A band count above the record's values (a damaged record) fills only the values there are.
  for (uint8_t i = 0; i < n && i < sizeof g.value / sizeof g.value[0]; ++i) g.value[i] = 10.0f * float(i + 1);
  g.color[0] = 0x12345678;
  snprintf(g.title, sizeof g.title, "%s", title);
  return g;
}

class CfgArfrm : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    kf::reg_set(TAG_AIRFRAME, kf::bytes{0x16});
    kf::reg_set(CFG_ARFRM_TAG_GAUGE0, as_bytes(gauge("OIL PRES", 3)));
    kf::reg_set(CFG_ARFRM_TAG_GAUGE0 + 1, as_bytes(gauge("FUEL", 0)));
    kf::reg_set(CFG_ARFRM_TAG_GAUGE0 + 2, kf::bytes(CFG_ARFRM_GAUGE_REC, 0));   // the end of the list
    SYS_bug_type bug;
    memset(&bug, 0, sizeof bug);
    bug.page_flags = 1;
    bug.dflt_speed = 60.0f;
    bug.min_speed = 7.0f;
    snprintf(bug.name, sizeof bug.name, "Vr");
    kf::reg_set(CFG_ARFRM_TAG_BUG0 + 2, as_bytes(bug));
    iop_arfrm_cnfg_load_cache();
  }
  cfg_arfrm_gnrc_data* d() const { return data<cfg_arfrm_gnrc_data>(); }
  static std::vector<kf::sent> to_engine() {
    std::vector<kf::sent> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == ENG_TASK) out.push_back(s);
    return out;
  }
  // The tags written since mark().
  void mark() { marked = kf::reg_writes().size(); }
  std::vector<uint32_t> written() const {
    std::vector<uint32_t> out;
    for (size_t i = marked; i < kf::reg_writes().size(); ++i) out.push_back(kf::reg_writes()[i].tag);
    return out;
  }
  size_t marked = 0;
  // The list pop-up's choice of item index for the selected field.
  void choose(uint8_t index) {
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = index;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  void in_air() {
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
    cdp_cnfg_set_lockout_enbl(1);
    ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  }
};

TEST_F(CfgArfrm, TheEngineStripIsToldOfOpenReloadAndClose) {
  kf::clear_sends();
  open(ROW_ARFRM);
  ASSERT_NE(d(), nullptr) << "the common sub-page of airframe 0x16";
  std::vector<kf::sent> s = to_engine();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].op(), CFG_ARFRM_EV_TEST_ON);
  EXPECT_EQ(s[0].timeout, 60000);
  EXPECT_EQ(s[0].mode, 0u) << "at the front";
  ASSERT_FALSE(kf::var_get(49).empty());
  EXPECT_EQ(kf::var_get(49)[0], 1) << "the strip shows beside the sub-page";
  kf::clear_sends();
  softkey(SK_UPDT_EIS);
  s = to_engine();
  // Each at the front of the engine task's queue: it takes the reload first, then the test
  // picture on the page the reload reopens.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].op(), CFG_ARFRM_EV_TEST_ON);
  EXPECT_EQ(s[1].op(), CFG_ARFRM_EV_RELOAD);
  EXPECT_EQ(s[0].mode, 0u);
  EXPECT_EQ(s[1].mode, 0u);
  kf::clear_sends();
  back();
  s = to_engine();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].op(), CFG_ARFRM_EV_TEST_OFF);
  EXPECT_EQ(kf::var_get(49)[0], 0) << "the strip goes with the sub-page";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrm, GaugeValueRowsFollowTheBandCount) {
  struct row_case {
    uint8_t n;
    std::vector<std::string> labels;
  };
  const row_case cases[] = {{0, {"Min", "Max"}}, {3, {"Min", "Value 0", "Value 1", "Value 2", "Max"}},
                            {12, {"Min", "Value 0", "Value 1", "Value 2", "Value 3", "Value 4", "Value 5",
                                  "Value 6", "Value 7", "Value 8", "Value 9", "Max"}}};
  for (const row_case& c : cases) {
    cfg_arfrm_gauge g = gauge("T", c.n);
    cfg_arfrm_row r;
    for (size_t i = 0; i < c.labels.size(); ++i) {
      ASSERT_TRUE(cdp_pg_cnfg_arfrm_gnrc_val_row(&g, int32_t(i), &r)) << int(c.n) << " row " << i;
      EXPECT_EQ(std::string(r.label), c.labels[i]);
    }
    EXPECT_EQ(r.value, &g.max);
    EXPECT_FALSE(cdp_pg_cnfg_arfrm_gnrc_val_row(&g, int32_t(c.labels.size()), &r));
    EXPECT_STREQ(r.label, "x");
    EXPECT_FALSE(cdp_pg_cnfg_arfrm_gnrc_val_row(&g, -1, &r));
  }
}

TEST_F(CfgArfrm, EnterWritesTheGaugeRecordAndTheCacheShowsIt) {
  open(ROW_ARFRM);
  ASSERT_EQ(d()->n_gauges, 2);
  page->fld_sel = FLD_GAUGE_VAL;
  mark();
  key(CDP_KEY_FMS_VAL, 5);   // "Min" up by five
  EXPECT_TRUE(written().empty()) << "a gauge value is stored by ENT";
  key(CDP_KEY_ENT);
  ASSERT_EQ(written(), std::vector<uint32_t>{CFG_ARFRM_TAG_GAUGE0});
  EXPECT_EQ(page->fld_sel, FLD_GAUGE_VAL);
  EXPECT_EQ(d()->val_row, 1) << "on to \"Value 0\"";
  const kf::bytes rec = kf::reg_get(CFG_ARFRM_TAG_GAUGE0);
  ASSERT_EQ(rec.size(), size_t(CFG_ARFRM_GAUGE_REC));
  cfg_arfrm_gauge g;
  memcpy(&g, rec.data(), sizeof g);
  EXPECT_FLOAT_EQ(g.min, 5.0f);
  EXPECT_EQ(g.color[0], 0x12345678u) << "the rest of the record as it was";
  EXPECT_STREQ(g.title, "OIL PRES");
  uint32_t w = 0;
  const uint8_t* cached = sys_arfrm_cnfg_field(CFG_ARFRM_TAG_GAUGE0, &w);
  ASSERT_NE(cached, nullptr);
  float min = 0;
  memcpy(&min, cached + 4, 4);
  EXPECT_FLOAT_EQ(min, 5.0f) << "the cache was reloaded";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrm, TheSmallKnobWritesTheBugSpeedAlone) {
  open(ROW_ARFRM);
  ASSERT_EQ(d()->bugs.n, 1);
  page->fld_sel = FLD_BUG;
  mark();
  key(CDP_KEY_FMS_VAL, 1);
  ASSERT_EQ(written(), std::vector<uint32_t>{CFG_ARFRM_TAG_BUG0 + 2});
  SYS_bug_type bug;
  const kf::bytes rec = kf::reg_get(CFG_ARFRM_TAG_BUG0 + 2);
  ASSERT_EQ(rec.size(), sizeof bug);
  memcpy(&bug, rec.data(), sizeof bug);
  EXPECT_GT(bug.dflt_speed, 60.0f);
  EXPECT_FLOAT_EQ(bug.min_speed, 7.0f);
  EXPECT_STREQ(bug.name, "Vr");
}

// Each knob field stores its own tag at the step and the cache is reloaded: the rpm fields, the
// tape ranges and the three usable fuels (a bug's 68-byte record above).
TEST_F(CfgArfrm, EachKnobFieldWritesItsOwnTagAndTheCacheFollows) {
  struct knob_case {
    uint8_t fld;
    uint32_t tag;
  };
  const knob_case cases[] = {{0, 6078}, {1, 6079}, {5, 6055}, {6, 6056}, {8, 6045}, {9, 6046}, {10, 6044}};
  EXPECT_EQ(sizeof(SYS_bug_type), 68u);
  open(ROW_ARFRM);
  for (const knob_case& c : cases) {
    page->fld_sel = c.fld;
    mark();
    key(CDP_KEY_FMS_VAL, 1);
    EXPECT_EQ(written(), std::vector<uint32_t>{c.tag}) << int(c.fld);
    const kf::bytes stored = kf::reg_get(c.tag);
    ASSERT_EQ(stored.size(), 4u) << c.tag;
    EXPECT_EQ(memcmp(cfg_arfrm_cached(c.tag, 4), stored.data(), 4), 0) << c.tag << " the cache was reloaded";
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrm, WithoutAListedBugTheBugListIsNeitherShownNorChosen) {
  kf::reg_set(CFG_ARFRM_TAG_BUG0 + 2, kf::bytes(sizeof(SYS_bug_type), 0));
  iop_arfrm_cnfg_load_cache();
  open(ROW_ARFRM);
  EXPECT_EQ(d()->bugs.n, 0);
  EXPECT_EQ(page->fld_flags[FLD_BUG], 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The gauge values are a table: the knobs walk its rows and a value is edited in its own row;
// a long list scrolls, and at either end the cursor key is left to the page.
TEST_F(CfgArfrm, AGaugeValueIsEditedInItsOwnRowOfTheTable) {
  kf::reg_set(CFG_ARFRM_TAG_GAUGE0 + 1, as_bytes(gauge("FUEL", 10)));   // 12 rows, 8 shown
  iop_arfrm_cnfg_load_cache();
  open(ROW_ARFRM);
  page->fld_sel = FLD_GAUGE_VAL;
  key(CDP_KEY_FMS_CRSR, 2);
  EXPECT_EQ(d()->val_row, 2) << "\"Value 1\"";
  mark();
  key(CDP_KEY_FMS_VAL, 5);
  EXPECT_FLOAT_EQ(d()->rec.value[1], 25.0f) << "the row's own value, 20 turned up by five";
  EXPECT_FLOAT_EQ(d()->rec.min, 0.0f);
  EXPECT_TRUE(written().empty());
  key(CDP_KEY_ENT);
  ASSERT_EQ(written(), std::vector<uint32_t>{CFG_ARFRM_TAG_GAUGE0});
  cfg_arfrm_gauge g;
  memcpy(&g, kf::reg_get(CFG_ARFRM_TAG_GAUGE0).data(), sizeof g);
  EXPECT_FLOAT_EQ(g.value[1], 25.0f);
  EXPECT_FLOAT_EQ(g.value[0], 10.0f);
  EXPECT_EQ(d()->val_row, 3) << "ENT moved on a row";
  EXPECT_EQ(page->fld_sel, FLD_GAUGE_VAL);

  // The second gauge: 12 rows in a window of 8.
  page->fld_sel = 2;
  choose(1);
  page->fld_sel = FLD_GAUGE_VAL;
  update();
  EXPECT_EQ(d()->vals_tbl.st.count, 12);
  EXPECT_EQ(d()->val_row, 0) << "a new gauge starts at its first row";
  key(CDP_KEY_FMS_CRSR, 11);
  EXPECT_EQ(d()->val_row, 11) << "\"Max\"";
  EXPECT_EQ(d()->vals_tbl.st.first, 4) << "the window followed the cursor";
  key(CDP_KEY_FMS_VAL, -3);
  EXPECT_FLOAT_EQ(d()->rec.max, 97.0f);
  key(CDP_KEY_CLR);
  EXPECT_EQ(d()->val_row, 10) << "CLR steps back a row";
  key(CDP_KEY_FMS_CRSR, 1);
  key(CDP_KEY_FMS_CRSR, 1);
  EXPECT_NE(page->fld_sel, FLD_GAUGE_VAL) << "past the last row the knob goes on to the next field";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrm, EachSpeedBugIsEditedInItsOwnRow) {
  SYS_bug_type bug;
  memset(&bug, 0, sizeof bug);
  bug.page_flags = 1;
  bug.dflt_speed = 80.0f;
  snprintf(bug.name, sizeof bug.name, "Vx");
  kf::reg_set(CFG_ARFRM_TAG_BUG0 + 5, as_bytes(bug));
  open(ROW_ARFRM);
  ASSERT_EQ(d()->bugs.n, 2);
  page->fld_sel = FLD_BUG;
  key(CDP_KEY_FMS_CRSR, 1);
  EXPECT_EQ(d()->bugs.row, 1);
  mark();
  key(CDP_KEY_FMS_VAL, 2);
  ASSERT_EQ(written(), std::vector<uint32_t>{CFG_ARFRM_TAG_BUG0 + 5}) << "the second row's bug";
  memcpy(&bug, kf::reg_get(CFG_ARFRM_TAG_BUG0 + 5).data(), sizeof bug);
  EXPECT_GT(bug.dflt_speed, 80.0f) << "two steps of the display unit up";
  memcpy(&bug, kf::reg_get(CFG_ARFRM_TAG_BUG0 + 2).data(), sizeof bug);
  EXPECT_FLOAT_EQ(bug.dflt_speed, 60.0f) << "the first row's bug as it was";
  EXPECT_FLOAT_EQ(d()->bugs.spd[0], 60.0f);
  key(CDP_KEY_CLR);
  EXPECT_EQ(d()->bugs.row, 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// "VERTICAL" is a value entered digit by digit and stored by ENT alone, on the common sub-page
// (field 11) and on a limit variant (field 19).
TEST_F(CfgArfrm, TheVerticalOffsetIsEnteredAndStoredByEnt) {
  struct vert_case {
    uint8_t airframe, fld;
  };
  bool started = false;
  for (const vert_case& c : {vert_case{0x16, 11}, vert_case{0x0E, 19}}) {
    SCOPED_TRACE(int(c.airframe));
    kf::reg_set(TAG_AIRFRAME, kf::bytes{c.airframe});
    iop_arfrm_cnfg_load_cache();
    if (!started) {
      open(ROW_ARFRM);
      started = true;
    } else {
      cdp_main_goto_page(ctx(), -1, row(ROW_ARFRM), 0);
      run();
      page = ctx()->top;
      update();
    }
    page->fld_sel = c.fld;
    mark();
    key(CDP_KEY_FMS_VAL);   // the entry starts on the stored value
    EXPECT_NE(cdp_fld_edit_pos(ctx()), CDP_FLD_NOT_EDITING);
    key(CDP_KEY_FMS_CRSR, 3);
    key(CDP_KEY_FMS_VAL, 2);
    EXPECT_TRUE(written().empty()) << "nothing stored while typing";
    key(CDP_KEY_ENT);
    ASSERT_EQ(written(), std::vector<uint32_t>{6256});
    float stored = 0.0f;
    memcpy(&stored, kf::reg_get(6256).data(), 4);
    EXPECT_NE(stored, 0.0f);
    EXPECT_EQ(cdp_fld_edit_pos(ctx()), CDP_FLD_NOT_EDITING);
    mark();
    key(CDP_KEY_ENT);
    EXPECT_TRUE(written().empty()) << "ENT without an entry stores nothing";
    key(CDP_KEY_FMS_VAL);
    key(CDP_KEY_CLR);
    EXPECT_TRUE(written().empty()) << "CLR cancels the entry";
    back();
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrm, AnUnknownTapeRangeShowsButIsNeverStored) {
  enum : uint8_t { FLD_VS_RNG = 7 };
  kf::reg_set(6057, kf::bytes{5});
  iop_arfrm_cnfg_load_cache();
  open(ROW_ARFRM);
  EXPECT_EQ(d()->v.vs_item, CFG_ARFRM_VS_UNKNOWN);
  page->fld_sel = FLD_VS_RNG;
  mark();
  choose(CFG_ARFRM_VS_UNKNOWN);
  EXPECT_TRUE(written().empty());
  EXPECT_EQ(kf::reg_get(6057), kf::bytes{5});
  choose(1);
  EXPECT_EQ(written(), std::vector<uint32_t>{6057});
  EXPECT_EQ(kf::reg_get(6057), kf::bytes{1});
  EXPECT_EQ(cfg_arfrm_cached_byte(6057, 0), 1) << "the cache was reloaded";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrm, AFailedWriteIsReportedAndThePageShowsWhatTheRegistryHolds) {
  open(ROW_ARFRM);
  page->fld_sel = FLD_GAUGE_VAL;
  key(CDP_KEY_FMS_VAL, 5);
  const size_t logged = kf::logs().size();
  kf::reg_inject_write(CFG_ARFRM_TAG_GAUGE0, -1, 1);
  key(CDP_KEY_ENT);
  EXPECT_EQ(kf::logs().size(), logged + 1);
  EXPECT_FLOAT_EQ(d()->rec.min, 0.0f) << "the stored minimum again";
}

// Each label of the sub-page drawn alone, then the values alone (an update draws the values and
// fields over the page without its labels): right of every label a blank column stays before the
// first value, with the widest value each row can show (RECIPROCATING, two engines of six
// cylinders, 5000 rpm, the usable fuel's limit, every tape range).
TEST_F(CfgArfrm, NoValueIsDrawnOverItsLabel) {
  enum : uint32_t { LBL_STYLE = 0x082F, FLD_STYLE = 0x5026, VAL_STYLE = 0x205026 };
  enum : uint8_t { FLD_VS_RNG = 7 };
  const float rpm = 5000.0f, fuel = 3785.41f;
  kf::reg_set(6012, kf::bytes{0});
  kf::reg_set(6013, kf::bytes{2});
  kf::reg_set(6014, kf::bytes{6});
  kf::reg_set(6078, as_bytes(rpm));
  kf::reg_set(6079, as_bytes(rpm));
  for (uint32_t tag : {6044u, 6045u, 6046u}) kf::reg_set(tag, as_bytes(fuel));
  kf::reg_set(6057, kf::bytes{0});
  iop_arfrm_cnfg_load_cache();
  open(ROW_ARFRM);
  ASSERT_NE(d(), nullptr);
  uint32_t n = 0;
  const cfg_arfrm_lbl* lbls = cdp_pg_cnfg_arfrm_gnrc_lbls(&n);
  ASSERT_EQ(n, 15u);
  // A label's row, from just left of it to the page's right edge.
  auto band = [](const cfg_arfrm_lbl& l, std::initializer_list<uint32_t> styles) {
    return cfg_lit_in(l.x - 8, 1020, l.y - 14, l.y + 14, styles);
  };
  for (uint8_t vs = 0; vs < 3; ++vs) {
    if (vs > 0) {
      page->fld_sel = FLD_VS_RNG;
      choose(vs);
    }
    cfg_clear_canvas();
    update();
    std::vector<cfg_lit_span> values;
    for (uint32_t i = 0; i < n; ++i) values.push_back(band(lbls[i], {VAL_STYLE, FLD_STYLE}));
    for (uint32_t i = 0; i < n; ++i) {
      cfg_clear_canvas();
      cfg_pg_draw_text(ctx(), lbls[i].x, lbls[i].y, LBL_STYLE, lbls[i].text, 0);
      cfg_expect_blank_column(lbls[i].text, band(lbls[i], {}), values[i]);
    }
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrm, InTheAirNothingIsEnteredAndTheCursorGoes) {
  open(ROW_ARFRM);
  in_air();
  mark();
  page->fld_sel = FLD_ALT_RNG;
  key(CDP_KEY_ENT);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  page->fld_sel = FLD_GAUGE_VAL;
  key(CDP_KEY_CLR);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE) << "CLR reaches no field either";
  page->fld_sel = FLD_BUG;
  key(CDP_KEY_FMS_VAL, 1);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE) << "a knob turn takes the cursor away too";
  EXPECT_TRUE(written().empty());
  kf::clear_sends();
  softkey(SK_UPDT_EIS);
  EXPECT_EQ(to_engine().size(), 2u) << "softkeys still reach the sub-page";
}

// ---- the gauge-limit variants ----

// A limit record in label order (MIN, WARNING MIN, CAUTION MIN, SAFE MIN, SAFE MAX, CAUTION MAX,
// WARNING MAX, MAX) as the registry holds it.
kf::bytes limits(const std::array<float, 8>& by_label) {
  float rec[8];
  for (uint32_t i = 0; i < 8; ++i) rec[cfg_arfrm_lim_rec_index(i)] = by_label[i];
  return kf::bytes(reinterpret_cast<const uint8_t*>(rec), reinterpret_cast<const uint8_t*>(rec) + sizeof rec);
}

class CfgArfrmLim : public CfgArfrm {
 protected:
  enum : uint8_t { FLD_LIM0 = 4 };
  void airframe(uint8_t id) {
    kf::reg_set(TAG_AIRFRAME, kf::bytes{id});
    for (uint8_t v = 0; v < CFG_ARFRM_VARS; ++v) {
      uint32_t n = 0;
      const cfg_arfrm_lim_gauge* t = cfg_arfrm_lim_table(v, &n);
      for (uint32_t g = 0; g < n; ++g)
        for (uint16_t tag : {t[g].read, t[g].written[0], t[g].written[1]})
          if (tag) kf::reg_set(tag, limits({0, 10, 20, 30, 70, 80, 90, 100}));
    }
    iop_arfrm_cnfg_load_cache();
  }
  // Closes the sub-page and opens the row again.
  void reopen() {
    back();
    cdp_main_goto_page(ctx(), -1, row(ROW_ARFRM), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row(ROW_ARFRM));
    page = ctx()->top;
    update();
  }
  std::vector<uint32_t> written(uint32_t tag) const {
    std::vector<uint32_t> out;
    for (uint32_t t : CfgArfrm::written())
      if (t == tag) out.push_back(t);
    return out;
  }
  using CfgArfrm::written;
  cfg_arfrm_lim_data* lim() const { return data<cfg_arfrm_lim_data>(); }
  // Chooses gauge g and puts the cursor on limit field i.
  void on_limit(uint16_t g, uint8_t i) {
    lim()->gauge = g;
    update();
    page->fld_sel = uint8_t(FLD_LIM0 + i);
  }
  float shown(uint8_t i) const { return lim()->slot[lim()->gauge][cfg_arfrm_lim_rec_index(i)]; }
};

TEST_F(CfgArfrmLim, OpeningSetsTheEngineTypeBackToReciprocating) {
  kf::reg_set(CFG_ARFRM_TAG_ENG_TYPE, kf::bytes{2});
  airframe(0x0E);
  mark();
  open(ROW_ARFRM);
  ASSERT_NE(lim(), nullptr);
  EXPECT_EQ(lim()->variant, CFG_ARFRM_VAR_A);
  EXPECT_EQ(written(CFG_ARFRM_TAG_ENG_TYPE).size(), 1u);
  EXPECT_EQ(kf::reg_get(CFG_ARFRM_TAG_ENG_TYPE), kf::bytes{0});
  mark();
  reopen();
  EXPECT_TRUE(written().empty()) << "already reciprocating";
}

TEST_F(CfgArfrmLim, ALimitStopsAtItsNeighbourAndEveryGaugeIsWritten) {
  airframe(0x0E);
  open(ROW_ARFRM);
  on_limit(1, 1);   // TACHOMETER (rpm), WARNING MIN 10 below CAUTION MIN 20
  mark();
  key(CDP_KEY_FMS_VAL, 15);
  EXPECT_FLOAT_EQ(shown(1), 20.0f);
  uint32_t n = 0;
  const cfg_arfrm_lim_gauge* t = cfg_arfrm_lim_table(CFG_ARFRM_VAR_A, &n);
  std::vector<uint32_t> want;
  for (uint32_t g = 0; g < n; ++g) want.push_back(t[g].written[0]);
  EXPECT_EQ(written(), want);
  float rec[8];
  const kf::bytes b = kf::reg_get(6042);
  ASSERT_EQ(b.size(), sizeof rec);
  memcpy(rec, b.data(), sizeof rec);
  EXPECT_FLOAT_EQ(rec[2], 20.0f) << "min_warn";
  EXPECT_FLOAT_EQ(rec[3], 20.0f) << "min_ctn unchanged";
}

TEST_F(CfgArfrmLim, ENTWalksTheSpeedBugTableAndTheKnobWritesTheRowsBug) {
  enum : uint8_t { FLD_LIM_BUG = FLD_LIM0 + 8 };
  SYS_bug_type bug;
  memset(&bug, 0, sizeof bug);
  bug.page_flags = 1;
  bug.dflt_speed = 90.0f;
  snprintf(bug.name, sizeof bug.name, "Vy");
  kf::reg_set(CFG_ARFRM_TAG_BUG0 + 7, as_bytes(bug));
  airframe(0x0E);
  open(ROW_ARFRM);
  ASSERT_EQ(lim()->bugs.n, 2);
  page->fld_sel = FLD_LIM_BUG;
  key(CDP_KEY_ENT);
  EXPECT_EQ(lim()->bugs.row, 1);
  EXPECT_EQ(lim()->bugs_tbl.st.crsr, 1);
  mark();
  key(CDP_KEY_FMS_VAL, -4);
  ASSERT_EQ(written(), std::vector<uint32_t>{CFG_ARFRM_TAG_BUG0 + 7});
  memcpy(&bug, kf::reg_get(CFG_ARFRM_TAG_BUG0 + 7).data(), sizeof bug);
  EXPECT_LT(bug.dflt_speed, 90.0f) << "four steps of the display unit down";
  key(CDP_KEY_CLR);
  EXPECT_EQ(lim()->bugs.row, 0) << "CLR steps back";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgArfrmLim, TheLowestMinimumIsZeroButForBatteryAmpsAndTheTwins) {
  struct floor_case {
    uint8_t id;
    uint16_t gauge;
    float lowest;
  };
  const floor_case cases[] = {
      {0x0E, 7, -1000.0f},   // A: BATTERY AMPS
      {0x0E, 6, 0.0f},       // A: EX GAS TEMP
      {0x15, 8, -1000.0f},   // B: BATTERY AMPS
      {0x15, 6, 0.0f},       // B: ALTERNATOR AMPS
      {4, 5, -1000.0f},      // C: COOLANT TEMP
  };
  open(ROW_ARFRM);
  for (const floor_case& c : cases) {
    airframe(c.id);
    reopen();
    on_limit(c.gauge, 0);
    key(CDP_KEY_FMS_VAL, -100);
    for (int i = 0; i < 12 && shown(0) > c.lowest; ++i) key(CDP_KEY_FMS_VAL, -100);
    EXPECT_FLOAT_EQ(shown(0), c.lowest) << int(c.id) << " gauge " << c.gauge;
  }
}

TEST_F(CfgArfrmLim, ATwinWritesBothEnginesOfEveryGauge) {
  airframe(4);
  open(ROW_ARFRM);
  ASSERT_EQ(lim()->variant, CFG_ARFRM_VAR_C);
  on_limit(5, 4);   // COOLANT TEMP, SAFE MAX
  mark();
  key(CDP_KEY_FMS_VAL, -1);
  const std::vector<uint32_t> w = written();
  EXPECT_EQ(w.size(), 22u) << "nine twin gauges and four single ones";
  for (uint32_t tag : {6084u, 6085u, 6088u, 6089u, 6082u, 6165u})
    EXPECT_EQ(std::count(w.begin(), w.end(), tag), 1) << tag;
  float rec[8];
  memcpy(rec, kf::reg_get(6085).data(), sizeof rec);
  EXPECT_FLOAT_EQ(rec[5], 69.0f) << "engine 2 takes engine 1's limits";
}

// A fast turn of the small knob is one message of five steps. FUEL FLOW's SAFE MAX (64 l/h,
// stored in litres a second) turns up to CAUTION MAX (18 gph, 68.137 l/h) and no further, rounded
// to the step below it, and down by five; single steps go by one.
TEST_F(CfgArfrmLim, AFastTurnMovesALimitFiveStepsAndStopsAtItsNeighbour) {
  constexpr uint16_t FMT_FLOW = 0x93;
  constexpr float LPH = 1.0f / 3600, CAUTION_MAX = 18 * 3.7854118f * LPH;
  airframe(0x0E);
  kf::reg_set(6024, limits({0, 0, 0, 0, 64 * LPH, CAUTION_MAX, 20 * CAUTION_MAX / 18, 20 * CAUTION_MAX / 18}));
  iop_arfrm_cnfg_load_cache();
  open(ROW_ARFRM);
  ASSERT_NEAR(cdp_cnvt_to_dspl_pkd({1.0f, FMT_FLOW}), 3600.0f, 0.01f) << "shown in litres an hour";
  on_limit(2, 4);   // FUEL FLOW, SAFE MAX
  const struct {
    int8_t steps;
    float lph;
  } turns[] = {{5, 68}, {5, 68}, {-1, 67}, {-1, 66}, {-1, 65}, {-5, 60}, {-5, 55}, {5, 60}};
  for (const auto& t : turns) {
    key(CDP_KEY_FMS_VAL, t.steps);
    EXPECT_NEAR(shown(4) / LPH, t.lph, 1e-2) << int(t.steps) << " to " << t.lph;
    float rec[8];
    memcpy(rec, kf::reg_get(6024).data(), sizeof rec);
    EXPECT_NEAR(rec[5] / LPH, t.lph, 1e-2) << "stored";
    EXPECT_LE(rec[5], rec[6]) << "never above CAUTION MAX";
  }
}

// A neighbour off the step's grid: the turned limit stops at it instead of being rounded past it.
TEST_F(CfgArfrmLim, ATurnedLimitIsNeverRoundedPastItsNeighbour) {
  constexpr float LPH = 1.0f / 3600;
  airframe(0x0E);
  // SAFE MIN 10.4 l/h, SAFE MAX 64, CAUTION MAX 68.6.
  kf::reg_set(6024, limits({0, 0, 0, 10.4f * LPH, 64 * LPH, 68.6f * LPH, 80 * LPH, 80 * LPH}));
  iop_arfrm_cnfg_load_cache();
  open(ROW_ARFRM);
  const struct {
    uint8_t field;
    int8_t steps;
    float lph;
  } cases[] = {{4, 5, 68.6f}, {4, 1, 68.6f}, {4, -100, 10.4f}, {4, -1, 10.4f}, {3, -20, 0}};
  for (const auto& c : cases) {
    on_limit(2, c.field);
    key(CDP_KEY_FMS_VAL, c.steps);
    float rec[8];
    memcpy(rec, kf::reg_get(6024).data(), sizeof rec);
    EXPECT_NEAR(rec[cfg_arfrm_lim_rec_index(c.field)] / LPH, c.lph, 1e-3) << int(c.field) << " " << int(c.steps);
    for (uint32_t i = 1; i < 8; ++i)
      EXPECT_LE(rec[cfg_arfrm_lim_rec_index(i - 1)], rec[cfg_arfrm_lim_rec_index(i)]) << "in order at " << i;
  }
}

// The common softkeys beside "UPDT EIS": ENGINE selectable; CYL SLCT, ASSIST, MAP and CHKLIST
// not, with the fuel keys on the common sub-page and variants B to D, and with the next engine
// menu's ENGINE and BACK on A and A2 (the variants with a tach timer). An update takes CYL SLCT
// and ASSIST (and on A, A2 that ENGINE and BACK) back when they have become selectable.
TEST_F(CfgArfrmLim, TheCommonSoftkeysAreSetByVariant) {
  enum : uint8_t { SELECTABLE = 0, NOT_SELECTABLE = 2 };
  const struct {
    uint8_t id;
    std::vector<uint8_t> off;
  } cases[] = {
      {0x16, {24, 25, 35, 36, 37, 0, 5}},   // the common sub-page
      {0x0E, {24, 25, 27, 26, 0, 5}},       // A
      {0x02, {24, 25, 27, 26, 0, 5}},       // A2
      {0x15, {24, 25, 35, 36, 37, 0, 5}},   // B
      {0x11, {24, 25, 35, 36, 37, 0, 5}},   // D
  };
  open(ROW_ARFRM);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.id));
    airframe(c.id);
    reopen();
    ASSERT_EQ(page->skey_std_cnt, 1) << "the common rows come first";
    EXPECT_EQ(cdp_skey_get_label(ctx(), SK_UPDT_EIS), 3586) << "UPDT EIS";
    EXPECT_EQ(cdp_skey_get_state(ctx(), 20), SELECTABLE);
    for (uint8_t r : c.off) EXPECT_EQ(cdp_skey_get_state(ctx(), r), NOT_SELECTABLE) << int(r);
    for (uint8_t r : {24, 25, 26, 27}) cdp_skey_set_state(ctx(), r, SELECTABLE);
    update();
    EXPECT_EQ(cdp_skey_get_state(ctx(), 24), NOT_SELECTABLE);
    EXPECT_EQ(cdp_skey_get_state(ctx(), 25), NOT_SELECTABLE);
    const bool tach = c.id == 0x0E || c.id == 0x02;
    EXPECT_EQ(cdp_skey_get_state(ctx(), 27), tach ? NOT_SELECTABLE : SELECTABLE);
    EXPECT_EQ(cdp_skey_get_state(ctx(), 26), tach ? NOT_SELECTABLE : SELECTABLE);
  }
}

TEST(CfgArfrmLimStep, TenToTheMinusDecimals) {
  for (const auto& [dec, step] : std::vector<std::pair<uint8_t, float>>{{0, 1.0f}, {1, 0.1f}, {2, 0.01f}, {3, 0.001f}})
    EXPECT_FLOAT_EQ(cfg_arfrm_lim_step(dec), step) << int(dec);
}

}  // namespace
