#include "CSettingsDlg.h"

#include <QIODevice>
#include <QSettings>
#include <cstring>
#include <map>

#include "plat_path.h"

// clang-format off
static const std::vector<CSettingsDlg::item> ITEMS = {
  {"BmpBorder", false, "", 0},
  {"UnitIdx", false, "", 0},
  {"BmpPath", true, "./", 0},
  {"NonvolBasePath", true, "./nonvol/", 0},
  {"Nonvol Path", true, "./", 0},
  {"SimulationDataPath", true, "./", 0},
  {"ApDiagPathName", true, "./apt_dia.bin", 0},
  {"BasemapPathName", true, "./basemap.bin", 0},
  {"DatacardPathName", true, "./datacard1.img", 0},
  {"DatacardPathName2", true, "./datacard2.img", 0},
  {"JDBPathName", true, "./americas.bin", 0},
  {"ODBPathName", true, "./obstacle.odb", 0},
  {"ADBPathName", true, "./terrain.adb", 0},
  {"TDBPathName", true, "./terrain.tdb", 0},
  {"CapturePathName", true, "./", 0},
  {"port1", true, "NONE", 0},
  {"port2", true, "NONE", 0},
  {"ethrport1", true, "NONE", 0},
  {"ethrport2", true, "NONE", 0},
  {"ehtrport3", true, "NONE", 0},
  {"ehtrport4", true, "NONE", 0},
  {"CDUType", true, "KVR75", 0},
  {"EnblEthrPort1Logging", false, "", 0},
  {"EnblEthrPort2Logging", false, "", 0},
  {"EnblEthrPort3Logging", false, "", 0},
  {"EnblEthrPort4Logging", false, "", 0},
  {"DatacardIn", false, "", 1},
  {"DatacardIn2", false, "", 1},
  {"DemoMode", false, "", 0},
  {"ReversionaryMode1", false, "", 0},
  {"ReversionaryMode2", false, "", 0},
  {"TestMode", false, "", 0},
  {"ConfigModule", false, "", 1},
  {"ConfigProtect", false, "", 0},
  {"SpareInput", false, "", 0},
  {"Sys_ID_1", false, "", 0},
  {"Sys_ID_2", false, "", 0},
  {"Sys_ID_3", false, "", 0},
  {"SwapPorts1", false, "", 0},
  {"SwapPorts2", false, "", 0},
  {"SwapPorts3", false, "", 0},
  {"SwapPorts4", false, "", 0},
  {"ADBCycle", false, "", 0},
  {"WindowPosX", false, "", 0},
  {"WindowPosY", false, "", 0},
  {"WindowWidth", false, "", 0},
  {"WindowHeight", false, "", 0},
  {"Enable Sound", false, "", 1},
  // Whether a card path may name a card drive that is not removable (off: only removable
  // drives are used as cards, so a fixed disk is never written to by mistake).
  {"AllowFixedCardDrive", false, "", 0},
};
// clang-format on

const std::vector<CSettingsDlg::item>& CSettingsDlg::items() { return ITEMS; }

CSettingsDlg::CSettingsDlg() : texts_(ITEMS.size()), nums_(ITEMS.size(), 0) {}

