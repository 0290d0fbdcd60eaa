// The CDU STATUS PAGE ("KVR STATUS"): this display unit's self-tests (memory, logic device,
// basemap, serial, Ethernet and infrared loopbacks while the data bus is quiet, and outside
// configuration mode the EEPROM and ARINC 429 device tests one per update), its analog readings
// and discrete inputs, and in configuration mode the discrete-input configuration of the three
// display units, each data type set on one display only.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "hwm_ethr_pvg.h"
#include "hwm_hsdb_pvg.h"
#include "hwm_pvg.h"
#include "hwm_uart_pvg.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_dscrt_name_tbl.h"
#include "mdb_intf.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_cdu_sts";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  TAG_RAM_TEST = 3,
  RAM_REC = 20,
  REG_XILINX = 2,
  MDB_BASEMAP = 7,
  MODE_CNFG = 2,
  ITEM_DSCRT = 3,
  // Types 0 to 456 have an entry of their own. 457 is both the first value out of range and the
  // marker for a row with no usable type, so range checks compare against it with less-than.
  DSCRT_NONE = 457,
  KIND_ARINC = 1,
  KIND_EEPROM = 3,
};
enum : uint16_t { KEY_INNER = 56, KEY_OUTER = 57, OP_CHOICE = 0x8047 };

struct spot {
  int16_t x, y;
  const char* label;
};
// The STATUS indicators in the order of CFG_CDU_*, each 153 right of its label and 10 higher.
constexpr spot STATUS[CFG_CDU_TESTS] = {
    {38, 63, "RAM"},         {284, 63, "XILINX\xAE"},   {530, 63, "BASE MAP"},   {38, 81, "ETHERNET 1"},
    {284, 81, "ETHERNET 2"}, {530, 81, "ETHERNET 3"},   {776, 81, "ETHERNET 4"}, {38, 99, "RS-232 1"},
    {284, 99, "RS-232 2"},   {530, 99, "IRDA"},         {38, 117, "IIC EEPROM"}, {284, 117, "ARINC 429 1"},
    {530, 117, "ARINC 429 2"}};
// The RAM label at 38, 63 thus gets its indicator at 191, 53. The discrete inputs use the same
// offsets.
constexpr int16_t IND_DX = 153, IND_DY = -10;

struct analog {
  int16_t x, y;
  const char* label;
  uint8_t chnl;
};
constexpr analog ANALOG[] = {
    {38, 208, "PHOTOCELL A", 0},    {38, 244, "PHOTOCELL B", 1},    {38, 280, "BEZEL THERM", 2},
    {284, 208, "CCFT CRNT 1", 3},   {284, 244, "CCFT CRNT 2", 14},  {284, 280, "LGHT BUS AC", 10},
    {284, 316, "LGHT BUS DC", 9},   {530, 208, "POWER - 1.3V", 8},  {530, 244, "POWER - 2.5V", 4},
    {530, 280, "POWER - 3.3V", 5},  {776, 208, "POWER - 28V 1", 7}, {776, 244, "POWER - 28V 2", 6},
    {776, 280, "INTRNL TEMP 1", 15}, {776, 316, "INTRNL TEMP 2", 16}};
struct discrete {
  int16_t x, y;
  const char* label;
  uint8_t reg;
  int8_t bit;   // -1: the whole register
};
// A row with a bit number shares its register with other rows and looks at that one bit; a row
// with -1 is on when the register holds anything but zero.
constexpr discrete DISCRETE[] = {
    {38, 407, "SYS ID 1", 16, 0},          {38, 425, "SYS ID 2", 16, 1},         {38, 443, "SYS ID 3", 16, 2},
    {284, 407, "RVRSNRY MODE 1", 12, -1}, {284, 425, "RVRSNRY MODE 2", 13, -1}, {284, 443, "SPARE INPUT", 14, -1},
    {530, 407, "TEST MODE SLCT", 17, -1}, {530, 425, "DEMO MODE SLCT", 1, -1},  {776, 407, "PULSE PER SEC 1", 3, -1},
    {776, 425, "PULSE PER SEC 2", 4, -1}};
constexpr uint32_t DISCRETE_CNT = sizeof DISCRETE / sizeof DISCRETE[0];

// The configuration rows: PFD 1, PFD 2, MFD 1 and their display-unit indexes.
constexpr int16_t ROW_Y[3] = {561, 584, 607};
constexpr const char* ROW_LBL[3] = {"PFD 1", "PFD 2", "MFD 1"};
constexpr int32_t ROW_UNIT[3] = {1, 2, 0};
constexpr const char* INVERTED[] = {"FALSE", "TRUE"};

