// Direct-to entry: the waypoint's position, navigation and airport flags, magnetic variation,
// name and field elevation gathered for the navigation task's synchronisation record, which the
// record's write-back sequence stores under semaphore 41.
#include "nav_dto.h"

#include "adb_wpt.h"
#include "mth.h"
#include "nav_sync.h"
#include "wpt_ident.h"

namespace {

struct dto_wpt {
  float posn[2];
  uint8_t nav_flag;
  uint8_t apt_flag;
  float mag_var;
  float elev;
  char name[12];
};

void gather(uint32_t id, dto_wpt* w) {
  double p[2];
  adb_wpt_get_posn(0, id, p);
  mth_dbl2_to_flt2(p, w->posn);
  w->nav_flag = adb_wpt_get_nav_flag(id);
  w->apt_flag = adb_wpt_get_cls(id) == ADB_CLS_APT ? 1 : 0;
  w->mag_var = adb_wpt_get_mag_var(id);
  adb_wpt_get_name(id, w->name);
  w->elev = adb_apt_get_elev(id);   // 1e25 for a waypoint that is no airport
}

}  // namespace

extern "C" int32_t nav_dto_wpt_crs(uint32_t id, uint8_t leg, float a, uint8_t b, float c, float course) {
  dto_wpt w;
  gather(id, &w);
  const bool ok =
      nav_sync_set_dto(id, leg, a, b, c, course, w.posn, w.nav_flag, w.apt_flag, w.elev, w.mag_var, w.name);
  return ok ? 1 : 0;
}

extern "C" int32_t nav_dto_wpt(uint32_t id, uint8_t leg, float a, uint8_t b, float c) {
  dto_wpt w;
  gather(id, &w);
  const bool ok = nav_sync_set_dto_nocrs(id, leg, a, b, c, w.posn, w.nav_flag, w.apt_flag, w.elev, w.mag_var, w.name);
  return ok ? 1 : 0;
}
