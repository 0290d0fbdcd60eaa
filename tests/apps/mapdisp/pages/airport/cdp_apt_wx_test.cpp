// The airport weather texts on the kernel test double: raw METAR and TAF reports packed into the
// data-link products by the fixture tool, the decoded lines checked against two outside decoders
// of the same reports (metar-taf-parser and Geo::METAR), the TAF's FM groups against the outside
// parser's, the exact lines of the decoder's special cases, the station search, the products'
// fall-back and failures, and the bounds of the wrapped texts and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cdp_apt_wx.h"
#include "iop_wyk12_intf.h"
#include "krnl_fake.h"
#include "mfd_pages_fixture.h"
#include "wx_prod_pack.h"

namespace {

constexpr double RAD = M_PI / 180.0;

std::string run_cmd(const std::string& cmd, int* rc = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int st = pclose(p);
  if (rc) *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::vector<std::string> report_lines(const char* kind) {
  std::vector<std::string> out;
  std::ifstream in(WX_REPORTS);
  const std::string pre = std::string(kind) + " ";
  for (std::string l; std::getline(in, l);)
    if (l.compare(0, pre.size(), pre) == 0) out.push_back(l.substr(pre.size()));
  return out;
}

// "== station" blocks of an oracle's output.
std::map<std::string, std::vector<std::string>> blocks(const std::string& text) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(text);
  std::string cur;
  for (std::string l; std::getline(in, l);) {
    if (l.compare(0, 3, "== ") == 0)
      out[cur = l.substr(3)];
    else
      out[cur].push_back(l);
  }
  return out;
}

std::vector<std::string> split_lines(const std::string& t) {
  std::vector<std::string> out;
  std::istringstream in(t);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The display font's unit characters as the oracles write them.
std::string units(std::string s) {
  const std::pair<const char*, const char*> u[] = {{"\x83", "KT"}, {"\x80", "FT"}, {"\x8F", "C"}, {"\xAD", "INHG"}};
  for (const auto& [c, t] : u)
    for (size_t at; (at = s.find(c)) != std::string::npos;) s.replace(at, 1, t);
  return s;
}

// The decoded lines by the item they belong to (the WEATHER and CLOUDS items with their lines).
std::map<std::string, std::vector<std::string>> items(const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<std::string>> out;
  std::string cur;
  for (const std::string& l : lines) {
    if (l.compare(0, 2, "  ") != 0) cur = l.substr(0, l.find(':'));
    out[cur].push_back(l);
  }
  return out;
}

void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

class AptWx : public MfdTask {
 protected:
  uint8_t* rgn = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    iop_wyk12_reset_mapping();
    rgn = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
    ASSERT_NE(rgn, nullptr);
  }
  void TearDown() override {
    iop_wyk12_reset_mapping();
    MfdTask::TearDown();
  }
  // The product's data in the region, its blocks and its status bytes (complete, available).
  uint8_t* install(uint32_t n, const wxprod::product& p, uint8_t byte2 = 1, uint8_t byte16 = 1, uint8_t byte17 = 1) {
    uint32_t size = 0;
    const int32_t at = iop_wyk12_get_prod_loc(n, &size);
    EXPECT_GE(at, 0);
    EXPECT_LE(p.data.size(), size);
    memcpy(rgn + at, p.data.data(), p.data.size());
    put32(rgn + 492 + 112 * n, p.blk0);
    put32(rgn + 492 + 112 * n + 6, p.blk1);
    rgn[20 * n + 2] = byte2;
    rgn[20 * n + 16] = byte16;
    rgn[20 * n + 17] = byte17;
    return rgn + at;
  }
  static wxprod::product metar(const std::vector<std::string>& raws) {
    wxprod::product p;
    std::string err;
    EXPECT_TRUE(wxprod::pack_metar(raws, &p, &err)) << err;
    return p;
  }
  static wxprod::product taf(const std::vector<std::string>& raws) {
    wxprod::product p;
    std::string err;
    EXPECT_TRUE(wxprod::pack_taf(raws, &p, &err)) << err;
    return p;
  }
  // A summary as the aviation database fills it: six places, a zero behind the identifier.
  static adb_apt_info apt(const char* ident, double lat_deg = 40.0, double lon_deg = -100.0) {
    adb_apt_info a{};
    memcpy(a.ident, "      ", 7);
    memcpy(a.ident, ident, strlen(ident));
    a.ident[strlen(ident)] = 0;
    a.lat = lat_deg * RAD;
    a.lon = lon_deg * RAD;
    return a;
  }
  struct text {
    bool ok;
    std::string s;
    int32_t lines;
  };
  static text metar_of(const char* ident, uint32_t prod = CDP_APT_WX_METAR_A) {
    char out[CDP_APT_WX_TEXT], raw[CDP_APT_WX_TEXT];
    int32_t n = -1;
    const adb_apt_info a = apt(ident);
    const bool ok = cdp_apt_wx_metar(&a, prod, out, sizeof out, raw, sizeof raw, &n);
    return {ok, ok ? out : "", n};
  }
  static text taf_of(const char* ident, uint32_t prod = CDP_APT_WX_TAF_A) {
    char out[CDP_APT_WX_TEXT], work[CDP_APT_WX_TEXT];
    int32_t n = -1;
    const adb_apt_info a = apt(ident);
    const bool ok = cdp_apt_wx_taf(&a, prod, out, sizeof out, work, sizeof work, &n);
    return {ok, ok ? out : "", n};
  }
  static std::vector<std::string> decoded(const std::string& t) {
    const size_t hdr = t.find("\nORIGINAL METAR TEXT:\n");
    EXPECT_NE(hdr, std::string::npos) << t;
    return split_lines(units(t.substr(0, hdr)));
  }
  static int32_t count_nl(const std::string& s) { return static_cast<int32_t>(std::count(s.begin(), s.end(), '\n')); }
};

// A text without its blanks and line breaks: what a word wrap leaves unchanged (it breaks at
// blanks, after break characters and inside long words with a hyphen).
std::string bare(const std::string& t) {
  std::string s;
  for (char c : t)
    if (c != ' ' && c != '\n') s += c;
  return s;
}

// The wrapped lines from line from on, without blanks and breaks.
std::string unwrap(const std::vector<std::string>& lines, size_t from = 0) {
  std::string s;
  for (size_t i = from; i < lines.size(); ++i) s += lines[i] + "\n";
  return bare(s);
}

TEST_F(AptWx, DecodedLinesAgreeWithOutsideDecoders) {
  const std::vector<std::string> raws = report_lines("METAR");
  ASSERT_GE(raws.size(), 6u);
  install(CDP_APT_WX_METAR_A, metar(raws));
  std::map<std::string, std::vector<std::string>> ours;
  for (const std::string& r : raws) {
    const std::string id = r.substr(0, 4);
    const text t = metar_of(id.c_str());
    ASSERT_TRUE(t.ok) << id;
    ours[id] = decoded(t.s);
    // The report as received follows the header, wrapped into lines that join to it.
    const std::vector<std::string> all = split_lines(t.s);
    EXPECT_EQ(t.lines, count_nl(t.s)) << t.s;
    const size_t hdr = ours[id].size() + 1;
    ASSERT_LT(hdr, all.size());
    EXPECT_EQ(all[hdr - 1], "");
    EXPECT_EQ(all[hdr], "ORIGINAL METAR TEXT:");
    EXPECT_EQ(unwrap(all, hdr + 1), bare(r));
    EXPECT_GT(all.size() - hdr - 1, 1u) << "a report longer than the box takes several lines";
  }

  // Geo::METAR: wind, gusts, visibility, clouds, temperature, dew point and altimeter.
  int rc = 0;
  const auto geo = blocks(run_cmd(std::string("/usr/bin/perl ") + WX_ORACLE_PL + " " + WX_REPORTS, &rc));
  ASSERT_EQ(rc, 0) << "Geo::METAR (libgeo-metar-perl) is missing";
  for (const auto& [id, lines] : ours) {
    ASSERT_TRUE(geo.count(id)) << id;
    auto mine = items(lines);
    mine.erase("WEATHER");   // Geo::METAR's weather words are its own
    EXPECT_EQ(mine, items(geo.at(id))) << id;
  }

  // metar-taf-parser: the same and the present weather, and the TAF's FM groups.
  const std::string npm_dir = std::string(WX_NPM_DIR);
  run_cmd(std::string(WX_FETCH) + " " + npm_dir + " 2>&1", &rc);
  if (rc == 77) GTEST_SKIP() << "npm could not fetch metar-taf-parser";
  ASSERT_EQ(rc, 0);
  const std::string mtp = run_cmd("node " + std::string(WX_ORACLE_MJS) + " " + npm_dir +
                                      "/metar-taf-parser/metar-taf-parser.js " + WX_REPORTS,
                                  &rc);
  ASSERT_EQ(rc, 0) << mtp;
  const auto parsed = blocks(mtp);
  for (const auto& [id, lines] : ours) {
    ASSERT_TRUE(parsed.count(id)) << id;
    auto mine = items(lines);
    const auto theirs = items(parsed.at(id));
    // metar-taf-parser keeps no layer for a clear-sky group.
    if (!theirs.count("CLOUDS") && mine.count("CLOUDS") && mine["CLOUDS"].size() == 1 &&
        mine["CLOUDS"][0].compare(0, 13, "CLOUDS: CLEAR") == 0)
      mine.erase("CLOUDS");
    EXPECT_EQ(mine, theirs) << id;
  }
  const std::vector<std::string> tafs = report_lines("TAF");
  ASSERT_GE(tafs.size(), 3u);
  install(CDP_APT_WX_TAF_A, taf(tafs));
  for (const std::string& r : tafs) {
    const std::string id = wxprod::taf_station(r);
    const text t = taf_of(id.c_str());
    ASSERT_TRUE(t.ok) << id;
    EXPECT_EQ(t.lines, count_nl(t.s));
    // Each FM group starts a line; its lines joined are the group as the parser reads it.
    std::vector<std::string> groups;
    for (const std::string& l : split_lines(t.s)) {
      if (l.compare(0, 2, "FM") == 0)
        groups.push_back(l);
      else if (!groups.empty())
        groups.back() += " " + l;
    }
    std::vector<std::string> theirs;
    for (const std::string& g : parsed.at("TAF " + id)) theirs.push_back(bare(g));
    for (std::string& g : groups) g = bare(g);
    EXPECT_EQ(groups, theirs) << t.s;
    EXPECT_EQ(bare(t.s), bare(r));
  }
}

TEST_F(AptWx, DecodedLinesExactly) {
  // Records patched after packing: weather codes, cloud layers, wind and altimeter bytes.
  const std::string base = "K%s 121853Z 27015KT 10SM 22/18 A2992";
  struct c {
    const char* id;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;
    std::vector<std::string> want;   // decoded lines, units as the oracles write them
  } cases[] = {
      {"AAA",
       {{10, 255}, {13, 7}, {14, 0}, {26, 1}, {27, 4}, {28, 12}, {37, 4}},
       {"WIND DIR: variable", "WIND SPD: 7KT", "VISIBILITY: 10SM", "WEATHER:", "  LIGHT ", "  THUNDERSHOWERS",
        "  THUNDER ", "TEMPERATURE: 22C", "DEW POINT: 18C", "ALTIMETER: 29.92INHG"}},
      {"BBB",
       {{13, 255}, {14, 255}, {45, 0}, {47, 2}, {39, 100}},
       {"WIND DIR: 270", "VISIBILITY: 10SM", "CLOUDS: CLEAR SKY", "TEMPERATURE: 22C", "DEW POINT: 18C"}},
      {"CCC",
       {{14, 30}, {45, 25}, {47, 5}, {48, 1}, {39, 5}},
       {"WIND DIR: 270", "WIND SPD: 15KT", "WIND GUSTS: 30KT", "VISIBILITY: 10SM", "CLOUDS:", "  2500FT BROKEN",
        "   CUMULONIMBUS", "TEMPERATURE: 22C", "DEW POINT: 18C", "ALTIMETER: 29.05INHG"}},
      // A first layer without cover: the second layer's line without a header; codes 0 and
      // 35 and above are skipped.
      {"DDD",
       {{47, 0}, {49, 40}, {51, 6}, {52, 2}, {26, 35}, {27, 21}, {28, 0}, {29, 200}, {30, 25}},
       {"WIND DIR: 270", "WIND SPD: 15KT", "VISIBILITY: 10SM", "WEATHER:", "  FOG ", "  MIST ", "  4000FT OVERCAST",
        "   TOWERING CUMULUS", "TEMPERATURE: 22C", "DEW POINT: 18C", "ALTIMETER: 29.92INHG"}},
  };
  std::vector<std::string> raws;
  char b[80];
  for (const auto& k : cases) raws.push_back((snprintf(b, sizeof b, base.c_str(), k.id), b));
  wxprod::product p = metar(raws);
  for (size_t i = 0; i < std::size(cases); ++i) {
    uint8_t* r = p.data.data() + p.blk0 + wxprod::METAR_REC * i;
    for (const auto& [ofs, v] : cases[i].bytes) r[ofs] = v;
  }
  install(CDP_APT_WX_METAR_A, p);
  for (const auto& k : cases) {
    const std::string id = std::string("K") + k.id;
    const text t = metar_of(id.c_str());
    ASSERT_TRUE(t.ok) << id;
    EXPECT_EQ(decoded(t.s), k.want) << id;
    EXPECT_EQ(t.lines, count_nl(t.s)) << t.s;
  }
  // The unit characters are the display font's own.
  EXPECT_NE(metar_of("KCCC").s.find("CLOUDS:\n  2500\x80 BROKEN\n"), std::string::npos);
  EXPECT_NE(metar_of("KAAA").s.find("WIND SPD: 7\x83\n"), std::string::npos);
}

TEST_F(AptWx, UndecodedRecordAndVisibilityBounds) {
  wxprod::product p = metar({"KAAA 121853Z 27015KT 10SM 22/18 A2992", "KBBB 121853Z 27015KT 10SM 22/18 A2992",
                             "KCCC 121853Z 27015KT 10SM 22/18 A2992"});
  uint8_t* r = p.data.data() + p.blk0;
  r[4] = 0;                                   // not decoded
  put32(r + wxprod::METAR_REC + 16, 12);      // visibility of 12 characters: not shown
  put32(r + 2 * wxprod::METAR_REC + 20, 1u << 30);   // visibility outside the product: not shown
  install(CDP_APT_WX_METAR_A, p);
  const text a = metar_of("KAAA");
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.s.find("ORIGINAL"), std::string::npos);
  EXPECT_EQ(bare(a.s), bare("KAAA 121853Z 27015KT 10SM 22/18 A2992"));
  EXPECT_EQ(a.lines, count_nl(a.s));
  for (const char* id : {"KBBB", "KCCC"}) {
    const text t = metar_of(id);
    ASSERT_TRUE(t.ok) << id;
    EXPECT_EQ(t.s.find("VISIBILITY"), std::string::npos) << id;
  }
}