#pragma pack(push, 1)
// Packed so that the position word follows the descriptor without padding and the records lie back
// to back in the raw bytes of d->fields.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

cfg_cdu_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_cdu_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
// x goes in the low half and y in the high half: 284, 561 gives 0x0231011C. The uint16_t casts
// keep the sign bits of a negative x out of the y half.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
bool cnfg_mode() { return SYS_get_mode() == MODE_CNFG; }

// Never returns null: a type without text, or whose string is not found, gives an empty string, so
// list entries and drawing calls can use the result directly.
const char* dscrt_text(uint32_t type) {
  if (type >= DSCRT_NONE) return "UNKNOWN";
  const uint16_t code = iohub_dscrt_in_get_code(type);
  const char* t = code == IOHUB_DSCRT_NO_TEXT ? nullptr : TXT_get_string(code);
  return t ? t : "";
}

// ---- the self-tests ----

uint16_t pass_fail(bool ok) { return ok ? CFG_IND_ON : CFG_IND_FAIL; }

// A test that has failed stays failed while the page is open.
void latch(cfg_cdu_data* d, uint32_t t, bool ok) {
  if (d->ind[t] != CFG_IND_FAIL) d->ind[t] = pass_fail(ok);
}

// Passes when the first four bytes of the stored record are all zero; the other sixteen are read
// but not looked at.
void ram_test(cfg_cdu_data* d) {
  uint8_t rec[RAM_REC];
  // An unreadable record has not been run: it shows so, and nothing is written over it.
  if (REG_read(TAG_RAM_TEST, rec, sizeof rec) < 0) {
    if (d->ind[CFG_CDU_RAM] != CFG_IND_FAIL) d->ind[CFG_CDU_RAM] = CFG_IND_OFF;
    return;
  }
  latch(d, CFG_CDU_RAM, rec[0] == 0 && rec[1] == 0 && rec[2] == 0 && rec[3] == 0);
}

// Runs once per update. Most results go through latch or an equivalent check, so a failure holds
// until open resets the indicators; the XILINX register is judged afresh each time and can return
// to passed.
void run_tests(cfg_cdu_data* d) {
  ram_test(d);
  d->ind[CFG_CDU_XILINX] = pass_fail(HWM_pvg_read_reg(REG_XILINX) != 0);
  char name[32] = {};
  // Starts at -1 so that a lookup which leaves it alone counts as failed.
  int16_t value = -1;
  if (d->ind[CFG_CDU_BASEMAP] != CFG_IND_FAIL) {
    mdb_intf_map_get_db_name(MDB_BASEMAP, name, sizeof name, &value);
    d->ind[CFG_CDU_BASEMAP] = pass_fail(value != -1);
  }
  if (d->lpbk_ok) {
    latch(d, CFG_CDU_RS232_1, HWM_pvg_lpbk_uart(0) != 0);
    latch(d, CFG_CDU_RS232_2, HWM_pvg_lpbk_uart(1) != 0);
    for (uint32_t e = 0; e < 3; ++e) latch(d, CFG_CDU_ETHR_1 + e, HWM_pvg_lpbk_ethr(e) != 0);
    // The port count is checked first, so the fourth port is not looped back on a unit with three
    // or fewer; the indicator then shows failed.
    latch(d, CFG_CDU_ETHR_4, hwm_usr_ethr_port_cnt() > 3 && HWM_pvg_lpbk_ethr(3) != 0);
    if (d->ind[CFG_CDU_IRDA] != CFG_IND_FAIL) {
      // Two loopbacks share one indicator: both passing gives on, one gives off, none gives
      // failed. Only the last of these is latched.
      const int n = (HWM_pvg_lpbk_uart(2) != 0) + (HWM_pvg_lpbk_uart(3) != 0);
      d->ind[CFG_CDU_IRDA] = n == 2 ? CFG_IND_ON : n == 1 ? CFG_IND_OFF : CFG_IND_FAIL;
    }
  }
  const uint32_t kind[4] = {0, KIND_EEPROM, KIND_ARINC, KIND_ARINC}, unit[4] = {0, 1, 0, 1};
  const uint32_t test[4] = {0, CFG_CDU_EEPROM, CFG_CDU_ARINC_1, CFG_CDU_ARINC_2};
  // dev_test picks the device for this update: 1 is the EEPROM, 2 and 3 are the two ARINC units. 0
  // means no test, so the first entries of the tables are just placeholders. A device already
  // failed is not tested again but still takes its turn.
  if (d->dev_test && d->ind[test[d->dev_test]] != CFG_IND_FAIL)
    d->ind[test[d->dev_test]] = pass_fail(hwm_usr_test_dev(kind[d->dev_test], unit[d->dev_test]) == 0);
  // Steps 0, 1, 2, 3, 1 and so on outside configuration mode. The zeroed page data makes the first
  // update run no device test, only choose the first one.
  d->dev_test = cnfg_mode() ? 0 : uint8_t(d->dev_test % 3 + 1);
}

