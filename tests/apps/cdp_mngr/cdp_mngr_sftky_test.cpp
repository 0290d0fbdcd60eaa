// The softkey bar on the display framework and the kernel test double: its window's pixels,
// the softkey keys, the alert softkey, the activity timer and the knob actions' settings.
#include "cdp_mngr_sftky.h"

#include <cmath>
#include <vector>

#include "cdp_fld_utl.h"
#include "fake_fixture.h"
#include "gfx.h"
#include "gdi_clr.h"
#include "hwm_pvg.h"
#include "iop_arfrm_cnfg.h"
#include "iohub_pkt_intf.h"
#include "nav_intf.h"
#include "res_bank.h"
#include "utl_bytes.h"

namespace {

class CdpSkey : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    set_var8(28, 1);
    set_var8(33, 2);
    uint32_t lru = 4;
    kf::var_set(35, &lru, 4);
  }
  static void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, 1); }
  void start() {
    kf::set_proc_status(1, 5);
    kf::start_task(CDP_SKEY_TASK_ID, cdp_main_task, CDP_SKEY_PROC, "CDP_skey", CDP_MSG_SIZE);
    kf::post(CDP_SKEY_TASK_ID, 0x10);
    kf::post(CDP_SKEY_TASK_ID, 0x2);
  }
  void send(const kf::bytes& m, uint32_t from = 9) {
    kf::set_caller(from);
    kf::push_msg(CDP_SKEY_TASK_ID, m);
    kf::post(CDP_SKEY_TASK_ID, 0x2);
  }
  void key(uint16_t code, int8_t value = 1, uint8_t src = 0) {
    kf::bytes m(CDP_MSG_SIZE, 0);
    utl_put_le16(&m[0], CDP_OP_KEY);
    m[8] = static_cast<uint8_t>(value);
    m[9] = value < 0 ? 0xFF : 0;
    utl_put_le16(&m[10], code);
    m[16] = src;
    send(m);
  }
  // A bar message with labels 100 + n, the given disabled bytes, highlight and bar kind.
  static kf::bytes bar(uint8_t kind = 1, uint8_t keypad = 0, uint8_t hl = 0, int disabled_slot = -1) {
    kf::bytes m(CDP_MSG_SIZE, 0);
    utl_put_le16(&m[0], CDP_OP_SKEY_BAR);
    m[CDP_SKEY_MSG_LVL] = 1;
    for (uint32_t n = 0; n < CDP_SKEY_CNT; ++n) {
      uint8_t* e = &m[CDP_SKEY_MSG_ENTRIES + n * 10];
      utl_put_le16(e, static_cast<uint16_t>(100 + n));
      e[4] = static_cast<int>(n) == disabled_slot ? 1 : 0;
      e[5] = 255;
    }
    m[CDP_SKEY_MSG_KEYPAD] = keypad;
    m[CDP_SKEY_MSG_HL_IDX] = hl;
    m[CDP_SKEY_MSG_KIND] = kind;
    return m;
  }
  static const kf::window* bar_window() {
    for (int32_t i = 0; i < 8; ++i)
      if (kf::wnd(i).used && kf::wnd(i).ident == 41) return &kf::wnd(i);
    return nullptr;
  }
  static uint8_t px(int x, int y) {
    const kf::window* w = bar_window();
    return w ? w->px[static_cast<size_t>(y) * w->w + x] : 0xFF;
  }
  static size_t count_sent(uint32_t to, uint16_t op) {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.kind == kf::sent::MSG && s.to == to && s.op() == op;
    return n;
  }
};

TEST_F(CdpSkey, OpensWithItsOneWindowAndAsksTheOwnerForTheBar) {
  start();
  const kf::window* w = bar_window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->w, 1024);
  EXPECT_EQ(w->h, 26);
  EXPECT_EQ(kf::gdi_count("create_window"), 1u);
  EXPECT_EQ(count_sent(9, CDP_OP_SKEY_BAR), 1u);
  ASSERT_NE(cdp_skey_bar_state(), nullptr);
  EXPECT_EQ(cdp_skey_bar_state()->pressed_idx, CDP_SKEY_NONE);
  EXPECT_EQ(uint16_t{cdp_skey_bar_state()->entries[3].label}, CDP_SKEY_TXT_EMPTY);
  EXPECT_EQ(kf::proc_status(CDP_SKEY_PROC), 5u);
}

