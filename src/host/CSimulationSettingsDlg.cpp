/*
 * Lets the user pick a time scale with a slider or four preset buttons and publishes it for other
 * threads. A 100 ms timer copies the slider into the atomic timescale_ and refreshes the text,
 * even while the dialog is hidden, so a new position takes effect without OK.
 */
#include "CSimulationSettingsDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimerEvent>

namespace {
std::atomic<CSimulationSettingsDlg*> g_dlg{nullptr};
}

CSimulationSettingsDlg* CSimulationSettingsDlg::instance() { return g_dlg.load(); }

CSimulationSettingsDlg::CSimulationSettingsDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Simulation Settings");
  setModal(false);
  auto* label = new QLabel("Timescale", this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("c1050");
  edit_->setReadOnly(true);
  edit_->setFocusPolicy(Qt::NoFocus);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("c1049");
  slider_->setRange(0, 400);
  // Equals the initial timescale_, so the first tick changes nothing.
  slider_->setValue(100);
  slider_->setPageStep(50);
  label->setBuddy(slider_);
  auto* g = new QGridLayout(this);
  g->addWidget(label, 0, 0);
  g->addWidget(edit_, 0, 1);
  g->addWidget(slider_, 1, 0, 1, 4);
  static const struct {
    int id;
    const char* text;
    // In the slider's unit, percent: "2X" is 200.
    int pos;
  } PRESETS[4] = {{1051, ".5X", 50}, {1052, "1X", 100}, {1053, "2X", 200}, {1054, "4X", 400}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(PRESETS[i].text, this);
    b->setObjectName(QString("c%1").arg(PRESETS[i].id));
    b->setAutoDefault(false);
    int pos = PRESETS[i].pos;
    connect(b, &QPushButton::clicked, this, [this, pos] { set_position(pos); });
    g->addWidget(b, 2, i);
  }
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("c1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("c2");
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  g->addWidget(ok, 3, 2);
  g->addWidget(cancel, 3, 3);
  show_value();
  // Published only after the widgets exist, so instance() does not hand out a half-built dialog.
  g_dlg.store(this);
  timer_ = startTimer(100);
}

CSimulationSettingsDlg::~CSimulationSettingsDlg() {
  CSimulationSettingsDlg* self = this;
  // Clears the pointer only if it still names this dialog; one registered later stays.
  g_dlg.compare_exchange_strong(self, nullptr);
}

void CSimulationSettingsDlg::show_value() { edit_->setText(QString::asprintf("%d%%", slider_->value())); }

// The text changes at once, the published time scale with the next tick.
void CSimulationSettingsDlg::set_position(int pos) {
  slider_->setValue(pos);
  show_value();
}

void CSimulationSettingsDlg::OnOK() {
  show_value();
  hide();
}

void CSimulationSettingsDlg::tick() {
  show_value();
  // Relaxed order is enough because the number stands alone and no other data is published with
  // it.
  timescale_.store(slider_->value(), std::memory_order_relaxed);
}

void CSimulationSettingsDlg::timerEvent(QTimerEvent* e) {
  if (e->timerId() == timer_) tick();
}
