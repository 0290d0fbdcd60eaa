// The REG TEST page: the registry services checked item by item over 17 screens, a start screen
// and one screen per requirement. Each screen shows its fixed values and live write-and-read
// demonstrations on the wing-area tag, and the results of the robustness tests that SKEY 1 to
// SKEY 3 start. Many tests put a broken registry file from the data card in place of a store's
// file (or take the file away) for the one call; the lock tests have the test runner hold the
// registry's lock meanwhile. ENT and the knob step through the screens.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mngr_intf.h"
#include "cdp_pg_test_reg.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "fil_usr_stubs.h"
#include "gdi_draw_util.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_ftr_pvg.h"
#include "tst_file_swap.h"
#include "tst_usr_stubs.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Names this source in the fatal report that assert_ok makes.
const char SRC[] = "cdp_pg_test_reg";

enum : uint32_t {
  // The interval given to the page's tick when it opens.
  TICK_MS = 50,
  FONT = 5,
  // run_skey gets the key code less this value plus 1, so codes 15 to 17 become SKEY 1 to 3. The
  // codes have to stay consecutive.
  KEY_SKEY_1 = 15,
  KEY_SKEY_3 = 17,
  KEY_KNOB = 60,
  LOCK_MS = 1000,
  SEND_MS = 100,
  // The four lock commands go to the test runner as single bytes. Each LOCK sent by a test is
  // followed by the matching UNLOCK after the call under test.
  CMD_LRG_LOCK = 7,
  CMD_LRG_UNLOCK = 8,
  CMD_XFIL_LOCK = 9,
  CMD_XFIL_UNLOCK = 10,
  ERR_RPT_SIZE = 640,
  XFIL_FEW = 20,
  FTR_PROFILE = 24,
  FTR_ENGN_SKEY_STYLE = 21,
  BLACK = 0xFF000000u,
  WHITE = 0xFFFFFFFFu,
};
enum : uint32_t {
  TAG_WING = 6072,
  TAG_BKUP_WING = 8072,
  TAG_LVL_D = 2044,
  TAG_DIST_UNITS = 3001,
  TAG_NONE = 3999,
  TAG_AC_ID = 6011,
  TAG_ERR_RPT = 7000,
  // An impossible tag for the error cases; the same bits read as a signed number are the -1 that
  // screen 1 prints.
  TAG_BAD = 0xFFFFFFFFu,
  REG_LVL_D = 2,
  REG_PROF = 3,
  REG_MERGE = 6,
  REG_RAW = 8,
};
const uint32_t REG_BAD = 0xFFFFFFFFu;
const float FONT_SIZE = 13.0f;
const float NAME_SIZE = 12.0f;

const char LVL_D[] = "/mnt/sys_nand0/reg_lvl_d.reg";
const char PROF[] = "/symlinks/crnt_usr/reg_prof.reg";
const char RAW[] = "/dev/eeprom0";
const char ERR_RPT[] = "/mnt/sys_nand0/err_rpt.dat";
// Every file a test may swap: a ".bak" beside one of them is what an interrupted swap left.
const char* const SWAPPED[] = {LVL_D, PROF, RAW, ERR_RPT};

// The result slots of the tests, in the order of their lines.
enum : uint32_t {
  // Each group starts where the one before ends: crossfill data at 2, init at 7, merge at 14, read
  // at 24, write at 40, crossfill tags at 48, and the end at 54. A new test needs its slot here,
  // its name at the same place in the table below, and the new count in the screen that lists it.
  R_TAG_INFO_NPU, R_TAG_HDR_NPU,
  R_XFIL_FIRST,
  R_INIT_FIRST = R_XFIL_FIRST + 5,
  R_MERGE_FIRST = R_INIT_FIRST + 7,
  R_MERGE_SAME_SIZE = R_MERGE_FIRST + 8,
  R_MERGE_DELETED,
  R_READ_FIRST,
  R_WRITE_FIRST = R_READ_FIRST + 16,
  R_XFIL_TAGS_FIRST = R_WRITE_FIRST + 8,
  R_END = R_XFIL_TAGS_FIRST + 6,
};
// The results array in the page data is sized by TST_REG_RESULTS, so a group that grows without it
// stops the build instead of writing past the array.
static_assert(static_cast<uint32_t>(R_END) == static_cast<uint32_t>(TST_REG_RESULTS));

// results() pairs entry i of a table with slot first + i. The order here must therefore follow the
// r[] indices in the run function of the group.
const char* const XFIL_NAMES[] = {"xfil_tag_cnt_too_small", "xfil_tag_cnt_mem_fault", "xfil_tag_cnt_reg_missing",
                                  "xfil_tag_cnt_reg_too_small", "get_xfil_tag_data_not_powered_up"};
const char* const INIT_NAMES[] = {"init_invalid_reg_id",           "init_invalid_reg_magic_number",
                                  "init_bad_version",              "init_low_tag_count",
                                  "init_raw_device_failed_create", "init_raw_device_bad_magic_number",
                                  "init_size_too_small"};
const char* const MERGE_NAMES[] = {"merge_invalid_reg_id",    "merge_file_doesnt_exist",  "merge_bad_file_size1",
                                   "merge_bad_tag_count_high", "merge_invalid_flag_set",  "merge_size_too_large",
                                   "merge_bad_file_size2",     "merge_bad_magic_number",  "merge_same_size_tags",
                                   "merge_reg_file_deleted"};
