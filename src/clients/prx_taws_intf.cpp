// The terrain-awareness client: status bytes and the alert class from the terrain-awareness
// task's region, read under its semaphore, and the requests sent to the task.
#include "prx_taws_intf.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pvt_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

// Reads the terrain-awareness task's shared region, works out one alert class, level and distance
// from it, and sends the task its one-byte commands. The alert is computed here, under the
// semaphore, from a status byte, a current level and the levels of several lists. Single fields
// are read in two ways that differ in how long they wait for the semaphore. The senders all end in
// prx_taws_intf_send_msg, which the alert computation may also call.
static const char SRC[] = "prx_taws_intf";

namespace {

// List k has its count at 30 + 112k, its 10-byte entries from 32 + 112k and its level bytes from
// 132 + 112k, so list 1 starts at 142, 144 and 244. The 100 bytes between entries and levels hold
// ten entries.
enum : uint32_t {
  OFS_COS = 0,
  OFS_SIN = 4,
  OFS_LIST_CNT = 30,
  OFS_LIST_ENTRY = 32,
  OFS_LIST_LVL = 132,
  LIST_STRIDE = 112,
  ENTRY_SIZE = 10,
  OFS_272 = 272,
  OFS_OWN = 288,
  OFS_LEVEL = 300,
  OFS_301 = 301,
  OFS_AVAIL = 303,
  OFS_STATUS = 304,
  LINE_SMPHR = 1287,
  MSG_SIZE = 204,
  SEND_TIMEOUT_MS = 10,
  STATE_ONE = 1,
};

constexpr float NO_DIST = 1e25f;
// The square of the Earth's equatorial radius in metres, so flat distances come out in metres.
constexpr float EARTH_R_SQ = 4.068063e13f;
constexpr float FIX_TO_RAD = static_cast<float>(M_PI / 1073741824.0);   // pi / 2^30
constexpr float PI_F = static_cast<float>(M_PI);

void* g_rgn = nullptr;

// The attach call fills g_rgn through the descriptor, so the pointer is not used before the attach
// has succeeded.
const uint8_t* region() {
  if (!mem_usr_share_attach(&prx_taws_intf_desc)) return nullptr;
  return static_cast<const uint8_t*>(g_rgn);
}

float f32_at(const uint8_t* r, uint32_t o) {
  float v;
  memcpy(&v, r + o, 4);
  return v;
}

int32_t i32_at(const uint8_t* r, uint32_t o) {
  int32_t v;
  memcpy(&v, r + o, 4);
  return v;
}

// One status byte, read with the semaphore held; the default without the region or the semaphore.
uint8_t read_byte(uint32_t ofst, uint8_t dflt) {
  const uint8_t* r = region();
  if (!r) return dflt;
  if (tsk_usr_reserve_smphr(PRX_TAWS_SMPHR, PRX_TAWS_SMPHR_MS) != 0) return dflt;
  const uint8_t v = r[ofst];
  tsk_usr_release_smphr(PRX_TAWS_SMPHR);
  return v;
}

// The class that the current level gives, or 0 when the level decides nothing.
uint8_t class_of_level(uint8_t level, bool avail) {
  // Levels 1 to 3 and 12 count even when the availability byte is 0; levels 4 to 11 need it set.
  if (level >= 1 && level <= 3) return PRX_TAWS_ALRT_CAUTION;
  if (level >= 4 && level <= 7 && avail) return PRX_TAWS_ALRT_CAUTION;
  if (level >= 8 && level <= 11 && avail) return PRX_TAWS_ALRT_WARNING;
  if (level == 12) return PRX_TAWS_ALRT_WARNING;
  return 0;
}

// The alert computation over the region, with its semaphore held.
uint8_t alert(const uint8_t* r, uint8_t* level, float* dist) {
  // A status of 5 to 8 is itself the answer: it is returned as the class with level 0, and dist is
  // left unwritten.
  const uint8_t status = r[OFS_STATUS];
  if (status >= 5 && status <= 8) {
    *level = 0;
    return status;
  }
  *level = r[OFS_LEVEL];
  const bool avail = r[OFS_AVAIL] != 0;
  uint8_t res = PRX_TAWS_ALRT_NONE;
  if (!avail) {
    res = PRX_TAWS_ALRT_UNAVAIL;
    // In this system state the task is sent 0x8001 with 1 and the caller sees no alert instead of
    // "unavailable". The message goes out with the semaphore held, which the short send time-out
    // keeps brief.
    if (SYS_get_state() == STATE_ONE) {
      prx_taws_intf_send_8001(1);
      res = PRX_TAWS_ALRT_NONE;
    }
  }
  // A class from the level overrides "unavailable": without availability, level 2 still gives a
  // caution. Level 5 gives no class then, so the function returns "unavailable" and the lists are
  // not looked at.
  const uint8_t by_level = class_of_level(*level, avail);
  if (by_level)
    res = by_level;
  else if (res == PRX_TAWS_ALRT_UNAVAIL)
    return res;

  int32_t best_list = -1, best_idx = -1;
  uint8_t best_lvl = 0;
  for (uint32_t k = 0; k < PRX_TAWS_LISTS; ++k) {
    int16_t cnt;
    memcpy(&cnt, r + OFS_LIST_CNT + LIST_STRIDE * k, 2);
    if (cnt < 0) cnt = 0;
    // Keeps the level and entry reads inside this list's own part of the region.
    if (cnt > static_cast<int16_t>(PRX_TAWS_LIST_MAX)) cnt = PRX_TAWS_LIST_MAX;
    for (int32_t j = 0; j < cnt; ++j) {
      const uint8_t l = r[OFS_LIST_LVL + LIST_STRIDE * k + static_cast<uint32_t>(j)];
      if (l < 1 || l > 12) continue;
      const uint8_t c = l <= 7 ? PRX_TAWS_ALRT_CAUTION : PRX_TAWS_ALRT_WARNING;
      // Raising the class by comparison relies on the class constants being ordered by severity.
      if (res < c) res = c;
      // Of entries with the same level the first one found is kept, and it supplies the distance.
      if (l > best_lvl) {
        best_lvl = l;
        best_list = static_cast<int32_t>(k);
        best_idx = j;
      }
    }
  }
  if (best_lvl > *level) *level = best_lvl;
  // dist is written for a caution or a warning alone. It stays NO_DIST when the class comes from
  // the current level and no list entry has a valid level.
  if (dist && (res == PRX_TAWS_ALRT_CAUTION || res == PRX_TAWS_ALRT_WARNING)) {
    *dist = NO_DIST;
    if (best_list >= 0) {
      // For list 1 and entry 2 this is 32 + 112 + 20 = 164. The entry begins with latitude and
      // longitude as 32-bit integers in units of pi / 2^30.
      const uint32_t e = OFS_LIST_ENTRY + LIST_STRIDE * static_cast<uint32_t>(best_list) + ENTRY_SIZE * static_cast<uint32_t>(best_idx);
      *dist = prx_taws_flat_dist(f32_at(r, OFS_COS), f32_at(r, OFS_SIN), f32_at(r, OFS_OWN), f32_at(r, OFS_OWN + 4),
                                 static_cast<float>(i32_at(r, e)) * FIX_TO_RAD,
                                 static_cast<float>(i32_at(r, e + 4)) * FIX_TO_RAD);
    }
  }
  return res;
}

}  // namespace

