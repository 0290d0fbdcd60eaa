// Angle, position and time-of-day conversions, the magnetic variation from the aviation
// database's grid, the character classes of text-field editing, and the ring list.
#include "utl_posn.h"

#include <cmath>
#include <cstring>

#include "hwm_usr.h"
#include "mth.h"
#include "nav_intf.h"
#include "sys_pilot_prof_pvg.h"
#include "utl_bytes.h"
#include "utl_time_intf.h"
#include "iohub_pkt_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_b_data.h"

// Converts angles and positions between radians, degrees and semicircles, 32-bit angles in which a
// full turn is 2^32, so integer sums wrap just as angles do. For magnetic variation,
// geo_mag_var_init must first find the grid in the database and store its layout in g_grid; until
// that succeeds, geo_get_mag_var returns false. Lookups then read four grid values per call and
// interpolate between them. Character classes come from a table built at compile time. The ring
// functions keep their whole state in the utl_ring the caller passes.
enum : int64_t { SECS_PER_DAY = 86400 };

static constexpr double PI_D = 3.1415926535898;
static constexpr double SCIR_TO_RAD = 1.462918079267163e-9;
static constexpr double RAD_TO_SCIR = 683565275.5764301;
static constexpr float RAD_TO_SCIR_S = 683565248.0f;
static constexpr double DEG_TO_SCIR = 11930464.711111112;
static constexpr float SCIR_TO_DEG = 8.381903e-8f;
static constexpr float PI_S = 3.1415927f;
static constexpr float HALF_PI_S = 1.5707964f;
static constexpr float RAD_TO_DEG_S = 57.29578f;

// ---- local time ----

extern "C" uint32_t utl_utc_to_lcl_sec(uint32_t* out, uint32_t utc_sec) {
  // Only a sum below zero is folded into the day: 3600 with an offset of -18000 gives -14400, then
  // 72000. A sum past 86400 is returned as it is.
  int64_t s = static_cast<int64_t>(utc_sec) + SYS_get_utc_time_ofst();
  if (s < 0) s = s % SECS_PER_DAY + SECS_PER_DAY;
  uint32_t v = static_cast<uint32_t>(s);
  if (out) *out = v;
  return v;
}

// ---- positions ----

// A semicircle value of an angle product; exactly 2^31 (+180 degrees) is the same angle as -2^31.
static int32_t to_scir(double v) {
  // The 64-bit step matters: converting a double of 2^31 straight to int32_t is undefined, while
  // here it becomes 0x80000000 and so -2^31.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

static void set_invalid(int32_t* out) {
  out[0] = static_cast<int32_t>(GEO_POSN_INVALID);
  out[1] = static_cast<int32_t>(GEO_POSN_INVALID);
}

extern "C" void geo_posn_scir_to_rad(double* out, int32_t lat, int32_t lon) {
  out[0] = lat * SCIR_TO_RAD;
  out[1] = lon * SCIR_TO_RAD;
}

// The path of a position that is not directly convertible: invalid far out, else normalised.
static void rad_to_scir_far(int32_t* out, double lat, double lon) {
  // The finite test has to be explicit, because a NaN fails both magnitude comparisons and would
  // otherwise be normalised as if it were a position.
  if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 1.5 * PI_D || std::fabs(lon) > 4.0 * PI_D) {
    set_invalid(out);
    return;
  }
  geo_posn_normalize_rad(&lat, &lon);
  out[0] = to_scir(lat * RAD_TO_SCIR);
  out[1] = to_scir(lon * RAD_TO_SCIR);
}

extern "C" void geo_posn_rad_to_scir(int32_t* out, double lat, double lon) {
  // A NaN fails these comparisons too, so it drops to the far path and comes out as the invalid
  // marker.
  if (std::fabs(lat) <= PI_D / 2 && std::fabs(lon) <= PI_D) {
    out[0] = to_scir(lat * RAD_TO_SCIR);
    out[1] = to_scir(lon * RAD_TO_SCIR);
    return;
  }
  rad_to_scir_far(out, lat, lon);
}

