// The engine hour meter of the primary flight display 1, kept in its place on a display that has
// no such flight display among the units present (the trainer's multi-function display alone):
// the meter of I/O process C counts on PFD 1 only, and the other displays read its value (item
// 6081, seconds) as the registry's sharing brings it from there.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOSIM_TACH_TAG = 6081,      // engine time, seconds
  IOSIM_TACH_SAVE_MS = 10000, // the value is stored this often, as PFD 1's meter stores it
};

struct iosim_tach {
  bool on;              // no PFD 1 keeps the meter: the simulation does
  float at_start;       // seconds stored at the start
  float acc;            // seconds counted since
  uint32_t step_ms, save_ms;
};

extern "C" {
// At the start: on when this display is not PFD 1 and PFD 1 is not among the units present; the
// stored time is taken as it stands, or 0 is stored when there is none.
void iosim_tach_start(iosim_tach* t, uint32_t now);
// One step at the kernel's clock now, after the engine/airframe unit's inputs were put: the
// meter's count of the engine speed those inputs give, stored every 10 s as it would arrive from
// PFD 1 (not shared on from here).
void iosim_tach_step(iosim_tach* t, uint32_t now);
// The engine time the meter counts now, seconds.
float iosim_tach_secs(const iosim_tach* t);
}
