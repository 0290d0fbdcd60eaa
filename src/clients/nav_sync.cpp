// The navigation synchronisation record: the read of the navigation task's state into the
// process's record, the edits of that record, the write-back sequence that stores it in the
// crossfill block and pokes the navigation task, and the simple navigation requests.
#include "nav_sync.h"

#include <cstring>

#include "nav_intf.h"
#include "nav_intf_rgn.h"
#include "nav_intf_rqst.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "nav_sync";

using namespace nav_rgn;

constexpr float TWO_PI = 6.2831855f;
constexpr float NO_VALUE = 1e25f;
constexpr float NM_TO_M = 1851.989036224905476f;
constexpr float CDEG_TO_RAD = 1.7453292e-4f;

enum : uint32_t {
  // Fields of the navigation region copied into the record.
  RGN_MODE = 3,
  RGN_USR_MOD = 93,
  RGN_OBS_CRS = 660,
  RGN_ACTV_LEG = 800,
  RGN_B801 = 801,
  RGN_B803 = 803,
  RGN_RTE_STATE = 806,
  RGN_B816 = 816,
  RGN_SUSP = 818,
  RGN_B819 = 819,
  RGN_B828 = 828,
  RGN_ACTV_WPT = 836,
  RGN_USR_VAR = 852,
  RGN_GO_FROM = 856,
  RGN_IDENT = 880,
  RGN_SYNC_POSN = 1372,
  RGN_BLK = 1404,
  RGN_PTK_ENBL = 2076,
  RGN_PTK_OFST = 2080,
  RGN_VNAV_HEAD = 23196,
  RGN_VNAV_PTS = 23312,
  RGN_VNAV_PT_SIZE = 72,
  // Fields of an 80-byte leg entry of the region.
  LEG_B2 = 2,
  LEG_B7 = 7,
  LEG_IDENT = 8,
  LEG_DST = 32,
  LEG_WPT = 44,
  // The active-route copy of nav_intf_get_actv_rte.
  ACTV_CNT = 8,
  ACTV_PT_WPT = 124,
  ACTV_PT_VAL = 176,
  ACTV_PT_SIZE = 72,
  MODE_OBS = 1,
  STATE_ROUTE = 1,
  STATE_DTO_LEG = 2,
  STATE_DTO = 3,
  SUSP_NONE = 2,
  LEG_NONE = 255,
  WPT_NONE = 0x3FFFF,
};

// Reset values of the vertical-navigation request fields.
const uint8_t VNAV_B_RESET[NAV_SYNC_VNAV_B_CNT] = {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255};
const float VNAV_F_RESET[NAV_SYNC_VNAV_F_CNT] = {0.0f, NO_VALUE, NO_VALUE, 0.0f, NO_VALUE, NO_VALUE};

// The process's record, overwritten by every write-back.
sync_state g_rec;

void put_f(uint8_t* r, uint32_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, 4);
  utl_put_le32(r + at, w);
}

void vnav_reset(uint8_t* r) {
  memcpy(r + NAV_SYNC_VNAV_B, VNAV_B_RESET, sizeof VNAV_B_RESET);
  for (uint32_t i = 0; i < NAV_SYNC_VNAV_F_CNT; ++i) put_f(r, NAV_SYNC_VNAV_F + 4 * i, VNAV_F_RESET[i]);
}

void put_defaults(uint8_t* r) {
  r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  r[NAV_SYNC_B803] = 255;
  r[NAV_SYNC_SUSP] = SUSP_NONE;
  r[NAV_SYNC_B801] = 255;
  r[NAV_SYNC_B828] = 1;
  utl_put_le32(r + NAV_SYNC_WPT, WPT_NONE);
  put_f(r, NAV_SYNC_CRS, TWO_PI);
  for (uint32_t i = 0; i < 4; ++i) put_f(r, NAV_SYNC_POSN + 4 * i, TWO_PI);
}

