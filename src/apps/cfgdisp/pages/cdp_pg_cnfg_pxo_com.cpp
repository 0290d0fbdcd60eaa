// The COM SETUP page (PXO CONFIGURATION): tunes an integrated avionics unit's COM radio, sets the
// COM channel spacing, and edits and stores the COM's four calibration values. The page works with
// the radio through I/O process C's packets: after a tuning or a calibration write it waits until
// the COM reports the tuned frequency, asks for the values (command 33) and shows what the COM
// reports.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_freq_intf.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit_tbl.h"
#include "cfgdisp_variants.h"
#include "iohub_com_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

// Keeps the shown values in step with the radio through three marks in the page data: last_tuned
// is the frequency the page waits for, rqst_pending says that the values must be asked for again,
// and changed says that calibration was written since the last tuning, unit choice or store. The
// key, list and softkey handlers set these marks, send their packets and queue an update. At each
// update refresh compares the marks with what the COM reports, and from that sets the field flags
// and the softkey. Until open has allocated the page data, these messages are ignored.
const char SRC[] = "cdp_pg_cnfg_pxo_com";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  NUM_KIND = 8,
  CAL_MAX = 63,
  MHZ_MIN = 118,
  MHZ_MAX = 136,
  BLOCK = 25,                   // kHz of a 25 kHz channel
  BLOCKS = 40,
  SUBS = 4,                     // 8.33 kHz channels of a block, named 0, 5, 10, 15
  SK_USABLE = 0,
  SK_LOCKED = 1,
  TUNE_TRUE = 1,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_STORE = 4822 };
// In kHz and matched exactly: 127005 allows a store, 127010 does not.
constexpr uint32_t STORE_FREQS[] = {118000, 118005, 127000, 127005, 136975, 136980};

const char* const UNIT_TXT[CFG_PXO_UNITS] = {"PXO1", "PXO2"};
// Indexed by the spacing code itself; the third entry stands for any other code, and choice
// refuses it as a setting.
const char* const SPCNG_TXT[3] = {"8.33 kHz", "25.0 kHz", "UNKNOWN"};
const char* const CAL_LBL[CFG_PXO_COM_CALS] = {"SQ 250", "SQ 833", "SIDETONE", "MIC GAIN"};

#pragma pack(push, 1)
// Packed so that the position word follows the descriptor's first 12 bytes directly. The
// descriptor from box_h on is left out of the list, which is why the assertion below ties box_h to
// offset 12.
struct txt_fld {
  uint8_t d[12];
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_rng_desc d;
  uint32_t pos;
};
#pragma pack(pop)
static_assert(offsetof(cdp_fld_txt_desc, box_h) == 12);

// x goes in the low and y in the high 16 bits; the casts through uint16_t keep a negative x from
// spilling into y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_pxo_com_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_pxo_com_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
uint32_t com_of(const cfg_pxo_com_data* d) { return d->unit < CFG_PXO_UNITS ? d->unit : 0; }
bool locked() { return cdp_cnfg_is_in_air_lockout(); }
bool is_cal(uint8_t f) { return f >= CFG_PXO_COM_FLD_CAL && f < CFG_PXO_COM_FLD_CAL + CFG_PXO_COM_CALS; }
bool is_freq(uint8_t f) { return f == CFG_PXO_COM_FLD_MHZ || f == CFG_PXO_COM_FLD_KHZ; }

// Returns the place just after the copied record, so that calls chain. Records follow each other
// without padding and may lie unaligned, hence memcpy and not an assignment through a pointer.
template <typename T>
uint8_t* put(uint8_t* at, const T& f) {
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}
uint8_t* put_txt(uint8_t* at, int32_t x, int32_t y, int16_t w) {
  cdp_fld_txt_desc t;
  memset(&t, 0, sizeof t);
  t.type = 0x54;
  t.style = FLD_STYLE;
  t.box_w = w;
  t.max_len = 3;
  txt_fld f;
  memcpy(f.d, &t, sizeof f.d);
  f.pos = pos_word(x, y);
  return put(at, f);
}

