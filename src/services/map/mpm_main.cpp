// The drawing task "MPM_main" (task 34) and its restart by the request task. The task draws the
// pending views on event 0x200, runs the strike-rate filters once a second and serves its
// nearest triggers; a wait that returns no events ends it. The restart stops it wherever
// it is, holding the view-geometry lock and the map container reader's lock, so that it is never
// stopped inside either.
#include "mpm.h"
#include "mpm_draw.h"
#include "mpm_layers.h"
#include "mpm_ovl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_main";
enum : uint32_t { LINE_RESTART_FAILED = 385, LINE_NO_GEOM_LOCK = 393, RESTART_AND_START = 1 };

// True when an enabled view waits for its drawing.
bool any_view_pending() {
  for (mpm_view* v = mpm_view_get(MPM_ALL_IDS); v; v = mpm_view_next(v->id))
    if (v->enabled && v->redraw_state == MPM_REDRAW_PENDING) return true;
  return false;
}

}  // namespace

extern "C" void mpm_main_task(void) {
  mpm_ovl_start();
  uint32_t bits = 0;
  do {
    mpm_main_busy = 0;
    bits = 0;
    tsk_usr_wait_evnt(&bits);
    mpm_main_busy = 1;
    if ((bits & MPM_EVNT_DRAW) && !mpm_ctrl_busy) mpm_draw_views();
    if ((bits & MPM_EVNT_TICK) && !mpm_ctrl_busy)
      for (mpm_view* v = mpm_view_get(MPM_ALL_IDS); v; v = mpm_view_next(v->id)) mpm_strm_updt_rate(v);
    if (bits & MPM_EVNT_MSG) mpm_main_take_msgs();
  } while (bits != 0);
  mpm_main_busy = 0;
}

extern "C" void mpm_main_restart(void) {
  if (tsk_usr_reserve_smphr(MPM_SMPHR_GEOM, MPM_RESTART_MS) != 0) {
    UTL_rpt_err(SRC, LINE_NO_GEOM_LOCK, UTL_RPT_FATAL, "view geometry lock");
    return;
  }
  // Without the reader's lock the drawing task may be inside the container reader: it is left
  // running rather than stopped there.
  if (tsk_usr_reserve_smphr(MPM_SMPHR_MDB, MPM_RESTART_MS) != 0) {
    UTL_rpt_err(SRC, LINE_RESTART_FAILED, 0, "map reader lock");
    tsk_usr_release_smphr(MPM_SMPHR_GEOM);
    return;
  }
  if (tsk_usr_restart(MPM_TSK_MAIN, RESTART_AND_START) != 0) UTL_rpt_err(SRC, LINE_RESTART_FAILED, 0, "restart");
  tsk_usr_release_smphr(MPM_SMPHR_MDB);
  tsk_usr_release_smphr(MPM_SMPHR_GEOM);
}

extern "C" void mpm_ctrl_hold_main(void) {
  mpm_ctrl_busy = 1;
  if (mpm_main_busy) mpm_main_restart();
}

// The drawing task drops a redraw event that comes while the request task holds it, and a
// restart of the task drops the events it had not yet taken: a view left pending is asked for
// again here, or it would wait for the next redraw request of any view.
extern "C" void mpm_ctrl_done(void) {
  mpm_ctrl_busy = 0;
  if (any_view_pending()) tsk_usr_send_evnt(MPM_TSK_MAIN, MPM_EVNT_DRAW);
}
