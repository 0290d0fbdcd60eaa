// The airspaces as the map draws them: the 26-byte record (corners and outline start in
// airspace units, 2^22 to the circle; altitude fields; outline offset; class), the class table's
// style letters and groups, the airspace grid and its item list, and the outline: a lead-in run,
// point runs, arcs and circles coded as point deltas with escapes. Every read of an outline stays
// inside the outline table, so a damaged outline ends where the table does.
#include <cmath>

#include "adb_cell_grid.h"
#include "adb_map.h"
#include "adb_map_rd.h"
#include "adb_shape.h"

using namespace adb_map;

namespace {

// A circle record is read as 7 bytes: 4 of packed deltas, 1 with the latitude's top bits, 2 of
// radius. An arc record adds an eighth byte with its direction and delta count. The header may
// give larger record sizes, so these are the least that must be there, not the step to the next
// element.
enum : uint32_t {
  SEC_T1 = 40, SEC_T2 = 41, SEC_ITEMS = 43, SEC_CLS = 29, SEC_TYPES1 = 61, SEC_OUTL = 52,
  REC_SIZE = 26, ITEM_SIZE = 3, CLS_SIZE = 2, CIRCLE_READ = 7, ARC_READ = 8,
  STYLE_MAX = 14, COUNT_MASK = 63,
  CODE_LEAD = 0, CODE_LEAD_END = 1,
};

// The cast to 16 bits supplies the sign: the bytes FF FF read as -1, not 65535.
int32_t i16_at(const uint8_t* r, uint32_t at) { return static_cast<int16_t>(r[at] | r[at + 1] << 8); }
uint32_t u32_at(const uint8_t* r, uint32_t at) {
  return r[at] | r[at + 1] << 8 | r[at + 2] << 16 | uint32_t{r[at + 3]} << 24;
}

// Unpacks seven bytes. Each coordinate has a signed high half and unsigned low bits, so the low
// part is added for negative values too: a high half of -1 with low bits 63 gives -64 + 63 = -1.
// Longitude takes six low bits, three from the top of the word at 4 and three from byte 6;
// latitude takes the five left in byte 6. The word's low ten bits are an altitude field, read by
// decode.
void corner(const uint8_t* r, uint32_t at, int32_t* lat, int32_t* lon) {
  const uint32_t w = r[at + 4] | r[at + 5] << 8;
  const uint32_t b = r[at + 6];
  *lon = i16_at(r, at) * 64 + static_cast<int32_t>((b & 7) << 3 | w >> 13);
  *lat = i16_at(r, at + 2) * 32 + static_cast<int32_t>(b >> 3);
}

// Airspace indices run through both tables in turn. With 100 records in the first, index 103 is
// record 3 of the second. The flag second is set even when the read fails, and decode needs it to
// number the class.
bool rd_sua(uint32_t a, uint8_t* r, bool* second) {
  const uint32_t n1 = sec_count(SEC_T1);
  *second = a >= n1;
  return *second ? a - n1 < sec_count(SEC_T2) && rd_rec(SEC_T2, a - n1, REC_SIZE, r) : rd_rec(SEC_T1, a, REC_SIZE, r);
}

// Leaves the output untouched when the record cannot be read; adb_sua_get_rec then fills in the
// defaults.
bool decode(uint32_t a, adb_sua_rec* o) {
  uint8_t r[REC_SIZE];
  bool second;
  if (!rd_sua(a, r, &second)) return false;
  corner(r, 0, &o->lat1, &o->lon1);
  corner(r, 7, &o->lat2, &o->lon2);
  o->alt1 = static_cast<uint16_t>((r[4] | r[5] << 8) & 0x3FF);
  o->alt2 = static_cast<uint16_t>((r[11] | r[12] << 8) & 0x3FF);
  o->flag1 = r[25] >> 6 & 1;
  o->flag2 = r[25] >> 7 & 1;
  // Relative to the first corner's longitude, which adb_sua_get_start adds.
  o->start_dlon = i16_at(r, 14) * 64 + (r[16] & 63);
  // One little-endian word holds the outline offset in bits 0 to 23, the class in 24 to 27, the
  // offset's base in 28 and field2 in 29 and 30.
  const uint32_t w = u32_at(r, 17);
  o->outl_ofst = w & 0xFFFFFF;
  // With bit 28 set the offset counts from the start of the outline section, so that start is
  // added; otherwise it is used as stored.
  if (w & 1u << 28) o->outl_ofst += sec_span(SEC_OUTL).start;
  o->cls = static_cast<uint8_t>(w >> 24 & 15);
  o->field2 = static_cast<uint8_t>(w >> 29 & 3);
  if (second) {
    // Classes of the second table are numbered after those of the first type table: with 12
    // entries there, a stored class 3 becomes 15.
    o->cls = static_cast<uint8_t>(o->cls + sec_count(SEC_TYPES1));
    o->field2 = 0;
  }
  return true;
}

void dflt(adb_sua_rec* o) {
  *o = adb_sua_rec{};
  // These sentinels must follow the zeroing. adb_sua_get_start recognises an unreadable airspace
  // by the offset alone.
  o->lat1 = o->lon1 = o->lat2 = o->lon2 = ADB_MAP_NO_GRID;
  o->outl_ofst = ADB_MAP_NO_OFST;
  o->cls = ADB_MAP_NO_CLS;
}

// The centre offset and radius of a circle or arc record.
void centre_of(const uint8_t* b, int32_t* dlat, int32_t* dlon, uint16_t* radius) {
  // The longitude is the low 18 bits. The latitude takes the 14 bits left in the word and four
  // more from byte 4, and both are sign-extended from 18 bits.
  const uint32_t w = u32_at(b, 0);
  *dlon = sext(w, 18);
  *dlat = sext((uint32_t{b[4]} & 15) << 14 | w >> 18, 18);
  *radius = static_cast<uint16_t>(b[5] | b[6] << 8);
}

// Sums the point deltas of a run from at: up to a point without the more flag or an escape of
// code 1 (taken). The offset after the run.
uint32_t sum_run(const shape_fmt& f, uint32_t at, int32_t* dlat, int32_t* dlon) {
  // The deltas are added to what the caller passes in, so it can start from a position or from
  // zero. Deltas (3, 4) with more set and (-1, 2) without it add (2, 6). If a read fails, the sum
  // so far stands and the offset stays at the unreadable element.
  shape_elem e;
  while (shape_read(f, at, &e)) {
    at += e.size;
    if (e.esc) {
      if (e.code == CODE_LEAD_END) break;
      continue;
    }
    *dlat += e.dlat;
    *dlon += e.dlon;
    if (!e.more) break;
  }
  return at;
}

}  // namespace

