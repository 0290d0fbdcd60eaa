// The DIAGNOSTICS page: this display's fault log, newest record first, with the selected record's
// error, fault status or source line and message, its registers, task and power time, its CPU
// trace or stack dump beside it, the power-on statistics, and saving, deleting one record and
// clearing the whole log.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_diag";
const char SW_VRSN[] = "8.20au";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  ROW_H = 30,
  EXC_ROWS = 18,
  RHS_ROWS = 17,
  TAG_POWER = 2,
  TAG_TEMP = 10,
  // Bit 10 is kept along with the low four bits, so a status with bit 10 set matches none of the
  // cases in fsr_text and gets an empty text instead of a wrong one.
  FSR_MASK = 0x40F,
  STACK_OFST = 360,
  ANS_YES = 1,
  DETAIL_NAME = 25,
  ROW_NAME = 20,
  SECS_PER_DAY = 86400,
};
// FLD_EXC and FLD_RHS index fld_state and fld_flags and are also the values of fld_sel, so they
// must follow the order in which build_fields lays out the two lists. The other three are values
// for fld_flags.
enum : uint8_t { FLD_EXC = 0, FLD_RHS = 1, SHOWN = 2, SELECTABLE = 3, HIDDEN = 0 };
// The first six are row numbers in the table of init_skeys and come back in data[0] of a press.
// SK_EXC to SK_STACK must stay consecutive, because update switches them off in one loop.
enum : uint8_t { SK_EXC = 0, SK_MEM = 1, SK_TRACE = 2, SK_STACK = 3, SK_SAVE = 4, SK_CLR = 5, SK_OFF = 1 };
// The tag given with a question comes back in data[1] of its answer. TAG_SAVED must stay the
// highest, since answer rejects whatever is above it.
enum : uint8_t { TAG_DEL_ONE = 0, TAG_DEL_ALL = 1, TAG_SAVED = 2 };
enum : int16_t { TXT_EXC = 1415, TXT_MEM = 1416, TXT_TRACE = 1417, TXT_STACK = 1418, TXT_SAVE = 1419, TXT_CLR = 1414 };
enum : uint16_t { KEY_CLR = 32, KEY_ENT = 33, KEY_INNER = 56, KEY_OUTER = 57 };

#pragma pack(push, 1)
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
// Packed, so that the position word directly follows the descriptor and the next field directly
// follows the position.
struct list_fld {
  cdp_fld_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)
const item_tmplt EXC_ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, 420, CFG_DIAG_ROW_TEXT, 0};
const item_tmplt RHS_ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, 160, CFG_DIAG_ROW_TEXT, 0};

// Null when there is no current page or it has no data; the handler then drops the message, so the
// functions it calls with d need no check of their own.
cfg_diag_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_diag_page*>(ctx->cur->data) : nullptr; }

// The record index of list row r (the newest first); -1 outside the list.
int32_t index_of_row(const cfg_diag_page* d, int32_t r) {
  if (r < 0 || r >= int32_t(d->count)) return -1;
  // idx holds the readable record numbers in ascending order and the list runs backwards through
  // it. With idx = {0, 2, 5}, row 0 gives record 5 and row 2 gives record 0.
  return d->idx[d->count - 1 - r];
}

// The runtime's error text of a code, or null for one it has none for.
const char* err_text(int32_t code) { return code < 0 && code > -ERR_CNT ? utl_err_name(code) : nullptr; }