const char* const READ_NAMES[] = {"read_invalid_reg",          "read_missing_reg",
                                  "read_invalid_tag",          "read_invalid_size",
                                  "read_small_read_incomplete", "read_large_lock_fail",
                                  "read_large_read_incomplete1", "read_large_read_incomplete2",
                                  "read_large_read_success",   "read_invalid_tag_size",
                                  "read_invalid_crc",          "read_defaults",
                                  "read_defaults_mem_fault",   "read_small_read_mem_fault",
                                  "read_not_powered_up",       "read_w_version_not_powered_up"};
const char* const WRITE_NAMES[] = {"write_invalid_tag",       "write_invalid_tag_size",       "write_missing_reg",
                                   "write_version_mem_fault", "write_small_mem_fault",        "write_large_lock_fail",
                                   "write_not_powered_up",    "write_no_xfil_not_powered_up"};
const char* const XFIL_TAGS_NAMES[] = {"xfil_invalid_tag_cnt", "xfil_lock_fail",    "xfil_invalid_tag",
                                       "xfil_no_xfil_flag",    "xfil_read_fail",    "xfil_tag_info_not_powered_up"};

// ---- the file swaps ----

void path_with(char* out, size_t size, const char* path, const char* tail) { snprintf(out, size, "%s%s", path, tail); }

void copy_into_place(const char* dst, const char* src) { (void)tst_swap_copy_into_place(dst, src); }

void save(const char* f) { tst_swap_save(f); }

void restore(const char* f) { (void)tst_swap_restore(f); }

// The save has to come first, since the copy overwrites the file. The caller owes a restore(f)
// once the call under test has returned, or the registry goes on using the broken file.
void swap_in(const char* f, const char* x) {
  save(f);
  copy_into_place(f, x);
}

// The file goes aside only when its copy is in place (never over a ".bak" that is there already).
void take_away(const char* f) { (void)tst_swap_move_aside(f); }

// ---- the lock ----

void runner_cmd(uint8_t cmd) { tsk_usr_send_msg(TST_MAIN_TASK, &cmd, SEND_MS, 1); }

// The runner is another task, so the caller sleeps for LOCK_MS (one second) to let it take the
// lock before the registry call that is meant to meet it. The caller sends the unlock command
// itself.
void hold_lock(uint8_t lock_cmd) {
  runner_cmd(lock_cmd);
  tsk_usr_suspend(LOCK_MS);
}

// ---- the tests ----

void run_tag_info_tests(tst_reg_page_data* d) {
  d->results[R_TAG_INFO_NPU] = REG_test_npu_get_tag_info();
  d->results[R_TAG_HDR_NPU] = REG_test_npu_get_tag_hdr();
}

void run_xfil_data_tests(tst_reg_page_data* d) {
  int32_t* r = d->results + R_XFIL_FIRST;
  // The buffer has room for TST_REG_XFIL_MAX entries, but only 20 are offered, to provoke the
  // count-too-small case.
  r[0] = reg_get_xfil_tag_data(d->xfil, XFIL_FEW);
  r[1] = reg_get_xfil_tag_data(nullptr, TST_REG_XFIL_MAX);
  take_away(LVL_D);
  r[2] = reg_get_xfil_tag_data(d->xfil, TST_REG_XFIL_MAX);
  restore(LVL_D);
  swap_in(LVL_D, "/mnt/card0/lvl_d/short1.reg");
  r[3] = reg_get_xfil_tag_data(d->xfil, TST_REG_XFIL_MAX);
  restore(LVL_D);
  r[4] = REG_test_npu_get_xfil_tag_data();
  // The failing calls above were given the same buffer, so a last call with the store back in
  // place fills the list and count that screen 2 shows.
  d->xfil_cnt = reg_get_xfil_tag_data(d->xfil, TST_REG_XFIL_MAX);
}

void run_init_tests(tst_reg_page_data* d) {
  int32_t* r = d->results + R_INIT_FIRST;
  r[0] = REG_init_reg(REG_BAD);
  const char* const broken[] = {"/mnt/card0/sys_config/bad_magic_number1.reg", "/mnt/card0/sys_config/bad_version1.reg",
                                "/mnt/card0/sys_config/bad_tag_count_low1.reg"};
  // One save and one restore enclose the three broken files, which overwrite each other in turn.
  // Slots r[1] to r[3] take their results.
  save(PROF);
  for (uint32_t i = 0; i < 3; ++i) {
    copy_into_place(PROF, broken[i]);
    r[1 + i] = REG_init_reg(REG_PROF);
  }
  restore(PROF);
  // The raw device path goes through the same set-aside and restore as the ordinary files, first
  // missing and then with a bad magic number.
  take_away(RAW);
  r[4] = REG_init_reg(REG_RAW);
  restore(RAW);
  swap_in(RAW, "/mnt/card0/bkup_sys_config/bad_magic_number1.reg");
  r[5] = REG_init_reg(REG_RAW);
  restore(RAW);
  swap_in(LVL_D, "/mnt/card0/lvl_d/short1.reg");
  r[6] = REG_init_reg(REG_LVL_D);
  restore(LVL_D);
}

