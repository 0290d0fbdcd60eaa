// The demo's field pages. The gauge page draws a vertical bar, a rail, a digital readout, a linear
// scale, a dial, a multi-bar graph, a flap indicator and a COM and a NAV radio field on the page's
// own bitmap from records of its own; its warnings flash with the display's flash phase. The 3D
// page draws an alert list of the page's own alerts, the clock and the true airspeed in a kernel
// window, with valid or invalid inputs (key 8 toggles them). The flight page draws the flight
// display's fields over the attitude indicator in a kernel window, with valid, invalid or aligning
// inputs (key 8 steps them). Every field is drawn through the field frame by its type.
#include "cdp_demo_flds.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_3d_alrt.h"
#include "cdp_fld_3d_alt.h"
#include "cdp_fld_3d_annun.h"
#include "cdp_fld_3d_att.h"
#include "cdp_fld_3d_clock.h"
#include "cdp_fld_3d_dev.h"
#include "cdp_fld_3d_hdg.h"
#include "cdp_fld_3d_hsi.h"
#include "cdp_fld_3d_ias.h"
#include "cdp_fld_3d_num.h"
#include "cdp_fld_3d_tilt.h"
#include "cdp_fld_3d_vsi.h"
#include "cdp_fld_3d_xpdr.h"
#include "cdp_fld_radio.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_cyl.h"
#include "cdp_utl_gauge_types.h"
#include "gdi_usr.h"
#include "fld_stand_ins.h"
#include "gdi_clr.h"
#include "sys_alrt_pvg.h"