// The order written here is the field index: unit, MHz, kHz, spacing, then the calibration fields.
// open fills fld_state and fld_flags by the same index, so a field moved here must be moved there
// too.
void build_fields(cfg_pxo_com_data* d) {
  uint8_t* at = cfg_put_pick_fld(d->fields, UNIT_TXT, int16_t(CFG_PXO_UNITS), 228, 27, 64);
  at = put_txt(at, 202, 155, 30);   // clear of the point at 233
  at = put_txt(at, 238, 155, 36);
  at = cfg_put_pick_fld(at, SPCNG_TXT, 3, 80, 202, 191);
  for (uint32_t i = 0; i < CFG_PXO_COM_CALS; ++i) {
    int_fld f;
    memset(&f, 0, sizeof f);
    f.d.base = {0x52, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 2, 0, 40, {}};
    f.d.min = 0;
    f.d.max = CAL_MAX;
    f.d.step = 1;
    f.pos = pos_word(629, 155 + 36 * int32_t(i));
    at = put(at, f);
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
  static_assert(2 * sizeof(cfg_pick_fld) + 2 * sizeof(txt_fld) + CFG_PXO_COM_CALS * sizeof(int_fld) + 4 <=
                sizeof(cfg_pxo_com_data::fields));
}

// 118005 becomes "118" and "005"; without the leading zeros it would read as 118.5. The remainders
// keep each part at three digits, which is the max_len of the text fields.
void set_freq_txt(cfg_pxo_com_data* d) {
  if (d->freq == CFG_PXO_COM_NONE) {
    snprintf(d->mhz_txt, sizeof d->mhz_txt, "___");
    snprintf(d->khz_txt, sizeof d->khz_txt, "___");
    return;
  }
  snprintf(d->mhz_txt, sizeof d->mhz_txt, "%03u", unsigned(d->freq / 1000 % 1000));
  snprintf(d->khz_txt, sizeof d->khz_txt, "%03u", unsigned(d->freq % 1000));
}

void cal_invalid(cfg_pxo_com_data* d) {
  for (int32_t& v : d->cal) v = CDP_INT_INVALID;
}

void set_states(cdp_page_inst* p, uint8_t freq, uint8_t cal) {
  p->fld_flags[CFG_PXO_COM_FLD_MHZ] = freq;
  p->fld_flags[CFG_PXO_COM_FLD_KHZ] = freq;
  for (uint32_t i = 0; i < CFG_PXO_COM_CALS; ++i) p->fld_flags[CFG_PXO_COM_FLD_CAL + i] = cal;
}

// The handshake with the COM at every update: tune status, reported frequency, calibration values.
void refresh(cdp_ctx* ctx, cfg_pxo_com_data* d) {
  cdp_page_inst* p = ctx->cur;
  IOP_set_com_tune_status(0, TUNE_TRUE);
  IOP_set_com_tune_status(1, TUNE_TRUE);
  const uint32_t com = com_of(d);
  uint32_t khz = 0;
  bool expected = false;
  if (IOP_get_com_freq(com, &khz)) {
    d->freq = khz;
    // With no tuning of its own to wait for, the page accepts any reported frequency. After a
    // tuning to 118025, a COM that still reports 118000 is not yet expected and no values are
    // asked for.
    expected = d->last_tuned == CFG_PXO_COM_NONE || khz == d->last_tuned;
  } else {
    d->freq = CFG_PXO_COM_NONE;
    // Forgetting the tuned frequency lets the page accept whatever the COM reports first when it
    // answers again.
    d->last_tuned = CFG_PXO_COM_NONE;
  }
  uint8_t vals[CFG_PXO_COM_CALS];
  // Values are taken only when no request is pending. After a tuning or a write, one update sends
  // command 33 and clears the mark, and the next one at the earliest reads the values.
  if (expected && !d->rqst_pending && IOP_get_com_cal_data(com, vals)) {
    for (uint32_t i = 0; i < CFG_PXO_COM_CALS; ++i) d->cal[i] = vals[i];
    set_states(p, FLAG_EDIT, FLAG_EDIT);
  } else if (expected) {
    // Also reached with nothing pending when the COM has no calibration data to give; the command
    // is then repeated at each update until there is some.
    IOP_send_com_cmnd_33(com);
    d->rqst_pending = 0;
    set_states(p, FLAG_EDIT, FLAG_SHOWN);
  } else if (!d->rqst_pending) {
    // Blanks the page once and leaves a request pending, so that command 33 goes out as soon as an
    // expected frequency is reported.
    d->rqst_pending = 1;
    d->freq = CFG_PXO_COM_NONE;
    cal_invalid(d);
    set_states(p, FLAG_SHOWN, FLAG_SHOWN);
  } else {
    // Still waiting: the frequency parts keep their flags, so after a tuning the knob can go on
    // turning, but the calibration fields are closed to editing.
    for (uint32_t i = 0; i < CFG_PXO_COM_CALS; ++i) p->fld_flags[CFG_PXO_COM_FLD_CAL + i] = FLAG_SHOWN;
  }
  set_freq_txt(d);
  const bool store = d->changed && cfg_pxo_com_store_freq(d->freq) && !locked();
  cdp_skey_set_state(ctx, 0, store ? uint8_t(SK_USABLE) : uint8_t(SK_LOCKED));
}

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "COM SETUP", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT PXO UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 986, 301, "CALIBRATION");
  cfg_pg_draw_text(ctx, 38, 155, LBL_STYLE, "FREQUENCY", 0);
  cfg_pg_draw_text(ctx, 38, 191, LBL_STYLE, "SPACING", 0);
  for (uint32_t i = 0; i < CFG_PXO_COM_CALS; ++i)
    cfg_pg_draw_text(ctx, 530, int16_t(155 + 36 * i), LBL_STYLE, CAL_LBL[i], 0);
}

