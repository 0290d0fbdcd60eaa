// The ENGINE DATA page: a read-only panel of the engine/airframe unit's live engine and
// electrical inputs, the engine interface's power items and tank quantities, and the engine
// hours, refreshed at every update. A value that is not available shows as invalid.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_num.h"
#include "cfgdisp.h"
#include "cfgdisp_cal.h"
#include "cfgdisp_pages.h"
#include "fuel_plan.h"
#include "iop_eau_data_tbl.h"
#include "iop_eis_intf.h"
#include "iop_zok_intf.h"

namespace {

// LBL_OFFSET sets each label 198 pixels left of its value's x, so the four value columns at 236,
// 482, 728 and 974 put their labels at 38, 284, 530 and 776.
enum : uint32_t { TITLE_STYLE = 0x918F, LBL_STYLE = 0x082F, VAL_STYLE = 0x5026, LBL_OFFSET = 198 };

// The order of the rows is shared: row i fills value[i], the i-th field descriptor and the i-th
// state pointer. Moving a row here moves all three together. The third column is an input number
// that value_of() reads for CFG_ENGN_SRC_INPUT rows alone; the other sources leave it 0.
const cfg_engn_row ROWS[CFG_ENGN_VALUES] = {
    {"ALT AMPS 1", CFG_ENGN_SRC_INPUT, 1, 0x14, 236, 64},
    {"ALT AMPS 2", CFG_ENGN_SRC_INPUT, 2, 0x14, 236, 96},
    {"PRP D ICE CUR 1", CFG_ENGN_SRC_INPUT, 72, 0x14, 236, 128},
    {"PRP D ICE CUR 2", CFG_ENGN_SRC_INPUT, 73, 0x14, 236, 160},
    {"AIRCRFT PWR 1", CFG_ENGN_SRC_ITEM4, 0, 0x10, 236, 192},
    {"AIRCRFT PWR 2", CFG_ENGN_SRC_ITEM5, 0, 0x10, 236, 224},
    {"BATT VOLTS 1", CFG_ENGN_SRC_INPUT, 4, 0x10, 236, 256},
    {"BATT VOLTS 2", CFG_ENGN_SRC_INPUT, 5, 0x10, 236, 288},
    {"ENGINE HOURS", CFG_ENGN_SRC_HOURS, 0, 5, 236, 608},
    {"TACH SENSOR 1", CFG_ENGN_SRC_INPUT, 30, 0x15, 482, 64},
    {"TACH SENSOR 2", CFG_ENGN_SRC_INPUT, 55, 0x15, 482, 96},
    {"D ICE PRESS", CFG_ENGN_SRC_INPUT, 7, 0x0B, 482, 128},
    {"FUEL PRESS ENG1", CFG_ENGN_SRC_INPUT, 22, 0x0B, 482, 160},
    {"FUEL PRESS ENG2", CFG_ENGN_SRC_INPUT, 47, 0x0B, 482, 192},
    {"FUEL QTY LEFT", CFG_ENGN_SRC_FUEL_L, 0, 0x12, 482, 224},
    {"FUEL QTY RIGHT", CFG_ENGN_SRC_FUEL_R, 0, 0x12, 482, 256},
    {"FUEL FLW ENG1", CFG_ENGN_SRC_INPUT, 20, 0x13, 482, 288},
    {"FUEL FLW ENG2", CFG_ENGN_SRC_INPUT, 45, 0x13, 482, 320},
    {"FUEL FLW RTN 1", CFG_ENGN_SRC_INPUT, 21, 0x13, 482, 352},
    {"FUEL FLW RTN 2", CFG_ENGN_SRC_INPUT, 46, 0x13, 482, 384},
    {"MAP ENG1", CFG_ENGN_SRC_INPUT, 24, 0x0A, 482, 416},
    {"MAP ENG2", CFG_ENGN_SRC_INPUT, 49, 0x0A, 482, 448},
    {"VAC ENG1", CFG_ENGN_SRC_INPUT, 32, 0x0A, 482, 480},
    {"VAC ENG2", CFG_ENGN_SRC_INPUT, 57, 0x0A, 482, 512},
    {"OP ENG1", CFG_ENGN_SRC_INPUT, 28, 0x0B, 482, 544},
    {"OP ENG2", CFG_ENGN_SRC_INPUT, 53, 0x0B, 482, 576},
    {"N1 ENG1", CFG_ENGN_SRC_INPUT, 25, 0x09, 728, 64},
    {"N1 ENG2", CFG_ENGN_SRC_INPUT, 50, 0x09, 728, 96},
    {"N2 ENG1", CFG_ENGN_SRC_INPUT, 26, 0x09, 728, 128},
    {"N2 ENG2", CFG_ENGN_SRC_INPUT, 51, 0x09, 728, 160},
    {"N3 ENG1", CFG_ENGN_SRC_INPUT, 27, 0x09, 728, 192},
    {"N3 ENG2", CFG_ENGN_SRC_INPUT, 52, 0x09, 728, 224},
    {"EGT ENG1 1", CFG_ENGN_SRC_INPUT, 14, 0x0F, 728, 256},
    {"EGT ENG1 2", CFG_ENGN_SRC_INPUT, 15, 0x0F, 728, 288},
    {"EGT ENG1 3", CFG_ENGN_SRC_INPUT, 16, 0x0F, 728, 320},
    {"EGT ENG1 4", CFG_ENGN_SRC_INPUT, 17, 0x0F, 728, 352},
    {"EGT ENG1 5", CFG_ENGN_SRC_INPUT, 18, 0x0F, 728, 384},
    {"EGT ENG1 6", CFG_ENGN_SRC_INPUT, 19, 0x0F, 728, 416},
    {"EGT ENG2 1", CFG_ENGN_SRC_INPUT, 39, 0x0F, 728, 448},
    {"EGT ENG2 2", CFG_ENGN_SRC_INPUT, 40, 0x0F, 728, 480},
    {"EGT ENG2 3", CFG_ENGN_SRC_INPUT, 41, 0x0F, 728, 512},
    {"EGT ENG2 4", CFG_ENGN_SRC_INPUT, 42, 0x0F, 728, 544},
    {"EGT ENG2 5", CFG_ENGN_SRC_INPUT, 43, 0x0F, 728, 576},
    {"EGT ENG2 6", CFG_ENGN_SRC_INPUT, 44, 0x0F, 728, 608},
    {"ITT ENG1", CFG_ENGN_SRC_INPUT, 23, 0x0F, 974, 64},
    {"ITT ENG2", CFG_ENGN_SRC_INPUT, 48, 0x0F, 974, 96},
    {"TIT ENG1", CFG_ENGN_SRC_INPUT, 31, 0x0F, 974, 128},
    {"TIT ENG2", CFG_ENGN_SRC_INPUT, 56, 0x0F, 974, 160},
    {"OT ENG1", CFG_ENGN_SRC_INPUT, 29, 0x0F, 974, 192},
    {"OT ENG2", CFG_ENGN_SRC_INPUT, 54, 0x0F, 974, 224},
    {"CHT ENG1 1", CFG_ENGN_SRC_INPUT, 8, 0x0F, 974, 256},
    {"CHT ENG1 2", CFG_ENGN_SRC_INPUT, 9, 0x0F, 974, 288},
    {"CHT ENG1 3", CFG_ENGN_SRC_INPUT, 10, 0x0F, 974, 320},
    {"CHT ENG1 4", CFG_ENGN_SRC_INPUT, 11, 0x0F, 974, 352},
    {"CHT ENG1 5", CFG_ENGN_SRC_INPUT, 12, 0x0F, 974, 384},
    {"CHT ENG1 6", CFG_ENGN_SRC_INPUT, 13, 0x0F, 974, 416},
    {"CHT ENG2 1", CFG_ENGN_SRC_INPUT, 33, 0x0F, 974, 448},
    {"CHT ENG2 2", CFG_ENGN_SRC_INPUT, 34, 0x0F, 974, 480},
    {"CHT ENG2 3", CFG_ENGN_SRC_INPUT, 35, 0x0F, 974, 512},
    {"CHT ENG2 4", CFG_ENGN_SRC_INPUT, 36, 0x0F, 974, 544},
    {"CHT ENG2 5", CFG_ENGN_SRC_INPUT, 37, 0x0F, 974, 576},
    {"CHT ENG2 6", CFG_ENGN_SRC_INPUT, 38, 0x0F, 974, 608},
};

#pragma pack(push, 1)
// Packed so that the position word follows the descriptor with no gap, since these records are
// copied back to back into a byte stream.
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// x goes in the low half and y in the high half. The casts through uint16_t keep a negative x from
// spreading its sign bits into y. For example (236, 64) gives 0x004000EC.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_engn_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_engn_data*>(ctx->cur->data) : nullptr; }

// Each getter reports success apart from the value, and a failed one yields CFG_CAL_INVALID
// whatever it left in v. A source the switch does not know ends the same way, because ok stays
// false.
float value_of(const cfg_engn_row& r) {
  float v = CFG_CAL_INVALID;
  bool ok = false;
  switch (r.src) {
    case CFG_ENGN_SRC_INPUT: ok = cfg_cal_input(r.input, &v); break;
    case CFG_ENGN_SRC_ITEM4: ok = iop_eis_get_item4(&v); break;
    case CFG_ENGN_SRC_ITEM5: ok = iop_eis_get_item5(&v); break;
    case CFG_ENGN_SRC_FUEL_L: ok = iop_eis_get_left_fuel_qty(&v); break;
    case CFG_ENGN_SRC_FUEL_R: ok = iop_eis_get_right_fuel_qty(&v); break;
    case CFG_ENGN_SRC_HOURS:
      // This getter returns its value directly, with no status to test, so the row counts as
      // available at each read.
      v = fuel_get_cnfg_rate();
      ok = true;
      break;
    default: break;
  }
  return ok ? v : CFG_CAL_INVALID;
}

// Writes one record per row and then an end mark, so d->fields must hold CFG_ENGN_VALUES records
// plus four bytes.
void build_fields(cfg_engn_data* d) {
  uint8_t* at = d->fields;
  for (const cfg_engn_row& r : ROWS) {
    num_fld f;
    // Clears the descriptor members that are not set below, which would otherwise carry stack
    // contents into the stream.
    memset(&f, 0, sizeof f);
    f.d.type = 0x46;
    f.d.style = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
    const bool hours = r.src == CFG_ENGN_SRC_HOURS;
    f.d.fmt = uint16_t(r.kind | CDP_NUM_READ_ONLY);
    // The hours get five digits with one decimal; the other rows are whole numbers of three
    // digits.
    f.d.width = hours ? 5 : 3;
    f.d.decimals = hours ? 1 : 0;
    f.d.box_w = 0;   // as wide as its digits: a wider box would blank the end of the label on its left
    f.pos = pos_word(r.x, r.y);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  // The draw call is given no field count, so this mark is what ends the stream.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "ENGINE DATA", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 625, "DATA");
  for (const cfg_engn_row& r : ROWS) cfg_pg_draw_text(ctx, int16_t(r.x - LBL_OFFSET), r.y, LBL_STYLE, r.label, 0);
}

// Paints the fixed texts when full_fill asks for them, then the values. While another page is on
// top it returns before touching full_fill, so a pending full paint is kept until this page is on
// top again.
void draw(cdp_ctx* ctx, cfg_engn_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  // states[i] must belong to the i-th descriptor in d->fields. The array lives for this call,
  // while the pointers lead into the page data.
  void* states[CFG_ENGN_VALUES];
  for (uint32_t i = 0; i < CFG_ENGN_VALUES; ++i) states[i] = &d->value[i];
  // A message of its own is used because draw() also runs from open(), where ctx->msg holds the
  // open request and not an update.
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_all(ctx, &m, d->fields, states, nullptr, CDP_FLD_NONE);
  ctx->cnvs.dirty = 1;
}

// Sets the page up in dependency order: the data is allocated and cleared, the fields are built,
// the values are read, and then the first drawing is made.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_engn_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_engn_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  p->fld_sel = CDP_FLD_NONE;
  // Must come before draw(): the cleared array holds 0.0, which would show as a real reading and
  // not as an invalid one.
  cfg_engn_read(d->value);
  cdp_main_set_page_tick(ctx, p, CFG_TICK_MS);   // live inputs
  p->full_fill = 1;
  draw(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

// Gives the uncalibrated reading of an input. An input with no table entry, or whose entry names
// no packet, fails before the read and leaves *out untouched. The store number is fetched because
// the lookup returns it, and is not used.
bool cfg_cal_input(uint32_t input, float* out) {
  uint8_t store = 0;
  uint16_t id = IOP_EAU_NO_PKT;
  if (!iop_eau_data_get(input, &store, &id) || id == IOP_EAU_NO_PKT) return false;
  return iop_zok_get_anlg_in(input, out);
}

// The raw reading is a gate: if it is missing, the calibrated value is not asked for and *out
// stays as it was.
bool cfg_cal_input_cal(uint32_t input, float* out) {
  float raw = 0.0f;
  return cfg_cal_input(input, &raw) && iop_zok_get_cal_anlg_in(input, out);
}

// Hands out the constant table itself, so the caller must not free it. count may be null when the
// length is not wanted.
const cfg_engn_row* cfg_engn_rows(uint32_t* count) {
  if (count) *count = CFG_ENGN_VALUES;
  return ROWS;
}

// The array size in the parameter is not enforced by the language; the caller must supply room for
// CFG_ENGN_VALUES floats, filled in row order.
void cfg_engn_read(float value[CFG_ENGN_VALUES]) {
  for (uint32_t i = 0; i < CFG_ENGN_VALUES; ++i) value[i] = value_of(ROWS[i]);
}

void cdp_pg_cnfg_engn_data_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Answered before ctx->cur is tested, so this call does not depend on a current page.
  if (op == CDP_OP_INIT_CALL) {
    cdp_pg_swallow_hndlr(ctx);
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  // Open has been dealt with above because it creates the data; the operations below need it to
  // exist.
  cfg_engn_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE:
      // The values are refreshed even while the page is covered; draw() then decides whether
      // anything is painted.
      cfg_engn_read(d->value);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;   // no field: keys do nothing
  }
}

}  // extern "C"
