// The terrain-awareness region "/shr_mem/prx_taws_intf.shr" as its owner keeps it: made at start,
// and every field written with semaphore 43 held.
#include <cstring>

#include "mem_pvg.h"
#include "prx_taws.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "utl_rpt.h"

namespace {

// Maps the shared region once and then passes the field writes through one sequence of lock, write
// and unlock. Until prx_taws_intf_init succeeds g_rgn is null, so the put functions drop their
// value without an error. They drop it too when the semaphore is not had within PRX_TAWS_SEM_MS.
const char SRC[] = "prx_taws_intf_init";
enum : uint32_t { LINE_NO_RGN = 135 };

void* g_rgn = nullptr;
const mem_usr_share_desc g_desc = {"/shr_mem/prx_taws_intf.shr", PRX_TAWS_RGN_FLAGS, PRX_TAWS_RGN_SIZE, 0, &g_rgn};

bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  // Besides null, the 60 highest addresses are refused: they are what -1 to -60 become as
  // pointers.
  return v != 0 && v < static_cast<uintptr_t>(-60);
}

// Runs put on the locked region; nothing when it cannot be had.
template <typename F>
void locked(F put) {
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  put(r);
  prx_taws_rgn_unlock();
}

}  // namespace

extern "C" bool prx_taws_intf_init(void) {
  g_rgn = nullptr;
  void* p = mem_usr_share_owner_map(&g_desc);
  if (!mapped(p)) {
    g_rgn = nullptr;
    UTL_rpt_err(SRC, LINE_NO_RGN, UTL_RPT_FATAL, "terrain-awareness region not created");
    return false;
  }
  g_rgn = p;
  mem_usr_share_is_valid(&g_desc);
  return true;
}

extern "C" uint8_t* prx_taws_rgn(void) { return mapped(g_rgn) ? static_cast<uint8_t*>(g_rgn) : nullptr; }

extern "C" uint8_t* prx_taws_rgn_lock(void) {
  uint8_t* r = prx_taws_rgn();
  if (!r) return nullptr;
  // A non-null result means the semaphore is held and the caller owes one prx_taws_rgn_unlock;
  // after null there is nothing to release.
  if (tsk_usr_reserve_smphr(PRX_TAWS_SEM, PRX_TAWS_SEM_MS) != TSK_OK) return nullptr;
  return r;
}

extern "C" void prx_taws_rgn_unlock(void) { tsk_usr_release_smphr(PRX_TAWS_SEM); }

extern "C" void prx_taws_rgn_put_u8(uint32_t at, uint8_t v) {
  locked([&](uint8_t* r) { r[at] = v; });
}

extern "C" void prx_taws_rgn_put_u32(uint32_t at, uint32_t v) {
  locked([&](uint8_t* r) { memcpy(r + at, &v, 4); });
}

extern "C" void prx_taws_rgn_put_f32(uint32_t at, float v) {
  locked([&](uint8_t* r) { memcpy(r + at, &v, 4); });
}

extern "C" void prx_taws_set_status(uint8_t v) {
  // The task's state and the register take the new status even when the region write is dropped.
  prx_taws_state_get()->status = v;
  prx_taws_rgn_put_u8(TAWS_STATUS, v);
  REG_write(TAWS_TAG_STATUS, &v, 1);
}
