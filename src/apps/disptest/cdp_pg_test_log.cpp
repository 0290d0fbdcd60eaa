// The LOG TEST page: the maintenance-log client and the monitor's alerts and triggers, run by
// number on the number-entry softkeys. Entries are added and read back, the log is walked either
// way and filled section by section, alerts are raised and cleared, trigger and alert records and
// the log layout are written into the registry, the monitor's regions are checked stale and the
// packet stores' semaphores held. A long fill adds its entries in batches on the periodic update,
// 10 ms of the kernel's clock apart, so that the page keeps drawing and taking keys meanwhile.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "iohub_pkt_intf.h"
#include "mon_log_intf.h"
#include "nav_intf_rqst.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "shr_rgn.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  FONT_LINE = 14,
  CLR_GROUND = 16,
  FILL_SOLID = 3,
  TEXT_MAX = 200,
  ENTRY_GAP_MS = 10,
  BATCH_MAX = 50,            // entries one update adds at most
  LOG_MAIN = 0,
  LOG_FMT = 1,
  TYPE_FLOAT = 2,
  TYPE_BYTE = 0,
  TYPE_WORD = 1,
  TYPE_SHORT = 3,
  // Byte offsets inside a log entry as read back: a 16-bit type, a count byte, then four bytes for
  // each value from 12 on, so value 3 starts at 24.
  ENTRY_TYPE = 0,
  ENTRY_COUNT = 2,
  ENTRY_VALS = 12,
  ENTRY_TYPES = 52,
  TRIG_SIZE = 36,
  ALRT_SIZE = 124,
  // Triggers and alerts each have two ranges of registry tags, 2000 apart; copy_cas copies 1000
  // records of each from the lower to the upper range.
  TAG_TRIG = 13000,
  TAG_TRIG_B = 15000,
  TAG_ALRT = 12000,
  TAG_ALRT_B = 14000,
  TAG_SWITCH = 9111,
  TAG_LAYOUT = 6261,
  LAYOUT_SECTIONS = 8,
  TRIG_WAIT_MS = 2000,
  HOLD_WAIT_MS = 200,
  SEND_MS = 60000,
  WALK_MAX = 20000,          // entries a walk reads at most
  STUCK_ALRT = 1032,
  CSTM_FIRST = 2158,
  CSTM_CNT = 51,
  COPY_CNT = 1000,
};
constexpr uint8_t FLAG_ONE = 1, MASK_ALL = 255;

const float TEN[MON_LOG_ADD_MAX] = {1.1f, 2.2f, 3.3f, 4.4f, 5.5f, 6.6f, 7.7f, 8.8f, 9.9f, 10.1f};

// A fill in progress: entries still to add, when the next is due, and its entries' form.
struct fill_job {
  // Counts attempts still to make, while added counts those the log accepted; the two part ways
  // when an add fails.
  uint32_t left;
  uint32_t added;
  uint32_t due_ms;
  uint16_t type;
  uint8_t mask;
  uint8_t n;
  uint32_t then;             // what runs when the fill is done (0 the done text only)
  char done[TEXT_MAX];
};
// The one fill there can be; left at 0 means none is running. Opening and closing the page both
// clear it.
fill_job g_fill;
tst_log_page_data* g_page;

// Replaces the whole status line; text beyond 199 characters is cut.
__attribute__((format(printf, 2, 3))) void set(tst_log_page_data* d, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(d->status, TEXT_MAX, fmt, ap);
  va_end(ap);
}

// Appends at the current end of the status and does nothing once the line is full, so a long walk
// shows only as many entries as fit. It relies on the status having been set or cleared before the
// test.
__attribute__((format(printf, 2, 3))) void add_text(tst_log_page_data* d, const char* fmt, ...) {
  const size_t have = strnlen(d->status, TEXT_MAX);
  if (have + 1 >= TEXT_MAX) return;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(d->status + have, TEXT_MAX - have, fmt, ap);
  va_end(ap);
}

