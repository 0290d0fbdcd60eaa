/*
 * Shows a live bar, a function choice and an invert box for each present controller axis, or a
 * keyboard option when there is no controller, and keeps the mapping in a text file. The
 * constructor opens the controllers and reads the file; the first timer tick builds the rows, and
 * every tick moves the bars. The controls_ array, one binding per function, is what gets written;
 * each row has a binding of its own, which the click handlers copy into it. The same parser reads
 * the current and the default section, from different offsets.
 */
#include "CJystkScroll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTimerEvent>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>

#include "CSettingsDlg.h"

namespace {

constexpr const char* FILE_NAME = "JystkCfg.ini";
constexpr int ROW_H = 70;
constexpr int DEFAULT_AXES[JYSTK_CONTROLS] = {0, 1, 5, 6};   // X, Y, Z rotation, slider 0
// Entry k stands for controls_[k - 1], entry 0 for no function, so the order must match that of
// the lines in the file.
const char* const CHOICES[] = {"None", "Airleron", "Elevator", "Rudder", "Throttle"};
const char* const KEYS[][2] = {
    {"CTRL-J", "Airleron Left"}, {"CTRL-L", "Airleron Right"}, {"CTRL-K", "Elevator Up"},
    {"CTRL-I", "Elevator Down"}, {"CTRL-U", "Rudder Left"},    {"CTRL-O", "Rudder Right"},
    {"CTRL-Up", "Throttle Up"},  {"CTRL-Down", "Throttle Down"}};

}  // namespace

// The settings object serves only to find the per-user directory; no setting is read or stored
// through it. The directory is created here so that the file can be opened for writing.
std::string jystk_config_path() {
  QSettings settings(CSettingsDlg::file_format(), QSettings::UserScope, "TAVRIK International", "simhost");
  QString dir = QFileInfo(settings.fileName()).absolutePath();
  QDir().mkpath(dir);
  return QDir(dir).filePath(FILE_NAME).toStdString();
}

// Falls back to a file in the working directory only while the per-user one is missing. Writing
// goes to the per-user path, so after the first successful write that file is the one read.
std::string jystk_config_read_path() {
  std::string path = jystk_config_path();
  if (!QFileInfo::exists(QString::fromStdString(path)) && QFileInfo::exists(FILE_NAME)) return FILE_NAME;
  return path;
}

std::string jystk_config_text(const AxisBinding (&c)[JYSTK_CONTROLS], int use_keyboard) {
  // Lines end in CR LF, as the file was always written in text mode.
  const char* nl = "\r\n";
  char buf[JYSTK_FILE_MAX];
  int n = snprintf(buf, sizeof buf,
                   "Current:%sAirleron={%s},%d,%d%sElevator={%s},%d,%d%sRudder={%s},%d,%d%sThrottle={%s},%d,%d%s"
                   "UseKeyboard=%d%s",
                   nl, c[0].text.c_str(), c[0].axis, c[0].invert, nl, c[1].text.c_str(), c[1].axis, c[1].invert, nl,
                   c[2].text.c_str(), c[2].axis, c[2].invert, nl, c[3].text.c_str(), c[3].axis, c[3].invert, nl,
                   use_keyboard, nl);
  // snprintf returns the length the full text would have had, so it is capped at what fits in the
  // buffer; an error gives an empty section.
  std::string out(buf, n > 0 ? static_cast<size_t>(std::min<int>(n, JYSTK_FILE_MAX - 1)) : 0);
  snprintf(buf, sizeof buf,
           "%sDefault:%sAirleron={},%d,0%sElevator={},%d,0%sRudder={},%d,0%sThrottle={},%d,0%sUseKeyboard=0%s", nl, nl,
           DEFAULT_AXES[0], nl, DEFAULT_AXES[1], nl, DEFAULT_AXES[2], nl, DEFAULT_AXES[3], nl, nl);
  return out + buf;
}

