/*
 * Frames a scroll area around one CJystkScroll, which holds the controllers and the edited
 * mapping; the dialog itself only passes button clicks on to it. The child is made at construction
 * and again on a refresh, so the controllers are looked for anew each time. Only OK has the child
 * write its mapping out before the dialog closes.
 */
#include "CJystkCfgDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <QVBoxLayout>

#include "CJystkScroll.h"

CJystkCfgDlg::CJystkCfgDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Orlenta Trainer External Joystick Axis Config");
  area_ = new QScrollArea(this);
  area_->setObjectName("c1078");
  area_->setWidgetResizable(true);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area_->setMinimumSize(300, 420);
  auto* note = new QLabel("(must restart for changes to apply)", this);
  auto* refresh = new QPushButton("Refresh", this);
  refresh->setObjectName("c1086");
  auto* defaults = new QPushButton("Default Config", this);
  defaults->setObjectName("c1018");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("c1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("c2");
  // Dialog buttons are auto-default in Qt: without this, Enter would press whichever of these has
  // the focus instead of OK.
  for (QPushButton* b : {refresh, defaults, cancel}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(refresh);
  buttons->addWidget(defaults);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* l = new QVBoxLayout(this);
  l->addWidget(area_, 1);
  l->addWidget(note);
  l->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(defaults, &QPushButton::clicked, this, [this] { child_->LoadDefaults(); });
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  make_child();
}

void CJystkCfgDlg::make_child() {
  child_ = new CJystkScroll(area_);
  // The child places its rows by its own width on its first timer tick, so the width is fixed
  // before that.
  child_->setFixedWidth(area_->minimumWidth() - 24);
  area_->setWidget(child_);
  update_scroll_steps();
}

// Steps of the rows' scrolling: a line a twentieth and a page a tenth of the hidden height,
// at least 5 pixels.
void CJystkCfgDlg::update_scroll_steps() {
  // With 700 pixels of rows in a 420 pixel viewport, 280 are hidden: a line is 14 and a page 28.
  int hidden = std::max(0, child_->minimumHeight() - area_->viewport()->height());
  area_->verticalScrollBar()->setSingleStep(std::max(hidden / 20, 5));
  area_->verticalScrollBar()->setPageStep(std::max(hidden / 10, 5));
}

void CJystkCfgDlg::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (child_) update_scroll_steps();
}

void CJystkCfgDlg::OnOK() {
  child_->WriteConfig(nullptr);
  accept();
}

void CJystkCfgDlg::Refresh() {
  // takeWidget hands ownership back, hence the delete. Choices not yet written go with the old
  // child.
  delete area_->takeWidget();
  make_child();
}
