// The write-back sequence around a route edit, shared by the route edit modules: semaphore 41,
// the navigation synchronisation record read at the start, the adjustments of route 0 made on
// it after the requests, and its store with the change counter raised at the end; and the small
// edits of that record (active leg shift, parallel track off, reset).
#pragma once
#include <cstdint>

#include "nav_sync.h"

namespace rte_seq {

enum : uint8_t {
  LEG_NONE = 255,
  STATE_NONE = 0,
  STATE_ROUTE = 1,
  STATE_DTO_LEG = 2,
  STATE_DTO = 3,
  SUSP_NONE = 2,
};

// One sequence: constructed before the requests, stored when it goes out of scope. For route 0
// the edit is refused (ok() false, nothing to send) when semaphore 41 cannot be had; a record
// that could not be read from fresh navigation data is never stored, and then adjusts nothing.
class seq {
 public:
  explicit seq(uint8_t route);
  ~seq();
  seq(const seq&) = delete;
  seq& operator=(const seq&) = delete;
  // The requests may be sent.
  bool ok() const { return route_ != 0 || held_; }
  // The record to adjust: only for route 0 with a record read from the navigation data.
  uint8_t* adj() { return route_ == 0 && read_ ? rec_.b : nullptr; }
  // Re-reads the record after a nested store (nav_sync_touch).
  void reread();

 private:
  uint8_t route_;
  bool held_ = false;
  bool read_ = false;
  sync_state& rec_;
};

float get_f(const uint8_t* r, uint32_t at);
void put_f(uint8_t* r, uint32_t at, float v);
void ptk_off(uint8_t* r);
// Adds k to the active leg; when the leg then active in route 0 is a hold or a procedure turn,
// also to the leg index of each entry of the record's leg block that is in use.
void shift(uint8_t* r, int32_t k);
// No active leg, on the route, mode 0, no suspend, parallel track off.
void reset(uint8_t* r);
inline bool has_leg(const uint8_t* r) { return r[NAV_SYNC_ACTV_LEG] != LEG_NONE; }
inline bool on_route(const uint8_t* r) {
  return r[NAV_SYNC_RTE_STATE] == STATE_ROUTE || r[NAV_SYNC_RTE_STATE] == STATE_DTO_LEG;
}

}  // namespace rte_seq
