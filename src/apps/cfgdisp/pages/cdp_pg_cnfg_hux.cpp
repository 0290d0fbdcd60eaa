// The HUX CONFIGURATION page: the 64-byte configuration record of one of the two audio panels,
// its 18 audio levels and its 37 on/off options in two views, each SET beside ACTIVE. Every
// accepted change stores the whole SET record at once; SET>ACTV and ACTV>SET move it between the
// system and the panel.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "iohub_cnfg_mngr_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_hux";

// SK_LEVELS and SK_OPTIONS are row positions in the table that init_skeys builds, so the two must
// change together. In the field flags, bit 0 marks a field that can be edited: FLAG_EDIT (3) has
// it, FLAG_SHOWN (2) does not, and entered tests that bit.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  OPT_STYLE = 0x0826,       // the option labels: the labels' size in the fields' colour
  VAL_STYLE = 0x201026,
  NUM_KIND = 8,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SK_LEVELS = 2,
  SK_OPTIONS = 3,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  FLAG_HIDDEN = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  UNITS = 2,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429, TXT_LEVELS = 1485, TXT_OPTIONS = 1486 };
// Indexed by the unit field's value, like UNIT_TXT: unit 0 is product 8 and unit 1 is product 9,
// so both tables must keep the same order.
constexpr uint8_t PRODUCT[UNITS] = {8, 9};
const char* const UNIT_TXT[UNITS] = {"HUX900 #1", "HUX900 #2"};

// ---- the record ----

struct level {
  const char* label;
  // The level's byte position in the configuration record; both the SET and the ACTIVE copy are
  // read at this offset.
  uint8_t ofs;
  // The limits given to the entry field. They do not decide how the byte is read back; level_of
  // does that from the level's index.
  int16_t min, max;
  int16_t x, y;       // the SET field; ACTIVE 59 to the right, the label at the frame's label column
};
// Left frames: labels at x 38, SET at 213; right frames: labels at 374, SET at 549.
constexpr level LEVELS[CFG_HUX_LEVELS] = {
    {"MUSIC #1", 0, -31, 31, 213, 173},           {"MUSIC #2", 1, -31, 31, 213, 209},
    {"UNSWITCHED IN #1", 2, -31, 31, 213, 245},   {"UNSWITCHED IN #2", 3, -31, 31, 213, 281},
    {"UNSWITCHED IN #3", 4, -31, 31, 213, 317},   {"ALTITUDE WARNING", 5, -31, 31, 213, 353},
    {"PASSENGER VOLUME", 36, 0, 64, 213, 389},    {"MASTER VOLUME MIN", 39, 0, 64, 213, 425},
    {"CREW AUDIO", 6, -31, 31, 213, 534},         {"PILOT MIC VOLUME", 9, -31, 31, 213, 570},
    {"COPILOT MIC VOLUME", 10, -31, 31, 213, 606}, {"UNSWITCHED SUM", 49, -31, 31, 213, 642},
    {"SENSITIVITY VALUE", 11, -31, 31, 549, 173}, {"HI SENSE THRESHOLD", 13, -31, 31, 549, 282},
    {"LO SENSE THRESHOLD", 12, -31, 31, 549, 318}, {"VOLUME", 7, -31, 31, 549, 354},
    {"CHIME INHBT TIME", 44, 0, 255, 549, 463},   {"VOLUME", 46, -31, 31, 549, 499},
};
// An index into LEVELS, not a record offset. This level runs to 255, which a signed byte cannot
// hold, so level_of must treat it apart; moving the entry in LEVELS means changing this number.
constexpr uint32_t LVL_UNSIGNED = 16;   // "CHIME INHBT TIME"

// The options' record bytes, in field order; their labels are texts 1487 to 1523 of the resource
// library ("DISABLE COM3" ... "650 IN ORLENTA").
constexpr uint8_t OPTION_OFS[CFG_HUX_OPTIONS] = {27, 28, 29, 30, 31, 8,  18, 17, 34, 35, 53, 14, 15,
                                                 16, 19, 20, 21, 25, 24, 22, 23, 26, 32, 33, 38, 37,
                                                 40, 41, 42, 43, 45, 52, 48, 47, 50, 51, 54};