// Maps an axis value onto the bar's range of 0 to 20000 around the middle: 32767 gives 10000 and
// 65535 gives 20000, or 0 when inverted. The value 0 gives 1, as the division truncates. The
// largest product, 32768 * 10000, fits in 32 bits.
int jystk_bar_position(int32_t value, int invert) {
  int s = invert ? -1 : 1;
  return (value - 32767) * 10000 / 32768 * s + 10000;
}

CJystkScroll::CJystkScroll(QWidget* parent) : QWidget(parent) {
  di_ = std::make_unique<CJystkDI>(4);
  di_->CreateDevices();
  di_->SetWindow(parent);
  di_->ConfigureDevices();
  int axes = di_->GetTotalAxes();
  // Three axes take 210 pixels. Without any, 260 hold the message, the check box and the key list,
  // which ends at 250.
  setMinimumHeight(axes ? axes * ROW_H : 260);
  LoadCurrent();
  timer_ = startTimer(25);
}

CJystkScroll::~CJystkScroll() = default;

// A non-null buf must hold JYSTK_FILE_MAX bytes and receives the same text, cut to fit and
// terminated, even if the file could not be written.
void CJystkScroll::WriteConfig(char* buf) {
  std::string text = jystk_config_text(controls_, use_keyboard_);
  // A file that cannot be created is not written; nothing is shown.
  if (FILE* f = fopen(jystk_config_path().c_str(), "wb")) {
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  if (buf) {
    size_t n = std::min<size_t>(text.size(), JYSTK_FILE_MAX - 1);
    memcpy(buf, text.data(), n);
    buf[n] = 0;
  }
}

void CJystkScroll::ReadConfigText(char* buf) {
  FILE* f = fopen(jystk_config_read_path().c_str(), "rb");
  if (!f) {
    // With no file to read, the bindings are cleared and a new file is written; WriteConfig also
    // fills buf, so the caller has text to parse either way.
    for (auto& c : controls_) c = AxisBinding{};
    WriteConfig(buf);
    return;
  }
  // The text ends at the end of the data read.
  size_t n = fread(buf, 1, JYSTK_FILE_MAX - 1, f);
  buf[n] = 0;
  fclose(f);
}

// Goes by punctuation and order, not by the function names: the first four entries from start fill
// the controls in turn. "Rudder={},5,1" gives an empty identifier, axis 5 and invert 1. Each
// search resumes at the entry's second comma, so the next '=' found is that of the following line.
void jystk_parse_bindings(const char* text, size_t start, AxisBinding (&controls)[JYSTK_CONTROLS], int* use_keyboard) {
  std::string t = text;
  size_t pos = start;
  for (auto& c : controls) {
    size_t eq = t.find('=', pos);
    size_t open = eq == std::string::npos ? eq : t.find('{', eq);
    size_t close = open == std::string::npos ? open : t.find('}', open);
    size_t c1 = close == std::string::npos ? close : t.find(',', close);
    size_t c2 = c1 == std::string::npos ? c1 : t.find(',', c1 + 1);
    if (c2 == std::string::npos) return;   // a text the writer did not make: the rest stays
    c.text = t.substr(open + 1, close - open - 1);
    c.device = CJystkDI::TextToGuid(c.text);
    c.axis = atoi(t.substr(c1 + 1, c2 - c1 - 1).c_str());
    c.invert = c2 + 1 < t.size() ? t[c2 + 1] - '0' : 0;
    pos = c2;
  }
  // Searching on from the last entry finds the value of the same section, not that of an earlier
  // one.
  size_t kb = t.find("UseKeyboard", pos);
  size_t eq = kb == std::string::npos ? kb : t.find('=', kb);
  *use_keyboard = eq != std::string::npos && eq + 1 < t.size() ? t[eq + 1] - '0' : 0;
}

void CJystkScroll::ParseBindings(const char* text, size_t start) {
  jystk_parse_bindings(text, start, controls_, &use_keyboard_);
}

void CJystkScroll::LoadCurrent() {
  char buf[JYSTK_FILE_MAX];
  ReadConfigText(buf);
  ParseBindings(buf, 0);
}

void CJystkScroll::BuildRows() {
  const int w = width();
  QFont font = this->font();
  font.setPixelSize(14);
  if (di_->GetDeviceCount() == 0) {
    no_jystk_ = new QLabel("No joysticks were found attached to the system", this);
    no_jystk_->setObjectName("c9000");
    no_jystk_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The message is wider than the child: it breaks into lines, as the dialog's static text does.
    no_jystk_->setWordWrap(true);
    no_jystk_->setGeometry(w / 20, 10, w * 9 / 10, 60);
    kbd_box_ = new QCheckBox("Use Keyboard For Joystick?", this);
    kbd_box_->setObjectName("c9001");
    kbd_box_->setFont(font);
    kbd_box_->setGeometry(w / 20, 90, w - w / 20, 15 + 6);
    kbd_box_->setChecked(use_keyboard_ == 1);
    connect(kbd_box_, &QCheckBox::clicked, this, [this] { OnCheckboxClicked(kbd_box_); });
    key_list_ = new QTreeWidget(this);
    key_list_->setObjectName("c9003");
    key_list_->setColumnCount(2);
    key_list_->header()->hide();
    key_list_->setRootIsDecorated(false);
    for (const auto& k : KEYS) key_list_->addTopLevelItem(new QTreeWidgetItem(QStringList{k[0], k[1]}));
    key_list_->setGeometry(w / 20, 110, w - w / 20, 140);
    key_list_->setVisible(use_keyboard_ == 1);
    no_jystk_->show();
    kbd_box_->show();
    return;
  }
  int y = 0;
  for (int d = 0; d < di_->GetDeviceCount(); ++d) {
    for (int i = 0; i < JYSTK_AXES; ++i) {
      // Relies on the initial states having been captured; before that HasAxis reports no axis at
      // all.
      if (!di_->HasAxis(d, i)) continue;
      row r;
      di_->GetInstanceGuid(d, &r.binding.device);
      r.binding.text = CJystkDI::GuidToText(r.binding.device);
      r.binding.axis = i;
      r.bar = new QProgressBar(this);
      // The numbers keep the widgets apart by device and axis: device 1, axis 2 has bar c9102,
      // choice c6102 and box c3102.
      r.bar->setObjectName(QString("c%1").arg(9000 + 100 * d + i));
      r.bar->setRange(0, 20000);
      r.bar->setTextVisible(false);
      r.bar->setGeometry(w / 20, y + 10, w * 9 / 10, 20);
      r.choice = new QComboBox(this);
      r.choice->setObjectName(QString("c%1").arg(6000 + 100 * d + i));
      r.choice->setFont(font);
      for (const char* c : CHOICES) r.choice->addItem(c);
      r.choice->setGeometry(w / 20, y + 35, w * 2 / 5, 24);
      r.box = new QCheckBox("Invert", this);
      r.box->setObjectName(QString("c%1").arg(3000 + 100 * d + i));
      r.box->setFont(font);
      r.box->setGeometry(w * 11 / 20, y + 38, w * 2 / 5, 18);
      // The handler keeps the row's index, as a pointer into rows_ could dangle when a later
      // push_back moves the elements.
      int idx = static_cast<int>(rows_.size());
      QCheckBox* box = r.box;
      // activated comes only from the user's choice, not from setCurrentIndex, so the handler can
      // reset other rows without calling itself.
      connect(r.choice, &QComboBox::activated, this, [this, idx](int k) { OnFunctionSelected(idx, k); });
      connect(r.box, &QCheckBox::clicked, this, [this, box] { OnCheckboxClicked(box); });
      r.bar->show();
      r.choice->show();
      r.box->show();
      rows_.push_back(r);
      y += ROW_H;
    }
  }
}

// Carries controls_ over to the rows, matching on both identifier and axis. It only sets rows that
// match and resets no others, so it expects them to stand at "None" beforehand.
void CJystkScroll::ShowBindings() {
  bool matched[JYSTK_CONTROLS] = {};
  for (auto& r : rows_) {
    for (int c = 0; c < JYSTK_CONTROLS; ++c) {
      if (r.binding.device == controls_[c].device && r.binding.axis == controls_[c].axis) {
        r.choice->setCurrentIndex(c + 1);
        r.binding.invert = controls_[c].invert;
        r.box->setChecked(controls_[c].invert != 0);
        matched[c] = true;
      }
    }
  }
  // A binding to a controller or axis that is not here is dropped.
  for (int c = 0; c < JYSTK_CONTROLS; ++c)
    if (!matched[c]) controls_[c] = AxisBinding{};
}

// Keeps a function on one row and a row on one function. If row 2 changes from Elevator to Rudder
// (k = 3) while row 0 has Rudder, row 0 falls back to "None", controls_[2] takes row 2's binding
// and controls_[1] is cleared. Choosing "None" (k = 0) clears whatever was bound to the row.
void CJystkScroll::OnFunctionSelected(int ri, int k) {
  row& r = rows_[ri];
  for (int o = 0; o < row_count(); ++o)
    if (o != ri && rows_[o].choice->currentIndex() == k) rows_[o].choice->setCurrentIndex(0);
  if (k >= 1) controls_[k - 1] = r.binding;
  for (int c = 0; c < JYSTK_CONTROLS; ++c)
    if (c != k - 1 && controls_[c].same(r.binding)) controls_[c] = AxisBinding{};
}

void CJystkScroll::OnCheckboxClicked(QCheckBox* box) {
  if (di_->GetDeviceCount() == 0 && box == kbd_box_) {
    use_keyboard_ = use_keyboard_ ? 0 : 1;
    key_list_->setVisible(use_keyboard_ == 1);
    return;
  }
  for (auto& r : rows_) {
    if (r.box != box) continue;
    // The row remembers the inversion even without a function: its bar turns round at the next
    // tick, and a function chosen later takes it over.
    r.binding.invert = r.binding.invert ? 0 : 1;
    int k = r.choice->currentIndex();
    if (k >= 1) controls_[k - 1] = r.binding;
    return;
  }
}

void CJystkScroll::LoadDefaults() {
  if (di_->GetDeviceCount() == 0) {
    use_keyboard_ = 0;
    // The keyboard widgets do not exist until the first tick has built them.
    if (kbd_box_) kbd_box_->setChecked(false);
    if (key_list_) key_list_->setVisible(false);
    return;
  }
  char buf[JYSTK_FILE_MAX];
  ReadConfigText(buf);
  const char* def = strstr(buf, "Default:");
  // Without a default section the parse starts at the top and so takes the current one.
  ParseBindings(buf, def ? static_cast<size_t>(def - buf) : 0);
  for (auto& r : rows_) {
    r.choice->setCurrentIndex(0);
    r.box->setChecked(false);
    r.binding.invert = 0;
  }
  for (auto& c : controls_) {
    int d = di_->FindDeviceByGuid(c.device);
    if (d < 0 && di_->last_error() == JYSTK_ERR_NO_DEVICE) continue;
    // The written defaults carry an empty identifier, which resolves to the first controller; an
    // identifier that is not attached ends up there too. ShowBindings then drops the functions
    // whose axis that controller does not have.
    if (d < 0) d = 0;
    di_->GetInstanceGuid(d, &c.device);
    c.text = CJystkDI::GuidToText(c.device);
  }
  ShowBindings();
}

void CJystkScroll::tick() {
  if (first_tick_) {
    first_tick_ = false;
    // The order matters: the rows are built from the captured presence records, and the bindings
    // can only be shown on rows that exist.
    di_->CaptureInitialStates();
    BuildRows();
    if (di_->GetDeviceCount() > 0) ShowBindings();
  }
  // The scan restarts at the first device and visits the present axes in the order in which
  // BuildRows made the rows, so the n-th value belongs to the n-th row. When a read fails, the bar
  // keeps its last position.
  di_->ResetAxisScan();
  for (auto& r : rows_)
    if (di_->NextAxisValue()) r.bar->setValue(jystk_bar_position(di_->GetScanValue(), r.binding.invert));
}

void CJystkScroll::timerEvent(QTimerEvent* e) {
  if (e->timerId() == timer_) tick();
}
