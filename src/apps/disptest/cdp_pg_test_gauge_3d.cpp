// The 3D GAUGES page: 22 gauges of the engine pages' kinds at fixed places, drawn with the drawing
// interface straight into the display window, all bound to one value v that the knob turns (the
// time boxes to t, v's whole seconds in milliseconds). Gauges n and n + 1 (n odd) are set up from
// the same gauge record of the airframe configuration, record (n - 1) / 2; the first of each pair
// of the left three columns also takes its pointer point or origin from the readout range of
// that record, and a box gauge or time box among them the label "LBL".
#include <climits>
#include <cmath>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnfg.h"
#include "cdp_gauge_engn.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "gdi_draw_util.h"
#include "gdi_pvg.h"
#include "iop_arfrm_cnfg.h"
#include "utl_bytes.h"

namespace {

// Builds 22 gauges once when the page opens and afterwards changes only the values they show. The
// handler sends the open message to open, which zeroes the page data, loads the configuration,
// runs build and sets the value to 0. Each builder initialises one gauge from its record, binds it
// to the shared pair or time and adds it to the list, except the two value boxes, which are
// written and drawn by hand. Draw and update messages clear the window and run the list, blink
// messages run it without clearing, and knob messages change the value through set_v.
enum : uint16_t { KEY_KNOB = 60 };
enum : uint32_t { UPDT_MS = 100, CLEAR_MASK = 0x4100, FLAG_SHOWN = 3, LIN_SLOTS_LEFT = 49, LIN_SLOTS_FULL = 50 };
enum : uint8_t { FLAG_HEAD = 0 };
constexpr float CLEAR_GREY = 0.125f;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
const char HEADING[] = "CDP GAUGE 3D TEST PAGE";
const char LBL[] = "LBL";

struct box {
  float x, y, w, h;
};

// Both halves come from the same record index. The readout's min and max serve here mostly as a
// pair of coordinates, not as a range.
struct rec {
  cdp_engn_gauge g;
  cdp_engn_range rdout;
};

// The record of gauge n (1 to 22), and whether n takes its point from the configuration.
rec record_of(uint32_t n) {
  // Zeroed first, so rdout.valid stays false unless the readout call sets it; that call's own
  // result is not looked at.
  rec r{};
  // Without a gauge record the gauge is still built, with a scale of no entries. Integer division
  // pairs the numbers: n = 5 and n = 6 both give record 2.
  if (!cdp_engn_gauge_get((n - 1) / 2, &r.g)) r.g.scale.count = 0;
  cdp_engn_readout_get((n - 1) / 2, &r.rdout);
  return r;
}
enum : uint32_t { LAST_WITH_POINT = 17 };
// Gauges 19 and 21 are odd too, but lie past 17 and so take neither point nor label.
bool takes_point(uint32_t n) { return n % 2 == 1 && n <= LAST_WITH_POINT; }
bool has_point(const rec& r, uint32_t n) { return takes_point(n) && r.rdout.valid; }

void set_lbl(cdp_gauge_txt* t, float x) {
  cdp_gauge_copy_text(t->text, sizeof t->text, LBL);
  t->x = x;
}

// ---- the gauges ----

void add(tst_gauge3d_page_data* d, uint8_t kind, void* g, uint32_t n) {
  // The gauge number goes along as one byte. It is also the index of the gauge's flag byte, as the
  // value boxes' 7 and 8 in run_list show.
  cdp_engn_list_add(&d->list, kind, g, static_cast<uint8_t>(n));
}

void dial(tst_gauge3d_page_data* d, cdp_gauge_dial* g, uint32_t n, const box& b) {
  const rec r = record_of(n);
  cdp_gauge_dial_init(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h);
  if (has_point(r, n)) cdp_gauge_dial_set_pt(r.rdout.min, r.rdout.max, g);
  cdp_gauge_dial_bind_val(&d->pair, 1, g);
  add(d, CDP_ENGN_K_DIAL, g, n);
}

void lin(tst_gauge3d_page_data* d, cdp_gauge_lin* g, uint32_t n, const box& b, uint8_t marks) {
  const rec r = record_of(n);
  cdp_gauge_lin_init(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h, 0);
  cdp_gauge_lin_bind_vals(&d->pair, 1, 1, g);
  cdp_gauge_lin_rst_ndls(g);
  if (has_point(r, n)) cdp_gauge_lin_set_pt(r.rdout.min, r.rdout.max, g);
  // The only difference between the two linear gauges besides place and point: gauge 3 gets 49
  // marks, gauge 4 gets 50.
  g->mark_cnt = marks;
  add(d, CDP_ENGN_K_LIN, g, n);
}

void tri(tst_gauge3d_page_data* d, cdp_gauge_tri* g, uint32_t n, const box& b) {
  const rec r = record_of(n);
  cdp_gauge_box_init_va(g, r.g.title, &r.g.scale, static_cast<double>(b.x), static_cast<double>(b.y),
                        static_cast<double>(b.w), static_cast<double>(b.h));
  if (has_point(r, n)) cdp_gauge_tri_set_pt(r.rdout.min, r.rdout.max, g);
  // Depends on the number alone, so gauge 5 gets its label at x = 20 even when its readout range
  // is not valid.
  if (takes_point(n)) set_lbl(&g->titles[0], b.x + 10);
  cdp_gauge_tri_bind_vals(&d->pair, 1, g);
  add(d, CDP_ENGN_K_BOX, g, n);
}

// Neither bound nor added to the list. set_v must therefore write the value into these boxes, and
// run_list must draw them itself.
void vbox(cdp_gauge_val_box* g, uint32_t n, const box& b, uint8_t variant) {
  const rec r = record_of(n);
  cdp_gauge_val_box_init(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h, variant);
}

void tbox(tst_gauge3d_page_data* d, cdp_gauge_lbl* g, uint32_t n, const box& b) {
  const rec r = record_of(n);
  cdp_gauge_lbl_init(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h);
  // For this kind the readout range goes in as limits, not as a point.
  if (has_point(r, n)) cdp_gauge_lbl_set_lims(r.rdout.min, r.rdout.max, g);
  if (takes_point(n)) set_lbl(&g->titles[0], b.x + 10);
  // Bound to t, the whole seconds in milliseconds, where the other bound gauges use the pair.
  cdp_gauge_lbl_bind_vals(&d->t, 1, g);
  add(d, CDP_ENGN_K_TBOX, g, n);
}

void bar(tst_gauge3d_page_data* d, cdp_gauge_bar* g, uint32_t n, const box& b) {
  const rec r = record_of(n);
  cdp_gauge_bar_init_single(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h);
  if (has_point(r, n)) cdp_gauge_pair_set_pt(r.rdout.min, r.rdout.max, g);
  // The label stands to the right of the bar: for gauge 11 at 300 + 30 + 80 = 410.
  if (takes_point(n)) set_lbl(&g->titles[0], b.x + b.w + 80);
  cdp_gauge_pair_bind_vals(&d->pair, 1, 1, g);
  add(d, CDP_ENGN_K_BAR, g, n);
}

void inset(tst_gauge3d_page_data* d, cdp_gauge_dial_inset* g, uint32_t n, const box& b) {
  const rec r = record_of(n);
  cdp_gauge_dial_init_inset(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h);
  if (has_point(r, n)) cdp_gauge_dial_set_pt2(r.rdout.min, r.rdout.max, g);
  cdp_gauge_dial_bind_val(&d->pair, 1, &g->dial);
  add(d, CDP_ENGN_K_INSET, g, n);
}

void multi(tst_gauge3d_page_data* d, cdp_gauge_multi* g, uint32_t n, const box& b) {
  const rec r = record_of(n);
  cdp_gauge_multi_init(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h, 1);
  if (has_point(r, n)) cdp_gauge_multi_set_orgn(r.rdout.min, r.rdout.max, g);
  cdp_gauge_multi_bind_vals(&d->pair, 1, 1, g);
  add(d, CDP_ENGN_K_MULTI, g, n);
}

void scale(tst_gauge3d_page_data* d, cdp_gauge_scl* g, uint32_t n, const box& b) {
  const rec r = record_of(n);
  cdp_gauge_scale_init(g, r.g.title, &r.g.scale, b.x, b.y, b.w, b.h, 1);
  if (has_point(r, n)) cdp_gauge_scale_set_orgn(r.rdout.min, r.rdout.max, g);
  // The value is bound to the bars inside the scale gauge, so the multi-bar bind call serves here
  // as well.
  cdp_gauge_multi_bind_vals(&d->pair, 1, 1, &g->bars);
  add(d, CDP_ENGN_K_SCALE, g, n);
}

// Needs zeroed page data and a loaded configuration. The numbers given here choose the record, the
// point and the flag byte, so changing one changes all three.
void build(tst_gauge3d_page_data* d) {
  dial(d, &d->dial[0], 1, {10, 10, 100, 100});
  dial(d, &d->dial[1], 2, {10, 140, 100, 100});
  lin(d, &d->lin[0], 3, {10, 300, 150, 20}, LIN_SLOTS_LEFT);
  lin(d, &d->lin[1], 4, {10, 350, 150, 20}, LIN_SLOTS_FULL);
  tri(d, &d->box[0], 5, {10, 425, 150, 15});
  tri(d, &d->box[1], 6, {10, 450, 150, 15});
  vbox(&d->vbox[0], 7, {40, 500, 50, 30}, 0);
  vbox(&d->vbox[1], 8, {40, 575, 50, 30}, 1);
  tbox(d, &d->tbox[0], 9, {300, 350, 150, 15});
  tbox(d, &d->tbox[1], 10, {300, 375, 150, 15});
  bar(d, &d->bar[0], 11, {300, 450, 30, 100});
  bar(d, &d->bar[1], 12, {300, 650, 30, 100});
  inset(d, &d->inset[0], 13, {550, 10, 100, 100});
  inset(d, &d->inset[1], 14, {550, 150, 100, 100});
  multi(d, &d->multi[0], 15, {300, 10, 130, 100});
  multi(d, &d->multi[1], 16, {300, 150, 130, 100});
  scale(d, &d->scale[0], 17, {550, 350, 100, 100});
  scale(d, &d->scale[1], 18, {550, 550, 100, 100});
  const float right_y[4] = {50, 100, 150, 200};
  // Boxes 2 to 5 become gauges 19 to 22, which read records 9, 9, 10 and 10.
  for (uint32_t i = 0; i < 4; ++i) tri(d, &d->box[2 + i], 19 + i, {750, right_y[i], 150, 15});
  // Gauges 21 and 22 get their colour modes after tri has initialised them.
  d->box[4].title_clr_mode = d->box[4].lbl_clr_mode = 2;
  d->box[5].title_clr_mode = d->box[5].lbl_clr_mode = 1;
}

// ---- drawing ----

void heading(const tst_gauge3d_page_data* d) {
  constexpr float X = static_cast<float>(TST_PAGE_W) / 2, Y = static_cast<float>(TST_PAGE_H) - 10;
  const gdi_text_plc plc = {X, Y, 2, 15, 0, WHITE, 0.5f, 1.0f, 0};
  gdi_draw_text_pxl(&plc, d->heading);
}

// The heading and the gauges whose flag byte shows them.
void run_list(cdp_ctx* ctx, tst_gauge3d_page_data* d) {
  // Blink messages come here without a clear before them, so the heading from the last full draw
  // still stands and is not drawn again.
  const bool full = ctx->msg->op == CDP_OP_DRAW || ctx->msg->op == CDP_OP_UPDATE;
  if (full && (d->flags[FLAG_HEAD] & 2)) heading(d);
  cdp_engn_list_run(ctx, &d->list, d->flags, TST_G3D_FLAGS);
  // Flag bytes 7 and 8 belong to the value boxes, by gauge number. The opening value 3 has bit 2
  // set, so both start out shown.
  for (uint32_t i = 0; i < 2; ++i)
    if (d->flags[7 + i] & 2) cdp_gauge_val_box_draw(ctx, &d->vbox[i], ctx->msg);
}

void draw(cdp_ctx* ctx, tst_gauge3d_page_data* d) {
  // The page is selected first, so that the clear and the drawing after it go to its window.
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  gdi_pvg_clear_color(CLEAR_GREY, CLEAR_GREY, CLEAR_GREY, 0);
  gdi_pvg_clear(CLEAR_MASK);
  run_list(ctx, d);
}

// ---- messages ----

tst_gauge3d_page_data* data_of(const cdp_page_inst* p) {
  return p ? static_cast<tst_gauge3d_page_data*>(p->data) : nullptr;
}

// Every change of v must go through here: the pair, the two value boxes and the time each hold a
// copy that would otherwise fall behind.
void set_v(tst_gauge3d_page_data* d, float v) {
  d->v = v;
  d->pair.pos = d->pair.reading = v;
  d->vbox[0].value = d->vbox[1].value = v;
  d->t = cdp_pg_test_gauge_3d_time(v);
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_gauge3d_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_gauge3d_page_data), 0));
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_CMP);
  // Without memory only the gauges are left out; the window, the update period and the first
  // update are still set up.
  if (d) {
    memset(d, 0, sizeof *d);
    // Has to come before build, which reads the records once and does not look at them again.
    if (!iop_arfrm_cnfg) iop_arfrm_cnfg_load_cache();
    cdp_gauge_copy_text(d->heading, sizeof d->heading, HEADING);
    memset(d->flags, FLAG_SHOWN, sizeof d->flags);
    build(d);
    // After build, so that the value boxes receive their 0 after their own initialisation.
    set_v(d, 0);
  }
  cdp_pg_set_updt_period(ctx, p, UPDT_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, tst_gauge3d_page_data* d) {
  if (utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8)) != KEY_KNOB) return;
  // The first data byte is a signed step count: 0xFF is -1 and takes v from 5 to 4. Nothing limits
  // v here, so it can go below zero, and the time is then 0.
  set_v(d, d->v + static_cast<int8_t>(ctx->msg->data[0]));
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

uint32_t cdp_pg_test_gauge_3d_time(float v) {
  // Written as a negated test so that NaN gives 0 as well, along with zero and negative values.
  if (!(v > 0)) return 0;
  // Fractions of a second are dropped before scaling: 2.75 gives 2000. Double keeps the product
  // exact near the 32-bit limit, where a float would round it.
  const double ms = std::trunc(static_cast<double>(v)) * 1000.0;
  // Clamped before the cast, since converting a double too large for the type is undefined.
  // 4294967 seconds still fit; 4294968 give UINT32_MAX.
  return ms >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(ms);
}

void cdp_pg_test_gauge_3d_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  // Handled ahead of the data check below, because the page data is only allocated by open.
  if (ctx->msg->op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  tst_gauge3d_page_data* d = data_of(p);
  if (!d) return;
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      run_list(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      // key marks the message handled itself, and only for the knob; other keys leave the dispatch
      // state as it was.
      key(ctx, d);
      break;
    default:
      break;
  }
}

}  // extern "C"
