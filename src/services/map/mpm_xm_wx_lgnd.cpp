// The weather legend at the right edge of a weather view (each shown product with its age or
// date, the precipitation colour key) and the weather texts of the pointer information box with
// the highlight they select.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "iop_wyk12_intf.h"
#include "mpm_mdb_ftr.h"
#include "mpm_sty.h"
#include "mpm_xm_wx.h"
#include "prx.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_posn.h"

namespace {

// TEXT is also the size that mpm_xm_wx_prod_age writes up to as a literal 24, so any buffer handed
// to it needs at least that much room.
enum : uint32_t { ROWS = 15, TEXT = 24, LGND_BOTTOM = 590, ROW_H_TFR = 42 };
constexpr int32_t NARROW_W = 350;   // wider views have the wide panel
constexpr int32_t TEXT_BELOW_BOX = 28;
enum : int16_t { NARROW_ROW = 21 };

// Row of the full-page legend: n is the product number, limit the greatest age in seconds that is
// still printed. h12 is used only when date_form is set and the clock is in 12-hour form, because
// date and time then take two lines; every other case uses h.
struct lgnd_row {
  uint8_t n;
  const char* title;
  bool date_form;
  uint32_t limit;
  int16_t h12, h;
};

// The table order is the drawing order from top to bottom. The first row is much taller than its
// neighbours because the precipitation key is drawn inside its box. The SIGMET heights are two
// entries of 59 or 42, since AIRMET shares that box.
const lgnd_row ROWS_TBL[ROWS] = {
    {0, "NEXRAD-US", false, 1800, 163, 146}, {18, "NEXRAD-CN", false, 1800, 59, 42},
    {3, "CLD TOP", false, 3600, 59, 42},     {2, "ECHO TOP", false, 1800, 59, 42},
    {4, "XM LTNG", false, 1800, 59, 42},     {5, "CELL MOV", false, 1800, 59, 42},
    {6, "SIGMET", true, 3600, 118, 84},      {9, "METAR-US", false, 5400, 59, 42},
    {20, "METAR-CN", false, 5400, 59, 42},   {12, "CITY FCST", true, 5400, 144, 102},
    {13, "FRZ LVL", true, 7200, 59, 42},     {14, "WIND-US", true, 5400, 84, 59},
    {23, "WIND-CN", true, 5400, 59, 42},     {15, "COUNTY", true, 3600, 59, 42},
    {16, "CYCLONE", true, 3600, 59, 42},
};

bool twelve_h() { return SYS_get_time_dspl() == 1; }

// Picks the age source by product family: raster, area, TFR, or point products for everything not
// named here. A new raster or area product must get its own case, or its age is looked up among
// the point products.
mpm_wx_age age_of(uint32_t n) {
  switch (n) {
    case WX_NEXRAD:
    case WX_NEXRAD_CN:
    case WX_ECHO:
    case WX_CLOUD:
    case WX_LTNG: return mpm_xm_wx_rstr_age(n);
    case WX_SIGMET:
    case WX_AIRMET:
    case WX_COUNTY:
    case WX_FRZ:
    case WX_CYCLONE: return mpm_xm_wx_area_age(n);
    case WX_TFR: return mpm_xm_wx_tfr_age();
    default: return mpm_xm_wx_pts_age(n);
  }
}

// top keeps the starting height of the first column, so that a second column can begin level with
// it.
struct lgnd_pos {
  int32_t box_x, text_x, y, top;
};

// Draws one entry: title, age or date in one or two lines, an optional third line, and the rule
// under the title. All offsets count from p.y, and the caller draws the box beforehand.
void row_entry(mpm_view* v, GFX_ctx* ctx, const lgnd_pos& p, const char* title, const mpm_wx_age& age,
               uint32_t limit, bool date_form, const char* third, uint32_t now) {
  (void)v;
  mpm_xm_wx_text(ctx, 6, title, p.text_x, p.y + 25, 16, 1);
  char t1[TEXT] = {}, t2[TEXT] = {};
  bool stale = false;
  if (date_form && age.day != WX_NO_DAY) {
    const uint32_t t = mpm_xm_wx_prod_time(age.day, age.hour, age.minute);
    // Called here for the stale flag; the age text it leaves in t1 is replaced by a date or by
    // placeholders in each branch below.
    stale = mpm_xm_wx_prod_age(&age, now, limit, t1);
    // Signed 64-bit arithmetic, because a product stamped later than the clock would wrap in
    // unsigned. The date is printed only within limit seconds either way, while the stale flag
    // already comes on at half the limit for old data.
    const int64_t d = int64_t{now} - t;
    if (t && now && (d <= limit && -d <= limit)) {
      char date[8], time[8];
      mpm_xm_wx_prod_date_time(age.day, age.hour, age.minute, date, time);
      if (twelve_h()) {
        snprintf(t1, sizeof t1, "%s", date);
        snprintf(t2, sizeof t2, "%s", time);
      } else {
        snprintf(t1, sizeof t1, "%s %s", date, time);
      }
    } else if (twelve_h()) {
      snprintf(t1, sizeof t1, "__/__");
      snprintf(t2, sizeof t2, "__:__");
    } else {
      snprintf(t1, sizeof t1, "__/__ __:__");
    }
  } else {
    // Also reached by date rows without data, which then read "NO DATA" instead of a date.
    stale = mpm_xm_wx_prod_age(&age, now, limit, t1);
  }
  const int32_t x = p.text_x - mpm_lyt(5);
  mpm_xm_wx_text(ctx, 6, t1, x, p.y + 45, stale ? 12 : 15, 0);
  // t2 is filled only in 12-hour form, so in 24-hour form this line is skipped.
  if (t2[0]) mpm_xm_wx_text(ctx, 6, t2, x, p.y + 62, stale && twelve_h() ? 12 : 15, 0);
  if (third && third[0]) mpm_xm_wx_text(ctx, 6, third, x, p.y + 85, 15, 0);
  const uint16_t fg = ctx->fg_color;
  ctx->fg_color = 6;
  ctx->line_mode = 3;
  const int16_t rule[4] = {static_cast<int16_t>(p.text_x - 36), static_cast<int16_t>(p.y + 30),
                           static_cast<int16_t>(p.text_x + mpm_lyt(3) - 59), static_cast<int16_t>(p.y + 30)};
  GFX_polyline(ctx, 2, rule, 0);
  ctx->fg_color = fg;
}

// The narrow panel: rows of 21 pixels with one text each.
void draw_narrow(mpm_view* v, GFX_ctx* ctx, uint8_t lowered, uint32_t now) {
  // The narrow panel scales the wide layout's measures by 2.2/3: a layout width of 100 becomes 73
  // after truncation.
  const int32_t w = static_cast<int32_t>(mpm_lyt(3) * 2.2 / 3);
  const int32_t box_x = v->dsp_x + v->dsp_w - w;
  const int32_t text_x = static_cast<int32_t>(v->dsp_x + v->dsp_w - mpm_lyt(4) * 2.2 / 3 - 2);
  const int32_t tx = static_cast<int32_t>(text_x - mpm_lyt(5) * 2.2 / 3 + 1);
  int32_t y = v->dsp_y + 59 * lowered - 6;
  if (v->pan_mode && (v->cnfg_flags & 0x200000) && lowered < 4) y += 59;
  v->wx_lgnd_w = static_cast<int16_t>(w);
  // Captures y by reference and moves it down after each row, so rows stack in call order and
  // skipped products leave no gap.
  const auto row = [&](const char* text, bool stale) {
    mpm_draw_panel(ctx, static_cast<int16_t>(w), NARROW_ROW, static_cast<int16_t>(box_x), static_cast<int16_t>(y + 28));
    mpm_xm_wx_text(ctx, 5, text, tx, y + TEXT_BELOW_BOX + 13, stale ? 12 : 15, 0);
    y += NARROW_ROW;
  };
  if (!(mpm_xm_wx_valid(WX_TFR) && mpm_xm_wx_shown(WX_TFR))) row("TFR: N/A", false);
  // On a weather page, or below the smallest weather range, the narrow panel holds at most the TFR
  // line.
  if (mpm_xm_wx_page(v) || v->prj.range_idx < WX_RANGE_MIN) return;
  // Takes the minutes back out of the text made by mpm_xm_wx_prod_age, so the two formats must
  // stay in step. At 725 seconds that text is "AGE: 12min" and the row reads "NR-U: 12m"; "AGE:
  // ---" does not match the scan and gives "---".
  const auto aged = [&](uint32_t n, const char* tag) {
    const mpm_wx_age a = age_of(n);
    char t[TEXT], text[TEXT];
    const bool stale = mpm_xm_wx_prod_age(&a, now, 1800, t);
    if (a.day == WX_NO_DAY) {
      snprintf(text, sizeof text, "%s: NO", tag);
    } else {
      int32_t mins = 0;
      if (sscanf(t, "AGE: %dmin", &mins) == 1)
        snprintf(text, sizeof text, "%s: %dm", tag, mins);
      else
        snprintf(text, sizeof text, "%s: ---", tag);
    }
    row(text, stale);
  };
  // The NEXRAD-CN and cell rows are nested here, so they appear only when the US radar row does.
  // The wide overlay legend tests the same conditions; change both together.
  if (v->nexrad && mpm_xm_wx_valid(WX_NEXRAD) && mpm_xm_wx_valid(WX_CVRG) && mpm_ftr_class_gate(v, 47) &&
      v->declutter >= -2) {
    aged(WX_NEXRAD, "NR-U");
    if (mpm_xm_wx_valid(WX_NEXRAD_CN)) aged(WX_NEXRAD_CN, "NR-C");
    if (v->cell_move && mpm_xm_wx_valid(WX_CELL)) aged(WX_CELL, "CM");
  }
  if (v->dl_lightning && mpm_xm_wx_valid(WX_LTNG) && mpm_ftr_class_gate(v, 46) && v->declutter >= -2)
    aged(WX_LTNG, "LT");
}

// Decides whether a table row appears on a weather page: the product must be switched on, in range
// and valid. METAR is exempt from the range test. The city row is also kept by surface data alone,
// and the SIGMET row by valid AIRMET data, because those second products share their boxes.
bool row_shown_page(const mpm_view* v, uint32_t row) {
  const uint32_t n = ROWS_TBL[row].n;
  const bool city = n == WX_CITY, sig = n == WX_SIGMET;
  if (!mpm_xm_wx_state(n) && !(city && mpm_xm_wx_state(WX_SFC))) return false;
  if (n != WX_METAR && !(mpm_xm_wx_range_limit(n) >= v->prj.range_idx && v->prj.range_idx >= WX_RANGE_MIN))
    return false;
  return mpm_xm_wx_valid(n) || (city && mpm_xm_wx_valid(WX_SFC)) || (sig && mpm_xm_wx_valid(WX_AIRMET));
}

}  // namespace