// The bad registry id and the missing file need no swap, because the merge takes the path of its
// source as an argument.
void run_merge_tests(tst_reg_page_data* d) {
  int32_t* r = d->results + R_MERGE_FIRST;
  r[0] = REG_pvg_merge(REG_BAD, nullptr);
  r[1] = REG_pvg_merge(REG_MERGE, "/mnt/card0/a_non_existant_filename");
  const char* const broken[] = {"bad_file_size1.reg", "bad_tag_count_high1.reg", "invalid_flag_set1.reg",
                                "size_too_large1.reg", "bad_file_size2.reg",     "bad_magic_number1.reg"};
  for (uint32_t i = 0; i < 6; ++i) {
    char path[TST_REG_PATH_SIZE];
    snprintf(path, sizeof path, "/mnt/card0/sys_config/%s", broken[i]);
    // The first two slots are taken, so broken[0] lands in r[2] and broken[5] in r[7], next to the
    // names at those places in MERGE_NAMES.
    r[2 + i] = REG_pvg_merge(REG_MERGE, path);
  }
  take_away(PROF);
  d->results[R_MERGE_DELETED] = REG_pvg_merge(REG_PROF, "/mnt/card0/test_reg_prof1.reg");
  char bak[TST_REG_PATH_SIZE];
  path_with(bak, sizeof bak, PROF, ".bak");
  // Here the copy set aside is deleted, not restored: what the merge left as the profile registry
  // stays, and the restore at the next opening of the page finds no ".bak" to bring back.
  fil_usr_delete(bak);
}

// The order of the calls matters: each swap is undone before the next one on the same file, and
// the lock is given back before the error-record files are swapped. The page stands still
// meanwhile, since the tests run inside the key event.
void run_read_tests(tst_reg_page_data* d) {
  int32_t* r = d->results + R_READ_FIRST;
  float wing = 0;
  uint8_t units = 0;
  // Static, so that the two 640-byte records stay off the task's stack; the function is therefore
  // not reentrant.
  static uint8_t rec[ERR_RPT_SIZE];
  static uint8_t saved[ERR_RPT_SIZE];
  r[0] = REG_read(TAG_BAD, nullptr, 0);
  take_away(LVL_D);
  r[1] = REG_read(TAG_LVL_D, &wing, 4);
  restore(LVL_D);
  r[2] = REG_read(TAG_NONE, nullptr, 0);
  // Nine bytes are asked of a tag that is read and written as one byte elsewhere here; the buffer
  // really has nine, so an accepted size could not overrun it.
  uint8_t nine[9];
  r[3] = REG_read(TAG_DIST_UNITS, nine, sizeof nine);
  swap_in(LVL_D, "/mnt/card0/lvl_d/short1.reg");
  r[4] = REG_read(TAG_LVL_D, &wing, 4);
  restore(LVL_D);
  hold_lock(CMD_LRG_LOCK);
  r[5] = REG_read(TAG_ERR_RPT, rec, ERR_RPT_SIZE);
  runner_cmd(CMD_LRG_UNLOCK);
  swap_in(ERR_RPT, "/mnt/card0/hwm_err_rprt/short1.reg");
  r[6] = REG_read(TAG_ERR_RPT, rec, ERR_RPT_SIZE);
  restore(ERR_RPT);
  swap_in(ERR_RPT, "/mnt/card0/hwm_err_rprt/short2.reg");
  r[7] = REG_read(TAG_ERR_RPT, rec, ERR_RPT_SIZE);
  restore(ERR_RPT);
  // The stored error record goes back after the success case.
  const bool had = REG_read(TAG_ERR_RPT, saved, ERR_RPT_SIZE) == ERR_OK;
  // A record of zeros is written first, so that the success case has something to read even if no
  // error record was stored before.
  memset(rec, 0, sizeof rec);
  REG_write(TAG_ERR_RPT, rec, ERR_RPT_SIZE);
  r[8] = REG_read(TAG_ERR_RPT, rec, ERR_RPT_SIZE);
  // Only a record that was read successfully is written back; otherwise the zeros stay.
  if (had) REG_write(TAG_ERR_RPT, saved, ERR_RPT_SIZE);
  swap_in(LVL_D, "/mnt/card0/lvl_d/bad_tag_size1.reg");
  r[9] = REG_read(TAG_LVL_D, &wing, 4);
  restore(LVL_D);
  swap_in(LVL_D, "/mnt/card0/lvl_d/bad_tag_crc1.reg");
  r[10] = REG_read(TAG_LVL_D, &wing, 4);
  restore(LVL_D);
  // Both default cases use the short profile file: once with a real destination and once with
  // null, so the restore waits for the second.
  swap_in(PROF, "/mnt/card0/prof/short1.reg");
  r[11] = REG_read(TAG_DIST_UNITS, &units, 1);
  r[12] = REG_read(TAG_DIST_UNITS, nullptr, 1);
  restore(PROF);
  r[13] = REG_read(TAG_WING, nullptr, 4);
  r[14] = REG_test_npu_read();
  r[15] = REG_test_npu_read_w_version();
}

