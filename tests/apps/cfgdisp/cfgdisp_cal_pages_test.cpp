// ENGINE DATA, FLAPS & TRIM CALIBRATION and AIRFRAME CALIBRATION on the kernel test double: the
// live values at their inputs, the two-point calibration of the position sensors and its reset,
// and the aileron and rudder trim correction of the one airframe that has it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cfgdisp_cal_fixture.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_text_gap.h"
#include "host_files.h"

namespace {

enum : uint32_t { ROW_ENGN = 31, ROW_FLAPS_TRIM = 48, ROW_ARFRM_CAL = 49, TAG_FLAPS = 6160, TAG_ENG_HOURS = 6081 };

// ---- ENGINE DATA ----

class CfgEngnData : public CfgCalPage {
 protected:
  // The index found here also selects the row's entry in the page's value array, so labels must
  // match the row table exactly. An unknown label records a failure and returns 0, and the calling
  // test then goes on with row 0.
  static uint32_t slot_of(const char* label) {
    uint32_t n = 0;
    const cfg_engn_row* r = cfg_engn_rows(&n);
    for (uint32_t i = 0; i < n; ++i)
      if (std::string(r[i].label) == label) return i;
    ADD_FAILURE() << label;
    return 0;
  }
};

// The inputs are filled before the page opens, so the first values can be checked without an
// update. Engine hours come from the registry instead of an input, and the stored number is in
// seconds: 7200 / 3600 gives the 2.0 expected below.
TEST_F(CfgEngnData, ValuesComeFromTheirInputsAndAMissingOneIsInvalid) {
  put(TAG_ENG_HOURS, 7200.0f);
  set_input(20, 12.5f);
  set_input(44, 1400.0f);
  set_input(1, 31.0f);
  // The packet exists but is marked not valid. This is a different case from an input that has no
  // packet in the store at all, which the next test covers.
  drop_input(33);
  open(ROW_ENGN);
  auto* d = data<cfg_engn_data>();
  ASSERT_NE(d, nullptr);
  struct value_case {
    const char* label;
    float want;
  };
  const value_case cases[] = {{"FUEL FLW ENG1", 12.5f}, {"EGT ENG2 6", 1400.0f}, {"ALT AMPS 1", 31.0f},
                              {"CHT ENG2 1", CFG_CAL_INVALID}, {"ENGINE HOURS", 2.0f}};
  for (const value_case& c : cases) EXPECT_FLOAT_EQ(d->value[slot_of(c.label)], c.want) << c.label;
  set_input(20, 13.0f);
  update();
  EXPECT_FLOAT_EQ(d->value[slot_of("FUEL FLW ENG1")], 13.0f) << "refilled at every update";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgEngnData, AnInputWithoutAPacketIsInvalidAndNoFaultIsReported) {
  // The tanks' calibration records, which the quantity readers report when they are missing.
  for (const auto& [tag, size] : std::vector<std::pair<uint32_t, size_t>>{
           {6090, 40}, {6091, 16}, {6092, 40}, {6114, 40}, {6115, 16}, {6116, 40}, {6265, 324}, {6266, 324}, {6267, 324}})
    kf::reg_set(tag, kf::bytes(size, 0));
  open(ROW_ENGN);
  auto* d = data<cfg_engn_data>();
  ASSERT_NE(d, nullptr);
  // The baseline is taken after opening, so only what the two updates log is counted. A report
  // repeated at every refill would show up here.
  const size_t logged = kf::logs().size();
  update();
  update();
  EXPECT_EQ(kf::logs().size(), logged) << fault();
  uint32_t n = 0, without = 0;
  const cfg_engn_row* r = cfg_engn_rows(&n);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t store = 0;
    uint16_t id = 0;
    // Only rows fed by an input whose packet is NO_INPUT_PKT get past this line. The fixture
    // leaves that packet out of the stores it builds, so these inputs have nothing to read.
    if (r[i].src != CFG_ENGN_SRC_INPUT || !iop_eau_data_get(r[i].input, &store, &id) || id != NO_INPUT_PKT) continue;
    ++without;
    EXPECT_FLOAT_EQ(d->value[i], CFG_CAL_INVALID) << r[i].label;
  }
  // Without this count the loop could match no row and the test would pass without checking a
  // single value.
  EXPECT_GT(without, 0u) << "the installation carries every input of the panel";
}

