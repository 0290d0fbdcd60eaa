// The resource colour maps on the real kernel's palette: filled from a task of the display group
// with the smallest palette quota, they allocate only the kept colours that the boot palette
// lacks, every entry shows its own colour, and no quota report is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hwm_krnl.h"
#include "hwm_pal_bltin.h"
#include "krnl_actor.h"
#include "krnl_boot.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "res_bank.h"
#include "res_data.h"

namespace {

constexpr uint32_t NOT_DRAWN = 0xFFFFFFFFu;

uint16_t key_of(uint32_t c) { return hwm_pal_key(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)); }

bool boot_colour(uint32_t c) {
  for (const auto& p : BLTIN)
    if (hwm_pal_key(p[0], p[1], p[2]) == key_of(c)) return true;
  return false;
}

// The distinct RGB 565 keys of the maps' colours that the boot palette lacks.
std::vector<uint16_t> outside_keys() {
  std::vector<uint16_t> keys;
  for (int m = 0; m < RES_MAP_CNT; ++m)
    for (uint32_t c : res_map_rgb[m])
      if (c != NOT_DRAWN && !boot_colour(c) && std::find(keys.begin(), keys.end(), key_of(c)) == keys.end())
        keys.push_back(key_of(c));
  return keys;
}

class ResPalette : public KernelTest {
 protected:
  static constexpr int32_t IDS[] = {17};
  void SetUp() override {
    KernelTest::SetUp();
    krnl_jobs_clear();
    desc_[0] = test_desc(krnl_job_actor, 20, "map task");
    hdr_ = test_hdr(17, 1, IDS, desc_);
    load(17, &hdr_);
    boot();
    start(17);
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    krnl_jobs_clear();
  }
  // Runs f as task 17 (palette group 1, quota 18).
  void as_task(std::function<void()> f) {
    g_krnl_job[17] = std::move(f);
    g_krnl_busy[17] = true;
    send(17, TSK_EVNT_WAKE);
    for (int t = 0; t < 100 && idle() && g_krnl_busy[17]; ++t) step();
    ASSERT_FALSE(g_krnl_busy[17]);
  }
  // Every drawn entry of every bitmap's map, as a task reads it, is a palette entry of its own
  // colour; a pixel value not drawn maps to 0xFFFF.
  void expect_maps_show_their_colours() {
    uint32_t pal[HWM_PAL_CNT];
    HWM_get_palette32(pal);
    const uint16_t* maps[RES_BM_CNT];
    as_task([&] {
      for (uint32_t id = 0; id < RES_BM_CNT; ++id) maps[id] = BMP_get_xfrm(id);
    });
    int wrong = 0;
    for (uint32_t id = 0; id < RES_BM_CNT; ++id) {
      const uint32_t* rgb = res_map_rgb[res_bm_map_idx[id]];
      for (int e = 0; e < 256; ++e) {
        if (rgb[e] == NOT_DRAWN) {
          EXPECT_EQ(maps[id][e], 0xFFFF) << id << " " << e;
        } else if (key_of(pal[maps[id][e]]) != key_of(rgb[e]) && ++wrong <= 5) {
          ADD_FAILURE() << "bitmap " << id << " entry " << e << " shows " << std::hex << pal[maps[id][e]] << " for "
                        << rgb[e];
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // Stops the kernel and boots it again in the same program, as the power key's cycle does: the
  // boot clears the palette, the test's process is loaded and its task started again.
  void boot_again() {
    KernelTest::TearDown();
    hwm_pal_reset();
    KernelTest::SetUp();
    load(17, &hdr_);
    booted_ = false;
    boot();
    start(17);
    ASSERT_TRUE(idle());
  }
  tsk_desc_type desc_[1];
  tsk_hdr_type hdr_{};
};

}  // namespace

TEST_F(ResPalette, FillFromADisplayTaskStaysWithinTheQuota) {
  // Only a few named colours are kept outside the boot palette; orange is one of them.
  const std::vector<uint16_t> outside = outside_keys();
  EXPECT_LE(outside.size(), 6u);
  EXPECT_EQ(res_map_rgb[3][1], 0xFF8000u);
  EXPECT_NE(std::find(outside.begin(), outside.end(), key_of(0xFF8000u)), outside.end());

  const uint32_t used_before = hwm_pal_used();
  const uint32_t reports_before = hwm_err_rpt_count();
  as_task([] { res_thread_attach(); });
  EXPECT_EQ(hwm_pal_used() - used_before, outside.size());
  EXPECT_EQ(krnl_reports_from(reports_before, "hwm_dspl_prj"), 0);

  // Every drawn entry of every bitmap's map is a palette entry of its own colour.
  expect_maps_show_their_colours();
  uint32_t pal[HWM_PAL_CNT];
  HWM_get_palette32(pal);
  EXPECT_EQ(pal[BMP_get_xfrm(6)[1]], 0xFF8000u);  // map 3: black, orange
}

// A boot again in the same program (the power key's cycle) clears the palette: the first attach
// of the new run fills the maps again, so that no map keeps the index of an entry that another
// colour holds now.
TEST_F(ResPalette, ABootAgainFillsTheMapsFromTheNewPalette) {
  as_task([] { res_thread_attach(); });
  uint32_t pal[HWM_PAL_CNT];
  HWM_get_palette32(pal);
  const uint16_t orange = BMP_get_xfrm(6)[1];
  ASSERT_EQ(pal[orange], 0xFF8000u);

  for (int cycle = 0; cycle < 2; ++cycle) {
    boot_again();
    if (HasFatalFailure()) return;
    // In the new run other colours are asked for first and take the lowest free entries, up to
    // the one orange had (the new palette has at most six entries beyond the boot colours below it).
    uint8_t got = 0;
    as_task([&] {
      for (uint8_t i = 0; i < 8 && got != orange; ++i) got = HWM_pvg_get_color(10, uint8_t(20 + 8 * i), 250);
    });
    ASSERT_EQ(got, orange) << "cycle " << cycle;
    as_task([] { res_thread_attach(); });
    HWM_get_palette32(pal);
    EXPECT_EQ(pal[BMP_get_xfrm(6)[1]], 0xFF8000u) << "cycle " << cycle;
    expect_maps_show_their_colours();
  }
}