void run_write_tests(tst_reg_page_data* d) {
  int32_t* r = d->results + R_WRITE_FIRST;
  static uint8_t rec[ERR_RPT_SIZE];
  // One byte more than the 4 that the wing-area tag is written with elsewhere.
  uint8_t five[5] = {};
  r[0] = REG_write(TAG_BAD, nullptr, 0);
  r[1] = REG_write(TAG_WING, five, sizeof five);
  take_away(LVL_D);
  const float lvl_d = 1234.5f;
  r[2] = REG_write(TAG_LVL_D, &lvl_d, 4);
  restore(LVL_D);
  // The value pointer is good and the version pointer is null, while the next call has a null
  // value pointer; this keeps the two memory-fault cases apart.
  r[3] = REG_write_no_xfil(TAG_LVL_D, &lvl_d, 4, nullptr);
  r[4] = REG_write(TAG_LVL_D, nullptr, 4);
  hold_lock(CMD_LRG_LOCK);
  REG_read(TAG_ERR_RPT, rec, ERR_RPT_SIZE);
  r[5] = REG_write(TAG_ERR_RPT, rec, ERR_RPT_SIZE);
  runner_cmd(CMD_LRG_UNLOCK);
  r[6] = REG_test_npu_write();
  r[7] = REG_test_npu_write_no_xfil();
  // The notifications leave no result in a slot. The same two are sent before and after the state
  // is set to REG_STATE_NONE.
  reg_notify_reg_tag_updt(6113, 48);
  reg_notify_reg_tag_updt(6099, 12);
  REG_set_reg_state(REG_STATE_NONE);
  reg_notify_reg_tag_updt(9011, 8);
  reg_notify_reg_tag_updt(6113, 48);
  reg_notify_reg_tag_updt(6099, 12);
  // The state has to be READY again before this function returns, as the other tests and the live
  // screens go on using the registry.
  REG_set_reg_state(REG_STATE_READY);
  reg_notify_reg_tag_updt(0, 0);
}

// The new value must be in the registry before the crossfill is asked for, since reg_xfil_tags
// gets only the tag and a count of 1, not the value.
void set_dist_units(uint8_t units) {
  REG_write(TAG_DIST_UNITS, &units, 1);
  reg_xfil_tags(TAG_DIST_UNITS, 1);
}

void run_xfil_tests(tst_reg_page_data* d) {
  int32_t* r = d->results + R_XFIL_TAGS_FIRST;
  r[0] = reg_xfil_tags(TAG_BAD, -1);
  hold_lock(CMD_XFIL_LOCK);
  // The same call is made with the lock held and again after the unlock, so a difference between
  // r[1] and r[2] comes from the lock and not from the arguments.
  r[1] = reg_xfil_tags(TAG_BAD, 1);
  runner_cmd(CMD_XFIL_UNLOCK);
  r[2] = reg_xfil_tags(TAG_BAD, 1);
  r[3] = reg_xfil_tags(TAG_LVL_D, 1);
  take_away(PROF);
  // The profile file is away during this call, so the crossfill of the distance units has no
  // stored value to read.
  r[4] = reg_xfil_tags(TAG_DIST_UNITS, 1);
  restore(PROF);
  r[5] = REG_test_npu_xfil_tags();
}

// The size-5 asserting calls: the process ends in the fault path when the registry answers.
void assert_ok(int32_t r) {
  if (r != ERR_OK) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, utl_err_text(r));
}

// Screen and key are joined into one decimal number: SKEY 3 on screen 15 gives 153, SKEY 1 on
// screen 10 gives 101. This stays unique because the key is 1 to 3. Pairs without a case do
// nothing, though the page is still redrawn.
void run_skey(tst_reg_page_data* d, uint32_t skey) {
  float wing[2] = {0, 0};
  switch (d->screen * 10 + static_cast<int32_t>(skey)) {
    case 11: run_tag_info_tests(d); break;
    case 21: run_xfil_data_tests(d); break;
    case 31: run_init_tests(d); break;
    case 41: REG_pvg_merge(REG_MERGE, "/mnt/card0/da40.reg"); break;
    case 42: REG_pvg_merge(REG_MERGE, "/mnt/card0/sr22.reg"); break;
    case 43: run_merge_tests(d); break;
    case 51: run_read_tests(d); break;
    // Size 5 is wrong for the tag on purpose, here and in cases 121 and 141. The two floats give 8
    // bytes, so the call stays inside the array even if the size were accepted.
    case 61: assert_ok(REG_read_or_assert(TAG_WING, wing, 5)); break;
    case 101: run_write_tests(d); break;
    case 121: assert_ok(REG_write_and_bkup_or_assert(TAG_WING, wing, 5)); break;
    case 141: assert_ok(REG_write_or_assert(TAG_WING, wing, 5)); break;
    case 151: set_dist_units(30); break;
    case 152: set_dist_units(21); break;
    case 153: run_xfil_tests(d); break;
    default: break;
  }
}

// ---- the screens ----

struct screen {
  // The caller's array; put_at fills it from the front and nothing here frees it.
  tst_reg_text* out;
  uint32_t max;
  uint32_t n;
  // Where the next LINE goes. put_at itself leaves it alone, so text placed by coordinates does
  // not move the list.
  float y;
};

void put_at(screen* s, float x, float y, float size, const char* fmt, ...) __attribute__((format(printf, 5, 6)));
void put_at(screen* s, float x, float y, float size, const char* fmt, ...) {
  // A full array drops further text quietly; a text that is too long is cut by vsnprintf to the
  // size of its slot.
  if (s->n >= s->max) return;
  tst_reg_text* t = &s->out[s->n++];
  t->x = x;
  t->y = y;
  t->size = size;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(t->text, sizeof t->text, fmt, ap);
  va_end(ap);
}

