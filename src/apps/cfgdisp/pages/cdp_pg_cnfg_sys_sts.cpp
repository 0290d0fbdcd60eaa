// The SYSTEM STATUS page: which display units and LRUs are online on the high-speed data bus,
// every unit that reports itself with its part number, version and status, the database
// versions of this display while it is the selected unit, and the "MANIFEST" softkey that stores
// the unit manifest. A plain key code sequence entered here (the unlock setting) lifts the
// in-air lockout.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adb_hdr.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "gfx.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_variants.h"
#include "hwm_usr.h"
#include "iohub_cdu_unit_intf.h"
#include "iop_prod_info.h"
#include "mdb_intf.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_sys_sts";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  LIST_X = 27,
  LIST_Y = 193,
  LIST_ROWS = 17,
  LIST_ROW_H = 30,
  DATA_LBL_X = 235,
  DATA_VAL_X = 453,
  DB_VAL_X = DATA_VAL_X + 60,
  DB_VAL_W = 280,
  BOX_EDGE_ROOM = 4,   // blank columns a value leaves before its box's edge
  DATA_Y = 193,
  DB_Y = 463,
  ROW_STEP = 30,
  TXT_MANIFEST = 2730,
  UNIT_OK = 2,
  CHT_NONE = 0x7FFF,
  MDB_BASEMAP = 7,
  MDB_RAMPGLIDE = 25,
  DB_NAME_MAX = 30,
  MAP_NAME_LIMIT = 51,   // the longest name text the map task gives, its end included
};
enum : uint16_t { KEY_RELEASE_BITS = 0xC000 };
enum : uint8_t { FLD_SHOWN = 2, FLD_SELECTABLE = 3 };

const char NOT_AVAIL[] = "NOT AVAILABLE";

struct box {
  int16_t x, y, w, h;
  const char* caption;
};
constexpr box BOXES[] = {
    {19, 32, 316, 110, "KVRS ONLINE"}, {354, 32, 316, 110, "PXOS/QUNS ONLINE"}, {689, 32, 316, 110, "OTHER LRUS ONLINE"},
    {19, 161, 178, 560, "LRU"},        {216, 161, 788, 560, "DATA"},
};
// Where each of the nine units' labels stand (their indicators 55 right and 10 higher).
struct spot {
  int16_t x, y;
};
constexpr spot LABELS[CFG_SYS_UNIT_CNT] = {{26, 64},  {26, 94},  {26, 124}, {361, 64}, {361, 94},
                                           {519, 64}, {519, 94}, {696, 64}, {696, 94}};
constexpr int16_t IND_DX = 55, IND_DY = -10;

constexpr const char* DATA_LABELS[] = {"PART NUMBER",   "VERSION",      "PRODUCT",
                                       "DESCRIPTION",   "COPYRIGHT",    "SERIAL NUMBER",
                                       "MODEL NUMBER",  "FUNCTIONS PRESENT", "STATUS"};
constexpr const char* DB_LABELS[CFG_DB_ROWS] = {
    "BB PART NUMBER",     "BB VERSION",         "AVIATION DB CYCLE", "BASEMAP DB VERSION", "RAMPGLIDE DB CYCLE",
    "TERRAIN DB VERSION", "APT TRN DB VERSION", "OBSTACLE DB CYCLE", "CHART DB CYCLE"};

// The row template of the unit list: a read-only text.
#pragma pack(push, 1)
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
const item_tmplt ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, 150, CFG_UNIT_NAME_MAX, 0};

cfg_sys_sts_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_sys_sts_data*>(ctx->cur->data) : nullptr;
}

uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }

// Copies a fixed-width text of n characters and terminates it.
void fixed_text(char* dst, const char* src, size_t n) {
  memcpy(dst, src, n);
  dst[n] = 0;
}

void put_blank(char* f, size_t n) {
  memset(f, 0, n);
  f[0] = ' ';
}

// ---- the unit list ----

const char* name_of(const cfg_unit_row& r) {
  const char* s = r.name_txt == 0xFFFF ? "" : TXT_get_string(r.name_txt);
  return s ? s : "";
}

// Resource texts of the names compared byte by byte.
int32_t by_name(const void* a, const void* b) {
  const char* x = name_of(*static_cast<const cfg_unit_row*>(a));
  const char* y = name_of(*static_cast<const cfg_unit_row*>(b));
  return strcmp(x, y);
}

int32_t own_unit() {
  const int32_t u = iohub_cdu_unit_get_own();
  return u >= 0 && u <= 2 ? u : 0;
}

