// The airframe configuration file loader: the load operation of configuration product 0
// ("AIRFRAME"), which reads the airframe's ".ini" file into the registry group by group.
#pragma once
#include <cstdint>

enum : uint32_t {
  ARFRM_VAL_BUF = 75,          // value texts of 74 characters or fewer
  ARFRM_PERF_TAG = 17000,
  ARFRM_PERF_BLK = 1024,
  ARFRM_PERF_BLKS = 64,
  ARFRM_PERF_PATH_MAX = 79,
};

extern "C" {
// Product 0's load operation: loads the file and ends the request in DONE or FAILED; nonzero
// when at least one group was found in the file.
uint8_t iop_airframe_cnfg_load(uint8_t prod, const char* path);
// Reads every field of a group of the file indexed by the last load into rec; true when a key
// was found and converted and no value failed.
bool iop_airframe_cnfg_load_grp(const char* path, uint8_t* rec, uint32_t rec_size, uint32_t grp);
void iop_airframe_cnfg_store_grp(const uint8_t* rec, uint32_t grp);
// Copies the performance data file into tags 17000 and up; true when the file opened.
bool iop_airframe_cnfg_load_perf(const char* path);
bool iop_airframe_cnfg_chk_sws(const uint8_t* rec);
bool iop_airframe_cnfg_chk_aoa(const uint8_t* rec);
bool iop_airframe_cnfg_chk_voted(const uint8_t* rec);
}
