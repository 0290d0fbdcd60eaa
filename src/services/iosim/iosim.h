// The simulation's I/O task (process 22, task 30 "iosim_main"), run in the simulator mode only.
// Without a flight model it takes what is sent to it (the simulation requests 0x8010 and 0x8009
// and the registry's change notices) and sends nothing.
#pragma once
#include <cstdint>

#include "tsk_usr.h"

enum : uint32_t {
  IOSIM_PROC = 22,
  IOSIM_TASK = 30,
  IOSIM_MSG_SIZE = 204,
  IOSIM_Q_DEPTH = 32,
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iosim_hdr;

void iosim_main(void);
// One message: 0 when it is one the task takes, -1 for any other code (logged).
int32_t iosim_msg(const uint8_t* msg);
// Messages taken since the start.
uint32_t iosim_msg_cnt(void);
}
