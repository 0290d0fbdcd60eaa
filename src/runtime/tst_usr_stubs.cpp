// The test application's further kernel-call stubs: bracketed task services, drawing
// pass-through entries and argument blocks, registry maintenance and hardware pass-throughs.
#include "tst_usr_stubs.h"

#include <cmath>
#include <cstring>

#include "gdi_usr.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"

// Runs one kernel service inside the kernel bracket.
template <typename F>
static auto in_krnl(F f) {
  SYS_enter_krnl();
  auto r = f();
  SYS_exit_krnl();
  return r;
}

// ---- tasks ----

extern "C" uint32_t tsk_usr_get_mon_data(int32_t id, void* buf, uint32_t reset) {
  return in_krnl([&] { return TSK_pvg_get_mon_data(id, buf, reset); });
}

extern "C" uint32_t tsk_usr_get_smphr_stats(uint32_t n, void* buf) {
  return in_krnl([&] { return TSK_pvg_get_smphr_stats(n, buf); });
}

extern "C" int32_t tsk_usr_smphr_owner(uint32_t n, int32_t task) {
  // Holder count (with waiters), holder's CPU time, holder id, holder is the caller.
  uint32_t st[4] = {};
  if (tsk_usr_get_smphr_stats(n, st) != TSK_OK) return -1;
  if (task == TSK_SMPHR_ANY_HOLDER) return st[0] != 0 ? 1 : 0;
  return st[0] != 0 && st[2] == static_cast<uint32_t>(task) ? 1 : 0;
}

// ---- drawing ----

extern "C" void gdi_usr_set_wnd_buf_size(int32_t bytes) { gdi_usr_set_wnd_tex_mem(bytes); }

extern "C" int32_t gdi_usr_alpha_func(int32_t func, float ref) { return gdi_pvg_alpha_func(func, ref); }
extern "C" int32_t gdi_usr_array_element(int32_t index) { return gdi_pvg_array_element(index); }
extern "C" int32_t gdi_usr_clear_depth(double depth) { return gdi_pvg_clear_depth(depth); }
extern "C" int32_t gdi_usr_color3f(float r, float g, float b) { return gdi_pvg_color3f(r, g, b); }
extern "C" int32_t gdi_usr_color4f(float r, float g, float b, float a) { return gdi_pvg_color4f(r, g, b, a); }
extern "C" int32_t gdi_usr_cull_face(int32_t face) { return gdi_pvg_cull_face(face); }
extern "C" int32_t gdi_usr_depth_func(int32_t func) { return gdi_pvg_depth_func(func); }
extern "C" int32_t gdi_usr_draw_elements(int32_t kind, int32_t count, int32_t type, const void* indices) {
  return gdi_pvg_draw_elements(kind, count, type, indices);
}
extern "C" int32_t gdi_usr_finish(void) { return gdi_pvg_finish(); }
extern "C" int32_t gdi_usr_front_face(int32_t winding) { return gdi_pvg_front_face(winding); }
extern "C" int32_t gdi_usr_is_enabled(int32_t cap) { return gdi_pvg_is_enabled(cap); }
extern "C" int32_t gdi_usr_mult_matrix(const float* m) { return gdi_pvg_mult_matrix(m); }
extern "C" int32_t gdi_usr_pop_attrib(void) { return gdi_pvg_pop_attrib(); }
extern "C" int32_t gdi_usr_scalef(float x, float y, float z) { return gdi_pvg_scalef(x, y, z); }
extern "C" int32_t gdi_usr_scissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  return gdi_pvg_scissor(x, y, width, height);
}

extern "C" int32_t gdi_usr_bitblt_p2p(int32_t dst_x, int32_t dst_y, int32_t height, int32_t src_proc, int32_t src_x,
                                      int32_t src_y, int32_t width) {
  gdi_pvg_copy_rec r = {dst_x, dst_y, height, src_proc, src_x, src_y, width};
  return gdi_pvg_bitblt_p2p(&r);
}

