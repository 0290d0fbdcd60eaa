// The terrain-awareness look-ahead of the terrain databases: the corridor from the aircraft to a
// predicted position, a floor sloping from the altitude at one end to the other, the terrain of
// the airport grid or of the terrain database loaded into a work grid where the floor may be
// reached, a walk along the path that reports the cells rising into the floor, and the
// obstacles of the corridor's box ahead of the aircraft that do, nearest first.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "mth.h"
#include "tdb_taws.h"
#include "utl_rpt.h"

namespace {

constexpr int32_t ROWS = 250, COLS = 500;
// The cap also bounds the walk's writes to g.path, since its loop runs only while j is below it.
constexpr int32_t PATH_MAX = 1024;   // path cells kept: every side test finds its own step's cell
constexpr uint32_t OBST_BUF = 32;
constexpr uint32_t QUAD_BUF = TDB_QUAD_DIM * TDB_QUAD_DIM;
constexpr uint32_t APT_BUF = TDB_APT_DIM * TDB_APT_DIM;
constexpr uint32_t LINE_FLAT = 1206;
constexpr int32_t LOOPS_MAX = 400;
// It equals the no-data value, so one test in test_cell skips both empty cells and cells already
// in the list.
constexpr int16_t REPORTED = TDB_ELEV_INVALID;
const char SRC[] = "tdb_taws";
const double UNIT_RAD = M_PI / static_cast<double>(TDB_LON_HALF);

// The row may lie outside the work grid, and the column is then -1. The longitude is kept because
// a neighbouring row can have another column spacing.
struct cell {
  int32_t row, col;
  int32_t lon;                  // the longitude the cell was found at
};

// A band's values for the rows it covers.
struct band_cols {
  // Columns count from origin in steps of spc_lon. The quadrants to load run from q_west up to,
  // but not including, q_east.
  int32_t spc_lon = 0, origin = 0;
  int32_t blk_h = 0, blk_w = 0, q_west = 0, q_east = 0;
};

struct look_state {
  // Row r starts at latitude lat0 + (r - row_off) * h. Its column k starts at row_origin[r] + k *
  // row_spc[r], so rows from two bands can sit in one grid with different column widths.
  int16_t grid[ROWS][COLS];
  int32_t row_spc[ROWS], row_origin[ROWS];
  int32_t lat0, h, w, row_off;
  // The floor: z(lat, lon) = z0 + (lat - south) sLat + (lon - west) sLon.
  double z0;
  float s_lat, s_lon;
  // The corner of a cell where the floor is lowest: 0 south-west, 1 north-west, 2 south-east, 3
  // north-east.
  int32_t code;
  int32_t south, west, north, east;
  int32_t floor_alt;
  // The row sink's copy: where the decoded grid's rows and columns go.
  int16_t buf[APT_BUF];
  int32_t src_lat, src_lon, src_spc_lat, src_spc_lon, dst_origin;
  // Rows delivered by earlier batches of the current grid. It must be zeroed before each decode,
  // because the sink is told only the size of its own batch.
  uint32_t rows_done;
  // The walk.
  int32_t start_row, start_col;
  float sin_t, cos_t;
  tdb_taws_hits* terr;
  cell path[PATH_MAX];
  // The obstacles.
  tdb_obst_out obst_buf[OBST_BUF];
  const tdb_taws_req* req;
  int32_t ahead, aside;
  // Sort keys parallel to obst->hit, in ascending order. Both arrays must be shifted together.
  uint32_t keys[TDB_TAWS_HITS];
  tdb_taws_hits* obst;
};
// One shared state serves the loaders, the walk and both callbacks, so calls of the look-ahead
// must not overlap.
look_state g;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 100 gives -1, not
// 0. A position just south or west of the grid thus gets index -1 and is dropped instead of
// landing in cell 0. A zero divisor gives 0.
int32_t floor_div(int64_t a, int64_t b) {
  if (b == 0) return 0;
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q > INT32_MAX ? INT32_MAX : (q < INT32_MIN ? INT32_MIN : static_cast<int32_t>(q));
}

int32_t lon_snap(int32_t v, int32_t spacing) {
  const int32_t s = tdb_snap(v, static_cast<uint32_t>(spacing));
  return s == TDB_LON_HALF ? -TDB_LON_HALF : s;
}

// The negated comparison also catches NaN, which becomes the lower limit. Values in range are
// truncated towards zero.
int32_t sat16(double v) {
  if (!(v > -32768.0)) return -32768;
  return v >= 32767.0 ? 32767 : static_cast<int32_t>(v);
}

int32_t sat32(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;
  return v >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(v);
}

// ---- the floor ----

double plane_at(int64_t lat, int32_t lon) {
  return g.z0 + static_cast<double>(lat - g.south) * g.s_lat + static_cast<double>(tdb_lon_diff(lon, g.west)) * g.s_lon;
}

// The floor's height at the lowest corner of a cell whose south-west corner is (lat, lon).
int32_t plane_z(int32_t lat, int32_t lon, int32_t ch, int32_t cw) {
  int64_t la = lat;
  int32_t lo = lon;
  // The floor is a plane, so its minimum over a cell lies at a corner. The point moves north or
  // east only along an axis on which the floor falls.
  if (g.code == 1 || g.code == 3) la += ch;
  if (g.code == 2 || g.code == 3) lo = tdb_lon_add(lon, cw);
  return sat32(std::trunc(plane_at(la, lo)));
}

// The sum is below both single slopes only when both are negative, so the choice does not depend
// on the cell's size. Slopes -2 and -3 go through codes 1 and 2 to 3; slopes -2 and +1 stay at 1,
// since -1 is not below -2. A level floor gives 0.
int32_t low_corner(float s_lat, float s_lon) {
  int32_t code = 0;
  float v = 0.f;
  if (s_lat < v) code = 1, v = s_lat;
  if (s_lon < v) code = 2, v = s_lon;
  if (s_lat + s_lon < v) code = 3;
  return code;
}

// ---- loading terrain ----

void clear_grid(int32_t spc_lon, int32_t origin) {
  for (auto& r : g.grid)
    for (int16_t& s : r) s = TDB_ELEV_INVALID;
  // Rows that no grid fills later still need a spacing and an origin, because cell_at and the
  // walk's start read them for any row.
  for (int32_t r = 0; r < ROWS; ++r) g.row_spc[r] = spc_lon, g.row_origin[r] = origin;
}

// Rows of a decoded grid as the decoder delivers them, copied into the work grid.
void store_rows(uint32_t rows, uint32_t cols, tdb_elev_pt*, uint32_t) {
  // Each batch starts again at the front of g.buf, so the buffer is indexed by i while the
  // latitude uses rows_done + i. The second condition keeps the reads inside the buffer.
  for (uint32_t i = 0; i < rows && (i + 1) * cols <= APT_BUF; ++i) {
    const int64_t src_row = static_cast<int64_t>(g.rows_done) + i;
    const int64_t lat = g.src_lat + src_row * g.src_spc_lat;
    // The row follows from the latitude, not from a count: with lat0 1000, h 100 and row_off 0, a
    // source row at 1250 goes to row 2. Rows south of the grid come out negative and are skipped.
    const int32_t r = floor_div(lat - g.lat0, g.h) + g.row_off;
    if (r < 0 || r >= ROWS) continue;
    for (uint32_t c = 0; c < cols; ++c) {
      const int32_t lon = tdb_lon_add(g.src_lon, static_cast<int32_t>(c) * g.src_spc_lon);
      const int32_t k = floor_div(tdb_lon_diff(lon, g.dst_origin), g.src_spc_lon);
      if (k < 0 || k >= COLS) continue;
      g.grid[r][k] = g.buf[i * cols + c];
    }
    // The row takes over the source's spacing and origin, which test_cell needs to turn a column
    // back into a longitude.
    g.row_spc[r] = g.src_spc_lon;
    g.row_origin[r] = g.dst_origin;
  }
  g.rows_done += rows;
}

// The airport's grid, when its highest elevation rises above the lower path altitude. The work
// grid is aligned to the airport's own samples: its row 0 and column 0 are the airport's first
// row and column inside the box.
bool load_apt(const tdb_taws_apt_ref& ref, const tdb_apt_info& info, const tdb_taws_req& q) {
  // If the airport's highest elevation is not above the lower end of the path, nothing is loaded
  // and the walk is skipped. The caller does not turn to the terrain database in that case.
  const int32_t low = static_cast<int32_t>(std::fmin(std::trunc(q.a_alt), std::trunc(q.b_alt)));
  if (!(info.max_elev > low)) return false;
  tdb_apt_rec a;
  // The size limits let the whole grid fit g.buf, which holds 80 x 80 samples.
  if (tdb_find_apt(ref.key, &a) != 0 || a.rows > TDB_APT_DIM || a.cols > TDB_APT_DIM) return false;
  const int32_t r0 = g.lat0 > a.south ? floor_div(static_cast<int64_t>(g.lat0) - a.south, g.h) : 0;
  const int32_t west_cols = floor_div(tdb_lon_diff(g.west, a.west), g.w);
  const int32_t c0 = west_cols > 0 ? west_cols : 0;
  // Moves the grid's origin onto the airport's own sample rows: with lat0 1200, a.south 1030 and h
  // 100, r0 is 1 and lat0 becomes 1130.
  g.lat0 = static_cast<int32_t>(static_cast<int64_t>(a.south) + static_cast<int64_t>(r0) * g.h);
  g.row_off = 0;
  const int32_t origin = tdb_lon_add(a.west, static_cast<int32_t>(static_cast<int64_t>(c0) * g.w));
  clear_grid(g.w, origin);
  // The source starts at the airport's corner, not at the box. store_rows drops the rows and
  // columns before r0 and c0 because their indices are negative.
  g.src_lat = a.south;
  g.src_lon = a.west;
  g.src_spc_lat = g.h;
  g.src_spc_lon = g.w;
  g.dst_origin = origin;
  g.rows_done = 0;
  return tdb_read_apt_grid(ref.key, ref.lat, ref.lon, g.buf, APT_BUF, store_rows, 0) == 0;
}

band_cols cols_of(const tdb_tile_hdr& b) {
  band_cols c;
  c.spc_lon = static_cast<int32_t>(b.spc_lon);
  c.origin = lon_snap(g.west, c.spc_lon);
  c.blk_h = static_cast<int32_t>(b.blk_h);
  c.blk_w = static_cast<int32_t>(b.blk_w);
  c.q_west = lon_snap(g.west, c.blk_w);
  // One quadrant beyond the one holding the east edge, as the loop in load_tdb stops on reaching
  // it.
  c.q_east = tdb_lon_add(lon_snap(g.east, c.blk_w), c.blk_w);
  return c;
}

// The quadrants of the terrain database whose highest elevation rises above the floor.
bool load_tdb(const tdb_tile_hdr& s, const tdb_tile_hdr& n) {
  const band_cols cs = cols_of(s), cn = cols_of(n);
  clear_grid(cn.spc_lon, cn.origin);
  g.row_off = 0;
  const int32_t q_south = tdb_snap(g.south, s.blk_h);
  const int64_t q_north = static_cast<int64_t>(tdb_snap(g.north, n.blk_h)) + n.blk_h;
  bool any = false;
  int32_t loops = 0;
  for (int64_t qlat = q_south; qlat < q_north && loops < LOOPS_MAX; qlat += s.blk_h, ++loops) {
    // From the northern band's south edge on, quadrants use that band's spacing and columns. If
    // both corners lie in the same band, the two headers are equal and the choice makes no
    // difference.
    const bool in_n = qlat >= n.south;
    const band_cols& c = in_n ? cn : cs;
    const tdb_tile_hdr& b = in_n ? n : s;
    int32_t cols = 0;
    for (int32_t qlon = c.q_west; tdb_lon_diff(c.q_east, qlon) > 0 && cols < LOOPS_MAX;
         qlon = tdb_lon_add(qlon, c.blk_w), ++cols) {
      int16_t mx = TDB_ELEV_INVALID;
      if (tdb_quad_max_elev(1, static_cast<int32_t>(qlat), qlon, &mx) != 0 || mx <= TDB_ELEV_INVALID) continue;
      // Spares decoding a quadrant that cannot matter: if the floor's lowest corner over it is 900
      // m and its highest elevation 850 m, it is skipped.
      if (!(plane_z(static_cast<int32_t>(qlat), qlon, c.blk_h, c.blk_w) < mx)) continue;
      g.src_lat = static_cast<int32_t>(qlat);
      g.src_lon = qlon;
      g.src_spc_lat = static_cast<int32_t>(b.spc_lat);
      g.src_spc_lon = c.spc_lon;
      g.dst_origin = c.origin;
      g.rows_done = 0;
      tdb_elev_pt res{};
      // A quadrant that fails to decode does not stop the others; one success is enough for the
      // walk to run.
      if (tdb_read_quadrant(1, static_cast<int32_t>(qlat), qlon, g.buf, QUAD_BUF, store_rows, 0, &res) == 0) any = true;
    }
  }
  return any;
}

// ---- the walk ----

cell cell_at(int64_t lat, int32_t lon) {
  cell c;
  c.row = floor_div(lat - g.lat0, g.h) + g.row_off;
  c.lon = lon;
  // The row must be known first, since the column is counted with that row's origin and spacing.
  // The -1 makes test_cell reject the cell.
  c.col = c.row >= 0 && c.row < ROWS ? floor_div(tdb_lon_diff(lon, g.row_origin[c.row]), g.row_spc[c.row]) : -1;
  return c;
}

bool full() { return g.terr->count >= TDB_TAWS_HITS; }

void test_cell(int32_t row, int32_t col, bool behind) {
  // The dot product of the track and the offset from the start cell, in cells. On a northerly
  // track (sine 0, cosine 1) with start row 10, a cell in row 8 gives -2 and is left out.
  if (behind && g.sin_t * static_cast<float>(col - g.start_col) + g.cos_t * static_cast<float>(row - g.start_row) < 0)
    return;
  if (row < 0 || row >= ROWS || col < 0 || col >= COLS || full()) return;
  const int16_t s = g.grid[row][col];
  if (s < -32766) return;
  const int32_t spc = g.row_spc[row];
  // The inverse of cell_at: the south-west corner of the cell, as plane_z expects.
  const int32_t lat = static_cast<int32_t>(static_cast<int64_t>(g.lat0) + static_cast<int64_t>(g.h) * (row - g.row_off));
  const int32_t lon = tdb_lon_add(static_cast<int32_t>(static_cast<int64_t>(col) * spc), g.row_origin[row]);
  // Both limits must hold. With the sloping floor at 500 and floor_alt 450, 500 is reported and
  // 499 is not; with the floor at 400, 450 is not reported and 451 is.
  if (!(s >= plane_z(lat, lon, g.h, spc) && s > g.floor_alt)) return;
  tdb_taws_hit& h = g.terr->hit[g.terr->count++];
  // The hit is placed at the middle of the cell, not at the corner used for the test.
  h.lat = lat + g.h / 2;
  h.lon = tdb_lon_add(lon, spc / 2);
  h.elev = s;
  // Side cells of neighbouring steps can overlap, and this keeps a cell from taking two places in
  // the list. The walk thereby uses up the grid, which is loaded afresh for each call.
  g.grid[row][col] = REPORTED;
}

// A side cell k cells from a path cell: across the rows (each row with its own columns) or
// across the columns.
void test_side(const cell& base, int32_t k, bool rows, bool behind) {
  if (rows) {
    const int32_t r = base.row + k;
    if (r < 0 || r >= ROWS) return;
    // The column is found again from the base cell's longitude, because row r may have other
    // columns than the base row.
    test_cell(r, floor_div(tdb_lon_diff(base.lon, g.row_origin[r]), g.row_spc[r]), behind);
  } else {
    test_cell(base.row, base.col + k, behind);
  }
}

void walk(const tdb_taws_req& q, int32_t off_lat, int32_t off_lon, const tdb_tile_hdr* n, bool differ, double ratio) {
  // The walk advances one cell per step along the axis with the larger difference and in
  // proportion along the other. With h and w 100, d_lat 1000 and d_lon 300, ls is 100, gs is 30
  // and steps is 10. The divisor is not zero in either branch, as the caller turns away equal end
  // points.
  const int64_t d_lat = static_cast<int64_t>(q.b_lat) - q.a_lat;
  const int64_t d_lon = tdb_lon_diff(q.b_lon, q.a_lon);
  const int64_t h = g.h, w = g.w;
  int64_t ls, gs, steps, half;
  bool side_rows;
  if (std::llabs(d_lon) < std::llabs(d_lat)) {
    ls = d_lat < 0 ? -h : h;
    gs = static_cast<int64_t>(static_cast<double>(d_lon) / static_cast<double>(d_lat) * static_cast<double>(ls));
    steps = (h / 2 + std::llabs(d_lat)) / h;
    side_rows = false;
    // The corridor's half-width in cells, rounded to nearest: an offset of 260 with w 100 gives 3.
    half = (std::llabs(static_cast<int64_t>(off_lon)) + w / 2) / w;
  } else {
    gs = d_lon < 0 ? -w : w;
    ls = static_cast<int64_t>(static_cast<double>(d_lat) / static_cast<double>(d_lon) * static_cast<double>(gs));
    steps = (w / 2 + std::llabs(d_lon)) / w;
    side_rows = true;
    half = (std::llabs(static_cast<int64_t>(off_lat)) + h / 2) / h;
  }
  int64_t lat = q.a_lat + ls;
  int32_t lon = tdb_lon_add(q.a_lon, static_cast<int32_t>(gs));
  {
    const cell c = cell_at(lat, lon);
    // Clamped because it indexes the per-row tables on the next line. This cell is the reference
    // for the behind test.
    g.start_row = c.row < 0 ? 0 : (c.row >= ROWS ? ROWS - 1 : c.row);
    const int32_t col = floor_div(tdb_lon_diff(lon, g.row_origin[g.start_row]), g.row_spc[g.start_row]);
    g.start_col = col > COLS - 1 ? COLS - 1 : col;
  }
  // Side tests trail the path by three cells or more, so the loop goes on past the last centre
  // test at steps - 1. At j = steps + 2 the sides of that last cell are tested with k = 1.
  for (int64_t j = 1; j < steps + 3 && j < PATH_MAX && !full(); ++j) {
    const cell c = cell_at(lat, lon);
    if (j < steps) test_cell(c.row, c.col, false);
    if (j > 3) {
      for (int64_t k = 1; !full(); ++k) {
        // The side reach grows by one cell every three steps until it meets half; k = 1 is tested
        // even when half is 0. At j = 10 the limit is 3, with base cells path[7], path[6] and
        // path[5], so the outer cells trail the inner ones. The base index stays at 1 or above,
        // which is where the path begins.
        if (k > 1 && !(k <= (j - 1) / 3 && k <= half)) break;
        const cell& base = g.path[j - 2 - k];
        test_side(base, static_cast<int32_t>(k), side_rows, j == 4);
        if (!full()) test_side(base, static_cast<int32_t>(-k), side_rows, j == 4);
      }
    }
    g.path[j] = c;
    // North of the finer or coarser band the steps follow its longitude spacing.
    const bool scaled = differ && n && lat >= n->south;
    const int64_t gsj = scaled ? static_cast<int64_t>(static_cast<double>(gs) * ratio) : gs;
    const int64_t lsj = scaled && side_rows ? static_cast<int64_t>(static_cast<double>(ls) * ratio) : ls;
    lat += lsj;
    lon = tdb_lon_add(lon, static_cast<int32_t>(gsj));
  }
}

// ---- the obstacles ----

void obst_cb(uint32_t count, uint32_t) {
  const tdb_taws_req& q = *g.req;
  for (uint32_t i = 0; i < count && i < OBST_BUF; ++i) {
    const tdb_obst_out& o = g.obst_buf[i];
    const double east = tdb_lon_diff(o.lon, q.a_lon) * UNIT_RAD * q.east_scale;
    const double north = (static_cast<double>(o.lat) - q.a_lat) * UNIT_RAD * q.north_scale;
    // Turns the east and north offsets into distances along and across the track. On a track of 90
    // degrees, an obstacle 3000 m east and 400 m north has along 3000 and cross 400.
    const int32_t along = sat16(g.sin_t * east + g.cos_t * north);
    const int32_t cross = sat16(north * g.sin_t - east * g.cos_t);
    const int32_t aa = std::abs(along), ac = std::abs(cross);
    // Close in, up to the aside range, the obstacle must also lie within 45 degrees of the track.
    // With aside 1000, along 300 and cross 400 is dropped, while along 1200 and cross 900 is kept
    // if the ahead range allows it.
    if (along <= 0 || aa > g.ahead || ac > g.aside || (aa <= g.aside && ac > aa)) continue;
    if (o.top < sat16(std::trunc(plane_at(o.lat, o.lon))) || !(o.top > g.floor_alt)) continue;
    // The order uses the sum of both distances, not the straight line: 1200 along and 300 across
    // gives 1500.
    const uint32_t key = static_cast<uint32_t>(aa + ac);
    uint32_t at = 0;
    const uint32_t n = g.obst->count;
    while (at < n && g.keys[at] <= key) ++at;
    // Equal keys go behind the earlier ones. When the list is full, an obstacle no nearer than the
    // last entry ends up here and is dropped.
    if (at >= TDB_TAWS_HITS) continue;
    // A full list loses its farthest entry: with n = 18, keep is 17, and inserting at 5 moves
    // entries 5 to 16 up by one. Without this limit the move would run past both arrays.
    const uint32_t keep = n < TDB_TAWS_HITS ? n : TDB_TAWS_HITS - 1;
    memmove(&g.keys[at + 1], &g.keys[at], sizeof g.keys[0] * (keep - at));
    memmove(&g.obst->hit[at + 1], &g.obst->hit[at], sizeof g.obst->hit[0] * (keep - at));
    g.keys[at] = key;
    g.obst->hit[at] = {o.lat, o.lon, o.top};
    g.obst->count = static_cast<uint16_t>(keep + 1);
  }
}

// ---- the corridor ----

struct pt {
  int32_t lat, lon;
};

void corridor_box(const pt* p) {
  g.south = g.north = p[0].lat;
  g.west = g.east = p[0].lon;
  for (int i = 1; i < 4; ++i) {
    if (p[i].lat < g.south) g.south = p[i].lat;
    if (p[i].lat > g.north) g.north = p[i].lat;
    // Longitudes are compared by their signed difference from the current edge, not by value.
    if (tdb_lon_diff(p[i].lon, g.west) < 0) g.west = p[i].lon;
    if (tdb_lon_diff(p[i].lon, g.east) > 0) g.east = p[i].lon;
  }
}

int32_t clamp_lat(int64_t v) {
  const int64_t m = TDB_LAT_MAX;
  return static_cast<int32_t>(v < -m ? -m : (v > m ? m : v));
}

// The bands under the box's south-west and north-east corners, each retried inside the other.
bool find_bands(tdb_tile_hdr* s, tdb_tile_hdr* n) {
  bool have_s = tdb_find_tile(1, g.south, g.west, s) == 0;
  bool have_n = tdb_find_tile(1, g.north, g.east, n) == 0;
  if (!have_s && have_n) {
    // The missing corner is looked up one unit inside the other band, first past its west edge at
    // the box's own latitude, then past its south edge at the box's own longitude.
    have_s = tdb_find_tile(1, g.south, n->west + 1, s) == 0 || tdb_find_tile(1, n->south + 1, g.west, s) == 0;
  } else if (have_s && !have_n) {
    have_n = tdb_find_tile(1, g.north, s->east - 1, n) == 0 || tdb_find_tile(1, s->north - 1, g.east, n) == 0;
  }
  // These values serve as divisors and loop steps later, so zero or negative ones are refused
  // here.
  return have_s && have_n && s->spc_lat > 0 && s->spc_lon > 0 && n->spc_lat > 0 && n->spc_lon > 0 && s->blk_h > 0 &&
         s->blk_w > 0 && n->blk_h > 0 && n->blk_w > 0;
}

}  // namespace

