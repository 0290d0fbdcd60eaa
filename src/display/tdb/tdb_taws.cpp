// The terrain and airport-terrain queries: band search, block records and quadrants of the
// terrain database, the cached elevation of a point, four-corner maxima, and the airport grids
// looked up by key. Offsets, counts and lengths come from the card: every read goes through the
// database reader, which refuses what lies past the file.
#include <cstring>
#include <initializer_list>

#include "tdb_state.h"
#include "tdb_taws.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  NUM_LAYERS_OFST = 154,
  LAYER_BASE = 128,
  LAYER_TBL = 20,
  LAYER_COUNT = 24,
  BAND_LAYER_SLOT = 40,   // the unread last word of the cached band header holds its layer
  APT_COUNT_OFST = 154,
  APT_INFO_OFST = 156,
  APT_TBL = 162,
  KEY_LEN = 6,
  QUAD_SAMPLES = TDB_QUAD_DIM * TDB_QUAD_DIM,
  APT_SAMPLES = TDB_APT_DIM * TDB_APT_DIM,
};

// An inside-out rectangle: its south lies above its north, so no latitude can pass the containment
// test of TDB_get_elev_point.
constexpr int32_t EMPTY_SOUTH = TDB_LAT_MAX, EMPTY_WEST = TDB_LON_HALF;

// The decoded grids of the last point's quadrant and of the cached airport; which quadrant and
// which airport they hold is kept in the shared task-side state, which tdb_clear_cache empties.
int16_t g_quad_grid[QUAD_SAMPLES];
int16_t g_apt_grid[APT_SAMPLES];
tdb_apt_rec g_apt_rec;

tdb_state_rec& st() { return *tdb_state_mut(); }

// Row sink for callers that want only the finished grid and have no use for batches.
void no_rows(uint32_t, uint32_t, tdb_elev_pt*, uint32_t) {}

// The marker and everything below it count as no data, so a maximum that starts at
// TDB_ELEV_INVALID skips such samples by itself.
bool valid_elev(int32_t v) { return v > TDB_ELEV_INVALID; }

// ---- stored records ----

void put_band(uint8_t* b, const tdb_tile_hdr& h, uint32_t layer) {
  // The same layout that tdb_parse_band reads, so a cached band goes through the same parser as
  // one from the database. The block sizes stored here are already halved by tdb_find_tile.
  const uint32_t f[] = {static_cast<uint32_t>(h.south), static_cast<uint32_t>(h.west), static_cast<uint32_t>(h.north),
                        static_cast<uint32_t>(h.east),  h.blk_h,  h.blk_w,  h.spc_lat,  h.spc_lon,  h.blk_tbl};
  for (uint32_t i = 0; i < 9; ++i) utl_put_le32(b + 4 * i, f[i]);
  utl_put_le16(b + 36, h.rows);
  utl_put_le16(b + 38, h.cols);
  utl_put_le32(b + BAND_LAYER_SLOT, layer);
}

void put_point(uint8_t* b, const tdb_elev_pt& p) {
  // Clearing first gives byte 13, which no field uses, a fixed value. The offsets must stay in
  // step with get_point.
  memset(b, 0, 20);
  utl_put_le16(b, static_cast<uint16_t>(p.elev));
  utl_put_le16(b + 2, static_cast<uint16_t>(p.col));
  utl_put_le32(b + 4, static_cast<uint32_t>(p.lat));
  utl_put_le32(b + 8, static_cast<uint32_t>(p.lon));
  b[12] = p.quad;
  utl_put_le16(b + 14, static_cast<uint16_t>(p.row));
  utl_put_le32(b + 16, p.blk_ofst);
}

void get_point(const uint8_t* b, tdb_elev_pt* p) {
  p->elev = static_cast<int16_t>(utl_get_le16(b));
  p->col = static_cast<int16_t>(utl_get_le16(b + 2));
  p->lat = static_cast<int32_t>(utl_get_le32(b + 4));
  p->lon = static_cast<int32_t>(utl_get_le32(b + 8));
  p->quad = b[12];
  p->row = static_cast<int16_t>(utl_get_le16(b + 14));
  p->blk_ofst = utl_get_le32(b + 16);
}

// Zeroing also sets the layer slot to 0, and tdb_find_tile never takes layer 0 from the cache.
void empty_band_cache() { memset(st().band_cache, 0, sizeof st().band_cache); }

void empty_quad_rect() {
  tdb_state_rec& s = st();
  s.quad_south = EMPTY_SOUTH;
  s.quad_west = EMPTY_WEST;
  s.quad_north = -EMPTY_SOUTH;
  s.quad_east = -EMPTY_WEST;
}

