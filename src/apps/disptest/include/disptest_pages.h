// The test pages of the test-code application and the test modules they run.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_fld_vec.h"
#include "cdp_gauge_engn.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_scale.h"
#include "cdp_gauge_val_box.h"
#include "cdp_main.h"
#include "cdp_utl_gauge.h"
#include "cdp_utl_gauge_cyl.h"
#include "fil_zip.h"
#include "fil_zip_usr.h"
#include "gfx_bm.h"

enum : uint32_t { TST_LINE_SIZE = 100 };

// Types of tsk_test_fault.
enum : int32_t {
  TSK_FAULT_KRNL_AREA = 10,
  TSK_FAULT_OWN_IMAGE = 11,
  TSK_FAULT_UNMAPPED_1 = 12,
  TSK_FAULT_UNMAPPED_2 = 13,
  TSK_FAULT_UNMAPPED_3 = 14,
  TSK_FAULT_NEVER_WAIT = 15,
  TSK_FAULT_SMPHR_WAIT = 16,
  TSK_FAULT_HOLD_BUSY = 17,
};
// Self-tests of TSK_test.
enum : int32_t { TSK_TEST_SHUTDOWN_PREP = 0, TSK_TEST_RESTART_SELF = 7 };

// The TSK TEST page's data: the two result lines, the number being typed and the heading.
struct tst_tsk_page_data {
  char line1[TST_LINE_SIZE];
  char line2[TST_LINE_SIZE];
  uint32_t num;
  char heading[TST_LINE_SIZE];
};

enum : uint32_t { TST_SYS_LINES = 25, TST_SYS_LINE_SIZE = 125, TST_SYS_HEAD_SIZE = 16 };

// The SYS TEST page's data: the chosen series (0 none), its numbered lines (1 to 23) and the
// heading, and whether the next update runs the series.
struct tst_sys_page_data {
  uint32_t series;
  char lines[TST_SYS_LINES][TST_SYS_LINE_SIZE];
  char heading[TST_SYS_HEAD_SIZE];
  uint8_t clear;
};

// The RTL TEST page's data: the test to run now (0 none) and the next test (0: the welcome
// screen not shown yet).
struct tst_rtl_page_data {
  int32_t run;
  int32_t next;
};

enum : uint32_t { TST_TTF_FONT_CNT = 17, TST_TTF_SIZE_CNT = 9 };

// The TTF TEST page's data: the screen (0 text, 1 coverage, 2 invalid font, 3 blit), the card
// font and size indexes and the start angle of the turned texts in degrees.
struct tst_ttf_page_data {
  int32_t screen;
  uint8_t font;
  uint8_t size;
  int32_t angle;
};

enum : uint32_t { TST_MTH_LINE_SIZE = 200 };

// The MTH TEST page's data: the two result lines, the number being typed and the heading.
struct tst_mth_page_data {
  char line1[TST_MTH_LINE_SIZE];
  char line2[TST_MTH_LINE_SIZE];
  uint32_t num;
  char heading[TST_LINE_SIZE];
};

// The CDP CORE TEST page's data: the two result lines, the number being typed, the title, and
// what the last word-wrap stress ran: its layouts and those with a line limit below 1 that did
// not give -1 and an empty text.
struct tst_core_page_data {
  char line1[TST_LINE_SIZE];
  char line2[TST_LINE_SIZE];
  uint32_t num;
  char title[TST_LINE_SIZE];
  uint32_t layouts;
  uint32_t layout_faults;
};

// The page-stack helper's data: the typed number and its title.
struct tst_helper_page_data {
  int32_t num;
  char title[100];
};


enum : uint32_t { TST_G3D_GAUGES = 22, TST_G3D_FLAGS = TST_G3D_GAUGES + 1, TST_G3D_HEAD_SIZE = 32 };

