// The planning, setup and utility settings of the multi-function display's pages: typed
// accessors of their registry items with fixed defaults, and the path-altitude request.
#include "usr_set.h"

#include <cmath>
#include <cstring>

#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_posn.h"
#include "utl_str_num.h"
#include "adb_txt.h"


namespace {

// Gives the pages typed access to registry items, each getter with a fixed fallback. Plain values
// pass through two small templates and are stored unchecked. Item 2026 holds two records in one
// block, so changing a field means reading and rewriting both. Byte settings are found through a
// key table, and planning waypoints are stored as keys that are turned back into ids on reading.
// The path-altitude request at the end uses no registry item: it asks another task and checks the
// reply.
enum : uint32_t {
  TAG_2024 = 2024,
  TAG_2025 = 2025,
  TAG_2026 = 2026,
  TAG_2067 = 2067,
  TAG_3045 = 3045,
  TAG_3046 = 3046,
  TAG_3048 = 3048,
  TAG_3049 = 3049,
  TAG_3052 = 3052,
  TAG_3053 = 3053,
  TAG_PLAN_A = 3054,
  TAG_PLAN_B = 3055,
  TAG_3057 = 3057,
  TAG_3058 = 3058,
  TAG_3141 = 3141,
  SEC_PER_DAY = 86400,
  TIME_FRMT_LOCAL = 1,
  WPT_KEY_SIZE = 8,
  U8_MAX_STORED = 15,
  PATH_MSG_SIZE = 36,
  PATH_REPLY_SIZE = 4,
  RQST_MODE_REPLY = 4,
};

constexpr float INV_ENTRY = 9.9e24f;   // not entered
constexpr float INV_ALT = 1e25f;
constexpr float PATH_ALT_MIN = -500.0f;
constexpr float PATH_ALT_MAX = 30480.066f;

// Stored as raw bytes, so field order and size are the stored format: 4 + 4 + 1 + 3 = 12. The
// padding is a named field so that the defaults set it to zero too.
struct rec_2026 {
  uint32_t item;
  float spd;
  uint8_t mode;
  uint8_t pad[3];
};
static_assert(sizeof(rec_2026) == 12);

const rec_2026 DFLT_2026[2] = {{0, 0.0f, 2, {}}, {0x7FFFFFFF, 15.433242f, 0, {}}};

// Keyed byte settings: {key, registry item (0: none stored), default}.
struct u8_row {
  // The key has to stay first, as the lookup compares the start of each row.
  uint32_t key, item, dflt;
};
static_assert(sizeof(u8_row) == 12);
const u8_row U8_ROWS[8] = {{4, 0, 1},    {5, 0, 1},    {6, 0, 1},     {7, 0, 0},
                           {0, 3040, 9}, {1, 3041, 2}, {2, 3042, 13}, {3, 3043, 6}};

// The value travels as raw bytes, so T must be a plain type whose size equals that of the stored
// item.
template <typename T>
T read_dflt(uint32_t tag, T dflt) {
  T v = dflt;
  REG_read_or_dflt(tag, &v, sizeof v, &dflt);
  return v;
}

template <typename T>
void put(uint32_t tag, T v) {
  REG_write_or_assert(tag, &v, sizeof v);
}

void read_2026(rec_2026 r[2]) {
  memcpy(r, DFLT_2026, sizeof DFLT_2026);
  REG_read_or_dflt(TAG_2026, r, sizeof DFLT_2026, DFLT_2026);
}

const u8_row& u8_row_of(uint32_t key) {
  // Only the low byte is searched, so key 0x104 finds the row of key 4. Comparing one byte with a
  // 32-bit key relies on the low byte being stored first.
  const uint8_t low = static_cast<uint8_t>(key);
  return U8_ROWS[utl_tbl_find_row(&low, 1, U8_ROWS, sizeof(u8_row), 8)];
}

}  // namespace

