// The recent-waypoint lists in registry tag 3124: six rings of 16 packed waypoint references
// (airports, intersections, NDBs, VORs, user waypoints, every class), newest at the head. Each
// change is a whole read-modify-write of the tag by the calling task.
#include "cdp_rcnt_list.h"

#include <cstring>

#include "adb_txt.h"
#include "adb_wpt.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"
#include "wpt_ident.h"

namespace {

const char SRC[] = "cdp_rcnt_list";
enum : uint32_t { LINE_BAD_KEY = 553 };

// The ring descriptor after a list's entries.
enum : uint32_t {
  DESC_FLAGS = 0,                // bit 0: a full list drops its oldest entry
  DESC_DATA = 4,                 // address of the entries, rewritten at every load
  DESC_CAP = 8,
  DESC_ESIZE = 12,
  DESC_TAIL = 16,                // the oldest entry
  DESC_HEAD = 20,                // the newest entry, -1 when empty
  FLAG_DROP_OLDEST = 1,
  NO_ID = 0x3FFFF,
};
constexpr int32_t EMPTY = -1;
constexpr uint8_t KEYS[CDP_RCNT_LISTS] = {CDP_RCNT_KEY_APT, CDP_RCNT_KEY_INT, CDP_RCNT_KEY_NDB,
                                          CDP_RCNT_KEY_VOR, CDP_RCNT_KEY_USR, CDP_RCNT_KEY_ALL};
constexpr uint32_t ALL_LIST = CDP_RCNT_LISTS - 1;
const char SAR_PREFIX[] = "SAR-";

using entry = uint8_t[CDP_RCNT_ENT_SIZE];

// One list of the loaded block.
struct ring {
  uint8_t* base;
  uint8_t* desc() const { return base + CDP_RCNT_DESC_OFS; }
  uint8_t* at(uint32_t idx) const { return base + CDP_RCNT_ENT_SIZE * idx; }
  int32_t head() const { return static_cast<int32_t>(utl_get_le32(desc() + DESC_HEAD)); }
  uint32_t tail() const { return utl_get_le32(desc() + DESC_TAIL); }
  void set_head(int32_t v) const { utl_put_le32(desc() + DESC_HEAD, static_cast<uint32_t>(v)); }
  void set_tail(uint32_t v) const { utl_put_le32(desc() + DESC_TAIL, v); }
  uint32_t count() const {
    if (head() < 0) return 0;
    return (static_cast<uint32_t>(head()) + CDP_RCNT_ENTS - tail()) % CDP_RCNT_ENTS + 1;
  }
  // Ring index of the entry k places behind the newest.
  uint32_t from_head(uint32_t k) const {
    return (static_cast<uint32_t>(head()) + CDP_RCNT_ENTS - k) % CDP_RCNT_ENTS;
  }
};

void init_list(uint8_t* base) {
  memset(base, 0, CDP_RCNT_LIST_SIZE);
  uint8_t* d = base + CDP_RCNT_DESC_OFS;
  utl_put_le32(d + DESC_FLAGS, FLAG_DROP_OLDEST);
  utl_put_le32(d + DESC_CAP, CDP_RCNT_ENTS);
  utl_put_le32(d + DESC_ESIZE, CDP_RCNT_ENT_SIZE);
  utl_put_le32(d + DESC_TAIL, 0);
  utl_put_le32(d + DESC_HEAD, static_cast<uint32_t>(EMPTY));
}

void init_block(uint8_t* blk) {
  for (uint32_t k = 0; k < CDP_RCNT_LISTS; ++k) init_list(blk + CDP_RCNT_LIST_SIZE * k);
}

// A descriptor that does not describe a ring of 16 entries of 8 bytes starts empty again.
bool desc_sane(const ring& r) {
  const uint8_t* d = r.desc();
  if (utl_get_le32(d + DESC_CAP) != CDP_RCNT_ENTS || utl_get_le32(d + DESC_ESIZE) != CDP_RCNT_ENT_SIZE) return false;
  return r.tail() < CDP_RCNT_ENTS && r.head() >= EMPTY && r.head() < static_cast<int32_t>(CDP_RCNT_ENTS);
}

// Reads the tag (the fresh block when it holds nothing yet) and rebuilds the data addresses.
// False when the registry could not be read: then nothing may be written back over the lists.
bool load(uint8_t* blk) {
  uint8_t dflt[CDP_RCNT_TAG_SIZE];
  init_block(dflt);
  int32_t r = REG_read_or_dflt(CDP_RCNT_TAG, blk, CDP_RCNT_TAG_SIZE, dflt);
  if (r != ERR_OK && r != ERR_USING_DEFAULTS && r != ERR_NOENT) {
    memcpy(blk, dflt, sizeof dflt);
    return false;
  }
  for (uint32_t k = 0; k < CDP_RCNT_LISTS; ++k) {
    ring g{blk + CDP_RCNT_LIST_SIZE * k};
    if (!desc_sane(g)) init_list(g.base);
    // The address only ever means the copy just loaded; its low 32 bits are kept.
    utl_put_le32(g.desc() + DESC_DATA, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g.base)));
  }
  return true;
}