// Forgets the decoded quadrant as well: a failed decode may have overwritten part of its grid.
void forget_point() {
  // The rectangle must go together with the record: if it stayed, the next query inside it would
  // take its block from last_blk instead of reading it.
  empty_quad_rect();
  memset(st().last_point, 0, sizeof st().last_point);
  memset(st().last_blk, 0, sizeof st().last_blk);
}

// Checked on the header after halving, where band_sound sees the stored one. A stored block height
// of 1 with spacing 1 is sound but halves to 0 and is turned down here, as is the zeroed header
// that stands for a damaged band.
bool band_usable(const tdb_tile_hdr& h) {
  return h.blk_h && h.blk_w && h.spc_lat && h.spc_lon && h.rows >= 2 && h.cols >= 2;
}

// A band as the writer makes it (its stored header, blocks not yet halved): 2 to 120 sample rows
// and columns a block, an even number of each (a quadrant holds half of them), and blocks of at
// most 2^30 units that are whole multiples of their sample spacing. Sampling any other band could
// index past the quadrant grid, or its quadrant's rectangle wrap around the circle: it is not used.
bool band_sound(const tdb_tile_hdr& h) {
  constexpr uint32_t MAX_SAMPLES = 2 * TDB_QUAD_DIM, MAX_BLK = 1u << 30;
  // 120 rows a block give 60 a quadrant, the full side of the quadrant grid.
  const bool samples = h.rows >= 2 && h.rows <= MAX_SAMPLES && h.rows % 2 == 0 && h.cols >= 2 &&
                       h.cols <= MAX_SAMPLES && h.cols % 2 == 0;
  const bool blocks = h.spc_lat && h.spc_lon && h.blk_h && h.blk_w && h.blk_h <= MAX_BLK && h.blk_w <= MAX_BLK &&
                      h.blk_h % h.spc_lat == 0 && h.blk_w % h.spc_lon == 0;
  return samples && blocks;
}

// South and west edges belong to the band, north and east do not, so a point on the border of two
// adjoining bands has one owner.
bool inside_band(const tdb_tile_hdr& h, int32_t lat, int32_t lon) {
  return h.south <= lat && lat < h.north && h.west <= lon && lon < h.east;
}

// raw28, if given, receives the undecoded bytes, which TDB_get_elev_point compares to tell whether
// its decoded grid still fits. On failure neither output is written.
uint32_t read_blk(uint32_t ofst, tdb_blk_rec* blk, uint8_t* raw28) {
  uint8_t b[TDB_BLK_REC_SIZE];
  const uint32_t r = tdb_read_db(TDB_TERRAIN, b, sizeof b, ofst);
  if (r != 0) return r;
  tdb_parse_blk(b, blk);
  if (raw28) memcpy(raw28, b, sizeof b);
  return 0;
}

// Offset of the block record of a point in its band (0 for a band without block sizes).
uint32_t blk_offset(const tdb_tile_hdr& h, int32_t lat, int32_t lon) {
  if (h.blk_h == 0 || h.blk_w == 0) return 0;
  // The header holds quadrant sizes, so doubling gives back the whole block that the table is
  // indexed by. 64 bits keep the doubling from overflowing.
  const int64_t bh = 2 * static_cast<int64_t>(h.blk_h), bw = 2 * static_cast<int64_t>(h.blk_w);
  const int64_t slat = tdb_snap(lat, static_cast<uint32_t>(bh)), slon = tdb_snap(lon, static_cast<uint32_t>(bw));
  // Blocks are numbered eastward, then northward, from the band's south-west corner, which relies
  // on the band edges being multiples of the block size. With blocks of 100, south -200, west 0
  // and east 400, the point (30, 150) snaps to (0, 100): row 0 - (-2) = 2, column 1, 4 blocks a
  // row, so record 9 of the table.
  const uint32_t row = static_cast<uint16_t>(slat / bh - h.south / bh);
  const uint32_t col = static_cast<uint16_t>(slon / bw - h.west / bw);
  const uint32_t per_row = static_cast<uint32_t>(h.east / bw - h.west / bw);
  return h.blk_tbl + TDB_BLK_REC_SIZE * (row * per_row + col);
}

// Gives the index used for quad_max and quad_len: 0 south-west, 1 south-east, 2 north-west, 3
// north-east. With a halved height of 50, latitude 170 snaps to 100 and lies 70 above it, so it is
// in the northern half and sets bit 2.
uint8_t quadrant_of(const tdb_tile_hdr& h, int32_t lat, int32_t lon) {
  const int32_t lat0 = tdb_snap(lat, 2 * h.blk_h), lon0 = tdb_snap(lon, 2 * h.blk_w);
  const int64_t dlat = static_cast<int64_t>(lat) - lat0;
  int64_t dlon = tdb_lon_diff(lon, lon0);
  uint8_t q = 0;
  if ((dlat < 0 ? -dlat : dlat) >= h.blk_h) q |= 2;
  if ((dlon < 0 ? -dlon : dlon) >= h.blk_w) q |= 1;
  return q;
}