extern "C" {

// Row 6 gives 118 in 12-hour form and 84 otherwise; row 0 gives 146 in both, as it has no date
// form. An index past the table gives 0.
int32_t mpm_xm_wx_row_height(uint32_t row, bool h12) {
  if (row >= ROWS) return 0;
  return h12 && ROWS_TBL[row].date_form ? ROWS_TBL[row].h12 : ROWS_TBL[row].h;
}

// Writes the age text and returns whether it should be drawn as stale. With limit 1800, an age of
// 1000 seconds gives "AGE: 16min" and stale, since it exceeds 900; 1900 seconds gives "AGE: ---"
// and stale; a product 300 seconds ahead of the clock gives "AGE: -5min" and not stale. Missing
// data returns false, so "NO DATA" keeps the normal colour. On a null argument text is left
// untouched.
bool mpm_xm_wx_prod_age(const mpm_wx_age* age, uint32_t now, uint32_t limit, char* text) {
  if (!age || !text) return false;
  if (age->day == WX_NO_DAY) {
    snprintf(text, 24, "NO DATA");
    return false;
  }
  const uint32_t t = mpm_xm_wx_prod_time(age->day, age->hour, age->minute);
  const int64_t d = static_cast<int64_t>(now) - static_cast<int64_t>(t);
  // A zero on either side means the time is unknown: the product counts as stale and no number is
  // printed. The future side is allowed the full limit, the past side only half.
  const bool stale = t == 0 || now == 0 || d > int64_t{limit / 2} || -d > int64_t{limit};
  if (t && now && d <= int64_t{limit} && -d <= int64_t{limit})
    snprintf(text, 24, "AGE: %dmin", static_cast<int32_t>(d / 60));
  else
    snprintf(text, 24, "AGE: ---");
  return stale;
}

// Both date and time must have room for 8 bytes. The longest normal time, five characters plus the
// 12-hour suffix byte, takes 7 with its terminator.
void mpm_xm_wx_prod_date_time(uint8_t day, uint8_t hour, uint8_t minute, char* date, char* time) {
  uint32_t t = mpm_xm_wx_prod_time(day, hour, minute);
  // Only the second of the day goes through the local time conversion; the result is added to
  // midnight, so the date changes only if it falls outside 0 to 86399.
  if (SYS_get_time_frmt() == 1) t = t - t % 86400 + utl_utc_to_lcl_sec(nullptr, t % 86400);
  const date_type d = utl_secs_to_date(t);
  const utl_tod_type tod = utl_secs_to_time(t);
  snprintf(date, 8, "%02d/%02d", d.month % 100, d.day % 100);
  // Hours 0 and 12 both print as 12, and 13:05 becomes 01:05. The suffix byte is \x94 before noon
  // and \x95 from noon on.
  if (twelve_h())
    snprintf(time, 8, "%02d:%02d%s", tod.hour % 12 == 0 ? 12 : tod.hour % 12, tod.minute, tod.hour < 12 ? "\x94" : "\x95");
  else
    snprintf(time, 8, "%02d:%02d", tod.hour % 100, tod.minute % 100);
}

void mpm_xm_wx_draw_precip_key(mpm_view* v, GFX_ctx* ctx, int32_t x, int32_t y) {
  static const char* const NAMES[3] = {"RAIN", "MIX", "SNOW"};
  static const uint8_t COLOURS[3][7] = {
      {51, 52, 12, 53, 54, 55, 56}, {57, 58, 14, 59, 60, 61, 62}, {63, 45, 64, 65, 66, 67, 68}};
  const int32_t base = y + mpm_lyt(0) + mpm_lyt(17) + 10;
  const int32_t mid = v->dsp_x + v->dsp_w - mpm_lyt(3) / 2;
  const int32_t sw = mpm_lyt(16), sh = mpm_lyt(15);
  // Each band is a name with a frame around seven swatches, and bands repeat every 22 pixels plus
  // the swatch height.
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t ly = base + k * (22 + sh);
    mpm_xm_wx_text(ctx, 6, NAMES[k], mid, ly, 16, 1);
    const uint16_t fg = ctx->fg_color;
    ctx->fg_color = 16;
    ctx->line_mode = 3;
    // The frame starts 2 pixels outside the swatches on each side: with swatches 10 wide it is 74
    // wide from x + 19, and the swatches run from x + 21 to x + 91.
    GFX_rectangle(ctx, static_cast<int16_t>(x + 19), static_cast<int16_t>(ly - 2), static_cast<int16_t>(7 * sw + 4),
                  static_cast<int16_t>(sh + 4), 0);
    ctx->fg_color = fg;
    for (int32_t i = 0; i < 7; ++i) {
      ctx->fill_mode = 3;
      ctx->fill_fg = ctx->fill_bg = COLOURS[k][i];
      GFX_fill_rect(ctx, static_cast<int16_t>(x + 21 + sw * i), static_cast<int16_t>(ly), static_cast<int16_t>(sw),
                    static_cast<int16_t>(sh));
    }
  }
  // The two words run downwards, one letter every 14 pixels, on either side of the bands. One loop
  // serves both because they have the same length.
  static const char LIGHT[] = "LIGHT", HEAVY[] = "HEAVY";
  for (int32_t i = 0; i < 5; ++i) {
    const char a[2] = {LIGHT[i], 0}, b[2] = {HEAVY[i], 0};
    mpm_xm_wx_text(ctx, 6, a, v->dsp_x + v->dsp_w - mpm_lyt(3) + 6, base + 12 + 14 * i, 16, 0);
    mpm_xm_wx_text(ctx, 6, b, v->dsp_x + v->dsp_w - 15, base + 12 + 14 * i, 16, 0);
  }
}

