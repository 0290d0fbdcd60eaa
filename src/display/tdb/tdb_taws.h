// The terrain, obstacle and airport-terrain databases of the data card: their records, the
// elevation and obstacle queries and the decoder of the compressed elevation grids. Positions
// of the queries named TDB_* are semicircles; the others take database units (1073736000 to
// 180 degrees). Elevations are signed metres, TDB_ELEV_INVALID where there is no data.
#pragma once
#include <cstdint>

enum : int32_t {
  TDB_ELEV_INVALID = -32767,
  TDB_LAT_MAX = 536868000,     // 90 degrees
  TDB_LON_HALF = 1073736000,   // 180 degrees
  TDB_LON_CIRCLE = 2147472000,
};

// Status values of the queries.
enum : uint32_t {
  TDB_OK = 0,
  TDB_ERR_READ = 1,
  TDB_ERR_OBST_HDR = 4,
  TDB_ERR_APT_SPACING = 5,
  TDB_ERR_NO_BAND = 8,
  TDB_ERR_NO_APT = 10,
  TDB_ERR_DEC_PARAM = 11,
  TDB_ERR_APT_OUTSIDE = 12,
  TDB_ERR_NO_GRID = 13,   // band misses the longitude, band number out of range, no airport grid
  TDB_ERR_STREAM_END = 14,
  TDB_ERR_CAPACITY = 15,
  TDB_ERR_APT_EXTENT = 16,
  TDB_ERR_OBST_CELL = 17,
};

enum : uint32_t {
  TDB_QUAD_DIM = 60,        // decoded quadrants are held in 60 x 60 grids
  TDB_APT_DIM = 80,         // decoded airport grids are held in 80 x 80 grids
  TDB_GRID_MAX = 120,       // rows and columns a stream may have
  TDB_NEAR_MAX = 30,
  TDB_QUAD_APT = 255,       // quadrant number of an airport grid
  TDB_OBST_CELL_MAX = 1280,
  TDB_OBST_CLASS_ALL = 9,
  TDB_LAYER_HDR_SIZE = 28,
  TDB_BAND_HDR_SIZE = 44,
  TDB_BLK_REC_SIZE = 28,
  TDB_APT_REC_SIZE = 48,
  TDB_OBST_REC_SIZE = 12,
  TDB_OBST_CELL_SIZE = 10,
  TDB_NO_DATA_OFST = 0xFFFFFFFFu,
};

// A band header; in memory once loaded for use the block height and width hold the quadrant size.
struct tdb_tile_hdr {
  int32_t south, west, north, east;
  uint32_t blk_h, blk_w;       // quadrant size once loaded
  uint32_t spc_lat, spc_lon;
  uint32_t blk_tbl;
  uint16_t rows, cols;          // sample rows and columns of a block
  uint32_t spare;
};

struct tdb_blk_rec {
  uint16_t total_len;
  uint16_t near;
  uint16_t spare;
  uint16_t user;
  int16_t quad_max[4];
  uint32_t data_ofst;
  uint16_t quad_len[4];         // [3] is not read
};

struct tdb_apt_rec {
  uint8_t key[6];
  uint16_t spare;
  int32_t south, west, north, east;
  uint32_t spc_lat, spc_lon;
  uint32_t data_ofst;
  uint16_t len, rows, cols, near;
  int16_t max_elev;
  uint16_t user;
};

struct tdb_elev_pt {
  int16_t elev;
  int16_t col;
  int32_t lat, lon;             // south-west corner of the quadrant
  uint8_t quad;
  int16_t row;
  uint32_t blk_ofst;
};

struct __attribute__((packed)) tdb_obst_out {
  int32_t lat, lon;
  int16_t top;                  // metres above sea level
  int16_t agl;                  // metres above ground
  uint16_t lighted;
};
static_assert(sizeof(tdb_obst_out) == 14, "obstacle result");

struct tdb_apt_info {
  uint32_t spc_lat, spc_lon;
  int16_t max_elev;
  int32_t north, east, south, west;
};

// The look-ahead's request: the path from A (the aircraft) to B with the floor altitudes at both
// ends (metres), the track (radians), the obstacle ranges (metres), the corridor's half-width
// vector and the metres per radian east and north at the aircraft.
struct tdb_taws_req {
  int32_t a_lat, a_lon;
  float a_alt;
  int32_t b_lat, b_lon;
  float b_alt;
  float trk;
  float rng_ahead, rng_aside;
  int32_t off_lat, off_lon;
  float east_scale, north_scale;
};

