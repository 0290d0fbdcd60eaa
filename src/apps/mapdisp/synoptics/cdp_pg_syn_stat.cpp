// The STATUS synoptic page of airframe 31: its readouts are boxed and linear gauges run as page
// fields; the door diagram is drawn directly over the aircraft picture.
#include "cdp_pg_syn_stat.h"

#include <cstring>
#include <initializer_list>

#include "cdp_cnvt.h"
#include "cdp_engn_cnfg.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_lin.h"
#include "cdp_mngr_intf.h"
#include "cdp_syn_pres.h"
#include "cdp_pg_syn_map.h"
#include "cdp_skey.h"
#include "cdp_syn_page.h"
#include "gdi_draw_util.h"
#include "gdi_usr.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_air_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_val_rdr.h"

namespace {

// Builds the page once at open and refreshes it on draw and update messages. Opening allocates one
// stat_data block, fixes the display size in it, places ten gauges for that size and binds them to
// value sources in the same block. A draw reads the inputs into those sources, rounds and colours
// them, blanks the page and runs the gauges as fields, then lays the aircraft picture and its door
// markers on top. INV marks an unreadable value along this path. The map popup is opened after the
// page itself and again when the page is uncovered.
constexpr float INV = 9.9e24f;
constexpr float MPS_TO_KT = 1.9438f;
constexpr float PSI_50 = CDP_SYN_PA_50_PSI, PSI_10 = CDP_SYN_PA_10_PSI;
constexpr float HYST_PCT = 40.0f;
constexpr uint32_t BLACK = 0xFF000000u, RED = 0xFFFF0000u;
constexpr uint8_t SKEY_ROW_STATUS = 23;
constexpr uint32_t KIND_TEMP = 15, KIND_WT = 28, KIND_FUEL = 23;
constexpr uint32_t BOXES = 7, LINS = 3, WIDGETS = BOXES + LINS;
constexpr uint32_t TYPE_BOX = 0x6B, TYPE_LIN = 0x69;
constexpr float BOX_W = 50, BOX_H = 13, LIN_W = 12, LIN_H = 90;

// The titles in init_boxes, BOX_Y and the first seven entries of states and list.w follow this
// order, so a new box must be inserted at the same place in all of them.
enum : uint32_t { W_TIME, W_SAT, W_TAT, W_TAS, W_GW, W_VOLTS, W_TEMPS };
// Indexes into items, step and the inputs table of update_values. The two batteries and the two
// temperatures must stay neighbours: init_boxes binds each pair as two consecutive sources
// starting at the first.
enum : uint32_t { I_BATT1, I_BATT2, I_TEMP1, I_TEMP2, I_HYD, I_OXY, I_BRK };

#pragma pack(push, 1)
struct fld_rec {
  uint32_t type;
  uint32_t pos;
};
struct fld_list {
  fld_rec w[WIDGETS];
  uint32_t end;
};
#pragma pack(pop)

// states points at box and lin inside this same block, so the block must not be moved or copied
// once init_widgets has run.
struct stat_data {
  cdp_gauge_tri box[BOXES];
  cdp_gauge_lin lin[LINS];
  float step[CDP_SYN_STAT_ITEMS];
  cdp_gauge_val_src items[CDP_SYN_STAT_ITEMS];   // pos: the value read, reading: the value shown
  cdp_gauge_val_src time[2], sat, tat, tas, gw;
  void* states[WIDGETS];
  fld_list list;
  uint8_t size;
};

// ---- layout ----

constexpr int16_t BOX_X[2] = {443, 359};
// Rows are the same for all display sizes; the column alone shifts, by 84 pixels (443 to 359), and
// the gauges in LIN_X shift by the same amount.
constexpr int16_t BOX_Y[BOXES] = {18, 39, 60, 81, 102, 143, 162};
constexpr int16_t LIN_X[2][LINS] = {{566, 668, 771}, {482, 584, 687}};
constexpr int16_t LIN_Y = 145;
constexpr const char* LIN_TITLE[LINS] = {"HYD PRES", "OXY", "EMER BRK"};
constexpr uint32_t LIN_RANGE[LINS] = {18, 11, 19};
constexpr uint32_t LIN_ITEM[LINS] = {I_HYD, I_OXY, I_BRK};
constexpr float LIN_MARKS[LINS][3] = {
    {0, CDP_SYN_PA_1500_PSI, CDP_SYN_PA_3000_PSI},
    {0, CDP_SYN_PA_730_PSI, CDP_SYN_PA_1850_PSI},
    {0, CDP_SYN_PA_1800_PSI, CDP_SYN_PA_3000_PSI}};
constexpr float MARK_OFST = -0.8f;

// x goes in the low half and y in the high half. The 16-bit casts stop a negative x from spreading
// its sign bits over y: (-1, 2) gives 0x0002FFFF.
uint32_t pos_of(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

cdp_gauge_scale scale_of(uint32_t rec) {
  cdp_engn_gauge g{};
  cdp_engn_gauge_get(rec, &g);
  return g.scale;
}

void set_range(cdp_gauge_rdout_rec& r, float min, float max) { r.min = min, r.max = max; }

void readout_range(uint32_t n, cdp_gauge_rdout_rec& r) {
  cdp_engn_range rg{};
  if (cdp_engn_readout_get(n, &rg)) set_range(r, rg.min, rg.max);
}

void place_rdout(cdp_gauge_rdout_rec& r, float x, float y, float size, uint32_t clr) {
  r.x = x, r.y = y, r.fx = 1.0f, r.fy = 1.0f, r.size = size, r.txt_clr = clr;
}

void unit_text(cdp_gauge_tri& g, const char* unit) {
  // Cleared whole and copied one byte short, so the text stays terminated even when the symbol is
  // too long; null leaves an empty unit.
  memset(g.rdout_fmt.unit, 0, sizeof g.rdout_fmt.unit);
  if (unit) strncpy(g.rdout_fmt.unit, unit, sizeof g.rdout_fmt.unit - 1);
}

// Gives all seven boxes a common form first, then adjusts them one by one. The order matters: the
// loop sets position, size and colour of the first readout, and the later blocks override them.
void init_boxes(stat_data* d, uint8_t s) {
  const float x = BOX_X[s ? 1 : 0];
  const cdp_gauge_scale sc8 = scale_of(8), sc10 = scale_of(10);
  const char* const titles[BOXES] = {"H", "SAT", "TAT", "TAS", "GW", "BATT 1", ""};
  for (uint32_t i = 0; i < BOXES; ++i) {
    cdp_gauge_tri& g = d->box[i];
    cdp_gauge_tri_init(&g, titles[i], i == W_VOLTS ? &sc10 : &sc8, x, BOX_Y[i], BOX_W, BOX_H);
    g.rdout_clr_mode = 2;   // the page colours its readouts
    place_rdout(g.rdouts[0], x + 34, BOX_Y[i] + BOX_H, 14, CDP_SYN_STAT_CLR_GREEN);
  }
  const float ty = BOX_Y[W_TIME];
  cdp_gauge_tri& t = d->box[W_TIME];
  t.rdout_cnt = 2;
  t.titles[0].x = x + 30, t.titles[0].y = ty, t.titles[0].fx = 0.5f;
  place_rdout(t.rdouts[0], x + 22, ty + BOX_H, 9, CDP_SYN_STAT_CLR_GREEN);
  place_rdout(t.rdouts[1], x + 38, ty + BOX_H, 9, CDP_SYN_STAT_CLR_GREEN);
  set_range(t.rdouts[0], 0, 24);
  set_range(t.rdouts[1], 0, 60);
  cdp_gauge_tri_bind_vals(d->time, 2, &t);
  for (uint32_t i : {W_SAT, W_TAT}) {
    set_range(d->box[i].rdouts[0], -99, 999);
    d->box[i].rdouts[0].txt_clr = CDP_SYN_STAT_CLR_WHITE;
    unit_text(d->box[i], cdp_cnvt_get_unit_sym(KIND_TEMP, nullptr));
  }
  cdp_gauge_tri_bind_vals(&d->sat, 1, &d->box[W_SAT]);
  cdp_gauge_tri_bind_vals(&d->tat, 1, &d->box[W_TAT]);
  d->box[W_TAS].rdouts[0].size = 9;
  unit_text(d->box[W_TAS], "KT");
  cdp_gauge_tri_bind_vals(&d->tas, 1, &d->box[W_TAS]);
  d->box[W_GW].rdouts[0].size = 9;
  set_range(d->box[W_GW].rdouts[0], 0, 99999);
  unit_text(d->box[W_GW], cdp_cnvt_get_unit_sym(KIND_WT, nullptr));
  cdp_gauge_tri_bind_vals(&d->gw, 1, &d->box[W_GW]);
  // Both batteries: volts, then temperatures, one box each with two readouts.
  cdp_gauge_tri& v = d->box[W_VOLTS];
  // Battery 2 sits 63 pixels below battery 1 in both boxes: with vy = 143 the volts are placed at
  // 161 and 224, and the temperatures of the next box at 178 and 241.
  const float vy = BOX_Y[W_VOLTS];
  v.rdout_cnt = 2;
  v.titles[0].x = x, v.titles[0].y = vy, v.titles[0].fx = 0, v.titles[0].size = 12;
  cdp_gauge_copy_text(v.titles[1].text, sizeof v.titles[1].text, "BATT 2");
  v.titles[1].x = x, v.titles[1].y = vy + 63, v.titles[1].fx = 0, v.titles[1].fy = 1, v.titles[1].size = 12;
  // White is more than a default: cdp_syn_stat_volt_clr returns the previous colour in its middle
  // band, so a battery first read at 15 V stays white.
  place_rdout(v.rdouts[0], x + 48, vy + 18, 17, CDP_SYN_STAT_CLR_WHITE);
  place_rdout(v.rdouts[1], x + 48, vy + 81, 17, CDP_SYN_STAT_CLR_WHITE);
  readout_range(10, v.rdouts[0]);
  readout_range(10, v.rdouts[1]);
  unit_text(v, "V");
  cdp_gauge_tri_bind_vals(&d->items[I_BATT1], 2, &v);
  cdp_gauge_tri& tb = d->box[W_TEMPS];
  const float tby = BOX_Y[W_TEMPS];
  tb.rdout_cnt = 2;
  place_rdout(tb.rdouts[0], x + 48, tby + 16, 15, CDP_SYN_STAT_CLR_GREEN);
  place_rdout(tb.rdouts[1], x + 48, tby + 79, 15, CDP_SYN_STAT_CLR_GREEN);
  set_range(tb.rdouts[0], -99, 999);
  set_range(tb.rdouts[1], -99, 999);
  unit_text(tb, cdp_cnvt_get_unit_sym(KIND_TEMP, nullptr));
  cdp_gauge_tri_bind_vals(&d->items[I_TEMP1], 2, &tb);
}

void init_lins(stat_data* d, uint8_t s) {
  for (uint32_t i = 0; i < LINS; ++i) {
    cdp_gauge_lin& g = d->lin[i];
    const cdp_gauge_scale sc = scale_of(LIN_RANGE[i]);
    cdp_gauge_lin_init(&g, LIN_TITLE[i], &sc, LIN_X[s ? 1 : 0][i], LIN_Y, LIN_W, LIN_H, 1);
    cdp_engn_range rg{};
    if (cdp_engn_readout_get(LIN_RANGE[i], &rg)) cdp_gauge_lin_set_pt(rg.min, rg.max, &g);
    cdp_gauge_mark_item marks[3];
    for (uint32_t m = 0; m < 3; ++m) marks[m] = {LIN_MARKS[i][m], MARK_OFST, {}};
    cdp_gauge_lin_add_marks(marks, 3, 0, &g);
    cdp_gauge_lin_bind_vals(&d->items[LIN_ITEM[i]], 1, 1, &g);
  }
}

// Fills states and list.w in step: entry i of one belongs to entry i of the other, boxes at 0 to 6
// and linear gauges at 7 to 9. It needs size to be set beforehand.
void init_widgets(stat_data* d) {
  const uint8_t s = d->size;
  init_boxes(d, s);
  init_lins(d, s);
  for (uint32_t i = 0; i < BOXES; ++i) {
    d->states[i] = &d->box[i];
    d->list.w[i] = {TYPE_BOX, pos_of(0, 0)};
  }
  for (uint32_t i = 0; i < LINS; ++i) {
    d->states[BOXES + i] = &d->lin[i];
    d->list.w[BOXES + i] = {TYPE_LIN, pos_of(0, 0)};
  }
  d->list.end = CDP_FLD_LIST_END;
}

// ---- values ----

float read_or_inv(bool (*rd)(float*), float factor) {
  float v = 0;
  // A failed read gives INV itself, not scaled, since later tests compare with INV for equality.
  // With MPS_TO_KT a reading of 100 becomes 194.38.
  return rd(&v) ? v * factor : INV;
}

float qty_or_zero(uint16_t input) {
  // A side without a reading counts as zero, so the gross weight remains a number and INV does not
  // enter the sum.
  const float v = iop_zok_get_anlg_in_or_inv(input);
  return v == INV ? 0.0f : v;
}

// Answers from the stored weight when there is one; otherwise adds empty and payload weight,
// stores the sum and returns it. While the stored weight can be read, the two parts are not
// consulted.
float reg_weight() {
  float w = 0;
  if (REG_read(CDP_SYN_STAT_TAG_GW, &w, sizeof w) == 0) return w;
  const float zero = 0;
  float a = 0, b = 0;
  REG_read_or_write_dflt(CDP_SYN_STAT_TAG_EMPTY_WT, &a, sizeof a, &zero);
  REG_read_or_write_dflt(CDP_SYN_STAT_TAG_PAYLOAD_WT, &b, sizeof b, &zero);
  w = a + b;
  REG_write(CDP_SYN_STAT_TAG_GW, &w, sizeof w);
  return w;
}

float gross_weight() {
  const bool alt = cdp_cnvt_get_unit_code(KIND_FUEL) == CDP_SYN_STAT_UNIT_ALT;
  const float l = qty_or_zero(alt ? CDP_SYN_STAT_IN_FUEL_L : CDP_SYN_STAT_IN_FUEL_ALT_L);
  const float r = qty_or_zero(alt ? CDP_SYN_STAT_IN_FUEL_R : CDP_SYN_STAT_IN_FUEL_ALT_R);
  return cdp_syn_stat_gw(l, r, reg_weight(), cdp_cnvt_get_unit(KIND_WT, nullptr));
}

void set_val(cdp_gauge_val_src& s, float v) { s.pos = s.reading = v; }

// Works in passes: raw values into pos, rounded values into reading, then battery colours from
// reading. The colours come last so that they match the number shown.
void update_values(stat_data* d) {
  utl_tod_type tod{};
  const bool tv = SYS_get_time(&tod) != 0;
  set_val(d->time[0], tv ? float(tod.hour) : INV);
  set_val(d->time[1], tv ? float(tod.minute) : INV);
  set_val(d->sat, read_or_inv(iop_air_get_temp_a, 1.0f));
  set_val(d->tat, read_or_inv(iop_air_get_temp_b, 1.0f));
  set_val(d->tas, read_or_inv(iop_air_get_tas, MPS_TO_KT));
  set_val(d->gw, gross_weight());
  const uint16_t inputs[CDP_SYN_STAT_ITEMS] = {CDP_SYN_STAT_IN_BATT1_V,  CDP_SYN_STAT_IN_BATT2_V,
                                               CDP_SYN_STAT_IN_BATT_TEMP, CDP_SYN_STAT_IN_RH_BATT_TEMP,
                                               CDP_SYN_STAT_IN_HYD_PRES,  0, CDP_SYN_STAT_IN_PARK_BRK};
  // Oxygen pressure is calculated and not read from an analog input, so its 0 in inputs is a
  // filler that keeps the indexes aligned.
  for (uint32_t i = 0; i < CDP_SYN_STAT_ITEMS; ++i) {
    if (i == I_OXY) {
      float p = 0;
      d->items[i].pos = utl_calc_accu_pres(&p) ? p : INV;
    } else {
      d->items[i].pos = iop_zok_get_anlg_in_or_inv(inputs[i]);
    }
  }
  for (uint32_t i = 0; i < CDP_SYN_STAT_ITEMS; ++i) {
    cdp_gauge_val_src& it = d->items[i];
    // After an invalid spell there is no shown value to hold on to, so the fresh value stands in
    // as its own previous one; INV must not reach the rounding.
    const float prev = it.reading == INV ? it.pos : it.reading;
    it.reading = it.pos == INV ? INV : utl_round_hyst(it.pos, prev, HYST_PCT, d->step[i]);
  }
  cdp_gauge_tri& v = d->box[W_VOLTS];
  // The old colour goes in and comes back while the voltage lies between the limits, which makes
  // txt_clr the memory of this hysteresis.
  for (uint32_t b = 0; b < 2; ++b) v.rdouts[b].txt_clr = cdp_syn_stat_volt_clr(d->items[I_BATT1 + b].reading, v.rdouts[b].txt_clr);
  cdp_gauge_tri& t = d->box[W_TEMPS];
  for (uint32_t b = 0; b < 2; ++b) t.rdouts[b].txt_clr = cdp_syn_stat_temp_clr(d->items[I_TEMP1 + b].reading);
}

// ---- drawing ----

void quad(const float (*v)[2], int32_t mode) {
  gdi_usr_begin(mode);
  for (int i = 0; i < 4; ++i) gdi_usr_vertex3f(v[i][0], v[i][1], 0.0f);
  gdi_usr_end();
}

void strip(const float (*v)[2], uint32_t n) {
  gdi_usr_begin(GDI_PRIM_QUAD_STRIP);
  for (uint32_t i = 0; i < n; ++i) gdi_usr_vertex3f(v[i][0], v[i][1], 0.0f);
  gdi_usr_end();
}

// Takes no colour, so callers set the current one first. Each door has its own fixed y (290, 310,
// 330, 350), so a label does not move when another door opens.
void door_text(const char* text, float y) { cdp_mngr_intf_draw_str(2, text, 600.5f, y, 12.0f); }

void draw_aircraft(bool big) {
  const uint8_t* t = cdp_mngr_intf_get_tex(CDP_SYN_STAT_TEX_AIRCRAFT);
  if (!t) return;
  uint32_t id;
  memcpy(&id, t, 4);
  const float x0 = big ? 448.5f : 364.5f, x1 = big ? 862.5f : 734.5f, y1 = big ? 704.0f : 660.0f, y0 = 290.0f;
  gdi_usr_color_u32(CDP_SYN_STAT_CLR_WHITE);
  gdi_usr_enable(GDI_CAP_TEX_2D);
  gdi_usr_bind_texture(GDI_CAP_TEX_2D, id);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_tex_coord2f(0, 0);
  gdi_usr_vertex3f(x0, y1, 0);
  gdi_usr_tex_coord2f(0, 1);
  gdi_usr_vertex3f(x0, y0, 0);
  gdi_usr_tex_coord2f(1, 1);
  gdi_usr_vertex3f(x1, y0, 0);
  gdi_usr_tex_coord2f(1, 0);
  gdi_usr_vertex3f(x1, y1, 0);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_TEX_2D);
}

bool door_open(uint16_t dscrt) {
  uint8_t v = 0;
  // An unreadable input counts as not open, so no marker is drawn for it.
  return iohub_dscrt_data_get_in(dscrt, &v) && v != 0;
}

// The marker geometry of size 0 and of sizes 1 and 2.
constexpr float PAX_FILL[2][4][2] = {
    {{627.4916f, 396.7010f}, {627.4916f, 416.1102f}, {642.0486f, 416.1102f}, {642.0486f, 396.7010f}},
    {{524.4152f, 385.3608f}, {524.4152f, 402.7073f}, {537.4251f, 402.7073f}, {537.4251f, 385.3608f}}};
// Three sides of the door with corners cut by 2 pixels; the line strip is not closed, so the left
// side has no line.
constexpr float PAX_LINE[2][6][2] = {
    {{626.4916f, 396.7010f}, {640.0486f, 396.7010f}, {642.0486f, 398.7010f}, {642.0486f, 414.1102f},
     {640.0486f, 416.1102f}, {627.4916f, 416.1102f}},
    {{523.4152f, 385.3608f}, {535.4251f, 385.3608f}, {537.4251f, 387.3608f}, {537.4251f, 400.7073f},
     {535.4251f, 402.7073f}, {524.4152f, 402.7073f}}};
constexpr float BAG_FWD[2][4][2] = {
    {{655, 299.7183f}, {655, 332.0620f}, {633.8775f, 332.0620f}, {644.4923f, 299.7183f}},
    {{549, 298.6854f}, {549, 327.5917f}, {530.1224f, 327.5917f}, {539.6091f, 298.6854f}}};
constexpr float BAG_AFT[2][4][2] = {
    {{646.9140f, 553.6942f}, {646.9140f, 582.8491f}, {637.1957f, 566.6317f}, {637.1957f, 553.6942f}},
    {{541.7734f, 525.6687f}, {541.7734f, 551.7250f}, {533.0880f, 537.2312f}, {533.0880f, 525.6687f}}};

// The emergency exit's two strips; x and y named by their size-0 values.
void emer_strips(bool big) {
  const float xa = big ? 684.1139f : 575.0197f, xb = big ? 674.3024f : 566.4104f, xc = big ? 668.8024f : 560.9104f,
              xd = big ? 676.8024f : 568.9104f, xe = big ? 670.8024f : 562.9104f, xf = big ? 674.8024f : 566.9104f;
  const float ya = big ? 455.6721f : 437.6393f, yb = big ? 463.6721f : 445.6393f, yc = big ? 462.1721f : 444.1393f,
              yd = big ? 473.3439f : 453.5924f, ye = big ? 479.8439f : 460.0924f, yf = big ? 471.8439f : 452.0924f,
              yg = big ? 457.6721f : 439.6393f, yh = big ? 461.6721f : 443.6393f, yi = big ? 477.8439f : 458.0924f,
              yj = big ? 473.8439f : 454.0924f;
  const float outer[12][2] = {{xa, ya}, {xa, yb}, {xb, ya}, {xb, yb}, {xc, yc}, {xd, yc},
                              {xc, yd}, {xd, yd}, {xb, ye}, {xb, yf}, {xa, ye}, {xa, yf}};
  // The red strip keeps 2 pixels inside the black one: at size 0 the upper arm spans 455.67 to
  // 463.67 in black and 457.67 to 461.67 in red. Black must be drawn first to remain as a border.
  const float inner[12][2] = {{xa, yg}, {xa, yh}, {xb, yg}, {xb, yh}, {xe, yc}, {xf, yc},
                              {xe, yd}, {xf, yd}, {xb, yi}, {xb, yj}, {xa, yi}, {xa, yj}};
  gdi_usr_color_u32(BLACK);
  strip(outer, 12);
  gdi_usr_color_u32(RED);
  strip(inner, 12);
}

}  // namespace

