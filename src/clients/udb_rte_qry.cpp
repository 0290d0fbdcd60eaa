// Route queries of the navigation external data, each one read of the stored route under
// semaphore 47 (a reservation that times out reads nothing and releases nothing); the aviation
// database is asked outside the semaphore.
#include "udb_rte_qry.h"

#include <cstring>

#include "adb_appr.h"
#include "adb_apt.h"
#include "adb_wpt.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"
#include "rte_intf_rec.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

using namespace rte_rec;

enum : uint8_t { KIND_FINAL = 1, KIND_APPR = 2, KIND_MAP = 3, KIND_APPR_FINAL = 8, SLOT_BYTE3 = 3 };

// Route n's fields through f while semaphore 47 is held; dflt when it is not or there is no route.
template <typename T, typename F>
T with_rte(uint32_t n, T dflt, F f) {
  if (tsk_usr_reserve_smphr(UDB_RTE_SMPHR, UDB_RTE_SMPHR_MS) != 0) return dflt;
  const uint8_t* r = udb_intf_rte_mem_get_rte(n);
  T v = r ? f(r) : dflt;
  tsk_usr_release_smphr(UDB_RTE_SMPHR);
  return v;
}

bool is_rnwy(uint32_t id) { return adb_wpt_get_cls(id) == ADB_CLS_RNWY; }

// The first leg from j on whose fix is a runway end; 255 none.
uint8_t first_rnwy_from(const uint8_t* r, uint32_t j) {
  for (; j < cnt(r); ++j)
    if (is_rnwy(fix(r, j))) return static_cast<uint8_t>(j);
  return RTE_NONE;
}

// The runway end of the airport named "RW" and the approach name's characters 2 to 4 (blanks cut);
// the two characters after "RW" must be digits, as for the approach's own runway.
uint32_t appr_rnwy(uint32_t apt, const char* appr) {
  if (strlen(appr) < 4 || appr[2] < '0' || appr[2] > '9' || appr[3] < '0' || appr[3] > '9') return ADB_WPT_NO_ID;
  char want[8] = "RW";
  memcpy(want + 2, appr + 2, 3);
  want[5] = 0;
  for (size_t k = strlen(want); k > 2 && (want[k - 1] == ' ' || want[k - 1] == '_'); --k) want[k - 1] = 0;
  uint32_t n = adb_apt_get_rnwy_cnt(apt);
  for (uint32_t j = 0; j < n && j <= 127; ++j)
    for (uint8_t far_end = 0; far_end < 2; ++far_end) {
      uint32_t id = adb_rnwy_make_id(apt, j, far_end);
      char ident[7];
      adb_wpt_get_db_ident(id, ident);
      if (id != ADB_WPT_NO_ID && strcmp(ident, want) == 0) return id;
    }
  return ADB_WPT_NO_ID;
}

}  // namespace

