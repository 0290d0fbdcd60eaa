// The monitor process (29, "KVR MON APP"): its one task 32 "MON MAIN", which runs the alert
// trigger engine on the display that raises the configured alerts and owns the region
// "/shr_mem/mon_main_intf.shr".
#pragma once
#include <cstdint>

#include "mon_alrt_trgr.h"
#include "tsk_types.h"
#include "tsk_usr.h"

enum : uint32_t {
  MON_PROC = 29,
  MON_TASK = 32,
  MON_TICK_MS = 25,
  MON_CYCLE_MS = 175,
  MON_RGN_FLAGS = 13,
  MON_RGN_SIZE = 144228,
  MON_LRU_PFD1 = 1,
  MON_LRU_PFD2 = 2,
  MON_LRU_MFD1 = 4,
  MON_IOP_B_TASK = 26,
  MON_IOP_C_TASK = 27,
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_mon_hdr;
void mon_task_main(void);
// Maps the region as owner and loads the engine; false (with a fatal report) when it cannot.
bool mon_init_shr(void);
// Whether this display (its LRU code) runs the engine, with these units online on the bus.
bool mon_runs_engine(uint32_t lru, uint32_t online);
// One cycle of the monitor (every 175 ms or more).
void mon_cycle(void);
// The monitor's engine and region (null until mapped).
mon_engine* mon_engine_get(void);
uint8_t* mon_rgn_get(void);
}