constexpr uint16_t TXT_OPTION_0 = 1487;
// The options that feature item 60 keeps as they are: "DISABLE MUSIC", "ALLOW MUSIC MUTE".
constexpr uint32_t OPT_MUSIC = 8, OPT_MUSIC_MUTE = 24;

// Where option n stands: its label and its SET lamp (ACTIVE 59 to the right).
struct place {
  int16_t x, y, lamp_x;
};
// The options fill three columns: 0 to 10, 11 to 27, and 28 onward. The two right columns have a
// pitch of 32.5 pixels, so the product is formed before halving: option 12 stands at 169 + 65 / 2
// = 201 and option 13 at 169 + 130 / 2 = 234, and the rounding does not add up down the column.
place option_place(uint32_t n) {
  if (n < 11) return {38, int16_t(173 + 36 * n), 213};
  if (n < 28) return {374, int16_t(169 + (65 * (n - 11)) / 2), 549};
  return {710, int16_t(169 + (65 * (n - 28)) / 2), 885};
}
constexpr int16_t ACTV_DX = 59, LAMP_DY = -10;

#pragma pack(push, 1)
// A descriptor directly followed by its position word. The field records are laid end to end as
// bytes in d->fields, so this packing is part of the list's format; padding would shift each
// record after it.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_rng_desc d;
  uint32_t pos;
};
struct lbl_fld {
  uint32_t type;
  uint8_t frame;
  uint8_t rsvd[3];
  uint32_t style;
  uint16_t box_w;
  uint8_t rsvd2[2];
  uint32_t pos;
};
#pragma pack(pop)

// Puts x in the low half and y in the high half: (27, 64) gives 0x0040001B. The casts through 16
// bits keep the sign bits of a negative x out of y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_hux_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_hux_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }

// A signed level is stored as a two's complement byte: 0xFB reads as -5. For the one unsigned
// level the same byte reads as 251.
int32_t level_of(const uint8_t* rec, uint32_t n) {
  const uint8_t b = rec[LEVELS[n].ofs];
  return n == LVL_UNSIGNED ? int32_t(b) : int32_t(int8_t(b));
}
// Exactly 1 counts as on; a byte of 0, 2 or 255 shows as off.
uint16_t lamp_of(const uint8_t* rec, uint32_t n) { return rec[OPTION_OFS[n]] == 1 ? CFG_IND_ON : CFG_IND_OFF; }

// A feature item that cannot be read counts as not set, which leaves both music options editable.
bool music_fixed() {
  uint8_t v = 0;
  return sys_usr_ftr_get(CFG_HUX_FTR_MUSIC, &v) >= 0 && v != 0;
}

// ---- fields ----

uint8_t* put_unit(uint8_t* at) {
  // The unit field comes first in both views, so its field number stays the same when the view
  // changes and the levels or options start at field 1.
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, 150, int16_t(UNITS), 0, UNIT_TXT, 0};
  f.pos = pos_word(27, 64);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Writes the field list for d->view, so the view must be set beforehand. Level or option n becomes