// Chooses between three layouts: the narrow panel, the wide overlay with a fixed set of products,
// and the full page driven by ROWS_TBL. It stores the width taken in v->wx_lgnd_w.
void mpm_xm_wx_draw_legend(mpm_view* v, GFX_ctx* ctx, uint8_t lowered) {
  if (!v || !ctx || !mpm_xm_wx_online()) return;
  if (!mpm_xm_wx_page(v) && !mpm_xm_wx_ovl(v)) return;
  uint32_t now = 0;
  // Without a clock, now stays 0, which turns ages into "---" and dates into placeholders rather
  // than computing them from a false time.
  if (!SYS_get_date_time(&now)) now = 0;
  const bool h12 = twelve_h();
  const int32_t m3 = mpm_lyt(3), m4 = mpm_lyt(4);
  if (v->dsp_w <= NARROW_W) {
    draw_narrow(v, ctx, lowered, now);
    return;
  }
  // y is the text line of a row, the box's line 28 pixels above it; the box's top is 38 below that.
  lgnd_pos p{v->dsp_x + v->dsp_w - m3, v->dsp_x + v->dsp_w - m4 - 2, v->dsp_y + 59 * lowered + TEXT_BELOW_BOX, 0};
  if (v->pan_mode && (v->cnfg_flags & 0x200000) && lowered < 4) p.y += 59;
  // Taken after both downward shifts but before the TFR box, so a second column starts level with
  // the top of the whole legend.
  p.top = p.y;
  v->wx_lgnd_w = static_cast<int16_t>(m3);
  // Reads p at the time of the call, so a row's position, including a column change, must be
  // settled before box() is called.
  auto box = [&](int32_t h) { mpm_draw_panel(ctx, static_cast<int16_t>(m3), static_cast<int16_t>(h),
                                             static_cast<int16_t>(p.box_x), static_cast<int16_t>(p.y - TEXT_BELOW_BOX + 38)); };
  if (!(mpm_xm_wx_valid(WX_TFR) && mpm_xm_wx_shown(WX_TFR))) {
    box(ROW_H_TFR);
    mpm_xm_wx_text(ctx, 6, "TFR", p.text_x, p.y + 25, 16, 1);
    mpm_xm_wx_text(ctx, 6, "NO DATA", p.text_x - mpm_lyt(5), p.y + 45, 15, 0);
    p.y += ROW_H_TFR;
  }
  if (!mpm_xm_wx_page(v)) {
    if (v->prj.range_idx < WX_RANGE_MIN) return;
    // The heights passed in repeat the 24-hour values of ROWS_TBL, as overlay entries show an age
    // and never a date. The key is drawn before p.y advances, so that it lands inside the radar
    // box.
    const auto entry = [&](uint32_t n, const char* title, int32_t h) {
      box(h);
      row_entry(v, ctx, p, title, age_of(n), 1800, false, nullptr, now);
      if (n == WX_NEXRAD) mpm_xm_wx_draw_precip_key(v, ctx, p.box_x, p.y);
      p.y += h;
    };
    if (v->nexrad && mpm_xm_wx_valid(WX_NEXRAD) && mpm_xm_wx_valid(WX_CVRG) && (mpm_ftr_class_gate(v, 47) && v->declutter >= -2)) {
      entry(WX_NEXRAD, "NEXRAD-US", 146);
      if (mpm_xm_wx_valid(WX_NEXRAD_CN)) entry(WX_NEXRAD_CN, "NEXRAD-CN", 42);
      if (v->cell_move && mpm_xm_wx_valid(WX_CELL)) entry(WX_CELL, "CELL MOV", 42);
    }
    if (v->dl_lightning && mpm_xm_wx_valid(WX_LTNG) && (mpm_ftr_class_gate(v, 46) && v->declutter >= -2)) entry(WX_LTNG, "XM LTNG", 42);
    return;
  }
  for (uint32_t r = 0; r < ROWS; ++r) {
    if (!row_shown_page(v, r)) continue;
    const lgnd_row& row = ROWS_TBL[r];
    const bool with_sfc = row.n == WX_CITY && mpm_xm_wx_enabled(WX_SFC);
    // Without the surface entry the city row shrinks from 144 to 84, or from 102 to 59 in 24-hour
    // form.
    const int32_t h = row.n == WX_CITY && !with_sfc ? (h12 ? 84 : 59) : mpm_xm_wx_row_height(r, h12);
    // A row that would pass the bottom moves whole to a column on the left. With p.y at 520, a
    // height of 84 ends at 576 and stays, while 118 would end at 610 and moves. The recorded
    // legend width grows with it.
    if (p.y - TEXT_BELOW_BOX + h > static_cast<int32_t>(LGND_BOTTOM)) {
      p.box_x = v->dsp_x + v->dsp_w - 2 * m3;
      p.text_x = v->dsp_x + v->dsp_w - m4 - m3 - 2;
      p.y = p.top;
      v->wx_lgnd_w = static_cast<int16_t>(v->wx_lgnd_w + m3);
    }
    box(h);
    char third[TEXT] = {};
    if (row.n == WX_WINDS) {
      // Level 1 is the surface and each further level adds 3000 feet: 3 gives 6000. In metres this
      // is rounded to the nearest hundred, so 6000 feet shows as 1800.
      const uint8_t sel = iop_wyk12_wx_get_sig_qlty();
      if (sel == 1)
        snprintf(third, sizeof third, "SURFACE");
      else if (SYS_get_alt_units() == 12)
        snprintf(third, sizeof third, "%d\x80", (sel - 1) * 3000);
      else
        snprintf(third, sizeof third, "%d\x87", static_cast<int32_t>(std::lround((sel - 1) * 3000 * 0.3048037 / 100.0)) * 100);
    } else if (row.n == WX_CITY) {
      // The period counts in steps of 12 hours: 2 gives "24 HR".
      const uint8_t per = iop_wyk12_wx_get_status();
      if (per == 0)
        snprintf(third, sizeof third, "CURRENT");
      else
        snprintf(third, sizeof third, "%d HR", 12 * per);
    }
    row_entry(v, ctx, p, row.title, age_of(row.n), row.limit, row.date_form, third, now);
    if (row.n == WX_NEXRAD) mpm_xm_wx_draw_precip_key(v, ctx, p.box_x, p.y);
    if (with_sfc) {
      // Works on a copy, so the second entry does not disturb p.y, which must still advance by the
      // full row height h.
      lgnd_pos q = p;
      q.y += h12 ? 59 : 42;
      row_entry(v, ctx, q, "SURFACE", age_of(WX_SFC), row.limit, true, third, now);
    }
    if (row.n == WX_SIGMET) {
      lgnd_pos q = p;
      // Half of the shared box, which is 59 or 42, the height of a single entry.
      q.y += h / 2;
      row_entry(v, ctx, q, "AIRMET", age_of(WX_AIRMET), row.limit, true, nullptr, now);
    }
    p.y += h;
  }
}