// Fill function of the exception list. It reads the record from the log again for each row, so
// read_log needs to keep only record numbers and codes. A row outside the list or an unreadable
// record leaves an empty string and returns 0.
uint8_t exc_row(cdp_ctx* ctx, void* item, int32_t r) {
  const cfg_diag_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  out[0] = 0;
  const int32_t i = d ? index_of_row(d, r) : -1;
  if (i < 0) return 0;
  HWM_err_rprt_type rec;
  if (hwm_fil_read_rec(&rec, uint32_t(i)) != 0) return 0;
  const char* t = err_text(rec.err);
  char name[ROW_NAME + 1] = "UNKNOWN";
  if (t) {
    // The prefix is dropped to leave more of the 20 columns for the telling part of the name; a
    // text without it is taken whole.
    const char* from = strncmp(t, "ERR_", 4) == 0 ? t + 4 : t;
    snprintf(name, sizeof name, "%.*s", int(ROW_NAME), from);
  }
  const date_type dt = utl_secs_to_date(rec.date_time);
  // Seconds since midnight: 90061 leaves 3661, which the divisions below turn into 01:01:01.
  const uint32_t tod = rec.date_time % SECS_PER_DAY;
  // The name is padded to 20 columns to keep dates aligned, and a row number below 100 gives 43
  // characters. The mark in the first column is part of the text, so it is right only if the rows
  // are filled again after the cursor moves.
  snprintf(out, CFG_DIAG_ROW_TEXT + 1, "%c %2d %-20s %02u/%02u/%02u %02u:%02u:%02u", r == d->elist.crsr ? '>' : ' ',
           int(r), name, unsigned(dt.month), unsigned(dt.day), unsigned(dt.year % 100), unsigned(tod / 3600),
           unsigned(tod / 60 % 60), unsigned(tod % 60));
  return 1;
}

// Fill function of the right-hand list, for trace and stack dump alike, as both leave their words
// in rhs. The bound is rhs_cnt, so words left over from a longer earlier content are not shown.
uint8_t rhs_row(cdp_ctx* ctx, void* item, int32_t r) {
  const cfg_diag_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  out[0] = 0;
  if (!d || r < 0 || r >= int32_t(d->rhs_cnt)) return 0;
  snprintf(out, CFG_DIAG_ROW_TEXT + 1, "0x%08" PRIX32, d->rhs[r]);
  return 1;
}

const char* fsr_text(uint32_t fsr) {
  // A status of 0x805 is masked to 0x5 and reads "Trans fault sec", while 0x405 keeps bit 10 and
  // falls to the default.
  switch (fsr & FSR_MASK) {
    case 0x1:
    case 0x3: return "Alignment";
    case 0xC: return "Ext abort on trans1";
    case 0xE: return "Ext abort on trans2";
    case 0x5: return "Trans fault sec";
    case 0x7: return "Trans fault page";
    case 0x9: return "Domain fault sec";
    case 0xB: return "Domain fault page";
    case 0xD: return "Perm fault sec";
    case 0xF: return "Perm fault page";
    default: return "";
  }
}

// Rebuilds the row table from the log, skipping the records that cannot be read. It must run after
// every change to the log and before show_trace, show_stack or show_details, which find their
// record through idx and count.
void read_log(cfg_diag_page* d) {
  d->count = 0;
  HWM_err_rprt_type rec;
  for (uint32_t j = 0; j < CFG_FLT_RECS; ++j)
    if (hwm_fil_read_rec(&rec, j) == 0) {
      d->idx[d->count] = uint8_t(j);
      d->code[d->count] = rec.err;
      ++d->count;
    }
  d->elist.count = uint16_t(d->count);
  // Deleting the last of five rows leaves the cursor at 4 with a count of 4, so it moves to 3; an
  // empty log puts it at 0.
  if (d->elist.crsr >= int16_t(d->count)) d->elist.crsr = d->count ? int16_t(d->count - 1) : 0;
  if (d->elist.first >= int16_t(d->count)) d->elist.first = 0;
}

// False both for a row outside the list and for a failed read; rec may be used only after true.
bool selected_rec(const cfg_diag_page* d, int32_t row, HWM_err_rprt_type* rec) {
  const int32_t i = index_of_row(d, row);
  return i >= 0 && hwm_fil_read_rec(rec, uint32_t(i)) == 0;
}

// Fills the right-hand list with the trace of the record under the cursor. The mode and the zero
// count are set before the record is read, so a failure leaves an empty list under the right
// title.
void show_trace(cfg_diag_page* d) {
  d->stack = 0;
  d->rhs_cnt = 0;
  HWM_err_rprt_type rec;
  if (!selected_rec(d, d->elist.crsr, &rec)) return;
  // Goes in as the room in rhs and is taken afterwards as the number of words decoded.
  uint32_t n = CFG_FLT_TRACE_MAX;
  hwm_fil_decode_trace(reinterpret_cast<const uint8_t*>(rec.trace_chkpt), d->rhs, &n);
  d->rhs_cnt = uint8_t(n);
  d->rlist.count = uint16_t(n);
  d->rlist.crsr = d->rlist.first = 0;
}

