// The HSCM CALIBRATION page: zeroes the offset of a current-measuring input ("1A" to "4A" of
// the analog/current kind on an engine/airframe unit's I/O A board, with its HSCM switch on).
// With voltage on the circuit and no current through it, "STORE" writes the offset that makes the
// input read zero into the input's SET record, and the configuration manager then verifies the
// unit's configuration.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_anlg_data_type_tbl.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_zok_cnfg_utl.h"
#include "iop_zok_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_hscm";

// Offsets here are byte positions inside the 44-byte SET record, and REC is both the buffer size
// and the length passed when reading and sending it.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  COPY_SET = 1,
  SIDE_SET = 1,
  ITEM_ANLG = 5,
  ITEM_ALL = 11,
  REC = 44,
  OFS_SNSR = 2,
  OFS_HSCM = 6,
  SNSR_LINEAR = 0,
  SNSR_3RD = 5,
  UNITS = 3,
  CNFRM_YES_NO = 0,
  ANS_YES = 1,
  SK_STORE = 0,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  // These three states end a store in poll; another value means keep waiting.
  MNGR_COMPLETE = 7,
  MNGR_FAILED = 8,
  MNGR_CANCELLED = 9,
  TICK_MS = 1000,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_STORE = 4822, TXT_EMPTY = 2973, TXT_NO_TYPE = 0, TXT_UNKNOWN = 4207 };
// Marks a reading or offset that is not available. The test in valid is strict, so this value
// itself counts as invalid, as do NaN and infinity.
constexpr float INVALID = 9.9e24f;
// Indexed by unit number. The pick list keeps a pointer to this array, so it must outlive the
// page.
const char* const UNIT_TXT[UNITS] = {"ZOK1", "ZOK2", "ZOK3"};

bool valid(float v) { return std::isfinite(v) && std::fabs(v) < INVALID; }
// Copied bytewise because a parameter inside the record need not be aligned for a float.
float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}
uint8_t product_of(uint32_t unit) { return uint8_t(iop_zok_cnfg_unit_pkt(unit)); }
cfg_hscm_data* data_of(cdp_ctx* ctx) { return ctx && ctx->cur ? static_cast<cfg_hscm_data*>(ctx->cur->data) : nullptr; }
// Low byte first: bytes 0x34, 0x12 give 0x1234.
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }

// The input's SET record (item 5 of the unit's product, key {1, 2, position}).
bool read_rec(uint32_t unit, uint32_t pos, uint8_t rec[REC]) {
  const uint8_t key[3] = {uint8_t(CFG_HSCM_BOARD), uint8_t(CFG_HSCM_KIND), uint8_t(pos)};
  return iohub_cnfg_mngr_call_prod_hndlr(product_of(unit), COPY_SET, ITEM_ANLG, key, rec, REC);
}
// A record that cannot be read counts as switched off, so the input is not offered for selection.
bool hscm_on(uint32_t unit, uint32_t pos) {
  uint8_t rec[REC] = {};
  return read_rec(unit, pos, rec) && rec[OFS_HSCM] != 0;
}