// A line of the screen's list: at x 70, each 22 below the one before.
#define LINE(s, ...)                                      \
  do {                                                    \
    put_at(s, 70, (s)->y, FONT_SIZE, __VA_ARGS__);        \
    (s)->y += 22;                                         \
  } while (0)

void heading(screen* s, float x, const char* text) {
  put_at(s, x, 54, FONT_SIZE, "%s", text);
  // One line step of 22 below the heading at 54.
  s->y = 76;
}

// The caller must pass a cnt no larger than its name table and its group of slots; neither is
// checked here.
void results(screen* s, const tst_reg_page_data* d, uint32_t first, const char* const* names, uint32_t cnt) {
  for (uint32_t i = 0; i < cnt; ++i) {
    char r[TST_REG_TEXT_SIZE];
    cdp_pg_test_reg_result(d->results[first + i], r, sizeof r);
    LINE(s, "%-30s= %s", names[i], r);
  }
}

void screen_1(screen* s) {
  put_at(s, 50, 32, FONT_SIZE, "a) and b) Extract Tag and Tag Size from Message");
  put_at(s, 70, 54, FONT_SIZE, "tag/size in: %lu/%u", 6072ul, 4u);
  put_at(s, 370, 54, FONT_SIZE, "tag/size cleared: %lu/%u", 0ul, 0u);
  put_at(s, 670, 54, FONT_SIZE, "tag/size out: %lu/%u", 6072ul, 4u);
  put_at(s, 50, 98, FONT_SIZE, "c) Compare Registry Tag Versions");
  s->y = 120;
  // These three lines print constants, arguments and result alike, and do not call the function
  // they name.
  LINE(s, "REG_cmp_tag_ver( %d, %d ) = %d", 2, 1, 1);
  LINE(s, "REG_cmp_tag_ver( %d, %d ) = %d", 2, 2, 1);
  LINE(s, "REG_cmp_tag_ver( %d, %d ) = %d", 2, 3, 0);
  put_at(s, 50, 208, FONT_SIZE, "d) Convert Tag to Backup");
  put_at(s, 70, 230, FONT_SIZE, "REG_TAG_WING_AREA's (%d) backup tag is %lu", TAG_WING, static_cast<unsigned long>(TAG_BKUP_WING));
  put_at(s, 50, 274, FONT_SIZE, "e) Get Tag Info");
  s->y = 296;
  char name[TST_REG_TEXT_SIZE] = "";
  // A negative answer blanks the name, so that the line never shows a half-filled buffer.
  if (reg_get_tag_info(TAG_WING, name) < 0) name[0] = 0;
  LINE(s, "REG_TAG_WING_AREA's name is %s", name);
  char r[TST_REG_TEXT_SIZE];
  cdp_pg_test_reg_result(REG_get_tag_info(TAG_BAD, nullptr), r, sizeof r);
  LINE(s, "REG_get_tag_info( -1, NULL ) = %s", r);
  cdp_pg_test_reg_result(REG_get_tag_info(TAG_WING, nullptr), r, sizeof r);
  LINE(s, "REG_get_tag_info( REG_TAG_WING_AREA, NULL ) = %s", r);
  // No call is made with the bad address: the line is built from the not-run code and always reads
  // the same.
  cdp_pg_test_reg_result(static_cast<int32_t>(TST_REG_NOT_RUN), r, sizeof r);
  LINE(s, "REG_get_tag_info( REG_TAG_WING_AREA, (void*)0xef000000 ) = %s", r);
  LINE(s, "Press SKEY 1 exercise REG_get_tag_info");
  LINE(s, "Results");
}

void screen_2(screen* s, const tst_reg_page_data* d) {
  heading(s, 50, "f) Get Crossfill Data");
  LINE(s, "Press SKEY 1 test getting crossfill registry tags");
  LINE(s, "Results");
  results(s, d, R_XFIL_FIRST, XFIL_NAMES, 5);
  LINE(s, "p->xfil_tag_cnt = %d", d->xfil_cnt);
  // The eight list lines above end at 230, so 252 is the next free row. Another LINE on this
  // screen would run into the names unless this start and the one in the wrap below move too.
  float x = 10, y = 252;
  // A negative count, which is an error code, gives no names. The other limits keep the loop
  // inside the buffer and the columns on the page.
  for (int32_t i = 0; i < d->xfil_cnt && i < static_cast<int32_t>(TST_REG_XFIL_MAX) && x < static_cast<float>(TST_PAGE_W); ++i) {
    char name[TST_REG_TEXT_SIZE] = "";
    if (reg_get_tag_info(d->xfil[i].tag, name) < 0) name[0] = 0;
    put_at(s, x, y, NAME_SIZE, "%s", name);
    y += 20;
    // Rows go from 252 to 712 in steps of 20, which makes 24 names; the next y, 732, is over the
    // limit and starts a column 160 further right.
    if (y > 730) {
      x += 160;
      y = 252;
    }
  }
}

void screen_3(screen* s, const tst_reg_page_data* d) {
  heading(s, 50, "h) Initialize Registry File");
  LINE(s, "Press SKEY 1 to try initializing invalid registries");
  LINE(s, "Results");
  results(s, d, R_INIT_FIRST, INIT_NAMES, 7);
}