int CSettingsDlg::index(const char* name) const {
  for (size_t i = 0; i < ITEMS.size(); ++i)
    if (strcmp(ITEMS[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

QString CSettingsDlg::text(const char* name) const {
  int i = index(name);
  std::lock_guard<std::mutex> l(mtx_);
  return i >= 0 && ITEMS[i].text ? texts_[i] : QString();
}

int CSettingsDlg::num(const char* name) const {
  int i = index(name);
  std::lock_guard<std::mutex> l(mtx_);
  return i >= 0 && !ITEMS[i].text ? nums_[i] : 0;
}

void CSettingsDlg::set_text(const char* name, const QString& v) {
  int i = index(name);
  std::lock_guard<std::mutex> l(mtx_);
  if (i >= 0 && ITEMS[i].text) texts_[i] = v;
}

void CSettingsDlg::set_num(const char* name, int v) {
  int i = index(name);
  std::lock_guard<std::mutex> l(mtx_);
  if (i >= 0 && !ITEMS[i].text) nums_[i] = v;
}

// The settings file keeps every name as the dialog spells it ("Nonvol Path", not an escaped
// form) and every section as its profile path ("[Trainer Settings\Default]"); values are
// stored as they stand (paths are read in this system's form, LoadSettings).
namespace {
bool read_settings_file(QIODevice& dev, QSettings::SettingsMap& map) {
  QString section;
  while (!dev.atEnd()) {
    QString line = QString::fromUtf8(dev.readLine());
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).replace('\\', '/');
      continue;
    }
    int eq = line.indexOf('=');
    if (eq <= 0) continue;
    QString key = line.left(eq).trimmed().replace('\\', '/');
    map.insert(section.isEmpty() ? key : section + '/' + key, line.mid(eq + 1));
  }
  return true;
}

bool write_settings_file(QIODevice& dev, const QSettings::SettingsMap& map) {
  std::map<QString, std::vector<std::pair<QString, QString>>> sections;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    int slash = it.key().lastIndexOf('/');
    QString section = slash < 0 ? QString() : it.key().left(slash);
    sections[section].emplace_back(it.key().mid(slash + 1), it.value().toString());
  }
  for (const auto& [section, keys] : sections) {
    QString out;
    if (!section.isEmpty()) out += '[' + QString(section).replace('/', '\\') + "]\n";
    for (const auto& [k, v] : keys) out += k + '=' + v + '\n';
    out += '\n';
    if (dev.write(out.toUtf8()) < 0) return false;
  }
  return true;
}
}  // namespace

namespace {
// Paths are the settings whose names say so ("BmpPath", "DatacardPathName2", ...).
bool is_path(const char* name) { return strstr(name, "Path") != nullptr; }

// A stored path in this system's form: Windows separators become "/". The former defaults of
// the two card paths (a raw Windows drive, a folder of another machine) have no such form and
// read as this system's defaults.
QString stored_path(const CSettingsDlg::item& it, const QString& v) {
  static const struct {
    const char* name;
    const char* value;
  } FORMER[] = {{"DatacardPathName", "\\\\.\\K:"},
                {"DatacardPathName2", "D:\\KVR70\\db\\Charts\\Jepp_Rirarariv\\rirarariv_card.img"}};
  for (const auto& f : FORMER)
    if (strcmp(it.name, f.name) == 0 && v == QLatin1String(f.value)) return QString::fromLatin1(it.dflt_text);
  return QString::fromStdString(plat_host_path(v.toUtf8().constData()));
}
}  // namespace

QSettings::Format CSettingsDlg::file_format() {
  static const QSettings::Format fmt = QSettings::registerFormat("ini", read_settings_file, write_settings_file);
  return fmt;
}

void CSettingsDlg::LoadSettings() {
  QSettings s(file_format(), QSettings::UserScope, "TAVRIK International", "simhost");
  s.beginGroup(section_);
  std::lock_guard<std::mutex> l(mtx_);
  for (size_t i = 0; i < ITEMS.size(); ++i) {
    const item& it = ITEMS[i];
    if (it.text) {
      texts_[i] = s.value(it.name, QString::fromLatin1(it.dflt_text)).toString();
      if (is_path(it.name)) texts_[i] = stored_path(it, texts_[i]);
    } else {
      bool ok = false;
      int v = s.value(it.name, it.dflt_int).toInt(&ok);
      nums_[i] = ok ? v : it.dflt_int;
    }
  }
  s.endGroup();
}

void CSettingsDlg::SaveSettings() {
  QSettings s(file_format(), QSettings::UserScope, "TAVRIK International", "simhost");
  s.beginGroup(section_);
  std::lock_guard<std::mutex> l(mtx_);
  for (size_t i = 0; i < ITEMS.size(); ++i) {
    if (ITEMS[i].text)
      s.setValue(ITEMS[i].name, texts_[i]);
    else
      s.setValue(ITEMS[i].name, nums_[i]);
  }
  s.endGroup();
  s.sync();
}

void CSettingsDlg::SelectProfile(bool trainer, int profile) {
  static const char* const PROFILE[3] = {"Default", "PFD", "MFD"};
  if (profile < 0 || profile > 2) profile = 0;
  section_ = QString(trainer ? "Trainer Settings/" : "Simulator Settings/") + PROFILE[profile];
  LoadSettings();
  if (!trainer) return;
  static const struct {
    const char* name;
    const char* value;
  } TEXTS[] = {{"ADBPathName", "./terrain.adb"},   {"ApDiagPathName", "./apt_dia.bin"},
               {"BasemapPathName", "./basemap.bin"}, {"DatacardPathName", "./datacard1.img"},
               {"DatacardPathName2", "./charts.img"}, {"JDBPathName", "./worldwide.bin"},
               {"ODBPathName", "./terrain.odb"},   {"TDBPathName", "./terrain.tdb"},
               {"SimulationDataPath", "./"},       {"CapturePathName", "./"},
               {"ethrport2", "NONE"},               {"ehtrport3", "NONE"},
               {"ehtrport4", "NONE"},               {"CDUType", "KVR71"}};
  for (const auto& t : TEXTS) set_text(t.name, QString::fromLatin1(t.value));
  for (const char* n : {"DatacardIn", "DatacardIn2", "DemoMode", "ConfigProtect"}) set_num(n, 1);
  for (const char* n : {"ReversionaryMode2", "TestMode", "SpareInput", "SwapPorts2", "SwapPorts3", "SwapPorts4", "ADBCycle"})
    set_num(n, 0);
  static const char* const NONVOL[3] = {"./nonvol/", "./PFDnonvol/", "./MFDnonvol/"};
  static const char* const ETHR1[3] = {"NONE", "localhost", "localhost"};
  static const char* const PORT1[3] = {"NONE", "NONE", "ETHR1"};
  static const char* const PORT2[3] = {"NONE", "ETHR2", "NONE"};
  set_text("NonvolBasePath", NONVOL[profile]);
  set_text("ethrport1", ETHR1[profile]);
  set_text("port1", PORT1[profile]);
  set_text("port2", PORT2[profile]);
  set_num("SwapPorts1", profile == 2 ? 1 : 0);
  set_num("ConfigModule", profile == 2 ? 0 : 1);
  if (profile != 0) {
    set_num("Sys_ID_1", 0);
    set_num("Sys_ID_2", 0);
    set_num("Sys_ID_3", profile == 2 ? 1 : 0);
  }
  SaveSettings();
}
