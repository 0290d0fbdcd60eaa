// Task-side entries of the drawing services: pass-throughs to the kernel's gdi_pvg_* calls (the
// seven-, six- and five-argument ones hand the kernel an argument block) and window creation
// through the library's one window-create record.
#pragma once
#include <cstdint>

#include "gdi_pvg.h"

enum : int32_t {
  GDI_WND_ID_PAGE = 41,      // window of a page's own bitmap (the staging window)
  GDI_WND_ID_SCREEN = 43,    // popup or screen window (the composition window)
  GDI_FMT_INDEX8 = 41,       // pixel upload format and type of 8-bit palette pixels
  GDI_TYPE_UBYTE = 15,
};

extern "C" {
int32_t gdi_usr_init(void);
void gdi_usr_init_wnd_rec(void);
void gdi_usr_set_wnd_kind(int32_t kind);
void gdi_usr_set_wnd_opt(int32_t value);
// Texture memory of the windows this library creates next (bytes; 0: the window keeps no textures).
void gdi_usr_set_wnd_tex_mem(int32_t bytes);
// The kernel's window index (0..7) or -1.
int32_t gdi_usr_create_window(int32_t width, int32_t height, int32_t ident);
const gdi_pvg_wdw_cfg* gdi_usr_wnd_rec(void);

int32_t gdi_usr_begin(int32_t kind);
int32_t gdi_usr_bind_texture(int32_t target, uint32_t id);
int32_t gdi_usr_bitblt(int32_t dst_x, int32_t dst_y, int32_t height, int32_t src, int32_t src_x, int32_t src_y,
                       int32_t width);
int32_t gdi_usr_blend_func(int32_t src, int32_t dst);
int32_t gdi_usr_clear(uint32_t mask);
int32_t gdi_usr_clear_color(float r, float g, float b, float a);
int32_t gdi_usr_color_pointer(int32_t size, int32_t type, int32_t stride, int32_t count, const void* data);
int32_t gdi_usr_color_u32(uint32_t color);
int32_t gdi_usr_destroy_window(int32_t idx);
int32_t gdi_usr_disable(int32_t cap);
int32_t gdi_usr_disable_client_state(int32_t array);
int32_t gdi_usr_draw_arrays(int32_t kind, int32_t first, int32_t count);
int32_t gdi_usr_draw_pixels(int32_t format, int32_t height, const void* pixels, int32_t type, int32_t width, int32_t x,
                            int32_t y);
int32_t gdi_usr_enable(int32_t cap);
int32_t gdi_usr_enable_client_state(int32_t array);
int32_t gdi_usr_end(void);
int32_t gdi_usr_flush(void);
int32_t gdi_usr_line_width(float width);
int32_t gdi_usr_load_identity(void);
int32_t gdi_usr_make_window_active(int32_t idx);
int32_t gdi_usr_make_window_current(int32_t idx);
int32_t gdi_usr_matrix_mode(int32_t mode);
int32_t gdi_usr_ortho(float top, float zfar, float left, float znear, float right, float bottom);
int32_t gdi_usr_pop_matrix(void);
int32_t gdi_usr_push_attrib(uint32_t mask);
int32_t gdi_usr_push_matrix(void);
int32_t gdi_usr_rotatef(float deg, float x, float y, float z);
int32_t gdi_usr_tex_coord2f(float u, float v);
int32_t gdi_usr_tex_coord_pointer(int32_t size, int32_t type, int32_t stride, int32_t count, const void* data);
int32_t gdi_usr_tex_envf(int32_t target, int32_t name, float value);
int32_t gdi_usr_translatef(float x, float y, float z);
int32_t gdi_usr_update_display_wdw(void);
int32_t gdi_usr_vertex3f(float x, float y, float z);
int32_t gdi_usr_vertex_pointer(int32_t size, int32_t type, int32_t stride, int32_t count, const void* data);
int32_t gdi_usr_viewport(int32_t x, int32_t y, int32_t width, int32_t height);

// Textures: ids from the kernel's texture slots, their parameters and images.
int32_t gdi_usr_gen_textures(int32_t count, int32_t* ids);
int32_t gdi_usr_tex_parameteri(int32_t target, int32_t name, int32_t value);
int32_t gdi_usr_tex_image_2d(int32_t target, int32_t level, int32_t internal_format, int32_t width, int32_t height,
                             int32_t format, int32_t type, const void* pixels);

// The graphics memory manager and the on-screen window (honoured for the display manager only).
int32_t gdi_usr_mngr_init(void);
// The kernel's pools are not sized: the bytes are the manager's request, not passed on.
int32_t gdi_usr_mngr_push_alloc(int32_t pool, uint32_t bytes);
int32_t gdi_usr_mngr_pop_dealloc(int32_t pool);
int32_t gdi_usr_mngr_set_onscreen(int32_t idx);
int32_t gdi_usr_copy_buffers(void);
int32_t gdi_usr_swap_buffers(void);
}
