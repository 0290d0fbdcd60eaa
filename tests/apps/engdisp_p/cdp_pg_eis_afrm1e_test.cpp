// The information page of an aircraft without engine indication here, on the kernel test double:
// its texts (times, distances, position, bearing, vertical speed, pattern altitude, frequency and
// runway rows), the mode select with its user setting, the update period, the weather refresh
// count and the boxes without a fix, a nearest airport or a destination; with the demo database
// and a data-link weather product, the airports' weather categories and the destination's weather
// station row.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "cdp_pg_eis_afrm1e_page.h"
#include "engdisp_p.h"
#include "gauge_test_util.h"
#include "iop_wyk12_intf.h"
#include "krnl_fake.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "utl_bytes.h"
#include "wpt_ident.h"
#include "eis_page_fixture.h"

namespace {

std::string txt(void (*fn)(int32_t, char*), int32_t v) {
  char b[EIS_INFO_TXT] = {};
  fn(v, b);
  return b;
}

TEST(InfoTexts, TimesDistancesAndRows) {
  EXPECT_EQ(txt(cdp_eis_ete_text, 3599), " 59:59");
  EXPECT_EQ(txt(cdp_eis_ete_text, 3600), " 01:00");
  EXPECT_EQ(txt(cdp_eis_ete_text, 59), " 00:59");
  EXPECT_EQ(txt(cdp_eis_ete_text, INT_MAX), " --:--");
  EXPECT_EQ(txt(cdp_eis_ete_text, -5), " --:--");
  char eta[EIS_INFO_TXT];
  cdp_eis_eta_text(13 * 3600 + 5 * 60, false, false, eta);
  EXPECT_EQ(std::string(eta), std::string(" 13:05") + static_cast<char>(0x93));
  cdp_eis_eta_text(13 * 3600 + 5 * 60, true, true, eta);   // local offset 0: 1:05 in the afternoon
  EXPECT_EQ(std::string(eta), std::string(" 01:05") + static_cast<char>(0x95));
  cdp_eis_eta_text(5 * 60, true, true, eta);
  EXPECT_EQ(std::string(eta), std::string(" 12:05") + static_cast<char>(0x94));
  cdp_eis_eta_text(5 * 60, true, false, eta);
  EXPECT_EQ(std::string(eta), std::string(" 00:05") + static_cast<char>(0x92));
  // A tiny speed or a huge distance does not overflow the seconds.
  EXPECT_EQ(cdp_eis_ete_sec(22853.68f, 1e-30f), INT_MAX);
  EXPECT_EQ(cdp_eis_ete_sec(3e30f, 50), INT_MAX);
  EXPECT_EQ(cdp_eis_ete_sec(1000, 0), INT_MAX);
  EXPECT_EQ(cdp_eis_ete_sec(1000, 9.9e24f), INT_MAX);
  EXPECT_EQ(cdp_eis_ete_sec(1000, 100), 10);
  char b[EIS_INFO_TXT];
  // 12.34 NM to the south-west of the aircraft (course 225 degrees): the aircraft is north-east.
  const float crs = 225 * 3.1415927f / 180;
  cdp_eis_pos_text(22853.68f, crs, b);
  EXPECT_STREQ(b, " 12 NM NE");
  cdp_eis_dist_text(22853.68f, b);
  EXPECT_STREQ(b, " 12 NM");
  cdp_eis_dist_text(9000, b);
  EXPECT_STREQ(b, " 4.9 NM");
  cdp_eis_pos_text(400000, crs, b);
  EXPECT_STREQ(b, " 216 NM") << "no compass point from 200 NM on";
  cdp_eis_brg_text(crs, 1, b);
  EXPECT_EQ(std::string(b), std::string(" 225") + static_cast<char>(0x8C));
  cdp_eis_brg_text(crs, 0, b);
  EXPECT_EQ(std::string(b), std::string(" 225") + static_cast<char>(0x91));
  // Descending 1000 ft over 10 NM at 120 kt: 199.98 fpm down, truncated, then to tens towards
  // zero; beyond 5000 fpm " ----".
  cdp_eis_vsr_text(18520, true, 61.73f, true, 304.8f, 0, b);
  EXPECT_STREQ(b, " -190 FPM");
  cdp_eis_vsr_text(18520, true, 61.73f, true, 0, 304.8f, b);
  EXPECT_STREQ(b, " 200 FPM");
  cdp_eis_vsr_text(1852, true, 123.47f, true, 3048, 0, b);
  EXPECT_STREQ(b, " ----");
  cdp_eis_vsr_text(0, true, 60, true, 300, 0, b);
  EXPECT_STREQ(b, " ----");
  cdp_eis_vsr_text(18520, false, 60, true, 300, 0, b);
  EXPECT_STREQ(b, " ----");
  cdp_eis_vsr_text(1e-30f, true, 60, true, 300, 0, b);
  EXPECT_STREQ(b, " ----") << "a tiny distance does not overflow";
  // No pattern altitude: elevation in feet + 1000 up to 50 ft.
  cdp_eis_tpa_text(300, 0, b);
  EXPECT_STREQ(b, " 2000 FT");   // 984.24 + 1000 = 1984 -> 2000
  cdp_eis_tpa_text(300, 800, b);
  EXPECT_STREQ(b, " 1784 FT");
  char lbl[EIS_INFO_TXT], val[EIS_INFO_TXT];
  const struct {
    const char* type;
    uint32_t khz;
    const char *label, *value;
  } rows[] = {{"MULTICOM  ", 122900, "CTAF:", " 122.900"},
              {"UNICOM", 122800, "CTAF:", " 122.800"},
              {"TOWER ", 118300, "TOWER:", " 118.300"},
              {"-", 0, "----:", " ---.---"}};
  for (const auto& r : rows) {
    cdp_eis_freq_texts(r.type, r.khz, lbl, val);
    EXPECT_STREQ(lbl, r.label);
    EXPECT_STREQ(val, r.value);
  }
  cdp_eis_rnwy_size_text(1524, 30.48f, b);
  EXPECT_STREQ(b, "5000x100");
  cdp_eis_rnwy_size_text(1e25f, 30, b);
  EXPECT_STREQ(b, "__x__");
}

class InfoPage : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    kf::reg_set(6011, {0x1E});
    gt::mark_glyphs();
    eis_fixture::start_strip();
  }
  void TearDown() override { kf::reset(); }
  static eis_info_data* data() { return cdp_pg_eis_afrm1e_data(cdp_main_ctx()->top); }
  static void send(uint16_t op, uint8_t byte8 = 0) { eis_fixture::send_msg(op, byte8); }
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    const kf::gdi_call* tex = nullptr;
    for (const auto& c : kf::gdi_calls()) {
      if (c.name == "tex_coord_pointer") tex = &c;
      if (c.name != "draw_arrays" || !tex) continue;
      std::string s;
      for (int64_t i = 0; i < c.args[2] && size_t(i) < tex->f.size(); i += 4) s += static_cast<char>(static_cast<int>(tex->f[i]));
      out.push_back(s);
    }
    return out;
  }
};

