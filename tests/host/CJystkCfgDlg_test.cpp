// Game controllers and the joystick mapping dialog, on SDL's virtual joysticks: counts and
// refusals without a controller, the axis scan, the identifier text, the bars, the rows'
// choices and "Invert", the default configuration, and the mapping file, byte for byte.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include "CJystkCfgDlg.h"
#include "CJystkDI.h"
#include "CJystkScroll.h"
#include "host_test_env.h"

using namespace host_test;

namespace {

std::string file_bytes(const std::string& path = jystk_config_path()) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}
// No mapping anywhere: neither beside the settings nor in the working directory.
void remove_mapping() {
  QFile::remove(QString::fromStdString(jystk_config_path()));
  QFile::remove("JystkCfg.ini");
}

// True when the label shows all its text: on one line within its width, or wrapped into lines
// that fit its width and height.
bool shows_whole_text(const QLabel* l) {
  const QRect room = l->contentsRect();
  const QFontMetrics fm(l->font());
  if (!l->wordWrap()) return fm.horizontalAdvance(l->text()) <= room.width() && fm.height() <= room.height();
  const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap | int(l->alignment()), l->text());
  return need.width() <= room.width() && need.height() <= room.height();
}

const char* const DEFAULT_SECTION =
    "\r\nDefault:\r\nAirleron={},0,0\r\nElevator={},1,0\r\nRudder={},5,0\r\nThrottle={},6,0\r\nUseKeyboard=0\r\n";

// Virtual controllers for one test: each with its axes at the given values (SDL's range).
struct virtual_pads {
  std::vector<int> index;
  std::vector<SDL_Joystick*> open;
  explicit virtual_pads(std::vector<std::vector<int16_t>> axes) {
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    for (const auto& a : axes) {
      int i = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, static_cast<int>(a.size()), 0, 0);
      EXPECT_GE(i, 0) << SDL_GetError();
      SDL_Joystick* j = SDL_JoystickOpen(i);
      for (size_t k = 0; k < a.size(); ++k) SDL_JoystickSetVirtualAxis(j, static_cast<int>(k), a[k]);
      index.push_back(i);
      open.push_back(j);
    }
    SDL_JoystickUpdate();
  }
  void set(int pad, int axis, int16_t v) {
    SDL_JoystickSetVirtualAxis(open[pad], axis, v);
    SDL_JoystickUpdate();
  }
  ~virtual_pads() {
    for (SDL_Joystick* j : open) SDL_JoystickClose(j);
    for (size_t k = index.size(); k-- > 0;) SDL_JoystickDetachVirtual(static_cast<int>(k));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
};

TEST(Joystick, WithoutAControllerTheCountsAreZeroAndStepsRunOnce) {
  CJystkDI di(4);
  EXPECT_EQ(di.GetDeviceCount(), 0);
  EXPECT_EQ(di.HasAxis(0, 0), 0);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_NOT_CAPTURED);
  EXPECT_EQ(di.FindDeviceByGuid(jystk_guid{}), -1);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_NOT_CREATED);
  EXPECT_EQ(di.CreateDevices(), 1);
  EXPECT_EQ(di.CreateDevices(), 0);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_CREATED);
  EXPECT_EQ(di.ConfigureDevices(), 1);
  EXPECT_EQ(di.ConfigureDevices(), 0);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_CONFIGURED);
  EXPECT_EQ(di.GetTotalAxes(), 0);
  EXPECT_EQ(di.FindDeviceByGuid(jystk_guid{}), -1);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_NO_DEVICE);
  EXPECT_EQ(di.NextAxisValue(), 0);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_SCAN);
}

TEST(Joystick, TheIdentifierTextAndTheBars) {
  jystk_guid g;
  g.d1 = 0xFFFFFFFEu;
  g.d2 = 65535;
  g.d3 = 7;
  const uint8_t tail[8] = {'A', 0, 'b', 0, 0, '9', 'z', 0};
  memcpy(g.d4, tail, 8);
  std::string text = CJystkDI::GuidToText(g);
  EXPECT_EQ(text, "-2:65535:7:A\\b\\\\9z\\");
  EXPECT_TRUE(CJystkDI::TextToGuid(text) == g);
  EXPECT_EQ(CJystkDI::GuidToText(jystk_guid{}), "");
  EXPECT_TRUE(CJystkDI::TextToGuid("").empty());
  EXPECT_TRUE(CJystkDI::TextToGuid("1:2:3:ab") == (jystk_guid{1, 2, 3, {'a', 'b', 0, 0, 0, 0, 0, 0}}));
  struct {
    int32_t v;
    int invert, bar;
  } bars[] = {{0, 0, 1}, {0, 1, 19999}, {32767, 0, 10000}, {32767, 1, 10000}, {65535, 0, 20000}, {65535, 1, 0}};
  for (const auto& b : bars) EXPECT_EQ(jystk_bar_position(b.v, b.invert), b.bar) << b.v << " " << b.invert;
}

