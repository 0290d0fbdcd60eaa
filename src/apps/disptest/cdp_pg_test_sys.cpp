// The SYS TEST page: the system services that every application uses, in 20 series chosen with
// the softkeys. A series runs every time the page redraws and writes its numbered lines: the
// getter-and-setter series show a value, the value read back after a test value was set, and
// set the old value again; the coverage series call services with arguments they must refuse.
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "res_bank.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "sys_usr_ftr.h"
#include "sys_log_pvg.h"
#include "sys_pilot_prof_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_err.h"

namespace {

// A softkey picks a series, and the series writes its results as text into the page data, from
// where they are drawn. The softkey and draw messages do not run anything themselves: they set the
// clear flag and queue an update, and the update takes the flag down, runs the series and then
// draws the heading and lines. The heading is written when the key is pressed, the lines when the
// series runs. Code outside the page can reach the same data through g_open and run a series
// without drawing. The softkey table's order, series_of_row and lines_of must stay in step with
// run_series.
enum : uint32_t {
  LINE_SIZE = TST_SYS_LINE_SIZE,
  HEAD_SIZE = TST_SYS_HEAD_SIZE,
  ALRT_REC_SIZE = 84,
  SERIES_CNT = 20,
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_LEFT = 2,
  TICK_MS = 50,
  NAME_SIZE = 5,
  TITLE_SIZE = 40,
  TXT_TEST = 4066,
  VAR_BAD_IDX = 70,
  VAR_LAST = 69,
  FTR_BAD_ITEM = 9999,
  ALRT_TEXT_SIZE = 17,
};
// The ROW_ values are positions in SKEYS: "MORE" and "1" are rows 10 and 11, "MORE" and "2" are
// rows 22 and 23. series_of_row depends on them, so they must follow a change in the table's
// order.
enum : uint8_t { LVL_FIRST = 13, LVL_SECOND = 14, ROW_MORE_1 = 10, ROW_ONE = 11, ROW_MORE_2 = 22, ROW_TWO = 23 };
constexpr int16_t TEXT_X = 7, HEAD_Y = 19, LINE_DY = 30;

using sys_page_data = tst_sys_page_data;

// The softkey rows: "TEST1" to "TEST9" and "TEST0" for series 1 to 10, "MORE" and "1" on the
// first level; the same keys for series 11 to 20, "MORE" and "2" on the second.
enum : int16_t { TXT_ONE = 1403, TXT_TWO = 1404, TXT_TEST1 = 4828, TXT_MORE = 4838 };
// A next of 0xFF is for keys that stay on their level; the two "MORE" keys name the other level
// instead.
constexpr cdp_skey_row key(int16_t label, uint8_t pos, uint8_t level, uint8_t next = 0xFF) {
  return {label, 0, 0, 0, pos, 0xFF, level, next, 0};
}
// "TEST1" to "TEST9" at positions 1 to 9, "TEST0" at 10.
constexpr cdp_skey_row test_key(uint8_t pos, uint8_t level) {
  // The ten texts have consecutive numbers: position 1 gives 4828 and position 10 gives 4837, just
  // below TXT_MORE.
  return key(static_cast<int16_t>(TXT_TEST1 + pos - 1), pos, level);
}
// The row number, not the key's position, tells the two levels apart: "TEST1" is row 0 on the
// first level and row 12 on the second.
const cdp_skey_row SKEYS[] = {
    test_key(1, LVL_FIRST),  test_key(2, LVL_FIRST),  test_key(3, LVL_FIRST),  test_key(4, LVL_FIRST),
    test_key(5, LVL_FIRST),  test_key(6, LVL_FIRST),  test_key(7, LVL_FIRST),  test_key(8, LVL_FIRST),
    test_key(9, LVL_FIRST),  test_key(10, LVL_FIRST), key(TXT_MORE, 11, LVL_FIRST, LVL_SECOND), key(TXT_ONE, 12, LVL_FIRST),
    test_key(1, LVL_SECOND), test_key(2, LVL_SECOND), test_key(3, LVL_SECOND), test_key(4, LVL_SECOND),
    test_key(5, LVL_SECOND), test_key(6, LVL_SECOND), test_key(7, LVL_SECOND), test_key(8, LVL_SECOND),
    test_key(9, LVL_SECOND), test_key(10, LVL_SECOND), key(TXT_MORE, 11, LVL_SECOND, LVL_FIRST), key(TXT_TWO, 12, LVL_SECOND),
};
constexpr uint8_t SKEY_ROWS = sizeof SKEYS / sizeof SKEYS[0];

const char COVERAGE_ASSERTS[] = "Coverage tests that do assert, so you shouldn't see this.";

// Set by open and cleared when that same page closes. It is null while no page is open, and also
// when the page's data could not be allocated.
sys_page_data* g_open;

// Line n of the series, numbered as the page numbers it.
template <typename... A>
void line(sys_page_data* d, uint32_t n, const char* fmt, A... a) {
  // The number is padded to three columns, so 5 gives "5" and two spaces and 12 gives "12" and
  // one, and the texts line up. The second write gets the space that remains, so a long text is
  // cut at LINE_SIZE.
  char* out = d->lines[n];
  const int k = snprintf(out, LINE_SIZE, "%-3u", static_cast<unsigned>(n));
  snprintf(out + k, LINE_SIZE - static_cast<size_t>(k), fmt, a...);
}
// Goes through "%s", so a percent sign in the text is printed as it is. Unlike line, it adds no
// number.
void plain(sys_page_data* d, uint32_t n, const char* text) { snprintf(d->lines[n], LINE_SIZE, "%s", text); }

// A getter-and-setter row: lines n and n + 1; the old value is set again.
template <typename T, typename S>
void get_set(sys_page_data* d, uint32_t n, const char* get_name, const char* set_name, T (*get)(), void (*set)(S), S test,
             const char* shown_get = nullptr) {
  // The old value must be read before the test value is set, as it is both shown and put back at
  // the end. S is deduced from the setter and from the test value together, so the two types must
  // agree exactly; this is why callers write uint8_t{1} or 775u.
  const T old = get();
  line(d, n, "%s returned %d.", get_name, static_cast<int>(old));
  set(test);
  // The value shown is read back through the getter, so a setter that refuses or alters the test
  // value shows up here. shown_get replaces the getter's name in this second line alone.
  line(d, n + 1, "After %s( %d ), %s returned %d.", set_name, static_cast<int>(test), shown_get ? shown_get : get_name,
       static_cast<int>(get()));
  set(static_cast<S>(old));
}

void get_set_f(sys_page_data* d, uint32_t n, const char* get_name, const char* set_name, float (*get)(), void (*set)(float)) {
  // The float nearest to 123.456 prints as 123.456001 with %f, so those last digits are not a
  // setter's error.
  const float test = 123.456f, old = get();
  line(d, n, "%s returned %f.", get_name, static_cast<double>(old));
  set(test);
  line(d, n + 1, "After %s( %f ), %s returned %f.", set_name, static_cast<double>(test), get_name, static_cast<double>(get()));
  set(old);
}

void own_name(char* out) {
  // Zeroed first, so the name reads as an empty string if the lookup writes nothing.
  memset(out, 0, NAME_SIZE);
  sys_usr_get_lru_name(SYS_get_this_lru(), out, NAME_SIZE);
}

void series_1(sys_page_data* d) {
  // The masked bits are printed, not a yes or no. An LRU value of 8 shows 8 here and 0 on the next
  // line, since 0x1C covers 4, 8 and 16 while 0x23 covers 1, 2 and 32.
  line(d, 1, "SYS_lru_is_mfd returned %d.", static_cast<int>(SYS_get_this_lru() & 0x1C));
  line(d, 2, "SYS_lru_is_pfd returned %d.", static_cast<int>(SYS_get_this_lru() & 0x23));
  // A get_set row fills two lines, here 3 and 4, so the next number used is two higher. The last
  // line, 23, must not pass what lines_of gives for this series.
  get_set(d, 3, "SYS_get_lrus_present", "SYS_set_lrus_present", SYS_get_lrus_present, SYS_set_lrus_present, 775u);
  char name[NAME_SIZE];
  own_name(name);
  line(d, 5, "This LRU's name is %s", name);
  const uint32_t own = SYS_get_this_lru();
  SYS_set_this_lru(1024);
  own_name(name);
  line(d, 6, "After SYS_set_this_lru( %d ), this LRU's name is %s.", 1024, name);
  SYS_set_this_lru(own);
  // Written out instead of using get_set, with the same steps: keep the old mode, set 1, read
  // back, restore.
  const uint8_t diag = SYS_diag_enbl();
  line(d, 7, "SYS_diag_enbl returned %d.", diag);
  SYS_set_diag_mode(1);
  line(d, 8, "After SYS_set_diag_mode( %d ), SYS_diag_enbl returned %d.", 1, SYS_diag_enbl());
  SYS_set_diag_mode(diag);
  get_set(d, 9, "SYS_get_state", "SYS_set_state", SYS_get_state, SYS_set_state, uint8_t{1});
  get_set(d, 11, "SYS_get_mngr_strt_frst", "SYS_set_mngr_strt_frst", SYS_get_mngr_strt_frst, SYS_set_mngr_strt_frst, uint8_t{0});
  get_set(d, 13, "SYS_get_mode", "SYS_set_mode", SYS_get_mode, SYS_set_mode, uint8_t{32});
  get_set(d, 15, "SYS_get_init_done", "SYS_set_init_done", SYS_get_init_done, SYS_set_init_done, uint8_t{1});
  get_set(d, 17, "SYS_get_afd_on", "SYS_set_afd_on", SYS_get_afd_on, SYS_set_afd_on, uint8_t{1});
  get_set(d, 19, "SYS_get_inset_on", "SYS_set_inset_on", SYS_get_inset_on, SYS_set_inset_on, uint8_t{1});
  get_set(d, 21, "SYS_get_skey_blt", "SYS_set_skey_blt", SYS_get_skey_blt, SYS_set_skey_blt, uint8_t{0});
  line(d, 23, "SYS_get_engn_on returned %d.", SYS_get_engn_on());
}

void titles(uint16_t* grp, char* page) {
  *grp = 0;
  // Both outputs are cleared first, so a call that fills in nothing gives group 0 and an empty
  // title instead of what the stack held. The call is given no size, so the buffer must be large
  // enough for the longest page title.
  memset(page, 0, TITLE_SIZE);
  sys_usr_get_titles(grp, page);
}

void series_2(sys_page_data* d) {
  // The extra name makes the second line say SYS_get_pwrp_sts, while the first says
  // SYS_get_pwrp_status; both values come from the same getter.
  get_set(d, 1, "SYS_get_pwrp_status", "SYS_set_pwrp_status", SYS_get_pwrp_status, SYS_set_pwrp_status, uint8_t{2},
          "SYS_get_pwrp_sts");
  uint16_t grp;
  char page[TITLE_SIZE];
  titles(&grp, page);
  line(d, 3, "Group title is %s, page title is %s", TXT_get_string(grp), page);
  sys_usr_set_title_vars(TXT_TEST, "test page title");
  titles(&grp, page);
  line(d, 4, "Titles have changed.  Group title is %s, page title is %s", TXT_get_string(grp), page);
  line(d, 5, "SYS_get_man_pres_units returned %d.", SYS_get_man_pres_units());
  get_set(d, 6, "SYS_get_alt_units", "SYS_set_alt_units", SYS_get_alt_units, SYS_set_alt_units, uint8_t{29});
  get_set(d, 8, "SYS_get_dist_units", "SYS_set_dist_units", SYS_get_dist_units, SYS_set_dist_units, uint8_t{0});
  get_set(d, 10, "SYS_get_fflow_units", "SYS_set_fflow_units", SYS_get_fflow_units, SYS_set_fflow_units, uint8_t{0});
  get_set(d, 12, "SYS_get_fuel_units", "SYS_set_fuel_units", SYS_get_fuel_units, SYS_set_fuel_units, uint8_t{0});
  get_set(d, 14, "SYS_get_fuel_type", "SYS_set_fuel_type", SYS_get_fuel_type, SYS_set_fuel_type, uint8_t{3});
  get_set(d, 16, "SYS_get_pres_units", "SYS_set_pres_units", SYS_get_pres_units, SYS_set_pres_units, uint8_t{0});
  get_set(d, 18, "SYS_get_speed_units", "SYS_set_speed_units", SYS_get_speed_units, SYS_set_speed_units, uint8_t{0});
  get_set(d, 20, "SYS_get_temp_units", "SYS_set_temp_units", SYS_get_temp_units, SYS_set_temp_units, uint8_t{0});
  get_set(d, 22, "SYS_get_vspd_units", "SYS_set_vspd_units", SYS_get_vspd_units, SYS_set_vspd_units, uint8_t{0});
}

void date_line(sys_page_data* d, uint32_t n) {
  // Starts as zeros, so when the getter fills in nothing the line shows validity beside a date of
  // zeros. The time and seconds lines do the same.
  date_type dt{};
  const uint8_t v = SYS_get_date(&dt);
  snprintf(d->lines[n], LINE_SIZE, "%u SYS_get_date validity: %d, day: %d, month %d, year: %d.", static_cast<unsigned>(n), v,
           dt.day, dt.month, dt.year);
}
void date_time_line(sys_page_data* d, uint32_t n) {
  uint32_t secs = 0;
  const uint8_t v = SYS_get_date_time(&secs);
  snprintf(d->lines[n], LINE_SIZE, "%u SYS_get_date_time validity: %d, value: %d.", static_cast<unsigned>(n), v,
           static_cast<int>(secs));
}
void time_line(sys_page_data* d, uint32_t n) {
  utl_tod_type t{};
  const uint8_t v = SYS_get_time(&t);
  snprintf(d->lines[n], LINE_SIZE, "%u SYS_get_time validity: %d, hour: %d, minute: %d, second: %d.", static_cast<unsigned>(n),
           v, t.hour, t.minute, t.second);
}

void series_3(sys_page_data* d) {
  get_set_f(d, 1, "SYS_get_geo_ecc_2", "SYS_set_geo_ecc_2", SYS_get_geo_ecc_2, SYS_set_geo_ecc_2);
  get_set_f(d, 3, "SYS_get_geo_flat", "SYS_set_geo_flat", SYS_get_geo_flat, SYS_set_geo_flat);
  get_set_f(d, 5, "SYS_get_geo_smax", "SYS_set_geo_smax", SYS_get_geo_smax, SYS_set_geo_smax);
  get_set(d, 7, "SYS_get_gps_state", "SYS_set_gps_state", SYS_get_gps_state, SYS_set_gps_state, uint8_t{3});
  get_set(d, 9, "SYS_get_posn_frmt", "SYS_set_posn_frmt", SYS_get_posn_frmt, SYS_set_posn_frmt, uint8_t{2});
  SYS_set_date_time(0, 0);
  date_line(d, 11);
  date_time_line(d, 12);
  time_line(d, 13);
  // 12:34:56 (hour, minute << 16, second << 24) and 3 October 2003 (year << 16, month << 8, day).
  SYS_set_date_time(utl_time_to_secs(12u | 34u << 16 | 56u << 24), 1);
  date_time_line(d, 14);
  time_line(d, 15);
  SYS_set_date_time(utl_date_to_secs(2003u << 16 | 10u << 8 | 3u), 1);
  date_line(d, 16);
  get_set(d, 17, "SYS_get_time_dspl", "SYS_set_time_dspl", SYS_get_time_dspl, SYS_set_time_dspl, uint8_t{1});
  get_set(d, 19, "SYS_get_time_frmt", "SYS_set_time_frmt", SYS_get_time_frmt, SYS_set_time_frmt, uint8_t{0});
  get_set(d, 21, "SYS_get_utc_time_ofst", "SYS_set_utc_time_ofst", SYS_get_utc_time_ofst, SYS_set_utc_time_ofst, int32_t{-6});
}

// Alert records at addresses that no task's memory holds: the alert service refuses each.
void series_4(sys_page_data* d) {
  // The first is 16 bytes below the top of the address space; the next four are single bits, each
  // four places lower than the one before; the last is null.
  static const uintptr_t BAD[] = {static_cast<uintptr_t>(-16), 0x80000000u, 0x8000000u, 0x800000u, 0x80000u, 0};
  for (uintptr_t a : BAD) SYS_pvg_alrt_set(reinterpret_cast<const void*>(a));
  // Reached only when all six calls have returned, so the text itself is the result of the test.
  plain(d, 1, "Test4: Got here = good.");
}

// One byte of alert data for alert ids that are not alerts: the service refuses them.
void series_7(sys_page_data* d) {
  static const uint32_t IDS[] = {static_cast<uint32_t>(-16), 0x80000000u, 0x8000000u, 0x800000u, 0x80000u, 0};
  for (uint32_t id : IDS) {
    uint8_t rec[ALRT_REC_SIZE] = {};
    // The record has room for a 16-bit id, so just the first two bytes of the value go in. On a
    // little-endian host -16 becomes 65520, and the other five values become 0.
    memcpy(rec, &id, sizeof(uint16_t));
    const uint8_t byte = 0;
    SYS_pvg_alrt_set_data(rec, &byte, 1);
  }
  plain(d, 1, "Test7: Got here = good.");
}

// Feature items, unit names in full and cut short, the error text of a code that has none,
// the time format, time and date, the GPS state and the map-display controls.
void series_5(sys_page_data* d) {
  plain(d, 1, "Coverage tests that don't assert or can be ignored.");
  static const uint32_t ITEMS[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 24, 25};
  // The values read are dropped and none is shown.
  for (uint32_t item : ITEMS) {
    uint8_t v = 0;
    sys_usr_ftr_get(item, &v);
  }
  struct lru_name {
    uint32_t bit;
    int32_t size;
  };
  static const lru_name NAMES[] = {{0, 6},   {1, 6},    {2, 6},    {4, 6},        {8, 6},        {16, 6},   {32, 6},
                                   {64, 6},  {128, 6},  {2048, 6}, {256, 5},      {512, 5},      {4096, 5}, {8192, 5},
                                   {1024, 5}, {0x4000, 5}, {0x400000, 5}, {0x800000, 5}, {9999, 5}};
  // n counts the characters written so far and is where the next name goes. snprintf returns the
  // length it wanted, not what fitted, so n can pass LINE_SIZE; the test in the loop then stops
  // further names, as the remaining size would wrap to a huge number.
  int n = snprintf(d->lines[2], LINE_SIZE, "Complete strings: ");
  for (const lru_name& l : NAMES) {
    // Emptied on each pass, so a value without a name adds a space and not the previous name
    // again. Its six bytes must cover the largest size in NAMES.
    char name[6] = "";
    sys_usr_get_lru_name(l.bit, name, l.size);
    if (n >= 0 && n < static_cast<int>(LINE_SIZE)) n += snprintf(d->lines[2] + n, LINE_SIZE - n, "%s ", name);
  }
  char cut[5] = "";
  char own[2] = "";
  // The same value is given 6 bytes in NAMES and 5 here, which leaves room for four characters and
  // the terminator. The next call, with 2 bytes, leaves room for one character.
  sys_usr_get_lru_name(2048, cut, sizeof cut);
  sys_usr_get_lru_name(SYS_get_this_lru(), own, sizeof own);
  snprintf(d->lines[3], LINE_SIZE, "Truncated strings: %s %s", cut, own);
  utl_err_text(-1000);
  SYS_set_time_frmt(0);
  utl_tod_type t{};
  date_type dt{};
  SYS_get_time(&t);
  SYS_get_date(&dt);
  sys_usr_rst_gps_state();
  uint32_t wide = 0x3FFFF;
  uint32_t narrow = 255;
  for (uint32_t item : {0u, 1u, 2u}) cdp_mpm_ctrl_item(item, &wide);
  for (uint32_t item : {3u, 4u, 6u}) cdp_mpm_ctrl_item(item, &narrow);
}

// An alert record of the kernel's format: the id, the text and the attribute bytes given.
struct alrt_byte {
  // An offset into the record. It is not checked, so it must stay below ALRT_REC_SIZE, 84.
  uint32_t at;
  uint8_t v;
};
void alrt_rec(uint8_t* rec, uint16_t id, const char* text, std::initializer_list<alrt_byte> bytes) {
  // The order matters: clearing comes first, then the id in bytes 0 and 1, the text from byte 2
  // with at most 16 characters and its terminator, and the single bytes last, so they win where
  // they overlap. A null text leaves that field zero.
  memset(rec, 0, ALRT_REC_SIZE);
  memcpy(rec, &id, sizeof id);
  if (text) snprintf(reinterpret_cast<char*>(rec) + 2, ALRT_TEXT_SIZE, "%s", text);
  for (const alrt_byte& b : bytes) rec[b.at] = b.v;
}

void series_12(sys_page_data* d) {
  uint8_t rec[ALRT_REC_SIZE];
  alrt_rec(rec, 5, "TEST ALRT", {{71, 16}, {78, 255}});
  sys_usr_alrt_set(rec);
  uint16_t first = 0;
  // The id is taken from the record after the set call, so the acknowledgement uses the id as the
  // record then holds it.
  memcpy(&first, rec, sizeof first);
  SYS_alrt_ack(255, first, 5);
  plain(d, 1, "Test Complete.");
}

void series_13(sys_page_data* d) {
  uint8_t rec[ALRT_REC_SIZE];
  // Both ends are included, so 2001 alerts are set, one call for each id. The record is built anew
  // every time, and 3000 still fits its 16-bit id.
  for (uint32_t id = 1000; id <= 3000; ++id) {
    alrt_rec(rec, static_cast<uint16_t>(id), "TEST ALRT", {});
    sys_usr_alrt_set(rec);
  }
  plain(d, 1, "Test Complete.");
}

void series_14(sys_page_data* d) {
  uint8_t rec[ALRT_REC_SIZE];
  alrt_rec(rec, 3, nullptr, {{79, 4}});
  sys_usr_alrt_set(rec);
  sys_usr_alrt_viewed(3);
  // No series on this page sets alert 5000, so this call is for an id that the page has not
  // raised, after the one for alert 3, which was just set.
  sys_usr_alrt_viewed(5000);
  uint8_t out[ALRT_REC_SIZE] = {};
  // Must come before the record is reused for alert 10, because the query takes its id from rec,
  // which still holds 3.
  snprintf(d->lines[1], LINE_SIZE, "Complete. Alert set %d", sys_usr_alrt_id_is_set(rec, out) ? 1 : 0);
  alrt_rec(rec, 10, nullptr, {{79, 1}});
  sys_usr_alrt_set(rec);
  sys_usr_alrt_viewed(10);
  // The repeat is intended: the second call finds an alert for which the first has already been
  // made.
  sys_usr_alrt_viewed(10);
  alrt_rec(rec, 11, nullptr, {{80, 50}, {81, 50}, {71, 48}});
  sys_usr_alrt_set(rec);
  sys_usr_alrt_clr(11);
}

void series_15(sys_page_data* d) {
  uint8_t rec[ALRT_REC_SIZE];
  alrt_rec(rec, 12, nullptr, {});
  sys_alrt_set_with_lru_name(rec);
  const uint32_t bits = SYS_get_this_lru();
  // Uses the id just set, 12, with this LRU's bits as four bytes of data.
  SYS_pvg_alrt_clr_data(12, &bits, sizeof bits);
  plain(d, 1, "Done");
}

// A profile name of 130 characters: the profile service refuses it with its fatal report.
void series_18(sys_page_data* d) {
  plain(d, 1, COVERAGE_ASSERTS);
  static const char ROWS[] = "qwertyuiopasdfghjklzxcvbnm";
  // sizeof ROWS counts the terminator, so a row is 27 - 1 = 26 letters and the array is 5 * 26 + 1
  // = 131 bytes. The copies carry no terminator, so the last byte is set separately.
  char name[5 * (sizeof ROWS - 1) + 1];
  for (uint32_t i = 0; i < 5; ++i) memcpy(name + i * (sizeof ROWS - 1), ROWS, sizeof ROWS - 1);
  name[sizeof name - 1] = 0;
  SYS_pvg_actvte_pilot_prof(name, 0);
}

// The event log's coverage: an entry whose length is one over what an entry keeps, a search of
// every slot from the first, then an entry of a type the log refuses (the kernel's fatal report).
// The text travels in a buffer of the length given, so that nothing past it is read.
void series_19(sys_page_data* d) {
  plain(d, 1, "Coverage tests for SYS_log that will assert.");
  // The literal fills the start of the buffer and the rest is zero, so all SYS_LOG_DATA_SIZE + 1
  // bytes passed below are defined.
  char text[SYS_LOG_DATA_SIZE + 1] = "sys_log coverage test";
  SYS_pvg_log_write(SYS_LOG_ENTRY_SW_UPDATE, text, sizeof text);
  SYS_pvg_log_search(0, 0, nullptr);
  // Has to stay the last call, as the fatal report would keep anything after it from running.
  SYS_pvg_log_write(1, nullptr, 0);
}

void run_series(sys_page_data* d) {
  // A number without a case, such as 0 when nothing is chosen, leaves the lines as they are.
  switch (d->series) {
    case 1: series_1(d); break;
    case 2: series_2(d); break;
    case 3: series_3(d); break;
    case 4: series_4(d); break;
    case 7: series_7(d); break;
    case 8: {
      plain(d, 1, COVERAGE_ASSERTS);
      uint32_t v = 0;
      // The index is one past VAR_LAST and the pointer is good; case 9 turns this round, with a
      // good index and a null pointer. In each, a single argument is the reason for the refusal.
      sys_usr_var_ctrl(VAR_BAD_IDX, &v);
      break;
    }
    case 9:
      plain(d, 1, COVERAGE_ASSERTS);
      sys_usr_var_ctrl(VAR_LAST, nullptr);
      break;
    case 5: series_5(d); break;
    case 6: {
      plain(d, 1, COVERAGE_ASSERTS);
      uint8_t v = 0;
      sys_usr_ftr_get(FTR_BAD_ITEM, &v);
      break;
    }
    case 10: {
      plain(d, 1, COVERAGE_ASSERTS);
      uint16_t grp = 0;
      // The group pointer is good and the page pointer null, so the refusal can only come from the
      // page title.
      sys_usr_get_titles(&grp, nullptr);
      break;
    }
    case 11:
      plain(d, 1, COVERAGE_ASSERTS);
      sys_usr_set_title_vars(11, nullptr);
      break;
    case 12: series_12(d); break;
    case 13: series_13(d); break;
    case 14: series_14(d); break;
    case 15: series_15(d); break;
    case 17:
      plain(d, 1, COVERAGE_ASSERTS);
      SYS_pvg_actvte_pilot_prof("test", 0);
      break;
    case 18: series_18(d); break;
    case 19: series_19(d); break;
    case 20: {
      uint32_t v = 0;
      sys_usr_var_ctrl(31, &v);
      tsk_usr_kill_process(1, 1, 0, nullptr);
      tsk_usr_kill_process(18, 1, 0, nullptr);
      // Written after the calls, unlike the text of the refused-call series, so it means that all
      // three came back.
      plain(d, 1, "Test complete");
      break;
    }
    default:
      break;
  }
}

void set_heading(sys_page_data* d) {
  if (d->series == 0)
    snprintf(d->heading, HEAD_SIZE, "Choose a test.");
  else
    snprintf(d->heading, HEAD_SIZE, "SERIES %u TESTS", static_cast<unsigned>(d->series % (SERIES_CNT + 1)));
}

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t y) {
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = TEXT_X;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

// The series' lines as its field sequence holds them.
uint32_t lines_of(uint32_t series) {
  // The count is fixed for the series and not taken from what it wrote. A series that gains a line
  // needs a higher number here, or draw leaves the new line out.
  switch (series) {
    case 0: return 0;
    case 1:
    case 2: return 23;
    case 3: return 22;
    case 4: return 20;
    case 5: return 3;
    default: return 1;
  }
}

void draw(cdp_ctx* ctx, sys_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  // The page has already been filled by now, so a missing font gives an empty page and not the old
  // picture.
  if (!font) return;
  text(c, font, d->heading, HEAD_Y);
  const uint32_t n = lines_of(d->series);
  for (uint32_t k = 1; k <= n; ++k) text(c, font, d->lines[k], static_cast<int16_t>(HEAD_Y + LINE_DY * k));
}

uint32_t series_of_row(uint8_t row) {
  // Rows 0 to 9 give series 1 to 10. Rows 12 to 21 give 11 to 20, one less than the row, because
  // "MORE" and "1" lie between the two groups. The four other keys give 0, which brings back
  // "Choose a test."
  if (row < ROW_MORE_1) return row + 1u;
  if (row > ROW_ONE && row < ROW_MORE_2) return row - 1u;
  return 0;
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<sys_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(sys_page_data), 0));
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  cdp_skey_init_page(ctx, SKEYS, SKEY_ROWS, LVL_FIRST, 0);
  SYS_set_skey_blt(1);
  // Rows 0 to 11 are the keys of the first level, the one the page opens on.
  for (uint8_t r = 0; r < 12; ++r) cdp_skey_set_state(ctx, r, 0);
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  if (d) {
    memset(d, 0, sizeof *d);
    snprintf(d->heading, HEAD_SIZE, "NONE");
  }
  g_open = d;
  // A draw message and not an update: the zeroed data has the clear flag down, and an update would
  // then do nothing. The draw message raises the flag and queues the update itself.
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

tst_sys_page_data* cdp_pg_test_sys_data(void) { return g_open; }

// Runs the series selected in d and leaves its lines there, without drawing. d must not be null,
// as run_series reads it at once.
void cdp_pg_test_sys_run(tst_sys_page_data* d) { run_series(d); }

void cdp_pg_test_sys_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<sys_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      break;
    case CDP_OP_DRAW:
      if (!d) break;
      d->clear = 1;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case TST_OP_SKEY_CMD:
      if (!d) break;
      // The series must be stored before set_heading, which reads it to make the text.
      d->series = series_of_row(ctx->msg->data[0]);
      set_heading(d);
      d->clear = 1;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      // The window is selected only when a run is pending. If the selection fails, the flag stays
      // up and a later update tries again.
      if (!d || !d->clear || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      // Taken down before the run, so one request runs the series once. The series then runs
      // before draw, which prints the lines it has just written.
      d->clear = 0;
      run_series(d);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      SYS_set_skey_blt(0);
      // Compared first, so closing one page does not clear the pointer when it belongs to another.
      if (d == g_open) g_open = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