// Reads up to rec[19], so the record must have at least 20 bytes; size applies to l1 and l2 alike.
// The direction is stored low byte first in hundredths of a degree and is turned by 180: 27000
// becomes 270, then 450, and prints as 090. The single subtraction is enough for stored values
// below 54000.
void mpm_xm_wx_cell_text(const uint8_t* rec, char* l1, char* l2, uint32_t size) {
  const uint16_t dir = static_cast<uint16_t>(rec[17] | rec[18] << 8);
  int32_t path = dir / 100 + 180;
  if (path >= 360) path -= 360;
  const int32_t sp = rec[19];
  // The factors turn knots into km/h, so 30 prints as 56.
  if (SYS_get_speed_units() == 23)
    snprintf(l1, size, "CELL MOVEMENT (PATH %.3d%c AT %d%c)", path, '\x91', sp, '\x83');
  else
    snprintf(l1, size, "CELL MOVEMENT (PATH %.3d%c AT %d%c)", path, '\x91',
             static_cast<int32_t>(std::lround(sp * 0.5144562 * 3.6)), '\x81');
  const bool ft = SYS_get_alt_units() == 12;
  // Heights come in units of 250 feet: 40 gives 10000 feet, or 3000 metres after rounding to
  // hundreds.
  const auto alt = [ft](int32_t u) {
    return ft ? u * 250 : static_cast<int32_t>(std::lround(u * 250 * 0.3048037 / 100.0)) * 100;
  };
  const char g = ft ? '\x80' : '\x87';
  snprintf(l2, size, "BASE: %d%c  TOP: %d%c", alt(rec[5]), g, alt(rec[6]), g);
}

