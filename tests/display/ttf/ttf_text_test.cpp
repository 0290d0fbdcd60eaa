// The TrueType text layer on the kernel test double with the Debian fonts: slots and handles,
// the glyphs against FreeType's own (its Python binding), the missing-character diamond and the
// underline against the font tables as fontTools reads them, alignment, the moved current point,
// measuring, the cache, and lookups that cannot take their semaphores.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx_test_canvas.h"
#include "krnl_fake.h"
#include "mal_pool.h"
#include "ttf_text.h"

namespace {

// The first two paths are on the host, where FreeType and fontTools read them. The SIM paths name
// copies in the kernel double's file system, which the text layer opens.
const char* const LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const SIM_LIBERATION = "/fonts/LiberationSans-Regular.ttf";
const char* const SIM_DEJAVU = "/fonts/DejaVuSans.ttf";
constexpr int PPI = 124;  // display size 0

// Returns whatever the command printed, or an empty string if it could not start. The exit status
// is not looked at, so callers must check that the output is complete.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

// A font table's values as fontTools reads them.
std::map<std::string, int> ttx_values(const char* font) {
  std::map<std::string, int> v;
  std::istringstream in(run(std::string("/usr/bin/python3 -m fontTools.ttx -q -t head -t post -o - ") + font));
  std::string line;
  while (std::getline(in, line))
    for (const char* key : {"unitsPerEm", "xMin", "yMin", "xMax", "yMax", "underlinePosition", "underlineThickness"}) {
      // Matching the opening bracket and the value attribute keeps a key from being found inside
      // another name. A key that is not found stays out of the map, so callers test count() first.
      const std::string tag = std::string("<") + key + " value=\"";
      const size_t at = line.find(tag);
      if (at != std::string::npos) v[key] = std::stoi(line.substr(at + tag.size()));
    }
  return v;
}

// Kernel double, pool and font layer are set up once for the whole suite, so the glyph cache
// carries over from test to test. Tests therefore compare cache counters as differences, not as
// absolute values.
class TtfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/fonts"));
    // copy_file throws if the source is missing or the target already exists, which fails the
    // suite before a font is opened.
    std::filesystem::copy_file(LIBERATION, kf::host_path(SIM_LIBERATION));
    std::filesystem::copy_file(DEJAVU, kf::host_path(SIM_DEJAVU));
    mal_init();
    ttf_init();
  }
  static void TearDownTestSuite() { kf::reset(); }

  // Records the handle so that TearDown gives its slot back, even when a test stops at a failed
  // ASSERT.
  ttf_font* open(const char* path, int32_t size) {
    ttf_font* f = nullptr;
    EXPECT_EQ(ttf_open_font(path, size, &f), 0u);
    opened.push_back(f);
    return f;
  }
  void TearDown() override {
    // A handle may be in the list twice or already be closed; closing it again only returns 0xF1,
    // which is ignored here.
    for (ttf_font* f : opened) ttf_close_font(f);
  }
  std::vector<ttf_font*> opened;
};