extern "C" uint32_t usr_set_get_2024_tod(void) {
  uint32_t v = read_dflt<uint32_t>(TAG_2024, USR_SET_TOD_NONE);
  // Tested before the conversion and the modulo, which could turn the marker into an ordinary
  // time.
  if (v == USR_SET_TOD_NONE) return v;
  if (SYS_get_time_frmt() == TIME_FRMT_LOCAL) {
    uint32_t lcl = v;
    utl_utc_to_lcl_sec(&lcl, v);
    v = lcl;
  }
  // Brings a time beyond one day back into range: 90000 becomes 3600.
  return v % SEC_PER_DAY;
}
// Takes the value unconverted. The getter may return local time cut to one day, so its result is
// not always the value to store again.
extern "C" void usr_set_put_2024(uint32_t v) { put(TAG_2024, v); }
extern "C" uint8_t usr_set_get_2025(void) { return read_dflt<uint8_t>(TAG_2025, 1); }
extern "C" void usr_set_put_2025(uint8_t v) { put(TAG_2025, v); }

extern "C" uint32_t usr_set_get_2026_item(uint8_t i) {
  rec_2026 r[2];
  read_2026(r);
  // An index above 1 reads as 0, and the setters ignore it.
  return i < 2 ? r[i].item : 0;
}
extern "C" float usr_set_get_2026_spd(uint8_t i) {
  rec_2026 r[2];
  read_2026(r);
  return i < 2 ? r[i].spd : 0.0f;
}
extern "C" uint8_t usr_set_get_2026_mode(uint8_t i) {
  rec_2026 r[2];
  read_2026(r);
  return i < 2 ? r[i].mode : 0;
}
extern "C" void usr_set_put_2026_item(uint8_t i, uint32_t v) {
  if (i >= 2) return;
  rec_2026 r[2];
  // The item is written whole, so both records are read first; otherwise the other record and the
  // other fields would be lost.
  read_2026(r);
  r[i].item = v;
  REG_write_or_assert(TAG_2026, r, sizeof r);
}
extern "C" void usr_set_put_2026_spd(uint8_t i, float v) {
  if (i >= 2) return;
  rec_2026 r[2];
  read_2026(r);
  r[i].spd = v;
  REG_write_or_assert(TAG_2026, r, sizeof r);
}
extern "C" void usr_set_put_2026_mode(uint8_t i, uint8_t v) {
  if (i >= 2) return;
  rec_2026 r[2];
  read_2026(r);
  r[i].mode = v;
  REG_write_or_assert(TAG_2026, r, sizeof r);
}

extern "C" uint32_t usr_set_get_2067(void) {
  uint32_t v = 0;
  const uint32_t dflt = 0;
  REG_read_or_write_dflt(TAG_2067, &v, sizeof v, &dflt);
  return v;
}
extern "C" void usr_set_put_2067(uint32_t v) { put(TAG_2067, v); }

extern "C" uint8_t usr_set_get_u8(uint32_t key) {
  const u8_row& r = u8_row_of(key);
  const uint8_t dflt = static_cast<uint8_t>(r.dflt);
  // Keys 4 to 7 end here and return their fixed defaults 1, 1, 1 and 0.
  if (r.item == 0) return dflt;
  uint8_t v = dflt;
  REG_read_or_write_dflt(r.item, &v, 1, &dflt);
  // A stored 200 reads as 15; the registry keeps the 200.
  return v > U8_MAX_STORED ? static_cast<uint8_t>(U8_MAX_STORED) : v;
}
// Keys without a stored item hand item 0 to the registry, which refuses it.
extern "C" void usr_set_put_u8(uint32_t key, uint8_t v) { REG_write(u8_row_of(key).item, &v, 1); }

