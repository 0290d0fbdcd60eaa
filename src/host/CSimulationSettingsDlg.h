// The modeless "Simulation Settings" dialog: the time-scale slider (0 to 400 percent of real
// time) that the kernel's timer thread reads through SIM_get_timescale.
#pragma once
#include <QDialog>
#include <atomic>

class QLineEdit;
class QSlider;

class CSimulationSettingsDlg : public QDialog {
 public:
  explicit CSimulationSettingsDlg(QWidget* parent);
  ~CSimulationSettingsDlg() override;

  // The dialog of the running program, once its window exists; null before.
  static CSimulationSettingsDlg* instance();
  // Percent of real time; read on the timer thread without a lock.
  int timescale() const { return timescale_.load(std::memory_order_relaxed); }

  void OnOK();
  void set_position(int pos);
  QSlider* slider() const { return slider_; }
  QLineEdit* value_edit() const { return edit_; }
  // The 100 ms tick: the value shown and the time scale follow the slider.
  void tick();

 protected:
  void timerEvent(QTimerEvent*) override;

 private:
  void show_value();
  QSlider* slider_ = nullptr;
  QLineEdit* edit_ = nullptr;
  std::atomic<int> timescale_{100};
  int timer_ = 0;
};
