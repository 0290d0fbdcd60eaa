// The scrolling rows of the joystick mapping dialog: one live bar, control choice and
// "Invert" box per present axis of every attached controller (or, without one, the keyboard
// choice and its keys), the four control bindings, and the mapping file "JystkCfg.ini".
#pragma once
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "CJystkDI.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QTreeWidget;

struct AxisBinding {
  jystk_guid device;
  std::string text;
  int axis = 0;
  int invert = 0;
  // Same device, axis and invert flag.
  bool same(const AxisBinding& o) const { return device == o.device && axis == o.axis && invert == o.invert; }
};

enum : int32_t {
  JYSTK_CONTROLS = 4,   // aileron, elevator, rudder, throttle
  JYSTK_FILE_MAX = 4096,
};

// The mapping file: "JystkCfg.ini" in the folder of the host's settings file, which is made
// when missing.
std::string jystk_config_path();
// Where the mapping is read from: the file beside the settings, or while there is none yet a
// mapping that earlier versions kept in the working directory.
std::string jystk_config_read_path();

// The mapping file's text for the four bindings and the keyboard flag, as the writer makes it.
std::string jystk_config_text(const AxisBinding (&controls)[JYSTK_CONTROLS], int use_keyboard);
// The four bindings and the keyboard flag of a mapping file's text, read from start on; a text
// the writer did not make leaves the bindings it does not reach as they were.
void jystk_parse_bindings(const char* text, size_t start, AxisBinding (&controls)[JYSTK_CONTROLS], int* use_keyboard);
// The bar position of an axis value: 0 to 20000, 10000 at the centre.
int jystk_bar_position(int32_t value, int invert);

class CJystkScroll : public QWidget {
 public:
  explicit CJystkScroll(QWidget* parent);
  ~CJystkScroll() override;

  // The whole mapping file into buf (at most JYSTK_FILE_MAX - 1 bytes, NUL-terminated); a
  // missing file is written anew with empty bindings first.
  void ReadConfigText(char* buf);
  void WriteConfig(char* buf);
  void ParseBindings(const char* text, size_t start);
  void LoadCurrent();
  void LoadDefaults();
  void BuildRows();
  void ShowBindings();
  void OnFunctionSelected(int row, int k);
  void OnCheckboxClicked(QCheckBox* box);
  // One 25 ms tick of the live bars.
  void tick();

  CJystkDI& joystick() { return *di_; }
  const AxisBinding& control(int c) const { return controls_[c]; }
  int use_keyboard() const { return use_keyboard_; }
  int row_count() const { return static_cast<int>(rows_.size()); }
  QComboBox* row_choice(int r) const { return rows_[r].choice; }
  QCheckBox* row_invert(int r) const { return rows_[r].box; }
  QProgressBar* row_bar(int r) const { return rows_[r].bar; }
  QCheckBox* keyboard_box() const { return kbd_box_; }
  QTreeWidget* key_list() const { return key_list_; }
  QLabel* no_joystick_text() const { return no_jystk_; }

 protected:
  void timerEvent(QTimerEvent*) override;

 private:
  struct row {
    AxisBinding binding;
    QProgressBar* bar = nullptr;
    QComboBox* choice = nullptr;
    QCheckBox* box = nullptr;
  };
  std::unique_ptr<CJystkDI> di_;
  AxisBinding controls_[JYSTK_CONTROLS];
  int use_keyboard_ = 1;
  std::vector<row> rows_;
  bool first_tick_ = true;
  int timer_ = 0;
  QLabel* no_jystk_ = nullptr;
  QCheckBox* kbd_box_ = nullptr;
  QTreeWidget* key_list_ = nullptr;
};
