// The common airframe sub-page of AIRFRAME CONFIGURATION: identification, engine, the gauge
// records' scale and band values, the speed bugs, the primary display's tape ranges, usable fuel
// and the navigation centre offset. Every change is written to the registry at once and the
// airframe configuration cache reloaded; while the page is open the engine strip beside it shows
// its test picture.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_cnvt.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cdp_skey.h"
#include "iop_arfrm_cnfg.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_arfrm_gnrc";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x5026,
  VAL_STYLE = 0x205026,
  TAG_OVSPD = 6078,
  TAG_TACH_MIN = 6079,
  TAG_ALT_RNG = 6055,
  TAG_AS_RNG = 6056,
  TAG_VS_RNG = 6057,
  TAG_FUEL_LEFT = 6045,
  TAG_FUEL_RGHT = 6046,
  TAG_FUEL_CNTR = 6044,
  TAG_NAV_VERT = 6256,
  VAL_ROWS = 8,
  ROW_H = 30,
};
enum : uint16_t { OP_CHOICE = 0x8047 };
// The FUEL box is wider than its column's: "RIGHT TANK USEABLE" beside the widest usable fuel
// (1000.0 gallons) needs its values four columns further right, a blank column between.
constexpr int16_t FUEL_BOX_W = 260, FUEL_VAL_X = 734;

// The page's own fields, in cursor order.
enum : uint8_t {
  F_OVSPD,
  F_TACH_MIN,
  F_GAUGE,
  F_GAUGE_VAL,
  F_BUG,
  F_ALT_RNG,
  F_AS_RNG,
  F_VS_RNG,
  F_FUEL_LEFT,
  F_FUEL_RGHT,
  F_FUEL_CNTR,
  F_NAV_VERT,
  F_COUNT,
};
enum : uint8_t { FLAG_HIDDEN = 0, FLAG_SHOWN = 2, FLAG_EDIT = 3 };

const char* const ENG_TYPES[3] = {"RECIPROCATING", "TURBINE", "TURBOPROP"};
const char* const VS_RANGES[4] = {"+/-2000fpm", "+/-4000fpm", "+/-6000fpm", "unknown"};
const char* const FUEL_TYPES[4] = {"AV gas", "Jet A", "Jet B", "Diesel"};

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct tbl_fld {
  cdp_fld_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_arfrm_gnrc_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_arfrm_gnrc_data*>(ctx->cur->data) : nullptr;
}
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }

bool cached_gauge(uint32_t g, cfg_arfrm_gauge* out) {
  const uint8_t* at = cfg_arfrm_cached(CFG_ARFRM_TAG_GAUGE0 + g, CFG_ARFRM_GAUGE_REC);
  if (!at) return false;
  memcpy(out, at, sizeof *out);
  if (out->band_cnt > CFG_ARFRM_BANDS) out->band_cnt = CFG_ARFRM_BANDS;
  return true;
}
void write_tag(uint32_t tag, const void* data, uint32_t size) { cfg_arfrm_write(tag, data, size); }
void reload() { iop_arfrm_cnfg_load_cache(); }

// ---- the page copies ----

void read_titles(cfg_arfrm_gnrc_data* d) {
  d->n_gauges = 0;
  for (uint32_t g = 0; g < CFG_ARFRM_GAUGES; ++g) {
    cfg_arfrm_gauge r;
    if (!cached_gauge(g, &r) || r.title[0] == 0) break;
    memcpy(d->titles[g], r.title, 16);
    d->titles[g][16] = 0;
    d->title_ptrs[g] = d->titles[g];
    d->n_gauges = uint8_t(g + 1);
  }
}

uint16_t val_count(const cfg_arfrm_gnrc_data* d) { return d->gauge < d->n_gauges ? uint16_t(d->rec.band_cnt + 2u) : 0; }