extern "C" const mem_usr_share_desc prx_taws_intf_desc = {PRX_TAWS_INTF_PATH, MEM_USR_SHARE_READER, PRX_TAWS_INTF_SIZE,
                                                          0, &g_rgn};

extern "C" void prx_taws_intf_reset_mapping(void) { g_rgn = nullptr; }

extern "C" uint8_t prx_taws_intf_get_byte301(void) { return read_byte(OFS_301, 0); }
extern "C" uint8_t prx_taws_intf_get_byte272(void) { return read_byte(OFS_272, 0); }
// The default is 1 here, so a region that cannot be read counts as available, not as switched off.
extern "C" uint8_t prx_taws_intf_get_byte303(void) { return read_byte(OFS_AVAIL, 1); }
extern "C" uint8_t prx_taws_intf_get_byte300(void) { return read_byte(OFS_LEVEL, 0); }

extern "C" float prx_taws_flat_dist(float cos_ref, float sin_ref, float lat1, float lon1, float lat2, float lon2) {
  const float dlat = lat2 - lat1;
  float dlon = lon2 - lon1;
  // Takes the short way across the 180 degree meridian: from 3.1 to -3.1 the difference is -6.2,
  // which becomes about 0.083. One correction is enough for longitudes within plus or minus pi.
  if (dlon > PI_F) dlon -= 2 * PI_F;
  if (dlon < -PI_F) dlon += 2 * PI_F;
  // The bracket is the first-order form of cos(ref + dlat), which shrinks the longitude difference
  // to its east-west length without another cosine call.
  const float e = (cos_ref - sin_ref * dlat) * dlon;
  return std::sqrt((dlat * dlat + e * e) * EARTH_R_SQ);
}