// Both tests are needed: a block may have data while one of its quadrants has no valid maximum.
bool quad_has_data(const tdb_blk_rec& blk, uint8_t q) {
  return blk.data_ofst != TDB_NO_DATA_OFST && valid_elev(blk.quad_max[q]);
}

// Fills a quadrant without data with invalid samples and reports its rows in batches.
uint32_t fill_missing(int16_t* buf, uint32_t capacity, tdb_row_sink sink, uint32_t user, uint32_t rows, uint32_t cols,
                      tdb_elev_pt* res) {
  // Only whole rows go into a batch. A capacity of 200 with 60 columns gives 3 rows, so 8 rows are
  // reported as 3, 3 and 2. A buffer shorter than one row is an error.
  const uint32_t per = cols ? capacity / cols : 0;
  if (per == 0) return TDB_ERR_CAPACITY;
  const uint32_t n = per * cols < QUAD_SAMPLES ? per * cols : QUAD_SAMPLES;
  // Filled once and reported for each batch, since all rows are alike; a sink that writes into the
  // buffer would change the later batches.
  for (uint32_t i = 0; i < n && i < capacity; ++i) buf[i] = TDB_ELEV_INVALID;
  for (uint32_t done = 0; done < rows;) {
    const uint32_t batch = rows - done < per ? rows - done : per;
    done += batch;
    if (res) res->row = static_cast<int16_t>(done - 3);
    if (sink) sink(batch, cols, res, user);
  }
  return 0;
}

// n must be at least 1, because n - 1 would wrap for 0. Callers ensure this by checking the row
// and column counts first.
uint32_t clamp_idx(int64_t v, uint32_t n) {
  if (v < 0) return 0;
  return v >= n ? n - 1 : static_cast<uint32_t>(v);
}

// Sample of a point in a decoded grid whose south-west sample lies at (lat0, lon0).
int16_t grid_sample(const int16_t* grid, uint32_t rows, uint32_t cols, int32_t lat, int32_t lon, int32_t lat0,
                    int32_t lon0, uint32_t spc_lat, uint32_t spc_lon, int16_t* row_out = nullptr,
                    int16_t* col_out = nullptr) {
  // Rows run northward from lat0, one spacing each: lat0 1000, spacing 50 and latitude 1170 give
  // 170 / 50 = row 3. Points past an edge take the border sample. Spacings must not be zero.
  const uint32_t r = clamp_idx((static_cast<int64_t>(lat) - lat0) / spc_lat, rows);
  // The cast keeps the division signed; an int32_t divided by a uint32_t would turn a small
  // negative difference into a huge index, clamped to the wrong edge.
  const uint32_t c = clamp_idx(tdb_lon_diff(lon, lon0) / static_cast<int64_t>(spc_lon), cols);
  if (row_out) *row_out = static_cast<int16_t>(r);
  if (col_out) *col_out = static_cast<int16_t>(c);
  return grid[r * cols + c];
}

// Just under half a spacing, so that two opposite corners are less than one spacing apart and
// touch at most two rows or columns: spacing 50 gives 24, a span of 48. Spacings below 4 give 0,
// and all corners fall on the point itself.
int32_t corner_offset(uint32_t spacing) {
  const int64_t d = static_cast<int64_t>(spacing / 2) - 1;
  return d < 0 ? 0 : static_cast<int32_t>(d);
}

// The sample under one corner for the four-corner maximum: its band searched again when the
// corner lies outside the current one; false when no band covers it.
bool tdb_corner(tdb_tile_hdr* h, int32_t lat, int32_t lon, int16_t* out) {
  *out = TDB_ELEV_INVALID;
  // The header is replaced in place, so the next corner starts from the band found here.
  if (!inside_band(*h, lat, lon) && tdb_find_tile(1, lat, lon, h) != 0) return false;
  if (!band_usable(*h)) return false;
  tdb_blk_rec blk;
  // A block that cannot be read, has no data or fails to decode yields an invalid sample but still
  // true, so the other corners can supply the maximum. False makes the caller give up altogether.
  if (read_blk(blk_offset(*h, lat, lon), &blk, nullptr) != 0) return true;
  const uint8_t q = quadrant_of(*h, lat, lon);
  if (!quad_has_data(blk, q)) return true;
  // A local grid, because decoding into g_quad_grid would leave the cached point describing a
  // quadrant that is no longer there.
  int16_t grid[QUAD_SAMPLES];
  if (tdb_decode_blk(q, grid, QUAD_SAMPLES, no_rows, 0, h, &blk, nullptr, nullptr) != 0) return true;
  // Snapping to the halved block size gives the quadrant's south-west corner, the origin of the
  // decoded grid.
  const int32_t qs = tdb_snap(lat, h->blk_h), qw = tdb_snap(lon, h->blk_w);
  *out = grid_sample(grid, h->rows / 2u, h->cols / 2u, lat, lon, qs, qw, h->spc_lat, h->spc_lon);
  return true;
}

