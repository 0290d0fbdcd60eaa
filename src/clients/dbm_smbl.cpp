// Waypoint symbols: the resource bitmap of a waypoint's symbol by its class; airports by their type,
// their runways' surfaces and services, the display's size variant and the map's rotation (the
// symbol shows the chosen runway's direction).
#include "dbm_smbl.h"

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_wpt.h"
#include "sys_usr.h"
#include "udb_intf_wpt.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "dbm_smbl";
enum : uint32_t { LINE_CLS = 500, RNWY_MAX = 256, USR_END = 1000, ID_PRESENT_POSN = 0x3FFFD, ID_NONE = 0x3FFFF };
constexpr int16_t NO_SMBL = -1;

enum : uint16_t {
  SMBL_USR = 5,
  SMBL_NONE = 37,
  SMBL_APT_T1 = 88,
  SMBL_APT_NO_RNWY = 90,
  SMBL_APT_NO_RNWY_E = 92,
  SMBL_APT_T2 = 94,
  SMBL_APT_NO_BRG = 96,
  SMBL_RNWY_FLAG = 98,
  SMBL_RNWY_FLAG_E = 114,
  SMBL_RNWY = 130,
  SMBL_RNWY_E = 146,
  SMBL_POINT = 162,
  SMBL_NDB_CLS = 163,
  SMBL_NDB = 164,
  SMBL_VOR = 166,
  SMBL_LOC = 169,
};

// Direction groups of the eighteen 20-degree steps of the runway's screen direction.
const uint8_t DIR_GROUP[18] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 0};

// The size variant's identifier of a symbol that has one for variants 0 and 1 and the next for 2.
uint16_t sized(uint16_t base) { return static_cast<uint16_t>(base + (SYS_get_dspl_size() == 2 ? 1 : 0)); }

uint16_t rnwy_dir_smbl(int32_t brg, int32_t rotation, bool flag, bool flags_e) {
  int32_t dir = static_cast<int32_t>((int64_t{brg} + rotation) % 360);
  if (dir < 0) dir += 360;   // a map turned the other way round
  int32_t r = (dir + 185) / 10 % 18;
  uint16_t base = flag ? (flags_e ? SMBL_RNWY_FLAG_E : SMBL_RNWY_FLAG) : (flags_e ? SMBL_RNWY_E : SMBL_RNWY);
  return sized(static_cast<uint16_t>(base + 2 * DIR_GROUP[r]));
}

uint16_t apt_smbl(uint32_t id, int32_t rotation) {
  uint8_t t1 = 0, t2 = 0, s0 = 0, unused = 0;
  adb_hdr_get_byte1_nibbles(&t1, &t2);
  adb_hdr_get_byte0_nibbles(&s0, &unused);
  uint8_t type = adb_apt_get_type(id);
  if (type == t1) return sized(SMBL_APT_T1);
  if (type == t2) return sized(SMBL_APT_T2);
  adb_apt_smbl info;
  adb_apt_get_smbl_info(id, &info);
  if (info.brg == ADB_RNWY_NONE) return sized(SMBL_APT_NO_BRG);
  adb_rnwy_info rw;
  for (uint32_t j = 0; j < RNWY_MAX && adb_apt_get_rnwy_info(id, j, &rw); ++j)
    if (rw.surf == s0) return rnwy_dir_smbl(info.brg, rotation, info.flag != 0, info.flags_e != 0);
  return sized(info.flags_e ? SMBL_APT_NO_RNWY_E : SMBL_APT_NO_RNWY);
}

uint16_t vor_smbl(uint32_t id) {
  uint8_t cls[4] = {0, 0, 0, 0};
  adb_vor_get_cls(id, cls);
  switch (cls[1]) {
    case 2: return 168;
    case 3: return 165;
    case 4: return 167;
    case 5: return 170;
    case 6: return 169;
    default: return SMBL_VOR;
  }
}

}  // namespace

extern "C" uint16_t dbm_smbl_get_wpt_smbl(uint32_t id, int32_t rotation) {
  switch (adb_wpt_get_cls(id)) {
    case ADB_CLS_APT: return apt_smbl(id, rotation);
    case ADB_CLS_NDB:
    case ADB_CLS_APT_NDB: return adb_ndb_has_cls(id) ? SMBL_NDB_CLS : SMBL_NDB;
    case ADB_CLS_VOR: return vor_smbl(id);
    case ADB_CLS_USR: return SMBL_USR;
    case ADB_CLS_LOC: return SMBL_LOC;
    case ADB_CLS_NONE: return SMBL_NONE;
    case ADB_CLS_INT:
    case ADB_CLS_RNWY:
    case ADB_CLS_APT_PT:
    case ADB_CLS_LEG: return SMBL_POINT;
    default:
      UTL_rpt_err(SRC, LINE_CLS, UTL_RPT_FATAL, nullptr);
      return SMBL_POINT;
  }
}

extern "C" void dbm_smbl_get_sym(uint32_t id, int32_t kind, int16_t* out) {
  if (!out) return;
  if (id < USR_END) {
    udb_wpt_rec rec;
    udb_intf_wpt_get_rec(id, &rec);
    *out = rec.kind;
    return;
  }
  if (id >= ID_PRESENT_POSN && id <= ID_NONE) {
    *out = NO_SMBL;
    return;
  }
  *out = static_cast<int16_t>(dbm_smbl_get_wpt_smbl(id, kind));
}
