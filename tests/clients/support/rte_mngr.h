// The database manager's route requests as its test stand-in answers them: the route number at 4
// up to 101, the leg number at 5 up to 99 for the requests that carry one (255 marks none in the
// others), every request kept; a status the test sets replaces the answer.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "krnl_fake.h"
#include "utl_bytes.h"

struct rte_mngr {
  std::vector<kf::bytes> rqsts;
  int32_t forced_status = -1;
  // Called with every request after it is kept (the test's own effect on the store); its answer
  // replaces 0 when it is not negative.
  std::function<int32_t(const kf::bytes&)> on_rqst;

  static bool has_leg(uint16_t code) {
    switch (code) {
      case 0x8004: case 0x8007: case 0x800A: case 0x800D: case 0x800F: case 0x8012: case 0x8013: case 0x801A:
        return true;
      default:
        return false;
    }
  }
  void install() {
    kf::set_replier(20, [this](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
      rqsts.push_back(rq);
      int32_t st = 0;
      uint16_t code = utl_get_le16(rq.data());
      bool route_rqst = code != 0x8002 && code != 0x8003;
      if (rq.size() != 72) st = 10;
      else if (route_rqst && (rq[4] > 101 || (has_leg(code) && rq[5] > 99))) st = 4;
      else if (on_rqst) {
        int32_t r = on_rqst(rq);
        if (r >= 0) st = r;
      }
      if (forced_status >= 0) st = forced_status;
      if (rp) {
        rp->size = 0;
        rp->result = st;
      }
      return TSK_OK;
    });
  }
};
