// The log process (26, "KVR LOG APP"): its one task 45 "LOG main", which owns the maintenance
// log, answers its requests, and runs the log triggers' engine into "/shr_mem/mon_log_intf.shr".
#pragma once
#include <cstdint>

#include "mon_alrt_trgr.h"
#include "mon_log_store.h"
#include "tsk_types.h"
#include "tsk_usr.h"

enum : uint32_t {
  LOG_PROC = 26,
  LOG_TASK = 45,
  LOG_TICK_MS = 1000,
  LOG_MSG_SIZE = 68,
  LOG_RGN_FLAGS = 13,
  LOG_LOG_ALRT_TAG = 14000,
  LOG_LOG_TRGR_TAG = 15000,
  LOG_SMPHR = 27,
  LOG_SMPHR_MS = 300,
  LOG_MSG_REG_NOTICE = 1,
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_log_hdr;
void log_task_main(void);
// Handles one message from the sender by the request table.
void log_handle_msg(const uint8_t* msg, uint32_t sender);
// The log task's store and engine.
mon_log_store* log_store_get(void);
mon_engine* log_engine_get(void);
// Whether this display (its LRU code) runs the log triggers, with these units online.
bool log_runs_engine(uint32_t lru, uint32_t online);
// The log triggers' action: the record stored at once under semaphore 27.
void mon_log_add_local(uint16_t id, uint8_t mask, uint8_t kind, uint8_t n, const uint32_t* values,
                       const uint8_t* types);
}
