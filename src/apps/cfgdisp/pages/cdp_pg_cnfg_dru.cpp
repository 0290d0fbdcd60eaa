// The DRU CONFIGURATION page: the weather radar's attitude source and the attitude it receives,
// its twelve status flags, and its configuration (pitch and roll trim, return bins, CRC) SET beside
// ACTIVE. ENT on a trim writes both trims into the stored record, which is written back whole and
// only once it was read; SET>ACTV and ACTV>SET move the radar's configuration.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "cfgdisp_wx.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dru_intf.h"
#include "mth.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_dru";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NUM_KIND = 5,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  PRGRS_CNFG = 1,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  FLAG_HIDDEN = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  SET_X = 366,
  ACTV_X = 694,
  STS_OFS_BITS = 28,
  SOURCES = 4,
  // The number of updates after a change that read the stored CRC again in place of the radar's
  // active record.
  CRC_UPDATES = 2,
};
enum : uint16_t { TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429 };
// Indexed by the source number the radar reports; active_side() refuses a number of SOURCES or
// more before it looks here.
const char* const SOURCE_TXT[SOURCES] = {"NONE", "ANALOG GYRO", "A429", "HSDB AHRS"};
// In the order of the status bits: text i belongs to bit i, and read_lamps() fills lamp i from the
// same bit.
const char* const LAMP_TXT[CFG_DRU_LAMPS] = {"ELECTRICAL", "400Hz", "ATTITUDE", "HIGH VOLT", "AFC",    "TEMP",
                                             "RX TX",      "CAL",   "CONFIG",   "EEPROM",    "RAM",    "FPGA"};
constexpr int16_t LAMP_X[4] = {191, 437, 683, 929}, LAMP_Y[3] = {198, 216, 234};
constexpr int16_t ROW_Y[4] = {353, 389, 425, 461};

cfg_dru_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_dru_data*>(ctx->cur->data) : nullptr; }
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
float deg_of(int16_t counts) { return float(counts) * CFG_DRU_DEG_PER_COUNT; }
// Copied byte by byte, since a value in the record need not lie on an even address.
int16_t i16_at(const uint8_t* p) {
  int16_t v;
  memcpy(&v, p, 2);
  return v;
}
uint16_t u16_at(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}

#pragma pack(push, 1)
// Packed, so that descriptor and position follow each other without a gap when build_fields()
// copies the struct into the byte list.
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_desc d;
  uint32_t pos;
};
#pragma pack(pop)
// The room for the display fields is checked as CFG_DRU_VALS times num_fld, which holds for the
// mixed list only while both structs have one size.
static_assert(sizeof(num_fld) == sizeof(int_fld));

// The display fields: trims with two decimals, the radar's attitude with three, return bins in
// four digits and the CRCs in ten.
struct val_def {
  int16_t x, y;
  uint8_t kind;   // 0 degrees, 1 integer, 2 unsigned 32-bit integer
  uint8_t width, decimals;
  int16_t box_w;
};
// The order is shared with the CFG_DRU_V_ indices used in set_shown() and with the pointer array
// in draw(). An entry moved here alone would show another field's value.
const val_def VAL_DEF[CFG_DRU_VALS] = {
    {202, 99, 0, 7, 3, 100}, {202, 135, 0, 7, 3, 100},   // radar pitch, roll
    {SET_X, 425, 1, 4, 0, 80}, {SET_X, 461, 2, 10, 0, 140},
    {ACTV_X, 353, 0, 5, 2, 80}, {ACTV_X, 389, 0, 5, 2, 80}, {ACTV_X, 425, 1, 4, 0, 80}, {ACTV_X, 461, 2, 10, 0, 140},
};

