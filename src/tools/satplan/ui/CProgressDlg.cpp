// The progress dialog of a calculation.
#include "CProgressDlg.h"

#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "data/pred_data.h"
#include "engine/prediction.h"

namespace {
constexpr int FRAME_COUNT = 16;
constexpr int FULL_FRAME = 8;
}  // namespace

QPixmap CProgressDlg::animation_frame(int i) {
  QPixmap pm(63, 63);
  pm.fill(QColor(192, 192, 192));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Levels climb 0 to 8 and come back down, so frame 10 has the same level as frame 6, and frame
  // 15 leads back to the empty frame 0 without a jump.
  int level = i <= FULL_FRAME ? i : FRAME_COUNT - i;
  // Solar panels either side of the disc.
  p.setPen(Qt::black);
  p.setBrush(QColor(40, 60, 160));
  p.drawRect(2, 27, 14, 9);
  p.drawRect(47, 27, 14, 9);
  QRectF disc(16, 16, 31, 31);
  p.setBrush(Qt::white);
  p.drawEllipse(disc);
  if (level > 0) {
    // The disc fills from the bottom, one eighth a frame.
    p.save();
    // Level 2 gives h = 31 * 2 / 8 = 7.75; the clip starts that far above the bottom edge, so red
    // covers only the lowest part of the white disc.
    double h = disc.height() * level / FULL_FRAME;
    p.setClipRect(QRectF(disc.left(), disc.bottom() - h, disc.width(), h));
    p.setBrush(Qt::red);
    p.drawEllipse(disc);
    p.restore();
  }
  return pm;
}

CProgressDlg::CProgressDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("progress");
  setWindowTitle("Calculating availability...please wait.");
  setFixedSize(260, 200);
  for (int i = 0; i < FRAME_COUNT; ++i) frames_[i] = animation_frame(i);
  ok_ = new QPushButton("OK", this);
  ok_->setGeometry(95, 160, 70, 26);
  ok_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  // Must come before the thread starts: a 101 left by an earlier run would make finished() true at
  // once.
  pred_data().progress.store(0);
  worker_ = std::thread([] { prediction_worker(nullptr); });
  timer_ = new QTimer(this);
  timer_->setInterval(250);
  connect(timer_, &QTimer::timeout, this, &CProgressDlg::tick);
  timer_->start();
}

CProgressDlg::~CProgressDlg() { wait_done(); }

void CProgressDlg::wait_done() {
  // A joined thread is no longer joinable, so tick() and the destructor can both call this.
  // Destroying a thread that is still joinable would end the program.
  if (worker_.joinable()) worker_.join();
}

bool CProgressDlg::finished() const { return pred_data().progress.load() > 100; }

void CProgressDlg::tick() {
  frame_ = (frame_ + 1) % FRAME_COUNT;
  CPredictionData& pd = pred_data();
  int32_t expected = 100;
  // The worker's 100 is turned into 101 once, here, and 101 is what finished() looks for. The join
  // follows in the same call, so OK is not enabled until the thread has ended.
  if (pd.progress.compare_exchange_strong(expected, 101)) {
    frame_ = FULL_FRAME;
    wait_done();
    timer_->stop();
    ok_->setEnabled(true);
  }
  update();
}

QString CProgressDlg::status_text() const {
  return finished() ? QString("Calculation is complete.")
                    : QString("%1% complete").arg(pred_data().progress.load());
}

void CProgressDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Source and target are both 100 by 100, so the 63 by 63 frame keeps its own size instead of
  // being stretched.
  p.drawPixmap(QRect(80, 45, 100, 100), frames_[frame_], QRect(0, 0, 100, 100));
  p.drawText(finished() ? QPoint(40, 22) : QPoint(70, 22), status_text());
}

// Neither Escape nor the close box ends the dialog before the calculation has.
void CProgressDlg::reject() {
  if (finished()) QDialog::reject();
}

void CProgressDlg::accept() {
  if (finished()) QDialog::accept();
}
