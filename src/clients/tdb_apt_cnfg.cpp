// The airport-terrain database's configuration check: the database is configured while the
// kernel reports its flash region ready.
#include "tdb_apt_cnfg.h"

#include <cstdint>

#include "hwm_usr.h"

namespace {
constexpr uint32_t RGN_APT_TERRAIN = 23;
}

extern "C" bool TDB_apt_terrain_config(void) {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(RGN_APT_TERRAIN, &size, &kind) == 0;
}
