// The frequency field: its texts, the knobs' steps in each channel spacing wrapping without a
// carry, digit entry checked place by place and kept within the band, and the read-only field
// handing its frequency to the COM or NAV bar.
#include "cdp_fld_freq.h"

#include <cstring>
#include <vector>

#include "cdp_freq_intf.h"
#include "fld_test_fixture.h"

namespace {

constexpr uint32_t STYLE = 1 | 2 << 5 | 2 << 10;
const cdp_fld_freq_desc COM{61, STYLE, CDP_FLD_FREQ_COM, 7, 3, 0, 56};
const cdp_fld_freq_desc NAV{61, STYLE, CDP_FLD_FREQ_NAV, 6, 2, 0, 56};

TEST(FreqTxt, MegahertzWithTheBandsDecimals) {
  char t[16];
  struct { uint32_t khz; bool nav; const char* want; } cases[] = {
      {121500, false, "121.500"}, {110300, true, "110.30"}, {118025, false, "118.025"},
      {117950, true, "117.95"},   {0xFFFF, true, "___.__"},  {0xFFFF, false, "___.___"},
  };
  for (const auto& c : cases) {
    cdp_fld_freq_txt(c.khz, c.nav, t, sizeof t);
    EXPECT_STREQ(t, c.want);
  }
}

class FreqField : public FieldTest {
 protected:
  uint32_t st = 0;
  cdp_fld_freq_desc d = COM;
  void SetUp() override {
    FieldTest::SetUp();
    cdp_freq_set_com_spcng(1);
    kf::clear_sends();
  }
  uint32_t send(const fld_msg& m) {
    ctx->fld_actv = 1;
    const uint32_t pos = pos_word(60, 30);
    const uint32_t r = cdp_fld_freq_evnt(ctx, &d, &pos, &st, m.data());
    ctx->fld_actv = 0;
    return r;
  }
  uint32_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
};

TEST_F(FreqField, KnobsStepInTheChannelSpacingWithoutCarrying) {
  struct { cdp_fld_freq_desc d; uint8_t spacing; uint32_t from; uint16_t key; int8_t steps; uint32_t want; } cases[] = {
      {NAV, 1, 117950, 56, 1, 117000},  {NAV, 1, 108000, 56, -1, 108950}, {NAV, 1, 110320, 56, 1, 110350},
      {NAV, 1, 108500, 57, -1, 117500}, {NAV, 1, 117500, 57, 1, 108500},  {COM, 1, 136000, 57, 1, 118000},
      {COM, 1, 118000, 57, -1, 136000}, {COM, 1, 118975, 56, 1, 118000},  {COM, 1, 118000, 56, -2, 118950},
      {COM, 0, 118015, 56, 1, 118025},  {COM, 0, 118025, 56, -1, 118015}, {COM, 0, 118000, 56, 4, 118025},
      {COM, 0, 118990, 56, 1, 118000},  {COM, 0, 118000, 56, -1, 118990}, {COM, 2, 121005, 56, 2, 121015},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key) + " steps " + std::to_string(c.steps));
    cdp_freq_set_com_spcng(c.spacing);
    d = c.d;
    st = c.from;
    EXPECT_EQ(send(key(c.key, c.steps)), CDP_FLD_ENTERED);
    EXPECT_EQ(st, c.want);
  }
  st = 0xFFFF;
  EXPECT_EQ(send(key(56, 1)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(st, 0xFFFFu);
}

TEST_F(FreqField, NavDigitsStayInTheBand) {
  d = NAV;
  st = 110300;
  EXPECT_EQ(type('1'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "110.00");
  EXPECT_EQ(edit_pos(), 1);
  EXPECT_EQ(type('1'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit_pos(), 2);
  EXPECT_EQ(type('8'), CDP_FLD_ENTRY);  // 118.00 lies outside the band once the MHz are complete
  EXPECT_EQ(edit(), "110.00");
  EXPECT_EQ(edit_pos(), 2);
  EXPECT_EQ(type('7'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "117.00");
  EXPECT_EQ(edit_pos(), 4);  // over the point
  EXPECT_EQ(type('9'), CDP_FLD_ENTRY);
  EXPECT_EQ(type('7'), CDP_FLD_ENTRY);  // only 0 or 5 at the last place
  EXPECT_EQ(edit(), "117.90");
  EXPECT_EQ(type('5'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "117.95");
  EXPECT_EQ(edit_pos(), 5);
  EXPECT_EQ(send(key(CDP_KEY_BKSP)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(send(key(CDP_KEY_BKSP)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit_pos(), 2);  // back over the point
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(st, 117950u);
  EXPECT_EQ(edit_pos(), -128);
}

TEST_F(FreqField, ComDigitsRoundToTheChannelsAndCancel) {
  st = 121500;
  EXPECT_EQ(type('1'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "121.000");
  type('3');
  type('9');  // 139 MHz: outside, refused
  EXPECT_EQ(edit(), "131.000");
  type('2');
  EXPECT_EQ(type('.'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit_pos(), 4);
  type('7');
  type('7');
  EXPECT_EQ(edit(), "132.775");
  EXPECT_EQ(send(key(27)), CDP_FLD_ENTRY);  // NAV XFER is not this band's
  EXPECT_EQ(send(key(2)), CDP_FLD_ENTERED);   // COM XFER stores
  EXPECT_EQ(st, 132775u);
  // 8.33 kHz: a typed value on the unnamed offset 20 moves to a neighbouring channel name.
  cdp_freq_set_com_spcng(0);
  type('1');
  for (char c : std::string("18.02")) type(c);
  EXPECT_EQ(edit(), "118.025");
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTERED);
  EXPECT_EQ(st, 132775u);
  EXPECT_EQ(edit_pos(), -128);
  // A knob during an entry drops the typed digits and steps the stored value.
  type('1');
  EXPECT_EQ(send(key(57, 1)), CDP_FLD_ENTERED);
  EXPECT_EQ(st, 133775u);
  EXPECT_EQ(edit_pos(), -128);
}

TEST_F(FreqField, EntHandsTheFrequencyToItsBar) {
  struct { cdp_fld_freq_desc d; uint32_t khz; uint32_t to; uint16_t code; } cases[] = {
      {COM, 121500, 2, 0x805A}, {NAV, 110300, 10, 0x805B}, {COM, 0xFFFF, 0, 0}, {NAV, 0xFFFF, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.khz);
    kf::clear_sends();
    d = c.d;
    d.flags |= CDP_FLD_FREQ_READ_ONLY;
    st = c.khz;
    EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(send(key(56, 1)), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(type('1'), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(st, c.khz);
    if (!c.code) {
      EXPECT_TRUE(kf::sends().empty());
      continue;
    }
    ASSERT_EQ(kf::sends().size(), 1u);
    EXPECT_EQ(kf::sends()[0].to, c.to);
    EXPECT_EQ(kf::sends()[0].op(), c.code);
    EXPECT_EQ(kf::sends()[0].u32(8), c.khz);
  }
}

TEST_F(FreqField, DrawsTheEntryOnlyWhileFocused) {
  st = 121500;
  send(ev(CDP_FLD_EV_DRAW));
  std::vector<uint8_t> value(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H));
  type('1');
  type('3');
  clear_page();
  const uint32_t pos = pos_word(60, 30);
  EXPECT_EQ(cdp_fld_freq_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);  // no focus
  EXPECT_EQ(std::vector<uint8_t>(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)), value);
  clear_page();
  send(ev(CDP_FLD_EV_DRAW));
  EXPECT_NE(std::vector<uint8_t>(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)), value);
}

TEST_F(FreqField, MeasuresItsBoxWithOrWithoutAValue) {
  // A list measures its item before the rows are filled: the value is not needed for the box.
  for (const int16_t box_w : {int16_t(56), int16_t(0)}) {
    SCOPED_TRACE(box_w);
    d = COM;
    d.box_w = box_w;
    const uint32_t pos = pos_word(60, 30);
    st = 121500;
    EXPECT_EQ(send(ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
    const std::vector<int16_t> with(ctx->fld_extent, ctx->fld_extent + 4);
    memset(ctx->fld_extent, 0, sizeof ctx->fld_extent);
    EXPECT_EQ(cdp_fld_freq_evnt(ctx, &d, &pos, nullptr, ev(CDP_FLD_EV_MEASURE).data()), CDP_FLD_TAKEN);
    EXPECT_EQ(std::vector<int16_t>(ctx->fld_extent, ctx->fld_extent + 4), with);
    EXPECT_EQ(with[0], 59);
    if (box_w) EXPECT_EQ(with[2], 60 + box_w);
    else EXPECT_GT(with[2], 60 + 7 * 4);   // seven characters' width at least
  }
}

}  // namespace