uint32_t bits(float f) {
  uint32_t v;
  memcpy(&v, &f, sizeof v);
  return v;
}
float flt(uint32_t v) {
  float f;
  memcpy(&f, &v, sizeof f);
  return f;
}
// Value i lies at 12 + 4 * i, low byte first, so value 1 is read from offset 16.
float entry_f(const uint8_t* e, uint32_t i) { return flt(utl_get_le32(e + ENTRY_VALS + 4 * i)); }

// The caller must keep n within MON_LOG_ADD_MAX, since the local arrays have that size and n is
// not checked. Callers here pass 1 or the maximum.
bool add_floats(uint16_t type, uint8_t mask, uint8_t n, const float* v) {
  uint32_t vals[MON_LOG_ADD_MAX];
  uint8_t types[MON_LOG_ADD_MAX];
  for (uint32_t i = 0; i < n; ++i) {
    vals[i] = bits(v[i]);
    types[i] = TYPE_FLOAT;
  }
  return mon_log_intf_add(type, mask, FLAG_ONE, n, vals, types);
}

bool add_one(float v) { return add_floats(1, 0, 1, &v); }

// ---- reading back ----

void five_written_read(tst_log_page_data* d) {
  for (uint32_t k = 0; k < 5; ++k) {
    const float v = 1.1f * static_cast<float>(k + 1);
    add_one(v);
    uint8_t e[MON_LOG_ENTRY_SIZE] = {};
    mon_log_intf_get_entry(k, LOG_MAIN, e);
    add_text(d, "%f=%f : ", static_cast<double>(v), static_cast<double>(entry_f(e, 0)));
  }
}

// The five values of the mixed entry, each written and read back.
const uint32_t MIXED[5] = {7, 300, 0, 123456, 12};
const uint8_t MIXED_TYPES[5] = {TYPE_BYTE, TYPE_SHORT, TYPE_FLOAT, TYPE_WORD, TYPE_BYTE};

void show_mixed(tst_log_page_data* d, const uint32_t* w, uint32_t n, const uint8_t* e) {
  uint32_t r[5] = {};
  for (uint32_t i = 0; i < 5; ++i) r[i] = utl_get_le32(e + ENTRY_VALS + 4 * i);
  uint32_t v[5] = {};
  // Only the n words written are copied, so with n = 2 the last three pairs show 0 on the written
  // side. n must not exceed 5.
  memcpy(v, w, n * sizeof *w);
  set(d, "%i=%i : %i=%i : %f=%f : %ld=%ld : %i=%i", static_cast<int>(v[0]), static_cast<int>(r[0]), static_cast<int>(v[1]),
      static_cast<int>(r[1]), static_cast<double>(flt(v[2])), static_cast<double>(flt(r[2])), static_cast<long>(v[3]),
      static_cast<long>(r[3]), static_cast<int>(v[4]), static_cast<int>(r[4]));
}

// Test 3 writes all five values and test 6 only the first two, 7 and 300, from the same table.
void mixed(tst_log_page_data* d, uint8_t n) {
  uint32_t vals[5];
  memcpy(vals, MIXED, sizeof vals);
  vals[2] = bits(3.3f);
  mon_log_intf_add(1, 0, FLAG_ONE, n, vals, MIXED_TYPES);
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  if (!mon_log_intf_get_entry(0, LOG_MAIN, e)) {
    set(d, "NO DATA");
    return;
  }
  show_mixed(d, vals, n, e);
}

// ---- walks ----

typedef bool (*step_fn)(uint8_t log, uint8_t* entry);

// Walks the log from its first or last entry on; calls see for each entry with its position.
template <typename F>
uint32_t walk(bool forward, F see) {
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  const step_fn start = forward ? mon_log_intf_get_first : mon_log_intf_get_last;
  const step_fn step = forward ? mon_log_intf_get_next : mon_log_intf_get_prev;
  uint32_t n = 0;
  // The limit ends the walk even if the client keeps returning entries. One buffer serves all
  // steps, so see must use the entry during the call and not keep its address.
  for (bool ok = start(LOG_MAIN, e); ok && n < WALK_MAX; ok = step(LOG_MAIN, e)) see(n++, e);
  return n;
}