extern "C" uint8_t prx_taws_intf_get_alrt(uint8_t* level, float* dist) {
  const uint8_t* r = region();
  if (!r) return PRX_TAWS_ALRT_NO_RGN;
  if (tsk_usr_reserve_smphr(PRX_TAWS_SMPHR, PRX_TAWS_SMPHR_MS) != 0) {
    char msg[48];
    snprintf(msg, sizeof msg, "%u: Semaphore Not Available", tsk_usr_get_id());
    UTL_rpt_err(SRC, LINE_SMPHR, 0, msg);
    return PRX_TAWS_ALRT_BUSY;
  }
  // A local level lets the caller pass null, and *level stays unwritten when the region or the
  // semaphore is missing.
  uint8_t lvl = 0;
  const uint8_t res = alert(r, &lvl, dist);
  if (level) *level = lvl;
  tsk_usr_release_smphr(PRX_TAWS_SMPHR);
  return res;
}

extern "C" uint32_t prx_taws_intf_send_msg(uint8_t data, uint16_t code) {
  uint8_t m[MSG_SIZE] = {};
  memcpy(m, &code, 2);
  // Code 0x8003 carries no data, so its data byte stays 0 whatever the caller passed.
  if (code != 0x8003) m[2] = data;
  return tsk_usr_send_msg(PRX_TAWS_TASK, m, SEND_TIMEOUT_MS, 1);
}

extern "C" uint8_t prx_taws_intf_get_enbl(void) { return prx_taws_intf_get_byte303(); }
extern "C" uint8_t prx_taws_intf_get_log_state(void) { return prx_taws_intf_get_byte272(); }
extern "C" uint32_t prx_taws_intf_send_byte(uint16_t code, uint8_t data) { return prx_taws_intf_send_msg(data, code); }

extern "C" void prx_taws_intf_send_8001(uint8_t data) { prx_taws_intf_send_msg(data, 0x8001); }
extern "C" void prx_taws_intf_send_8002(uint8_t data) { prx_taws_intf_send_msg(data, 0x8002); }
extern "C" void prx_taws_intf_send_8003(void) { prx_taws_intf_send_msg(0, 0x8003); }
extern "C" void prx_taws_intf_send_8004(uint8_t data) { prx_taws_intf_send_msg(data, 0x8004); }
extern "C" void prx_taws_intf_send_cmd(uint8_t kind, uint8_t data) {
  // Kinds 0, 1 and 2 become codes 0x8005, 0x8006 and 0x8007; a larger kind is dropped without a
  // report.
  if (kind > 2) return;
  prx_taws_intf_send_msg(data, static_cast<uint16_t>(0x8005 + kind));
}