// The point list from the region's route-synchronisation part; entries at and beyond the count
// stay zero.
void copy_pts(const uint8_t* d, uint8_t* p) {
  const uint8_t* h = d + RGN_VNAV_HEAD;
  uint8_t cnt = h[8];
  if (cnt > NAV_VNAV_PT_MAX) cnt = NAV_VNAV_PT_MAX;
  p[0] = h[3];
  p[1] = h[5];
  p[NAV_VNAV_CNT] = cnt;
  p[4] = h[44];
  p[5] = h[45];
  memcpy(p + 6, h + 47, 6);
  // Words of the head: {offset in the list, offset in the region's head}.
  static const uint8_t WORDS[6][2] = {{16, 56}, {20, 64}, {24, 68}, {28, 104}, {32, 108}, {36, 112}};
  for (const auto& w : WORDS) memcpy(p + w[0], h + w[1], 4);
  for (uint32_t k = 0; k < cnt; ++k) {
    const uint8_t* e = d + RGN_VNAV_PTS + RGN_VNAV_PT_SIZE * k;
    uint8_t* o = p + NAV_VNAV_HEAD + NAV_VNAV_PT_SIZE * k;
    o[0] = e[0];
    o[1] = e[1];
    memcpy(o + 2, e + 3, 5);
    memcpy(o + 12, e + 12, 4);
    memcpy(o + 16, e + 20, 4);
    memcpy(o + 20, e + 24, 4);
    memcpy(o + 24, e + 60, 12);
  }
}

void copy_state(const uint8_t* d, uint8_t* r) {
  uint8_t state = u8(d, RGN_RTE_STATE);
  r[NAV_SYNC_ACTV_LEG] = state == STATE_DTO ? uint8_t{LEG_NONE} : u8(d, RGN_ACTV_LEG);
  r[NAV_SYNC_B819] = u8(d, RGN_B819);
  r[NAV_SYNC_B803] = u8(d, RGN_B803);
  r[NAV_SYNC_RTE_STATE] = state;
  r[NAV_SYNC_MODE] = u8(d, RGN_MODE);
  r[NAV_SYNC_SUSP] = u8(d, RGN_SUSP);
  r[NAV_SYNC_B816] = u8(d, RGN_B816);
  r[NAV_SYNC_CHG] = u8(d, RGN_USR_MOD);
  r[NAV_SYNC_B801] = u8(d, RGN_B801);
  r[NAV_SYNC_B828] = u8(d, RGN_B828);
  memcpy(r + NAV_SYNC_WPT, d + RGN_ACTV_WPT, 4);
  if (u8(d, RGN_MODE) == MODE_OBS)
    memcpy(r + NAV_SYNC_CRS, d + RGN_OBS_CRS, 4);
  else
    put_f(r, NAV_SYNC_CRS, TWO_PI);
  memcpy(r + NAV_SYNC_VAR, d + RGN_USR_VAR, 4);
  bool dto = state == STATE_DTO_LEG || state == STATE_DTO;
  memcpy(r + NAV_SYNC_POSN, d + (dto && u8(d, RGN_PTK_ENBL) ? RGN_GO_FROM : RGN_SYNC_POSN), 16);
  memcpy(r + NAV_SYNC_IDENT, d + RGN_IDENT, NAV_SYNC_IDENT_SIZE);
  copy_pts(d, r + NAV_SYNC_VNAV_PTS);
  r[NAV_SYNC_PTK_ENBL] = u8(d, RGN_PTK_ENBL);
  memcpy(r + NAV_SYNC_PTK_OFST, d + RGN_PTK_OFST, 4);
  memcpy(r + NAV_SYNC_BLK, d + RGN_BLK, NAV_SYNC_BLK_SIZE);
}

// Semaphore 40 for one copy of fresh data; null data when the region is missing or stale or the
// semaphore could not be had.
struct fresh_rgn {
  bool held = false;
  const uint8_t* d = nullptr;
  fresh_rgn() {
    if (!nav_intf_is_fresh()) return;
    held = nav_intf_reserve_smphr();
    if (held) d = data();
  }
  ~fresh_rgn() {
    if (held) nav_intf_release_smphr();
  }
};

// An edit of the record; false refuses it (nothing is stored).
typedef bool (*sync_edit)(uint8_t* rec, const void* arg);