TEST_F(AptWx, StationSearch) {
  wxprod::product p = metar({"KDEN 121853Z 27015KT 10SM 22/18 A2992", "PDEN 121853Z 27015KT 10SM 22/18 A2992",
                             "EGLL 121853Z 27015KT 10SM 22/18 Q1013"});
  const uint8_t* recs = p.data.data() + p.blk0;
  const struct {
    const char* id;
    double lat, lon;
    int32_t want;
  } cases[] = {
      {"KDEN", 40, -100, 0},  {"PDEN", 40, -100, 1},   {"DEN", 40, -100, 0},    {"EGLL", 40, -100, 2},
      {"KDE", 40, -100, -1},  {"KDENX", 40, -100, -1}, {"DE", 40, -100, -1},    {"KDEN", 21.9, -100, -1},
      {"KDEN", 87.1, -100, -1}, {"KDEN", 40, -44.9, -1}, {"KDEN", 40, -150.1, -1}, {"KDEN", 22.01, -149.9, 0},
  };
  for (const auto& c : cases) {
    const adb_apt_info a = apt(c.id, c.lat, c.lon);
    EXPECT_EQ(cdp_apt_wx_find_stn(recs, wxprod::METAR_REC, &a, 3), c.want) << c.id << " " << c.lat << " " << c.lon;
  }
  const adb_apt_info a = apt("KDEN");
  EXPECT_EQ(cdp_apt_wx_find_stn(recs, wxprod::METAR_REC, &a, 0), -1);
  EXPECT_EQ(cdp_apt_wx_find_stn(nullptr, wxprod::METAR_REC, &a, 3), -1);
}

