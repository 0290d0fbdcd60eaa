// The MDB MAIN TEST page: the map-database client's requests to the service "sys_mdb.exe", run
// by number on the number-entry softkeys: connections, opening and closing the database, type
// filters, the box, the resolution, the area and line walks and a label, the client's argument
// checks, and the service killed under an open connection. Each line shows the code answered.
// The page stops the service it started when it closes; a service still loaded when it opens (the
// page of a test-code process that ended without closing it) is taken over, not started again.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "mdb_intf_mdb.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

// Requests to the map database run here by typed number. Softkey digits build d->num, DONE hands
// it to cdp_pg_test_mdb_run, and that clears the result lines, presets the query records and lets
// run choose the request; the answers are painted by the next update. The connection handle and
// the process number sit in g rather than in the page data, so one command can build on an earlier
// one: number 0 takes a handle, 1 opens the database, 2 closes it, 3 releases the handle. Opening
// the page starts or takes over the service and drops any remembered handle; closing it releases
// the handle before the service is killed.
enum : uint32_t {
  CMD_DIGIT_LAST = 9,
  CMD_DONE = 10,
  CMD_CLEAR = 11,
  NUM_GROW_BELOW = 10000,
  FONT_LINE = 14,
  CLR_GROUND = 16,
  FILL_SOLID = 3,
  PROC_NONE = 0xFFFFFFFF,
  MDB_PROC = 28,          // the kernel's process index of the map-database image
  PROC_NEVER_LOADED = 0,
  PROC_CLEANED = 2,
  AREA_PTS_MAX = 257,
  LINE_PTS_MAX = 5,
  AREA_REC_SIZE = 32 + 8 * AREA_PTS_MAX,
  LINE_REC_SIZE = 36 + 8 * LINE_PTS_MAX,
  AREA_TYPE = 5,
  LINE_TYPE = 0xFF000028,
  // 143638 lies between 2^17 = 131072 and 2^18 = 262144, so it takes 18 bits.
  RES_BITS = 18,   // bits of 143638
  LABEL_SIZE = 71,
  BAD_ARRAY = 115,
  BAD_HNDL = 3,
};
const char MDB_IMAGE[] = "sys_mdb.exe";
const char DB_NAME[] = "0:????????";
const uint16_t TYPES[] = {0x28, 0x32, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x46, 0x47, 0x48, 0x49};
constexpr uint16_t TYPE_CNT = sizeof TYPES / sizeof TYPES[0];
// 0xBCB40000 does not fit a positive int32_t, and braces refuse the narrowing, so such values are
// cast and become negative coordinates.
const mdb_intf_box AREA_BOX = {0x1B500000, static_cast<int32_t>(0xBCB40000), 0x1B400000, static_cast<int32_t>(0xBCA80000)};
// Lies inside AREA_BOX on both axes: 0x1B43.. to 0x1B4E.. within 0x1B40.. to 0x1B50.., and
// 0xBCAC.. to 0xBCB38... within 0xBCA8.. to 0xBCB4...
const mdb_intf_box NEW_BOX = {0x1B4E0000, static_cast<int32_t>(0xBCB38000), 0x1B430000, static_cast<int32_t>(0xBCAC0000)};

// The connection kept between tests, the service's process and the preset query records.
struct mdb_state {
  // MDB_INTF_NO_HNDL while no connection is kept; open_twice and stop_service test for that value.
  uint8_t hndl;
  // PROC_NONE when the start failed, which keeps the kill calls from being made with a meaningless
  // number.
  uint32_t proc;
  // Raw record bytes: 32 of header and 8 for a point, so 32 + 8 * 257 = 2088. A line record takes
  // 36 + 8 * 5 = 76.
  uint8_t area[AREA_REC_SIZE];
  uint8_t line[LINE_REC_SIZE];
};
mdb_state g = {MDB_INTF_NO_HNDL, PROC_NONE, {}, {}};
// Data of the open page, handed out by cdp_pg_test_mdb_data; null when the allocation failed or
// the page has closed.
tst_mdb_page_data* g_page;