// The unit picks both factors together. With 10 and 10 on the two sides and a stored weight of
// 1000000, the alternative unit gives 16.08 + 1000 = 1016.08 and the other 35.45 + 2204.6 =
// 2240.05.
extern "C" float cdp_syn_stat_gw(float left, float right, float reg_wt, uint8_t wt_unit) {
  const bool alt = wt_unit == CDP_SYN_STAT_UNIT_ALT;
  const float f = alt ? 0.80407244f : 1.7726756f, g = alt ? 0.001f : 0.0022046f;
  return (left + right) * f + g * reg_wt;
}

// The limits lie between two steps of 0.1, so green starts at a shown 18.0 and white at 10.0 and
// below. Between them the colour is kept: 24 turns green, 15 stays green, 9.9 turns white, and a
// return to 15 stays white. An invalid value also keeps the colour.
extern "C" uint32_t cdp_syn_stat_volt_clr(float shown, uint32_t prev) {
  if (shown == INV) return prev;
  if (shown > 17.95f) return CDP_SYN_STAT_CLR_GREEN;
  if (shown < 10.05f) return CDP_SYN_STAT_CLR_WHITE;
  return prev;
}

extern "C" uint32_t cdp_syn_stat_temp_clr(float shown) {
  if (shown == INV) return CDP_SYN_STAT_CLR_GREEN;
  return shown < -18.0f || shown > 100.0f ? CDP_SYN_STAT_CLR_YELLOW : CDP_SYN_STAT_CLR_GREEN;
}

