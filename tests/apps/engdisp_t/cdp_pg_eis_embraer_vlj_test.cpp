// The Embraer jet page's rules: thrust rating codes and texts, the fuel-flow label, the battery
// colours' hysteresis, the landing gear table, the flap indicator, and the flap alert and
// registry item it publishes, written only on a change; and the page on the kernel test double:
// the rating from the engine units' words, the labels and battery colours, the flap state it
// publishes, and the take-off data dialogue driven through the page's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cdp_cnvt.h"
#include "cdp_pg_eis_embraer_vlj_page.h"
#include "cdp_unit_txt.h"
#include "krnl_fake.h"
#include "eis_rdout_text.h"
#include "eis_text_gap.h"
#include "jet_page_fixture.h"
#include "sys_usr_alrt.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

constexpr float INVALID = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, YELLOW = 0xFFFFFF00u,
                   BLACK = 0xFF000000u, DARK = 0xFF202020u, CYAN_CLR = 0xFF00FFFFu;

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

// The cabin rate arrow: up from the readout's y + 1 for a climbing cabin, down from y - 12 for a
// descending one, 29 pixels right of the readout; red with the rate warning; none for no rate.
TEST(EvljArrows, CabinRateArrowFollowsTheRatesSign) {
  const struct {
    float rate;
    bool warn, drawn;
    float y, angle;
    uint32_t fill;
  } cases[] = {{2.5f, false, true, 462, 270, GREEN}, {-0.25f, false, true, 449, 90, GREEN},
               {-13, true, true, 449, 90, RED},      {0, true, false, 0, 0, 0},
               {INVALID, false, false, 0, 0, 0}};
  for (const auto& c : cases) {
    cdp_arrow a{};
    ASSERT_EQ(cdp_pg_eis_evlj_rate_arrow(c.rate, c.warn, 240, 461, &a), c.drawn) << c.rate;
    if (!c.drawn) continue;
    EXPECT_FLOAT_EQ(a.x, 269) << c.rate;
    EXPECT_FLOAT_EQ(a.y, c.y) << c.rate;
    EXPECT_FLOAT_EQ(a.angle, c.angle) << c.rate;
    EXPECT_FLOAT_EQ(a.length, 13);
    EXPECT_FLOAT_EQ(a.head_w, 9);
    EXPECT_EQ(a.fill, c.fill) << c.rate;
  }
}

// Byte 3 of either engine unit's status record points an arrow at the roll trim dial's label
// point, byte 4 at the yaw trim gauge's: 1 left, 2 right, both when the records disagree; any
// other value draws nothing.
TEST(EvljArrows, StatusArrowsFromEitherEngineUnitsRecord) {
  struct arrow_at {
    float x, y, angle;
  };
  const struct {
    uint8_t bytes[2][2];
    bool narrow;
    std::vector<arrow_at> want;
  } cases[] = {{{{0, 0}, {0, 0}}, false, {}},
               {{{1, 0}, {0, 0}}, false, {{50, 616, 180}}},
               {{{0, 0}, {2, 0}}, false, {{86, 616, 0}}},
               {{{1, 2}, {2, 0}}, false, {{50, 616, 180}, {86, 616, 0}, {86, 665, 0}}},
               {{{0, 1}, {0, 1}}, true, {{25, 664, 180}}},
               {{{3, 4}, {255, 0}}, false, {}}};
  for (const auto& c : cases) {
    cdp_arrow out[4] = {};
    const uint32_t n = cdp_pg_eis_evlj_status_arrows(c.bytes, c.narrow, out);
    ASSERT_EQ(n, c.want.size());
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(out[i].x, c.want[i].x) << i;
      EXPECT_FLOAT_EQ(out[i].y, c.want[i].y) << i;
      EXPECT_FLOAT_EQ(out[i].angle, c.want[i].angle) << i;
      EXPECT_EQ(out[i].fill, YELLOW);
      EXPECT_FLOAT_EQ(out[i].length, 12);
      EXPECT_FLOAT_EQ(out[i].head_w, 11);
    }
  }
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

// ---- the page ----

enum : uint32_t { IN_BATT_1 = 4, IN_FLAPS = 105, TAG_FF_UNITS = 3002, IOP_TASK = 27, DI_GND_L = 117, DI_GND_R = 118, DI_GND_R2 = 281, DI_GND_L2 = 282 };

class EvljPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    jet_fixture::build_stores();
    kf::reg_set(jet_fixture::TAG_GAUGE0 + 0, jet_fixture::rec(0, 1.1f, {0.9f, 1.1f}));
    kf::reg_set(jet_fixture::TAG_GAUGE0 + 17, jet_fixture::rec(0, 40, {40}));
    // The two packets the dialogue sends, as the engine units last reported them.
    for (uint16_t id : {942, 943}) jet_fixture::word(id, 0);
  }
  void TearDown() override { kf::reset(); }
  static evlj_data* data() { return cdp_pg_eis_evlj_data(cdp_main_ctx()->top); }
  static void start() { jet_fixture::start(EIS_T_EMBRAER_VLJ); }
  static void update() { jet_fixture::update_at(kf::ms() + 125); }
  static void on_ground(bool on) {
    for (uint32_t in : {DI_GND_L, DI_GND_R, DI_GND_R2, DI_GND_L2}) jet_fixture::dscrt(in, on);
  }
  static void item(uint8_t n) {
    kf::set_ms(kf::ms() + 10);
    eis_fixture::send_msg(EIS_TOD_OP_ITEM, n);
  }
  // The packets sent to I/O process C: {id, first data word}.
  static std::vector<std::pair<uint16_t, uint32_t>> pkts_sent() {
    std::vector<std::pair<uint16_t, uint32_t>> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TASK && s.op() == 0x8000)
        out.push_back({static_cast<uint16_t>(s.data.at(10) | s.data.at(11) << 8), s.u32(16)});
    return out;
  }
};

// Rating mode 4 with bit 21 of engine 2's flag word: code 4; bit 20 alone: code 3 with "ATR" in
// green; a fuel-flow unit of 25 labels the flows "FF PPH"; the booted page reports nothing.
TEST_F(EvljPage, RatingFromTheEngineUnitsAndTheFuelFlowLabel) {
  kf::reg_set(TAG_FF_UNITS, {25});
  start();
  ASSERT_NE(data(), nullptr);
  jet_fixture::word(373, rating_word(8));
  jet_fixture::word(374, rating_word(2));
  jet_fixture::word(902, 1u << 21);
  update();
  EXPECT_EQ(data()->rating_code, 4);
  EXPECT_STREQ(cdp_pg_eis_evlj_rating_text(data()->rating_code), "TO-RSV");
  jet_fixture::word(902, 1u << 20);
  update();
  EXPECT_EQ(data()->rating_code, 3);
  EXPECT_EQ(cdp_pg_eis_evlj_atr_colour(data()->rating_code), GREEN);
  EXPECT_STREQ(data()->ff.titles[0].text, "FF PPH");
  EXPECT_EQ(eis_fixture::logs_from("cdp_"), 0u);
  EXPECT_EQ(eis_fixture::logs_from("iop_"), 0u);
}

// Battery 1 turns green above 17.95 V, stays so down to 10.05 V and turns white below.
TEST_F(EvljPage, BatteryColourFollowsItsHysteresis) {
  start();
  const struct {
    float v;
    uint32_t clr;
  } steps[] = {{12, WHITE}, {18, GREEN}, {12, GREEN}, {10, WHITE}, {12, WHITE}};
  for (const auto& st : steps) {
    jet_fixture::input(IN_BATT_1, st.v);
    update();
    EXPECT_EQ(data()->batt_clr[0], st.clr) << st.v;
    EXPECT_EQ(data()->batt[0].rdouts[0].txt_clr, st.clr);
  }
}

// The flap packets and the angle: flaps 1 selected at 10 degrees give code 1, raise alert 1300 and
// write {1, 1, 0, 0} to item 9123; flaps up selected at 0 give code 0 and clear the alert.
TEST_F(EvljPage, FlapStateGoesToTheAlertAndItem9123) {
  start();
  jet_fixture::byte(737, 0);
  jet_fixture::byte(739, 0);
  jet_fixture::byte(738, 2);
  jet_fixture::input(IN_FLAPS, 10);
  update();
  EXPECT_EQ(data()->flap.flap_code, 1);
  EXPECT_EQ(kf::reg_get(9123), (kf::bytes{1, 1, 0, 0}));
  EXPECT_TRUE(sys_usr_alrt_is_set_text("_eis flap > 0"));
  jet_fixture::byte(738, 1);
  jet_fixture::input(IN_FLAPS, 0);
  update();
  EXPECT_EQ(data()->flap.flap_code, 0);
  EXPECT_EQ(kf::reg_get(9123), (kf::bytes{0, 5, 0, 0})) << "no target while the flaps are at zero";
  EXPECT_FALSE(sys_usr_alrt_is_set_text("_eis flap > 0"));
}

// On the ground: items 21, 33, 33, 37 through the page store {1, 2} in item 9124 and send packet
// 942 with the anti-ice choice; without the engine units' acceptance the panel reads "DATA NOT
// ACCEPTED" 5000 ms later.
TEST_F(EvljPage, TakeOffDataThroughThePageMessages) {
  on_ground(true);
  start();
  update();
  ASSERT_NE(data(), nullptr);
  ASSERT_NE(data()->tod.ground_ms, 0u);
  for (uint8_t n : {21, 33, 33, 37}) item(n);
  const uint32_t confirmed = kf::ms();
  update();
  EXPECT_EQ(data()->tod.panel, 1);
  kf::bytes want{1, 0, 0, 0};
  const kf::bytes t = kf::f32_bytes(2);
  want.insert(want.end(), t.begin(), t.end());
  EXPECT_EQ(kf::reg_get(EIS_TOD_TAG), want);
  const auto sent = pkts_sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (std::pair<uint16_t, uint32_t>{942, 1}));
  jet_fixture::update_at(confirmed + 5000);
  EXPECT_EQ(data()->tod.prompt, EIS_TOD_PROMPT_BLANK);
  jet_fixture::update_at(confirmed + 5125);
  EXPECT_EQ(data()->tod.prompt, EIS_TOD_PROMPT_NOT_ACCEPTED);
  EXPECT_EQ(data()->tod.confirm_ms, 0u);
}