// The inner part of the write-back sequence: read, edit, count the change, store and poke.
bool store_edit(sync_edit edit, const void* arg) {
  if (!nav_get_sync_state(&g_rec)) {
    UTL_rpt_err(SRC, __LINE__, 0, "no navigation data: edit not stored");
    return false;
  }
  if (edit && !edit(g_rec.b, arg)) return false;
  ++g_rec.b[NAV_SYNC_CHG];
  nav_intf_store_xfill(g_rec.b);
  return true;
}

// The whole sequence between the reservation and the release of semaphore 41.
bool write_back(sync_edit edit, const void* arg) {
  if (!nav_intf_reserve_smphr2()) {
    UTL_rpt_err(SRC, __LINE__, 0, "navigation sync busy: edit not stored");
    return false;
  }
  bool ok = store_edit(edit, arg);
  nav_intf_release_smphr2();
  return ok;
}

void ptk_off(uint8_t* r) {
  r[NAV_SYNC_PTK_ENBL] = 0;
  put_f(r, NAV_SYNC_PTK_OFST, 0.0f);
}

bool edit_actv_rte(uint8_t* r, const void*) {
  r[NAV_SYNC_RTE_STATE] = STATE_ROUTE;
  r[NAV_SYNC_MODE] = 0;
  r[NAV_SYNC_SUSP] = SUSP_NONE;
  if (r[NAV_SYNC_ACTV_LEG] == 0) r[NAV_SYNC_ACTV_LEG] = LEG_NONE;
  r[NAV_SYNC_B801] = 255;
  ptk_off(r);
  return true;
}

struct ptk_arg {
  uint8_t enable;
  int8_t nm;
};
bool edit_ptk(uint8_t* r, const void* arg) {
  const ptk_arg* a = static_cast<const ptk_arg*>(arg);
  r[NAV_SYNC_PTK_ENBL] = a->enable;
  put_f(r, NAV_SYNC_PTK_OFST, static_cast<float>(a->nm) * NM_TO_M);
  return true;
}

struct dto_arg {
  uint32_t id;
  uint8_t leg;
  float a;
  uint8_t b;
  float c;
  float course;
  float pos[2];
  uint8_t d, e;
  float f, g;
  char ident[NAV_SYNC_IDENT_SIZE];
};

void put_dto(uint8_t* r, const dto_arg& a) {
  ptk_off(r);
  r[NAV_SYNC_MODE] = 0;
  put_f(r, NAV_SYNC_CRS, a.course);
  put_f(r, NAV_SYNC_POSN, TWO_PI);
  put_f(r, NAV_SYNC_POSN + 4, TWO_PI);
  utl_put_le32(r + NAV_SYNC_WPT, a.id);
  r[NAV_SYNC_ACTV_LEG] = a.leg;
  r[NAV_SYNC_SUSP] = SUSP_NONE;
  r[NAV_SYNC_B801] = 255;
  put_f(r, NAV_SYNC_POSN2, a.pos[0]);
  put_f(r, NAV_SYNC_POSN2 + 4, a.pos[1]);
  r[NAV_SYNC_B819] = a.e;
  put_f(r, NAV_SYNC_DTO_F, a.f);
  r[NAV_SYNC_B828] = a.d;
  put_f(r, NAV_SYNC_VAR, a.g);
  memcpy(r + NAV_SYNC_IDENT, a.ident, NAV_SYNC_IDENT_SIZE);
  put_f(r, 76, a.a);
  put_f(r, 80, a.c);
  r[60] = a.b;
  r[NAV_SYNC_RTE_STATE] = a.leg == LEG_NONE ? uint8_t{STATE_DTO} : uint8_t{STATE_DTO_LEG};
  r[61] = 1;
}

bool edit_dto(uint8_t* r, const void* arg) {
  put_dto(r, *static_cast<const dto_arg*>(arg));
  return true;
}

