// The user waypoints of the user database: stored records in the region mirrored in registry
// tags 5000..5999, the id list sorted by identifier key, the requests that change them, the load
// at start and the periodic reload of tags that another writer changed.
#include "udb_wpt.h"

#include <cmath>
#include <cstring>

#include "adb_txt.h"
#include "reg_usr.h"
#include "tsk_smphr.h"
#include "udb_ntfy.h"
#include "udb_rgn.h"
#include "utl_bytes.h"
#include "utl_rpt_err.h"

namespace {

enum : uint32_t {
  REPAIRS_PER_HOLD = 32,
  // Stored record.
  ST_KEY = 0,
  ST_LAT = 8,
  ST_LON = 12,
  ST_CMNT_LAST = 35,
  ST_REF1 = 36,
  ST_REF2 = 44,
  ST_OWN_ID = 52,
  // Request record.
  RQ_LAT = 4,
  RQ_LON = 12,
  RQ_IDENT = 20,
  RQ_IDENT_SIZE = 7,
  RQ_CMNT = 27,
  RQ_CMNT_SIZE = 29,
  RQ_REF1 = 56,
  RQ_REF2 = 60,
  IDENT_LEN = 6,
};

const double SEMICIRCLES_PER_RAD = 683565275.5764301;
const char SRC[] = "udb_wpt";
enum : uint32_t { LINE_DUP_IDENT = 168, LINE_NOT_HELD = 169, RPT_LOGGED = 0 };

// Set when a scan lost the semaphore after changing slots: the next reload rebuilds the list.
bool g_list_stale = false;

uint8_t* rgn() { return udb_rgn(); }
uint8_t* slot(uint32_t id) { return rgn() + UDB_RGN_WPTS + id * UDB_WPT_BYTES; }
uint16_t own_id(uint32_t id) { return utl_get_le16(slot(id) + ST_OWN_ID); }
bool in_use(uint32_t id) { return own_id(id) == id; }
uint32_t count() { return utl_get_le16(rgn() + UDB_RGN_WPT_CNT); }
void set_count(uint32_t n) { utl_put_le16(rgn() + UDB_RGN_WPT_CNT, n); }
uint16_t list_at(uint32_t p) { return utl_get_le16(rgn() + UDB_RGN_IDS + 2 * p); }
void list_put(uint32_t p, uint32_t id) { utl_put_le16(rgn() + UDB_RGN_IDS + 2 * p, id); }
void set_stamp(uint32_t id, uint32_t v) { utl_put_le32(rgn() + UDB_RGN_WPT_STAMPS + 4 * id, v); }
uint32_t stamp(uint32_t id) { return utl_get_le32(rgn() + UDB_RGN_WPT_STAMPS + 4 * id); }

// Keys compare from byte 4 (the first character) down to byte 0, as unsigned bytes.
int32_t key_cmp(const uint8_t* a, const uint8_t* b) {
  for (int32_t k = UDB_WPT_KEY_BYTES - 1; k >= 0; --k)
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  return 0;
}

// The request's identifier, read inside its field, and whether it may name a waypoint.
void rqst_ident(const uint8_t* rqst, char* out) {
  const size_t n = strnlen(reinterpret_cast<const char*>(rqst + RQ_IDENT), RQ_IDENT_SIZE);
  memcpy(out, rqst + RQ_IDENT, n);
  out[n] = 0;
}
bool is_placeholder(const char* ident) { return !strcmp(ident, "______") || !strcmp(ident, "      "); }

void make_ref(uint32_t id, uint8_t* out) {
  if (id == UDB_WPT_ID_NONE) return;
  wpt_ref_key_of_id(id, out);
  out[7] = 0;
}

// Writes a slot to its tag and takes the tag's new stamp.
void store(uint32_t id) {
  REG_write_or_assert(UDB_TAG_WPT_BASE + id, slot(id), UDB_WPT_BYTES);
  set_stamp(id, udb_tag_stamp(UDB_TAG_WPT_BASE + id));
}

// ---- id list ----
// Puts id at position p of the used part.
void list_insert(uint32_t p, uint32_t id) {
  const uint32_t n = count();
  for (uint32_t k = n; k > p; --k) list_put(k, list_at(k - 1));
  list_put(p, id);
  set_count(n + 1);
}

// Takes the entry at p out of the used part; its id becomes the first free one.
void list_remove(uint32_t p) {
  const uint32_t n = count();
  const uint16_t id = list_at(p);
  for (uint32_t k = p; k + 1 < n; ++k) list_put(k, list_at(k + 1));
  set_count(n - 1);
  list_put(n - 1, id);
}

uint32_t list_pos_of(uint32_t id) {
  const uint32_t n = count();
  for (uint32_t p = 0; p < n; ++p)
    if (list_at(p) == id) return p;
  return UDB_WPT_NOT_IN_LIST;
}

// Renames id to the record in rec (under semaphore 49): the status.
uint32_t rename_locked(uint32_t id, const uint8_t* rec) {
  bool found = false;
  udb_wpt_find_pos(rec + ST_KEY, &found);
  if (found) return UDB_WPT_USED;
  const uint32_t p = list_pos_of(id);
  if (p == UDB_WPT_NOT_IN_LIST) return UDB_WPT_BAD;
  list_remove(p);
  const uint32_t q = udb_wpt_find_pos(rec + ST_KEY, &found);
  list_insert(q, id);
  memcpy(slot(id), rec, UDB_WPT_BYTES);
  store(id);
  return UDB_WPT_OK;
}

}  // namespace

