// The GFX TEST page's region tests: polygon, ellipse and ellipse-segment regions filled on the
// canvas, the region operations with null arguments, and each of them again with almost all of
// the test pool taken, where a region call must fail; the requirement test combines ellipse,
// segment, empty and polygon regions in six ways and checks points of the results. A check that
// fails is a fatal fault report with the test's line; the region tests' pool is a 1 MiB buffer
// of its own, which no other user of the application's scratch memory overwrites.
#include <cmath>
#include <cstring>

#include "gfx_rgn.h"
#include "gfx_test.h"
#include "mal_pool.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "GFX_test";
constexpr uint32_t BLOCK = 0xFFFF0;
// The last block of the operations test: all that is left. The 264 bytes that a block of
// 1,048,296 bytes leaves of an empty pool still hold an intersection of two rectangles here.
constexpr uint32_t REST = 0xFFFFFFF0u;

alignas(16) uint8_t g_pool_mem[GFX_TEST_POOL_SIZE];
int32_t g_req_failed;

int32_t lock_pool(int32_t) { return tsk_usr_reserve_smphr(GFX_TEST_POOL_SMPHR, GFX_TEST_POOL_WAIT_MS) == 0 ? 1 : 0; }
void unlock_pool(int32_t) { tsk_usr_release_smphr(GFX_TEST_POOL_SMPHR); }

void fail(uint32_t line) { UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr); }

// Fills a region in the fill colours and frees it; an error handle is only freed (ignored).
void fill_free(GFX_ctx* c, GFX_rgn r, uint16_t colour, int32_t pool) {
  c->fill_bg = c->fill_fg = colour;
  if (GFX_rgn_valid(r)) GFX_rgn_fill(c, r);
  GFX_rgn_destroy(r, pool);
}

// The point tables: a five-point star, a ten-point zigzag, two rectangles, a triangle and a
// 42-point star-like polygon crossing itself.
const int16_t P5[] = {100, 60, 130, 150, 50, 95, 150, 95, 70, 150};
const int16_t P10[] = {200, 40, 260, 80, 220, 90, 280, 120, 230, 140, 300, 170, 210, 180, 250, 130, 190, 110, 230, 70};
const int16_t R1[] = {400, 50, 500, 50, 500, 150, 400, 150};
const int16_t R2[] = {450, 100, 560, 100, 560, 200, 450, 200};
const int16_t P1[] = {600, 60};
const int16_t P3[] = {600, 300, 700, 380, 560, 380};
const int16_t Q4[] = {720, 300, 800, 300, 800, 380, 720, 380};
int16_t g_p42[84];
const int16_t* p42() {
  if (g_p42[0] == 0)
    for (int i = 0; i < 42; ++i) {
      // Two interleaved rings of 21 points, the outer at radius 120 and the inner at 40, three
      // turns round the centre (540, 520): the polygon crosses itself.
      const int32_t k = (i * 3) % 42;
      const int32_t r = (i % 2) ? 40 : 120;
      const double a = 6.283185307179586 * k / 42.0;
      g_p42[2 * i] = static_cast<int16_t>(540 + r * std::cos(a));
      g_p42[2 * i + 1] = static_cast<int16_t>(520 + r * std::sin(a));
    }
  return g_p42;
}

uint32_t pool_size(int32_t pool) {
  mal_pool_stats st;
  return mal_get_pool_stats(pool, &st) == 0 ? st.pool_size : 0;
}
int32_t used(int32_t pool) { return mal_get_user_bytes(pool); }

// With a block of `take` bytes held, the region of the polygon must fail.
void polygon_short(const int16_t* pts, int32_t n, int32_t rule, uint32_t take, int32_t pool, uint32_t line) {
  void* block = mal_alloc(take, pool);
  GFX_rgn r = GFX_rgn_polygon(pts, n, rule, pool);
  const bool made = GFX_rgn_valid(r);
  GFX_rgn_destroy(r, pool);
  mal_free(block, pool);
  if (block && made) fail(line);
}

