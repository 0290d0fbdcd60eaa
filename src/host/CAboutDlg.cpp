/*
 * Builds the whole about box in the constructor: a window title and name line chosen by the
 * trainer flag, a fixed notice and an OK button, stacked from top to bottom and owned by the
 * dialog through Qt's parent links.
 */
#include "CAboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr const char* VERSION = "8.20au";
}

CAboutDlg::CAboutDlg(bool trainer, QWidget* parent) : QDialog(parent) {
  setWindowTitle(trainer ? "Orlenta Trainer" : "Orlenta Simulator");
  // The QString wrapper is needed for the concatenation, since two plain char pointers cannot be
  // added.
  auto* name = new QLabel(QString(trainer ? "Orlenta (tm) Trainer, version " : "Orlenta (tm) Simulator, version ") + VERSION,
                          this);
  name->setObjectName("c1059");
  auto* notice = new QLabel(
      "For training on the ground only. The pictures, sounds and data of this program are not\n"
      "to be used for navigation or for the operation of an aircraft.",
      this);
  notice->setObjectName("c1061");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("c1");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* l = new QVBoxLayout(this);
  l->addWidget(name);
  l->addWidget(notice);
  l->addWidget(buttons);
}