extern "C" void adb_sua_get_rec(uint32_t a, adb_sua_rec* out) {
  if (!out) return;
  if (!decode(a, out)) dflt(out);
}

// An unreadable class and the stored values 14 and 15 all give 14, so the result can index a table
// of 15 entries.
extern "C" uint8_t adb_sua_get_style(uint32_t cls) {
  uint8_t b[CLS_SIZE];
  if (!rd_rec(SEC_CLS, cls, CLS_SIZE, b)) return STYLE_MAX;
  const uint32_t s = b[0] & 15u;
  return static_cast<uint8_t>(s >= STYLE_MAX ? uint32_t{STYLE_MAX} : s);
}

extern "C" uint8_t adb_sua_get_grp(uint32_t cls) {
  uint8_t b[CLS_SIZE];
  return rd_rec(SEC_CLS, cls, CLS_SIZE, b) ? static_cast<uint8_t>(b[1] & 7) : 0;
}

// The outline starts at the first corner's latitude, with the longitude displaced from that
// corner. Each output may be null, which adb_sua_read_arc uses to fetch just the offset.
extern "C" void adb_sua_get_start(uint32_t a, int32_t* lat, int32_t* lon, uint32_t* ofst) {
  adb_sua_rec r;
  adb_sua_get_rec(a, &r);
  const bool ok = r.outl_ofst != ADB_MAP_NO_OFST;
  if (lat) *lat = ok ? r.lat1 : ADB_MAP_NO_GRID;
  if (lon) *lon = ok ? r.lon1 + r.start_dlon : ADB_MAP_NO_GRID;
  if (ofst) *ofst = r.outl_ofst;
}

