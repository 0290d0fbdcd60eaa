// The King Air C90 engine page of airframe 0x1C: ITT, torque, propeller, turbine, fuel-flow, oil
// pressure and oil temperature dials for each engine, each engine on its own PT6A engine model.
// Every update reads the 14 value slots afresh and rounds them, lays all dials out again when
// the layout changes, switches an engine's ITT dial between its running and starting records as
// the engine state changes, delays the exceedance colours and, in the full layout, draws the
// propeller synchroniser's chevrons, which drift with the speed difference of the propellers.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_eis_page.h"
#include "cdp_eis_t_gauge.h"
#include "cdp_engn_cnfg.h"
#include "cdp_engn_cnvs.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_cmn.h"
#include "cdp_pg_eis_raytheon_c90_page.h"
#include "engdisp_t.h"
#include "engdisp_t_pages.h"
#include "eis_pg_layout.h"
#include "gdi_draw_util.h"
#include "gdi_usr.h"
#include "sys_usr.h"

namespace {

enum : uint32_t {
  REC_TRQ = 0, REC_ITT_RUN = 1, REC_ITT_START = 2, REC_PROP = 3, REC_TURB = 4, REC_FF = 5, REC_OT = 6, REC_OP = 7,
  SYS_MODE_CNFG = 2,
  FIXED_KIND = 4,
  NO_MARK = 0xFF,
};
enum : uint16_t { OP_FOCUS_IN = 0x8016, OP_FOCUS_OUT = 0x8017 };

constexpr float INVALID = CDP_PT6A_INVALID;
constexpr uint32_t BG = 0xFF202020u, WHITE = 0xFFFFFFFFu, RED = 0xFFFF0000u;
constexpr float RATED_HP = 550, NP_MIN = 2000;
constexpr int16_t PAGE_W = 279, PAGE_H = 742;
constexpr float SIDE = 117;
constexpr float FULL_X[C90_ENGINES] = {10, 149}, NARROW_X[C90_ENGINES] = {5, 79};
// The synchroniser: its box, the chevrons' spacing and the largest difference it shows.
constexpr int32_t SYNC_X = 114, SYNC_Y = 226, SYNC_W = 50, SYNC_H = 14;
constexpr float SYNC_SPACING = 25, SYNC_MAX_D = 50, SYNC_PX = 6, SYNC_WRAP = 12, SYNC_LEAN = 8;

constexpr float STEPS[C90_SLOTS] = {6.77909f, 6.77909f, 1, 1, 10, 10, 0.1f, 0.1f, 0.00016f, 0.00016f, 1, 1,
                                    6894.7593f, 6894.7593f};

// A red limit mark: the record value it stands at and its side (1 above the value, 0 below).
struct red_cfg {
  int8_t val;
  uint8_t above;
};

// An instrument: texts, record, slot of the left engine, readout format, red marks, full box
// top with tick step, label step and divisor, narrow box top, and its delayed band (from, to,
// ms; none when ms is 0).
struct dial_cfg {
  const char *label, *unit;
  uint32_t rec, slot;
  uint16_t fmt;
  red_cfg red[2];
  float full_y, tick, lbl, div, narrow_y;
  int32_t from, to, ms;
};
constexpr dial_cfg DIALS[C90_KINDS] = {
    {"ITT", "\x91" "C", REC_ITT_RUN, C90_S_ITT, 14, {{1, 1}, {-1, 0}}, 15, 50, 200, 100, 13, 1, 2, 2000},
    {"TORQUE", "FT-LB", REC_TRQ, C90_S_TRQ, 33, {{1, 1}, {-1, 0}}, 118, 135.58173f, 677.9086f, 100, 110, 1, 2, 2000},
    {"PROP", "RPM", REC_PROP, C90_S_NP, 5, {{2, 1}, {-1, 0}}, 221, 100, 500, 100, 207, 2, 3, 5000},
    {"TURB", "% RPM", REC_TURB, C90_S_NG, 10, {{1, 1}, {-1, 0}}, 324, 5, 20, 1, 304, 1, 2, 2000},
    {"FFLOW", "PPH", REC_FF, C90_S_FF, 25, {{-1, 0}, {-1, 0}}, 427, 0.0031339945f, 0.015669972f, 100, 401, 0, 0, 0},
    {"OIL", "PSI", REC_OP, C90_S_OP, 11, {{0, 0}, {2, 1}}, 530, 68947.59f, 344737.97f, 1, 498, 0, 0, 0},
    {"OIL", "\x91" "C", REC_OT, C90_S_OT, 14, {{1, 1}, {-1, 0}}, 633, 5, 20, 1, 595, 0, 0, 0},
};

c90_data* data_of(const cdp_page_inst* p) {
  auto* d = p ? static_cast<c90_data*>(p->data) : nullptr;
  return d && d->mark == C90_MARK ? d : nullptr;
}

float valid_or_inv(float v) { return cdp_pt6a_valid(v) ? v : INVALID; }

cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  if (!cdp_engn_gauge_get(n, &g)) g.scale.count = 0;
  return g.scale;
}