// Writes two lists, each closed by an end mark: the trims that can be edited, registered with the
// page in open(), and the read-only values that draw() passes on by itself. The position at moves
// by the exact size of each struct, so the entries lie end to end.
void build_fields(cfg_dru_data* d) {
  uint8_t* at = d->fields;
  for (uint32_t r = 0; r < CFG_DRU_FLDS; ++r) {
    flt_fld f;
    memset(&f, 0, sizeof f);
    f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 5, 2, 80, {}};
    // The trims run from -4 to +4 degrees in steps of 0.05.
    f.d.min = -4.0f;
    f.d.max = 4.0f;
    f.d.step = 0.05f;
    // The trims take the first two rows, at y 353 and 389, level with their ACTIVE values in
    // VAL_DEF.
    f.pos = pos_word(SET_X, ROW_Y[r]);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  at = d->vals_desc;
  for (const val_def& v : VAL_DEF) {
    const uint32_t style = uint32_t(FLD_STYLE) | CDP_STYLE_READ_ONLY;
    if (v.kind == 0) {
      num_fld f;
      memset(&f, 0, sizeof f);
      f.d = {0x46, style, uint16_t(uint32_t(NUM_KIND) | CDP_NUM_NO_UNIT | CDP_NUM_READ_ONLY), v.width, int8_t(v.decimals), v.box_w, {}};
      f.pos = pos_word(v.x, v.y);
      memcpy(at, &f, sizeof f);
      at += sizeof f;
    } else {
      int_fld f;
      memset(&f, 0, sizeof f);
      const uint16_t fmt = uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT | CDP_INT_READ_ONLY | CDP_INT_ZERO_PAD |
                                    (v.kind == 2 ? CDP_INT_UNSIGNED : 0));
      f.d = {0x47, style, fmt, v.width, 0, v.box_w, {}};
      f.pos = pos_word(v.x, v.y);
      memcpy(at, &f, sizeof f);
      at += sizeof f;
    }
  }
  memcpy(at, &end, sizeof end);
  static_assert(CFG_DRU_VALS * sizeof(num_fld) + sizeof end <= sizeof d->vals_desc);
}

// Which display fields show: the SET bins once the record was read, the ACTIVE values while the
// radar's record is, its CRC while that is known. A value that goes wipes the page with a full
// redraw, as a field not drawn leaves what it showed.
void set_shown(cdp_page_inst* p, cfg_dru_data* d) {
  // All values start as shown and are then taken away. The radar's attitude and the SET CRC are
  // never hidden here; a missing attitude is drawn as CFG_DRU_NO_VALUE instead.
  uint8_t shown[CFG_DRU_VALS];
  memset(shown, FLAG_SHOWN, sizeof shown);
  if (!d->set_ok) shown[CFG_DRU_V_SET_BINS] = FLAG_HIDDEN;
  if (!d->actv_ok)
    for (uint32_t v = CFG_DRU_V_ACTV_PITCH; v <= CFG_DRU_V_ACTV_BINS; ++v) shown[v] = FLAG_HIDDEN;
  if (!d->actv_ok || !d->actv_crc_ok) shown[CFG_DRU_V_ACTV_CRC] = FLAG_HIDDEN;
  // Compares with the flags of the last drawing, so it must run before they are overwritten below.
  // Only a change from shown to hidden asks for the wipe; a value that appears is simply drawn.
  for (uint32_t v = 0; v < CFG_DRU_VALS; ++v)
    if (d->val_shown[v] == FLAG_SHOWN && shown[v] != FLAG_SHOWN) p->full_fill = 1;
  memcpy(d->val_shown, shown, sizeof shown);
}

// ---- the records ----

bool read_set(uint8_t rec[CFG_DRU_REC]) {
  return iohub_cnfg_mngr_call_prod_hndlr(CFG_DRU_PRODUCT, COPY_SET, CFG_UNIT_ITEM_ALL, nullptr, rec, CFG_DRU_REC);
}

// A failed read keeps the last values and leaves set_ok as it was, so SET values once read stay on
// the page. The trims set here are also the state of the edit fields, so a call during an edit
// would overwrite what is being entered.
void set_side(cfg_dru_data* d) {
  uint8_t rec[CFG_DRU_REC];
  if (!read_set(rec)) return;
  d->set_ok = 1;
  d->set_pitch = deg_of(i16_at(rec + CFG_DRU_OFS_PITCH));
  d->set_roll = deg_of(i16_at(rec + CFG_DRU_OFS_ROLL));
  d->set_bins = u16_at(rec + CFG_DRU_OFS_BINS);
}

