// The flight control system's pages. MOQ CONFIGURATION: for each of the two integrated avionics
// units that run the flight control system, whether an autopilot disconnect also removes the
// flight director and which servo or trim adapter is fitted in each of the six axes, SET beside
// ACTIVE; a choice from a list is stored at once as the unit's 16-byte flight-control record
// (item 8); SET>ACTV and ACTV>SET move the unit's whole parameter set. MOQ STATUS: one axis's
// servo as its unit reports it, with the technician's engage, drive, slip-clutch test and gain
// reset commands.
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
#include "cfgdisp_moq.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_moq";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  PRGRS_CNFG = 1,
  SIDE_SET = 1,
  SKEYS = 2,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  LIST_W = 180,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429 };
// Product number of each unit for the configuration manager, indexed by unit: unit 0 is product 6,
// unit 1 is product 7. The order must match UNIT_TXT, because the unit field's list index is used
// for both.
constexpr uint8_t PRODUCT[CFG_MOQ_UNITS] = {6, 7};
const char* const UNIT_TXT[CFG_MOQ_UNITS] = {"PXO 1", "PXO 2"};
// A list position here is also the code stored in the record: cfg_moq_index_of turns the byte into
// an index and store_row writes the index back as the byte. Append new entries at the end, since
// inserting or reordering one changes what records already stored mean.
const char* const AP_FD_TXT[2] = {"NO", "YES"};
const char* const SERVO_TXT[CFG_MOQ_SERVOS] = {"NONE", "KRU60", "KRU65", "VUK30", "EMB500 TRIM"};
const char* const ROW_LBL[CFG_MOQ_ROWS] = {"AP DISC REMOVES FD", "PITCH SERVO",      "ROLL SERVO",     "YAW SERVO",
                                           "PITCH TRIM SERVO",   "ROLL TRIM SERVO", "YAW TRIM SERVO"};
// Row r is drawn at ROW_Y0 + 30 * r, so row 0 is at 163 and row 6 at 343, inside the CONFIGURATION
// box, which runs from 101 to 391.
constexpr int16_t SET_X = 258, ACTV_X = 458, ROW_Y0 = 163, ROW_DY = 30;

#pragma pack(push, 1)
// Packed so that the position word follows the descriptor with no padding: put_list copies the
// struct as raw bytes and the next field begins right behind it.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// x goes in the low half and y in the high half, so (27, 64) gives 0x0040001B. The casts through
// uint16_t keep a negative x from sign-extending into the y half.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_moq_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_moq_data*>(ctx->cur->data) : nullptr; }
int16_t row_y(uint32_t r) { return int16_t(ROW_Y0 + ROW_DY * int32_t(r)); }

// The record byte, code list and its length of row r.
uint32_t row_ofs(uint32_t r) { return r == 0 ? uint32_t(CFG_MOQ_OFS_AP_FD) : CFG_MOQ_OFS_SERVO + (r - 1); }
const char* const* row_items(uint32_t r) { return r == 0 ? AP_FD_TXT : SERVO_TXT; }
uint16_t row_cnt(uint32_t r) { return r == 0 ? 2 : uint16_t(CFG_MOQ_SERVOS); }

// Appends one pick list to a field list under construction and returns the address just behind it,
// so calls can be chained. The caller must have room for the entry and must close the list with
// CDP_FLD_LIST_END. The bytes are copied with memcpy because the target has no guaranteed
// alignment.
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t cnt, const char* const* items) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, int16_t(LIST_W), cnt, 0, items, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Builds two separate field lists: the page's own one (the unit, then the SET rows) and one for
// the ACTIVE column. The order of the first must agree with the CFG_MOQ_FLD_ numbers, by which
// open() attaches the states and set_flags() sets the flags.
void build_fields(cfg_moq_data* d) {
  const uint32_t end = CDP_FLD_LIST_END;
  uint8_t* at = put_list(d->fields, 27, 64, int16_t(CFG_MOQ_UNITS), UNIT_TXT);
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) at = put_list(at, SET_X, row_y(r), int16_t(row_cnt(r)), row_items(r));
  memcpy(at, &end, sizeof end);
  at = d->actv_fields;
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) {
    at = put_list(at, ACTV_X, row_y(r), int16_t(row_cnt(r)), row_items(r));
    // The states point into the page data itself, so whatever read_active puts into actv_idx is
    // what the next drawing shows.
    d->actv_state[r] = &d->actv_idx[r];
  }
  memcpy(at, &end, sizeof end);
  static_assert(CFG_MOQ_ROWS * sizeof(list_fld) + sizeof end <= sizeof d->actv_fields);
}

// ---- the copies ----

// Both units' SET records; the chosen unit's rows into its fields. A list edits through its
// pop-up page and is stored at once, so the field under the cursor follows the record too.
void read_set(cfg_moq_data* d) {
  for (uint32_t u = 0; u < CFG_MOQ_UNITS; ++u) {
    uint8_t rec[CFG_MOQ_REC];
    // A failed read leaves the unit's last good record and its set_ok as they are. One successful
    // read is therefore enough to keep the unit's rows choosable while the page is open.
    if (!iohub_cnfg_mngr_call_prod_hndlr(PRODUCT[u], SIDE_SET, CFG_MOQ_ITEM, nullptr, rec, sizeof rec)) continue;
    memcpy(d->set[u], rec, sizeof rec);
    d->set_ok[u] = 1;
  }
  // A unit not read so far still has the zeros from open(), so its rows show index 0, NO and NONE,
  // and set_flags keeps them from being chosen.
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) d->set_idx[r] = cfg_moq_index_of(r, d->set[d->unit][row_ofs(r)]);
}

// The chosen unit's ACTIVE record; a column that goes is wiped with a full redraw.
void read_active(cdp_ctx* ctx, cfg_moq_data* d) {
  uint8_t rec[CFG_MOQ_REC];
  // The previous state is kept to detect the change from readable to unreadable. Only that change
  // asks for a full redraw, so the screen is not cleared at each tick while the unit stays silent.
  const uint8_t was = d->active_ok;
  d->active_ok = iop_pxo_cnfg_get_fc_rec(d->unit, rec) ? 1 : 0;
  // memset writes the value into each byte of the array. Zero flags take the whole column off the
  // page when there is no active record.
  memset(d->actv_flags, d->active_ok ? int(FLAG_EDIT) : 0, sizeof d->actv_flags);
  if (!d->active_ok) {
    if (was) ctx->cur->full_fill = 1;
    return;
  }
  memcpy(d->active, rec, sizeof rec);
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) d->actv_idx[r] = cfg_moq_index_of(r, d->active[row_ofs(r)]);
}

