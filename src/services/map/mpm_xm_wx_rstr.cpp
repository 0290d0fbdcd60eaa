// The weather rasters: grids of latitude and longitude cells in run-length rows, painted into a
// view as projected quadrilaterals: the precipitation mosaics, the echo and cloud tops, the
// data-link lightning symbols and the shading of the area the mosaic does not cover; and the
// pointer queries of the echo and cloud tops.
#include <cstring>

#include "iop_wyk12_intf.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "res_bank.h"
#include "utl_bin_ang.h"

namespace {

// A run is three bytes: a 16-bit cell count, low byte first, and the code. ROW_BUF is the widest
// row that can be decoded into a buffer.
enum : uint32_t {
  PRECIP_HDR = 24,
  GRID_HDR = 21,
  ROW_BUF = 3000,
  LEGEND_AT = 21,
  LEGEND_N = 16,
  RUN = 3,
  LTNG_SYM = 213,
  CVRG_ROWS = 453,
  CVRG_COLS = 1200,
  CVRG_COLOUR = 25,
};

constexpr int64_t SEMIS_PER_M_FX = 7023629;   // 107.17207 semicircles per metre, 16.16
constexpr int32_t LAT_52N = 620384164;
constexpr int32_t LAT_55N = 656175559;
constexpr int32_t LAT_21N = 250539758;
constexpr int32_t LON_50W = -596523234;
constexpr int32_t LON_140W = -1670265059;
// This is -2147483647, one above the smallest 32-bit value.
constexpr int32_t LON_180W = static_cast<int32_t>(0x80000001u);
// Semicircles in 16.16, equal to SEMIS_PER_M_FX times a cell of 8348 metres. CVRG_DIVIDEND is this
// value times 65536.
constexpr int64_t CVRG_ROW_H = 58633254892LL;
constexpr int64_t CVRG_DIVIDEND = 0xDA6D077EC0000LL;
constexpr int32_t COS_ONE = 0x7FFFFFFF;

// Colours by precipitation code, in three groups of eight; an entry of 0 means the cell is not
// drawn.
const uint8_t PRECIP[24] = {0, 51, 52, 12, 53, 54, 55, 56, 0, 57, 58, 14, 59, 60, 61, 62, 0, 63, 45, 64, 65, 66, 67, 68};

// Codes 1 to 14 become colours 26 to 39 and code 15 becomes 16; 0 and anything above 15 is left
// out.
uint16_t echo_colour(uint8_t code) {
  if (code == 0) return GFX_NONE;
  if (code <= 14) return static_cast<uint16_t>(25 + code);
  if (code == 15) return 16;
  return GFX_NONE;
}

int32_t clamp32(int64_t a) { return static_cast<int32_t>(a > INT32_MAX ? INT32_MAX : a < INT32_MIN ? INT32_MIN : a); }

// A raster product located and checked: its grid and the place of its run data and row index.
struct raster {
  mpm_wx_prod p;
  mpm_wx_grid g;
  // Set by precip_access only; for the other grids it keeps the 0 of the initialiser.
  uint8_t type_flag;
};

// The grid of a header at its offsets; false when it cannot be drawn.
bool read_grid(const mpm_wx_prod& p, bool precip, mpm_wx_grid* g) {
  const uint32_t hdr = precip ? PRECIP_HDR : GRID_HDR;
  if (!p.has(0, hdr)) return false;
  // The two headers hold the same fields at different offsets. Columns, rows and cell size are
  // 16-bit values in sequence, so they end at 18 + 6 = 24 or 15 + 6 = 21, the header sizes.
  const uint32_t ref = precip ? 14 : 11, cols = precip ? 18 : 15;
  const uint16_t cell = p.u16(cols + 4);
  if (cell == 0) return false;
  if (utl_cos_bin(p.i32(ref)) <= 0) return false;   // a grid at a pole has no column width
  mpm_xm_wx_grid_geom(p.i32(0), p.i32(4), p.i32(ref), p.u16(cols), p.u16(cols + 2), cell, g);
  return g->w > 0;
}

// The row's run data: false when its index entry or its runs lie outside the product.
bool row_runs(const raster& r, uint32_t row, const uint8_t** runs, uint32_t* avail) {
  // The row index at blk1 has 4 bytes per row, each an offset from blk0.
  const uint64_t at = uint64_t{r.p.blk1} + 4ull * row;
  if (!r.p.has(at, 4)) return false;
  const uint64_t start = uint64_t{r.p.blk0} + r.p.u32(at);
  // Asks for the longest possible row, one run per cell: 1200 columns need 3600 bytes.
  if (!r.p.has(start, uint64_t{RUN} * r.g.cols)) return false;
  *runs = r.p.data + start;
  *avail = static_cast<uint32_t>(r.p.size - start);
  return true;
}

// Walks a row's runs, calling paint(west, east, code) for each; false on a bad run.
template <typename F>
bool walk_runs(const uint8_t* runs, uint32_t avail, uint32_t cols, int64_t west, int64_t w, F paint) {
  uint32_t sum = 0, at = 0;
  int64_t x = west;
  // The runs must add up to exactly cols. What was painted before a bad run was found stays
  // painted.
  while (sum < cols) {
    if (at + RUN > avail) return false;
    const uint16_t n = static_cast<uint16_t>(runs[at] | runs[at + 1] << 8);
    const uint8_t code = runs[at + 2];
    at += RUN;
    if (n == 0 || sum + n > cols) return false;
    // The width is 16.16, so it is multiplied by the count before the shift. Each run starts where
    // the last one ended, which leaves no gap between them.
    const int64_t east = x + ((int64_t{n} * w) >> 16);
    paint(x, east, code);
    x = east;
    sum += n;
  }
  return true;
}

// Multiplying before the shift keeps the fraction of the row height from being lost row by row: a
// height of 1.5 puts row 2 at 3 below the north edge, not 2. One row's south is the next one's
// north.
int64_t row_north(const mpm_wx_grid& g, uint32_t r) { return g.north - ((int64_t{r} * g.h) >> 16); }

// The rows near the view: [first, end).
void row_window(const mpm_view* v, const mpm_wx_grid& g, uint32_t* first, uint32_t* end) {
  const int64_t step = g.h >> 16;
  *first = 0;
  *end = g.rows;
  // Rows lower than one semicircle would divide by zero below; the whole grid is kept instead.
  if (step <= 0) return;
  // A grid edge 300 north of the view's with rows of 100 starts at row 3. If first ends up past
  // end, draw_rows simply draws nothing.
  if (g.north > v->prj.north) {
    const int64_t f = (int64_t{g.north} - v->prj.north) / step;
    *first = f > g.rows ? g.rows : static_cast<uint32_t>(f);
  }
  if (g.south < v->prj.south) {
    // The 5 extra rows are a margin below the view: 50 rows of 100 reaching 1000 too far south
    // give 50 - 10 + 5 = 45.
    const int64_t e = int64_t{g.rows} - (int64_t{v->prj.south} - g.south) / step + 5;
    if (e < *end) *end = e < 0 ? 0 : static_cast<uint32_t>(e);
  }
}

bool precip_access(mpm_view* v, uint32_t n, raster* r) {
  if (mpm_xm_wx_page(v)) {
    if (!mpm_xm_wx_state(n)) return false;
  } else if (!mpm_xm_wx_ovl_setting(v, WX_NEXRAD)) {
    return false;
  }
  if (!mpm_xm_wx_online() || !mpm_xm_wx_valid(n)) return false;
  // The second mosaic is shown only while the first is valid as well, and both need a valid
  // coverage product.
  if (n == WX_NEXRAD_CN && !mpm_xm_wx_valid(WX_NEXRAD)) return false;
  if (!mpm_xm_wx_locate(n, &r->p) || !mpm_xm_wx_valid(WX_CVRG)) return false;
  r->type_flag = r->p.u8(11);
  return read_grid(r->p, true, &r->g);
}

bool grid_access(mpm_view* v, uint32_t n, raster* r) {
  // Lightning is the one grid here that can appear outside the weather page, where the overlay
  // setting replaces the state test.
  if (n == WX_LTNG && !mpm_xm_wx_page(v)) {
    if (!mpm_xm_wx_ovl_setting(v, WX_LTNG)) return false;
  } else if (!mpm_xm_wx_state(n)) {
    return false;
  }
  if (!mpm_xm_wx_valid(n)) return false;
  if (n == WX_ECHO && !mpm_xm_wx_valid(WX_CVRG)) return false;
  if (n == WX_LTNG && !mpm_xm_wx_online()) return false;
  return mpm_xm_wx_locate(n, &r->p) && read_grid(r->p, false, &r->g);
}

// Draws rows [first, end) of a raster with a colour rule colour(code, row north) that gives
// GFX_NONE for cells left out.
template <typename C>
void draw_rows(mpm_view* v, GFX_ctx* ctx, const raster& r, uint32_t first, uint32_t end, bool skip_off_canvas,
               C colour) {
  for (uint32_t row = first; row < end && row < r.g.rows; ++row) {
    const uint8_t* runs = nullptr;
    uint32_t avail = 0;
    // A row that cannot be read ends the raster; the rows above it stay drawn.
    if (!row_runs(r, row, &runs, &avail)) return;
    const int64_t n = row_north(r.g, row), s = row_north(r.g, row + 1);
    const bool ok = walk_runs(runs, avail, r.g.cols, r.g.west, r.g.w, [&](int64_t w, int64_t e, uint8_t code) {
      const uint16_t c = colour(code, n);
      if (c == GFX_NONE) return;
      if (skip_off_canvas) {
        const mpm_posn a{clamp32(n), clamp32(w)}, b{clamp32(n), clamp32(e)};
        mpm_scrn sa{}, sb{};
        mpm_utl_posn_to_scrn(v, &a, &sa);
        mpm_utl_posn_to_scrn(v, &b, &sb);
        const int32_t left = ctx->clip_left - ctx->org_x, right = left + ctx->clip_width;
        // Skips a cell only when both ends of its north edge lie off the same side of the canvas.
        // A cell that spans the canvas has its ends on opposite sides and is kept.
        if ((sa.x < left && sb.x < left) || (sa.x >= right && sb.x >= right)) return;
      }
      mpm_xm_wx_fill_cell(v, ctx, clamp32(n), clamp32(w), clamp32(s), clamp32(e), c);
    });
    if (!ok) return;
  }
}

// The cell code under the pointer of a grid product; false when none or zero.
bool code_at_ptr(mpm_view* v, const raster& r, uint8_t* code) {
  const int64_t hs = r.g.h >> 16, ws = r.g.w >> 16;
  if (hs <= 0 || ws <= 0) return false;
  const int64_t row = (int64_t{r.g.north} - v->ptr_lat) / hs, col = (int64_t{v->ptr_lon} - r.g.west) / ws;
  // The column limit protects the fixed buffer below, and the row and column limits protect the
  // index and the look-up in it.
  if (row < 0 || col < 0 || row >= r.g.rows || col >= r.g.cols || r.g.cols > ROW_BUF) return false;
  const uint8_t* runs = nullptr;
  uint32_t avail = 0;
  if (!row_runs(r, static_cast<uint32_t>(row), &runs, &avail)) return false;
  uint8_t buf[ROW_BUF];
  // Runs have no column index, so the whole row is decoded to reach one cell.
  if (!mpm_xm_wx_rle_row(runs, avail, buf, r.g.cols)) return false;
  *code = buf[col];
  return *code != 0;
}

bool tops_ptr_gate(mpm_view* v, uint32_t n) {
  return mpm_xm_wx_page(v) && mpm_xm_wx_us_ok(v) && mpm_xm_wx_drawn_in(v, n);
}

}  // namespace