void set_crc(cfg_dru_data* d) {
  uint32_t c = 0;
  // The page keeps the last CRC when none can be had.
  if (iohub_dru_stored_cnfg_crc(&c)) d->set_crc = c;
}

void active_side(cdp_ctx* ctx, cfg_dru_data* d) {
  uint8_t rec[CFG_DRU_REC];
  d->actv_ok = iohub_cnfg_mngr_call_prod_hndlr(CFG_DRU_PRODUCT, COPY_ACTIVE, CFG_UNIT_ITEM_ALL, nullptr, rec, CFG_DRU_REC) ? 1 : 0;
  if (d->actv_ok) {
    d->actv_pitch = deg_of(i16_at(rec + CFG_DRU_OFS_PITCH));
    d->actv_roll = deg_of(i16_at(rec + CFG_DRU_OFS_ROLL));
    d->actv_bins = u16_at(rec + CFG_DRU_OFS_BINS);
    // The CRC is asked for only with a record in hand, and has its own flag because it can be
    // missing while the record is there.
    d->actv_crc_ok = iohub_dru_cnfg_crc(&d->actv_crc) ? 1 : 0;
  } else {
    d->actv_crc_ok = 0;
    // Only the change from read to not read wipes the page; while the record stays away, later
    // passes do not ask for it again.
    if (d->actv_was_ok) ctx->cur->full_fill = 1;
  }
  d->actv_was_ok = d->actv_ok;
  uint32_t source = 0;
  int16_t pitch = 0, roll = 0;
  // The order matters: without a record the attitude is not asked for, and the source is tested
  // only after the call has set it. The test also keeps the index into SOURCE_TXT in range.
  if (!d->actv_ok || !iohub_dru_get_att(&source, &pitch, &roll) || source >= SOURCES) {
    // Sent again on each pass that ends without an attitude, not only when the page opens.
    iohub_cnfg_mngr_send_action2(CFG_DRU_PRODUCT, CFG_UNIT_ITEM_ALL, nullptr);
    d->radar_pitch = d->radar_roll = CFG_DRU_NO_VALUE;
    snprintf(d->source, sizeof d->source, "___________");
    return;
  }
  d->radar_pitch = deg_of(pitch);
  d->radar_roll = deg_of(roll);
  snprintf(d->source, sizeof d->source, "%s", SOURCE_TXT[source]);
}

void read_lamps(cfg_dru_data* d) {
  // All lamps go off first, so each early return below shows the status as unknown and not as
  // good.
  for (uint16_t& l : d->lamp) l = CFG_IND_OFF;
  uint8_t sts[IOHUB_DRU_STS_SIZE];
  // Starts at 1, not 0, so that only a zero copied from the status lets the flags through.
  uint32_t first = 1, bits = 0;
  if (!iohub_dru_get_sts(sts)) return;
  memcpy(&first, sts, 4);
  if (first != 0) return;
  memcpy(&bits, sts + STS_OFS_BITS, 4);
  // A set bit is a fault. Bits 0x5 make ELECTRICAL and ATTITUDE fail and the other ten lamps good.
  for (uint32_t i = 0; i < CFG_DRU_LAMPS; ++i) d->lamp[i] = (bits >> i) & 1 ? CFG_IND_FAIL : CFG_IND_ON;
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "DRU CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 341, 121, "ATTITUDE DATA");
  cfg_pg_draw_text(ctx, 38, 63, LBL_STYLE, "SOURCE", 0);
  cfg_pg_draw_text(ctx, 38, 99, LBL_STYLE, "RADAR PITCH", 0);
  cfg_pg_draw_text(ctx, 38, 135, LBL_STYLE, "RADAR ROLL", 0);
  cfg_pg_draw_box(ctx, 19, 177, 986, 85, "STATUS");
  // Four lamps to a row, each with its text starting 153 pixels to its left. Lamp 5 is column 1,
  // row 1: the lamp stands at 437, 216 and the text "TEMP" at 284, 226.
  for (uint32_t i = 0; i < CFG_DRU_LAMPS; ++i)
    cfg_pg_draw_text(ctx, int16_t(LAMP_X[i % 4] - 153), int16_t(LAMP_Y[i / 4] + 10), LBL_STYLE, LAMP_TXT[i], 0);
  cfg_pg_draw_box(ctx, 19, 286, 986, 193, "CONFIGURATION");
  cfg_pg_draw_text(ctx, SET_X, 317, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, ACTV_X, 317, LBL_STYLE, "ACTIVE", 0);
  static const char* const ROWS[4] = {"PITCH TRIM", "ROLL TRIM", "RETURN BINS", "CRC"};
  for (uint32_t r = 0; r < 4; ++r) cfg_pg_draw_text(ctx, 38, ROW_Y[r], LBL_STYLE, ROWS[r], 0);
}

