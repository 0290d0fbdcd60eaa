#include "CSettingsDlgWnd.h"

#include <cstdio>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "plat_path.h"
#include "sim_pcap.h"

namespace {

struct bound {
  int id;
  const char* name;
};

const bound EDITS[] = {{1004, "BmpPath"},          {1007, "NonvolBasePath"},   {1021, "SimulationDataPath"},
                       {1028, "ApDiagPathName"},   {1011, "BasemapPathName"},  {1012, "DatacardPathName"},
                       {1017, "DatacardPathName2"}, {1014, "JDBPathName"},     {1024, "ODBPathName"},
                       {1026, "ADBPathName"},      {1016, "TDBPathName"},      {1019, "CapturePathName"}};

const bound CHECKS[] = {{1003, "BmpBorder"},         {1033, "EnblEthrPort1Logging"}, {1034, "EnblEthrPort2Logging"},
                        {1035, "EnblEthrPort3Logging"}, {1066, "EnblEthrPort4Logging"}, {1018, "DatacardIn"},
                        {1023, "DatacardIn2"},       {1037, "DemoMode"},        {1045, "ReversionaryMode1"},
                        {1038, "ReversionaryMode2"}, {1036, "TestMode"},        {1047, "ConfigModule"},
                        {1048, "ConfigProtect"},     {1049, "SpareInput"},      {1039, "Sys_ID_1"},
                        {1040, "Sys_ID_2"},          {1041, "Sys_ID_3"},        {1042, "SwapPorts1"},
                        {1043, "SwapPorts2"},        {1044, "SwapPorts3"},      {1068, "SwapPorts4"},
                        {1065, "ADBCycle"}};

const bound COMBOS[] = {{1001, "port1"},     {1002, "port2"},     {1029, "ethrport1"}, {1030, "ethrport2"},
                        {1031, "ehtrport3"}, {1067, "ehtrport4"}, {1046, "CDUType"}};

constexpr int DEST_IDS[4] = {1029, 1030, 1031, 1067};
constexpr int DEST_MAX = 200;
constexpr int INITIAL_MAX = 260;

const char* const UNIT_TYPES[] = {"KVR75",  "KVR71",  "KVR64",  "KVR63",  "KVR62",    "KVR75B",    "KVR74B",
                                  "KVR73B", "KVR72B", "KVR71A", "KVR74",  "KVR73",    "KVR72",     "KVR81A",
                                  "KVR85",  "KVR90",  "KVR75_15", "KVR74B_15", "KVR71A_15"};
const char* const PORTS[] = {"COM1", "COM2", "COM3", "COM4", "ETHR1", "ETHR2", "NONE"};   // sorted

const char* const DEST1[] = {"NONE", "MFD1 Port #1", "PFD1 Port #1", "PFD2 Port #1", "PXO1",
                             "localhost", "LOOPBACK", "WYK12 Port #1", "DRU Port #1"};
const char* const DEST2[] = {"NONE", "MFD1 Port #2", "PFD1 Port #2", "PFD2 Port #2", "PXO2", "localhost", "LOOPBACK"};
const char* const DEST3[] = {"NONE", "MFD1 Port #3", "PFD1 Port #3", "PFD2 Port #3", "localhost", "LOOPBACK"};
const char* const DEST4[] = {"NONE", "MFD1 Port #4", "PFD1 Port #4", "PFD2 Port #4", "localhost", "LOOPBACK"};

// Path edits whose leaving takes every control over.
constexpr int TAKE_OVER_ON_LEAVE[] = {1004, 1007, 1011, 1012, 1014, 1016, 1017, 1019, 1024, 1026};

struct browse_def {
  int button, edit;
  const char* ext;
  const char* title;
  bool folder;
  const char* pattern;   // initial name's pattern and the first filter
};
const browse_def BROWSE[] = {
    {1008, 1007, "dat", "Please select a file in your nonvol directory.", true, nullptr},
    {1005, 1004, "bmp", "Please select a file in your bitmap directory.", true, nullptr},
    {1022, 1021, "bmp", "Please select a file in your bitmap directory.", true, nullptr},
    {1009, 1011, "bin", "Please select a file in your basemap directory.", false, nullptr},
    {1032, 1028, "bin", "Please select a file in your basemap directory.", false, nullptr},
    {1013, 1012, "bin", "Please select a file in your datacard directory.", false, nullptr},
    {1050, 1017, "bin", "Please select a file in your datacard directory.", false, nullptr},
    {1015, 1014, "bin", "Please select a file in your JDB directory.", false, nullptr},
    {1025, 1024, "bin", "Please select a file in your ODB directory.", false, "odb"},
    {1027, 1026, "bin", "Please select a file in your ADB directory.", false, "adb"},
    {1010, 1016, "bin", "Please select a file in your TDB directory.", false, "tdb"},
    {1020, 1019, "bin", "Please select a file in your directory.", false, nullptr},
};

const browse_def* browse_of(int button) {
  for (const auto& b : BROWSE)
    if (b.button == button) return &b;
  return nullptr;
}

const char* name_of(const bound* tbl, size_t n, int id) {
  for (size_t i = 0; i < n; ++i)
    if (tbl[i].id == id) return tbl[i].name;
  return nullptr;
}

// The drive and folder of a path: everything up to its last separator.
QString folder_of(const QString& path) {
  int i = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  return i < 0 ? QString() : path.left(i + 1);
}

}  // namespace

