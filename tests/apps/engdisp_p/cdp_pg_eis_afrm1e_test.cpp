// The information page of an aircraft without engine indication here, on the kernel test double:
// its texts (times, distances, position, bearing, vertical speed, pattern altitude, frequency and
// runway rows), the mode select with its user setting, the update period, the weather refresh
// count and the boxes without a fix, a nearest airport or a destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_eis_afrm1e_page.h"
#include "engdisp_p.h"
#include "gauge_test_util.h"
#include "iop_wyk12_intf.h"
#include "krnl_fake.h"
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

}  // namespace
