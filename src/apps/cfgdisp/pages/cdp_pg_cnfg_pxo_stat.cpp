// The PXO STATUS PAGE: the built-in test results that one integrated avionics unit reports of its
// main board, its GPS, COM, VLOC and glideslope receivers and its two system-identification
// discretes, three analog readings and its fuel type. Only the unit is chosen; the page reads the
// packet stores at every update and writes nothing.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit_tbl.h"
#include "iohub_com_intf.h"
#include "iop_gps_intf.h"
#include "iop_gs_intf.h"
#include "iop_nav_intf.h"
#include "iop_prod_info.h"
#include "iop_pxo_cnfg_intf.h"
#include "iohub_pkt_intf.h"

namespace {

// Gathers lamp colours and readings in cfg_pxo_stat_fill and paints them in draw_values. The LAMPS
// table drives both: a row gives a lamp's place, the store it comes from, what to test there and
// the colour rule, and out->lamp has the same index. Each update first settles which GPS label set
// the unit needs, then fills the results, then draws if the page is on top. The labels belong to
// the static part, so a change of label set forces a full redraw. A store that gives no answer
// leaves its lamps at the table's default.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  FLD_UNIT = 0,
  FLD_FUEL = 1,
  VAL_W = 90,
  LAMP_DX = 153,                  // a lamp's box right of its label
  LAMP_GAP = 4,                   // at least this much between a label and its box
  BOX_INSIDE = 25,                // the boxes' inner left edge (box at 19, 6 inside)
  GPS_B_WORD = 8,                 // the GPS status record's fault word
  PROD_LRU = 108,                 // the production-data words that choose the GPS label set
  PROD_FLAGS = 112,
  PROD_FLAG_B = 0x2,
  PROD_LRU_B = 3,
  STS_READINGS = 60,              // aircraft power A, B and temperature, three floats
  BUF = 2560,
};
constexpr int16_t LAMP_DY = -10;