void store(const uint8_t* blk) { REG_write_or_assert(CDP_RCNT_TAG, blk, CDP_RCNT_TAG_SIZE); }

// Removes the entry k places behind the newest; the newer entries move one step into its place.
void remove_at(const ring& g, uint32_t k) {
  const uint32_t n = g.count();
  if (k >= n) return;
  for (uint32_t j = k; j > 0; --j) memcpy(g.at(g.from_head(j)), g.at(g.from_head(j - 1)), CDP_RCNT_ENT_SIZE);
  if (n == 1)
    g.set_head(EMPTY);
  else
    g.set_head(static_cast<int32_t>(g.from_head(1)));
}

// Removes an equal entry (all 8 bytes); true when one was there.
bool remove_equal(const ring& g, const uint8_t* e) {
  const uint32_t n = g.count();
  for (uint32_t k = 0; k < n; ++k)
    if (memcmp(g.at(g.from_head(k)), e, CDP_RCNT_ENT_SIZE) == 0) {
      remove_at(g, k);
      return true;
    }
  return false;
}

// Puts the entry at the head; a full list drops its oldest entry, or keeps it without that flag.
void push(const ring& g, const uint8_t* e) {
  const uint32_t n = g.count();
  if (n == CDP_RCNT_ENTS && !(utl_get_le32(g.desc() + DESC_FLAGS) & FLAG_DROP_OLDEST)) return;
  uint32_t idx;
  if (n == 0) {
    idx = g.tail();
  } else {
    idx = (static_cast<uint32_t>(g.head()) + 1) % CDP_RCNT_ENTS;
    if (n == CDP_RCNT_ENTS) g.set_tail((g.tail() + 1) % CDP_RCNT_ENTS);
  }
  memcpy(g.at(idx), e, CDP_RCNT_ENT_SIZE);
  g.set_head(static_cast<int32_t>(idx));
}

int32_t list_of_key(uint8_t key) {
  for (uint32_t k = 0; k < CDP_RCNT_LISTS; ++k)
    if (KEYS[k] == key) return static_cast<int32_t>(k);
  return -1;
}

ring list(uint8_t* blk, uint32_t k) { return ring{blk + CDP_RCNT_LIST_SIZE * k}; }

}  // namespace

extern "C" void cdp_rcnt_list_add(uint32_t id) {
  if (id == NO_ID) return;
  const uint8_t cls = adb_wpt_get_cls(id);
  if (cls > ADB_CLS_USR) return;
  char name[WPT_NAME_SIZE];
  adb_wpt_get_name(id, name);
  if (cls == ADB_CLS_USR && strncmp(name, SAR_PREFIX, sizeof SAR_PREFIX - 1) == 0) return;
  entry e = {};
  if (!wpt_ref_key_of_id(id, e)) return;
  e[0] &= 0x0F;
  e[CDP_RCNT_ENT_SIZE - 1] = 0;
  uint8_t blk[CDP_RCNT_TAG_SIZE];
  if (!load(blk)) return;
  const uint32_t lists[2] = {cls, ALL_LIST};
  for (uint32_t k : lists) {
    ring g = list(blk, k);
    remove_equal(g, e);
    push(g, e);
  }
  store(blk);
}

extern "C" void cdp_rcnt_list_get_all(uint8_t key, uint32_t* ids, uint32_t* count) {
  uint32_t n = 0;
  const int32_t k = list_of_key(key);
  if (k < 0) {
    UTL_rpt_err(SRC, LINE_BAD_KEY, UTL_RPT_FATAL, "no recent list of that key");
    if (count) *count = 0;
    return;
  }
  uint8_t blk[CDP_RCNT_TAG_SIZE];
  const bool loaded = load(blk);
  ring g = list(blk, static_cast<uint32_t>(k));
  bool removed = false;
  uint32_t pos = 0;
  while (pos < g.count()) {
    entry e;
    memcpy(e, g.at(g.from_head(pos)), sizeof e);
    uint32_t id = NO_ID;
    if (wpt_ref_key_find(e, &id)) {
      if (ids) ids[n] = id;
      ++n;
      ++pos;
      continue;
    }
    // Gone from the database: out of this list and out of its partner (its class list or the
    // every-class list).
    remove_at(g, pos);
    const uint8_t cls = e[0] & 0x0F;
    const uint32_t other = static_cast<uint32_t>(k) == ALL_LIST ? cls : ALL_LIST;
    if (other < CDP_RCNT_LISTS && other != static_cast<uint32_t>(k)) remove_equal(list(blk, other), e);
    removed = true;
  }
  if (removed && loaded) store(blk);
  if (count) *count = n;
}

extern "C" uint32_t cdp_rcnt_list_count(uint8_t key) {
  if (list_of_key(key) < 0) return 0;
  uint32_t ids[CDP_RCNT_ENTS];
  uint32_t count = 0;
  cdp_rcnt_list_get_all(key, ids, &count);
  return count;
}

extern "C" uint32_t rcnt_list_cnt(uint8_t key) {
  const int32_t k = list_of_key(key);
  uint8_t blk[CDP_RCNT_TAG_SIZE];
  if (k < 0 || !load(blk)) return 0;
  return list(blk, static_cast<uint32_t>(k)).count();
}