void draw(cdp_ctx* ctx, cfg_dru_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Must come before the test of full_fill, as it may set it; the wipe then happens in this same
  // drawing.
  set_shown(p, d);
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  // Drawn at each update and not with the fixed texts, since the source can change while the page
  // is open.
  cfg_pg_draw_text(ctx, 202, 63, VAL_STYLE, d->source, 150);
  for (uint32_t i = 0; i < CFG_DRU_LAMPS; ++i) cfg_pg_draw_ind(ctx, LAMP_X[i % 4], LAMP_Y[i / 4], d->lamp[i]);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // The values are passed by address in the order of VAL_DEF, each of the type its field kind
  // reads.
  void* const vals[CFG_DRU_VALS] = {&d->radar_pitch, &d->radar_roll, &d->set_bins,  &d->set_crc,
                                    &d->actv_pitch,  &d->actv_roll,  &d->actv_bins, &d->actv_crc};
  cdp_fld_draw_all(ctx, &m, d->vals_desc, vals, d->val_shown, CDP_FLD_NONE);
  // The trims are drawn separately because only they can hold the selection; the values above are
  // drawn with none.
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- softkeys and lockout ----

void init_skeys(cdp_ctx* ctx, cfg_dru_data* d) {
  const cdp_skey_row rows[2] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 2, 0, 0);
  // Remembered so that apply_lockout() can give the keys their own state back once the lockout
  // ends.
  for (uint32_t r = 0; r < 2; ++r) d->skey_state[r] = rows[r].state;
}