const cdp_gauge_val_src* src_of(c90_data* d, uint32_t slot) {
  return reinterpret_cast<const cdp_gauge_val_src*>(&d->slot[slot]);
}

uint32_t kind_of(uint32_t dial) { return dial / 2; }
uint32_t engine_of(uint32_t dial) { return dial % 2; }
uint32_t dial_of(uint32_t kind, uint32_t engine) { return 2 * kind + engine; }

// ---- dials ----

// Two pixels' worth of the dial's scale at its arc; none for a dial without an arc or a width.
float two_pixels(const cdp_gauge_dial& g) {
  const float px = (g.end - g.start) * 3.14159265f * g.w / 360;
  return px > 0 && std::isfinite(px) ? 2 * (g.max - g.min) / px : 0;
}

void red_mark(const c90_data* d, cdp_gauge_dial& g, float value, bool above, uint32_t slot) {
  if (slot > CDP_GAUGE_LAST_MARK || !cdp_pt6a_valid(value)) return;
  const float v = above ? value + two_pixels(g) : value - two_pixels(g);
  const cdp_gauge_mark_item it = {v, d->narrow ? -0.26f : -0.2f, ""};
  cdp_gauge_dial_add_arcs(&it, 1, slot, &g);
  g.marks[slot].clr = RED;
  g.marks[slot].width = d->narrow ? 5.0f : 4.0f;
  if (slot >= g.mark_cnt) g.mark_cnt = static_cast<uint8_t>(slot + 1);
}

// A red fixed pointer at the page's copy of a record value.
void fixed_pointer(cdp_gauge_dial& g, const float* value) {
  cdp_gauge_dial_set_lbl(0, FIXED_KIND, value, &g);
  g.ndls[0].ndl.len = 10;
  g.ndls[0].ndl.fill = g.ndls[0].ndl.outline = RED;
}

