// The alert database: the list of active system alerts that every task raises, clears,
// acknowledges and queries, kept in registry tag 9002 so that the other display shares it, with
// the default headers of the maintenance, airframe and built-in alerts and the pending aural
// alerts that the display tasks play.
#include "sys_krnl.h"

#include <cstring>

#include "mem_krnl.h"
#include "reg_pvg.h"
#include "sys_alrt_bltin.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_err.h"
#include "utl_rpt.h"

// Keeps the active alerts as a dense list in g_db.idx, oldest first, with g_hdr holding at the
// same index the header that governs each alert. That header is a default one or a copy in a data
// slot, so whatever moves one array must move the other. Calls that change the list work under the
// semaphore through raise, clear_at or mark_acked and end in done, which writes the image out.
// Sounds are only marked in g_aud_set and g_aud_clr for a later SYS_pvg_alrt_audio_get.
// sys_alrt_init must come first, since it clears the state and loads the default headers.
static const char SRC[] = "sys_alrt";

// Fault-report lines.
enum : uint32_t {
  LINE_RELOAD_TAG = 531,
  LINE_RELOAD_SMPHR = 538,
  LINE_INIT_SMPHR = 602,
  LINE_SET_NULL = 1428,
  LINE_SET_SMPHR = 1433,
  LINE_SET_DATA_NULL = 1488,
  LINE_SET_DATA_SMPHR = 1493,
  LINE_SET_DATA_SIZE = 1497,
  LINE_DB_FULL = 1584,
  LINE_DATA_FULL = 1609,
  LINE_CLR_SMPHR = 1660,
  LINE_CLR_DATA_SMPHR = 1690,
  LINE_CLR_DATA_ARG = 1694,
  LINE_ACK_SMPHR = 1760,
  LINE_VIEWED_SMPHR = 1830,
  LINE_QUEUE_SMPHR = 1870,
  LINE_FLUSH_SMPHR = 1900,
  LINE_CNT_SMPHR = 1950,
  LINE_GET_SMPHR = 1990,
  LINE_GET_ARG = 1994,
  LINE_GET_HDR_SMPHR = 2030,
  LINE_GET_HDR_ARG = 2034,
  LINE_GET_TEXT_SMPHR = 2060,
  LINE_GET_TEXT_ARG = 2064,
  LINE_IS_SET_SMPHR = 2100,
  LINE_IS_SET_ARG = 2104,
  LINE_IS_TEXT_SMPHR = 2130,
  LINE_IS_TEXT_ARG = 2134,
  LINE_ID_SET_SMPHR = 2160,
  LINE_ID_SET_ARG = 2164,
  LINE_IS_ACKED_SMPHR = 2190,
  LINE_IS_DATA_SMPHR = 2220,
  LINE_IS_DATA_ARG = 2224,
  LINE_IS_QUEUED_SMPHR = 2250,
  LINE_AUDIO_SMPHR = 2280,
  LINE_AUDIO_ARG = 2284,
};

enum : uint32_t {
  SMPHR_WAIT_MS = 1000,
  BOOTING_MS = 30000,
  HDR_SIZE = sizeof(SYS_alrt_hdr_type),
  QRY_SIZE = sizeof(SYS_alrt_qry_type),
  DB_SIZE = sizeof(SYS_alrt_database_type),
  // One past the last slot number, so a test for data < SYS_ALRT_DATA_MAX tells whether an alert
  // owns a slot. It is stored in a byte and must fit one.
  NO_SLOT = SYS_ALRT_DATA_MAX,
  QUEUE_MAX = 100,
  FIVE_SEC_CNT = 25,           // counts of the five-second acknowledgement before it takes
  STORE_REC_SIZE = 124,        // records of the airframe and maintenance alert stores
  ARFRM_TAG = 12000,
  CMC_TAG = 14000,
  BLTIN_CNT = SYS_ALRT_BLTIN_LAST - SYS_ALRT_BLTIN_FIRST + 1,
  ARFRM_CLS_MASK = 0x7,        // classes that raise and clear airframe alerts
};

// ---- the kernel's own alerts: SYS_ALRT_BLTIN (sys_alrt_bltin.h) ----

static constexpr const sys_alrt_bltin_tbl& BLTIN = SYS_ALRT_BLTIN;

// ---- state, under semaphore 97 ----

struct queued_chg {
  uint16_t id;
  uint8_t state;   // the alert's state, or-ed with the used flag
  uint8_t set;     // 1 raise, 0 clear
};