#pragma pack(push, 1)
// Packed so that the position word follows the descriptor without padding; build_fields lays these
// out back to back in a byte buffer.
struct pick_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// Puts x in the low half and y in the high half: (323, 76) becomes 0x004C0143. Going through
// uint16_t stops a negative x from spilling its sign bits into y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// Writes the unit list, then the input list, then an end marker into the page data, and registers
// them. The field states point straight at d->unit and d->input, so the lists and the page share
// one copy of the selection.
void build_fields(cdp_page_inst* p, cfg_hscm_data* d, bool any_unit) {
  uint8_t* at = d->fields;
  for (uint32_t f = 0; f < CFG_HSCM_FLDS; ++f) {
    pick_fld l;
    memset(&l, 0, sizeof l);
    // The input list gets the address of d->input_txt, not its contents, so build_inputs can later
    // change the names without building the fields again.
    l.d = {0x42, FLD_STYLE, 0, 0, 120, int16_t(f == 0 ? uint32_t(UNITS) : uint32_t(CFG_HSCM_INPUTS)), 0,
           f == 0 ? static_cast<const void*>(UNIT_TXT) : static_cast<const void*>(d->input_txt), 0};
    l.pos = pos_word(323, f == 0 ? 76 : 112);
    memcpy(at, &l, sizeof l);
    at += sizeof l;
  }
  // The end marker needs four bytes of room in d->fields after the last descriptor.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_HSCM_FLD_UNIT] = &d->unit;
  p->fld_state[CFG_HSCM_FLD_INPUT] = &d->input;
  p->fld_sel = CDP_FLD_NONE;
  // Without an enabled unit the cursor reaches no field.
  for (uint32_t f = 0; f < p->fld_cnt; ++f) p->fld_flags[f] = any_unit ? 3 : 2;
}

// Marks a unit as enabled when at least one of its inputs has HSCM on, and selects the first such
// unit. With only ZOK2 and ZOK3 enabled, d->unit becomes 1 and both stay selectable. With none,
// d->unit keeps the zero set in open.
bool find_units(cfg_hscm_data* d) {
  bool any = false, chosen = false;
  for (uint32_t u = 0; u < UNITS; ++u) {
    d->unit_enbl[u] = 0;
    for (uint32_t pos = 0; pos < CFG_HSCM_INPUTS && !d->unit_enbl[u]; ++pos) d->unit_enbl[u] = hscm_on(u, pos) ? 1 : 0;
    if (d->unit_enbl[u] && !chosen) {
      d->unit = uint16_t(u);
      chosen = true;
    }
    any |= d->unit_enbl[u] != 0;
  }
  return any;
}

// Works on d->unit, so the unit must be chosen first. Selects the first enabled input, replacing
// the previous selection; if none is enabled, d->input is left as it was.
void build_inputs(cfg_hscm_data* d) {
  bool chosen = false;
  for (uint32_t pos = 0; pos < CFG_HSCM_INPUTS; ++pos) {
    char name[IOP_ZOK_UNIT_NAME_SIZE];
    iop_zok_cnfg_frmt_unit_name(CFG_HSCM_BOARD, pos, name);
    snprintf(d->input_name[pos], sizeof d->input_name[pos], "%.5s", name);
    d->input_txt[pos] = d->input_name[pos];
    d->input_enbl[pos] = hscm_on(d->unit, pos) ? 1 : 0;
    if (d->input_enbl[pos] && !chosen) {
      d->input = uint16_t(pos);
      chosen = true;
    }
  }
}