// The size comes from sizeof, so lines[i] has to stay a true char array; longer text is cut at its
// end.
#define LINE(d, i, ...) snprintf((d)->lines[i], sizeof (d)->lines[i], __VA_ARGS__)

// Runs before every command, so whatever a first-area or first-line call wrote into a record is
// gone when the next-record command passes it in. The label request of number 12 likewise gets
// this preset area, not the last one walked.
void preset_records() {
  memset(g.area, 0, sizeof g.area);
  utl_put_le32(g.area, AREA_TYPE);
  memcpy(g.area + 4, &AREA_BOX, sizeof AREA_BOX);
  memset(g.line, 0, sizeof g.line);
  // Seven 32-bit values fill the first 28 of the 76 bytes; the rest stay zero from the memset.
  const int32_t line[] = {static_cast<int32_t>(LINE_TYPE), 5, 233, 7106, AREA_BOX.north, AREA_BOX.west, 10};
  memcpy(g.line, line, sizeof line);
}

uint8_t new_hndl() { return static_cast<uint8_t>(MDB_intf_MDB_get_hndl()); }

// The first run only takes a handle and keeps it. A further run takes a second handle, opens the
// database on that one, closes on the kept one and releases the second, so g.hndl is still held
// afterwards and a third run repeats the second path.
void open_twice(tst_mdb_page_data* d) {
  if (g.hndl == MDB_INTF_NO_HNDL) {
    g.hndl = new_hndl();
    LINE(d, 1, "Handle %d is open \n", g.hndl);
    return;
  }
  const uint8_t second = new_hndl();
  LINE(d, 0, "Handle %d is open \n", second);
  LINE(d, 1, "MDB_intf_MDB_open returned with code %d \n", static_cast<int>(MDB_intf_MDB_open(second, DB_NAME, nullptr, 0)));
  LINE(d, 2, "MDB_intf_MDB_close returned with code %d \n", static_cast<int>(MDB_intf_MDB_close(g.hndl)));
  MDB_intf_MDB_free_hndl(second);
}

// One body serves both walks. The conditional picks a function pointer, so the area and line calls
// must keep the same signature. A null buffer is tried with the true point count and a real buffer
// with count 0, so that one argument is wrong at a time.
void bad_walks(tst_mdb_page_data* d, bool areas) {
  auto first = areas ? MDB_intf_MDB_get_1st_area : MDB_intf_MDB_get_1st_line;
  auto next = areas ? MDB_intf_MDB_get_nxt_area : MDB_intf_MDB_get_nxt_line;
  uint8_t* rec = areas ? g.area : g.line;
  const uint16_t max = static_cast<uint16_t>(areas ? uint32_t{AREA_PTS_MAX} : uint32_t{LINE_PTS_MAX});
  const char* kind = areas ? "area" : "line";
  LINE(d, 0, "MDB_intf_MDB_get_1st_%s with NULL buffer returned with code %d \n", kind, static_cast<int>(first(g.hndl, nullptr, max)));
  LINE(d, 1, "MDB_intf_MDB_get_nxt_%s with NULL buffer returned with code %d \n", kind, static_cast<int>(next(g.hndl, nullptr, max)));
  LINE(d, 2, "MDB_intf_MDB_get_1st_%s with buffer size 0 returned with code %d \n", kind, static_cast<int>(first(g.hndl, rec, 0)));
  LINE(d, 3, "MDB_intf_MDB_get_nxt_%s with buffer size 0 returned with code %d \n", kind, static_cast<int>(next(g.hndl, rec, 0)));
}

