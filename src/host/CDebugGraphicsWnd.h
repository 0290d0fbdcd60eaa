// The small window that shows an 8-bit image of the kernel through its palette.
#pragma once
#include <QWidget>
#include <cstdint>
#include <mutex>
#include <vector>

class CDebugGraphicsWnd : public QWidget {
 public:
  // The largest image it takes; larger or empty ones are refused.
  enum { MAX_W = 2048, MAX_H = 2048 };
  explicit CDebugGraphicsWnd(QWidget* parent);
  // false when the size is refused.
  bool load(int32_t w, int32_t h, const uint8_t* px, const uint32_t* pal);
  int32_t image_width() const { return w_; }
  int32_t image_height() const { return h_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::mutex mtx_;
  int32_t w_ = 0, h_ = 0;
  std::vector<uint32_t> buf_;
};