TEST_F(TtfTest, SlotsAndHandles) {
  std::vector<ttf_font*> all;
  // Takes all 30 slots, which works only because the other tests close their fonts. The next open
  // must report 0xF0.
  for (int i = 0; i < 30; ++i) all.push_back(open(SIM_LIBERATION, 10));
  ttf_font* extra = nullptr;
  EXPECT_EQ(ttf_open_font(SIM_LIBERATION, 10, &extra), 0xF0u);
  EXPECT_EQ(extra, nullptr);
  EXPECT_EQ(ttf_open_font(SIM_LIBERATION, 10, nullptr), 0xF1u);
  EXPECT_EQ(ttf_close_font(nullptr), 0xF1u);
  // An address inside a slot but not at its start must be refused as well.
  EXPECT_EQ(ttf_close_font(reinterpret_cast<ttf_font*>(reinterpret_cast<uint8_t*>(all[3]) + 4)), 0xF1u);
  ttf_font stray{};
  EXPECT_EQ(ttf_close_font(&stray), 0xF1u);
  EXPECT_EQ(ttf_close_font(all[5]), 0u);
  EXPECT_EQ(ttf_close_font(all[5]), 0xF1u) << "a closed slot";
  int16_t wh[2];
  TestCanvas t(20, 20, 1);
  EXPECT_EQ(ttf_measure(all[5], "A", wh, 0xC2, 0), 0xF1u);
  EXPECT_EQ(ttf_draw(all[5], "A", &t.ctx, 0xC2, 0), 0xF1u);
  EXPECT_EQ(ttf_measure(all[4], "A", nullptr, 0xC2, 0), 6u);
  // The copy has the same contents as a valid slot, so only its address can give it away.
  ttf_font copy = *all[4];
  EXPECT_EQ(ttf_draw(&copy, "A", &t.ctx, 0xC2, 0), 0xF1u) << "a record outside the slot table";
  EXPECT_TRUE(t.ink().empty());
  EXPECT_EQ(ttf_open_font(SIM_LIBERATION, 10, &extra), 0u);
  EXPECT_EQ(extra, all[5]) << "the freed slot is taken again";
  opened.push_back(extra);
}

// The canvas FreeType's own glyphs give for a text drawn from the pen (x, y) on the baseline.
std::vector<uint8_t> freetype_picture(const char* font, int size, const std::string& text, int w, int h, int x, int y) {
  // The text goes to the script as hex digits, because characters such as & would otherwise be
  // interpreted by the shell.
  std::string hex;
  for (unsigned char c : text) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  const std::string out = run(std::string("/usr/bin/python3 ") + FT_REF_PY + " " + font + " " + std::to_string(size) +
                              " " + std::to_string(PPI) + " 0x20800 " + hex);
  std::vector<uint8_t> px(size_t(w) * h, 0);
  std::istringstream in(out);
  // The pen is 16.16 fixed point. Fractions of the advances add up in it and are dropped only when
  // a glyph is placed, so rounding errors do not accumulate along the text.
  int64_t pen = int64_t(x) << 16;
  int lines = 0;
  std::string bits;
  long adv;
  int left, top, rows, width, pitch;
  while (in >> adv >> left >> top >> rows >> width >> pitch >> bits) {
    ++lines;
    // top counts upwards from the baseline while canvas rows count downwards, hence the
    // subtraction.
    const int gx = int(pen >> 16) + left, gy = y - top;
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < width; ++k) {
        // Rows are pitch bytes long with the leftmost pixel in the highest bit, and each byte is
        // two hex digits. With pitch 2, row 1 and column 10 are in byte 3, at digits 6 and 7, bit
        // 5.
        const int byte = std::stoi(bits.substr(size_t(2 * (r * pitch + k / 8)), 2), nullptr, 16);
        if ((byte >> (7 - k % 8)) & 1 && gx + k >= 0 && gx + k < w && gy + r >= 0 && gy + r < h)
          px[size_t(gy + r) * w + gx + k] = 1;
      }
    pen += adv;
  }
  // One line is expected per character. A short answer gives an empty picture, which the caller
  // reports as a failure of the script rather than as a wrong glyph.
  if (lines != int(text.size())) px.clear();
  return px;
}

// Uses the same row-by-row layout as freetype_picture, so the two vectors compare directly.
std::vector<uint8_t> canvas_bits(const TestCanvas& t) {
  std::vector<uint8_t> px(size_t(t.bm.width) * t.bm.height);
  for (int y = 0; y < t.bm.height; ++y)
    for (int x = 0; x < t.bm.width; ++x) px[size_t(y) * t.bm.width + x] = t.at(x, y) == 1;
  return px;
}

