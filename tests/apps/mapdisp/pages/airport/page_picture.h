// The airport pages' pictures on the kernel test double: the page window of the multi-function
// display's screen (x 151, 873 x 686) in fixed test colours, compared with its reviewed
// reference by ImageMagick (ORL_WRITE_REFERENCE=1 writes it anew).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_main.h"
#include "gfx_bm.h"
#include "ref_picture.h"

namespace apt_picture {

constexpr int32_t PAGE_X = 151, PAGE_W = 873, PAGE_H = 686;

// RGB of canvas colours 0 to 31 (higher ones taken modulo 32).
constexpr uint8_t RGB[32][3] = {{0, 0, 0},       {255, 255, 255}, {0, 40, 120},    {0, 200, 0},     {255, 0, 0},
                                {255, 255, 0},   {0, 255, 255},   {255, 0, 255},   {128, 128, 128}, {64, 64, 64},
                                {255, 128, 0},   {0, 128, 255},   {128, 0, 255},   {32, 32, 32},    {200, 200, 200},
                                {150, 150, 150}, {10, 10, 10},    {20, 20, 20},    {30, 30, 30},    {40, 40, 40},
                                {50, 50, 50},    {60, 60, 60},    {70, 70, 70},    {80, 80, 80},    {90, 90, 90},
                                {100, 100, 100}, {110, 110, 110}, {120, 120, 120}, {130, 130, 130}, {140, 140, 140},
                                {160, 160, 160}, {170, 170, 170}};

// The largest build's pages are 714 rows high.
inline void expect_page_picture(const std::string& ref_dir, const std::string& out_dir, const char* name,
                                int32_t page_h = PAGE_H) {
  GFX_bm* s = cdp_main_screen();
  ASSERT_NE(s, nullptr);
  ASSERT_GE(s->width, PAGE_X + PAGE_W);
  ASSERT_GE(s->height, page_h);
  std::vector<uint8_t> rgba(size_t(PAGE_W) * size_t(page_h) * 4);
  for (int32_t y = 0; y < page_h; ++y)
    for (int32_t x = 0; x < PAGE_W; ++x) {
      const uint8_t v = s->pixels[size_t(y) * s->stride + PAGE_X + x];
      uint8_t* o = &rgba[(size_t(y) * PAGE_W + x) * 4];
      memcpy(o, RGB[v & 31], 3);
      o[3] = 255;
    }
  expect_reference_picture(ref_dir, out_dir, name, PAGE_W, page_h, rgba);
}

}  // namespace apt_picture
