// The navigation task's guidance outputs as the display's published packets read them: the
// approach annunciation and the roll-steering values. The navigation task publishes no guidance
// yet, so each answers its no-data form.
#include "nav_guid_intf.h"

#include <cstring>

extern "C" uint8_t nav_get_appr_annun(void) { return 0; }

extern "C" bool nav_get_roll_steer(float* out) {
  if (out) memset(out, 0, 3 * sizeof *out);
  return false;
}