namespace {

// A descriptor followed by its position word, as the field frame reads them.
#pragma pack(push, 1)
template <class D>
struct placed {
  D d;
  uint32_t pos;
};
#pragma pack(pop)

constexpr uint32_t at(int16_t x, int16_t y) { return static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(x); }

// ---- the gauge scene ----

cdp_utl_gauge_rec scale_rec(float max, float v0, float v1 = 0, float v2 = 0) {
  cdp_utl_gauge_rec r = {};
  r.valid[0] = r.valid[1] = r.valid[2] = 1;
  r.min = 0;
  r.max = max;
  r.norm_end = 0.7f * max;
  r.hi_caut_end = 0.85f * max;
  r.hi_warn_end = max;
  r.step = max / 100;
  const float v[3] = {v0, v1, v2};
  for (int i = 0; i < 3; ++i) r.ptr_val[i] = r.rdout_val[i] = v[i];
  return r;
}

const placed<cdp_utl_gauge_desc> VBAR = {{CDP_GAUGE_VBAR, CDP_GAUGE_CNT2 | CDP_GAUGE_RDOUTS, 76, 110, 5, 5, 0}, at(4, 24)};
const placed<cdp_utl_gauge_desc> RAIL = {{CDP_GAUGE_RAIL, CDP_GAUGE_TICKS | CDP_GAUGE_CNT2, 60, 110, 5, 7, 0}, at(96, 24)};
const placed<cdp_utl_gauge_desc> DGTL = {{CDP_GAUGE_DGTL, CDP_GAUGE_RDOUTS, 110, 30, 0, 8, 0}, at(170, 4)};
const placed<cdp_utl_gauge_desc> LIN = {{CDP_GAUGE_LIN, CDP_GAUGE_TICKS | CDP_GAUGE_RDOUTS, 110, 30, 5, 3, 0}, at(170, 80)};
const placed<cdp_utl_gauge_desc> DIAL = {{CDP_GAUGE_DIAL, CDP_GAUGE_TICKS | CDP_GAUGE_RDOUTS, 100, 100, 6, 0, 0}, at(296, 20)};
const placed<cdp_utl_gauge_cyl_desc> CYL = {{CDP_GAUGE_CYL, 15 | (12 << 5), CDP_CYL_LIMITS, 84, 4, 10, {}}, at(420, 20)};
const placed<cdp_utl_gauge_flaps_desc> FLAPS = {{CDP_GAUGE_FLAPS, 60, 50}, at(430, 110)};
const placed<cdp_fld_radio_desc> COM = {{CDP_FLD_RADIO, 262, 27, 0x598F, 0x498F, 0x24}, at(0, 190)};
const placed<cdp_fld_radio_desc> NAV = {{CDP_FLD_RADIO, 262, 27, 0x598F, 0x098F, 0x25}, at(0, 222)};

struct gauge_scene {
  cdp_utl_gauge_rec vbar, rail, dgtl, lin, dial;
  uint8_t cyl_valid[4] = {1, 1, 1, 1}, peak_valid[4] = {};
  uint8_t cyl_sel[1] = {0};
  float cyl_vals[4] = {}, cyl_init[4] = {35, 62, 88, 50}, cyl_peak[4] = {};
  cdp_utl_gauge_cyl_rec cyl;
  cdp_utl_gauge_flaps_rec flaps;
  cdp_fld_radio_state com, nav;
};
gauge_scene g_gauges;

void set_up_gauges(gauge_scene& s) {
  s.vbar = scale_rec(100, 55, 92);   // the second bar in the warning band
  s.rail = scale_rec(1500, 600, 1300);
  s.dgtl = scale_rec(100, 91);       // a warning readout, flashing
  s.lin = scale_rec(50, 20);
  s.dial = scale_rec(2700, 2400);    // caution: never flashes
  s.cyl = {4, 1, s.cyl_valid, 0, 100, 60, 80, s.cyl_vals, s.cyl_init, s.cyl_peak, s.peak_valid, s.cyl_sel};
  s.flaps = {1, 15, 0, 10, 10, 20, 25, 40};
  s.com = {118100, 121500, 0, 1, 0, 1, 0, nullptr};
  s.nav = {110500, 113900, 0, 1, 0, 1, 0, nullptr};
}

void run_gauges(cdp_ctx* ctx, uint16_t op) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  gauge_scene& s = g_gauges;
  cdp_fld_utl_call_fld(ctx, &m, &VBAR, &s.vbar);
  cdp_fld_utl_call_fld(ctx, &m, &RAIL, &s.rail);
  cdp_fld_utl_call_fld(ctx, &m, &DGTL, &s.dgtl);
  cdp_fld_utl_call_fld(ctx, &m, &LIN, &s.lin);
  cdp_fld_utl_call_fld(ctx, &m, &DIAL, &s.dial);
  cdp_fld_utl_call_fld(ctx, &m, &CYL, &s.cyl);
  cdp_fld_utl_call_fld(ctx, &m, &FLAPS, &s.flaps);
  cdp_fld_utl_call_fld(ctx, &m, &COM, &s.com);
  cdp_fld_utl_call_fld(ctx, &m, &NAV, &s.nav);
}

// ---- the 3D scene ----

struct demo_alert {
  uint16_t id;
  const char* text;
  uint8_t lvl, acked;
};
const demo_alert ALERTS[] = {{101, "OIL PRESSURE", 0, 0}, {102, "LOW FUEL", 1, 0}, {103, "PITOT HEAT", 2, 0},
                             {104, "ALT AIR OPEN", 1, 1}, {105, "STALL WARN FAIL", 2, 1}};