// A hold leg is flown as a direct-to the fix of the leg before it; any other leg becomes the
// active leg of the route. A leg the navigation task does not have is refused.
bool edit_actv_leg(uint8_t* r, const void* arg) {
  uint8_t n = *static_cast<const uint8_t*>(arg);
  fresh_rgn rgn;
  if (!rgn.d) {
    UTL_rpt_err(SRC, __LINE__, 0, "no navigation data: leg not activated");
    return false;
  }
  const uint8_t* d = rgn.d;
  if (n >= NAV_LEG_MAX || n >= u8(d, NAV_OFS_LEG_CNT)) {
    UTL_rpt_err(SRC, __LINE__, 0, "leg not in the route");
    return false;
  }
  if (n > 0 && nav_intf_is_leg_hold(n)) {
    const uint8_t* p = leg(d, n - 1u);
    dto_arg a{};
    a.id = u32(p, LEG_WPT);
    a.leg = static_cast<uint8_t>(n - 1);
    a.pos[0] = f32(p, NAV_LEG_OFS_END);
    a.pos[1] = f32(p, NAV_LEG_OFS_END + 4);
    a.f = f32(p, LEG_DST);
    a.d = u8(p, LEG_B7);
    a.e = u8(p, LEG_B2);
    a.g = static_cast<float>(i16(p, NAV_LEG_OFS_VAR)) * CDEG_TO_RAD;
    memcpy(a.ident, p + LEG_IDENT, NAV_SYNC_IDENT_SIZE);
    a.a = NO_VALUE;
    a.course = TWO_PI;
    put_dto(r, a);
    return true;
  }
  const uint8_t* l = leg(d, n);
  r[NAV_SYNC_MODE] = 0;
  r[NAV_SYNC_RTE_STATE] = STATE_ROUTE;
  r[NAV_SYNC_SUSP] = SUSP_NONE;
  r[NAV_SYNC_ACTV_LEG] = n;
  memcpy(r + NAV_SYNC_POSN2, l + NAV_LEG_OFS_END, 8);
  r[NAV_SYNC_B828] = u8(l, LEG_B7);
  put_f(r, NAV_SYNC_VAR, static_cast<float>(i16(l, NAV_LEG_OFS_VAR)) * CDEG_TO_RAD);
  r[NAV_SYNC_B801] = 255;
  ptk_off(r);
  return true;
}

// Vertical-navigation edits: a byte, a float, or both, and the change flag.
struct vnav_arg {
  int32_t b_at;   // -1: no byte
  uint8_t b;
  int32_t f_at;   // -1: no float
  float f;
  int32_t b2_at;  // -1: no second byte
  uint8_t b2;
};
bool edit_vnav(uint8_t* r, const void* arg) {
  const vnav_arg* a = static_cast<const vnav_arg*>(arg);
  if (a->b_at >= 0) r[a->b_at] = a->b;
  if (a->f_at >= 0) put_f(r, static_cast<uint32_t>(a->f_at), a->f);
  if (a->b2_at >= 0) r[a->b2_at] = a->b2;
  r[NAV_SYNC_VNAV_CHG] = 1;
  return true;
}

bool vnav_byte(uint32_t at, uint8_t v) {
  vnav_arg a{static_cast<int32_t>(at), v, -1, 0.0f, -1, 0};
  return write_back(edit_vnav, &a);
}

bool vnav_float(uint32_t at, float v) {
  vnav_arg a{-1, 0, static_cast<int32_t>(at), v, -1, 0};
  return write_back(edit_vnav, &a);
}

}  // namespace

