// The main window as a new pilot meets it: a short click or key reaches the kernel, and so does
// a key pressed again before its release was read; the bezel's highlights keep being drawn after
// the kernel's first display lock, the status bar shows the whole words, the window fits the
// screen at start and may be maximised, the keypad's keys work whatever NumLock says, and the
// presented picture is filtered.
#include <QLabel>
#include <QStatusBar>

#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "sim_rqst.h"

using namespace host_test;

namespace {

QPoint centre(const sim_rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

uint32_t read_keys0() {
  uint32_t k[3] = {};
  sim_wnd_get_rqst_item(SIM_WND_KEYS, 0, k);
  return k[0];
}

class paint_counter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(SimulatorWndPilot, AShortClickOrKeyIsKeptUntilTheKernelHasReadIt) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.set_hold_until_read(true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Softkey F1 (key bit 0): pressed and released between two reads of the kernel.
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
  QApplication::processEvents();
  EXPECT_EQ(read_keys0() & 1u, 1u);
  EXPECT_TRUE(pump_until([&] { return read_keys0() == 0; }));
  EXPECT_EQ(w.pane(2)->text().toStdString(), "key: 0x000000000000000000000000");
  // The power key from the keyboard, the same way.
  QTest::keyPress(&w, Qt::Key_W);
  QTest::keyRelease(&w, Qt::Key_W);
  QApplication::processEvents();
  EXPECT_EQ(read_keys0() & 0x80u, 0x80u);
  EXPECT_TRUE(pump_until([&] { return read_keys0() == 0; }));
  // A press held over several reads is released at once when let go.
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
  EXPECT_EQ(read_keys0() & 1u, 1u);
  EXPECT_EQ(read_keys0() & 1u, 1u);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
  EXPECT_EQ(read_keys0(), 0u);
}

// The display manager's key scan takes a new press only when its read after the debounce still
// finds it: an instant press is held through two reads, its release then through one, so that the
// next instant press follows at the next read.
TEST(SimulatorWndPilot, AnInstantPressIsHeldThroughTheScansReadAndItsReadAfterTheDebounce) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.set_hold_until_read(true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QPoint f1 = centre(sim_key_tbl[18].rc);
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, f1);
    QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, f1);
    QTest::keyPress(&w, Qt::Key_F2);   // typed in the same instant: a second change, after the release
    QTest::keyRelease(&w, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(read_keys0(), 1u) << "the scan's read";
    QApplication::processEvents();
    EXPECT_EQ(read_keys0(), 1u) << "the read after the debounce";
    QApplication::processEvents();
    EXPECT_EQ(read_keys0(), 0u) << "the release";
    QApplication::processEvents();
    EXPECT_EQ(read_keys0(), 1u << 8) << "F2, at the next read";
    QApplication::processEvents();
    EXPECT_EQ(read_keys0(), 1u << 8);
    QApplication::processEvents();
    EXPECT_EQ(read_keys0(), 0u);
    QApplication::processEvents();
  }
}

// A key pressed again before the kernel has read its release: the kernel sees the first press,
// the release and the second press, one after the other, by mouse and by keyboard.
TEST(SimulatorWndPilot, APressAgainBeforeTheReleaseWasReadIsSeenAsASecondPress) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.set_hold_until_read(true);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QPoint f1 = centre(sim_key_tbl[18].rc);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, f1);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, f1);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, f1);
  QApplication::processEvents();
  EXPECT_EQ(read_keys0() & 1u, 1u);
  EXPECT_TRUE(pump_until([&] { return read_keys0() == 0; })) << "the release between the presses";
  EXPECT_TRUE(pump_until([&] { return (read_keys0() & 1u) == 1u; })) << "the second press";
  EXPECT_EQ(read_keys0() & 1u, 1u) << "held while the button is down";
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, f1);
  EXPECT_TRUE(pump_until([&] { return read_keys0() == 0; }));
  // The same from the keyboard (F1 is the first softkey).
  QTest::keyPress(&w, Qt::Key_F1);
  QTest::keyRelease(&w, Qt::Key_F1);
  QTest::keyPress(&w, Qt::Key_F1);
  QTest::keyRelease(&w, Qt::Key_F1);
  QApplication::processEvents();
  int presses = 0;
  bool was = false;
  for (int i = 0; i < 40; ++i) {
    const bool on = (read_keys0() & 1u) != 0;
    if (on && !was) ++presses;
    was = on;
    QTest::qWait(5);
  }
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(read_keys0(), 0u);
}