// In the air the ground timer stops and the panel is hidden; coming to the ground starts it again
// with packet 943 = 1, anti-ice OFF and packet 942 = 0.
TEST_F(EvljPage, ComingToTheGroundRestartsTheGroundTimer) {
  on_ground(false);
  start();
  update();
  EXPECT_EQ(data()->tod.ground_ms, 0u);
  const size_t before = pkts_sent().size();
  on_ground(true);
  update();
  EXPECT_NE(data()->tod.ground_ms, 0u);
  EXPECT_EQ(data()->tod.anti_ice, 0);
  const auto sent = pkts_sent();
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ(sent[before], (std::pair<uint16_t, uint32_t>{943, 1}));
  EXPECT_EQ(sent[before + 1], (std::pair<uint16_t, uint32_t>{942, 0}));
  update();
  EXPECT_EQ(pkts_sent().size(), before + 2) << "once";
}

// Items 22, 39, 43 through the page: the landing field elevation shows the engine units' target
// cabin altitude + 500 ft until 500 ms after the store, then the target cabin altitude again;
// item 2102 keeps the stored value.
TEST_F(EvljPage, LandingFieldElevationCapturedSteppedAndStored) {
  constexpr uint32_t IN_TARGET_CABIN_ALT = 197;
  constexpr float ELEV = 304.80371f;   // 1000 ft, a whole step of the readout
  start();
  jet_fixture::input(IN_TARGET_CABIN_ALT, ELEV);
  update();
  EXPECT_NEAR(data()->slot[EVLJ_S_LFE].shown, ELEV, 0.01f);
  for (uint8_t n : {22, 39}) item(n);
  update();
  EXPECT_EQ(data()->tod.captured, 1);
  EXPECT_NEAR(data()->slot[EVLJ_S_LFE].shown, ELEV + 152.40186f, 0.01f);
  EXPECT_EQ(data()->lfe.rdouts[0].txt_clr, CYAN_CLR) << "cyan while captured";
  item(43);
  const uint32_t stored = kf::ms();
  EXPECT_NEAR(kf::reg_get_f32(EIS_TOD_TAG_ELEV), ELEV + 152.40186f, 0.01f);
  jet_fixture::update_at(stored + 500);
  EXPECT_NEAR(data()->slot[EVLJ_S_LFE].shown, ELEV + 152.40186f, 0.01f) << "until 500 ms after the store";
  jet_fixture::update_at(stored + 625);
  EXPECT_EQ(data()->tod.captured, 0) << "released after the slot was read";
  jet_fixture::update_at(stored + 750);
  EXPECT_NEAR(data()->slot[EVLJ_S_LFE].shown, ELEV, 0.01f);
  EXPECT_EQ(data()->lfe.rdouts[0].txt_clr, GREEN);
  EXPECT_NEAR(kf::reg_get_f32(EIS_TOD_TAG_ELEV), ELEV + 152.40186f, 0.01f) << "the item keeps the value";
}

// The nose gear against the handle's discrete on the page (the 9-row table): down with the
// discrete at 0 is 1 at any time; the discrete turned to 1 with the gear still down is in transit
// (2) for 20000 ms after the change, then 4; without the handle's discrete every gear is
// unknown (5), and so is a gear whose discretes are not readable.
TEST_F(EvljPage, GearStatesFollowTheHandleAndItsTwentySeconds) {
  enum : uint32_t { DI_HANDLE = 147, DI_NS_UP = 253, DI_GEAR_N = 27 };
  start();
  update();
  EXPECT_EQ(data()->gear[0], EVLJ_GEAR_UNKNOWN) << "no handle";
  jet_fixture::dscrt(DI_NS_UP, false);
  jet_fixture::dscrt(DI_GEAR_N, true);
  jet_fixture::dscrt(DI_HANDLE, false);
  update();
  EXPECT_EQ(data()->gear[0], 1);
  EXPECT_EQ(data()->gear[1], EVLJ_GEAR_UNKNOWN) << "the left gear's discretes are not readable";
  jet_fixture::update_at(kf::ms() + 30000);
  EXPECT_EQ(data()->gear[0], 1);
  jet_fixture::dscrt(DI_HANDLE, true);
  update();
  const uint32_t moved = kf::ms();
  EXPECT_EQ(data()->gear[0], 2);
  jet_fixture::update_at(moved + 20000);
  EXPECT_EQ(data()->gear[0], 2) << "20000 ms after the change";
  jet_fixture::update_at(moved + 20125);
  EXPECT_EQ(data()->gear[0], 4);
}