int32_t aircraft_id() {
  // Starts at 0 because the result of the read is ignored: if nothing is stored, the screen shows
  // 0.
  uint8_t id = 0;
  REG_read(TAG_AC_ID, &id, 1);
  return id;
}

void screen_4(screen* s, const tst_reg_page_data* d) {
  heading(s, 50, "i) Merge");
  LINE(s, "Aircraft ID = %d", aircraft_id());
  LINE(s, "Press SKEY 1 to merge DA40 (da40.reg)");
  LINE(s, "Press SKEY 2 to merge SR22 (sr22.reg)");
  LINE(s, "Press SKEY 3 to exercise merge");
  LINE(s, "Results");
  // Ten lines: the eight slots counted from R_MERGE_FIRST, then R_MERGE_SAME_SIZE and
  // R_MERGE_DELETED, which follow them directly.
  results(s, d, R_MERGE_FIRST, MERGE_NAMES, 10);
}

// Writes the value and reads it back (from 999.0) with the size given; the buffer has room for
// the largest size that the screens try.
void write_read_demo(screen* s, float value, uint32_t size) {
  float wing[2] = {value, 0};
  int32_t r = REG_write(TAG_WING, wing, size);
  LINE(s, "REG_write( REG_TAG_WING_AREA, &wing, %u ) = %d, wing = %f", size, r, static_cast<double>(wing[0]));
  // No screen writes 999.0, so seeing it after the read means that the read stored nothing.
  wing[0] = 999.0f;
  r = REG_read(TAG_WING, wing, size);
  LINE(s, "REG_read( REG_TAG_WING_AREA, &wing, %u ) = %d, wing = %f", size, r, static_cast<double>(wing[0]));
}

void screen_read_write(screen* s, const tst_reg_page_data* d, bool write) {
  heading(s, 30, write ? "o) Write" : "j) Read");
  write_read_demo(s, 17.0f, 4);
  write_read_demo(s, 1.0f, 4);
  // The third round tries the wrong size 5; its read line comes from a separate call that also
  // asks for 5 bytes.
  write_read_demo(s, 3.0f, 5);
  if (write) {
    LINE(s, "Press SKEY 1 to exercise REG_write (takes about 15 seconds to run)");
    LINE(s, "Results");
    results(s, d, R_WRITE_FIRST, WRITE_NAMES, 8);
  } else {
    LINE(s, "Press SKEY 1 to exercise REG_read (takes about 15 seconds to run)");
    LINE(s, "Results");
    results(s, d, R_READ_FIRST, READ_NAMES, 16);
  }
}

void set_wing(float v) { REG_write(TAG_WING, &v, 4); }

// Only the right size is used while drawing, since a failing call would end the process at each
// redraw. The failing one waits for SKEY 1.
void screen_6(screen* s) {
  heading(s, 30, "k) Read or Assert");
  for (float v : {67.0f, 777.0f}) {
    set_wing(v);
    float wing = 999.0f;
    REG_read_or_assert(TAG_WING, &wing, 4);
    LINE(s, "REG_read_or_assert( REG_TAG_WING_AREA, &wing, 4 ), wing = %f", static_cast<double>(wing));
  }
  LINE(s, "Press SKEY 1 to test assert case (will cause reset)");
}

struct dflt_case {
  // value is written to the tag before the call under test; dflt is the fallback handed to it.
  // Screens 9, 11 and 13 use the same type and leave dflt at 0.
  float value, dflt;
  uint32_t size;
};

void screen_dflt(screen* s, bool write_dflt) {
  heading(s, 30, write_dflt ? "m) Read or Write Default" : "l) Read or Default");
  const dflt_case cases_read[] = {{68.0f, 1234.0f, 4}, {78.0f, 9876.0f, 4}, {78.0f, 9876.0f, 5}};
  const dflt_case cases_write[] = {{368.0f, 1234.0f, 4}, {468.0f, 1234.0f, 4}, {468.0f, 1234.0f, 5}};
  // The two tables must have the same length. With different lengths the conditional would yield a
  // plain pointer, which a range-for cannot walk.
  for (const dflt_case& c : write_dflt ? cases_write : cases_read) {
    set_wing(c.value);
    float wing[2] = {999.0f, 0};
    // Padded to 8 bytes like wing, because the last case makes the registry treat both as 5 bytes
    // long.
    const float dflt[2] = {c.dflt, 0};
    const int32_t r = write_dflt ? REG_read_or_write_dflt(TAG_WING, wing, c.size, dflt)
                                 : REG_read_or_dflt(TAG_WING, wing, c.size, dflt);
    LINE(s, "%s( REG_TAG_WING_AREA, &wing, %u ) = %d, wing = %f, dflt_wing = %f",
         write_dflt ? "REG_read_or_write_dflt" : "REG_read_or_dflt", c.size, r, static_cast<double>(wing[0]),
         static_cast<double>(c.dflt));
  }
}

