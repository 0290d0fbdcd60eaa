// The fix state and the 30-knot ground-speed test of the position/velocity/time client, read from
// the region as that client reads them, for the on-ground decision until the client is part of
// this library.
#include "pvt_intf_stand_ins.h"

#include <cstring>

#include "mem_pvg.h"
#include "pvt_io_prj.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  FIX_OFST = 1456, MOTION_VLD_OFST = 1444, GS_VLD_OFST = 1451, GS_OFST = 1480,
  FIX_NO_SOLN = 1, FIX_CNT = 8, FIX_2D = 2, GS_TIMEOUT_MS = 10000,
};
constexpr float GS_30KT = 15.433242f;

void* g_data = nullptr;
const mem_usr_share_desc DESC = {PVT_INTF_PATH, MEM_USR_SHARE_READER, PVT_INTF_SIZE, 0, &g_data};

const uint8_t* region() { return static_cast<const uint8_t*>(g_data); }

uint16_t fix_of(const uint8_t* r) {
  uint16_t f;
  memcpy(&f, r + FIX_OFST, sizeof f);
  return f >= FIX_CNT ? uint16_t{FIX_NO_SOLN} : f;
}

}  // namespace

extern "C" uint8_t pvt_intf_get_fix(void) {
  if (!mem_usr_share_attach(&DESC)) return FIX_NO_SOLN;
  return static_cast<uint8_t>(fix_of(region()));
}

extern "C" bool pvt_intf_is_gs_abv_30kt(void) {
  if (!mem_usr_share_attach(&DESC)) return false;
  if (tsk_usr_reserve_smphr(PVT_INTF_SMPHR, GS_TIMEOUT_MS) != TSK_OK) return false;
  const uint8_t* r = region();
  float gs;
  memcpy(&gs, r + GS_OFST, sizeof gs);
  bool above = r[MOTION_VLD_OFST] != 0 && r[GS_VLD_OFST] != 0 && fix_of(r) >= FIX_2D && gs > GS_30KT;
  tsk_usr_release_smphr(PVT_INTF_SMPHR);
  return above;
}

extern "C" void pvt_intf_stand_ins_reset_mapping(void) { __atomic_store_n(&g_data, nullptr, __ATOMIC_RELEASE); }
