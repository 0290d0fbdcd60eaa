// Small services of the navigation process that the I/O processes call: the wind suppression of
// the navigation data, the navigation source selection, feature item 91, a vector length and the
// raw position altitude.
#pragma once
#include <cstdint>

enum : uint32_t {
  NAV_SRC_SEL_TAG = 9126,
  SYS_FTR_91 = 91,
};

extern "C" {
// True when the navigation data suppress the wind output (byte 665 of fresh data).
bool nav_intf_wind_sup(void);
// The navigation source selection byte of registry tag 9126 (0 when it cannot be read).
uint8_t nav_src_sel_get(void);
// Feature item 91 (0 when it cannot be read).
uint8_t sys_ftr91_get(void);
float mth_vec3_len(const float* v);
// The altitude of the position record extrapolated to now with the vertical speed, without the
// vertical offset term; 1e25 and false unless the fix is 3-D (3 or 5).
bool pvt_intf_get_alt_raw(float* out);
}