extern "C" void geo_posn_rad_to_scir_flt(int32_t* out, float lat, float lon) {
  if (std::fabs(lat) <= HALF_PI_S && std::fabs(lon) <= PI_S) {
    // At lon == PI_S the float product rounds to exactly 2^31, which to_scir turns into -2^31.
    out[0] = to_scir(lat * RAD_TO_SCIR_S);
    out[1] = to_scir(lon * RAD_TO_SCIR_S);
    return;
  }
  rad_to_scir_far(out, lat, lon);
}

extern "C" void geo_posn_rad_to_scir_pair(int32_t* out, const float* pair) {
  geo_posn_rad_to_scir_flt(out, pair[0], pair[1]);
}

extern "C" void geo_lat_cos_half_sin(float lat, float* cos_lat, float* half_sin_lat) {
  // At the pole cos(1.5707964f) is about -4.4e-8; the floor keeps the result positive, so it can
  // be used as a divisor.
  constexpr float MIN_COS = 3.9196398e-6f;
  const float c = std::cos(lat);
  *cos_lat = c < MIN_COS ? MIN_COS : c;
  *half_sin_lat = 0.5f * std::sin(lat);
}

static double clamp_2pi(double v) {
  if (std::isnan(v) || v > 2 * PI_D) return 2 * PI_D;
  if (v < -2 * PI_D) return -2 * PI_D;
  return v;
}

extern "C" void geo_posn_normalize_rad(double* lat, double* lon) {
  double a = clamp_2pi(*lat), o = clamp_2pi(*lon);
  // A latitude past a pole is reflected back and the longitude turned by half a turn, which is the
  // same point on the globe. Latitude 100 and longitude 20 degrees become 80 and 200, and the
  // final wrap makes the latter -160.
  if (a >= PI_D / 2) {
    a = PI_D - a;
    o += PI_D;
  } else if (a <= -PI_D / 2) {
    a = -PI_D - a;
    o += PI_D;
  }
  *lat = a;
  *lon = mth_wrap_pi_d(o);
}

// The upper limits are excluded, so +90 and +180 degrees count as invalid here. The result
// describes the position as passed in: it stays false even when the fallback has been written over
// it.
extern "C" bool geo_posn_is_valid_flt(float* posn, const float* fallback) {
  float lat = posn[0], lon = posn[1];
  if (std::isfinite(lat) && std::isfinite(lon) && lat >= -HALF_PI_S && lat < HALF_PI_S && lon >= -PI_S && lon < PI_S)
    return true;
  if (fallback) {
    posn[0] = fallback[0];
    posn[1] = fallback[1];
  }
  return false;
}

// ---- angles ----

extern "C" void cnvt_rad_to_deg_360(float* out, float rad) {
  // At most one turn is added, so -90 gives 270, and the result lies in 0 to 360 only for inputs
  // from -360 to 360 degrees.
  float d = rad * RAD_TO_DEG_S;
  *out = d < 0.0f ? d + 360.0f : d;
}

extern "C" void cnvt_deg_to_rad_pi(float* out, float deg) { *out = mth_wrap_pi_s(deg * (PI_S / 180.0f)); }

extern "C" void cnvt_deg_to_scir(int32_t* out, float deg) {
  float r;
  // Wrapping first keeps the semicircle product within 32 bits; 270 degrees is converted as -90.
  cnvt_deg_to_rad_pi(&r, deg);
  *out = to_scir(r * RAD_TO_SCIR_S);
}

extern "C" int32_t cnvt_deg_to_scir_int(int32_t deg) {
  // The remainder keeps the sign of deg, hence a correction on both sides: 270 becomes -90 and
  // gives -1073741824, -200 becomes 160, and 180 becomes -180.
  int32_t d = deg % 360;
  if (d >= 180) d -= 360;
  if (d < -180) d += 360;
  return to_scir(d * DEG_TO_SCIR);
}

extern "C" void cnvt_scir_to_deg_360(int32_t* out, int32_t scir) {
  float d = static_cast<float>(scir) * SCIR_TO_DEG;
  // The cast truncates toward zero, so half a degree is added away from zero to round. A value of
  // -2^30 is -90 degrees, then -90.5, then -90, and is returned as 270.
  d += d > 0.0f ? 0.5f : d < 0.0f ? -0.5f : 0.0f;
  int32_t whole = static_cast<int32_t>(d);
  *out = whole < 0 ? whole + 360 : whole;
}

enum : uint32_t { ITEM_HDG = 10 };