static SYS_alrt_database_type g_db;          // the image of tag 9002
static SYS_alrt_database_type g_reload_buf;  // the other display's copy while it is checked
static uint16_t g_cnt;
// Points into a default table or into a slot of g_db, and is non-null for indexes below g_cnt.
// Slots do not move when the list closes up, so only the pointers are shifted.
static const SYS_alrt_hdr_type* g_hdr[SYS_ALRT_ACTV_MAX];   // effective header of each active alert
static SYS_alrt_hdr_type g_cmc_hdr[SYS_ALRT_CMC_LAST + 1];
static SYS_alrt_hdr_type g_arfrm_hdr[SYS_ALRT_AIRFRAME_LAST - SYS_ALRT_AIRFRAME_FIRST + 1];
static int32_t g_cmc_last = -1;                       // highest defined maintenance alert, -1 none
static int32_t g_arfrm_last = SYS_ALRT_AIRFRAME_FIRST - 1;   // highest defined airframe alert
static queued_chg g_queue[QUEUE_MAX];
// Stays at or below QUEUE_MAX, because SYS_pvg_alrt_queue empties a full queue before it appends.
static uint32_t g_queue_cnt;
static uint8_t g_aud_set[SYS_ALRT_AUD_CNT];
static uint8_t g_aud_clr[SYS_ALRT_AUD_CNT];
// Set by a failed registry write, so that done and sys_alrt_reload send the image again.
static bool g_dirty;                                  // changed, not yet written to tag 9002

// ---- the semaphore ----
// Before the scheduler runs, and on the host's threads, the caller is alone in the database. A
// call made while the caller already holds the semaphore (the registry raising "DATA LOST"
// from inside a database call) works on the database it already holds.

enum take_res { TAKE_FAIL, TAKE_HELD, TAKE_NESTED };

static take_res take(void) {
  bool held = false;
  if (!tsk_smphr_take_for_task(TSK_SYS_ALRT_SMPHR, SMPHR_WAIT_MS, &held)) return TAKE_FAIL;
  // A nested call must not release the semaphore, since the outer call is still working under it;
  // give therefore acts on TAKE_HELD alone.
  return held ? TAKE_HELD : TAKE_NESTED;
}
static void give(take_res t) {
  if (t == TAKE_HELD) tsk_smphr_release_krnl(TSK_SYS_ALRT_SMPHR);
}

// Writes the image to tag 9002; a failed write goes out again with the next change.
static void write_back(void) {
  krnl_mode km;
  g_dirty = REG_write(SYS_ALRT_DB_TAG, &g_db, DB_SIZE) != ERR_OK;
}

// ---- caller arguments ----

static bool fetch(void* dst, const void* src, uint32_t n) { return src && mem_copy_from_user(dst, src, n) == 0; }
static bool hand_out(void* dst, const void* src, uint32_t n) { return dst && mem_copy_to_user(dst, src, n) == 0; }

// A main text from the caller: up to 17 characters, the rest of the field zero.
static bool fetch_txt(char* dst, const char* src) {
  memset(dst, 0, SYS_ALRT_MAIN_TXT_SIZE);
  if (!src) return false;
  int32_t len = mem_strlen_user(src);
  if (len < 0) return false;
  // A longer text is cut to the field, which then has no terminator; same_txt bounds its
  // comparison for that reason.
  uint32_t n = static_cast<uint32_t>(len) < SYS_ALRT_MAIN_TXT_SIZE ? static_cast<uint32_t>(len) : SYS_ALRT_MAIN_TXT_SIZE;
  return n == 0 || mem_copy_from_user(dst, src, n) == 0;
}

static bool same_txt(const char* a, const char* b) { return strncmp(a, b, SYS_ALRT_MAIN_TXT_SIZE) == 0; }

// ---- headers ----

static const SYS_alrt_hdr_type* dflt_hdr(uint32_t id) {
  // The tests check upper bounds only, so the three id ranges must follow each other in this order
  // without a gap, or the subtractions below would index outside their tables.
  if (id <= SYS_ALRT_CMC_LAST) return &g_cmc_hdr[id];
  if (id <= SYS_ALRT_AIRFRAME_LAST) return &g_arfrm_hdr[id - SYS_ALRT_AIRFRAME_FIRST];
  if (id <= SYS_ALRT_BLTIN_LAST) return &BLTIN.h[id - SYS_ALRT_BLTIN_FIRST];
  return nullptr;
}

static bool is_defined(const SYS_alrt_hdr_type& h) { return h.id != SYS_ALRT_INV_ALRT && h.main_txt[0] != 0; }

// Keeps the leading HDR_SIZE bytes of each record, so the header must not outgrow STORE_REC_SIZE.
// A record that cannot be read leaves its entry as it was, which is zero after sys_alrt_init, and
// is_defined then rejects it.
static void load_store_hdrs(uint32_t first_tag, SYS_alrt_hdr_type* out, uint32_t n) {
  krnl_mode km;
  uint8_t rec[STORE_REC_SIZE];
  for (uint32_t i = 0; i < n; ++i)
    if (REG_read(first_tag + i, rec, sizeof rec) == ERR_OK) memcpy(&out[i], rec, HDR_SIZE);
}

// Searches from the top down, so that text lookups can stop at the last defined entry. If entries
// 2 and 5 of a table starting at id first are defined, the result is first + 5.
static int32_t highest_defined(const SYS_alrt_hdr_type* tbl, uint32_t first, uint32_t n, int32_t none) {
  for (uint32_t i = n; i-- > 0;)
    if (is_defined(tbl[i])) return static_cast<int32_t>(first + i);
  return none;
}

// ---- the active list ----

static bool acked(uint32_t i) { return g_db.idx[i].state & SYS_ALRT_ACK_FLG; }

