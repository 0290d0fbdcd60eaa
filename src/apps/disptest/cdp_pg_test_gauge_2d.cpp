// The 2D GAUGES page: 64 engine-gauge fields of the gauge library drawn on the page's raster
// canvas, their limits taken from the gauge definitions of the airframe configuration. The first
// five records show one definition in each of the five scale types with v, the next five the
// second definition with the pressure p of v read as tenths of an inch of mercury; each group is
// followed by a bar graph over the shared items. Then come 51 digital gauges, one per further
// definition (those past the configuration's definitions stay empty and hidden), and the flap
// indicator over the configuration's flap ranges. The knob moves v.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_utl_gauge_types.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "iop_arfrm_cnfg.h"
#include "utl_bytes.h"

namespace {

enum : uint16_t { KEY_KNOB = 60 };
enum : uint32_t {
  UPDT_MS = 100, FLAG_SHOWN = 3,
  DEF_FIRST_A = 6016, DEF_LAST_A = 6043, DEF_FIRST_B = 6190, DEF_LAST_B = 6192, DEF_SIZE = 32,
  TAG_FLAPS = 6163, FLAPS_SIZE = 24,
  GROUP = 5, FURTHER = 51, GRID_COLS = 6,
  QTY_AMPS = 9, QTY_MAP = 1,
};
// Fields of the sequence: 0 the heading, then the records in order.
enum : uint32_t { F_HEAD = 0, F_CYL1 = 1 + GROUP, F_CYL2 = F_CYL1 + 1 + GROUP, F_FURTHER = F_CYL2 + 1,
                  F_FLAPS = F_FURTHER + FURTHER };
static_assert(static_cast<uint32_t>(F_FLAPS) == static_cast<uint32_t>(TST_G2D_RECS));
constexpr float PA_PER_TENTH_INHG = 3386.38671875f / 10, STEP = 0.1f;
constexpr uint32_t STYLE_HEAD = 0x098F;
const char HEADING[] = "CDP GAUGE 2D TEST PAGE";

// The page background: the window field, the blank sequence drawn before the fields.
const cdp_fld_wndw_desc D_BLANK = {0x32, 0x0C, {}};
enum : uint32_t { TXT_HEAD_SIZE = 12 };   // a text field's header: type, style, width, length

constexpr cdp_utl_gauge_desc gd(uint32_t type, uint32_t flags, int16_t w, int16_t h, uint8_t ticks, uint8_t qty) {
  return {type, flags, w, h, ticks, qty, 0};
}

// One group's five scale types and their places, by the group's row; each shows one value.
struct scale_slot {
  uint32_t type, flags;
  int16_t w, h;
  int16_t x, dy;
};
const scale_slot GROUP_SLOTS[GROUP] = {
    {CDP_GAUGE_DIAL, 0x1C40, 127, 127, 10, 0}, {CDP_GAUGE_RAIL, 0x0C44, 127, 83, 150, 0},
    {CDP_GAUGE_LIN, 0x0100, 127, 13, 290, 20}, {CDP_GAUGE_DGTL, 0x1800, 127, 13, 290, 70},
    {CDP_GAUGE_VBAR, 0x0100, 30, 100, 440, 0},
};
constexpr int16_t HEAD_X = 400, HEAD_Y = 16, GROUP_Y[2] = {40, 185}, CYL_X = 500, FLAPS_X = 660, FLAPS_Y = 30;
constexpr int16_t GRID_X = 10, GRID_Y = 330, GRID_DX = 170, GRID_DY = 48;
constexpr cdp_utl_gauge_cyl_desc D_CYL = {CDP_GAUGE_CYL, 0x858F, 0x1A000000, 127, 6, 0x10, {5, 0, 0}};
constexpr cdp_utl_gauge_flaps_desc D_FLAPS = {CDP_GAUGE_FLAPS, 60, 120};
// The definitions whose limits the two bar graphs take: the first engine's cylinder-head and
// exhaust-gas temperatures.
constexpr uint32_t CYL_DEF[2] = {4, 6};

constexpr uint32_t at(int16_t x, int16_t y) {
  return static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(x);
}

// ---- the packed field sequence ----

struct seq {
  uint8_t* bytes;
  uint32_t cap, len;
};

bool put(seq* s, const void* desc, uint32_t size, int16_t x, int16_t y) {
  const uint32_t pos = at(x, y), end = CDP_FLD_LIST_END;
  if (s->len + size + sizeof pos + sizeof end > s->cap) return false;
  memcpy(s->bytes + s->len, desc, size);
  memcpy(s->bytes + s->len + size, &pos, sizeof pos);
  s->len += size + sizeof pos;
  memcpy(s->bytes + s->len, &end, sizeof end);
  return true;
}

// ---- records from the configuration ----

// The configuration item of tag when it holds size bytes; null otherwise.
const uint8_t* cnfg_item(uint32_t tag, uint32_t size) {
  uint32_t width = 0;
  const uint8_t* p = tag ? sys_arfrm_cnfg_field(tag, &width) : nullptr;
  return p && width >= size ? p : nullptr;
}

// A gauge record of definition n: shown, its limits, step 0.1 and both value slots 0; false and
// the record left empty when the configuration has no such definition.
bool gauge_of_def(cdp_utl_gauge_rec* r, uint32_t n) {
  memset(r, 0, sizeof *r);
  const uint8_t* def = cnfg_item(cdp_pg_test_gauge_2d_def_tag(n), DEF_SIZE);
  if (!def) return false;
  memcpy(&r->min, def, DEF_SIZE);
  r->valid[0] = 1;
  r->step = STEP;
  return true;
}

// Four limits of definition n into a bar-graph record pointing to the shared items.
void cyl_of_def(tst_gauge2d_page_data* d, cdp_utl_gauge_cyl_rec* c, uint32_t n) {
  memset(c, 0, sizeof *c);
  c->groups = d->shared_groups;
  c->bars = d->shared_bars;
  c->valid = &d->shared_valid;
  c->values = &d->shared_word;
  c->init = &d->shared_word;
  c->peak = &d->shared_word;
  cdp_utl_gauge_rec r;
  if (!gauge_of_def(&r, n)) return;
  c->min = r.min, c->max = r.max, c->caut = r.hi_caut_end, c->warn = r.hi_warn_end;
}

void flaps_of_cnfg(cdp_utl_gauge_flaps_rec* f) {
  memset(f, 0, sizeof *f);
  const uint8_t* p = cnfg_item(TAG_FLAPS, FLAPS_SIZE);
  if (!p) return;
  memcpy(&f->up_lo, p, FLAPS_SIZE);
  f->valid = 1;
}

// ---- building the page ----

void add_field(tst_gauge2d_page_data* d, seq* s, uint32_t f, const void* desc, uint32_t size, int16_t x, int16_t y,
               void* state, bool shown) {
  if (!put(s, desc, size, x, y)) return;
  d->data[f] = state;
  d->flags[f] = shown ? static_cast<uint8_t>(FLAG_SHOWN) : uint8_t{0};
}

// One group: definition def in the five scale types, records first to first + 4.
void add_group(tst_gauge2d_page_data* d, seq* s, uint32_t fld, uint32_t first, uint32_t def, int16_t y, uint8_t qty) {
  for (uint32_t i = 0; i < GROUP; ++i) {
    const scale_slot& sl = GROUP_SLOTS[i];
    const cdp_utl_gauge_desc g = gd(sl.type, sl.flags, sl.w, sl.h, 6, qty);
    cdp_utl_gauge_rec* r = &d->gauges[first + i];
    const bool ok = gauge_of_def(r, def);
    add_field(d, s, fld + i, &g, sizeof g, sl.x, static_cast<int16_t>(y + sl.dy), r, ok);
  }
}

void build(tst_gauge2d_page_data* d) {
  seq s = {d->list, sizeof d->list, 0};
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(d->list, &end, sizeof end);
  d->shared_groups = d->shared_bars = d->shared_valid = 1;
  cdp_fld_txt_desc head{};
  head.type = 0x54;
  head.style = STYLE_HEAD;
  add_field(d, &s, F_HEAD, &head, TXT_HEAD_SIZE, HEAD_X, HEAD_Y, d->heading, true);
  add_group(d, &s, 1, 0, 0, GROUP_Y[0], QTY_AMPS);
  cyl_of_def(d, &d->cyl[0], CYL_DEF[0]);
  add_field(d, &s, F_CYL1, &D_CYL, sizeof D_CYL, CYL_X, GROUP_Y[0], &d->cyl[0], true);
  add_group(d, &s, F_CYL1 + 1, GROUP, 1, GROUP_Y[1], QTY_MAP);
  cyl_of_def(d, &d->cyl[1], CYL_DEF[1]);
  add_field(d, &s, F_CYL2, &D_CYL, sizeof D_CYL, CYL_X, GROUP_Y[1], &d->cyl[1], true);
  // The further definitions as digital gauges showing the library's quantities in turn, so that
  // each of its readout formats is seen.
  for (uint32_t i = 0; i < FURTHER; ++i) {
    cdp_utl_gauge_rec* r = &d->gauges[2 * GROUP + i];
    const bool ok = gauge_of_def(r, 2 + i);
    const cdp_utl_gauge_desc g = gd(CDP_GAUGE_DGTL, 0x1800, 127, 13, 0, static_cast<uint8_t>(i % CDP_GAUGE_QTYS));
    const int16_t x = static_cast<int16_t>(GRID_X + GRID_DX * (i % GRID_COLS));
    const int16_t y = static_cast<int16_t>(GRID_Y + GRID_DY * (i / GRID_COLS));
    add_field(d, &s, F_FURTHER + i, &g, sizeof g, x, y, r, ok);
  }
  flaps_of_cnfg(&d->flaps);
  add_field(d, &s, F_FLAPS, &D_FLAPS, sizeof D_FLAPS, FLAPS_X, FLAPS_Y, &d->flaps, d->flaps.valid != 0);
}

// ---- drawing ----

void draw_blank(cdp_ctx* ctx) {
  uint8_t blank[sizeof D_BLANK + 2 * sizeof(uint32_t)];
  seq s = {blank, sizeof blank, 0};
  put(&s, &D_BLANK, sizeof D_BLANK, 0, 0);
  void* const states[1] = {nullptr};
  const uint8_t shown[1] = {FLAG_SHOWN};
  cdp_fld_draw_all(ctx, ctx->msg, blank, states, shown, CDP_FLD_NONE);
}

void draw_fields(cdp_ctx* ctx, tst_gauge2d_page_data* d) {
  cdp_fld_draw_all(ctx, ctx->msg, d->list, d->data, d->flags, CDP_FLD_NONE);
}

// ---- messages ----

tst_gauge2d_page_data* data_of(const cdp_page_inst* p) {
  return p ? static_cast<tst_gauge2d_page_data*>(p->data) : nullptr;
}

void set_v(tst_gauge2d_page_data* d, float v) {
  d->v = v;
  d->p = v * PA_PER_TENTH_INHG;
  for (uint32_t i = 0; i < 2 * GROUP; ++i) {
    cdp_utl_gauge_rec& r = d->gauges[i];
    r.ptr_val[0] = r.rdout_val[0] = i < GROUP ? d->v : d->p;
  }
  // The bar graphs show the copy of the shared word that each made on open (one bar each).
  d->shared_word = v / 10;
  for (cdp_utl_gauge_cyl_rec& c : d->cyl)
    if (c.values && c.values != &d->shared_word && c.groups * c.bars == 1) c.values[0] = d->shared_word;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_gauge2d_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_gauge2d_page_data), 0));
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  if (d) {
    memset(d, 0, sizeof *d);
    if (!iop_arfrm_cnfg) iop_arfrm_cnfg_load_cache();
    memcpy(d->heading, HEADING, sizeof HEADING);
    build(d);
    set_v(d, 0);
    ctx->cur = p;
    draw_fields(ctx, d);
  }
  cdp_pg_set_updt_period(ctx, p, UPDT_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, tst_gauge2d_page_data* d) {
  if (utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8)) != KEY_KNOB) return;
  set_v(d, d->v + static_cast<int8_t>(ctx->msg->data[0]));
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

uint32_t cdp_pg_test_gauge_2d_def_tag(uint32_t n) {
  const uint32_t a = DEF_LAST_A - DEF_FIRST_A + 1, b = DEF_LAST_B - DEF_FIRST_B + 1;
  if (n < a) return DEF_FIRST_A + n;
  if (n < a + b) return DEF_FIRST_B + (n - a);
  return 0;
}

void cdp_pg_test_gauge_2d_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg) return;
  cdp_page_inst* p = ctx->cur;
  if (ctx->msg->op == CDP_OP_OPEN) {
    if (p) open(ctx, p);
    return;
  }
  tst_gauge2d_page_data* d = data_of(p);
  if (!d) return;
  switch (ctx->msg->op) {
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      cdp_cnvs_utl_sel_page(ctx, p);
      draw_blank(ctx);
      draw_fields(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      cdp_cnvs_utl_sel_page(ctx, p);
      draw_fields(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    default:
      break;
  }
}

}  // extern "C"