// The input's type, reading and offsets; anything missing leaves all three invalid.
void read_input(cfg_hscm_data* d) {
  d->type_txt = TXT_UNKNOWN;
  d->reported = d->offset = d->value = INVALID;
  d->snsr = CFG_HSCM_NO_OFFSET;
  uint8_t rec[REC] = {};
  if (d->unit < UNITS && d->unit_enbl[d->unit] && read_rec(d->unit, d->input, rec)) {
    uint8_t chan = 0;
    if (!iop_zok_cnfg_chnl_b(CFG_HSCM_BOARD, CFG_HSCM_KIND, d->input, &chan)) chan = 0;
    uint16_t code = 0;
    bool typed = false;
    if (chan == 0) {
      d->type_txt = TXT_NO_TYPE;
    } else if (iop_pxo_cnfg_get_inpt_type(0, d->unit, chan, &code) || iop_pxo_cnfg_get_inpt_type(1, d->unit, chan, &code)) {
      // The code indexes the type table, so it is checked against the table size first. The typed
      // flag is needed because code also starts at 0, which passes this check.
      if (code < IOP_ANLG_DATA_TYPES) {
        d->type_txt = iop_anlg_data_type_txt(code);
        typed = true;
      }
    }
    const uint8_t s = rec[OFS_SNSR];
    // Only these two sensor types have a known offset parameter; the rest are marked as having
    // none, which keeps the offset invalid and STORE locked.
    d->snsr = s == SNSR_LINEAR || s == SNSR_3RD ? s : uint8_t(CFG_HSCM_NO_OFFSET);
    float v = INVALID;
    if (typed && d->snsr != CFG_HSCM_NO_OFFSET && iop_zok_get_anlg_in(code, &v)) {
      d->reported = v;
      d->offset = f32_at(rec + (d->snsr == SNSR_LINEAR ? CFG_HSCM_OFS_PARAM_4 : CFG_HSCM_OFS_PARAM_6));
      // The reported reading already includes the stored offset, so taking it off gives the
      // uncorrected value. Reported 1.25 with offset -0.25 gives 1.5, and the new offset becomes
      // -1.5.
      d->value = d->reported - d->offset;
    }
  }
  // All or nothing: one unusable figure blanks the three together, and the calibration figures
  // derived from them below.
  if (d->type_txt == TXT_UNKNOWN || !valid(d->reported) || !valid(d->offset) || !valid(d->value))
    d->reported = d->offset = d->value = INVALID;
  cfg_hscm_calibrate(d->value, &d->cal_offset, &d->cal_value);
}

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "HSCM CALIBRATION", 0);
  cfg_pg_draw_box(ctx, 19, 45, 986, 121, "ZOK / CHANNEL");
  cfg_pg_draw_text(ctx, 38, 76, LBL_STYLE, "HSCM ENABLED ZOK", 0);
  cfg_pg_draw_text(ctx, 38, 112, LBL_STYLE, "HSCM ENABLED ZOK I/O A CHANNEL", 0);
  cfg_pg_draw_text(ctx, 38, 148, LBL_STYLE, "CONFIGURED INPUT TYPE", 0);
  cfg_pg_draw_box(ctx, 19, 196, 481, 121, "CURRENT DATA");
  cfg_pg_draw_text(ctx, 38, 227, LBL_STYLE, "VALUE", 0);
  cfg_pg_draw_text(ctx, 38, 263, LBL_STYLE, "CURRENT OFFSET", 0);
  cfg_pg_draw_text(ctx, 38, 299, LBL_STYLE, "CURRENT CORRECTED VALUE", 0);
  cfg_pg_draw_box(ctx, 524, 196, 481, 121, "CALIBRATION DATA");
  cfg_pg_draw_text(ctx, 548, 227, LBL_STYLE, "VALUE", 0);
  cfg_pg_draw_text(ctx, 548, 263, LBL_STYLE, "CALIBRATION OFFSET", 0);
  cfg_pg_draw_text(ctx, 548, 299, LBL_STYLE, "CALIBRATION CORRECTED VALUE", 0);
  cfg_pg_draw_text(ctx, 512, 357, uint32_t(LBL_STYLE) | (uint32_t(CDP_ALIGN_CENTRE) << CDP_STYLE_ALIGN_SHIFT),
                   "CAUTION:    Ensure the selected HSCM circuit has voltage applied, but no current flowing through it.", 0);
}

void draw_real(cdp_ctx* ctx, int16_t x, int16_t y, float v) {
  // The underscores stay on screen when the value is invalid. A very large valid number is cut to
  // 23 characters by snprintf instead of overrunning the buffer.
  char t[24] = "____________";
  if (valid(v)) snprintf(t, sizeof t, "%.5f", double(v));
  cfg_pg_draw_text(ctx, x, y, VAL_STYLE, t, 140);
}

