// The user-waypoint readers: the database manager's user waypoints in "/shr_mem/udb_intf.shr",
// each read copied under semaphore 49 (the manager changes them under the same one): the count
// and the id list in key order, identifiers, positions and records by id, and the searches by
// identifier key.
#include "udb_intf_wpt.h"

#include <cmath>
#include <cstring>

#include "adb_hdr.h"
#include "adb_txt.h"
#include "nav_intf_rqst.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

constexpr double NO_POSN = 2 * M_PI;
constexpr int32_t NO_POSN_INT = INT32_MIN;
const char NO_IDENT[] = "______";

// The region's data while the semaphore is held; the semaphore is released only when it was
// obtained, and a reader that did not obtain it answers its defaults.
struct wpt_lock {
  bool held;
  const uint8_t* d;
  wpt_lock() : held(tsk_usr_reserve_smphr(UDB_WPT_SMPHR, UDB_WPT_SMPHR_MS) == 0), d(nullptr) {
    if (held && udb_intf_is_attached()) d = static_cast<const uint8_t*>(udb_intf_data);
  }
  ~wpt_lock() {
    if (held) tsk_usr_release_smphr(UDB_WPT_SMPHR);
  }
  wpt_lock(const wpt_lock&) = delete;
  wpt_lock& operator=(const wpt_lock&) = delete;
};

// Number of waypoints in the list; a count outside 0..999 is read as none beyond the id space.
uint32_t count_of(const uint8_t* d) {
  int32_t n = static_cast<int16_t>(utl_get_le16(d + UDB_WPT_OFS_CNT));
  if (n < 0) return 0;
  return n > static_cast<int32_t>(UDB_WPT_MAX) ? UDB_WPT_MAX : static_cast<uint32_t>(n);
}

uint32_t id_at(const uint8_t* d, uint32_t pos) { return utl_get_le16(d + UDB_WPT_OFS_IDS + 2 * pos); }

// The stored record of id, null when it does not exist.
const uint8_t* stored(const uint8_t* d, uint32_t id) {
  if (!d || id >= UDB_WPT_MAX) return nullptr;
  const uint8_t* r = d + UDB_WPT_OFS_RECS + UDB_WPT_STORED_SIZE * id;
  return utl_get_le16(r + UDB_WPT_ST_OWN_ID) == id ? r : nullptr;
}

// Cuts trailing blanks, underscores and NULs of s[0..len).
void cut_ident(char* s, uint32_t len) {
  while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '_' || s[len - 1] == '\0')) --len;
  s[len] = '\0';
}

void ident_of(const uint8_t* st, char* out) {
  adb_txt_unpack_id6(st + UDB_WPT_ST_KEY + ADB_KEY_SIZE - 1, ADB_IDENT_LEN, out);
  cut_ident(out, ADB_IDENT_LEN);
}

double to_rad(int32_t v) { return v * (M_PI / 2147483648.0); }

void no_rec(udb_wpt_rec* out) {
  memset(out, 0, sizeof *out);
  out->kind = UDB_WPT_KIND_NONE;
  out->lat = out->lon = NO_POSN;
  memcpy(out->ident, NO_IDENT, sizeof NO_IDENT);
  out->ref1 = out->ref2 = UDB_WPT_NONE;
}

// A packed reference resolved to its waypoint; a reference with no identifier names none.
uint32_t resolve_ref(const uint8_t* ref) {
  char ident[ADB_IDENT_LEN + 1];
  wpt_ref_key_parse(ref, ident, nullptr, nullptr);
  uint32_t id = UDB_WPT_NONE;
  if (ident[0] == '\0' || !wpt_ref_key_find(ref, &id)) return UDB_WPT_NONE;
  return id;
}

// The search on a region known to be there.
bool find_key_in(const uint8_t* d, const uint8_t* key, uint32_t* pos) {
  const uint32_t n = count_of(d);
  const uint8_t* hi_key = key + ADB_KEY_SIZE - 1;
  auto key_at = [&](uint32_t p) -> const uint8_t* {
    const uint8_t* st = d + UDB_WPT_OFS_RECS + UDB_WPT_STORED_SIZE * (id_at(d, p) % UDB_WPT_MAX);
    return st + UDB_WPT_ST_KEY + ADB_KEY_SIZE - 1;
  };
  if (n == 0) {
    *pos = 0;
    return false;
  }
  uint32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    if (adb_key_cmp(hi_key, key_at(mid), ADB_KEY_SIZE) > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  int32_t c = adb_key_cmp(hi_key, key_at(hi), ADB_KEY_SIZE);
  *pos = c > 0 ? hi + 1 : hi;
  return c == 0;
}

}  // namespace

extern "C" void udb_intf_wpt_get_cnt(uint16_t* count, uint32_t* first) {
  uint32_t n = 0, id = UDB_WPT_NONE;
  {
    wpt_lock l;
    if (l.d) {
      n = count_of(l.d);
      if (n > 0) id = id_at(l.d, 0);
    }
  }
  if (count) *count = static_cast<uint16_t>(n);
  if (first) *first = id;
}

