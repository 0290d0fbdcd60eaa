// The database manager's scheduled messages: the table of nine records with its registry tag,
// the power-on adjustment that carries countdowns over a power-down, the tick that fires the
// records come due as "SCHEDULER n" alerts, and the four requests that edit the table.
#include "udb_schd.h"

#include <cstring>

#include "reg_usr.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_smphr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "udb_schd";
enum : int32_t { SMPHR_MS = 60000 };
enum : uint32_t { LINE_NOT_HELD = 212 };
enum : int64_t { TIME_MIN = -static_cast<int64_t>(UDB_SCHD_UNSET), TIME_MAX = UDB_SCHD_UNSET - 1 };

udb_schd_rec g_tbl[UDB_SCHD_CNT];
uint32_t g_last_save = 0;
bool g_running = false;

// Semaphore 48 for the length of one operation on the table; released only when taken. A
// reservation that timed out leaves the table as it is.
class schd_lock {
 public:
  schd_lock() : taken_(tsk_usr_reserve_smphr(TSK_UDB_SCHD_SMPHR, SMPHR_MS) == 0) {}
  ~schd_lock() {
    if (taken_) tsk_usr_release_smphr(TSK_UDB_SCHD_SMPHR);
  }
  bool held() const { return taken_; }
  // held(); when not held, one report (severity 0) that the table was not written.
  bool held_or_report() const {
    if (!taken_) UTL_rpt_err(SRC, LINE_NOT_HELD, 0, "scheduler lock not had: table not written");
    return taken_;
  }
  schd_lock(const schd_lock&) = delete;
  schd_lock& operator=(const schd_lock&) = delete;

 private:
  bool taken_;
};

bool is_set(int32_t v) { return v != static_cast<int32_t>(UDB_SCHD_UNSET); }
bool is_set(uint32_t v) { return v != UDB_SCHD_UNSET; }
bool counts_down(const udb_schd_rec& r) { return r.type == UDB_SCHD_ONCE || r.type == UDB_SCHD_PERIODIC; }
bool in_use(const udb_schd_rec& r) { return !(r.type == UDB_SCHD_ONCE && !is_set(r.rem)); }
bool has_text(const udb_schd_rec& r) { return r.msg[0] != 0; }

// A time computed in 64 bits, brought back into the stored range without becoming "not set".
int32_t clamp_time(int64_t v) {
  if (v < TIME_MIN) v = TIME_MIN;
  if (v > TIME_MAX) v = TIME_MAX;
  return static_cast<int32_t>(v);
}

// Seconds left until start + d, 0 once that time has passed.
int32_t left_until(const udb_schd_rec& r, uint32_t now) {
  const int64_t left = static_cast<int64_t>(r.start) + r.dur - now;
  return left > 0 ? clamp_time(left) : 0;
}

// The date and time when they are valid and set.
bool now_if_set(uint32_t* now) {
  return SYS_get_date_time(now) != 0 && is_set(*now);
}

udb_schd_rec decode(const uint8_t* b) {
  udb_schd_rec r{};
  r.start = static_cast<int32_t>(utl_get_le32(b));
  r.dur = utl_get_le32(b + 4);
  memcpy(r.msg, b + 8, UDB_SCHD_MSG_SIZE);
  r.msg[UDB_SCHD_MSG_SIZE - 1] = 0;   // a text without its terminator stays inside the field
  r.rem = static_cast<int32_t>(utl_get_le32(b + 32));
  r.type = b[36];
  return r;
}

void encode(const udb_schd_rec& r, uint8_t* b) {
  memset(b, 0, UDB_SCHD_REC_BYTES);
  utl_put_le32(b, static_cast<uint32_t>(r.start));
  utl_put_le32(b + 4, r.dur);
  memcpy(b + 8, r.msg, UDB_SCHD_MSG_SIZE);
  utl_put_le32(b + 32, static_cast<uint32_t>(r.rem));
  b[36] = r.type;
}

// Writes the nine records to the tag, their remaining times first brought up to now.
void save() {
  uint32_t now = 0;
  if (SYS_get_date_time(&now) != 0)
    for (udb_schd_rec& r : g_tbl)
      if (is_set(r.rem) && is_set(r.start) && counts_down(r)) r.rem = r.dur != 0 ? left_until(r, now) : 0;
  uint8_t tag[UDB_SCHD_CNT * UDB_SCHD_REC_BYTES];
  for (uint32_t i = 0; i < UDB_SCHD_CNT; ++i) encode(g_tbl[i], tag + i * UDB_SCHD_REC_BYTES);
  REG_write_or_assert(UDB_SCHD_TAG, tag, sizeof tag);
}

// "SCHEDULER i+1" with the record's text as the alert's text.
void fire(uint32_t i) {
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  SYS_alrt_hdr_type* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->id = static_cast<uint16_t>(SYS_ALRT_SCHD_MSG_1 + i);
  memcpy(h->main_txt, "SCHEDULER ", 10);
  h->main_txt[10] = static_cast<char>('1' + i);
  h->lvl = SYS_ALRT_LVL_MESSAGE;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->clear_flags = SYS_ALRT_CLR_VIEW;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
  memcpy(h->desc_txt, g_tbl[i].msg, strnlen(g_tbl[i].msg, UDB_SCHD_MSG_SIZE - 1));
  sys_usr_alrt_set(rec);
}