// Compares only the first size bytes: with size 4, slot data 1 2 3 4 9 matches the argument 1 2 3
// 4. Size 0 matches any alert that owns a slot, and an alert without a slot does not match at all.
static bool has_data(uint32_t i, const uint8_t* data, uint32_t size) {
  uint8_t s = g_db.idx[i].data;
  return s < SYS_ALRT_DATA_MAX && memcmp(g_db.alrt_data[s].alrt_data.b, data, size) == 0;
}

// Finds the oldest alert with this id. Several can be active at once with different headers or
// data.
static int32_t find_id(uint32_t id) {
  for (uint32_t i = 0; i < g_cnt; ++i)
    if (g_db.idx[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

static int32_t find_id_data(uint32_t id, const uint8_t* data, uint32_t size) {
  for (uint32_t i = 0; i < g_cnt; ++i)
    if (g_db.idx[i].id == id && has_data(i, data, size)) return static_cast<int32_t>(i);
  return -1;
}

// Compares the whole header, so an alert with the same id but another text or level counts as a
// different alert.
static int32_t find_hdr(const SYS_alrt_hdr_type* h) {
  for (uint32_t i = 0; i < g_cnt; ++i)
    if (memcmp(g_hdr[i], h, HDR_SIZE) == 0) return static_cast<int32_t>(i);
  return -1;
}

// A slot is free when no active alert uses it and its main text is empty.
static int32_t free_slot(void) {
  // Both tests are needed. An active alert may have an empty main text, and a slot taken over from
  // the other display may hold a text that no active alert names.
  bool used[SYS_ALRT_DATA_MAX] = {};
  for (uint32_t i = 0; i < g_cnt; ++i)
    if (g_db.idx[i].data < SYS_ALRT_DATA_MAX) used[g_db.idx[i].data] = true;
  for (uint32_t s = 0; s < SYS_ALRT_DATA_MAX; ++s)
    if (!used[s] && g_db.alrt_data[s].hdr.main_txt[0] == 0) return static_cast<int32_t>(s);
  return -1;
}

static bool aud_valid(uint8_t aud) { return aud < SYS_ALRT_AUD_CNT; }

// True when an active alert other than excl still sounds aud: it sounds while set, and is
// unacknowledged or goes on sounding after acknowledgement.
static bool keeps_sound(uint8_t aud, int32_t excl) {
  for (uint32_t j = 0; j < g_cnt; ++j) {
    if (static_cast<int32_t>(j) == excl) continue;
    const SYS_alrt_hdr_type* h = g_hdr[j];
    if (!(h->notify & SYS_ALRT_MODE_AUDIO_SET) || h->set_aud_id != aud) continue;
    if (!acked(j) || (h->ack_flags & SYS_ALRT_ACK_CONTINUE_SET_AUDIO)) return true;
  }
  return false;
}

static void mark_acked(uint32_t i) {
  // The flag goes in before keeps_sound runs with nothing excluded. The alert then counts as
  // acknowledged and holds its own sound only if its header lets the sound continue; set
  // afterwards, the alert would always keep its sound going.
  g_db.idx[i].state |= SYS_ALRT_ACK_FLG;
  const SYS_alrt_hdr_type* h = g_hdr[i];
  if ((h->notify & SYS_ALRT_MODE_AUDIO_SET) && aud_valid(h->set_aud_id) && !keeps_sound(h->set_aud_id, -1))
    g_aud_clr[h->set_aud_id] = 1;
}

// Acknowledges one active alert in one of the ways given; true when it became acknowledged.
static bool ack_one(uint32_t i, uint8_t flag) {
  if (acked(i) || !(g_hdr[i]->ack_flags & flag)) return false;
  mark_acked(i);
  return true;
}

static bool lvl_matches(const SYS_alrt_hdr_type* h, uint8_t lvl) { return lvl == SYS_ALRT_LVL_CNT || h->lvl == lvl; }
// A negative want accepts both states, 0 only unacknowledged alerts and 1 only acknowledged ones.
static bool ack_matches(uint32_t i, int32_t want) { return want < 0 || static_cast<int32_t>(acked(i)) == want; }

// Appends an alert; data null: raised without data. False when the list or the slots are full.
static bool raise(const SYS_alrt_hdr_type* h, const uint8_t* data, uint8_t state) {
  if (g_cnt >= SYS_ALRT_ACTV_MAX) {
    UTL_rpt_err(SRC, LINE_DB_FULL, 0, "Alert DB Full");
    return false;
  }
  // An alert equal to its default header and raised without data needs no slot and uses the
  // default in place. Any other takes a slot, so a non-null data pointer uses one up even when its
  // bytes are all zero.
  const SYS_alrt_hdr_type* d = dflt_hdr(h->id);
  uint8_t slot = NO_SLOT;
  const SYS_alrt_hdr_type* eff = d;
  if (data || !d || memcmp(h, d, HDR_SIZE) != 0) {
    int32_t s = free_slot();
    if (s < 0) {
      UTL_rpt_err(SRC, LINE_DATA_FULL, 0, "Alert Custom Data Full");
      return false;
    }
    // The slot is filled before g_cnt grows, so a raise that fails for lack of a slot leaves the
    // list untouched.
    SYS_alrt_actv_data_type& sl = g_db.alrt_data[s];
    memcpy(&sl.hdr, h, HDR_SIZE);
    memset(sl.alrt_data.b, 0, SYS_ALRT_DATA_SIZE);
    if (data) memcpy(sl.alrt_data.b, data, SYS_ALRT_DATA_SIZE);
    slot = static_cast<uint8_t>(s);
    eff = &sl.hdr;
  }
  uint32_t i = g_cnt++;
  g_db.idx[i] = {h->id, slot, static_cast<uint8_t>(state | SYS_ALRT_USED_FLG)};
  g_hdr[i] = eff;
  if ((eff->notify & SYS_ALRT_MODE_AUDIO_SET) && aud_valid(eff->set_aud_id)) {
    g_aud_set[eff->set_aud_id] = 1;
    // A new raise cancels a stop still pending for the same sound; otherwise the display could
    // silence the alert that has just arrived.
    g_aud_clr[eff->set_aud_id] = 0;
  }
  // Acknowledgement needs the finished list entry and comes after the sound is marked, because
  // mark_acked may mark the stop of that same sound. The second way applies only while the unit is
  // still booting, and ack_one ignores it when the first has already taken effect.
  ack_one(i, SYS_ALRT_ACK_AUTO);
  if (SYS_pvg_is_booting(BOOTING_MS)) ack_one(i, SYS_ALRT_ACK_PWRP);
  return true;
}

// Clears one active alert; false when it must stay (unacknowledged and not clearable so).
static bool clear_at(uint32_t i) {
  const SYS_alrt_hdr_type* h = g_hdr[i];
  // Refused before anything is touched, so the caller can treat false as no change.
  if (!acked(i) && (h->clear_flags & SYS_ALRT_NO_CLR_UNACK)) return false;
  if ((h->notify & SYS_ALRT_MODE_AUDIO_SET) && aud_valid(h->set_aud_id) &&
      !keeps_sound(h->set_aud_id, static_cast<int32_t>(i)))
    g_aud_clr[h->set_aud_id] = 1;
  // The clearing sound comes after the stop mark, so when both ids are the same the stop is
  // cancelled and the sound still plays.
  if ((h->notify & SYS_ALRT_MODE_AUDIO_CLR) && aud_valid(h->clr_aud_id)) {
    g_aud_set[h->clr_aud_id] = 1;
    g_aud_clr[h->clr_aud_id] = 0;
  }
  uint8_t s = g_db.idx[i].data;
  // h may point into this slot, so the slot is wiped only after the last use of h. Wiping the main
  // text is also what lets free_slot offer the slot again.
  if (s < SYS_ALRT_DATA_MAX) memset(&g_db.alrt_data[s], 0, sizeof g_db.alrt_data[s]);
  // With five alerts and i = 1, the three entries 2 to 4 move to 1 to 3 and entry 4 is zeroed. For
  // the last alert nothing moves.
  uint32_t after = g_cnt - i - 1;
  memmove(&g_db.idx[i], &g_db.idx[i + 1], after * sizeof g_db.idx[0]);
  memmove(&g_hdr[i], &g_hdr[i + 1], after * sizeof g_hdr[0]);
  --g_cnt;
  // The zeroed entry loses its used flag, which is how adopt on the other display finds the end of
  // the list.
  g_db.idx[g_cnt] = {};
  g_hdr[g_cnt] = nullptr;
  return true;
}

// Must run while the semaphore is held, since the header behind g_hdr[i] can be wiped by the next
// clear.
static void fill_qry(SYS_alrt_qry_type* q, uint32_t i) {
  memcpy(&q->hdr, g_hdr[i], HDR_SIZE);
  q->acked = acked(i) ? 1 : 0;
  q->viewed = (g_db.idx[i].state & SYS_ALRT_VIEW_FLG) ? 1 : 0;
}

// In the normal and demo modes only classes 1, 2 and 4 raise and clear airframe alerts; calls
// from outside the tasks act as the kernel itself.
static const tsk_fltr_rng_type ARFRM_RNG[] = {
    {SYS_ALRT_AIRFRAME_FIRST, SYS_ALRT_AIRFRAME_LAST, 0, 0, ARFRM_CLS_MASK, nullptr},
};
static const tsk_msg_fltr_type ARFRM_FLTR = {1, 0, 0xF, ARFRM_RNG};

// Callers ask this before they take the semaphore, so a refused change neither waits nor reports
// an error.
static bool may_change(uint32_t id) {
  if (!tsk_caller_is_task()) return true;
  uint8_t mode = 0;
  SYS_pvg_var_ctrl(SYS_VAR_MODE, &mode);
  if (mode != SYS_NORMAL && mode != SYS_SIMULATOR) return true;
  tsk_tcb_type* t = tsk_running();
  return t && tsk_passes_filter(&ARFRM_FLTR, id, t->id);
}

// Ends a changing call: the image goes to tag 9002 when anything changed.
static void done(take_res t, bool changed) {
  // A call that changed nothing still resends an image whose last write failed. The write happens
  // before the semaphore is given, so no other task can alter the image halfway through it.
  if (changed || g_dirty) write_back();
  give(t);
}

// Applies the changes in the order they were queued, so a raise followed by a clear of the same id
// ends cleared. The queue is emptied whatever the outcome: a clear that clear_at refuses is not
// kept for the next flush.
static bool flush_queue(void) {
  bool changed = false;
  for (uint32_t k = 0; k < g_queue_cnt; ++k) {
    const queued_chg& q = g_queue[k];
    if (q.set) {
      // Only a defined default header is raised: a never-written store record is no alert (its
      // zeros would stand in the list as alert 0 without a text).
      const SYS_alrt_hdr_type* d = dflt_hdr(q.id);
      if (d && is_defined(*d) && find_hdr(d) < 0) changed |= raise(d, nullptr, q.state);
    } else {
      int32_t i = find_id(q.id);
      if (i >= 0) changed |= clear_at(static_cast<uint32_t>(i));
    }
  }
  g_queue_cnt = 0;
  return changed;
}

// ---- raising and clearing ----

extern "C" void SYS_pvg_alrt_set(const void* hdr) {
  // The header is copied once, and the permission check, the duplicate search and the raise all
  // use that copy, so the caller cannot change it between them.
  SYS_alrt_hdr_type h;
  if (!fetch(&h, hdr, HDR_SIZE)) {
    UTL_rpt_err(SRC, LINE_SET_NULL, 0, nullptr);
    return;
  }
  if (!may_change(h.id)) return;
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_SET_SMPHR, 0, nullptr);
    return;
  }
  bool changed = find_hdr(&h) < 0 && raise(&h, nullptr, 0);
  done(t, changed);
}

// Data shorter than the slot is padded with zeros, and size 0 raises the alert with all-zero data.
// An active alert with the same id whose data begins with these size bytes makes the call do
// nothing; the rest of the header is not compared.
extern "C" void SYS_pvg_alrt_set_data(const void* hdr, const void* data, uint32_t size) {
  SYS_alrt_hdr_type h;
  if (!fetch(&h, hdr, HDR_SIZE)) {
    UTL_rpt_err(SRC, LINE_SET_DATA_NULL, 0, nullptr);
    return;
  }
  uint8_t d[SYS_ALRT_DATA_SIZE] = {};
  if (size > SYS_ALRT_DATA_SIZE || (size && !fetch(d, data, size))) {
    UTL_rpt_err(SRC, LINE_SET_DATA_SIZE, 0, nullptr);
    return;
  }
  if (!may_change(h.id)) return;
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_SET_DATA_SMPHR, 0, nullptr);
    return;
  }
  bool changed = find_id_data(h.id, d, size) < 0 && raise(&h, d, 0);
  done(t, changed);
}