namespace {

enum : uint32_t { GETTER_SMPHR_MS = 60000, OFS_LISTS = 30 };
constexpr uint32_t NO_WPT = 0x3FFFF;

// One field read with semaphore 43 held (the getters wait up to a minute for it); its default
// when the region is not attached or the semaphore was not had, so that nothing is read unguarded
// and nothing released that was not held.
template <typename T>
T read_field(uint32_t ofst, T dflt) {
  // T must be a plain type, as its bytes are copied straight from the region; the copy also avoids
  // any alignment demand on ofst.
  const uint8_t* r = region();
  if (!r || tsk_usr_reserve_smphr(PRX_TAWS_SMPHR, GETTER_SMPHR_MS) != 0) return dflt;
  T v;
  memcpy(&v, r + ofst, sizeof v);
  tsk_usr_release_smphr(PRX_TAWS_SMPHR);
  return v;
}

}  // namespace

extern "C" uint32_t prx_taws_intf_get_u32_8(void) { return read_field<uint32_t>(8, NO_WPT); }
extern "C" uint32_t prx_taws_intf_get_u32_12(void) { return read_field<uint32_t>(12, NO_WPT); }
extern "C" uint32_t prx_taws_intf_get_u32_16(void) { return read_field<uint32_t>(16, NO_WPT); }
extern "C" float prx_taws_intf_get_f32_20(void) { return read_field<float>(20, NO_DIST); }
extern "C" float prx_taws_intf_get_f32_24(void) { return read_field<float>(24, NO_DIST); }
extern "C" float prx_taws_intf_get_f32_256(void) { return read_field<float>(256, NO_DIST); }
extern "C" float prx_taws_intf_get_f32_260(void) { return read_field<float>(260, NO_DIST); }
extern "C" float prx_taws_intf_get_f32_264(void) { return read_field<float>(264, NO_DIST); }
extern "C" float prx_taws_intf_get_f32_268(void) { return read_field<float>(268, NO_DIST); }
extern "C" uint8_t prx_taws_intf_get_byte275(void) { return read_field<uint8_t>(275, 5); }
extern "C" uint8_t prx_taws_intf_get_byte276(void) { return read_field<uint8_t>(276, 1); }
extern "C" float prx_taws_intf_get_f32_280(void) { return read_field<float>(280, NO_DIST); }
extern "C" float prx_taws_intf_get_f32_296(void) { return read_field<float>(296, NO_DIST); }
extern "C" uint8_t prx_taws_intf_get_byte302(void) { return read_field<uint8_t>(302, 5); }
extern "C" uint8_t prx_taws_intf_get_byte306(void) { return read_field<uint8_t>(306, 1); }
extern "C" uint8_t prx_taws_intf_get_byte307(void) { return read_field<uint8_t>(307, 1); }

extern "C" bool prx_taws_intf_get_lists(uint8_t* out) {
  // Copies the lists as raw bytes, so out needs PRX_TAWS_LISTS_SIZE bytes. Offsets in the copy
  // start at 0: the first count is at 0, its entries at 2 and its levels at 102. On false, out is
  // untouched.
  const uint8_t* r = out ? region() : nullptr;
  if (!r) return false;
  const uint8_t fix = pvt_intf_get_fix();
  if (fix == 0 || fix == 1) return false;
  if (tsk_usr_reserve_smphr(PRX_TAWS_SMPHR, PRX_TAWS_SMPHR_MS) != 0) return false;
  memcpy(out, r + OFS_LISTS, PRX_TAWS_LISTS_SIZE);
  tsk_usr_release_smphr(PRX_TAWS_SMPHR);
  return true;
}

extern "C" void prx_taws_intf_send_8008(uint8_t data) { prx_taws_intf_send_msg(data, 0x8008); }
extern "C" void prx_taws_intf_send_8009(uint8_t data) { prx_taws_intf_send_msg(data, 0x8009); }
