// Task-side entries of the drawing services and the library's window-create record.
#include "gdi_usr.h"

enum : int32_t { WND_KIND_DFLT = 1 };

// The one window-create record of this library: kind, option, height, identifier, command-buffer
// size, width.
static gdi_pvg_wdw_cfg g_wnd_rec = {WND_KIND_DFLT, 0, 0, GDI_WND_ID_SCREEN, 0, 0};

extern "C" void gdi_usr_init_wnd_rec(void) { g_wnd_rec = {WND_KIND_DFLT, 0, 0, GDI_WND_ID_SCREEN, 0, 0}; }

extern "C" int32_t gdi_usr_init(void) {
  int32_t r = gdi_pvg_init();
  gdi_usr_init_wnd_rec();
  return r;
}

extern "C" void gdi_usr_set_wnd_kind(int32_t kind) { g_wnd_rec.buf_cnt = kind; }
extern "C" void gdi_usr_set_wnd_opt(int32_t value) { g_wnd_rec.depth = value; }
extern "C" void gdi_usr_set_wnd_tex_mem(int32_t bytes) { g_wnd_rec.tex_mem_size = bytes; }
extern "C" const gdi_pvg_wdw_cfg* gdi_usr_wnd_rec(void) { return &g_wnd_rec; }

extern "C" int32_t gdi_usr_create_window(int32_t width, int32_t height, int32_t ident) {
  g_wnd_rec.width = width;
  g_wnd_rec.height = height;
  g_wnd_rec.format = ident;
  return gdi_pvg_create_window(&g_wnd_rec);
}

extern "C" int32_t gdi_usr_bitblt(int32_t dst_x, int32_t dst_y, int32_t height, int32_t src, int32_t src_x,
                                  int32_t src_y, int32_t width) {
  gdi_pvg_copy_rec r = {dst_x, dst_y, height, src, src_x, src_y, width};
  return gdi_pvg_bitblt(&r);
}

extern "C" int32_t gdi_usr_draw_pixels(int32_t format, int32_t height, const void* pixels, int32_t type, int32_t width,
                                       int32_t x, int32_t y) {
  gdi_pvg_pixel_rec r = {format, height, pixels, type, width, x, y};
  return gdi_pvg_draw_pixels(&r);
}

extern "C" int32_t gdi_usr_ortho(float top, float zfar, float left, float znear, float right, float bottom) {
  gdi_proj_rec r = {top, zfar, left, znear, right, bottom};
  return gdi_pvg_ortho(&r);
}

extern "C" int32_t gdi_usr_color_pointer(int32_t size, int32_t type, int32_t stride, int32_t count, const void* data) {
  gdi_array_rec r = {size, type, stride, count, data};
  return gdi_pvg_color_pointer(&r);
}

extern "C" int32_t gdi_usr_tex_coord_pointer(int32_t size, int32_t type, int32_t stride, int32_t count,
                                             const void* data) {
  gdi_array_rec r = {size, type, stride, count, data};
  return gdi_pvg_tex_coord_pointer(&r);
}

extern "C" int32_t gdi_usr_vertex_pointer(int32_t size, int32_t type, int32_t stride, int32_t count, const void* data) {
  gdi_array_rec r = {size, type, stride, count, data};
  return gdi_pvg_vertex_pointer(&r);
}