// The data-link receiver's weather region with the airports' weather product (9) complete and
// available, its 5-byte records {identifier, category} at the product's place, and the data link
// among the units present.
struct wx_region {
  static constexpr uint32_t PROD = 9, STS_ROW = 20, VAR_LRUS = 25, LRU_DATALINK = 0x800;
  uint8_t* rgn = nullptr;
  uint8_t* prod = nullptr;
  uint32_t size = 0;
  void install() {
    iop_wyk12_reset_mapping();
    rgn = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
    ASSERT_NE(rgn, nullptr);
    const int32_t at = iop_wyk12_get_prod_loc(PROD, &size);
    ASSERT_GT(at, 0);
    prod = rgn + at;
    status(1);
    data_link(true);
  }
  // The product's state, its complete and its available byte.
  void status(uint8_t v) const {
    for (uint32_t b : {0u, 2u, 16u}) rgn[STS_ROW * PROD + b] = v;
  }
  static void data_link(bool on) {
    const uint32_t lrus = on ? LRU_DATALINK : 0;
    kf::var_set(VAR_LRUS, &lrus, sizeof lrus);
  }
  void record(uint32_t i, const char* ident, uint8_t cat) const {
    memcpy(prod + 5 * i, ident, 4);
    prod[5 * i + 4] = cat;
  }
};

