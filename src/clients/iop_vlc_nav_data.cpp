// The tuned-station record of a NAV receiver: the receiver's reported frequency, the position and
// GPS altitude of the aircraft, and the station the NAV receivers' look-up finds for them, kept
// per receiver for a second (or until the frequency changes) while the bearing and distance are
// worked out on every call. A record asked while the aviation database cannot be read names no
// station, never the one looked up before.
#include "iop_vlc_nav_data.h"

#include <cmath>
#include <cstring>

#include "adb_rgn_rd.h"
#include "iop_nav_intf.h"
#include "nav_geo.h"
#include "nav_stn_lkup.h"
#include "pvt_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG_PER_RAD = 180.0 / PI;
constexpr uint32_t RCVR_NAV1 = 2, RCVR_NAV2 = 3;

struct rcvr_look {
  bool looked;
  uint32_t khz;
  uint32_t at_ms;
  nav_stn stn;
};
rcvr_look g_look[2];

void put_f32(uint8_t* out, uint32_t at, double v) {
  const float f = static_cast<float>(v);
  memcpy(out + at, &f, 4);
}

double deg_0_360(double rad) {
  double d = std::fmod(rad * DEG_PER_RAD, 360.0);
  return d < 0 ? d + 360.0 : d;
}

void no_station(uint8_t* out) {
  memset(out, 0, IOP_VLC_NAV_DATA_SIZE);
  utl_put_le32(out + IOP_VLC_NAV_ID, NAV_STN_NONE);
}

// The station of the receiver's frequency, looked up again on a new frequency and once a second.
const nav_stn& station(uint32_t rcvr, uint32_t khz, const double* posn, float alt) {
  rcvr_look& l = g_look[rcvr - RCVR_NAV1];
  const uint32_t now = tsk_usr_get_timer();
  if (!l.looked || l.khz != khz || now - l.at_ms >= IOP_VLC_NAV_LOOK_MS) {
    nav_stn_look_up(khz, posn[0], posn[1], alt, &l.stn);
    l.looked = true;
    l.khz = khz;
    l.at_ms = now;
  }
  return l.stn;
}

void fill(const nav_stn& s, const double* posn, uint8_t* out) {
  const float ac[2] = {static_cast<float>(posn[0]), static_cast<float>(posn[1])};
  const float st[2] = {static_cast<float>(s.lat), static_cast<float>(s.lon)};
  float dist = 0, brg = 0, fwd = 0;
  nav_ell_inverse(st, ac, &dist, &brg, &fwd);   // brg: at the aircraft, towards the station
  out[IOP_VLC_NAV_LOC] = s.loc ? 1 : 0;
  put_f32(out, IOP_VLC_NAV_BRG, deg_0_360(brg));
  put_f32(out, IOP_VLC_NAV_DIST, dist);
  put_f32(out, IOP_VLC_NAV_ELEV, s.elev);
  if (s.loc) put_f32(out, IOP_VLC_NAV_CRS, deg_0_360(s.crs));
  put_f32(out, IOP_VLC_NAV_DECL, s.decl * DEG_PER_RAD);
  if (s.loc && s.has_gs) put_f32(out, IOP_VLC_NAV_GP_ANG, s.gp_ang * DEG_PER_RAD);
  utl_put_le32(out + IOP_VLC_NAV_ID, s.id);
  memcpy(out + IOP_VLC_NAV_IDENT, s.ident, IOP_VLC_NAV_IDENT_SIZE);
  out[IOP_VLC_NAV_IDENT + IOP_VLC_NAV_IDENT_SIZE - 1] = '\0';
}

}  // namespace

extern "C" {

bool iop_vlc_get_nav_data(uint32_t rcvr, uint8_t* out) {
  if (!out) return false;
  no_station(out);
  if (rcvr != RCVR_NAV1 && rcvr != RCVR_NAV2) return false;
  uint32_t khz = 0;
  double posn[2] = {};
  float alt = 0;
  if (!iop_nav_get_radio_freq(rcvr, &khz) || !pvt_intf_get_posn(0, posn) || !pvt_intf_get_gps_alt(&alt)) return false;
  if (adb_rgn_size() == 0) {
    g_look[rcvr - RCVR_NAV1].looked = false;
    return false;
  }
  const nav_stn& s = station(rcvr, khz, posn, alt);
  if (s.id == NAV_STN_NONE) return false;
  fill(s, posn, out);
  return true;
}

void iop_vlc_nav_data_reset(void) { memset(g_look, 0, sizeof g_look); }

}