TEST_F(CfgEngnData, TheRowsAreTheSixtyTwoOfThePanel) {
  uint32_t n = 0;
  const cfg_engn_row* r = cfg_engn_rows(&n);
  ASSERT_EQ(n, 62u);
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_TRUE(r[i].src != CFG_ENGN_SRC_INPUT || (r[i].input > 0 && r[i].input < 80)) << r[i].label;
    // Rows sit on a 32-pixel pitch starting from 64, so 64, 96 and 128 pass while 70 leaves a
    // remainder of 6.
    EXPECT_EQ((r[i].y - 64) % 32, 0) << r[i].label;
    // Each row is compared with the earlier ones only, which covers every pair once. Two rows may
    // share x or y but not both, or one would be drawn over the other.
    for (uint32_t j = 0; j < i; ++j) EXPECT_FALSE(r[i].x == r[j].x && r[i].y == r[j].y) << r[i].label;
  }
  EXPECT_EQ(r[slot_of("CHT ENG1 6")].input, 13);
  EXPECT_EQ(r[slot_of("EGT ENG1 1")].input, 14);
  EXPECT_EQ(r[slot_of("TIT ENG2")].input, 56);
}

// Every label, drawn alone where the page draws it, ends a blank column or more before its
// value's box, and the whole page draws it so: no value's box blanks the end of a label.
TEST_F(CfgEngnData, EveryLabelReadsWholeBeforeItsValue) {
  constexpr uint32_t LBL_STYLE = 0x082F, LBL_OFFSET = 198, FLD_SIZE = 20;
  uint32_t n = 0;
  const cfg_engn_row* r = cfg_engn_rows(&n);
  for (uint8_t in : {20, 44, 1}) set_input(in, 888.0f);   // three digits; the rest shows invalid
  open(ROW_ENGN);
  auto* d = data<cfg_engn_data>();
  ASSERT_NE(d, nullptr);
  int16_t box_x[CFG_ENGN_VALUES];
  for (uint32_t i = 0; i < n; ++i) {
    int16_t rect[4];
    // The box is measured with the value the field holds now, so the inputs must be set and the
    // page opened first. Only the left edge, rect[0], is kept as the limit for the label.
    cdp_fld_measure(ctx(), d->fields + i * FLD_SIZE, &d->value[i], rect);
    box_x[i] = rect[0];
  }
  // Finds the lit columns of one row's label, from 4 pixels left of its start up to x1. A row at x
  // 300 has its label at 102 and is scanned from 98. The caller picks x1: the wide limit for a
  // label drawn alone, the box's edge on the full page.
  auto band = [&](uint32_t i, int x1) {
    const int lx = r[i].x - int(LBL_OFFSET);
    return cfg_lit_in(lx - 4, x1, r[i].y - 16, r[i].y + 6);
  };
  cfg_lit_span alone[CFG_ENGN_VALUES];
  for (uint32_t i = 0; i < n; ++i) {
    // Clearing before each label leaves nothing else lit in the band, so the span measured is that
    // label's full extent.
    cfg_clear_canvas();
    cfg_pg_draw_text(ctx(), int16_t(r[i].x - int(LBL_OFFSET)), r[i].y, LBL_STYLE, r[i].label, 0);
    alone[i] = band(i, 1024);
    ASSERT_GE(alone[i].x0, 0) << r[i].label << " is not drawn";
    // The + 1 demands the blank column: a label whose last lit column is 99 passes with a box at
    // 101 and fails with one at 100.
    EXPECT_LT(alone[i].x1 + 1, box_x[i]) << r[i].label << " [" << alone[i].x0 << ", " << alone[i].x1
                                          << "] meets its value's box at " << box_x[i];
  }
  cfg_clear_canvas();
  // The canvas was wiped behind the page's back, so a full redraw is requested before the labels
  // are measured again.
  page->full_fill = 1;
  update();
  for (uint32_t i = 0; i < n; ++i) {
    // The scan stops at the box so that the value's own digits are not taken for the end of the
    // label.
    const cfg_lit_span s = band(i, box_x[i]);
    EXPECT_EQ(s.x0, alone[i].x0) << r[i].label;
    EXPECT_EQ(s.x1, alone[i].x1) << r[i].label << " is cut short on the page";
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- FLAPS & TRIM ----

TEST(FlapsTrimCalTwoPt, EachStepMapsTheRawValueToItsPointAndKeepsTheOther) {
  cfg_ft_cal r = {1.0f, 0.0f, -100.0f, 100.0f, 0.0f, 40.0f};
  ASSERT_TRUE(flaps_trim_cal_two_pt(&r, 2.0f, false));
  EXPECT_FLOAT_EQ(r.gain, 1.0526316f);
  EXPECT_FLOAT_EQ(r.offset, -2.1052632f);
  EXPECT_NEAR(r.gain * 40.0f + r.offset, 40.0f, 1e-4f);
  ASSERT_TRUE(flaps_trim_cal_two_pt(&r, 30.0f, true));
  EXPECT_FLOAT_EQ(r.gain, 1.4285714f);
  EXPECT_FLOAT_EQ(r.offset, -2.8571429f);
  EXPECT_FLOAT_EQ(r.floor, -100.0f);
  EXPECT_FLOAT_EQ(r.ceiling, 100.0f);
  EXPECT_FLOAT_EQ(r.min, 0.0f);
  EXPECT_FLOAT_EQ(r.max, 40.0f);
}

// Debian's python3-numpy fits the same two lines: polyfit of the two raw values to the record's
// two calibration points, first with UP at raw 2, then with DN at raw 30.
TEST(FlapsTrimCalTwoPt, NumpyPolyfitGivesTheSameLines) {
  std::string out;
  if (host_cmd("/usr/bin/python3 -c 'import numpy'", &out) != 0) GTEST_SKIP() << "python3-numpy is needed";
  ASSERT_EQ(host_cmd("/usr/bin/python3 -c 'import numpy; print(*numpy.polyfit([2.0, 40.0], [0.0, 40.0], 1), "
                     "*numpy.polyfit([2.0, 30.0], [0.0, 40.0], 1))'",
                     &out),
            0)
      << out;
  // polyfit returns the highest power first, so each pair is gain and then offset.
  double want[4] = {};
  ASSERT_EQ(sscanf(out.c_str(), "%lf %lf %lf %lf", &want[0], &want[1], &want[2], &want[3]), 4) << out;
  cfg_ft_cal r = {1.0f, 0.0f, -100.0f, 100.0f, 0.0f, 40.0f};
  ASSERT_TRUE(flaps_trim_cal_two_pt(&r, 2.0f, false));
  EXPECT_NEAR(r.gain, want[0], 1e-6);
  EXPECT_NEAR(r.offset, want[1], 1e-6);
  // The second step starts from numpy's first line, so a rounding difference in the first step is
  // not carried into the second comparison.
  r.gain = float(want[0]);
  r.offset = float(want[1]);
  ASSERT_TRUE(flaps_trim_cal_two_pt(&r, 30.0f, true));
  EXPECT_NEAR(r.gain, want[2], 1e-6);
  EXPECT_NEAR(r.offset, want[3], 1e-6);
}

TEST(FlapsTrimCalTwoPt, BadRawValuesChangeNothingAndAZeroGainIsOne) {
  struct bad_case {
    float raw;
    bool second;
  };
  // The last two cases are finite but fall on the raw value of the other point: raw 40 already
  // maps to max, and raw 0 to min. The two points would then have no distance between them, and
  // the gain would divide by zero.
  const bad_case bad[] = {{CFG_CAL_INVALID, false}, {NAN, false}, {INFINITY, true}, {40.0f, false}, {0.0f, true}};
  for (const bad_case& c : bad) {
    cfg_ft_cal r = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 40.0f};
    EXPECT_FALSE(flaps_trim_cal_two_pt(&r, c.raw, c.second)) << c.raw;
    EXPECT_FLOAT_EQ(r.gain, 1.0f);
    EXPECT_FLOAT_EQ(r.offset, 0.0f);
  }
  // Taken as gain 1, this record has max 10 at raw 10. Setting min at raw 5 gives 10 / (10 - 5) =
  // 2 and offset -5 * 2 = -10.
  cfg_ft_cal zero = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f};
  ASSERT_TRUE(flaps_trim_cal_two_pt(&zero, 5.0f, false));
  EXPECT_FLOAT_EQ(zero.gain, 2.0f) << "the never-set record is calibrated as if its gain were 1";
  EXPECT_FLOAT_EQ(zero.offset, -10.0f);
}

