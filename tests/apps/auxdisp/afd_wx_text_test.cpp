// The decoded weather text of a METAR product's station: the weather and cloud lines against
// pymetar's decoding of the same raw reports, wind, temperature, dew point and altimeter against
// the records' own values, the laid-out report after "ORIGINAL METAR TEXT:", and products whose
// counts or offsets do not fit their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "afd_wx_text.h"
#include "auxdisp.h"
#include "cdp_apt_wx.h"
#include "cdp_fld.h"
#include "gfx.h"
#include "iop_wyk12_intf.h"
#include "krnl_fake.h"
#include "test_tmp_dir.h"

namespace {

struct layer {
  uint16_t h;
  uint8_t cover, type;
};
struct stn {
  std::string id, raw;
  std::vector<uint8_t> codes;
  std::vector<layer> layers;
  uint8_t dir = 27, spd = 10, gust = 0;
  int16_t temp = 22, dewp = 18;
  uint8_t alt_in = 29, alt_hund = 92;
  std::string vis = "10SM";
  uint8_t decoded = 1;
};

// A product: the record count at data offset 3, block 0 (the records) at 8, block 1 (the texts)
// after the records.
struct product {
  std::vector<uint8_t> data;
  uint32_t blk0 = 8, blk1 = 0;
};

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

product make(const std::vector<stn>& ss) {
  product p;
  p.blk1 = static_cast<uint32_t>(ss.size() * AFD_WX_STN_REC);
  std::string text;
  p.data.assign(p.blk0 + p.blk1, 0);
  p.data[3] = static_cast<uint8_t>(ss.size());
  for (size_t i = 0; i < ss.size(); ++i) {
    const stn& s = ss[i];
    const size_t r = p.blk0 + i * AFD_WX_STN_REC;
    memcpy(&p.data[r], s.id.data(), 4);
    p.data[r + 4] = s.decoded;
    p.data[r + 10] = s.dir;
    p.data[r + 13] = s.spd;
    p.data[r + 14] = s.gust;
    put32(p.data, r + 16, static_cast<uint32_t>(s.vis.size()));
    put32(p.data, r + 20, static_cast<uint32_t>(text.size()));
    text += s.vis;
    for (size_t c = 0; c < s.codes.size() && c < 12; ++c) p.data[r + 26 + c] = s.codes[c];
    p.data[r + 38] = s.alt_in;
    p.data[r + 39] = s.alt_hund;
    p.data[r + 41] = static_cast<uint8_t>(s.temp), p.data[r + 42] = static_cast<uint8_t>(s.temp >> 8);
    p.data[r + 43] = static_cast<uint8_t>(s.dewp), p.data[r + 44] = static_cast<uint8_t>(s.dewp >> 8);
    for (size_t k = 0; k < s.layers.size() && k < 4; ++k) {
      p.data[r + 45 + 4 * k] = static_cast<uint8_t>(s.layers[k].h);
      p.data[r + 46 + 4 * k] = static_cast<uint8_t>(s.layers[k].h >> 8);
      p.data[r + 47 + 4 * k] = s.layers[k].cover;
      p.data[r + 48 + 4 * k] = s.layers[k].type;
    }
    put32(p.data, r + 69, static_cast<uint32_t>(s.raw.size()));
    put32(p.data, r + 73, static_cast<uint32_t>(text.size()));
    text += s.raw;
  }
  p.data.insert(p.data.end(), text.begin(), text.end());
  return p;
}

struct result {
  bool ok;
  std::string text;
  int32_t lines;
};

// The station key: an airport's information record with this identifier at 39 N 95 W, the
// identifier as the database fills it (six places of spaces, a zero behind the last character).
adb_apt_info key(const char* id) {
  adb_apt_info a{};
  memset(a.ident, ' ', 6);
  const size_t n = strlen(id) < 6 ? strlen(id) : 6;
  memcpy(a.ident, id, n);
  a.ident[n] = 0;
  a.lat = 39.0 * M_PI / 180;
  a.lon = -95.0 * M_PI / 180;
  return a;
}

result run(const product& p, const char* id, uint32_t out_size = 4096, uint32_t scratch_size = 2048) {
  const adb_apt_info apt = key(id);
  afd_wx_prod v{};
  if (!afd_wx_prod_view(p.data.data(), static_cast<uint32_t>(p.data.size()), p.blk0, p.blk1, &v))
    return {false, "", 0};
  std::vector<char> out(out_size), scratch(scratch_size);
  int32_t lines = 0;
  const bool ok = afd_wx_metar_text_of(&v, &apt, out.data(), out_size, scratch.data(), scratch_size, &lines);
  return {ok, out.data(), lines};
}

// The lines of the WEATHER section (without the header), and the CLOUDS line's first cover.
std::vector<std::string> weather_words(const std::string& t) {
  std::vector<std::string> w;
  size_t at = t.find("WEATHER:\n");
  if (at == std::string::npos) return w;
  at += 9;
  while (at < t.size() && t.compare(at, 2, "  ") == 0) {
    const size_t e = t.find('\n', at);
    w.push_back(t.substr(at + 2, e - at - 2));
    at = e + 1;
  }
  return w;
}
bool has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& x : v)
    if (x == s) return true;
  return false;
}