extern "C" {

uint8_t UDB_faf_map_cnt(uint8_t n) {
  return with_rte<uint8_t>(n, 0, [](const uint8_t* r) {
    uint8_t a = first_kind(r, KIND_APPR, KIND_APPR_FINAL), b = first_kind(r, KIND_MAP, KIND_MAP);
    if (a == RTE_NONE || b == RTE_NONE || b < a + 2) return uint8_t{0};
    return static_cast<uint8_t>(b - a - 1);
  });
}

uint32_t UDB_get_rte_dest_rnwy(uint8_t n) {
  if (n >= RTE_STORED_MAX) return ADB_WPT_NO_ID;
  uint32_t apt = ADB_WPT_NO_ID;
  uint8_t map = RTE_NONE;
  char appr[8] = {};
  uint32_t id = with_rte<uint32_t>(n, ADB_WPT_NO_ID, [&](const uint8_t* r) {
    if (cnt(r) == 0) return uint32_t{ADB_WPT_NO_ID};
    uint8_t f = first_flag(r, RTE_SLOT_APPR);
    uint8_t j = f == RTE_NONE ? uint8_t{RTE_NONE} : first_rnwy_from(r, f);
    if (j != RTE_NONE) return fix(r, j);
    apt = dest(r);
    map = first_kind(r, KIND_MAP, KIND_MAP);
    if (r[RTE_REC_APPR_LOADED] != RTE_NONE || utl_get_le32(r + RTE_REC_APPR_APT) != ADB_WPT_NO_ID)
      adb_sixbit_decode(appr, r + RTE_REC_APPR_NAME, 4, 5);
    return uint32_t{ADB_WPT_NO_ID};
  });
  if (id != ADB_WPT_NO_ID) return id;
  if (apt != ADB_WPT_NO_ID && adb_wpt_get_cls(apt) == ADB_CLS_APT && appr[0]) id = appr_rnwy(apt, appr);
  if (id != ADB_WPT_NO_ID || map == RTE_NONE) return id;
  return with_rte<uint32_t>(n, ADB_WPT_NO_ID, [&](const uint8_t* r) {
    uint8_t j = first_rnwy_from(r, map);
    return j == RTE_NONE ? uint32_t{ADB_WPT_NO_ID} : fix(r, j);
  });
}

uint8_t udb_rte_rnwy_trans_leg(uint8_t n) {
  uint8_t b = RTE_NONE, last = RTE_NONE;
  bool set22 = with_rte<bool>(n, true, [&](const uint8_t* r) {
    b = first_flag(r, RTE_SLOT_DPRT);
    for (uint32_t j = cnt(r); j-- > 0;)
      if (slot(r, j)[RTE_SLOT_FLAGS] & RTE_SLOT_DPRT) {
        last = static_cast<uint8_t>(j);
        break;
      }
    return r[RTE_REC_DPRT_FLAGS] != 0;
  });
  if (set22 || b == RTE_NONE) return RTE_NONE;
  char name[8], trans[8];
  uint8_t k1, k2;
  uint32_t word;
  udb_intf_get_rte_dprt_info(n, name, &k1, trans, &word, &k2, nullptr);
  uint32_t apt = udb_intf_get_rte_dprt_apt(n);
  uint32_t kind = strncmp(trans, "RW", 2) == 0 ? ADB_SEG_COMMON : ADB_SEG_ENRT_TRANS;
  uint8_t proc = RTE_NONE, tr = RTE_NONE;
  adb_proc_find_dprt(apt, name, kind, trans, &proc, &tr);
  adb_trans_rec rec;
  if (proc == RTE_NONE || tr == RTE_NONE || !adb_apt_get_dprt_trans_name(apt, proc, kind, tr, &rec)) return RTE_NONE;
  uint32_t leg = uint32_t{b} + rec.leg_cnt;
  return leg >= RTE_NONE || last < leg ? uint8_t{RTE_NONE} : static_cast<uint8_t>(leg);
}

uint8_t udb_rte_first_final_leg(uint8_t n) {
  return with_rte<uint8_t>(n, RTE_NONE, [](const uint8_t* r) {
    uint8_t f = first_flag(r, RTE_SLOT_APPR);
    if (f == RTE_NONE) return uint8_t{RTE_NONE};
    for (uint32_t j = f; j < cnt(r); ++j) {
      uint8_t k = leg(r, j)[RTE_LEG_OFS_KIND];
      if (k == KIND_FINAL || k == KIND_APPR_FINAL) return static_cast<uint8_t>(j);
    }
    return uint8_t{RTE_NONE};
  });
}

uint8_t udb_rte_leg_byte(uint8_t j) {
  return with_rte<uint8_t>(0, 0, [j](const uint8_t* r) { return j < cnt(r) ? slot(r, j)[SLOT_BYTE3] : uint8_t{0}; });
}

uint32_t udb_rte_appr_apt(uint8_t n) {
  return with_rte<uint32_t>(n, ADB_WPT_NO_ID, [](const uint8_t* r) { return utl_get_le32(r + RTE_REC_APPR_APT); });
}

}  // extern "C"
