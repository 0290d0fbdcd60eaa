// Sensor getters of the map overlays, over the position client.
#include "map_snsr.h"

#include "pvt_intf.h"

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