// The product-data slot and the display product of display unit 0 (MFD1), 1 (PFD1), 2 (PFD2).
constexpr uint32_t OWN_SLOT[3] = {74, 73, 75};
constexpr uint32_t OWN_PRODUCT[3] = {5, 3, 4};
uint32_t own_slot_of(int32_t unit) { return OWN_SLOT[unit]; }

// This display by its port id or product-data slot: its own record and status (the product
// client knows it by its display product).
bool is_own(uint32_t slot) {
  const int32_t own = own_unit();
  return slot == iohub_cdu_unit_to_port_id(own) || slot == own_slot_of(own);
}

bool unit_info(uint32_t slot, iop_prod_info* out) {
  if (!is_own(slot)) return iop_get_unit_info(slot, out);
  iop_get_own_prod_info(out, 0);
  return true;
}

bool unit_status(uint32_t slot, uint8_t* out) {
  const int32_t own = own_unit();
  return iop_get_unit_status(is_own(slot) ? OWN_PRODUCT[own] : slot, out);
}

void fill_row(cfg_unit_row& r, uint32_t slot) {
  memset(&r, 0, sizeof r);
  iop_prod_info info{};
  if (unit_info(slot, &info)) {
    static_assert(sizeof info == IOP_PROD_INFO_SIZE);
    memcpy(&r, &info, IOP_PROD_INFO_SIZE);
  } else {
    put_blank(r.pn, sizeof r.pn);
    put_blank(r.ver, sizeof r.ver);
    put_blank(r.prod, sizeof r.prod);
    put_blank(r.desc, sizeof r.desc);
    put_blank(r.copyright, sizeof r.copyright);
    put_blank(r.serial, sizeof r.serial);
  }
  r.slot = static_cast<uint8_t>(slot);
  r.name_txt = iop_get_unit_name_txt(slot);
  uint8_t sts = 0;
  const char* t = !unit_status(slot, &sts) ? "UNKNOWN" : sts == UNIT_OK ? "OK" : "FAIL";
  strncpy(r.status, t, sizeof r.status);
}

// Every reporting unit once: this display, known by its port id and by its product-data slot,
// is listed at its port id (the slot by which its database rows show).
uint16_t build_list(cfg_unit_row* rows) {
  uint16_t n = 0;
  bool own_listed = false;
  for (uint32_t j = 0; j < CFG_UNIT_ROWS; ++j) {
    const bool own = is_own(j);
    if (own ? own_listed : iop_prod_data_get_byte(j) != 1) continue;
    fill_row(rows[n++], own ? iohub_cdu_unit_to_port_id(own_unit()) : j);
    own_listed = own_listed || own;
  }
  utl_shell_sort(rows, n, sizeof(cfg_unit_row), by_name);
  return n;
}

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  const cfg_sys_sts_data* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  if (!d || index < 0 || index >= d->count) {
    strcpy(out, " ");
    return 0;
  }
  snprintf(out, CFG_UNIT_NAME_MAX + 1, "%s", name_of(d->rows[index]));
  return 1;
}

// ---- values ----

void blank_vals(cfg_unit_vals& v) {
  memset(&v, 0, sizeof v);
  for (char* s : {v.pn, v.ver, v.prod, v.desc, v.copyright, v.serial, v.status, v.model, v.funcs}) s[0] = ' ';
}

void vals_of(cfg_unit_vals& v, const cfg_unit_row& r) {
  fixed_text(v.pn, r.pn, sizeof r.pn);
  fixed_text(v.ver, r.ver, sizeof r.ver);
  fixed_text(v.prod, r.prod, sizeof r.prod);
  fixed_text(v.desc, r.desc, sizeof r.desc);
  fixed_text(v.copyright, r.copyright, sizeof r.copyright);
  fixed_text(v.serial, r.serial, 10);
  fixed_text(v.status, r.status, sizeof r.status);
  snprintf(v.model, sizeof v.model, "%u", r.model);
  snprintf(v.funcs, sizeof v.funcs, "%u", r.funcs);
}

// The first blank-separated word of a text (at most n characters).
void first_word(char* out, const char* text, size_t n) {
  size_t k = 0;
  while (k < n && text[k] && text[k] != ' ') ++k;
  memcpy(out, text, k);
  out[k] = 0;
}