int32_t udb_semicircles(double rad) {
  const double v = std::trunc(rad * SEMICIRCLES_PER_RAD);
  if (!(v > -2147483648.0)) return INT32_MIN;   // also NaN
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

void udb_wpt_build(const uint8_t* rqst, uint8_t* out) {
  memset(out, 0, UDB_WPT_BYTES);
  char ident[RQ_IDENT_SIZE + 1];
  rqst_ident(rqst, ident);
  adb_key_encode(ident, out + ST_KEY);
  char cmnt[RQ_CMNT_SIZE + 1];
  const size_t n = strnlen(reinterpret_cast<const char*>(rqst + RQ_CMNT), RQ_CMNT_SIZE);
  memcpy(cmnt, rqst + RQ_CMNT, n);
  cmnt[n < size_t{UDB_WPT_COMMENT_LEN} ? n : size_t{UDB_WPT_COMMENT_LEN}] = 0;
  adb_txt_pack_sixbit(out + ST_CMNT_LAST, cmnt, UDB_WPT_COMMENT_LEN);
  double lat = 0, lon = 0;
  memcpy(&lat, rqst + RQ_LAT, 8);   // the request's doubles are not aligned
  memcpy(&lon, rqst + RQ_LON, 8);
  utl_put_le32(out + ST_LAT, static_cast<uint32_t>(udb_semicircles(lat)));
  utl_put_le32(out + ST_LON, static_cast<uint32_t>(udb_semicircles(lon)));
  make_ref(utl_get_le32(rqst + RQ_REF1), out + ST_REF1);
  make_ref(utl_get_le32(rqst + RQ_REF2), out + ST_REF2);
}

uint32_t udb_wpt_find_pos(const uint8_t* key, bool* found) {
  uint32_t lo = 0, hi = count();
  if (hi > UDB_WPT_SLOTS) hi = UDB_WPT_SLOTS;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const uint32_t id = list_at(mid);
    if (id < UDB_WPT_SLOTS && key_cmp(slot(id) + ST_KEY, key) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  *found = lo < count() && list_at(lo) < UDB_WPT_SLOTS && key_cmp(slot(list_at(lo)) + ST_KEY, key) == 0;
  return lo;
}

// A stored waypoint whose identifier an earlier slot already holds: its slot and tag become free,
// and the repair is logged. Identifiers name one waypoint each.
void free_duplicate(uint32_t id) {
  memset(slot(id), 0xFF, UDB_WPT_BYTES);
  utl_put_le16(slot(id) + ST_OWN_ID, UDB_WPT_FREE_ID);
  REG_write_or_assert(UDB_TAG_WPT_BASE + id, slot(id), UDB_WPT_BYTES);
  UTL_rpt_err(SRC, LINE_DUP_IDENT, RPT_LOGGED, "duplicate user waypoint freed");
}

void udb_wpt_rebuild_list() {
  set_count(0);
  for (uint32_t id = 0; id < UDB_WPT_SLOTS; ++id) {
    if (!in_use(id)) continue;
    bool found = false;
    const uint32_t p = udb_wpt_find_pos(slot(id) + ST_KEY, &found);
    if (found) {
      free_duplicate(id);
      continue;
    }
    list_insert(p, id);
  }
  uint32_t p = count();
  for (uint32_t id = 0; id < UDB_WPT_SLOTS; ++id)
    if (!in_use(id)) list_put(p++, id);
}

void udb_wpt_load() {
  if (!rgn()) return;
  udb_lock lock(TSK_UDB_WPT_SMPHR);
  if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return;
  set_count(0);
  uint32_t repairs = 0;
  for (uint32_t id = 0; id < UDB_WPT_SLOTS; ++id) {
    const bool read = REG_read_or_assert(UDB_TAG_WPT_BASE + id, slot(id), UDB_WPT_BYTES) == 0;
    if (read && (own_id(id) == id || own_id(id) == UDB_WPT_FREE_ID)) continue;
    if (!read) memset(slot(id), 0xFF, UDB_WPT_BYTES);
    utl_put_le16(slot(id) + ST_OWN_ID, UDB_WPT_FREE_ID);
    REG_write_or_assert(UDB_TAG_WPT_BASE + id, slot(id), UDB_WPT_BYTES);
    if (++repairs % REPAIRS_PER_HOLD == 0) {
      lock.yield();
      if (!lock.held_or_report(SRC, LINE_NOT_HELD)) {
        g_list_stale = true;
        return;
      }
    }
  }
  g_list_stale = false;
  udb_wpt_rebuild_list();
  uint32_t stamps[UDB_WPT_SLOTS] = {};
  udb_tag_stamps(UDB_TAG_WPT_BASE, UDB_TAG_WPT_BASE + UDB_WPT_SLOTS - 1, stamps);
  for (uint32_t id = 0; id < UDB_WPT_SLOTS; ++id) set_stamp(id, stamps[id]);
}

void udb_wpt_reload() {
  if (!rgn()) return;
  uint32_t reloads = 0;
  bool rebuilt = false;
  {
    udb_lock lock(TSK_UDB_WPT_SMPHR);
    static uint32_t stamps[UDB_WPT_SLOTS];
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return;
    if (!udb_tag_stamps(UDB_TAG_WPT_BASE, UDB_TAG_WPT_BASE + UDB_WPT_SLOTS - 1, stamps)) return;
    for (uint32_t id = 0; id < UDB_WPT_SLOTS; ++id) {
      if (stamps[id] == stamp(id)) continue;
      if (REG_read_or_assert(UDB_TAG_WPT_BASE + id, slot(id), UDB_WPT_BYTES) != 0 ||
          (own_id(id) != id && own_id(id) != UDB_WPT_FREE_ID)) {
        memset(slot(id), 0xFF, UDB_WPT_BYTES);   // a record that is not this slot's is no waypoint
        utl_put_le16(slot(id) + ST_OWN_ID, UDB_WPT_FREE_ID);
      }
      set_stamp(id, stamps[id]);
      if (++reloads % REPAIRS_PER_HOLD == 0) {
        lock.yield();
        if (!lock.held_or_report(SRC, LINE_NOT_HELD)) {
          g_list_stale = true;
          return;
        }
      }
    }
    rebuilt = reloads || g_list_stale;
    if (rebuilt) udb_wpt_rebuild_list();
    g_list_stale = false;
  }
  if (rebuilt) udb_ntfy_chng(UDB_NTFY_WPT_CHNG, nullptr);
}

uint32_t udb_wpt_create(const uint8_t* rqst, uint32_t* id) {
  *id = UDB_WPT_ID_NONE;
  char ident[RQ_IDENT_SIZE + 1];
  rqst_ident(rqst, ident);
  if (strlen(ident) > IDENT_LEN || is_placeholder(ident)) return UDB_WPT_TOO_LONG;
  uint8_t rec[UDB_WPT_BYTES];
  udb_wpt_build(rqst, rec);
  if (!rgn()) return UDB_WPT_FULL;
  {
    udb_lock lock(TSK_UDB_WPT_SMPHR);
    // Not had, the region is as unusable as when it is not mapped.
    if (!lock.held_or_report(SRC, LINE_NOT_HELD) || count() >= UDB_WPT_SLOTS) return UDB_WPT_FULL;
    bool found = false;
    const uint32_t p = udb_wpt_find_pos(rec + ST_KEY, &found);
    if (found) {
      *id = list_at(p);
      return UDB_WPT_USED;
    }
    const uint32_t fresh = list_at(count());
    list_insert(p, fresh);
    utl_put_le16(rec + ST_OWN_ID, fresh);
    memcpy(slot(fresh), rec, UDB_WPT_BYTES);
    store(fresh);
    *id = fresh;
  }
  udb_ntfy_chng(UDB_NTFY_WPT_NEW, id);
  return UDB_WPT_OK;
}

uint32_t udb_wpt_modify(uint32_t id, const uint8_t* rqst) {
  char ident[RQ_IDENT_SIZE + 1];
  rqst_ident(rqst, ident);
  if (id >= UDB_WPT_SLOTS || is_placeholder(ident) || !rgn()) return UDB_WPT_BAD;
  uint8_t rec[UDB_WPT_BYTES];
  udb_wpt_build(rqst, rec);
  utl_put_le16(rec + ST_OWN_ID, id);
  uint32_t status = UDB_WPT_OK;
  {
    udb_lock lock(TSK_UDB_WPT_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD) || !in_use(id)) return UDB_WPT_BAD;
    if (key_cmp(slot(id) + ST_KEY, rec + ST_KEY) != 0) {
      // A new identifier needs its new place in the list.
      status = rename_locked(id, rec);
    } else {
      memcpy(slot(id), rec, UDB_WPT_BYTES);
      store(id);
    }
  }
  if (status == UDB_WPT_OK) udb_ntfy_chng(UDB_NTFY_WPT_CHNG, &id);
  return status;
}

uint32_t udb_wpt_rename(uint32_t id, const uint8_t* rqst) {
  if (id >= UDB_WPT_SLOTS || !rgn()) return UDB_WPT_BAD;
  uint8_t rec[UDB_WPT_BYTES];
  udb_wpt_build(rqst, rec);
  utl_put_le16(rec + ST_OWN_ID, id);
  uint32_t status;
  {
    udb_lock lock(TSK_UDB_WPT_SMPHR);
    status = lock.held_or_report(SRC, LINE_NOT_HELD) ? rename_locked(id, rec) : uint32_t{UDB_WPT_BAD};
  }
  if (status == UDB_WPT_OK) udb_ntfy_chng(UDB_NTFY_WPT_CHNG, &id);
  return status;
}

uint32_t udb_wpt_delete(uint32_t id) {
  if (id >= UDB_WPT_SLOTS) return UDB_WPT_BAD;
  if (!rgn()) return UDB_WPT_OK;
  {
    udb_lock lock(TSK_UDB_WPT_SMPHR);
    if (!lock.held_or_report(SRC, LINE_NOT_HELD)) return UDB_WPT_BAD;
    const uint32_t p = list_pos_of(id);
    if (p == UDB_WPT_NOT_IN_LIST) return UDB_WPT_OK;
    list_remove(p);
    memset(slot(id), 0xFF, UDB_WPT_BYTES);
    utl_put_le16(slot(id) + ST_OWN_ID, UDB_WPT_FREE_ID);
    store(id);
  }
  udb_ntfy_chng(UDB_NTFY_WPT_DEL, &id);
  return UDB_WPT_OK;
}