// Where a lamp's state comes from, and how it reads.
enum src : uint8_t { S_STS, S_GPS, S_COM, S_VLOC, S_GS };
// The third rule never gives red, so for its lamps red appears only as the default, while the
// source has given no record.
enum rule : uint8_t {
  SET_RED,                        // set red, else green
  SET_GREEN,                      // set green, else red
  SET_GREEN_ELSE_BLACK,
};
struct lamp {
  const char* label;
  int16_t x, y;                   // the label's place
  src from;
  // For the GPS rows this number is not used; their bits come from GPS_BIT.
  uint16_t what;                  // byte offset (status packet) or bit (the others)
  rule how;
  // The colour shown as long as the source does not answer.
  uint16_t dflt;
};
constexpr uint16_t B = CFG_IND_OFF, R = CFG_IND_FAIL;
// cfg_pxo_stat_fill and cfg_pxo_lamp_label reach the GPS lamps as a run starting at CFG_PXO_L_GPS,
// so these four rows must stay together, in the column order of GPS_LBL and GPS_BIT. The other
// rows are found by their source.
const lamp LAMPS[CFG_PXO_STAT_LAMPS] = {
    {"ROM", 38, 355, S_STS, 8, SET_RED, B},
    {"ANALOG CAL", 284, 355, S_STS, 1, SET_GREEN, B},
    {"EEPROM 1", 530, 355, S_STS, 2, SET_RED, B},
    {"EEPROM 2", 776, 355, S_STS, 3, SET_RED, B},
    {"FPGA 1", 38, 373, S_STS, 4, SET_RED, B},
    {"FPGA 2", 284, 373, S_STS, 5, SET_RED, B},
    {"+28V PWR RANGE", 530, 373, S_STS, 14, SET_RED, B},
    {"+12V PWR RANGE", 776, 373, S_STS, 15, SET_RED, B},
    {"+5V PWR RANGE", 38, 391, S_STS, 16, SET_RED, B},
    {"+3.3V PWR RANGE", 284, 391, S_STS, 17, SET_RED, B},
    {"-5V PWR RANGE", 530, 391, S_STS, 18, SET_RED, B},
    {"-12V PWR RANGE", 776, 391, S_STS, 19, SET_RED, B},
    {"AIRCRFT PWR A RNG", 38, 409, S_STS, 20, SET_RED, B},
    {"AIRCRFT PWR B RNG", 284, 409, S_STS, 21, SET_RED, B},
    {"+5V BACKED PWR", 530, 409, S_STS, 12, SET_RED, B},
    {"3V BATTERY", 776, 409, S_STS, 13, SET_RED, B},
    {"OVER TEMP", 38, 427, S_STS, 22, SET_RED, B},
    {"LOW TEMP", 284, 427, S_STS, 23, SET_RED, B},
    {"BKUP CAPS", 530, 427, S_STS, 26, SET_RED, B},
    {"ROM", 38, 137, S_GPS, 0, SET_RED, B},   // GPS: bits by label set below
    {"RAM", 284, 137, S_GPS, 1, SET_RED, B},
    {"ASIC", 38, 155, S_GPS, 2, SET_RED, B},
    {"RCVR", 284, 155, S_GPS, 3, SET_RED, B},
    {"ROM", 38, 228, S_COM, 0x01, SET_GREEN, B},
    {"EEPROM", 284, 228, S_COM, 0x02, SET_GREEN, B},
    {"RX", 38, 246, S_COM, 0x08, SET_GREEN_ELSE_BLACK, R},
    {"TX", 284, 246, S_COM, 0x10, SET_GREEN_ELSE_BLACK, R},
    {"SYN LOCK", 38, 264, S_COM, 0x04, SET_GREEN, B},
    {"OVER TEMP", 284, 264, S_COM, 0x100, SET_RED, B},
    {"LOW PWR", 38, 282, S_COM, 0x80, SET_RED, B},
    {"ROM", 530, 228, S_VLOC, 0x01, SET_GREEN, B},
    {"EEPROM", 530, 246, S_VLOC, 0x02, SET_GREEN, B},
    {"XILINX\xAE", 530, 264, S_VLOC, 0x04, SET_GREEN, B},
    {"SYN LOCK", 530, 282, S_VLOC, 0x08, SET_GREEN, B},
    {"ROM", 530, 137, S_GS, 0x01, SET_GREEN, B},
    {"EEPROM", 776, 137, S_GS, 0x02, SET_GREEN, B},
    {"SYN LOCK", 530, 155, S_GS, 0x04, SET_GREEN, B},
    {"SYS ID PROG 1", 38, 609, S_STS, 10, SET_GREEN_ELSE_BLACK, R},
    {"SYS ID PROG 2", 284, 609, S_STS, 11, SET_GREEN_ELSE_BLACK, R},
};
// The GPS lamps' labels and bits by label set: the status word of I/O process C, then the
// status record of I/O process B.
const char* const GPS_LBL[2][CFG_PXO_GPS_LAMPS] = {{"ROM", "RAM", "ASIC", "RCVR"},
                                                   {"RTC BATTERY", "BATTERY", "PLL LOCKED", "EEPROM"}};
// The row is the label set and the column the lamp. A set bit turns the lamp red in either set.
constexpr uint32_t GPS_BIT[2][CFG_PXO_GPS_LAMPS] = {{0x10, 0x08, 0x01, 0x04}, {0x001, 0x002, 0x004, 0x100}};

const char* const UNIT_TXT[CFG_PXO_UNITS] = {"PXO1", "PXO2"};
const char* const FUEL_TXT[CFG_PXO_FUELS] = {"AV gas", "Jet A", "Jet B", "Diesel"};
const char* const READING_LBL[CFG_PXO_STAT_READINGS] = {"AIRCRFT PWR A", "AIRCRFT PWR B", "TEMPERATURE"};
constexpr int16_t READING_X[CFG_PXO_STAT_READINGS] = {38, 284, 530};
constexpr int16_t READING_Y = 518;

cfg_pxo_stat_data* data_of(cdp_ctx* ctx) {
  return ctx->cur ? static_cast<cfg_pxo_stat_data*>(ctx->cur->data) : nullptr;
}
uint32_t unit_of(const cfg_pxo_stat_data* d) { return d->unit < CFG_PXO_UNITS ? d->unit : 0; }
// Puts the low byte first, whatever the alignment of the record.
uint32_t u16_at(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8); }
// memcpy allows a word at any offset of a byte record; the value is taken in the machine's own
// byte order.
uint32_t u32_at(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, sizeof v);
  return v;
}