void read_gauge(cfg_arfrm_gnrc_data* d) {
  if (d->gauge >= d->n_gauges || !cached_gauge(d->gauge, &d->rec)) memset(&d->rec, 0, sizeof d->rec);
}

// The chosen gauge's record from the cache; the value table back to its first row.
void choose_gauge(cfg_arfrm_gnrc_data* d, uint16_t g) {
  d->gauge = g;
  d->val_row = 0;
  read_gauge(d);
  cfg_row_list_reset(&d->vals_tbl, val_count(d));
}

// The chosen gauge's record again from the cache, the cursor row kept.
void refresh_gauge(cfg_arfrm_gnrc_data* d) {
  read_gauge(d);
  d->vals_tbl.st.count = val_count(d);
  if (d->val_row >= d->vals_tbl.st.count) {
    d->val_row = 0;
    cfg_row_list_reset(&d->vals_tbl, d->vals_tbl.st.count);
  }
}

// The cursor rows of both tables as the pages' rows.
void take_rows(cfg_arfrm_gnrc_data* d) {
  const int32_t v = cfg_row_list_crsr(&d->vals_tbl), b = cfg_row_list_crsr(&d->bugs_tbl);
  d->val_row = uint16_t(v < 0 ? 0 : v);
  d->bugs.row = uint16_t(b < 0 ? 0 : b);
}


// ---- fields ----

uint8_t* put_num(uint8_t* at, int16_t x, int16_t y, uint32_t kind, uint8_t digits, int8_t dec, float lo, float hi,
                 float step) {
  flt_fld f;
  memset(&f, 0, sizeof f);
  f.d.base = {0x51, FLD_STYLE, uint16_t(kind), digits, dec, int16_t(digits * 10), {}};
  f.d.min = lo;
  f.d.max = hi;
  f.d.step = step;
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t w, int16_t cnt, const void* texts) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, w, cnt, 0, texts, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// The row providers of the two tables: each row's value state is the page copy it edits.
uint8_t val_row_fill(cdp_ctx* ctx, void* item, int32_t index) {
  cfg_arfrm_gnrc_data* d = data_of(ctx);
  cfg_arfrm_row r;
  const bool on = d && d->gauge < d->n_gauges && cdp_pg_cnfg_arfrm_gnrc_val_row(&d->rec, index, &r);
  return cfg_row_list_set(static_cast<cfg_row_list_row*>(item), on ? r.label : "", on ? r.value : nullptr);
}
uint8_t bug_row_fill(cdp_ctx* ctx, void* item, int32_t index) {
  cfg_arfrm_gnrc_data* d = data_of(ctx);
  return cfg_arfrm_bug_fill(d ? &d->bugs : nullptr, item, index);
}