extern "C" bool iop_ahrs_get_hdg_scir(uint8_t flag, int32_t* out) {
  int32_t hdg = 0;
  if (!iop_snsr_get_data(ITEM_HDG, &hdg)) return false;
  // The correction is added in unsigned arithmetic, where passing half a turn wraps without signed
  // overflow: 170 plus 20 degrees comes out as -170.
  if (flag == 1)
    hdg = static_cast<int32_t>(static_cast<uint32_t>(hdg) +
                               static_cast<uint32_t>(to_scir(NAV_corr(NAV_hdg_ref()) * RAD_TO_SCIR_S)));
  *out = hdg;
  return true;
}

// ---- magnetic variation ----

enum : uint32_t {
  ADB_RGN = 6,
  DIR_OFST = 512,
  DIR_ENTRY_MIN = 8,
  SEC_GRID_NEW = 77,
  SEC_GRID_OLD = 45,
  SEC_GRID_STRIDE = 44,
  OLD_STEP = 6,
  OLD_COLS = 60,
  // In units of ANGLE16_TO_RAD this is about 0.1745 radians, or 10 degrees.
  MAX_CELL_SPREAD = 1820,
  // Caps the whole degrees counted from the south pole, not the row index.
  LAT_ROW_MAX = 179,
};
// One turn divided by 65536, so a signed 16-bit grid value spans -180 to just under +180 degrees.
static constexpr float ANGLE16_TO_RAD = 0.0000958738f;

// Steps are in whole degrees and cols is the number of values per row. base is the byte offset of
// the first value in the region, and stride the bytes from one value to the next.
static struct {
  bool valid;
  uint32_t lat_step, lon_step, cols, base, stride;
} g_grid;

struct adb_section {
  uint32_t ofst, rec_size, count;
};

// Section n of the database's directory: u24 offset, record size (high byte first), u24 count.
static bool read_section(uint32_t n, uint32_t entry_size, adb_section* out) {
  uint8_t e[8];
  // Sections are numbered from 1. With 8-byte entries, section 44 is read at 512 + 8 * 43 = 856;
  // larger entries are stepped over in full, but only their first 8 bytes are read.
  if (hwm_usr_read_rgn(ADB_RGN, DIR_OFST + entry_size * (n - 1), sizeof e, e) != 0) return false;
  out->ofst = e[0] | e[1] << 8 | e[2] << 16;
  out->rec_size = static_cast<uint32_t>(e[3] << 8 | e[4]);
  out->count = e[5] | e[6] << 8 | e[7] << 16;
  return true;
}

extern "C" void geo_mag_var_init(void) {
  // Cleared first, so that each early return below leaves lookups switched off.
  g_grid.valid = false;
  adb_section dir, stride;
  // Section 1 describes the directory itself: its record size is the spacing of the entries and
  // its count tells which sections exist.
  if (!read_section(1, DIR_ENTRY_MIN, &dir) || dir.rec_size < DIR_ENTRY_MIN) return;
  if (dir.count < SEC_GRID_STRIDE || !read_section(SEC_GRID_STRIDE, dir.rec_size, &stride)) return;
  uint32_t lat_step = OLD_STEP, lon_step = OLD_STEP, cols = OLD_COLS, base;
  adb_section s;
  // The newer section starts with a header giving steps and columns, and its values follow one
  // record size further on. The older one has no header and uses the fixed 6-degree grid, whose 60
  // columns cover 360 degrees.
  if (dir.count >= SEC_GRID_NEW) {
    uint8_t hdr[8];
    if (!read_section(SEC_GRID_NEW, dir.rec_size, &s) || hwm_usr_read_rgn(ADB_RGN, s.ofst, sizeof hdr, hdr) != 0)
      return;
    lat_step = hdr[0];
    lon_step = utl_get_le16(hdr + 2) & 0x1FF;
    cols = utl_get_le16(hdr + 6) & 0x1FF;
    base = s.ofst + s.rec_size;
  } else {
    if (dir.count < SEC_GRID_OLD || !read_section(SEC_GRID_OLD, dir.rec_size, &s)) return;
    base = s.ofst;
  }
  // A grid without steps or columns cannot be indexed: no grid.
  if (!lat_step || !lon_step || !cols) return;
  g_grid = {true, lat_step, lon_step, cols, base, stride.rec_size};
}

