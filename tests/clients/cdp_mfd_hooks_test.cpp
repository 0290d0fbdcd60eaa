// The multi-function display's small start-up hooks and readers on the kernel test double: the
// terrain databases' header reader and reload, the advisory code reader, the slashed zero, and
// the basic initialisation's order as its results show it.
#include "cdp_mfd_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "cdp_diag_intf.h"
#include "fake_fixture.h"
#include "gfx.h"
#include "res_bank.h"
#include "tdb_state.h"

namespace {

constexpr uint32_t RGN_TERRAIN = 10, RGN_OBSTACLES = 21, RGN_APT_TERRAIN = 23;
constexpr uint8_t SLASHED = 134;

// A region of 200 bytes holding 0x10 + its number at each offset's low byte, with the header
// words the reload reads at 152.
kf::bytes region(uint8_t seed) {
  kf::bytes b(200);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i);
  return b;
}

// Whether the raster text draws the digit 0 with the slashed glyph: the glyph data that '0' in
// a text allowing it gets, against that of glyph 134 itself.
bool zero_slashed() {
  const uint8_t* font = FNT_get_fnt_hdr(2);
  const char* z = "0";
  const char* s = "\x86";
  const uint8_t *dz = nullptr, *ds = nullptr;
  int32_t adv = 0;
  GFX_font_glyph(font, &z, &dz, &adv, 1);
  GFX_font_glyph(font, &s, &ds, &adv, 1);
  return dz == ds;
}

class MfdHooks : public FakeKernelTest {
 protected:
  void TearDown() override {
    GFX_set_slashed_zero(0, 0);
    FakeKernelTest::TearDown();
  }
};

TEST_F(MfdHooks, TheHeaderReaderReadsTheThreeDatabasesAndZeroFillsEveryFailure) {
  kf::rgn_set(RGN_TERRAIN, region(0x10));
  kf::rgn_set(RGN_OBSTACLES, region(0x20));
  kf::rgn_set(RGN_APT_TERRAIN, region(0x30));
  struct {
    uint8_t kind;
    uint32_t len, ofst;
    int32_t want;
    uint8_t first;   // first byte read when it succeeds
  } const cases[] = {
      {0, 2, 152, 0, uint8_t(0x10 + 152)}, {1, 20, 152, 0, uint8_t(0x20 + 152)}, {2, 2, 152, 0, uint8_t(0x30 + 152)},
      {3, 4, 0, 1, 0},                     {255, 4, 0, 1, 0},                     {0, 8, 196, 1, 0},   // past the region's end
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> buf(c.len + 4, 0xAA);
    EXPECT_EQ(cdp_tdb_hdr_read(c.kind, buf.data(), c.len, c.ofst), c.want) << int(c.kind);
    if (c.want == 0) {
      EXPECT_EQ(buf[0], c.first) << int(c.kind);
    }
    for (uint32_t i = 0; i < c.len && c.want; ++i) EXPECT_EQ(buf[i], 0) << int(c.kind) << " " << i;
    for (uint32_t i = c.len; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0xAA) << "past len " << int(c.kind);
  }
  // A region whose read reports a failure status; no buffer at all.
  kf::rgn_status_set(RGN_OBSTACLES, 3);
  uint8_t hdr[20];
  memset(hdr, 0xAA, sizeof hdr);
  EXPECT_EQ(cdp_tdb_hdr_read(1, hdr, sizeof hdr, 152), 1);
  for (uint8_t b : hdr) EXPECT_EQ(b, 0);
  EXPECT_EQ(cdp_tdb_hdr_read(0, nullptr, 2, 152), 1);
}

TEST_F(MfdHooks, TheAdvisoryCodeIsTheRegistryByteOrZero) {
  uint8_t code = 0xEE;
  cdp_taws_adv_code_get(&code);
  EXPECT_EQ(code, 0);   // never written
  kf::reg_set(CDP_TAWS_ADV_CODE_TAG, {17});
  cdp_taws_adv_code_get(&code);
  EXPECT_EQ(code, 17);
  kf::reg_inject_read(CDP_TAWS_ADV_CODE_TAG, -5);
  code = 0xEE;
  cdp_taws_adv_code_get(&code);
  EXPECT_EQ(code, 0);
  cdp_taws_adv_code_get(nullptr);   // no room: nothing happens
}

TEST_F(MfdHooks, TheSlashedZeroFollowsTheZeroGlyphSetting) {
  ASSERT_FALSE(zero_slashed());
  gdi_set_zero_glyph(1, SLASHED);
  EXPECT_TRUE(zero_slashed());
  cdp_slashed_zero_off();
  EXPECT_FALSE(zero_slashed());
  cdp_set_slashed_zero(7);   // any non-zero value is on
  EXPECT_TRUE(zero_slashed());
  cdp_set_slashed_zero(0);
  EXPECT_FALSE(zero_slashed());
}

// The reload re-reads the headers: the biases of a changed database show after it.
TEST_F(MfdHooks, TheReloadReadsTheHeadersAgain) {
  kf::rgn_set(RGN_TERRAIN, region(0x10));
  kf::rgn_set(RGN_OBSTACLES, region(0x20));
  kf::rgn_set(RGN_APT_TERRAIN, region(0x30));
  cdp_tdb_info_reload_fwd();
  const int16_t terr = static_cast<int16_t>((0x10 + 152) | (0x10 + 153) << 8);
  EXPECT_EQ(tdb_state()->terr_bias, terr);
  kf::rgn_set(RGN_TERRAIN, kf::bytes(200, 0));
  cdp_tdb_info_reload();
  EXPECT_EQ(tdb_state()->terr_bias, 0);
  EXPECT_EQ(tdb_state()->apt_bias, static_cast<int16_t>((0x30 + 152) | (0x30 + 153) << 8));
}

// The basic initialisation reloads the terrain headers and leaves the slashed zero as feature 86
// says, whatever it was before.
TEST_F(MfdHooks, TheBasicInitialisationReloadsTheTerrainHeadersAndEndsWithTheSlashedZeroOfFeature86) {
  for (uint8_t ftr : {0, 1}) {
    kf::reset();
    kf::set_caller(9);
    kf::rgn_set(RGN_TERRAIN, region(0x40));
    kf::rgn_set(RGN_OBSTACLES, region(0x20));
    kf::rgn_set(RGN_APT_TERRAIN, region(0x30));
    kf::ftr_set(86, ftr);
    gdi_set_zero_glyph(ftr ? 0 : 1, SLASHED);
    cdp_mfd_basic_init();
    EXPECT_EQ(zero_slashed(), ftr == 1) << int(ftr);
    EXPECT_EQ(tdb_state()->terr_bias, static_cast<int16_t>((0x40 + 152) | (0x40 + 153) << 8)) << int(ftr);
  }
}

}  // namespace