CSettingsDlgWnd::CSettingsDlgWnd(CSettingsDlg& store, QWidget* parent) : QDialog(parent), store_(store) {
  setWindowTitle("Settings");
  setModal(true);
  auto edit = [&](int id) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString("c%1").arg(id));
    e->setMinimumWidth(220);
    edits_[id] = e;
    all_[id] = e;
    return e;
  };
  auto check = [&](int id, const char* text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString("c%1").arg(id));
    checks_[id] = c;
    all_[id] = c;
    return c;
  };
  auto combo = [&](int id, bool editable) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString("c%1").arg(id));
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    combos_[id] = c;
    all_[id] = c;
    return c;
  };
  auto button = [&](int id, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString("c%1").arg(id));
    b->setAutoDefault(false);
    all_[id] = b;
    return b;
  };
  // One labelled path with its browse button (and an optional checkbox beside the label).
  auto path_row = [&](QGridLayout* g, int row, const char* label, int id, int browse_id, QCheckBox* extra) {
    auto* l = new QLabel(label, this);
    l->setBuddy(edit(id));
    auto* head = new QHBoxLayout;
    head->addWidget(l);
    head->addStretch(1);
    if (extra) head->addWidget(extra);
    g->addLayout(head, row * 2, 0, 1, 2);
    g->addWidget(edits_[id], row * 2 + 1, 0);
    QPushButton* b = button(browse_id, "Browse...");
    g->addWidget(b, row * 2 + 1, 1);
    connect(b, &QPushButton::clicked, this, [this, browse_id] { browse(browse_id); });
  };

  auto* left = new QGridLayout;
  path_row(left, 0, "Basemap File", 1011, 1009, nullptr);
  path_row(left, 1, "JDB File", 1014, 1015, check(1065, "Force JDB Cycle Change"));
  path_row(left, 2, "Terrain Database File", 1016, 1010, nullptr);
  path_row(left, 3, "Airport Terrain Database File", 1026, 1027, nullptr);
  path_row(left, 4, "Obstacle Database File", 1024, 1025, nullptr);
  path_row(left, 5, "Rampglide Database File", 1028, 1032, nullptr);
  auto* unit = new QGroupBox("Unit Type", this);
  unit->setObjectName("c1006");
  auto* ul = new QHBoxLayout(unit);
  QComboBox* types = combo(1046, false);
  for (const char* t : UNIT_TYPES) types->addItem(t);
  ul->addWidget(types);
  ul->addWidget(check(1039, "Sys ID 1"));
  ul->addWidget(check(1040, "Sys ID 2"));
  ul->addWidget(check(1041, "Sys ID 3"));
  left->addWidget(unit, 12, 0, 1, 2);
  auto* modes = new QGridLayout;
  modes->addWidget(check(1037, "Demo Mode"), 0, 0);
  modes->addWidget(check(1036, "Test Mode"), 0, 1);
  modes->addWidget(check(1045, "Reversionary Mode 1"), 1, 0);
  modes->addWidget(check(1038, "Reversionary Mode 2"), 1, 1);
  modes->addWidget(check(1047, "Config Module"), 2, 0);
  modes->addWidget(check(1048, "Protect Config"), 2, 1);
  modes->addWidget(check(1049, "Spare Input"), 3, 0);
  left->addLayout(modes, 13, 0, 1, 2);
  left->setRowStretch(14, 1);

  auto* right = new QGridLayout;
  path_row(right, 0, "Bitmap Path", 1004, 1005, check(1003, "Borders"));
  path_row(right, 1, "Datacard File ( top )", 1012, 1013, check(1018, "Inserted"));
  path_row(right, 2, "Datacard File2 ( bottom )", 1017, 1050, check(1023, "Inserted"));
  path_row(right, 3, "Nonvol Base Path", 1007, 1008, nullptr);
  path_row(right, 4, "Capture File", 1019, 1020, nullptr);
  path_row(right, 5, "Simulation Data Path", 1021, 1022, nullptr);
  auto* ports = new QHBoxLayout;
  for (int id : {1001, 1002}) {
    auto* l = new QLabel(id == 1001 ? "Port &1" : "Port &2", this);
    QComboBox* c = combo(id, false);
    for (const char* p : PORTS) c->addItem(p);
    l->setBuddy(c);
    ports->addWidget(l);
    ports->addWidget(c, 1);
    connect(c, &QComboBox::activated, this, [this, id] { port_chosen(id); });
  }
  right->addLayout(ports, 12, 0, 1, 2);
  static const struct {
    int combo, log, swap;
    const char* label;
  } DEST[4] = {{1029, 1033, 1042, "ETHR1 Destination"},
               {1030, 1034, 1043, "ETHR2 Destination"},
               {1031, 1035, 1044, "ETHR3 Destination"},
               {1067, 1066, 1068, "ETHR4 Destination"}};
  for (int i = 0; i < 4; ++i) {
    auto* head = new QHBoxLayout;
    auto* l = new QLabel(DEST[i].label, this);
    QComboBox* c = combo(DEST[i].combo, true);
    l->setBuddy(c);
    head->addWidget(l);
    head->addStretch(1);
    head->addWidget(check(DEST[i].log, "Enable Logging"));
    right->addLayout(head, 13 + i * 2, 0, 1, 2);
    right->addWidget(c, 14 + i * 2, 0);
    right->addWidget(check(DEST[i].swap, "Swap Ports?"), 14 + i * 2, 1);
  }
  right->setRowStretch(22, 1);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* halves = new QHBoxLayout;
  halves->addLayout(left, 1);
  halves->addWidget(line);
  halves->addLayout(right, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("c1");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("c2");
  all_[1] = buttons->button(QDialogButtonBox::Ok);
  all_[2] = buttons->button(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* top = new QVBoxLayout(this);
  top->addLayout(halves);
  top->addWidget(buttons);

  for (int id : TAKE_OVER_ON_LEAVE) edits_[id]->installEventFilter(this);
  connect(edits_[1014], &QLineEdit::textEdited, this, [this] { jdb_changed(); });

  choose_file = [this](const settings_browse_req& r) {
    QString start = QString::fromStdString(plat_host_path(folder_of(r.initial).toLatin1().constData()));
    return QFileDialog::getOpenFileName(this, r.title, start.isEmpty() ? QDir::currentPath() : start, r.filter);
  };
}

QWidget* CSettingsDlgWnd::control(int id) const {
  auto it = all_.find(id);
  return it == all_.end() ? nullptr : it->second;
}

void CSettingsDlgWnd::OnInitDialog() {
  store_.LoadSettings();
  store_.JDBChanged = false;
  // The destinations' fixed entries.
  const char* const* lists[4] = {DEST1, DEST2, DEST3, DEST4};
  const size_t counts[4] = {std::size(DEST1), std::size(DEST2), std::size(DEST3), std::size(DEST4)};
  for (int i = 0; i < 4; ++i) {
    QComboBox* c = combos_[DEST_IDS[i]];
    c->clear();
    for (size_t j = 0; j < counts[i]; ++j) c->addItem(lists[i][j]);
  }
  add_adapter_entries();
  show_values();
}

// One entry per capture adapter (at most ten), "pkap:<address>:<adapter>:<description>", appended
// to all four destinations; the drop-down lists widen to show them.
void CSettingsDlgWnd::add_adapter_entries() {
  sim_adapter_rec recs[10];
  int32_t n = sim_pcap_adapters(recs, 10);
  for (int32_t a = 0; a < n; ++a) {
    char entry[200];
    snprintf(entry, sizeof entry, "pkap:%s:%s:%s", recs[a].ip4, recs[a].name, recs[a].desc);
    for (int i = 0; i < 4; ++i) combos_[DEST_IDS[i]]->addItem(QString::fromLatin1(entry));
  }
  if (n > 0)
    for (int i = 0; i < 4; ++i) combos_[DEST_IDS[i]]->view()->setMinimumWidth(650);
}

void CSettingsDlgWnd::show_values() {
  for (const auto& e : EDITS) {
    QString v = store_.text(e.name);
    if (edits_[e.id]->text() != v) edits_[e.id]->setText(v);
  }
  for (const auto& c : CHECKS) checks_[c.id]->setChecked(store_.num(c.name) != 0);
  for (const auto& c : COMBOS) {
    QComboBox* cb = combos_[c.id];
    QString v = store_.text(c.name);
    if (cb->isEditable()) {
      if (cb->currentText() != v) cb->setCurrentText(v);
    } else {
      cb->setCurrentIndex(cb->findText(v));
    }
  }
}

bool CSettingsDlgWnd::take_over() {
  for (int id : DEST_IDS) {
    if (combos_[id]->currentText().size() <= DEST_MAX) continue;
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                QString("Enter no more than %1 characters.").arg(DEST_MAX), QMessageBox::Ok, this);
    box->setObjectName("too_long");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    combos_[id]->setFocus();
    return false;
  }
  for (const auto& e : EDITS) store_.set_text(e.name, edits_[e.id]->text());
  for (const auto& c : CHECKS) store_.set_num(c.name, checks_[c.id]->isChecked() ? 1 : 0);
  for (const auto& c : COMBOS) {
    QComboBox* cb = combos_[c.id];
    if (cb->isEditable())
      store_.set_text(c.name, cb->currentText());
    else if (cb->currentIndex() >= 0)
      store_.set_text(c.name, cb->currentText());
  }
  return true;
}