// Cuts at six characters and pads shorter keys with zeros, without a terminator: "ABCD" becomes
// the four letters and two zero bytes. A null key gives six zeros.
void key6(const char* key, uint8_t* out) {
  memset(out, 0, KEY_LEN);
  if (key) memcpy(out, key, strnlen(key, KEY_LEN));
}

// A zero first byte means an empty cache, so an empty key never matches and is looked up each
// time.
bool apt_cached(const uint8_t* k) { return st().apt_key[0] != 0 && memcmp(st().apt_key, k, KEY_LEN) == 0; }

void forget_apt() { memset(st().apt_key, 0, sizeof st().apt_key); }

}  // namespace

// ---- record parsers ----

void tdb_parse_band(const uint8_t* b, tdb_tile_hdr* out) {
  out->south = static_cast<int32_t>(utl_get_le32(b));
  out->west = static_cast<int32_t>(utl_get_le32(b + 4));
  out->north = static_cast<int32_t>(utl_get_le32(b + 8));
  out->east = static_cast<int32_t>(utl_get_le32(b + 12));
  // Whole-block sizes when the bytes come from the database, quadrant sizes when they come from
  // the band cache. Likewise the last word is the layer number in a cached header.
  out->blk_h = utl_get_le32(b + 16);
  out->blk_w = utl_get_le32(b + 20);
  out->spc_lat = utl_get_le32(b + 24);
  out->spc_lon = utl_get_le32(b + 28);
  out->blk_tbl = utl_get_le32(b + 32);
  out->rows = utl_get_le16(b + 36);
  out->cols = utl_get_le16(b + 38);
  out->spare = utl_get_le32(b + 40);
}

void tdb_parse_blk(const uint8_t* b, tdb_blk_rec* out) {
  out->total_len = utl_get_le16(b);
  out->near = utl_get_le16(b + 2);
  out->spare = utl_get_le16(b + 4);
  out->user = utl_get_le16(b + 6);
  // Indexed by the quadrant number of quadrant_of; the values still contain the terrain bias.
  for (uint32_t q = 0; q < 4; ++q) out->quad_max[q] = static_cast<int16_t>(utl_get_le16(b + 8 + 2 * q));
  out->data_ofst = utl_get_le32(b + 16);
  for (uint32_t q = 0; q < 4; ++q) out->quad_len[q] = utl_get_le16(b + 20 + 2 * q);
}

void tdb_parse_apt(const uint8_t* b, tdb_apt_rec* out) {
  memcpy(out->key, b, KEY_LEN);
  out->spare = utl_get_le16(b + 6);
  out->south = static_cast<int32_t>(utl_get_le32(b + 8));
  out->west = static_cast<int32_t>(utl_get_le32(b + 12));
  out->north = static_cast<int32_t>(utl_get_le32(b + 16));
  out->east = static_cast<int32_t>(utl_get_le32(b + 20));
  out->spc_lat = utl_get_le32(b + 24);
  out->spc_lon = utl_get_le32(b + 28);
  out->data_ofst = utl_get_le32(b + 32);
  out->len = utl_get_le16(b + 36);
  out->rows = utl_get_le16(b + 38);
  out->cols = utl_get_le16(b + 40);
  out->near = utl_get_le16(b + 42);
  out->max_elev = static_cast<int16_t>(utl_get_le16(b + 44));
  out->user = utl_get_le16(b + 46);
}

// ---- headers ----

uint32_t TDB_read_tdb_num_layers(uint16_t* count) {
  uint8_t b[2];
  const uint32_t r = tdb_read_db(TDB_TERRAIN, b, sizeof b, NUM_LAYERS_OFST);
  if (count) *count = utl_get_le16(b);
  return r;
}