class WxText : public ::testing::Test {
 protected:
  void SetUp() override { kf::reset(); }
  void TearDown() override { kf::reset(); }
};

TEST_F(WxText, ThunderFollowedByRainIsThundershowersOnce) {
  stn a{"KAAA", "KAAA 291853Z 27010KT 10SM TSRA BKN030 22/18 A2992", {4, 12}, {{30, 5, 0}}};
  stn b{"KBBB", "KBBB 291853Z 27010KT 10SM TS BKN030 22/18 A2992", {4}, {{30, 5, 0}}};
  stn c{"KCCC", "KCCC 291853Z 27010KT 10SM SKC 22/18 A2992", {}, {{0, 2, 0}}};
  stn d{"KDDD", "KDDD 291853Z 27010KT 10SM RA SKC 22/18 A2992", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 12}, {}};
  const product p = make({a, b, c, d});
  result r = run(p, "KAAA");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(weather_words(r.text), std::vector<std::string>{"THUNDERSHOWERS"});
  r = run(p, "KBBB");
  EXPECT_EQ(weather_words(r.text), std::vector<std::string>{"THUNDER"});
  r = run(p, "KCCC");
  EXPECT_NE(r.text.find("CLOUDS: CLEAR SKY\n"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find("WEATHER:"), std::string::npos);
  r = run(p, "KDDD");
  const std::vector<std::string> w = weather_words(r.text);
  ASSERT_EQ(w.size(), 12u) << "the twelfth code is never joined";
  EXPECT_EQ(w[10], "THUNDER");
  EXPECT_EQ(w[11], "RAIN");
}

// With the display's field fonts the report is laid out in the second size of font code 4134:
// every line of it at most 250 pixels wide in that font, and more than one line for a long
// report.
TEST_F(WxText, TheReportIsLaidOutInFontCode4134) {
  cdp_fld_init_fonts();
  const cdp_fld_font_slot* slot = cdp_fld_get_font(4134);
  ASSERT_TRUE(slot && slot->font2);
  stn s{"KAAA", "KAAA 291853Z 27010G20KT 10SM -SHRA BKN030CB OVC100 22/18 A2992 RMK AO2 SLP132 T02220183 10228 20172",
        {}, {}};
  s.decoded = 0;
  const product p = make({s});
  const result r = run(p, "KAAA");
  ASSERT_TRUE(r.ok);
  int32_t n = 0;
  size_t at = 0;
  while (at < r.text.size()) {
    const size_t nl = r.text.find('\n', at);
    const std::string line = r.text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!line.empty()) {
      EXPECT_LE(GFX_text_width(slot->font2, line.c_str(), 0), 250) << line;
      ++n;
    }
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  EXPECT_GT(n, 1);
  EXPECT_EQ(r.lines, n);
}