// ---- the discrete-input configuration ----

bool read_dscrt(int32_t unit, uint8_t rec[4]) {
  return iohub_cnfg_mngr_call_prod_hndlr(iohub_cdu_unit_to_iop_id(unit), 0, ITEM_DSCRT, nullptr, rec, 4);
}

uint16_t type_of(const uint8_t rec[4]) { return uint16_t(rec[2] | rec[3] << 8); }

// A failed read and an out-of-range type both end as DSCRT_NONE; row_ok tells them apart, so draw
// leaves the first blank and shows "UNKNOWN" for the second. Only a byte of exactly 1 counts as
// inverted.
void read_rows(cfg_cdu_data* d) {
  for (uint32_t r = 0; r < 3; ++r) {
    uint8_t rec[4] = {};
    d->row_ok[r] = read_dscrt(ROW_UNIT[r], rec) ? 1 : 0;
    const uint16_t t = d->row_ok[r] && type_of(rec) < DSCRT_NONE ? type_of(rec) : uint16_t(DSCRT_NONE);
    d->active_type[r] = d->row_ok[r] ? t : uint16_t(DSCRT_NONE);
    d->active_inv[r] = d->row_ok[r] && rec[1] == 1 ? 1 : 0;
  }
}

// Copies the active settings into the list selections. Each row owns two neighbouring fields, the
// type at 2 * r and the inversion at 2 * r + 1, and choice relies on the same layout.
void sync_lists(cdp_ctx* ctx, cfg_cdu_data* d) {
  cdp_page_inst* p = ctx->cur;
  for (uint32_t r = 0; r < 3; ++r) {
    d->index[2 * r] = d->active_type[r];
    d->index[2 * r + 1] = d->active_inv[r];
    const uint16_t t = d->active_type[r];
    // The flags of the inversion field depend on the row having a real type: 0 and DSCRT_NONE give
    // 2, all others 3. choice applies the same rule after a change.
    p->fld_flags[2 * r + 1] = (t >= 1 && t < DSCRT_NONE) ? 3 : 2;
  }
}

// True when another display unit has the data type.
bool type_taken(const cfg_cdu_data* d, uint32_t row, uint16_t type) {
  // Type 0 may be set on several displays at once, so it never counts as taken.
  if (type == 0 || type >= DSCRT_NONE) return false;
  for (uint32_t r = 0; r < 3; ++r)
    if (r != row && d->active_type[r] == type) return true;
  return false;
}

void build_fields(cfg_cdu_data* d) {
  for (uint32_t i = 0; i < DSCRT_NONE; ++i) d->type_texts[i] = dscrt_text(i);
  d->type_texts[DSCRT_NONE] = "UNKNOWN";
  auto* f = reinterpret_cast<list_fld*>(d->fields);
  for (uint32_t r = 0; r < 3; ++r) {
    list_fld& t = f[2 * r];
    list_fld& v = f[2 * r + 1];
    memset(&t, 0, sizeof t);
    memset(&v, 0, sizeof v);
    // The list has 458 entries, one more than the valid types, so that a selection of DSCRT_NONE
    // still points at a text.
    t.d = {0x42, FLD_STYLE, 0, 0, 160, int16_t(DSCRT_NONE + 1), 0, d->type_texts, 0};
    t.pos = pos_word(284, ROW_Y[r]);
    v.d = {0x42, FLD_STYLE, 0, 0, 90, 2, 0, INVERTED, 0};
    v.pos = pos_word(624, ROW_Y[r]);
  }
  // The end marker goes straight after the last record; the assertion below makes sure the records
  // and these four bytes fit in d->fields.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(&f[CFG_CDU_FLDS], &end, 4);
  static_assert(sizeof(list_fld) * CFG_CDU_FLDS + 4 <= sizeof d->fields);
}