uint32_t no_fld(cdp_ctx*, const void*, const uint32_t*, void*, const cdp_msg*) { return 0; }

// The start-up hook: a field type left by an earlier start is gone, the built-in colours are
// mapped to palette entries of their own colours and the airframe configuration is cached.
TEST_F(CdpSkey, StartClearsTheFieldTypesMapsTheColoursAndLoadsTheAirframeCache) {
  const cdp_fld_type_row row = {5, no_fld, 8};
  cdp_fld_type_build(&row, 1);
  ASSERT_NE(cdp_fld_type_get(5)->handler, nullptr);
  start();
  EXPECT_EQ(cdp_fld_type_get(5)->handler, nullptr);
  struct want {
    uint32_t bltin;
    uint8_t r, g, b;
  };
  for (want w : {want{1, 0, 0, 0}, want{8, 255, 0, 0}, want{14, 128, 128, 128}, want{15, 255, 255, 255}}) {
    SCOPED_TRACE(w.bltin);
    uint8_t r = 1, g = 1, b = 1;
    HWM_pvg_get_rgb(gdi_clr_index_map[w.bltin], &r, &g, &b);
    EXPECT_EQ(r, w.r);
    EXPECT_EQ(g, w.g);
    EXPECT_EQ(b, w.b);
  }
  EXPECT_NE(iop_arfrm_cnfg, nullptr);
}

// The bar's texts show the resource fonts' slashed zero for '0' while feature item 86 asks for
// it: a "0" draws the pixels of glyph 0x86 instead of the plain zero.
TEST_F(CdpSkey, SlashedZeroFeatureSelectsTheFontsSlashedZeroGlyph) {
  auto pixels = [](const char* text, uint32_t flags = 2, uint32_t zero_word = 0) {
    std::vector<uint8_t> px(64 * 32, 0);
    GFX_bm bm{};
    bm.width = 64;
    bm.height = 32;
    bm.bpp = 8;
    bm.stride = 64;
    bm.pixels = px.data();
    GFX_ctx c{};
    GFX_init_ctx(&c, &bm, 0);
    c.fg_color = 5;
    c.bg_color = 1;
    c.cur_x = 2;
    c.cur_y = 24;
    GFX_text(&c, FNT_get_fnt_hdr(10), text, 0, flags, zero_word);
    return px;
  };
  kf::ftr_set(86, 1);
  start();
  const std::vector<uint8_t> slashed = pixels("\x86"), plain = pixels("0", 2u | 1u << 31, 1);  // word 1: never
  ASSERT_NE(plain, slashed);
  EXPECT_EQ(pixels("0"), slashed);
  GFX_set_slashed_zero(0, 0);
}

TEST_F(CdpSkey, CellsAndSeparatorsLieOn85PixelSteps) {
  start();
  send(bar());
  for (int n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    for (int y : {0, 5, 12, 25}) EXPECT_EQ(px(86 + 85 * n, y), 14);
    EXPECT_EQ(px(2 + 85 * n, 12), 14);       // the cell's left frame
    EXPECT_EQ(px(2 + 85 * n + 10, 4), 0);    // inside the cell: background
  }
  EXPECT_EQ(uint16_t{cdp_skey_bar_state()->entries[5].label}, 105);
}

TEST_F(CdpSkey, SoftkeyDownShowsItPressedAndTheEndReleasesIt) {
  start();
  send(bar(1, 0, 0, 4));
  key(0x4010);   // SOFT 2 down
  EXPECT_EQ(cdp_skey_bar_state()->pressed_idx, 1);
  EXPECT_EQ(px(85 + 6, 3), 14);   // the inner fill of the pressed cell
  key(0x8010);
  EXPECT_EQ(cdp_skey_bar_state()->pressed_idx, CDP_SKEY_NONE);
  EXPECT_EQ(px(85 + 6, 3), 0);
  key(0x4013);   // SOFT 5 is disabled: not shown pressed
  EXPECT_EQ(cdp_skey_bar_state()->pressed_idx, CDP_SKEY_NONE);
}

