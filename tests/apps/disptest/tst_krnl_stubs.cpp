// The kernel services of the test pages that the kernel test double has not got, as the
// test-code application's tests see them: the semaphore statistics from the double's holders,
// the task monitor record (empty), the ARINC 429 channels (the last open record and the channels
// closed), the hardware and memory coverage runs and the task self-tests (nothing runs), the file
// layer's self-tests (the selectors run; the memory-file tests as they pass), a key press after a
// number of looks, and the remaining drawing, registry and serial services (refused).
#include <cstring>

#include "disptest_krnl_stubs.h"
#include "fil_test_pvg.h"
#include "gdi_pvg.h"
#include "hwm_pvg.h"
#include "hwm_test_pvg.h"
#include "hwm_uart_pvg.h"
#include "krnl_fake.h"
#include "mem_test_pvg.h"
#include "reg_pvg.h"
#include "tsk_test_pvg.h"
#include "sys_alrt_pvg.h"
#include "tsk_pvg.h"
#include "utl_err.h"

HWM_arnc_open_type g_arnc_rec;
std::vector<uint32_t> g_fil_test_runs;
uint32_t g_key_pressed_after = 0xFFFFFFFFu;
std::vector<uint32_t> g_arnc_closed;

extern "C" {

uint32_t TSK_pvg_get_smphr_stats(uint32_t n, void* buf) {
  if (n >= TSK_SMPHR_CNT) return TSK_INVALID;
  if (!buf) return TSK_NULL_PTR;
  const int32_t h = kf::smphr_holder(n);
  const uint32_t st[4] = {h >= 0 ? 1u : 0u, 0, h >= 0 ? static_cast<uint32_t>(h) : 0xFFFFFFFFu,
                          h >= 0 && static_cast<uint32_t>(h) == kf::caller_id() ? 1u : 0u};
  memcpy(buf, st, sizeof st);
  return TSK_OK;
}
uint32_t TSK_pvg_get_mon_data(int32_t, void* buf, uint32_t) {
  if (!buf) return TSK_NULL_PTR;
  memset(buf, 0, sizeof(tsk_mon_type));
  return TSK_OK;
}

int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type* rec) {
  g_arnc_rec = *rec;
  return static_cast<int32_t>(rec->chnl);
}
int32_t HWM_pvg_arnc_close(uint32_t chnl) {
  g_arnc_closed.push_back(chnl);
  return 0;
}
int32_t HWM_pvg_arnc_read(uint32_t*, uint32_t, uint32_t) { return HWM_ARNC_ERR_CLOSED; }
int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t) { return HWM_ARNC_ERR_CLOSED; }

int32_t gdi_pvg_color3f(float, float, float) { return -1; }
int32_t gdi_pvg_array_element(int32_t) { return -1; }
int32_t gdi_pvg_is_enabled(int32_t) { return 0; }
int32_t gdi_pvg_clear_depth(double) { return -1; }
int32_t gdi_pvg_mult_matrix(const float*) { return -1; }
int32_t gdi_pvg_bitblt_p2p(const gdi_pvg_copy_rec*) { return -1; }
int32_t gdi_pvg_finish(void) { return -1; }
int32_t REG_pvg_merge(uint32_t, const char*) { return -1; }
int32_t REG_init_reg(uint32_t store) { return store > 17 ? ERR_INVAL : ERR_OK; }
uint8_t REG_set_reg_state(uint8_t state) { return state; }
void reg_notify_reg_tag_updt(uint32_t, uint32_t) {}
int32_t SYS_pvg_alrt_clr_data(uint16_t, const void*, uint32_t) { return ERR_OK; }
// The registry is always ready here: the not-ready answers as a gated registry gives them.
int32_t REG_test_npu_get_tag_hdr(void) { return ERR_BUSY; }
int32_t REG_test_npu_get_tag_info(void) { return ERR_BUSY; }
int32_t REG_test_npu_get_xfil_tag_data(void) { return ERR_BUSY; }
int32_t REG_test_npu_read(void) { return ERR_BUSY; }
int32_t REG_test_npu_read_w_version(void) { return ERR_BUSY; }
int32_t REG_test_npu_write(void) { return ERR_BUSY; }
int32_t REG_test_npu_write_no_xfil(void) { return ERR_BUSY; }
int32_t REG_test_npu_xfil_tags(void) { return ERR_BUSY; }
bool HWM_pvg_key_pressed(void) {
  if (g_key_pressed_after == 0) return true;
  if (g_key_pressed_after != 0xFFFFFFFFu) --g_key_pressed_after;
  return false;
}
void FIL_test_ws(uint32_t selector) { g_fil_test_runs.push_back(selector); }
void FIL_test_memmove(char* buf) { memcpy(buf, "Hello World", 11); }
void FIL_test_memset(char* buf) { memcpy(buf, "TestTestTest", 12); }
void HWM_pvg_set_uart(uint32_t, uint32_t, uint32_t, uint32_t) {}
int32_t HWM_pvg_put_uart(uint32_t, const void*, int32_t) { return -1; }
int32_t HWM_pvg_get_uart(uint32_t, void*, int32_t) { return -1; }
int32_t HWM_pvg_tx_busy(uint32_t) { return 0; }
uint32_t HWM_pvg_get_real_baud(uint32_t, uint32_t) { return 0; }
// The coverage run outside the test mode: nothing runs.
uint8_t HWM_test_ws_cov(uint8_t) { return 0; }
uint8_t MEM_test_ws_cov(uint8_t) { return 0; }
// The task self-tests outside the test mode: nothing runs.
int32_t TSK_test(uint32_t) { return 0; }

}  // extern "C"