extern "C" float usr_set_get_3045(void) { return read_dflt<float>(TAG_3045, 101325.0f); }
extern "C" void usr_set_put_3045(float v) { put(TAG_3045, v); }
// Without an entry this returns 9.9e24, a finite number that isfinite does not catch, so callers
// must test for it before calculating.
extern "C" float usr_set_get_3046(void) { return read_dflt<float>(TAG_3046, INV_ENTRY); }
extern "C" float usr_set_get_3048(void) { return read_dflt<float>(TAG_3048, INV_ENTRY); }
extern "C" float usr_set_get_3049(void) { return read_dflt<float>(TAG_3049, INV_ENTRY); }
extern "C" float usr_set_get_3141(void) { return read_dflt<float>(TAG_3141, INV_ENTRY); }
extern "C" void usr_set_put_3046(float v) { put(TAG_3046, v); }
extern "C" void usr_set_put_3048(float v) { put(TAG_3048, v); }
extern "C" void usr_set_put_3049(float v) { put(TAG_3049, v); }
extern "C" void usr_set_put_3141(float v) { put(TAG_3141, v); }
extern "C" uint8_t usr_set_get_3052(void) { return read_dflt<uint8_t>(TAG_3052, 1); }
extern "C" uint8_t usr_set_get_3053(void) { return read_dflt<uint8_t>(TAG_3053, 1); }
extern "C" void usr_set_put_3052(uint8_t v) { put(TAG_3052, v); }
extern "C" void usr_set_put_3053(uint8_t v) { put(TAG_3053, v); }

extern "C" uint32_t usr_set_get_plan_wpt(uint8_t which) {
  uint8_t key[WPT_KEY_SIZE];
  // Any non-zero selector means the first item, 0 the second; the setter uses the same rule.
  if (REG_read(which ? TAG_PLAN_A : TAG_PLAN_B, key, sizeof key) != 0) return USR_SET_WPT_NONE;
  uint32_t id = USR_SET_WPT_NONE;
  // The id is looked up anew on each read, so a key that no longer matches a waypoint gives none.
  if (!wpt_ref_key_find(key, &id)) return USR_SET_WPT_NONE;
  return id;
}
extern "C" void usr_set_put_plan_wpt(uint8_t which, uint32_t id) {
  uint8_t key[WPT_KEY_SIZE] = {};
  // A waypoint without a key leaves the stored one as it is.
  if (!wpt_ref_key_of_id(id, key)) return;
  REG_write_or_assert(which ? TAG_PLAN_A : TAG_PLAN_B, key, sizeof key);
}

extern "C" float usr_set_get_3057(void) { return read_dflt<float>(TAG_3057, 0.0f); }
extern "C" float usr_set_get_3058(void) { return read_dflt<float>(TAG_3058, 0.0f); }
extern "C" void usr_set_put_3057(float v) { put(TAG_3057, v); }
extern "C" void usr_set_put_3058(float v) { put(TAG_3058, v); }
extern "C" uint8_t usr_set_get_dspl_size(void) { return SYS_get_dspl_size(); }

extern "C" uint8_t prx_intf_get_path_alt(const double a[2], const double b[2], float* alt) {
  if (!alt) return 0;
  *alt = INV_ALT;
  if (!a || !b) return 0;
  // Layout: code in bytes 0 and 1, two zero bytes, a at 4 to 19, b at 20 to 35, 36 in all. The
  // doubles are copied with memcpy because the byte buffer need not be aligned for them.
  uint8_t msg[PATH_MSG_SIZE] = {};
  const uint16_t code = USR_SET_PRX_PATH_ALT;
  memcpy(msg, &code, 2);
  memcpy(msg + 4, a, 16);
  memcpy(msg + 20, b, 16);
  // Preset so that a reply without data cannot leave a random altitude.
  float got = INV_ALT;
  tsk_reply_type reply = {&got, sizeof got, 0};
  tsk_rqst_type rq = {msg, sizeof msg, &reply, static_cast<int32_t>(USR_SET_PRX_TIMEOUT_MS), RQST_MODE_REPLY};
  const uint32_t r = tsk_usr_send_msg_ex(USR_SET_PRX_TASK, &rq);
  // The marker 1e25 lies outside the range but is accepted, so an answer may succeed and carry no
  // altitude.
  const bool usable = std::isfinite(got) && (got == INV_ALT || (got >= PATH_ALT_MIN && got <= PATH_ALT_MAX));
  // A failed request, a reply that is not exactly four bytes or an unusable value leaves the
  // caller's altitude at 1e25.
  if (r != 0 || reply.size != PATH_REPLY_SIZE || !usable) return 0;
  *alt = got;
  // The answering task's own result is returned, so 0 is possible even though the altitude has
  // been set.
  return static_cast<uint8_t>(reply.result);
}