void lay_dial(c90_data* d, uint32_t i) {
  const uint32_t k = kind_of(i), e = engine_of(i);
  const dial_cfg& c = DIALS[k];
  const uint32_t rec = d->dial_rec[i];
  const cdp_gauge_scale s = record(rec);
  const float y = d->narrow ? c.narrow_y : c.full_y, x = d->narrow ? NARROW_X[e] : FULL_X[e];
  cdp_gauge_dial& g = d->dial[i];
  cdp_gauge_dial_init(&g, c.label, &s, x, y, SIDE, SIDE);
  cdp_engn_range ro{};
  if (cdp_engn_readout_get(rec, &ro) && ro.valid) cdp_gauge_dial_set_pt(ro.min, ro.max, &g);
  if (d->narrow)
    cdp_gauge_dial_set_arc(&g, 170, 275);
  else
    cdp_gauge_dial_set_arc(&g, 150, 360);
  cdp_gauge_dial_calc_marks(&s, &g);
  g.rdout_fmt.kind = c.fmt;
  // The fuel flow, the oil pressure and the temperatures print their number alone, in the unit
  // their unit text (or the narrow layout's title) names, whatever units the settings hold: with
  // the format's own unit symbol the unit stood twice.
  if (k == C90_K_FF) cdp_gauge_rdout_in_unit(&g.rdout_fmt, c.fmt, CDP_UNIT_LB_HR);
  if (k == C90_K_OP) cdp_gauge_rdout_in_unit(&g.rdout_fmt, c.fmt, CDP_UNIT_PSI);
  if (k == C90_K_ITT || k == C90_K_OT) cdp_gauge_rdout_in_unit(&g.rdout_fmt, c.fmt, CDP_UNIT_DEG_C);
  cdp_gauge_dial_bind_val(src_of(d, c.slot + e), 1, &g);
  const float cx = g.main.cx, cy = g.main.cy;
  // The narrow layout's row titles name each pair of dials; a label of its own would stand on the
  // readout, which ends 7 pixels right of the hub, and on the arc of the dial beside it.
  cdp_gauge_set_txt(&g.lbls[0], cx, cy - 8, 0.5f, 0.5f, 9);
  cdp_gauge_copy_text(g.lbls[0].text, CDP_GAUGE_LBL_CHARS + 1, d->narrow ? "" : c.label);
  cdp_gauge_set_txt(&g.lbls[1], cx, cy + 6, 0.5f, 0.5f, 9);
  cdp_gauge_copy_text(g.lbls[1].text, CDP_GAUGE_LBL_CHARS + 1, d->narrow ? "" : c.unit);
  g.rdout.size = 13;
  g.mark_cnt = 0;
  if (d->narrow) {
    // Right-aligned, so that the left engine's readout stays clear of the right engine's arc and the
    // right engine's inside the strip.
    g.rdout.x = x + SIDE / 2 + 7, g.rdout.y = cy - 6, g.rdout.fx = 1.0f, g.rdout.fy = 0.0f;
    g.inv_x = x, g.inv_y = y, g.inv_w = 0.55f * SIDE, g.inv_h = 0.59f * SIDE;
    cdp_gauge_dial_add_end_arcs(&g);
  } else {
    g.rdout.x = x + SIDE + 3, g.rdout.y = cy + 10;
    g.inv_x = x, g.inv_y = y, g.inv_w = SIDE, g.inv_h = 0.74f * SIDE;
    cdp_gauge_draw_ticks(c.tick, 0, -0.15f, &g);
    cdp_gauge_draw_scale_lbls(c.lbl, "%.0f", 1 / c.div, -0.17f, 7, &g);
  }
  if (k == C90_K_TRQ) d->trq_mark_slot[e] = NO_MARK;
  for (const red_cfg& r : c.red) {
    if (r.val < 0 || !s.count) continue;
    const int32_t slot = cdp_gauge_dial_next_slot(&g);
    if (slot < 0) break;
    if (k == C90_K_TRQ) d->trq_mark_slot[e] = static_cast<uint8_t>(slot);
    red_mark(d, g, s.val[r.val], r.above != 0, static_cast<uint32_t>(slot));
  }
  if (k == C90_K_OP && d->op_fixed != 0) fixed_pointer(g, &d->op_fixed);
  if (k == C90_K_ITT && rec == REC_ITT_START) fixed_pointer(g, &d->itt_fixed);
}

void track(c90_data* d, uint32_t i) {
  const dial_cfg& c = DIALS[kind_of(i)];
  d->dly[i] = {};
  if (c.ms == 0) return;
  cdp_gauge_dial& g = d->dial[i];
  const bool starting = kind_of(i) == C90_K_ITT && d->dial_rec[i] == REC_ITT_START;
  eis_band_dly_init(&d->dly[i], g.rngs, &g.zone, starting ? 2 : c.from, starting ? 3 : c.to, c.ms);
}

void lay_all(c90_data* d) {
  for (uint32_t i = 0; i < C90_DIALS; ++i) {
    lay_dial(d, i);
    track(d, i);
  }
}

// ---- the update ----

void read_values(c90_data* d) {
  cdp_engn_item* s = d->slot;
  for (uint32_t e = 0; e < C90_ENGINES; ++e) {
    const cdp_pt6a_eng& m = d->eng[e];
    s[C90_S_TRQ + e].raw = m.trq;
    s[C90_S_ITT + e].raw = m.itt;
    s[C90_S_NP + e].raw = m.np;
    s[C90_S_NG + e].raw = m.ng;
    s[C90_S_FF + e].raw = m.fflow;
    s[C90_S_OT + e].raw = m.oil_temp;
    s[C90_S_OP + e].raw = m.oil_pres;
  }
  for (uint32_t n = 0; n < C90_SLOTS; ++n) s[n].raw = valid_or_inv(s[n].raw);
  cdp_gauge_round_vals(s, C90_SLOTS);
}

// The middle of each dial's scale, but the turbine speeds stay live.
void preview(c90_data* d) {
  for (uint32_t i = 0; i < C90_DIALS; ++i) {
    if (kind_of(i) == C90_K_TURB) continue;
    cdp_engn_item& s = d->slot[DIALS[kind_of(i)].slot + engine_of(i)];
    s.raw = s.shown = (d->dial[i].min + d->dial[i].max) / 2;
  }
}

