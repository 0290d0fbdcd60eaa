// The position field: the four formats' lines and their no-value texts, the character classes
// of the entry, the cursor ring over the editable positions, the longitude's degree pair and
// the grid zone, typed characters, and entries accepted, kept open or refused; grid references
// against GeoConvert (geographiclib-tools), shown and entered back.
#include "cdp_fld_posn.h"

#include <algorithm>
#include <cmath>

#include "../../clients/support/tool_batch.h"
#include "fld_test_fixture.h"
#include "geo_posn.h"

namespace {

constexpr double SCIR_PER_DEG = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(std::lround(deg * SCIR_PER_DEG)); }
double deg(int32_t s) { return s / SCIR_PER_DEG; }

TEST(PosnStep, ClassesWrapAndForeignCharactersGoToTheEnds) {
  struct { char from; uint8_t cls; int d; char to; } cases[] = {
      {'5', 0, 1, '0'}, {'0', 0, -1, '5'}, {'3', 4, 1, '4'}, {'E', 8, 1, 'W'}, {'W', 8, 1, 'E'},
      {'N', 9, -1, 'S'}, {'H', 7, 1, 'J'}, {'N', 12, 1, 'P'}, {'Z', 6, 1, '_'}, {'_', 6, -1, 'Z'},
      {'x', 4, 1, '0'}, {'x', 4, -1, '9'}, {'7', 0, 1, '0'}, {'.', 11, 1, '.'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cdp_fld_posn_step_char(c.from, c.cls, c.d), c.to) << c.from << " class " << int(c.cls);
}

class PosnField : public FieldTest {
 protected:
  int32_t st[2] = {0, 0};
  cdp_fld_posn_desc d{73, 1 | 2 << 5 | 2 << 10, 0, 0};
  void format(uint8_t f) { kf::reg_set(3010, {f}); }
  uint8_t send(const fld_msg& m) {
    ctx->fld_actv = 1;
    const uint32_t pos = pos_word(20, 30);
    uint8_t r = static_cast<uint8_t>(cdp_fld_posn_evnt(ctx, &d, &pos, st, m.data()));
    ctx->fld_actv = 0;
    return r;
  }
  uint8_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
  uint8_t val(int8_t s) { return send(key(CDP_KEY_FMS_VAL, s)); }
  uint8_t crsr(int8_t s) { return send(key(CDP_KEY_FMS_CRSR, s)); }
  // The entry that the value ring opens on the stored position.
  std::string open() {
    EXPECT_EQ(val(1), CDP_FLD_ENTRY);
    return edit();
  }
  uint8_t len() const { return page->rsvd_c; }
};

TEST_F(PosnField, EntriesStartFromTheStoredPositionInEachFormat) {
  struct { uint8_t f; int32_t lat, lon; const char* text; } cases[] = {
      {0, 0x40000000, 0, "N 90\x91" "00.00'E000\x91" "00.00'"},
      {0, 0x40000001, 0, "_ __\x91__.__'____\x91__.__'"},
      {0, scir(-33.5), scir(-70.25), "S 33\x91" "30.00'W070\x91" "15.00'"},
      {1, scir(47.25), scir(8.5), "N 47\x91" "15'00.0\"E008\x91" "30'00.0\""},
      {2, static_cast<int32_t>(0x80000000), 0, "__ _ __ __________"},
      {3, static_cast<int32_t>(0x80000000), 0, "__ _ ______________"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    format(c.f);
    st[0] = c.lat;
    st[1] = c.lon;
    EXPECT_EQ(open(), c.text);
    EXPECT_EQ(edit_pos(), 0);
    EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
    EXPECT_EQ(edit_pos(), -128);
  }
}

TEST_F(PosnField, DrawsTwoLinesAndTheNoValueTextsDiffer) {
  format(0);
  st[0] = 0x40000000;
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_NOT_TAKEN);
  const int line1 = count(0, 0, W - 1, 30, 1), line2 = count(0, 31, W - 1, H - 1, 1);
  EXPECT_GT(line1, 20);
  EXPECT_GT(line2, 20);
  std::vector<uint8_t> valid(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H));
  clear_page();
  st[0] = 0x40000001;
  send(ev(CDP_FLD_EV_DRAW));
  EXPECT_NE(std::vector<uint8_t>(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)), valid);
  // The measured box holds both lines.
  fld_list l;
  l.add(d, 20, 30).end();
  int16_t r[4];
  cdp_fld_measure(ctx, l.desc(0), st, r);
  EXPECT_LT(r[1], 30);
  EXPECT_GT(r[3], 30 + 8);
  EXPECT_GT(r[2] - r[0], 40);
}