// A tuning from the page: the COM to the new frequency, the handshake started again.
void tune(cfg_pxo_com_data* d, uint32_t khz) {
  // Returning before any mark is set matters: a refused tuning must not leave the page waiting for
  // a frequency that was never sent.
  if (locked() || khz == CFG_PXO_COM_NONE) return;
  IOP_set_com_freq(com_of(d), khz);
  d->last_tuned = khz;
  d->rqst_pending = 1;
  // Calibration written before a tuning can no longer be stored from this page; it takes a new
  // write at the new frequency.
  d->changed = 0;
}

// The four values written to the COM after a calibration field changed.
void write_cal(cfg_pxo_com_data* d) {
  if (locked()) return;
  uint8_t vals[CFG_PXO_COM_CALS];
  if (!IOP_get_com_cal_data(com_of(d), vals)) return;   // the edit is dropped
  for (uint32_t i = 0; i < CFG_PXO_COM_CALS; ++i) {
    const int32_t v = d->cal[i];
    // vals starts with the COM's own values, and an entry outside 0 to 63 leaves the COM's value
    // in place instead of being cut down to a byte.
    if (v >= 0 && v <= int32_t(CAL_MAX)) vals[i] = uint8_t(v);
  }
  IOP_set_com_cal_data(com_of(d), vals);
  d->rqst_pending = 1;
  d->changed = 1;
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_pxo_com_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_pxo_com_data), CFG_PXO_COM_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  void* states[CFG_PXO_COM_FLDS] = {&d->unit, d->mhz_txt, d->khz_txt, &d->spacing};
  for (uint32_t i = 0; i < CFG_PXO_COM_CALS; ++i) states[CFG_PXO_COM_FLD_CAL + i] = &d->cal[i];
  for (uint32_t f = 0; f < CFG_PXO_COM_FLDS; ++f) {
    p->fld_state[f] = states[f];
    p->fld_flags[f] = f == CFG_PXO_COM_FLD_UNIT || f == CFG_PXO_COM_FLD_SPCNG ? FLAG_EDIT : FLAG_SHOWN;
  }
  p->fld_sel = CDP_FLD_NONE;
  const uint8_t sp = cdp_freq_get_com_spcng();
  d->spacing = sp <= CFG_PXO_COM_SPC_25 ? sp : 2;
  d->freq = d->last_tuned = CFG_PXO_COM_NONE;
  cal_invalid(d);
  set_freq_txt(d);
  const cdp_skey_row rows[1] = {{int16_t(TXT_STORE), 0, CDP_SKEY_KIND_PLAIN, SK_LOCKED, 5, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0}};
  cdp_skey_init_page(ctx, rows, 1, 0, 0);
  SYS_set_skey_blt(1);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_pxo_com_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Runs before the test for the top page, so the handshake goes on while another page covers this
  // one; only the drawing waits.
  refresh(ctx, d);
  if (locked() && p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_PXO_COM_FLD_UNIT) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  if (ctx->top != p) return;
  if (p->full_fill) {
    p->full_fill = 0;
    draw_static(ctx);
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  cfg_pg_draw_text(ctx, 233, 155, FLD_STYLE, ".", 0);
  ctx->cnvs.dirty = 1;
}