// The demo database of the aviation database client, as generated.
void load_demo_db() {
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  kf::rgn_set(6, kf::bytes(std::istreambuf_iterator<char>(f), {}));
  adb_init_hdr_cache();
  adb_hdr_start();
}

uint32_t demo_airport(const char* ident) {
  uint32_t cnt = 0, first = 0x3FFFF;
  adb_wpt_get_dflt(ADB_CLS_APT, &cnt, &first);
  for (uint32_t i = 0; i < cnt && first != 0x3FFFF; ++i) {
    char id[8] = {};
    adb_wpt_get_ident(first + i, id);
    if (strncmp(id, ident, 4) == 0) return first + i;
  }
  return 0x3FFFF;
}

TEST_F(InfoPage, ModeSelectKeepsThreeOrFourAndWritesTheView) {
  ASSERT_NE(data(), nullptr);
  EXPECT_EQ(data()->mode, 3);
  EXPECT_EQ(cdp_main_ctx()->top->tick_reload, 2) << "every 250 ms of the 125 ms task";
  const struct {
    uint8_t sent, want;
  } cases[] = {{4, 4}, {5, 3}, {4, 4}, {0, 3}, {3, 3}};
  for (const auto& c : cases) {
    send(CDP_OP_ENGN_PAGE, c.sent);
    EXPECT_EQ(data()->mode, c.want) << int(c.sent);
    EXPECT_EQ(kf::reg_get(2022), kf::bytes{c.want});
  }
}

// Without a fix, nearest airport or destination: the boxes say so; the weather categories are
// refreshed on every 22nd draw.
TEST_F(InfoPage, EmptyBoxesAndTheWeatherRefreshCount) {
  kf::clear_gdi_calls();
  send(CDP_OP_UPDATE);
  const std::vector<std::string> t = texts();
  for (const char* want : {"NONE WITHIN", "200 NM", "NO DESTINATION", "AIRPORT", "NRST APT", "NRST FREQS", "DEST APT", "TIME"})
    EXPECT_NE(std::find(t.begin(), t.end(), want), t.end()) << want;
  uint32_t due = 0;
  for (int i = 0; i < 44; ++i) {
    send(CDP_OP_UPDATE);
    due += data()->wx_due;
  }
  EXPECT_EQ(due, 2u);
}

// The weather product is read under its semaphore, reserved for at most 5000 ms; held by another
// task or absent, the category is 0.
TEST_F(InfoPage, WeatherCategoryWaitsForItsSemaphoreAndIsNoneWithoutTheProduct) {
  const uint32_t sem = iop_wyk12_get_prod_id(9);
  kf::smphr_hold(sem, 44);
  EXPECT_EQ(cdp_eis_wx_category("KMKC"), 0);
  ASSERT_FALSE(kf::smphr_reserves().empty());
  EXPECT_EQ(kf::smphr_reserves().back().n, sem);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 5000);
  kf::smphr_hold(sem, -1);
  EXPECT_EQ(cdp_eis_wx_category("KMKC"), 0);
  EXPECT_EQ(kf::smphr_holder(sem), -1) << "released again";
}

// The category is the airport's record in the product, scanned up to the product's last whole
// record; a category beyond 4, no record, no data link or a product not complete give none.
TEST_F(InfoPage, WeatherCategoryIsTheAirportsRecordOfTheProduct) {
  wx_region wx;
  wx.install();
  wx.record(0, "KMKC", 3);
  wx.record(1, "KOJC", 1);
  wx.record(2, "KLXT", 7);
  wx.record(wx.size / 5 - 1, "KSTJ", 4);
  const struct {
    const char* ident;
    uint8_t want;
  } cases[] = {{"KMKC", 3}, {"KOJC", 1}, {"KLXT", 0}, {"KSTJ", 4}, {"KIXD", 0}};
  for (const auto& c : cases) EXPECT_EQ(cdp_eis_wx_category(c.ident), c.want) << c.ident;
  wx_region::data_link(false);
  EXPECT_EQ(cdp_eis_wx_category("KMKC"), 0) << "no data link";
  wx_region::data_link(true);
  wx.status(0);
  EXPECT_EQ(cdp_eis_wx_category("KMKC"), 0) << "the product not received";
  EXPECT_EQ(kf::smphr_holder(iop_wyk12_get_prod_id(9)), -1) << "released again";
  iop_wyk12_reset_mapping();
}