// A set flag is a fault for SET_RED and good news for the other two rules, which differ only when
// it is clear: red for SET_GREEN, dark for the third.
uint16_t colour(rule how, bool set) {
  switch (how) {
    case SET_RED: return set ? CFG_IND_FAIL : CFG_IND_ON;
    case SET_GREEN: return set ? CFG_IND_ON : CFG_IND_FAIL;
    default: return set ? CFG_IND_ON : CFG_IND_OFF;
  }
}

// Sets the lamps of one source from its record: bytes of the status packet, bits of a word.
void set_lamps(cfg_pxo_stat* out, src from, const uint8_t* sts, uint32_t word) {
  for (uint32_t i = 0; i < CFG_PXO_STAT_LAMPS; ++i) {
    const lamp& l = LAMPS[i];
    // Other sources' lamps are left as they are, so the sources can be applied one after another
    // to the same result.
    if (l.from != from) continue;
    // For the status packet what is an offset, so offset 8 tests the ninth byte for any value but
    // zero. For the others it is a mask: 0x100 tests the lowest bit of the record's second byte.
    const bool set = from == S_STS ? sts[l.what] != 0 : (word & l.what) != 0;
    out->lamp[i] = colour(l.how, set);
  }
}

void draw_static(cdp_ctx* ctx, uint8_t gps_set) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "PXO STATUS", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT PXO UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 469, 67, "GPS STATUS");
  cfg_pg_draw_box(ctx, 512, 106, 493, 67, "GS STATUS");
  cfg_pg_draw_box(ctx, 19, 197, 469, 103, "COM STATUS");
  cfg_pg_draw_box(ctx, 512, 197, 493, 103, "VLOC STATUS");
  cfg_pg_draw_box(ctx, 19, 324, 986, 121, "MAIN STATUS");
  cfg_pg_draw_box(ctx, 19, 469, 986, 85, "ANALOG");
  cfg_pg_draw_box(ctx, 19, 578, 986, 49, "DISCRETE");
  cfg_pg_draw_box(ctx, 19, 651, 986, 49, "FUEL");
  for (uint32_t i = 0; i < CFG_PXO_STAT_LAMPS; ++i)
    cfg_pg_draw_text(ctx, cfg_pxo_lamp_label_x(i, gps_set), LAMPS[i].y, LBL_STYLE, cfg_pxo_lamp_label(i, gps_set), 0);
  for (uint32_t i = 0; i < CFG_PXO_STAT_READINGS; ++i)
    cfg_pg_draw_text(ctx, READING_X[i], READING_Y, LBL_STYLE, READING_LBL[i], 0);
  cfg_pg_draw_text(ctx, 38, 682, LBL_STYLE, "FUEL", 0);
}

void draw_values(cdp_ctx* ctx, const cfg_pxo_stat* s) {
  for (uint32_t i = 0; i < CFG_PXO_STAT_LAMPS; ++i)
    cfg_pg_draw_ind(ctx, cfg_pxo_lamp_x(i), int16_t(LAMPS[i].y + LAMP_DY), s->lamp[i]);
  char t[24];
  for (uint32_t i = 0; i < CFG_PXO_STAT_READINGS; ++i) {
    // Written with negations so that a NaN, for which both comparisons are false, also shows as
    // dashes.
    if (!(s->reading[i] < CFG_PXO_INVALID) || !(s->reading[i] > -CFG_PXO_INVALID))
      snprintf(t, sizeof t, "_____");
    else
      snprintf(t, sizeof t, "%.2f", double(s->reading[i]));
    cfg_pg_draw_text(ctx, int16_t(READING_X[i] + 133), READING_Y, VAL_STYLE, t, VAL_W);
  }
}