void key(cdp_ctx* ctx, cfg_pxo_com_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  const uint8_t sel = p->fld_sel;
  if (locked() && sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (is_freq(sel) && k != CDP_KEY_FMS_CRSR && k != CDP_KEY_FMS_PRESS) {
    // The frequency parts are tuned by the inner knob only.
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    // Steps count from the reported frequency, so without one there is nothing to step from and
    // the key is swallowed.
    if (k != CDP_KEY_FMS_VAL || d->freq == CFG_PXO_COM_NONE) return;
    const int32_t steps = int8_t(ctx->msg->data[0]);
    // An unknown spacing steps like 25 kHz.
    const uint32_t spacing = d->spacing == CFG_PXO_COM_SPC_833 ? uint32_t(CFG_PXO_COM_SPC_833) : uint32_t(CFG_PXO_COM_SPC_25);
    tune(d, sel == CFG_PXO_COM_FLD_MHZ ? cfg_pxo_com_step_mhz(d->freq, steps) : cfg_pxo_com_step_khz(d->freq, steps, spacing));
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  if (r == CDP_FLD_ENTERED && is_cal(sel)) {
    write_cal(d);
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  }
}

void choice(cdp_ctx* ctx, cfg_pxo_com_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CFG_PXO_COM_FLD_UNIT) {
    if (d->unit >= CFG_PXO_UNITS) d->unit = 0;
    d->last_tuned = CFG_PXO_COM_NONE;
    // With last_tuned empty and a request pending, the first frequency from the new unit triggers
    // command 33 before any calibration values are read.
    d->rqst_pending = 1;
    d->changed = 0;
  } else if (sel == CFG_PXO_COM_FLD_SPCNG) {
    if (chosen <= CFG_PXO_COM_SPC_25 && !locked()) cdp_freq_set_com_spcng(uint8_t(chosen));
    // Read back whether or not the setting was made, so the field shows the spacing in force after
    // a refused choice too.
    const uint8_t sp = cdp_freq_get_com_spcng();
    d->spacing = sp <= CFG_PXO_COM_SPC_25 ? sp : 2;
  } else {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void skey(cdp_ctx* ctx, cfg_pxo_com_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->msg->data[0] != 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
    return;
  }
  // The softkey's state dates from the last update, so its conditions are tested again at the
  // press.
  if (locked() || !d->changed || !cfg_pxo_com_store_freq(d->freq)) return;
  iohub_com_send_cmd34(com_of(d));
  d->changed = 0;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

// Wraps within 118 to 136 and keeps the kHz part: 136975 with one step gives index 18 + 1 = 19,
// which wraps to 0, so 118975. Adding span before the second remainder keeps negative steps in
// range. A frequency outside the band counts from 118.
uint32_t cfg_pxo_com_step_mhz(uint32_t khz, int32_t steps) {
  const int32_t span = int32_t(MHZ_MAX - MHZ_MIN + 1);
  int32_t m = int32_t(khz / 1000) - int32_t(MHZ_MIN);
  if (m < 0 || m >= span) m = 0;
  m = ((m + steps) % span + span) % span;
  return uint32_t(m + int32_t(MHZ_MIN)) * 1000 + khz % 1000;
}

// Steps the kHz part alone and never carries into the MHz. At 8.33 kHz spacing 118015 is block 0,
// channel 3, index 3; one step gives index 4, block 1, channel 0, so 118025. At 25 kHz one step
// back from 118000 wraps to block 39, so 118975.
uint32_t cfg_pxo_com_step_khz(uint32_t khz, int32_t steps, uint32_t spacing) {
  const uint32_t mhz = khz / 1000, part = khz % 1000;
  const uint32_t block = part / BLOCK, in_block = part % BLOCK;
  int32_t idx, count;
  if (spacing == CFG_PXO_COM_SPC_833) {
    // A remainder of 20 to 24 names no channel and falls back to the first of its block: 118020
    // counts as 118000.
    const uint32_t sub = in_block / 5 < SUBS ? in_block / 5 : 0;
    idx = int32_t(block * SUBS + sub);
    count = int32_t(BLOCKS * SUBS);
  } else {
    idx = int32_t(block);
    count = int32_t(BLOCKS);
  }
  idx = ((idx + steps) % count + count) % count;
  const uint32_t out = spacing == CFG_PXO_COM_SPC_833 ? uint32_t(idx) / SUBS * BLOCK + uint32_t(idx) % SUBS * 5
                                                      : uint32_t(idx) * BLOCK;
  return mhz * 1000 + out;
}

bool cfg_pxo_com_store_freq(uint32_t khz) {
  for (uint32_t f : STORE_FREQS)
    if (f == khz) return true;
  return false;
}

// open is served before the page data is fetched, because it is what allocates them. An operation
// outside the switch leaves dspch_state as it was.
void cdp_pg_cnfg_pxo_hndlr(cdp_ctx* ctx) {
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
  cfg_pxo_com_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
