// The resource library's calls: texts, fonts, bitmaps, info records, colour counts, the colour
// maps' fill on thread attach, and the range rings' mark symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "krnl_fake.h"
#include "res_bank.h"
#include "res_data.h"
#include "tsk_pvg.h"

namespace {

uint16_t rd16(const uint8_t* p, int o) { return uint16_t(p[o] | p[o + 1] << 8); }
uint32_t rd32(const uint8_t* p, int o) { return uint32_t(rd16(p, o)) | uint32_t(rd16(p, o + 2)) << 16; }

TEST(ResTxt, LastTextAndBadIdentifiers) {
  EXPECT_STREQ(TXT_get_string(4494), res_txt_tbl[4494]);
  EXPECT_NE(TXT_get_string(4494)[0], '\0');
  // The bank of the engine/airframe units' analog data types and the unit and alert pages'
  // softkeys follows.
  EXPECT_STREQ(TXT_get_string(4495), "OFF");
  EXPECT_STREQ(TXT_get_string(4802), "FUEL QNTY R FAIL");
  EXPECT_STREQ(TXT_get_string(4813), "ALL CHNLS");
  EXPECT_STREQ(TXT_get_string(4820), "NODE");
  EXPECT_STREQ(TXT_get_string(4821), "MAIN");
  EXPECT_STREQ(TXT_get_string(4822), "STORE");
  EXPECT_STREQ(TXT_get_string(4823), "CLR NV");
  // The test pages' softkey labels close the bank.
  EXPECT_STREQ(TXT_get_string(4824), "8");
  EXPECT_STREQ(TXT_get_string(4828), "TEST1");
  EXPECT_STREQ(TXT_get_string(4837), "TEST0");
  EXPECT_STREQ(TXT_get_string(4838), "MORE");
  EXPECT_STREQ(TXT_get_string(4839), "CHRT PRT");
  EXPECT_STREQ(TXT_get_string(4840), "12");
  EXPECT_STREQ(TXT_get_string(4868), "40");
  EXPECT_STREQ(TXT_get_string(4869), "1-10");
  EXPECT_STREQ(TXT_get_string(4872), "31-40");
  EXPECT_STREQ(TXT_get_string(4873), "FAT");
  EXPECT_STREQ(TXT_get_string(4874), "CDP");
  EXPECT_STREQ(TXT_get_string(4888), "SIM");
  EXPECT_STREQ(TXT_get_string(4889), "");
  EXPECT_STREQ(TXT_get_string(0xFFFF), "");
  EXPECT_STREQ(TXT_get_string(2973), "");  // the one empty text
  EXPECT_STREQ(TXT_get_string(3773), "\x03LST");
  EXPECT_STREQ(TXT_get_string(1234), "[1234]");  // an identifier no Part fixes
  size_t longest = 0;
  int empty = 0;
  for (int i = 0; i < RES_TXT_CNT; ++i) {
    longest = std::max(longest, std::strlen(TXT_get_string(uint16_t(i))));
    empty += TXT_get_string(uint16_t(i))[0] == '\0';
  }
  EXPECT_LE(longest, 163u);
  EXPECT_EQ(empty, 1);
}

TEST(ResFnt, PickFont) {
  EXPECT_EQ(FNT_pick_font(9999, -1, 255), 0);  // all scores equal
  EXPECT_EQ(FNT_pick_font(1252, 13, 2), 9);    // the first style-2 font with cap height 13
  EXPECT_EQ(FNT_pick_font(1252, -1, 4), 16);   // the only style-4 font
  EXPECT_EQ(FNT_pick_font(1252, 23, 2), 15);
  EXPECT_EQ(FNT_pick_font(1252, 100, 255), 16);  // the largest capitals
}

// Requests at the ends of their ranges still pick the nearest font, in every term.
TEST(ResFnt, PickFontAtTheEndsOfTheRanges) {
  const struct {
    uint32_t code_page;
    int32_t cap;
    uint32_t style;
    uint8_t font;
  } cases[] = {
      {1252, INT32_MIN, 2, 0},            // the smallest capitals (7 rows)
      {1252, INT32_MIN + 1, 255, 0},
      {1252, INT32_MAX, 2, 16},           // the largest capitals, whatever the style
      {1252, 12, 0x80000000u, 6},         // the cap height outweighs any style
      {1252, -1, 0xFFFFFFFFu, 16},        // style 4 is nearer than 2
      {1252, -1, 0x80000000u, 16},
      {0x80000000u, 13, 2, 9},            // every font's code page is equally far
      {0xFFFFFFFFu, 23, 255, 15},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FNT_pick_font(c.code_page, c.cap, c.style), c.font) << c.code_page << " " << c.cap << " " << c.style;
}

TEST(ResFnt, FontRecords) {
  const int cells[18] = {9, 9, 9, 11, 11, 11, 16, 16, 16, 17, 19, 19, 19, 21, 22, 27, 32, 11};
  std::vector<int> caps;
  for (uint32_t i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* f = FNT_get_fnt_hdr(i);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(rd16(f, 0), 32);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[3] & 3, i == 16 ? 1 : 0);
    EXPECT_EQ(rd32(f, 8), 32u);
    EXPECT_EQ(rd32(f, 12), 36u);
    EXPECT_EQ(rd16(f, 20), 0);
    EXPECT_EQ(rd16(f, 22), cells[i]);
    EXPECT_EQ(rd16(f, 22), rd16(f, 24) + rd16(f, 30));  // ascent + descent fill the cell
    const uint32_t count = rd16(f, 32), area = rd32(f, 16), total = rd32(f, 4);
    EXPECT_GE(area, 36 + 4 * count);
    // Every glyph lies inside the record.
    const int h = rd16(f, 22);
    for (uint32_t g = 0; g < count; ++g) {
      const uint8_t* e = f + 36 + 4 * g;
      uint32_t off = rd16(e, 0) | uint32_t(e[2]) << 16;
      uint32_t len = i == 16 ? 2 : uint32_t((e[3] + 7) / 8 * h);
      ASSERT_LE(area + off + len, total) << "glyph " << g;
    }
    EXPECT_LT(f[35], count);
    if (i < 16) caps.push_back(rd16(f, 24) - rd16(f, 26));
  }
  EXPECT_EQ(FNT_get_fnt_hdr(18), nullptr);
  for (int cap : {7, 9, 12, 13, 15, 17, 18, 23}) EXPECT_NE(std::find(caps.begin(), caps.end(), cap), caps.end()) << cap;
}