// Removes one alert, the oldest with this id. Others raised under the same id with another header
// or data stay active.
extern "C" void SYS_pvg_alrt_clr(uint16_t id) {
  if (!may_change(id)) return;
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_CLR_SMPHR, 0, nullptr);
    return;
  }
  int32_t i = find_id(id);
  bool changed = i >= 0 && clear_at(static_cast<uint32_t>(i));
  done(t, changed);
}

// ERR_OK means an alert was really removed. An unknown alert, a refused clear, bad arguments and a
// missing permission all give ERR_PERM.
extern "C" int32_t SYS_pvg_alrt_clr_data(uint16_t id, const void* data, uint32_t size) {
  uint8_t d[SYS_ALRT_DATA_SIZE] = {};
  if (size > SYS_ALRT_DATA_SIZE || (size && !fetch(d, data, size))) {
    UTL_rpt_err(SRC, LINE_CLR_DATA_ARG, 0, nullptr);
    return ERR_PERM;
  }
  if (!may_change(id)) return ERR_PERM;
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_CLR_DATA_SMPHR, 0, nullptr);
    return ERR_LOCK_FAILED;
  }
  int32_t i = find_id_data(id, d, size);
  bool changed = i >= 0 && clear_at(static_cast<uint32_t>(i));
  done(t, changed);
  return changed ? ERR_OK : ERR_PERM;
}