// The chosen unit's fields are choosable only once its SET record has been read: a record never
// read is never written back.
void set_flags(cdp_page_inst* p, const cfg_moq_data* d) {
  p->fld_flags[CFG_MOQ_FLD_UNIT] = FLAG_EDIT;
  for (uint32_t f = CFG_MOQ_FLD_AP_FD; f < CFG_MOQ_FLDS; ++f) p->fld_flags[f] = d->set_ok[d->unit] ? FLAG_EDIT : FLAG_SHOWN;
  // Bit 0 is the selectable bit: FLAG_EDIT (3) has it, FLAG_SHOWN (2) does not. The cursor is
  // dropped if its field has just lost the bit, for example after switching to a unit whose SET
  // record could not be read.
  if (p->fld_sel < CFG_MOQ_FLDS && !(p->fld_flags[p->fld_sel] & 1)) p->fld_sel = CDP_FLD_NONE;
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "MOQ CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT PXO UNIT");
  cfg_pg_draw_box(ctx, 19, 101, 986, 290, "CONFIGURATION");
  cfg_pg_draw_text(ctx, SET_X, 133, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, ACTV_X, 133, LBL_STYLE, "ACTIVE", 0);
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) cfg_pg_draw_text(ctx, 38, row_y(r), LBL_STYLE, ROW_LBL[r], 0);
}

// The frame and labels are drawn only when full_fill asks for it, and they come first because
// draw_static clears the page. The fields are drawn on each call.
void draw(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // The ACTIVE list never holds the cursor: it is drawn, never given keys.
  cdp_fld_draw_all(ctx, &m, d->actv_fields, d->actv_state, d->actv_flags, CDP_FLD_NONE);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- softkeys and lockout ----

void init_skeys(cdp_ctx* ctx, cfg_moq_data* d) {
  const cdp_skey_row rows[SKEYS] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, SKEYS, 0, 0);
  // The initial states are remembered so that apply_lockout can put them back once the lockout
  // ends.
  for (uint32_t r = 0; r < SKEYS; ++r) d->skey_state[r] = rows[r].state;
}

// Runs at each update, so keys and cursor follow the lockout in both directions. The cursor may
// stay on the unit field, because choosing a unit only changes which records are shown and stores
// nothing.
void apply_lockout(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (cdp_cnfg_is_in_air_lockout()) {
    if (p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_MOQ_FLD_UNIT) {
      p->fld_sel = CDP_FLD_NONE;
      p->fld_sel_aux = 0;
    }
    cdp_skey_set_state(ctx, CFG_UNIT_SK_SET_ACTV, SK_LOCKED);
    cdp_skey_set_state(ctx, CFG_UNIT_SK_ACTV_SET, SK_LOCKED);
    return;
  }
  for (uint8_t r = 0; r < SKEYS; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_moq_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_moq_data), CFG_MOQ_FLDS));
  if (!d) return;
  // Zeroing selects unit 0 and clears set_ok and active_ok, so nothing counts as read, and nothing
  // can be stored, until a read succeeds.
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The fields work directly on the page data: a choice in the unit list changes d->unit, a choice
  // in a row changes set_idx of that row. choice() relies on this when it looks at those values
  // after the framework has run.
  p->fld_state[CFG_MOQ_FLD_UNIT] = &d->unit;
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) p->fld_state[CFG_MOQ_FLD_AP_FD + r] = &d->set_idx[r];
  p->fld_sel = CDP_FLD_NONE;
  p->fld_sel_aux = 0;
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  // The reads come before set_flags, which decides from set_ok whether the rows are choosable.
  read_set(d);
  read_active(ctx, d);
  set_flags(p, d);
  // Nothing is drawn here. The update sent next finds full_fill set and draws frame, labels and
  // fields in one go.
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  // While another page lies on top, the records are not read again. read_set rewrites set_idx from
  // the record and would otherwise overwrite the value the choice list is working on.
  if (ctx->top == p) {
    read_set(d);
    read_active(ctx, d);
    set_flags(p, d);
  }
  // Applied even when the page is covered, and after set_flags, so that the lockout has the last
  // word on the cursor.
  apply_lockout(ctx, d);
  if (ctx->top == p) draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // During a lockout the cursor can rest only on the unit field, and swallowing these two keys
  // keeps it from being stepped on to a SET row. With no field selected the keys go through, and a
  // cursor that lands on a SET row is dropped by apply_lockout at the next update.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_pg_fld_key_hndlr(ctx);
}

// The chosen code into the unit's SET record, stored at once as item 8.
void store_row(cdp_ctx* ctx, cfg_moq_data* d, uint32_t r) {
  const uint32_t u = d->unit;
  // The whole record is written although one byte changes, so the other bytes must be ones that
  // came from the unit.
  if (!d->set_ok[u]) return;
  // The list index is the stored code. Choosing VUK30 (index 3) for YAW SERVO (row 3) writes 3 to
  // the byte at CFG_MOQ_OFS_SERVO + 2. The other bytes go back as they were read, including codes
  // that the page can only show as index 0.
  d->set[u][row_ofs(r)] = uint8_t(d->set_idx[r]);
  iohub_cnfg_mngr_send_action4(PRODUCT[u], SIDE_SET, CFG_MOQ_ITEM, nullptr, d->set[u], CFG_MOQ_REC);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

void choice(cdp_ctx* ctx, cfg_moq_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Taken before the framework handles the message, so the code below works on the field the
  // result was meant for even if the selection moves.
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CDP_FLD_NONE) return;
  if (sel >= CFG_MOQ_FLDS) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  // The framework puts the chosen index into the field's state, that is, into d->unit or set_idx.
  // Its return value is not used, and the message is marked as handled again afterwards.
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CFG_MOQ_FLD_UNIT) {
    // Must come before the reads, because d->unit indexes the record arrays and PRODUCT.
    if (d->unit >= CFG_MOQ_UNITS) d->unit = 0;
    read_set(d);
    read_active(ctx, d);
    set_flags(p, d);
    // The other unit may have no active record or no choosable rows, so the page is drawn afresh
    // from the start.
    p->full_fill = 1;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  const uint32_t r = sel - CFG_MOQ_FLD_AP_FD;
  // Checked before store_row narrows the index to a byte. Without the check an index such as 260
  // would be stored as the valid-looking code 4.
  if (d->set_idx[r] >= row_cnt(r)) d->set_idx[r] = 0;
  store_row(ctx, d, r);
}

void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  // The keys are also greyed by apply_lockout, but that happens only at an update. This check
  // covers a press that arrives after the lockout began and before the next update.
  if (cdp_cnfg_is_in_air_lockout() && (r == CFG_UNIT_SK_SET_ACTV || r == CFG_UNIT_SK_ACTV_SET)) return;
  if (!cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY)) UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
}