void add_five_spaced() {
  for (uint32_t k = 0; k < 5; ++k) {
    add_one(1.1f * static_cast<float>(k + 1));
    // Leaves 10 ms between entries, the same gap the fills keep. The page's task is blocked
    // meanwhile, about 50 ms in all.
    tsk_usr_suspend(ENTRY_GAP_MS);
  }
}

// Takes only 18, 19 and 20, since n - 18 picks the heading: forward walk, reverse walk, and
// reading by index.
void iterate(tst_log_page_data* d, uint32_t n) {
  add_five_spaced();
  const char* head[] = {"Forward Iteration : ", "Reverse Iteration : ", "Random Access : "};
  set(d, "%s", head[n - 18]);
  auto show = [d](uint32_t i, const uint8_t* e, bool reverse) {
    // In reverse the first entry met is the last one written, so position 0 is shown as entry 4
    // with the expected value 5.5.
    const uint32_t at = reverse ? 4 - i : i;
    add_text(d, "%d-%1.1f=%1.1f : ", static_cast<int>(at), static_cast<double>(1.1f * static_cast<float>(at + 1)),
             static_cast<double>(entry_f(e, 0)));
  };
  if (n == 20) {
    for (uint32_t i = 0; i < 5; ++i) {
      uint8_t e[MON_LOG_ENTRY_SIZE] = {};
      if (mon_log_intf_get_entry(i, LOG_MAIN, e)) show(i, e, false);
    }
    return;
  }
  walk(n == 18, [&](uint32_t i, const uint8_t* e) {
    // Just five entries are shown, though the walk itself runs on to the end of the log.
    if (i < 5) show(i, e, n == 19);
  });
}

void walk_only(tst_log_page_data* d, bool forward) {
  set(d, "%s", forward ? "Forward Iteration : " : "Reverse Iteration : ");
  walk(forward, [d](uint32_t i, const uint8_t* e) { add_text(d, "%d-%1.1f : ", static_cast<int>(i), static_cast<double>(entry_f(e, 0))); });
}

// After test 21's fill: each entry's value against the value written at its place.
void check_500(tst_log_page_data* d) {
  bool fwd = true, rev = true;
  const uint32_t nf = walk(true, [&](uint32_t i, const uint8_t* e) { fwd = fwd && entry_f(e, 0) == static_cast<float>(i); });
  const uint32_t nr = walk(false, [&](uint32_t i, const uint8_t* e) { rev = rev && entry_f(e, 0) == static_cast<float>(499 - i); });
  set(d, "FORWARD ITER : %s REVERSE ITER : %s", fwd && nf == 500 ? "PASS" : "FAIL", rev && nr == 500 ? "PASS" : "FAIL");
}

// Compares only counts, not values: both walks must find as many entries as the fill got accepted.
// Entries already in the log when the fill began are counted too and give FAIL.
void check_2000(tst_log_page_data* d) {
  const uint32_t stored = g_fill.added;
  const uint32_t nr = walk(false, [](uint32_t, const uint8_t*) {});
  const uint32_t nf = walk(true, [](uint32_t, const uint8_t*) {});
  set(d, "STORED: %d - REVERSE ITER : %d,%s FORWARD ITER : %d,%s", static_cast<int>(stored), static_cast<int>(nr),
      nr == stored ? "PASS" : "FAIL", static_cast<int>(nf), nf == stored ? "PASS" : "FAIL");
}

// ---- fills ----

void start_fill(tst_log_page_data* d, uint32_t count, uint16_t type, uint8_t mask, uint8_t n, const char* done, uint32_t then) {
  memset(&g_fill, 0, sizeof g_fill);
  g_fill.left = count;
  // The first entry is due at once, so the next update already adds it.
  g_fill.due_ms = tsk_usr_get_timer();
  g_fill.type = type;
  g_fill.mask = mask;
  g_fill.n = n;
  g_fill.then = then;
  snprintf(g_fill.done, sizeof g_fill.done, "%s", done);
  set(d, "FILLING LOG: %lu ENTRIES", static_cast<unsigned long>(count));
}