// With SYS_ALRT_INV_ALRT every active alert that matches the level is considered; with a real id
// the oldest such alert is acknowledged at once, and the level is ignored. True means that some
// state changed, which includes a step of the five-second count.
extern "C" bool SYS_pvg_alrt_ack(uint8_t ack_flag, uint16_t id, uint8_t lvl) {
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_ACK_SMPHR, 0, nullptr);
    return false;
  }
  bool changed = false;
  if (id == SYS_ALRT_INV_ALRT) {
    for (uint32_t i = 0; i < g_cnt; ++i) {
      const SYS_alrt_hdr_type* h = g_hdr[i];
      uint8_t shared = h->ack_flags & ack_flag;
      if (acked(i) || !shared || !lvl_matches(h, lvl)) continue;
      uint8_t& st = g_db.idx[i].state;
      // Counting applies only when the five-second way is the sole one shared by call and header;
      // any other shared way acknowledges at once. From a count of 0, calls 1 to 25 raise it to 25
      // and call 26 acknowledges.
      if (shared == SYS_ALRT_ACK_5_SEC && (st & SYS_ALRT_ACK_TMR_MSK) < FIVE_SEC_CNT)
        ++st;   // the counter is the state's low bits
      else
        mark_acked(i);
      changed = true;
    }
  } else {
    int32_t i = find_id(id);
    changed = i >= 0 && ack_one(static_cast<uint32_t>(i), ack_flag);
  }
  done(t, changed);
  return changed;
}

