// The screen capture: the whole back buffer of the last paint (bezel, highlights and screen)
// saved as a bitmap file under the first free "screenshot%03d.bmp" of the current directory.
#include <QFileInfo>

#include "CSimulatorWnd.h"

QString CSimulatorWnd::screen_capture() {
  QString name;
  for (int n = 0; n < 1000; ++n) {
    QString candidate = QString::asprintf("screenshot%03d.bmp", n);
    if (!QFileInfo::exists(candidate)) {
      name = candidate;
      break;
    }
  }
  if (name.isEmpty()) return name;
  std::lock_guard<std::mutex> l(disp_mtx_);
  gfx_surface* bb = nullptr;
  if (!dev_ || dev_->get_back_buffer(&bb) != GFX_OK) return QString();
  // A file that cannot be written is not reported.
  int32_t r = gfx_save_surface_to_bmp(name.toLocal8Bit().constData(), bb, nullptr);
  bb->release();
  return r == GFX_OK ? name : QString();
}