// Draws nothing unless this page is on top. The full_fill flag is cleared only after that test, so
// a page that was covered still draws its fixed text later.
void draw(cdp_ctx* ctx, cfg_hscm_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  cfg_pg_draw_text(ctx, 323, 148, VAL_STYLE, TXT_get_string(d->type_txt), 400);
  // VALUE is the uncorrected reading in both boxes; the reported reading is shown as the current
  // corrected value.
  draw_real(ctx, 353, 227, d->value);
  draw_real(ctx, 353, 263, d->offset);
  draw_real(ctx, 353, 299, d->reported);
  draw_real(ctx, 863, 227, d->value);
  draw_real(ctx, 863, 263, d->cal_offset);
  draw_real(ctx, 863, 299, d->cal_value);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void end_progress(cdp_ctx* ctx) { cdp_cnfg_updt_prgrs(ctx, CFG_PRGRS_CNFG_END, 0, "", 0.0f, nullptr); }

// The second state query is used only when the first succeeds with 0. A failed query also yields
// 0, which poll treats as not finished.
uint8_t mngr_state() {
  uint8_t s = 0;
  if (!iohub_cnfg_mngr_get_state(&s)) return 0;
  if (s == 0 && !iohub_cnfg_mngr_get_state2(&s)) return 0;
  return s;
}

// Runs on each update while a store is pending. Completion additionally sends action 6 for the
// whole unit before the wait ends; failure and cancellation just end it and close the progress
// display.
void poll(cdp_ctx* ctx, cfg_hscm_data* d) {
  const uint8_t s = mngr_state();
  if (s == MNGR_COMPLETE) iohub_cnfg_mngr_send_action6(product_of(d->unit), ITEM_ALL, nullptr);
  if (s != MNGR_COMPLETE && s != MNGR_FAILED && s != MNGR_CANCELLED) return;
  d->store_pending = 0;
  end_progress(ctx);
}

// The record as read with the new offset in the sensor type's parameter. A record that cannot be
// read, or an invalid offset, sends nothing: the other 40 bytes would go out stale or zero.
bool store(cdp_ctx* ctx, cfg_hscm_data* d) {
  if (!valid(d->cal_offset) || d->snsr == CFG_HSCM_NO_OFFSET) return false;
  uint8_t rec[REC] = {};
  if (!read_rec(d->unit, d->input, rec)) return false;
  memcpy(rec + (d->snsr == SNSR_LINEAR ? CFG_HSCM_OFS_PARAM_4 : CFG_HSCM_OFS_PARAM_6), &d->cal_offset, 4);
  // Board goes in the low byte and kind in the high byte: 1 and 2 give 0x0201, the same key
  // read_rec passes as separate bytes.
  const iohub_cnfg_ver key = {uint16_t(CFG_HSCM_BOARD | CFG_HSCM_KIND << 8), uint8_t(d->input)};
  iohub_cnfg_mngr_send_action4(product_of(d->unit), SIDE_SET, ITEM_ANLG, &key, rec, REC);
  cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_CNFG, 0, "", 0.0f, nullptr);
  return true;
}

