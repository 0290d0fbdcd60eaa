// The power key of the simulator window in the whole-host tests: pressed until the scheduler
// runs (a press that comes before the host waits for the key is let go and made again).
#pragma once
#include <QTest>

#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "tsk_pvg.h"

namespace host_test {

inline bool power_up(CSimulatorWnd& w) {
  const sim_rect& r = sim_key_tbl[SIM_PWR_KEY_ROW].rc;
  QPoint pwr((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int tries = 0; tries < 40; ++tries) {
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    bool booted = pump_until([] { return TSK_sch_running == 1; }, 1000);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
    if (booted) return true;
  }
  return false;
}

}  // namespace host_test