uint32_t TDB_read_tdb_layer(uint32_t layer, uint8_t* out28) {
  // Computed in 64 bits so that a large layer number is caught below instead of wrapping to a
  // valid offset. Layers count from 1: with 28-byte headers layer 1 is at 156, right behind the
  // two-byte layer count at 154.
  const uint64_t at = LAYER_BASE + static_cast<uint64_t>(TDB_LAYER_HDR_SIZE) * layer;
  if (!out28) return TDB_ERR_READ;
  if (at > UINT32_MAX) {
    memset(out28, 0, TDB_LAYER_HDR_SIZE);
    return TDB_ERR_READ;
  }
  return tdb_read_db(TDB_TERRAIN, out28, TDB_LAYER_HDR_SIZE, static_cast<uint32_t>(at));
}

// Returns the header bytes as stored, so the block sizes are whole blocks, unlike the halved ones
// from tdb_find_tile. The output is cleared before the first read, and a band number at or past
// the layer's count gives TDB_ERR_NO_GRID.
uint32_t TDB_read_tdb_band_info(uint32_t layer, uint32_t band, uint8_t* out44) {
  uint8_t lh[TDB_LAYER_HDR_SIZE];
  if (!out44) return TDB_ERR_READ;
  memset(out44, 0, TDB_BAND_HDR_SIZE);
  uint32_t r = TDB_read_tdb_layer(layer, lh);
  if (r != 0) return r;
  if (band >= utl_get_le32(lh + LAYER_COUNT)) return TDB_ERR_NO_GRID;
  const uint64_t at = utl_get_le32(lh + LAYER_TBL) + static_cast<uint64_t>(TDB_BAND_HDR_SIZE) * band;
  if (at > UINT32_MAX) return TDB_ERR_READ;
  return tdb_read_db(TDB_TERRAIN, out44, TDB_BAND_HDR_SIZE, static_cast<uint32_t>(at));
}

uint32_t TDB_read_adb_info(uint16_t* range, int32_t* resolution) {
  // Zeroed first, so both outputs are defined on failure; either pointer may be null.
  if (range) *range = 0;
  if (resolution) *resolution = 0;
  uint8_t b[6];
  const uint32_t r = tdb_read_db(TDB_APT_TERRAIN, b, sizeof b, APT_INFO_OFST);
  if (r != 0) return r;
  if (range) *range = utl_get_le16(b);
  if (resolution) *resolution = static_cast<int32_t>(utl_get_le32(b + 2));
  return 0;
}

// ---- terrain ----

uint32_t tdb_find_tile(uint32_t layer, int32_t lat, int32_t lon, tdb_tile_hdr* out) {
  // One band is cached, and a point inside it on the same layer needs no read at all. Otherwise
  // the layer's bands are searched in table order and the first one covering the latitude decides;
  // later bands are not tried, even when the longitude is outside it.
  tdb_state_rec& s = st();
  tdb_tile_hdr h;
  if (layer != 0 && utl_get_le32(s.band_cache + BAND_LAYER_SLOT) == layer) {
    tdb_parse_band(s.band_cache, &h);
    if (inside_band(h, lat, lon)) {
      *out = h;
      return 0;
    }
  }
  uint8_t lh[TDB_LAYER_HDR_SIZE];
  uint32_t r = layer == 0 ? static_cast<uint32_t>(TDB_ERR_NO_BAND) : TDB_read_tdb_layer(layer, lh);
  if (r != 0) {
    empty_band_cache();
    return r;
  }
  const uint32_t tbl = utl_get_le32(lh + LAYER_TBL), count = utl_get_le32(lh + LAYER_COUNT);
  for (uint32_t n = 0; n < count; ++n) {
    const uint64_t at = tbl + static_cast<uint64_t>(TDB_BAND_HDR_SIZE) * n;
    uint8_t b[TDB_BAND_HDR_SIZE];
    r = at > UINT32_MAX ? static_cast<uint32_t>(TDB_ERR_READ)
                        : tdb_read_db(TDB_TERRAIN, b, sizeof b, static_cast<uint32_t>(at));
    if (r != 0) {
      empty_band_cache();
      return r;
    }
    tdb_parse_band(b, &h);
    if (!(h.south <= lat && lat < h.north)) continue;
    if (!band_sound(h)) {
      // Nothing of a damaged band is used: callers see no band grid at all.
      empty_band_cache();
      *out = tdb_tile_hdr{};
      return TDB_ERR_NO_GRID;
    }
    // From here on blk_h and blk_w are the size of a quadrant. blk_offset and quadrant_of double
    // them again, so a header must pass this step exactly once.
    h.blk_h /= 2;
    h.blk_w /= 2;
    // TDB_ERR_NO_GRID here still comes with a filled header, which tdb_read_quadrant uses to size
    // its block of invalid samples. A damaged band gives the same code with a zeroed header, so
    // callers tell the two apart with band_usable.
    r = h.west <= lon && lon < h.east ? 0u : static_cast<uint32_t>(TDB_ERR_NO_GRID);
    put_band(s.band_cache, h, layer);
    *out = h;
    return r;
  }
  empty_band_cache();
  return TDB_ERR_NO_BAND;
}