void answer(cdp_ctx* ctx, cfg_moq_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  if (q != CFG_UNIT_Q_ACTV && q != CFG_UNIT_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  // The product is that of the unit selected when the answer arrives. The range check keeps the
  // index inside PRODUCT.
  cdp_pg_cnfg_answer_set_actv(ctx, PRODUCT[d->unit < CFG_MOQ_UNITS ? d->unit : 0], CFG_UNIT_ITEM_ALL, CFG_UNIT_Q_ACTV,
                              CFG_UNIT_Q_COPY);
}

}  // namespace

extern "C" {

// Maps a record byte to a list index that can be drawn. A code beyond the row's list gives 0: code
// 2 in row 0, which has two entries, shows as NO. The record byte itself is not changed by this.
uint16_t cfg_moq_index_of(uint32_t r, uint8_t code) {
  if (r >= CFG_MOQ_ROWS) return 0;
  return code < row_cnt(r) ? code : 0;
}

void cdp_pg_cnfg_moq_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Handled before the check of ctx->cur because it needs no page. OPEN likewise has to come
  // before data_of, since open() is what creates the data that the other operations require.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_moq_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"

// ---- MOQ STATUS ----

namespace {

// The TEST_ values are the one-byte codes sent to the unit, ST_ are the two known self-test words,
// PROG_ the states of a running test and RES_ the states of a stored result. Result states above
// RES_INCOMPLETE are finished ones that carry torques.
enum : uint32_t {
  NUM_KIND = 5,
  DRIVE_W = 80,
  SK_NOT_SELECTABLE = 2,
  CNFRM_YES_NO = 8,
  ANS_YES = 1,
  PRGRS_FLAGS = CFG_PRGRS_F_TEXT | CFG_PRGRS_F_NO_VALUE | CFG_PRGRS_F_CANCEL | CFG_PRGRS_F_INCOMPLETE |
                CFG_PRGRS_F_IN_PROGRESS,
  TEST_AXIS = 0,
  TEST_ALL = 1,
  TEST_STOP = 2,
  ST_IN_PROGRESS = 0,
  ST_PASSED = 0x80000000u,
  PROG_RUNNING = 1,
  PROG_INCOMPLETE = 2,
  RES_NONE = 0,
  RES_IN_PROGRESS = 1,
  RES_INCOMPLETE = 2,
  AXIS_ENTRY = 28,
  MON_TRIM_ROWS = 0x2,          // the trim adapter's manual trim rows are present
  MON_NO_ARM = 0x1,             // ... but not its arm row
};
enum : uint16_t {
  TXT_TEST_SVO = 1532,
  TXT_TEST_ALL = 1533,
  TXT_ENG_CLCH = 1534,
  TXT_DIS_CLCH = 1535,
  TXT_DRV_SRVO = 1536,
  TXT_STP_SRVO = 1537,
  TXT_RST_GAIN = 1538,
  LIST_ITEM_STYLE = 0x1026,
};
// Marks a value nobody has reported, drawn as "----". It is compared for exact equality, so it
// must be assigned as it is: scaling it by a unit factor would make it look like a reading.
constexpr float NO_VALUE = 9.9e24f;
const char* const AXIS_TXT[CFG_MOQ_AXES] = {"PITCH SERVO",      "ROLL SERVO",      "YAW SERVO",
                                            "PITCH TRIM SERVO", "ROLL TRIM SERVO", "YAW TRIM SERVO"};
constexpr int16_t AXIS_RECT[4] = {276, 32, 600, 82};

// The engage and drive state of each axis, shared by every opening of the page.
uint8_t g_engaged[CFG_MOQ_AXES], g_driven[CFG_MOQ_AXES];

#pragma pack(push, 1)
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
// The drive field holds only a type and a position. Its real descriptor and value are reached
// through drive_proxy, which is how one field can change its entry with the kind of axis.
struct proxy_fld {
  uint32_t type;
  uint32_t pos;
};
#pragma pack(pop)

cfg_moq_sts_data* sts_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_moq_sts_data*>(ctx->cur->data) : nullptr; }
bool trim(const cfg_moq_sts_data* d) { return d->type == CFG_MOQ_TRIM_ADAPTER; }
// Copies the bytes because the reports are plain byte arrays with no guaranteed alignment. f32_at
// does the same for floats.
uint32_t u32_at(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}
uint16_t bit_lamp(uint32_t bits, uint32_t n) { return (bits >> n) & 1 ? CFG_IND_ON : CFG_IND_OFF; }
// Only the two known words have their own text, and any other value reads as FAILED.
const char* pft_text(uint32_t st) { return st == ST_IN_PROGRESS ? "IN PROGRESS" : st == ST_PASSED ? "PASSED" : "FAILED"; }

// Clears what the page remembers for all axes at once. No command goes to a unit from here.
void reset_labels() {
  memset(g_engaged, 0, sizeof g_engaged);
  memset(g_driven, 0, sizeof g_driven);
}

// ---- fields ----

void build_sts_fields(cfg_moq_sts_data* d) {
  // The order unit, axis, drive must agree with the CFG_MOQ_STS_FLD_ numbers that sts_open uses to
  // attach the states.
  uint8_t* at = put_list(d->fields, 27, 64, int16_t(CFG_MOQ_UNITS), UNIT_TXT);
  // The axis field shows its axis as a list field does; the inner knob opens the shell's first
  // list page, which keeps the axes without a servo unchoosable.
  at = put_list(at, 284, 64, int16_t(CFG_MOQ_AXES), AXIS_TXT);
  const proxy_fld px = {0x3B, pos_word(236, 490)};
  memcpy(at, &px, sizeof px);
  at += sizeof px;
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  // The two entries the drive field stands for: 5 characters, 2 decimals, signed.
  for (uint32_t k = 0; k < 2; ++k) {
    flt_fld f;
    memset(&f, 0, sizeof f);
    f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 5, 2, int16_t(DRIVE_W), {}};
    // The limits are the widest numbers that fit in five characters with two decimals: "-9.99" and
    // "99.99".
    f.d.min = -9.99f;
    f.d.max = 99.99f;
    f.d.step = 0.01f;
    f.pos = pos_word(236, 490);
    memcpy(d->drive_desc[k], &f, sizeof f);
    // Each entry is a complete field list of its own, so it needs its own end word.
    memcpy(d->drive_desc[k] + sizeof f, &end, sizeof end);
  }
}

// Selects entry 1 for a trim adapter and entry 0 for a servo. Both edit the same d->drive, which
// is why sts_choice sets it to zero when the axis or unit changes. d->type must be up to date
// before the call.
void point_drive(cfg_moq_sts_data* d) {
  d->drive_proxy.own_pos = 0;
  d->drive_proxy.desc = d->drive_desc[trim(d) ? 1 : 0];
  d->drive_proxy.state = &d->drive;
}