// TYPES has 15 entries. The null cases pass that true count; the size cases claim 115, so the
// client has to refuse the count before it reads the array to that length.
void bad_fltrs(tst_mdb_page_data* d) {
  LINE(d, 0, "MDB_intf_MDB_set_area_fltr with NULL features returned with code %d \n",
       static_cast<int>(MDB_intf_MDB_set_area_fltr(g.hndl, nullptr, TYPE_CNT, nullptr)));
  LINE(d, 1, "MDB_intf_MDB_set_line_fltr with NULL features returned with code %d \n",
       static_cast<int>(MDB_intf_MDB_set_line_fltr(g.hndl, nullptr, TYPE_CNT, nullptr)));
  LINE(d, 2, "MDB_intf_MDB_set_area_fltr with invalid array size returned with code %d \n",
       static_cast<int>(MDB_intf_MDB_set_area_fltr(g.hndl, TYPES, BAD_ARRAY, nullptr)));
  LINE(d, 3, "MDB_intf_MDB_set_line_fltr with invalid array size returned with code %d \n",
       static_cast<int>(MDB_intf_MDB_set_line_fltr(g.hndl, TYPES, BAD_ARRAY, nullptr)));
}

void sub_type_fltrs(tst_mdb_page_data* d) {
  uint32_t masks[TYPE_CNT];
  // Gives each type a single mask bit: entry 0 gets 1 and entry 14 gets 0x4000. The remainder
  // keeps the shift below 32 if the table grows.
  for (uint32_t i = 0; i < TYPE_CNT; ++i) masks[i] = 1u << (i % 32);
  LINE(d, 0, "MDB_intf_MDB_set_area_fltr with sub_types returned with code %d \n",
       static_cast<int>(MDB_intf_MDB_set_area_fltr(g.hndl, TYPES, TYPE_CNT, masks)));
  LINE(d, 1, "MDB_intf_MDB_set_line_fltr with sub_types returned with code %d \n",
       static_cast<int>(MDB_intf_MDB_set_line_fltr(g.hndl, TYPES, TYPE_CNT, masks)));
}

// The service killed under the connection: the close that follows finds no service. The page
// still stops what comes back of it when it closes.
void kill_service(tst_mdb_page_data* d) {
  LINE(d, 0, "Invalid hndl passed to open, returned %d", static_cast<int>(MDB_intf_MDB_open(MDB_INTF_NO_HNDL, DB_NAME, nullptr, 0)));
  // The second argument is 1 here and 0 in stop_service. g.proc is kept, so closing the page still
  // has a process to kill.
  if (g.proc != PROC_NONE) tsk_usr_kill_process(g.proc, 1, 0, nullptr);
  // The handle is forgotten without a release, so the close below is called with MDB_INTF_NO_HNDL
  // and a later number 0 takes a new one.
  g.hndl = MDB_INTF_NO_HNDL;
  LINE(d, 1, "MDB task killed, trying to close MDB connection returned %d", static_cast<int>(MDB_intf_MDB_close(g.hndl)));
}

