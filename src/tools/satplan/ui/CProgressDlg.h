// The progress of a calculation: the calculation thread started behind a modal dialog, an
// animation of a satellite whose disc fills with red, the percentage done, and "OK" only once
// the calculation has ended. The dialog cannot be closed before that.
#pragma once
#include <QDialog>
#include <QPixmap>

#include <thread>

class QPushButton;
class QTimer;

class CProgressDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CProgressDlg(QWidget* parent = nullptr);
  ~CProgressDlg() override;

  // One step of the animation (the timer's, every 250 ms).
  void tick();
  // Waits for the calculation thread to end.
  void wait_done();

  int frame() const { return frame_; }
  QString status_text() const;
  QPushButton* ok_button() const { return ok_; }
  // The animation frame in display position i: the disc filled i eighths, then emptied again.
  static QPixmap animation_frame(int i);

  void reject() override;
  void accept() override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool finished() const;

  QPixmap frames_[16];
  int frame_ = 0;
  QTimer* timer_;
  QPushButton* ok_;
  std::thread worker_;
};