// The 3D GAUGES page's data: the heading, a flag byte per entry of its command list (0 the
// heading, n gauge n), two gauges of each kind (six boxed, the last four of them at the right),
// the value pair {v, v} and the time t in milliseconds that they are bound to, v, and the list
// that runs the gauges drawn by their field handlers.
struct tst_gauge3d_page_data {
  char heading[TST_G3D_HEAD_SIZE];
  uint8_t flags[TST_G3D_FLAGS];
  cdp_gauge_dial dial[2];
  cdp_gauge_lin lin[2];
  cdp_gauge_tri box[6];
  cdp_gauge_val_box vbox[2];
  cdp_gauge_lbl tbox[2];
  cdp_gauge_bar bar[2];
  cdp_gauge_dial_inset inset[2];
  cdp_gauge_multi multi[2];
  cdp_gauge_scl scale[2];
  cdp_gauge_val_src pair;
  uint32_t t;
  float v;
  cdp_engn_list list;
};

enum : uint32_t {
  TST_G2D_RECS = 64,                  // 5 + 1 + 5 + 1 + 51 + 1
  TST_G2D_FLDS = TST_G2D_RECS + 1,    // the heading and one field per record
  TST_G2D_GAUGES = 61,                // the records of the gauge library's own form
  TST_G2D_LIST_BYTES = 1536,
  TST_G2D_HEAD_SIZE = 32,
};

// The 2D GAUGES page's data: the heading, a flag byte and a data-list entry per field, the gauge
// records (five from the first gauge definition of the configuration, five from the second, 51
// from the further ones), the two bar-graph records that point to the shared items and carry
// four limits of the configuration each, the flap record, the shared items, v and the pressure
// p = v / 10 x 3386.38671875 Pa, and the packed field sequence.
struct tst_gauge2d_page_data {
  char heading[TST_G2D_HEAD_SIZE];
  uint8_t flags[TST_G2D_FLDS];
  void* data[TST_G2D_FLDS];
  cdp_utl_gauge_rec gauges[TST_G2D_GAUGES];
  cdp_utl_gauge_cyl_rec cyl[2];
  cdp_utl_gauge_flaps_rec flaps;
  uint8_t shared_groups, shared_bars, shared_valid;
  float shared_word;
  float v, p;
  uint8_t list[TST_G2D_LIST_BYTES];
};

enum : uint32_t {
  TST_2DF_REG = 32,         // the selectable fields
  TST_2DF_DSPL = 58,        // the fields drawn only
  TST_2DF_SLOT = 32,        // bytes of one data item, the largest value record with room
  TST_2DF_ITEMS = 80,
  TST_2DF_LIST_BYTES = 2048,
  TST_2DF_TITLE_SIZE = 32,
  TST_2DF_LIST_ITEM = 128,  // bytes of one row's item record of the list field R31
};

// One data item of the 2D field page: a value or value record of one field type.
union tst_2df_item {
  uint8_t b[TST_2DF_SLOT];
  int16_t h[TST_2DF_SLOT / 2];
  int32_t i[TST_2DF_SLOT / 4];
  float f[TST_2DF_SLOT / 4];
  double d[TST_2DF_SLOT / 8];
};

// An embedded-field record: shown, flag, position, the descriptor and its value.
struct tst_2df_embed {
  uint8_t shown, flag;
  int16_t x, y;
  const void* desc;
  void* value;
};

// A number descriptor that the tests change: type, display code, flags, two bytes, width.
struct tst_2df_desc {
  uint32_t type, code;
  uint16_t flags;
  uint8_t b1, b2;
  int16_t width;
  uint8_t rsvd[2];
  uint32_t pos;  // where the descriptor is drawn when given to its handler on its own
};