// On the page: a climbing cabin draws the green rate arrow beside the rate readout and engine
// unit 1's status record (packet 1104) with byte 3 = 1 a yellow arrow left of the roll trim dial.
TEST_F(EvljPage, CabinRateAndStatusArrowsOnThePage) {
  constexpr uint32_t IN_CABIN_ALT_RATE = 195;
  kf::reg_set(jet_fixture::TAG_GAUGE0 + 13, jet_fixture::rec(-20, 20, {20}));
  start();
  jet_fixture::input(IN_CABIN_ALT_RATE, 2.54f);
  kf::iop_store_pkt(kf::IOP_STORE_C, 1104, {0, 0, 0, 1, 0}, 1);
  update();
  ASSERT_NE(data(), nullptr);
  ASSERT_EQ(data()->arrow_cnt, 2);
  EXPECT_FLOAT_EQ(data()->arrow[0].x, data()->cab_rate.rdouts[0].x + 29);
  EXPECT_FLOAT_EQ(data()->arrow[0].angle, 270);
  EXPECT_EQ(data()->arrow[0].fill, GREEN);
  EXPECT_FLOAT_EQ(data()->arrow[1].x, 50);
  EXPECT_FLOAT_EQ(data()->arrow[1].angle, 180);
  jet_fixture::input(IN_CABIN_ALT_RATE, 0);
  kf::iop_store_pkt(kf::IOP_STORE_C, 1104, {}, 0);
  update();
  EXPECT_EQ(data()->arrow_cnt, 0) << "no rate, no status record";
}

// Engine 1's target N1 with bit 27 of its status word: dark grey, yellow while the display has
// focus, dark grey again when it loses it; cyan without the bit.
TEST_F(EvljPage, TargetTextTurnsYellowWithTheFocus) {
  start();
  jet_fixture::word(373, rating_word(1));   // cruise: the target of word 869
  const float tgt = 0.9f;
  uint32_t bits = 0;
  memcpy(&bits, &tgt, 4);
  for (uint16_t id : {869, 875, 876}) jet_fixture::word(id, bits);
  jet_fixture::word(858, 1u << 26);
  jet_fixture::word(853, 1u << 27);
  update();
  ASSERT_NE(data(), nullptr);
  ASSERT_NEAR(data()->target[0], tgt, 1e-6f);
  EXPECT_EQ(data()->target_clr[0], DARK);
  eis_fixture::send_msg(0x8014);
  update();
  EXPECT_EQ(data()->target_clr[0], YELLOW) << "the display has focus";
  eis_fixture::send_msg(0x8015);
  update();
  EXPECT_EQ(data()->target_clr[0], DARK);
  jet_fixture::word(853, 0);
  update();
  EXPECT_EQ(data()->target_clr[0], CYAN_CLR);
}

// The readouts show the crew's units, not the stored ones: N1 0.8 as 80.0 %, ITT 650 degrees C,
// oil pressure 413685.5 Pa as 60 psi, each as the number alone.
TEST_F(EvljPage, ReadoutsShowPercentDegreesAndPsi) {
  enum : uint32_t { IN_ITT_1 = 23, IN_N1_1 = 25, IN_OP_1 = 28 };
  start();
  jet_fixture::input(IN_N1_1, 0.8f);
  jet_fixture::input(IN_ITT_1, 650);
  jet_fixture::input(IN_OP_1, 413685.5f);
  update();
  evlj_data* d = data();
  ASSERT_NE(d, nullptr);
  const struct {
    const cdp_gauge_rdout_fmt* fmt;
    float shown, want;
  } cases[] = {{&d->n1[0].rdout_fmt, d->slot[EVLJ_S_N1].shown, 80},
               {&d->itt[0].rdout_fmt, d->slot[EVLJ_S_ITT].shown, 650},
               {&d->op.rdout_fmt, d->slot[EVLJ_S_OP].shown, 60}};
  for (const auto& c : cases) {
    uint8_t unit = 0;
    EXPECT_NEAR(cdp_cnvt_to_dspl(c.shown, static_cast<uint8_t>(c.fmt->kind), c.fmt->cnvt_opt, &unit), c.want, 0.5f)
        << c.want;
    EXPECT_EQ(c.fmt->no_unit, 1) << c.want;
  }
}