extern "C" {

void mpm_xm_wx_grid_geom(int32_t ctr_lat, int32_t ctr_lon, int32_t ref_lat, uint16_t cols, uint16_t rows,
                         uint16_t cell_m, mpm_wx_grid* g) {
  const int64_t h = int64_t{cell_m} * SEMIS_PER_M_FX;
  const int32_t c = utl_cos_bin(ref_lat);
  // The cosine is a fraction of 2^31, so the width is h * 2^31 / c. The factor is split into 65536
  // and 32768 because the full product would overflow 64 bits for large cells. A cosine of one
  // half, 2^30, gives twice the height; read_grid refuses the 0 given for c <= 0.
  const int64_t w = c > 0 ? ((h * 65536) / c) * 32768 : 0;
  const int64_t half_h = (int64_t{rows / 2} * h) >> 16, half_w = (int64_t{cols / 2} * w) >> 16;
  g->h = h;
  g->w = w;
  g->north = clamp32(int64_t{ctr_lat} + half_h);
  g->south = clamp32(int64_t{ctr_lat} - half_h);
  g->west = clamp32(int64_t{ctr_lon} - half_w);
  g->cols = cols;
  g->rows = rows;
}

bool mpm_xm_wx_rle_row(const uint8_t* runs, uint32_t avail, uint8_t* buf, uint32_t cells) {
  if (!runs || !buf) return false;
  uint32_t sum = 0;
  // West 0 and a width of 65536, which is 1.0, turn the walker's edges into cell indices. It
  // checks each run against the row length before painting, so memset stays within cells bytes.
  // After a false result the buffer may be partly filled.
  return walk_runs(runs, avail, cells, 0, 65536, [&](int64_t w, int64_t e, uint8_t code) {
           memset(buf + w, code, static_cast<size_t>(e - w));
           sum += static_cast<uint32_t>(e - w);
         }) &&
         sum == cells;
}

bool mpm_xm_wx_cloud_colours(const uint8_t* legend, uint16_t* colours) {
  for (uint32_t i = 0; i < LEGEND_N; ++i) {
    uint32_t f = legend[2 * i], val = legend[2 * i + 1];
    // The flag bits scale the value down: 0x20 by 20 and 0x40 by 10. A flag of 0x20 with 200 gives
    // 10. Each handled bit is cleared so that any unknown one is noticed below.
    if (f & 0x20) val /= 20, f &= ~0x20u;
    if (f & 0x40) val /= 10, f &= ~0x40u;
    if (f == 0x80) {
      colours[i] = GFX_NONE;
      continue;
    }
    // One unusable entry fails the whole legend, and both callers then use none of the colours.
    if (f != 0 || val > 70) return false;
    const uint32_t t = (val + 4) / 5;   // the first threshold 5 t at least the value
    // A value of 10 gives t = 2 and colour 28, and 65 gives 13 and 39; from 66 to 70 t is 14 and
    // the colour 16.
    colours[i] = static_cast<uint16_t>(t < 14 ? 26 + t : 16);
  }
  return true;
}

void mpm_xm_wx_draw_nexrad(mpm_view* v, GFX_ctx* ctx, uint32_t n) {
  if (!v || !ctx || (n != WX_NEXRAD && n != WX_NEXRAD_CN)) return;
  if (!mpm_xm_wx_us_ok(v) || !mpm_xm_wx_drawn_in(v, n)) return;
  mpm_wx_lock lock(n);
  if (!lock.held()) return;
  raster r{};
  if (!precip_access(v, n, &r)) return;
  uint32_t first = 0, end = 0;
  row_window(v, r.g, &first, &end);
  const uint8_t flag = r.type_flag;
  draw_rows(v, ctx, r, first, end, false, [flag](uint8_t code, int64_t north) -> uint16_t {
    if (code >= 24 || PRECIP[code] == 0) return GFX_NONE;
    // Codes below 16 move on by one group of eight when the flag is 0 or the row's north edge is
    // at 52 degrees or above: code 3 takes entry 11. The highest index reached is 23, still inside
    // the table.
    if (code < 16 && (flag == 0 || north >= LAT_52N)) return PRECIP[code + 8];
    return PRECIP[code];
  });
}

void mpm_xm_wx_draw_echo_tops(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_page(v) || !mpm_xm_wx_us_ok(v) || !mpm_xm_wx_drawn_in(v, WX_ECHO)) return;
  mpm_wx_lock lock(WX_ECHO);
  raster r{};
  // Rows wider than ROW_BUF are refused although drawing does not decode into a buffer; this
  // matches the limit in code_at_ptr.
  if (!lock.held() || !grid_access(v, WX_ECHO, &r) || r.g.cols > ROW_BUF) return;
  uint32_t first = 0, end = 0;
  row_window(v, r.g, &first, &end);
  draw_rows(v, ctx, r, first, end, true, [](uint8_t code, int64_t) { return echo_colour(code); });
}

