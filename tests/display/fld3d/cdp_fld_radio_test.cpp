// The radio field through its handler on the kernel test double: the volume steps with their
// radio values and settings, the status word, the swap arrow, swaps and their key sources, the
// volume display's two seconds and the radios' commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "cdp_fld_3d.h"
#include "cdp_fld_radio.h"
#include "fld_test_fixture.h"
#include "iohub_pkt_intf.h"
#include "utl_bytes.h"

namespace {

constexpr uint32_t FREQ_CODE = 0x0400, TXT_CODE = 0x0400;

class RadioFld : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    iohub_b_pkt_reset_mapping();
    iohub_c_pkt_reset_mapping();
    std::vector<cdp_fld_type_row> rows(cdp_fld_mfd_type_tbl, cdp_fld_mfd_type_tbl + CDP_FLD_MFD_TYPES);
    rows.insert(rows.end(), cdp_fld_3d_type_rows, cdp_fld_3d_type_rows + cdp_fld_3d_type_row_cnt);
    cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
    kf::set_ms(10000);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{537, 1}, {545, 1}, {538, 8}, {546, 8}, {541, 1}, {549, 1}}),
              nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}, {175, 1}, {182, 1}}), nullptr);
    for (uint16_t id : {537, 545, 541, 549}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes(1, 0));
    for (uint16_t id : {175, 182}) kf::iop_store_pkt(kf::IOP_STORE_B, id, kf::bytes(1, 0));
    const uint8_t demo = 4;
    kf::var_set(28, &demo, 1);
  }
  void TearDown() override {
    iohub_b_pkt_reset_mapping();
    iohub_c_pkt_reset_mapping();
    FieldTest::TearDown();
  }
  static cdp_fld_radio_desc desc(bool com) { return {CDP_FLD_RADIO, 262, 27, FREQ_CODE, TXT_CODE, com ? 0x24u : 0x25u}; }
  uint32_t send(const cdp_fld_radio_desc& d, cdp_fld_radio_state* s, uint16_t op) {
    const fld_msg m = ev(op);
    return cdp_fld_radio_hdlr(ctx, &d, &pos, s, m.data());
  }
  uint32_t press(const cdp_fld_radio_desc& d, cdp_fld_radio_state* s, uint16_t code, int8_t steps = 1,
                 uint8_t src = 0) {
    fld_msg m = key(code, steps);
    m.bytes()[16] = src;
    return cdp_fld_radio_hdlr(ctx, &d, &pos, s, m.data());
  }
  cdp_fld_radio_state open(const cdp_fld_radio_desc& d, uint8_t radio_no) {
    cdp_fld_radio_state s = {118100, 121500, 0, radio_no, 0, 1, 0, nullptr};
    EXPECT_EQ(send(d, &s, CDP_FLD_EV_OPEN), CDP_FLD_NOT_TAKEN);
    EXPECT_NE(s.work, nullptr);
    return s;
  }
  static void com_status(uint16_t pkt, uint32_t word) {
    kf::bytes b(8, 0);
    utl_put_le32(b.data(), word);
    utl_put_le32(b.data() + 4, 121500);
    kf::iop_store_pkt(kf::IOP_STORE_C, pkt, b);
  }
  const uint32_t pos = pos_word(0, 40);
};