class CfgFlapsTrim : public CfgCalPage {
 protected:
  void SetUp() override {
    // The base set-up comes first because it builds the stores that set_input writes to.
    CfgCalPage::SetUp();
    put(TAG_FLAPS, cfg_ft_cal{1.0f, 0.0f, -100.0f, 100.0f, 0.0f, 40.0f});
    set_input(105, 2.0f);
  }
};

TEST_F(CfgFlapsTrim, UpThenDownWriteTheRecordAndResetRestoresTheSlope) {
  open(ROW_FLAPS_TRIM);
  auto* d = data<cfg_ft_data>();
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->raw[0], 2.0f);
  mark();
  softkey(0);   // "UP"
  ASSERT_EQ(written(), std::vector<uint32_t>{TAG_FLAPS});
  cfg_ft_cal r = get<cfg_ft_cal>(TAG_FLAPS);
  EXPECT_FLOAT_EQ(r.gain, 1.0526316f);
  EXPECT_FLOAT_EQ(r.offset, -2.1052632f);
  // The result below is 40 / (30 - 2), which shows that the key works with this new raw value and
  // not with the 2.0 present when the page opened.
  set_input(105, 30.0f);
  softkey(1);   // "DN"
  r = get<cfg_ft_cal>(TAG_FLAPS);
  EXPECT_FLOAT_EQ(r.gain, 1.4285714f);
  EXPECT_FLOAT_EQ(r.offset, -2.8571429f);
  update();
  EXPECT_FLOAT_EQ(d->rec[0].gain, 1.4285714f) << "the page shows what is stored";
  mark();
  softkey(2);   // "RESET": asks first
  EXPECT_TRUE(written().empty());
  answer(0, 0);
  EXPECT_TRUE(written().empty()) << "CANCEL changes nothing";
  answer(1, 0);
  ASSERT_EQ(written(), std::vector<uint32_t>{TAG_FLAPS});
  // Reset touches gain and offset only; the limits and the two calibration points survive it.
  r = get<cfg_ft_cal>(TAG_FLAPS);
  EXPECT_FLOAT_EQ(r.gain, 1.0f);
  EXPECT_FLOAT_EQ(r.offset, 0.0f);
  EXPECT_FLOAT_EQ(r.floor, -100.0f);
  EXPECT_FLOAT_EQ(r.ceiling, 100.0f);
  EXPECT_FLOAT_EQ(r.min, 0.0f);
  EXPECT_FLOAT_EQ(r.max, 40.0f);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgFlapsTrim, ARecordThatCannotBeReadIsNeverReplaced) {
  open(ROW_FLAPS_TRIM);
  // The failure is injected after opening, so it meets the key and the reset answer. Both change
  // only part of the record and need the stored rest, so without a good read they must not write.
  kf::reg_inject_read(TAG_FLAPS, -1);
  mark();
  softkey(0);
  answer(1, 0);
  EXPECT_TRUE(written().empty());
  EXPECT_FALSE(kf::logs().empty()) << "the failed read is reported";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgFlapsTrim, InTheAirNoStepOrResetIsWritten) {
  open(ROW_FLAPS_TRIM);
  in_air();
  mark();
  for (uint8_t k = 0; k < 12; ++k) softkey(k);
  // The confirmation is delivered directly, so the reset has to check the lockout when it is
  // answered, not only when its key is pressed.
  answer(1, 0);
  EXPECT_TRUE(written().empty());
}