// The entries whose time has come, at most one batch; the done text once the last is in.
void fill_step(tst_log_page_data* d) {
  if (!g_fill.left) return;
  const uint32_t now = tsk_usr_get_timer();
  // The signed difference stays right when the millisecond counter wraps: now = 5 and due =
  // 0xFFFFFFFB give 10, so the entry is due. If the first update comes 120 ms after the start, it
  // adds 13 entries, those due at 0, 10 and so on to 120.
  for (uint32_t b = 0; b < BATCH_MAX && g_fill.left && static_cast<int32_t>(now - g_fill.due_ms) >= 0; ++b) {
    float v[MON_LOG_ADD_MAX];
    memcpy(v, TEN, sizeof v);
    // Single-value fills write their own running number, which check_500 compares; other fills
    // write the ten fixed values.
    if (g_fill.n == 1) v[0] = static_cast<float>(g_fill.added);
    if (add_floats(g_fill.type, g_fill.mask, g_fill.n, v)) ++g_fill.added;
    // Counted down even when the add was refused, so that a fill comes to its end in any case.
    --g_fill.left;
    // Moves on from the due time and not from now, so a late update catches up on the entries it
    // missed, up to 50 at a time.
    g_fill.due_ms += ENTRY_GAP_MS;
  }
  // Gets past here once for each fill: the next call returns at the top because left is already 0.
  if (g_fill.left) return;
  if (g_fill.then == 21)
    check_500(d);
  else if (g_fill.then == 22)
    check_2000(d);
  else
    set(d, "%s", g_fill.done);
}

// ---- registry records ----

bool write_tag(tst_log_page_data* d, uint32_t tag, const void* rec, uint32_t size) {
  const int32_t r = REG_write(tag, rec, size);
  if (r == 0) return true;
  set(d, "Tag %lu not saved: %ld", static_cast<unsigned long>(tag), static_cast<long>(r));
  return false;
}

// Clears the record first, so bytes not named here are 0. The caller's buffer must have TRIG_SIZE
// bytes.
void trig_rec(uint8_t* t, uint8_t kind, uint16_t alert, uint8_t b12, uint8_t b16, uint8_t b20, uint8_t b24) {
  memset(t, 0, TRIG_SIZE);
  t[0] = kind;
  utl_put_le16(t + 2, alert);
  t[12] = b12;
  t[16] = b16;
  t[20] = b20;
  t[24] = b24;
}

// Uses the upper tag range. The second record is written only if the first was saved.
void invalid_triggers(tst_log_page_data* d) {
  uint8_t t0[TRIG_SIZE], t1[TRIG_SIZE];
  trig_rec(t0, 8, 0, 0, 9, 0, 9);
  trig_rec(t1, 8, 55, 0, 4, 0, 5);
  if (write_tag(d, TAG_TRIG_B, t0, sizeof t0) && write_tag(d, TAG_TRIG_B + 1, t1, sizeof t1)) set(d, "Invalid Trigger 0 and 1 saved.");
}

void invalid_alert(tst_log_page_data* d) {
  uint8_t t[TRIG_SIZE];
  trig_rec(t, 8, 0, 0, 4, 1, 4);
  if (!write_tag(d, TAG_TRIG_B, t, sizeof t) || !write_tag(d, TAG_TRIG_B + 1, t, sizeof t)) return;
  uint8_t a[ALRT_SIZE] = {};
  // Reads the stored record and changes only its first two bytes, so the rest of the alert is
  // written back as it was read.
  REG_read(TAG_ALRT_B, a, sizeof a);
  utl_put_le16(a, 1000);
  if (!write_tag(d, TAG_ALRT_B, a, sizeof a)) return;
  // Emptied before the second read so that nothing of the first alert can end up in this one.
  memset(a, 0, sizeof a);
  REG_read(TAG_ALRT, a, sizeof a);
  a[87] = 6;
  if (write_tag(d, TAG_ALRT, a, sizeof a)) set(d, "Invalid Alert 0 saved.");
}