TEST_F(CdpSkey, SkeySelActsAsTheHighlightedSoftkeyOnlyWhileTheHighlightIsShown) {
  start();
  send(bar(1, 0, 3));
  key(0x4046);
  EXPECT_EQ(cdp_skey_bar_state()->pressed_idx, CDP_SKEY_NONE);
  send(bar(1, 1, 3));
  key(0x4046);
  EXPECT_EQ(cdp_skey_bar_state()->pressed_idx, 3);
  EXPECT_EQ(px(3 + 85 * 3, 12), 5);     // the highlight's outer rectangle
  key(0x8046);
  EXPECT_EQ(cdp_skey_bar_state()->pressed_idx, CDP_SKEY_NONE);
}

TEST_F(CdpSkey, WithTheFlightDisplayRunningTheTwelfthIsTheAlertSoftkey) {
  kf::set_run_state(14, 5);
  kf::alert_cnt_set(5, 0, 1, 1);
  kf::alert_cnt_set(0, 0, 1, 1);
  start();
  send(bar());
  const cdp_skey_state* s = cdp_skey_bar_state();
  EXPECT_EQ(uint16_t{s->entries[10].label}, 110);
  EXPECT_EQ(uint16_t{s->entries[11].label}, CDP_SKEY_TXT_EMPTY);   // the owner's twelfth is not taken
  EXPECT_EQ(uint16_t{s->alert_label.label}, CDP_SKEY_TXT_WARNING);
  EXPECT_EQ(s->alert_bg, 15);
  EXPECT_EQ(s->alert_fg, 8);
  EXPECT_EQ(px(940, 3), 15);
  kf::clear_sends();
  key(26);
  ASSERT_EQ(count_sent(1, CDP_OP_ALRT_SKEY), 1u);
  const kf::bytes& m = kf::sends().back().data;
  EXPECT_EQ((kf::bytes(m.begin() + 4, m.begin() + 12)), (kf::bytes{0, 0, 0, 0, 0, 1, 1, 1}));

  // Forced by message 0x8036: the default label in 12/15, and SOFT 12 sends nothing.
  kf::bytes force(CDP_MSG_SIZE, 0);
  utl_put_le16(&force[0], CDP_OP_SKEY_ALRT);
  force[8] = 1;
  send(force);
  send(bar());
  EXPECT_EQ(uint16_t{s->alert_label.label}, CDP_SKEY_TXT_ALERTS);
  EXPECT_EQ(s->alert_bg, 12);
  EXPECT_TRUE(s->alert_forced);
  kf::clear_sends();
  key(26);
  EXPECT_EQ(count_sent(1, CDP_OP_ALRT_SKEY), 0u);
}

TEST_F(CdpSkey, AlertLevelsAndTheirLabels) {
  kf::set_run_state(14, 5);
  kf::ftr_set(52, 0x20);   // no group selection: levels from 2, and only with a message alert
  kf::alert_cnt_set(5, 0, 1, 1);
  kf::alert_cnt_set(1, 0, 1, 1);
  start();
  send(bar());
  EXPECT_EQ(uint16_t{cdp_skey_bar_state()->alert_label.label}, CDP_SKEY_TXT_ALERTS);
  EXPECT_EQ(cdp_skey_bar_state()->alert_bg, 18);
  kf::alert_cnt_set(3, 0, 1, 1);
  send(bar());
  EXPECT_EQ(uint16_t{cdp_skey_bar_state()->alert_label.label}, CDP_SKEY_TXT_ADVISORY);   // level 3, set 1
  EXPECT_EQ(cdp_skey_bar_state()->alert_fg, 15);
  kf::clear_sends();
  key(26);
  ASSERT_EQ(count_sent(1, CDP_OP_ALRT_SKEY), 1u);
  EXPECT_EQ(kf::sends().back().data[8], 1);   // a message alert only
}

TEST_F(CdpSkey, AnActiveBarTellsTheOwnerOnceAfter45sWithoutSoftkeys) {
  start();
  kf::set_ms(1000);
  send(bar(1));
  auto idle_events = [] {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.kind == kf::sent::EVNT && s.to == 9 && s.bits == 0x40000000;
    return n;
  };
  kf::set_ms(46000);
  send(bar(1));
  EXPECT_EQ(idle_events(), 0u);
  kf::set_ms(46001);
  for (int i = 0; i < 3; ++i) send(bar(1));
  EXPECT_EQ(idle_events(), 1u);
}

