// The main form: the route, the selected antenna and the departure, the "Setup" and
// "Calculate" buttons, the start-up sequence that loads the settings, the route, the almanacs
// and the configuration, and every main-window command.
#pragma once
#include <QWidget>

#include "data/tool_files.h"

class QComboBox;
class QDateEdit;
class QPainter;
class QPushButton;
class QTimeEdit;
class QTreeWidget;

class CIntegri_planView : public QWidget {
  Q_OBJECT
 public:
  explicit CIntegri_planView(QWidget* parent = nullptr);

  // The start-up sequence; false when the program is to end, with its exit code.
  bool start_up(int* exit_code);

  void on_setup();
  void on_calculate();
  void on_results();
  void on_update_almanac();
  void on_update_geo_almanac();
  void on_update_config();
  void on_change_config();
  void on_print();
  void on_print_preview();

  // The antenna at this position of the list becomes the selected antenna.
  void apply_antenna(int index);
  void fill_antenna_list();
  // The main form's pickers show the departure.
  void show_departure();

  QTreeWidget* route_list() const { return route_list_; }
  QComboBox* antenna_list() const { return antenna_; }
  QDateEdit* date_picker() const { return date_; }
  QTimeEdit* time_picker() const { return time_; }
  QPushButton* setup_button() const { return setup_; }
  QPushButton* calculate_button() const { return calculate_; }
  const sp_profile& profile() const { return prof_; }

 signals:
  // The caption or the commands' state changed.
  void frame_changed();
  // The program is to end (the answer No to a failed download).
  void close_requested();

 private:
  bool check_file(int which);
  void reload_configuration_tables();
  void run_prediction_dialogs();
  void print_report(bool preview);

  QTreeWidget* route_list_;
  QComboBox* antenna_;
  QDateEdit* date_;
  QTimeEdit* time_;
  QPushButton* setup_;
  QPushButton* calculate_;
  sp_profile prof_;
  bool print_requested_ = false;
};
