// The logged failed-memory test of the chart drawing layer: every allocating call first with no
// pool at all, then with the layer's pool filled until only a few bytes are free, so that a call
// fails part-way; each failing call must give back all it took (the pool's user bytes unchanged).
#include <cstring>

#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"
#include "mal_pool.h"

namespace {

constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_STOP = "Test stopped.\r\n";
constexpr const char* RASTER = "/mnt/card0/raster.bmp";
constexpr const char* MEM_FILE = "tmp_chrt.tcl";
constexpr uint32_t RASTER_BYTES = 38782;

constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

const int32_t SQUARE[] = {0, 0, 10, 0, 10, 10, 0, 10};
const int32_t HEXAGON[] = {500, 200, 500, 100, 300, 150, 500, 200, 300, 250, 500, 300};

enum : uint32_t { HOLES_MAX = 32 };

// The run, the layer's pool, the statistics read last, and the blocks that fill the pool: the
// holes left between blocks in use, and the one block that leaves the chosen bytes at the end.
struct mem_run {
  cht_mf_test_steps steps;
  int32_t pool;
  mal_pool_stats stats;
  void* fill;
  void* holes[HOLES_MAX];
  int32_t user_bytes;
};

void read_stats(mem_run* m) { mal_get_pool_stats(m->pool, &m->stats); }

uint32_t free_bytes(const mal_pool_stats& st) { return st.pool_size - st.bytes; }

// The largest request the pool can meet now (0: none), found by halving.
uint32_t largest_request(int32_t pool, uint32_t limit) {
  uint32_t lo = 0, hi = limit;
  for (int i = 0; i < 32 && lo < hi; ++i) {
    const uint32_t mid = lo + (hi - lo + 1) / 2;
    void* b = mal_alloc(mid, pool);
    if (b) {
      mal_free(b, pool);
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

void free_fill(mem_run* m) {
  if (m->fill) mal_free(m->fill, m->pool);
  m->fill = nullptr;
  for (void*& h : m->holes) {
    if (h) mal_free(h, m->pool);
    h = nullptr;
  }
}

// Ends the run after a failed setup step: the filling blocks are given back first.
bool setup_failed(mem_run* m, uint32_t check) {
  free_fill(m);
  return cht_mf_test_setup(&m->steps, check, 0);
}

// Fills every free block but the largest, so that what a fill leaves lies in one block.
void fill_holes(mem_run* m) {
  mal_pool_stats now;
  mal_get_pool_stats(m->pool, &now);
  const uint32_t largest = largest_request(m->pool, free_bytes(now));
  void* tail = largest ? mal_alloc(largest, m->pool) : nullptr;
  if (!tail) return;
  for (void*& h : m->holes) {
    const uint32_t n = largest_request(m->pool, free_bytes(now));
    if (n == 0) break;
    h = mal_alloc(n, m->pool);
  }
  mal_free(tail, m->pool);
}

// Fills the pool until `left` bytes are free, by the statistics read last (bytes freed since
// then are left free as well).
bool fill_leaving(mem_run* m, uint32_t check, uint32_t left) {
  mal_pool_stats now;
  mal_get_pool_stats(m->pool, &now);
  const uint32_t want = left + (free_bytes(now) - free_bytes(m->stats));
  fill_holes(m);
  const uint32_t block_free = largest_request(m->pool, free_bytes(now)) + MAL_HDR_SIZE;
  m->fill = block_free > want ? mal_alloc(block_free - want, m->pool) : nullptr;
  if (!m->fill) return setup_failed(m, check);
  m->user_bytes = mal_get_user_bytes(m->pool);
  return true;
}

// The pool holds what the fill left it, and the filling block is given back (unless kept).
bool unchanged(mem_run* m, uint32_t check, bool keep_fill = false) {
  if (mal_get_user_bytes(m->pool) != m->user_bytes) return setup_failed(m, check);
  if (!keep_fill) free_fill(m);
  return true;
}

bool create_setup(mem_run* m, uint32_t check, int32_t result, GFX_rgn rgn) {
  if (!cht_mf_test_setup(&m->steps, check, result)) return false;
  cht_mf_test_hold(&m->steps, rgn);
  return true;
}

bool delete_setup(mem_run* m, uint32_t check, GFX_rgn rgn) {
  cht_mf_test_release(&m->steps, rgn);
  return cht_mf_test_setup(&m->steps, check, cht_mf_delete_obj(rgn));
}

void check(mem_run* m, uint32_t no, int32_t result, int32_t expected) {
  cht_mf_test_check(&m->steps, no, result, expected);
}

// A raster loaded by a check that was expected to fail is given back all the same.
int32_t load_raster(const char* name) {
  int32_t kind = 0;
  void* info = nullptr;
  const int32_t r = cht_mf_load_raster(name, &kind, &info);
  if (r == 1 && info) cht_mf_free_raster(info);
  return r;
}

// Every allocating call with a pool that does not exist.
void no_pool(mem_run* m, cht_mf_dc* dc) {
  cht_mf_hooks hooks;
  cht_mf_get_hooks(&hooks);
  hooks.pool = -1;
  cht_mf_set_hooks(&hooks);
  GFX_rgn H = nullptr;
  uint8_t del = 0;
  check(m, 3866, cht_mf_create_rect_rgn(100, 100, 200, 200, &H, &del), err_of(9, -1));
  H = reinterpret_cast<GFX_rgn>(intptr_t(-1));
  check(m, 3878, cht_mf_set_clip_rgn(dc, H, 0, 0), err_of(17, -9));
  check(m, 3892, cht_mf_create_polygon_rgn(SQUARE, 4, 2, &H, &del), err_of(10, -1));
  check(m, 3906, cht_mf_create_ellipse_rgn(100, 100, 200, 200, &H, &del), err_of(11, -1));
  H = reinterpret_cast<GFX_rgn>(intptr_t(-1));
  check(m, 3920, cht_mf_fill_rgn(dc, H), err_of(21, -14));
  cht_mf_file* f = nullptr;
  check(m, 3934, cht_mf_file_open_own(RASTER, &f), err_of(45, -1));
  cht_mf_pen* pen = nullptr;
  check(m, 3948, cht_mf_create_pen(0, 1, 0, &pen, &del), err_of(5, -1));
  cht_mf_brush* brush = nullptr;
  check(m, 3962, cht_mf_create_brush(0, 0, &brush, &del), err_of(6, -1));
  check(m, 3972, cht_mf_nop42(dc), 1);
  check(m, 3980, load_raster(RASTER), err_of(40, -1));
  check(m, 3991, cht_mf_nop44(dc), 1);
  cht_mf_test_sync(&m->steps);
  check(m, 4014, cht_mf_chord(dc, 300, 400, 500, 500, 300, 450, 500, 450), err_of(37, -14));
  cht_mf_test_sync(&m->steps);
  check(m, 4029, cht_mf_ellipse(dc, 300, 400, 500, 500), err_of(36, -14));
  cht_mf_test_sync(&m->steps);
  check(m, 4055, cht_mf_pie(dc, 300, 400, 500, 500, 300, 450, 500, 450), err_of(39, -14));
  check(m, 4069, cht_mf_polygon(dc, SQUARE, 4), err_of(38, -1));
  hooks.pool = m->pool;
  cht_mf_set_hooks(&hooks);
}

// The in-memory chart file given the card's raster, none of the results looked at.
void raster_to_memory() {
  cht_mf_file* f = nullptr;
  cht_mf_file_open_own(RASTER, &f);
  cht_mf_file_seek(f, 0, 0);
  cht_mf_file_read(f, cht_mf_mem_buffer(), RASTER_BYTES);
  cht_mf_mem_set_size(RASTER_BYTES);
  cht_mf_file_close(f);
}

// Fill sizes, from the pool's block layout and the records the layer takes. A fill leaving n
// bytes takes its own header from them, so n - MAL_HDR_SIZE bytes of blocks are still free.
constexpr uint32_t block(uint32_t bytes) { return ((bytes + 7u) & ~7u) + MAL_HDR_SIZE; }
constexpr uint32_t LINK = block(2 * sizeof(void*));                  // the layer's record of a region
constexpr uint32_t RGN = block(sizeof(GFX_rgn_rec)) + block(sizeof(GFX_box));  // an empty region
constexpr uint32_t SQUARE_COPY = block(4 * 4);                         // the square's 16-bit points
constexpr uint32_t leaving(uint32_t blocks) { return MAL_HDR_SIZE + blocks; }

struct fills {
  uint32_t nothing, link_only, region_and_record, region_and_two_records, points_less_one, points_and_link,
      points_and_record, hexagon, ellipse_shape, chord_and_pie, fill, raster;
};
constexpr fills FILLS = {
    leaving(0),
    leaving(LINK),                                   // the region's record, not the region
    leaving(LINK + RGN + block(sizeof(GFX_rgn_rec))),  // a rectangle region; not the clip's work
    leaving(LINK + RGN + RGN + block(sizeof(GFX_rgn_rec))),
    leaving(SQUARE_COPY - MAL_HDR_SIZE),             // not even the point copy
    leaving(SQUARE_COPY + LINK),                     // the point copy and record, not the region
    leaving(SQUARE_COPY + block(sizeof(GFX_rgn_rec))),  // the point copy, not the filled region
    3620,                                            // the hexagon's edges, not its spans
    2048,                                            // not the ellipse clipped by the hexagon
    leaving(block(sizeof(GFX_rgn_rec))),             // a working region's record, not its box
    2048,                                            // not the copy of an ellipse region clipped
    leaving(block(RASTER_BYTES)),                    // the file's record, not its contents
};

// Room for a working region and half the boxes of a copy of `rgn`.
uint32_t leaving_half_copy(GFX_rgn rgn) { return leaving(RGN + uint32_t(rgn->count) * sizeof(GFX_box) / 2); }

bool regions(mem_run* m, cht_mf_dc* dc) {
  GFX_rgn H = nullptr;
  uint8_t del = 0;
  read_stats(m);
  if (!fill_leaving(m, 4090, FILLS.nothing)) return false;
  check(m, 4093, cht_mf_create_rect_rgn(0, 0, 1, 1, &H, &del), err_of(9, -1));
  if (!unchanged(m, 4103) || !fill_leaving(m, 4107, FILLS.link_only)) return false;
  check(m, 4109, cht_mf_create_rect_rgn(0, 0, 1, 1, &H, &del), err_of(9, -14));
  if (!unchanged(m, 4119) || !fill_leaving(m, 4123, FILLS.region_and_record)) return false;
  H = nullptr;
  check(m, 4125, cht_mf_create_rect_rgn(0, 0, 1, 1, &H, &del), 1);
  cht_mf_test_hold(&m->steps, H);
  check(m, 4128, cht_mf_set_clip_rgn(dc, H, 0, 0), err_of(17, -14));
  if (!delete_setup(m, 4144, H) || !unchanged(m, 4145) || !fill_leaving(m, 4149, FILLS.nothing)) return false;
  check(m, 4151, cht_mf_set_clip_rgn(dc, H, 0, 0), err_of(17, -14));
  if (!unchanged(m, 4161) || !fill_leaving(m, 4165, FILLS.region_and_two_records)) return false;
  H = nullptr;
  check(m, 4167, cht_mf_create_rect_rgn(0, 0, 1, 1, &H, &del), 1);
  cht_mf_test_hold(&m->steps, H);
  check(m, 4170, cht_mf_set_clip_rgn(dc, H, 0, 0), err_of(17, -14));
  if (!delete_setup(m, 4186, H) || !unchanged(m, 4187) || !fill_leaving(m, 4191, FILLS.link_only)) return false;
  check(m, 4201, cht_mf_create_ellipse_rgn(300, 400, 500, 500, &H, &del), err_of(11, -14));
  if (!unchanged(m, 4211) || !fill_leaving(m, 4215, FILLS.points_less_one)) return false;
  check(m, 4217, cht_mf_create_polygon_rgn(SQUARE, 4, 2, &H, &del), err_of(10, -1));
  if (!unchanged(m, 4227) || !fill_leaving(m, 4231, FILLS.points_and_link)) return false;
  check(m, 4233, cht_mf_create_polygon_rgn(SQUARE, 4, 2, &H, &del), err_of(10, -14));
  return unchanged(m, 4243);
}

bool shapes(mem_run* m, cht_mf_dc* dc) {
  GFX_rgn W = nullptr, E = nullptr;
  uint8_t del = 0;
  if (!create_setup(m, 4247, cht_mf_create_rect_rgn(0, 0, 1024, 768, &W, &del), W)) return false;
  if (!cht_mf_test_setup(&m->steps, 4249, cht_mf_set_clip_rgn(dc, W, 0, 0))) return false;
  read_stats(m);
  if (!fill_leaving(m, 4253, FILLS.points_and_record)) return false;
  cht_mf_test_sync(&m->steps);
  check(m, 4256, cht_mf_polygon(dc, SQUARE, 4), err_of(38, -14));
  if (!unchanged(m, 4266) || !fill_leaving(m, 4270, FILLS.hexagon)) return false;
  cht_mf_test_sync(&m->steps);
  check(m, 4273, cht_mf_polygon(dc, HEXAGON, 6), err_of(38, -14));
  if (!unchanged(m, 4283)) return false;
  if (!cht_mf_test_setup(&m->steps, 4287, cht_mf_set_clip_rgn(dc, nullptr, 0, 0))) return false;
  if (!delete_setup(m, 4294, W)) return false;
  if (!create_setup(m, 4296, cht_mf_create_polygon_rgn(HEXAGON, 6, 2, &W, &del), W)) return false;
  if (!cht_mf_test_setup(&m->steps, 4298, cht_mf_set_clip_rgn(dc, W, 0, 0))) return false;
  read_stats(m);
  if (!fill_leaving(m, 4302, FILLS.ellipse_shape)) return false;
  cht_mf_test_sync(&m->steps);
  check(m, 4312, cht_mf_ellipse(dc, 300, 100, 400, 200), err_of(36, -14));
  if (!unchanged(m, 4322) || !fill_leaving(m, 4326, FILLS.chord_and_pie)) return false;
  cht_mf_test_sync(&m->steps);
  check(m, 4340, cht_mf_chord(dc, 300, 100, 400, 200, 300, 100, 400, 200), err_of(37, -14));
  if (!unchanged(m, 4350, true)) return false;
  check(m, 4362, cht_mf_pie(dc, 300, 100, 400, 200, 300, 100, 400, 200), err_of(39, -14));
  if (!unchanged(m, 4372)) return false;
  if (!create_setup(m, 4376, cht_mf_create_ellipse_rgn(300, 100, 400, 200, &E, &del), E)) return false;
  read_stats(m);
  const mal_pool_stats before_fill = m->stats;
  if (!fill_leaving(m, 4380, FILLS.fill)) return false;
  check(m, 4382, cht_mf_fill_rgn(dc, E), err_of(21, -14));
  if (!unchanged(m, 4392) || !delete_setup(m, 4400, E)) return false;
  if (!cht_mf_test_setup(&m->steps, 4403, cht_mf_set_clip_rgn(dc, nullptr, 0, 0))) return false;
  if (!delete_setup(m, 4405, W)) return false;
  m->stats = before_fill;
  return fill_leaving(m, 4408, FILLS.raster);
}

bool rasters(mem_run* m, cht_mf_dc* dc) {
  check(m, 4410, load_raster(RASTER), err_of(40, -1));
  if (!unchanged(m, 4420)) return false;
  raster_to_memory();
  read_stats(m);
  if (!fill_leaving(m, 4431, FILLS.nothing)) return false;
  check(m, 4433, load_raster(MEM_FILE), err_of(40, -1));
  if (!unchanged(m, 4443)) return false;
  std::memset(cht_mf_mem_buffer(), 0, RASTER_BYTES);
  cht_mf_mem_set_size(0);
  GFX_rgn E = nullptr;
  uint8_t del = 0;
  if (!create_setup(m, 4449, cht_mf_create_ellipse_rgn(300, 100, 400, 200, &E, &del), E)) return false;
  read_stats(m);
  if (!fill_leaving(m, 4453, leaving_half_copy(E))) return false;
  check(m, 4455, cht_mf_fill_rgn(dc, E), err_of(21, -14));
  if (!unchanged(m, 4465) || !delete_setup(m, 4473, E)) return false;
  return cht_mf_test_setup(&m->steps, 4480, cht_mf_end_paint(dc));
}

}  // namespace

extern "C" void cht_mf_test_failed_mem(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  mem_run m{};
  if (!cht_mf_test_begin(&m.steps, 8, canvas, font, dc, TEST_START)) return;
  cht_mf_hooks hooks;
  cht_mf_get_hooks(&hooks);
  m.pool = hooks.pool;
  if (!cht_mf_test_setup(&m.steps, 3854, cht_mf_begin_paint(dc))) return;
  no_pool(&m, dc);
  if (!cht_mf_test_setup(&m.steps, 4086, cht_mf_begin_paint(dc))) return;
  if (!regions(&m, dc) || !shapes(&m, dc) || !rasters(&m, dc)) return;
  cht_mf_test_end(&m.steps, TEST_STOP);
}