TEST(CdpSkeyMath, AltitudeDetentsGoToTheNextHundredFirstAndStopAtTheLimits) {
  struct {
    int32_t h, detents, size, bottom, top, want;
  } cases[] = {
      {1250, 1, 100, -1000, 150000, 1300},  {1200, 1, 100, -1000, 150000, 1300},
      {1250, -1, 100, -1000, 150000, 1200}, {1250, 2, 100, -1000, 150000, 1400},
      {1250, 1, 1000, -1000, 150000, 1300}, {1200, -2, 1000, -1000, 150000, -800},
      {1500, -1, 1000, 800, 150000, 800},   {-950, -1, 100, -1000, 150000, -1000},
      {-950, 1, 100, -1000, 150000, -900},  {149950, 3, 100, -1000, 150000, 150000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cdp_skey_alt_step(c.h, c.detents, c.size, c.bottom, c.top), c.want) << c.h << " " << c.detents;
}

TEST(CdpSkeyMath, BarometricStepsInHectopascalAndInchesStopAtTheirLimits) {
  EXPECT_FLOAT_EQ(cdp_skey_baro_step(101325.0f, 1, true), 101400.0f);
  EXPECT_FLOAT_EQ(cdp_skey_baro_step(74550.0f, -3, true), 74500.0f);
  EXPECT_FLOAT_EQ(cdp_skey_baro_step(109950.0f, 5, true), 110000.0f);
  float in29_92 = 29.92f * 3386.38671875f;
  EXPECT_NEAR(cdp_skey_baro_step(in29_92, 1, false) / 3386.38671875, 29.93, 1e-5);
  EXPECT_NEAR(cdp_skey_baro_step(22.01f * 3386.38671875f, -5, false) / 3386.38671875, 22.00, 1e-5);
  EXPECT_NEAR(cdp_skey_baro_step(32.45f * 3386.38671875f, 10, false) / 3386.38671875, 32.50, 1e-5);
}

void CdpSkeyKnobs_set_f(uint32_t tag, float v) {
  kf::bytes b(4);
  memcpy(b.data(), &v, 4);
  kf::reg_set(tag, b);
}

// The knob hook applied to a key message outside the task, as the framework calls it.
class CdpSkeyKnobs : public CdpSkey {
 protected:
  // The stores and regions of earlier tests are gone: so are their mappings.
  void SetUp() override {
    CdpSkey::SetUp();
    iohub_b_pkt_reset_mapping();
    iohub_c_pkt_reset_mapping();
    nav_intf_reset_mapping();
  }
  void knob(uint16_t code, int8_t step, uint8_t src = 0) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = static_cast<uint8_t>(step);
    utl_put_le16(m.data + 2, code);
    m.data[8] = src;
    cdp_ctx ctx{};
    ctx.msg = &m;
    cdp_skey_knob_hook(&ctx);
  }
  static float reg_f(uint32_t tag) {
    kf::bytes b = kf::reg_get(tag);
    float v = 0;
    if (b.size() >= 4) memcpy(&v, b.data(), 4);
    return v;
  }
  static void set_f(uint32_t tag, float v) {
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::reg_set(tag, b);
  }
  static int32_t alt_ft() { return static_cast<int32_t>(std::lround(reg_f(9125) * 3.2808f)); }
};

TEST_F(CdpSkeyKnobs, AltitudeKnobsAndTheMinimums) {
  set_f(9125, 1250 * 0.3048037f);
  knob(64, 1);
  EXPECT_EQ(alt_ft(), 1300);
  set_f(9125, 1500 * 0.3048037f);
  set_f(9094, 800 * 0.3048037f);
  kf::reg_set(9095, {1});
  knob(65, -1);
  EXPECT_EQ(alt_ft(), 800);
  // Without a selection the first detent only takes the baro altitude (here unavailable: 0).
  kf::reg_del(9125);
  kf::reg_set(9095, {0});
  knob(64, 2);
  EXPECT_EQ(alt_ft(), 100);
}