// Finds the weather under the pointer, writes up to two lines about it and records what to
// highlight. The branches are in order of priority and the first hit wins. Returns false when
// there is nothing to say, so no text has been drawn.
bool mpm_xm_wx_ptr_info(mpm_view* v, GFX_ctx* ctx) {
  if (!v || !ctx) return false;
  // The old highlight and pointer ids are cleared before the search, or they would outlive the
  // pointer's move away from the product.
  v->wx_hl_kind = WX_HL_NONE;
  const int16_t none[4] = {-1, -1, -1, -1};
  prx_set_wx_ptr_ids(none);
  const int32_t x = static_cast<int32_t>(v->dsp_x + mpm_lyt(20) * 0.35 + 7);
  const int32_t y1 = v->dsp_y + 22, y2 = v->dsp_y + 48;
  const bool page = mpm_xm_wx_page(v);
  // A map item under the pointer takes precedence over TFR, SIGMET, AIRMET and the top heights,
  // but not over cells, METAR or county warnings.
  const bool item = v->ptr_item != MPM_NO_WPT;
  char l1[64] = {}, l2[64] = {};
  uint8_t rec[26];
  mpm_wx_tfr_info tfr{};
  char t[48];
  if (mpm_xm_wx_shown(WX_CELL) && mpm_xm_wx_cell_at_ptr(v, rec)) {
    mpm_xm_wx_cell_text(rec, l1, l2, sizeof l1);
    v->wx_hl_kind = WX_HL_CELL;
  } else if (page && mpm_xm_wx_shown(WX_METAR) && mpm_xm_wx_metar_at_ptr(v)) {
    // This branch sets no highlight kind, so it stays WX_HL_NONE.
    snprintf(l1, sizeof l1, "Press \"ENT\" to view METAR and TAF");
    snprintf(l2, sizeof l2, "textual information");
  } else if (mpm_xm_wx_shown(WX_TFR) && !item && mpm_xm_wx_tfr_at_ptr(v, &tfr)) {
    // The title doubles as a marker for several hits and must match the lookup's text exactly,
    // case included.
    if (strcmp(tfr.title, "MULTIPLE TFRs") == 0) {
      snprintf(l1, sizeof l1, "Multiple TFRs");
      snprintf(l2, sizeof l2, "(Press \"ENT\" for more information)");
    } else {
      snprintf(l1, sizeof l1, "TFR: %s", tfr.title);
      if (tfr.eff[0] && tfr.exp[0]) snprintf(l2, sizeof l2, "%s - %s", tfr.eff, tfr.exp);
      // Ceiling over floor, set like a fraction: the bar spans 74 to 82 percent of the box width
      // and both texts sit at 78, its middle. It is left out unless both values are present.
      if (tfr.ceil[0] && tfr.floor[0]) {
        const int32_t m20 = mpm_lyt(20);
        const uint16_t fg = ctx->fg_color;
        ctx->fg_color = 15;
        ctx->line_mode = 3;
        const int16_t bar[4] = {static_cast<int16_t>(v->dsp_x + m20 * 0.74), static_cast<int16_t>(v->dsp_y + 29),
                                static_cast<int16_t>(v->dsp_x + m20 * 0.82), static_cast<int16_t>(v->dsp_y + 29)};
        GFX_polyline(ctx, 2, bar, 0);
        ctx->fg_color = fg;
        mpm_xm_wx_text(ctx, 7, tfr.ceil, static_cast<int32_t>(v->dsp_x + m20 * 0.78), v->dsp_y + 22, 15, 1);
        mpm_xm_wx_text(ctx, 7, tfr.floor, static_cast<int32_t>(v->dsp_x + m20 * 0.78), v->dsp_y + 48, 15, 1);
      }
    }
    v->wx_hl_kind = WX_HL_TFR;
  } else if (page && mpm_xm_wx_shown(WX_COUNTY) && mpm_xm_wx_county_at_ptr(v, t, sizeof t)) {
    snprintf(l1, sizeof l1, "COUNTY WARNING");
    snprintf(l2, sizeof l2, "%s", t);
    v->wx_hl_kind = WX_HL_COUNTY;
  } else if (page && !item && (mpm_xm_wx_shown(WX_SIGMET) || mpm_xm_wx_shown(WX_AIRMET))) {
    char st[40] = {}, at[40] = {};
    const bool s = mpm_xm_wx_shown(WX_SIGMET) && mpm_xm_wx_sigmet_at_ptr(v, st, sizeof st);
    int16_t sh[4];
    uint8_t sn = v->wx_hit_cnt;
    // The SIGMET hits are saved because the AIRMET lookup reports through the same v->wx_hits and
    // v->wx_hit_cnt.
    memcpy(sh, v->wx_hits, sizeof sh);
    const bool a = mpm_xm_wx_shown(WX_AIRMET) && mpm_xm_wx_airmet_at_ptr(v, at, sizeof at);
    if (s || a) {
      // All four slots are reset to -1 first, so unused ones hold no index from an earlier pointer
      // position.
      for (uint32_t k = 0; k < 4; ++k) v->wx_hl_idx[k] = -1, v->wx_hl_src[k] = 0;
      uint32_t k = 0;
      // SIGMETs fill the slots first with source 1, then AIRMETs with source 2. Three SIGMETs and
      // two AIRMETs give sources 1, 1, 1, 2, and the last AIRMET is dropped. The tests of s and a
      // keep out counts that belong to no successful lookup.
      for (uint32_t i = 0; s && i < sn && k < 4; ++i) v->wx_hl_idx[k] = sh[i], v->wx_hl_src[k++] = 1;
      for (uint32_t i = 0; a && i < v->wx_hit_cnt && k < 4; ++i) v->wx_hl_idx[k] = v->wx_hits[i], v->wx_hl_src[k++] = 2;
      // With both kinds present the highlight is filed as SIGMET; wx_hl_src tells the slots apart.
      v->wx_hl_kind = s ? WX_HL_SIGMET : WX_HL_AIRMET;
      snprintf(l1, sizeof l1, "%s", s && a ? "Multiple SIGMETs and AIRMETs" : s ? st : at);
      snprintf(l2, sizeof l2, "(Press \"ENT\" for more information)");
    }
  }
  // Top heights are a fallback for when nothing above produced a text, with cloud tops ahead of
  // echo tops. The code counts steps of 5000 feet, so 7 reads 35000 FT.
  if (!l1[0]) {
    uint8_t code = 0;
    if (page && !item && mpm_xm_wx_shown(WX_CLOUD) && mpm_xm_wx_cloud_top_at_ptr(v, &code))
      snprintf(l1, sizeof l1, "CLOUD TOP: %d FT", code * 5000);
    else if (page && !item && mpm_xm_wx_shown(WX_ECHO) && mpm_xm_wx_echo_top_at_ptr(v, &code))
      snprintf(l1, sizeof l1, "ECHO TOP: %d FT", code * 5000);
  }
  if (!l1[0]) return false;
  mpm_xm_wx_text(ctx, 7, l1, x, y1, 15, 0);
  if (l2[0]) mpm_xm_wx_text(ctx, 7, l2, x, y2, 15, 0);
  return true;
}

}  // extern "C"
