// The interface functions of the auxiliary display application on which its windows rely:
// ADF and DME tuning records and their packets, unit presence and status, the weather radar's
// trims, the reference settings of the REFERENCES window, and the display units' status.
#include <cmath>
#include <cstring>

#include "afd_intf.h"
#include "adb_apt.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_nav_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_val_rdr.h"

namespace {

enum : uint32_t {
  TAG_ADF = 10012,
  TAG_DME = 10014,
  ADF_LIMIT_TYPED = 1749500,
  ADF_LIMIT = 1799500,
  ADF_MIN = 190000,
  ADF_STEP = 500,
  UNIT_ADF1 = 5,
  UNIT_ADF2 = 6,
  UNIT_ADF1_LTD = 10,
  UNIT_ADF2_LTD = 11,
  UNIT_DME1 = 8,
  APT_RNWY_BYTE = 24,
  PROD_RADAR = 19,
  RADAR_ITEM = 11,
  RADAR_REC = 60,
  RADAR_BLOCK = 64,
  NAV_RADIO_1 = 2,
  TAG_2102 = 2102,
  TAG_FUEL_START = 10009,
};
constexpr uint16_t ADF_PKT[2] = {235, 244};
constexpr uint16_t DME_PKT[2] = {226, 227};
constexpr uint16_t ADF_STS_PKT[2] = {229, 230};
constexpr uint16_t DME_STS_PKT[2] = {213, 218};
constexpr uint16_t DSPL_STS_PKT[3] = {247, 246, 248};

constexpr afd_adf_rec ADF_DFLT = {1799500, 190000, 1, 50, {0, 0}};
constexpr afd_dme_rec DME_DFLT = {109000, 0, {0, 0, 0}};

bool pkt_valid(uint16_t id, void* buf, uint16_t len) {
  uint8_t spare[64];
  return iohub_c_pkt_get_part(id, 0, len, buf ? buf : spare) == 1;
}

}  // namespace