void run(tst_mdb_page_data* d, uint32_t n) {
  // Starts empty, so number 12 prints an empty label if the call writes none.
  char label[LABEL_SIZE] = "";
  switch (n) {
    case 0: open_twice(d); break;
    case 1: LINE(d, 1, "MDB_intf_MDB_open returned with code %d \n", static_cast<int>(MDB_intf_MDB_open(g.hndl, DB_NAME, nullptr, 0))); break;
    case 2: LINE(d, 1, "MDB_intf_MDB_close returned with code %d \n", static_cast<int>(MDB_intf_MDB_close(g.hndl))); break;
    case 3:
      MDB_intf_MDB_free_hndl(g.hndl);
      // Forgotten straight after the release, so that stop_service does not release it a second
      // time and number 0 takes a new handle.
      g.hndl = MDB_INTF_NO_HNDL;
      LINE(d, 1, "Handle released \n");
      break;
    case 4:
      LINE(d, 1, "MDB_intf_set_area_fltr returned with code %d \n", static_cast<int>(MDB_intf_MDB_set_area_fltr(g.hndl, TYPES, TYPE_CNT, nullptr)));
      break;
    case 5:
      LINE(d, 1, "MDB_intf_MDB_set_line_fltr returned with code %d \n", static_cast<int>(MDB_intf_MDB_set_line_fltr(g.hndl, TYPES, TYPE_CNT, nullptr)));
      break;
    case 6: LINE(d, 1, "MDB_intf_set_bbox returned with code %d \n", static_cast<int>(MDB_intf_MDB_set_bbox(g.hndl, &AREA_BOX))); break;
    case 7: LINE(d, 1, "MDB_intf resoultion is %d \n", static_cast<int>(MDB_intf_MDB_get_res(g.hndl, RES_BITS))); break;
    case 8: LINE(d, 1, "MDB_intf_MDB_get_1st_area returned with code %d \n", static_cast<int>(MDB_intf_MDB_get_1st_area(g.hndl, g.area, AREA_PTS_MAX))); break;
    case 9: LINE(d, 1, "MDB_intf_MDB_get_nxt_area returned with code %d \n", static_cast<int>(MDB_intf_MDB_get_nxt_area(g.hndl, g.area, AREA_PTS_MAX))); break;
    case 10: LINE(d, 1, "MDB_intf_MDB_get_1st_line returned with code %d \n", static_cast<int>(MDB_intf_MDB_get_1st_line(g.hndl, g.line, LINE_PTS_MAX))); break;
    case 11: LINE(d, 1, "MDB_intf_MDB_get_nxt_line returned with code %d \n", static_cast<int>(MDB_intf_MDB_get_nxt_line(g.hndl, g.line, LINE_PTS_MAX))); break;
    case 12: {
      // The smaller box stays set on the connection after the label request; number 6 puts
      // AREA_BOX back.
      LINE(d, 1, "MDB_intf_set_bbox returned with code %d \n", static_cast<int>(MDB_intf_MDB_set_bbox(g.hndl, &NEW_BOX)));
      const int32_t r = MDB_intf_MDB_get_lbl(g.hndl, g.area, 0, label, sizeof label, 0);
      LINE(d, 2, "Return code %d and the label id is %s \n", static_cast<int>(r), label);
      break;
    }
    case 500: bad_walks(d, true); break;
    case 501: bad_walks(d, false); break;
    case 502: bad_fltrs(d); break;
    case 503: LINE(d, 0, "MDB_intf_MDB_set_bbox with NULL bbox returned with code %d \n", static_cast<int>(MDB_intf_MDB_set_bbox(g.hndl, nullptr))); break;
    case 504:
      LINE(d, 0, "Trying to open with bad hndl returned %d", static_cast<int>(MDB_intf_MDB_open(BAD_HNDL, DB_NAME, nullptr, 0)));
      LINE(d, 1, "NULL DB name in open returned %d", static_cast<int>(MDB_intf_MDB_open(g.hndl, nullptr, nullptr, 0)));
      LINE(d, 2, "Trying to open with bad srt_name returned %d", static_cast<int>(MDB_intf_MDB_open(g.hndl, DB_NAME, "test", 0)));
      break;
    case 505: sub_type_fltrs(d); break;
    case 506: kill_service(d); break;
    default: LINE(d, 1, "Default(%d): Does Nothing \n", static_cast<int>(n)); break;
  }
}

// Repaints the whole page: title on row 0, result lines from row 1, and the number being typed
// below them. If the font is not found, only the cleared ground is shown.
void draw(cdp_ctx* ctx, const tst_mdb_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT_LINE);
  if (!font) return;
  // The largest 32-bit number has ten digits, so twelve characters hold it with its terminator.
  char num[12];
  snprintf(num, sizeof num, "%lu", static_cast<unsigned long>(d->num));
  nav_test_text_line(c, font, d->title, 0);
  for (int32_t i = 0; i < TST_MDB_LINES; ++i) nav_test_text_line(c, font, d->lines[i], i + 1);
  nav_test_text_line(c, font, num, TST_MDB_LINES + 1);
}