// The order matters: find_units picks the unit, build_inputs picks an input on it, and read_input
// needs both. The update posted at the end does the first drawing and sets the STORE key.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_hscm_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_hscm_data), CFG_HSCM_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  const cdp_skey_row rows[1] = {{int16_t(TXT_STORE), 0, CDP_SKEY_KIND_PLAIN, SK_LOCKED, 12, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0}};
  cdp_skey_init_page(ctx, rows, 1, 0, 0);
  SYS_set_skey_blt(1);
  // Must be set explicitly, because the zero left by memset equals SK_USABLE.
  d->store_state = SK_LOCKED;
  d->type_txt = TXT_EMPTY;
  const bool any = find_units(d);
  build_inputs(d);
  build_fields(p, d, any);
  read_input(d);
  p->full_fill = 1;
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Reads the input afresh on each pass, so the figures follow the live reading, and decides from
// them whether STORE is usable.
void update(cdp_ctx* ctx, cfg_hscm_data* d) {
  cdp_page_inst* p = ctx->cur;
  read_input(d);
  draw(ctx, d);
  if (d->store_pending) poll(ctx, d);
  d->store_state = d->unit < UNITS && d->unit_enbl[d->unit] && valid(d->reported) && valid(d->offset) && valid(d->value)
                       ? uint8_t(SK_USABLE)
                       : uint8_t(SK_LOCKED);
  // The in-air lockout overrides good readings: it removes the cursor from the fields and locks
  // STORE. A pending store is still polled above.
  if (cdp_cnfg_is_in_air_lockout()) {
    p->fld_sel = CDP_FLD_NONE;
    d->store_state = SK_LOCKED;
  }
  cdp_skey_set_state(ctx, SK_STORE, d->store_state);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// During the in-air lockout no key reaches the shared field handler, so the selection cannot be
// changed from here.
void key(cdp_ctx* ctx) {
  if (!cdp_cnfg_is_in_air_lockout()) {
    cdp_pg_fld_key_hndlr(ctx);
    return;
  }
  const uint16_t k = key_code(ctx->msg);
  if (k != CDP_KEY_FMS_VAL && k != CDP_KEY_FMS_CRSR) ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void choice(cdp_ctx* ctx, cfg_hscm_data* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Kept in a local so that the branch after the shared handler tests the same field that was
  // validated here.
  const uint8_t sel = p->fld_sel;
  const uint16_t chosen = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // A disabled item cannot be chosen.
  if (sel == CFG_HSCM_FLD_UNIT && (chosen >= UNITS || !d->unit_enbl[chosen])) return;
  if (sel == CFG_HSCM_FLD_INPUT && (chosen >= CFG_HSCM_INPUTS || !d->input_enbl[chosen])) return;
  if (sel != CFG_HSCM_FLD_UNIT && sel != CFG_HSCM_FLD_INPUT) return;
  // Reached only for an enabled item, so a refused choice leaves the field state and the page data
  // untouched.
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (sel == CFG_HSCM_FLD_UNIT) {
    d->unit = chosen;
    // A different unit has its own enabled inputs, so the list is rebuilt and the input moves to
    // the first enabled one.
    build_inputs(d);
  } else {
    d->input = chosen;
  }
  read_input(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// Only asks for confirmation; nothing is written until answer receives a yes. The press is judged
// by the key state that the last update set.
void skey(cdp_ctx* ctx, cfg_hscm_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->msg->data[0] != SK_STORE || d->store_state != SK_USABLE) return;
  cdp_cnfg_ask_cnfrm(ctx, CNFRM_YES_NO, "Calibrate HSCM offset?", CFG_HSCM_Q_STORE);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void answer(cdp_ctx* ctx, cfg_hscm_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (ctx->msg->data[0] != ANS_YES) return;
  if (ctx->msg->data[1] != CFG_HSCM_Q_STORE) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  // Polling starts only if the record was really sent; otherwise no progress display was opened
  // and there is nothing to wait for.
  if (store(ctx, d)) d->store_pending = 1;
}

}  // namespace

extern "C" {

// The new offset is the negated uncorrected value, so 0.42 gives -0.42 and a corrected value of 0.
// An invalid input makes both results invalid, and a null output pointer leaves both unwritten.
void cfg_hscm_calibrate(float value, float* cal_offset, float* cal_value) {
  if (!cal_offset || !cal_value) return;
  if (!valid(value)) {
    *cal_offset = *cal_value = INVALID;
    return;
  }
  *cal_offset = -value;
  *cal_value = value + *cal_offset;
}

// The initial call is answered before the page check, and open runs before the data lookup because
// it allocates that data. The remaining operations are ignored until the data exists.
void cdp_pg_cnfg_hscm_hndlr(cdp_ctx* ctx) {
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
  cfg_hscm_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE:
      // Undoes the setting made in open.
      SYS_set_skey_blt(0);
      cdp_pg_close_hndlr(ctx);
      break;
    default: break;
  }
}

}  // extern "C"