TEST_F(AptWx, ProductsAndTheirFailures) {
  char metar_t[CDP_APT_WX_TEXT], taf_t[CDP_APT_WX_TEXT], scratch[CDP_APT_WX_TEXT];
  int32_t mn = 0, tn = 0;
  const auto fetch_none = [&](const char* why) {
    const adb_apt_info a = apt("KDEN");
    char out[CDP_APT_WX_TEXT], raw[CDP_APT_WX_TEXT];
    int32_t n = 0;
    EXPECT_FALSE(cdp_apt_wx_metar(&a, CDP_APT_WX_METAR_A, out, sizeof out, raw, sizeof raw, &n)) << why;
  };
  // No product at all: "NONE" for both, also without an airport.
  cdp_apt_wx_fetch(0x3FFFF, metar_t, &mn, taf_t, &tn, scratch);
  EXPECT_STREQ(metar_t, "NONE\n");
  EXPECT_STREQ(taf_t, "NONE\n");
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(tn, 1);

  const wxprod::product good = metar({"KDEN 121853Z 27015KT 10SM 22/18 A2992"});
  // Not complete (byte 17), no data (byte 2), or the semaphore held by another task.
  install(CDP_APT_WX_METAR_A, good, 1, 1, 0);
  fetch_none("incomplete");
  install(CDP_APT_WX_METAR_A, good, 0);
  fetch_none("no data");
  install(CDP_APT_WX_METAR_A, good);
  const uint32_t sem = iop_wyk12_get_prod_id(CDP_APT_WX_METAR_A);
  kf::smphr_hold(sem, 40);
  fetch_none("semaphore held");   // and it is not released (the double reports a release by a non-holder)
  EXPECT_EQ(kf::smphr_holder(sem), 40);
  kf::smphr_hold(sem, -1);
  EXPECT_TRUE(metar_of("KDEN").ok);
  EXPECT_EQ(kf::smphr_holder(sem), -1) << "released after the read";
  bool waited = false;
  for (const auto& r : kf::smphr_reserves()) waited |= r.n == sem && r.timeout == 5000;
  EXPECT_TRUE(waited);

  // Counts, blocks and texts that do not fit the product's size (432005 bytes for product 8).
  const struct {
    const char* why;
    uint32_t at;   // 0xFFFF: block 1 offset; 0xFFFE: block 0 offset
    uint32_t v;
    bool word;
  } bad[] = {
      {"count beyond the size", 3, 0xFFFF, false},
      {"report offset beyond", 8 + 73, 432000, true},
      {"report length beyond", 8 + 69, 0x7FFFFFFF, true},
      {"block 1 beyond", 0xFFFF, 432005, true},
      {"block 0 beyond", 0xFFFE, 500000, true},
  };
  for (const auto& b : bad) {
    wxprod::product p = good;
    if (b.at == 0xFFFF)
      p.blk1 = b.v;
    else if (b.at == 0xFFFE)
      p.blk0 = b.v;
    else if (b.word)
      put32(p.data.data() + b.at, b.v);
    else
      p.data[b.at] = static_cast<uint8_t>(b.v), p.data[b.at + 1] = static_cast<uint8_t>(b.v >> 8);
    install(CDP_APT_WX_METAR_A, p);
    fetch_none(b.why);
  }

  // A report as long as the raw buffer is refused; the fetch falls back to product 21.
  std::string longest = "KDEN 121853Z 27015KT 10SM 22/18 A2992";
  longest.resize(CDP_APT_WX_TEXT, 'X');
  install(CDP_APT_WX_METAR_A, metar({longest}));
  fetch_none("report too long");
  install(CDP_APT_WX_METAR_B, metar({"KDEN 121853Z 09005KT 5SM 10/05 A3001"}));
  install(CDP_APT_WX_TAF_A, taf({"TAF KORD 121720Z 1218/1324 18010KT P6SM BKN040"}));
  adb_apt_info a = apt("KDEN");
  char out[CDP_APT_WX_TEXT], raw[CDP_APT_WX_TEXT];
  int32_t n = 0;
  ASSERT_TRUE(cdp_apt_wx_metar(&a, CDP_APT_WX_METAR_B, out, sizeof out, raw, sizeof raw, &n));
  EXPECT_NE(std::string(out).find("WIND DIR: 90\n"), std::string::npos);
  EXPECT_FALSE(cdp_apt_wx_taf(&a, CDP_APT_WX_TAF_A, out, sizeof out, raw, sizeof raw, &n)) << "no KDEN station";
  EXPECT_TRUE(taf_of("KORD").ok);
}

