// The multi-function display's one-second work: the two user timers (counting up, or down to
// zero, where the alert "TIMER EXPIRD" and its aural message are raised and the timer goes on
// counting up) and the departure time, taken when the ground speed first reaches the
// departure speed.
#include <climits>
#include <cmath>
#include <cstring>

#include "mapdisp.h"
#include "pvt_intf.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"

namespace {

constexpr float DPRT_SPEED = 15.433242f;   // 30 knots, m/s

mfd_usr_tmr g_tmr[MFD_TMR_CNT];
bool g_dprt_taken = false;
uint32_t g_dprt_ms = 0;

void raise_expired() {
  SYS_alrt_hdr_type rec{};
  rec.id = MFD_ALRT_TMR;
  memcpy(rec.main_txt, "TIMER EXPIRD", 13);
  memcpy(rec.desc_txt, "Timer has expired.", 19);
  rec.notify = SYS_ALRT_MODE_AUDIO_SET;
  rec.set_aud_id = MFD_AUD_TMR;
  rec.clr_aud_id = SYS_ALRT_AUD_CNT;   // none
  sys_usr_alrt_set(&rec);
}

void tick(mfd_usr_tmr& t) {
  if (!t.running) return;
  if (t.down) {
    if (t.secs > 0) --t.secs;
    if (t.secs > 0) return;
    raise_expired();
    t.down = 0;   // past zero the timer counts the time since it expired
    return;
  }
  if (t.secs < INT32_MAX) ++t.secs;   // stops at the largest count
}

void take_departure() {
  if (g_dprt_taken) return;
  float gs = 0;
  if (!pvt_intf_get_gs(&gs) || !std::isfinite(gs) || gs >= 9.9e24f) return;
  if (gs < DPRT_SPEED) return;
  g_dprt_taken = true;
  g_dprt_ms = tsk_usr_get_timer();
}

}  // namespace

extern "C" void cdp_usr_tmr_init(void) {
  memset(g_tmr, 0, sizeof g_tmr);
  g_dprt_taken = false;
  g_dprt_ms = 0;
}

extern "C" void cdp_usr_tmr_updt(cdp_ctx*) {
  for (mfd_usr_tmr& t : g_tmr) tick(t);
  take_departure();
}

extern "C" mfd_usr_tmr* cdp_usr_tmr_get(uint32_t n) { return n < MFD_TMR_CNT ? &g_tmr[n] : nullptr; }

extern "C" bool cdp_usr_tmr_start(uint32_t n, bool down, int32_t secs) {
  if (n >= MFD_TMR_CNT || secs < 0) return false;
  g_tmr[n] = {1, static_cast<uint8_t>(down ? 1 : 0), secs};
  return true;
}

extern "C" bool cdp_usr_tmr_dprt_time(uint32_t* ms) {
  if (!g_dprt_taken) return false;
  if (ms) *ms = g_dprt_ms;
  return true;
}

// The framework's entries of the one-second work.
extern "C" void cdp_usr_tmr_updt_fwd(cdp_ctx* ctx) { cdp_usr_tmr_updt(ctx); }
extern "C" void cdp_usr_tmr_init_fwd(void) { cdp_usr_tmr_init(); }