// Changes single bytes of the stored triggers 0 and 1 in the lower range, where test 10 writes
// whole new records in the upper one.
void invalid_triggers_40(tst_log_page_data* d) {
  uint8_t t[TRIG_SIZE] = {};
  REG_read(TAG_TRIG, t, sizeof t);
  t[16] = 9;
  if (!write_tag(d, TAG_TRIG, t, sizeof t)) return;
  memset(t, 0, sizeof t);
  REG_read(TAG_TRIG + 1, t, sizeof t);
  t[0] = 8;
  utl_put_le16(t + 2, 55);
  if (write_tag(d, TAG_TRIG + 1, t, sizeof t)) set(d, "INVALID TRIGGERS SAVED");
}

void copy_cas(tst_log_page_data* d) {
  // For t = 14000 the alert comes from 12000, and the trigger goes from 13000 to 15000. A failed
  // write ends the copy, and the records already copied stay.
  for (uint32_t t = TAG_ALRT_B; t < TAG_ALRT_B + COPY_CNT; ++t) {
    uint8_t a[ALRT_SIZE] = {}, tr[TRIG_SIZE] = {};
    REG_read(t - 2000, a, sizeof a);
    // Ids drop by 1000 on the way, so 1000 becomes 0. The result is cut to 16 bits, so an id below
    // 1000 wraps: 0 becomes 64536.
    utl_put_le16(a, static_cast<uint16_t>(utl_get_le16(a) - 1000));
    if (!write_tag(d, t, a, sizeof a)) return;
    REG_read(t - 1000, tr, sizeof tr);
    if (!write_tag(d, t + 1000, tr, sizeof tr)) return;
  }
  set(d, "CAS COPIED TO CMC");
}

// Only 110 to 112 may be passed, since n - 110 indexes both tables. Slots without a section hold
// 0xFFFF, and the eight 16-bit numbers are stored low byte first.
void split(tst_log_page_data* d, uint32_t n) {
  static const uint16_t LAYOUTS[3][LAYOUT_SECTIONS] = {
      {0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0, 100, 200, 300, 400, 600, 900, 999},
  };
  static const char* const DONE[3] = {"LOG SPLIT IN ONE SECTION. RESTART TO APPLY", "LOG SPLIT IN TWO SECTIONS. RESTART TO APPLY",
                                      "LOG SPLIT IN EIGHT SECTIONS. RESTART TO APPLY"};
  uint8_t rec[2 * LAYOUT_SECTIONS];
  for (uint32_t i = 0; i < LAYOUT_SECTIONS; ++i) utl_put_le16(rec + 2 * i, LAYOUTS[n - 110][i]);
  if (write_tag(d, TAG_LAYOUT, rec, sizeof rec)) set(d, "%s", DONE[n - 110]);
}

// The trigger and alert records of input i and the alert's state after the monitor had time.
bool trigger_raises(uint32_t i, uint16_t alert, uint8_t on) {
  REG_write(TAG_SWITCH + i, &on, 1);
  uint8_t t[TRIG_SIZE];
  trig_rec(t, 8, alert, 1, 4, 0, 4);
  REG_write(TAG_TRIG + i, t, sizeof t);
  uint8_t a[ALRT_SIZE] = {};
  utl_put_le16(a, static_cast<uint16_t>(1000 + i));
  memcpy(a + 2, "TEST", 4);
  memcpy(a + 19, "TEST", 4);
  utl_put_le16(a + 84, static_cast<uint16_t>(i));
  a[87] = 1;
  REG_write(TAG_ALRT + i, a, sizeof a);
  tsk_usr_suspend(TRIG_WAIT_MS);
  return sys_usr_alrt_is_set(a);
}

void trigger_test(tst_log_page_data* d, uint32_t n) {
  static const char* const NAMES[4] = {"ESI L TRIGGER TEST : ", "ESI R TRIGGER TEST : ", "ESTI L TRIGGER TEST : ", "ESTI R TRIGGER TEST : "};
  const uint32_t i = n - 50;
  // Test 52 gives i = 2 and alert 23.
  const uint16_t alert = static_cast<uint16_t>(21 + i);
  const bool raised = trigger_raises(i, alert, 1);
  // The same records with the switch at 0: the test passes only if the alert was raised before and
  // is gone now. With both waits it takes at least four seconds.
  const bool quiet = !trigger_raises(i, alert, 0);
  set(d, "%s%s", NAMES[i], raised && quiet ? "PASS" : "FAIL");
}