// Runs at each update, so the page follows the lockout both ways without being opened again.
void apply_lockout(cdp_ctx* ctx, const cfg_dru_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (cdp_cnfg_is_in_air_lockout()) {
    // Ends an edit in progress. With no field selected, the next update that has the page on top
    // reads the stored trims again, and the unfinished value is gone.
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
    cdp_skey_set_state(ctx, CFG_UNIT_SK_SET_ACTV, SK_LOCKED);
    cdp_skey_set_state(ctx, CFG_UNIT_SK_ACTV_SET, SK_LOCKED);
    return;
  }
  for (uint8_t r = 0; r < 2; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_dru_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_dru_data), CFG_DRU_FLDS));
  if (!d) return;
  // The zeros count as state: no value is marked as shown and no active record as seen, so a first
  // read that fails does not ask for a wipe.
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The edit fields work directly on the trims in the page data, so write_trims() finds the
  // entered values there.
  p->fld_state[CFG_DRU_F_PITCH] = &d->set_pitch;
  p->fld_state[CFG_DRU_F_ROLL] = &d->set_roll;
  p->fld_sel = CDP_FLD_NONE;
  for (uint16_t& l : d->lamp) l = CFG_IND_OFF;
  // The stored side and the active side are both read before the first drawing, so the page does
  // not open with zeros where values can be had.
  set_crc(d);
  set_side(d);
  iohub_cnfg_mngr_send_action2(CFG_DRU_PRODUCT, CFG_UNIT_ITEM_ALL, nullptr);
  active_side(ctx, d);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_dru_data* d) {
  cdp_page_inst* p = ctx->cur;
  read_lamps(d);
  // With another page on top, nothing is read into the values or drawn over it; only the lamps and
  // the lockout are kept up.
  if (ctx->top == p) {
    // Left out while a trim is selected, as it would put the stored value back over the one being
    // entered.
    if (p->fld_sel == CDP_FLD_NONE) set_side(d);
    // After a change the count runs 2, 1, 0: two updates read the stored CRC and leave the active
    // side alone, the third reads the active side again. Updates with another page on top do not
    // use up the count.
    if (d->crc_updates) {
      --d->crc_updates;
      set_crc(d);
    } else {
      active_side(ctx, d);
    }
    draw(ctx, d);
  }
  apply_lockout(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Both trims into the stored record, written back whole: {1, 0, 0, 0, record}. A record that could
// not be read is not written, as zeros beside the trims would wipe the radar's other settings.
void write_trims(cdp_ctx* ctx, cfg_dru_data* d) {
  uint8_t out[CFG_DRU_WRITE] = {1, 0, 0, 0};
  // The record is read straight into its place behind the four leading bytes, so CFG_DRU_WRITE
  // must hold at least CFG_DRU_REC + 4 bytes.
  uint8_t* rec = out + 4;
  if (!read_set(rec)) {
    UTL_rpt_err(SRC, __LINE__, 0, "radar configuration not read: trims not written");
    return;
  }
  // Both trims go out whichever one was edited; the other still holds the value last read from the
  // store.
  const int16_t pitch = cfg_dru_trim_counts(d->set_pitch), roll = cfg_dru_trim_counts(d->set_roll);
  memcpy(rec + CFG_DRU_OFS_PITCH, &pitch, 2);
  memcpy(rec + CFG_DRU_OFS_ROLL, &roll, 2);
  iohub_cnfg_mngr_send_action4(CFG_DRU_PRODUCT, 0, CFG_UNIT_ITEM_ALL, nullptr, out, CFG_DRU_WRITE);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
  d->crc_updates = CRC_UPDATES;
}

void key(cdp_ctx* ctx, cfg_dru_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // Under lockout, confirming and moving on are swallowed while a field is selected. This covers
  // the time until the next update drops the selection.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // Taken before the shared handler runs, since that may change the selection, and the test below
  // needs to know whether ENT was pressed on a field.
  const uint8_t sel = p->fld_sel;
  // Has to run before the write, so that the field has taken the key when the trims are read from
  // the page data.
  cdp_pg_fld_key_hndlr(ctx);
  if (k == CDP_KEY_ENT && sel != CDP_FLD_NONE) write_trims(ctx, d);
}

void skey(cdp_ctx* ctx, cfg_dru_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  // Checked here as well as shown by the key states, because those change only at an update and
  // the lockout may have begun since.
  if (cdp_cnfg_is_in_air_lockout() && (r == CFG_UNIT_SK_SET_ACTV || r == CFG_UNIT_SK_ACTV_SET)) return;
  if (!cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY)) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  // Set when the question is put, not when it is answered. If the answer is no, the only effect is
  // that the stored CRC is read twice more.
  d->crc_updates = CRC_UPDATES;
}

void answer(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  // Both numbers are checked before the shared answer code gets the message, so an answer to some
  // other question is reported and moves no configuration.
  if (q != CFG_UNIT_Q_ACTV && q != CFG_UNIT_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  cdp_pg_cnfg_answer_set_actv(ctx, CFG_DRU_PRODUCT, CFG_UNIT_ITEM_ALL, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY);
}

}  // namespace

extern "C" {

// The way back from deg_of(), with rounding before the value is narrowed to 16 bits. The argument
// has to stay in the range of the trim fields, as nothing here limits it.
int16_t cfg_dru_trim_counts(float deg) { return int16_t(mth_round_s(deg * CFG_DRU_COUNTS_PER_DEG)); }

void cdp_pg_cnfg_dru_hndlr(cdp_ctx* ctx) {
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
  // A page whose data could not be allocated has nothing to work on, so each message after the
  // opening is passed over without being marked as handled.
  cfg_dru_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
