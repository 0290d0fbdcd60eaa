// The application object: checks the display, creates the main window and runs it.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>

#include "CSimulatorWnd.h"

class CSimulatorApp : public QApplication {
 public:
  CSimulatorApp(int& argc, char** argv) : QApplication(argc, argv) {}
  bool InitInstance() {
    QScreen* s = primaryScreen();
    if (!s) {
      QMessageBox::information(nullptr, "", "Error enumerating device settings, can not continue");
      return false;
    }
    if (s->depth() < 16) {
      QMessageBox::information(nullptr, "", "Display needs to be at least 16 bit color mode, can not continue");
      return false;
    }
    setOrganizationName("TAVRIK International");
    setApplicationName("simhost");
    wnd_ = new CSimulatorWnd(arguments());
    wnd_->show();
    return true;
  }

 private:
  CSimulatorWnd* wnd_ = nullptr;
};

int main(int argc, char** argv) {
  CSimulatorApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  int r = app.exec();
  // The kernel's threads end with the process.
  fflush(nullptr);
  _Exit(r);
}