extern "C" int32_t gdi_usr_begin(int32_t kind) { return gdi_pvg_begin(kind); }
extern "C" int32_t gdi_usr_bind_texture(int32_t target, uint32_t id) { return gdi_pvg_bind_texture(target, id); }
extern "C" int32_t gdi_usr_blend_func(int32_t src, int32_t dst) { return gdi_pvg_blend_func(src, dst); }
extern "C" int32_t gdi_usr_clear(uint32_t mask) { return gdi_pvg_clear(mask); }
extern "C" int32_t gdi_usr_clear_color(float r, float g, float b, float a) { return gdi_pvg_clear_color(r, g, b, a); }
extern "C" int32_t gdi_usr_color_u32(uint32_t color) { return gdi_pvg_color_u32(color); }
extern "C" int32_t gdi_usr_destroy_window(int32_t idx) { return gdi_pvg_destroy_window(idx); }
extern "C" int32_t gdi_usr_disable(int32_t cap) { return gdi_pvg_disable(cap); }
extern "C" int32_t gdi_usr_disable_client_state(int32_t array) { return gdi_pvg_disable_client_state(array); }
extern "C" int32_t gdi_usr_draw_arrays(int32_t kind, int32_t first, int32_t count) {
  return gdi_pvg_draw_arrays(kind, first, count);
}
extern "C" int32_t gdi_usr_enable(int32_t cap) { return gdi_pvg_enable(cap); }
extern "C" int32_t gdi_usr_enable_client_state(int32_t array) { return gdi_pvg_enable_client_state(array); }
extern "C" int32_t gdi_usr_end(void) { return gdi_pvg_end(); }
extern "C" int32_t gdi_usr_flush(void) { return gdi_pvg_flush(); }
extern "C" int32_t gdi_usr_line_width(float width) { return gdi_pvg_line_width(width); }
extern "C" int32_t gdi_usr_load_identity(void) { return gdi_pvg_load_identity(); }
extern "C" int32_t gdi_usr_make_window_active(int32_t idx) { return gdi_pvg_make_window_active(idx); }
extern "C" int32_t gdi_usr_make_window_current(int32_t idx) { return gdi_pvg_make_window_current(idx); }
extern "C" int32_t gdi_usr_matrix_mode(int32_t mode) { return gdi_pvg_matrix_mode(mode); }
extern "C" int32_t gdi_usr_pop_matrix(void) { return gdi_pvg_pop_matrix(); }
extern "C" int32_t gdi_usr_push_attrib(uint32_t mask) { return gdi_pvg_push_attrib(mask); }
extern "C" int32_t gdi_usr_push_matrix(void) { return gdi_pvg_push_matrix(); }
extern "C" int32_t gdi_usr_rotatef(float deg, float x, float y, float z) { return gdi_pvg_rotatef(deg, x, y, z); }
extern "C" int32_t gdi_usr_tex_coord2f(float u, float v) { return gdi_pvg_tex_coord2f(u, v); }
extern "C" int32_t gdi_usr_tex_envf(int32_t target, int32_t name, float value) {
  return gdi_pvg_tex_envf(target, name, value);
}
extern "C" int32_t gdi_usr_translatef(float x, float y, float z) { return gdi_pvg_translatef(x, y, z); }
extern "C" int32_t gdi_usr_update_display_wdw(void) { return gdi_pvg_update_display_wdw(); }
extern "C" int32_t gdi_usr_vertex3f(float x, float y, float z) { return gdi_pvg_vertex3f(x, y, z); }
extern "C" int32_t gdi_usr_viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  return gdi_pvg_viewport(x, y, width, height);
}

extern "C" int32_t gdi_usr_gen_textures(int32_t count, int32_t* ids) { return gdi_pvg_gen_textures(count, ids); }
extern "C" int32_t gdi_usr_tex_parameteri(int32_t target, int32_t name, int32_t value) {
  return gdi_pvg_tex_parameteri(target, name, value);
}
extern "C" int32_t gdi_usr_tex_image_2d(int32_t target, int32_t level, int32_t internal_format, int32_t width,
                                        int32_t height, int32_t format, int32_t type, const void* pixels) {
  gdi_tex_image_rec r = {0, format, height, internal_format, level, pixels, target, type, width};
  return gdi_pvg_tex_image_2d(&r);
}

extern "C" int32_t gdi_usr_mngr_init(void) { return gdi_pvg_mngr_init(); }
extern "C" int32_t gdi_usr_mngr_push_alloc(int32_t pool, uint32_t) { return gdi_pvg_mngr_push_alloc(pool); }
extern "C" int32_t gdi_usr_mngr_pop_dealloc(int32_t pool) { return gdi_pvg_mngr_pop_dealloc(pool); }
extern "C" int32_t gdi_usr_mngr_set_onscreen(int32_t idx) { return gdi_pvg_mngr_set_onscreen(idx); }
extern "C" int32_t gdi_usr_copy_buffers(void) { return gdi_pvg_copy_buffers(); }
extern "C" int32_t gdi_usr_swap_buffers(void) { return gdi_pvg_swap_buffers(); }