void CSettingsDlgWnd::OnOK() {
  if (!take_over()) return;
  store_.SaveSettings();
  accept();
}

bool CSettingsDlgWnd::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut && isVisible() && !findChild<QMessageBox*>("too_long")) {
    if (take_over()) show_values();
  }
  return QDialog::eventFilter(o, e);
}

void CSettingsDlgWnd::port_chosen(int id) {
  const char* mine = id == 1001 ? "port1" : "port2";
  const char* other = id == 1001 ? "port2" : "port1";
  QString before = store_.text(mine);
  if (!take_over()) return;
  QString now = store_.text(mine);
  if (now != "NONE" && now == store_.text(other)) store_.set_text(mine, before);
  show_values();
}

void CSettingsDlgWnd::jdb_changed() {
  if (!take_over()) return;
  if (!store_.text("JDBPathName").isEmpty()) {
    store_.JDBChanged = true;
    store_.set_num("ADBCycle", 1);
  } else {
    store_.set_num("ADBCycle", 0);
  }
  checks_[1065]->setChecked(store_.num("ADBCycle") != 0);
}

settings_browse_req CSettingsDlgWnd::browse_request(int button, const QString& current) {
  settings_browse_req r{button, {}, {}, {}, {}};
  const browse_def* b = browse_of(button);
  if (!b) return r;
  r.title = b->title;
  r.def_ext = b->ext;
  if (b->folder)
    r.initial = current + "*.*";
  else
    r.initial = folder_of(current) + (b->pattern ? QString("*.") + b->pattern : QString("*.*"));
  r.initial.truncate(INITIAL_MAX);
  if (b->pattern)
    r.filter = QString("%1 Files (*.%2);;All Files (*)").arg(QString(b->pattern).toUpper(), b->pattern);
  else
    r.filter = "All Files (*)";
  return r;
}

QString CSettingsDlgWnd::browse_value(int button, const QString& chosen) {
  const browse_def* b = browse_of(button);
  if (!b || chosen.isEmpty()) return QString();
  return b->folder ? folder_of(chosen) : chosen;
}

void CSettingsDlgWnd::browse(int button) {
  const browse_def* b = browse_of(button);
  if (!b) return;
  const char* name = name_of(EDITS, std::size(EDITS), b->edit);
  QString chosen = choose_file(browse_request(button, store_.text(name)));
  if (chosen.isEmpty()) return;   // cancelled: nothing changes
  if (!take_over()) return;
  store_.set_text(name, browse_value(button, chosen));
  show_values();
  if (b->edit == 1014) {
    edits_[1014]->setText(store_.text(name));
    jdb_changed();
  }
}

int CSettingsDlg::DoModal(QWidget* parent) {
  CSettingsDlgWnd dlg(*this, parent);
  dlg.OnInitDialog();
  return dlg.exec();
}
