// The SYSTEM DATA PATH CONFIGURATION page: for the units present, every data channel of one
// interface kind (ARINC 429, CAN, RS-232, RS-485) with whether it is configured and whether data
// arrive on it, and for the high-speed data bus each present unit's route beside the route the
// airframe expects of it. It only shows; the five softkeys choose the view.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_tbls.h"
#include "cfgdisp_unit.h"
#include "hwm_hsdb_pvg.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

// Column positions are offsets from TBL_X, while draw_static() places the headings with plain
// numbers: 38 + 54 = 92 for CHANNEL, 38 + 204 = 242 for CONFIG and 38 + 330 = 368 for STATUS.
// Moving a column means changing both places.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  TBL_X = 38,
  TBL_Y = 99,
  ROW_H = 30,
  TBL_W = 929,
  LABEL_DX = 54,
  LAMP_DX = 154,
  CONFIG_DX = 204,
  STATUS_DX = 330,
  FLD_TABLE = 0,
  FLD_SELECTABLE = 3,
  PAGE_CLR = 1,
  RULE_CLR = 15,
  LAMP_SIZE = 12,
};
constexpr int16_t LAMP_DY = -10;   // the lamp stands above its row's text line
// The kinds of the data-path queries.
enum : uint32_t { KIND_RS232 = 0, KIND_RS485 = 1, KIND_A429 = 2, KIND_CAN = 9 };
// The first ARINC 429 channel of a data concentrator.
enum : uint32_t { QUN_A429_FIRST = 17 };
// Channels per unit and view.
enum : uint32_t {
  DU_A429 = 2, DU_RS232 = 2, PXO_A429 = 8, PXO_CAN = 2, PXO_RS232 = 8, PXO_RS485 = 5, QUN_A429 = 24, QUN_RS485 = 16,
};
// The softkey labels of the views.
constexpr int16_t VIEW_TXT[CFG_DPATH_VIEWS] = {1480, 1481, 1482, 1483, 1484};

// The display units' configuration products by unit bit 0, 1, 2; the integrated avionics units'
// and data concentrators' by their order.
constexpr uint8_t DU_PRODUCT[3] = {4, 5, 3};
constexpr uint8_t PXO_PRODUCT[2] = {6, 7};
constexpr uint8_t QUN_PRODUCT[2] = {25, 26};

#pragma pack(push, 1)
// Packed, as the list descriptor points at it as raw bytes: a text descriptor followed by its
// position.
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
// Two pixels narrower than the offset of the label column, so a long name ends before the label
// starts.
const item_tmplt NAME_ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, int16_t(LABEL_DX - 2), CFG_DPATH_NAME, 0};

cfg_dpath_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_dpath_data*>(ctx->cur->data) : nullptr; }

// Copies at most size - 1 characters and ends them with a zero, so a long text is cut and never
// overruns. Null counts as an empty text, and a size of 0 writes nothing.
void put_text(char* out, size_t size, const char* text) {
  if (!size) return;
  const char* t = text ? text : "";
  const size_t n = strnlen(t, size - 1);
  memcpy(out, t, n);
  out[n] = 0;
}

// Gives a row that can be drawn as it stands. The fill functions overwrite only what they could
// read, so a query that fails leaves "---" and an unlit lamp behind.
void set_defaults(cfg_dpath_row* r) {
  memset(r, 0, sizeof *r);
  put_text(r->name, sizeof r->name, "LRU");
  r->lamp = CFG_IND_OFF;
  put_text(r->config, sizeof r->config, "---");
  put_text(r->status, sizeof r->status, "---");
}

// Takes the bit's number, not its mask. The buffer starts empty so that a name lookup that writes
// nothing gives an empty name.
void unit_name(uint32_t bit, char* out, size_t size) {
  char n[CFG_DPATH_NAME + 1] = "";
  sys_usr_get_lru_name(1u << bit, n, int32_t(sizeof n));
  put_text(out, size, n);
}

// A channel of a unit: the configuration product, the query kind and port, and the label.
struct chnl {
  uint8_t bit;
  uint8_t product;
  uint32_t kind;
  uint8_t port;
};