// The lines, their count and the report after the decoded text.
TEST_F(WxText, DecodedLinesThenTheOriginalReport) {
  stn s{"KAAA", "KAAA 291853Z 27010G20KT 10SM -SHRA BKN030CB OVC100 22/18 A2992", {1, 3, 12},
        {{30, 5, 1}, {100, 6, 0}}};
  s.gust = 20;
  const product p = make({s});
  const result r = run(p, "KAAA");
  ASSERT_TRUE(r.ok);
  const std::string want =
      "WIND DIR: 270\nWIND SPD: 10\x83\nWIND GUSTS: 20\x83\nVISIBILITY: 10SM\nWEATHER:\n  LIGHT\n  SHOWERS\n  RAIN\n"
      "CLOUDS:\n  3000\x80 BROKEN\n   CUMULONIMBUS\n  10000\x80 OVERCAST\nTEMPERATURE: 22\x8F\nDEW POINT: 18\x8F\n"
      "ALTIMETER: 29.92\xAD\n\nORIGINAL METAR TEXT:\n";
  ASSERT_EQ(r.text.substr(0, want.size()), want);
  std::string rest = r.text.substr(want.size());
  for (char& c : rest)
    if (c == '\n') c = ' ';
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  EXPECT_EQ(rest, s.raw) << "the report laid out in lines, nothing lost";
  const int32_t raw_lines = static_cast<int32_t>(std::count(r.text.begin() + static_cast<long>(want.size()),
                                                            r.text.end(), '\n'));
  EXPECT_EQ(r.lines, 17 + raw_lines) << "15 decoded lines, the two of the frame, the report's";
  // Variable wind, no speed, no altimeter; a station without decoded fields gives the report only.
  stn v = s;
  v.id = "KVVV";
  v.dir = 255, v.spd = 255, v.gust = 255, v.alt_hund = 100;
  stn raw_only = s;
  raw_only.id = "KRRR";
  raw_only.decoded = 0;
  const product q = make({v, raw_only});
  const result rv = run(q, "KVVV");
  EXPECT_EQ(rv.text.rfind("WIND DIR: variable\nVISIBILITY", 0), 0u) << rv.text;
  EXPECT_EQ(rv.text.find("ALTIMETER"), std::string::npos);
  const result rr = run(q, "KRRR");
  ASSERT_TRUE(rr.ok);
  EXPECT_EQ(rr.text.find("ORIGINAL METAR TEXT"), std::string::npos);
  EXPECT_EQ(rr.text.find("WIND"), std::string::npos);
}