extern "C" void SYS_pvg_alrt_viewed(uint16_t id) {
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_VIEWED_SMPHR, 0, nullptr);
    return;
  }
  bool changed = false;
  int32_t i = find_id(id);
  if (i >= 0) {
    uint32_t k = static_cast<uint32_t>(i);
    // An alert that clears on viewing goes through clear_at, so it stays while unacknowledged if
    // its header demands that, and it does not get the viewed flag either.
    if (g_hdr[k]->clear_flags & SYS_ALRT_CLR_VIEW) {
      changed = clear_at(k);
    } else if (!(g_db.idx[k].state & SYS_ALRT_VIEW_FLG)) {
      g_db.idx[k].state |= SYS_ALRT_VIEW_FLG;
      changed = true;
    }
  }
  done(t, changed);
}

extern "C" void SYS_pvg_alrt_queue(uint16_t id, uint8_t state, uint8_t set) {
  if (!may_change(id)) return;
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_QUEUE_SMPHR, 0, nullptr);
    return;
  }
  bool changed = false;
  // With 100 changes waiting, the next call applies them all first and then stores its own at
  // index 0. Queued changes are not part of the tag's image, so storing one alone causes no write.
  if (g_queue_cnt >= QUEUE_MAX) changed = flush_queue();
  g_queue[g_queue_cnt++] = {id, static_cast<uint8_t>(state | SYS_ALRT_USED_FLG), static_cast<uint8_t>(set ? 1 : 0)};
  done(t, changed);
}

extern "C" void SYS_pvg_alrt_queue_flush(void) {
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_FLUSH_SMPHR, 0, nullptr);
    return;
  }
  done(t, flush_queue());
}

// ---- queries ----

extern "C" uint16_t SYS_pvg_alrt_cnt(uint8_t lvl, int32_t want_ack, uint8_t notify_mask) {
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_CNT_SMPHR, 0, nullptr);
    return 0;
  }
  uint16_t n = 0;
  for (uint32_t i = 0; i < g_cnt; ++i)
    if (lvl_matches(g_hdr[i], lvl) && ack_matches(i, want_ack) && (g_hdr[i]->notify & notify_mask)) ++n;
  give(t);
  return n;
}

// Numbers the matching crew alerts from the newest, so n = 0 is the latest and n = 2 skips two
// matches. SYS_pvg_alrt_cnt with the same level and acknowledgement and the mask
// SYS_ALRT_MODE_CREW tells how many there are at that moment.
extern "C" bool SYS_pvg_alrt_get(uint32_t n, uint8_t lvl, int32_t want_ack, void* out) {
  if (!out) {
    UTL_rpt_err(SRC, LINE_GET_ARG, 0, nullptr);
    return false;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_GET_SMPHR, 0, nullptr);
    return false;
  }
  SYS_alrt_qry_type q;
  bool found = false;
  for (uint32_t i = g_cnt; i-- > 0;) {
    const SYS_alrt_hdr_type* h = g_hdr[i];
    if (!lvl_matches(h, lvl) || !ack_matches(i, want_ack) || !(h->notify & SYS_ALRT_MODE_CREW)) continue;
    if (n-- == 0) {
      fill_qry(&q, i);
      found = true;
      break;
    }
  }
  give(t);
  // The copy in q lets the result go to the caller after the semaphore is given, without reading
  // the list again.
  return found && hand_out(out, &q, QRY_SIZE);
}

extern "C" bool SYS_pvg_alrt_get_hdr(void* out, uint32_t id) {
  if (!out) {
    UTL_rpt_err(SRC, LINE_GET_HDR_ARG, 0, nullptr);
    return false;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_GET_HDR_SMPHR, 0, nullptr);
    return false;
  }
  SYS_alrt_hdr_type h;
  const SYS_alrt_hdr_type* d = dflt_hdr(id);
  if (d) h = *d;
  give(t);
  return d && hand_out(out, &h, HDR_SIZE);
}