void mpm_xm_wx_draw_cloud_tops(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_page(v) || !mpm_xm_wx_us_ok(v) || !mpm_xm_wx_drawn_in(v, WX_CLOUD)) return;
  mpm_wx_lock lock(WX_CLOUD);
  raster r{};
  if (!lock.held() || !grid_access(v, WX_CLOUD, &r) || r.g.cols > ROW_BUF) return;
  // The legend of 16 pairs follows the 21 header bytes directly and needs a size check of its own.
  if (!r.p.has(LEGEND_AT, 2 * LEGEND_N)) return;
  uint16_t colours[LEGEND_N];
  if (!mpm_xm_wx_cloud_colours(r.p.data + LEGEND_AT, colours)) return;
  uint32_t first = 0, end = 0;
  row_window(v, r.g, &first, &end);
  draw_rows(v, ctx, r, first, end, false,
            [&](uint8_t code, int64_t) -> uint16_t { return code < LEGEND_N ? colours[code] : GFX_NONE; });
}

void mpm_xm_wx_draw_ltng(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_drawn_in(v, WX_LTNG)) return;
  mpm_wx_lock lock(WX_LTNG);
  raster r{};
  if (!lock.held() || !grid_access(v, WX_LTNG, &r) || r.g.cols > ROW_BUF) return;
  const GFX_bm* bm = BMP_get_bm_def(LTNG_SYM);
  const uint16_t* xfrm = BMP_get_xfrm(LTNG_SYM);
  const int64_t ws = r.g.w >> 16;
  for (uint32_t row = 0; row < r.g.rows; ++row) {
    const uint8_t* runs = nullptr;
    uint32_t avail = 0;
    if (!row_runs(r, row, &runs, &avail)) return;
    // Each row is decoded into single cells because every nonzero cell gets its own symbol,
    // whereas the other rasters paint whole runs.
    uint8_t buf[ROW_BUF];
    if (!mpm_xm_wx_rle_row(runs, avail, buf, r.g.cols)) return;
    const int32_t north = clamp32(row_north(r.g, row));
    for (uint32_t c = 0; c < r.g.cols; ++c) {
      if (!buf[c]) continue;
      // The symbol is positioned from the cell's north-west corner.
      const mpm_posn p{north, clamp32(r.g.west + int64_t{c} * ws)};
      mpm_scrn s{};
      mpm_utl_posn_to_scrn(v, &p, &s);
      mpm_blit_sym(ctx, bm, xfrm, s.x, s.y, 1);
    }
  }
}