// The bytes a polygon's region takes while it exists; -1 when it cannot be made.
int32_t polygon_bytes(const int16_t* pts, int32_t n, int32_t rule, int32_t pool) {
  const int32_t before = used(pool);
  GFX_rgn r = GFX_rgn_polygon(pts, n, rule, pool);
  if (!GFX_rgn_valid(r)) return -1;
  const int32_t d = used(pool) - before;
  GFX_rgn_destroy(r, pool);
  return d;
}

// The shortage loop: for n from `from` down to `to` in steps of 4 a block of base - n bytes is
// held (its refusal is the line's report) while fn makes and frees its regions.
template <typename F>
void shortage(uint32_t base, int32_t from, int32_t to, int32_t pool, uint32_t line, F fn) {
  for (int32_t n = from; n >= to; n -= 4) {
    void* block = mal_alloc(base - static_cast<uint32_t>(n), pool);
    if (!block) {
      fail(line);
      return;
    }
    fn();
    mal_free(block, pool);
  }
}

// A block of `most` bytes, or of the largest size below it (in steps of 8) that the pool still
// has room for; null when not even that is left.
void* take_most(uint32_t most, int32_t pool) {
  const uint32_t room = pool_size(pool) - static_cast<uint32_t>(used(pool));
  uint32_t n = most < room ? most : room;
  for (int i = 0; i < 64 && n > 8; ++i, n -= 8)
    if (void* b = mal_alloc(n, pool)) return b;
  return nullptr;
}

uint32_t pt(int32_t x, int32_t y) { return (static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x); }

// The eight start and end points of the arc tests, round the box (100, 100)-(200, 200) from the
// box (20, 100)-(120, 200) of the arc test moved by (80, 0).
const int16_t DIRS[8][4] = {{100, 148, 100, 153}, {116, 123, 110, 130}, {159, 121, 141, 121}, {191, 151, 186, 145},
                            {200, 196, 200, 184}, {178, 241, 185, 236}, {141, 259, 159, 259}, {113, 254, 120, 260}};

struct segment {
  int16_t x1, y1, x2, y2;
  uint32_t start, end;
  int32_t flag;
};

void segment_rows(segment* rows) {
  const int32_t flags_a[8] = {0, 1, 1, 1, 0, 1, 1, 1}, flags_b[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k)
    rows[k] = {100, 100, 200, 200, pt(DIRS[k][0], DIRS[k][1] - 50), pt(DIRS[k][2], DIRS[k][3] - 50), flags_a[k]};
  for (int j = 0; j < 8; ++j) {
    const int16_t dx = static_cast<int16_t>(100 * (j + 1));
    rows[8 + j] = {static_cast<int16_t>(100 + dx), 100, static_cast<int16_t>(200 + dx), 200,
                   pt(DIRS[j][0] + dx, DIRS[j][1] - 50), pt(DIRS[j][2] + dx, DIRS[j][3] - 50), flags_b[j]};
  }
  rows[16] = {100, 300, 200, 400, pt(100, 348), pt(100, 348), 0};
  rows[17] = {200, 100, 201, 110, pt(200, 105), pt(201, 110), 1};
  rows[18] = {200, 100, 300, 101, pt(200, 100), pt(300, 101), 0};
  rows[19] = {200, 200, 201, 201, pt(200, 200), pt(201, 201), 1};
  rows[20] = {300, 100, 305, 200, pt(300, 100), pt(300, 200), 1};
  rows[21] = {300, 100, 305, 200, pt(300, 100), pt(300, 200), 0};
}

void both_flags(const segment& s, int32_t pool) {
  for (int32_t flag : {0, 1}) GFX_rgn_destroy(GFX_rgn_ellipse_part(s.start, s.end, s.x1, s.y1, s.x2, s.y2, flag, pool), pool);
}

}  // namespace

