// Air data of the selected sensor: each value is one sensor data item, accepted only within its
// plausibility limit; the corrected altitude, the deviation from the standard atmosphere, the
// mean true airspeed of both sides and the barometric setting of this side.
#include "iop_air_intf.h"

#include <cmath>
#include <cstring>

#include "iohub_b_data.h"
#include "iohub_pkt_intf.h"
#include "iop_sensor_select.h"
#include "reg_pvg.h"
#include "sys_usr.h"

namespace {

constexpr float INVALID_F = 9.9e24f;
constexpr float BARO_DFLT = 101320.6875f;   // 29.92 inHg
constexpr float BARO_MIN = 74500.5078f;     // 22.00 inHg
constexpr float BARO_MAX = 110057.57f;      // 32.50 inHg
constexpr float M_TO_FT = 3.2808f;

enum : uint32_t {
  ITEM_SAT = 2, ITEM_TAS_RAW = 3, ITEM_TAT = 4, ITEM_DALT = 6, ITEM_PALT = 7, ITEM_STAT = 9,
  ITEM_IAS = 29, ITEM_TAS = 32,
};

// A float item read into room for the largest packet, so that a store whose packet is larger than
// the float cannot write past it.
bool read_float(uint32_t item, bool selected, uint8_t src, float* v) {
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX];
  bool ok = selected ? iop_snsr_get_data(item, buf) : iop_snsr_get_data_from(item, src, buf);
  if (ok) memcpy(v, buf, sizeof *v);
  return ok;
}

// One item from the selected source, kept only within +-limit (NaN and infinities fail the test).
bool read_limited(uint32_t item, float limit, float* out) {
  float v;
  if (!read_float(item, true, 0, &v)) return false;
  if (!(std::fabs(v) <= limit)) {
    *out = 0.0f;
    return false;
  }
  *out = v;
  return true;
}

}  // namespace

extern "C" bool iop_air_get_prs_alt(float* out) { return read_limited(ITEM_DALT, 39951.23f, out); }
extern "C" bool iop_air_get_baro_alt(float* out) { return read_limited(ITEM_PALT, 39951.23f, out); }
extern "C" bool iop_air_get_ias(float* out) { return read_limited(ITEM_IAS, 526.80316f, out); }
extern "C" bool iop_air_get_temp_a(float* out) { return read_limited(ITEM_SAT, 512.0f, out); }
extern "C" bool iop_air_get_stat_prs(float* out) { return read_limited(ITEM_STAT, 216728.75f, out); }
extern "C" bool iop_air_get_tas(float* out) { return read_limited(ITEM_TAS, 1053.6063f, out); }
extern "C" bool iop_get_aoa(float* out) {
  if (out) *out = 0.0f;
  return false;
}

extern "C" bool iop_air_get_temp_b(float* out) { return read_limited(ITEM_TAT, 512.0f, out); }

extern "C" bool iop_air_get_avg_tas(float* out) {
  float v[2];
  bool ok[2];
  for (uint8_t side = 0; side < 2; ++side)
    ok[side] = read_float(ITEM_TAS_RAW, false, iop_sensor_select_get_selected(0, side, 0), &v[side]);
  if (ok[0] && ok[1])
    *out = (v[0] + v[1]) / 2.0f;
  else if (ok[0] || ok[1])
    *out = ok[0] ? v[0] : v[1];
  else
    return false;
  return true;
}

extern "C" bool iop_air_get_baro_alt_crctd(float* out) {
  float alt;
  if (!iop_air_get_baro_alt(&alt)) {
    *out = 0.0f;
    return false;
  }
  *out = alt + SYS_get_alt_crctn();
  return true;
}

extern "C" bool iop_air_get_isa_dev(float* out) {
  float sat, alt;
  if (!iop_air_get_temp_a(&sat) || !iop_air_get_baro_alt_crctd(&alt)) {
    *out = INVALID_F;
    return false;
  }
  const float ft = alt * M_TO_FT;
  const float std_t = ft >= 36089.0f ? -56.5f : 15.0f - ft / 1000.0f * 1.9812f;
  *out = sat - std_t;
  return true;
}

extern "C" float iop_air_clamp_baro(float pa) {
  if (!std::isfinite(pa)) return BARO_DFLT;
  if (pa < BARO_MIN) return BARO_MIN;
  if (pa > BARO_MAX) return BARO_MAX;
  return pa;
}

extern "C" float iop_air_get_baro_set(void) {
  const uint32_t tag = SYS_get_this_lru() == IOP_LRU_PFD2 ? IOP_AIR_TAG_BARO_COPIL : IOP_AIR_TAG_BARO_PIL;
  float pa = BARO_DFLT;
  REG_read_or_dflt(tag, &pa, sizeof pa, &BARO_DFLT);
  return iop_air_clamp_baro(pa);
}

extern "C" bool iop_air_get_dif_prs(float* out) { return read_limited(8, 51200.0f, out); }
extern "C" bool iop_snsr_get_item33(float* out) { return read_limited(33, 166.46178f, out); }

extern "C" bool iop_air_get_mach(float* out) {
  float v;
  if (!read_float(31, true, 0, &v)) return false;
  if (!(v >= 0.0f && v <= 4.096f)) {
    *out = 0.0f;
    return false;
  }
  *out = v;
  return true;
}