TEST(Joystick, TheScanWalksThePresentAxesDeviceByDevice) {
  // Device 0's second axis rests exactly at the bottom (0): absent.
  virtual_pads pads({{-1000, -32768, 2000}, {100, 200, 300}});
  ASSERT_EQ(pads.index.size(), 2u);
  CJystkDI di(4);
  ASSERT_TRUE(di.CreateDevices());
  ASSERT_EQ(di.GetDeviceCount(), 2);
  ASSERT_TRUE(di.ConfigureDevices());
  EXPECT_EQ(di.GetTotalAxes(), 6);
  ASSERT_TRUE(di.CaptureInitialStates());
  EXPECT_EQ(di.HasAxis(0, 1), 0);
  EXPECT_EQ(di.HasAxis(0, 2), 1);
  EXPECT_EQ(di.HasAxis(1, 3), 0);
  EXPECT_EQ(di.HasAxis(1, 8), 0);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_AXIS);
  pads.set(0, 1, 5000);   // coming to life later does not make it present
  std::vector<int> values;
  di.ResetAxisScan();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(di.NextAxisValue());
    values.push_back(di.GetScanValue());
  }
  EXPECT_EQ(values, (std::vector<int>{31768, 34768, 32868, 32968, 33068}));
  ASSERT_TRUE(di.NextAxisValue());   // round again: device 0's first
  EXPECT_EQ(di.GetScanValue(), 31768);
  jystk_guid g1;
  ASSERT_TRUE(di.GetInstanceGuid(1, &g1));
  EXPECT_EQ(di.FindDeviceByGuid(jystk_guid{}), 0);
  EXPECT_GE(di.FindDeviceByGuid(g1), 0);   // the two pads may share one identifier
  jystk_guid other = g1;
  other.d1 ^= 0x5A5A5A5Au;
  EXPECT_EQ(di.FindDeviceByGuid(other), -1);
  EXPECT_EQ(di.last_error(), JYSTK_ERR_GUID);
}

TEST(Joystick, TheScanEndsWhenNoAxisIsPresent) {
  virtual_pads pads({{-32768, -32768}});
  CJystkDI di(4);
  ASSERT_TRUE(di.CreateDevices());
  ASSERT_EQ(di.GetDeviceCount(), 1);
  di.ConfigureDevices();
  di.CaptureInitialStates();
  di.ResetAxisScan();
  EXPECT_EQ(di.NextAxisValue(), 0);
}

TEST(JoystickDialog, WithoutAControllerTheKeyboardIsChosenAndWritten) {
  remove_mapping();
  CJystkCfgDlg d(nullptr);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // The missing file is written at once, with the keyboard on.
  const std::string empty_current =
      "Current:\r\nAirleron={},0,0\r\nElevator={},0,0\r\nRudder={},0,0\r\nThrottle={},0,0\r\nUseKeyboard=";
  EXPECT_EQ(file_bytes(), empty_current + "1\r\n" + DEFAULT_SECTION);
  CJystkScroll* s = d.scroll();
  ASSERT_TRUE(pump_until([&] { return s->keyboard_box() != nullptr; }));
  EXPECT_EQ(s->no_joystick_text()->text().toStdString(), "No joysticks were found attached to the system");
  // The whole message shows, above the keyboard checkbox.
  EXPECT_TRUE(shows_whole_text(s->no_joystick_text())) << "label " << s->no_joystick_text()->width() << " x "
                                                       << s->no_joystick_text()->height();
  EXPECT_LE(s->no_joystick_text()->geometry().bottom(), s->keyboard_box()->geometry().top());
  EXPECT_TRUE(s->keyboard_box()->isChecked());
  EXPECT_TRUE(s->key_list()->isVisible());
  EXPECT_EQ(s->key_list()->topLevelItemCount(), 8);
  save_picture(&d, "joystick_no_controller");
  QTest::mouseClick(s->keyboard_box(), Qt::LeftButton, Qt::NoModifier, QPoint(5, s->keyboard_box()->height() / 2));
  EXPECT_FALSE(s->key_list()->isVisible());
  d.findChild<QPushButton*>("c1")->click();
  EXPECT_EQ(file_bytes(), empty_current + "0\r\n" + DEFAULT_SECTION);
  remove_mapping();
}