// The axis list: only axes with a servo can be chosen.
void build_axis_list(cfg_moq_sts_data* d) {
  // The servo types differ between the units, so the list is rebuilt after each choice and again
  // just before it is opened.
  for (uint32_t a = 0; a < CFG_MOQ_AXES; ++a) {
    d->axis_ids[a] = a;
    d->axis_enabled[a] = d->types[d->unit][a] != 0;
  }
  memset(d->axis_tmplt, 0, sizeof d->axis_tmplt);
  const uint32_t hdr[2] = {0x56, LIST_ITEM_STYLE};
  memcpy(d->axis_tmplt, hdr, sizeof hdr);
  d->axis_list = {uint16_t(CFG_MOQ_AXES), d->axis, d->axis_tmplt, d->axis_ids, d->axis_enabled};
}

void open_axis_list(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  // Static because the request carries only its address, which has to stay valid after this
  // function returns. The list state is kept in the page data for the same reason.
  static const cfg_list_a_desc DESC = {CFG_LIST_CODE_A, CFG_LIST_A_SHARED, 0};
  build_axis_list(d);
  cfg_list_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CFG_OP_LIST_A;
  m.desc = &DESC;
  m.state = &d->axis_list;
  m.kind = CFG_LIST_CODE_A;
  m.hndlr = cdp_main_hndlr_ref(ctx->cur->handler);
  memcpy(m.rect, AXIS_RECT, sizeof m.rect);
  cdp_main_send_msg(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 0, cdp_cnfg_list_a_pg, 0);
}

// ---- the servo types ----

void read_types(cfg_moq_sts_data* d) {
  for (uint32_t u = 0; u < CFG_MOQ_UNITS; ++u) {
    // Starts as zeros and the result of the read is not checked: if the call leaves the record
    // untouched, the unit counts as having no servo in any axis.
    uint8_t rec[CFG_MOQ_REC] = {};
    iohub_cnfg_mngr_call_prod_hndlr(PRODUCT[u], SIDE_SET, CFG_MOQ_ITEM, nullptr, rec, sizeof rec);
    for (uint32_t a = 0; a < CFG_MOQ_AXES; ++a) {
      const uint8_t t = rec[CFG_MOQ_OFS_SERVO + a];
      // A code outside the known list is treated as no servo, so the axis cannot be chosen.
      d->types[u][a] = t < CFG_MOQ_SERVOS ? t : 0;
    }
  }
}

// Falls back to axis 0 when the unit has no servo at all. The result is therefore always a valid
// index, but its type may still be 0.
uint16_t first_axis(const cfg_moq_sts_data* d) {
  for (uint16_t a = 0; a < CFG_MOQ_AXES; ++a)
    if (d->types[d->unit][a] != 0) return a;
  return 0;
}

// ---- softkeys ----

void show_labels(cdp_ctx* ctx, const cfg_moq_sts_data* d) {
  // The labels show the action the next press will take, judged from what this page has commanded
  // and not from what the unit reports.
  cdp_skey_set_label(ctx, CFG_MOQ_SK_ENGAGE, int16_t(g_engaged[d->axis] ? TXT_DIS_CLCH : TXT_ENG_CLCH));
  cdp_skey_set_label(ctx, CFG_MOQ_SK_DRIVE, int16_t(g_driven[d->axis] ? TXT_STP_SRVO : TXT_DRV_SRVO));
}

// The axis's kind: a trim adapter cannot be engaged and is driven in volts.
void take_axis(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  // Must be first: trim(), used here for the softkey state and in point_drive for the entry, looks
  // at d->type.
  d->type = d->types[d->unit][d->axis];
  // Hides the manual trim rows until a report for the new axis says that they exist.
  d->mon_flags = 0;
  d->skey_state[CFG_MOQ_SK_ENGAGE] = trim(d) ? uint8_t(SK_NOT_SELECTABLE) : uint8_t(SK_USABLE);
  point_drive(d);
  show_labels(ctx, d);
}

void init_sts_skeys(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  const cdp_skey_row rows[CFG_MOQ_SKEYS] = {
      {int16_t(TXT_TEST_SVO), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_TEST_ALL), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 3, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ENG_CLCH), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 6, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_DRV_SRVO), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 7, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_RST_GAIN), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 10, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, CFG_MOQ_SKEYS, 0, 0);
  for (uint32_t r = 0; r < CFG_MOQ_SKEYS; ++r) d->skey_state[r] = rows[r].state;
}

void apply_sts_lockout(cdp_ctx* ctx, const cfg_moq_sts_data* d) {
  cdp_page_inst* p = ctx->cur;
  const bool locked = cdp_cnfg_is_in_air_lockout();
  // A key that is not selectable for this kind of axis stays so during the lockout, and only the
  // others turn to locked.
  for (uint8_t r = 0; r < CFG_MOQ_SKEYS; ++r)
    cdp_skey_set_state(ctx, r, locked && d->skey_state[r] != SK_NOT_SELECTABLE ? uint8_t(SK_LOCKED) : d->skey_state[r]);
  // Only the drive field loses the cursor. Choosing a unit or an axis sends no motion command, so
  // the cursor may stay there.
  if (locked && p->fld_sel == CFG_MOQ_STS_FLD_DRIVE) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
}

// ---- the unit's reports ----

void no_mon(cfg_moq_sts_data* d) {
  // Without a monitor report the lamps show failure, not off. disconnected() depends on the
  // difference, because it takes an off autopilot lamp as a disconnect.
  for (uint32_t l = CFG_MOQ_L_MON_SP1; l <= CFG_MOQ_L_MON_HRNG; ++l) d->lamp[l] = CFG_IND_FAIL;
  d->lamp[CFG_MOQ_L_CLUTCH] = CFG_IND_FAIL;
  for (uint32_t l = CFG_MOQ_L_TRIM; l < CFG_MOQ_L_TRIM + 4; ++l) d->lamp[l] = CFG_IND_FAIL;
  strcpy(d->mon_pft, "NO DATA");
  d->value[CFG_MOQ_V_TORQUE] = NO_VALUE;
  // For a trim adapter, voltage and current come from the monitor board. For a servo they come
  // from the control board, so they are left to take_ctl and no_ctl.
  if (trim(d)) d->value[CFG_MOQ_V_VOLTAGE] = d->value[CFG_MOQ_V_CURRENT] = NO_VALUE;
}

void no_ctl(cfg_moq_sts_data* d) {
  for (uint32_t l = CFG_MOQ_L_CTL_SP1; l <= CFG_MOQ_L_CTL_AP; ++l) d->lamp[l] = CFG_IND_FAIL;
  strcpy(d->ctl_pft, "NO DATA");
  d->value[CFG_MOQ_V_VOLTAGE] = d->value[CFG_MOQ_V_CURRENT] = d->value[CFG_MOQ_V_SPEED] = NO_VALUE;
}