// During an entry the lit cursor stands on one character only: the page differs from the
// unlit one in about one character cell, in the hemisphere piece and then in the degree pair.
TEST_F(PosnField, TheEditCursorCoversTheCharacterUnderIt) {
  format(0);
  open();
  auto drawn = [&](uint8_t lit) {
    clear_page();
    ctx->focus_val = lit;
    send(ev(CDP_FLD_EV_DRAW));
    ctx->focus_val = 0;
    return std::vector<uint8_t>(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H));
  };
  auto diff_box = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* x0, int* x1, int* y0) {
    *x0 = W, *x1 = -1, *y0 = H;
    const size_t stride = (W + 255) & ~255;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (a[size_t(y) * stride + size_t(x)] != b[size_t(y) * stride + size_t(x)]) {
          *x0 = std::min(*x0, x), *x1 = std::max(*x1, x), *y0 = std::min(*y0, y);
        }
  };
  int x0, x1, y0;
  diff_box(drawn(1), drawn(0), &x0, &x1, &y0);
  ASSERT_GE(x1, x0);
  EXPECT_LE(x1 - x0, cdp_fld_get_max_char_wdth(d.style) + 2);  // one character
  EXPECT_LT(y0, 30);                                            // in line 1
  for (int i = 0; i < 8; ++i) crsr(1);
  ASSERT_EQ(edit_pos(), 12);
  int p0, p1, q0;
  diff_box(drawn(1), drawn(0), &p0, &p1, &q0);
  EXPECT_GT(q0, 30);                                            // in line 2
  EXPECT_GT(p1 - p0, cdp_fld_get_font(d.style)->digit_w + 1);   // two digits
  EXPECT_LT(p1 - p0, 3 * cdp_fld_get_font(d.style)->digit_w + 4);
}