void tick_rec(uint32_t i, uint32_t now) {
  udb_schd_rec& r = g_tbl[i];
  if (!is_set(r.rem) || !is_set(r.start)) return;
  const int64_t due = static_cast<int64_t>(r.start) + r.dur;
  switch (r.type) {
    case UDB_SCHD_AT_TIME:
      if (static_cast<int64_t>(now) > r.start) {
        r.rem = static_cast<int32_t>(UDB_SCHD_UNSET);
        fire(i);
      }
      break;
    case UDB_SCHD_ONCE:
      if (r.dur == 0) break;
      if (now < due) {
        r.rem = clamp_time(due - now);
      } else {
        r.rem = 0;
        r.start = static_cast<int32_t>(UDB_SCHD_UNSET);
        fire(i);
      }
      break;
    case UDB_SCHD_PERIODIC:
      if (r.dur == 0) break;
      if (now < due) {
        r.rem = clamp_time(due - now);
      } else {
        fire(i);
        r.start = clamp_time(now);
        r.rem = clamp_time(r.dur);
      }
      break;
    default:
      break;
  }
}

}  // namespace

udb_schd_rec udb_schd_dflt_rec() {
  udb_schd_rec r{};
  r.start = static_cast<int32_t>(UDB_SCHD_UNSET);
  r.dur = UDB_SCHD_UNSET;
  r.rem = static_cast<int32_t>(UDB_SCHD_UNSET);
  r.type = UDB_SCHD_ONCE;
  return r;
}

void udb_schd_load() {
  schd_lock lock;
  if (!lock.held_or_report()) return;
  g_last_save = 0;
  g_running = false;
  uint8_t tag[UDB_SCHD_CNT * UDB_SCHD_REC_BYTES];
  const bool read = REG_read_or_assert(UDB_SCHD_TAG, tag, sizeof tag) == 0;
  for (uint32_t i = 0; i < UDB_SCHD_CNT; ++i)
    g_tbl[i] = read ? decode(tag + i * UDB_SCHD_REC_BYTES) : udb_schd_dflt_rec();
}

void udb_schd_power_on() {
  schd_lock lock;
  uint32_t now = 0;
  if (!lock.held_or_report() || SYS_get_date_time(&now) == 0) return;
  for (udb_schd_rec& r : g_tbl) {
    if (!is_set(r.rem)) {
      if ((r.type == UDB_SCHD_AT_TIME || r.type == UDB_SCHD_ONCE) && has_text(r)) r.rem = 0;
    } else if (is_set(r.start) && counts_down(r) && is_set(now)) {
      r.start = clamp_time(static_cast<int64_t>(r.rem) + now - r.dur);
    }
  }
  g_running = true;
}

void udb_schd_tick() {
  schd_lock lock;
  uint32_t now = 0;
  if (!g_running || !lock.held_or_report() || !now_if_set(&now)) return;
  for (uint32_t i = 0; i < UDB_SCHD_CNT; ++i) tick_rec(i, now);
  if (static_cast<int64_t>(now) > static_cast<int64_t>(g_last_save) + UDB_SCHD_SAVE_SECS) {
    g_last_save = now;
    save();
  }
}

uint32_t udb_schd_cnt() {
  schd_lock lock;
  uint32_t n = 0;
  for (const udb_schd_rec& r : g_tbl) n += in_use(r) ? 1 : 0;
  return n;
}

uint32_t udb_schd_read(uint32_t i, uint8_t* out) {
  if (i >= UDB_SCHD_CNT) {
    memset(out, 0, UDB_SCHD_REC_BYTES);
    return UDB_SCHD_BAD;
  }
  const uint32_t cnt = udb_schd_cnt();
  schd_lock lock;
  udb_schd_rec r = i < cnt ? g_tbl[i] : udb_schd_dflt_rec();
  uint32_t now = 0;
  if (SYS_get_date_time(&now) != 0 && is_set(r.rem) && is_set(r.start) && counts_down(r) && r.dur != 0)
    r.rem = left_until(r, now);
  encode(r, out);
  return UDB_SCHD_OK;
}

uint32_t udb_schd_write(uint32_t i, const uint8_t* rec) {
  if (i >= UDB_SCHD_CNT || rec[36] >= UDB_SCHD_TYPES) return UDB_SCHD_BAD;
  schd_lock lock;
  if (!lock.held_or_report()) return UDB_SCHD_BAD;
  g_tbl[i] = decode(rec);
  save();
  return UDB_SCHD_OK;
}

uint32_t udb_schd_del(uint32_t i) {
  if (i >= UDB_SCHD_CNT || i >= udb_schd_cnt()) return UDB_SCHD_BAD;
  schd_lock lock;
  if (!lock.held_or_report()) return UDB_SCHD_BAD;
  for (uint32_t k = i; k + 1 < UDB_SCHD_CNT; ++k) g_tbl[k] = g_tbl[k + 1];
  g_tbl[UDB_SCHD_CNT - 1] = udb_schd_dflt_rec();
  return UDB_SCHD_OK;
}

const udb_schd_rec* udb_schd_table() { return g_tbl; }
