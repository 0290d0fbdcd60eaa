// The frame region "/shr_mem/cdp_diag_intf.shr" as the diagnostics task serves it: owner of the
// mapping, writer of the header and the picture under semaphore 8, and sender of the frame
// notice to the display task that asked for the frame.
#include <cstring>

#include "diagapp.h"
#include "mem_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint8_t { RGN_OWNER_FLAGS = MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL | MEM_USR_SHARE_IN_PLACE };
enum : uint8_t { BITS_PER_PIXEL = 8 };

void* g_rgn;
const mem_usr_share_desc rgn_desc = {"/shr_mem/cdp_diag_intf.shr", RGN_OWNER_FLAGS, CDP_DIAG_INTF_SIZE, 0, &g_rgn};

uint8_t* usable(void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  // An unmapped slot holds null or an error code.
  return v < 4096 || v > UINTPTR_MAX - 4096 ? nullptr : static_cast<uint8_t*>(p);
}

}  // namespace

extern "C" uint8_t* diag_rgn(void) { return usable(__atomic_load_n(&g_rgn, __ATOMIC_ACQUIRE)); }

extern "C" uint8_t* diag_rgn_map(void) {
  if (diag_rgn()) return diag_rgn();
  if (!usable(mem_usr_share_owner_map(&rgn_desc))) return nullptr;
  if (!mem_usr_share_is_valid(&rgn_desc)) return nullptr;
  return diag_rgn();
}

extern "C" void diag_rgn_forget(void) { __atomic_store_n(&g_rgn, nullptr, __ATOMIC_RELEASE); }

extern "C" uint16_t diag_rgn_stride(uint16_t width) {
  return static_cast<uint16_t>((uint32_t{width} + CDP_DIAG_STRIDE_ALIGN - 1) / CDP_DIAG_STRIDE_ALIGN *
                               CDP_DIAG_STRIDE_ALIGN);
}

extern "C" uint32_t diag_rgn_lock(void) { return tsk_usr_reserve_smphr(CDP_DIAG_SMPHR, CDP_DIAG_SMPHR_MS); }

extern "C" void diag_rgn_unlock(uint32_t lock) {
  if (lock == 0) tsk_usr_release_smphr(CDP_DIAG_SMPHR);
}

extern "C" void diag_rgn_write_hdr(uint16_t width, uint16_t height, uint32_t requester) {
  uint8_t* r = diag_rgn();
  if (!r) return;
  // All tasks share one address space; the field keeps the address's low 32 bits.
  utl_put_le32(r + CDP_DIAG_PIC_ADDR_OFST,
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r + CDP_DIAG_FRAME_OFST)));
  utl_put_le16(r + CDP_DIAG_WND_H_OFST, height);
  utl_put_le16(r + CDP_DIAG_WND_W_OFST, width);
  r[CDP_DIAG_WND_BPP_OFST] = BITS_PER_PIXEL;
  r[CDP_DIAG_WND_BPP_OFST + 1] = 0;
  utl_put_le16(r + CDP_DIAG_WND_PITCH_OFST, diag_rgn_stride(width));
  utl_put_le32(r + CDP_DIAG_TASK_OFST, requester);
  r[CDP_DIAG_READY_OFST] = 1;
  r[CDP_DIAG_KEY_RES_OFST] = DIAG_SEL_NONE;
}

extern "C" void diag_rgn_clear(void) {
  uint8_t* r = diag_rgn();
  if (r) memset(r, 0, CDP_DIAG_INTF_SIZE);
}

extern "C" void diag_rgn_set_sel(uint8_t index) {
  uint8_t* r = diag_rgn();
  if (r) r[CDP_DIAG_KEY_RES_OFST] = index;
}

extern "C" void diag_rgn_notice(void) {
  uint8_t* r = diag_rgn();
  if (!r) return;
  utl_put_le32(r + CDP_DIAG_TIME_OFST, tsk_usr_get_timer());
  const uint32_t to = utl_get_le32(r + CDP_DIAG_TASK_OFST);
  if (to < 1 || to > DIAG_NOTICE_TASK_MAX || r[CDP_DIAG_READY_OFST] == 0) return;
  uint8_t m[DIAG_NOTICE_SIZE] = {};
  utl_put_le16(m, DIAG_OP_NOTICE);
  tsk_rqst_type rq = {m, sizeof m, nullptr, DIAG_NOTICE_MS, TSK_MODE_APPEND};
  tsk_usr_send_msg_ex(to, &rq);
}
