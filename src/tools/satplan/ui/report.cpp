// The printed report of a prediction.
#include "report.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstdio>

QString number_text(double v) {
  char buf[64];
  double mag = std::fabs(v);
  // Zero and everything below 0.1 in size fail this test and take the exponent form, so 0 comes
  // out as "0.e+000".
  if (mag >= 0.1 && mag < 100000.0) {
    // The digits before the point decide how many decimals are left of the five: 450 has three and
    // is printed with two, as "450.00". Below 1 the leading zero does not count, so 0.25 gets all
    // five decimals.
    int int_digits = mag < 1.0 ? 0 : int(std::floor(std::log10(mag))) + 1;
    snprintf(buf, sizeof buf, "%.*f", 5 - int_digits, v);
    // Rounding up may have added a digit (99999.5 -> 100000); the digits stay five.
    QString s = buf;
    while (s.endsWith('0')) s.chop(1);
    if (!s.contains('.')) s += '.';
    return s;
  }
  snprintf(buf, sizeof buf, "%.4e", v);
  QString s = buf;
  int e = s.indexOf('e');
  QString mant = s.left(e), exp = s.mid(e + 1);
  while (mant.endsWith('0')) mant.chop(1);
  QChar sign = exp[0];
  int digits = exp.mid(1).toInt();
  // The exponent is rebuilt because printf gives at least two digits and the format here wants
  // three: 0.05 is printed as "5.0000e-02", is cut to "5." and ends as "5.e-002".
  return mant + "e" + sign + QString("%1").arg(digits, 3, 10, QChar('0'));
}

QString report_date(const cal_date_type& d) { return QString("%1/%2/%3").arg(d.month).arg(d.day).arg(d.year); }

QString report_time(const cal_time_type& t) {
  return QString("%1:%2:%3").arg(t.hour).arg(t.minute, 2, 10, QChar('0')).arg(t.second, 2, 10, QChar('0'));
}

namespace {

void outage_lines(std::vector<report_line>* out, int y0, const char* name, const result_group& g) {
  // Fills seven lines or one, but the caller's next block has a fixed position, so the page does
  // not move up when there is no outage. The last detail line is at y0 + 600; for GPS that is
  // 1100, clear of the RAIM banner at 1300.
  if (g.max_outage > 0) {
    out->push_back({y0, QString("     Details for Maximum %1 Outage:").arg(name)});
    out->push_back({y0 + 100, "Date: " + report_date(g.start_time.date)});
    out->push_back({y0 + 200, "Time: " + report_time(g.start_time.time)});
    out->push_back({y0 + 300, "Duration of Outage:          " + number_text(g.max_outage) + " min"});
    out->push_back({y0 + 400, "Ground Speed:                " + number_text(g.ground_speed) + " knots"});
    out->push_back({y0 + 500, "Initial Latitude of Outage:  " + number_text(g.start_lat) + " deg"});
    out->push_back({y0 + 600, "Initial Longitude of Outage: " + number_text(g.start_lon) + " deg"});
  } else {
    out->push_back({y0, QString("     No %1 Outage occurred for this flight.").arg(name)});
  }
}

QString availability_banner(const char* name, int available) {
  return available ? QString("*********** %1 is Available ***********").arg(name)
                   : QString("********* %1 is not Available *********").arg(name);
}

}  // namespace

// Builds the page as positions and texts without a painter, so the content can be had without a
// printer. Lines are 100 units apart, and a new line needs a free position because nothing below
// it is shifted.
std::vector<report_line> report_lines(const CPredictionData& pd) {
  std::vector<report_line> out;
  out.push_back({0, "************ Prediction Results ************"});
  out.push_back({100, pd.route_type >= 4.0f ? "          Oceanic Phase of Flight"
                                            : "          EnRoute/Terminal Phase of Flight"});
  out.push_back({200, "Departure Date:                " + report_date(pd.departure.date)});
  out.push_back({300, "Departure Time:                " + report_time(pd.departure.time)});
  out.push_back({400, availability_banner("GPS", pd.gps.available)});
  outage_lines(&out, 500, "GPS", pd.gps);
  out.push_back({1300, availability_banner("RAIM", pd.raim.available)});
  outage_lines(&out, 1400, "RAIM", pd.raim);
  out.push_back({2200, availability_banner("FDE", pd.fde.available)});
  outage_lines(&out, 2300, "FDE", pd.fde);
  out.push_back({3100, pd.raim_at_arrival ? "****** RAIM is Available at arrival waypoint ******"
                                          : "**** RAIM is not Available at arrival waypoint ****"});
  out.push_back({3200, "      Non-Precision Approach Phase of Flight"});
  out.push_back({3300, "Estimated Arrival:"});
  out.push_back({3400, "     Date: " + report_date(pd.est_arrival.date)});
  out.push_back({3500, "     Time: " + report_time(pd.est_arrival.time)});
  // These lines come last, so leaving them out when RAIM is available at the arrival changes no
  // other position.
  if (!pd.raim_at_arrival) {
    out.push_back({3600, "RAIM Outage at Arrival Time:"});
    out.push_back({3700, "     Start Date of Outage: " + report_date(pd.arr_outage_start.date)});
    out.push_back({3800, "     Start Time of Outage: " + report_time(pd.arr_outage_start.time)});
    out.push_back({3900, "     End Date of Outage:   " + report_date(pd.arr_outage_end.date)});
    out.push_back({4000, "     End Time of Outage:   " + report_time(pd.arr_outage_end.time)});
  }
  return out;
}

void draw_report(QPainter* p, const CPredictionData& pd) {
  // Letters as typed, without ligatures, so that the page reads back as its text.
  QFont f = p->font();
  // The changed font stays set on the caller's painter after the return.
  f.setStyleStrategy(QFont::PreferNoShaping);
  p->setFont(f);
  // The very wide rectangle and the missing word-wrap flag keep each entry on one line, and
  // TextDontClip lets letters taller than the 100 unit row show in full.
  for (const report_line& l : report_lines(pd))
    p->drawText(QRect(0, l.y, 100000, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, l.text);
}

void print_report_on(QPagedPaintDevice* device, const CPredictionData& pd) {
  // No window or scale is set, so the y values are device pixels: at 600 dots per inch, 100 units
  // are a sixth of an inch. The painter's destructor finishes the page at the return.
  QPainter p(device);
  draw_report(&p, pd);
}