void tdb_taws_look_ahead(const tdb_taws_req* req, int16_t clearance, const tdb_taws_apt_ref* apt,
                         tdb_taws_hits* terr, tdb_taws_hits* obst) {
  if (!terr || !obst) return;
  // Emptied before any other check, so the early returns below leave valid, empty lists.
  terr->count = 0;
  obst->count = 0;
  if (!req || (req->a_lat == req->b_lat && req->a_lon == req->b_lon)) return;
  const tdb_taws_req& q = *req;
  // The order matters: p[0] and p[1] lie on the same side of the path, at A and at B, and p[2] is
  // across from p[1]. The edges from p[0] therefore both rise by dz.
  const pt p[4] = {{clamp_lat(int64_t{q.a_lat} + q.off_lat), tdb_lon_add(q.a_lon, q.off_lon)},
                   {clamp_lat(int64_t{q.b_lat} + q.off_lat), tdb_lon_add(q.b_lon, q.off_lon)},
                   {clamp_lat(int64_t{q.b_lat} - q.off_lat), tdb_lon_add(q.b_lon, -q.off_lon)},
                   {clamp_lat(int64_t{q.a_lat} - q.off_lat), tdb_lon_add(q.a_lon, -q.off_lon)}};
  const float dz = q.b_alt - q.a_alt;
  // Differences are taken in integers before the conversion, as a float cannot hold a full
  // coordinate exactly.
  const float e1[3] = {static_cast<float>(p[1].lat - int64_t{p[0].lat}), static_cast<float>(tdb_lon_diff(p[1].lon, p[0].lon)), dz};
  const float e2[3] = {static_cast<float>(p[2].lat - int64_t{p[0].lat}), static_cast<float>(tdb_lon_diff(p[2].lon, p[0].lon)), dz};
  float nv[3];
  mth_vec3_cross_unit(e1, e2, nv);
  // The slopes divide by this component. A zero offset makes both edges equal, so they span no
  // plane. Returning here skips the obstacles as well.
  if (nv[2] == 0.f || !std::isfinite(nv[2])) {
    UTL_rpt_err(SRC, LINE_FLAT, 0, "flat corridor");
    return;
  }
  g.terr = terr;
  g.obst = obst;
  g.req = req;
  // The normal's length and sign cancel in the quotient. For a path due north over 1000 units that
  // climbs 50 m, with an offset of 100 units east, the cross product is (10000, 0, -200000) and
  // s_lat is 0.05 m per unit.
  g.s_lat = -nv[0] / nv[2];
  g.s_lon = -nv[1] / nv[2];
  g.code = low_corner(g.s_lat, g.s_lon);
  g.floor_alt = sat32(std::trunc(q.a_alt)) - clearance;
  g.sin_t = std::sin(q.trk);
  g.cos_t = std::cos(q.trk);
  g.ahead = sat16(std::trunc(q.rng_ahead));
  g.aside = sat16(std::trunc(q.rng_aside));
  corridor_box(p);
  // Needs the box's edges, so it follows corridor_box. It carries the altitude from p[0] to the
  // south-west corner: with s_lat 0.05, s_lon 0, a_alt 500 and p[0] 200 units north of the edge,
  // z0 is 490.
  g.z0 = static_cast<double>(g.south - int64_t{p[0].lat}) * g.s_lat +
         static_cast<double>(tdb_lon_diff(g.west, p[0].lon)) * g.s_lon + q.a_alt;

  // Terrain: the airport's grid when it can be described, else layer 1 of the terrain database.
  tdb_apt_info info{};
  const bool use_apt = apt && apt->id != TDB_TAWS_NO_APT && tdb_get_apt_info(apt->key, &info) == 0;
  bool loaded = false;
  tdb_tile_hdr s{}, n{};
  bool have_bands = false, differ = false;
  if (use_apt) {
    // The cell size and lat0 must be set before loading, as load_apt divides by them and shifts
    // lat0.
    g.h = static_cast<int32_t>(info.spc_lat);
    g.w = static_cast<int32_t>(info.spc_lon);
    g.lat0 = tdb_snap(g.south, info.spc_lat);
    loaded = g.h > 0 && g.w > 0 && load_apt(*apt, info, q);
  } else if ((have_bands = find_bands(&s, &n))) {
    // The southern band sets the row height for the whole grid; rows from the northern band are
    // placed by latitude.
    g.h = static_cast<int32_t>(s.spc_lat);
    g.w = static_cast<int32_t>(s.spc_lon);
    g.lat0 = tdb_snap(g.south, s.spc_lat);
    differ = s.spc_lon != n.spc_lon;
    loaded = load_tdb(s, n);
  }
  if (loaded) {
    const double ratio = have_bands ? static_cast<double>(n.spc_lon) / s.spc_lon : 1.0;
    walk(q, q.off_lat, q.off_lon, have_bands ? &n : nullptr, differ, ratio);
  }

  // Obstacles, whatever the terrain gave.
  tdb_get_obstacles(TDB_OBST_CLASS_ALL, 0.f, g.south, g.west, g.north, g.east, g.obst_buf, OBST_BUF, obst_cb, 0);
}