// Searches the maintenance, airframe and built-in headers in that order, and the first match wins
// when a text occurs twice. A table with no defined entry has its last id below its first, so its
// loop does not run.
extern "C" bool SYS_pvg_alrt_get_hdr_text(void* out, const char* main_txt) {
  char txt[SYS_ALRT_MAIN_TXT_SIZE];
  if (!out || !fetch_txt(txt, main_txt)) {
    UTL_rpt_err(SRC, LINE_GET_TEXT_ARG, 0, nullptr);
    return false;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_GET_TEXT_SMPHR, 0, nullptr);
    return false;
  }
  const SYS_alrt_hdr_type* found = nullptr;
  for (int32_t id = 0; id <= g_cmc_last && !found; ++id)
    if (is_defined(g_cmc_hdr[id]) && same_txt(g_cmc_hdr[id].main_txt, txt)) found = &g_cmc_hdr[id];
  for (int32_t id = SYS_ALRT_AIRFRAME_FIRST; id <= g_arfrm_last && !found; ++id) {
    const SYS_alrt_hdr_type& h = g_arfrm_hdr[id - SYS_ALRT_AIRFRAME_FIRST];
    if (is_defined(h) && same_txt(h.main_txt, txt)) found = &h;
  }
  for (uint32_t k = 0; k < BLTIN_CNT && !found; ++k)
    if (same_txt(BLTIN.h[k].main_txt, txt)) found = &BLTIN.h[k];
  SYS_alrt_hdr_type h;
  if (found) h = *found;
  give(t);
  return found && hand_out(out, &h, HDR_SIZE);
}

extern "C" bool SYS_pvg_alrt_is_set(const void* hdr) {
  SYS_alrt_hdr_type h;
  if (!fetch(&h, hdr, HDR_SIZE)) {
    UTL_rpt_err(SRC, LINE_IS_SET_ARG, 0, nullptr);
    return false;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_IS_SET_SMPHR, 0, nullptr);
    return false;
  }
  bool set = find_hdr(&h) >= 0;
  give(t);
  return set;
}

// Looks at the headers in effect, so an alert raised with a changed text is found by that text and
// not by its default one.
extern "C" bool SYS_pvg_alrt_is_set_text(const char* main_txt) {
  char txt[SYS_ALRT_MAIN_TXT_SIZE];
  if (!fetch_txt(txt, main_txt)) {
    UTL_rpt_err(SRC, LINE_IS_TEXT_ARG, 0, nullptr);
    return false;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_IS_TEXT_SMPHR, 0, nullptr);
    return false;
  }
  bool set = false;
  for (uint32_t i = 0; i < g_cnt && !set; ++i) set = same_txt(g_hdr[i]->main_txt, txt);
  give(t);
  return set;
}

// Reads only the id from the start of hdr, so alerts with a different text or level also match. A
// null out asks just the question, and a failed copy to out is reported but leaves the answer
// true.
extern "C" bool SYS_pvg_alrt_id_is_set(const void* hdr, void* out) {
  uint16_t id;
  if (!fetch(&id, hdr, sizeof id)) {
    UTL_rpt_err(SRC, LINE_ID_SET_ARG, 0, nullptr);
    return false;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_ID_SET_SMPHR, 0, nullptr);
    return false;
  }
  SYS_alrt_qry_type q;
  int32_t i = find_id(id);
  if (i >= 0 && out) fill_qry(&q, static_cast<uint32_t>(i));
  give(t);
  if (i < 0) return false;
  if (out && !hand_out(out, &q, QRY_SIZE)) UTL_rpt_err(SRC, LINE_ID_SET_ARG, 0, nullptr);
  return true;
}

extern "C" bool SYS_pvg_alrt_is_acked(uint16_t id) {
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_IS_ACKED_SMPHR, 0, nullptr);
    return false;
  }
  int32_t i = find_id(id);
  bool a = i >= 0 && acked(static_cast<uint32_t>(i));
  give(t);
  return a;
}

// Follows the same matching as SYS_pvg_alrt_set_data: the id and the first size bytes count, not
// the rest of the header.
extern "C" bool SYS_pvg_alrt_is_set_data(const void* hdr, const void* data, uint32_t size) {
  if (size > SYS_ALRT_DATA_SIZE) return false;
  uint16_t id;
  uint8_t d[SYS_ALRT_DATA_SIZE] = {};
  if (!fetch(&id, hdr, sizeof id) || (size && !fetch(d, data, size))) {
    UTL_rpt_err(SRC, LINE_IS_DATA_ARG, 0, nullptr);
    return false;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_IS_DATA_SMPHR, 0, nullptr);
    return false;
  }
  bool set = find_id_data(id, d, size) >= 0;
  give(t);
  return set;
}

extern "C" bool SYS_pvg_alrt_is_set_queued(uint16_t id) {
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_IS_QUEUED_SMPHR, 0, nullptr);
    return false;
  }
  int32_t i = find_id(id);
  bool want = i < 0 ? 1 : 0;   // the queued change that would alter the answer
  bool hit = false;
  // The comparison with want works because SYS_pvg_alrt_queue stores set as exactly 0 or 1.
  for (uint32_t k = 0; k < g_queue_cnt && !hit; ++k) hit = g_queue[k].id == id && g_queue[k].set == want;
  bool set;
  if (i < 0) {
    set = hit;
  } else {
    uint32_t a = static_cast<uint32_t>(i);
    // The same condition that clear_at applies. A queued clear therefore does not count while the
    // alert must stay for want of an acknowledgement.
    bool may_clear = acked(a) || !(g_hdr[a]->clear_flags & SYS_ALRT_NO_CLR_UNACK);
    set = !(hit && may_clear);
  }
  give(t);
  return set;
}