extern "C" {

uint32_t nav_intf_rqst_8004(const uint8_t* payload8) {
  uint8_t p[NAV_RQST_8004_SIZE] = {};
  if (payload8) memcpy(p, payload8, sizeof p);
  return nav_intf_send_rqst(NAV_RQST_8004, p);
}

uint32_t nav_intf_set_nav_angle(uint8_t ref) { return nav_intf_send_rqst(NAV_RQST_ANGLE, &ref); }

uint32_t nav_intf_rqst_8006(void) { return nav_intf_send_rqst(NAV_RQST_8006, nullptr); }

uint32_t nav_intf_rqst_8008(uint8_t scale) { return nav_intf_send_rqst(NAV_RQST_SCALE, &scale); }

bool nav_get_sync_state(sync_state* out) {
  if (!out) return false;
  uint8_t* r = out->b;
  memset(r, 0, NAV_SYNC_SIZE);
  vnav_reset(r);
  fresh_rgn rgn;
  if (!rgn.d) {
    put_defaults(r);
    return false;
  }
  copy_state(rgn.d, r);
  return true;
}

bool nav_sync_get_vnav_pts(uint8_t* out) {
  if (!out) return false;
  memset(out, 0, NAV_VNAV_PTS_SIZE);
  fresh_rgn rgn;
  if (!rgn.d) return false;
  copy_pts(rgn.d, out);
  return true;
}

// The scan stays within the copy's 130 entries whatever its count byte says.
uint8_t NAV_rte_wpt_to_vnav_pt(uint8_t w, const uint8_t* c) {
  if (!c) return 0;
  uint8_t cnt = c[ACTV_CNT];
  for (uint32_t i = 0; i < cnt && i < NAV_VNAV_PT_MAX; ++i) {
    if (c[ACTV_PT_WPT + ACTV_PT_SIZE * i] != w) continue;
    float v;
    memcpy(&v, c + ACTV_PT_VAL + ACTV_PT_SIZE * i, 4);
    if (v == 0.0f) return static_cast<uint8_t>(i);
  }
  return cnt;
}

bool nav_sync_actv_rte(void) { return write_back(edit_actv_rte, nullptr); }

bool nav_sync_set_ptk(uint8_t enable, int8_t offset_nm) {
  ptk_arg a{enable, offset_nm};
  return write_back(edit_ptk, &a);
}

bool nav_intf_sync_xfill(void) { return write_back(nullptr, nullptr); }

bool nav_sync_touch(void) { return store_edit(nullptr, nullptr); }

bool nav_sync_actv_leg(uint8_t leg) { return write_back(edit_actv_leg, &leg); }

bool nav_sync_set_dto(uint32_t id, uint8_t leg, float a, uint8_t b, float c, float course, const float* pos,
                      uint8_t d, uint8_t e, float f, float g, const char* ident) {
  dto_arg x{};
  x.id = id;
  x.leg = leg;
  x.a = a;
  x.b = b;
  x.c = c;
  x.course = course;
  x.pos[0] = pos ? pos[0] : TWO_PI;
  x.pos[1] = pos ? pos[1] : TWO_PI;
  x.d = d;
  x.e = e;
  x.f = f;
  x.g = g;
  if (ident) memcpy(x.ident, ident, strnlen(ident, NAV_SYNC_IDENT_SIZE));
  return write_back(edit_dto, &x);
}

bool nav_sync_set_dto_nocrs(uint32_t id, uint8_t leg, float a, uint8_t b, float c, const float* pos, uint8_t d,
                            uint8_t e, float f, float g, const char* ident) {
  return nav_sync_set_dto(id, leg, a, b, c, TWO_PI, pos, d, e, f, g, ident);
}

bool nav_vnav_set_p57(uint8_t v) { return vnav_byte(57, v); }

// A value of 0 changes nothing; the sequence still runs its reservation of semaphore 41.
bool nav_vnav_set_p66(uint8_t v, float value) {
  if (value != 0.0f) {
    vnav_arg a{66, v, 68, value, -1, 0};
    return write_back(edit_vnav, &a);
  }
  if (nav_intf_reserve_smphr2()) nav_intf_release_smphr2();
  return false;
}

bool nav_vnav_set_p58(uint8_t v) { return vnav_byte(58, v); }

bool nav_vnav_set_p72(float value) { return vnav_float(72, value); }

bool nav_vnav_set_p65(uint8_t v) { return vnav_byte(65, v); }

bool nav_vnav_set_alt(uint8_t point, float value, uint8_t flag) {
  vnav_arg a{56, point, 84, value, 62, flag};
  return write_back(edit_vnav, &a);
}

bool nav_vnav_rmv_alt(uint8_t point) { return nav_vnav_set_alt(point, NO_VALUE, 0); }

bool nav_vnav_set_p88(float value) { return vnav_float(88, value); }

}  // extern "C"