// The counterpart of show_trace: the dump is copied word for word without decoding, so its length
// is fixed.
void show_stack(cfg_diag_page* d) {
  d->stack = 1;
  d->rhs_cnt = 0;
  HWM_err_rprt_type rec;
  if (!selected_rec(d, d->elist.crsr, &rec)) return;
  // Ties the size of the dump in the record to the number of rows shown; if either changes alone,
  // the build stops here.
  static_assert(sizeof rec.stk_dmp / 4 == CFG_DIAG_STACK);
  memcpy(d->rhs, rec.stk_dmp, sizeof rec.stk_dmp);
  d->rhs_cnt = CFG_DIAG_STACK;
  d->rlist.count = CFG_DIAG_STACK;
  d->rlist.crsr = d->rlist.first = 0;
}

// Leaves the statistics alone, since read_stats sets them anew in each update.
void clear_details(cfg_diag_page* d) {
  for (char* t : d->detail) t[0] = 0;
  memset(d->regs, 0, sizeof d->regs);
  d->task[0] = d->fault[0] = d->secs[0] = d->ver[0] = 0;
}

// Fills the text lines, registers and the four values below them from one list row. It starts from
// cleared fields, so lines that the record's kind of error does not use stay blank. Only aborts
// and faults, asserts and hardware failures have more than the first line.
void show_details(cfg_diag_page* d, int32_t row) {
  clear_details(d);
  HWM_err_rprt_type r;
  if (!selected_rec(d, row, &r)) return;
  const char* t = err_text(r.err);
  // A code without a text is shown by its low byte in hexadecimal: 300 is 0x12C and gives "UNKNOWN
  // ERROR 2C".
  if (t) snprintf(d->detail[0], sizeof d->detail[0], "%.*s", int(DETAIL_NAME), t);
  else snprintf(d->detail[0], sizeof d->detail[0], "UNKNOWN ERROR %02X", unsigned(uint8_t(r.err)));
  // Copies with a sure terminator: the precision in the two calls below stops the reading inside
  // the record's fields even if these are filled to the end.
  char file[sizeof r.file_name + 1], msg[sizeof r.msg + 1];
  snprintf(file, sizeof file, "%.*s", int(sizeof r.file_name - 1), r.file_name);
  snprintf(msg, sizeof msg, "%.*s", int(sizeof r.msg - 1), r.msg);
  if (r.err == ERR_DATA_ABORT || r.err == ERR_FAULT) {
    // Register 17 is the one draw labels FSR, so the two places must agree on the order of
    // cpu_regs.
    snprintf(d->detail[1], sizeof d->detail[1], "%s", fsr_text(r.cpu_regs[17]));
  } else if (r.err == ERR_ASSERT || r.err == ERR_ASSERT_CONTINUE) {
    snprintf(d->detail[1], sizeof d->detail[1], "%s", file);
    snprintf(d->detail[2], sizeof d->detail[2], "%.*s", int(sizeof d->detail[2] - 1), msg);
    snprintf(d->detail[3], sizeof d->detail[3], "LINE %" PRId32, int32_t(r.line_nmbr));
  } else if (r.err == ERR_HW_FAIL) {
    snprintf(d->detail[1], sizeof d->detail[1], "%s", file);
    snprintf(d->detail[2], sizeof d->detail[2], "%.*s", int(sizeof d->detail[2] - 1), msg);
  }
  memcpy(d->regs, r.cpu_regs, sizeof d->regs);
  char task[64] = {};
  // If the id is above 52 or the lookup yields nothing, the task is shown by its number instead of
  // its name.
  if (r.tsk_id <= 52 && tsk_usr_get_tsk_info(task, 1, r.tsk_id, sizeof task) > 0) snprintf(d->task, sizeof d->task, "%.20s", task);
  else snprintf(d->task, sizeof d->task, "%" PRIu32, r.tsk_id);
  snprintf(d->fault, sizeof d->fault, "%" PRId32, r.err);
  // Milliseconds to seconds with three decimals: 12345 shows as 12.345.
  snprintf(d->secs, sizeof d->secs, "%.3f", double(r.tsk_ms_timer) / 1000.0);
  snprintf(d->ver, sizeof d->ver, "%.8s", r.sw_vrsn);
}