TEST(JoystickDialog, RowsBindTheControlsAndTheFileFollows) {
  remove_mapping();
  virtual_pads pads({{0, 0, 0, 0, 0, 0, 0}});
  CJystkCfgDlg d(nullptr);
  d.show();
  CJystkScroll* s = d.scroll();
  ASSERT_TRUE(pump_until([&] { return s->row_count() == 7; }));
  save_picture(&d, "joystick_rows");
  jystk_guid g;
  s->joystick().GetInstanceGuid(0, &g);
  const std::string dev = CJystkDI::GuidToText(g);
  auto choose = [&](int row, int k) {
    s->row_choice(row)->setCurrentIndex(k);
    emit s->row_choice(row)->activated(k);
  };
  // "Elevator" on row 0, then on row 1: it moves.
  choose(0, 2);
  choose(1, 2);
  EXPECT_EQ(s->row_choice(0)->currentIndex(), 0);
  EXPECT_EQ(s->control(1).axis, 1);
  // "Rudder" on row 5, inverted: its bar moves the other way.
  choose(5, 3);
  pads.set(0, 5, 32767);
  QTest::mouseClick(s->row_invert(5), Qt::LeftButton, Qt::NoModifier, QPoint(5, s->row_invert(5)->height() / 2));
  EXPECT_TRUE(pump_until([&] { return s->row_bar(5)->value() == jystk_bar_position(65535, 1); }));
  EXPECT_EQ(s->row_bar(5)->value(), 0);
  d.findChild<QPushButton*>("c1")->click();
  EXPECT_EQ(file_bytes(), "Current:\r\nAirleron={},0,0\r\nElevator={" + dev + "},1,0\r\nRudder={" + dev +
                              "},5,1\r\nThrottle={},0,0\r\nUseKeyboard=1\r\n" + DEFAULT_SECTION);
}

TEST(JoystickDialog, DefaultConfigBindsTheFirstControllersAxesThatArePresent) {
  remove_mapping();
  // X, Y and Z rotation present; slider 0 missing.
  virtual_pads pads({{0, 0, 0, 0, 0, 0}});
  CJystkCfgDlg d(nullptr);
  d.show();
  CJystkScroll* s = d.scroll();
  ASSERT_TRUE(pump_until([&] { return s->row_count() == 6; }));
  d.findChild<QPushButton*>("c1018")->click();
  EXPECT_EQ(s->row_choice(0)->currentText().toStdString(), "Airleron");
  EXPECT_EQ(s->row_choice(1)->currentText().toStdString(), "Elevator");
  EXPECT_EQ(s->row_choice(5)->currentText().toStdString(), "Rudder");
  EXPECT_EQ(s->control(3).text, "");
  // "Refresh" finds the controllers again and reads the file again.
  QPointer<CJystkScroll> old = s;
  d.findChild<QPushButton*>("c1086")->click();
  s = d.scroll();
  EXPECT_TRUE(old.isNull());
  ASSERT_TRUE(pump_until([&] { return s->row_count() == 6; }));
  EXPECT_EQ(s->row_choice(0)->currentIndex(), 0);
  // Cancel writes nothing.
  std::string before = file_bytes();
  d.findChild<QPushButton*>("c2")->click();
  EXPECT_EQ(file_bytes(), before);
}

TEST(JoystickDialog, TheMappingIsKeptBesideTheSettings) {
  remove_mapping();
  {
    CJystkCfgDlg d(nullptr);
    d.findChild<QPushButton*>("c1")->click();
  }
  EXPECT_EQ(jystk_config_path(), settings_file().toStdString().substr(0, settings_file().lastIndexOf('/')) +
                                     "/JystkCfg.ini");
  EXPECT_NE(file_bytes(), "");
  EXPECT_FALSE(QFile::exists("JystkCfg.ini"));
  remove_mapping();
}

// A mapping that an earlier version wrote into the working directory is read while none is
// kept beside the settings; OK writes it there and leaves the old file as it was.
TEST(JoystickDialog, AControllerNoLongerAttachedOpensOnNone) {
  remove_mapping();
  FILE* f = fopen("JystkCfg.ini", "wb");
  ASSERT_TRUE(f);
  fputs("Current:\r\nAirleron={12:34:56:gonepad\\},0,1\r\nElevator={12:34:56:gonepad\\},1,0\r\n"
        "Rudder={},5,0\r\nThrottle={},6,0\r\nUseKeyboard=0\r\n",
        f);
  fclose(f);
  virtual_pads pads({{0, 0}});
  CJystkCfgDlg d(nullptr);
  d.show();
  CJystkScroll* s = d.scroll();
  ASSERT_TRUE(pump_until([&] { return s->row_count() == 2; }));
  EXPECT_EQ(s->row_choice(0)->currentIndex(), 0);
  EXPECT_EQ(s->row_choice(1)->currentIndex(), 0);
  d.findChild<QPushButton*>("c1")->click();
  EXPECT_EQ(file_bytes(), "Current:\r\nAirleron={},0,0\r\nElevator={},0,0\r\nRudder={},0,0\r\nThrottle={},0,0\r\n"
                          "UseKeyboard=0\r\n" + std::string(DEFAULT_SECTION));
  EXPECT_EQ(file_bytes("JystkCfg.ini").substr(0, 40), "Current:\r\nAirleron={12:34:56:gonepad\\},0");
  remove_mapping();
}

}  // namespace
