// The reference text of a position on the waypoint pages: its bearing from one waypoint with
// either the bearing from a second one or the distance, "ID1BBB / ID2BBB" or "ID1BBB / DIST".
#include <cmath>
#include <cstdio>

#include "cdp_cnvt.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "udb_intf_wpt.h"
#include "wpt_ident.h"

namespace {

enum : uint32_t { DIST_TYPE = 2 };

// Whole degrees 1..360 of a bearing in radians (north reads 360).
int whole_deg(float brg) {
  double d = std::fmod(static_cast<double>(brg) * 180.0 / M_PI, 360.0);
  if (d < 0) d += 360.0;
  int n = static_cast<int>(std::lround(d)) % 360;
  return n == 0 ? 360 : n;
}

}  // namespace

extern "C" void udb_wpt_radial_txt(uint32_t id1, uint32_t id2, const double* posn, char* out) {
  if (!out) return;
  out[0] = '\0';
  if (id1 == UDB_WPT_NONE || !posn) return;
  const uint8_t ref = NAV_hdg_ref();
  float dist = 0, brg = 0;
  nav_wpt_radial_dst(id1, posn, ref, &dist, &brg);
  char ident1[WPT_IDENT_SIZE];
  adb_wpt_get_ident(id1, ident1);
  if (id2 != UDB_WPT_NONE) {
    float dist2 = 0, brg2 = 0;
    nav_wpt_radial_dst(id2, posn, ref, &dist2, &brg2);
    char ident2[WPT_IDENT_SIZE];
    adb_wpt_get_ident(id2, ident2);
    snprintf(out, UDB_WPT_RADIAL_TXT_SIZE, "%s%03d / %s%03d", ident1, whole_deg(brg), ident2, whole_deg(brg2));
  } else if (std::isfinite(dist) && dist < CDP_CNVT_INVALID) {
    float shown = cdp_cnvt_to_dspl_pkd({dist, DIST_TYPE});
    snprintf(out, UDB_WPT_RADIAL_TXT_SIZE, "%s%03d / %.0f", ident1, whole_deg(brg), static_cast<double>(shown));
  }
}