// A size out of range is drawn with the geometry of size 0, the same fallback as in
// cdp_syn_page_size.
extern "C" void cdp_syn_stat_draw_doors(uint8_t size) {
  const bool big = size == 0 || size >= CDP_SYN_PAGE_SIZES;
  const uint32_t k = big ? 0 : 1;
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  draw_aircraft(big);
  if (door_open(CDP_SYN_STAT_DSCRT_PAX)) {
    gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
    gdi_usr_color_u32(RED);
    quad(PAX_FILL[k], GDI_PRIM_QUADS);
    gdi_usr_line_width(2.0f);
    gdi_usr_color_u32(BLACK);
    gdi_usr_begin(GDI_PRIM_LINE_STRIP);
    for (const auto& p : PAX_LINE[k]) gdi_usr_vertex3f(p[0], p[1], 0.0f);
    gdi_usr_end();
    gdi_usr_color_u32(RED);
    door_text("PASSENGER", 290);
  }
  if (door_open(CDP_SYN_STAT_DSCRT_EMER)) {
    emer_strips(big);
    door_text("EMERGENCY", 310);
  }
  if (door_open(CDP_SYN_STAT_DSCRT_BAG_FWD)) {
    gdi_usr_color_u32(CDP_SYN_STAT_CLR_YELLOW);
    quad(BAG_FWD[k], GDI_PRIM_QUADS);
    door_text("BAGGAGE FWD", 330);
  }
  if (door_open(CDP_SYN_STAT_DSCRT_BAG_AFT)) {
    gdi_usr_color_u32(CDP_SYN_STAT_CLR_YELLOW);
    quad(BAG_AFT[k], GDI_PRIM_QUADS);
    door_text("BAGGAGE AFT", 350);
  }
  // Smoothing is switched on for the passenger outline alone but switched off in any case, so the
  // state left behind does not depend on which doors are open.
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_disable(GDI_CAP_BLEND);
  gdi_usr_line_width(1.0f);
}