// pymetar names the weather and the cloud cover of each raw report; the WEATHER and CLOUDS lines
// built from the same reports' records must say the same.
TEST_F(WxText, WeatherAndCloudsAgreeWithPymetar) {
  const std::vector<stn> ss = {
      {"KA01", "KA01 291853Z 27010KT 10SM -SHRA BKN030 22/18 A2992", {1, 3, 12}, {{30, 5, 0}}},
      {"KA02", "KA02 291853Z 27010KT 10SM TSRA SCT050CB 22/18 A2992", {4, 12}, {{50, 4, 1}}},
      {"KA03", "KA03 291853Z 27010KT 10SM FG OVC002 22/18 A2992", {21}, {{2, 6, 0}}},
      {"KA04", "KA04 291853Z 27010KT 10SM BR FEW010 22/18 A2992", {25}, {{10, 3, 0}}},
      {"KA05", "KA05 291853Z 27010KT 10SM -DZ OVC008 22/18 A2992", {1, 13}, {{8, 6, 0}}},
      {"KA06", "KA06 291853Z 27010KT 10SM SN OVC010 22/18 A2992", {14}, {{10, 6, 0}}},
      {"KA07", "KA07 291853Z 27010KT 10SM HZ SCT100 22/18 A2992", {22}, {{100, 4, 0}}},
      {"KA08", "KA08 291853Z 27010KT 10SM -TSRA BKN040TCU 22/18 A2992", {1, 4, 12}, {{40, 5, 2}}},
      {"KA09", "KA09 291853Z 27010KT 10SM RA SKC 22/18 A2992", {12}, {{0, 2, 0}}},
  };
  test_tmp_dir tmp;
  const std::string in = tmp.file("wx_reports.txt");
  {
    std::ofstream f(in);
    for (const stn& s : ss) f << s.raw << "\n";
  }
  const std::string cmd = std::string("/usr/bin/python3 ") + WX_ORACLE_PY + " < " + in;
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> oracle;
  char line[256];
  for (int i = 0; i < 64 && fgets(line, sizeof line, pipe); ++i) {
    std::string l = line;
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    oracle.push_back(l);
  }
  ASSERT_EQ(pclose(pipe), 0) << "pymetar (python3-pymetar) must be installed";
  ASSERT_EQ(oracle.size(), ss.size());
  const struct {
    const char* word;
    std::vector<std::string> ours;
  } wx_map[] = {{"thunderstorm", {"THUNDER", "THUNDERSHOWERS"}}, {"rain", {"RAIN", "THUNDERSHOWERS"}},
                {"showers", {"SHOWERS", "THUNDERSHOWERS"}},      {"fog", {"FOG"}},
                {"mist", {"MIST"}},                              {"drizzle", {"DRIZZLE"}},
                {"light", {"LIGHT"}},                            {"snow", {"SNOW"}},
                {"haze", {"HAZE"}}};
  const struct {
    const char* cover;
    const char* ours;
  } cover_map[] = {{"Broken clouds", "BROKEN"}, {"Scattered clouds", "SCATTERED"}, {"Overcast", "OVERCAST"},
                   {"Few clouds", "FEW"},       {"Clear sky", "CLEAR SKY"}};
  const product p = make(ss);
  for (size_t i = 0; i < ss.size(); ++i) {
    const size_t bar = oracle[i].find('|');
    ASSERT_NE(bar, std::string::npos);
    std::string weather = oracle[i].substr(0, bar);
    const std::string cover = oracle[i].substr(bar + 1);
    for (char& c : weather) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const result r = run(p, ss[i].id.c_str());
    ASSERT_TRUE(r.ok) << ss[i].id;
    const std::vector<std::string> words = weather_words(r.text);
    int named = 0;
    for (const auto& m : wx_map) {
      if (weather.find(m.word) == std::string::npos) continue;
      ++named;
      bool found = false;
      for (const std::string& o : m.ours) found = found || has(words, o);
      EXPECT_TRUE(found) << ss[i].raw << ": pymetar says " << weather << ", no " << m.ours[0];
    }
    EXPECT_GT(named, 0) << ss[i].raw << ": " << weather;
    const char* want = nullptr;
    for (const auto& c : cover_map)
      if (cover == c.cover) want = c.ours;
    ASSERT_NE(want, nullptr) << cover;
    const size_t at = r.text.find("CLOUDS:");
    ASSERT_NE(at, std::string::npos);
    const std::string clouds = r.text.substr(at, r.text.find("TEMPERATURE") - at);
    EXPECT_NE(clouds.find(want), std::string::npos) << ss[i].raw << ": " << clouds;
    EXPECT_NE(r.text.find("TEMPERATURE: 22\x8F\nDEW POINT: 18\x8F\nALTIMETER: 29.92\xAD\n"), std::string::npos);
  }
}