// On the demo database: the home field XDM1, nearest and destination (direct to), has its own
// weather station: the destination box's "DEST WX" row gives its frequency, and on the 22nd draw
// both boxes take XDM1's weather category from the product and mark it beside the identifier. XDM3
// has none: the row names the nearest airport with one, within 50 NM, and its distance.
TEST_F(InfoPage, WeatherRowAndCategoriesOfTheDestinationAndTheNearestAirport) {
  load_demo_db();
  const uint32_t xdm1 = demo_airport("XDM1"), xdm3 = demo_airport("XDM3");
  ASSERT_NE(xdm1, 0x3FFFFu);
  ASSERT_NE(xdm3, 0x3FFFFu);
  wx_region wx;
  wx.install();
  wx.record(0, "XDM3", 1);
  wx.record(1, "XDM1", 2);
  stand_in::prx_rgn prx;
  prx_intf_reset_mapping();
  prx.install();
  // The proximity task's search round XDM3: XDM3 itself, then XDM1.
  kf::set_replier(PRX_TSK, [&](const kf::bytes&, tsk_reply_type* rp) {
    uint8_t b[PRX_RPLY_SIZE] = {};
    utl_put_le32(b, 2);
    utl_put_le32(b + 4, xdm3);
    utl_put_le32(b + 8, xdm1);
    memcpy(rp->buf, b, rp->size < sizeof b ? rp->size : sizeof b);
    rp->result = 0;
    return 0u;
  });
  uint8_t* nav = kf::nav_build_region();
  ASSERT_NE(nav, nullptr);
  const auto fly_to = [&](uint32_t apt) {
    prx.set_list(0, {apt});
    nav[NAV_OFS_RTE_STATE] = 3;   // direct to, off the route
    kf::put_u32(nav, NAV_OFS_DTO_WPT, apt);
    kf::nav_stamp();
  };
  const auto has = [](const std::vector<std::string>& t, const char* s) {
    return std::find(t.begin(), t.end(), s) != t.end();
  };
  fly_to(xdm1);
  // Green marks of each draw, up to the draw that read the product.
  std::vector<int> marks;
  for (uint32_t i = 0; i < EIS_INFO_WX_EVERY && (marks.empty() || !data()->wx_due); ++i) {
    kf::clear_gdi_calls();
    send(CDP_OP_UPDATE);
    marks.push_back(static_cast<int>(std::count_if(kf::gdi_calls().begin(), kf::gdi_calls().end(), [](const kf::gdi_call& c) {
      return c.name == "color_u32" && !c.args.empty() && c.args[0] == 0xFF00FF00;
    })));
  }
  ASSERT_TRUE(data()->wx_due);
  const std::vector<std::string> t = texts();
  EXPECT_TRUE(has(t, "DEST WX")) << "own station";
  EXPECT_TRUE(has(t, "ATIS:"));
  EXPECT_TRUE(has(t, " 127.250"));
  EXPECT_FALSE(has(t, "NONE WITHIN 50NM"));
  EXPECT_EQ(data()->nrst.wx_cat, 2);
  EXPECT_EQ(data()->dest.wx_cat, 2);
  EXPECT_EQ(marks.front(), 0);
  EXPECT_EQ(marks.back(), 2) << "a green mark in each box, from the draw that read the product";
  fly_to(xdm3);
  kf::clear_gdi_calls();
  send(CDP_OP_UPDATE);
  const std::vector<std::string> t3 = texts();
  EXPECT_TRUE(has(t3, "XDM1 WX - 26NM")) << "the nearest station within 50 NM";
  EXPECT_TRUE(has(t3, "ATIS:"));
  EXPECT_FALSE(has(t3, "DEST WX"));
  iop_wyk12_reset_mapping();
  prx_intf_reset_mapping();
}

}  // namespace
