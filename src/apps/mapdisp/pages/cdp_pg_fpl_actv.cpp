// The ACTIVE FLIGHT PLAN page: a map window of the active flight plan (route 0) on the left and
// its legs in the panel beside it, one row each of name, fix description, desired track and
// distance, refreshed when the route changes. In a primary flight display's 306 x 222 window it
// shows the legs alone. The cursor steps over the leg names with the FMS
// outer knob; the map shows the whole route, or the leg under the cursor with the leg before
// it. CLR takes the full page away, back to the page it was opened over. Also the activation of
// the active route's approach.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_map.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "udb_rte_edit.h"
#include "udb_rte_qry.h"
#include "tsk_types.h"
#include "utl.h"

namespace {

enum : uint32_t {
  ROWS_MAX = 27,
  ROW_TXT = CDP_FPL_CELL_SIZE,
  DTL_CELLS = 3,            // fix description, desired track, distance
  FLAG_HIDDEN = 0,
  FLAG_SEL = 3,
  ACTV_RTE = 0,
  UPDT_MS = 1000,
  SIZES = 3,
  SIZE_SMALL_WND = SIZES,   // the 306 x 222 window of a primary flight display
  SMALL_WND_W = 306,
  MAP_FLD_TYPE = 67,
  // Map view parts: the whole route while the cursor is off, the selected leg with the leg
  // before it while it is on.
  PART_LEG = 0,
  PART_ALL = 4,
};

constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A;
constexpr uint32_t END = CDP_FLD_LIST_END;

uint32_t pos_word(int32_t x, int32_t y) { return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16; }

#pragma pack(push, 1)
template <class D>
struct rec {
  D d;
  uint32_t pos;
};
struct line_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
// The registered fields: the leg names, one a row, that the cursor steps over.
struct name_list {
  rec<line_desc> name[ROWS_MAX];
  uint32_t end;
};
// The rest of each row, drawn with the names: fix description, desired track and distance.
struct dtl_list {
  rec<line_desc> cell[ROWS_MAX * DTL_CELLS];
  uint32_t end;
};
// Background, the map window with its frame and the box around the legs.
struct frame_list {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_box_desc> map_frame;
  rec<cdp_fld_box_desc> box;
  uint32_t end;
};
struct map_list {
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
#pragma pack(pop)

// Geometry by display size: the page window, the map window at the window's top-left, the legs
// panel on its right (box and list column) and the leg rows.
struct size_geom {
  int16_t x, y, w, h;
  int16_t map_w, map_h;
  int16_t box_x, box_y, box_w, box_h;
  int16_t col, row_y, row_h;
  uint16_t rows;
  uint32_t code;
  int16_t cell_x[1 + DTL_CELLS], cell_w[1 + DTL_CELLS];
};
constexpr size_geom GEOM[SIZES + 1] = {
    {151, 0, 873, 686, 588, 686, 597, 30, 270, 650, 604, 54, 30, 21, 0x1026, {0, 80, 128, 182}, {80, 48, 54, 78}},
    {279, 0, 745, 686, 489, 686, 497, 26, 243, 654, 503, 45, 25, 26, 0x0826, {0, 80, 116, 166}, {78, 36, 48, 64}},
    {279, 0, 745, 714, 489, 714, 497, 26, 243, 682, 503, 45, 25, 27, 0x0826, {0, 80, 116, 166}, {78, 36, 48, 64}},
    // No map: the box fills the window below the window's title, eight rows.
    {0, 0, 306, 222, 0, 0, 2, 24, 302, 196, 6, 32, 23, 8, 0x0826, {0, 96, 144, 204}, {94, 46, 58, 92}},
};

struct fpl_data {
  uint8_t chg;           // the route's change byte when the rows were filled
  uint8_t first;         // the leg of the top row
  uint8_t size;          // display size of the layout
  uint8_t full_redraw;
  char name[ROWS_MAX][ROW_TXT];
  char dtl[ROWS_MAX * DTL_CELLS][ROW_TXT];
  uint8_t dtl_flags[ROWS_MAX * DTL_CELLS];
  cdp_fld_map_state map;
  alignas(8) name_list names;
  alignas(8) dtl_list dtls;
  alignas(8) frame_list frame;
  alignas(8) map_list mapf;
};

uint8_t size_of(const cdp_ctx* ctx) {
  if (ctx->page_w <= static_cast<int32_t>(SMALL_WND_W)) return SIZE_SMALL_WND;
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

const size_geom& geom(const fpl_data* d) { return GEOM[d->size <= SIZE_SMALL_WND ? d->size : 0]; }
bool has_map(const fpl_data* d) { return geom(d).map_w > 0; }

fpl_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<fpl_data*>(ctx->cur->data) : nullptr; }

// CLR on the full page opened over another page takes it away, back to the page before; the
// small window's keys are its application's.
bool closes_on_clr(const cdp_ctx* ctx, const fpl_data* d) {
  return cdp_fld_key_code(ctx->msg) == CDP_KEY_CLR && d->size != SIZE_SMALL_WND && ctx->cur->below;
}

// The texts of the visible rows from the row record; rows past the legs are hidden.
void fill_texts(cdp_ctx* ctx, fpl_data* d) {
  cdp_page_inst* p = ctx->cur;
  const cdp_fpl_rows* rows = cdp_fpl_actv_rows();
  const uint32_t vis = geom(d).rows;
  for (uint32_t i = 0; i < vis; ++i) {
    const uint32_t row = d->first + i;
    cdp_fpl_cell c[CDP_FPL_CELL_CNT];
    memset(c, 0, sizeof c);
    const uint32_t n = cdp_fpl_fmt_row(ctx, rows, row, CDP_FPL_CELL_CNT, c);
    const bool shown = row < rows->cnt;
    UTL_strncpy(d->name[i], c[0].text, ROW_TXT);
    for (uint32_t k = 0; k < DTL_CELLS; ++k) {
      char* t = d->dtl[i * DTL_CELLS + k];
      if (n > k + 1) UTL_strncpy(t, c[k + 1].text, ROW_TXT);
      else t[0] = 0;
      d->dtl_flags[i * DTL_CELLS + k] = shown ? uint8_t{FLAG_SEL} : uint8_t{FLAG_HIDDEN};
    }
    if (i < p->fld_cnt) p->fld_flags[i] = shown ? uint8_t{FLAG_SEL} : uint8_t{FLAG_HIDDEN};
  }
  if (p->fld_sel != CDP_FLD_NONE && (p->fld_sel >= p->fld_cnt || p->fld_flags[p->fld_sel] != FLAG_SEL))
    p->fld_sel = CDP_FLD_NONE;
}

void refill(cdp_ctx* ctx, fpl_data* d) {
  cdp_fpl_fill_rows(ACTV_RTE, 0, cdp_fpl_actv_rows());
  const uint8_t cnt = cdp_fpl_actv_rows()->cnt;
  const uint32_t vis = geom(d).rows;
  if (d->first >= cnt) d->first = cnt > vis ? static_cast<uint8_t>(cnt - vis) : 0;
  fill_texts(ctx, d);
}

void build(fpl_data* d) {
  const size_geom& g = geom(d);
  for (uint32_t i = 0; i < ROWS_MAX; ++i) {
    const int32_t y = g.row_y + static_cast<int32_t>(i) * g.row_h;
    d->names.name[i] = {{84, g.code, g.cell_w[0], ROW_TXT - 1}, pos_word(g.col + g.cell_x[0], y)};
    for (uint32_t k = 0; k < DTL_CELLS; ++k)
      d->dtls.cell[i * DTL_CELLS + k] = {{84, g.code, g.cell_w[k + 1], ROW_TXT - 1}, pos_word(g.col + g.cell_x[k + 1], y)};
  }
  // The lists end after the rows of this layout.
  memcpy(&d->names.name[g.rows], &END, sizeof END);
  memcpy(&d->dtls.cell[g.rows * DTL_CELLS], &END, sizeof END);
  d->names.end = END;
  d->dtls.end = END;
  d->frame.fill = {{50, 0x21, {}}, pos_word(0, 0)};
  d->frame.map_frame = {{76, int16_t(g.map_w + 2), uint16_t(g.map_h + 2), 0x4000 | 14, {}}, pos_word(-1, -1)};
  d->frame.box = {{76, g.box_w, uint16_t(g.box_h), 0x4000 | 14, {}}, pos_word(g.box_x, g.box_y)};
  if (g.map_w == 0) d->frame.map_frame = d->frame.box;   // no map window to frame
  d->frame.end = END;
  d->mapf = {{{MAP_FLD_TYPE, g.map_w, g.map_h, 0, 0, {}}, pos_word(0, 0)}, END};
}

void layout(cdp_ctx* ctx, fpl_data* d) {
  cdp_page_inst* p = ctx->cur;
  build(d);
  cdp_fld_utl_reg_flds(p, &d->names);
  for (uint32_t i = 0; i < p->fld_cnt && i < ROWS_MAX; ++i) p->fld_state[i] = d->name[i];
  p->fld_sel = CDP_FLD_NONE;
}

void draw_map(cdp_ctx* ctx, fpl_data* d) {
  if (!has_map(d)) return;
  void* st[1] = {&d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->mapf, st, nullptr, CDP_FLD_NONE);
}

void draw_rows(cdp_ctx* ctx, fpl_data* d) {
  if (d->full_redraw) {
    d->full_redraw = 0;
    void* st[3] = {nullptr, nullptr, nullptr};
    cdp_fld_draw_all(ctx, ctx->msg, &d->frame, st, nullptr, CDP_FLD_NONE);
  }
  void* st[ROWS_MAX * DTL_CELLS];
  for (uint32_t i = 0; i < ROWS_MAX * DTL_CELLS; ++i) st[i] = d->dtl[i];
  cdp_fld_draw_all(ctx, ctx->msg, &d->dtls, st, d->dtl_flags, CDP_FLD_NONE);
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// The map shows the leg under the cursor (with the leg before it), or the whole route.
void show_part(cdp_ctx* ctx, fpl_data* d, uint8_t force) {
  if (!has_map(d)) return;
  cdp_page_inst* p = ctx->cur;
  if (p->fld_sel == CDP_FLD_NONE)
    cdp_fld_map_set_rte_part(&d->map, ACTV_RTE, PART_ALL, 0, force);
  else
    cdp_fld_map_set_rte_part(&d->map, ACTV_RTE, PART_LEG, static_cast<uint8_t>(d->first + p->fld_sel), force);
}

// The cursor moves a row; at the ends of the visible rows the rows scroll.
void step(cdp_ctx* ctx, fpl_data* d, int32_t steps) {
  cdp_page_inst* p = ctx->cur;
  const int32_t cnt = cdp_fpl_actv_rows()->cnt;
  const int32_t vis = geom(d).rows;
  if (cnt == 0) return;
  int32_t leg = p->fld_sel == CDP_FLD_NONE ? d->first - (steps > 0 ? 1 : 0) : d->first + p->fld_sel;
  leg += steps;
  if (leg < 0) leg = 0;
  if (leg >= cnt) leg = cnt - 1;
  if (leg < d->first) d->first = static_cast<uint8_t>(leg);
  if (leg >= d->first + vis) d->first = static_cast<uint8_t>(leg - vis + 1);
  fill_texts(ctx, d);
  p->fld_sel = static_cast<uint8_t>(leg - d->first);
}

}  // namespace

extern "C" void cdp_pg_fpl_actv_init(void) { memset(cdp_fpl_actv_rows(), 0, sizeof(cdp_fpl_rows)); }

extern "C" uint32_t cdp_pg_proc_actv_appr(cdp_ctx* ctx) {
  if (udb_rte_appr_apt(ACTV_RTE) == CDP_WPT_NONE) return TSK_INVALID;
  const uint32_t r = udb_rte_actv_appr(255);
  cdp_goto_nav_map_pg(ctx);
  return r;
}

extern "C" void cdp_pg_fpl_actv_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    cdp_pg_fpl_actv_init();
    return;
  }
  if (op == CDP_OP_OPEN) {
    // One field a visible row.
    const uint8_t size = size_of(ctx);
    auto* d = static_cast<fpl_data*>(cdp_main_alloc_page_data(ctx, ctx->cur, sizeof(fpl_data), GEOM[size].rows));
    if (!d) return;
    memset(d, 0, sizeof *d);
    d->size = size;
    const size_geom& g = geom(d);
    // A full page beside the function column: it draws into the screen bitmap. As a page of the
    // multi-function display it carries the standard softkeys; the small window has none.
    cdp_cnvs_utl_set_page_wnd(ctx, g.x, g.y, g.w, g.h, CDP_WND_SCREEN_BM);
    if (size != SIZE_SMALL_WND) cdp_skey_init_page(ctx, nullptr, 0, 0, 1);
    layout(ctx, d);
    udb_intf_rte_changed(ACTV_RTE, &d->chg);
    refill(ctx, d);
    // The map window shows the active flight plan, fitted to the whole route.
    if (has_map(d)) cdp_fld_map_init_rte_part(&d->map, ACTV_RTE, PART_ALL, 0);
    draw_map(ctx, d);
    // The first update draws the page whole.
    d->full_redraw = 1;
    cdp_main_set_page_tick(ctx, ctx->cur, UPDT_MS);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT);
    return;
  }
  fpl_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_PAGE_UPDT: {
      const bool changed = udb_intf_rte_changed(ACTV_RTE, &d->chg);
      if (changed) refill(ctx, d);
      draw_rows(ctx, d);
      show_part(ctx, d, changed ? 1 : 0);
      draw_map(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case CDP_OP_DRAW:
      // The rows drawn (the map window keeps its picture), then an update that brings them up
      // to date with the route.
      draw_rows(ctx, d);
      draw_map(ctx, d);
      cdp_main_send_op(ctx, ctx->cur, CDP_OP_PAGE_UPDT);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (closes_on_clr(ctx, d)) {
        cdp_main_goto_page(ctx, 1, nullptr, 0);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        break;
      }
      if (cdp_fld_key_code(ctx->msg) != CDP_KEY_FMS_CRSR) break;
      step(ctx, d, cdp_fld_key_steps(ctx->msg));
      show_part(ctx, d, 0);
      ctx->redraw = 1;
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UNCOVERED:
      d->full_redraw = 1;
      draw_map(ctx, d);
      ctx->redraw = 1;
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      break;
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
      draw_map(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