extern "C" int32_t gdi_usr_frustum(float left, float right, float bottom, float top, float znear, float zfar) {
  gdi_proj_rec r{};
  r.left = left;
  r.right = right;
  r.bottom = bottom;
  r.top = top;
  r.znear = znear;
  r.zfar = zfar;
  return gdi_pvg_frustum(&r);
}

// ---- registry ----

// REG_read_w_version is in reg_usr_ver.cpp: I/O process B's registry sharing reads with it.

extern "C" int32_t reg_usr_get_tag_info(uint32_t tag, char* name) { return reg_get_tag_info(tag, name); }
extern "C" int32_t reg_usr_get_xfil_tag_data(reg_xfil_tag_info* out, uint32_t max) {
  return reg_get_xfil_tag_data(out, max);
}
extern "C" int32_t reg_usr_xfil_tags(uint32_t first, int32_t count) { return reg_xfil_tags(first, count); }
extern "C" int32_t reg_usr_merge(uint32_t store, const char* path) { return REG_pvg_merge(store, path); }

// ---- hardware ----

extern "C" uint32_t hwm_usr_get_real_baud(uint32_t baud, uint32_t port) { return HWM_pvg_get_real_baud(baud, port); }
extern "C" int32_t hwm_usr_get_uart(uint32_t port, void* buf, int32_t length) {
  return HWM_pvg_get_uart(port, buf, length);
}
extern "C" void hwm_usr_set_uart(uint32_t port, uint32_t baud, uint32_t format, uint32_t flags) {
  HWM_pvg_set_uart(port, baud, format, flags);
}
extern "C" int32_t hwm_usr_put_uart(uint32_t port, const void* data, int32_t length) {
  return HWM_pvg_put_uart(port, data, length);
}
extern "C" int32_t hwm_usr_tx_busy(uint32_t port) { return HWM_pvg_tx_busy(port); }
extern "C" int32_t hwm_usr_lpbk_uart(uint32_t port) { return HWM_pvg_lpbk_uart(port); }
extern "C" uint32_t hwm_usr_hsdb_get_lrus_online(void) { return HWM_pvg_hsdb_get_lrus_online(); }
extern "C" uint32_t hwm_usr_hsdb_set_sim_lrus_online(uint32_t mask) { return HWM_pvg_hsdb_set_sim_lrus_online(mask); }
extern "C" bool hwm_usr_key_pressed(void) { return HWM_pvg_key_pressed(); }
extern "C" int32_t hwm_usr_unmap_color(uint32_t index) { return HWM_pvg_unmap_color(index); }
extern "C" int32_t cpu_usr_empty_trace(const void* rec) { return CPU_pvg_empty_trace(rec); }
extern "C" int32_t hwm_usr_arnc_open(const HWM_arnc_open_type* rec) { return HWM_pvg_arnc_open(rec); }
extern "C" int32_t hwm_usr_arnc_close(uint32_t chnl) { return HWM_pvg_arnc_close(chnl); }
extern "C" int32_t hwm_usr_arnc_read(uint32_t* buf, uint32_t count, uint32_t chnl) {
  return HWM_pvg_arnc_read(buf, count, chnl);
}
extern "C" int32_t hwm_usr_arnc_ioctl(uint32_t chnl, uint32_t cmd) { return HWM_pvg_arnc_ioctl(chnl, cmd); }

// ---- the perspective of the test pages ----

extern "C" void gdi_usr_set_fov(float a, float b, float c, float d, float fov_deg, float znear, float zfar) {
  const float t = std::tan(fov_deg * 0.017453292f);
  if (std::fabs(t) < 0.001f) return;
  const float m = (d + std::sqrt(4 * t * t * b * (d - b) + d * d)) / (2 * t);
  // A negative root or an infinite view gives no frustum either.
  if (!(m >= 0.001f) || !std::isfinite(m)) return;
  gdi_usr_frustum(-znear * a / m, znear * (c - a) / m, znear * b / m, -znear * (d - b) / m, znear, zfar);
}