bool alert_matches(const demo_alert& a, uint8_t lvl, int32_t acked) {
  return a.lvl == lvl && (acked < 0 || a.acked == acked);
}
uint16_t alert_cnt(uint8_t lvl, int32_t acked, uint8_t) {
  uint16_t n = 0;
  for (const auto& a : ALERTS) n += alert_matches(a, lvl, acked);
  return n;
}
// The query record: id, text (17 bytes), level at 70, acknowledged and viewed flags.
bool alert_get(uint32_t n, uint8_t lvl, int32_t acked, void* out) {
  for (const auto& a : ALERTS) {
    if (!alert_matches(a, lvl, acked) || n--) continue;
    SYS_alrt_qry_type q;
    memset(&q, 0, sizeof q);
    uint8_t* b = reinterpret_cast<uint8_t*>(&q);
    memcpy(b, &a.id, 2);
    strncpy(reinterpret_cast<char*>(b + 2), a.text, 16);
    b[70] = a.lvl;
    b[78] = a.lvl == 0 && !a.acked ? 0x40 : 0;   // the unacknowledged warning inverse
    q.acked = a.acked;
    q.viewed = 1;
    memcpy(out, &q, sizeof q);
    return true;
  }
  return false;
}
void alert_viewed(uint16_t) {}
const cdp_fld_3d_alrt_src DEMO_ALERTS = {alert_cnt, alert_get, alert_viewed};

const placed<cdp_fld_3d_alrt_desc> ALRT = {{CDP_FLD_3D_ALRT, 180, 120, 1, 0, 0}, at(10, 10)};
const placed<cdp_fld_3d_clock_desc> CLOCK = {{CDP_FLD_3D_CLOCK, 220, 20, 120, 24, 0, 0}, at(220, 30)};
const placed<cdp_fld_3d_tas_desc> TAS = {{CDP_FLD_3D_TAS, 0, 220, 80, 120, 24}, at(220, 90)};

void run_3d(cdp_ctx* ctx, bool valid) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_DRAW;
  static cdp_fld_3d_alrt_state alrt;
  alrt = {0, 16, 0};
  cdp_fld_3d_clock_state clock = {static_cast<uint8_t>(valid), 13 * 3600 + 5 * 60 + 9};
  cdp_fld_3d_tas_state tas = {static_cast<uint8_t>(valid), 0, 51.4f};
  cdp_fld_3d_alrt_set_src(&DEMO_ALERTS);
  cdp_fld_utl_call_fld(ctx, &m, &ALRT, &alrt);
  cdp_fld_utl_call_fld(ctx, &m, &CLOCK, &clock);
  cdp_fld_utl_call_fld(ctx, &m, &TAS, &tas);
}

// ---- the flight scene ----

constexpr uint32_t WHITE = 0xffffffffu, BLACK_ISH = 0x80000000u, GREEN = 0xff00ff00u, CYAN = 0xff00ffffu;
constexpr double DEG_PER_BAM = 8.381903e-8;
int32_t bam(double deg) { return static_cast<int32_t>(deg / DEG_PER_BAM); }

const placed<cdp_fld_3d_att_desc> ATT = {{CDP_FLD_3D_ATT, DEMO_FLT_W, DEMO_FLT_H}, at(400, 200)};
const placed<cdp_fld_3d_ias_desc> IAS = {
    {CDP_FLD_3D_IAS, 80, 300, BLACK_ISH, WHITE, 1, WHITE, WHITE, 12, 8, WHITE, {}, 20.0f}, at(140, 50)};
const placed<cdp_fld_3d_alt_desc> ALT = {
    {CDP_FLD_3D_ALT, 90, 300, BLACK_ISH, WHITE, 1, WHITE, WHITE, 12, 8, WHITE, {}, 9.9e24f}, at(600, 50)};
const placed<cdp_fld_3d_vsi_desc> VSI = {
    {CDP_FLD_3D_VSI, 40, 300, BLACK_ISH, WHITE, 3.0f, WHITE, 10.0f, 0, WHITE, 15.0f, 4, 0}, at(700, 50)};
