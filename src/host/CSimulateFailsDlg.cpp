/*
 * Builds the failure dialog from one table and moves its 0/1 flags between the checkboxes and the
 * caller's record. LoadFailures fills flags_ from a record and shows them. Clicks change only the
 * boxes until OnApply, which reads them back into flags_, copies flags_ to rec_ and calls the
 * apply callback. OK does the same and closes, while Cancel closes without touching rec_. The
 * table is the shared key for building, showing and reading the boxes, so an item added there also
 * needs a place in the constructor's layouts.
 */
#include "CSimulateFailsDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <map>

namespace {

// Checkbox id and label of each item; the twins of items 16, 22, 23 and 26 have a right-hand
// box (second id), which is bound last and so wins when the two differ.
struct fail_box {
  int item;
  int id;
  const char* text;
  // 0 means that the item has no second box.
  int twin;
};
const fail_box BOXES[] = {
    {0, 1087, "PXO1", 0},   {1, 1109, "PXO2", 0},   {2, 1089, "COM1", 0},    {3, 1110, "COM2", 0},
    {4, 1091, "NAV1", 0},   {5, 1112, "NAV2", 0},   {6, 1090, "GS1", 0},     {7, 1111, "GS2", 0},
    {8, 1092, "GPS1", 0},   {9, 1113, "GPS2", 0},   {10, 1130, "VAH1", 0},   {11, 1133, "VAH2", 0},
    {12, 1131, "PYB1", 0},  {13, 1134, "PYB2", 0},  {14, 1132, "KAZ1", 0},   {15, 1135, "KAZ2", 0},
    {16, 1103, "ENGN", 1116}, {17, 1120, "MOQ", 0}, {18, 1114, "ADF1", 0},   {19, 1093, "ADF2", 0},
    {20, 1115, "DME1", 0},  {21, 1094, "DME2", 0},  {22, 1107, "RBN1", 1118}, {23, 1106, "RBN2", 1117},
    {24, 1137, "DRU", 0},   {25, 1136, "WYK12", 0}, {26, 1108, "TRFC", 1119}, {27, 1143, "CAS Alerts", 0},
};
constexpr int CAS_ALERTS = 1143;

}  // namespace