// A product is outside input: counts, offsets and lengths are checked against its size.
TEST_F(WxText, ProductsThatDoNotFitAreRefused) {
  stn s{"KAAA", "KAAA 291853Z 27010KT 10SM SKC 22/18 A2992", {}, {{0, 2, 0}}};
  product p = make({s});
  p.data[3] = 9;   // nine records claimed, one there
  EXPECT_FALSE(run(p, "KAAA").ok);
  p = make({s});
  put32(p.data, p.blk0 + 73, 100000);   // the report beyond the text block
  EXPECT_FALSE(run(p, "KAAA").ok);
  p = make({s});
  put32(p.data, p.blk0 + 69, 0xFFFFFFF0u);   // a length that wraps
  EXPECT_FALSE(run(p, "KAAA").ok);
  p = make({s});
  put32(p.data, p.blk0 + 16, 5);
  put32(p.data, p.blk0 + 20, 0xFFFFFFFEu);   // visibility outside: left out, the rest stays
  const result r = run(p, "KAAA");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.text.find("VISIBILITY"), std::string::npos);
  p = make({s});
  EXPECT_FALSE(run(p, "KAAA", 4096, 10).ok) << "the report does not fit the scratch buffer";
  EXPECT_FALSE(run(p, "KAAA", 60).ok) << "the whole does not fit the result area";
  EXPECT_FALSE(run(p, "KZZZ").ok) << "no such station";
}

// The station key is the airport's record: a 4-character identifier matches its station, a
// 3-character one the station whose last three characters it is when that station's identifier
// names no airport of the database; an airport outside the service's coverage has none.
TEST_F(WxText, TheStationIsTheAirportRecordsOwn) {
  stn a{"KAAA", "KAAA 291853Z 27010KT 10SM SKC 22/18 A2992", {}, {{0, 2, 0}}};
  stn b{"KBBB", "KBBB 291853Z 27010KT 10SM SKC 22/18 A2992", {}, {{0, 2, 0}}};
  product p = make({a, b});
  afd_wx_prod v{};
  ASSERT_TRUE(afd_wx_prod_view(p.data.data(), static_cast<uint32_t>(p.data.size()), p.blk0, p.blk1, &v));
  adb_apt_info k = key("KBBB");
  EXPECT_EQ(afd_wx_find_stn(&v, &k), 1);
  k = key("BBB");
  EXPECT_EQ(afd_wx_find_stn(&v, &k), 1) << "three characters within a station naming no airport";
  k = key("BB");
  EXPECT_EQ(afd_wx_find_stn(&v, &k), -1);
  k = key("KCCC");
  EXPECT_EQ(afd_wx_find_stn(&v, &k), -1);
  k = key("KAAA");
  k.lat = -30.0 * M_PI / 180;   // far outside the coverage
  EXPECT_EQ(afd_wx_find_stn(&v, &k), -1);
  EXPECT_EQ(afd_wx_find_stn(&v, nullptr), -1);
}

// The product in the data-link region: under its semaphore, released on every exit.
TEST_F(WxText, TheProductIsReadUnderItsSemaphoreReleasedOnEveryExit) {
  constexpr uint32_t PROD = 7, PROD_OFS = 3363658, SMPHR = 50, BLK_TBL = 492;
  kf::set_caller(1);
  uint8_t* rgn = kf::iop_build_region("/shr_mem/wyk12_xm_wx_intf.shr", 5450820);
  ASSERT_NE(rgn, nullptr);
  stn s{"KAAA", "KAAA 291853Z 27010KT 10SM TSRA BKN030 22/18 A2992", {4, 12}, {{30, 5, 0}}};
  product p = make({s});
  auto place = [&](const product& q) {
    memcpy(rgn + PROD_OFS, q.data.data(), q.data.size());
    memcpy(rgn + BLK_TBL + 112 * PROD, &q.blk0, 4);
    memcpy(rgn + BLK_TBL + 112 * PROD + 6, &q.blk1, 4);
  };
  place(p);
  std::vector<char> out(4096), scratch(2048);
  int32_t lines = 0;
  const adb_apt_info stn_KAAA = key("KAAA"), stn_KZZZ = key("KZZZ");
  EXPECT_FALSE(afd_wx_metar_text(&stn_KAAA, PROD, out.data(), 4096, scratch.data(), 2048, &lines))
      << "the product is not available";
  rgn[20 * PROD] = 1;   // its state: available
  EXPECT_TRUE(afd_wx_metar_text(&stn_KAAA, PROD, out.data(), 4096, scratch.data(), 2048, &lines));
  EXPECT_NE(std::string(out.data()).find("THUNDERSHOWERS"), std::string::npos);
  EXPECT_EQ(kf::smphr_holder(SMPHR), -1) << "released after the text";
  EXPECT_FALSE(afd_wx_metar_text(&stn_KZZZ, PROD, out.data(), 4096, scratch.data(), 2048, &lines));
  EXPECT_EQ(kf::smphr_holder(SMPHR), -1) << "released when the station is missing";
  p.data[3] = 200;   // more records than the product holds
  place(p);
  EXPECT_FALSE(afd_wx_metar_text(&stn_KAAA, PROD, out.data(), 4096, scratch.data(), 2048, &lines));
  EXPECT_EQ(kf::smphr_holder(SMPHR), -1) << "released when the product does not fit";
  kf::smphr_hold(SMPHR, 9);
  EXPECT_FALSE(afd_wx_metar_text(&stn_KAAA, PROD, out.data(), 4096, scratch.data(), 2048, &lines));
  EXPECT_EQ(kf::smphr_holder(SMPHR), 9) << "another's semaphore is left alone";
}

}  // namespace

