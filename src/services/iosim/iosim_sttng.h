// The simulator settings as the aircraft simulation applies them: each tag read from the
// registry, checked, and kept only when it is good; a bad value is refused (logged once per tag)
// and the last good one stays.
#pragma once
#include <cstdint>

#include "demo_sttng.h"

struct iosim_sttngs {
  float alt;            // 2048, m
  uint8_t gps_soln;     // 2049
  float hdg;            // 2050, rad true
  double posn[2];       // 2051, rad
  double time;          // 2052, s of the day
  uint8_t trk_mode;     // 2053: 0 holds the present track, 1 controls, 2 manual
  float tas;            // 2054, m/s
  float vs;             // 2055, m/s
  int32_t wind_dir;     // 2056, semicircles
  float wind_spd;       // 2057, m/s
  float fuel, fuel_flow;   // 2058, 2059
  uint8_t rcvr;         // 2104
  float prot[4];        // 2112, m
  uint8_t date[4];      // 2113: month, day, u16 year
  uint8_t pc_time;      // 2114
  uint8_t fail[DEMO_FAIL_FLAGS];   // 2116: byte i is 1 when item i works
  uint32_t refused;     // one bit per tag of the table: its refusal was logged
};

enum : uint8_t { IOSIM_TRK_HOLD = 0, IOSIM_TRK_CTRLS = 1, IOSIM_TRK_MANUAL = 2 };

extern "C" {
// The settings before any is read: the store's defaults.
void iosim_sttng_dflts(iosim_sttngs* s);
// Reads the tag and keeps its value when it is good; true when the kept value changed. A tag the
// simulation does not use is false.
bool iosim_sttng_read(iosim_sttngs* s, uint32_t tag);
// Reads every setting; true when any changed.
bool iosim_sttng_read_all(iosim_sttngs* s);
// True when the date is a day of the calendar.
bool iosim_date_ok(const uint8_t date[4]);
}
