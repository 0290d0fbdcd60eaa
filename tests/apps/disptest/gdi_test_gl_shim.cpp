// The task-side drawing entries that the GDI TEST page's tests call, carried out by Mesa's software
// OpenGL: the interface's values turned into OpenGL's, its projection's half-pixel shift kept, so
// that the same test functions draw the same picture through OpenGL. One window: the window calls,
// transfers between windows, pixel uploads and textures do nothing here; texts draw nothing.
#include <GL/gl.h>

#include <cmath>
#include <cstdint>

#include "gdi_pvg.h"
#include "gdi_usr_util.h"

namespace {

GLenum prim(int32_t k) {
  static const GLenum P[] = {GL_POINTS,         GL_LINES,          GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLES,
                             GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,   GL_QUADS,     GL_QUAD_STRIP, GL_POLYGON};
  return k >= GDI_POINTS && k <= GDI_POLYGON ? P[k - GDI_POINTS] : 0;
}
GLenum cap(int32_t c) {
  switch (c) {
    case GDI_ALPHA_TEST: return GL_ALPHA_TEST;
    case GDI_DEPTH_TEST: return GL_DEPTH_TEST;
    case GDI_BLEND: return GL_BLEND;
    case GDI_SCISSOR_TEST: return GL_SCISSOR_TEST;
    case GDI_CULL_FACE: return GL_CULL_FACE;
    default: return 0;   // 2-D texturing: no textures here
  }
}
// The blend factors the interface takes (2 and 3 it does not).
bool blend_ok(int32_t f) { return f >= 0 && f <= 10 && f != 2 && f != 3; }
GLenum blend(int32_t f) {
  static const GLenum B[] = {GL_ZERO,           GL_ONE,           0, 0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
                             GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
  return B[f];
}
GLenum cmp(int32_t f) { return f >= GDI_NEVER && f <= GDI_ALWAYS ? GL_NEVER + GLenum(f - GDI_NEVER) : 0; }
GLenum array(int32_t a) {
  return a == GDI_VERTEX_ARRAY ? GL_VERTEX_ARRAY : a == GDI_COLOR_ARRAY ? GL_COLOR_ARRAY
                                 : a == GDI_TEXTURE_COORD_ARRAY ? GL_TEXTURE_COORD_ARRAY : 0;
}
GLenum index_type(int32_t t) {
  return t == GDI_UNSIGNED_BYTE ? GL_UNSIGNED_BYTE : t == GDI_UNSIGNED_SHORT ? GL_UNSIGNED_SHORT
                                 : t == GDI_UNSIGNED_INT ? GL_UNSIGNED_INT : 0;
}
bool g_in_begin = false;

}  // namespace

extern "C" {

uint8_t gdi_scratch_buf[1048576];
uint32_t tsk_usr_get_timer(void) { return 12345; }

float cdp_mngr_intf_draw_str(uint32_t, const char*, float x, float, float) { return x; }
float cdp_mngr_intf_str_width(uint32_t, const char*, float) { return 0; }
void gdi_usr_util_build_tex_fnt(uint32_t, gdi_usr_fnt_rec*) {}
float gdi_usr_util_draw_vstr(uint32_t, const char*, float, float y, float) { return y; }
float gdi_usr_util_vstr_height(uint32_t, const char*, float) { return 0; }
float gdi_usr_util_vstr_width(uint32_t, const char*, float) { return 0; }
const uint8_t* gdi_usr_get_tex_rec(uint32_t) { return nullptr; }

int32_t gdi_usr_begin(int32_t k) {
  if (g_in_begin || !prim(k)) return 0;
  g_in_begin = true;
  glBegin(prim(k));
  return 0;
}
int32_t gdi_usr_end(void) {
  if (g_in_begin) glEnd();
  g_in_begin = false;
  return 0;
}
int32_t gdi_usr_vertex3f(float x, float y, float z) { return g_in_begin ? glVertex3f(x, y, z), 0 : 0; }
int32_t gdi_usr_color3f(float r, float g, float b) { return glColor3f(r, g, b), 0; }
int32_t gdi_usr_color4f(float r, float g, float b, float a) { return glColor4f(r, g, b, a), 0; }
int32_t gdi_usr_color_u32(uint32_t c) {
  glColor4ub(GLubyte(c >> 16), GLubyte(c >> 8), GLubyte(c), GLubyte(c >> 24));
  return 0;
}
int32_t gdi_usr_tex_coord2f(float s, float t) { return g_in_begin ? glTexCoord2f(s, t), 0 : 0; }
int32_t gdi_usr_clear_color(float r, float g, float b, float a) { return glClearColor(r, g, b, a), 0; }
int32_t gdi_usr_clear_depth(double d) { return glClearDepth(d), 0; }
int32_t gdi_usr_clear(uint32_t m) {
  GLbitfield b = 0;
  if (m & GDI_COLOR_BUFFER_BIT) b |= GL_COLOR_BUFFER_BIT;
  if (m & GDI_DEPTH_BUFFER_BIT) b |= GL_DEPTH_BUFFER_BIT;
  if (b && !g_in_begin) glClear(b);
  return 0;
}
int32_t gdi_usr_matrix_mode(int32_t m) {
  if (g_in_begin) return 0;
  if (m == GDI_PROJECTION) glMatrixMode(GL_PROJECTION);
  if (m == GDI_MODELVIEW) glMatrixMode(GL_MODELVIEW);
  return 0;
}
int32_t gdi_usr_load_identity(void) { return g_in_begin ? 0 : (glLoadIdentity(), 0); }
int32_t gdi_usr_push_matrix(void) { return g_in_begin ? 0 : (glPushMatrix(), 0); }
int32_t gdi_usr_pop_matrix(void) { return g_in_begin ? 0 : (glPopMatrix(), 0); }
int32_t gdi_usr_translatef(float x, float y, float z) { return g_in_begin ? 0 : (glTranslatef(x, y, z), 0); }
int32_t gdi_usr_scalef(float x, float y, float z) { return g_in_begin ? 0 : (glScalef(x, y, z), 0); }
int32_t gdi_usr_rotatef(float a, float x, float y, float z) { return g_in_begin ? 0 : (glRotatef(a, x, y, z), 0); }
int32_t gdi_usr_mult_matrix(const float* m) { return g_in_begin || !m ? 0 : (glMultMatrixf(m), 0); }
// Vertex (x, y) on the centre of pixel (x, y), as the device's pixel centres sit on whole
// coordinates.
int32_t gdi_usr_ortho(float top, float zfar, float left, float znear, float right, float bottom) {
  if (!g_in_begin && right != left && top != bottom && znear != zfar)
    glOrtho(left - 0.5, right - 0.5, bottom - 0.5, top - 0.5, znear, zfar);
  return 0;
}
int32_t gdi_usr_frustum(float l, float r, float b, float t, float n, float f) {
  if (!g_in_begin && n > 0 && f > 0 && n != f && r != l && t != b) glFrustum(l, r, b, t, n, f);
  return 0;
}
void gdi_usr_set_fov(float, float, float, float, float, float, float) {}
int32_t gdi_usr_viewport(int32_t x, int32_t y, int32_t w, int32_t h) { return glViewport(x, y, w, h), 0; }
int32_t gdi_usr_enable(int32_t c) { return cap(c) && !g_in_begin ? (glEnable(cap(c)), 0) : 0; }
int32_t gdi_usr_disable(int32_t c) { return cap(c) && !g_in_begin ? (glDisable(cap(c)), 0) : 0; }
int32_t gdi_usr_is_enabled(int32_t c) { return cap(c) ? glIsEnabled(cap(c)) : 0; }
int32_t gdi_usr_push_attrib(uint32_t m) { return g_in_begin ? 0 : (glPushAttrib(m & GDI_ENABLE_BIT ? GL_ENABLE_BIT : 0), 0); }
int32_t gdi_usr_pop_attrib(void) { return g_in_begin ? 0 : (glPopAttrib(), 0); }
int32_t gdi_usr_blend_func(int32_t s, int32_t d) {
  return blend_ok(s) && blend_ok(d) ? (glBlendFunc(blend(s), blend(d)), 0) : 0;
}
int32_t gdi_usr_alpha_func(int32_t f, float ref) { return cmp(f) && std::isfinite(ref) ? (glAlphaFunc(cmp(f), ref), 0) : 0; }
int32_t gdi_usr_depth_func(int32_t f) { return cmp(f) && !g_in_begin ? (glDepthFunc(cmp(f)), 0) : 0; }
int32_t gdi_usr_cull_face(int32_t f) {
  if (f == GDI_FRONT) glCullFace(GL_FRONT);
  if (f == GDI_BACK) glCullFace(GL_BACK);
  if (f == GDI_FRONT_AND_BACK) glCullFace(GL_FRONT_AND_BACK);
  return 0;
}
// The device turns y over, and with it the winding seen on the screen.
int32_t gdi_usr_front_face(int32_t w) {
  if (w == GDI_CCW) glFrontFace(GL_CW);
  if (w == GDI_CW) glFrontFace(GL_CCW);
  return 0;
}
int32_t gdi_usr_line_width(float w) { return w > 0 && std::isfinite(w) ? (glLineWidth(w), 0) : 0; }
int32_t gdi_usr_scissor(int32_t x, int32_t y, int32_t w, int32_t h) { return glScissor(x, y, w, h), 0; }
int32_t gdi_usr_enable_client_state(int32_t a) { return array(a) ? (glEnableClientState(array(a)), 0) : 0; }
int32_t gdi_usr_disable_client_state(int32_t a) { return array(a) ? (glDisableClientState(array(a)), 0) : 0; }
int32_t gdi_usr_vertex_pointer(int32_t n, int32_t, int32_t stride, int32_t, const void* p) {
  return glVertexPointer(n, GL_FLOAT, stride, p), 0;
}
int32_t gdi_usr_color_pointer(int32_t n, int32_t, int32_t stride, int32_t, const void* p) {
  return glColorPointer(n, GL_FLOAT, stride, p), 0;
}
int32_t gdi_usr_tex_coord_pointer(int32_t n, int32_t, int32_t stride, int32_t, const void* p) {
  return glTexCoordPointer(n, GL_FLOAT, stride, p), 0;
}
int32_t gdi_usr_array_element(int32_t i) { return g_in_begin ? (glArrayElement(i), 0) : 0; }
int32_t gdi_usr_draw_arrays(int32_t k, int32_t first, int32_t n) { return prim(k) ? (glDrawArrays(prim(k), first, n), 0) : 0; }
int32_t gdi_usr_draw_elements(int32_t k, int32_t n, int32_t t, const void* i) {
  return prim(k) && index_type(t) && i ? (glDrawElements(prim(k), n, index_type(t), i), 0) : 0;
}
int32_t gdi_usr_finish(void) { return g_in_begin ? 0 : (glFinish(), 0); }
int32_t gdi_usr_flush(void) { return g_in_begin ? 0 : (glFlush(), 0); }

// Windows, transfers, pixels, textures and the memory manager: nothing on this one window.
void gdi_usr_init_wnd_rec(void) {}
void gdi_usr_set_wnd_kind(int32_t) {}
void gdi_usr_set_wnd_buf_size(int32_t) {}
int32_t gdi_usr_create_window(int32_t, int32_t, int32_t) { return -1; }
int32_t gdi_usr_destroy_window(int32_t) { return 0; }
int32_t gdi_usr_make_window_current(int32_t) { return 0; }
int32_t gdi_usr_make_window_active(int32_t) { return 0; }
int32_t gdi_usr_bitblt(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t gdi_usr_bitblt_p2p(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t gdi_usr_draw_pixels(int32_t, int32_t, const void*, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t gdi_usr_copy_buffers(void) { return 0; }
int32_t gdi_usr_swap_buffers(void) { return 0; }
int32_t gdi_usr_gen_textures(int32_t, int32_t*) { return 0; }
int32_t gdi_usr_bind_texture(int32_t, uint32_t) { return 0; }
int32_t gdi_usr_tex_envf(int32_t, int32_t, float) { return 0; }
int32_t gdi_usr_tex_parameteri(int32_t, int32_t, int32_t) { return 0; }
int32_t gdi_usr_tex_image_2d(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const void*) { return 0; }
int32_t gdi_usr_mngr_init(void) { return 0; }
int32_t gdi_usr_mngr_pop_dealloc(int32_t) { return 0; }
int32_t gdi_usr_mngr_push_alloc(int32_t, uint32_t) { return 0; }
int32_t gdi_usr_mngr_set_onscreen(int32_t) { return 0; }

}  // extern "C"