// field n + 1, a numbering that bind_states, set_flags, read_set and entered all rely on.
void build_fields(cfg_hux_data* d) {
  uint8_t* at = put_unit(d->fields);
  if (d->view == CFG_HUX_VIEW_LEVELS) {
    for (const level& l : LEVELS) {
      int_fld f;
      memset(&f, 0, sizeof f);
      f.d.base = {0x52, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 4, 0, 50, {}};
      f.d.min = l.min;
      f.d.max = l.max;
      f.d.step = 1;
      f.pos = pos_word(l.x, l.y);
      memcpy(at, &f, sizeof f);
      at += sizeof f;
    }
  } else {
    for (uint32_t n = 0; n < CFG_HUX_OPTIONS; ++n) {
      lbl_fld f;
      memset(&f, 0, sizeof f);
      f.type = 0x34;
      f.style = OPT_STYLE;
      const place pl = option_place(n);
      f.pos = pos_word(pl.x, pl.y);
      memcpy(at, &f, sizeof f);
      at += sizeof f;
      // A label field's state is a text number, not a string: option 8 gets 1487 + 8 = 1495.
      d->opt_txt[n] = uint16_t(TXT_OPTION_0 + n);
    }
  }
  // The end word closes the list right after the last record. The two views differ in length, so
  // it also cuts off what the longer view may have left behind it.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

// Ties each field to the value it shows or edits. The states after the unit's are emptied first,
// because the option view has more fields than the level view and its leftovers would still point
// at option texts.
void bind_states(cdp_page_inst* p, cfg_hux_data* d) {
  p->fld_state[CFG_HUX_FLD_UNIT] = &d->unit;
  for (uint32_t f = 1; f < p->fld_cnt; ++f) p->fld_state[f] = nullptr;
  if (d->view == CFG_HUX_VIEW_LEVELS)
    for (uint32_t n = 0; n < CFG_HUX_LEVELS; ++n) p->fld_state[1 + n] = &d->set_lvl[n];
  else
    for (uint32_t n = 0; n < CFG_HUX_OPTIONS; ++n) p->fld_state[1 + n] = &d->opt_txt[n];
}

// The fields of the view: the unit field and the levels or the options; the record's further
// field places stay hidden.
uint32_t view_flds(const cfg_hux_data* d) { return 1 + (d->view == CFG_HUX_VIEW_LEVELS ? CFG_HUX_LEVELS : CFG_HUX_OPTIONS); }

// Runs at each update as well as on a view change, so a change of the music feature takes effect
// while the page is open. When an option becomes fixed under the cursor, the cursor is taken off
// it.
void set_flags(cdp_page_inst* p, const cfg_hux_data* d) {
  for (uint32_t f = 0; f < p->fld_cnt; ++f) p->fld_flags[f] = f < view_flds(d) ? FLAG_EDIT : FLAG_HIDDEN;
  if (d->view == CFG_HUX_VIEW_OPTIONS && music_fixed()) {
    p->fld_flags[1 + OPT_MUSIC] = FLAG_SHOWN;
    p->fld_flags[1 + OPT_MUSIC_MUTE] = FLAG_SHOWN;
    if (p->fld_sel == 1 + OPT_MUSIC || p->fld_sel == 1 + OPT_MUSIC_MUTE) p->fld_sel = CDP_FLD_NONE;
  }
}

// ---- the copies ----

// SET into the fields, except the one under the cursor.
void read_set(cdp_ctx* ctx, cfg_hux_data* d) {
  // Reads into a local buffer first, so a failed read leaves the last good SET record, levels and
  // lamps in place. The level under the cursor is skipped because the user may be changing it, and
  // a reload would undo the entry before ENT stores it.
  uint8_t rec[CFG_HUX_REC];
  if (!iohub_cnfg_mngr_call_prod_hndlr(d->product, COPY_SET, CFG_UNIT_ITEM_ALL, nullptr, rec, sizeof rec)) return;
  memcpy(d->set, rec, sizeof rec);
  const uint8_t sel = ctx->cur->fld_sel;
  for (uint32_t n = 0; n < CFG_HUX_LEVELS; ++n)
    if (!(d->view == CFG_HUX_VIEW_LEVELS && sel == 1 + n)) d->set_lvl[n] = level_of(d->set, n);
  for (uint32_t n = 0; n < CFG_HUX_OPTIONS; ++n) d->set_lamp[n] = lamp_of(d->set, n);
}

// ACTIVE into its column; a copy that went missing takes the column away with a full redraw.
void read_active(cdp_ctx* ctx, cfg_hux_data* d) {
  uint8_t rec[CFG_HUX_REC];
  if (iohub_cnfg_mngr_call_prod_hndlr(d->product, COPY_ACTIVE, CFG_UNIT_ITEM_ALL, nullptr, rec, sizeof rec)) {
    memcpy(d->active, rec, sizeof rec);
    for (uint32_t n = 0; n < CFG_HUX_LEVELS; ++n) d->active_lvl[n] = level_of(d->active, n);
    for (uint32_t n = 0; n < CFG_HUX_OPTIONS; ++n) d->active_lamp[n] = lamp_of(d->active, n);
    d->active_ok = 1;
    return;
  }
  // Without ACTIVE data draw_columns paints nothing in that column, so old values would stay on
  // the screen. The test of active_ok asks for the full redraw once, at the loss, and not at every
  // later update.
  if (d->active_ok) ctx->cur->full_fill = 1;
  d->active_ok = 0;
  for (int32_t& v : d->active_lvl) v = CFG_HUX_NO_VALUE;
}

// Sends d->set as it stands, so the caller must have put its change into the record first. The
// progress display opens after the action is sent.
void store_set(cdp_ctx* ctx, cfg_hux_data* d) {
  iohub_cnfg_mngr_send_action4(d->product, 0, CFG_UNIT_ITEM_ALL, nullptr, d->set, CFG_HUX_REC);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

// ---- drawing ----

// The frames with their SET and ACTIVE headings and the labels; the headings stand whether or not
// the panel has reported its ACTIVE record, which only fills or empties the column below them.
void draw_static(cdp_ctx* ctx, const cfg_hux_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "HUX CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT HUX UNIT");
  if (d->view == CFG_HUX_VIEW_LEVELS) {
    struct box {
      int16_t x, y, w, h;
      const char* caption;
    };
    static const box BOXES[5] = {{19, 106, 320, 345, "HEADSET VOLUME"},
                                 {19, 467, 320, 201, "SPEAKER VOLUME"},
                                 {355, 106, 320, 93, "MASTER SQUELCH"},
                                 {355, 215, 320, 165, "MARKER BEACON"},
                                 {355, 396, 320, 129, "HAIL TONE"}};
    for (const box& b : BOXES) {
      cfg_pg_draw_box(ctx, b.x, b.y, b.w, b.h, b.caption);
      // A frame's column follows from its left edge: frames at x 19 have SET at 213, the others at
      // 549. A frame moved to another x needs this test changed too.
      const int16_t set_x = b.x == 19 ? 213 : 549;
      cfg_pg_draw_text(ctx, set_x, int16_t(b.y + 31), LBL_STYLE, "SET", 0);
      cfg_pg_draw_text(ctx, int16_t(set_x + ACTV_DX), int16_t(b.y + 31), LBL_STYLE, "ACTIVE", 0);
    }
    for (const level& l : LEVELS)
      cfg_pg_draw_text(ctx, l.x == 213 ? 38 : 374, l.y, LBL_STYLE, l.label, 0);
  } else {
    cfg_pg_draw_box(ctx, 19, 106, 312, 445, "KEYPAD ANNUNCIATORS");
    cfg_pg_draw_box(ctx, 355, 106, 646, 625, "CONFIGURATION INPUTS");
    const int16_t set_x[3] = {213, 549, 885};
    const int16_t head_y[3] = {137, 137, 137};
    for (uint32_t c = 0; c < 3; ++c) {
      cfg_pg_draw_text(ctx, int16_t(set_x[c] - 10), head_y[c], LBL_STYLE, "SET", 0);
      cfg_pg_draw_text(ctx, int16_t(set_x[c] + ACTV_DX - 18), head_y[c], LBL_STYLE, "ACTIVE", 0);
    }
  }
}

// Paints what the field list does not hold: the ACTIVE levels, or both lamp columns of the
// options. SET levels are fields and are drawn by the list; SET lamps are drawn here even when no
// ACTIVE record could be read.
void draw_columns(cdp_ctx* ctx, const cfg_hux_data* d) {
  if (d->view == CFG_HUX_VIEW_LEVELS) {
    if (!d->active_ok) return;
    for (uint32_t n = 0; n < CFG_HUX_LEVELS; ++n) {
      char t[12] = "";
      if (d->active_lvl[n] != CFG_HUX_NO_VALUE) snprintf(t, sizeof t, "%d", int(d->active_lvl[n]));
      cfg_pg_draw_text(ctx, int16_t(LEVELS[n].x + ACTV_DX), LEVELS[n].y, VAL_STYLE, t, 50);
    }
    return;
  }
  for (uint32_t n = 0; n < CFG_HUX_OPTIONS; ++n) {
    const place pl = option_place(n);
    cfg_pg_draw_ind(ctx, pl.lamp_x, int16_t(pl.y + LAMP_DY), d->set_lamp[n]);
    if (d->active_ok) cfg_pg_draw_ind(ctx, int16_t(pl.lamp_x + ACTV_DX), int16_t(pl.y + LAMP_DY), d->active_lamp[n]);
  }
}

// The order matters: the static part clears the page, so it comes before the fields, and the
// ACTIVE texts and lamps follow. full_fill is reset here, so the frames are painted once per
// request and not at each tick.
void draw(cdp_ctx* ctx, cfg_hux_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx, d);
    p->full_fill = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_columns(ctx, d);
  ctx->cnvs.dirty = 1;
}

