// The feature walk's state in a tile context and its building blocks: the type filters, the
// query and exclusion boxes with their tests on longitude arcs that may cross 180 degrees, the
// iteration words and the choice of the level for a resolution.
#pragma once
#include <cstdint>

struct mdb_tile_ctx;

struct mdb_type_filter {
  const uint16_t* types;
  uint16_t cnt;
  uint8_t mode;            // 1 keeps only the listed types, 0 drops them
  const uint32_t* masks;   // subtype masks per listed type, or none
};

struct mdb_box {
  int32_t north, east, south, west;
};

struct mdb_type_list {
  int16_t cnt;
  int16_t lvl_limit;
  uint8_t lvl;
  uint8_t valid;
  uint32_t masks[20];
  uint16_t types[20];
};

// Iteration word fields.
constexpr uint32_t MDB_ITER_SUB_SHIFT = 16, MDB_ITER_EXT = 0x8000, MDB_ITER_OBJ = 0x0FFF;

struct mdb_iter_state {
  uint8_t lvl;                         // level whose subdivisions are visited
  const mdb_type_filter* active;       // filter of the walk that runs
  mdb_type_filter filt[3];             // points, lines, areas
  mdb_box query;
  mdb_box excl;
  uint32_t word[3];                    // points, lines, areas
  mdb_type_list list[2];               // areas, lines
  uint16_t visited[9];                 // per level, the subdivision visited
};

enum { MDB_FILT_PNTS = 0, MDB_FILT_LINES = 1, MDB_FILT_AREAS = 2 };

// Initial values: lowest level, empty filters of mode 1, the whole world as query box and an
// exclusion box that holds nothing.
void mdb_iter_init(mdb_tile_ctx* ctx);
// Clears the level stack and the three iteration words.
void mdb_iter_reset(mdb_tile_ctx* ctx);
// Chooses the level for a wanted resolution; answers the chosen level's resolution.
uint8_t mdb_level_for_res(mdb_tile_ctx* ctx, uint8_t res);
// Whether a feature of a type and subtype passes a filter (none passes everything).
bool mdb_type_filter_pass(const mdb_type_filter* f, uint16_t type, uint8_t subtype);

// One step of the subdivision walk at level d: 0 with the next subdivision (loaded, meeting the
// query box and not wholly inside the exclusion box) in *s; 3 when the walk is over; 1 on a read
// error or a tree that points outside its level.
int32_t mdb_subdiv_walk(mdb_tile_ctx* ctx, uint32_t d, uint16_t* s);

bool mdb_box_meets(const mdb_box& a, const mdb_box& b);
// Whether a lies wholly inside b.
bool mdb_box_inside(const mdb_box& a, const mdb_box& b);
bool mdb_pnt_in_box(int32_t lat, int32_t lon, const mdb_box& b);
