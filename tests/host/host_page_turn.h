// Turns of the FMS knob's value ring (the inner knob) in the whole-host tests, each confirmed by
// the page it opened: the page area of the screen capture changes. A page takes keys only once
// its first update has shown it, so on a busy machine a turn can come too early and change
// nothing: it is made again, a few times at most.
#pragma once
#include <QTest>

#include <cstring>
#include <vector>

#include "CSimulatorWnd.h"
#include "gdi_pvg.h"
#include "host_test_env.h"

namespace host_test {

constexpr int CAP_W = 1024, CAP_H = 768, CAP_BYTES = 54 + CAP_W * CAP_H * 3;
// The page area that a turn changes: below the top rows and left of the in-air banner, above
// the navigation box.
constexpr int TURN_Y0 = 30, TURN_Y1 = 400, TURN_W = 690;
constexpr int TURN_TRIES = 4, TURN_WAIT_MS = 3000, TURN_POLL_MS = 50, TURN_SETTLE_MS = 1400;

inline bool capture_screen(std::vector<uint8_t>* c) {
  if (gdi_pvg_capture_screen() != CAP_BYTES) return false;
  c->assign(CAP_BYTES, 0);
  return gdi_pvg_read_screen_capture(c->data(), CAP_BYTES, 0) == 0;
}

inline bool page_area_differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (int y = TURN_Y0; y < TURN_Y1; ++y) {
    const size_t at = 54 + static_cast<size_t>(CAP_H - 1 - y) * CAP_W * 3;
    if (memcmp(a.data() + at, b.data() + at, TURN_W * 3) != 0) return true;
  }
  return false;
}

// n turns to the next page; false when a page did not change after its tries.
inline bool turn_pages(CSimulatorWnd& w, int n) {
  for (int i = 0; i < n; ++i) {
    std::vector<uint8_t> before, now;
    if (!capture_screen(&before)) return false;
    bool moved = false;
    for (int t = 0; t < TURN_TRIES && !moved; ++t) {
      QTest::keyPress(&w, Qt::Key_Right);
      QTest::qWait(60);
      QTest::keyRelease(&w, Qt::Key_Right);
      for (int k = 0; k < TURN_WAIT_MS / TURN_POLL_MS && !moved; ++k) {
        QTest::qWait(TURN_POLL_MS);
        moved = capture_screen(&now) && page_area_differs(before, now);
      }
    }
    if (!moved) return false;
    QTest::qWait(TURN_SETTLE_MS);   // its first update, before the next turn
  }
  return true;
}

}  // namespace host_test