namespace {

stat_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<stat_data*>(ctx->cur->data) : nullptr; }

void run_widgets(cdp_ctx* ctx, stat_data* d) { cdp_fld_draw_all(ctx, ctx->msg, &d->list, d->states, nullptr, CDP_FLD_NONE); }

// The size must be known before init_widgets lays out the gauges, and the gauges must be set up
// before the open message is run through them. A failed allocation leaves at once, without marking
// the message as handled.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<stat_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(stat_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, SKEY_ROW_STATUS);
  const float steps[CDP_SYN_STAT_ITEMS] = {0.1f, 0.1f, 0.1f, 0.1f, PSI_50, PSI_10, PSI_50};
  for (uint32_t i = 0; i < CDP_SYN_STAT_ITEMS; ++i) {
    d->step[i] = steps[i];
    d->items[i].pos = d->items[i].reading = 1.0f;
  }
  init_widgets(d);
  p->fld_sel = CDP_FLD_NONE;
  run_widgets(ctx, d);
  // No input has been read yet; the update put at the front of the queue brings the first full
  // draw.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Values come first so that the gauges show this pass, and the black fill precedes everything that
// is drawn, since it covers the whole page.
void draw(cdp_ctx* ctx, stat_data* d) {
  update_values(d);
  cdp_syn_page_fill_black(ctx);
  run_widgets(ctx, d);
  const gdi_text_plc accu = {d->size ? 695.0f : 779.0f, 137.0f, 2, 12.0f, BLACK, CDP_SYN_STAT_CLR_WHITE, 0.5f, 1.0f, 0};
  gdi_draw_text_pxl(&accu, "ACCU PRES");
  cdp_syn_stat_draw_doors(d->size);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_syn_stat_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    // Must follow open: the popup copies its softkey table into the page below, over the one that
    // open has just set up.
    cdp_syn_page_open_popup(ctx, SKEY_ROW_STATUS);
    return;
  }
  stat_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: cdp_syn_page_open_popup(ctx, SKEY_ROW_STATUS); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    default: break;
  }
}