// The airport whose terrain grid the look-ahead reads (id 0x3FFFF: the terrain database).
struct tdb_taws_apt_ref {
  uint32_t id;
  char key[8];
  uint32_t unused;
  int32_t lat, lon;
};

enum : uint32_t {
  TDB_TAWS_HITS = 18,
  TDB_TAWS_NO_APT = 0x3FFFF,
};

struct __attribute__((packed)) tdb_taws_hit {
  int32_t lat, lon;
  int16_t elev;
};
struct __attribute__((packed)) tdb_taws_hits {
  uint16_t count;
  tdb_taws_hit hit[TDB_TAWS_HITS];
};
static_assert(sizeof(tdb_taws_hit) == 10 && sizeof(tdb_taws_hits) == 182, "hit lists");

// The sink of decoded rows: rows in this batch, columns per row, the result record, user word.
using tdb_row_sink = void (*)(uint32_t rows, uint32_t cols, tdb_elev_pt* res, uint32_t user);
// The sink of obstacle batches: the records in the output buffer, user word.
using tdb_obst_sink = void (*)(uint32_t count, uint32_t user);

// Record parsers of the stored little-endian layouts.
void tdb_parse_band(const uint8_t* b, tdb_tile_hdr* out);
void tdb_parse_blk(const uint8_t* b, tdb_blk_rec* out);
void tdb_parse_apt(const uint8_t* b, tdb_apt_rec* out);

// Decodes a terrain quadrant (quad 0..3 with band and blk) or an airport grid (quad 255 with apt)
// into buf through sink: 0, 11 parameters out of range, 14 bad end of stream, or the reader's
// status.
uint32_t tdb_decode_blk(uint8_t quad, int16_t* buf, uint32_t capacity, tdb_row_sink sink, uint32_t user,
                        const tdb_tile_hdr* band, const tdb_blk_rec* blk, const tdb_apt_rec* apt,
                        tdb_elev_pt* res);

// Coordinate helpers.
int32_t tdb_semi_to_tdb(int32_t semi);
int32_t tdb_lon_add(int32_t a, int32_t b);
int32_t tdb_lon_diff(int32_t a, int32_t b);
int32_t tdb_snap(int32_t v, uint32_t spacing);
void tdb_snap_pt(int32_t* lat, int32_t* lon, uint32_t spc_lat, uint32_t spc_lon);

// Queries.
int16_t TDB_get_elev_point(int32_t lat, int32_t lon, tdb_elev_pt* out);
int16_t TDB_get_tdb_elev(int32_t lat, int32_t lon);
int16_t TDB_get_adb_elev(const char* key, int32_t lat, int32_t lon);
uint32_t TDB_read_tdb_num_layers(uint16_t* count);
uint32_t TDB_read_tdb_layer(uint32_t layer, uint8_t* out28);
uint32_t TDB_read_tdb_band_info(uint32_t layer, uint32_t band, uint8_t* out44);
uint32_t TDB_read_adb_info(uint16_t* range, int32_t* resolution);
uint32_t tdb_find_tile(uint32_t layer, int32_t lat, int32_t lon, tdb_tile_hdr* out);
uint32_t tdb_read_quadrant(uint32_t layer, int32_t lat, int32_t lon, int16_t* buf, uint32_t capacity,
                           tdb_row_sink sink, uint32_t user, tdb_elev_pt* res);
uint32_t tdb_quad_max_elev(uint32_t layer, int32_t lat, int32_t lon, int16_t* out);
uint32_t tdb_find_apt(const char* key, tdb_apt_rec* out);
uint32_t tdb_get_apt_info(const char* key, tdb_apt_info* out);
uint32_t tdb_read_apt_grid(const char* key, int32_t lat, int32_t lon, int16_t* buf, uint32_t capacity,
                           tdb_row_sink sink, uint32_t user);
uint32_t tdb_get_obstacles(uint32_t cls, float alt, int32_t sw_lat, int32_t sw_lon, int32_t ne_lat, int32_t ne_lon,
                           tdb_obst_out* out, uint32_t capacity, tdb_obst_sink sink, uint32_t user);
uint32_t tdb_elev_class(float alt, int16_t elev);

// The terrain cells and obstacles that rise into the sloping floor of the corridor from A to B,
// at most 18 of each; clearance lowers the floor altitude at A.
void tdb_taws_look_ahead(const tdb_taws_req* req, int16_t clearance, const tdb_taws_apt_ref* apt,
                         tdb_taws_hits* terr, tdb_taws_hits* obst);
