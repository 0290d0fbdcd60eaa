// Test stand-ins of the maintenance-log task (task 45) and the database manager (task 20) on the
// kernel test double: they answer the request shapes that the clients send, with replies and
// statuses the test can set, and keep what they were asked.
#pragma once
#include <cstdint>
#include <vector>

#include "krnl_fake.h"

namespace stand_in {

// Task 45: logs of 64-byte entries; an entry's words at 8 and 10 are its index and log number.
// First and last answer status 1 on an empty log; next and previous past the ends answer 1.
struct log_task {
  std::vector<std::vector<kf::bytes>> logs;   // by log number
  int32_t forced_status = -1;                 // >= 0: every answer has this status
  std::vector<kf::bytes> rqsts;
  void install();
  // An entry of log `log` at index i, filled with a recognisable byte.
  static kf::bytes entry(uint8_t log, uint16_t i);
};

// Task 20: route requests (route number at 4 up to 101, leg number at 5 up to 99, else status 4),
// user-waypoint creation and deletion, and the scheduler entries 0..8.
struct db_mngr {
  std::vector<kf::bytes> rqsts;
  int32_t forced_status = -1;     // >= 0: every answer has this status
  int32_t short_reply = -1;       // >= 0: the reply's size comes back as this many bytes
  uint32_t next_wpt = 0;
  uint8_t sched[9][40] = {};
  void install();
};

}  // namespace stand_in