// The first 2D data-field page's data: the typed test number, the title, the data items, the
// embedded records and descriptors, the field data arrays and the packed descriptor lists
// (registered, display and decoration), and whether the decoration is drawn at the next update.
struct tst_2df_page_data {
  int32_t num;
  char title[TST_2DF_TITLE_SIZE];
  uint8_t clear;
  tst_2df_item items[TST_2DF_ITEMS];
  tst_2df_embed embed[5];  // R29, D16 to D19
  tst_2df_desc e1, e2, e3;
  float e1_val, e3_val;
  int32_t e2_val;
  alignas(4) uint8_t bare_bmp[8];
  // R31, the list of rows: its row template, the row's six fields, its record and the item
  // record of the cursor row.
  alignas(8) uint8_t r31_tmpl[24];
  alignas(8) uint8_t r31_row[128];
  alignas(8) uint8_t r31_state[32];
  alignas(8) uint8_t r31_item[TST_2DF_LIST_ITEM];
  void* reg_data[TST_2DF_REG];
  void* dspl_data[TST_2DF_DSPL];
  uint32_t reg_cnt, dspl_cnt, deco_cnt;
  alignas(8) uint8_t reg[TST_2DF_LIST_BYTES];
  alignas(8) uint8_t dspl[TST_2DF_LIST_BYTES];
  alignas(8) uint8_t deco[TST_2DF_LIST_BYTES / 2];
  void* deco_data[16];
};

enum : uint32_t {
  TST_2DF2_REG = 9,
  TST_2DF2_DSPL = 32,
  TST_2DF2_GAUGES = 20,     // D7 to D26
  TST_2DF2_LIST_BYTES = 1024,
  TST_2DF2_GRAPH_PTS = 10,
};

// The second 2D data-field page's data: the typed test number, the title, the angle values, the
// gauge records (bands 0 to 10), the scroll-bar and selector values, the embedded integer and
// float range descriptors with their values and records, the list flag, the field data arrays
// and the packed lists.
struct tst_2df2_page_data {
  int32_t num;
  char title[TST_2DF_TITLE_SIZE];
  uint8_t clear;
  uint8_t list_flag;
  float angles[5];
  cdp_utl_gauge_rec gauges[TST_2DF2_GAUGES];
  int16_t scrl[3];
  uint8_t sel[4];
  alignas(8) uint8_t e5[36];  // an integer range descriptor and its position word
  alignas(8) uint8_t e6[36];  // a float range descriptor and its position word
  int32_t e5_val;
  float e6_val;
  tst_2df_embed embed[4];  // R5 to R8
  alignas(8) uint8_t e7[48];          // the list descriptor and its position word
  alignas(8) uint8_t e7_row[24];      // the list's row: an integer field and its position word
  alignas(8) uint8_t e7_state[32];    // the list record
  int32_t e7_item;         // the item record of the cursor row
  alignas(8) uint8_t e4[24];          // the identifier field of test 17 and its position word
  alignas(8) uint8_t e4_rec[24];      // its record
  uint16_t deco_txt[5];
  // D27, the multi-bar graph: its record and the arrays the record names.
  cdp_utl_gauge_cyl_rec graph;
  uint8_t graph_valid[TST_2DF2_GRAPH_PTS];
  uint8_t graph_peak_valid[TST_2DF2_GRAPH_PTS];
  uint8_t graph_sel;
  float graph_init[TST_2DF2_GRAPH_PTS];
  float graph_peak[TST_2DF2_GRAPH_PTS];
  uint16_t pick;  // D30's chosen item
  // Test 0's entry-position check: a group of two number fields and its record.
  alignas(8) uint8_t grp[16];      // the group descriptor and its position word
  alignas(8) uint8_t grp_rows[48]; // its two members and the list end
  alignas(8) uint8_t grp_state[32];
  void* grp_states[2];
  int32_t grp_val;
  void* reg_data[TST_2DF2_REG];
  void* dspl_data[TST_2DF2_DSPL];
  void* deco_data[8];
  uint32_t reg_cnt, dspl_cnt;
  alignas(8) uint8_t reg[TST_2DF2_LIST_BYTES];
  alignas(8) uint8_t dspl[TST_2DF2_LIST_BYTES];
  alignas(8) uint8_t deco[TST_2DF2_LIST_BYTES / 4];
};

