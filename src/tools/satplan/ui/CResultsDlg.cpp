// The results dialog.
#include "CResultsDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "report.h"
#include "sp_ui_env.h"

namespace {

QString hemisphere_text(double v, const char* neg, const char* pos) {
  // The hemisphere follows the sign in the text, not a comparison with zero: -12.5 with "W" and
  // "E" becomes "12.5 W", and 0 becomes "0.e+000 E".
  QString s = number_text(v);
  if (s.startsWith('-')) return s.mid(1) + " " + neg;
  return s + " " + pos;
}

QString field_time(const sp_date_time& t) {
  // Month, day and hour are padded to two digits here, as in "07/04/2024 09:05:00 (UTC)", unlike
  // report_date() and report_time(), which leave month, day and hour unpadded.
  return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", t.date.month, t.date.day, t.date.year, t.time.hour,
                           t.time.minute, t.time.second) +
         " (UTC)";
}

// Makes a read-only field. The object name is the key by which field() finds it again, so it has
// to be unique within the dialog. The parent given here is provisional: adding the field to a
// group box's layout moves it under that box.
QLineEdit* value(QWidget* parent, const QString& name, const QString& text, bool enabled = true) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setEnabled(enabled);
  return e;
}

}  // namespace

QPixmap CResultsDlg::icon_picture(int id) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f;
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  // Only ICON_STOP returns from this branch. Every other id gets a flag, green for ICON_GO and
  // yellow for anything else.
  if (id == ICON_STOP) {
    QPolygonF octagon;
    for (int k = 0; k < 8; ++k) {
      // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right. The first
      // corner is near (29.9, 21.7), and the radius of 15 keeps the sign inside the 32 pixel
      // square.
      double a = (22.5 + 45 * k) * 3.14159265 / 180;
      octagon << QPointF(16 + 15 * std::cos(a), 16 + 15 * std::sin(a));
    }
    p.setBrush(Qt::red);
    p.setPen(Qt::white);
    p.drawPolygon(octagon);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "STOP");
    return pm;
  }
  // A flag on its pole; the green one with "GO" below it.
  p.setPen(QPen(Qt::black, 2));
  // The green flag's pole stops at 22 because the "GO" text takes the ten rows below it.
  p.drawLine(6, 2, 6, id == ICON_GO ? 22 : 30);
  p.setPen(Qt::black);
  p.setBrush(id == ICON_GO ? QColor(0, 170, 0) : QColor(240, 210, 0));
  p.drawRect(7, 3, 20, 12);
  if (id == ICON_GO) p.drawText(QRect(0, 22, 32, 10), Qt::AlignCenter, "GO");
  return pm;
}