// chnl_no counts from 0 within the unit and is not the port of the queries; the two differ for the
// ARINC 429 channels of a data concentrator. RS-485 needs the qun flag because the two unit types
// have different label tables, for 16 and for 5 channels.
void label_of(const chnl& c, uint32_t chnl_no, bool qun, char* out, size_t size) {
  switch (c.kind) {
    case KIND_A429: iop_a429_chnl_name(chnl_no, out, uint32_t(size)); break;
    case KIND_RS232: iop_rs232_chnl_name(chnl_no, out, uint32_t(size)); break;
    case KIND_CAN: put_text(out, size, TXT_get_string(iohub_cnfg_lbl_pxo_in(chnl_no))); break;
    case KIND_RS485:
      put_text(out, size, TXT_get_string(qun ? iohub_cnfg_lbl_chnl16(chnl_no) : iohub_cnfg_lbl_chnl5(chnl_no)));
      break;
    default: out[0] = 0; break;
  }
}

// The block of the rows of one unit type within a view: units of the type, rows per unit.
struct block {
  const uint8_t* bits;
  uint8_t count;
  uint32_t per_unit;
  const uint8_t* product;   // by the unit's order (display units: by their bit)
  bool du, qun;
};

// The order of the blocks is the order of the rows on the page. A unit type with no unit present
// still gets its block, with count 0 and so no rows. The bus view has no blocks and returns 0; its
// callers handle it before they come here.
uint32_t blocks_of(const cfg_dpath_units* u, uint32_t view, block out[3]) {
  const block du = {u->du, u->n_du, 0, DU_PRODUCT, true, false};
  const block pxo = {u->pxo, u->n_pxo, 0, PXO_PRODUCT, false, false};
  const block qun = {u->qun, u->n_qun, 0, QUN_PRODUCT, false, true};
  uint32_t n = 0;
  switch (view) {
    case CFG_DPATH_A429:
      // The comma fixes the order: the template is copied into the slot first, then its per_unit
      // of 0 is replaced and n moves on.
      out[n] = du, out[n++].per_unit = DU_A429;
      out[n] = pxo, out[n++].per_unit = PXO_A429;
      out[n] = qun, out[n++].per_unit = QUN_A429;
      break;
    case CFG_DPATH_CAN: out[n] = pxo, out[n++].per_unit = PXO_CAN; break;
    case CFG_DPATH_RS232:
      out[n] = du, out[n++].per_unit = DU_RS232;
      out[n] = pxo, out[n++].per_unit = PXO_RS232;
      break;
    case CFG_DPATH_RS485:
      out[n] = pxo, out[n++].per_unit = PXO_RS485;
      out[n] = qun, out[n++].per_unit = QUN_RS485;
      break;
    default: break;
  }
  return n;
}

uint32_t kind_of(uint32_t view) {
  switch (view) {
    case CFG_DPATH_A429: return KIND_A429;
    case CFG_DPATH_CAN: return KIND_CAN;
    case CFG_DPATH_RS232: return KIND_RS232;
    default: return KIND_RS485;
  }
}

// The configured flag and the live status of a channel.
void fill_chnl(const chnl& c, cfg_dpath_row* r) {
  // Filled in before the live query, so the CONFIG column is right even when the status cannot be
  // had.
  const bool cnfgd = cdp_cnfg_get_port_cnfg(c.product, c.kind, &c.port) != 0;
  put_text(r->config, sizeof r->config, cnfgd ? "TRUE" : "FALSE");
  uint8_t live = 0;
  if (!cdp_cnfg_get_port_live(c.product, c.kind, &c.port, &live)) return;
  const bool data = live != 0;
  put_text(r->status, sizeof r->status, data ? "TRUE" : "FALSE");
  // Only a configured channel without data fails. Data on a channel lights the lamp whether it is
  // configured or not, and so does a silent channel that is not configured, as nothing is expected
  // there.
  r->lamp = !data && cnfgd ? CFG_IND_FAIL : CFG_IND_ON;
}

// "0x%08X = " and the names of the mask's units 0..15, cut to the STATUS width.
void route_text(uint32_t mask, char* out, size_t size) {
  char t[96];
  // snprintf returns the length the text would have had, so n can pass the end of t once a name is
  // cut. The loop tests n against the size before each append, which keeps sizeof t - n from
  // wrapping round.
  int n = snprintf(t, sizeof t, "0x%08X = ", unsigned(mask));
  bool any = false;
  for (uint32_t b = 0; b < CFG_DPATH_BITS && n < int(sizeof t); ++b) {
    if (!(mask & (1u << b))) continue;
    char name[CFG_DPATH_NAME + 1];
    unit_name(b, name, sizeof name);
    n += snprintf(t + n, sizeof t - size_t(n), any ? ", %s" : "%s", name);
    any = true;
  }
  // Replaces the bare prefix when none of units 0 to 15 is in the mask. With mask 0x5 the text is
  // "0x00000005 = " and the names of units 0 and 2 with a comma between them.
  if (!any) snprintf(t, sizeof t, "0x%08X = NO LRUs CONNECTED", unsigned(mask));
  put_text(out, size, t);
}