TEST_F(AptWx, TafSplitAndPartLimit) {
  std::string longpart = "TAF KDEN 121720Z 1218/1324 27012KT P6SM SCT080";
  while (longpart.size() < 300) longpart += " TEMPO 1218/1220 5SM";
  const std::string r = longpart + " FM122100 30015G25KT P6SM BKN060 FM130300 32008KT P6SM SKC";
  install(CDP_APT_WX_TAF_A, taf({r}));
  const text t = taf_of("KDEN");
  ASSERT_TRUE(t.ok);
  const std::vector<std::string> lines = split_lines(t.s);
  std::vector<size_t> fm;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].compare(0, 2, "FM") == 0) fm.push_back(i);
  ASSERT_EQ(fm.size(), 2u) << t.s;
  // The opening part is cut at 255 characters.
  std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<long>(fm[0]));
  EXPECT_EQ(unwrap(head), bare(longpart.substr(0, 255)));
  EXPECT_EQ(unwrap(lines, fm[1]), bare("FM130300 32008KT P6SM SKC"));
  // Each FM group starts a line: the line before it ends its part.
  EXPECT_EQ(lines[fm[1] - 1].back(), ' ');
  // A length within 32 of the work buffer is refused.
  std::string big = "TAF KDEN 121720Z";
  big.resize(CDP_APT_WX_TEXT - 32, 'X');
  install(CDP_APT_WX_TAF_A, taf({big}));
  EXPECT_FALSE(taf_of("KDEN").ok);
}

