// The simulator settings of the aircraft simulation: the store's getters, each value checked
// before it is taken. A value that is not finite, a latitude beyond the poles, an airspeed beyond
// 0..154 m/s, an altitude beyond -500..15000 m or a date that is not a day of the calendar is
// refused.
#include "iosim_sttng.h"

#include <cmath>
#include <cstring>

#include "utl_rpt.h"

namespace {

const char SRC[] = "iosim_sttng";

constexpr double HALF_PI = 1.57079632679489661923;
// Bounds the wind speed as well as the airspeed.
constexpr float TAS_MAX = 154.0f;
constexpr float ALT_MIN = -500.0f;
constexpr float ALT_MAX = 15000.0f;
constexpr double DAY_SECS = 86400.0;

// The tags the simulation reads, in the order of the refusal bits.
const uint32_t TAGS[] = {DEMO_TAG_ALT,      DEMO_TAG_GPS_SOLN,  DEMO_TAG_HDG,      DEMO_TAG_POSN,
                         DEMO_TAG_TIME,     DEMO_TAG_TRK_MODE,  DEMO_TAG_AIR_SPD,  DEMO_TAG_VERT_SPD,
                         DEMO_TAG_WIND_DIR, DEMO_TAG_WIND_SPD,  DEMO_TAG_FUEL,     DEMO_TAG_FUEL_FLOW,
                         DEMO_TAG_RCVR,     DEMO_TAG_PROT_LVL,  DEMO_TAG_DATE,     DEMO_TAG_PC_TIME,
                         DEMO_TAG_FAIL_FLAGS};

// The index found is the tag's bit in refused, so reordering the table moves the bits: the heading
// tag, third in the table, gives 2 and so mask 4. The 17 tags fit the 32-bit word.
int tag_bit(uint32_t tag) {
  for (unsigned i = 0; i < sizeof TAGS / sizeof TAGS[0]; ++i)
    if (TAGS[i] == tag) return static_cast<int>(i);
  return -1;
}

bool fin(double v) { return std::isfinite(v); }

// Logs the first refusal of a tag.
void refuse(iosim_sttngs* s, uint32_t tag) {
  const int bit = tag_bit(tag);
  // A tag outside the table has no bit, and a shift by -1 would be undefined. A bit once set stays
  // until iosim_sttng_dflts zeroes the record, so a tag refused at every read is logged once.
  if (bit < 0 || (s->refused >> bit & 1)) return;
  s->refused |= 1u << bit;
  UTL_rpt_err(SRC, __LINE__, 0, "simulator setting refused");
}

// Keeps v in *at when ok; true when the kept value changed.
template <typename T>
bool keep(iosim_sttngs* s, uint32_t tag, T* at, const T& v, bool ok) {
  if (!ok) {
    refuse(s, tag);
    return false;
  }
  // Compares bytes, not numbers: 0.0 followed by -0.0 counts as a change.
  if (memcmp(at, &v, sizeof v) == 0) return false;
  memcpy(at, &v, sizeof v);
  return true;
}

// The same rule for arrays, taken or refused as a whole; size must be that of both the kept field
// and the value read.
bool keep_bytes(iosim_sttngs* s, uint32_t tag, void* at, const void* v, uint32_t size, bool ok) {
  if (!ok) {
    refuse(s, tag);
    return false;
  }
  if (memcmp(at, v, size) == 0) return false;
  memcpy(at, v, size);
  return true;
}

bool alt_ok(float a) { return fin(a) && a >= ALT_MIN && a <= ALT_MAX; }
bool tas_ok(float v) { return fin(v) && v >= 0 && v <= TAS_MAX; }
// Both poles themselves pass; the longitude need only be finite.
bool posn_ok(const double p[2]) { return fin(p[0]) && fin(p[1]) && std::fabs(p[0]) <= HALF_PI; }

bool leap(uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

extern "C" bool iosim_date_ok(const uint8_t date[4]) {
  static const uint8_t DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The year is stored low byte first: 0xD5, 0x07 gives 213 + 7 * 256 = 2005.
  const uint32_t m = date[0], d = date[1], y = date[2] | date[3] << 8;
  // The month must be proved 1..12 here, before it indexes DAYS below.
  if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  // 29 February passes in 2004 (28 + 1) and is refused in 2005.
  return d <= DAYS[m - 1] + (m == 2 && leap(y) ? 1u : 0u);
}

extern "C" void iosim_sttng_dflts(iosim_sttngs* s) {
  *s = iosim_sttngs{};
  s->gps_soln = 3;
  // Degrees to radians, 90 degrees being HALF_PI: 39 degrees north becomes about 0.681.
  s->posn[0] = 39.0 * HALF_PI / 90.0;
  s->posn[1] = -95.0 * HALF_PI / 90.0;
  s->trk_mode = IOSIM_TRK_CTRLS;
  s->fuel = 189.27f;
  s->prot[0] = 15.0f;
  s->prot[1] = 8.0f;
  s->prot[2] = 10.0f;
  s->date[0] = 4;
  s->date[1] = 3;
  s->date[2] = 2005 & 0xFF;
  s->date[3] = 2005 >> 8;
  // Every item starts as working except item 27, cleared next.
  memset(s->fail, 1, sizeof s->fail);
  s->fail[27] = 0;
}

// Each value goes into a local first, so that the value checked is the very one kept and a refused
// one never touches the record.
extern "C" bool iosim_sttng_read(iosim_sttngs* s, uint32_t tag) {
  switch (tag) {
    case DEMO_TAG_ALT: {
      const float v = demo_get_2048();
      return keep(s, tag, &s->alt, v, alt_ok(v));
    }
    case DEMO_TAG_GPS_SOLN: return keep(s, tag, &s->gps_soln, demo_get_2049(), true);
    case DEMO_TAG_HDG: {
      const float v = demo_get_2050(0, 0.0f);
      return keep(s, tag, &s->hdg, v, fin(v));
    }
    case DEMO_TAG_POSN: {
      double p[2];
      demo_get_2051(p);
      return keep_bytes(s, tag, s->posn, p, sizeof p, posn_ok(p));
    }
    case DEMO_TAG_TIME: {
      const double v = demo_get_2052();
      // The end of the day is exclusive: 86399.5 is kept, 86400 refused.
      return keep(s, tag, &s->time, v, fin(v) && v >= 0 && v < DAY_SECS);
    }
    case DEMO_TAG_TRK_MODE: {
      const uint8_t v = demo_get_2053();
      return keep(s, tag, &s->trk_mode, v, v <= IOSIM_TRK_MANUAL);
    }
    case DEMO_TAG_AIR_SPD: {
      const float v = demo_get_2054();
      return keep(s, tag, &s->tas, v, tas_ok(v));
    }
    case DEMO_TAG_VERT_SPD: {
      const float v = demo_get_2055();
      return keep(s, tag, &s->vs, v, fin(v));
    }
    case DEMO_TAG_WIND_DIR: return keep(s, tag, &s->wind_dir, demo_get_2056(), true);
    case DEMO_TAG_WIND_SPD: {
      const float v = demo_get_2057();
      return keep(s, tag, &s->wind_spd, v, fin(v) && v >= 0 && v <= TAS_MAX);
    }
    case DEMO_TAG_FUEL: {
      const float v = demo_get_2058();
      return keep(s, tag, &s->fuel, v, fin(v));
    }
    case DEMO_TAG_FUEL_FLOW: {
      const float v = demo_get_2059();
      return keep(s, tag, &s->fuel_flow, v, fin(v));
    }
    case DEMO_TAG_RCVR: return keep(s, tag, &s->rcvr, demo_get_2104(), true);
    case DEMO_TAG_PROT_LVL: {
      float p[4];
      demo_get_2112(p);
      // One bad member refuses all four, so old and new levels never mix.
      const bool ok = fin(p[0]) && fin(p[1]) && fin(p[2]) && fin(p[3]);
      return keep_bytes(s, tag, s->prot, p, sizeof p, ok);
    }
    case DEMO_TAG_DATE: {
      uint8_t d[4];
      demo_get_2113(d);
      return keep_bytes(s, tag, s->date, d, sizeof d, iosim_date_ok(d));
    }
    case DEMO_TAG_PC_TIME: return keep(s, tag, &s->pc_time, demo_get_2114(), true);
    case DEMO_TAG_FAIL_FLAGS: {
      uint8_t f[DEMO_FAIL_FLAGS];
      demo_get_2116(f);
      // Any nonzero byte becomes 1 before the comparison, so a flag going from 1 to 5 is no
      // change.
      for (uint8_t& b : f) b = b != 0;
      return keep_bytes(s, tag, s->fail, f, sizeof f, true);
    }
    default: return false;
  }
}

extern "C" bool iosim_sttng_read_all(iosim_sttngs* s) {
  bool any = false;
  // The |= does not short-circuit: the remaining tags are still read after one has changed, which
  // || with any on its left would skip.
  for (uint32_t tag : TAGS) any |= iosim_sttng_read(s, tag);
  return any;
}