// The constructor keeps rec but does not read it: boxes and flags start at 0 until LoadFailures
// runs. The record must outlive the dialog, because StoreFailures writes through the kept pointer.
CSimulateFailsDlg::CSimulateFailsDlg(uint8_t* rec, QWidget* parent, void (*apply)(QWidget*))
    : QDialog(parent), rec_(rec), owner_(parent), apply_(apply) {
  setWindowTitle(" Simulate Failures");
  auto make = [&](int id, const char* text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString("c%1").arg(id));
    c->setLayoutDirection(Qt::RightToLeft);   // text on the left
    return c;
  };
  // Looked up by id while the layouts are filled. An id that is not in BOXES would give a null
  // pointer here, not an error.
  std::map<int, QCheckBox*> made;
  for (const auto& b : BOXES) {
    made[b.id] = make(b.id, b.text);
    if (b.twin) made[b.twin] = make(b.twin, b.text);
  }
  // The two units' columns, the units they share in the middle.
  auto* pxo = new QGroupBox("PXO1 and PXO2", this);
  auto* pg = new QGridLayout(pxo);
  const int left[] = {1087, 1089, 1091, 1090, 1092, 1093, 1094, 1103, 1107, 1106, 1108};
  // Must have as many entries as left, since one index walks both: row 7 pairs 1103 with its twin
  // 1116.
  const int right[] = {1109, 1110, 1112, 1111, 1113, 1114, 1115, 1116, 1118, 1117, 1119};
  for (int i = 0; i < static_cast<int>(std::size(left)); ++i) {
    pg->addWidget(made[left[i]], i, 0);
    pg->addWidget(made[right[i]], i, 2);
  }
  // The shared box sits beside the middle row: 11 / 2 = 5, of rows 0 to 10.
  pg->addWidget(made[1120], static_cast<int>(std::size(left)) / 2, 1);
  auto* adahrs = new QGroupBox("ADAHRS", this);
  auto* ag = new QGridLayout(adahrs);
  ag->addWidget(made[1130], 0, 0);
  ag->addWidget(made[1133], 0, 1);
  ag->addWidget(made[1131], 1, 0);
  ag->addWidget(made[1134], 1, 1);
  ag->addWidget(made[1132], 2, 0);
  ag->addWidget(made[1135], 2, 1);
  auto* xm = new QGroupBox("XM/Weather Data", this);
  auto* xg = new QHBoxLayout(xm);
  xg->addWidget(made[1137]);
  xg->addWidget(made[1136]);
  auto* alerts = new QGroupBox("Alerts", this);
  auto* alg = new QHBoxLayout(alerts);
  alg->addWidget(made[CAS_ALERTS]);

  auto button = [&](int id, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString("c%1").arg(id));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take the Enter key from OK.
    b->setAutoDefault(false);
    return b;
  };
  auto* all = new QGroupBox(this);
  auto* bl = new QHBoxLayout(all);
  QPushButton* uncheck = button(1142, "&Un-Check All");
  QPushButton* check = button(1141, "&Check All");
  QPushButton* defaults = button(1144, "&Defaults");
  bl->addWidget(uncheck);
  bl->addWidget(check);
  bl->addWidget(defaults);
  QPushButton* ok = button(1140, "OK");
  ok->setDefault(true);
  QPushButton* cancel = button(1138, "Cancel");
  QPushButton* apply_b = button(1139, "Apply");
  auto* ol = new QHBoxLayout;
  ol->addWidget(ok);
  ol->addWidget(cancel);
  ol->addWidget(apply_b);

  auto* top = new QVBoxLayout(this);
  top->addWidget(pxo);
  top->addWidget(adahrs);
  top->addWidget(xm);
  top->addWidget(alerts);
  top->addWidget(all);
  top->addLayout(ol);

  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(apply_b, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(check, &QPushButton::clicked, this, [this] { OnCheckAll(); });
  connect(uncheck, &QPushButton::clicked, this, [this] { OnUncheckAll(); });
  connect(defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
  // The twins listen to clicked, which setChecked does not emit. So mirror cannot set off the
  // opposite handler and loop.
  connect(made[1103], &QCheckBox::clicked, this, [this] { OnEngineLeft(); });
  connect(made[1116], &QCheckBox::clicked, this, [this] { OnEngineRight(); });
  connect(made[1107], &QCheckBox::clicked, this, [this] { OnXpdr1Left(); });
  connect(made[1118], &QCheckBox::clicked, this, [this] { OnXpdr1Right(); });
  connect(made[1106], &QCheckBox::clicked, this, [this] { OnXpdr2Left(); });
  connect(made[1117], &QCheckBox::clicked, this, [this] { OnXpdr2Right(); });
  connect(made[1108], &QCheckBox::clicked, this, [this] { OnTrafficLeft(); });
  connect(made[1119], &QCheckBox::clicked, this, [this] { OnTrafficRight(); });
}

// Finds a box by the object name given at construction, for example "c1087". The search is
// recursive, which matters because the layouts make the boxes children of the group boxes. An id
// without a box gives null, and the callers here do not test for it.
QCheckBox* CSimulateFailsDlg::box(int id) const { return findChild<QCheckBox*>(QString("c%1").arg(id)); }

void CSimulateFailsDlg::show_flags() {
  for (const auto& b : BOXES) {
    box(b.id)->setChecked(flags_[b.item] != 0);
    if (b.twin) box(b.twin)->setChecked(flags_[b.item] != 0);
  }
}

// Overwrites items 0 to 27 only; the later flags keep what LoadFailures put there.
void CSimulateFailsDlg::take_flags() {
  for (const auto& b : BOXES) {
    flags_[b.item] = box(b.id)->isChecked() ? 1 : 0;
    if (b.twin) flags_[b.item] = box(b.twin)->isChecked() ? 1 : 0;
  }
}

void CSimulateFailsDlg::LoadFailures(const uint8_t* rec) {
  // Any nonzero byte becomes 1, so a record byte of 5 is stored back as 1.
  for (int i = 0; i < SIM_FAIL_REC_SIZE; ++i) flags_[i] = rec[i] != 0 ? 1 : 0;
  show_flags();
}

void CSimulateFailsDlg::StoreFailures() {
  for (int i = 0; i < SIM_FAIL_REC_SIZE; ++i) rec_[i] = static_cast<uint8_t>(flags_[i] ? 1 : 0);
}

void CSimulateFailsDlg::OnApply() {
  take_flags();
  StoreFailures();
  // The callback receives only the owner, so the record has to be complete before this call.
  if (apply_) apply_(owner_);
}

void CSimulateFailsDlg::OnCheckAll() {
  // Reaches both boxes of a pair directly, so no mirroring is needed. flags_ and the record stay
  // as they were until OnApply.
  for (QCheckBox* c : findChildren<QCheckBox*>()) c->setChecked(true);
}

void CSimulateFailsDlg::OnDefaults() {
  OnCheckAll();
  // Has to follow OnCheckAll, which would set this box again.
  box(CAS_ALERTS)->setChecked(false);
}

void CSimulateFailsDlg::OnUncheckAll() {
  for (QCheckBox* c : findChildren<QCheckBox*>()) c->setChecked(false);
}

void CSimulateFailsDlg::mirror(int from, int to) { box(to)->setChecked(box(from)->isChecked()); }
void CSimulateFailsDlg::OnEngineLeft() { mirror(1103, 1116); }
void CSimulateFailsDlg::OnEngineRight() { mirror(1116, 1103); }
void CSimulateFailsDlg::OnXpdr1Left() { mirror(1107, 1118); }
void CSimulateFailsDlg::OnXpdr1Right() { mirror(1118, 1107); }
void CSimulateFailsDlg::OnXpdr2Left() { mirror(1106, 1117); }
void CSimulateFailsDlg::OnXpdr2Right() { mirror(1117, 1106); }
void CSimulateFailsDlg::OnTrafficLeft() { mirror(1108, 1119); }
void CSimulateFailsDlg::OnTrafficRight() { mirror(1119, 1108); }

void CSimulateFailsDlg::OnOK() {
  OnApply();
  accept();
}

void CSimulateFailsDlg::OnCancel() { reject(); }