TEST_F(TtfTest, GlyphsMatchFreeTypesOwnMonochromeBitmaps) {
  const std::string text = "Hag0%&Wy{";
  for (auto [sim, host] : {std::pair{SIM_LIBERATION, LIBERATION}, std::pair{SIM_DEJAVU, DEJAVU}})
    for (int size : {9, 14, 24}) {
      ttf_font* f = open(sim, size);
      TestCanvas t(240, 80, 1);
      // The context's origin is added to the current point: 3 + 7 is the pen position 10 passed to
      // the reference.
      t.ctx.org_x = 3;
      t.ctx.cur_x = 7;
      t.ctx.cur_y = 50;
      // 0x80 puts the current point on the baseline, which is where the reference starts its pen
      // too.
      ASSERT_EQ(ttf_draw(f, text.c_str(), &t.ctx, TTF_ALIGN_LEFT | 0x80, 0), 0u);
      const std::vector<uint8_t> want = freetype_picture(host, size, text, 240, 80, 10, 50);
      ASSERT_FALSE(want.empty()) << "FreeType's Python binding did not answer";
      EXPECT_EQ(canvas_bits(t), want) << sim << " size " << size;
    }
}

TEST_F(TtfTest, MissingCharacterDrawsTheDiamondAndAdvances) {
  const auto v = ttx_values(LIBERATION);
  ASSERT_EQ(v.count("unitsPerEm"), 1u) << "fontTools did not answer";
  const int size = 20;
  // Pixels per font unit: 124 * 20 / 72 is about 34.4 pixels per em, divided by the units in an
  // em.
  const double scale = double(PPI) * size / 72.0 / v.at("unitsPerEm");
  // The expected diamond is half the face's xMax wide and one pixel less than its yMax high, each
  // truncated to whole pixels.
  const int w = int(scale * v.at("xMax")) / 2, h = int(scale * v.at("yMax")) - 1;
  ttf_font* f = open(SIM_LIBERATION, size);
  TestCanvas a(200, 80, 1), b(200, 80, 1);
  a.ctx.cur_x = b.ctx.cur_x = 10;
  a.ctx.cur_y = b.ctx.cur_y = 60;
  ASSERT_EQ(ttf_draw(f, "I\x01I", &a.ctx, TTF_ALIGN_LEFT | 0x80 | TTF_MOVE_CUR, 0), 0u);
  ASSERT_EQ(ttf_draw(f, "I", &b.ctx, TTF_ALIGN_LEFT | 0x80 | TTF_MOVE_CUR, 0), 0u);
  // The advance of a lone I, needed to take both of them out of the total.
  const int adv_i = b.ctx.cur_x - 10;
  EXPECT_EQ(a.ctx.cur_x, 10 + 2 * adv_i + w) << "the diamond advances by its width";
  // The diamond's pixels fill the box of its four corners from the pen, less the fill's open
  // right and bottom edges.
  int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x)
      if (a.at(x, y) == 1 && b.at(x, y) != 1 && x > 10 + adv_i / 2 && x < 10 + adv_i + w) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  EXPECT_EQ(x0, 10 + adv_i);
  EXPECT_GE(x1, 10 + adv_i + w - 2);
  EXPECT_EQ(y1, 60 - 1);
  EXPECT_LE(y0, 60 - h + 1);
  EXPECT_GE(y0, 60 - h);
  EXPECT_EQ(a.at(10 + adv_i + w / 2, 60 - h / 2), 1) << "the middle is filled";
}