enum : uint32_t {
  TST_3D_ITEMS = 25,        // the title, five time fields, three value fields, sixteen gauges
  TST_3D_TICK_FLOATS = 2 * 3 * GDI_ARC_TICK_MAX,
  TST_3D_TEX_FLOATS = 2 * 2 * GDI_ARC_TICK_MAX,
  TST_3D_TITLE_SIZE = 32,
  TST_3D_REG = 5,           // the registered fields R0 to R4
  TST_3D_REG_BYTES = 96,    // their packed list with its end
};

// The 3D TEST page's data: the flag bytes of the main list's items, the test value V with its
// peak P and the second value S (and the value source that hands V to the boxed gauges), the
// shape variables that the knobs and the joystick move, the tick ring, the time and value
// fields, the title labels, the limited readout and the sixteen gauges, with the list that runs
// the gauges and time fields through their field handlers; the registered fields that take the
// cursor and the knob (R0 a selector, R1 and R2 value bars, R3 and R4 signed numbers), their
// packed list and their states.
struct tst_3d_page_data {
  uint8_t flags[TST_3D_ITEMS];
  char title[TST_3D_TITLE_SIZE];
  float v, peak, second, rdout_val;
  cdp_gauge_val_src vsrc;
  float min, max, radius, thick, weight, cx, cy;
  int32_t tick_cnt;
  float tick_v[TST_3D_TICK_FLOATS];
  float tick_t[TST_3D_TEX_FLOATS];
  cdp_time_fld times[5];
  cdp_fld_val_state nums[3];
  gdi_label_rec labels[3];
  cdp_gauge_rdout_rec lim;
  cdp_gauge_dial arc;
  cdp_gauge_dial_inset xarc;
  cdp_gauge_lin bars[8];
  cdp_gauge_bar vbars[2];
  cdp_gauge_tri digs[2];
  cdp_gauge_multi graph;
  cdp_gauge_scl xgraph;
  cdp_engn_list list;
  uint8_t reg[TST_3D_REG_BYTES];
  void* reg_data[TST_3D_REG];
  cdp_fld_selector_state r0;
  cdp_fld_val_bar_state r1, r2;
  cdp_fld_side_num_state r3, r4;
};

enum : uint32_t { TST_ADB_STATUS_SIZE = 300, TST_ADB_DETAIL_SIZE = 201, TST_ADB_TITLE_SIZE = 20 };

// The ADB TEST page's data: the last test's result line, the values its cases reported, the
// number being typed and the title.
struct tst_adb_page_data {
  char status[TST_ADB_STATUS_SIZE];
  char detail[TST_ADB_DETAIL_SIZE];
  uint32_t num;
  char title[TST_ADB_TITLE_SIZE];
};

// The PRX TEST page's data: the route it asks for and its state (0 the start screen, 1 the test
// on every update).
struct tst_prx_page_data {
  uint8_t route;
  uint32_t state;
};

enum : uint32_t { TST_PRX_LINES = 5 };
// The lines of one run of the PRX test (empty where the run stopped).
struct tst_prx_lines {
  char l[TST_PRX_LINES][TST_LINE_SIZE];
};

// The M3D TEST page's data: its state, 0 to 3.
struct tst_m3d_page_data {
  uint32_t state;
};

enum : int32_t { TST_MDB_LINES = 4 };
// The MDB MAIN TEST page's data: four result lines, the number being typed and the title.
struct tst_mdb_page_data {
  char lines[TST_MDB_LINES][TST_LINE_SIZE];
  uint32_t num;
  char title[TST_LINE_SIZE];
};

// The LOG TEST page's data: the result line, the number being typed, the title and the kernel's
// clock in seconds at the last update.
struct tst_log_page_data {
  char status[TST_ADB_STATUS_SIZE];
  uint32_t num;
  char title[TST_LINE_SIZE];
  uint32_t secs;
};