// Finds where drawing begins, adding any lead-in run to the start position. For points the
// returned offset is still at the first point, ready for adb_sua_read_pts; for an arc or circle it
// is past the escape, at the record that adb_sua_read_arc or adb_sua_read_circle expects.
extern "C" void adb_sua_get_first(uint32_t a, int32_t* lat, int32_t* lon, uint32_t* ofst, uint8_t* kind) {
  int32_t la, lo;
  uint32_t at;
  adb_sua_get_start(a, &la, &lo, &at);
  uint8_t k = ADB_SUA_END;
  if (at != ADB_MAP_NO_OFST) {
    const shape_fmt f = shape_format(shape_kind::outline);
    shape_elem e;
    // Every step takes at least one byte of the table, so the walk ends with it.
    while (shape_read(f, at, &e)) {
      if (!e.esc) {
        k = ADB_SUA_POINTS;
        break;
      }
      at += e.size;
      if (e.code == CODE_LEAD) {
        at = sum_run(f, at, &la, &lo);
      } else if (e.code == ADB_SUA_ARC2 || e.code == ADB_SUA_ARC3 || e.code == ADB_SUA_CIRCLE) {
        k = static_cast<uint8_t>(e.code);
        break;
      }
    }
  }
  if (!k) la = lo = ADB_MAP_NO_GRID, at = ADB_MAP_NO_OFST;
  if (lat) *lat = la;
  if (lon) *lon = lo;
  if (ofst) *ofst = at;
  if (kind) *kind = k;
}