// The airport information window's weather view: after the application's start its METAR text
// is this application's decoded text, not the multi-function display's.
TEST_F(WxText, TheAirportWindowsWeatherViewShowsThisApplicationsText) {
  kf::set_caller(1);
  iop_wyk12_reset_mapping();
  uint8_t* rgn = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
  ASSERT_NE(rgn, nullptr);
  // A report long enough to be laid out in more than one line of either width.
  stn s{"KAAA",
        "KAAA 291853Z 27010G20KT 10SM -TSRA FEW020 SCT045 BKN080CB OVC250 22/18 A2992 RMK AO2 TSB44 OCNL LTGIC",
        {1, 4, 12},
        {{20, 3, 0}, {45, 4, 0}, {80, 5, 1}, {250, 6, 0}}};
  s.gust = 20;
  const product p = make({s});
  constexpr uint32_t PROD = CDP_APT_WX_METAR_A;
  uint32_t size = 0;
  const int32_t at = iop_wyk12_get_prod_loc(PROD, &size);
  ASSERT_GE(at, 0);
  memcpy(rgn + at, p.data.data(), p.data.size());
  memcpy(rgn + 492 + 112 * PROD, &p.blk0, 4);
  memcpy(rgn + 492 + 112 * PROD + 6, &p.blk1, 4);
  rgn[20 * PROD] = rgn[20 * PROD + 2] = rgn[20 * PROD + 16] = rgn[20 * PROD + 17] = 1;
  const adb_apt_info apt = key("KAAA");
  auto text_of = [&](cdp_apt_wx_metar_fn fn, std::string* t) {
    std::vector<char> out(CDP_APT_WX_TEXT), scratch(CDP_APT_WX_TEXT);
    int32_t lines = 0;
    const bool ok = fn(&apt, PROD, out.data(), CDP_APT_WX_TEXT, scratch.data(), CDP_APT_WX_TEXT, &lines);
    *t = out.data();
    return ok;
  };
  std::string own, mfd, shown;
  ASSERT_TRUE(text_of(afd_wx_metar_text, &own));
  ASSERT_TRUE(text_of(cdp_apt_wx_metar, &mfd));
  ASSERT_NE(own, mfd) << "the two builds lay the report out differently";
  afd_app_init();
  ASSERT_TRUE(text_of(cdp_apt_wx_app_metar, &shown));
  EXPECT_EQ(shown, own);
  EXPECT_NE(shown.find("  THUNDERSHOWERS\n"), std::string::npos) << shown;
  cdp_apt_wx_set_metar_fn(nullptr);
  ASSERT_TRUE(text_of(cdp_apt_wx_app_metar, &shown));
  EXPECT_EQ(shown, mfd) << "nullptr restores the multi-function display's builder";
}