uint32_t tdb_read_quadrant(uint32_t layer, int32_t lat, int32_t lon, int16_t* buf, uint32_t capacity,
                           tdb_row_sink sink, uint32_t user, tdb_elev_pt* res) {
  tdb_tile_hdr h;
  if (!buf) return TDB_ERR_CAPACITY;
  const uint32_t found = tdb_find_tile(layer, lat, lon, &h);
  // Any other error leaves h unset, so it must not be looked at past this point.
  if (found != 0 && found != TDB_ERR_NO_GRID) return found;
  if (!band_usable(h)) return TDB_ERR_NO_GRID;   // a damaged band: no grid to fill
  const uint32_t rows = h.rows / 2u, cols = h.cols / 2u;
  // East or west of the band there is no block to read, but the caller still gets a full quadrant
  // of invalid samples.
  if (found == TDB_ERR_NO_GRID) return fill_missing(buf, capacity, sink, user, rows, cols, res);
  const uint32_t ofst = blk_offset(h, lat, lon);
  tdb_blk_rec blk;
  const uint32_t r = read_blk(ofst, &blk, nullptr);
  if (r != 0) return r;
  const uint8_t q = quadrant_of(h, lat, lon);
  // Set before the data test, so a quadrant without data also reports its position and block.
  if (res) {
    res->lat = tdb_snap(lat, h.blk_h);
    res->lon = tdb_snap(lon, h.blk_w);
    res->quad = q;
    res->blk_ofst = ofst;
  }
  if (!quad_has_data(blk, q)) return fill_missing(buf, capacity, sink, user, rows, cols, res);
  return tdb_decode_blk(q, buf, capacity, sink, user, &h, &blk, nullptr, res);
}

uint32_t tdb_quad_max_elev(uint32_t layer, int32_t lat, int32_t lon, int16_t* out) {
  *out = TDB_ELEV_INVALID;
  tdb_tile_hdr h;
  uint32_t r = tdb_find_tile(layer, lat, lon, &h);
  if (r != 0) return r;
  tdb_blk_rec blk;
  r = read_blk(blk_offset(h, lat, lon), &blk, nullptr);
  if (r != 0) return r;
  const uint8_t q = quadrant_of(h, lat, lon);
  // Validity is tested on the stored value, since subtracting the bias first would shift the
  // marker: a stored 1500 with bias 500 gives 1000.
  if (quad_has_data(blk, q)) *out = static_cast<int16_t>(blk.quad_max[q] - st().terr_bias);
  return 0;
}