const placed<cdp_fld_3d_hsi_desc> HSI = {{CDP_FLD_3D_HSI, 110}, at(400, 470)};
const placed<cdp_fld_3d_tilt_desc> TILT = {{CDP_FLD_3D_TILT, 60, 70}, at(680, 500)};
const placed<cdp_fld_3d_dev_desc> DEV = {{CDP_FLD_3D_DEV, 1, {}, 160, 14, 0xff000000u, WHITE}, at(320, 330)};
const placed<cdp_fld_3d_annun_desc> ANNUN = {{CDP_FLD_3D_ANNUN, 200, 24, 5}, at(300, 8)};
const placed<cdp_fld_3d_hdg_desc> HDG = {{CDP_FLD_3D_HDG, CYAN, 4, 18, 0.5f, 0}, at(400, 345)};
const placed<cdp_fld_3d_num_desc> NUM = {{CDP_FLD_3D_NUM, WHITE, 2, 14, 0.5f, 0.5f}, at(160, 380)};
const placed<cdp_fld_3d_xpdr_desc> XPDR = {{CDP_FLD_3D_XPDR, 0xff000000u, GREEN, 4, 18, 150, 0}, at(20, 560)};

struct flight_scene {
  cdp_fld_3d_att_rec att;
  cdp_fld_3d_ias_state ias;
  cdp_fld_3d_alt_state alt;
  cdp_fld_3d_vsi_state vsi;
  cdp_fld_3d_hsi_rec hsi;
  cdp_fld_3d_hsi_tilt_rec tilt;
  cdp_fld_3d_dev_state dev;
  cdp_fld_3d_annun_state annun;
  cdp_fld_3d_hdg_state hdg;
  float num;
  cdp_fld_3d_xpdr_state xpdr;
};
flight_scene g_flight;
uint8_t g_flight_inputs = DEMO_FLT_VALID;

// The page's records; open makes the fields' work records, the inputs are set before each draw.
void set_up_flight(flight_scene& f) {
  memset(&f, 0, sizeof f);
  f.hsi.brg[0].brg = f.hsi.brg[1].brg = -1.0f;
  f.hsi.txt_src = 2889;
  memcpy(f.hsi.scale_txt, "2.00", 4);
  f.tilt.crs_shown = 1;
  memcpy(f.tilt.scale_txt, "2.00", 4);
  f.annun = {0xff000000u, GREEN, {}, 16, 0, 0, 0, nullptr};
  memcpy(f.annun.text, "AP  HDG  ALT", 12);
}

void set_inputs(flight_scene& f, uint8_t inputs) {
  const bool ok = inputs != DEMO_FLT_INVALID;
  const uint8_t v = ok ? 1 : 0;
  // An aligning attitude system gives no attitude yet; the other inputs stay valid.
  const bool aligning = inputs == DEMO_FLT_ALIGNING;
  f.att.ahrs_aligning = aligning;
  f.att.pitch_valid = f.att.roll_valid = f.att.slip_valid = ok && !aligning;
  f.att.pitch = bam(5);
  f.att.roll = bam(-15);
  f.att.slip = bam(2);
  f.att.bank_arc_on = 1;
  f.att.bank_arc_lim = bam(25);
  f.att.fd_on = v;
  f.att.fd_pitch_cmd = bam(3);
  f.att.fd_roll_cmd = bam(-10);
  f.ias.ias_valid = f.ias.alt_valid = f.ias.mach_valid = f.ias.tas_valid = v;
  f.ias.ias = ok ? 121.0f : 0.0f;
  f.ias.trend = 1.5f;
  f.ias.range = 60;
  f.ias.press_alt = 1676;
  f.ias.mach = 0.19f;
  f.ias.tas = 65;
  f.alt.valid = v;
  f.alt.alt_ft = 5520;
  f.alt.range = 600;
  f.alt.sel_ft = 9.9e24f;
  f.alt.trend = 8;
  f.alt.radar_alt = 5000;
  f.vsi.valid = v;
  f.vsi.vs = 500;
  f.hsi.hdg_valid = v;
  f.hsi.heading = 100;
  f.hsi.course = 90;
  f.hsi.sel_hdg = 120;
  f.hsi.cdi_shown = 1;
  f.hsi.deviation = 0.5f;
  f.hsi.turn_rate = 1.5f;
  f.tilt.hdg_valid = v;
  f.tilt.heading = 100;
  f.tilt.course = 90;
  f.tilt.sel_hdg = 120;
  f.dev = {0, 0, static_cast<uint8_t>(!ok), v, CDP_DEV_TXT_NONE, GREEN, 1.0f, 0.4f, 0};
  f.hdg = {0, {}, 100};
  f.num = ok ? 123.4f : __builtin_nanf("");
}

