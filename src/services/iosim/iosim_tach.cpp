// The engine hour meter that a flight display would keep, kept by demo mode's simulation where no
// PFD 1 is among the units present: the same count of the engine speed input as I/O process C's
// meter, from the stored time, and the same store every 10 s.
#include "iosim_tach.h"

#include <cmath>

#include "iop_utl.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_err.h"

namespace {

constexpr uint32_t LRU_PFD1 = 1;

// Writes the engine time as the registry's sharing takes it from another display.
void store(float secs) { REG_write_no_xfil(IOSIM_TACH_TAG, &secs, sizeof secs, nullptr); }

float stored_or_zero() {
  float v = 0;
  if (REG_read(IOSIM_TACH_TAG, &v, sizeof v) == ERR_OK && std::isfinite(v) && v >= 0) return v;
  store(0);
  return 0;
}

}  // namespace

extern "C" void iosim_tach_start(iosim_tach* t, uint32_t now) {
  *t = iosim_tach{};
  t->on = SYS_get_this_lru() != LRU_PFD1 && (SYS_get_lrus_present() & LRU_PFD1) == 0;
  if (!t->on) return;
  t->at_start = stored_or_zero();
  t->step_ms = t->save_ms = now;
}

extern "C" void iosim_tach_step(iosim_tach* t, uint32_t now) {
  if (!t->on) return;
  const float dt = static_cast<float>(now - t->step_ms) / 1000.0f;
  t->step_ms = now;
  float add = 0;
  if (!iop_utl_tach_timer_step(dt, &add)) return;
  t->acc += add;
  if (now - t->save_ms >= IOSIM_TACH_SAVE_MS) {
    store(t->at_start + t->acc);
    t->save_ms = now;
  }
}

extern "C" float iosim_tach_secs(const iosim_tach* t) { return t->at_start + t->acc; }