// The PVT TEST page's data: the step to run at the next update (0 none) and the next step.
struct tst_pvt_page_data {
  int32_t cur;
  int32_t next;
};

// The NAV TEST page's data: the test on show (0 the title page to 64).
struct tst_nav_page_data {
  uint8_t test;
};

enum : uint32_t { TST_TDB_LINES = 12 };
// The lines of one run of the TDB test: the title, the configuration line, then the lines below.
struct tst_tdb_lines {
  char l[TST_TDB_LINES][TST_LINE_SIZE];
};

enum : uint32_t { TST_PICT_AREA = 0x300000, TST_PICT_NAME = 168 };
// The PICTURE VIEWER page's data: the archive and its open result (0 open), its entry count, the
// entry shown and its open handle (0 none), the entry-open buffers, the interval and the time of
// the last change, the pause and show-now flags and the message line.
struct tst_pict_page_data {
  fil_zip_arch arch;
  int32_t arch_res;
  int32_t cnt;
  int32_t idx;
  int32_t ent_h;
  char name[TST_PICT_NAME];
  uint8_t io[FIL_ZIP_USR_IO_SIZE];
  uint8_t work[FIL_ZIP_USR_WORK_SIZE];
  uint32_t interval_ms;
  uint32_t last_ms;
  uint8_t paused;
  uint8_t show_now;
  char msg[2 * TST_LINE_SIZE];
};

enum : uint32_t { TST_FNT_SAMPLES = 4 };
// The FNT TEST page's data: the font group shown, the colours, the sample lines, the range line,
// the result line, the number being typed and the title.
struct tst_fnt_page_data {
  uint32_t group;
  uint8_t text_clr;
  uint8_t back_clr;
  char samples[TST_FNT_SAMPLES][TST_LINE_SIZE];
  char range[TST_LINE_SIZE];
  char result[TST_LINE_SIZE];
  uint32_t num;
  char title[TST_LINE_SIZE];
};

struct cdp_syn_rec;

// The SYNOPTICS page's data: the symbol's first record, the page-list records that the page
// modifies, the condition results and the hide flag of the conditional records.
struct tst_syn_page_data {
  cdp_syn_rec* symbol;
  cdp_syn_rec *prim, *arc, *heading, *texture, *rotation, *color, *rect;
  uint8_t results[36];
  uint8_t hide;
};

