// The almanac warning dialog.
#include "CAlmanacWarningDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// The two modulos bring the difference into 0..1023 whatever its sign, and the next line takes the
// shorter way round the rollover. For w = 1020 and c = 5 the difference 1015 becomes 9, which is
// recent; w = 5 and c = 1020 gives 9 as well.
bool almanac_recent(int32_t w, int32_t c) {
  if (w < 0 || w > 1023) return false;
  int32_t apart = ((w - c) % 1024 + 1024) % 1024;
  if (apart > 512) apart = 1024 - apart;
  return apart <= 12;
}

CAlmanacWarningDlg::CAlmanacWarningDlg(int32_t almanac_week, int32_t current_week, QWidget* parent) : QDialog(parent) {
  setObjectName("almanac_warning");
  setWindowTitle("Warning!");
  QFont f("Microsoft Sans Serif");
  f.setPointSize(10);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("Your almanac is out of date.");
  text->setAlignment(Qt::AlignCenter);
  layout->addWidget(text);
  auto* group = new QGroupBox("Would you like to:");
  auto* gl = new QVBoxLayout(group);
  update_ = new QRadioButton("Update almanac via internet");
  proceed_ = new QRadioButton("Proceed without update");
  gl->addWidget(update_);
  gl->addWidget(proceed_);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  update_->setChecked(true);
  // With an almanac that is too old, the preselected update is the one choice left.
  proceed_->setEnabled(almanac_recent(almanac_week, current_week));
}

// OK reaches this override because accept() is virtual. Closing the dialog any other way leaves
// update_chosen_ false.
void CAlmanacWarningDlg::accept() {
  update_chosen_ = update_->isChecked();
  QDialog::accept();
}
