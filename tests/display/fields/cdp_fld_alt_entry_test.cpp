// The altitude entry field: its texts by mode, digits typed in 10-ft and 100-ft resolution and
// as flight levels, the value ring's cycle through the flight level, ENT storing the metres and
// posting them, and the MSL/AGL step above a reference airport of the aviation database.
#include <cmath>

#include "adb_hdr.h"
#include "adb_wpt_img.h"
#include "cdp_fld_freq.h"
#include "fld_test_fixture.h"

namespace {

constexpr uint32_t STYLE_A = 1 | 2 << 5 | 2 << 10, STYLE_B = 3 | 4 << 5 | 2 << 10;
constexpr float NONE_F = 9.9e24f;

class AltEntry : public FieldTest {
 protected:
  cdp_fld_alt_entry_desc d{90, {STYLE_A, STYLE_B, STYLE_A, STYLE_A}};
  cdp_fld_alt_entry_state st{0, 0, 0, 0, 1, {0, 0, 0}, NONE_F, 0x3FFFF};
  void SetUp() override {
    FieldTest::SetUp();
    kf::clear_sends();
  }
  uint32_t send(const fld_msg& m) {
    ctx->fld_actv = 1;
    const uint32_t pos = pos_word(80, 30);
    const uint32_t r = cdp_fld_alt_entry_evnt(ctx, &d, &pos, &st, m.data());
    ctx->fld_actv = 0;
    return r;
  }
  uint32_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
  // The one 0x8069 posted: its flight-level flag and metres.
  void posted(uint8_t fl, float metres) {
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& m = kf::sends()[0];
    EXPECT_EQ(m.op(), CDP_FLD_ALT_MSG);
    EXPECT_EQ(m.data.size(), 16u);
    EXPECT_EQ(m.mode, m.kind == kf::sent::MSG ? 0u : 2u) << "queued at the front";
    EXPECT_EQ(m.data[8], fl);
    float f;
    memcpy(&f, m.data.data() + 12, 4);
    EXPECT_FLOAT_EQ(f, metres);
  }
};

TEST_F(AltEntry, TypedDigitsPushLeftInTenFootResolution) {
  const char* want[] = {"00050\x80", "00550\x80", "05500\x80"};
  const char keys[] = {'5', '5', '0'};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(type(keys[i]), CDP_FLD_TAKEN);
    EXPECT_EQ(edit(), want[i]);
    EXPECT_EQ(edit_pos(), 3);
  }
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
  EXPECT_FLOAT_EQ(st.metres, float(5500 * 0.3048037));
  EXPECT_EQ(st.fl, 0);
  posted(0, float(5500 * 0.3048037));
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
}

TEST_F(AltEntry, HundredFootResolutionAndFlightLevels) {
  st.opts = 0x4;
  EXPECT_EQ(type('5'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "00500\x80");
  EXPECT_EQ(edit_pos(), 2);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 5)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 2);  // the cursor stays on the hundreds
  EXPECT_EQ(type('F'), CDP_FLD_NOT_TAKEN);
  send(key(CDP_KEY_FMS_CRSR, -5));
  EXPECT_EQ(type('F'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "FL000");
  EXPECT_EQ(edit_pos(), 4);
  for (char c : std::string("350")) type(c);
  EXPECT_EQ(edit(), "FL350");
  send(key(CDP_KEY_FMS_CRSR, -2));
  EXPECT_EQ(edit_pos(), 2);
  send(key(CDP_KEY_FMS_CRSR, -1));
  EXPECT_EQ(edit_pos(), 0);  // over the L
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_TAKEN);
  EXPECT_FLOAT_EQ(st.metres, float(35000 * 0.3048037));
  EXPECT_EQ(st.fl, 1);
  posted(1, float(35000 * 0.3048037));
}