// A process index that was never loaded or has been cleaned up counts as absent; any other status
// makes start_service take the process over.
bool service_loaded() {
  const uint32_t st = tsk_usr_proc_status(MDB_PROC);
  return st != PROC_NEVER_LOADED && st != PROC_CLEANED;
}

// The service's start: a loaded one is the page's already, as the kernel's create would answer.
int32_t start_service() {
  if (service_loaded()) {
    g.proc = MDB_PROC;
    return 0;
  }
  uint32_t pair[2] = {PROC_NONE, 0};
  const int32_t r = tsk_usr_create_process(MDB_IMAGE, 0, pair);
  // pair[0] is taken as the process number only when the create did not fail.
  g.proc = r >= 0 ? pair[0] : PROC_NONE;
  return r;
}

// The kept connection released, then the service ended for good.
void stop_service() {
  // The release comes first, while the service is still there to be told.
  if (g.hndl != MDB_INTF_NO_HNDL) MDB_intf_MDB_free_hndl(g.hndl);
  if (g.proc != PROC_NONE) tsk_usr_kill_process(g.proc, 0, 0, nullptr);
  g.proc = PROC_NONE;
  g.hndl = MDB_INTF_NO_HNDL;
}

// The service is started even when the page data could not be allocated; the result line is then
// left out, and the close stops the service all the same.
void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_mdb_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_mdb_page_data), 0));
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  uint8_t rows = 0;
  const cdp_skey_row* skeys = tst_num_skey_rows(&rows);
  cdp_skey_init_page(ctx, skeys, rows, CDP_SKEY_LVL_OWN, 0);
  SYS_set_skey_blt(1);
  const int32_t r = start_service();
  // A handle left from an earlier opening is not used again.
  g.hndl = MDB_INTF_NO_HNDL;
  if (d) {
    memset(d, 0, sizeof *d);
    snprintf(d->title, sizeof d->title, "MDB_main TEST PAGE");
    LINE(d, 0, "TSK_create process for MDB returned %d", static_cast<int>(r));
  }
  g_page = d;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Digits append to the number, DONE runs it and CLEAR drops it; other commands change nothing but
// still count as handled.
void skey_cmd(cdp_ctx* ctx, tst_mdb_page_data* d, uint8_t cmd) {
  if (cmd <= CMD_DIGIT_LAST) {
    // Growth stops once the number reaches 10000, so 9999 may still become 99999 but a sixth digit
    // is ignored.
    if (d->num < NUM_GROW_BELOW) d->num = d->num * 10 + cmd;
    cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  } else if (cmd == CMD_DONE) {
    // DONE with no digit typed runs number 0, which takes or tests a handle.
    cdp_pg_test_mdb_run(d, d->num);
    d->num = 0;
    cdp_main_send_op(ctx, ctx->cur, CDP_OP_DRAW);
  } else if (cmd == CMD_CLEAR) {
    d->num = 0;
    cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

// The entry for running one command, used by the DONE key and callable from outside. Clearing the
// lines first keeps an earlier command's answers from standing beside the new ones.
void cdp_pg_test_mdb_run(tst_mdb_page_data* d, uint32_t n) {
  if (!d) return;
  memset(d->lines, 0, sizeof d->lines);
  preset_records();
  run(d, n);
}

tst_mdb_page_data* cdp_pg_test_mdb_data(void) { return g_page; }

void cdp_pg_test_mdb_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_mdb_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      break;
    case CDP_OP_DRAW:
      // A draw only asks for an update; the painting is done there, once the page's canvas has
      // been selected.
      if (p) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE:
      if (!p || !d || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case TST_OP_SKEY_CMD:
      if (d) skey_cmd(ctx, d, ctx->msg->data[0]);
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      stop_service();
      // Cleared only if it still points at this page's data, so the data of another instance is
      // left alone.
      if (d == g_page) g_page = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