void mpm_xm_wx_draw_coverage(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx || !mpm_xm_wx_drawn_in(v, WX_CVRG)) return;
  mpm_wx_lock lock(WX_CVRG);
  if (!lock.held()) return;
  // Either coverage product being valid is enough to go on, but the mask is drawn only if WX_CVRG
  // can be located.
  if (!mpm_xm_wx_valid(WX_CVRG) && !mpm_xm_wx_valid(WX_CVRG_CN)) return;
  mpm_wx_prod p{};
  const uint8_t* mask = nullptr;
  if (!mpm_xm_wx_locate(WX_CVRG, &p) || !iop_wyk12_wx_get_cov_mask(&mask) || !mask) return;
  const mpm_prj& j = v->prj;
  // Outside the covered box.
  if (j.north > LAT_55N) mpm_xm_wx_fill_cell(v, ctx, j.north, j.west, LAT_55N, j.east, CVRG_COLOUR);
  if (j.south < LAT_21N) mpm_xm_wx_fill_cell(v, ctx, LAT_21N, j.west, j.south, j.east, CVRG_COLOUR);
  if (j.east > LON_50W) mpm_xm_wx_fill_cell(v, ctx, j.north, LON_50W, j.south, j.east, CVRG_COLOUR);
  // The area west of the box depends on the view's centre. West of 140W it runs from the view's
  // west edge, and between 140W and 0 it starts at 180W. With the centre at 0 or further east the
  // whole view is filled.
  if (j.ctr_lon < LON_140W)
    mpm_xm_wx_fill_cell(v, ctx, j.north, j.west, j.south, LON_140W, CVRG_COLOUR);
  else if (j.ctr_lon < 0)
    mpm_xm_wx_fill_cell(v, ctx, j.north, LON_180W, j.south, LON_140W, CVRG_COLOUR);
  else
    mpm_xm_wx_fill_cell(v, ctx, j.north, j.west, j.south, j.east, CVRG_COLOUR);
  // Inside: the cells without coverage.
  const int64_t w = (CVRG_DIVIDEND / COS_ONE) * 32768;
  // The mask has no row index: each row begins where the last one ended, so the position must
  // carry over from row to row.
  uint32_t at = 0;
  for (uint32_t r = 0; r < CVRG_ROWS; ++r) {
    const int64_t n = LAT_55N - (CVRG_ROW_H * r) / 65536, s = LAT_55N - (CVRG_ROW_H * (r + 1)) / 65536;
    uint32_t cells = 0;
    int64_t x = LON_140W;
    while (cells < CVRG_COLS && at + RUN <= WX_CVRG_SIZE) {
      const uint16_t len = static_cast<uint16_t>(mask[at] | mask[at + 1] << 8);
      const uint8_t code = mask[at + 2];
      at += RUN;
      // After an empty run the start of the next row cannot be known, so drawing ends here.
      if (len == 0) return;
      const int64_t e = x + ((int64_t{len} * w) >> 16);
      // Only code 0, a cell without coverage, is shaded; the other codes just move x on.
      if (code == 0) mpm_xm_wx_fill_cell(v, ctx, clamp32(n), clamp32(x), clamp32(s), clamp32(e), CVRG_COLOUR);
      x = e;
      cells += len;
    }
    if (at + RUN > WX_CVRG_SIZE) return;
  }
}

