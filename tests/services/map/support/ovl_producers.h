// Producers of the regions that the map's overlays read and other processes write: the
// lightning sensor's ring of 90 records of 504 bytes, the traffic block and the terrain-awareness
// region, filled on the kernel test double as those processes leave them.
#pragma once
#include <cstdint>
#include <vector>

#include "iohub_dru_intf.h"
#include "krnl_fake.h"
#include "support/ovl_layout.h"

namespace ovlp {

// The sensor's ring on the test double.
inline uint8_t* strm_produce(uint32_t cnfg, const std::vector<strm_rec>& recs) {
  uint8_t* r = kf::iop_build_region(IOP_STRM_INTF_PATH, IOP_STRM_INTF_SIZE);
  if (r) strm_layout(r, cnfg, recs);
  return r;
}

// The traffic region on the test double, and the source mode in the data-link region
// "/shr_mem/iop_trfc_intf.shr".
inline uint8_t* tcas_produce(const tcas_blk& b, uint8_t data_state = 0, uint8_t sys_state = 0, uint8_t max_trgts = 30,
                             uint8_t src_mode = 0) {
  uint8_t* m = kf::iop_build_region(IOP_TRFC_INTF_PATH, IOP_TRFC_INTF_SIZE);
  if (m) m[2] = src_mode;
  uint8_t* r = kf::iop_build_region(IOP_TCAS_INTF_PATH, IOP_TCAS_INTF_SIZE);
  if (r) tcas_layout(r, b, data_state, sys_state, max_trgts);
  return r;
}

}  // namespace ovlp