// Unpacks a monitor report: flags in byte 1, the self-test word at 4, the status bits at 8, and
// floats from 12 on. The meaning of some bits depends on the kind of axis: bit 10 is the MANUAL
// TRIM ARM lamp for a trim adapter and the high resolution calibration lamp for a servo.
void take_mon(cfg_moq_sts_data* d, const uint8_t* r, uint8_t clutch) {
  const uint32_t bits = u32_at(r + 8);
  d->mon_flags = r[1];
  strcpy(d->mon_pft, pft_text(u32_at(r + 4)));
  if (trim(d)) {
    // The lamps follow the order of TRIM_ROWS in draw_sts (enable, arm, CW, CCW), which is not the
    // order of the bits.
    d->lamp[CFG_MOQ_L_TRIM + 0] = bit_lamp(bits, 13);
    d->lamp[CFG_MOQ_L_TRIM + 1] = bit_lamp(bits, 10);
    d->lamp[CFG_MOQ_L_TRIM + 2] = bit_lamp(bits, 12);
    d->lamp[CFG_MOQ_L_TRIM + 3] = bit_lamp(bits, 11);
    d->value[CFG_MOQ_V_CURRENT] = f32_at(r + 12);
    d->value[CFG_MOQ_V_VOLTAGE] = f32_at(r + 16);
  } else {
    d->lamp[CFG_MOQ_L_CLUTCH] = clutch ? CFG_IND_ON : CFG_IND_OFF;
    d->lamp[CFG_MOQ_L_MON_HRES] = bit_lamp(bits, 10);
    d->lamp[CFG_MOQ_L_MON_HRNG] = bit_lamp(bits, 14);
  }
  for (uint32_t n = 0; n < 3; ++n) d->lamp[CFG_MOQ_L_MON_SP1 + n] = bit_lamp(bits, 1 + n);
  d->lamp[CFG_MOQ_L_MON_AP] = bit_lamp(bits, 0);
  d->value[CFG_MOQ_V_TORQUE] = f32_at(r + 20) * CFG_MOQ_NM_TO_IN_LBF;
}

void take_ctl(cfg_moq_sts_data* d, const uint8_t* r) {
  const uint32_t bits = u32_at(r + 8);
  strcpy(d->ctl_pft, pft_text(u32_at(r + 4)));
  for (uint32_t n = 0; n < 3; ++n) d->lamp[CFG_MOQ_L_CTL_SP1 + n] = bit_lamp(bits, 1 + n);
  d->lamp[CFG_MOQ_L_CTL_AP] = bit_lamp(bits, 0);
  // The floats are laid out differently from the monitor report: offset 16 is the speed here and
  // the voltage there, and the voltage here is at 24.
  d->value[CFG_MOQ_V_CURRENT] = f32_at(r + 12);
  d->value[CFG_MOQ_V_SPEED] = f32_at(r + 16) * CFG_MOQ_RAD_S_TO_RPM;
  d->value[CFG_MOQ_V_VOLTAGE] = f32_at(r + 24);
}

void read_boards(cfg_moq_sts_data* d) {
  uint8_t s = 0;
  // Three outcomes: on or off when the unit answers, failure when it does not.
  d->lamp[CFG_MOQ_L_UNIT] = iop_moq_get_status(d->unit, &s) ? (s ? CFG_IND_ON : CFG_IND_OFF) : CFG_IND_FAIL;
  uint8_t mon[CFG_MOQ_MON_REC], ctl[CFG_MOQ_CTL_REC], clutch = 0;
  if (moq_intf_get_mon_sts(d->unit, d->axis, mon, &clutch, trim(d)))
    take_mon(d, mon, clutch);
  else
    no_mon(d);
  // A trim adapter's page shows no control board, and take_mon has already supplied its current
  // and voltage.
  if (trim(d)) return;
  if (moq_intf_get_ctl_sts(d->unit, d->axis, ctl))
    take_ctl(d, ctl);
  else
    no_ctl(d);
}

// The autopilot has been disconnected somewhere: no servo of this page stays engaged or driven.
bool disconnected(const cfg_moq_sts_data* d) {
  // Flips between units 0 and 1, so it works only with exactly two units.
  const uint32_t other = d->unit ^ 1u;
  uint8_t s = 1;
  // Only a status that was really read and is 0 counts. A unit that does not answer is not taken
  // for a disconnect.
  if (iop_moq_get_status(d->unit, &s) && s == 0) return true;
  if (iop_moq_get_status(other, &s) && s == 0) return true;
  uint8_t mon[CFG_MOQ_MON_REC], ctl[CFG_MOQ_CTL_REC];
  if (moq_intf_get_mon_sts(other, d->axis, mon, nullptr, true) && !(u32_at(mon + 8) & 1)) return true;
  if (moq_intf_get_ctl_sts(other, d->axis, ctl) && !(u32_at(ctl + 8) & 1)) return true;
  // Uses the lamps that read_boards has just set for the chosen unit, so read_boards must run
  // first. A lamp showing failure is not equal to off and does not count.
  return d->lamp[CFG_MOQ_L_MON_AP] == CFG_IND_OFF || (!trim(d) && d->lamp[CFG_MOQ_L_CTL_AP] == CFG_IND_OFF);
}

void apply_disconnect(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  if (!disconnected(d)) return;
  reset_labels();
  // A later start of the drive then begins at zero and not at the value entered before the
  // disconnect.
  d->drive = 0.0f;
  show_labels(ctx, d);
}

// The slip-clutch results of the chosen axis; a change of which cells hold texts redraws the page.
void read_results(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  uint8_t r[CFG_MOQ_RESULTS];
  // Each axis has 28 bytes: 4 at the front, then two results of 12. Axis 2, for example, starts at
  // byte 56. Only the address is formed here, and the bytes are first looked at after the read has
  // succeeded.
  const uint8_t* e = r + AXIS_ENTRY * d->axis;
  d->results_ok = iop_moq_get_blk1(d->unit, r) && e[0] != 0;
  const uint32_t ofs[2] = {16, 4};   // the first direction's result, then the second's
  for (uint32_t k = 0; k < 2; ++k) {
    if (!d->results_ok) {
      d->dir[k] = {RES_NONE, NO_VALUE, NO_VALUE};
      continue;
    }
    const uint8_t* x = e + ofs[k];
    d->dir[k].state = x[0];
    // The torques are used only for finished results. In the earlier states they are replaced by
    // NO_VALUE before the unit conversion, so the marker is never scaled.
    d->dir[k].max = x[0] > RES_INCOMPLETE ? f32_at(x + 4) * CFG_MOQ_NM_TO_IN_LBF : NO_VALUE;
    d->dir[k].min = x[0] > RES_INCOMPLETE ? f32_at(x + 8) * CFG_MOQ_NM_TO_IN_LBF : NO_VALUE;
  }
  const uint8_t texts = uint8_t((d->dir[0].state == RES_IN_PROGRESS || d->dir[0].state == RES_INCOMPLETE ? 1 : 0) |
                                (d->dir[1].state == RES_IN_PROGRESS || d->dir[1].state == RES_INCOMPLETE ? 2 : 0));
  if (texts != d->cell_text) ctx->cur->full_fill = 1;
  d->cell_text = texts;
  // Both slip-clutch test keys stay locked until the unit has delivered a results entry for the
  // chosen axis.
  const uint8_t test_state = d->results_ok ? uint8_t(SK_USABLE) : uint8_t(SK_LOCKED);
  d->skey_state[CFG_MOQ_SK_TEST] = d->skey_state[CFG_MOQ_SK_TEST_ALL] = test_state;
}

