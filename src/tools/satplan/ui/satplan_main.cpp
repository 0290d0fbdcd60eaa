// The satellite-integrity prediction tool: started by the trainer in its working directory
// beside the route file Predict.dat.
#include <QApplication>

#include "CFDE_MainFrame.h"
#include "CIntegri_planView.h"
#include "data/pred_data.h"

int main(int argc, char** argv) {
  pred_data_init(&pred_data());
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Tavrik International");
  QApplication::setApplicationName("Integri_plan");
  CFDE_MainFrame frame;
  int exit_code = 0;
  if (!frame.view()->start_up(&exit_code)) return exit_code;
  frame.refresh();
  frame.show();
  return app.exec();
}