static bool grid_value(uint32_t row, uint32_t col, int32_t* out) {
  uint8_t v[2];
  uint32_t at = g_grid.base + (row * g_grid.cols + col) * g_grid.stride;
  if (hwm_usr_read_rgn(ADB_RGN, at, sizeof v, v) != 0) return false;
  *out = static_cast<int16_t>(utl_get_le16(v));
  return true;
}

// Interpolates between the four grid values around the position; out is written only on success.
extern "C" bool geo_get_mag_var(const float* posn, float* out) {
  if (!g_grid.valid) return false;
  float p[2] = {posn[0], posn[1]};
  if (!geo_posn_is_valid_flt(p, nullptr)) return false;
  // Shifts the origin to the south pole and the 180-degree meridian so that indices start at 0.
  // Latitude 47.5 and longitude 10.2 become 137.5 and 190.2; with 6-degree steps that is row 22,
  // column 31, fy 0.917 and fx 0.7.
  float lat_deg = (p[0] + HALF_PI_S) * RAD_TO_DEG_S;
  float lon_deg = (p[1] + PI_S) * RAD_TO_DEG_S;
  // Float rounding can reach 360 for a longitude just under +180, which is column 0 again.
  if (lon_deg >= 360.0f) lon_deg -= 360.0f;
  uint32_t lat_whole = static_cast<uint32_t>(lat_deg), lon_whole = static_cast<uint32_t>(lon_deg);
  // Keeps row + 1 from passing the north pole row: with 6-degree steps the last row is 29 and its
  // neighbour 30.
  if (lat_whole > LAT_ROW_MAX) lat_whole = LAT_ROW_MAX;
  uint32_t row = lat_whole / g_grid.lat_step, col = lon_whole / g_grid.lon_step;
  float fy = (lat_deg - static_cast<float>(row * g_grid.lat_step)) / static_cast<float>(g_grid.lat_step);
  float fx = (lon_deg - static_cast<float>(col * g_grid.lon_step)) / static_cast<float>(g_grid.lon_step);
  // The grid closes on itself in longitude, so column 59 of 60 has column 0 as its neighbour. fx
  // is taken before col is reduced, since it needs the unreduced column.
  uint32_t col1 = (col + 1) % g_grid.cols;
  col %= g_grid.cols;
  int32_t v[4];
  if (!grid_value(row, col, &v[0]) || !grid_value(row, col1, &v[1]) || !grid_value(row + 1, col, &v[2]) ||
      !grid_value(row + 1, col1, &v[3]))
    return false;
  // Interpolating is meaningless where neighbours differ widely, as near a magnetic pole or where
  // values jump from 32767 to -32768, so such a cell yields no variation.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (std::abs(v[i] - v[j]) > static_cast<int32_t>(MAX_CELL_SPREAD)) return false;
  float a = v[0] + (v[1] - v[0]) * fx;
  float b = v[2] + (v[3] - v[2]) * fx;
  *out = (a + (b - a) * fy) * ANGLE16_TO_RAD;
  return true;
}

extern "C" bool geo_get_mag_var_at(const float* posn, float* out) { return geo_get_mag_var(posn, out); }

extern "C" float utl_elapsed_sec_fwd(uint32_t ms_time) { return utl_get_elapsed_sec(ms_time); }

// ---- characters ----

static constexpr bool in(char c, const char* set) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

static constexpr uint16_t class_of(int c) {
  if (c < 32 || c > 122) return 0;
  char ch = static_cast<char>(c);
  bool upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9', us = c == '_';
  uint16_t m = CDP_CHR_PRINT;
  // Lower-case letters get neither bit: 'b' is only printable, and 'a' is printable and a vowel.
  if (upper || digit || us) m |= CDP_CHR_IDENT | CDP_CHR_TEXT;
  if (in(ch, "!\"#$&'()*+,./:;?")) m |= CDP_CHR_TEXT;
  if (in(ch, "AEIOUaeiou")) m |= CDP_CHR_VOWEL;
  if (digit) m |= CDP_CHR_DIGIT | CDP_CHR_DIAL;
  if (us) m |= CDP_CHR_USCORE;
  if (in(ch, "#*CDLPQST")) m |= CDP_CHR_DIAL;
  return m;
}