void stop_test_cb(void*);

// A running test: its progress to the PROGRESS page, and its end.
void follow_test(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  if (!d->test_running) return;
  uint8_t state = 0;
  bool ended = false, complete = false;
  // State 0 counts as no answer yet, the same as a failed read, and leaves the test waiting for
  // its deadline.
  if (moq_intf_get_test_prog(d->test_unit, &state, d->prog_text) && state != 0) {
    if (state == PROG_RUNNING) {
      // Each report of a running test moves the deadline on, so the limit measures the unit's
      // silence and not the length of the test.
      d->test_limit = tsk_usr_get_timer() + CFG_MOQ_TEST_MS;
    } else {
      ended = true;
      complete = state != PROG_INCOMPLETE;
    }
  } else {
    strcpy(d->prog_text, "Waiting for PXO response...");
    // The signed difference stays correct when the timer wraps: with a limit of 0xFFFFFFFE and the
    // timer at 5, it is 7 and the deadline has passed.
    ended = int32_t(tsk_usr_get_timer() - d->test_limit) >= 0;
  }
  if (ended) d->test_running = 0;
  // The bar goes to 1.0 only for a completed test. An incomplete one and a timeout also end the
  // display, but at 0.0.
  cdp_cnfg_updt_prgrs(ctx, ended ? CFG_PRGRS_OWN_END : CFG_PRGRS_OWN, PRGRS_FLAGS, d->prog_text,
                      complete ? 1.0f : 0.0f, stop_test_cb);
}

// ---- drawing ----

void draw_lamp_row(cdp_ctx* ctx, int16_t x, int16_t y, const char* label, uint16_t lamp) {
  cfg_pg_draw_text(ctx, int16_t(x - 198), y, LBL_STYLE, label, 0);
  cfg_pg_draw_ind(ctx, x, int16_t(y - 10), lamp);
}

// Much of the frame depends on the kind of axis: the control board box, the drive label and the
// direction names. sts_choice therefore sets full_fill when the selection changes.
void draw_sts_static(cdp_ctx* ctx, const cfg_moq_sts_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "MOQ STATUS", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT PXO UNIT");
  cfg_pg_draw_box(ctx, 276, 32, 330, 50, "SELECT SERVO AXIS");
  cfg_pg_draw_box(ctx, 19, 101, 986, 50, "PXO STATUS");
  cfg_pg_draw_box(ctx, 19, 170, 986, 140, "MONITOR BOARD STATUS");
  if (!trim(d)) cfg_pg_draw_box(ctx, 19, 329, 986, 110, "CONTROL BOARD STATUS");
  cfg_pg_draw_box(ctx, 19, 458, 312, 50, "DRIVE SERVO");
  cfg_pg_draw_text(ctx, 36, 490, LBL_STYLE, trim(d) ? "VOLTAGE" : "RPM", 0);
  cfg_pg_draw_box(ctx, 351, 458, 654, 110, "SERVO DATA");
  cfg_pg_draw_box(ctx, 19, 527, 312, 130, "SLIP CLUTCH TEST RESULTS");
  // Axes 0 and 3 are the pitch servo and pitch trim in AXIS_TXT. The other axes are labelled left
  // and right.
  const bool pitch = d->axis == 0 || d->axis == 3;
  cfg_pg_draw_text(ctx, 79, 559, LBL_STYLE, pitch ? "NOSE UP" : "LEFT", 0);
  cfg_pg_draw_text(ctx, 198, 559, LBL_STYLE, pitch ? "NOSE DOWN" : "RIGHT", 0);
  cfg_pg_draw_text(ctx, 30, 589, LBL_STYLE, "MIN", 0);
  cfg_pg_draw_text(ctx, 30, 619, LBL_STYLE, "MAX", 0);
}

// fmt must take exactly one double. A missing value ignores it and shows the dashes.
void draw_value(cdp_ctx* ctx, int16_t x, int16_t y, const char* label, float v, const char* fmt) {
  char t[24] = "----";
  if (v != NO_VALUE) snprintf(t, sizeof t, fmt, double(v));
  cfg_pg_draw_text(ctx, int16_t(x - 198), y, LBL_STYLE, label, 0);
  cfg_pg_draw_text(ctx, x, y, VAL_STYLE, t, 90);
}

void draw_cells(cdp_ctx* ctx, const cfg_moq_sts_data* d) {
  const int16_t col_x[2] = {79, 198};
  for (uint32_t k = 0; k < 2; ++k) {
    const cfg_moq_dir& r = d->dir[k];
    const char* text = r.state == RES_IN_PROGRESS ? "IN PROGRESS" : r.state == RES_INCOMPLETE ? "INCOMPLETE" : nullptr;
    for (uint32_t row = 0; row < 2; ++row) {
      char t[16] = "----";
      const float v = row == 0 ? r.min : r.max;
      // A test state takes the whole column: its text goes in the MIN row and the MAX row is drawn
      // empty.
      if (text) snprintf(t, sizeof t, "%s", row == 0 ? text : "");
      else if (v != NO_VALUE) snprintf(t, sizeof t, "%.1f", double(v));
      cfg_pg_draw_text(ctx, col_x[k], int16_t(589 + 30 * row), VAL_STYLE, t, 110);
    }
  }
}

