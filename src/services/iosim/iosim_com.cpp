// The simulated COM transceivers. A radio's data packet is its 16-bit status word (operating, no
// service needed, and receiving while a communication site of its frequency is within range of the
// aircraft's height), a spare word and the tuned frequency in kHz; the frequency follows the
// tuning that the displays send, or the stored active frequency until they have sent one.
#include "iosim_com.h"

#include <cmath>
#include <cstring>

#include "adb_freq_site.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "iohub_pkt_intf.h"
#include "nav_geo.h"
#include "reg_pvg.h"
#include "utl_err.h"
#include "utl_bytes.h"

namespace {

constexpr uint16_t STS_OK = 0x7;   // operating, and both no-service bits
constexpr uint16_t STS_RCV = 0x8;  // receiving
constexpr double PI = 3.14159265358979323846;
constexpr double FT_PER_M = 3.280839895;
constexpr double M_PER_NM = 1852.0;
constexpr double RANGE_NM_MAX = 200.0;
constexpr double SITE_UNIT = PI / 32768.0;   // rad per unit of a site's 16-bit coordinates
constexpr uint32_t FREQ_NONE = 0xFFFF;
constexpr uint32_t DATA_SIZE = 8;
const uint16_t C_COM_DATA[2] = {538, 546};
const uint16_t C_COM_TUNE[2] = {539, 547};
const uint32_t TAG_COM_ACTV[2] = {3032, 3033};

// The frequency radio n is asked for: the tune packet when it holds one, else the setting.
bool asked_freq(int n, uint32_t* khz) {
  uint8_t b[4];
  if (iohub_c_pkt_get(C_COM_TUNE[n], b) == 1) {
    *khz = utl_get_le32(b);
    return true;
  }
  if (REG_read(TAG_COM_ACTV[n], b, sizeof b) != ERR_OK) return false;
  *khz = utl_get_le32(b);
  return true;
}

// The number of sites of a table (section), 0 without a database.
uint32_t site_cnt(uint32_t sec) {
  const adb_sec_ent* s = adb_hdr_get_sec(sec);
  return s && s->ofst != ADB_NO_OFST ? s->count : 0;
}

bool within(int16_t lat, int16_t lon, const iosim_fdm* f, double range) {
  if (lat == ADB_SITE_NO_POSN && lon == ADB_SITE_NO_POSN) return false;
  const float ac[2] = {static_cast<float>(f->lat), static_cast<float>(f->lon)};
  const float st[2] = {static_cast<float>(lat * SITE_UNIT), static_cast<float>(lon * SITE_UNIT)};
  float d = 0, az1 = 0, az2 = 0;
  nav_ell_inverse(ac, st, &d, &az1, &az2);
  return d <= range;
}

bool first_table_has(uint32_t khz, const iosim_fdm* f, double range) {
  for (uint32_t i = 0, n = site_cnt(ADB_SITE_SEC); i < n; ++i) {
    int16_t lat = 0, lon = 0;
    if (!adb_freq_site_get_posn(i, &lat, &lon) || !within(lat, lon, f, range)) continue;
    for (uint32_t j = 0, m = adb_freq_site_get_freq_cnt(i); j < m; ++j) {
      adb_site_freq e{};
      if (adb_freq_site_get_freq(i, j, &e) && e.freq != FREQ_NONE && e.freq == khz) return true;
    }
  }
  return false;
}

bool second_table_has(uint32_t khz, const iosim_fdm* f, double range) {
  for (uint32_t i = 0, n = site_cnt(ADB_SITE2_SEC); i < n; ++i) {
    int16_t lat = 0, lon = 0;
    if (!adb_freq_site2_get_posn(i, &lat, &lon) || !within(lat, lon, f, range)) continue;
    for (uint32_t j = 0, m = adb_freq_site2_get_freq_cnt(i); j < m; ++j) {
      adb_site2_freq e{};
      if (adb_freq_site2_get_freq(i, j, &e) && e.freq != FREQ_NONE && e.freq == khz) return true;
    }
  }
  return false;
}

void put_data(iosim_puts* p, int n, uint32_t khz, bool rcv) {
  uint8_t d[DATA_SIZE] = {};
  utl_put_le16(d, static_cast<uint16_t>(STS_OK | (rcv ? STS_RCV : 0)));
  utl_put_le32(d + 4, khz);
  iosim_put_c(p, C_COM_DATA[n], d);
}

}  // namespace

bool iosim_com_freq_ok(uint32_t khz) {
  return (khz >= 118000 && khz <= 136990) || (khz >= 162400 && khz <= 162550);
}

double iosim_com_range(double h) {
  const double nm = h > 0 ? 1.23 * std::sqrt(h * FT_PER_M) : 0.0;
  return (nm < RANGE_NM_MAX ? nm : RANGE_NM_MAX) * M_PER_NM;
}

bool iosim_com_site_in_range(uint32_t khz, const iosim_fdm* f) {
  const double range = iosim_com_range(f->alt - f->terr);
  return khz != 0 && (first_table_has(khz, f, range) || second_table_has(khz, f, range));
}

void iosim_put_com(iosim_puts* p, iosim_com* c, const iosim_fdm* f, const uint8_t* fail, uint32_t now) {
  for (int n = 0; n < 2; ++n) {
    if (!iosim_works(fail, static_cast<uint8_t>(IOSIM_FAIL_COM + n))) continue;
    uint32_t khz = 0;
    if (asked_freq(n, &khz) && iosim_com_freq_ok(khz)) c->freq[n] = khz;
    if (c->freq[n] != c->looked_freq[n] || now - c->look_ms[n] >= IOSIM_COM_LOOK_MS) {
      c->rcv[n] = iosim_com_site_in_range(c->freq[n], f);
      c->looked_freq[n] = c->freq[n];
      c->look_ms[n] = now;
    }
    put_data(p, n, c->freq[n], c->rcv[n]);
  }
}