TEST_F(TtfTest, UnderlineFollowsThePostTable) {
  const auto v = ttx_values(LIBERATION);
  ASSERT_EQ(v.count("underlinePosition"), 1u);
  // FreeType's underline position is the post table's less half the thickness.
  const int ft_pos = v.at("underlinePosition") - v.at("underlineThickness") / 2;
  EXPECT_EQ(ft_pos, -142);
  const int size = 30;
  const double scale = double(PPI) * size / 72.0 / v.at("unitsPerEm");
  // The position is negative below the baseline and rows grow downwards, so the sign is turned. At
  // 2048 units per em, 142 units are about 3.58 pixels, giving p = 3. The line is at least one
  // pixel thick.
  const int p = int(-scale * ft_pos), thick = std::max(1, int(scale * v.at("underlineThickness")));
  ttf_font* f = open(SIM_LIBERATION, size);
  TestCanvas a(200, 100, 1), b(200, 100, 1);
  a.ctx.cur_x = b.ctx.cur_x = 10;
  a.ctx.cur_y = b.ctx.cur_y = 50;
  // The two pictures differ only in the underline flag, so the pixels that differ belong to the
  // underline.
  ASSERT_EQ(ttf_draw(f, "Tq", &a.ctx, TTF_ALIGN_LEFT | 0x80 | TTF_UNDERLINE | TTF_MOVE_CUR, 0), 0u);
  ASSERT_EQ(ttf_draw(f, "Tq", &b.ctx, TTF_ALIGN_LEFT | 0x80, 0), 0u);
  const int end = a.ctx.cur_x;
  std::set<int> rows;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        rows.insert(y);
        EXPECT_TRUE(x >= 10 && x <= end) << x;
      }
  std::set<int> want;
  // The rows are centred on the underline position: a thickness of 3 gives one row above it, the
  // row itself and one below.
  for (int i = 0; i < thick; ++i) want.insert(50 + p + i - thick / 2);
  EXPECT_EQ(rows, want);
  // Reads the picture itself, not the difference, because the tail of the q may cover part of the
  // line. Both end columns must be set.
  for (int x = 10; x <= end; ++x) EXPECT_EQ(a.at(x, 50 + p), 1) << x;
}

TEST_F(TtfTest, AlignmentAndTheMovedCurrentPoint) {
  ttf_font* f = open(SIM_DEJAVU, 16);
  TestCanvas probe(300, 60, 1);
  probe.ctx.cur_x = 0;
  probe.ctx.cur_y = 40;
  ASSERT_EQ(ttf_draw(f, "Centre", &probe.ctx, TTF_ALIGN_LEFT | 0x80 | TTF_MOVE_CUR, 0), 0u);
  // The probe starts at x = 0, so its moved current point is the advance of the text.
  const int adv = probe.ctx.cur_x;
  ASSERT_GT(adv, 20);
  EXPECT_EQ(probe.ctx.cur_y, 40);
  // The ink's columns from the start point, drawn from the left.
  auto ink_cols = [](const TestCanvas& t) {
    int x0 = 999, x1 = -1;
    for (auto [x, y] : t.ink()) x0 = std::min(x0, x), x1 = std::max(x1, x);
    return std::pair{x0, x1};
  };
  // Ink need not begin at the pen or end at the advance; these offsets carry the difference over
  // to the aligned pictures.
  const auto [l0, r0] = ink_cols(probe);
  // Centred: half the advance on each side of the point; right: the text ends at it.
  const struct {
    uint32_t align;
    int start;
  } cases[] = {{1, 150 - adv / 2}, {3, 150 - adv / 2}, {0, 150 - adv}};
  for (const auto& c : cases) {
    TestCanvas a(300, 60, 1);
    a.ctx.cur_x = 150;
    a.ctx.cur_y = 40;
    ASSERT_EQ(ttf_draw(f, "Centre", &a.ctx, c.align | 0x80 | TTF_MOVE_CUR, 0), 0u);
    const auto [l, r] = ink_cols(a);
    EXPECT_NEAR(l, c.start + l0, 1) << "alignment " << c.align;
    EXPECT_NEAR(r, c.start + r0, 1) << "alignment " << c.align;
    EXPECT_NEAR(a.ctx.cur_x, c.start + adv, 1) << "alignment " << c.align;
    if (c.align == 0) {
      // Right alignment must bring the pen back to exactly the start point, with no pixel of
      // tolerance: 150 - adv + adv.
      EXPECT_EQ(a.ctx.cur_x, 150);
    }
  }
  // Top alignment moves the baseline down by the face's top; the moved current point is the
  // baseline's end less that offset, in y only.
  TestCanvas top(300, 60, 1), base(300, 60, 1);
  top.ctx.cur_x = base.ctx.cur_x = 5;
  top.ctx.cur_y = 10;
  ASSERT_EQ(ttf_draw(f, "Centre", &top.ctx, TTF_ALIGN_LEFT | TTF_MOVE_CUR, 0), 0u);
  EXPECT_EQ(top.ctx.cur_x, 5 + adv);
  // The offset from top to baseline is added for drawing and taken off again, so y comes back to
  // 10 and further text can follow on the same line.
  EXPECT_EQ(top.ctx.cur_y, 10);
  int first_ink = -1;
  for (int y = 0; y < 60 && first_ink < 0; ++y)
    for (int x = 0; x < 300; ++x)
      if (top.at(x, y) == 1) {
        first_ink = y;
        break;
      }
  EXPECT_GE(first_ink, 10) << "the text hangs below the point";
}