// ---- views and softkeys ----

void show_view(cdp_ctx* ctx, cfg_hux_data* d, uint8_t view) {
  // Rebuilds the page for one view, with each step resting on the one before: the view selects the
  // field list, the list is registered, then states and flags are bound to it. The cursor is
  // cleared before read_set, since a cursor left on a level's number would keep that level from
  // being loaded. The callers then ask for the drawing.
  cdp_page_inst* p = ctx->cur;
  d->view = view;
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  bind_states(p, d);
  p->fld_sel = CDP_FLD_NONE;
  p->fld_sel_aux = 0;
  set_flags(p, d);
  read_active(ctx, d);
  read_set(ctx, d);
  cdp_skey_set_sel(ctx, SK_LEVELS, view == CFG_HUX_VIEW_LEVELS);
  cdp_skey_set_sel(ctx, SK_OPTIONS, view == CFG_HUX_VIEW_OPTIONS);
}

// Row order is the key number that skey receives. Each row's starting state is kept in skey_state,
// from which apply_lockout restores the keys when the lockout ends.
void init_skeys(cdp_ctx* ctx, cfg_hux_data* d) {
  const cdp_skey_row rows[CFG_HUX_SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_LEVELS), 1, CDP_SKEY_KIND_SEL, SK_USABLE, 4, 0, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_OPTIONS), 0, CDP_SKEY_KIND_SEL, SK_USABLE, 5, 0, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, CFG_HUX_SKEYS, 0, 0);
  for (uint32_t r = 0; r < CFG_HUX_SKEYS; ++r) d->skey_state[r] = rows[r].state;
}