// This view has one row per present unit, so the row index goes straight into u->all. The routes,
// however, are indexed by the unit's bit: with units 0, 2 and 8 present, row 1 reads routes[2].
// The label stays empty.
void fill_hsdb(const cfg_dpath_units* u, int32_t index, const uint32_t* routes, cfg_dpath_row* r) {
  const uint8_t bit = u->all[index];
  unit_name(bit, r->name, sizeof r->name);
  const uint32_t expected = routes ? routes[bit] : 0;
  snprintf(r->config, sizeof r->config, "0x%08X", unsigned(expected));
  HWM_hsdb_router_entry_type e;
  memset(&e, 0, sizeof e);
  // Without a router entry the expected route is still shown, while the status stays "---" and the
  // lamp off.
  if (HWM_pvg_hsdb_get_router_entry(1u << bit, &e) != 0) return;
  const uint32_t actual = e.rec.direct_all;
  route_text(actual, r->status, sizeof r->status);
  // Only missing links count. Expected 0x3 with actual 0x7 leaves 0 and is good; expected 0x3 with
  // actual 0x1 leaves 0x2 and fails. An expected route of 0 therefore accepts whatever the router
  // reports.
  r->lamp = (expected & ~actual) == 0 ? CFG_IND_ON : CFG_IND_FAIL;
}

// ---- the page ----

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  const cfg_dpath_data* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  // The item is ended first, so each path that returns 0 leaves an empty text and not old bytes.
  out[0] = 0;
  if (!d) return 0;
  cfg_dpath_row r;
  // Fills the whole row, with its port or router queries, although the table takes only the name;
  // draw_columns() fills the visible rows again for the other columns.
  if (!cfg_dpath_fill(&d->units, d->view, index, d->routes, &r)) return 0;
  put_text(out, CFG_DPATH_NAME + 1, r.name);
  return 1;
}

// Lays out the field list as bytes: the list descriptor, four bytes of position, then the end
// mark. The static_assert keeps the three within d->fields when the descriptor grows.
void build_fields(cfg_dpath_data* d) {
  auto* l = reinterpret_cast<cdp_fld_list_desc*>(d->fields);
  memset(d->fields, 0, sizeof d->fields);
  l->type = 0x64;
  l->opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED | PAGE_CLR;   // rows cleared to the page colour
  l->item_size = CFG_DPATH_NAME + 2;
  l->item = &NAME_ITEM;
  l->fill = list_row;
  l->rows = CFG_DPATH_VIS_ROWS;
  l->row_h = ROW_H;
  l->bar_x = int16_t(TBL_W + 4);
  // x goes in the low half and y in the high half: 38 and 99 give 0x00630026.
  const uint32_t pos = uint32_t(TBL_X) | uint32_t(TBL_Y) << 16, end = CDP_FLD_LIST_END;
  memcpy(d->fields + sizeof *l, &pos, 4);
  memcpy(d->fields + sizeof *l + 4, &end, 4);
  static_assert(sizeof(cdp_fld_list_desc) + 8 <= sizeof d->fields);
}

void read_routes(cfg_dpath_data* d) {
  // A failed read clears the whole array, so no routes of an earlier or partial read are taken as
  // expected. Each unit's expected route is then 0.
  if (REG_read(CFG_DPATH_TAG_ROUTES, d->routes, sizeof d->routes) < 0) memset(d->routes, 0, sizeof d->routes);
}

// The units and routes again, and the row count of the view (a full redraw only).
void recount(cfg_dpath_data* d) {
  // The units come first, as the row count is worked out from them.
  cfg_dpath_count(SYS_get_lrus_present(), &d->units);
  read_routes(d);
  d->list.count = cfg_dpath_rows(&d->units, d->view);
  // When units have gone the table may have shrunk below the cursor or the first visible row;
  // either one then returns to the top. With no rows at all both become 0.
  if (d->list.crsr >= int16_t(d->list.count)) d->list.crsr = 0;
  if (d->list.first >= int16_t(d->list.count)) d->list.first = 0;
}