void draw_sts(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_sts_static(ctx, d);
    p->full_fill = 0;
  }
  draw_lamp_row(ctx, 236, 123, "AP DISCONNECT", d->lamp[CFG_MOQ_L_UNIT]);
  for (uint32_t n = 0; n < 3; ++n) {
    static const char* const SP[3] = {"SERVO PROGRAM 1", "SERVO PROGRAM 2", "SERVO PROGRAM 3"};
    draw_lamp_row(ctx, 236, int16_t(192 + 30 * n), SP[n], d->lamp[CFG_MOQ_L_MON_SP1 + n]);
    if (!trim(d)) draw_lamp_row(ctx, 236, int16_t(351 + 30 * n), SP[n], d->lamp[CFG_MOQ_L_CTL_SP1 + n]);
  }
  draw_lamp_row(ctx, 570, 192, "AP DISCONNECT", d->lamp[CFG_MOQ_L_MON_AP]);
  cfg_pg_draw_text(ctx, 372, 232, LBL_STYLE, "PFT", 0);
  cfg_pg_draw_text(ctx, 570, 232, VAL_STYLE, d->mon_pft, 150);
  if (!trim(d)) {
    draw_lamp_row(ctx, 570, 252, "HIGH RES LOAD CELL CAL", d->lamp[CFG_MOQ_L_MON_HRES]);
    draw_lamp_row(ctx, 570, 282, "HIGH RNG LOAD CELL CAL", d->lamp[CFG_MOQ_L_MON_HRNG]);
    draw_lamp_row(ctx, 570, 351, "AP DISCONNECT", d->lamp[CFG_MOQ_L_CTL_AP]);
    cfg_pg_draw_text(ctx, 372, 391, LBL_STYLE, "PFT", 0);
    cfg_pg_draw_text(ctx, 570, 391, VAL_STYLE, d->ctl_pft, 150);
    draw_value(ctx, 570, 520, "CURRENT", d->value[CFG_MOQ_V_CURRENT], "%.2f");
    draw_value(ctx, 879, 490, "SPEED", d->value[CFG_MOQ_V_SPEED], "%.1f");
    draw_value(ctx, 879, 520, "TORQUE", d->value[CFG_MOQ_V_TORQUE], "%.1f");
    draw_lamp_row(ctx, 570, 550, "CLUTCH ENGAGE STATUS", d->lamp[CFG_MOQ_L_CLUTCH]);
  } else {
    static const char* const TRIM_ROWS[4] = {"SERVO ENABLE", "MANUAL TRIM ARM", "MANUAL TRIM CW", "MANUAL TRIM CCW"};
    const bool rows = d->mon_flags & MON_TRIM_ROWS;
    // With flags 0x3 the CW and CCW rows are shown and the arm row is not. Each row keeps its
    // fixed place, so a hidden one leaves a gap and the others do not move up.
    const bool shown[4] = {true, rows && !(d->mon_flags & MON_NO_ARM), rows, rows};
    for (uint32_t n = 0; n < 4; ++n)
      if (shown[n]) {
        cfg_pg_draw_text(ctx, 704, int16_t(202 + 30 * n), LBL_STYLE, TRIM_ROWS[n], 0);
        cfg_pg_draw_ind(ctx, 904, int16_t(192 + 30 * n), d->lamp[CFG_MOQ_L_TRIM + n]);
      }
    draw_value(ctx, 570, 520, "CURRENT", d->value[CFG_MOQ_V_CURRENT], "%.2f");
  }
  draw_value(ctx, 570, 490, "VOLTAGE", d->value[CFG_MOQ_V_VOLTAGE], "%.2f");
  draw_cells(ctx, d);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- commands ----

// The drive value as the unit takes it: volts for a trim adapter, radians per second for a servo.
float rate_of(const cfg_moq_sts_data* d) { return trim(d) ? d->drive : d->drive * CFG_MOQ_RPM_TO_RAD_S; }

// Engages in the order clutch, servo, rate and disengages servo before clutch, with a pause
// between commands that suspends the calling task. Only servos get here, since the key is not
// selectable for a trim adapter, so the drive value is always converted from RPM.
void engage(cfg_moq_sts_data* d) {
  const uint32_t u = d->unit, a = d->axis;
  if (!g_engaged[a]) {
    moq_intf_cmd_clutch(u, a, true);
    tsk_usr_suspend(CFG_MOQ_CMD_WAIT_MS);
    moq_intf_cmd_servo(u, a, true);
    tsk_usr_suspend(CFG_MOQ_CMD_WAIT_MS);
    moq_intf_cmd_rate(u, a, d->drive * CFG_MOQ_RPM_TO_RAD_S, false);
    g_engaged[a] = 1;
  } else {
    moq_intf_cmd_servo(u, a, false);
    tsk_usr_suspend(CFG_MOQ_CMD_WAIT_MS);
    moq_intf_cmd_clutch(u, a, false);
    g_engaged[a] = 0;
  }
}

// Takes unit, axis and kind as arguments and not from the selection, because sts_close also stops
// axes other than the chosen one. The rate goes out before the drive is switched off.
void stop_drive(uint32_t unit, uint32_t axis, float rate, bool one_board) {
  moq_intf_cmd_rate(unit, axis, rate, one_board);
  tsk_usr_suspend(CFG_MOQ_CMD_WAIT_MS);
  moq_intf_cmd_drive(unit, axis, false, one_board);
  g_driven[axis] = 0;
}

void drive(cfg_moq_sts_data* d) {
  const uint32_t u = d->unit, a = d->axis;
  if (!g_driven[a]) {
    // The drive is switched on first and the rate follows after the pause. The last argument tells
    // a trim adapter from a servo, and rate_of picks volts or radians per second to match.
    moq_intf_cmd_drive(u, a, true, trim(d));
    tsk_usr_suspend(CFG_MOQ_CMD_WAIT_MS);
    moq_intf_cmd_rate(u, a, rate_of(d), trim(d));
    g_driven[a] = 1;
  } else {
    stop_drive(u, a, rate_of(d), trim(d));
  }
}

// The stop callback gets no page data, so the unit under test is kept here. It is the unit on
// which the test was started, even if another has been selected since.
uint8_t g_test_unit = 0;
void stop_test_cb(void*) {
  const uint8_t stop = TEST_STOP;
  iop_moq_send_pkt3(g_test_unit, &stop, 1);
}

void send_axis(const cfg_moq_sts_data* d) {
  const uint8_t a = uint8_t(d->axis);
  iop_moq_send_pkt2(d->unit, &a, 1);
}

// ---- the handlers ----