// In the air the cursor may stay on the unit field, so either panel can still be viewed, but it is
// taken off a level or option. The LEVELS and OPTIONS keys are left as they are. A level passed
// over by read_set because it had the cursor is reloaded at the next update, which drops an entry
// that was not stored.
void apply_lockout(cdp_ctx* ctx, cfg_hux_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (cdp_cnfg_is_in_air_lockout()) {
    if (p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_HUX_FLD_UNIT) {
      p->fld_sel = CDP_FLD_NONE;
      p->fld_sel_aux = 0;
    }
    cdp_skey_set_state(ctx, CFG_UNIT_SK_SET_ACTV, SK_LOCKED);
    cdp_skey_set_state(ctx, CFG_UNIT_SK_ACTV_SET, SK_LOCKED);
    return;
  }
  for (uint8_t r = 0; r < CFG_HUX_SKEYS; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_hux_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_hux_data), CFG_HUX_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  // Zero is a valid level, so the cleared memory cannot stand for "no data"; the column is marked
  // empty explicitly. The product must also be set before show_view, which reads both copies from
  // it.
  for (int32_t& v : d->active_lvl) v = CFG_HUX_NO_VALUE;
  d->unit = 0;
  d->product = PRODUCT[0];
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  show_view(ctx, d, CFG_HUX_VIEW_LEVELS);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// While another page is on top, the records are not read and nothing is drawn; just the softkey
// lockout is kept current. The lockout is applied before drawing, so a cursor it removes is gone
// from the same picture.
void update(cdp_ctx* ctx, cfg_hux_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top == p) {
    read_active(ctx, d);
    read_set(ctx, d);
    set_flags(p, d);
  }
  apply_lockout(ctx, d);
  if (ctx->top == p) draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ENT on an option stores the opposite of what its lamp shows; on a level, the field's value.
void entered(cdp_ctx* ctx, cfg_hux_data* d, uint8_t sel) {
  if (sel == CFG_HUX_FLD_UNIT || sel == CDP_FLD_NONE) return;
  const uint32_t n = sel - 1u;
  if (d->view == CFG_HUX_VIEW_OPTIONS) {
    // The bit test stops ENT on an option that set_flags left shown but not editable.
    if (n >= CFG_HUX_OPTIONS || !(ctx->cur->fld_flags[sel] & 1)) return;
    // A byte holding something other than 1 shows as off, so ENT makes it 1; a byte of 1 becomes
    // 0. The lamp is then worked out again from the new byte, without waiting for the next read.
    d->set[OPTION_OFS[n]] = lamp_of(d->set, n) == CFG_IND_ON ? 0 : 1;
    d->set_lamp[n] = lamp_of(d->set, n);
  } else {
    if (n >= CFG_HUX_LEVELS) return;
    // Keeps the low byte: -5 is stored as 0xFB, which level_of turns back into -5.
    d->set[LEVELS[n].ofs] = uint8_t(d->set_lvl[n] & 0xFF);
  }
  store_set(ctx, d);
}

// In the air, ENT and the cursor knob are swallowed while a field is selected. Other keys still
// reach the field handler.
void key(cdp_ctx* ctx, cfg_hux_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // The selected field is noted before the key is passed on, since the handler may move the
  // cursor. The handler also runs before entered, so that the level holds the finished entry when
  // it is stored.
  const uint8_t sel = p->fld_sel;
  cdp_pg_fld_key_hndlr(ctx);
  if (k == CDP_KEY_ENT) entered(ctx, d, sel);
}

// The field number is taken before the message is processed, as in key. With the cursor on the
// unit field, read_set skips no level, so all SET levels are replaced by the new unit's. A unit
// past the table falls back to the first.
void choice(cdp_ctx* ctx, cfg_hux_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel != CFG_HUX_FLD_UNIT) {
    // Only the unit field has a list: a result for another field changes nothing.
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  if (d->unit >= UNITS) d->unit = 0;
  d->product = PRODUCT[d->unit];
  read_active(ctx, d);
  read_set(ctx, d);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// Changing the view stays possible in the air, while the two copy keys are refused here as well as
// shown locked, because a press can arrive before the next update has locked them. A row that the
// prompt call does not accept is reported.
void skey(cdp_ctx* ctx, cfg_hux_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (r == SK_LEVELS || r == SK_OPTIONS) {
    show_view(ctx, d, r == SK_LEVELS ? CFG_HUX_VIEW_LEVELS : CFG_HUX_VIEW_OPTIONS);
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_DRAW);
    return;
  }
  if (cdp_cnfg_is_in_air_lockout() && (r == CFG_UNIT_SK_SET_ACTV || r == CFG_UNIT_SK_ACTV_SET)) return;
  if (!cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY))
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
}

// The question number comes back with the confirmation; a number this page did not ask is reported
// and copies nothing.
void answer(cdp_ctx* ctx, cfg_hux_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  if (q != CFG_UNIT_Q_ACTV && q != CFG_UNIT_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  cdp_pg_cnfg_answer_set_actv(ctx, d->product, CFG_UNIT_ITEM_ALL, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY);
}

}  // namespace

extern "C" {

// Returns 0 past the last level, but 0 is also the real offset of "MUSIC #1", so a caller must
// check n itself. For the options below, 0 is no option's offset and does mark a bad number.
uint32_t cfg_hux_level_ofs(uint32_t n) { return n < CFG_HUX_LEVELS ? LEVELS[n].ofs : 0; }
uint32_t cfg_hux_option_ofs(uint32_t n) { return n < CFG_HUX_OPTIONS ? OPTION_OFS[n] : 0; }

// The initial call is answered before the page is looked at, and opening comes before the data
// check because open is what allocates the data. An operation without a case leaves dspch_state
// untouched.
void cdp_pg_cnfg_hux_hndlr(cdp_ctx* ctx) {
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
  cfg_hux_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