void fill_db_texts(cfg_sys_sts_data* d) {
  for (char* t : d->db_text) snprintf(t, CFG_DB_TEXT, "%s", NOT_AVAIL);
  uint8_t bb[SYS_VAR_INFO_SIZE] = {};
  if (sys_usr_get_var5(bb) >= 0) {
    fixed_text(d->db_text[0], reinterpret_cast<const char*>(bb), 16);
    fixed_text(d->db_text[1], reinterpret_cast<const char*>(bb + 16), 8);
  }
  // This process's reading of the aviation database's header: the configuration shell starts
  // no display application's client libraries, so the header is read here until it is found.
  if (adb_hdr_get_state() != ADB_HDR_PRESENT) adb_hdr_check();
  int16_t cycle = CHT_NONE;
  adb_date dates[3] = {};
  char name[DB_NAME_MAX + 1] = {};
  if (adb_hdr_get_cycle_dates(&cycle, dates, nullptr) && cycle != CHT_NONE) {
    char full[64] = {};
    adb_hdr_get_name(full);
    first_word(name, full, DB_NAME_MAX);
    snprintf(d->db_text[2], CFG_DB_TEXT, "%s %04d", name, cycle);
  }
  // A map database's name whole: its last word is shown.
  char map[MAP_NAME_LIMIT] = {};
  int16_t value = -1;
  if (mdb_intf_map_get_db_name(MDB_BASEMAP, map, sizeof map, &value) >= 0 && value != -1 && strcmp(map, "None") != 0)
    snprintf(d->db_text[3], CFG_DB_TEXT, "%s", map);
  value = -1;
  memset(map, 0, sizeof map);
  if (mdb_intf_map_get_db_name(MDB_RAMPGLIDE, map, sizeof map, &value) >= 0 && value != -1 && strcmp(map, "None") != 0) {
    char word[DB_NAME_MAX + 1] = {}, last[DB_NAME_MAX + 1] = {};
    first_word(word, map, DB_NAME_MAX);
    const char* blank = strrchr(map, ' ');
    snprintf(last, sizeof last, "%s", blank ? blank + 1 : map);
    snprintf(d->db_text[4], CFG_DB_TEXT, "%s %s", word, last);
  }
  // The terrain, airport-terrain and obstacle databases' header records.
  struct db_row {
    uint32_t rec, row;
    bool cycle;
  };
  for (const db_row& r : {db_row{0, 5, false}, db_row{2, 6, false}, db_row{1, 7, true}}) {
    char text1[DB_NAME_MAX + 1] = {}, text2[9] = {}, text3[3] = {}, text4[3] = {}, code[5] = {};
    hwm_prod_date d1{}, d2{};
    if (hwm_get_db_hdr(r.rec, text1, sizeof text1, text2, sizeof text2, text3, sizeof text3, text4, sizeof text4, &d1,
                       &d2, code, sizeof code) != 0)
      continue;
    char word[DB_NAME_MAX + 1] = {};
    first_word(word, text1, DB_NAME_MAX);
    snprintf(d->db_text[r.row], CFG_DB_TEXT, "%s %s", word, r.cycle ? code : text2);
  }
  int16_t cht = CHT_NONE;
  int32_t cht_b = -1;
  cht_rqst_db_info(&cht, &cht_b);
  if (cht != CHT_NONE) snprintf(d->db_text[8], CFG_DB_TEXT, "%04d", cht);
}

// ---- drawing ----

void draw_frame(cdp_ctx* ctx, const cfg_sys_sts_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "SYSTEM STATUS", 0);
  for (const box& b : BOXES) cfg_pg_draw_box(ctx, b.x, b.y, b.w, b.h, b.caption);
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i)
    cfg_pg_draw_text(ctx, LABELS[i].x, LABELS[i].y, LBL_STYLE, cfg_sys_units[i].label, 0);
  for (uint32_t k = 0; k < sizeof DATA_LABELS / sizeof DATA_LABELS[0]; ++k)
    cfg_pg_draw_text(ctx, DATA_LBL_X, int16_t(DATA_Y + ROW_STEP * k), LBL_STYLE, DATA_LABELS[k], 200);
  if (d->db_shown)
    for (uint32_t k = 0; k < CFG_DB_ROWS; ++k)
      cfg_pg_draw_text(ctx, DATA_LBL_X, int16_t(DB_Y + ROW_STEP * k), LBL_STYLE, DB_LABELS[k], 280);
}

// The room of a database row's value: from its place to the DATA box's inner edge.
int32_t db_val_room() {
  const box& data = BOXES[4];
  return data.x + data.w - BOX_EDGE_ROOM - DB_VAL_X;
}