void set_gps_set(cdp_page_inst* p, cfg_pxo_stat_data* d) {
  // Passing the current set as the fallback keeps the labels from flipping while the unit's
  // product data cannot be read.
  const uint8_t set = cdp_pg_cnfg_pxo_sts_mode(unit_of(d), d->gps_set);
  // This must come before update tests full_fill, so that new labels and new lamp colours appear
  // in the same draw.
  if (set != d->gps_set) p->full_fill = 1;
  d->gps_set = set;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_pxo_stat_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_pxo_stat_data), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  uint8_t* at = cfg_put_pick_fld(d->fields, UNIT_TXT, int16_t(CFG_PXO_UNITS), 228, 27, 64);
  at = cfg_put_pick_fld(at, FUEL_TXT, int16_t(CFG_PXO_FUELS), 150, 171, 682);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_UNIT] = &d->unit;
  p->fld_state[FLD_FUEL] = &d->fuel;
  p->fld_flags[FLD_UNIT] = FLAG_EDIT;
  // The fuel field uses the same list field as the unit but is flagged as shown only, so it
  // displays the type without letting it be changed.
  p->fld_flags[FLD_FUEL] = FLAG_SHOWN;
  p->fld_sel = CDP_FLD_NONE;
  d->fuel = cfg_pxo_fuel_item(0);
  d->gps_set = cdp_pg_cnfg_pxo_sts_mode(0, 0);
  cfg_pxo_stat_fill(0, d->gps_set, &d->stat);
  for (float& v : d->stat.reading) v = CFG_PXO_INVALID;
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_pxo_stat_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The order matters: the label set chosen here decides which GPS record the fill below reads and
  // which bits it tests.
  set_gps_set(p, d);
  cfg_pxo_stat_fill(unit_of(d), d->gps_set, &d->stat);
  p->fld_flags[FLD_FUEL] = FLAG_SHOWN;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The results are kept up to date under a covering page, but nothing is painted over it;
  // full_fill stays set until the page is on top.
  if (ctx->top != p) return;
  if (p->full_fill) {
    draw_static(ctx, d->gps_set);
    p->full_fill = 0;
  }
  draw_values(ctx, &d->stat);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void choice(cdp_ctx* ctx, cfg_pxo_stat_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Stores the chosen item in d->unit through the field's state pointer, so the range test and the
  // fuel reading must follow it.
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->unit >= CFG_PXO_UNITS) d->unit = 0;
  // The fuel type is read for the new unit here; update does not read it.
  d->fuel = cfg_pxo_fuel_item(unit_of(d));
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

// The GPS lamps take their label from the chosen set, the others from the table; an index past the
// end gives an empty text.
const char* cfg_pxo_lamp_label(uint32_t i, uint8_t gps_set) {
  if (i >= CFG_PXO_STAT_LAMPS) return "";
  if (i >= CFG_PXO_L_GPS && i < uint32_t(CFG_PXO_L_GPS) + CFG_PXO_GPS_LAMPS) return GPS_LBL[gps_set ? 1 : 0][i - CFG_PXO_L_GPS];
  return LAMPS[i].label;
}

int16_t cfg_pxo_lamp_x(uint32_t i) { return i < CFG_PXO_STAT_LAMPS ? int16_t(LAMPS[i].x + LAMP_DX) : 0; }

// Keeps a long label clear of its lamp by moving it left. For a label at 38 the lamp is at 191, so
// the text must end by 187: a width of 130 stays at 38, 155 moves to 32, and 170 would start at 17
// but is held at 25, inside the box.
int16_t cfg_pxo_lamp_label_x(uint32_t i, uint8_t gps_set) {
  if (i >= CFG_PXO_STAT_LAMPS) return 0;
  // The width must be measured in the style that draw_static uses for the labels, or the gap would
  // not hold.
  const int32_t w = GFX_text_width(cdp_fld_get_font(LBL_STYLE)->font2, cfg_pxo_lamp_label(i, gps_set), 0);
  const int32_t x = cfg_pxo_lamp_x(i) - LAMP_GAP - w;
  if (x >= LAMPS[i].x) return LAMPS[i].x;
  return int16_t(x > BOX_INSIDE ? x : BOX_INSIDE);
}