// Works on two levels: the quadrant rectangle decides whether the block record must be read, and
// the record with its quadrant number decides whether the grid must be decoded. Repeated queries
// within one quadrant only index g_quad_grid.
int16_t TDB_get_elev_point(int32_t lat_semi, int32_t lon_semi, tdb_elev_pt* out) {
  tdb_elev_pt local;
  tdb_elev_pt* res = out ? out : &local;
  res->elev = TDB_ELEV_INVALID;
  const int32_t lat = tdb_semi_to_tdb(lat_semi), lon = tdb_semi_to_tdb(lon_semi);
  tdb_tile_hdr h;
  if (tdb_find_tile(1, lat, lon, &h) != 0 || !band_usable(h)) return TDB_ELEV_INVALID;
  tdb_state_rec& s = st();
  const bool in_rect = s.quad_south <= lat && lat < s.quad_north && tdb_lon_diff(lon, s.quad_west) >= 0 &&
                       tdb_lon_diff(lon, s.quad_east) < 0;
  tdb_elev_pt cached;
  get_point(s.last_point, &cached);
  tdb_blk_rec blk;
  uint8_t blk_raw[TDB_BLK_REC_SIZE];
  uint32_t ofst;
  if (!in_rect) {
    // The rectangle moves before the block is read, so each failure below has to call
    // forget_point; otherwise the new rectangle would vouch for the old block.
    s.quad_south = tdb_snap(lat, h.blk_h);
    s.quad_west = tdb_snap(lon, h.blk_w);
    s.quad_north = static_cast<int32_t>(s.quad_south + static_cast<int64_t>(h.blk_h));
    s.quad_east = tdb_lon_add(s.quad_west, static_cast<int32_t>(h.blk_w));
    ofst = blk_offset(h, lat, lon);
    if (read_blk(ofst, &blk, blk_raw) != 0) {
      forget_point();
      return TDB_ELEV_INVALID;
    }
  } else {
    ofst = cached.blk_ofst;
    // Inside the rectangle the saved record stands in for a read, so the comparison below finds
    // the bytes equal.
    memcpy(blk_raw, s.last_blk, sizeof blk_raw);
    tdb_parse_blk(blk_raw, &blk);
  }
  const uint8_t q = quadrant_of(h, lat, lon);
  const uint32_t rows = h.rows / 2u, cols = h.cols / 2u;
  tdb_elev_pt pt = cached;
  // The grid is reused only if quadrant, block offset and record bytes all agree. Moving to a
  // neighbouring quadrant of one block changes q alone and still needs a new decode.
  if (q != cached.quad || ofst != cached.blk_ofst || memcmp(blk_raw, s.last_blk, sizeof blk_raw) != 0) {
    pt = tdb_elev_pt{};
    uint32_t r = 0;
    if (quad_has_data(blk, q)) {
      r = tdb_decode_blk(q, g_quad_grid, QUAD_SAMPLES, no_rows, 0, &h, &blk, nullptr, &pt);
    } else {
      // Missing data is cached like a decoded grid. With at most 60 columns the full buffer holds
      // at least 60 rows, so a single batch fills the whole quadrant.
      r = fill_missing(g_quad_grid, QUAD_SAMPLES, no_rows, 0, rows, cols, &pt);
    }
    if (r != 0) {
      forget_point();
      return TDB_ELEV_INVALID;
    }
    // Written after the decode, which gets pt as its result record, so that the values saved are
    // the ones the next query compares and uses as the grid origin.
    pt.lat = s.quad_south;
    pt.lon = s.quad_west;
    pt.quad = q;
    pt.blk_ofst = ofst;
    memcpy(s.last_blk, blk_raw, sizeof blk_raw);
    put_point(s.last_point, pt);
  }
  // Elevation, row and column are worked out anew on each call; the saved record keeps the
  // decoder's values, not those of this point.
  pt.elev = grid_sample(g_quad_grid, rows, cols, lat, lon, pt.lat, pt.lon, h.spc_lat, h.spc_lon, &pt.row, &pt.col);
  *res = pt;
  return pt.elev;
}

int16_t TDB_get_tdb_elev(int32_t lat_semi, int32_t lon_semi) {
  const int32_t lat = tdb_semi_to_tdb(lat_semi), lon = tdb_semi_to_tdb(lon_semi);
  tdb_tile_hdr h;
  if (tdb_find_tile(1, lat, lon, &h) != 0 || !band_usable(h)) return TDB_ELEV_INVALID;
  // Taken once from the band of the centre point, even if a corner later switches h to another
  // band. Latitude 1010 with spacing 50 gives corners at 986 and 1034.
  const int32_t dlat = corner_offset(h.spc_lat), dlon = corner_offset(h.spc_lon);
  int16_t best = TDB_ELEV_INVALID;
  for (int32_t sy : {-1, 1}) {
    for (int32_t sx : {-1, 1}) {
      const int64_t clat = static_cast<int64_t>(lat) + sy * dlat;
      // Latitude does not wrap, so a corner beyond a pole makes the whole result invalid, while
      // longitude goes around through tdb_lon_add.
      if (clat < -TDB_LAT_MAX || clat > TDB_LAT_MAX) return TDB_ELEV_INVALID;
      int16_t v;
      if (!tdb_corner(&h, static_cast<int32_t>(clat), tdb_lon_add(lon, sx * dlon), &v)) return TDB_ELEV_INVALID;
      if (v > best) best = v;
    }
  }
  return best;
}

// ---- airport terrain ----

uint32_t tdb_find_apt(const char* key, tdb_apt_rec* out) {
  uint8_t k[KEY_LEN];
  key6(key, k);
  uint8_t b[TDB_APT_REC_SIZE];
  uint32_t r = tdb_read_db(TDB_APT_TERRAIN, b, 2, APT_COUNT_OFST);
  if (r != 0) {
    memset(out, 0, sizeof *out);
    return r;
  }
  // The count is signed here so that an empty table gives hi = -1 and skips the loop. With 5
  // records the first probe is 2, and a larger key goes on with 3.
  int32_t lo = 0, hi = static_cast<int32_t>(utl_get_le16(b)) - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    r = tdb_read_db(TDB_APT_TERRAIN, b, sizeof b, APT_TBL + TDB_APT_REC_SIZE * static_cast<uint32_t>(mid));
    if (r != 0) {
      memset(out, 0, sizeof *out);
      return r;
    }
    // The key is the first field of the record, so it can be compared before parsing.
    const int c = memcmp(k, b, KEY_LEN);
    if (c == 0) {
      tdb_parse_apt(b, out);
      return 0;
    }
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  memset(out, 0, sizeof *out);
  return TDB_ERR_NO_APT;
}

