// The Embraer jet page's rules: thrust rating codes and texts, the fuel-flow label, the battery
// colours' hysteresis, the landing gear table, the flap indicator, and the flap alert and
// registry item it publishes, written only on a change.
#include <gtest/gtest.h>

#include <string>

#include "cdp_pg_eis_embraer_vlj_page.h"
#include "krnl_fake.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, YELLOW = 0xFFFFFF00u,
                   BLACK = 0xFF000000u, DARK = 0xFF202020u;

uint32_t rating_word(uint32_t one_hot) { return one_hot << 10; }

// Mode 4 with bit 21 of either flag word: code 4, "TO-RSV"; bit 20 alone: code 3, "TO" and
// "ATR" in green; the other modes and their texts.
TEST(EvljRating, CodesAndTextsFromTheModeAndTheReserve) {
  const struct {
    uint32_t word, flags_1, flags_2;
    uint8_t code;
    const char* text;
    uint32_t atr;
  } cases[] = {{rating_word(8), 0, 1u << 21, 4, "TO-RSV", 0}, {rating_word(8), 1u << 21, 0, 4, "TO-RSV", 0},
               {rating_word(8), 1u << 20, 0, 3, "TO", GREEN},  {rating_word(8), 1u << 19, 0, 2, "TO", WHITE},
               {rating_word(8), 0, 0, 1, "TO", 0},             {rating_word(1), 0, 0, 7, "CRZ", 0},
               {rating_word(2), 0, 0, 6, "CLB", 0},            {rating_word(4), 0, 0, 5, "CON", 0},
               {rating_word(16), 1u << 21, 0, 0, "GA", 0},     {rating_word(3), 0, 0, 8, "", 0},
               {0, 0, 0, 8, "", 0}};
  for (const auto& c : cases) {
    const uint8_t code =
        cdp_pg_eis_evlj_rating_code(cdp_pg_eis_evlj_rating_mode(c.word), cdp_pg_eis_evlj_reserve(c.flags_1, c.flags_2));
    EXPECT_EQ(code, c.code) << std::hex << c.word << " " << c.flags_1 << " " << c.flags_2;
    EXPECT_STREQ(cdp_pg_eis_evlj_rating_text(code), c.text);
    EXPECT_EQ(cdp_pg_eis_evlj_atr_colour(code), c.atr);
  }
}

// Fuel-flow unit 25 shows pounds per hour; the battery turns green above 17.95 V and white below
// 10.05 V and keeps its colour in between.
TEST(EvljLabels, FuelFlowUnitAndBatteryColours) {
  EXPECT_STREQ(cdp_pg_eis_evlj_ff_label(25), "FF PPH");
  EXPECT_STREQ(cdp_pg_eis_evlj_ff_label(19), "FF KGH");
  const struct {
    float v;
    uint32_t was, want;
  } cases[] = {{17.96f, WHITE, GREEN}, {17.95f, WHITE, WHITE}, {17.95f, GREEN, GREEN}, {10.05f, GREEN, GREEN},
               {10.04f, GREEN, WHITE}, {14, WHITE, WHITE},     {INVALID, GREEN, GREEN}};
  for (const auto& c : cases) EXPECT_EQ(cdp_pg_eis_evlj_batt_colour(c.v, c.was), c.want) << c.v;
}

