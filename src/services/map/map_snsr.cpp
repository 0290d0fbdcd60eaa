// Sensor getters of the map overlays, over the position client.
#include "map_snsr.h"

#include "iohub_cnfg_unit_intf.h"
#include "iop_tcas_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"

// Thin getters over the client libraries that turn missing data into a false result or a cleared
// valid byte.
extern "C" void pvt_get_gps_alt(float* alt, uint8_t* valid) {
  float a = 0.0f;
  if (pvt_intf_get_gps_alt(&a)) {
    *alt = a;
    *valid = 1;
    return;
  }
  *alt = 1e25f;
  *valid = 0;
}

extern "C" bool prx_get_hgt_above_ref(float* out) { return prx_intf_get_gps_agl(out); }

extern "C" bool iop_tcas_get_trfc_blk(uint8_t* block) {
  // The connection test comes first, so block is not touched when no unit is connected.
  if (!iohub_cnfg_is_unit_grp_cnctd()) return false;
  return iop_tcas_get_rec(block);
}