uint32_t tdb_get_apt_info(const char* key, tdb_apt_info* out) {
  tdb_apt_rec a;
  memset(out, 0, sizeof *out);
  const uint32_t r = tdb_find_apt(key, &a);
  if (r != 0) return r;
  if (a.spc_lat == 0 || a.spc_lon == 0) return TDB_ERR_APT_SPACING;
  out->spc_lat = a.spc_lat;
  out->spc_lon = a.spc_lon;
  // The bias comes off valid heights only; an invalid one stays exactly TDB_ELEV_INVALID so that
  // callers can recognise it.
  out->max_elev = valid_elev(a.max_elev) ? static_cast<int16_t>(a.max_elev - st().apt_bias) : int16_t{TDB_ELEV_INVALID};
  out->north = a.north;
  out->east = a.east;
  out->south = a.south;
  out->west = a.west;
  return 0;
}

uint32_t tdb_read_apt_grid(const char* key, int32_t lat, int32_t lon, int16_t* buf, uint32_t capacity,
                           tdb_row_sink sink, uint32_t user) {
  if (!buf || capacity < TDB_GRID_MAX) return TDB_ERR_CAPACITY;
  tdb_apt_rec a;
  const uint32_t r = tdb_find_apt(key, &a);
  if (r != 0) return r;
  // All four edges count as inside, unlike the half-open terrain bands. The point only has to lie
  // in the airport's extent; it does not select a part of the grid.
  if (!(a.south <= lat && lat <= a.north && tdb_lon_diff(lon, a.west) >= 0 && tdb_lon_diff(lon, a.east) <= 0)) {
    return TDB_ERR_APT_EXTENT;
  }
  if (a.data_ofst == TDB_NO_DATA_OFST) return TDB_ERR_NO_GRID;
  tdb_elev_pt res{};
  // TDB_QUAD_APT goes with the airport record, so the band and block arguments are null.
  return tdb_decode_blk(TDB_QUAD_APT, buf, capacity, sink, user, nullptr, nullptr, &a, &res);
}

int16_t TDB_get_adb_elev(const char* key, int32_t lat_semi, int32_t lon_semi) {
  const int32_t lat = tdb_semi_to_tdb(lat_semi), lon = tdb_semi_to_tdb(lon_semi);
  uint8_t k[KEY_LEN];
  key6(key, k);
  const bool fresh = !apt_cached(k);
  tdb_apt_rec a;
  if (fresh) {
    // The key is dropped before the lookup and decode, so a failure in either leaves no key
    // vouching for a partly overwritten grid.
    forget_apt();
    if (tdb_find_apt(key, &a) != 0) return TDB_ELEV_INVALID;
  } else {
    a = g_apt_rec;
  }
  // Any failure empties the cached key, so that the next query looks the airport up again. The
  // cache holds 80 x 80 samples: larger grids are refused like other out-of-range parameters.
  if (!(a.south <= lat && lat <= a.north && a.west <= lon && lon <= a.east) || a.spc_lat == 0 || a.spc_lon == 0 ||
      a.rows == 0 || a.cols == 0 || a.rows > TDB_APT_DIM || a.cols > TDB_APT_DIM || a.data_ofst == TDB_NO_DATA_OFST) {
    forget_apt();
    return TDB_ELEV_INVALID;
  }
  if (fresh) {
    tdb_elev_pt res{};
    if (tdb_decode_blk(TDB_QUAD_APT, g_apt_grid, APT_SAMPLES, no_rows, 0, nullptr, nullptr, &a, &res) != 0) {
      return TDB_ELEV_INVALID;
    }
    g_apt_rec = a;
    // Stored last, once grid and record both belong to this airport, because the key alone marks
    // the cache as filled.
    memcpy(st().apt_key, k, KEY_LEN);
  }
  const int32_t dlat = corner_offset(a.spc_lat), dlon = corner_offset(a.spc_lon);
  int16_t best = TDB_ELEV_INVALID;
  for (int32_t sy : {-1, 1}) {
    for (int32_t sx : {-1, 1}) {
      const int32_t clat = static_cast<int32_t>(static_cast<int64_t>(lat) + sy * dlat);
      // Corners outside the airport grid need no test of their own: grid_sample clamps them to the
      // border row or column.
      const int16_t v = grid_sample(g_apt_grid, a.rows, a.cols, clat, tdb_lon_add(lon, sx * dlon), a.south, a.west,
                                    a.spc_lat, a.spc_lon);
      if (v > best) best = v;
    }
  }
  // Still TDB_ELEV_INVALID if none of the four samples is valid.
  return best;
}