extern "C" uint32_t udb_intf_wpt_get_by_idx(uint32_t i) {
  wpt_lock l;
  if (!l.d || i >= count_of(l.d)) return UDB_WPT_NONE;
  return id_at(l.d, i);
}

extern "C" void udb_intf_wpt_get_ident(uint32_t id, char* out) {
  if (!out) return;
  wpt_lock l;
  const uint8_t* st = stored(l.d, id);
  if (st)
    ident_of(st, out);
  else
    memcpy(out, NO_IDENT, sizeof NO_IDENT);
}

extern "C" void udb_intf_wpt_get_posn(uint32_t id, double* out) {
  if (!out) return;
  wpt_lock l;
  const uint8_t* st = stored(l.d, id);
  out[0] = st ? to_rad(static_cast<int32_t>(utl_get_le32(st + UDB_WPT_ST_LAT))) : NO_POSN;
  out[1] = st ? to_rad(static_cast<int32_t>(utl_get_le32(st + UDB_WPT_ST_LON))) : NO_POSN;
}

extern "C" void udb_intf_wpt_get_posn_int(uint32_t id, int32_t* out) {
  if (!out) return;
  wpt_lock l;
  const uint8_t* st = stored(l.d, id);
  out[0] = st ? static_cast<int32_t>(utl_get_le32(st + UDB_WPT_ST_LAT)) : NO_POSN_INT;
  out[1] = st ? static_cast<int32_t>(utl_get_le32(st + UDB_WPT_ST_LON)) : NO_POSN_INT;
}

// The stored record is copied under the semaphore; its references are resolved after it is
// released, since their search may read the user waypoints again.
extern "C" void udb_intf_wpt_get_rec(uint32_t id, udb_wpt_rec* out) {
  if (!out) return;
  uint8_t st[UDB_WPT_STORED_SIZE];
  bool have = false;
  {
    wpt_lock l;
    const uint8_t* s = stored(l.d, id);
    if (s) {
      memcpy(st, s, sizeof st);
      have = true;
    }
  }
  no_rec(out);
  if (!have) return;
  out->kind = UDB_WPT_KIND_USR;
  out->lat = to_rad(static_cast<int32_t>(utl_get_le32(st + UDB_WPT_ST_LAT)));
  out->lon = to_rad(static_cast<int32_t>(utl_get_le32(st + UDB_WPT_ST_LON)));
  ident_of(st, out->ident);
  const uint32_t field = UDB_WPT_ST_CMNT_LAST - UDB_WPT_ST_CMNT + 1;
  adb_sixbit_decode(out->cmnt, st + UDB_WPT_ST_CMNT, field, UDB_WPT_CMNT_LEN);
  uint32_t len = static_cast<uint32_t>(strlen(out->cmnt));
  while (len > 0 && out->cmnt[len - 1] == ' ') out->cmnt[--len] = '\0';
  out->ref1 = resolve_ref(st + UDB_WPT_ST_REF1);
  out->ref2 = resolve_ref(st + UDB_WPT_ST_REF2);
}

extern "C" void udb_intf_wpt_find_pos(const uint8_t* key, uint32_t* pos, bool* found) {
  uint32_t p = 0;
  bool f = false;
  if (key && udb_intf_is_attached()) f = find_key_in(static_cast<const uint8_t*>(udb_intf_data), key, &p);
  if (pos) *pos = p;
  if (found) *found = f;
}

extern "C" bool udb_intf_wpt_find_key(const uint8_t* key, uint32_t* pos) {
  bool found = false;
  udb_intf_wpt_find_pos(key, pos, &found);
  return found;
}

extern "C" uint32_t udb_intf_wpt_find(const char* ident) {
  if (!ident) return UDB_WPT_NONE;
  uint8_t key[ADB_KEY_SIZE];
  adb_key_encode(ident, key);
  wpt_lock l;
  uint32_t pos = 0;
  if (!l.d || !find_key_in(l.d, key, &pos)) return UDB_WPT_NONE;
  return id_at(l.d, pos);
}

extern "C" uint32_t udb_intf_wpt_find_prefix(const char* text) {
  if (!text) return UDB_WPT_NONE;
  uint8_t key[ADB_KEY_SIZE];
  adb_key_encode(text, key);
  wpt_lock l;
  uint32_t pos = 0;
  if (!l.d) return UDB_WPT_NONE;
  find_key_in(l.d, key, &pos);
  if (pos >= count_of(l.d)) return UDB_WPT_NONE;
  const uint32_t id = id_at(l.d, pos);
  const uint8_t* st = stored(l.d, id);
  if (!st) return UDB_WPT_NONE;
  char ident[ADB_IDENT_LEN + 1];
  ident_of(st, ident);
  return strncmp(ident, text, strlen(text)) == 0 ? id : UDB_WPT_NONE;
}