// Answers under the same lock and access check as the drawing. A code of 0 under the pointer
// counts as no answer.
bool mpm_xm_wx_echo_top_at_ptr(mpm_view* v, uint8_t* code) {
  if (!v || !code || !tops_ptr_gate(v, WX_ECHO)) return false;
  mpm_wx_lock lock(WX_ECHO);
  raster r{};
  return lock.held() && grid_access(v, WX_ECHO, &r) && code_at_ptr(v, r, code);
}

bool mpm_xm_wx_cloud_top_at_ptr(mpm_view* v, uint8_t* code) {
  if (!v || !code || !tops_ptr_gate(v, WX_CLOUD)) return false;
  mpm_wx_lock lock(WX_CLOUD);
  raster r{};
  if (!lock.held() || !grid_access(v, WX_CLOUD, &r) || !r.p.has(LEGEND_AT, 2 * LEGEND_N)) return false;
  uint16_t colours[LEGEND_N];
  // The legend must be usable here too, although its colours are not needed, so the pointer gives
  // no value for a raster that is not drawn.
  return mpm_xm_wx_cloud_colours(r.p.data + LEGEND_AT, colours) && code_at_ptr(v, r, code);
}

mpm_wx_age mpm_xm_wx_rstr_age(uint32_t n) {
  mpm_wx_age a{WX_NO_DAY, 0, 0};
  mpm_wx_lock lock(n);
  mpm_wx_prod p{};
  // In the raster headers the time is at bytes 8 to 10, behind the grid's centre latitude and
  // longitude.
  if (!lock.held() || !mpm_xm_wx_state(n) || !mpm_xm_wx_locate(n, &p) || !p.has(8, 3)) return a;
  return mpm_wx_age{p.u8(8), p.u8(9), p.u8(10)};
}

}  // extern "C"
