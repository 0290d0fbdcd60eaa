// The database manager's process: process 20 "DBM APP" with its one task 20 "DBM_main", which
// owns the user database and the navigation extension header and answers the request protocol.
#pragma once
#include <cstdint>

#include "tsk_types.h"
#include "tsk_usr.h"

enum : uint32_t {
  DBM_PROC = 20,
  DBM_TASK = 20,
  DBM_Q_DEPTH = 32,
  DBM_PERIOD_MS = 1000,
  DBM_EVNT_TICK = 0x1,
  DBM_EVNT_MSG = 0x2,
  DBM_EVNT_START = 0x10,
  NAV_EXT_RGN_SIZE = 0x1FE0,
  NAV_EXT_RGN_FLAGS = 5,
};

extern "C" {
extern TSK_EXPORT const tsk_hdr_type tsk_dbm_hdr;
// The task's entry: the start-up, then the loop of periods and requests.
void dbm_main_task(void);
}

// The start-up before the first wait (tests run it and the steps of the loop on their own).
void dbm_start(void);
// One period: reloads, the scheduler tick and the navigation extension header.
void dbm_period(void);
// Every request waiting in the queue, each answered.
void dbm_drain_queue(void);
