// The failures dialog over its 60-byte record, and the simulation-settings dialog with the
// time scale that the kernel's clock follows.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <cstring>

#include "CSimulateFailsDlg.h"
#include "CSimulationSettingsDlg.h"
#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "sim_rqst.h"
#include "tsk_krnl.h"

using namespace host_test;

namespace {

int g_applied = 0;
void count_apply(QWidget*) { ++g_applied; }

QPushButton* button(QWidget& d, int id) { return d.findChild<QPushButton*>(QString("c%1").arg(id)); }

// Working units but the alerts, with items above 27 of their own.
void sample_record(uint8_t* rec) {
  memset(rec, 1, SIM_FAIL_REC_SIZE);
  rec[27] = 0;
  for (int i = 28; i < SIM_FAIL_REC_SIZE; ++i) rec[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i);
}

TEST(SimulateFails, UncheckAllAndApplyClearTheDialogsItemsAndKeepTheRest) {
  uint8_t rec[SIM_FAIL_REC_SIZE];
  sample_record(rec);
  CSimulateFailsDlg d(rec, nullptr, count_apply);
  d.LoadFailures(rec);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  save_picture(&d, "simulate_failures");
  EXPECT_EQ(d.windowTitle().toStdString(), " Simulate Failures");
  EXPECT_TRUE(d.box(1087)->isChecked());
  EXPECT_FALSE(d.box(1143)->isChecked());
  g_applied = 0;
  button(d, 1142)->click();
  button(d, 1139)->click();
  EXPECT_EQ(g_applied, 1);
  for (int i = 0; i < SIM_FAIL_ITEMS; ++i) EXPECT_EQ(rec[i], 0) << i;
  for (int i = 28; i < SIM_FAIL_REC_SIZE; ++i) EXPECT_EQ(rec[i], i % 3 == 0 ? 0 : 1) << i;   // as 0 or 1
  // Cancel after Apply keeps what was applied.
  button(d, 1141)->click();
  button(d, 1138)->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(rec[5], 0);
  EXPECT_EQ(g_applied, 1);
}

TEST(SimulateFails, TwinBoxesFollowEachOtherAndButtonsSetTheDefaults) {
  uint8_t rec[SIM_FAIL_REC_SIZE];
  sample_record(rec);
  CSimulateFailsDlg d(rec, nullptr, count_apply);
  d.LoadFailures(rec);
  d.show();
  struct {
    int left, right, item;
  } twins[] = {{1103, 1116, 16}, {1107, 1118, 22}, {1106, 1117, 23}, {1108, 1119, 26}};
  for (const auto& t : twins) {
    QTest::mouseClick(d.box(t.left), Qt::LeftButton, Qt::NoModifier, d.box(t.left)->rect().center());
    EXPECT_FALSE(d.box(t.left)->isChecked()) << t.left;
    EXPECT_FALSE(d.box(t.right)->isChecked()) << t.right;
    QTest::mouseClick(d.box(t.right), Qt::LeftButton, Qt::NoModifier, d.box(t.right)->rect().center());
    EXPECT_TRUE(d.box(t.left)->isChecked()) << t.left;
    // When the two differ, the right-hand box is the one taken.
    d.box(t.left)->setChecked(false);
    d.take_flags();
    EXPECT_EQ(d.flag(t.item), 1) << t.item;
  }
  button(d, 1144)->click();   // defaults: all working, the alerts off
  for (QCheckBox* c : d.findChildren<QCheckBox*>()) EXPECT_EQ(c->isChecked(), c != d.box(1143));
  button(d, 1140)->click();   // OK applies and closes
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(rec[16], 1);
  EXPECT_EQ(rec[27], 0);
}

TEST(SimulateFails, TheWindowOpensTheDialogFromTheRequestTasksRead) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  w.send(SIM_WM_LOCK, 0, 0);
  w.send(SIM_WM_UNLOCK, 0, 0);
  memset(w.failure_record(), 0xEE, SIM_FAIL_REC_SIZE);
  w.command(32802);
  // The request task's next pass: no registry tag here, so the default record is read.
  sim_rqst_serve_handed_work();
  EXPECT_TRUE(pump_until([&] { return w.fails_dlg()->isVisible(); }));
  EXPECT_TRUE(w.fails_dlg()->box(1087)->isChecked());
  EXPECT_FALSE(w.fails_dlg()->box(1143)->isChecked());
  EXPECT_EQ(w.failure_record()[27], 0);
  EXPECT_EQ(w.failure_record()[59], 1);
  w.fails_dlg()->box(1091)->setChecked(false);   // NAV1
  button(*w.fails_dlg(), 1140)->click();
  EXPECT_EQ(w.failure_record()[4], 0);
  sim_rqst_serve_handed_work();   // written back
}

TEST(SimulationSettings, TheSliderIsTheTimeScaleAndZeroStopsTheClock) {
  EXPECT_EQ(SIM_get_timescale(), 100);   // before the dialog window exists
  CSimulationSettingsDlg d(nullptr);
  EXPECT_EQ(SIM_get_timescale(), 100);
  d.show();
  save_picture(&d, "simulation_settings");
  d.slider()->setValue(0);
  d.tick();
  EXPECT_EQ(SIM_get_timescale(), 0);
  EXPECT_EQ(d.value_edit()->text().toStdString(), "0%");
  uint32_t ticks = 0;
  for (int i = 0; i < 100; ++i) ticks += tsk_win_ticks_due(SIM_get_timescale());
  EXPECT_EQ(ticks, 0u);
  d.slider()->setValue(100);
  EXPECT_TRUE(pump_until([] { return SIM_get_timescale() == 100; }));   // the dialog's own 100 ms tick
  ticks = 0;
  for (int i = 0; i < 100; ++i) ticks += tsk_win_ticks_due(SIM_get_timescale());
  EXPECT_EQ(ticks, 100u);
  // "4X" then Cancel: the time scale stays at 400; OK hides as well.
  button(d, 1054)->click();
  EXPECT_EQ(d.value_edit()->text().toStdString(), "400%");
  button(d, 2)->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(pump_until([] { return SIM_get_timescale() == 400; }));
  d.show();
  button(d, 1051)->click();
  button(d, 1)->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(pump_until([] { return SIM_get_timescale() == 50; }));
}

TEST(SimulationSettings, EveryRunStartsAtRealTimeAndCtrlTShowsTheDialog) {
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  EXPECT_EQ(SIM_get_timescale(), 100);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_FALSE(w.sim_settings_dlg()->isVisible());
  QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(w.sim_settings_dlg()->isVisible());
  w.sim_settings_dlg()->hide();
}

}  // namespace
