// The main window on a laptop's 1366 x 768 screen: the default size shows the whole window, a
// maximised window keeps the bezel's shape, the size and place kept from the last run are used
// at the next start, and the status panes never run over each other at small sizes.
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "sim_rqst.h"

using namespace host_test;

// The font library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {
const auto* g_env = ::testing::AddGlobalTestEnvironment(new Env(1366, 768));

double shape(const QWidget* v) { return static_cast<double>(v->width()) / v->height(); }

void expect_on_screen(const CSimulatorWnd& w) {
  QRect avail = w.screen()->availableGeometry();
  EXPECT_TRUE(avail.contains(w.frameGeometry()))
      << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.frameGeometry().width() << "x"
      << w.frameGeometry().height();
}

TEST(SmallScreen, TheDefaultSizeShowsTheWholeWindow) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  expect_on_screen(w);
  // From a small window placed low on the screen, and from a maximised one.
  w.move(300, 200);
  w.resize(500, 380);
  EXPECT_TRUE(pump_until([&] { return w.width() < 600; }));
  w.command(32878);
  QTest::qWait(20);
  expect_on_screen(w);
  EXPECT_NEAR(shape(w.view()), 1266.0 / 902.0, 0.01);
  EXPECT_GT(w.view()->width(), 900);
  w.showMaximized();
  EXPECT_TRUE(pump_until([&] { return w.isMaximized(); }));
  w.command(32878);
  EXPECT_TRUE(pump_until([&] { return !w.isMaximized(); }));
  QTest::qWait(20);
  expect_on_screen(w);
  EXPECT_NEAR(shape(w.view()), 1266.0 / 902.0, 0.01);
}

TEST(SmallScreen, AMaximisedWindowKeepsTheBezelsShape) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QSize screen = w.screen()->availableGeometry().size();
  EXPECT_TRUE(pump_until([&] { return w.frameGeometry().size() == screen; }));
  QTest::qWait(50);
  EXPECT_EQ(w.frameGeometry().size(), screen);
  EXPECT_NEAR(shape(w.view()), 1266.0 / 902.0, 0.01);
  // Centred in the client area, whose height it fills.
  QWidget* client = w.centralWidget();
  QRect v = w.view()->geometry();
  EXPECT_EQ(v.height(), client->height());
  EXPECT_LE(std::abs(v.left() - (client->width() - v.right() - 1)), 1);
  // The keys follow the picture: the power key's drawn place presses it.
  const sim_rect& r = sim_key_tbl[SIM_PWR_KEY_ROW].rc;
  QPoint pwr((r.left + r.right) / 2 * v.width() / 1266, (r.top + r.bottom) / 2 * v.height() / 902);
  QTest::mousePress(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  uint32_t k[3] = {};
  sim_wnd_get_rqst_item(SIM_WND_KEYS, 0, k);
  EXPECT_EQ(k[0] & 0x80u, 0x80u);
  QTest::mouseRelease(w.view(), Qt::LeftButton, Qt::NoModifier, pwr);
  // A plain resize back keeps the shape too.
  w.showNormal();
  EXPECT_TRUE(pump_until([&] { return !w.isMaximized(); }));
  QTest::qWait(20);
  EXPECT_NEAR(shape(w.view()), 1266.0 / 902.0, 0.01);
  EXPECT_EQ(w.view()->size(), client->size());
}

TEST(SmallScreen, TheSizeAndPlaceOfTheLastRunAreUsedAtTheNextStart) {
  clear_settings();
  {
    CSimulatorWnd w({"simhost"}, false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.move(120, 60);
    w.resize(700, 540);
    EXPECT_TRUE(pump_until([&] { return w.width() < 800 && w.pos() == QPoint(120, 60); }));
    QTest::qWait(20);
    w.close();
  }
  int width = 0, height = 0;
  {
    CSettingsDlg s;
    s.SelectProfile(false, 0);
    width = s.num("WindowWidth");
    height = s.num("WindowHeight");
    EXPECT_EQ(s.num("WindowPosX"), 120);
    EXPECT_EQ(s.num("WindowPosY"), 60);
  }
  ASSERT_GT(width, 0);
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(20);
  EXPECT_EQ(w.pos(), QPoint(120, 60));
  EXPECT_EQ(w.view()->width(), width);
  EXPECT_EQ(w.view()->height() + w.sb(), height);
  w.close();
  // A size kept from a larger screen is scaled down to this one.
  set_setting("WindowWidth", 1266);
  set_setting("WindowHeight", 918);
  set_setting("WindowPosX", 0);
  set_setting("WindowPosY", 0);
  CSimulatorWnd big({"simhost"}, false);
  big.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
  QTest::qWait(20);
  expect_on_screen(big);
  EXPECT_NEAR(shape(big.view()), 1266.0 / 902.0, 0.01);
}

TEST(SmallScreen, NoStatusPaneRunsOverAnother) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  for (QSize size : {QSize(484, 380), QSize(300, 230), QSize(640, 480), QSize(800, 600), QSize(1000, 730)}) {
    w.resize(size);
    QTest::qWait(20);
    QStatusBar* bar = w.statusBar();
    std::vector<QRect> shown;
    for (int i = 0; i < 5; ++i) {
      QLabel* p = w.pane(i);
      if (!p->isVisible()) continue;
      QRect g = p->geometry();
      EXPECT_TRUE(bar->rect().contains(g)) << size.width() << " pane " << i;
      for (const QRect& o : shown) EXPECT_FALSE(o.intersects(g)) << size.width() << " pane " << i;
      shown.push_back(g);
      if (i > 0) {
        EXPECT_LE(p->fontMetrics().horizontalAdvance(p->text()), p->contentsRect().width()) << size.width() << " pane " << i;
      }
    }
    // The heartbeat and the cursor position stay at every size the window takes.
    EXPECT_TRUE(w.pane(4)->isVisible()) << size.width();
    if (size.width() >= 484) {
      EXPECT_TRUE(w.pane(1)->isVisible()) << size.width();
    }
    if (size.width() >= 800) {
      EXPECT_TRUE(w.pane(2)->isVisible() && w.pane(3)->isVisible()) << size.width();
    }
  }
}

}  // namespace