struct words {
  uint32_t k[3] = {};
  uint64_t knobs = 0;
  bool zero() const { return !k[0] && !k[1] && !k[2] && !knobs; }
  bool has_key_bit(int bit) const { return (k[bit / 32] >> (bit % 32)) & 1u; }
};
words read_words() {
  words w;
  sim_wnd_get_rqst_item(SIM_WND_KEYS, 0, w.k);
  sim_wnd_get_rqst_item(SIM_WND_KNOBS, 0, &w.knobs);
  return w;
}
int key_bit_of_vkey(uint32_t vk) {
  for (int i = 0; i < SIM_KEY_CNT; ++i)
    if (sim_key_tbl[i].vkey == vk) return sim_key_tbl[i].bit;
  return -1;
}
void send_key(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scan = 0) {
  QKeyEvent e(type, key, mods, scan, 0, 0);
  QApplication::sendEvent(w, &e);
}

// The keypad's digits press the keys around the right-hand joystick whether NumLock is on
// (digits) or off (Insert, End, Down, ...), and each release lets go of what its press pressed.
TEST(SimulatorWndPilot, KeypadKeysPressTheJoystickKeysWhateverNumLockSays) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const Qt::Key NUMLOCK_OFF[10] = {Qt::Key_Insert, Qt::Key_End,  Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
                                   Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home, Qt::Key_Up,       Qt::Key_PageUp};
  for (int d = 1; d <= 9; ++d) {
    int bit = key_bit_of_vkey(96 + d);
    ASSERT_GE(bit, 0) << d;
    const Qt::Key on = static_cast<Qt::Key>(Qt::Key_0 + d), off = NUMLOCK_OFF[d];
    // Pressed and released in either state, and with NumLock changed between the two.
    const struct {
      Qt::Key press, release;
    } ways[] = {{on, on}, {off, off}, {on, off}, {off, on}};
    for (const auto& way : ways) {
      QTest::keyPress(&w, way.press, Qt::KeypadModifier);
      words down = read_words();
      EXPECT_TRUE(down.has_key_bit(bit)) << "keypad " << d;
      EXPECT_EQ(down.knobs, 0u) << "keypad " << d;
      QTest::keyRelease(&w, way.release, Qt::KeypadModifier);
      EXPECT_TRUE(read_words().zero()) << "keypad " << d;
    }
  }
  // Keypad 0 is no key of the bezel, in either state.
  for (Qt::Key k : {Qt::Key_0, Qt::Key_Insert}) {
    QTest::keyPress(&w, k, Qt::KeypadModifier);
    EXPECT_TRUE(read_words().zero());
    QTest::keyRelease(&w, k, Qt::KeypadModifier);
  }
  // The arrow and paging keys beside the keypad still turn the knobs.
  QTest::keyPress(&w, Qt::Key_End);
  EXPECT_NE(read_words().knobs, 0u);
  QTest::keyRelease(&w, Qt::Key_End);
  EXPECT_TRUE(read_words().zero());
  // A release that the system reports with another key code than its press (seen from the
  // keypad's 5) lets go of the key the press held, found by its scan code.
  send_key(&w, QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, 84);
  EXPECT_TRUE(read_words().has_key_bit(key_bit_of_vkey(101)));
  send_key(&w, QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, 84);
  EXPECT_TRUE(read_words().zero());
  EXPECT_EQ(w.pane(2)->text().toStdString(), "key: 0x000000000000000000000000");
}

TEST(SimulatorWndPilot, HighlightsAreStillDrawnAfterTheKernelLocksTheDisplay) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.send(SIM_WM_LOCK, 0, 0);
  w.send(SIM_WM_UNLOCK, 0, 0);
  ASSERT_TRUE(w.kernel_display_active());
  paint_counter pc;
  w.view()->installEventFilter(&pc);
  QPoint pwr = centre(sim_key_tbl[SIM_PWR_KEY_ROW].rc);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  EXPECT_TRUE(pump_until([&] { return pc.paints > 0; }));
  EXPECT_EQ(w.grab_client().pixel(pwr) & 0xFFFFFF, 0xFFFFFFu);
  int before = pc.paints;
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  // The power key does not stay a white square.
  EXPECT_TRUE(pump_until([&] { return pc.paints > before; }));
  EXPECT_NE(w.view()->grab().toImage().pixel(pwr) & 0xFFFFFF, 0xFFFFFFu);
  w.view()->removeEventFilter(&pc);
}