void sts_open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_moq_sts_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_moq_sts_data), CFG_MOQ_STS_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  // Until the first reports arrive the page must say that nothing is known. The zeros from memset
  // would be drawn as real readings of 0.00.
  for (uint16_t& l : d->lamp) l = CFG_IND_FAIL;
  strcpy(d->mon_pft, "NO DATA");
  strcpy(d->ctl_pft, "NO DATA");
  for (float& v : d->value) v = NO_VALUE;
  for (cfg_moq_dir& r : d->dir) r = {RES_NONE, NO_VALUE, NO_VALUE};
  // Order matters from here on: first_axis needs the types, and the axis list and take_axis need
  // the axis.
  read_types(d);
  d->axis = first_axis(d);
  build_sts_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_MOQ_STS_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_MOQ_STS_FLD_AXIS] = &d->axis;
  p->fld_state[CFG_MOQ_STS_FLD_DRIVE] = &d->drive_proxy;
  p->fld_sel = CDP_FLD_NONE;
  p->fld_sel_aux = 0;
  build_axis_list(d);
  send_axis(d);
  init_sts_skeys(ctx, d);
  SYS_set_skey_blt(1);
  // Comes after init_sts_skeys, which would otherwise overwrite the engage key's state and the
  // labels that depend on the axis. The loop below then shows the final states.
  take_axis(ctx, d);
  for (uint8_t r = 0; r < CFG_MOQ_SKEYS; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void sts_update(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Repeated at each update, so a unit that missed the message learns the chosen axis at a later
  // tick.
  send_axis(d);
  // Must run before apply_disconnect, which judges by the lamps set here.
  read_boards(d);
  apply_disconnect(ctx, d);
  read_results(ctx, d);
  // Outside the test for the top page, because a running test has the PROGRESS page lying over
  // this one.
  follow_test(ctx, d);
  if (ctx->top == p) {
    show_labels(ctx, d);
    apply_sts_lockout(ctx, d);
    draw_sts(ctx, d);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void sts_key(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  const int8_t steps = int8_t(ctx->msg->data[0]);
  const uint8_t sel = p->fld_sel;
  // During a lockout ENT and forward steps are swallowed on the axis and drive fields, but a
  // backward step goes through, so the cursor can still be moved away.
  if (cdp_cnfg_is_in_air_lockout() && (sel == CFG_MOQ_STS_FLD_AXIS || sel == CFG_MOQ_STS_FLD_DRIVE) &&
      (k == CDP_KEY_ENT || (k == CDP_KEY_FMS_CRSR && steps > 0))) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // The value knob never edits the axis field in place. It opens the list page, where axes without
  // a servo cannot be picked.
  if (sel == CFG_MOQ_STS_FLD_AXIS && k == CDP_KEY_FMS_VAL) {
    open_axis_list(ctx, d);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // A new drive value is sent at once only when the entry was accepted and the axis is already
  // being driven. Otherwise it waits in d->drive for the DRIVE key.
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  if (sel == CFG_MOQ_STS_FLD_DRIVE && r == CDP_FLD_ENTERED && g_driven[d->axis])
    moq_intf_cmd_rate(d->unit, d->axis, rate_of(d), trim(d));
}

void sts_choice(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel != CFG_MOQ_STS_FLD_UNIT && sel != CFG_MOQ_STS_FLD_AXIS) {
    if (sel != CDP_FLD_NONE) UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  // Kept because the framework writes the choice straight into d->axis, and a refused axis has to
  // be put back.
  const uint16_t axis_before = d->axis;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CFG_MOQ_STS_FLD_UNIT) {
    if (d->unit >= CFG_MOQ_UNITS) d->unit = 0;
    // The axis chosen on the old unit may have no servo on the new one, so the selection starts
    // again at the first that has.
    d->axis = first_axis(d);
  } else if (d->axis >= CFG_MOQ_AXES || d->types[d->unit][d->axis] == 0) {
    d->axis = axis_before;   // an axis without a servo cannot be chosen
    return;
  }
  // The same number would mean volts for one axis and RPM for another, so it is not carried over.
  d->drive = 0.0f;
  build_axis_list(d);
  take_axis(ctx, d);
  send_axis(d);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void sts_skey(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (r >= CFG_MOQ_SKEYS) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  // Besides the lockout this stops the engage key on a trim adapter and the test keys while there
  // are no results to read.
  if (cdp_cnfg_is_in_air_lockout() || d->skey_state[r] != SK_USABLE) return;
  switch (r) {
    // The tests and the gain reset ask first and act in sts_answer. Engage and drive act
    // immediately.
    case CFG_MOQ_SK_TEST:
      cdp_cnfg_ask_cnfrm(ctx, CNFRM_YES_NO, "Perform slip clutch test in selected servo axis?", CFG_MOQ_Q_TEST);
      break;
    case CFG_MOQ_SK_TEST_ALL:
      cdp_cnfg_ask_cnfrm(ctx, CNFRM_YES_NO, "Perform slip clutch test in all servo axes?", CFG_MOQ_Q_TEST_ALL);
      break;
    case CFG_MOQ_SK_RESET:
      cdp_cnfg_ask_cnfrm(ctx, CNFRM_YES_NO, "Reset gains in selected servo?", CFG_MOQ_Q_RESET);
      break;
    case CFG_MOQ_SK_ENGAGE:
      engage(d);
      break;
    // The row was checked against CFG_MOQ_SKEYS above, so what remains here is the drive key.
    default:
      drive(d);
      break;
  }
  show_labels(ctx, d);
}

void sts_answer(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t choice = ctx->msg->data[0], q = ctx->msg->data[1];
  // Relies on the reset question having the highest number of the three.
  if (q > CFG_MOQ_Q_RESET) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  if (choice != ANS_YES) return;
  if (q == CFG_MOQ_Q_RESET) {
    moq_intf_cmd_reset_gains(d->unit, d->axis);
    return;
  }
  // The code tells the unit whether to test the chosen axis or all of them. The axis itself is not
  // in this message; it was sent by send_axis.
  const uint8_t code = q == CFG_MOQ_Q_TEST ? uint8_t(TEST_AXIS) : uint8_t(TEST_ALL);
  iop_moq_send_pkt3(d->unit, &code, 1);
  g_test_unit = uint8_t(d->unit);
  d->test_unit = uint8_t(d->unit);
  d->test_running = 1;
  // The first deadline covers the wait for the unit's first answer. follow_test moves it on while
  // the test reports that it is running.
  d->test_limit = tsk_usr_get_timer() + CFG_MOQ_TEST_MS;
  cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_OWN, PRGRS_FLAGS, "Initializing slip clutch test...", 0.0f, stop_test_cb);
}

// Closing stops every axis still driven (the clutches stay as the technician left them).
void sts_close(cdp_ctx* ctx, cfg_moq_sts_data* d) {
  for (uint32_t a = 0; a < CFG_MOQ_AXES; ++a)
    if (g_driven[a]) stop_drive(d->unit, a, 0.0f, d->types[d->unit][a] == CFG_MOQ_TRIM_ADAPTER);
  cdp_pg_close_hndlr(ctx);
}

}  // namespace

extern "C" {

// Gives the commanded state, which outlives the page. An axis number out of range gives false and
// does not read past the array.
bool cfg_moq_is_engaged(uint32_t axis) { return axis < CFG_MOQ_AXES && g_engaged[axis]; }
bool cfg_moq_is_driven(uint32_t axis) { return axis < CFG_MOQ_AXES && g_driven[axis]; }

void cdp_pg_moq_sts_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    // The engage and drive memory is cleared here and not at OPEN, so a page opened again still
    // shows a clutch left engaged.
    reset_labels();
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    sts_open(ctx);
    return;
  }
  cfg_moq_sts_data* d = sts_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: sts_update(ctx, d); break;
    case CDP_OP_KEY: sts_key(ctx, d); break;
    case OP_CHOICE: sts_choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: sts_skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: sts_answer(ctx, d); break;
    case CDP_OP_CLOSE: sts_close(ctx, d); break;
    default: break;
  }
}

}  // extern "C"