TEST_F(RadioFld, VolumeStepsStayWithinTheTableAndReachRadioAndSettingOnTheNextDraw) {
  const cdp_fld_radio_desc d = desc(true);
  // An unreadable setting is written with its default.
  cdp_fld_radio_state s = open(d, 1);
  EXPECT_EQ(kf::reg_get(2008), kf::bytes{2});
  EXPECT_EQ(s.work->vol, 2);
  const struct {
    uint8_t stored;
    int8_t step;
    uint8_t vol, radio;
  } cases[] = {{31, 1, 31, 0}, {0, -1, 0, 63}, {10, 5, 15, 16}, {30, 5, 31, 0}, {200, 0, 31, 0}};
  for (const auto& c : cases) {
    kf::reg_set(2008, {c.stored});
    EXPECT_EQ(press(d, &s, 58, c.step), CDP_FLD_TAKEN);
    EXPECT_EQ(s.work->vol, c.vol);
    EXPECT_EQ(send(d, &s, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
    EXPECT_EQ(kf::reg_get(2008), kf::bytes{c.vol}) << int(c.stored);
    EXPECT_EQ(kf::reg_get(2010), kf::bytes{c.radio}) << int(c.stored);  // the COM radio's level
  }
  // The NAV key steps a NAV field only; the NAV setting of the second radio is its own.
  const cdp_fld_radio_desc n = desc(false);
  cdp_fld_radio_state ns = open(n, 0);
  EXPECT_EQ(kf::reg_get(10001), kf::bytes{2});
  EXPECT_EQ(press(n, &ns, 58), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(press(n, &ns, 59), CDP_FLD_TAKEN);
  EXPECT_EQ(ns.work->vol, 3);
}

TEST_F(RadioFld, TheVolumeShowsForTwoSecondsUntilAnotherKeyOrTheCursorLeaves) {
  const cdp_fld_radio_desc d = desc(true);
  cdp_fld_radio_state s = open(d, 1);
  s.crsr = 1;
  press(d, &s, 58);
  EXPECT_TRUE(cdp_fld_radio_vol_shows(&d, &s));
  send(d, &s, CDP_FLD_EV_DRAW);
  kf::set_ms(11999);
  EXPECT_TRUE(cdp_fld_radio_vol_shows(&d, &s));
  kf::set_ms(12000);
  EXPECT_FALSE(cdp_fld_radio_vol_shows(&d, &s));
  press(d, &s, 58);
  press(d, &s, 99);  // any key ends it
  EXPECT_FALSE(cdp_fld_radio_vol_shows(&d, &s));
  press(d, &s, 58);
  s.crsr = 0;
  send(d, &s, CDP_FLD_EV_DRAW);  // as does a draw without the cursor
  EXPECT_FALSE(cdp_fld_radio_vol_shows(&d, &s));
}

TEST_F(RadioFld, StatusWordAndSwapArrow) {
  const cdp_fld_radio_desc d = desc(true);
  kf::ftr_set(64, 1);
  kf::ftr_set(1, 1);
  cdp_fld_radio_state s = open(d, 0);  // COM2: packet 546
  const struct {
    uint32_t word;
    uint16_t txt;
  } cases[] = {{(1u << 4) | (1u << 9) | (1u << 3), CDP_RADIO_TXT_TX}, {(1u << 9) | (1u << 3), CDP_RADIO_TXT_SQ},
               {1u << 3, CDP_RADIO_TXT_RX}, {0, CDP_RADIO_TXT_NONE}};
  for (const auto& c : cases) {
    com_status(546, c.word);
    EXPECT_EQ(cdp_fld_radio_status_txt(&d, &s), c.txt) << std::hex << c.word;
  }
  // Without their feature items "SQ" and "RX" are not shown.
  kf::ftr_set(64, 0);
  kf::ftr_set(1, 0);
  cdp_fld_radio_state plain = open(d, 0);
  com_status(546, (1u << 9) | (1u << 3));
  EXPECT_EQ(cdp_fld_radio_status_txt(&d, &plain), CDP_RADIO_TXT_NONE);
  // A NAV radio with its ident tone on shows "ID" and the plain arrow even with the cursor.
  const cdp_fld_radio_desc n = desc(false);
  cdp_fld_radio_state ns = open(n, 1);
  ns.crsr = 1;
  kf::bytes b(20, 0);
  b[0] = 0x10;
  kf::iop_store_pkt(kf::IOP_STORE_B, 176, b);
  EXPECT_EQ(cdp_fld_radio_status_txt(&n, &ns), CDP_RADIO_TXT_ID);
  EXPECT_EQ(cdp_fld_radio_arrow_bmp(&ns, CDP_RADIO_TXT_ID), CDP_RADIO_BMP_SWAP);
  EXPECT_EQ(cdp_fld_radio_arrow_bmp(&ns, CDP_RADIO_TXT_NONE), CDP_RADIO_BMP_SWAP_CRSR);
  ns.crsr = 0;
  EXPECT_EQ(cdp_fld_radio_arrow_bmp(&ns, CDP_RADIO_TXT_NONE), CDP_RADIO_BMP_SWAP);
  EXPECT_EQ(send(n, &ns, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_GT(count(0, 0, W - 1, H - 1, 0), 0);
}

TEST_F(RadioFld, SwapKeysExchangeAndStoreTheActiveFirst) {
  const struct {
    bool com;
    uint16_t key;
    uint32_t active_tag, standby_tag;
  } cases[] = {{true, 2, 3032, 3036}, {true, 82, 3032, 3036}, {false, 27, 3034, 3038}, {false, 82, 3034, 3038}};
  for (const auto& c : cases) {
    const cdp_fld_radio_desc d = desc(c.com);
    cdp_fld_radio_state s = open(d, 1);
    s.active = c.com ? 118100 : 110500;
    s.standby = c.com ? 121500 : 113900;
    const uint32_t a = s.active, b = s.standby;
    // From the second remote controller without key input enabled: nothing changes.
    const size_t before = kf::reg_writes().size();
    EXPECT_EQ(press(d, &s, c.key, 1, 2), CDP_FLD_TAKEN);
    EXPECT_EQ(s.active, a);
    EXPECT_EQ(kf::reg_writes().size(), before);
    EXPECT_EQ(press(d, &s, c.key), CDP_FLD_TAKEN);
    EXPECT_EQ(s.active, b);
    EXPECT_EQ(s.standby, a);
    EXPECT_EQ(s.swap_ms, 10000u);
    std::vector<uint32_t> tags;
    for (size_t i = before; i < kf::reg_writes().size(); ++i)
      if (kf::reg_writes()[i].tag >= 3032 && kf::reg_writes()[i].tag <= 3039) tags.push_back(kf::reg_writes()[i].tag);
    EXPECT_EQ(tags, (std::vector<uint32_t>{c.active_tag, c.standby_tag}));
  }
  // The other kind's swap key is not the field's.
  const cdp_fld_radio_desc d = desc(true);
  cdp_fld_radio_state s = open(d, 1);
  EXPECT_EQ(press(d, &s, 27), CDP_FLD_NOT_TAKEN);
}

// A tuning knob on the field runs its standby frequency's entry: the entered frequency (result 3)
// is stored as the radio's standby and the key taken; from the second remote controller without
// key input the field shows the new standby but stores nothing.
TEST_F(RadioFld, AnEnteredStandbyIsStoredAsTheRadiosStandby) {
  const struct {
    bool com;
    uint16_t key;
    uint32_t standby, want, standby_tag;
  } cases[] = {{true, 66, 121500, 121525, 3036}, {true, 67, 121500, 122500, 3036},
               {false, 61, 113900, 113950, 3038}, {false, 62, 113900, 114900, 3038}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const cdp_fld_radio_desc d = desc(c.com);
    cdp_fld_radio_state s = open(d, 1);
    s.active = c.com ? 118100 : 110500;
    s.standby = c.standby;
    size_t before = kf::reg_writes().size();
    EXPECT_EQ(press(d, &s, c.key, 1, 2), CDP_FLD_TAKEN);
    EXPECT_EQ(s.standby, c.want);
    for (size_t i = before; i < kf::reg_writes().size(); ++i) EXPECT_NE(kf::reg_writes()[i].tag, c.standby_tag);
    s.standby = c.standby;
    before = kf::reg_writes().size();
    EXPECT_EQ(press(d, &s, c.key), CDP_FLD_TAKEN);
    EXPECT_EQ(s.standby, c.want);
    EXPECT_EQ(s.active, c.com ? 118100u : 110500u);
    std::vector<uint32_t> tags;
    for (size_t i = before; i < kf::reg_writes().size(); ++i)
      if (kf::reg_writes()[i].tag >= 3032 && kf::reg_writes()[i].tag <= 3039) tags.push_back(kf::reg_writes()[i].tag);
    EXPECT_EQ(tags, (std::vector<uint32_t>{c.standby_tag}));
  }
}

TEST_F(RadioFld, CommandKeysAnInvalidRadioAndAFieldNotCreated) {
  const cdp_fld_radio_desc c = desc(true), n = desc(false);
  cdp_fld_radio_state cs = open(c, 1), ns = open(n, 0);
  kf::clear_sends();
  EXPECT_EQ(press(c, &cs, 41), CDP_FLD_NOT_TAKEN);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(press(c, &cs, 42), CDP_FLD_TAKEN);
  const size_t com_sends = kf::sends().size();
  EXPECT_GT(com_sends, 0u);
  EXPECT_EQ(press(n, &ns, 41), CDP_FLD_TAKEN);
  EXPECT_GT(kf::sends().size(), com_sends);
  // An invalid radio swallows keys and is crossed out.
  cs.valid = 0;
  const uint32_t a = cs.active;
  EXPECT_EQ(press(c, &cs, 2), CDP_FLD_TAKEN);
  EXPECT_EQ(cs.active, a);
  clear_page();
  EXPECT_EQ(send(c, &cs, CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
  EXPECT_GT(count(0, 40, 261, 67, 8), 0);
  // Without its work block the field takes nothing.
  cdp_fld_radio_state none = {118100, 121500, 0, 1, 0, 1, 0, nullptr};
  EXPECT_EQ(send(c, &none, CDP_FLD_EV_DRAW), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(press(c, &none, 2), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(c, &cs, CDP_FLD_EV_BLINK_ON), CDP_FLD_NOT_TAKEN);
}

}  // namespace

// The alternate layout (item 87 clear, item 84 set) with the bars' own codes and fonts: every text
// of a NAV and a COM field stands inside the field's box, clear of the others by a blank column.
// The name is drawn in its own colour and the standby in feature item 2's, so each text's columns
// are told apart by colour; the active frequency is white and the swap arrow is the rest.
TEST_F(RadioFld, TheAlternateLayoutKeepsEveryTextInsideTheBoxApart) {
  kf::ftr_set(84, 1);
  kf::ftr_set(87, 0);
  kf::ftr_set(2, 6);
  constexpr int16_t X = 69, Y = 40, FW = 262;
  for (const bool com : {false, true}) {
    SCOPED_TRACE(com ? "COM" : "NAV");
    const cdp_fld_radio_desc d = {CDP_FLD_RADIO, FW, 27, 0x598F, com ? 0x4983u : 0x0983u, com ? 0x2A4u : 0x2A5u};
    for (const uint8_t radio_no : {1, 0}) {
      clear_page();
      cdp_fld_radio_state s = open(d, radio_no);
      const uint32_t at = pos_word(X, Y);
      const fld_msg m = ev(CDP_FLD_EV_DRAW);
      ASSERT_EQ(cdp_fld_radio_hdlr(ctx, &d, &at, &s, m.data()), CDP_FLD_TAKEN);
      // Each colour's columns, left to right.
      std::map<uint8_t, std::pair<int, int>> spans;
      for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
          if (const uint8_t c = px(x, y)) {
            auto it = spans.try_emplace(c, x, x).first;
            it->second.second = x;
          }
      // Nothing is drawn outside the box, and each text is whole inside it.
      for (int x = 0; x < W; ++x)
        if (x < X || x >= X + FW) {
          EXPECT_EQ(count(x, 0, x, H - 1, 0), H) << "drawn at column " << x - X;
        }
      const uint8_t NAME = 3, STANDBY = 6, ACTIVE = 15;
      for (const uint8_t c : {NAME, STANDBY, ACTIVE}) ASSERT_EQ(spans.count(c), 1u) << int(c);
      std::vector<std::pair<int, int>> texts = {spans[NAME], spans[STANDBY], spans[ACTIVE]};
      std::sort(texts.begin(), texts.end());
      // Between two neighbours a column without any pixel.
      for (size_t i = 1; i < texts.size(); ++i) {
        bool blank = false;
        for (int x = texts[i - 1].second + 1; x < texts[i].first; ++x) blank |= count(x, 0, x, H - 1, 0) == H;
        EXPECT_TRUE(blank) << "no blank column between " << texts[i - 1].second - X << " and " << texts[i].first - X;
      }
      // A NAV radio keeps its bar's identifier room between the active frequency and the name:
      // what the other parts leave, room for three letters at least.
      if (!com) {
        EXPECT_GT(s.work->id_x, spans[ACTIVE].second + 1);
        EXPECT_LT(s.work->id_end + 1, spans[NAME].first);
        EXPECT_GE(s.work->id_end - s.work->id_x + 1, 15);
      }
    }
  }
}

namespace {

// What each part of a radio field drew: the part's field type, the first and last column of its
// ink (its texts' or its arrow's own colours, not the cell each text fills in the bars'
// background) and the ink's pixels.
struct ink {
  uint32_t type;
  int x0, x1;
  std::vector<std::pair<size_t, uint8_t>> px;
};
std::vector<ink> g_inks;
cdp_fld_hndlr g_real[256];
uint8_t* g_bm = nullptr;
size_t g_bm_size = 0;
constexpr int STRIDE = 512, CANVAS_W = 400;
constexpr uint8_t CELL_BG = 12;   // the palette entry of the bars' background that each text's cell is filled in

// Runs a part's own handler on a cleared canvas, notes the ink it drew and lays what it drew
// (cells too) over the picture before it, so that each part's ink is told apart whatever its
// colour and a part that covers another's ink is seen.
template <uint32_t T>
uint32_t spy(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  if (cdp_fld_msg_op(msg) != CDP_FLD_EV_DRAW) return g_real[T](ctx, desc, pos, state, msg);
  std::vector<uint8_t> under(g_bm, g_bm + g_bm_size);
  memset(g_bm, 0, g_bm_size);
  const uint32_t r = g_real[T](ctx, desc, pos, state, msg);
  ink k = {T, CANVAS_W, -1, {}};
  for (size_t i = 0; i < g_bm_size; ++i) {
    if (!g_bm[i]) {
      g_bm[i] = under[i];
      continue;
    }
    if (g_bm[i] == CELL_BG) continue;
    const int x = static_cast<int>(i % STRIDE);
    k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x);
    k.px.emplace_back(i, g_bm[i]);
  }
  if (k.x1 >= 0) g_inks.push_back(k);
  return r;
}

}  // namespace

// Every layout of the bars (item 87 set, the standard one; items 87 and 84 clear; item 87 clear
// and 84 set, the alternate one), with the bars' own codes and places (NAV fields at x 1, COM
// fields at x -1): whatever the field shows (its frequencies and arrow, the status word, the
// cursor's box, the volume), each text and the arrow stand whole inside the bar's box, nothing
// drawn after them covers them, and between two of them stands a blank column. Each part is
// drawn on a canvas of its own to tell its ink.
TEST_F(RadioFld, EveryLayoutKeepsEachTextWholeInsideTheBoxAndApart) {
  std::vector<cdp_fld_type_row> rows(cdp_fld_mfd_type_tbl, cdp_fld_mfd_type_tbl + CDP_FLD_MFD_TYPES);
  rows.insert(rows.end(), cdp_fld_3d_type_rows, cdp_fld_3d_type_rows + cdp_fld_3d_type_row_cnt);
  for (cdp_fld_type_row& r : rows) {
    g_real[r.type & 0xff] = r.handler;
    switch (r.type) {
      case 0x56: r.handler = spy<0x56>; break;
      case 0x3d: r.handler = spy<0x3d>; break;
      case 0x2f: r.handler = spy<0x2f>; break;
      case 0x46: r.handler = spy<0x46>; break;
      default: break;
    }
  }
  cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
  g_bm = page->bitmap;
  g_bm_size = cdp_mem_bm_size(W, H);
  constexpr int16_t FW = 262, Y = 20;
  const struct {
    int f87, f84;
    const char* name;
  } layouts[] = {{1, 0, "standard"}, {0, 0, "items 87 and 84 clear"}, {0, 1, "alternate"}};
  enum state_kind { PLAIN, CURSOR, STATUS, VOLUME };
  kf::ftr_set(64, 1);
  kf::ftr_set(1, 1);
  kf::ftr_set(2, 6);
  for (const auto& lay : layouts) {
    kf::ftr_set(87, static_cast<uint8_t>(lay.f87));
    kf::ftr_set(84, static_cast<uint8_t>(lay.f84));
    for (const bool com : {false, true}) {
      const int16_t X = com ? -1 : 1;
      const cdp_fld_radio_desc d = {CDP_FLD_RADIO, FW, 27, 0x598F, com ? 0x498Fu : 0x098Fu, com ? 0x2A4u : 0x2A5u};
      for (const uint8_t radio_no : {1, 0}) {
        for (const state_kind st : {PLAIN, CURSOR, STATUS, VOLUME}) {
          SCOPED_TRACE(std::string(lay.name) + (com ? " COM" : " NAV") + std::to_string(2 - radio_no) + " state " +
                       std::to_string(st));
          if (com) {
            com_status(radio_no ? 538 : 546, st == STATUS ? 1u << 4 : 0);   // transmitting: "TX"
          } else {
            kf::bytes b(20, 0);
            b[0] = st == STATUS ? 0x10 : 0;   // the ident tone: "ID"
            kf::iop_store_pkt(kf::IOP_STORE_B, radio_no ? 176 : 183, b);
          }
          clear_page();
          cdp_fld_radio_state s = open(d, radio_no);
          s.active = com ? 136975 : 117950;
          s.standby = com ? 118000 : 108000;
          s.crsr = st == CURSOR || st == VOLUME;
          if (st == VOLUME) press(d, &s, com ? 58 : 59);
          g_inks.clear();
          const uint32_t at = pos_word(X, Y);
          const fld_msg m = ev(CDP_FLD_EV_DRAW);
          ASSERT_EQ(cdp_fld_radio_hdlr(ctx, &d, &at, &s, m.data()), CDP_FLD_TAKEN);
          std::sort(g_inks.begin(), g_inks.end(), [](const ink& a, const ink& b) { return a.x0 < b.x0; });
          std::string seen;
          for (const ink& k : g_inks)
            seen += " " + std::to_string(k.type) + ":" + std::to_string(k.x0 - X) + "-" + std::to_string(k.x1 - X);
          // The name, both frequencies (or the volume and the active frequency), the status word and
          // "VOL". The swap arrow's bitmap leaves no ink on this canvas of the test double: its
          // place is kept as the others' are, and the bars' trainer pictures show it.
          EXPECT_EQ(g_inks.size(), 3u + (st == STATUS) + (st == VOLUME && lay.f87 == 0 && lay.f84 == 1)) << seen;
          const int left = X < 0 ? 0 : X, right = X + FW - 1;
          for (const ink& k : g_inks) {
            EXPECT_GE(k.x0, left) << "type " << k.type << " starts left of the box:" << seen;
            EXPECT_LE(k.x1, right) << "type " << k.type << " ends right of the box:" << seen;
            size_t covered = 0;
            for (const auto& [i, c] : k.px) covered += g_bm[i] != c;
            EXPECT_EQ(covered, 0u) << "type " << k.type << " at " << k.x0 - X << " covered:" << seen;
          }
          for (size_t i = 1; i < g_inks.size(); ++i)
            EXPECT_GT(g_inks[i].x0, g_inks[i - 1].x1 + 1) << "no blank column before the part at " << g_inks[i].x0 - X
                                                          << ":" << seen;
        }
      }
    }
  }
}