// ---- alerts ----

void alrt_rec(uint8_t* rec, uint16_t id, const char* text) {
  memset(rec, 0, SYS_ALRT_REC_SIZE);
  utl_put_le16(rec, id);
  snprintf(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), SYS_ALRT_MSG_OFST - SYS_ALRT_NAME_OFST, "%s", text);
}

void custom_alerts(tst_log_page_data* d) {
  // Ids 2158 to 2208, all with the same name.
  for (uint32_t k = 0; k < CSTM_CNT; ++k) {
    uint8_t rec[SYS_ALRT_REC_SIZE];
    alrt_rec(rec, static_cast<uint16_t>(CSTM_FIRST + k), " CSTM");
    sys_alrt_set_with_lru_name(rec);
  }
  set(d, "CUSTOM ALRT DB FULL");
}

// ---- the monitor's regions and the packet stores ----

// Every accessor with indexes 0 and 1000 and no outputs while both regions are stale; they are
// marked fresh again whatever the answers.
void stale_regions(tst_log_page_data* d) {
  shr_rgn_set_stale(MON_MAIN_INTF_PATH, 0);
  shr_rgn_set_stale(MON_LOG_INTF_PATH, 0);
  // Done after both regions are marked, so that the attaches below start from a reset mapping; it
  // is repeated once the marks are taken back.
  mon_intf_reset_mapping();
  bool answered = mon_log_intf_attach() || mon_main_intf_attach();
  for (uint32_t i : {0u, 1000u}) {
    // The first accessor that answers ends the checks, as the rest are skipped by the short
    // circuit. The result shown is 0 when none answered.
    answered = answered || mon_main_get_byte(i) != 0 || mon_main_get_idx_byte(i) != 0 || mon_get_item_byte(i, 0) != 0 ||
               mon_get_item_word(i, 0) != 0;
  }
  answered = answered || mon_main_get_status(nullptr) || mon_main_get_f144076(nullptr) != 0 || mon_main_get_f144088(nullptr) != 0 ||
             mon_main_get_f144100(nullptr) || mon_main_get_f144080_scir(nullptr) != 0 || mon_main_get_b144025() != 0 ||
             mon_main_get_b144026() != 0 || mon_main_get_b144027() != 0 || mon_main_get_b144031() != 0 ||
             mon_main_get_b144032() != 0 || mon_main_get_b144034() != 0 || mon_main_get_b144035() != 0 ||
             mon_main_get_b144037_only();
  // Reached on each path, as there is no return above; an early return would leave the regions
  // stale for the other users.
  shr_rgn_set_stale(MON_MAIN_INTF_PATH, 1);
  shr_rgn_set_stale(MON_LOG_INTF_PATH, 1);
  mon_intf_reset_mapping();
  set(d, "Interface Fail %ld", static_cast<long>(answered ? 1 : 0));
}

// The store's semaphore is held by the test runner (a task that asks again for a semaphore it
// holds is stopped), the packet read cannot have it within its 10 ms, and the runner is asked to
// give it back whatever the read answered.
void pkt_timeout(tst_log_page_data* d, uint32_t n) {
  static const uint8_t HOLD_CMDS[3] = {11, 13, 15};   // semaphores 15, 18 and 19
  const uint32_t k = n - 15;
  // The release command is the hold command plus one: test 16 holds with 13 and releases with 14.
  const uint8_t hold = HOLD_CMDS[k], release = static_cast<uint8_t>(HOLD_CMDS[k] + 1);
  tsk_usr_send_msg(TST_MAIN_TASK, &hold, SEND_MS, 1);
  // Gives the runner time to take the semaphore; without the wait the read could come first and
  // succeed.
  tsk_usr_suspend(HOLD_WAIT_MS);
  uint8_t buf[4] = {};
  uint8_t r = 0;
  if (k == 0) r = iohub_b_pkt_read_part(64, 0, 1, buf);
  if (k == 1) r = iohub_c_pkt_get_part(30, 0, 1, buf);
  if (k == 2) r = iohub_d_pkt_get_part(219, 0, 1, buf);
  tsk_usr_send_msg(TST_MAIN_TASK, &release, SEND_MS, 1);
  set(d, "Timeout %ld", static_cast<long>(r));
}