TEST_F(PosnField, TheCursorRingSkipsFixedPositionsAndTreatsTheDegreePairAsOne) {
  format(0);
  open();
  // Forward over both lines: never on the blank, the degree mark, the point or the apostrophe;
  // on the longitude's hundreds digit the cursor covers the pair.
  const int want[] = {2, 3, 5, 6, 8, 9, 11, 12, 14, 16, 17, 19, 20, 0};
  for (int w : want) {
    EXPECT_EQ(crsr(1), CDP_FLD_TAKEN);
    EXPECT_EQ(edit_pos(), w);
    EXPECT_EQ(len(), w == 12 ? 2 : 1) << w;
  }
  EXPECT_EQ(crsr(-1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 20);  // wraps to the end of line 2
  for (int i = 0; i < 5; ++i) crsr(-1);
  EXPECT_EQ(edit_pos(), 12);
  EXPECT_EQ(crsr(0), CDP_FLD_NOT_TAKEN);
}

TEST_F(PosnField, TheLongitudePairStepsThrough00To17) {
  format(0);
  st[1] = scir(175.5);
  EXPECT_EQ(open().substr(11), "E175\x91" "30.00'");
  for (int i = 0; i < 8; ++i) crsr(1);
  ASSERT_EQ(edit_pos(), 12);
  EXPECT_EQ(val(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(11, 4), "E005");  // 17 up wraps to 00
  EXPECT_EQ(val(-1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(11, 4), "E175");
  EXPECT_EQ(val(-5), CDP_FLD_TAKEN);  // one step whatever the count
  EXPECT_EQ(edit().substr(11, 4), "E165");
  // Typed digits: the hundreds only 0 or 1, then the tens alone with a one-character cursor.
  EXPECT_EQ(type('2'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(11, 4), "E165");
  EXPECT_EQ(type('0'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 13);
  EXPECT_EQ(len(), 1);
  EXPECT_EQ(type('9'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(11, 4), "E095");
  EXPECT_EQ(edit_pos(), 14);
  // Back from the units digit the cursor passes the tens and covers the pair again.
  crsr(-1);
  EXPECT_EQ(edit_pos(), 12);
  EXPECT_EQ(len(), 2);
  // On the tens digit alone the cursor ring moves by single digits (back onto the pair, which
  // it covers whole), the value ring steps the pair; a pair typed beyond 17 steps up to 00.
  type('1');
  EXPECT_EQ(edit_pos(), 13);
  EXPECT_EQ(crsr(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 14);
  crsr(-1);
  type('1');
  EXPECT_EQ(crsr(-1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 12);
  EXPECT_EQ(len(), 2);
  type('1');
  type('9');
  EXPECT_EQ(edit().substr(11, 4), "E195");
  EXPECT_EQ(edit_pos(), 14);
  crsr(-1);
  EXPECT_EQ(val(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 12);
  EXPECT_EQ(len(), 2);
  EXPECT_EQ(edit().substr(11, 4), "E005");
}

TEST_F(PosnField, TypedCharactersInTheDegreeFormats) {
  format(0);
  // A digit opens the entry on the first degree digit.
  EXPECT_EQ(type('4'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit().substr(0, 5), "N 40\x91");
  EXPECT_EQ(edit_pos(), 3);
  EXPECT_EQ(type('E'), CDP_FLD_TAKEN);  // a longitude letter in the latitude line changes nothing
  EXPECT_EQ(type('S'), CDP_FLD_TAKEN);  // the hemisphere, the cursor stays
  EXPECT_EQ(edit().substr(0, 5), "S 40\x91");
  EXPECT_EQ(edit_pos(), 3);
  EXPECT_EQ(type(' '), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(type('#'), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(type('2'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 5);
  EXPECT_EQ(type('7'), CDP_FLD_TAKEN);  // minutes tens stop at 5
  EXPECT_EQ(edit_pos(), 5);
  for (char c : std::string("3015"))  type(c);
  EXPECT_EQ(edit().substr(0, 11), "S 42\x91" "30.15'");
  EXPECT_EQ(edit_pos(), 11);  // on to the longitude's hemisphere
  EXPECT_EQ(type('W'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 12);
  for (char c : std::string("1725999")) type(c);
  EXPECT_EQ(edit().substr(11), "W172\x91" "59.99'");
  EXPECT_EQ(edit_pos(), 20);  // stops at the last editable position
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(edit_pos(), -128);
  EXPECT_NEAR(deg(st[0]), -(42 + 30.15 / 60), 1e-6);
  EXPECT_NEAR(deg(st[1]), -(172 + 59.99 / 60), 1e-6);
}

TEST_F(PosnField, EntHoldsTheEntryWhileItIsIncompleteOrNoPosition) {
  format(0);
  st[0] = 0x40000001;
  open();
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_REFUSED);
  EXPECT_EQ(edit_pos(), 0);
  EXPECT_EQ(st[0], 0x40000001);
  // Complete but beyond 90 degrees: the service refuses it; nothing is stored, the entry stays.
  st[0] = 0x40000000;
  send(key(CDP_KEY_CLR));
  open();
  for (int i = 0; i < 2; ++i) crsr(1);
  ASSERT_EQ(edit_pos(), 3);
  type('5');
  EXPECT_EQ(edit().substr(0, 5), "N 95\x91");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_REFUSED);
  EXPECT_EQ(st[0], 0x40000000);
  EXPECT_EQ(st[1], 0);
  EXPECT_NE(edit_pos(), -128);
  EXPECT_EQ(edit().substr(0, 5), "N 95\x91");
  EXPECT_EQ(send(key(40)), CDP_FLD_CANCELLED);  // FMS PRESS
}

TEST_F(PosnField, TheGridZoneStaysWithin01To60AndSquareLettersSkipIAndO) {
  format(2);
  st[0] = scir(39.5);
  st[1] = scir(-95.25);
  EXPECT_EQ(open().substr(0, 2), "15");
  EXPECT_EQ(val(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(0, 2), "25");
  for (int i = 0; i < 3; ++i) val(1);
  EXPECT_EQ(edit().substr(0, 2), "55");
  EXPECT_EQ(val(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(0, 2), "60");  // 5 up: zone 60
  EXPECT_EQ(val(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(0, 2), "00");
  EXPECT_EQ(val(-1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(0, 2), "60");  // 0 down: zone 60
  crsr(1);
  EXPECT_EQ(val(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit().substr(0, 2), "60");  // units stay 0 under a tens digit of 6
  // The band, then the square letters: I is refused, the value ring passes over it.
  crsr(1);
  EXPECT_EQ(edit_pos(), 3);
  crsr(1);
  EXPECT_EQ(edit_pos(), 5);
  EXPECT_EQ(type('I'), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(type('O'), CDP_FLD_TAKEN);  // the column letters do allow O
  EXPECT_EQ(edit_pos(), 6);
  EXPECT_EQ(type('I'), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(type('H'), CDP_FLD_TAKEN);
  crsr(-1);
  EXPECT_EQ(val(1), CDP_FLD_TAKEN);
  EXPECT_EQ(edit()[6], 'J');
  EXPECT_EQ(edit_pos(), 6);
}

// The words of GeoConvert's one output line.
std::vector<std::string> geo_convert(const std::string& args, const std::string& in) {
  auto rows = run_tool("GeoConvert " + args, {in});
  return rows.size() == 1 ? rows[0] : std::vector<std::string>{};
}

// Shown grid references carry GeoConvert's zone, band and square letters and its metres rounded
// to whole metres, exactly (the points are millimetres away from any half metre); entered back,
// they give GeoConvert's point of the shown reference within the grid's metre.
TEST_F(PosnField, GridReferencesAgreeWithGeoConvertAndEnterBack) {
  if (!have_tool("GeoConvert")) GTEST_SKIP() << "GeoConvert (geographiclib-tools) is not installed";
  const double pts[][2] = {{39.5, -95.25}, {-33.9, 18.4}, {64.1, -21.9}, {1.3, 103.8}};
  for (const auto& pt : pts) {
    char in[64];
    snprintf(in, sizeof in, "%.6f %.6f", pt[0], pt[1]);
    const auto mgrs = geo_convert("-m -p 3", in);  // 15SUD0653762274681416
    const auto utm = geo_convert("-u -p 3", in);   // 15n 306537.622 4374681.416
    ASSERT_EQ(mgrs.size(), 1u);
    ASSERT_EQ(utm.size(), 3u);
    const std::string& m = mgrs[0];
    const size_t zl = m.size() - 3 - 16;  // zone digits before band, two letters, 8 + 8 digits
    const int zone = atoi(m.substr(0, zl).c_str());
    char zone_txt[4];
    snprintf(zone_txt, sizeof zone_txt, "%02d", zone);
    struct { uint8_t f; std::string head; double east, north; size_t east_at, east_len, north_len; } cases[] = {
        {2, std::string(zone_txt) + " " + m[zl] + " " + m.substr(zl + 1, 2) + " ",
         atof(m.substr(zl + 3, 8).c_str()) / 1000, atof(m.substr(zl + 11, 8).c_str()) / 1000, 8, 5, 5},
        {3, std::string(zone_txt) + " " + m[zl] + " ", atof(utm[1].c_str()), atof(utm[2].c_str()), 5, 7, 7},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(in) + " format " + std::to_string(c.f));
      format(c.f);
      st[0] = scir(pt[0]);
      st[1] = scir(pt[1]);
      send(key(CDP_KEY_CLR));
      const std::string e = open();
      ASSERT_EQ(e.size(), c.east_at + c.east_len + c.north_len);
      EXPECT_EQ(e.substr(0, c.east_at), c.head);
      EXPECT_EQ(atoll(e.substr(c.east_at, c.east_len).c_str()), std::llround(c.east));
      EXPECT_EQ(atoll(e.substr(c.east_at + c.east_len).c_str()), std::llround(c.north));
      st[0] = st[1] = 0;
      ASSERT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
      // The shown reference as GeoConvert reads it: MGRS without blanks, UTM as zone, hemisphere,
      // easting and northing.
      std::string grid = c.f == 2 ? e : std::to_string(zone) + (pt[0] < 0 ? "s " : "n ") + e.substr(c.east_at, 7) +
                                            " " + e.substr(c.east_at + 7);
      if (c.f == 2) grid.erase(std::remove(grid.begin(), grid.end(), ' '), grid.end());
      const auto back = geo_convert("-p 9", grid);
      ASSERT_EQ(back.size(), 2u) << grid;
      const double lat = atof(back[0].c_str()), lon = atof(back[1].c_str());
      const double dn = (deg(st[0]) - lat) * 111320.0, de = (deg(st[1]) - lon) * 111320.0 * std::cos(lat * M_PI / 180);
      EXPECT_LT(std::hypot(dn, de), 1.5) << grid;
    }
  }
}

}  // namespace

// A value drawn over another leaves the same picture as drawn alone: the hemisphere letters'
// cells and the rest of each line to the block's edge are cleared, so that no part of a wider
// letter ("W" under "E") or of a longer line stays beside the new one.
TEST_F(PosnField, AValueDrawnOverAnotherLeavesNothingOfIt) {
  format(0);
  struct { double lat0, lon0, lat1, lon1; } cases[] = {
      {39.0, -95.0, -34.9433, 117.809},   // W under E, N under S
      {-34.9433, 117.809, 39.0, -95.0},
      {40.0802, 116.585, 90.0001, 0.0},   // a position, then no position
  };
  auto draw_at = [&](double lat, double lon) {
    st[0] = lat > 90.0 ? 0x40000001 : scir(lat);
    st[1] = scir(lon);
    send(ev(CDP_FLD_EV_DRAW));
    return std::vector<uint8_t>(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat0) + " " + std::to_string(c.lon0));
    clear_page();
    const auto alone = draw_at(c.lat1, c.lon1);
    clear_page();
    draw_at(c.lat0, c.lon0);
    const auto over = draw_at(c.lat1, c.lon1);
    size_t differ = 0;
    for (size_t i = 0; i < over.size(); ++i) differ += over[i] != alone[i];
    EXPECT_EQ(differ, 0u) << "pixels left of the value before";
  }
}