// Power cycles and seconds come from the record if one is given, else from the registry. The
// temperatures come from the registry in both cases, so they do not change with the cursor.
void read_stats(cfg_diag_page* d, const HWM_err_rprt_type* r) {
  uint32_t cnt = 0, secs = 0;
  if (r) {
    memcpy(&cnt, r->pwrp_stats, 4);
    memcpy(&secs, r->pwrp_stats + 4, 4);
  } else {
    uint8_t p[8] = {};
    if (REG_read(TAG_POWER, p, sizeof p) < 0) UTL_rpt_err(SRC, __LINE__, 0, "power-on statistics not readable");
    cnt = utl_get_le32(p);
    secs = utl_get_le32(p + 4);
  }
  d->stats[0] = int32_t(cnt);
  // Whole hours, rounded down: 7199 seconds count as 1.
  d->stats[1] = int32_t(secs / 3600);
  uint8_t t[12] = {};
  const bool temp_ok = REG_read(TAG_TEMP, t, sizeof t) >= 0;
  // The byte is signed: 0xF6 shows as -10.
  d->stats[2] = temp_ok ? int8_t(t[0]) : 0;
  d->stats[3] = temp_ok ? int8_t(t[1]) : 0;
  const uint32_t n = temp_ok ? utl_get_le32(t + 4) : 0, sum = temp_ok ? utl_get_le32(t + 8) : 0;
  // The average is the sum divided by the number of samples; no samples, or a failed read, give 0
  // and no division by zero.
  d->stats[4] = n ? int32_t(sum / n) : 0;
}