struct chr_table {
  uint16_t m[256];
};
static constexpr chr_table make_chr_table() {
  chr_table t{};
  for (int c = 0; c < 256; ++c) t.m[c] = class_of(c);
  return t;
}
static constexpr chr_table CHR_CLASS = make_chr_table();

extern "C" uint16_t cdp_chr_class(uint8_t c) { return CHR_CLASS.m[c]; }

// Codes wrap modulo 256, so '9' stepped by 1 through the digits runs past 255 and returns '0'.
// Coming back to start, at once when step is 0, ends the search and returns start.
extern "C" uint8_t cdp_chr_next_in_class(uint8_t start, uint16_t mask, int32_t step) {
  uint8_t c = start;
  for (int i = 0; i < 256; ++i) {
    c = static_cast<uint8_t>(c + step);
    if (c == start) break;
    if (CHR_CLASS.m[c] & mask) return c;
  }
  return start;
}

// ---- ring list ----

static uint32_t ring_wrap(const utl_ring* r, int64_t i) { return static_cast<uint32_t>(i) & (r->capacity - 1); }

static uint8_t* ring_rec(const utl_ring* r, uint32_t i) { return static_cast<uint8_t*>(r->records) + i * r->rec_size; }

// Records are added toward lower indices: newest is the slot of the latest record, oldest the slot
// just above the earliest. Equal indices therefore mean full, and emptiness needs its own mark, a
// negative newest. With capacity 8, oldest 0 and newest 7 the count is 1.
static uint32_t ring_count(const utl_ring* r) {
  if (r->newest < 0) return 0;
  uint32_t n = ring_wrap(r, int64_t{r->oldest} - r->newest);
  return n == 0 ? r->capacity : n;
}

static bool ring_ok(const utl_ring* r) {
  return r && r->records && r->capacity && (r->capacity & (r->capacity - 1)) == 0 && r->rec_size;
}

extern "C" bool utl_ring_get(const utl_ring* ring, void* out, int32_t offset) {
  // Offset 0 is the newest record; out must have room for rec_size bytes.
  if (!ring_ok(ring) || offset < 0 || static_cast<uint32_t>(offset) >= ring_count(ring)) return false;
  memcpy(out, ring_rec(ring, ring_wrap(ring, int64_t{ring->newest} + offset)), ring->rec_size);
  return true;
}

extern "C" bool utl_ring_push(utl_ring* ring, const void* record) {
  if (!ring_ok(ring)) return false;
  if (ring->newest < 0) {
    // Starting at oldest lets the shared decrement below place the first record just under it.
    ring->newest = static_cast<int32_t>(ring_wrap(ring, ring->oldest));
  } else if (ring->newest == ring->oldest) {
    if (!(ring->flags & UTL_RING_OVERWRITE)) return false;
    // Moving oldest down by one drops the earliest record, and its slot is the one newest takes
    // next.
    ring->oldest = static_cast<int32_t>(ring_wrap(ring, int64_t{ring->oldest} - 1));
  }
  ring->newest = static_cast<int32_t>(ring_wrap(ring, int64_t{ring->newest} - 1));
  memcpy(ring_rec(ring, static_cast<uint32_t>(ring->newest)), record, ring->rec_size);
  return true;
}

// Removes the most recent record whose bytes all match, so padding inside a record counts as well.
extern "C" bool utl_ring_remove(utl_ring* ring, const void* record) {
  if (!ring_ok(ring)) return false;
  uint32_t n = ring_count(ring);
  for (uint32_t k = 0; k < n; ++k) {
    uint32_t at = ring_wrap(ring, int64_t{ring->newest} + k);
    if (memcmp(ring_rec(ring, at), record, ring->rec_size) != 0) continue;
    // Every newer record moves one place toward the older end.
    for (uint32_t j = k; j > 0; --j)
      memcpy(ring_rec(ring, ring_wrap(ring, int64_t{ring->newest} + j)),
             ring_rec(ring, ring_wrap(ring, int64_t{ring->newest} + j - 1)), ring->rec_size);
    // Removing the last record must set -1, because stepping up would make newest equal oldest,
    // which reads as full.
    ring->newest = n == 1 ? -1 : static_cast<int32_t>(ring_wrap(ring, int64_t{ring->newest} + 1));
    return true;
  }
  return false;
}