TEST(ResFnt, OwnSymbolGlyphsHaveInk) {
  // The degree sign, the slashed zero, the scroll glyphs, the delta and the checklist mark are
  // drawn in every raster font.
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t* f = FNT_get_fnt_hdr(i);
    const int h = rd16(f, 22), first = f[34];
    for (int code : {0x91, 0x86, 0xA3, 0xA4, 0x05, 0x03, 0x80, 0x88}) {
      SCOPED_TRACE(testing::Message() << "font " << i << " code " << code);
      const uint8_t* e = f + 36 + 4 * (code - first);
      const uint8_t* g = f + rd32(f, 16) + (rd16(e, 0) | uint32_t(e[2]) << 16);
      int ink = 0;
      for (int b = 0; b < (e[3] + 7) / 8 * h; ++b) ink += __builtin_popcount(g[b]);
      EXPECT_GT(e[3], 0);
      EXPECT_GT(ink, 0);
    }
    // The slashed zero stands in for '0' in texts measured with '0', so it is as wide.
    EXPECT_EQ(f[36 + 4 * (0x86 - first) + 3], f[36 + 4 * ('0' - first) + 3]) << "font " << i;
  }
}

// The map's symbol font: every mark of a point's glyph code is as high as it is wide, symmetric
// about its middle column and row, and centred on the cell's middle row, so that a mark drawn
// centred half a cell below the point lies centred on it; the larger places have the larger
// marks, and a code without a mark of its own draws the unknown point's small square. The text
// fonts are still the ones picked by cap height.
TEST(ResFnt, TheMapSymbolFontCentresEveryPointsMarkOnTheCellsMiddle) {
  const uint8_t* f = FNT_get_fnt_hdr(FNT_MAP_SYMBOLS);
  ASSERT_NE(f, nullptr);
  const int h = rd16(f, 22), first = f[34], count = rd16(f, 32);
  ASSERT_EQ(rd16(f, 24), h) << "ascent: the whole cell";
  ASSERT_EQ(h % 2, 1);
  auto ink = [&](int code, int x, int y) {
    const uint8_t* e = f + 36 + 4 * (code - first);
    const uint8_t* g = f + rd32(f, 16) + (rd16(e, 0) | uint32_t(e[2]) << 16);
    return (g[y * ((e[3] + 7) / 8) + x / 8] >> (x % 8)) & 1;
  };
  auto width = [&](int code) { return int(f[36 + 4 * (code - first) + 3]); };
  for (int code : {0x22, 0x23, 0x24, 0x25, 0x26, 0xAC, 0xAD}) {
    SCOPED_TRACE(code);
    ASSERT_GE(code, first);
    ASSERT_LT(code, first + count);
    const int w = width(code);
    ASSERT_EQ(w % 2, 1) << "an odd width has a middle column";
    int top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (ink(code, x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, top);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(ink(code, x, y), ink(code, w - 1 - x, y)) << x << ", " << y;
    if (code != 0xAC && code != 0xAD) {   // the triangles point up and down
      EXPECT_EQ(top + bottom, h - 1) << "centred on the middle row";
      EXPECT_EQ(bottom - top + 1, w) << "as high as wide";
    }
  }
  EXPECT_GT(width('"'), width('#'));
  EXPECT_GT(width('#'), width('$'));
  EXPECT_GT(width('$'), width('&'));
  EXPECT_EQ(width('A'), width('&'));
  EXPECT_EQ(ink('"', width('"') / 2, h / 2), 1) << "the square in the square";
  EXPECT_EQ(ink('"', 1, h / 2), 0);
  for (uint32_t cap = 5; cap < 40; ++cap) EXPECT_LT(FNT_pick_font(9999, int32_t(cap), 255), FNT_MAP_SYMBOLS) << cap;
}

// Every printable character but the space has ink in every raster font; the underscore, whose
// outline lies below the few rows a cell keeps under the baseline, lies on the cell's last rows,
// under the letters.
TEST(ResFnt, EveryPrintableCharacterHasInkAndTheUnderscoreLiesBelowTheBaseline) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t* f = FNT_get_fnt_hdr(i);
    const int h = rd16(f, 22), ascent = rd16(f, 24), first = f[34];
    auto rows_with_ink = [&](int code) {
      const uint8_t* e = f + 36 + 4 * (code - first);
      const uint8_t* g = f + rd32(f, 16) + (rd16(e, 0) | uint32_t(e[2]) << 16);
      const int bpr = (e[3] + 7) / 8;
      std::vector<int> rows;
      for (int y = 0; y < h; ++y) {
        int ink = 0;
        for (int b = 0; b < bpr; ++b) ink += __builtin_popcount(g[y * bpr + b]);
        if (ink) rows.push_back(y);
      }
      return rows;
    };
    for (int code = 0x21; code < 0x7F; ++code)
      EXPECT_FALSE(rows_with_ink(code).empty()) << "font " << i << " code " << code;
    const std::vector<int> under = rows_with_ink('_');
    ASSERT_FALSE(under.empty()) << "font " << i;
    EXPECT_GE(under.front(), ascent - 1) << "font " << i;  // at most on the baseline row
    EXPECT_EQ(under.back(), h - 1) << "font " << i;
  }
}