// Lays out the page's fields as one run of bytes: two list descriptors, each with its position,
// then the end mark. The four small arrays run in parallel, the exception list first.
void build_fields(cfg_diag_page* d) {
  memset(d->fields, 0, sizeof d->fields);
  auto* f = reinterpret_cast<list_fld*>(d->fields);
  const item_tmplt* items[2] = {&EXC_ITEM, &RHS_ITEM};
  const cdp_fld_list_item_fn fills[2] = {exc_row, rhs_row};
  const uint16_t rows[2] = {EXC_ROWS, RHS_ROWS};
  const int16_t xs[2] = {27, 824};
  for (int i = 0; i < 2; ++i) {
    f[i].d.type = 0x64;
    f[i].d.opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
    f[i].d.item_size = CFG_DIAG_ROW_TEXT + 1;
    f[i].d.item = items[i];
    f[i].d.fill = fills[i];
    f[i].d.rows = rows[i];
    f[i].d.row_h = ROW_H;
    // x goes in the low half and y in the high half: 27 and 46 give 0x002E001B.
    f[i].pos = uint32_t(uint16_t(xs[i])) | uint32_t(46) << 16;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  // The mark stands directly behind the second field; without it nothing would tell the field code
  // where the run ends.
  memcpy(f + 2, &end, 4);
  static_assert(2 * sizeof(list_fld) + 4 <= sizeof d->fields);
}

// Titles, fixed boxes and most labels are drawn only on a full fill; values are drawn each time,
// in boxes of set width. The lists come last, because the box around the right-hand one is redrawn
// each time.
void draw(cdp_ctx* ctx, cfg_diag_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    cfg_pg_clear(ctx);
    cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "DIAGNOSTICS", 0);
    cfg_pg_draw_box(ctx, 19, 32, 721, 634, "EXCEPTIONS");
    cfg_pg_draw_box(ctx, 764, 573, 240, 162, "POWER ON STATS");
    static const char* const STAT_LBL[5] = {"POWER CYCLES", "POWER HOURS", "TEMP MAX", "TEMP MIN", "TEMP AVG"};
    for (int k = 0; k < 5; ++k) cfg_pg_draw_text(ctx, 777, int16_t(605 + 30 * k), LBL_STYLE, STAT_LBL[k], 0);
    static const char* const LBL[4] = {"TASK", "FAULT", "POWER SECS", "SW VERSION"};
    for (int k = 0; k < 4; ++k) cfg_pg_draw_text(ctx, CFG_DIAG_LBL_X, int16_t(484 + 30 * k), LBL_STYLE, LBL[k], 0);
  }
  // Not part of the fixed drawing, because its title changes between trace and stack dump without
  // a full fill.
  cfg_pg_draw_box(ctx, 764, 32, 240, 527, d->stack ? "STACK DUMP" : "CPU TRACE");
  for (int k = 0; k < 4; ++k) cfg_pg_draw_text(ctx, 32, int16_t(364 + 30 * k), VAL_STYLE, d->detail[k], 400);
  const char* vals[4] = {d->task, d->fault, d->secs, d->ver};
  for (int k = 0; k < 4; ++k) cfg_pg_draw_text(ctx, CFG_DIAG_VAL_X, int16_t(484 + 30 * k), VAL_STYLE, vals[k], 300);
  static const char* const REG_LBL[CFG_DIAG_REGS] = {"R0", "R1", "R2",  "R3",  "R4", "R5", "R6",  "R7",   "R8", "R9",
                                                     "R10", "R11", "R12", "SP", "LR", "CPSR", "PC", "FSR", "FADDR"};
  for (uint32_t k = 0; k < CFG_DIAG_REGS; ++k) {
    // R0 to R12 run from y 64 to 424; SP starts again at 484, level with TASK, and FADDR ends at
    // 634.
    const int16_t y = int16_t(k < 13 ? 64 + 30 * k : 484 + 30 * (k - 13));
    cfg_pg_draw_text(ctx, 499, y, LBL_STYLE, REG_LBL[k], 0);
    char v[12];
    snprintf(v, sizeof v, "%08" PRIX32, d->regs[k]);
    cfg_pg_draw_text(ctx, 569, y, VAL_STYLE, v, 150);
  }
  for (int k = 0; k < 5; ++k) {
    char v[16];
    snprintf(v, sizeof v, "%" PRId32, d->stats[k]);
    cfg_pg_draw_text(ctx, 981, int16_t(605 + 30 * k), 0x205026, v, 80);
  }
  // Cleared only here, after update has looked at it to choose the text for an empty log.
  p->full_fill = 0;
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// The order of the rows is the numbering of the SK_ values. The first four start switched off, and
// update enables them once it knows what there is to select.
void init_skeys(cdp_ctx* ctx) {
  const cdp_skey_row rows[6] = {
      {TXT_EXC, 1, CDP_SKEY_KIND_SEL, SK_OFF, 1, 0, 0, CDP_SKEY_NONE_8, 0},
      {TXT_MEM, 0, CDP_SKEY_KIND_SEL, SK_OFF, 2, 0, 0, CDP_SKEY_NONE_8, 0},
      {TXT_TRACE, 1, CDP_SKEY_KIND_SEL, SK_OFF, 4, 1, 0, CDP_SKEY_NONE_8, 0},
      {TXT_STACK, 0, CDP_SKEY_KIND_SEL, SK_OFF, 5, 1, 0, CDP_SKEY_NONE_8, 0},
      {TXT_SAVE, 0, CDP_SKEY_KIND_PLAIN, 0, 7, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {TXT_CLR, 0, CDP_SKEY_KIND_PLAIN, 0, 8, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 6, 0, 0);
}

// Sets up the page without reading the log: the fields are built and registered, their states
// attached, and then a draw is sent. If the page data cannot be had, nothing else is done.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_diag_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_diag_page), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The list states lie inside the page data, so the cursor that the field code moves is the same
  // one read_log corrects and show_trace uses.
  p->fld_state[FLD_EXC] = &d->elist;
  p->fld_state[FLD_RHS] = &d->rlist;
  d->elist.crsr_item = d->erow;
  d->rlist.crsr_item = d->rrow;
  p->fld_flags[FLD_EXC] = HIDDEN;
  p->fld_flags[FLD_RHS] = HIDDEN;
  p->fld_sel = CDP_FLD_NONE;
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the lists' own states are made by their first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  // Leaves the reading of the log to the next update.
  d->reload = 1;
  snprintf(d->detail[0], sizeof d->detail[0], "%s", "...LOADING ERROR LOG...");
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void set_skey(cdp_ctx* ctx, uint8_t row, bool on) { cdp_skey_set_state(ctx, row, on ? 0 : SK_OFF); }

// Brings the page up to date in a fixed order: reload if asked, set field flags and softkeys for
// the selected list, fill details and statistics, then draw. The selected list decides which
// softkeys work.
void update(cdp_ctx* ctx, cfg_diag_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (d->reload) {
    // Comes first because the trace or dump is looked up through the table and the corrected
    // cursor.
    read_log(d);
    if (d->stack) show_stack(d);
    else show_trace(d);
    d->reload = 0;
  }
  HWM_err_rprt_type rec;
  bool have = false;
  if (d->count) {
    const uint8_t sel = p->fld_sel;
    if (sel == FLD_EXC) {
      p->fld_flags[FLD_EXC] = SELECTABLE;
      p->fld_flags[FLD_RHS] = d->rhs_cnt ? SHOWN : HIDDEN;
      set_skey(ctx, SK_TRACE, true);
      set_skey(ctx, SK_STACK, true);
      // The count serves as the condition: with no words on the right there is no second list to
      // switch to.
      set_skey(ctx, SK_EXC, d->rhs_cnt);
      set_skey(ctx, SK_MEM, d->rhs_cnt);
      // While the left list is selected the right one stays at its top, so a new record's words
      // are shown from the start.
      d->rlist.crsr = d->rlist.first = 0;
      show_details(d, d->elist.crsr);
      have = selected_rec(d, d->elist.crsr, &rec);
    } else if (sel == FLD_RHS) {
      p->fld_flags[FLD_EXC] = SHOWN;
      p->fld_flags[FLD_RHS] = SELECTABLE;
      set_skey(ctx, SK_EXC, true);
      set_skey(ctx, SK_MEM, true);
      set_skey(ctx, SK_TRACE, false);
      set_skey(ctx, SK_STACK, false);
      show_details(d, d->elist.crsr);
      have = selected_rec(d, d->elist.crsr, &rec);
    } else {
      if (p->fld_flags[FLD_EXC] == HIDDEN) p->fld_flags[FLD_EXC] = SELECTABLE;
      if (p->fld_flags[FLD_RHS] == HIDDEN && d->rhs_cnt) p->fld_flags[FLD_RHS] = SHOWN;
      for (uint8_t k = SK_EXC; k <= SK_STACK; ++k) set_skey(ctx, k, false);
      // The last row is idx[0]. As have stays false, its power seconds and version are replaced
      // below by the unit's own.
      show_details(d, int32_t(d->count) - 1);   // the first valid record in record order
    }
  } else {
    p->fld_flags[FLD_EXC] = HIDDEN;
    p->fld_flags[FLD_RHS] = HIDDEN;
    if (p->fld_sel != CDP_FLD_NONE) p->fld_sel = CDP_FLD_NONE;
    for (uint8_t k = SK_EXC; k <= SK_STACK; ++k) set_skey(ctx, k, false);
    clear_details(d);
    snprintf(d->detail[0], sizeof d->detail[0], "%s", p->full_fill ? "...LOADING ERROR LOG..." : "ERROR LOG IS EMPTY");
  }
  // The statistics of the record under the cursor, else of the unit.
  read_stats(d, have ? &rec : nullptr);
  // Must follow show_details and clear_details, which would overwrite both values.
  if (!have) {
    snprintf(d->secs, sizeof d->secs, "%.3f", double(tsk_usr_get_timer()) / 1000.0);
    snprintf(d->ver, sizeof d->ver, "%s", SW_VRSN);
  }
  const bool lock = cdp_cnfg_is_in_air_lockout();
  set_skey(ctx, SK_SAVE, !lock);
  set_skey(ctx, SK_CLR, !lock);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Changes of selection or view end in an update. Saving and clearing only put up a popup and
// return, and both test the lockout again besides having their softkeys off.
void skey(cdp_ctx* ctx, cfg_diag_page* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  switch (ctx->msg->data[0]) {
    case SK_EXC:
      if (d->count) p->fld_sel = FLD_EXC;
      break;
    case SK_MEM:
      if (d->rhs_cnt) p->fld_sel = FLD_RHS;
      break;
    case SK_TRACE: show_trace(d); break;
    case SK_STACK: show_stack(d); break;
    case SK_SAVE:
      if (cdp_cnfg_is_in_air_lockout()) return;
      // The report is saved while the arguments are being worked out, so the popup already tells
      // the outcome; its answer has nothing left to do.
      cdp_cnfg_ask_cnfrm(ctx, 2, hwm_fil_save_rpt("/mnt/card0") != 0 ? "Error saving to card!" : "Save to card complete.",
                         TAG_SAVED);
      return;
    case SK_CLR:
      if (cdp_cnfg_is_in_air_lockout()) return;
      cdp_cnfg_ask_cnfrm(ctx, 1, "Delete ALL Exceptions?", TAG_DEL_ALL);
      return;
    default:
      // A softkey this page does not have: reported, nothing changes.
      UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
      return;
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void key(cdp_ctx* ctx, cfg_diag_page* d) {
  cdp_page_inst* p = ctx->cur;
  // The key code is sent low byte first: 0x21, 0x00 is 33.
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // Taken before the field code handles the key, so the tests below go by the list that was
  // selected when the key came.
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (sel != FLD_EXC || !d->count) return;
  if (k == KEY_CLR) {
    char q[48];
    // The number is the row number shown in the list, not the record's number in the log.
    snprintf(q, sizeof q, "Delete Exception #%d?", int(d->elist.crsr));
    cdp_cnfg_ask_cnfrm(ctx, 1, q, TAG_DEL_ONE);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if ((k == KEY_ENT || k == KEY_INNER || k == KEY_OUTER) && !d->stack) {
    // Runs after the field code has had the key, so the trace is that of the record now under the
    // cursor.
    show_trace(d);
  }
}

// Acts only on a yes to one of the two delete questions. The log is changed first, then table,
// cursor and right-hand list are rebuilt, as the old row numbers no longer fit.
void answer(cdp_ctx* ctx, cfg_diag_page* d) {
  cdp_page_inst* p = ctx->cur;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t tag = ctx->msg->data[1];
  if (tag > TAG_SAVED) {
    // An answer to nothing this page asked: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "answer tag");
    return;
  }
  if (ctx->msg->data[0] != ANS_YES || tag == TAG_SAVED) return;
  if (tag == TAG_DEL_ONE) {
    // The row is turned into a record number only now, from the cursor as it stands when the
    // answer arrives.
    const int32_t i = index_of_row(d, d->elist.crsr);
    if (i >= 0) hwm_fil_clr_rec(uint32_t(i));
  } else {
    hwm_fil_clr_log();
  }
  read_log(d);
  if (d->stack) show_stack(d);
  else show_trace(d);
  // With no records left no list may stay selected, and the right-hand list is emptied too.
  if (!d->count) {
    clear_details(d);
    d->rhs_cnt = 0;
    d->rlist.count = 0;
    p->fld_sel = CDP_FLD_NONE;
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

}  // namespace

// Entry point for the page's messages. The initial call is answered before any page exists, and
// opening creates the data the other operations need. Key, softkey and answer handlers change the
// state, while update turns it into what is seen.
extern "C" void cdp_pg_test_diag_hndlr(cdp_ctx* ctx) {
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
  cfg_diag_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      // A draw asks for the log to be read again, while a plain update works with the table it
      // has.
      d->reload = 1;
      cdp_pg_redraw_hndlr(ctx);
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}