extern "C" {
void cdp_pg_test_syn_hndlr(cdp_ctx* ctx);
// The page's condition callback: 31 the display's focus, 33 while the hide flag is clear.
uint8_t cdp_pg_test_syn_cond(cdp_ctx* ctx, uint16_t row);

void cdp_pg_test_sys_hndlr(cdp_ctx* ctx);
// Runs the page's chosen series and writes its lines.
void cdp_pg_test_sys_run(tst_sys_page_data* d);
// The SYS TEST page's data while it is open, null otherwise.
tst_sys_page_data* cdp_pg_test_sys_data(void);

struct cdp_skey_row;
// The number-entry softkeys: "0" to "9" (commands 0 to 9), "DONE" (10) and "CLEAR" (11).
const cdp_skey_row* tst_num_skey_rows(uint8_t* count);

// The number typed on the digit softkeys: a digit grows it (while below 10000), CLEAR empties it;
// DONE empties it too and gives true, the number taken in *taken.
enum : uint8_t { TST_NUM_CMD_DIGIT_LAST = 9, TST_NUM_CMD_DONE = 10, TST_NUM_CMD_CLEAR = 11 };
bool tst_num_step(uint32_t* num, uint8_t cmd, uint32_t* taken);

// A test page of its own record with the number-entry softkeys: what the page adds to the frame.
struct tst_num_page_def {
  uint32_t size;                                  // the page record
  void** current;                                 // the open page's record, null while none (may be null)
  void (*init)(cdp_ctx* ctx, void* d, const void* arg);            // at open, the record zeroed (may be null)
  void (*draw)(cdp_ctx* ctx, void* d);                            // the page on the selected canvas
  void (*skey)(cdp_ctx* ctx, void* d, uint8_t cmd, const void* arg);   // a softkey command, handled
  void (*closed)(void* d);                                        // at close (may be null)
  const void* arg;                                                // the page's own, for init and skey
};
// The frame: OPEN takes the record, the screen window, no field, the number-entry softkeys and
// their backlight, and posts a draw; DRAW asks for an update, UPDATE draws, a softkey command
// goes to the page, CLOSE puts the backlight out.
void tst_num_page_frame(cdp_ctx* ctx, const tst_num_page_def& def);

// A test page that draws on its page tick and takes the bezel's keys: what the page adds to the frame.
struct tst_tick_page_def {
  uint32_t size;                                // the page record, for the frame's own open
  uint16_t first_op;                            // what the frame's open posts first (DRAW or UPDATE)
  void** current;                               // the open page's record, null while none (may be null)
  void (*init_call)(void);                      // the application's start-up call (may be null)
  void (*open)(cdp_ctx* ctx, cdp_page_inst* p);   // the page's own open (null: the frame's)
  void (*key)(cdp_ctx* ctx, void* d);           // a bezel key (may be null)
  void (*draw)(cdp_ctx* ctx, void* d);          // the page on the selected canvas, each update
  void (*closed)(void* d);                      // at close (may be null)
};
// The frame: the frame's open takes the record zeroed, no field, the screen window and a 50 ms
// tick; DRAW asks for the update at once, UPDATE draws, a key goes to the page, CLOSE forgets
// the open record.
void tst_tick_page_frame(cdp_ctx* ctx, const tst_tick_page_def& def);

typedef void (*tst_num_run_fn)(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n);
// The number-entry test page (TSK TEST, CPU TEST): digits, DONE and CLEAR, two result lines;
// DONE clears the lines, posts a draw and runs the typed number.
void tst_num_page_hndlr(cdp_ctx* ctx, const char* heading, tst_num_run_fn run);
void cdp_pg_test_tsk_hndlr(cdp_ctx* ctx);
void cdp_pg_test_cpu_hndlr(cdp_ctx* ctx);
// Runs test n of the CPU TEST page; its result goes to the first line.
void cdp_pg_test_cpu_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n);
void cdp_pg_test_rtl_hndlr(cdp_ctx* ctx);
void rtl_test_pg_hndlr(cdp_ctx* ctx);   // the same page
void cdp_pg_test_mth_hndlr(cdp_ctx* ctx);
// Runs MTH test n; its results go to the two lines.
void cdp_pg_test_mth_run(cdp_ctx* ctx, tst_mth_page_data* d, uint32_t n);
// The scans of count float patterns from first (every pattern) and of count sampled double
// patterns from step first: true at the first pattern whose finite check disagrees with its
// exponent bits, which goes to bad.
bool cdp_pg_test_mth_scan_s(uint32_t first, uint64_t count, uint32_t* bad);
bool cdp_pg_test_mth_scan_d(uint64_t first, uint64_t count, uint64_t* bad);
void cdp_pg_test_ttf_hndlr(cdp_ctx* ctx);
void cdp_pg_test_gauge_3d_hndlr(cdp_ctx* ctx);
void cdp_pg_test_gauge_2d_hndlr(cdp_ctx* ctx);
void cdp_pg_test_3d_hndlr(cdp_ctx* ctx);
// The item texts of the 3D TEST page's selector: "FIRST", "SECOND", "THIRD" and "FOURTH" for items
// 0 to 3, an empty text for any other.
void cdp_pg_test_3d_item_txt(cdp_ctx* ctx, int32_t index, char* out);
// The first 2D data-field test page "CDP 2D FLDS TEST" and the item texts of its spinner
// fields: "ITEM n" into buf (size bytes), true.
void cdp_pg_test_cdp_2d_flds_hndlr(cdp_ctx* ctx);
bool cdp_pg_test_item_txt(uint16_t item, char* buf, uint32_t size);
// The second 2D data-field test page "CDP 2D FLDS 2".
void cdp_pg_test_cdp_2d_flds_2_hndlr(cdp_ctx* ctx);
// The item initialiser of the second page's list: item index's number (index + 1) into its
// record; the page's list flag, so the list has items only while the flag is set.
uint8_t cdp_pg_test_list2_init(cdp_ctx* ctx, void* item, int32_t index);
// The item initialiser of the first 2D data-field page's list R31: fills one row's item record
// and answers 1 (an item).
uint8_t cdp_pg_test_list_init(cdp_ctx* ctx, void* item, int32_t index);
// The 32-byte gauge definitions that the 2D GAUGES page takes in their stored order: items 6016
// to 6043, then 6190 to 6192; the item of definition n, 0 past the last.
uint32_t cdp_pg_test_gauge_2d_def_tag(uint32_t n);
// The time the 3D GAUGES page shows for v: the whole part of v (toward zero) times 1000 when v is
// above 0, held to the 32-bit range; 0 otherwise.
uint32_t cdp_pg_test_gauge_3d_time(float v);