// A database row's value whole inside the DATA box: a name wider than the room in the value
// style's font takes the largest smaller font of the style that holds it; only a name that no
// font holds is cut to the room, in the smallest. Gives the style; the text is copied to out.
uint32_t db_val_fit(const char* text, char* out, size_t out_size) {
  snprintf(out, out_size, "%s", text);
  constexpr uint32_t SLOT_MASK = 0xFu << CDP_STYLE_SLOT_SHIFT;
  const int32_t room = db_val_room();
  int32_t slot = int32_t((VAL_STYLE & SLOT_MASK) >> CDP_STYLE_SLOT_SHIFT);
  uint32_t style = VAL_STYLE;
  auto fits = [&] { return GFX_text_width(cdp_fld_get_font(style)->font2, out, 0) <= room; };
  while (slot > 0 && !fits()) style = (VAL_STYLE & ~SLOT_MASK) | uint32_t(--slot) << CDP_STYLE_SLOT_SHIFT;
  if (!fits()) cdp_fld_txt_fit_to_box(cdp_fld_get_font(style)->font2, room, out, -1);
  return style;
}

void draw_vals(cdp_ctx* ctx, const cfg_sys_sts_data* d) {
  const cfg_unit_vals& v = d->vals;
  const char* texts[] = {v.pn, v.ver, v.prod, v.desc, v.copyright, v.serial, v.model, v.funcs, v.status};
  for (uint32_t k = 0; k < sizeof texts / sizeof texts[0]; ++k)
    cfg_pg_draw_text(ctx, DATA_VAL_X, int16_t(DATA_Y + ROW_STEP * k), VAL_STYLE, texts[k], 280);
  if (!d->db_shown) return;
  for (uint32_t k = 0; k < CFG_DB_ROWS; ++k) {
    char text[CFG_DB_TEXT];
    const uint32_t style = db_val_fit(d->db_text[k], text, sizeof text);
    cfg_pg_draw_text(ctx, DB_VAL_X, int16_t(DB_Y + ROW_STEP * k), style, text, DB_VAL_W);
  }
}

void draw_inds(cdp_ctx* ctx, const cfg_sys_sts_data* d) {
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i)
    cfg_pg_draw_ind(ctx, int16_t(LABELS[i].x + IND_DX), int16_t(LABELS[i].y + IND_DY), d->ind[i]);
}

void draw_list(cdp_ctx* ctx, const cdp_msg* msg) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

// ---- messages ----

void build_fields(cfg_sys_sts_data* d) {
  auto* l = reinterpret_cast<cdp_fld_list_desc*>(d->fields);
  memset(d->fields, 0, sizeof d->fields);
  l->type = 0x64;
  l->opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  l->item_size = CFG_UNIT_NAME_MAX + 1;
  l->item = &ITEM;
  l->fill = list_row;
  l->rows = LIST_ROWS;
  l->row_h = LIST_ROW_H;
  const uint32_t pos = uint32_t(LIST_X) | uint32_t(LIST_Y) << 16, end = CDP_FLD_LIST_END;
  memcpy(d->fields + sizeof *l, &pos, 4);
  memcpy(d->fields + sizeof *l + 4, &end, 4);
  static_assert(sizeof(cdp_fld_list_desc) + 8 <= sizeof d->fields);
}

