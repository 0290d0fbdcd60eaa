// The configuration select dialog and the About box.
#include "CConfigSelectDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "sp_ui_env.h"

// file_ starts as the configuration in use, so OK without a pick from the list gives that name
// back.
CConfigSelectDlg::CConfigSelectDlg(const char* in_use, QWidget* parent) : QDialog(parent), file_(in_use) {
  setObjectName("config_select");
  setWindowTitle(sp_caption("Configuration Select"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("Please select the configuration you would like to activate and press OK");
  text->setAlignment(Qt::AlignCenter);
  layout->addWidget(text);
  auto* group = new QGroupBox("Selected Configuration");
  auto* gl = new QHBoxLayout(group);
  gl->addWidget(new QLabel("Configuration"));
  list_ = new QComboBox;
  list_->setObjectName("configurations");
  gl->addWidget(list_, 1);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // activated comes from the user's choice and not from setCurrentIndex, so filling the list
  // leaves file_ alone. The list index is also the index into entries_, which is why fill() adds
  // the items in array order.
  connect(list_, &QComboBox::activated, this, [this](int i) {
    if (i >= 0 && i < count_) file_ = QString::fromUtf8(entries_[i].file);
  });
}

bool CConfigSelectDlg::fill() {
  list_->clear();
  int selected = 0;
  // This array owns the bytes whose pointer goes into the call below, so it has to live until that
  // call returns.
  QByteArray in_use = file_.toUtf8();
  count_ = list_config_files(sp_download_settings(), in_use.constData(), entries_, &selected, sp_credential_prompt());
  // A negative count means failure, while 0 is a valid, empty list. It is set back to 0 so that
  // count_ stays usable as the bound in the list's handler.
  if (count_ < 0) {
    count_ = 0;
    setResult(UNREACHABLE);
    return false;
  }
  for (int i = 0; i < count_; ++i) list_->addItem(QString::fromUtf8(entries_[i].text));
  list_->setCurrentIndex(count_ ? selected : -1);
  return true;
}

// The list is fetched before the window opens. On failure no window appears, and the caller gets
// 3, which differs from both Accepted (1) and Rejected (0).
int CConfigSelectDlg::exec() {
  if (!fill()) return UNREACHABLE;
  return QDialog::exec();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("about");
  setWindowTitle("About Integriplan");
  auto* layout = new QHBoxLayout(this);
  auto* icon = new QLabel;
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  layout->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel("Integriplan Version 3.00"));
  // The part number is read when the box is built, so a box opened after a change of configuration
  // shows the new one.
  auto* pn = new QLabel(QString("P/N %1").arg(QString::fromUtf8(pred_data().part_number)));
  pn->setObjectName("part_number");
  texts->addWidget(pn);
  texts->addWidget(new QLabel("GPS integrity prediction for flight planning."));
  texts->addWidget(new QLabel("For planning only; not for navigation."));
  layout->addLayout(texts);
  auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignTop);
}
