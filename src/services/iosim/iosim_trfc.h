// The simulated traffic system: three targets on straight tracks relative to the aircraft, one
// converging from 4 NM to pass 300 ft above it and two proximate ones within 2 NM, in the traffic region
// "/shr_mem/iop_tcas_intf.shr" (and the traffic source's mode in "/shr_mem/iop_trfc_intf.shr"),
// renewed every second while the unit works. A failed unit leaves its last block with the data
// state "no data".
#pragma once
#include <cstdint>

#include "iop_ovl_rgn.h"
#include "iosim_fdm.h"
#include "iosim_rgn.h"

enum : uint8_t {
  IOSIM_FAIL_TRFC = 26,
};

enum : uint32_t {
  IOSIM_TRFC_MS = 1000,
  IOSIM_TRFC_TRGTS = 3,
  IOSIM_TRFC_CYCLE_MS = 240000,   // the targets' tracks start again this often
};

struct iosim_trfc {
  iosim_rgn tcas, src;
  uint32_t start_ms;   // the kernel's time the tracks started at
  uint32_t renewed_ms;
  bool failed;         // the last block was left as "no data"
};

extern "C" {
// The traffic system starts its tracks at the kernel's time now.
void iosim_trfc_start(iosim_trfc* t, uint32_t now);
// Target i (0..2) at ms into its cycle as the traffic system reports it to an aircraft on true
// heading hdg (rad): relative bearing, range, relative altitude and class.
void iosim_trfc_trgt(uint32_t i, uint32_t ms, double hdg, iop_ovl_trgt* out);
// Renews the block every second while the unit works; marks it "no data" once it fails.
void iosim_put_trfc(iosim_trfc* t, const iosim_fdm* f, const uint8_t* fail, uint32_t now);
}
