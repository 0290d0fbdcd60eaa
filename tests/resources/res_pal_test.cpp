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
  EXPECT_EQ(pal[BMP_get_xfrm(6)[1]], 0xFF8000u);  // map 3: black, orange
}