// Reads up to n deltas and moves the offset on, so that calls can be chained. After n points more
// is 1; at the end of the run or on a failed read it is 0; at an arc it is the arc's code, with
// the offset at the arc's record.
extern "C" void adb_sua_read_pts(uint32_t* ofst, uint32_t n, int32_t* lats, int32_t* lons, uint32_t* count,
                                 uint8_t* more) {
  if (count) *count = 0;
  if (more) *more = 0;
  if (!ofst || !lats || !lons || !count || !more) return;
  const shape_fmt f = shape_format(shape_kind::outline);
  uint32_t at = *ofst;
  *more = 1;
  while (*count < n) {
    shape_elem e;
    if (!shape_read(f, at, &e)) {
      *more = 0;
      break;
    }
    at += e.size;
    if (e.esc) {
      if (e.code == ADB_SUA_ARC2 || e.code == ADB_SUA_ARC3) {
        *more = static_cast<uint8_t>(e.code);
        break;
      }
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

// Unlike adb_sua_read_pts, this steps over arc and circle records and keeps collecting points.
// Here more repeats the flag of the last point read, and stays 0 if there was none.
extern "C" void adb_sua_read_pts_skip(uint32_t* ofst, uint32_t n, int32_t* lats, int32_t* lons, uint32_t* count,
                                      uint8_t* more) {
  if (count) *count = 0;
  if (more) *more = 0;
  if (!ofst || !lats || !lons || !count || !more) return;
  const shape_fmt f = shape_format(shape_kind::outline);
  uint32_t at = *ofst;
  while (*count < n) {
    shape_elem e;
    if (!shape_read(f, at, &e)) {
      *more = 0;
      break;
    }
    at += e.size;
    if (e.esc) {
      // The escape is followed by a record that is not coded as deltas. Without this step its
      // bytes would be decoded as points.
      if (e.code == ADB_SUA_ARC2 || e.code == ADB_SUA_ARC3) at += f.arc_size;
      if (e.code == ADB_SUA_CIRCLE) at += f.circle_size;
      continue;
    }
    lats[*count] = e.dlat;
    lons[*count] = e.dlon;
    ++*count;
    *more = e.more;
    if (!e.more) break;
  }
  *ofst = at;
}

// The offset must be at the record, just past its escape. On failure the offset does not move and
// the output stays zeroed. The kind is the end in either case, as nothing is read after a circle.
extern "C" void adb_sua_read_circle(uint32_t* ofst, adb_sua_circle* out, uint8_t* kind) {
  if (kind) *kind = ADB_SUA_END;
  if (!ofst || !out) return;
  *out = adb_sua_circle{};
  const shape_fmt f = shape_format(shape_kind::outline);
  uint8_t b[CIRCLE_READ];
  if (f.circle_size < CIRCLE_READ || !rd_in(f.sec, *ofst, CIRCLE_READ, b)) return;
  centre_of(b, &out->dlat, &out->dlon, &out->radius);
  *ofst += f.circle_size;
}

// Gives the centre, the radius and the arc's end as a displacement, and reports what follows. The
// airspace index is needed because an arc that closes the outline has its end on the first run,
// which is found from the outline's start.
extern "C" void adb_sua_read_arc(uint32_t a, uint32_t* ofst, adb_sua_arc* out, uint8_t* kind) {
  if (kind) *kind = ADB_SUA_END;
  if (!ofst || !out) return;
  *out = adb_sua_arc{};
  uint32_t outl;
  adb_sua_get_start(a, nullptr, nullptr, &outl);
  const shape_fmt f = shape_format(shape_kind::outline);
  uint8_t b[ARC_READ];
  if (outl == ADB_MAP_NO_OFST || f.arc_size < ARC_READ || !rd_in(f.sec, *ofst, ARC_READ, b)) return;
  centre_of(b, &out->dlat, &out->dlon, &out->radius);
  out->dir = b[7] >> 6 & 1;
  uint32_t at = *ofst + f.arc_size;
  const uint32_t n = b[7] & COUNT_MASK;
  // The counted deltas; escapes are not recognised among them.
  bool last = false;
  uint32_t i = 0;
  for (; i < n; ++i) {
    shape_elem e;
    if (!shape_read(f, at, &e)) {
      last = true;
      break;
    }
    at += e.size;
    out->end_dlat += e.dlat;
    out->end_dlon += e.dlon;
    if (!e.more) {
      last = true;
      // Counts the delta just taken. With n = 3 and the third delta the last, i becomes 3 and the
      // arc is complete; with the second one the last, i is 2 and the end is sought on the first
      // run.
      ++i;
      break;
    }
  }
  uint8_t next = ADB_SUA_END;
  if (last && i < n) {
    // The outline ended inside the arc: its end lies on the outline's first run.
    shape_elem e;
    // The element at the outline's start is stepped over without adding its delta; the sum begins
    // with the one after it.
    if (shape_read(f, outl, &e)) sum_run(f, outl + e.size, &out->end_dlat, &out->end_dlon);
  } else if (!last) {
    // Looks one element ahead. An arc's escape is consumed so that the next call finds its record;
    // anything else is left in place for the point reader.
    shape_elem e;
    if (shape_read(f, at, &e)) {
      if (e.esc && (e.code == ADB_SUA_ARC2 || e.code == ADB_SUA_ARC3)) {
        next = static_cast<uint8_t>(e.code);
        at += e.size;
      } else {
        next = ADB_SUA_POINTS;
      }
    }
  }
  *ofst = at;
  if (kind) *kind = next;
}

extern "C" uint32_t adb_sua_get_id(uint32_t i) {
  uint8_t b[ITEM_SIZE];
  // The identifier is the low 18 bits of three bytes; the top six are dropped.
  return rd_rec(SEC_ITEMS, i, ITEM_SIZE, b) ? (b[0] | b[1] << 8 | uint32_t{b[2]} << 16) & 0x3FFFF : ADB_MAP_NO_ID;
}

extern "C" void adb_sua_grid_find(int32_t lat, int32_t lon_w, int32_t lon_e, int32_t* span, uint32_t* count,
                                  uint32_t* first) {
  grid_find(SUA_GRID, lat, lon_w, lon_e, span, count, first);
}

extern "C" uint32_t adb_sua_grid_row(int32_t lat) { return grid_row(SUA_GRID, lat); }
extern "C" uint32_t adb_sua_grid_cnt(void) { return sec_count(SUA_GRID.sec); }