// Handles the result of a list. The field code writes the new selection into d->index through
// fld_state, so the old value must be saved before cdp_fld_utl_proc_msg runs, or a refused type
// could not be put back.
void choice(cdp_ctx* ctx, cfg_cdu_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  const uint16_t before = sel < CFG_CDU_FLDS ? d->index[sel] : 0;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (r != CDP_FLD_ENTERED || sel >= CFG_CDU_FLDS) return;
  // Either field of a row sends the whole setting. Field 3, for example, is the inversion of row
  // 1, whose type is then taken from index 2.
  const uint32_t row = sel / 2;
  const uint16_t type = d->index[2 * row];
  // "UNKNOWN" can be picked from the list but is never sent to a display.
  if (type >= DSCRT_NONE) return;
  if (type_taken(d, row, type)) {
    // Set on another display already: refused, the list shows what is set.
    d->index[sel] = before;
    UTL_rpt_err(SRC, __LINE__, 0, "discrete data type set on another display");
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  uint8_t rec[4] = {};
  // The current record is read first and only bytes 1 to 3 are replaced, so byte 0 goes back as it
  // was. If the read fails, nothing is sent.
  if (!read_dscrt(ROW_UNIT[row], rec)) return;
  rec[1] = d->index[2 * row + 1] ? 1 : 0;
  // Low byte first, matching type_of: type 300 becomes 0x2C, 0x01.
  rec[2] = uint8_t(type);
  rec[3] = uint8_t(type >> 8);
  // Stored at once because type_taken compares with these values: the next choice already sees
  // this type as used.
  d->active_type[row] = type;
  d->active_inv[row] = rec[1];
  p->fld_flags[2 * row + 1] = type >= 1 ? 3 : 2;
  iohub_cnfg_mngr_send_action4(uint8_t(iohub_cdu_unit_to_iop_id(ROW_UNIT[row])), 0, ITEM_DSCRT, nullptr, rec, 4);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// ---- drawing ----

void draw_frame(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  const bool cnfg = cnfg_mode();
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "KVR STATUS", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 103, "STATUS");
  for (uint32_t t = 0; t < CFG_CDU_TESTS; ++t)
    if (t < CFG_CDU_EEPROM || !cnfg) cfg_pg_draw_text(ctx, STATUS[t].x, STATUS[t].y, LBL_STYLE, STATUS[t].label, 0);
  cfg_pg_draw_box(ctx, 19, 159, 986, 193, "ANALOG");
  for (const analog& a : ANALOG) cfg_pg_draw_text(ctx, a.x, a.y, LBL_STYLE, a.label, 0);
  cfg_pg_draw_box(ctx, 19, 376, 986, 85, "DISCRETE");
  for (const discrete& s : DISCRETE) cfg_pg_draw_text(ctx, s.x, s.y, LBL_STYLE, s.label, 0);
  if (!cnfg) return;
  cfg_pg_draw_box(ctx, 19, 485, 986, 139, "DISCRETE IN CONFIGURATION");
  cfg_pg_draw_text(ctx, 171, 516, LBL_STYLE, "INPUT", 0);
  cfg_pg_draw_text(ctx, 284, 516, LBL_STYLE, "DATA TYPE", 0);
  cfg_pg_draw_text(ctx, 284, 534, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 449, 534, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 624, 516, LBL_STYLE, "INVERTED", 0);
  cfg_pg_draw_text(ctx, 624, 534, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, 724, 534, LBL_STYLE, "ACTIVE", 0);
  for (uint32_t r = 0; r < 3; ++r) cfg_pg_draw_text(ctx, 38, ROW_Y[r], LBL_STYLE, ROW_LBL[r], 0);
}

void draw(cdp_ctx* ctx, cfg_cdu_data* d) {
  cdp_page_inst* p = ctx->cur;
  const bool cnfg = cnfg_mode();
  // Labels and boxes are drawn only when a full fill is requested; other updates renew just the
  // values and indicators on top of them.
  if (p->full_fill) {
    draw_frame(ctx);
    p->full_fill = 0;
  }
  for (uint32_t t = 0; t < CFG_CDU_TESTS; ++t)
    if (t < CFG_CDU_EEPROM || !cnfg)
      cfg_pg_draw_ind(ctx, int16_t(STATUS[t].x + IND_DX), int16_t(STATUS[t].y + IND_DY), d->ind[t]);
  char txt[16];
  for (const analog& a : ANALOG) {
    snprintf(txt, sizeof txt, "%d", int(HWM_pvg_get_frmt_adc(a.chnl)));
    cfg_pg_draw_text(ctx, int16_t(a.x + 133), a.y, VAL_STYLE, txt, 80);
  }
  for (const discrete& s : DISCRETE) {
    const int32_t v = HWM_pvg_read_reg(s.reg);
    // For "SYS ID 2", bit 1 of register 16, a value of 6 shows on and a value of 4 shows off.
    const bool on = s.bit < 0 ? v != 0 : ((v >> s.bit) & 1) != 0;
    cfg_pg_draw_ind(ctx, int16_t(s.x + IND_DX), int16_t(s.y + IND_DY), on ? CFG_IND_ON : CFG_IND_OFF);
  }
  if (!cnfg) {
    ctx->cnvs.dirty = 1;
    return;
  }
  for (uint32_t r = 0; r < 3; ++r) {
    uint16_t ind = CFG_IND_OFF;
    if (d->active_type[r] >= 1 && d->active_type[r] < DSCRT_NONE) {
      uint8_t in = 0;
      // Failed here means the input could not be read; otherwise the indicator follows its state.
      // Rows without a real type stay off and are not queried.
      ind = !iohub_dscrt_data_get_in(d->active_type[r], &in) ? CFG_IND_FAIL : in ? CFG_IND_ON : CFG_IND_OFF;
    }
    // 191 is the row label's 38 plus IND_DX, which lines these indicators up with the first column
    // above.
    cfg_pg_draw_ind(ctx, 191, int16_t(ROW_Y[r] - 10), ind);
    cfg_pg_draw_text(ctx, 449, ROW_Y[r], VAL_STYLE, d->row_ok[r] ? dscrt_text(d->active_type[r]) : "", 165);
    cfg_pg_draw_text(ctx, 724, ROW_Y[r], VAL_STYLE, d->row_ok[r] ? INVERTED[d->active_inv[r]] : "", 100);
  }
  // During the in-air lockout no cursor is shown, in step with the key handling that keeps keys
  // from the fields.
  const uint8_t crsr = cdp_cnfg_is_in_air_lockout() ? uint8_t(CDP_FLD_NONE) : p->fld_sel;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, crsr);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_cdu_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_cdu_data), CFG_CDU_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  for (uint32_t t = 0; t < CFG_CDU_TESTS; ++t) d->ind[t] = CFG_IND_OFF;
  // Loopbacks disturb the data bus: only while no unit is online on it.
  d->lpbk_ok = HWM_pvg_hsdb_get_lrus_online() == 0 ? 1 : 0;
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The field code works directly on d->index, so the page data must stay in place while the
  // fields are registered.
  for (uint32_t f = 0; f < CFG_CDU_FLDS; ++f) p->fld_state[f] = &d->index[f];
  read_rows(d);
  sync_lists(ctx, d);
  // Must follow sync_lists, which sets flags on the inversion fields. Outside configuration mode
  // the update handler does not call sync_lists, so the cleared flags last.
  if (!cnfg_mode())
    for (uint32_t f = 0; f < CFG_CDU_FLDS; ++f) p->fld_flags[f] = 0;
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Opening the page allocates its data and queues an update; each update runs the tests, refreshes
// the rows and draws. Operations other than the initial call and opening need existing page data
// and are otherwise ignored.
extern "C" void cdp_pg_cnfg_cdu_sts_hndlr(cdp_ctx* ctx) {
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
  cfg_cdu_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      cdp_pg_redraw_hndlr(ctx);
      break;
    case CDP_OP_UPDATE:
      run_tests(d);
      // The records are read again only while this page is on top. With another page above it, the
      // selections in d->index are not overwritten.
      if (cnfg_mode() && ctx->top == ctx->cur) {
        read_rows(d);
        sync_lists(ctx, d);
      }
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: {
      const uint16_t k = key_code(ctx->msg);
      if (cdp_cnfg_is_in_air_lockout()) {
        // With the lockout on, the two knob keys are passed on and all others are swallowed; none
        // reaches the field handler, so no setting can be edited.
        ctx->dspch_state = (k == KEY_INNER || k == KEY_OUTER) ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
        break;
      }
      cdp_pg_fld_key_hndlr(ctx);
      break;
    }
    case OP_CHOICE:
      choice(ctx, d);
      break;
    default:
      break;
  }
}