TEST_F(AltEntry, TheValueRingCyclesTheLeadingCharacterThroughTheFlightLevel) {
  st.metres = float(1230 / 3.2808);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "01230\x80");
  EXPECT_EQ(edit_pos(), 0);
  struct { int8_t steps; const char* want; } cases[] = {
      {9, "91230\x80"}, {1, "FL000"}, {1, "00000\x80"}, {-1, "FL000"}, {-1, "90000\x80"}, {-2, "70000\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, c.steps)), CDP_FLD_TAKEN);
    EXPECT_EQ(edit(), c.want);
  }
  send(key(CDP_KEY_FMS_CRSR, 3));
  send(key(CDP_KEY_FMS_VAL, -1));
  EXPECT_EQ(edit(), "70090\x80");
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
  EXPECT_EQ(kf::sends().size(), 0u);
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_TAKEN);  // a new entry at zero
  EXPECT_EQ(edit(), "00000\x80");
  EXPECT_EQ(send(key(40)), CDP_FLD_TAKEN);
  EXPECT_EQ(send(key(40)), CDP_FLD_NOT_TAKEN);
}

TEST_F(AltEntry, TheReferenceStepAddsTheAirportElevationForAgl) {
  adbw::wpt_img img;
  img.rgns = {"K3CENTRAL"};
  adbw::wpt a;
  a.tbl = 0, a.ident = "KXYZ", a.lat = 0, a.lon = 0, a.rgn = 0, a.name = "TEST FIELD", a.sfx = false, a.city = "X",
  a.elev_ft = 500;
  img.w.push_back(a);
  kf::rgn_set(ADB_RGN, img.build());
  adb_hdr_start();
  st.ref_apt = static_cast<int32_t>(img.id_of("KXYZ", 0));
  st.opts = 2;  // AGL offered first
  for (char c : std::string("100")) type(c);  // the tens come first in 10-ft resolution
  EXPECT_EQ(edit(), "01000\x80");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.step, 2);
  EXPECT_EQ(st.ref_choice, 1);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.ref_choice, 0);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(st.ref_choice, 1);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
  EXPECT_NEAR(st.metres, 1500 * 0.30480370641307, 1e-3);
  posted(0, st.metres);
  // MSL keeps the typed feet.
  kf::clear_sends();
  st.opts = 1;
  for (char c : std::string("100")) type(c);
  send(key(CDP_KEY_ENT));
  EXPECT_EQ(st.ref_choice, 0);
  send(key(CDP_KEY_ENT));
  EXPECT_FLOAT_EQ(st.metres, float(1000 * 0.3048037));
}

TEST_F(AltEntry, ModesChooseTextAndMarks) {
  // Mode 0 or no value: underscores; the flight level and the rounded feet otherwise.
  auto drawn = [&](uint8_t mode, float metres, uint8_t fl) {
    clear_page();
    st.mode = mode;
    st.metres = metres;
    st.fl = fl;
    const uint32_t pos = pos_word(80, 30);
    EXPECT_EQ(cdp_fld_alt_entry_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
    return std::vector<uint8_t>(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H));
  };
  EXPECT_EQ(drawn(0, 1000, 0), drawn(5, NONE_F, 0));
  EXPECT_NE(drawn(5, 1000, 0), drawn(5, 1000, 1));
  EXPECT_EQ(drawn(5, float(1234 / 3.2808), 0), drawn(5, float(1230 / 3.2808), 0));  // 10 ft
  EXPECT_EQ(drawn(4, float(1249 / 3.2808), 0), drawn(4, float(1200 / 3.2808), 0));  // 100 ft
  // Mode 7 covers the value in palette colour 1 unless the focused cursor is lit.
  drawn(7, 1000, 0);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 3), 0);
  EXPECT_EQ(cdp_fld_alt_entry_evnt(ctx, &d, nullptr, &st, key(CDP_KEY_ENT).data()), CDP_FLD_NOT_TAKEN);
  st.mode = 9;
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
}

}  // namespace

namespace {

// An edit position that is not one of the field's five characters (left by another field) is no
// entry of this one: the value ring starts a new entry instead of writing outside the text.
TEST_F(AltEntry, AnEditPositionOutsideTheTextIsNoEntry) {
  st.step = 1;
  page->crsr = static_cast<uint8_t>(-5);
  memset(page->fld_edit, 'x', sizeof page->fld_edit - 1);
  page->fld_edit[sizeof page->fld_edit - 1] = 0;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "00000\x80");
  EXPECT_EQ(edit_pos(), 0);
  page->crsr = 40;
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::sends().empty());
}

}  // namespace