uint8_t* put_tbl(uint8_t* at, int16_t x, int16_t y, cfg_row_list* t, cdp_fld_list_item_fn fill, uint16_t rows,
                 int16_t lbl_w, int16_t val_dx, const flt_fld& val) {
  cfg_row_list_tmpl_make(&t->tmpl, LBL_STYLE, lbl_w, val_dx, &val.d);
  tbl_fld f;
  memset(&f, 0, sizeof f);
  f.d = cfg_row_list_desc(t, fill, rows, ROW_H);
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

flt_fld num_desc(uint32_t kind, uint8_t digits, int8_t dec, float lo, float hi, float step) {
  flt_fld f;
  put_num(reinterpret_cast<uint8_t*>(&f), 0, 0, kind, digits, dec, lo, hi, step);
  return f;
}

void build_fields(cfg_arfrm_gnrc_data* d) {
  uint8_t* at = d->fields;
  at = put_num(at, 465, 220, 5, 4, 0, 0.0f, 5000.0f, 10.0f);
  at = put_num(at, 465, 250, 5, 4, 0, 0.0f, 5000.0f, 10.0f);
  at = put_list(at, 465, 348, 160, int16_t(d->n_gauges), d->title_ptrs);
  at = put_tbl(at, 225, 378, &d->vals_tbl, val_row_fill, VAL_ROWS, 120, 240,
               num_desc(6 | CDP_INT_NO_UNIT, 12, 5, -1.0e9f, 1.0e9f, 1.0f));
  at = cfg_arfrm_put_bug_tbl(at, 490, 130, &d->bugs_tbl, bug_row_fill);
  at = put_num(at, 730, 438, 0, 5, 0, 61.0f, 457.2f, 100.0f);
  at = put_num(at, 730, 468, 14, 3, 0, 25.7f, 51.44f, 10.0f);
  at = put_list(at, 730, 498, 100, 4, VS_RANGES);
  at = put_num(at, FUEL_VAL_X, 566, 18, 6, 1, 0.0f, 3785.41f, 1.0f);
  at = put_num(at, FUEL_VAL_X, 596, 18, 6, 1, 0.0f, 3785.41f, 1.0f);
  at = put_num(at, FUEL_VAL_X, 626, 18, 6, 0, 1.0f, 3785.41f, 1.0f);
  at = cfg_arfrm_put_vert(at, 994, 130, &d->vert, &d->v.nav_vert);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

void point_fields(cdp_page_inst* p, cfg_arfrm_gnrc_data* d) {
  p->fld_state[F_OVSPD] = &d->v.ovspd;
  p->fld_state[F_TACH_MIN] = &d->v.tach_min;
  p->fld_state[F_GAUGE] = &d->gauge;
  p->fld_state[F_GAUGE_VAL] = &d->vals_tbl.st;
  p->fld_state[F_BUG] = &d->bugs_tbl.st;
  p->fld_state[F_ALT_RNG] = &d->v.alt_rng;
  p->fld_state[F_AS_RNG] = &d->v.as_rng;
  p->fld_state[F_VS_RNG] = &d->v.vs_item;
  p->fld_state[F_FUEL_LEFT] = &d->v.fuel[0];
  p->fld_state[F_FUEL_RGHT] = &d->v.fuel[1];
  p->fld_state[F_FUEL_CNTR] = &d->v.fuel[2];
  p->fld_state[F_NAV_VERT] = &d->vert.st;
  for (uint32_t f = 0; f < F_COUNT; ++f) p->fld_flags[f] = FLAG_EDIT;
  if (d->bugs.n == 0) p->fld_flags[F_BUG] = FLAG_HIDDEN;   // no bug to show or edit
  if (d->n_gauges == 0) p->fld_flags[F_GAUGE] = p->fld_flags[F_GAUGE_VAL] = FLAG_SHOWN;
}

// ---- drawing ----

// The ENGINE box reaches further left than the other boxes: its longest label and widest value
// ("OVERSPEED WARNING RPM" beside 5000, "ENGINE TYPE" beside RECIPROCATING) need 256 columns of
// the box's 271 in the label and value fonts, with a blank column between them.
constexpr int16_t ENG_BOX_X = 202, ENG_BOX_W = 271, ENG_LBL_X = 210;

const cfg_arfrm_lbl LABELS[] = {
    {"AIRCRAFT", 225, 62},
    {"ENGINE TYPE", ENG_LBL_X, 130},
    {"NUM ENGINES", ENG_LBL_X, 160},
    {"NUM CYLINDERS", ENG_LBL_X, 190},
    {"OVERSPEED WARNING RPM", ENG_LBL_X, 220},
    {"MIN TACH TIMER RPM", ENG_LBL_X, 250},
    {"GAUGE", 225, 348},
    {"ALT TAPE RANGE", 490, 438},
    {"IAS TAPE RANGE", 490, 468},
    {"VS TAPE RANGE", 490, 498},
    {"LEFT TANK USEABLE", 490, 566},
    {"RIGHT TANK USEABLE", 490, 596},
    {"CNTR TANK USEABLE", 490, 626},
    {"TYPE", 490, 656},
    {"VERTICAL", 755, 130},
};

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "AIRFRAME CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 217, 32, 786, 44, "IDENTIFICATION");
  cfg_pg_draw_box(ctx, ENG_BOX_X, 100, ENG_BOX_W, 194, "ENGINE");
  cfg_pg_draw_box(ctx, 217, 318, 256, 284, "GAUGES");
  cfg_pg_draw_box(ctx, 482, 100, 256, 284, "AIRSPEEDS");
  cfg_pg_draw_box(ctx, 482, 408, 256, 104, "PFD");
  cfg_pg_draw_box(ctx, 482, 536, FUEL_BOX_W, 134, "FUEL");
  cfg_pg_draw_box(ctx, 747, 100, 256, 74, "NAVIGATION CENTER OFFSET");
  for (const cfg_arfrm_lbl& l : LABELS) cfg_pg_draw_text(ctx, l.x, l.y, LBL_STYLE, l.text, 0);
}

// The display-only values; the tables draw their own rows.
void draw_values(cdp_ctx* ctx, cfg_arfrm_gnrc_data* d) {
  char buf[32];
  cfg_pg_draw_text(ctx, 995 - 400, 62, VAL_STYLE, d->v.name, 400);
  cfg_pg_draw_text(ctx, 465, 130, VAL_STYLE, ENG_TYPES[d->v.eng_type < 3 ? d->v.eng_type : 0], 140);
  snprintf(buf, sizeof buf, "%d", int(d->v.num_eng));
  cfg_pg_draw_text(ctx, 465, 160, VAL_STYLE, buf, 60);
  snprintf(buf, sizeof buf, "%d", int(d->v.num_cyl));
  cfg_pg_draw_text(ctx, 465, 190, VAL_STYLE, buf, 60);
  cfg_pg_draw_text(ctx, FUEL_VAL_X, 656, VAL_STYLE, FUEL_TYPES[d->v.fuel_type < 4 ? d->v.fuel_type : 0], 100);
}

void draw(cdp_ctx* ctx, cfg_arfrm_gnrc_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  point_fields(p, d);
  draw_values(ctx, d);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

}  // namespace

extern "C" const cfg_arfrm_lbl* cdp_pg_cnfg_arfrm_gnrc_lbls(uint32_t* count) {
  if (count) *count = uint32_t(sizeof LABELS / sizeof LABELS[0]);
  return LABELS;
}

namespace {

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_arfrm_gnrc_data*>(
      cdp_main_alloc_page_data(ctx, p, sizeof(cfg_arfrm_gnrc_data), F_COUNT));
  if (!d) return;
  memset(d, 0, sizeof *d);
  read_titles(d);
  cfg_arfrm_read_vals(&d->v);
  cfg_arfrm_read_bugs(&d->bugs, 12);
  build_fields(d);
  choose_gauge(d, 0);
  cfg_row_list_reset(&d->bugs_tbl, d->bugs.n);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_sel = CDP_FLD_NONE;
  point_fields(p, d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cfg_row_list_open(ctx, F_GAUGE_VAL);
  cfg_row_list_open(ctx, F_BUG);
  cfg_arfrm_open_strip(ctx, false);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// What the small knob stores, by field.
void store_knob(cfg_arfrm_gnrc_data* d, uint8_t f) {
  switch (f) {
    case F_OVSPD: write_tag(TAG_OVSPD, &d->v.ovspd, 4); break;
    case F_TACH_MIN: write_tag(TAG_TACH_MIN, &d->v.tach_min, 4); break;
    case F_BUG: cfg_arfrm_write_bug(&d->bugs); break;
    case F_ALT_RNG: write_tag(TAG_ALT_RNG, &d->v.alt_rng, 4); break;
    case F_AS_RNG: write_tag(TAG_AS_RNG, &d->v.as_rng, 4); break;
    case F_FUEL_LEFT: write_tag(TAG_FUEL_LEFT, &d->v.fuel[0], 4); break;
    case F_FUEL_RGHT: write_tag(TAG_FUEL_RGHT, &d->v.fuel[1], 4); break;
    case F_FUEL_CNTR: write_tag(TAG_FUEL_CNTR, &d->v.fuel[2], 4); break;
    default: return;
  }
  reload();
}

void key(cdp_ctx* ctx, cfg_arfrm_gnrc_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  const uint8_t sel = p->fld_sel;
  // CLR on a table steps its cursor row back where the value is not being entered (ENT and the
  // knobs move it inside the table).
  if ((sel == F_GAUGE_VAL || sel == F_BUG) && k == CDP_KEY_CLR && cdp_fld_edit_pos(ctx) == CDP_FLD_NOT_EDITING) {
    cfg_row_list_step(sel == F_GAUGE_VAL ? &d->vals_tbl : &d->bugs_tbl, -1);
    take_rows(d);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    draw(ctx, d);
    return;
  }
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  take_rows(d);
  if (sel == CDP_FLD_NONE) return;
  // ENT stores what the field holds, whether its value was typed or turned in.
  const bool enter = k == CDP_KEY_ENT && r != CDP_FLD_REFUSED;
  if (enter) {
    if (sel == F_GAUGE_VAL && d->gauge < d->n_gauges) {
      write_tag(CFG_ARFRM_TAG_GAUGE0 + d->gauge, &d->rec, sizeof d->rec);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
    } else if (sel == F_NAV_VERT && r == CDP_FLD_ENTERED) {
      write_tag(TAG_NAV_VERT, &d->v.nav_vert, 4);
    }
    reload();
  } else if (k == CDP_KEY_FMS_VAL && r == CDP_FLD_ENTERED) {
    store_knob(d, sel);
  }
  // The gauge values show what the cache holds: an edit not stored is dropped.
  if ((r == CDP_FLD_ENTERED && sel != F_GAUGE_VAL) || enter) refresh_gauge(d);
  draw(ctx, d);
}

void choice(cdp_ctx* ctx, cfg_arfrm_gnrc_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CDP_FLD_NONE) return;   // the cursor was removed in the air
  if (sel != F_GAUGE && sel != F_VS_RNG) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (sel == F_GAUGE) {
    choose_gauge(d, d->gauge);
  } else if (d->v.vs_item < CFG_ARFRM_VS_UNKNOWN) {
    const uint8_t v = uint8_t(d->v.vs_item);
    write_tag(TAG_VS_RNG, &v, 1);
    reload();
    d->v.vs_rng = v;
  } else {
    d->v.vs_item = d->v.vs_rng;   // "unknown" is shown, never stored
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

extern "C" {

bool cdp_pg_cnfg_arfrm_gnrc_val_row(cfg_arfrm_gauge* rec, int32_t index, cfg_arfrm_row* out) {
  snprintf(out->label, sizeof out->label, "x");
  out->value = nullptr;
  if (!rec) return false;
  const int32_t n = rec->band_cnt > CFG_ARFRM_BANDS ? int32_t(CFG_ARFRM_BANDS) : int32_t(rec->band_cnt);
  if (index < 0 || index > n + 1) return false;
  if (index == 0) {
    snprintf(out->label, sizeof out->label, "Min");
    out->value = &rec->min;
  } else if (index == n + 1) {
    snprintf(out->label, sizeof out->label, "Max");
    out->value = &rec->max;
  } else {
    snprintf(out->label, sizeof out->label, "Value %d", int(index - 1));
    out->value = &rec->value[index - 1];
  }
  return true;
}

void cdp_pg_cnfg_arfrm_gnrc_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_arfrm_gnrc_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE:
      cfg_arfrm_skey_update(ctx, false);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: cfg_arfrm_skey(ctx); break;
    case CDP_OP_CLOSE: cfg_arfrm_close(ctx); break;
    default: break;
  }
}

}  // extern "C"