TEST(ResBmp, BadIdentifiers) {
  const GFX_bm* b = BMP_get_bm_def(258);
  EXPECT_EQ(b->pixels, nullptr);
  EXPECT_EQ(b->height, 1);
  EXPECT_EQ(b->width, 1);
  EXPECT_EQ(b->bpp, 2);
  EXPECT_EQ(b->flags, 3);
  EXPECT_EQ(b->stride, 1);
  EXPECT_EQ(BMP_get_bm_def(0xFFFFFFFF), b);
  EXPECT_EQ(BMP_get_xfrm(258), nullptr);
  const uint8_t* none = BMP_get_info(258);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none[0] | none[1] | none[2], 0);
  EXPECT_EQ(BMP_get_bm_color_len(258), 0);
}

TEST(ResBmp, TableShape) {
  int depth[9] = {};
  int with_info = 0;
  for (uint32_t i = 0; i < 258; ++i) {
    SCOPED_TRACE(i);
    const GFX_bm* b = BMP_get_bm_def(i);
    ASSERT_NE(b->pixels, nullptr);
    EXPECT_EQ(b->flags, 0);
    EXPECT_EQ(b->stride, (b->width * b->bpp + 7) / 8);
    EXPECT_GE(b->width, 1);
    EXPECT_LE(b->width, 832);
    EXPECT_GE(b->height, 1);
    EXPECT_LE(b->height, 67);
    ++depth[b->bpp];
    const uint8_t* info = BMP_get_info(i);
    ASSERT_NE(info, nullptr);
    with_info += res_bm_info_idx[i] != 0xFFFF;
    if (res_bm_info_idx[i] != 0xFFFF) {
      EXPECT_NE(info[0] | info[1] | info[2], 0);
    }
  }
  EXPECT_EQ(depth[1], 2);
  EXPECT_EQ(depth[2], 126);
  EXPECT_EQ(depth[4], 102);
  EXPECT_EQ(depth[8], 28);
  EXPECT_EQ(with_info, 218);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(res_bm_info_idx[i], 0xFFFF);
  // The two checkers are 32 x 32 and each other's inverse.
  const GFX_bm* a = BMP_get_bm_def(0);
  const GFX_bm* c = BMP_get_bm_def(1);
  ASSERT_EQ(a->width, 32);
  ASSERT_EQ(a->height, 32);
  for (int k = 0; k < 32 * 4; ++k) EXPECT_EQ(uint8_t(a->pixels[k] ^ c->pixels[k]), 0xFF);
}

