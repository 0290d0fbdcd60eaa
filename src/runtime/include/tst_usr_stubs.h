// The further kernel-call stubs that the test application links and the display applications do
// not: task services, the rest of the drawing interface, registry maintenance, and the serial,
// ARINC 429, data-bus, key and palette services of the hardware manager.
#pragma once
#include <cstdint>

#include "gdi_pvg.h"
#include "hwm_arnc_pvg.h"
#include "hwm_hsdb_pvg.h"
#include "hwm_pvg.h"
#include "hwm_uart_pvg.h"
#include "reg_pvg.h"
#include "tsk_pvg.h"
#include "tsk_usr.h"

enum : uint32_t {
  REG_NO_XFIL = 0x10000,   // or-ed into a tag: no cross-fill to the other displays
  REG_HDR_SIZE = 16,
  REG_HDR_VERSION = 12,    // the record header's 16-bit version (write count)
};
enum : int32_t { TSK_SMPHR_ANY_HOLDER = -2 };

extern "C" {
// Bracketed task stubs (the kernel service between SYS_enter_krnl and SYS_exit_krnl).
uint32_t tsk_usr_get_mon_data(int32_t id, void* buf, uint32_t reset);
uint32_t tsk_usr_get_smphr_stats(uint32_t n, void* buf);
// Whether named semaphore n is reserved (task TSK_SMPHR_ANY_HOLDER) or owned by the task: 1 or
// 0; -1 for a semaphore whose statistics cannot be read (n above 97).
int32_t tsk_usr_smphr_owner(uint32_t n, int32_t task);

// The window-create record's command-buffer size word.
void gdi_usr_set_wnd_buf_size(int32_t bytes);

// Drawing pass-through entries.
int32_t gdi_usr_alpha_func(int32_t func, float ref);
int32_t gdi_usr_array_element(int32_t index);
int32_t gdi_usr_clear_depth(double depth);
int32_t gdi_usr_color3f(float r, float g, float b);
int32_t gdi_usr_color4f(float r, float g, float b, float a);
int32_t gdi_usr_cull_face(int32_t face);
int32_t gdi_usr_depth_func(int32_t func);
int32_t gdi_usr_draw_elements(int32_t kind, int32_t count, int32_t type, const void* indices);
int32_t gdi_usr_finish(void);
int32_t gdi_usr_front_face(int32_t winding);
int32_t gdi_usr_is_enabled(int32_t cap);
int32_t gdi_usr_mult_matrix(const float* m);
int32_t gdi_usr_pop_attrib(void);
int32_t gdi_usr_scalef(float x, float y, float z);
int32_t gdi_usr_scissor(int32_t x, int32_t y, int32_t width, int32_t height);
// Entries that pass an argument block.
int32_t gdi_usr_bitblt_p2p(int32_t dst_x, int32_t dst_y, int32_t height, int32_t src_proc, int32_t src_x, int32_t src_y,
                           int32_t width);
int32_t gdi_usr_frustum(float left, float right, float bottom, float top, float znear, float zfar);
// A perspective frustum for a field of view of fov_deg degrees over the screen rectangle a, b,
// c, d (t = tan(fov), m = (d + sqrt(4 t^2 b (d - b) + d^2)) / 2t); nothing when |t| < 0.001 or m
// is below 0.001 or not a number.
void gdi_usr_set_fov(float a, float b, float c, float d, float fov_deg, float znear, float zfar);

// Registry maintenance.
// reg_read, handing back the record's 16-bit version when version is given.
int32_t REG_read_w_version(uint32_t tag, void* buf, uint32_t size, uint16_t* version);
int32_t reg_usr_get_tag_info(uint32_t tag, char* name);
int32_t reg_usr_get_xfil_tag_data(reg_xfil_tag_info* out, uint32_t max);
int32_t reg_usr_xfil_tags(uint32_t first, int32_t count);
int32_t reg_usr_merge(uint32_t store, const char* path);

// Hardware pass-through entries.
uint32_t hwm_usr_get_real_baud(uint32_t baud, uint32_t port);
int32_t hwm_usr_get_uart(uint32_t port, void* buf, int32_t length);
void hwm_usr_set_uart(uint32_t port, uint32_t baud, uint32_t format, uint32_t flags);
int32_t hwm_usr_put_uart(uint32_t port, const void* data, int32_t length);
int32_t hwm_usr_tx_busy(uint32_t port);
int32_t hwm_usr_lpbk_uart(uint32_t port);
uint32_t hwm_usr_hsdb_get_lrus_online(void);
uint32_t hwm_usr_hsdb_set_sim_lrus_online(uint32_t mask);
bool hwm_usr_key_pressed(void);
int32_t hwm_usr_unmap_color(uint32_t index);
// The processor trace service: the task's 264-byte trace record is taken by the kernel.
int32_t cpu_usr_empty_trace(const void* rec);
int32_t hwm_usr_arnc_open(const HWM_arnc_open_type* rec);
int32_t hwm_usr_arnc_close(uint32_t chnl);
int32_t hwm_usr_arnc_read(uint32_t* buf, uint32_t count, uint32_t chnl);
int32_t hwm_usr_arnc_ioctl(uint32_t chnl, uint32_t cmd);
}