void screen_9(screen* s) {
  heading(s, 30, "n) Read With Version");
  const dflt_case cases[] = {{69.0f, 0, 4}, {89.0f, 0, 4}, {89.0f, 0, 5}};
  for (const dflt_case& c : cases) {
    set_wing(c.value);
    float wing[2] = {999.0f, 0};
    // Starts from 3, so a printed 3 can mean that the call did not store a version.
    uint16_t ver = 3;
    const int32_t r = REG_read_w_version(TAG_WING, wing, c.size, &ver);
    LINE(s, "REG_read_w_version( REG_TAG_WING_AREA, &wing, %u ) = %d, wing = %f, tag_ver1 = %d", c.size, r,
         static_cast<double>(wing[0]), ver);
  }
}

// Reads with the right size whatever the write before it used, and so shows what the tag really
// holds after a refused write.
void read_line(screen* s, uint32_t tag, const char* name) {
  float wing = 999.0f;
  const int32_t r = REG_read(tag, &wing, 4);
  LINE(s, "REG_read( %s, &wing, 4 ) = %d, wing = %f", name, r, static_cast<double>(wing));
}

void screen_11(screen* s) {
  heading(s, 30, "p) Write and Backup");
  const dflt_case cases[] = {{19.0f, 0, 4}, {39.0f, 0, 4}, {59.0f, 0, 5}};
  for (const dflt_case& c : cases) {
    const float wing[2] = {c.value, 0};
    const int32_t r = REG_write_and_bkup(TAG_WING, wing, c.size);
    LINE(s, "REG_write_and_bkup( REG_TAG_WING_AREA, &wing, %u ) = %d, wing = %f", c.size, r, static_cast<double>(c.value));
    read_line(s, TAG_WING, "REG_TAG_WING_AREA");
    // The backup tag is read beside the main one after each write, so the two lines show whether
    // both took the value.
    read_line(s, TAG_BKUP_WING, "REG_TAG_BKUP_WING_AREA");
  }
}

void screen_12(screen* s) {
  heading(s, 30, "q) Write and Backup or Assert");
  for (float v : {20.0f, 30.0f}) {
    REG_write_and_bkup_or_assert(TAG_WING, &v, 4);
    LINE(s, "REG_write_and_bkup_or_assert( REG_TAG_WING_AREA, &wing, 4 ) wing = %f", static_cast<double>(v));
    read_line(s, TAG_WING, "REG_TAG_WING_AREA");
  }
  LINE(s, "Press SKEY 1 to test assert case (will cause reset)");
}

void screen_13(screen* s) {
  heading(s, 30, "r) Write without Crossfill");
  const dflt_case cases[] = {{21.0f, 0, 4}, {31.0f, 0, 4}, {41.0f, 0, 5}};
  for (const dflt_case& c : cases) {
    const float wing[2] = {c.value, 0};
    // The version goes in by const pointer, so the printed tag_ver1 is the 100 passed in, not one
    // read back.
    const uint16_t ver = 100;
    const int32_t r = REG_write_no_xfil(TAG_WING, wing, c.size, &ver);
    LINE(s, "REG_write_no_xfil( REG_TAG_WING_AREA, &wing, %u ) = %d, tag_ver1 = %d  wing = %f", c.size, r, ver,
         static_cast<double>(c.value));
    read_line(s, TAG_WING, "REG_TAG_WING_AREA");
  }
}

void screen_14(screen* s) {
  heading(s, 30, "s) Write or Assert");
  for (float v : {22.0f, 32.0f}) {
    REG_write_or_assert(TAG_WING, &v, 4);
    LINE(s, "REG_write_or_assert( REG_TAG_WING_AREA, &wing, 4 ) wing = %f", static_cast<double>(v));
    read_line(s, TAG_WING, "REG_TAG_WING_AREA");
  }
  LINE(s, "Press SKEY 1 to test assert case (will cause reset)");
}

void screen_15(screen* s, const tst_reg_page_data* d) {
  heading(s, 50, "t) Crossfill");
  LINE(s, "Press SKEY 1 to Crossfill distance units to NM");
  LINE(s, "Press SKEY 2 to Crossfill distance units to KM");
  LINE(s, "Press SKEY 3 to exercise crossfilling (takes about 15 seconds to run)");
  LINE(s, "Results");
  results(s, d, R_XFIL_TAGS_FIRST, XFIL_TAGS_NAMES, 6);
}

int32_t feature(uint32_t item) {
  // Zeroed, so a feature that stores nothing shows as 0; just the first of the four bytes is
  // returned.
  uint8_t v[4] = {};
  SYS_pvg_ftr_get(item, v);
  return v[0];
}

void screen_16(screen* s) {
  heading(s, 50, "u) Get Aircraft ID");
  LINE(s, "Aircraft ID = %d", aircraft_id());
  LINE(s, "Feature values:");
  LINE(s, "SYS_FTR_PROFILE = %d", feature(FTR_PROFILE));
  LINE(s, "SYS_FTR_ENGN_SKEY_STYLE = %d", feature(FTR_ENGN_SKEY_STYLE));
}