// The FADEC and fire flags over the N1 and ITT readouts follow only the engine units' words and
// the fire discretes: none while nothing is read, or while the words and discretes read healthy;
// "FAIL" from bit 11 of either fault word of an engine, "OFF" from bit 16 of its status word,
// "FIRE" from its fire discrete.
TEST_F(EvljPage, FadecAndFireFlagsFollowTheirWordsAndDiscretesOnly) {
  enum : uint32_t { DI_FIRE_1 = 65, DI_FIRE_2 = 66 };
  start();
  ASSERT_NE(data(), nullptr);
  update();
  auto flags = [] {
    const evlj_data& d = *data();
    return std::vector<int>{d.fadec_fail[0], d.fadec_fail[1], d.fadec_off[0], d.fadec_off[1], d.fire[0], d.fire[1]};
  };
  EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0, 0, 0, 0})) << "nothing read";
  const struct {
    const char* what;
    uint16_t word;
    uint32_t value;
    uint32_t fire_in;
    std::vector<int> want;
  } cases[] = {{"healthy words", 0, 0, 0, {0, 0, 0, 0, 0, 0}},
               {"engine 1's first fault word", 595, 1u << 11, 0, {1, 0, 0, 0, 0, 0}},
               {"engine 1's second fault word", 596, 1u << 11, 0, {1, 0, 0, 0, 0, 0}},
               {"engine 2's second fault word", 599, 1u << 11, 0, {0, 1, 0, 0, 0, 0}},
               {"a channel bit alone", 598, 1u << 10, 0, {0, 0, 0, 0, 0, 0}},
               {"engine 2 FADEC off", 896, 1u << 16, 0, {0, 0, 0, 1, 0, 0}},
               {"engine 1 fire", 0, 0, DI_FIRE_1, {0, 0, 0, 0, 1, 0}},
               {"engine 2 fire", 0, 0, DI_FIRE_2, {0, 0, 0, 0, 0, 1}}};
  for (const auto& c : cases) {
    for (uint16_t w : {595, 596, 598, 599, 853, 896}) jet_fixture::word(w, 0);
    for (uint32_t in : {DI_FIRE_1, DI_FIRE_2}) jet_fixture::dscrt(in, false);
    if (c.word) jet_fixture::word(c.word, c.value);
    if (c.fire_in) jet_fixture::dscrt(c.fire_in, true);
    update();
    EXPECT_EQ(flags(), c.want) << c.what;
  }
}

// The single readouts whose boxes name no unit print the unit of their value after the number
// (its glyph); the cabin altitude, the pairs and the dials print the number alone. The altitudes
// and the cabin rate are in the units the display's features give, so for them the unit is
// checked as what follows the bare number.
TEST_F(EvljPage, SingleReadoutsPrintTheirUnits) {
  start();
  evlj_data* d = data();
  ASSERT_NE(d, nullptr);
  auto with = [](const char* n, uint8_t unit) { return std::string(n) + cdp_cnvt_unit_sym_text(unit); };
  const struct {
    const char* field;
    const cdp_gauge_rdout_fmt& fmt;
    float stored;
    std::string text;
  } cases[] = {{"TEMP", d->fuel_temp.rdout_fmt, 20, with("20", CDP_UNIT_DEG_C)},
               {"BATT 1", d->batt[0].rdout_fmt, 27.9f, with("27.9", CDP_UNIT_VOLT)},
               {"BATT 2", d->batt[1].rdout_fmt, 27.7f, with("27.7", CDP_UNIT_VOLT)},
               {"DELTA-P", d->diff.rdout_fmt, 34473.8f, with("5.0", CDP_UNIT_PSI)},
               {"OXY", d->oxy.rdout_fmt, 6894759.3f, with("1000", CDP_UNIT_PSI)},
               {"N2%", d->n2.rdout_fmt, 0.88f, "88.0"},
               {"PRES PSI", d->op.rdout_fmt, 413685.5f, "60"},
               {"N1 dial", d->n1[0].rdout_fmt, 0.8f, "80.0"}};
  for (const auto& c : cases) EXPECT_EQ(eis_rdout_text(c.fmt, c.stored), c.text) << c.field;
  auto bare = [](cdp_gauge_rdout_fmt f, float v) {
    f.no_unit = 1;
    return eis_rdout_text(f, v);
  };
  const struct {
    const char* field;
    const cdp_gauge_rdout_fmt& fmt;
    bool unit;
  } alts[] = {{"RATE", d->cab_rate.rdout_fmt, true}, {"LFE", d->lfe.rdout_fmt, true}, {"ALT", d->cab_alt.rdout_fmt, false}};
  for (const auto& c : alts) {
    const std::string text = eis_rdout_text(c.fmt, 304.8f), num = bare(c.fmt, 304.8f);
    EXPECT_EQ(text.compare(0, num.size(), num), 0) << c.field << ": " << text;
    EXPECT_EQ(text.size() > num.size(), c.unit) << c.field << ": " << text;
  }
}

