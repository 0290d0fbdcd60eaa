// The communication centres (ARTCC areas) of the aviation database: their records (box, boundary
// start and offset, first frequency entry), the frequency lists, the boundaries as point deltas
// in grid units (arc and circle records passed over, so a boundary is its points alone), and the
// centre grid with its item list.
#include "adb_cell_grid.h"
#include "adb_map.h"
#include "adb_map_rd.h"
#include "adb_shape.h"

using namespace adb_map;

namespace {

// Reads the communication centres' records, frequency lists and boundaries, and passes the grid
// queries on to the shared cell-grid code with ACC_GRID. A boundary is read in two steps:
// adb_acc_get_start gives its first point and byte offset, then adb_acc_read_pts takes that offset
// and moves it on with each call. No state is kept between calls, so the caller holds the offset
// and the running position.
enum : uint32_t {
  SEC_ITEMS = 33, SEC_CENTRES = 35, SEC_FREQS = 39,
  REC_SIZE = 19, FREQ_SIZE = 6, ITEM_SIZE = 2,
  CODE_ARC2 = 2, CODE_ARC3 = 3, CODE_CIRCLE = 4,
};

bool rd_centre(uint32_t c, uint8_t* r) { return rd_rec(SEC_CENTRES, c, REC_SIZE, r); }
int32_t i16_at(const uint8_t* r, uint32_t at) { return static_cast<int16_t>(r[at] | r[at + 1] << 8); }
uint32_t u32_at(const uint8_t* r, uint32_t at) {
  return r[at] | r[at + 1] << 8 | r[at + 2] << 16 | uint32_t{r[at + 3]} << 24;
}
// The 16-bit field lacks the two lowest bits, which sit in bits 24 and 25 of the word at byte 14.
// A stored -100 with low bits 3 gives -397.
int32_t west_of(const uint8_t* r) { return i16_at(r, 0) * 4 + static_cast<int32_t>(u32_at(r, 14) >> 24 & 3); }
int32_t south_of(const uint8_t* r) { return i16_at(r, 2) * 2 + static_cast<int32_t>(u32_at(r, 14) >> 26 & 1); }

}  // namespace

extern "C" uint32_t adb_acc_get_id(uint32_t i) {
  uint8_t b[ITEM_SIZE];
  return rd_rec(SEC_ITEMS, i, ITEM_SIZE, b) ? uint32_t{b[0]} | uint32_t{b[1]} << 8 : ADB_MAP_NO_IDX;
}

extern "C" void adb_acc_get_start(uint32_t c, int32_t* lat, int32_t* lon, uint32_t* ofst) {
  uint8_t r[REC_SIZE];
  const bool ok = rd_centre(c, r);
  if (lat) *lat = ok ? south_of(r) : ADB_MAP_NO_GRID;
  // The start lies on the box's south edge, so only its longitude needs an offset from the west
  // edge.
  if (lon) *lon = ok ? west_of(r) + i16_at(r, 8) : ADB_MAP_NO_GRID;
  if (ofst) *ofst = ok ? u32_at(r, 14) & 0xFFFFFF : ADB_MAP_NO_OFST;
}

extern "C" void adb_acc_get_bounds(uint32_t c, int32_t* box) {
  if (!box) return;
  uint8_t r[REC_SIZE];
  if (!rd_centre(c, r)) {
    box[0] = box[1] = box[2] = box[3] = ADB_MAP_NO_GRID;
    return;
  }
  box[0] = south_of(r);
  box[1] = west_of(r);
  // North and east are stored without low bits, so they are multiples of 2 and 4.
  box[2] = i16_at(r, 6) * 2;
  box[3] = i16_at(r, 4) * 4;
}

extern "C" void adb_acc_get_freqs(uint32_t c, uint32_t* count, int32_t* first) {
  if (count) *count = 0;
  if (first) *first = -1;
  uint8_t r[REC_SIZE];
  if (!rd_centre(c, r)) return;
  const uint32_t f = (r[12] | r[13] << 8) & 0x3FFF;
  const uint32_t total = sec_count(SEC_FREQS);
  if (f >= total) return;
  // The list runs up to the entry without the more bit, and never past the table.
  uint32_t n = 0;
  // With f = 5 and the more bit set in entries 5 and 6 but not 7, n is 3. A failed read keeps the
  // entries counted so far.
  for (uint32_t i = f; i < total; ++i) {
    uint8_t e[FREQ_SIZE];
    if (!rd_rec(SEC_FREQS, i, FREQ_SIZE, e)) break;
    ++n;
    if (!(e[3] & 0x80)) break;
  }
  if (count) *count = n;
  if (first) *first = static_cast<int32_t>(f);
}

// Returns up to n deltas, not positions. If more is 1 the buffer filled before the last point, and
// a call with the updated offset continues there.
extern "C" void adb_acc_read_pts(uint32_t* ofst, uint32_t n, int32_t* lats, int32_t* lons, uint32_t* count,
                                 uint8_t* more) {
  if (count) *count = 0;
  if (more) *more = 0;
  if (!ofst || !lats || !lons || !count || !more) return;
  const shape_fmt f = shape_format(shape_kind::boundary);
  if (*ofst < f.sec.start) return;
  uint32_t at = *ofst;
  *more = 1;
  while (*count < n) {
    shape_elem e;
    if (!shape_read(f, at, &e)) {
      *more = 0;
      break;
    }
    at += e.size;
    // Escape elements use no output slot. An arc's or circle's data follows its element and must
    // be stepped over, or it would be read as points.
    if (e.esc) {
      if (e.code == CODE_ARC2 || e.code == CODE_ARC3) at += f.arc_size;
      if (e.code == CODE_CIRCLE) at += f.circle_size;
      continue;
    }
    lats[*count] = e.dlat;
    lons[*count] = e.dlon;
    ++*count;
    if (!e.more) {
      *more = 0;
      break;
    }
  }
  *ofst = at;
}

extern "C" void adb_acc_grid_find(int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count,
                                  uint32_t* first) {
  grid_find(ACC_GRID, lat, lon_w, lon_e, span, count, first);
}

extern "C" uint32_t adb_acc_grid_row(int32_t lat) { return grid_row(ACC_GRID, lat); }
extern "C" uint32_t adb_acc_grid_cnt(void) { return sec_count(ACC_GRID.sec); }
