// An airframe configuration cache for the synoptic pages' tests: every item missing (0xCC) but
// the airframe id.
#pragma once
#include <cstdint>
#include <vector>

#include "iop_arfrm_cnfg.h"

inline std::vector<uint8_t> syn_arfrm_cache(uint8_t airframe) {
  std::vector<uint8_t> v(IOP_ARFRM_CNFG_SIZE, 0xCC);
  v[0] = airframe;
  return v;
}
