// The data bus's unit-presence masks from the "SYSTEM" section of a unit configuration text file.
#pragma once
#include <cstdint>

// Excluded, included and present units (keys "lrus_exclude", "lrus_include", "lrus_present").
struct iop_hsdb_cnfg_rec {
  uint32_t excluded;
  uint32_t included;
  uint32_t present;
};
static_assert(sizeof(iop_hsdb_cnfg_rec) == 12);

extern "C" {
// Reads the three masks into rec (a key not in the file leaves its word); flag must be 1 and
// size 12 (else a logged report and false). True when at least one key was found and every found
// value converted.
bool iop_hsdb_cnfg_ini_read(const char* path, uint32_t flag, void* rec, uint32_t size);
}
