// The display-diagnostics region client: maps the diagnostics task's page region read-only,
// finds the task that serves the diagnostics pages and sends it requests, and decides from the
// diagnostics card and the system's state whether the pages may be entered.
#include "cdp_diag_intf.h"

#include <cstring>

#include "fil_usr.h"
#include "mem_pvg.h"
#include "iop_utl.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint8_t { MODE_CNFG = 2 };
enum : uint32_t { TASK_ID_MAX = 52 };

void* g_diag;
const mem_usr_share_desc diag_desc = {"/shr_mem/cdp_diag_intf.shr",
                                      MEM_USR_SHARE_READER | MEM_USR_SHARE_IN_PLACE, CDP_DIAG_INTF_SIZE, 0, &g_diag};

const char* const CARD_FILES[CDP_DIAG_CARD_FILES] = {"/mnt/card0/oem_diag.zip", "/mnt/card1/oem_diag.zip",
                                                     "/mnt/card0/html/index.htm", "/mnt/card1/html/index.htm"};

const uint8_t* mapped() {
  void* p = __atomic_load_n(&g_diag, __ATOMIC_ACQUIRE);
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  // Unmapped slots hold null or an error code.
  return v > 0xFFFFFFFFu - 4096 || v < 4096 ? nullptr : static_cast<const uint8_t*>(p);
}

// The task that serves the pages, 0 when the region is not mapped, the task not ready or its id
// out of range.
uint32_t serving_task() {
  const uint8_t* d = mapped();
  if (!d || d[CDP_DIAG_READY_OFST] == 0) return 0;
  uint32_t id = utl_get_le32(d + CDP_DIAG_TASK_OFST);
  return id >= 1 && id <= TASK_ID_MAX ? id : 0;
}

}  // namespace

const char* const cdp_diag_intf_path = "/shr_mem/cdp_diag_intf.shr";

extern "C" bool cdp_diag_intf_attach(void) { return mem_usr_share_attach(&diag_desc) && mapped() != nullptr; }

extern "C" void cdp_diag_intf_detach(void) { __atomic_store_n(&g_diag, nullptr, __ATOMIC_RELEASE); }

extern "C" uint32_t cdp_diag_reserve(void) { return tsk_usr_reserve_smphr(CDP_DIAG_SMPHR, CDP_DIAG_SMPHR_MS); }

extern "C" void cdp_diag_release(uint32_t result) {
  if (result == 0) tsk_usr_release_smphr(CDP_DIAG_SMPHR);
}

extern "C" const char* cdp_diag_find_card(void) {
  for (const char* f : CARD_FILES)
    if (fil_usr_exists(f)) return f;
  return nullptr;
}

extern "C" bool cdp_diag_card_present(void) { return cdp_diag_find_card() != nullptr; }

extern "C" bool cdp_diag_can_enter(void) {
  if (!cdp_diag_card_present()) return false;
  return SYS_get_mode() == MODE_CNFG || iop_utl_is_eng_stopped();
}

extern "C" bool diag_intf_is_allowed(void) { return cdp_diag_can_enter(); }

extern "C" uint32_t cdp_diag_send(void* msg, uint32_t length, uint8_t to_main) {
  if (!msg || length < 8) return CDP_DIAG_NO_TASK;
  utl_put_le32(static_cast<uint8_t*>(msg) + 4, 0);
  uint32_t to = to_main ? uint32_t{CDP_DIAG_MAIN_TASK} : serving_task();
  if (to == 0) return CDP_DIAG_NO_TASK;
  tsk_rqst_type rq = {msg, length, nullptr, CDP_DIAG_SEND_MS, TSK_MODE_APPEND};
  return tsk_usr_send_msg_ex(to, &rq);
}

extern "C" const uint8_t* cdp_diag_region(void) { return cdp_diag_intf_attach() ? mapped() : nullptr; }

extern "C" uint32_t cdp_diag_is_stale(void) {
  const uint8_t* d = cdp_diag_region();
  if (!d) return 1;
  return tsk_usr_get_timer() - utl_get_le32(d + CDP_DIAG_TIME_OFST) < CDP_DIAG_STALE_MS ? 0 : 1;
}

extern "C" uint32_t cdp_diag_lock(void) { return cdp_diag_reserve(); }

extern "C" void cdp_diag_unlock(uint32_t lock) { cdp_diag_release(lock); }

extern "C" bool cdp_diag_src_exists(void) { return cdp_diag_card_present(); }

extern "C" uint32_t cdp_diag_wnd_differs(const cdp_diag_wnd* wnd) {
  const uint8_t* d = cdp_diag_region();
  if (!d || !wnd) return 1;
  return utl_get_le16(d + CDP_DIAG_WND_H_OFST) == wnd->h && utl_get_le16(d + CDP_DIAG_WND_W_OFST) == wnd->w &&
                 d[CDP_DIAG_WND_BPP_OFST] == wnd->bpp && utl_get_le16(d + CDP_DIAG_WND_PITCH_OFST) == wnd->pitch
             ? 0
             : 1;
}