void colours_and_limits(c90_data* d) {
  const uint8_t want = eis_pg_layout_narrow_now(d->wnd_w) ? 1 : 0;
  const bool relaid = want != d->narrow;
  if (relaid) {
    d->narrow = want;
    lay_all(d);
  }
  const cdp_gauge_scale trq = record(REC_TRQ);
  for (uint32_t e = 0; e < C90_ENGINES; ++e)
    if (trq.count > 1 && d->trq_mark_slot[e] != NO_MARK)
      red_mark(d, d->dial[dial_of(C90_K_TRQ, e)], trq.val[1], true, d->trq_mark_slot[e]);
  for (uint32_t e = 0; e < C90_ENGINES; ++e) {
    const uint8_t state = d->eng[e].state;
    if (state == d->state_applied[e] && !relaid) continue;
    const uint32_t i = dial_of(C90_K_ITT, e);
    d->dial_rec[i] = state == CDP_PT6A_RUNNING ? REC_ITT_RUN : REC_ITT_START;
    lay_dial(d, i);
    track(d, i);
    d->state_applied[e] = state;
  }
  for (uint32_t k : {C90_K_ITT, C90_K_TRQ, C90_K_PROP, C90_K_TURB})
    for (uint32_t e = 0; e < C90_ENGINES; ++e) {
      const uint32_t i = dial_of(k, e);
      eis_band_dly_updt(&d->dly[i], d->slot[DIALS[k].slot + e].shown);
    }
}

void update(c90_data* d) {
  for (cdp_pt6a_eng& e : d->eng) cdp_pt6a_eng_updt(&e);
  read_values(d);
  if (SYS_get_mode() == SYS_MODE_CNFG && d->preview) preview(d);
  colours_and_limits(d);
}

// ---- drawing ----

void text(float x, float y, float h, float fy, const char* t) {
  const gdi_text_plc plc = {x, y, 2, h, BG, WHITE, 0.5f, fy, 0};
  gdi_draw_text(&plc, t);
}

void frame(const c90_data* d) {
  if (!d->narrow) {
    gdi_draw_line(279, 0, 279, 742, 1, WHITE);
    text(69, 98, 7, 1, "X100");
    text(208, 98, 7, 1, "X100");
    return;
  }
  gdi_draw_line(151, 0, 151, 686, 1, WHITE);
  static const char* const TITLES[C90_KINDS] = {"ITT \x91" "C",   "TORQUE FT-LB", "PROP RPM", "TURBINE % RPM",
                                                "FUEL FLOW PPH", "OIL PSI",      "OIL \x91" "C"};
  for (uint32_t k = 0; k < C90_KINDS; ++k) text(74, 96 + 97.0f * static_cast<float>(k), 9, 0.5f, TITLES[k]);
}

// The four chevrons, each leaning with the speed difference, in the synchroniser's box.
void sync_chevrons(c90_data* d) {
  float dd = 0;
  if (!cdp_pg_eis_c90_sync_step(d->slot[C90_S_NP].raw, d->slot[C90_S_NP + 1].raw, &d->sync_phase, &dd)) return;
  gdi_pvg_scissor(SYNC_X, SYNC_Y, SYNC_W, SYNC_H);
  gdi_usr_enable(GDI_SCISSOR_TEST);
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_line_width(1.5f);
  gdi_usr_color_u32(WHITE);
  const float lean = SYNC_LEAN * dd / SYNC_MAX_D;
  for (int k = 0; k < 4; ++k) {
    const float x = d->sync_phase + static_cast<float>(SYNC_X) + SYNC_SPACING * static_cast<float>(k), e = x - lean;
    gdi_usr_begin(GDI_PRIM_LINE_LOOP);
    gdi_usr_vertex3f(x - 8, 233, 0);
    gdi_usr_vertex3f(e, 226, 0);
    gdi_usr_vertex3f(x + 8, 233, 0);
    gdi_usr_vertex3f(e, 240, 0);
    gdi_usr_end();
  }
  gdi_usr_line_width(1);
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_disable(GDI_CAP_BLEND);
  gdi_usr_disable(GDI_SCISSOR_TEST);
}

void background(cdp_ctx* ctx) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_engn_fill f = {BG};
  const cdp_cnvs_cmd cmds[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &f}};
  const cdp_cnvs_cmd_list bg = {cmds, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
}