// Everything shown is turned into widget texts and icon ids here and pd is not kept, so a later
// change to the prediction data does not reach an open dialog.
CResultsDlg::CResultsDlg(const CPredictionData& pd, QWidget* parent) : QDialog(parent) {
  setObjectName("results");
  setWindowTitle(sp_caption("GPS/FDE Availability Results"));
  QFont f("MS Sans Serif");
  f.setPointSize(8);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  auto* route = new QGroupBox("Route Information");
  auto* rl = new QHBoxLayout(route);
  // One row for each column of the route box. The name appears in the sentences and, in lower
  // case, starts the object names, such as "gps_start" or "fde_leg", so renaming a column also
  // changes the keys that field() accepts.
  const struct {
    const char* name;
    const result_group* g;
  } columns[3] = {{"GPS", &pd.gps}, {"RAIM", &pd.raim}, {"FDE", &pd.fde}};
  for (const auto& c : columns) {
    const result_group& g = *c.g;
    // The fraction is cut off before the test and before the Duration field: 12.7 enables the box
    // and shows 12, while 0 disables the box and all its fields.
    int minutes = int(g.max_outage);
    bool outage = minutes > 0;
    auto* col = new QVBoxLayout;
    auto* avail = new QLabel(QString(g.available ? "%1 is available for this route." : "%1 is not available for this route.")
                                 .arg(c.name));
    avail->setObjectName(QString(c.name).toLower() + "_available");
    // Leaves room above the sentence for the column's icon, which paintEvent() draws on the dialog
    // and which therefore takes no space in the layout.
    col->addSpacing(50);
    col->addWidget(avail);
    auto* box = new QGroupBox(QString("Maximum %1 Outage").arg(c.name));
    box->setEnabled(outage);
    auto* grid = new QGridLayout(box);
    QString key = QString(c.name).toLower();
    // The fields are filled even without an outage and are then merely disabled, so field() still
    // returns the stored start time for such a column.
    grid->addWidget(value(this, key + "_start", field_time(g.start_time), outage), 0, 0, 1, 3);
    grid->addWidget(new QLabel("Between waypoints:"), 1, 0);
    char leg[40];
    leg_text(pd, g.leg, leg, sizeof leg);
    grid->addWidget(value(this, key + "_leg", leg, outage), 1, 1, 1, 2);
    grid->addWidget(new QLabel("Lat:"), 2, 0);
    grid->addWidget(value(this, key + "_lat", hemisphere_text(g.start_lat, "S", "N"), outage), 2, 1);
    grid->addWidget(new QLabel("Lon:"), 3, 0);
    grid->addWidget(value(this, key + "_lon", hemisphere_text(g.start_lon, "W", "E"), outage), 3, 1);
    grid->addWidget(new QLabel("Duration:"), 4, 0);
    grid->addWidget(value(this, key + "_duration", QString::number(minutes), outage), 4, 1);
    grid->addWidget(new QLabel("min."), 4, 2);
    grid->addWidget(new QLabel("Ground Speed:"), 5, 0);
    // Uses Qt's own format instead of number_text(), so 450 reads "450" here and "450." in the
    // report.
    grid->addWidget(value(this, key + "_speed", QString::number(g.ground_speed, 'g', 6), outage), 5, 1);
    grid->addWidget(new QLabel("knots"), 5, 2);
    col->addWidget(box);
    // The label exists in both cases, and is empty when there is an outage, so looking up a name
    // like "raim_no_outage" finds it either way.
    auto* none = new QLabel(outage ? QString() : QString("There is no %1 outage for this route.").arg(c.name));
    none->setObjectName(key + "_no_outage");
    col->addWidget(none);
    rl->addLayout(col);
  }
  layout->addWidget(route);

  auto* arrival = new QGroupBox("Arrival Information");
  auto* al = new QGridLayout(arrival);
  auto* est = new QGroupBox("Estimated Arrival");
  auto* el = new QVBoxLayout(est);
  el->addWidget(value(this, "arrival", field_time(pd.est_arrival)));
  al->addWidget(est, 0, 0, 2, 1);
  QString span;
  // The span stays empty when RAIM is available, where the text below does not use it. It holds
  // times without dates, so an outage from 23:50:00 to 00:10:00 does not show that the day
  // changes; the report prints both dates.
  if (!pd.raim_at_arrival)
    span = QString::asprintf("%02d:%02d:%02d", pd.arr_outage_start.time.hour, pd.arr_outage_start.time.minute,
                             pd.arr_outage_start.time.second) +
           " to " +
           QString::asprintf("%02d:%02d:%02d", pd.arr_outage_end.time.hour, pd.arr_outage_end.time.minute,
                             pd.arr_outage_end.time.second) +
           " (UTC)";
  auto text_box = [this](const char* name, const QString& text) {
    auto* t = new QTextEdit(this);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setPlainText(text);
    t->setFixedHeight(48);
    return t;
  };
  al->addWidget(text_box("lnav", pd.raim_at_arrival
                                     ? "LNAV RAIM is available. LNAV minima may be used for flight planning at the "
                                       "arrival waypoint for the estimated arrival time."
                                     : "LNAV RAIM is not available. LNAV minima should not be used for flight planning "
                                       "at the arrival waypoint from:  " +
                                           span),
                0, 1);
  al->addWidget(text_box("lnav_vnav", pd.geo_at_arrival
                                          ? "LNAV/VNAV & LPV minima may be used for flight planning at the arrival "
                                            "waypoint for the estimated arrival time."
                                          : "LNAV/VNAV & LPV minima should not be used for flight planning at the "
                                            "arrival waypoint for the estimated arrival time."),
                1, 1);
  layout->addWidget(arrival);

  auto* setup = new QGroupBox("Setup Information");
  auto* sl = new QGridLayout(setup);
  sl->addWidget(new QLabel("Selected Antenna:"), 0, 0);
  sl->addWidget(value(this, "antenna", QString("%1  %2").arg(pd.selected_antenna.name, pd.selected_antenna.text)), 0, 1);
  sl->addWidget(new QLabel("Route Type:"), 1, 0);
  // 4.0 itself counts as oceanic, the same limit as in report_lines(); the two have to agree or
  // the dialog and the printout would name different phases.
  sl->addWidget(value(this, "route_type", pd.route_type >= 4.0f ? "Oceanic" : "EnRoute/Terminal"), 1, 1);
  sl->addWidget(new QLabel("Max allowed outage:"), 2, 0);
  sl->addWidget(value(this, "max_outage", QString::number(int(pd.max_outage))), 2, 1);
  sl->addWidget(new QLabel("minutes"), 2, 2);
  sl->addWidget(new QLabel("Ground Speed:"), 3, 0);
  sl->addWidget(value(this, "setup_speed", QString::asprintf("%d  ( +/- %d )", pd.ground_speed, pd.speed_variation)), 3, 1);
  sl->addWidget(new QLabel("knots"), 3, 2);
  layout->addWidget(setup);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  auto* print = new QPushButton("Print");
  print->setObjectName("print");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(print);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(print, &QPushButton::clicked, this, [this] {
    // OK and Print both end the dialog as accepted, so the caller can tell them apart only by
    // print_requested(). The flag is set first so that it is already there when the dialog ends.
    print_requested_ = true;
    accept();
  });

  icons_[0] = pd.gps.available ? ICON_GO : ICON_STOP;
  icons_[1] = pd.raim.available ? ICON_GO : ICON_STOP;
  // FDE is the one result with a middle state. If it is not available, a route type of 2.0 or
  // below gives the yellow caution flag and anything above gives the stop sign, so an oceanic
  // route at 4.0 is stopped.
  icons_[2] = pd.fde.available ? ICON_GO : (pd.route_type > 2.0f ? ICON_STOP : ICON_CAUTION);
  icons_[3] = pd.raim_at_arrival ? ICON_GO : ICON_STOP;
  icons_[4] = pd.geo_at_arrival ? ICON_GO : ICON_STOP;
  for (int i = 0; i < 5; ++i) pictures_[i] = icon_picture(icons_[i]);
  // The extra 150 makes the dialog taller than the 740 by 432 on which paintEvent() bases its icon
  // positions.
  resize(740, 432 + 150);
}

QString CResultsDlg::field(const char* name) const {
  // The search goes through all nested group boxes and tries line edits, then text edits, then
  // labels. A name that none of them has gives an empty string, the same as a field that is empty.
  if (auto* e = findChild<QLineEdit*>(name)) return e->text();
  if (auto* t = findChild<QTextEdit*>(name)) return t->toPlainText();
  if (auto* l = findChild<QLabel*>(name)) return l->text();
  return {};
}

void CResultsDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  // Positions are scaled from a 740 by 432 layout to the present size, while the icons stay 32
  // pixels. At a height of 582 the first row is at 45 * 582 / 432 = 60. Multiplying before
  // dividing matters, since these are integers and 45 / 432 alone would be 0.
  const QPoint at[5] = {{w * 46 / 740, h * 45 / 432},  {w * 270 / 740, h * 45 / 432}, {w * 492 / 740, h * 45 / 432},
                        {w * 270 / 740, h * 247 / 432}, {w * 270 / 740, h * 277 / 432}};
  for (int i = 0; i < 5; ++i) p.drawPixmap(at[i], pictures_[i]);
}