void run_flight(cdp_ctx* ctx, uint16_t op) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  flight_scene& f = g_flight;
  cdp_fld_utl_call_fld(ctx, &m, &ATT, &f.att);
  cdp_fld_utl_call_fld(ctx, &m, &IAS, &f.ias);
  cdp_fld_utl_call_fld(ctx, &m, &ALT, &f.alt);
  cdp_fld_utl_call_fld(ctx, &m, &VSI, &f.vsi);
  cdp_fld_utl_call_fld(ctx, &m, &HSI, &f.hsi);
  cdp_fld_utl_call_fld(ctx, &m, &TILT, &f.tilt);
  cdp_fld_utl_call_fld(ctx, &m, &DEV, &f.dev);
  cdp_fld_utl_call_fld(ctx, &m, &ANNUN, &f.annun);
  cdp_fld_utl_call_fld(ctx, &m, &HDG, &f.hdg);
  cdp_fld_utl_call_fld(ctx, &m, &NUM, &f.num);
  cdp_fld_utl_call_fld(ctx, &m, &XPDR, &f.xpdr);
}

bool g_3d_valid = true;

// The display's field types, the gauges' and the 3D fields' in one table.
constexpr uint32_t TYPE_ROWS_MAX = 512;
void append_rows(cdp_fld_type_row* rows, uint32_t* n, const cdp_fld_type_row* from, uint32_t cnt) {
  for (uint32_t i = 0; i < cnt && *n < TYPE_ROWS_MAX; ++i) rows[(*n)++] = from[i];
}

}  // namespace