TEST_F(TtfTest, MeasuringAndTurnedText) {
  ttf_font* f = open(SIM_LIBERATION, 12);
  int16_t wh[2] = {0, 0};
  ASSERT_EQ(ttf_measure(f, "", wh, 0xC2, 0), 0u);
  // An empty text still measures 2 by 2, not 0.
  EXPECT_EQ(wh[0], 2);
  EXPECT_EQ(wh[1], 2);
  ASSERT_EQ(ttf_measure(f, "Wide text", wh, 0xC2, 0), 0u);
  const int16_t w0 = wh[0], h0 = wh[1];
  EXPECT_GT(w0, 3 * h0);
  // 0x4000 is a quarter turn, so width and height change places, give or take a few pixels of
  // rounding.
  ASSERT_EQ(ttf_measure(f, "Wide text", wh, 0xC2, 0x4000), 0u);
  EXPECT_NEAR(wh[0], h0, 3);
  EXPECT_NEAR(wh[1], w0, 3);
  // Drawn a quarter turn up: the ink runs up from the start point.
  TestCanvas t(100, 200, 1);
  t.ctx.cur_x = 50;
  t.ctx.cur_y = 180;
  ASSERT_EQ(ttf_draw(f, "Wide text", &t.ctx, TTF_ALIGN_LEFT | 0x80, 0x4000), 0u);
  int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
  for (auto [x, y] : t.ink()) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  EXPECT_LE(y1, 181);
  EXPECT_NEAR(180 - y0, w0, 4);
  EXPECT_LT(x1 - x0, h0 + 2);
}

