#include "CDebugGraphicsWnd.h"

#include <QImage>
#include <QPainter>

CDebugGraphicsWnd::CDebugGraphicsWnd(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("Debug Graphics Window");
  hide();
}

bool CDebugGraphicsWnd::load(int32_t w, int32_t h, const uint8_t* px, const uint32_t* pal) {
  if (w <= 0 || h <= 0 || w > MAX_W || h > MAX_H || !px || !pal) return false;
  {
    std::lock_guard<std::mutex> l(mtx_);
    if (w != w_ || h != h_) buf_.assign(static_cast<size_t>(w) * h, 0);
    w_ = w;
    h_ = h;
    for (size_t i = 0; i < buf_.size(); ++i) buf_[i] = pal[px[i]];
  }
  resize(w + 8, h + 25);
  update();
  return true;
}

void CDebugGraphicsWnd::paintEvent(QPaintEvent*) {
  std::lock_guard<std::mutex> l(mtx_);
  if (buf_.empty() || !w_ || !h_) return;
  QPainter p(this);
  QImage img(reinterpret_cast<const uchar*>(buf_.data()), w_, h_, w_ * 4, QImage::Format_RGB32);
  p.drawImage(0, 0, img);
}
