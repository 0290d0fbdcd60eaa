// A writer of "/shr_mem/prx_intf.shr" for the tests of its readers that need a given content
// (lists, sites, alerts, settings) rather than what the proximity task would find: it makes
// and publishes the region, without a task behind it.
#pragma once
#include <cstdint>
#include <vector>

#include "krnl_fake.h"

namespace stand_in {

struct prx_rgn {
  struct alrt {
    uint32_t index;
    uint8_t kind;
    int16_t time;   // seconds after the base time
  };

  uint8_t* rgn = nullptr;

  // Makes the region: all lists empty, ids at 1252 and values at 1362 empty.
  void install();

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
};

}  // namespace stand_in