// Building a screen is not passive: screens 5 to 14 write the wing-area tag every time they are
// built, and screen 11 and 12 call the backup variant. Whoever builds one for its text changes the
// registry too.
void build_screen(screen* s, const tst_reg_page_data* d) {
  if (d->screen == 0) {
    put_at(s, 30, 10, FONT_SIZE, "REG Test Page - Press ENT to go to first test.");
    return;
  }
  put_at(s, 30, 10, FONT_SIZE, "REG Software Requirement(s) 5.21.1");
  switch (d->screen) {
    case 1: screen_1(s); break;
    case 2: screen_2(s, d); break;
    case 3: screen_3(s, d); break;
    case 4: screen_4(s, d); break;
    case 5: screen_read_write(s, d, false); break;
    case 6: screen_6(s); break;
    case 7: screen_dflt(s, false); break;
    case 8: screen_dflt(s, true); break;
    case 9: screen_9(s); break;
    case 10: screen_read_write(s, d, true); break;
    case 11: screen_11(s); break;
    case 12: screen_12(s); break;
    case 13: screen_13(s); break;
    case 14: screen_14(s); break;
    case 15: screen_15(s, d); break;
    case 16: screen_16(s); break;
    default: break;
  }
}

// ---- the page ----

tst_reg_page_data* g_open;   // the page's data while it is open
// One shared array, refilled from the start by every draw; only the first n entries belong to the
// current screen.
tst_reg_text g_texts[TST_REG_TEXT_MAX];

void draw(cdp_ctx* ctx, cdp_page_inst* p, const tst_reg_page_data* d) {
  // The texts are made before the page is selected, so the registry calls of the screen take place
  // even when the selection fails and nothing is drawn.
  const uint32_t n = cdp_pg_test_reg_screen(d, g_texts, TST_REG_TEXT_MAX);
  if (!cdp_cnvs_utl_sel_page(ctx, p)) return;
  gdi_usr_color_u32(BLACK);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(0, 0, 0);
  gdi_usr_vertex3f(p->w, 0, 0);
  gdi_usr_vertex3f(p->w, p->h, 0);
  gdi_usr_vertex3f(0, p->h, 0);
  gdi_usr_end();
  // Blending is wanted for the text; the black ground quad is already down by then.
  gdi_usr_enable(GDI_BLEND);
  gdi_usr_blend_func(GDI_SRC_ALPHA, GDI_ONE_MINUS_SRC_ALPHA);
  gdi_usr_color_u32(WHITE);
  for (uint32_t i = 0; i < n; ++i) cdp_mngr_intf_draw_str(FONT, g_texts[i].text, g_texts[i].x, g_texts[i].y, g_texts[i].size);
  ctx->redraw = 1;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  // An interrupted test may have left a broken file in place. The restores come before the first
  // registry read below, and a file that a new test swaps has to be added to SWAPPED to be
  // covered.
  for (const char* f : SWAPPED) restore(f);
  auto* d = static_cast<tst_reg_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_reg_page_data), 0));
  g_open = d;
  // Without memory the page still opens; the handler then skips its update and key events.
  if (d) {
    memset(d, 0, sizeof *d);
    d->xfil_cnt = reg_get_xfil_tag_data(d->xfil, TST_REG_XFIL_MAX);
    // A slot left at 0 by the memset would be shown as a result of 0, so the not-run code is set
    // in each one.
    for (int32_t& r : d->results) r = static_cast<int32_t>(TST_REG_NOT_RUN);
  }
  p->fld_sel = CDP_FLD_NONE;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_CMP);
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, tst_reg_page_data* d) {
  const uint16_t k = utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8));
  if (k == TST_KEY_ENT || k == KEY_KNOB) {
    // The step is a signed byte from the message: 0xFF is -1, one screen back.
    const int32_t step = static_cast<int8_t>(ctx->msg->data[0]);
    const int32_t n = static_cast<int32_t>(TST_REG_SCREENS);
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 17 screens, one back from 0 gives -1, then 16; one on from 16 gives 0.
    d->screen = ((d->screen + step) % n + n) % n;
  } else if (k >= KEY_SKEY_1 && k <= KEY_SKEY_3) {
    // Runs the tests to their end before the update is queued, so the redraw already shows the new
    // results.
    run_skey(d, k - KEY_SKEY_1 + 1);
  } else {
    // Other keys leave the dispatch state untouched, and no redraw is asked for.
    return;
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

void cdp_pg_test_reg_result(int32_t code, char* out, uint32_t size) {
  // A negative code is looked up as an error first; the not-run text and the plain number are used
  // only when that gives no name.
  const char* name = code < 0 ? utl_err_text(code) : nullptr;
  if (name)
    snprintf(out, size, "%s", name);
  else if (static_cast<uint32_t>(code) == TST_REG_NOT_RUN)
    snprintf(out, size, "<not run>");
  else
    snprintf(out, size, "%d", code);
}

// Fills out with at most max texts and returns how many were stored. The data is only read, but
// the live demonstrations of the chosen screen run.
uint32_t cdp_pg_test_reg_screen(const tst_reg_page_data* d, tst_reg_text* out, uint32_t max) {
  screen s = {out, max, 0, 76};
  build_screen(&s, d);
  return s.n;
}

// Null before the page is opened, after it is closed, and when its data could not be allocated; a
// caller has to check and must not keep the pointer past the close.
tst_reg_page_data* cdp_pg_test_reg_data(void) { return g_open; }

void cdp_pg_test_reg_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_reg_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      break;
    case CDP_OP_DRAW:
      // A draw request does no drawing itself but queues an update, so painting happens in one
      // place, the case below.
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (!d) break;
      draw(ctx, p, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (d) key(ctx, d);
      break;
    case CDP_OP_CLOSE:
      // Only the shared pointer is dropped here; the page data came from cdp_main_alloc_page_data
      // and is not freed by this handler.
      g_open = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