TEST_F(CdpSkeyKnobs, BarometricKnobByPressureUnit) {
  kf::reg_set(3005, {15});
  set_f(2015, 74600.0f);
  knob(55, -5);
  EXPECT_FLOAT_EQ(reg_f(2015), 74500.5f);   // 745 hPa, then the store's own lower limit
  kf::reg_set(3005, {18});
  set_f(2015, 32.45f * 3386.38671875f);
  knob(55, 20);
  EXPECT_NEAR(reg_f(2015), 32.5f * 3386.38671875f, 0.05f);
}

TEST_F(CdpSkeyKnobs, HeadingKnobAndSyncs) {
  uint32_t hdg = 11930464u * 90 + 1000;
  kf::reg_set(2017, {static_cast<uint8_t>(hdg), static_cast<uint8_t>(hdg >> 8), static_cast<uint8_t>(hdg >> 16),
                     static_cast<uint8_t>(hdg >> 24)});
  knob(63, 2);
  kf::bytes b = kf::reg_get(2017);
  EXPECT_EQ(utl_get_le32(b.data()), 11930464u * 90 + 2 * 11930465u);
  kf::bytes steps = kf::reg_get(9001);
  ASSERT_EQ(steps.size(), 20u);
  EXPECT_EQ(steps[9], 2);
  knob(35, 1);
  EXPECT_EQ(utl_get_le32(kf::reg_get(2017).data()), 0u);   // no heading source: 0
  EXPECT_EQ(utl_get_le32(kf::reg_get(9000).data()), 0x10000000u);
  knob(77, 1);
  kf::bytes ev = kf::reg_get(9000);
  EXPECT_EQ(utl_get_le32(ev.data() + 8), 0x400u);
}

// Heading sync: a bezel key takes this display's selected attitude sensor; a mode controller's
// key that of the coupled side's selection (packet 43 of store C), or this display's when no
// side is coupled; nothing valid gives 0.
TEST_F(CdpSkeyKnobs, HeadingSyncTakesTheSelectedOrTheCoupledSidesAttitudeSensor) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{96, 4}, {97, 4}}), nullptr);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{43, 1}}), nullptr);
  const uint32_t pil = 11930464u * 90, copil = 11930464u * 270;
  kf::bytes b(4);
  utl_put_le32(b.data(), pil);
  kf::iop_store_pkt(kf::IOP_STORE_B, 96, b);
  utl_put_le32(b.data(), copil);
  kf::iop_store_pkt(kf::IOP_STORE_B, 97, b);
  kf::bytes sel(36, 0);
  sel[10] = 1;   // the pilot's side shows the copilot's sensor
  kf::reg_set(9102, sel);
  sel[10] = 0;   // and the copilot's side the pilot's
  kf::reg_set(9103, sel);
  struct row {
    uint8_t src, cpld;
    uint32_t want;
  };
  const row rows[] = {{0, 2, copil}, {3, 2, pil}, {4, 1, copil}, {3, 0, copil}, {1, 2, copil}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "source " << int(r.src) << " coupled " << int(r.cpld));
    kf::iop_store_pkt(kf::IOP_STORE_C, 43, {r.cpld});
    kf::reg_del(2017);
    knob(35, 1, r.src);
    EXPECT_EQ(utl_get_le32(kf::reg_get(2017).data()), r.want);
  }
  kf::iop_store_pkt(kf::IOP_STORE_B, 97, b, 0);   // the copilot's sensor no longer valid
  knob(35, 1, 0);
  EXPECT_EQ(utl_get_le32(kf::reg_get(2017).data()), 0u);
}

// Without a selected altitude the first detent takes the corrected barometric altitude of the
// selected air data sensor, rounded up to 100 ft.
TEST_F(CdpSkeyKnobs, AltitudeKnobWithoutASelectionStartsFromTheBarometricAltitude) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{70, 4}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 70, kf::f32_bytes(1234 / 3.2808f));
  struct row {
    float crctn_m;
    int8_t step;
    int32_t want;
  };
  // 1234 ft rounds up to 1300; with 100 ft of correction 1334 ft rounds up to 1400.
  for (const row& r : {row{0, 2, 1400}, row{30.48f, 1, 1400}, row{0, -2, 1200}}) {
    SCOPED_TRACE(r.step);
    kf::var_set(4, &r.crctn_m, 4);
    kf::reg_del(9125);
    knob(64, r.step);
    EXPECT_EQ(alt_ft(), r.want);
  }
}