void draw_static(cdp_ctx* ctx, const cfg_dpath_data* d) {
  // Clears the whole page, so it must come before the other drawing of a full redraw.
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "SYSTEM DATA PATHS", 0);
  cfg_pg_draw_box(ctx, 19, 32, 967, 697, "SYSTEM DATA PATHS");
  cfg_pg_draw_text(ctx, 38, 63, LBL_STYLE, "LRU", 0);
  // The rows of the bus view stand for whole units and have no channel label.
  if (d->view != CFG_DPATH_HSDB) cfg_pg_draw_text(ctx, 92, 63, LBL_STYLE, "CHANNEL", 0);
  cfg_pg_draw_text(ctx, 242, 63, LBL_STYLE, "CONFIG", 0);
  cfg_pg_draw_text(ctx, 368, 63, LBL_STYLE, "STATUS", 0);
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(RULE_CLR));
  GFX_fill_rect(g, 38, 68, int16_t(TBL_W), 1);
}

// The columns right of the names, for the rows the table shows now.
void draw_columns(cdp_ctx* ctx, const cfg_dpath_data* d) {
  const int16_t first = d->list.first < 0 ? 0 : d->list.first;
  for (int32_t i = 0; i < int32_t(CFG_DPATH_VIS_ROWS); ++i) {
    cfg_dpath_row r;
    // A refused index still leaves the default texts in r, so the columns below go by shown;
    // otherwise the rows past the end would read "---".
    const bool shown = cfg_dpath_fill(&d->units, d->view, first + i, d->routes, &r);
    const int16_t y = int16_t(TBL_Y + ROW_H * i);
    // The width is the gap to the next column less four pixels, here 154 - 54 - 4 = 96. Empty rows
    // are drawn too, with an empty text.
    cfg_pg_draw_text(ctx, int16_t(TBL_X + LABEL_DX), y, VAL_STYLE, shown ? r.label : "", int16_t(LAMP_DX - LABEL_DX - 4));
    if (shown) {
      cfg_pg_draw_ind(ctx, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), r.lamp);
    } else {
      GFX_ctx* g = &ctx->cnvs;
      cdp_fld_cnvs_keep keep(g);
      // No lamp is drawn in an empty row, so its square is painted in the page colour and a lamp
      // shown there earlier does not stay.
      cdp_fld_set_all(g, cdp_fld_pal(PAGE_CLR));
      GFX_fill_rect(g, int16_t(TBL_X + LAMP_DX), int16_t(y + LAMP_DY), LAMP_SIZE, LAMP_SIZE);
    }
    cfg_pg_draw_text(ctx, int16_t(TBL_X + CONFIG_DX), y, VAL_STYLE, shown ? r.config : "",
                     int16_t(STATUS_DX - CONFIG_DX - 4));
    cfg_pg_draw_text(ctx, int16_t(TBL_X + STATUS_DX), y, VAL_STYLE, shown ? r.status : "",
                     int16_t(TBL_W - STATUS_DX));
  }
}

void draw(cdp_ctx* ctx, cfg_dpath_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The units, routes and row count are taken again only here, so a unit that comes or goes shows
  // up at the next full redraw and not at a plain update. The channel states are read at each
  // draw.
  if (p->full_fill) {
    recount(d);
    draw_static(ctx, d);
    p->full_fill = 0;
  }
  // The table takes the message it is drawn with as its own: drawn as at an update.
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  // After the table, as the columns start from the first row held in the table's state and must
  // line up with the names.
  draw_columns(ctx, d);
  ctx->cnvs.dirty = 1;
}

// Marks the ARINC 429 key as the selected one, which has to agree with the view that open() sets.
void init_skeys(cdp_ctx* ctx) {
  cdp_skey_row rows[CFG_DPATH_VIEWS];
  for (uint8_t v = 0; v < CFG_DPATH_VIEWS; ++v)
    rows[v] = {VIEW_TXT[v], uint8_t(v == CFG_DPATH_A429), CDP_SKEY_KIND_SEL, 0, uint8_t(v + 1), 0, 0,
               CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, rows, CFG_DPATH_VIEWS, 0, 0);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_dpath_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_dpath_data), 1));
  // Without page data nothing is set up; the handler then finds no data and ignores the later
  // messages.
  if (!d) return;
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The table keeps its cursor and scroll position in the page data, so skey() and recount() can
  // reset them directly.
  p->fld_state[FLD_TABLE] = &d->list;
  p->fld_flags[FLD_TABLE] = FLD_SELECTABLE;
  p->fld_sel = CDP_FLD_NONE;
  d->view = CFG_DPATH_A429;
  d->list.crsr_item = d->crsr_name;
  // Needs the view set above, since the row count depends on it.
  recount(d);
  // Index -1 is out of range, so this puts just the defaults into d->row.
  cfg_dpath_fill(&d->units, d->view, -1, d->routes, &d->row);
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the table's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  // The draw message sets full_fill and sends an update, and that update paints the page for the
  // first time.
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, cfg_dpath_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  // The key's row is also the number of its view, so a key beyond the views is taken as handled
  // and changes nothing.
  if (k >= CFG_DPATH_VIEWS) return;
  d->view = k;
  for (uint8_t v = 0; v < CFG_DPATH_VIEWS; ++v) cdp_skey_set_sel(ctx, v, v == k);
  // The new view has other rows, so the old scroll position would mean nothing there. The row
  // count still belongs to the old view until the full redraw asked for below.
  d->list.first = 0;
  d->list.crsr = 0;
  cdp_pg_redraw_hndlr(ctx);
}