extern "C" {

bool afd_adf_limited(void) {
  return iohub_cnfg_is_unit_type_cnctd_b(UNIT_ADF1_LTD) || iohub_cnfg_is_unit_type_cnctd_b(UNIT_ADF2_LTD);
}

uint32_t afd_adf_limit(void) { return afd_adf_limited() ? ADF_LIMIT_TYPED : ADF_LIMIT; }

uint32_t afd_adf_freq_entry(uint32_t hz) {
  const uint32_t lim = afd_adf_limit();
  uint32_t v = static_cast<uint32_t>(std::lround(static_cast<double>(hz) / static_cast<double>(ADF_STEP))) * ADF_STEP;
  if (v < ADF_MIN) v = ADF_MIN;
  if (v > lim) v = lim;
  return v;
}

bool afd_adf_present(uint32_t unit) {
  if (unit == 0) return iohub_cnfg_is_unit_type_cnctd_b(UNIT_ADF1) || iohub_cnfg_is_unit_type_cnctd_b(UNIT_ADF1_LTD);
  if (unit == 1) return iohub_cnfg_is_unit_type_cnctd_b(UNIT_ADF2) || iohub_cnfg_is_unit_type_cnctd_b(UNIT_ADF2_LTD);
  return false;
}

// A DME is present when either integrated unit's stored configuration takes it as its DME source,
// or when it is connected as a unit of its own.
bool afd_dme_present(uint32_t unit) {
  if (unit > 1) return false;
  for (uint32_t idx = 0; idx < 2; ++idx) {
    uint8_t src = 0;
    if (iop_pxo_cnfg_get_byte(idx, true, &src) && src == unit + 1) return true;
  }
  return iohub_cnfg_is_unit_type_cnctd_b(UNIT_DME1 + unit);
}

void afd_adf_get_tuning(uint32_t unit, afd_adf_rec* r) {
  if (!r || unit > 1) return;
  *r = ADF_DFLT;
  if (REG_read(TAG_ADF + unit, r, sizeof *r) != ERR_OK) {
    *r = ADF_DFLT;
    REG_write(TAG_ADF + unit, r, sizeof *r);
  }
  if (afd_adf_limited()) {
    if (r->active > ADF_LIMIT_TYPED) r->active = ADF_LIMIT_TYPED;
    if (r->stby > ADF_LIMIT_TYPED) r->stby = ADF_LIMIT_TYPED;
  }
}

void afd_dme_follow_nav(afd_dme_rec* r) {
  if (!r || r->src > 1) return;
  uint32_t khz = 0;
  if (iop_nav_get_radio_freq(NAV_RADIO_1 + r->src, &khz)) r->freq = khz;
}

void afd_dme_get_tuning(uint32_t unit, afd_dme_rec* r) {
  if (!r || unit > 1) return;
  *r = DME_DFLT;
  if (REG_read(TAG_DME + unit, r, sizeof *r) != ERR_OK) {
    *r = DME_DFLT;
    REG_write(TAG_DME + unit, r, sizeof *r);
  }
  afd_dme_follow_nav(r);
}

void afd_adf_send(uint32_t unit, uint32_t active, uint32_t stby, uint16_t mode_vol, bool store) {
  if (unit > 1) return;
  afd_adf_rec r{active, stby, static_cast<uint8_t>(mode_vol & 0xFF), static_cast<uint8_t>(mode_vol >> 8), {0, 0}};
  if (store) REG_write(TAG_ADF + unit, &r, sizeof r);
  iohub_c_pkt_send(ADF_PKT[unit], &r, 0, sizeof r, 1);
}

void afd_dme_send(uint32_t unit, uint32_t khz, uint8_t src, bool store) {
  if (unit > 1) return;
  afd_dme_rec r{khz, src, {0, 0, 0}};
  if (store) REG_write(TAG_DME + unit, &r, sizeof r);
  iohub_c_pkt_send(DME_PKT[unit], &r, 0, sizeof r, 1);
}

bool afd_adf_status(uint32_t unit, void* buf) { return unit < 2 && pkt_valid(ADF_STS_PKT[unit], buf, 4); }
bool afd_dme_status(uint32_t unit, void* buf) { return unit < 2 && pkt_valid(DME_STS_PKT[unit], buf, 4); }
bool afd_dspl_unit_status(uint32_t idx, void* buf) { return idx < 3 && pkt_valid(DSPL_STS_PKT[idx], buf, 8); }

static int16_t radar_word(uint32_t w) {
  uint8_t rec[RADAR_REC] = {};
  if (!iohub_dru_cnfg_get_stored(PROD_RADAR, rec)) return 0;
  return static_cast<int16_t>(utl_get_le16(rec + 2 * w));
}
int16_t afd_radar_trim_get_pitch(void) { return radar_word(2); }
int16_t afd_radar_trim_get_roll(void) { return radar_word(3); }

bool afd_radar_trim_send(int16_t pitch, int16_t roll, uint8_t save) {
  uint8_t rec[RADAR_REC] = {};
  if (!iohub_cnfg_mngr_call_prod_hndlr(PROD_RADAR, 1, RADAR_ITEM, nullptr, rec, sizeof rec)) return false;
  utl_put_le16(rec + 4, static_cast<uint16_t>(pitch));
  utl_put_le16(rec + 6, static_cast<uint16_t>(roll));
  uint8_t block[RADAR_BLOCK] = {};
  block[0] = save;
  memcpy(block + 4, rec, sizeof rec);
  iohub_cnfg_mngr_send_action4(PROD_RADAR, 0, RADAR_ITEM, nullptr, block, sizeof block);
  return true;
}

int16_t afd_radar_trim_units(double degrees) {
  const double v = std::round(degrees * 182.04445);
  return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

// The range of the digit at pos, given the digits before it.
static void digit_range(const char* t, uint8_t pos, bool limited, int* lo, int* hi) {
  *lo = 0, *hi = 9;
  if (pos == 0) *hi = 1;
  if (pos == 1) {
    if (t[0] == '0') *lo = 1;
    else *hi = 7;
  }
  if (pos == 2 && t[0] == '0' && t[1] == '1') *lo = *hi = 9;
  if (pos == 2 && limited && t[0] == '1' && t[1] == '7') *hi = 4;
}

bool afd_adf_freq_digit(char* t, uint8_t pos, int8_t steps, bool limited) {
  if (!t || strlen(t) != 6 || t[4] != '.' || pos > 5 || pos == 4) return false;
  for (int i = 0; i < 6; ++i)
    if (i != 4 && (t[i] < '0' || t[i] > '9')) return false;
  if (pos == 5) {
    // The tenths toggle between 0 and 5.
    if (steps % 2 != 0) t[5] = t[5] == '5' ? '0' : '5';
  } else {
    int lo, hi;
    digit_range(t, pos, limited, &lo, &hi);
    const int n = hi - lo + 1;
    int v = t[pos] - '0';
    if (v < lo || v > hi) v = lo;
    v = lo + (((v - lo + steps) % n) + n) % n;
    t[pos] = static_cast<char>('0' + v);
  }
  if (t[0] == '1' && t[1] > '7') t[1] = '7';
  if (t[0] == '0' && t[1] == '0') t[1] = '1';
  if (t[0] == '0' && t[1] == '1') t[2] = '9';
  return true;
}

bool afd_ref_get_2102(float* out) {
  if (!out) return false;
  *out = AFD_INTF_INVALID;
  if (REG_read(TAG_2102, out, sizeof *out) != ERR_OK || !std::isfinite(*out)) {
    *out = AFD_INTF_INVALID;
    return false;
  }
  return true;
}

void afd_ref_set_2102(float v) { REG_write(TAG_2102, &v, sizeof v); }

float afd_fuel_rmng(void) {
  float start = AFD_INTF_INVALID;
  if (REG_read(TAG_FUEL_START, &start, sizeof start) != ERR_OK || !std::isfinite(start)) return AFD_INTF_INVALID;
  const float used = iop_eis_get_fuel_used();
  const float left = std::isfinite(used) && used < 1e24f ? start - used : start;
  return left < 0 ? 0.0f : left;
}

double afd_radar_trim_degrees(int16_t word) {
  return std::round(word * 0.0054931640625 / 0.05) * 0.05;
}

uint8_t afd_apt_rnwy_byte(uint32_t wpt) {
  adb_apt_dtl h{};
  return adb_apt_read_rec(wpt, &h) ? h.rec[APT_RNWY_BYTE] : 0;
}

uint32_t afd_apt_longest_rnwy(uint32_t apt) {
  uint32_t best = 0;
  float longest = -1;
  const uint32_t cnt = adb_apt_get_rnwy_cnt(apt);
  for (uint32_t j = 0; j < cnt; ++j) {
    adb_rnwy_info info{};
    if (adb_apt_get_rnwy_info(apt, j, &info) && info.len < 1e24f && info.len > longest) {
      longest = info.len;
      best = j;
    }
  }
  return best;
}

}  // extern "C"
