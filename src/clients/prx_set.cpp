// Terrain-awareness settings: one-byte registry tags read with their defaults (a missing tag is
// not written back), and the readiness of the terrain data's flash region.
#include "prx_set.h"

#include "hwm_usr.h"
#include "reg_pvg.h"

namespace {

enum : uint32_t { SEL_KINDS = 3 };
const uint32_t SEL_TAG[SEL_KINDS] = {9079, 9080, 9081};

void read_byte(uint32_t tag, uint8_t dflt, uint8_t* out) {
  if (!out) return;
  uint8_t v = dflt;
  if (REG_read_or_dflt(tag, &v, sizeof v, &dflt) != 0) v = dflt;
  *out = v;
}

}  // namespace

extern "C" void prx_set_get_reg9076(uint8_t* out) { read_byte(9076, 1, out); }
extern "C" void prx_set_get_reg9077(uint8_t* out) { read_byte(9077, 1, out); }
extern "C" void prx_set_get_reg9085(uint8_t* out) { read_byte(9085, 1, out); }
extern "C" void prx_set_get_reg9086(uint8_t* out) { read_byte(9086, 1, out); }

extern "C" void prx_set_get_reg9087_9(uint8_t* out) {
  if (!out) return;
  for (uint32_t i = 0; i < 3; ++i) read_byte(9087 + i, 3, out + i);
}

extern "C" void prx_set_get_sel(uint32_t kind, uint8_t* out) {
  if (kind < SEL_KINDS) read_byte(SEL_TAG[kind], 0, out);
}

extern "C" bool prx_terrain_rgn_ok(void) {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(PRX_TERRAIN_RGN, &size, &kind) == 0;
}