void set_selectable(cdp_ctx* ctx, const cfg_sys_sts_data* d) {
  cdp_page_inst* p = ctx->cur;
  p->fld_flags[0] = d->count ? FLD_SELECTABLE : FLD_SHOWN;
  if (!d->count && p->fld_sel == 0) p->fld_sel = CDP_FLD_NONE;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_sys_sts_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_sys_sts_data), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[0] = &d->list;
  const cdp_skey_row manifest = {TXT_MANIFEST, 0, CDP_SKEY_KIND_SEL, 0, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, &manifest, 1, 0, 0);
  SYS_set_skey_blt(1);
  fill_db_texts(d);
  cfg_sys_states_of(cfg_sys_lrus_online(), d->ind);
  d->count = build_list(d->rows);
  const uint16_t listed = d->count;
  // Every row cleared: the first update fills them again.
  for (cfg_unit_row& r : d->rows) {
    memset(&r, 0, sizeof r);
    put_blank(r.pn, sizeof r.pn);
    put_blank(r.ver, sizeof r.ver);
    put_blank(r.prod, sizeof r.prod);
    put_blank(r.desc, sizeof r.desc);
    put_blank(r.copyright, sizeof r.copyright);
    put_blank(r.serial, sizeof r.serial);
    put_blank(r.status, sizeof r.status);
    r.name_txt = 0xFFFF;
  }
  d->count = listed;
  d->listed = 0;
  d->list.count = d->count;
  d->list.crsr = 0;
  d->list.first = 0;
  d->list.crsr_item = d->list_item;
  blank_vals(d->vals);
  p->fld_sel = CDP_FLD_NONE;
  set_selectable(ctx, d);
  cdp_msg m{};
  m.op = CDP_OP_OPEN;
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_sys_sts_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint32_t own_port = iohub_cdu_unit_to_port_id(own_unit());
  uint8_t db = 0;
  if (d->listed && d->count) {
    const int32_t c = d->list.crsr >= 0 && d->list.crsr < d->count ? d->list.crsr : 0;
    vals_of(d->vals, d->rows[c]);
    db = d->rows[c].slot == own_port ? 1 : 0;
  } else {
    blank_vals(d->vals);
  }
  if (db != d->db_shown) {
    d->db_shown = db;
    p->full_fill = 1;
  }
  cfg_sys_states_of(cfg_sys_lrus_online(), d->ind);
  d->count = build_list(d->rows);
  d->list.count = d->count;
  d->listed = d->count ? 1 : 0;
  set_selectable(ctx, d);
  if (p->full_fill) {
    draw_frame(ctx, d);
    p->full_fill = 0;
  }
  draw_inds(ctx, d);
  draw_list(ctx, ctx->msg);
  draw_vals(ctx, d);
  cdp_skey_set_state(ctx, 0, 0);
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_sys_sts_data* d) {
  const uint16_t k = key_code(ctx->msg);
  if (!(k & KEY_RELEASE_BITS)) {
    memmove(d->keys, d->keys + 1, sizeof d->keys - sizeof d->keys[0]);
    d->keys[CFG_UNLOCK_KEYS - 1] = k;
    if (d->key_cnt < CFG_UNLOCK_KEYS) ++d->key_cnt;
    uint16_t seq[CFG_UNLOCK_KEYS];
    if (d->key_cnt == CFG_UNLOCK_KEYS && cdp_cnfg_get_unlock_seq(seq) && memcmp(seq, d->keys, sizeof seq) == 0)
      cdp_cnfg_set_lockout_enbl(0);
  }
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
}

void manifest(cfg_sys_sts_data* d) {
  d->count = build_list(d->rows);
  d->list.count = d->count;
  // The header (the system's part number and version) stays as stored.
  cfg_manifest m{};
  if (REG_read(CFG_MANIFEST_TAG, &m, sizeof m) < 0) memset(&m, 0, sizeof m);
  cfg_sys_sts_manifest(d->rows, d->count, &m);
  if (REG_write_and_bkup(CFG_MANIFEST_TAG, &m, sizeof m) < 0) UTL_rpt_err(SRC, __LINE__, 0, "unit manifest not stored");
}

void skey(cdp_ctx* ctx, cfg_sys_sts_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (cdp_cnfg_is_in_air_lockout()) return;
  if (ctx->msg->data[0] != 0) {
    // A softkey this page does not have: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
    return;
  }
  manifest(d);
}

}  // namespace

extern "C" uint32_t cfg_sys_sts_manifest(const cfg_unit_row* rows, uint16_t count, cfg_manifest* m) {
  memset(m->ent, 0, sizeof m->ent);
  uint32_t n = 0;
  for (uint32_t i = 0; i < count && n < CFG_MANIFEST_ENTS; ++i) {
    const cfg_unit_row& r = rows[i];
    if (r.pn[0] == ' ') continue;
    bool seen = false;
    for (uint32_t k = 0; k < i && !seen; ++k)
      seen = memcmp(rows[k].pn, r.pn, sizeof r.pn) == 0 && memcmp(rows[k].ver, r.ver, sizeof r.ver) == 0;
    if (seen) continue;
    memcpy(m->ent[n].pn, r.pn, sizeof r.pn);
    memcpy(m->ent[n].ver, r.ver, sizeof r.ver);
    ++n;
  }
  return n;
}

extern "C" void cdp_pg_cnfg_sys_sts_hndlr(cdp_ctx* ctx) {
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
  cfg_sys_sts_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      cdp_pg_redraw_hndlr(ctx);
      break;
    case CDP_OP_UPDATE:
      update(ctx, d);
      break;
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    case CDP_OP_SKEY_PRESS:
      skey(ctx, d);
      break;
    case CDP_OP_CLOSE:
      cdp_pg_close_hndlr(ctx);
      break;
    default:
      break;
  }
}