void cdp_pg_test_adb_hndlr(cdp_ctx* ctx);
void cdp_pg_test_dbm_hndlr(cdp_ctx* ctx);
// Runs DBM test n; its results go to the two lines, a symbol to the page's bitmap.
void cdp_pg_test_dbm_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n);
// The bitmap id the DBM TEST page shows (0xFFFF none).
uint16_t cdp_pg_test_dbm_smbl(void);
void cdp_pg_test_udb_hndlr(cdp_ctx* ctx);
void cdp_pg_test_prx_hndlr(cdp_ctx* ctx);
void cdp_pg_test_log_hndlr(cdp_ctx* ctx);
// Runs LOG test n (the result line cleared first); a long fill is only started.
void cdp_pg_test_log_run(tst_log_page_data* d, uint32_t n);
// The page's periodic step: the seconds, the packet reads and a batch of a fill in progress.
void cdp_pg_test_log_step(tst_log_page_data* d);
// Whether a fill is in progress.
bool cdp_pg_test_log_filling(void);
tst_log_page_data* cdp_pg_test_log_data(void);
void cdp_pg_test_pvt_hndlr(cdp_ctx* ctx);
void pvt_test_pg_hndlr(cdp_ctx* ctx);   // the same page
void cdp_pg_test_nav_hndlr(cdp_ctx* ctx);
void nav_test_pg_hndlr(cdp_ctx* ctx);   // the same page
// The BRV TEST page, and its verification pool: false when the pool cannot be made.
void cdp_pg_test_brv_hndlr(cdp_ctx* ctx);
void brv_test_pg_hndlr(cdp_ctx* ctx);   // the same page
bool brv_pool_init(void);
// The TDB TEST page, whose data is a state word as the PRX TEST page's.
void cdp_pg_test_tdb_hndlr(cdp_ctx* ctx);
// One run of the test of the TDB TEST page's state 1.
void cdp_pg_test_tdb_run(tst_tdb_lines* out);
void cdp_pg_test_txt_hndlr(cdp_ctx* ctx);
// Runs TXT test n: the text of the low 16 bits of n.
void cdp_pg_test_txt_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n);
void cdp_pg_test_fnt_hndlr(cdp_ctx* ctx);
tst_fnt_page_data* cdp_pg_test_fnt_data(void);
void cdp_pg_test_bmp_hndlr(cdp_ctx* ctx);
// Runs BMP test n; its result goes to the first line.
void cdp_pg_test_bmp_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n);
// Whether the page shows the library's bitmaps (test 0 ran last).
bool cdp_pg_test_bmp_shows_bms(void);
// Converts one BMP file (in, read from its start) into out: the pixels' colours alone as its
// palette at the smallest depth of 1, 4 or 8 bits that holds them. 0; ERR_IO (-16) not a "BM"
// file with a 40-byte information header, or a failed read; ERR_INVAL (-15) more than 256
// palette entries or colours, or pixels beyond the work area; the writer's error.
int32_t bmp_test_convert(int32_t out, int32_t in, tst_tsk_page_data* page);
void cdp_pg_test_pict_viewer_hndlr(cdp_ctx* ctx);
// Reads the open file or zip entry h as a picture of the viewer into out: 32-bit pixels
// {blue, green, red, 0xFF} of at most the screen's size, the top left part of a larger picture.
// 0; ERR_IO not a "BM" file with a 40-byte information header, or a cut file; ERR_INVAL more
// than 256 palette entries, a depth the decoder does not read or pixels beyond the picture area;
// ERR_INTEGRITY an entry whose data fail their check. Nothing is kept on a refusal.
int32_t cdp_pg_test_pict_read(int32_t h, GFX_bm* out);
tst_pict_page_data* cdp_pg_test_pict_data(void);
void cdp_pg_test_m3d_hndlr(cdp_ctx* ctx);
// The M3D TEST page's data while it is open, null otherwise.
tst_m3d_page_data* cdp_pg_test_m3d_data(void);
void cdp_pg_test_mdb_hndlr(cdp_ctx* ctx);
// Runs MDB test n (the lines cleared and the query records preset first).
void cdp_pg_test_mdb_run(tst_mdb_page_data* d, uint32_t n);
tst_mdb_page_data* cdp_pg_test_mdb_data(void);
// The PRX TEST page's data while it is open, null otherwise.
tst_prx_page_data* cdp_pg_test_prx_data(void);
// One run of the test of the PRX TEST page's state 1.
void cdp_pg_test_prx_run(tst_prx_lines* out);
// Runs UDB test n; its result goes to the first line.
void cdp_pg_test_udb_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n);
// Runs ADB test n: its result goes to the status line, the values of its cases to the detail.
void cdp_pg_test_adb_run(tst_adb_page_data* d, uint32_t n);
// The ADB TEST page's data while it is open, null otherwise.
tst_adb_page_data* cdp_pg_test_adb_data(void);
// The page-stack helper: a small page whose numbered tests open another instance of itself or
// move to the display core and second data-field test pages.
void cdp_pg_test_cdp_helper_1_hndlr(cdp_ctx* ctx);
void cdp_pg_test_cdp_core_hndlr(cdp_ctx* ctx);
// Starts the TrueType layer and checks that the first card font opens.
void cdp_pg_test_ttf_init(void);
// Degrees in the layer's units of 1/65536 of a turn (45 degrees is 8191).
int16_t cdp_pg_test_ttf_angle(int32_t degrees);
// Whether the first card font opened at the last start.
uint8_t cdp_pg_test_ttf_init_ok(void);
// The card font file of a font index, null past the last.
const char* cdp_pg_test_ttf_font_file(uint32_t font);
// Runs run-time-library test n (1 to 8) with the divisor given and draws its lines on the canvas.
void rtl_test_run(cdp_ctx* ctx, int32_t test, int32_t divisor);
// One test on a canvas with a font: test 1 reports a zero divisor instead of dividing.
void rtl_test_step(GFX_ctx* c, const uint8_t* font, int32_t test, int32_t divisor);
// Runs test n of the TSK TEST page (the lines cleared); its result goes to the first line.
void cdp_pg_test_tsk_run(cdp_ctx* ctx, tst_tsk_page_data* d, uint32_t n);
// The TSK TEST page's data while it is open, null otherwise.
tst_tsk_page_data* cdp_pg_test_tsk_data(void);

// Sends the map task control item 0 to 4 or 6 with the value: 0 done, 1 refused or not sent.
uint32_t cdp_mpm_ctrl_item(uint32_t item, void* value);

int32_t tsk_test_fault(int32_t type);
}