// The fuel flow prints the mass unit its label names: pounds per hour with flow unit 25, else
// kilograms per hour, whichever other flow unit is set (here litres per hour); 0.04701 l/s of jet
// fuel is 300 lb/h or 136 kg/h.
void expect_fuel_flow_in(uint8_t ff_units, const char* label, const char* text) {
  kf::reg_set(6077, {1});   // jet fuel
  kf::reg_set(TAG_FF_UNITS, {ff_units});
  jet_fixture::start(EIS_T_EMBRAER_VLJ);
  evlj_data* d = cdp_pg_eis_evlj_data(cdp_main_ctx()->top);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->ff.titles[0].text, label);
  EXPECT_EQ(eis_rdout_text(d->ff.rdout_fmt, 0.04701f), text) << label;
}

TEST_F(EvljPage, FuelFlowShowsPoundsPerHourUnderFfPph) { expect_fuel_flow_in(25, "FF PPH", "300"); }
TEST_F(EvljPage, FuelFlowShowsKilogramsPerHourUnderFfKgh) { expect_fuel_flow_in(27, "FF KGH", "136"); }

// The fuel quantities likewise: pounds under "FQ LB" with fuel unit 24, else kilograms under
// "FQ KG" (here with the settings in litres); 400 litres of jet fuel are 709 lb or 322 kg.
void expect_fuel_qty_in(uint8_t fuel_units, const char* label, const char* text) {
  kf::reg_set(6077, {1});   // jet fuel
  kf::reg_set(3003, {fuel_units});
  jet_fixture::start(EIS_T_EMBRAER_VLJ);
  evlj_data* d = cdp_pg_eis_evlj_data(cdp_main_ctx()->top);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->fq.titles[0].text, label);
  EXPECT_EQ(eis_rdout_text(d->fq.rdout_fmt, 400), text) << label;
  EXPECT_EQ(eis_rdout_text(d->fq_tot.rdout_fmt, 400), text) << label << " total";
}

TEST_F(EvljPage, FuelQuantityShowsPoundsUnderFqLb) { expect_fuel_qty_in(24, "FQ LB", "709"); }
TEST_F(EvljPage, FuelQuantityShowsKilogramsUnderFqKg) { expect_fuel_qty_in(26, "FQ KG", "322"); }

}  // namespace

// The wide layout's fuel temperature box lies across the fuel-flow pair's line. With the
// demonstration unit's flow and temperature records, the texts of that line, measured one by one
// where the page placed them (the readouts at their widest), leave a blank column between them.
TEST_F(EvljPage, FuelFlowAndFuelTemperatureTextsLeaveABlankColumnBetweenThem) {
  const float flow = 1000 / 6.7f * 3.785412f / 3600;
  eis_build_fonts();
  kf::reg_set(jet_fixture::TAG_GAUGE0 + 7, jet_fixture::rec(0, flow, {flow}));
  eis_set_rdout_range(7, 0, flow);
  kf::reg_set(jet_fixture::TAG_GAUGE0 + 8, jet_fixture::rec(-40, 60, {60}));
  eis_set_rdout_range(8, -40, 60);
  start();
  ASSERT_NE(data(), nullptr);
  const evlj_data& d = *data();
  ASSERT_EQ(d.narrow, 0);
  expect_blank_column_between({eis_txt_of("FF title", d.ff.titles[0]),
                               eis_rdout_of("FF engine 1", d.ff.rdouts[0], d.ff.rdout_fmt),
                               eis_rdout_of("FF engine 2", d.ff.rdouts[1], d.ff.rdout_fmt),
                               eis_txt_of("TEMP title", d.fuel_temp.titles[0]),
                               eis_rdout_of("TEMP readout", d.fuel_temp.rdouts[0], d.fuel_temp.rdout_fmt)});
}


// The glyph cells of the texts drawn in one update, from the vertices the texts were drawn with.
std::vector<cdp_eis_t_box> drawn_text_cells() {
  std::vector<cdp_eis_t_box> out;
  const kf::gdi_call *tex = nullptr, *vtx = nullptr;
  for (const kf::gdi_call& c : kf::gdi_calls()) {
    if (c.name == "tex_coord_pointer") tex = &c;
    if (c.name == "vertex_pointer") vtx = &c;
    if (c.name != "draw_arrays" || !tex || !vtx || c.args.size() < 3 || c.args[2] < 4) continue;
    cdp_eis_t_box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (int64_t i = 0; i < c.args[2] && size_t(2 * i + 1) < vtx->f.size(); ++i) {
      b.x0 = std::min(b.x0, vtx->f[2 * i]), b.x1 = std::max(b.x1, vtx->f[2 * i]);
      b.y0 = std::min(b.y0, vtx->f[2 * i + 1]), b.y1 = std::max(b.y1, vtx->f[2 * i + 1]);
    }
    out.push_back(b);
  }
  return out;
}