TEST(ResBmp, ColourCount) {
  // Bitmap 4 is a 2-bit symbol of values 0 and 1 on the transparent all-ones value 3.
  const GFX_bm* b = BMP_get_bm_def(4);
  ASSERT_EQ(b->bpp, 2);
  bool seen[4] = {};
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) seen[(b->pixels[y * b->stride + x / 4] >> (x % 4 * 2)) & 3] = true;
  ASSERT_TRUE(seen[0] && seen[1] && !seen[2] && seen[3]);
  EXPECT_EQ(BMP_get_bm_color_len(4), 2);
  EXPECT_EQ(BMP_get_bm_color_len(2), 2);   // one pixel of value 1
  EXPECT_EQ(BMP_get_bm_color_len(0), 1);   // 1-bit: only 0 counts
}

// The maps' lifecycle in one process: zeros before the kernel runs, one fill when threads attach
// together, none again while it runs, and a new fill after a restart.
TEST(ResBmp, ColourMapsFillOnThreadAttach) {
  for (uint32_t i = 0; i < 258; ++i)
    for (int e = 0; e < 256; ++e) ASSERT_EQ(BMP_get_xfrm(i)[e], 0) << i << " " << e;
  uint32_t entries = 0;
  for (int m = 0; m < RES_MAP_CNT; ++m)
    for (int e = 0; e < 256; ++e) entries += res_map_rgb[m][e] != 0xFFFFFFFFu;

  const uint32_t calls = kf::color_requests();
  res_thread_attach();  // the scheduler does not run yet
  EXPECT_EQ(kf::color_requests(), calls);
  TSK_sch_running = 1;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back(res_thread_attach);
  for (auto& t : threads) t.join();
  EXPECT_EQ(kf::color_requests() - calls, entries);
  res_thread_attach();
  EXPECT_EQ(kf::color_requests() - calls, entries);

  // Map 1 (bitmap 2's) is black, red, transparent; map 0 (the checkers') white, black.
  ASSERT_EQ(res_bm_map_idx[2], 1);
  const uint16_t* m1 = BMP_get_xfrm(2);
  EXPECT_EQ(m1[0], kf::color_index(0, 0, 0));
  EXPECT_EQ(m1[1], kf::color_index(255, 0, 0));
  EXPECT_EQ(m1[2], 0xFFFF);
  EXPECT_NE(m1[0], m1[1]);
  const uint16_t* m0 = BMP_get_xfrm(0);
  EXPECT_EQ(m0[0], kf::color_index(255, 255, 255));
  EXPECT_EQ(m0[1], kf::color_index(0, 0, 0));
  // Map 3 (bitmap 6's) black, orange, transparent; map 14 (bitmap 59's) black, cyan, transparent.
  ASSERT_EQ(res_bm_map_idx[6], 3);
  ASSERT_EQ(res_bm_map_idx[59], 14);
  EXPECT_EQ(BMP_get_xfrm(6)[1], kf::color_index(255, 128, 0));
  EXPECT_EQ(BMP_get_xfrm(6)[2], 0xFFFF);
  EXPECT_EQ(BMP_get_xfrm(59)[0], kf::color_index(0, 0, 0));
  EXPECT_EQ(BMP_get_xfrm(59)[1], kf::color_index(0, 255, 255));
  EXPECT_EQ(BMP_get_xfrm(59)[2], 0xFFFF);

  // The kernel stops and starts again: a thread attached meanwhile makes the next run fill again.
  TSK_sch_running = 0;
  res_thread_attach();
  TSK_sch_running = 1;
  res_thread_attach();
  EXPECT_EQ(kf::color_requests() - calls, 2 * entries);
  // A thread's first look at a map attaches it: after another stop and start, a new thread that
  // only reads a map fills them again.
  TSK_sch_running = 0;
  res_thread_attach();
  TSK_sch_running = 1;
  std::thread([] { (void)BMP_get_xfrm(2); }).join();
  EXPECT_EQ(kf::color_requests() - calls, 3 * entries);
  (void)BMP_get_xfrm(2);  // this thread has attached before: nothing more
  EXPECT_EQ(kf::color_requests() - calls, 3 * entries);
  TSK_sch_running = 0;
}