extern "C" {

int32_t gfx_test_pool_init(void) {
  const mal_pool_cnfg c = {lock_pool, unlock_pool, g_pool_mem, GFX_TEST_POOL_SIZE};
  return mal_add_pool(&c);
}

int32_t gfx_test_rgn_req_failed(void) { return g_req_failed; }

void gfx_test_rgn_polygon(GFX_ctx* c, const uint8_t* font, int32_t pool) {
  gfx_test_title(c, font, "Testing GFX_rgn_polygon.c module");
  const int16_t ox = c->org_x, oy = c->org_y;
  c->org_x = 24, c->org_y = 10;
  fill_free(c, GFX_rgn_polygon(P5, 5, 2, pool), 10, pool);
  c->org_x = 60, c->org_y = 32;
  fill_free(c, GFX_rgn_polygon(P10, 10, 0, pool), 16, pool);
  c->org_x = ox, c->org_y = oy;
  fill_free(c, GFX_rgn_polygon(R1, 4, 1, pool), 13, pool);
  fill_free(c, GFX_rgn_polygon(R2, 4, 0, pool), 11, pool);
  fill_free(c, GFX_rgn_polygon(P1, 1, 0, pool), 11, pool);
  GFX_rgn none = GFX_rgn_polygon(P1, 0, 0, pool);   // refused: -15, nothing to free
  (void)none;
  c->org_x = -150;
  fill_free(c, GFX_rgn_polygon(p42(), 42, 0, pool), 2, pool);
  c->org_x = ox;
  fill_free(c, GFX_rgn_polygon(P3, 3, 0, pool), 6, pool);
  fill_free(c, GFX_rgn_polygon(Q4, 4, 0, pool), 6, pool);

  const uint32_t s = pool_size(pool);
  int32_t d = polygon_bytes(p42(), 42, 0, pool);
  if (d < 0) return fail(2840);
  polygon_short(p42(), 42, 0, s - static_cast<uint32_t>(d) / 4, pool, 2852);
  polygon_short(p42(), 42, 0, s - static_cast<uint32_t>(d), pool, 2863);
  d = polygon_bytes(P5, 5, 2, pool);
  if (d > 0) polygon_short(P5, 5, 2, s - static_cast<uint32_t>(d), pool, 2884);
  d = polygon_bytes(p42(), 42, 2, pool);
  if (d < 0) return fail(2897);
  polygon_short(p42(), 42, 2, s - static_cast<uint32_t>(d), pool, 2909);
  d = polygon_bytes(P3, 3, 0, pool);
  if (d < 0) return fail(2919);
  polygon_short(P3, 3, 0, s - 2 * static_cast<uint32_t>(d) - 20, pool, 2931);
  polygon_short(P3, 3, 0, s - 2 * static_cast<uint32_t>(d) - 12, pool, 2942);
}

void gfx_test_rgn_ellipse(GFX_ctx* c, const uint8_t* font, int32_t pool) {
  gfx_test_title(c, font, "Testing GFX_rgn_ellipse.c module");
  const int16_t boxes[5][4] = {{100, 100, 200, 200}, {300, 100, 305, 200}, {100, 300, 200, 305}, {500, 500, 800, 550},
                               {100, 200, 100, 200}};
  for (int k = 0; k < 5; ++k) {
    c->bg_color = c->fg_color = static_cast<uint16_t>(k);
    fill_free(c, GFX_rgn_ellipse(boxes[k][0], boxes[k][1], boxes[k][2], boxes[k][3], pool), static_cast<uint16_t>(k + 1),
              pool);
  }
  shortage(BLOCK, 328, 0, pool, 1443, [&] {
    for (const auto& b : boxes) GFX_rgn_destroy(GFX_rgn_ellipse(b[0], b[1], b[2], b[3], pool), pool);
  });
}

void gfx_test_rgn_segment(GFX_ctx* c, const uint8_t* font, int32_t pool) {
  gfx_test_title(c, font, "Testing GFX_rgn_ellipse.c (Ellipse Part) module");
  segment rows[22];
  segment_rows(rows);
  for (int k = 0; k < 22; ++k) {
    const segment& s = rows[k];
    c->bg_color = c->fg_color = static_cast<uint16_t>(8 + k);
    fill_free(c, GFX_rgn_ellipse_part(s.start, s.end, s.x1, s.y1, s.x2, s.y2, s.flag, pool),
              static_cast<uint16_t>(9 + k), pool);
  }
  // The all-zero segment is an empty region.
  GFX_rgn z = GFX_rgn_ellipse_part(0, 0, 0, 0, 0, 0, 1, pool);
  const bool made = GFX_rgn_valid(z);
  GFX_rgn_destroy(z, pool);
  if (!made) return fail(3086);
  shortage(BLOCK, 1024, 0, pool, 3098, [&] { both_flags(rows[17], pool); });
  shortage(BLOCK, 1024, 0, pool, 3149, [&] { both_flags(rows[20], pool); });
  const segment back = {200, 100, 201, 110, pt(200, 105), pt(201, 100), 1};
  shortage(BLOCK, 92, 0, pool, 3200, [&] { both_flags(back, pool); });
}

void gfx_test_rgn_ops(GFX_ctx* c, const uint8_t* font, int32_t pool) {
  gfx_test_title(c, font, "Testing GFX_rgn.c module");
  GFX_rgn e = GFX_rgn_create(pool);
  GFX_rgn_pt_in(e, 0, 0);
  GFX_rgn a = GFX_rgn_polygon(R1, 4, 0, pool);
  GFX_rgn_pt_in(a, 10, 10);
  GFX_rgn_pt_in(a, 1000, 1000);
  GFX_rgn b = GFX_rgn_polygon(R2, 4, 0, pool);
  GFX_rgn_union(e, e, e, pool);
  GFX_rgn_union(a, b, e, pool);
  GFX_rgn_union(b, a, e, pool);
  GFX_rgn_union(b, a, a, pool);
  GFX_rgn_destroy(a, pool);
  a = GFX_rgn_polygon(R1, 4, 0, pool);
  GFX_rgn_union(a, b, a, pool);
  GFX_rgn_destroy(a, pool);
  a = GFX_rgn_polygon(R1, 4, 0, pool);
  GFX_rgn_union(b, a, b, pool);
  GFX_rgn cc = GFX_rgn_polygon(p42(), 42, 0, pool);
  GFX_rgn_pt_in(cc, 540, 580);
  GFX_rgn_pt_in(cc, 540, 450);
  GFX_rgn_destroy(e, pool);
  GFX_rgn e2 = GFX_rgn_create(pool);
  GFX_rgn_union(cc, e2, cc, pool);
  GFX_rgn_destroy(e2, pool);
  GFX_rgn e3 = GFX_rgn_create(pool);
  GFX_rgn d = GFX_rgn_polygon(P5, 5, 2, pool);
  GFX_rgn_union(cc, d, e3, pool);
  fill_free(c, e3, 16, pool);
  GFX_rgn e4 = GFX_rgn_create(pool);
  GFX_rgn_copy(e4, e4, pool);
  GFX_rgn_subtract(cc, d, e4, pool);
  for (GFX_rgn r : {e4, cc, d, a, b}) GFX_rgn_destroy(r, pool);
  // Null arguments: refused or nothing done.
  GFX_rgn_destroy(nullptr, pool);
  GFX_rgn_copy(nullptr, nullptr, pool);
  GFX_rgn_intersect(nullptr, nullptr, nullptr, pool);
  GFX_rgn_subtract(nullptr, nullptr, nullptr, pool);
  GFX_rgn_union(nullptr, nullptr, nullptr, pool);
  GFX_rgn_xor(nullptr, nullptr, nullptr, pool);

  GFX_rgn r1 = GFX_rgn_polygon(R1, 4, 1, pool), r2 = GFX_rgn_polygon(R2, 4, 1, pool);
  GFX_rgn i = GFX_rgn_create(pool);
  const int32_t ok = GFX_rgn_intersect(r1, r2, i, pool);
  GFX_rgn_destroy(i, pool);
  if (ok != 0) {
    for (GFX_rgn r : {r1, r2}) GFX_rgn_destroy(r, pool);
    return fail(3672);
  }
  // Almost the whole pool taken: the exclusive or must fail, and with the largest block the
  // intersection too.
  const struct {
    uint32_t block, line_block, line_xor;
  } steps[] = {{0xFFF98, 3682, 3702}, {0xFFF6C, 3711, 3714}, {0xFFF40, 3723, 3726}, {0xFFF28, 3735, 3738},
               {REST, 3747, 3750}};
  for (const auto& s : steps) {
    // The blocks are those of a pool holding nothing else; the two regions take their part here,
    // so the block is at most what is left.
    void* block = take_most(s.block, pool);
    if (!block) {
      for (GFX_rgn r : {r1, r2}) GFX_rgn_destroy(r, pool);
      return fail(s.line_block);
    }
    const int32_t x = GFX_rgn_xor(r2, r1, r1, pool);
    int32_t inter = -1;
    if (s.block == REST) {
      GFX_rgn j = GFX_rgn_create(pool);
      inter = GFX_rgn_valid(j) ? GFX_rgn_intersect(r1, r2, j, pool) : -26;
      GFX_rgn_destroy(j, pool);
    }
    mal_free(block, pool);
    if (x == 0) {
      for (GFX_rgn r : {r1, r2}) GFX_rgn_destroy(r, pool);
      return fail(s.line_xor);
    }
    if (inter == 0) {
      for (GFX_rgn r : {r1, r2}) GFX_rgn_destroy(r, pool);
      return fail(3754);
    }
    // The failed operation left its destination empty: the first rectangle again.
    GFX_rgn_destroy(r1, pool);
    r1 = GFX_rgn_polygon(R1, 4, 1, pool);
  }
  for (GFX_rgn r : {r1, r2}) GFX_rgn_destroy(r, pool);
  // The operations under shortage, each freeing what it made.
  const uint32_t base = 0xFFF98;
  auto op_loop = [&](int32_t from, int32_t to, uint32_t line, auto op) { shortage(base, from, to, pool, line, op); };
  op_loop(1024, 0, 3768, [&] {
    GFX_rgn x = GFX_rgn_polygon(R2, 4, 0, pool), y = GFX_rgn_polygon(R1, 4, 0, pool);
    GFX_rgn_union(x, y, y, pool);
    GFX_rgn_destroy(x, pool), GFX_rgn_destroy(y, pool);
  });
  op_loop(1024, 0, 3800, [&] {
    GFX_rgn x = GFX_rgn_polygon(R2, 4, 0, pool), y = GFX_rgn_polygon(Q4, 4, 0, pool);
    GFX_rgn_union(x, y, y, pool);
    GFX_rgn_destroy(x, pool), GFX_rgn_destroy(y, pool);
  });
  op_loop(1024, 0, 3832, [&] {
    GFX_rgn x = GFX_rgn_polygon(R2, 4, 0, pool), y = GFX_rgn_polygon(R1, 4, 0, pool);
    GFX_rgn_subtract(x, y, y, pool);
    GFX_rgn_destroy(x, pool), GFX_rgn_destroy(y, pool);
  });
  op_loop(0x10000, 64512, 3864, [&] {
    GFX_rgn x = GFX_rgn_polygon(P5, 5, 2, pool), y = GFX_rgn_polygon(p42(), 42, 1, pool), z = GFX_rgn_create(pool);
    GFX_rgn_subtract(x, y, z, pool);
    GFX_rgn_destroy(x, pool), GFX_rgn_destroy(y, pool), GFX_rgn_destroy(z, pool);
  });
  op_loop(1024, 0, 3901, [&] {
    GFX_rgn x = GFX_rgn_polygon(P5, 5, 2, pool);
    GFX_rgn_subtract(x, x, x, pool);
    GFX_rgn_destroy(x, pool);
  });
}

void gfx_test_rgn_req(GFX_ctx* c, const uint8_t* font, int32_t pool) {
  static const uint32_t PATTERN[32] = {0x81818181u, 0x42424242u, 0x24242424u, 0x18181818u, 0x18181818u, 0x24242424u,
                                       0x42424242u, 0x81818181u};
  c->pattern = PATTERN;
  gfx_test_title(c, font, "Testing GFX_rgn.c Requirement Coverage");
  // Without a pool the memory hooks give nothing.
  if (mal_alloc(4, -1) || mal_realloc(nullptr, 8, -1)) return;
  mal_free(nullptr, -1);
  const uint16_t row1[6][2] = {{10, 10}, {11, 10}, {12, 12}, {16, 17}, {13, 13}, {17, 16}};
  const uint16_t rows[6][2] = {{10, 11}, {11, 11}, {12, 13}, {16, 16}, {13, 12}, {17, 17}};
  int32_t failed = 0;
  for (int row = 0; row < 5; ++row) {
    const int16_t y = static_cast<int16_t>(row == 0 ? 50 : row == 1 ? 100 : row * 100);
    for (int cell = 0; cell < 6; ++cell) {
      const int16_t x = static_cast<int16_t>(50 + 100 * cell);
      auto shape = [&](int16_t dx) -> GFX_rgn {
        const int16_t sx = static_cast<int16_t>(x + dx);
        switch (row) {
          case 0: return GFX_rgn_ellipse(sx, 50, static_cast<int16_t>(sx + 50), 75, pool);
          case 1: return GFX_rgn_ellipse_part(pt(sx + 36, 123), pt(sx + 36, 101), sx, 100, static_cast<int16_t>(sx + 50), 125, 0, pool);
          case 2: return GFX_rgn_ellipse_part(pt(sx + 36, 223), pt(sx + 36, 201), sx, 200, static_cast<int16_t>(sx + 50), 225, 1, pool);
          case 3: return GFX_rgn_create(pool);
          default: {
            const int16_t p[8] = {static_cast<int16_t>(sx), 412, static_cast<int16_t>(sx + 25), 400,
                                  static_cast<int16_t>(sx + 50), 413, static_cast<int16_t>(sx + 25), 425};
            return GFX_rgn_polygon(p, 4, 2, pool);
          }
        }
      };
      GFX_rgn s1 = shape(0), s2 = shape(25), out = GFX_rgn_create(pool);
      switch (cell) {
        case 0: {
          const int16_t rect[4] = {50, static_cast<int16_t>(row == 3 ? 300 : y), 25, 25};
          GFX_rgn_union_rect(rect, s1, out, pool);
          break;
        }
        case 1: GFX_rgn_intersect(s1, s2, out, pool); break;
        case 2: GFX_rgn_copy(out, s1, pool); break;
        case 3: GFX_rgn_union(s1, s2, out, pool); break;
        case 4: GFX_rgn_subtract(s1, s2, out, pool); break;
        default: GFX_rgn_xor(s1, s2, out, pool); break;
      }
      if (row == 0) {
        if (cell == 0 && (GFX_rgn_pt_in(out, 49, 62) || !GFX_rgn_pt_in(out, 50, 62))) ++failed;
        if (cell == 1 && !GFX_rgn_pt_in(out, 187, 62)) ++failed;
        if (cell == 2 && (GFX_rgn_pt_in(out, 275, 49) || !GFX_rgn_pt_in(out, 275, 50))) ++failed;
        if (cell == 5 && GFX_rgn_pt_in(out, 587, 62)) ++failed;
      }
      const uint16_t* fc = row == 0 ? row1[cell] : rows[cell];
      c->fill_bg = fc[0];
      c->fill_fg = fc[1];
      c->fill_mode = cell % 2 == 0 ? 3 : 1;
      if (GFX_rgn_valid(out)) GFX_rgn_fill(c, out);
      for (GFX_rgn r : {s1, s2, out}) GFX_rgn_destroy(r, pool);
    }
  }
  g_req_failed = failed;
  c->cur_x = 50;
  c->cur_y = 500;
  c->bg_color = 0;
  c->fg_color = 16;
  GFX_text(c, font, failed ? "Internal tests FAILED" : "Internal tests passed", 0, 2);
}

}  // extern "C"