TEST_F(CdpSkeyKnobs, CourseKnobInObsModeStoresTheCourseAndTellsNavigation) {
  uint8_t* nav = kf::nav_build_region();
  ASSERT_NE(nav, nullptr);
  kf::put_u8(nav, NAV_OFS_MODE, 1);
  const uint32_t crs = 11930464u * 10;
  kf::reg_set(2016, {static_cast<uint8_t>(crs), static_cast<uint8_t>(crs >> 8), static_cast<uint8_t>(crs >> 16),
                     static_cast<uint8_t>(crs >> 24)});
  kf::reg_set(9006, {0});
  kf::clear_sends();
  knob(54, 2);
  const uint32_t want = (11930464u * 12) | 1;
  EXPECT_EQ(utl_get_le32(kf::reg_get(2016).data()), want);
  const kf::sent* rq = nullptr;
  for (const kf::sent& x : kf::sends())
    if (x.kind == kf::sent::MSG && x.op() == 0x8007) rq = &x;
  ASSERT_NE(rq, nullptr) << "request 0x8007 to navigation";
  float rad = 0;
  memcpy(&rad, rq->data.data() + 4, 4);
  EXPECT_NEAR(rad, want * 2 * M_PI / 4294967296.0, 1e-6);
  // Not in OBS mode: nothing stored, nothing sent.
  kf::put_u8(nav, NAV_OFS_MODE, 0);
  kf::clear_sends();
  knob(54, 1);
  EXPECT_EQ(utl_get_le32(kf::reg_get(2016).data()), want);
  for (const kf::sent& x : kf::sends()) EXPECT_NE(x.op(), 0x8007);
}

TEST_F(CdpSkeyKnobs, CourseKnobStepsTheSelectedCourseWhenASourceIsSelected) {
  uint32_t crs = 11930464u * 45 + 7;
  // Source 1 (navigation receiver 1) keeps its course in tag 2064.
  kf::reg_set(2064, {static_cast<uint8_t>(crs), static_cast<uint8_t>(crs >> 8), static_cast<uint8_t>(crs >> 16),
                     static_cast<uint8_t>(crs >> 24)});
  kf::reg_set(9006, {1});
  knob(54, -1);
  EXPECT_EQ(utl_get_le32(kf::reg_get(2064).data()), 11930464u * 44);
  EXPECT_FALSE(kf::reg_has(2016)) << "the GPS course is not the selected source's";
  EXPECT_EQ(kf::reg_get(9001)[0], 0xFF);
  // Selection 3 and above reads 0: with no navigation mode nothing is stored.
  kf::reg_set(9006, {3});
  knob(69, 1);
  EXPECT_EQ(utl_get_le32(kf::reg_get(2064).data()), 11930464u * 44);
  EXPECT_FALSE(kf::reg_has(2016));
  EXPECT_EQ(kf::reg_get(9001)[15], 1);
}

TEST_F(CdpSkey, BarometricSyncCopiesThisSidesSettingToTheOther) {
  start();
  CdpSkeyKnobs_set_f(2015, 99000.0f);
  kf::reg_set(9127, {2});
  kf::bytes m(CDP_MSG_SIZE, 0);
  utl_put_le16(&m[0], CDP_OP_BARO_SYNC);
  m[8] = 1;
  send(m);
  EXPECT_EQ(kf::reg_get(2101), kf::reg_get(2015));
  EXPECT_EQ(kf::reg_get(9128), (kf::bytes{2}));
  EXPECT_EQ(kf::reg_get(3191), (kf::bytes{1}));
  m[8] = 0;
  send(m);
  EXPECT_EQ(kf::reg_get(3191), (kf::bytes{0}));

  // On PFD 2 (the copilot's side) the copy goes the other way.
  const uint32_t pfd2 = 2;
  kf::var_set(35, &pfd2, 4);
  CdpSkeyKnobs_set_f(2101, 101000.0f);
  kf::reg_set(9128, {1});
  m[8] = 1;
  send(m);
  EXPECT_EQ(kf::reg_get(2015), kf::reg_get(2101));
  EXPECT_EQ(kf::reg_get(9127), (kf::bytes{1}));
}

}  // namespace