// The marks of the range rings (cardinal 38, 30-degree 40, and 39 and 41 for small windows): a
// white dot with a black edge, centred on its reference point so that it sits on the ring.
// Cardinal marks are the larger; a small window's marks are smaller than a large one's.
TEST(ResBmp, RangeRingMarksAreWhiteDotsWithABlackEdgeOnTheirReferencePoint) {
  struct mark {
    uint32_t id;
    int side;
  } marks[4] = {};
  const uint32_t ids[4] = {38, 39, 40, 41};
  for (int k = 0; k < 4; ++k) {
    const uint32_t id = ids[k];
    SCOPED_TRACE(id);
    const GFX_bm* b = BMP_get_bm_def(id);
    ASSERT_EQ(b->bpp, 2);
    ASSERT_EQ(b->width, b->height);
    ASSERT_EQ(b->width % 2, 1) << "a middle pixel to stand on the ring";
    const uint8_t* info = BMP_get_info(id);
    const int c = b->width / 2;
    EXPECT_EQ(info[0], c);
    EXPECT_EQ(info[1], c);
    const uint32_t* rgb = res_map_rgb[res_bm_map_idx[id]];
    auto colour = [&](int x, int y) { return rgb[(b->pixels[y * b->stride + x / 4] >> (x % 4 * 2)) & 3]; };
    EXPECT_EQ(colour(c, c), 0xFFFFFFu) << "white middle";
    EXPECT_EQ(colour(0, c), 0u) << "black edge";
    EXPECT_EQ(colour(c, 0), 0u) << "black edge";
    EXPECT_EQ(colour(0, 0), 0xFFFFFFFFu) << "round: the corners are not drawn";
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        const uint32_t v = colour(x, y);
        EXPECT_TRUE(v == 0u || v == 0xFFFFFFu || v == 0xFFFFFFFFu) << x << "," << y;
        EXPECT_EQ(v, colour(b->width - 1 - x, b->height - 1 - y)) << "symmetric about the middle " << x << "," << y;
        EXPECT_EQ(v, colour(y, x)) << x << "," << y;
      }
    marks[k] = {id, b->width};
  }
  EXPECT_GT(marks[0].side, marks[2].side) << "cardinal marks are the larger";
  EXPECT_GT(marks[1].side, marks[3].side);
  EXPECT_GT(marks[0].side, marks[1].side) << "a small window's marks are smaller";
  EXPECT_GT(marks[2].side, marks[3].side);
}

}  // namespace