// The nine rows of the gear table with the handle's 20000 ms.
TEST(EvljGear, StatesFromTheDiscretesAndTheHandle) {
  const struct {
    bool up, down, handle, recent;
    uint8_t want;
  } cases[] = {{1, 1, 0, 1, 5}, {1, 1, 1, 0, 5}, {0, 0, 1, 1, 2}, {0, 0, 0, 0, 5}, {0, 1, 0, 1, 1},
               {0, 1, 0, 0, 1}, {0, 1, 1, 1, 2}, {0, 1, 1, 0, 4}, {1, 0, 1, 0, 0}, {1, 0, 1, 1, 0},
               {1, 0, 0, 1, 2}, {1, 0, 0, 0, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(cdp_pg_eis_evlj_gear_state(c.up, c.down, c.handle, c.recent), c.want)
        << c.up << c.down << c.handle << c.recent;
}

// Colours, texts, codes and the target of the flap indicator.
TEST(EvljFlaps, ColoursTextsAndCodes) {
  const struct {
    evlj_flap_in in;
    uint32_t text_clr, box_clr;
    const char* text;
    uint8_t flap, sel;
    float target;
  } cases[] = {
      {{true, 0, 0x01, 0, 0, false}, GREEN, DARK, "0", 0, 5, INVALID},     // at zero, selection 0: no target
      {{true, 0, 0x02, 0, 10, false}, GREEN, DARK, "1", 1, 1, 10},
      {{true, 0, 0x04, 0, 26, false}, GREEN, DARK, "2", 2, 2, 26},
      {{true, 0, 0x08, 0, 36, false}, GREEN, DARK, "3", 3, 3, 36},
      {{true, 0, 0x10, 0, 36, false}, GREEN, DARK, "FULL", 4, 4, 36},
      {{true, 0, 0x02, 0, 20, false}, GREEN, DARK, "--", 5, 1, 10},      // moving towards 1
      {{true, 0, 0x01, 0, 5, false}, GREEN, DARK, "--", 5, 0, 0},        // bit 0 alone, not at zero
      {{true, 0x08, 0x02, 0, 12, false}, BLACK, YELLOW, "1", 1, 1, 10},  // status bit 3: by the angle
      {{true, 0, 0x02, 0, 12, true}, WHITE, RED, "1", 1, 1, 10},         // "A: NO TO FLAP"
      {{true, 0x10, 0x10, 0, 39, false}, BLACK, WHITE, "FULL", 4, 4, 36},
      {{true, 0, 0x02, 0x08, 10, false}, GREEN, DARK, "1", 1, 6, INVALID},  // packet 739 bit 3: no selection
      {{true, 0, 0x02, 0, 41, false}, RED, BLACK, "--", 5, 1, 10},       // beyond 40.89 degrees
      {{false, 0, 0x02, 0, 10, false}, RED, BLACK, "", 6, 6, INVALID},   // packets not readable
  };
  for (const auto& c : cases) {
    evlj_flap_out o;
    cdp_pg_eis_evlj_flaps(&c.in, &o);
    const std::string at = std::to_string(c.in.angle) + " sel " + std::to_string(c.in.sel);
    EXPECT_EQ(o.text_clr, c.text_clr) << at;
    EXPECT_EQ(o.box_clr, c.box_clr) << at;
    EXPECT_STREQ(o.text, c.text) << at;
    EXPECT_EQ(o.flap_code, c.flap) << at;
    EXPECT_EQ(o.sel_code, c.sel) << at;
    EXPECT_EQ(o.target, c.target) << at;
  }
}

// Code 0 clears alert 1300, any other raises {1300, "_eis flap > 0", "0"}; item 9123 holds
// {flap code, selection code, 0, 0} and is written only when that changes; a refused write is
// tried again at the next call.
TEST(EvljFlaps, PublishesTheAlertAndItem9123OnChange) {
  eis_fixture::reset_kernel();
  uint8_t last[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const auto writes = [] {
    size_t n = 0;
    for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == 9123;
    return n;
  };
  cdp_pg_eis_evlj_flaps_publish(1, 1, last);
  ASSERT_EQ(kf::alerts().size(), 1u);
  EXPECT_EQ(kf::alerts()[0].id(), 1300);
  EXPECT_EQ(kf::alerts()[0].main_txt(), "_eis flap > 0");
  EXPECT_EQ(kf::alerts()[0].desc_txt(), "0");
  EXPECT_EQ(kf::reg_get(9123), (kf::bytes{1, 1, 0, 0}));
  cdp_pg_eis_evlj_flaps_publish(1, 1, last);
  EXPECT_EQ(writes(), 1u) << "unchanged: not written again";
  kf::reg_inject_write(9123, -1, 1);
  cdp_pg_eis_evlj_flaps_publish(0, 5, last);
  EXPECT_TRUE(kf::alerts().empty());
  EXPECT_EQ(kf::reg_get(9123), (kf::bytes{1, 1, 0, 0})) << "the write was refused";
  cdp_pg_eis_evlj_flaps_publish(0, 5, last);
  EXPECT_EQ(kf::reg_get(9123), (kf::bytes{0, 5, 0, 0})) << "tried again";
  kf::reset();
}

}  // namespace