// The second label set needs both the flag bit and a value of at least 3 in the word before it;
// either one alone gives the first set.
uint8_t cfg_pxo_gps_set_of(const iop_prod_info* info) {
  const uint8_t* rec = reinterpret_cast<const uint8_t*>(info);
  return (u32_at(rec + PROD_FLAGS) & PROD_FLAG_B) && u32_at(rec + PROD_LRU) >= PROD_LRU_B ? 1 : 0;
}

uint8_t cdp_pg_cnfg_pxo_sts_mode(uint32_t unit, uint8_t cur) {
  iop_prod_info info;
  if (unit >= CFG_PXO_UNITS || !iop_get_unit_info(iop_pxo_data_idx_to_cnfg_id(unit), &info)) return cur;
  return cfg_pxo_gps_set_of(&info);
}

// Returns item 0 for an invalid unit, an unread byte or a code past the list, so the result is
// always a valid index into FUEL_TXT.
uint16_t cfg_pxo_fuel_item(uint32_t unit) {
  uint8_t b = 0;
  return unit < CFG_PXO_UNITS && iop_pxo_cnfg_get_byte21(unit, &b) && b < CFG_PXO_FUELS ? b : 0;
}

void cfg_pxo_stat_fill(uint32_t unit, uint8_t gps_set, cfg_pxo_stat* out) {
  // Defaults go in first for all lamps, so an invalid unit or a silent store still leaves a
  // complete result.
  for (uint32_t i = 0; i < CFG_PXO_STAT_LAMPS; ++i) out->lamp[i] = LAMPS[i].dflt;
  for (float& v : out->reading) v = CFG_PXO_INVALID;
  if (unit >= CFG_PXO_UNITS) return;
  // Static because of its size, and shared by all calls, so this function must not be entered
  // again while it runs. The assertion below checks its size against the largest packets.
  alignas(4) static uint8_t buf[BUF];
  static_assert(uint32_t(BUF) >= uint32_t(IOP_PXO_STS_PKT_SIZE) && uint32_t(BUF) >= uint32_t(IOP_PKT_DATA_MAX));
  // Cleared before each use so that no bytes of the former source remain behind a shorter record.
  memset(buf, 0, sizeof buf);
  if (iop_pxo_cnfg_get_sts_pkt(unit, buf)) {
    // Three floats in a row from offset 60, so at 60, 64 and 68.
    for (uint32_t i = 0; i < CFG_PXO_STAT_READINGS; ++i) memcpy(&out->reading[i], buf + STS_READINGS + 4 * i, 4);
    set_lamps(out, S_STS, buf, 0);
  }
  bool gps = false;
  uint32_t word = 0;
  if (gps_set) {
    memset(buf, 0, sizeof buf);
    gps = iop_waas_get_rcvr_stat(unit, buf) == 1;
    // Taken even when the read failed; the word counts only if gps is set.
    word = u16_at(buf + GPS_B_WORD);
  } else {
    gps = iop_gps_get_status(unit, &word);
  }
  if (gps)
    for (uint32_t k = 0; k < CFG_PXO_GPS_LAMPS; ++k)
      out->lamp[CFG_PXO_L_GPS + k] = colour(SET_RED, (word & GPS_BIT[gps_set ? 1 : 0][k]) != 0);
  memset(buf, 0, sizeof buf);
  if (IOP_get_com_data(unit, buf)) set_lamps(out, S_COM, buf, u16_at(buf));
  memset(buf, 0, sizeof buf);
  // VLOC and glideslope records are asked for under unit + 2, so 2 for the first unit and 3 for
  // the second, while the COM uses the unit number itself.
  if (IOP_get_vlc_data(unit + 2, buf) == 1) set_lamps(out, S_VLOC, buf, u16_at(buf));
  memset(buf, 0, sizeof buf);
  if (iop_gs_get_pkt(unit + 2, buf)) set_lamps(out, S_GS, buf, u16_at(buf));
}

void cdp_pg_cnfg_pxo_sts_hndlr(cdp_ctx* ctx) {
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
  cfg_pxo_stat_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: cdp_pg_fld_key_hndlr(ctx); break;
    // The result of a list field; only the unit can be edited here, so choice need not ask which
    // field it came from.
    case 0x8047: choice(ctx, d); break;
    default: break;
  }
}

}  // extern "C"
