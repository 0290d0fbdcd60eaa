// The consistency check of an installation's alert and trigger tables (1,000 triggers of 36
// bytes and 1,000 alerts of 124 bytes), as the configuration application and the alert loader
// of I/O process B run it before anything is stored.
#pragma once
#include <cstdint>

enum : uint32_t {
  ALRT_CNFG_RECS = 1000,
  ALRT_CNFG_TRIG_SIZE = 36,
  ALRT_CNFG_ALRT_SIZE = 124,
  ALRT_CNFG_NODES = 10,
  ALRT_CNFG_MSG_SIZE = 112,   // room a caller gives for the message
};

extern "C" {
// True when both tables are valid; else false with the first fault's text in msg (at least 112
// bytes). Changes neither table.
bool iop_alrt_cnfg_chk(const uint8_t* trigs, const uint8_t* alrts, char* msg);
}
