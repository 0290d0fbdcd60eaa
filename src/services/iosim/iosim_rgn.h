// A region that the simulated aircraft's units publish as their I/O process would: made and
// published by the simulation only when no other process (a real I/O process or a test's stand-in)
// made it, and written under the region's semaphore.
#pragma once
#include <cstdint>

#include "mem_pvg.h"

enum : uint32_t {
  IOSIM_RGN_NO_SMPHR = 0,
  IOSIM_RGN_SMPHR_MS = 100,
};

enum : uint8_t {
  IOSIM_RGN_UNTRIED = 0,
  IOSIM_RGN_OURS = 1,
  IOSIM_RGN_OTHERS = 2,    // another process publishes it: the simulation leaves it alone
  IOSIM_RGN_FAILED = 3,    // it could not be made
};

struct iosim_rgn {
  const mem_usr_share_desc* owner;   // the producer's descriptor (its slot the simulation's own)
  const mem_usr_share_desc* reader;  // a reader's descriptor of the same region, for the look
  uint32_t smphr;                    // IOSIM_RGN_NO_SMPHR: its readers take none
  uint8_t state;
  uint8_t* data;
};

extern "C" {
// A region not looked at yet: the mappings an earlier start left in its slots are forgotten.
void iosim_rgn_init(iosim_rgn* r, const mem_usr_share_desc* owner, const mem_usr_share_desc* reader, uint32_t smphr);
// The region's data for writing, made, cleared and published at the first call when no other
// process has it; null when another process publishes it or it cannot be made.
uint8_t* iosim_rgn_own(iosim_rgn* r);
// Takes the region's semaphore for a write: true when it is had (or the region has none).
bool iosim_rgn_lock(const iosim_rgn* r);
void iosim_rgn_unlock(const iosim_rgn* r);
}