void key(cdp_ctx* ctx, cfg_dpath_data* d) {
  // The shared handler sets the dispatch state and draw() leaves it alone. Drawing here shows a
  // moved cursor or scrolled table without waiting for the next tick.
  cdp_pg_list_key_hndlr(ctx);
  draw(ctx, d);
}

}  // namespace

extern "C" {

// Goes through the bits upwards, so each list is in ascending order. Present 0x1305 gives all =
// {0, 2, 8, 9, 12}, du = {0, 2}, pxo = {8, 9} and qun = {12}. Bits outside the three groups, such
// as 10 and 11, appear only in all and so only in the bus view.
void cfg_dpath_count(uint32_t present, cfg_dpath_units* out) {
  if (!out) return;
  memset(out, 0, sizeof *out);
  for (uint8_t b = 0; b < CFG_DPATH_BITS; ++b) {
    if (!(present & (1u << b))) continue;
    out->all[out->n_all++] = b;
    if (b <= 2) out->du[out->n_du++] = b;
    if (b == 8 || b == 9) out->pxo[out->n_pxo++] = b;
    if (b == 12 || b == 13) out->qun[out->n_qun++] = b;
  }
}

// With the units of 0x1305 the ARINC 429 view has 2*2 + 2*8 + 1*24 = 44 rows, the RS-485 view 2*5
// + 1*16 = 26 and the bus view 5. Null units give 0.
uint16_t cfg_dpath_rows(const cfg_dpath_units* u, uint32_t view) {
  if (!u) return 0;
  if (view == CFG_DPATH_HSDB) return u->n_all;
  block b[3];
  const uint32_t n = blocks_of(u, view, b);
  uint32_t rows = 0;
  for (uint32_t i = 0; i < n; ++i) rows += b[i].count * b[i].per_unit;
  return uint16_t(rows);
}

// Turns a row index into a unit and channel and fills the row. It returns false for an index
// outside the view, with the defaults already in out; only a null out is left unwritten.
bool cfg_dpath_fill(const cfg_dpath_units* u, uint32_t view, int32_t index, const uint32_t* routes,
                    cfg_dpath_row* out) {
  if (!out) return false;
  set_defaults(out);
  if (!u || index < 0 || index >= int32_t(cfg_dpath_rows(u, view))) return false;
  if (view == CFG_DPATH_HSDB) {
    fill_hsdb(u, index, routes, out);
    return true;
  }
  block b[3];
  const uint32_t n = blocks_of(u, view, b);
  uint32_t at = uint32_t(index);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t span = b[i].count * b[i].per_unit;
    // Skips whole blocks until the index falls inside one. Row 22 of the ARINC 429 view for 0x1305
    // passes 4 display unit rows and 16 of the next type, leaving 2: the first data concentrator,
    // channel 2, port 19. An empty block has span 0 and is always passed.
    if (at >= span) {
      at -= span;
      continue;
    }
    const uint32_t k = at / b[i].per_unit, chnl_no = at % b[i].per_unit;
    const uint8_t bit = b[i].bits[k];
    chnl c{};
    c.bit = bit;
    // Display units look up their product by bit, so bit 2 gives product 3 even when it is the
    // only one present; the other types use their place in the list.
    c.product = b[i].du ? b[i].product[bit] : b[i].product[k];
    c.kind = kind_of(view);
    // The 24 ARINC 429 channels of a data concentrator are ports 17 to 40. In all other cases the
    // port equals the channel number.
    c.port = uint8_t(b[i].qun && c.kind == KIND_A429 ? chnl_no + QUN_A429_FIRST : chnl_no);
    unit_name(bit, out->name, sizeof out->name);
    label_of(c, chnl_no, b[i].qun, out->label, sizeof out->label);
    fill_chnl(c, out);
    return true;
  }
  return false;
}

void cdp_pg_cnfg_dpath_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Answered before the test for a current page, as it needs none. Opening likewise comes before
  // the test for page data, because open() is what allocates it.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_dpath_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE:
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
