// The one-page text report of the last prediction, drawn in device pixels at fixed line
// positions, and the number and date texts it shares with the results dialog.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "data/pred_data.h"

class QPagedPaintDevice;
class QPainter;

// Five significant digits; fixed from 0.1 up to below 100000, else exponent notation with three
// exponent digits; zeros at the end of the fraction dropped, the point kept ("450.", "12.5").
QString number_text(double v);
// "m/d/yyyy" and "H:MM:SS".
QString report_date(const cal_date_type& d);
QString report_time(const cal_time_type& t);

struct report_line {
  int y;
  QString text;
};
std::vector<report_line> report_lines(const CPredictionData& pd);
void draw_report(QPainter* p, const CPredictionData& pd);
// Prints the page on the device (a printer), one logical unit to each device pixel.
void print_report_on(QPagedPaintDevice* device, const CPredictionData& pd);