extern "C" void demo_flds_build_types(void) {
  // The fields' colour codes through the display's palette, as the display applications map them.
  gdi_clr_init_index_map();
  for (uint32_t i = 0; i < 32; ++i) cdp_clr_pal[i] = i < GDI_CLR_BLTIN ? gdi_clr_index_map[i] : static_cast<uint16_t>(i);
  // A plain array, not a container: the task library exports nothing of the C++ library's.
  static cdp_fld_type_row rows[TYPE_ROWS_MAX];
  static uint32_t n = 0;
  if (n == 0) {
    append_rows(rows, &n, cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    append_rows(rows, &n, cdp_utl_gauge_type_rows, cdp_utl_gauge_type_row_cnt);
    append_rows(rows, &n, cdp_fld_3d_type_rows, cdp_fld_3d_type_row_cnt);
  }
  cdp_fld_type_build(rows, n);
}

extern "C" void demo_flds_open_gauges(cdp_ctx* ctx) {
  set_up_gauges(g_gauges);
  run_gauges(ctx, CDP_FLD_EV_OPEN);
}

extern "C" void demo_flds_draw_gauges(cdp_ctx* ctx) { run_gauges(ctx, CDP_FLD_EV_DRAW); }

extern "C" void demo_flds_draw_3d(cdp_ctx* ctx, bool valid) { run_3d(ctx, valid); }

extern "C" void demo_flds_open_flight(cdp_ctx* ctx, uint8_t inputs) {
  set_up_flight(g_flight);
  set_inputs(g_flight, inputs);
  run_flight(ctx, CDP_FLD_EV_OPEN);
}

extern "C" void demo_flds_draw_flight(cdp_ctx* ctx, uint8_t inputs) {
  set_inputs(g_flight, inputs);
  run_flight(ctx, CDP_FLD_EV_DRAW);
}

// ---- the pages ----

// The kernel window's pixels with y downwards, as the fields are laid out: the pages' pixel
// ortho (top = height, bottom = 0), which the device's projection turns over.
static void lay_out_y_down(float w, float h) {
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  gdi_usr_ortho(h, 1, 0, -1, w, 0);   // top, far, left, near, right, bottom
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
}

enum : uint16_t { KEY_CLOSE = 2, KEY_TOGGLE = 8 };
constexpr uint32_t BKGD_CODE = 12;   // dark grey

// A page's keys: the close key closes it, the toggle key flips *toggle; true when the page stays
// and is to be drawn again (every key but the close key).
static bool page_key(cdp_ctx* ctx, bool* toggle) {
  if (ctx->msg->op != CDP_OP_KEY) return false;
  const uint16_t code = static_cast<uint16_t>(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (code == KEY_CLOSE) {
    cdp_main_goto_page(ctx, 1, nullptr, 0);
    return false;
  }
  if (code == KEY_TOGGLE && toggle) *toggle = !*toggle;
  return true;
}

static void draw_gauge_page(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_cnvs_utl_sel_page(ctx, p);
  memset(p->bitmap, cdp_clr_pal[BKGD_CODE], cdp_mem_bm_size(p->w, p->h));
  demo_flds_draw_gauges(ctx);
  ctx->cnvs.dirty = 1;
}

// The gauge page: open, update and draw draw it, and so does any key but the close key (the
// flashing parts follow the display's flash phase at each draw).
extern "C" void demo_gauge_page(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      demo_flds_build_types();
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, DEMO_FLD_W, DEMO_FLD_H, CDP_WND_OWN_BM);
      cdp_main_set_page_tick(ctx, p, 0);
      cdp_cnvs_utl_sel_page(ctx, p);
      demo_flds_open_gauges(ctx);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      draw_gauge_page(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      if (page_key(ctx, nullptr)) draw_gauge_page(ctx, p);
      break;
  }
}

static void draw_3d_page(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_cnvs_utl_sel_page(ctx, p);
  lay_out_y_down(DEMO_3D_W, DEMO_3D_H);
  gdi_usr_clear_color(0.125f, 0.125f, 0.125f, 1);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  demo_flds_draw_3d(ctx, g_3d_valid);
  ctx->cnvs.dirty = 1;
}

// The 3D page: key 8 toggles its inputs between valid and invalid.
extern "C" void demo_3d_page(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      demo_flds_build_types();
      g_3d_valid = true;
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, DEMO_3D_W, DEMO_3D_H, CDP_WND_KRNL);
      cdp_main_set_page_tick(ctx, p, 0);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      draw_3d_page(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      if (page_key(ctx, &g_3d_valid)) draw_3d_page(ctx, p);
      break;
  }
}

static void draw_flight_page(cdp_ctx* ctx, cdp_page_inst* p) {
  cdp_cnvs_utl_sel_page(ctx, p);
  lay_out_y_down(DEMO_FLT_W, DEMO_FLT_H);
  gdi_usr_clear_color(0, 0, 0, 1);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  demo_flds_draw_flight(ctx, g_flight_inputs);
  ctx->cnvs.dirty = 1;
}

// The flight page: key 8 steps its inputs from valid to invalid to aligning and back.
extern "C" void demo_flight_page(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      demo_flds_build_types();
      g_flight_inputs = DEMO_FLT_VALID;
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, DEMO_FLT_W, DEMO_FLT_H, CDP_WND_KRNL);
      cdp_main_set_page_tick(ctx, p, 0);
      cdp_cnvs_utl_sel_page(ctx, p);
      demo_flds_open_flight(ctx, g_flight_inputs);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      draw_flight_page(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: {
      bool step = false;
      if (page_key(ctx, &step)) {
        if (step) g_flight_inputs = static_cast<uint8_t>((g_flight_inputs + 1) % DEMO_FLT_INPUT_SETS);
        draw_flight_page(ctx, p);
      }
      break;
    }
  }
}
