// The proximity task (task 38) itself on the kernel test double, for the tests of its clients:
// it makes and publishes "/shr_mem/prx_intf.shr", answers the requests with a reply as the task
// does, takes the messages sent to it, and runs its cycle when the test ticks it.
#pragma once
#include <cstdint>
#include <vector>

#include "krnl_fake.h"

namespace prx_run {

struct prx_task {
  static constexpr uint32_t TSK = 38;
  std::vector<kf::bytes> rqsts;   // the requests with a reply, in order
  size_t served = 0;              // entries of the double's send log looked at so far
  uint8_t* pvt = nullptr;         // the position record of `fix`

  // Maps the region as its owner, starts the task (lists empty) and answers task 38's requests.
  // The position is the one the test stored (`posn`, or the test's own position record).
  void start();
  // The stored position (degrees) the task reads without a fix.
  static void posn(double lat_deg, double lon_deg);
  // A three-dimensional fix at the position (degrees) in the position record, made if need be.
  void fix(double lat_deg, double lon_deg);
  // Hands the task the messages sent to it since the last call, as its loop does.
  void serve();
  // Serves the messages, then runs n ticks of the cycle; the double's clock stays as the test
  // sets it (the nearest lists do not depend on it).
  void tick(int n = 1);
  // A whole cycle: every nearest list rebuilt.
  void cycle() { tick(60); }
};

}  // namespace prx_run