void build_lists(c90_data* d) {
  d->a = {};
  d->b = {};
  uint8_t n = 0;
  for (uint32_t k : {C90_K_TRQ, C90_K_ITT, C90_K_PROP, C90_K_TURB})
    for (uint32_t e = 0; e < C90_ENGINES; ++e) cdp_engn_list_add(&d->a, CDP_ENGN_K_DIAL, &d->dial[dial_of(k, e)], n++);
  n = 0;
  for (uint32_t k : {C90_K_FF, C90_K_OP, C90_K_OT})
    for (uint32_t e = 0; e < C90_ENGINES; ++e) cdp_engn_list_add(&d->b, CDP_ENGN_K_DIAL, &d->dial[dial_of(k, e)], n++);
}

void draw_lists(cdp_ctx* ctx, c90_data* d) {
  cdp_engn_list_run(ctx, &d->a, d->vis_a, C90_LIST_A);
  cdp_engn_list_run(ctx, &d->b, d->vis_b, C90_LIST_B);
}

void draw(cdp_ctx* ctx, c90_data* d) {
  background(ctx);
  frame(d);
  draw_lists(ctx, d);
  if (!d->narrow) sync_chevrons(d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- messages ----

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<c90_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(c90_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->mark = C90_MARK;
  d->wnd_w = ctx->page_w;
  // The page draws in 279 x 742, but in the small display's engine window (210 x 686), which shows
  // the narrow layout, in the window's own size: a larger page was shrunk into it.
  const bool small_wnd = ctx->page_w > 0 && ctx->page_w < EIS_PG_FULL_W;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, small_wnd ? ctx->page_w : PAGE_W, small_wnd ? ctx->page_h : PAGE_H,
                            CDP_WND_CMP);
  static const uint32_t NO_FIELDS = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, &NO_FIELDS);
  p->fld_sel = 0xFF;
  for (uint32_t e = 0; e < C90_ENGINES; ++e) {
    cdp_pt6a_eng& m = d->eng[e];
    m.eng_sel = static_cast<uint8_t>(e + 1);
    m.rated_hp_a = m.rated_hp_b = RATED_HP;
    m.np_min = NP_MIN;
    cdp_pt6a_eng_init(&m);
    d->state_applied[e] = CDP_PT6A_RUNNING;
  }
  for (uint32_t n = 0; n < C90_SLOTS; ++n) d->slot[n] = {STEPS[n], INVALID, INVALID};
  const cdp_gauge_scale op = record(REC_OP), itt = record(REC_ITT_START);
  d->op_fixed = op.count ? op.val[9] : 0;
  d->itt_fixed = itt.count ? itt.val[3] : INVALID;
  for (uint32_t i = 0; i < C90_DIALS; ++i) d->dial_rec[i] = DIALS[kind_of(i)].rec;
  memset(d->vis_a, CDP_EIS_VIS_ON, sizeof d->vis_a);
  memset(d->vis_b, CDP_EIS_VIS_ON, sizeof d->vis_b);
  lay_all(d);
  build_lists(d);
  ctx->cur = p;
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" bool cdp_pg_eis_c90_sync_step(float left, float right, float* phase, float* d) {
  if (!phase || !cdp_pt6a_valid(left) || !cdp_pt6a_valid(right)) return false;
  const float diff = std::fmax(-SYNC_MAX_D, std::fmin(SYNC_MAX_D, right - left));
  *phase += diff / SYNC_MAX_D * SYNC_PX;
  if (*phase >= SYNC_WRAP)
    *phase -= SYNC_SPACING;
  else if (*phase < -SYNC_WRAP)
    *phase += SYNC_SPACING;
  if (d) *d = diff;
  return true;
}

extern "C" c90_data* cdp_pg_eis_c90_data(const cdp_page_inst* page) { return data_of(page); }

extern "C" void cdp_pg_eis_raytheon_c90_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  c90_data* d = data_of(p);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      update(d);
      draw(ctx, d);
      break;
    case OP_FOCUS_IN:
    case OP_FOCUS_OUT:
      draw_lists(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_EIS_OP_TEST_ON: d->preview = 1; break;
    case CDP_EIS_OP_TEST_OFF: d->preview = 0; break;
    case CDP_EIS_OP_VIEW: cdp_main_send_op_first(ctx, p, CDP_OP_DRAW); break;
    default: break;
  }
}