void pkt_any(tst_log_page_data* d) {
  // One byte is asked of each store in turn, and the first store that answers ends the search.
  uint8_t buf[4] = {};
  const bool any = iohub_b_pkt_read_part(233, 0, 1, buf) != 0 || iohub_c_pkt_get_part(1151, 0, 1, buf) != 0 ||
                   iohub_d_pkt_get_part(354, 0, 1, buf) != 0;
  set(d, "%ld", static_cast<long>(any ? 1 : 0));
}

// ---- the tests ----

void run(tst_log_page_data* d, uint32_t n) {
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  uint8_t rec[SYS_ALRT_REC_SIZE];
  switch (n) {
    case 0:
      mon_log_intf_clear();
      set(d, "LOG CLEARED");
      break;
    case 1: five_written_read(d); break;
    case 2: start_fill(d, 18000, 1, 0, MON_LOG_ADD_MAX, "LOG FILLED WITH 10-PT FLOAT ENTRIES", 0); break;
    case 3: mixed(d, 5); break;
    case 4:
    // The client writes its text straight into the status line, so there is no set here.
    case 8: mon_log_intf_fmt(LOG_FMT, " ", d->status, TEXT_MAX); break;
    case 5:
      if (mon_log_intf_get_entry(2, LOG_MAIN, e))
        set(d, "%f", static_cast<double>(entry_f(e, 0)));
      else
        set(d, "NO DATA");
      break;
    case 6: mixed(d, 2); break;
    case 7:
      // An entry without values, which is why the null arrays go with a count of 0; the type and
      // the count are then read back.
      mon_log_intf_add(1, 0, FLAG_ONE, 0, nullptr, nullptr);
      if (mon_log_intf_get_entry(0, LOG_MAIN, e))
        set(d, "%i %i", static_cast<int>(utl_get_le16(e + ENTRY_TYPE)), static_cast<int>(e[ENTRY_COUNT]));
      else
        set(d, "NO DATA");
      break;
    case 9: pkt_any(d); break;
    case 10: invalid_triggers(d); break;
    case 11: invalid_alert(d); break;
    case 12: stale_regions(d); break;
    case 15:
    case 16:
    case 17: pkt_timeout(d, n); break;
    case 18:
    case 19:
    case 20: iterate(d, n); break;
    case 21: start_fill(d, 500, 1, 0, 1, "", 21); break;
    case 22: start_fill(d, 2000, 1, 0, MON_LOG_ADD_MAX, "", 22); break;
    case 23:
    case 24: walk_only(d, n == 23); break;
    case 30: set(d, "Stuck Alert: %d", sys_usr_alrt_is_set_text("PFD1 KEYSTK") ? 1 : 0); break;
    case 31:
      alrt_rec(rec, STUCK_ALRT, "SKIP");
      sys_usr_alrt_set(rec);
      set(d, "SKIP ALERT SET");
      break;
    case 32:
      sys_usr_alrt_clr(STUCK_ALRT);
      set(d, "SKIP ALERT CLEARED");
      break;
    case 33: custom_alerts(d); break;
    case 34: copy_cas(d); break;
    case 40: invalid_triggers_40(d); break;
    case 50:
    case 51:
    case 52:
    case 53: trigger_test(d, n); break;
    case 99:
      mon_log_intf_save();
      set(d, "SAVED TO CARD");
      break;
    // The mask has one bit for each section: 1 << 1 is section 1 alone, and MASK_ALL in test 103
    // sets all eight bits.
    case 100: start_fill(d, 5580, 100, 1 << 1, MON_LOG_ADD_MAX, "LOG SEC 1 FILLED WITH 10-PT FLOAT ENTRIES", 0); break;
    case 101: start_fill(d, 36, 50, 1 << 0, MON_LOG_ADD_MAX, "LOG SEC 0 FILLED WITH 10-PT FLOAT ENTRIES", 0); break;
    case 102: start_fill(d, 36, 50, 1 << 7, MON_LOG_ADD_MAX, "LOG SEC 7 FILLED WITH 10-PT FLOAT ENTRIES", 0); break;
    case 103:
      add_floats(20, MASK_ALL, MON_LOG_ADD_MAX, TEN);
      set(d, "ENTRY ADDED TO ALL LOGS");
      break;
    case 104:
      add_floats(20, 1 << 0, MON_LOG_ADD_MAX, TEN);
      set(d, "ENTRY ADDED TO SECTION 0");
      break;
    case 110:
    case 111:
    case 112: split(d, n); break;
    default: set(d, "%ld: INVALID TEST NUMBER", static_cast<long>(n)); break;
  }
}