extern "C" void SYS_pvg_alrt_audio_get(uint32_t which, void* out) {
  if (!out) {
    UTL_rpt_err(SRC, LINE_AUDIO_ARG, 0, nullptr);
    return;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_AUDIO_SMPHR, 0, nullptr);
    return;
  }
  uint8_t* flags = which ? g_aud_set : g_aud_clr;
  // Copying and zeroing happen under one hold of the semaphore, so a mark made in between cannot
  // be lost. A failed copy keeps the marks for the next call.
  if (hand_out(out, flags, SYS_ALRT_AUD_CNT))
    memset(flags, 0, SYS_ALRT_AUD_CNT);
  else
    UTL_rpt_err(SRC, LINE_AUDIO_ARG, 0, nullptr);
  give(t);
}

// ---- start-up and reload ----

extern "C" void sys_alrt_init(void) {
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_INIT_SMPHR, UTL_RPT_FATAL, nullptr);
    return;
  }
  memset(&g_db, 0, sizeof g_db);
  memset(g_hdr, 0, sizeof g_hdr);
  memset(g_cmc_hdr, 0, sizeof g_cmc_hdr);
  memset(g_arfrm_hdr, 0, sizeof g_arfrm_hdr);
  memset(g_queue, 0, sizeof g_queue);
  memset(g_aud_set, 0, sizeof g_aud_set);
  memset(g_aud_clr, 0, sizeof g_aud_clr);
  g_cnt = 0;
  g_queue_cnt = 0;
  g_dirty = false;
  load_store_hdrs(CMC_TAG, g_cmc_hdr, SYS_ALRT_CMC_LAST + 1);
  load_store_hdrs(ARFRM_TAG, g_arfrm_hdr, SYS_ALRT_AIRFRAME_LAST - SYS_ALRT_AIRFRAME_FIRST + 1);
  // Must follow the loading of the headers, which it scans.
  g_cmc_last = highest_defined(g_cmc_hdr, 0, SYS_ALRT_CMC_LAST + 1, -1);
  g_arfrm_last = highest_defined(g_arfrm_hdr, SYS_ALRT_AIRFRAME_FIRST, SYS_ALRT_AIRFRAME_LAST - SYS_ALRT_AIRFRAME_FIRST + 1,
                                 SYS_ALRT_AIRFRAME_FIRST - 1);
  write_back();
  give(t);
}

// The other display's copy is taken over entry by entry: an entry that names a data slot that
// does not exist, or no slot for an alert without a default header, has no header and is
// dropped, the later entries moving down.
static void adopt(const SYS_alrt_database_type& in) {
  // The headers are pointed into g_db and not into the incoming buffer, which the next reload
  // overwrites. Pending sounds and queued changes are left alone, so taking over the list marks no
  // sound.
  memcpy(&g_db, &in, sizeof g_db);
  memset(g_hdr, 0, sizeof g_hdr);
  uint32_t used = 0, n = 0;
  while (used < SYS_ALRT_ACTV_MAX && (in.idx[used].state & SYS_ALRT_USED_FLG)) ++used;
  for (uint32_t i = 0; i < used; ++i) {
    const SYS_alrt_actv_idx_type& e = in.idx[i];
    const SYS_alrt_hdr_type* h = nullptr;
    if (e.data < SYS_ALRT_DATA_MAX)
      h = &g_db.alrt_data[e.data].hdr;
    else if (e.data == NO_SLOT)
      h = dflt_hdr(e.id);
    if (!h) continue;
    // Since n never passes i, entries only move down. If entry 1 of four is dropped, entries 2 and
    // 3 land at 1 and 2, entry 3 is zeroed below and g_cnt becomes 3.
    g_db.idx[n] = e;
    g_hdr[n++] = h;
  }
  for (uint32_t i = n; i < used; ++i) g_db.idx[i] = {};
  g_cnt = static_cast<uint16_t>(n);
}

extern "C" void sys_alrt_reload(uint32_t tag, uint32_t size) {
  (void)size;
  if (tag != SYS_ALRT_DB_TAG) {
    UTL_rpt_err(SRC, LINE_RELOAD_TAG, UTL_RPT_FATAL, nullptr);
    return;
  }
  take_res t = take();
  if (t == TAKE_FAIL) {
    UTL_rpt_err(SRC, LINE_RELOAD_SMPHR, 0, nullptr);
    return;
  }
  int32_t r;
  {
    krnl_mode km;
    // Reading into a separate buffer keeps the current list intact when the read fails.
    r = REG_read(SYS_ALRT_DB_TAG, &g_reload_buf, DB_SIZE);
  }
  if (r == ERR_OK) adopt(g_reload_buf);
  if (g_dirty) write_back();
  give(t);
}

extern "C" uint16_t sys_alrt_actv_cnt(void) { return g_cnt; }
// Hands out the live image, not a copy, so its contents change with later calls.
extern "C" const SYS_alrt_database_type* sys_alrt_db(void) { return &g_db; }