// Each engine's "IGN" and its channel under it ("OFF" with no ignition word), drawn in the build's
// fonts in the wide and the narrow layout: the two glyph cells leave a blank row between them
// (they overlapped by 2 rows, the channel's cell starting on the last two of "IGN").
TEST_F(EvljPage, IgnitionTextsLeaveABlankRowBetweenTheirCells) {
  const struct {
    const char* layout;
    uint8_t state;
    float ign_x[2], ign_y;
  } layouts[] = {{"wide", 0, {11, 261}, 202}, {"narrow", 1, {12, 134}, 188}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.layout);
    SetUp();
    eis_build_fonts();
    kf::var_set(33, &l.state, sizeof l.state);
    start();
    ASSERT_NE(data(), nullptr);
    ASSERT_EQ(data()->narrow, l.state);
    kf::clear_gdi_calls();
    update();
    for (float x : l.ign_x) {
      SCOPED_TRACE(x);
      std::vector<cdp_eis_t_box> cells;
      for (const cdp_eis_t_box& b : drawn_text_cells())
        if (b.x0 <= x && x <= b.x1 && b.y1 > l.ign_y - 15 && b.y0 < l.ign_y + 20) cells.push_back(b);
      ASSERT_EQ(cells.size(), 2u) << "\"IGN\" and its channel";
      std::sort(cells.begin(), cells.end(), [](const cdp_eis_t_box& a, const cdp_eis_t_box& b) { return a.y0 < b.y0; });
      EXPECT_LE(cells[0].y1 + 1, cells[1].y0) << "IGN rows [" << cells[0].y0 << ", " << cells[0].y1 << "), channel ["
                                              << cells[1].y0 << ", " << cells[1].y1 << ")";
      const cdp_eis_t_box& ch = cells[1];
      for (const cdp_eis_t_box& b : drawn_text_cells()) {
        if (b.x0 == ch.x0 && b.y0 == ch.y0 && b.x1 == ch.x1 && b.y1 == ch.y1) continue;
        EXPECT_FALSE(b.x0 < ch.x1 && ch.x0 < b.x1 && b.y0 < ch.y1 && ch.y0 < b.y1)
            << "the channel meets a text at [" << b.x0 << ", " << b.x1 << "] x [" << b.y0 << ", " << b.y1 << ")";
      }
    }
    TearDown();
  }
}