TEST(SimulatorWndPilot, TheStatusBarShowsTheWholeWords) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
  for (int i : {2, 3}) {
    QLabel* p = w.pane(i);
    EXPECT_TRUE(p->text().startsWith(i == 2 ? "key: 0x" : "knob: 0x"));
    EXPECT_LE(p->fontMetrics().horizontalAdvance(p->text()), p->contentsRect().width()) << i;
    EXPECT_LE(p->fontMetrics().height(), w.statusBar()->height()) << i;
  }
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, centre(sim_key_tbl[18].rc));
}

TEST(SimulatorWndPilot, TheStartSizeFitsTheScreen) {
  struct {
    QSize avail;
    QSize client;
  } cases[] = {
      {{1920, 1200}, {1266, 902}},
      {{1366, 728}, {0, 0}},   // scaled down
      {{1024, 740}, {0, 0}},
      {{100, 100}, {165, 118}},   // never below the smallest size
  };
  const QSize frame(12, 60);
  for (const auto& c : cases) {
    QSize s = sim_fit_client(c.avail, frame, 16);
    if (!c.client.isEmpty()) {
      EXPECT_EQ(s, c.client);
      continue;
    }
    EXPECT_LE(s.width() + frame.width(), c.avail.width());
    EXPECT_LE(s.height() + frame.height() + 16, c.avail.height());
    EXPECT_NEAR(static_cast<double>(s.width()) / s.height(), 1266.0 / 902.0, 0.01);
    EXPECT_GT(s.width(), c.avail.width() / 2);
  }
  // A size kept from the last run stays when it fits and is scaled down when it does not.
  EXPECT_EQ(sim_fit_client({1920, 1200}, frame, 16, {800, 570}), QSize(800, 570));
  QSize kept = sim_fit_client({1366, 728}, frame, 16, {1266, 902});
  EXPECT_LE(kept.height() + frame.height() + 16, 728);
}

TEST(SimulatorWndPilot, AMaximisedWindowKeepsItsSizeAndThePicturesShape) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QSize screen = w.screen()->availableGeometry().size();
  EXPECT_TRUE(pump_until([&] { return w.frameGeometry().size() == screen; }));
  QTest::qWait(50);
  // The bezel's proportions do not pull a maximised window back to their width; the picture
  // keeps them, centred in the wider client area.
  EXPECT_EQ(w.frameGeometry().size(), screen);
  EXPECT_EQ(w.centralWidget()->width(), w.width());
  EXPECT_NEAR(static_cast<double>(w.view()->width()) / w.view()->height(), 1266.0 / 902.0, 0.01);
  EXPECT_EQ(w.view()->height(), w.centralWidget()->height());
  EXPECT_GT(w.view()->x(), 0);
}

TEST(SimulatorWndPilot, TheScaledPictureIsFiltered) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.resize(w.width() * 3 / 5, w.height() * 3 / 5);
  EXPECT_TRUE(pump_until([&] { return w.view()->width() < 900; }));
  QImage shown = w.grab_client();
  QImage full;
  {
    std::lock_guard<std::mutex> l(w.display_mutex());
    w.render();
    full = w.back_image().copy();
  }
  QImage sampled = full.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QImage smooth = full.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  long off_sampled = 0, off_smooth = 0;
  for (int y = 0; y < shown.height(); y += 2)
    for (int x = 0; x < shown.width(); x += 2) {
      auto diff = [&](const QImage& r) {
        QRgb a = shown.pixel(x, y), b = r.pixel(x, y);
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      };
      off_sampled += diff(sampled);
      off_smooth += diff(smooth);
    }
  EXPECT_LT(off_smooth, off_sampled);
}

TEST(SimulatorWndPilot, ASlowProcessorIsWarnedOf) {
  struct {
    int mhz;
    bool warned;
  } cases[] = {{1750, false}, {1700, false}, {1699, true}, {800, true}};
  for (const auto& c : cases) {
    QString w = sim_cpu_speed_warning("  Some CPU", c.mhz);
    EXPECT_EQ(!w.isEmpty(), c.warned) << c.mhz;
    if (c.warned) {
      EXPECT_EQ(w.toStdString(), "This system processor (  Some CPU) does not meet the 1.8GHz minimum system "
                                 "requirement.  Performance may be sub-optimal.  (" + std::to_string(c.mhz) + ")");
    }
  }
  QString name;
  int mhz = 0;
  if (sim_cpu_speed(&name, &mhz)) {
    EXPECT_GT(mhz, 0);
  }
}

}  // namespace
