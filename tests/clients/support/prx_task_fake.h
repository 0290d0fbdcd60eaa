// Test stand-in of the proximity thread (task 38) on the kernel test double: it makes and
// publishes "/shr_mem/prx_intf.shr" with writers for its nearest lists, sites, alerts and
// settings, answers the requests with a reply (path altitude, nearest search over a table of
// candidate waypoints, nearest VOR), busy on demand, and applies the setting messages sent to it
// as the thread does when the test calls serve().
#pragma once
#include <cstdint>
#include <vector>

#include "krnl_fake.h"

namespace stand_in {

struct prx_task {
  // A waypoint the nearest searches know: its kind (class) and position in radians.
  struct cand {
    uint32_t id;
    uint8_t kind;
    double lat, lon;
  };
  struct alrt {
    uint32_t index;
    uint8_t kind;
    int16_t time;   // seconds after the base time
  };
  static constexpr uint32_t ALT_BUF_TAG = 3026;
  static constexpr int32_t BUSY = 16;

  uint8_t* rgn = nullptr;
  std::vector<cand> cands;
  std::vector<kf::bytes> rqsts;   // the requests with a reply, in order
  int busy = 0;                   // the next `busy` requests with a reply answer status 16
  int32_t short_reply = -1;       // >= 0: replies come back with this many bytes
  float path_alt = 1e25f;         // the answer to request 0x8001 (metres)
  int32_t path_code = 1;          // and its reply code
  uint32_t sua_evals = 0;         // airspace re-evaluations asked (0x8004 with the flag, 0x8007)
  size_t served = 0;              // entries of the double's send log looked at so far

  // Makes the region (all lists empty, ids at 1252 and values at 1362 empty) and answers task 38.
  void install();
  // Applies the messages 0x8004, 0x8006, 0x8007 and 0x8009 sent to task 38 since the last call
  // (from the double's send log; the test does not run task 38).
  void serve();

  // Region writers.
  void set_list(uint32_t c, const std::vector<uint32_t>& ids, uint16_t state = 0);
  void set_list_posn(float lat, float lon);
  void set_kscale(float k);
  void set_ref(const uint8_t* cfg8, float v);
  void set_alerts(uint32_t base, const std::vector<alrt>& a);
  void set_ids(const std::vector<uint32_t>& ids);
  void set_p(int16_t a, int16_t b, int16_t c, int16_t d);
  void set_sites_a(const std::vector<int16_t>& values, const std::vector<int16_t>& sites);
  void set_sites_b(const std::vector<int16_t>& sites);
  int16_t list_count(uint32_t c) const;
  uint16_t list_state(uint32_t c) const;
  uint32_t list_id(uint32_t c, uint32_t i) const;

  // The nearest search of request 0x8003: candidates of the kind (10 searches kind 3) within the
  // limit (none from 370380.96875 m), nearest first, at most 25.
  std::vector<uint32_t> search(uint8_t kind, double lat, double lon, float limit) const;
  // Great-circle distance on a 6371 km sphere (metres).
  static double dist(double lat1, double lon1, double lat2, double lon2);
};

}  // namespace stand_in
