// The power key of the simulator window in the whole-host tests: pressed once the host waits for
// it and held until the scheduler runs (the unit reads its power-up keys before that: a key held
// with it, such as the configuration key, is read with it, and letting the mouse go lets every
// key go), then let go. One press only: the window hands the kernel every press and release in
// its order, so a press made again while a slow start had not reached its scheduler would reach
// the running unit later as the press that powers it down.
#pragma once
#include <QTest>

#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "sim_rqst.h"
#include "tsk_pvg.h"

namespace host_test {

inline bool power_up(CSimulatorWnd& w) {
  if (!pump_until([] { return sim_awaiting_power_key(); }, 60000)) return false;
  const sim_rect& r = sim_key_tbl[SIM_PWR_KEY_ROW].rc;
  QPoint pwr((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  bool booted = pump_until([] { return TSK_sch_running == 1; }, 60000);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  return booted;
}

}  // namespace host_test