TEST_F(TtfTest, GlyphsAreLoadedOncePerSizeCharacterAndFlags) {
  ttf_font* f = open(SIM_DEJAVU, 11);
  TestCanvas t(200, 40, 1);
  t.ctx.cur_y = 30;
  // Fills the cache, so that the same draw after the first reading of the counters must load
  // nothing.
  ASSERT_EQ(ttf_draw(f, "cache me", &t.ctx, 0xC2, 0), 0u);
  ttf_cache_stats a, b;
  ttf_get_cache_stats(&a);
  ASSERT_EQ(ttf_draw(f, "cache me", &t.ctx, 0xC2, 0), 0u);
  ttf_get_cache_stats(&b);
  EXPECT_EQ(b.glyph_loads, a.glyph_loads);
  EXPECT_EQ(b.face_opens, a.face_opens);
  // Forced auto-hinting is another load of the same characters; 40 characters keep 32.
  ASSERT_EQ(ttf_draw(f, "cache me", &t.ctx, 0xC2 | TTF_AUTOHINT, 0), 0u);
  ttf_get_cache_stats(&b);
  // The eight characters hold six different ones: c, a, h, e, m and the space.
  EXPECT_EQ(b.glyph_loads, a.glyph_loads + 6);
  ASSERT_EQ(ttf_draw(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", &t.ctx, 0xC2, 0), 0u);
  ttf_get_cache_stats(&b);
  // A to Z and a to n are 40 different characters. The bound leaves room for 32 glyphs in each of
  // the two flag sets used here.
  EXPECT_LE(b.glyphs, a.glyphs + 32 + 32);
}

// A glyph is rendered once for the angle it is drawn at; text drawn again, after other angles
// and after measuring, is the same picture as the first time.
TEST_F(TtfTest, RenderedGlyphsAreKeptPerAngleAndDrawTheSame) {
  ttf_font* f = open(SIM_LIBERATION, 13);
  const char* const text = "Turn 45";
  // Each call draws on a fresh canvas from the same point, so pictures of the same angle must be
  // identical.
  auto draw = [&](int16_t angle) {
    TestCanvas t(160, 160, 1);
    t.ctx.cur_x = 80;
    t.ctx.cur_y = 80;
    EXPECT_EQ(ttf_draw(f, text, &t.ctx, 0x01 | 0x80, angle), 0u);
    return canvas_bits(t);
  };
  auto renders = [] {
    ttf_cache_stats st;
    ttf_get_cache_stats(&st);
    return st.glyph_renders;
  };
  const std::vector<uint8_t> level = draw(0), turned = draw(0x2000);
  // If the turn had no effect, the comparisons below would pass without showing anything.
  ASSERT_NE(level, turned);
  const uint32_t r0 = renders();
  EXPECT_EQ(draw(0x2000), turned);
  EXPECT_EQ(renders(), r0) << "drawn again at its angle: blitted from the cache";
  int16_t wh[2];
  ASSERT_EQ(ttf_measure(f, text, wh, 0xC2, 0x2000), 0u);
  EXPECT_EQ(renders(), r0) << "measuring renders nothing";
  // Measuring at another angle turns the glyphs without rendering them; a draw then renders.
  ASSERT_EQ(ttf_measure(f, text, wh, 0xC2, 0x1000), 0u);
  EXPECT_EQ(renders(), r0);
  EXPECT_EQ(draw(0), level);
  // Level text was drawn before, yet all seven are rendered again: the rendering from the first
  // draw was not kept alongside the turned one.
  EXPECT_EQ(renders(), r0 + 7) << "its seven characters";
  EXPECT_EQ(draw(0x2000), turned);
  EXPECT_EQ(draw(0), level);
}

TEST_F(TtfTest, LookupsThatCannotLockTouchNeitherCacheNorPool) {
  // No other test uses size 17, so the lookups below cannot be answered by glyphs loaded earlier.
  ttf_font* f = open(SIM_LIBERATION, 17);
  for (uint32_t sem : {13u, 12u}) {
    ttf_cache_stats a, b;
    ttf_get_cache_stats(&a);
    const int32_t used = mal_get_user_bytes(ttf_pool());
    // Another task, 20, holds the semaphore until the call with -1 releases it. Each of the two is
    // tried alone, since failing on either must leave everything as it was.
    kf::smphr_hold(sem, 20);
    // A junk value that is not null, to show that a failed lookup clears its outputs.
    FT_FaceRec_* face = reinterpret_cast<FT_FaceRec_*>(1);
    FT_GlyphRec_* glyph = nullptr;
    EXPECT_EQ(ttf_get_glyph(f, 'Z', 0x20800, &face, &glyph), 1u) << sem;
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(glyph, nullptr);
    TestCanvas t(60, 40, 1);
    t.ctx.cur_y = 30;
    // The draw passes on the lookup's status and must not leave part of the text behind.
    EXPECT_EQ(ttf_draw(f, "Zq", &t.ctx, 0xC2, 0), 1u);
    EXPECT_TRUE(t.ink().empty());
    kf::smphr_hold(sem, -1);
    ttf_get_cache_stats(&b);
    EXPECT_EQ(b.faces, a.faces);
    EXPECT_EQ(b.sizes, a.sizes);
    EXPECT_EQ(b.glyphs, a.glyphs);
    EXPECT_EQ(b.glyph_loads, a.glyph_loads);
    // Unchanged pool usage shows that nothing allocated on the way to the failure was left behind.
    EXPECT_EQ(mal_get_user_bytes(ttf_pool()), used);
  }
  TestCanvas t(60, 40, 1);
  t.ctx.cur_y = 30;
  // With both semaphores free the same text draws, so the failed attempts have not spoiled the
  // font or the cache.
  EXPECT_EQ(ttf_draw(f, "Zq", &t.ctx, 0xC2, 0), 0u);
  EXPECT_FALSE(t.ink().empty());
}

}  // namespace