namespace {

// The demonstration Embraer unit's gauge records, each with its readout range: {record, min, max}.
void store_demo_records() {
  constexpr float PSI = 6894.7593f, FT = 0.3048f, GAL = 3.7854118f, SIDE = 190 * GAL, FLOW = 1000 / 6.7f * GAL / 3600;
  const struct {
    uint32_t n;
    float min, max;
  } recs[] = {{0, 0, 1.1f},    {1, 0, 200 * PSI}, {2, -40, 160},       {3, 0, SIDE},      {4, 0, 2 * SIDE},
              {5, 0, SIDE},    {7, 0, FLOW},      {8, -40, 60},        {9, 0, 1000},      {10, 0, 36},
              {11, 0, 2000 * PSI}, {12, -1000 * FT, 15000 * FT}, {13, -3000 * FT / 60, 3000 * FT / 60},
              {14, -1000 * FT, 10 * PSI}, {15, -10, 10}, {16, 0, 20}, {17, 0, 40}};
  for (const auto& r : recs) {
    kf::reg_set(jet_fixture::TAG_GAUGE0 + r.n, jet_fixture::rec(r.min, r.max, {r.max}));
    eis_set_rdout_range(r.n, r.min, r.max);
  }
}

// A value box's readout at its widest as the box gauge draws it: its least and largest values and
// the invalid box (an invalid value shows that box, not a text).
eis_named_box widest_rdout(const std::string& name, const cdp_gauge_tri& g, uint32_t i) {
  const cdp_gauge_rdout_rec& r = g.rdouts[i];
  const float w = CDP_GAUGE_FAIL_BOX_W;
  cdp_eis_t_box b = {r.x - r.fx * w, r.y - r.fy * r.size, r.x + (1 - r.fx) * w, r.y + (1 - r.fy) * r.size};
  for (float v : {r.min, r.max}) {
    int16_t m[4];
    EXPECT_TRUE(cdp_gauge_measure_rdout(cdp_main_ctx(), &r, g.rdout_fmt.kind, cdp_gauge_fmt_unit(&g.rdout_fmt),
                                        g.rdout_fmt.cnvt_opt, v, m))
        << name;
    b = {std::min<float>(b.x0, m[0]), std::min<float>(b.y0, m[1]), std::max<float>(b.x1, m[2]),
         std::max<float>(b.y1, m[3])};
  }
  return {name, b};
}

bool cells_meet(const cdp_eis_t_box& a, const cdp_eis_t_box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

// The small display's 210-wide engine window takes the narrow layout, whose places put the two
// engines' dials over each other and past the strip's edge at x 151, the fuel temperature over the
// second battery, the oxygen readout over the line at y 493, and the fuel quantity's title in the
// totals' box; the totals readout stood past the page's edge in either layout. With the
// demonstration unit's records and the engines running (the trainer's packets), every text drawn
// lies inside the strip and no two texts' glyph cells meet; each row's readouts at their widest and
// its titles, measured where the page placed them, leave a blank column between them.
TEST_F(EvljPage, TheSmallDisplaysStripHoldsTheNarrowLayoutWithNoTextOverAnother) {
  eis_build_fonts();
  store_demo_records();
  jet_fixture::start(EIS_T_EMBRAER_VLJ, 0);
  ASSERT_NE(data(), nullptr);
  const evlj_data& d = *data();
  ASSERT_EQ(d.narrow, 1) << "the 210-wide window takes the narrow layout";
  const struct {
    uint32_t in;
    float v;
  } inputs[] = {{25, 0.8f}, {50, 0.82f}, {23, 650},   {48, 660},   {26, 0.88f},  {51, 0.88f},   {28, 413685.5f},
                {53, 413685.5f}, {29, 80}, {54, 80}, {20, 0.04f}, {45, 0.04f}, {60, 400}, {65, 390}, {4, 27.9f},
                {5, 27.7f}, {293, 15}, {194, 2000}, {195, 2}, {196, 40000}, {197, 1500}};
  for (const auto& i : inputs) jet_fixture::input(i.in, i.v);
  kf::clear_gdi_calls();
  update();
  const std::vector<cdp_eis_t_box> cells = drawn_text_cells();
  ASSERT_GT(cells.size(), 30u) << "the titles and readouts were drawn";
  for (size_t i = 0; i < cells.size(); ++i) {
    const cdp_eis_t_box& a = cells[i];
    EXPECT_TRUE(a.x0 >= 0 && a.x1 <= 151 && a.y0 >= 0 && a.y1 <= 686)
        << "a text at [" << a.x0 << ", " << a.x1 << "] x [" << a.y0 << ", " << a.y1 << ") leaves the strip";
    for (size_t j = i + 1; j < cells.size(); ++j)
      EXPECT_FALSE(cells_meet(a, cells[j])) << "texts at [" << a.x0 << ", " << a.x1 << "] x [" << a.y0 << ", " << a.y1
                                            << ") and [" << cells[j].x0 << ", " << cells[j].x1 << "] x ["
                                            << cells[j].y0 << ", " << cells[j].y1 << ") meet";
  }
  // Each value box's readouts at their widest beside the titles of all the boxes, and the totals
  // readout inside its frame box.
  std::vector<eis_named_box> texts;
  const cdp_gauge_tri* const boxes[] = {&d.n2, &d.op, &d.ot, &d.ff, &d.fq, &d.fq_tot, &d.fuel_temp, &d.batt[0],
                                        &d.batt[1], &d.cab_alt, &d.cab_rate, &d.diff, &d.lfe, &d.oxy};
  for (const cdp_gauge_tri* g : boxes) {
    const std::string name = g->titles[0].text[0] ? g->titles[0].text : "totals";
    if (g->titles[0].text[0]) texts.push_back(eis_txt_of(name + " title", g->titles[0]));
    for (uint32_t i = 0; i < g->rdout_cnt; ++i) {
      texts.push_back(widest_rdout(name + " readout " + std::to_string(i), *g, i));
      EXPECT_LE(texts.back().box.x1, 151) << texts.back().name;
    }
  }
  expect_blank_column_between(texts);
  const cdp_eis_t_box tot = widest_rdout("totals", d.fq_tot, 0).box;
  EXPECT_TRUE(tot.x0 >= 52 && tot.x1 <= 98 && tot.y0 >= 322 && tot.y1 <= 342)
      << "the totals at [" << tot.x0 << ", " << tot.x1 << "] x [" << tot.y0 << ", " << tot.y1 << ")";
}

// The fuel total is drawn in the frame box the static frame draws for it, in the wide layout of the
// larger displays (116, 351, 46 x 20) as in the narrow one (52, 322): its readout stood at the right
// end of a 268-wide box from x 139, past the page's edge, and was never seen.
TEST_F(EvljPage, FuelTotalStandsInItsFrameBoxInEitherLayout) {
  const struct {
    uint8_t size;
    cdp_eis_t_box frame;
  } cases[] = {{2, {116, 351, 162, 371}}, {0, {52, 322, 98, 342}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    SetUp();
    eis_build_fonts();
    store_demo_records();
    jet_fixture::start(EIS_T_EMBRAER_VLJ, c.size);
    ASSERT_NE(data(), nullptr);
    ASSERT_EQ(data()->narrow, c.size == 0 ? 1 : 0);
    const cdp_eis_t_box b = widest_rdout("totals", data()->fq_tot, 0).box;
    EXPECT_TRUE(b.x0 >= c.frame.x0 && b.x1 <= c.frame.x1 && b.y0 >= c.frame.y0 && b.y1 <= c.frame.y1)
        << "the total at [" << b.x0 << ", " << b.x1 << "] x [" << b.y0 << ", " << b.y1 << ")";
    EXPECT_GE(data()->fq_tot.rdouts[0].size, 9.0f);
    TearDown();
  }
}