TEST_F(AptWx, WrapAndRowBounds) {
  // A text that needs more than 64 lines shows its first 64.
  std::string many;
  for (int i = 0; i < 80; ++i) many += "L" + std::to_string(i) + "\n";
  char out[CDP_APT_WX_TEXT];
  EXPECT_EQ(cdp_apt_wx_wrap(out, sizeof out, many.c_str()), 64);
  EXPECT_EQ(count_nl(out), 64);
  EXPECT_EQ(split_lines(out)[63], "L63");
  // Cut at the out buffer at the last whole line, terminated.
  char small[40];
  memset(small, 'Z', sizeof small);
  const int32_t n = cdp_apt_wx_wrap(small, sizeof small, many.c_str());
  EXPECT_LT(strlen(small), sizeof small);
  EXPECT_EQ(n, count_nl(small));
  EXPECT_EQ(small[strlen(small) - 1], '\n');
  // Rows: line n up to its newline, cut at 23 characters; an unterminated line gives none.
  cdp_apt_txt_row row{};
  EXPECT_TRUE(cdp_apt_wx_line("AB\nCDEFGHIJKLMNOPQRSTUVWXYZ0123\nTAIL", 1, &row));
  EXPECT_STREQ(row.text, "CDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_TRUE(cdp_apt_wx_line("AB\n", 0, &row));
  EXPECT_STREQ(row.text, "AB");
  EXPECT_FALSE(cdp_apt_wx_line("AB\nCD\nTAIL", 2, &row));
  EXPECT_STREQ(row.text, "");
  EXPECT_FALSE(cdp_apt_wx_line("AB\n", -1, &row));
  EXPECT_FALSE(cdp_apt_wx_line(nullptr, 0, &row));
}

}  // namespace