// ---- AIRFRAME CALIBRATION ----

TEST_F(CfgCalPage, AirframeCalibrationTrimCorrectionOfAirframe0x16) {
  airframe(0x16);
  put(CFG_TRIM_TAG_AILERON, 0.5f);
  // The raw trim is the difference over the sum, scaled: (3 - 1) / (3 + 1) = 0.5, times 32.468.
  // The stored correction is not added to it. The second raw value is invalid because input 147 is
  // dropped.
  set_input(112, 3.0f);
  set_input(113, 1.0f);
  drop_input(147);
  open(ROW_ARFRM_CAL);
  auto* d = data<cfg_trim_data>();
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->corr[0], 0.5f);
  EXPECT_FLOAT_EQ(d->corr[1], 0.0f) << "the default of an unset correction";
  EXPECT_FLOAT_EQ(d->raw[0], 0.5f * 32.468f);
  EXPECT_FLOAT_EQ(d->raw[1], CFG_CAL_INVALID);
  struct knob_case {
    uint8_t field;
    int8_t steps;
    uint32_t tag;
    float want;
  };
  // One knob step is 0.1: two steps up from 0.5 give 0.7, and three down from the default 0 give
  // -0.3. The selected field decides which tag is written, and the other must stay untouched.
  const knob_case cases[] = {{0, 2, CFG_TRIM_TAG_AILERON, 0.7f}, {1, -3, CFG_TRIM_TAG_RUDDER, -0.3f}};
  for (const knob_case& c : cases) {
    page->fld_sel = c.field;
    mark();
    key(CDP_KEY_FMS_VAL, c.steps);
    EXPECT_EQ(written(), std::vector<uint32_t>{c.tag});
    EXPECT_NEAR(get<float>(c.tag), c.want, 1e-5f);
  }
  in_air();
  page->fld_sel = 0;
  mark();
  key(CDP_KEY_FMS_VAL, 1);
  EXPECT_TRUE(written().empty()) << "nothing is stored in the air";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgCalPage, AirframeCalibrationDrawsNothingForAnAirframeWithoutOne) {
  EXPECT_EQ(cfg_arfrm_cal_page(0x16), cdp_pg_cnfg_arfrm_cal_trim_hndlr);
  EXPECT_EQ(cfg_arfrm_cal_page(0x15), nullptr);
  airframe(0x15);
  open(ROW_ARFRM_CAL);
  // No page handler exists for this airframe, so none has set up page data; code that reads it
  // must allow for null.
  EXPECT_EQ(page->data, nullptr);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgCalPage, TrimRawIsInvalidWithoutBothInputsOrWithAZeroSum) {
  start();   // the application's task reads the stores
  set_input(146, 2.0f);
  // Opposite values make the sum zero, which cannot be divided by. Equal values of 2 give 0 / 4, a
  // valid reading of 0 that must stay distinct from invalid.
  set_input(147, -2.0f);
  EXPECT_FLOAT_EQ(cfg_trim_raw(146, 147), CFG_CAL_INVALID);
  set_input(147, 2.0f);
  EXPECT_FLOAT_EQ(cfg_trim_raw(146, 147), 0.0f);
  drop_input(146);
  EXPECT_FLOAT_EQ(cfg_trim_raw(146, 147), CFG_CAL_INVALID);
}

}  // namespace