// ---- the page ----

void update(tst_log_page_data* d) {
  d->secs = tsk_usr_get_timer() / 1000;
  uint8_t b = 0;
  for (uint16_t id = 0; id <= IOHUB_B_PKT_MAX_ID; ++id) iohub_b_pkt_read_part(id, 0, 1, &b);
  fill_step(d);
}

void draw(cdp_ctx* ctx, const tst_log_page_data* d) {
  GFX_ctx* c = &ctx->cnvs;
  c->fill_mode = FILL_SOLID;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  const uint8_t* font = FNT_get_fnt_hdr(FONT_LINE);
  if (!font) return;
  char num[12], secs[12];
  snprintf(num, sizeof num, "%lu", static_cast<unsigned long>(d->num));
  snprintf(secs, sizeof secs, "%lu", static_cast<unsigned long>(d->secs));
  const char* lines[] = {d->title, d->status, num, secs};
  for (int32_t i = 0; i < 4; ++i) nav_test_text_line(c, font, lines[i], i);
}

void init(cdp_ctx*, void* vd, const void*) {
  auto* d = static_cast<tst_log_page_data*>(vd);
  // A new page starts without a fill, whatever an earlier page left in the shared job.
  memset(&g_fill, 0, sizeof g_fill);
  snprintf(d->status, sizeof d->status, "NO TEST IN PROGRESS");
  snprintf(d->title, sizeof d->title, "-- MON/LOG TEST PAGE --");
}

void draw_page(cdp_ctx* ctx, void* vd) {
  auto* d = static_cast<tst_log_page_data*>(vd);
  // Updating comes before drawing, so the status shown includes the entries just added. This also
  // ties the fill to the page's drawing.
  update(d);
  draw(ctx, d);
}

void skey(cdp_ctx* ctx, void* vd, uint8_t cmd, const void*) {
  auto* d = static_cast<tst_log_page_data*>(vd);
  uint32_t n = 0;
  // A test runs only when tst_num_step reports a complete number; the update is sent after other
  // keys too, so that the number being entered is redrawn.
  if (tst_num_step(&d->num, cmd, &n)) cdp_pg_test_log_run(d, n);
  cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
}

// Ends a fill with its page, so that cdp_pg_test_log_filling does not go on reporting it.
void closed(void*) { memset(&g_fill, 0, sizeof g_fill); }

}  // namespace

extern "C" {

void cdp_pg_test_log_run(tst_log_page_data* d, uint32_t n) {
  if (!d) return;
  // Some tests, such as test 1, only append to the status, so the old text must be gone before
  // they start.
  memset(d->status, 0, sizeof d->status);
  run(d, n);
}

// Does the periodic work without drawing, so a caller can move a fill on without a canvas.
void cdp_pg_test_log_step(tst_log_page_data* d) {
  if (d) update(d);
}

bool cdp_pg_test_log_filling(void) { return g_fill.left != 0; }

tst_log_page_data* cdp_pg_test_log_data(void) { return g_page; }

void cdp_pg_test_log_hndlr(cdp_ctx* ctx) {
  // The page frame gets the address of g_page along with the handlers, and the accessor above
  // returns what is stored there.
  static const tst_num_page_def DEF = {sizeof(tst_log_page_data), reinterpret_cast<void**>(&g_page), init, draw_page,
                                       skey, closed, nullptr};
  tst_num_page_frame(ctx, DEF);
}

}  // extern "C"
