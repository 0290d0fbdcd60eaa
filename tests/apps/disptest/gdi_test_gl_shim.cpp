// The task-side drawing entries that the GDI TEST page's tests call, carried out by Mesa's software
// OpenGL: the interface's values turned into OpenGL's, its projection's half-pixel shift kept, so
// that the same test functions draw the same picture through OpenGL. Each window is an OSMesa
// context of its own over its own rows (row 0 on top, as the device's), and a copy between windows
// copies those rows as the device copies single-buffered windows. Neither side has the shared
// textures: every texture here is the device's unbound one, opaque white, modulated or replacing
// as the window's mode says. Pixel uploads do nothing; texts draw nothing.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gdi_test_gl_shim.h"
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
    case GDI_TEXTURE_2D: return GL_TEXTURE_2D;
    default: return 0;
  }
}
// The blend factors: each is taken or refused on its own, a refused one leaving the old value
// (the source takes 0, 1 and 4 to 10, the destination 0 to 7).
bool src_blend_ok(int32_t f) { return f == 0 || f == 1 || (f >= 4 && f <= 10); }
bool dst_blend_ok(int32_t f) { return f >= 0 && f <= 7; }
GLenum blend(int32_t f) {
  static const GLenum B[] = {GL_ZERO,      GL_ONE,        GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                             GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,   GL_ONE_MINUS_DST_ALPHA,
                             GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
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

// The windows: an OSMesa context each, over rows of 4 bytes a pixel; window 0 is the page.
struct gl_wnd {
  OSMesaContext ctx = nullptr;
  int32_t w = 0, h = 0;
  std::vector<uint8_t> px;
  int32_t src_blend = 1, dst_blend = 0;           // OpenGL's first blend factors
  int32_t cull_face = GDI_BACK, front_face = GDI_CCW;
};
constexpr int32_t WND_CNT = 8;
gl_wnd g_wnd[WND_CNT];
int32_t g_cur = -1;

bool wnd_ok(int32_t i) { return i >= 0 && i < WND_CNT && g_wnd[i].ctx; }

bool make_current(int32_t i) {
  if (!wnd_ok(i)) return false;
  if (g_cur >= 0 && g_cur != i) glFinish();   // the rows are written out before they are copied
  gl_wnd& x = g_wnd[i];
  if (!OSMesaMakeCurrent(x.ctx, x.px.data(), GL_UNSIGNED_BYTE, x.w, x.h)) return false;
  g_cur = i;
  return true;
}

// A new window's context: dithering off and the one white texture
// bound (what the device samples without a texture).
bool open_wnd(int32_t i, int32_t w, int32_t h) {
  gl_wnd& x = g_wnd[i];
  x.ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (!x.ctx) return false;
  x.w = w, x.h = h;
  x.px.assign(size_t(w) * size_t(h) * 4, 0);
  if (!make_current(i)) return false;
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glViewport(0, 0, w, h);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  static const GLubyte WHITE[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, WHITE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  return true;
}

void close_wnd(int32_t i) {
  if (!wnd_ok(i)) return;
  if (g_cur == i) {
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    g_cur = -1;
  }
  OSMesaDestroyContext(g_wnd[i].ctx);
  g_wnd[i] = gl_wnd{};
}

// Cuts a copy's span to start at 0 on both sides and end inside both; its length.
int32_t clip_copy(int32_t* d, int32_t* s, int32_t n, int32_t dmax, int32_t smax) {
  if (*d < 0) n += *d, *s -= *d, *d = 0;
  if (*s < 0) n += *s, *d -= *s, *s = 0;
  if (*d + n > dmax) n = dmax - *d;
  if (*s + n > smax) n = smax - *s;
  return n;
}

// Where the device's pictures lie against OpenGL's, moved in the window for one draw:
// - Under a perspective projection by half a pixel: the device puts the viewport's edge on the
//   centre of its first pixel, OpenGL on that pixel's edge. The interface's orthographic
//   projection makes up for it by its half-pixel shift; the perspective one has none.
// - Lines by 1/64 pixel: a line along whole window coordinates lies exactly between two rows or
//   columns of pixels, a tie that OpenGL leaves open (no pixel's diamond holds the line); the
//   device rounds half a pixel up. Moved by this much OpenGL takes the device's side of the tie;
//   a line off the tie moves too little to change its pixels.
constexpr double LINE_NUDGE = 1.0 / 64;
constexpr double PERSP_SHIFT = 0.5;
bool g_nudged = false;
void nudge_on(int32_t k) {
  GLfloat p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  const bool persp = p[11] != 0;
  double nx = persp ? PERSP_SHIFT : 0, ny = nx;
  if (k == GDI_LINES || k == GDI_LINE_LOOP || k == GDI_LINE_STRIP) nx += LINE_NUDGE, ny += LINE_NUDGE;
  if (nx == 0 && ny == 0) return;
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  if (vp[2] <= 0 || vp[3] <= 0) return;
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glTranslated(2 * nx / vp[2], 2 * ny / vp[3], 0);
  glMultMatrixf(p);
  glMatrixMode(GLenum(mode));
  g_nudged = true;
}
void nudge_off() {
  if (!g_nudged) return;
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GLenum(mode));
  g_nudged = false;
}

// Culling as the device does it: the mode sent at a draw is kept by the device for every window,
// and a window that names both faces to cull sends nothing, so it draws with the mode sent last
// (none when the draw before had culling off). The windings are turned over with y.
struct sent_cull {
  bool on;
  GLenum front, face;
};
sent_cull g_sent = {false, GL_CW, GL_BACK};
bool g_cull_held = false;   // culling turned off for one draw
GLenum gl_front(int32_t w) { return w == GDI_CW ? GL_CCW : GL_CW; }
GLenum gl_face(int32_t f) { return f == GDI_FRONT ? GL_FRONT : GL_BACK; }

void cull_on() {
  const gl_wnd& x = g_wnd[g_cur];
  if (!glIsEnabled(GL_CULL_FACE)) {
    g_sent.on = false;
    return;
  }
  if (x.cull_face != GDI_FRONT_AND_BACK) g_sent = {true, gl_front(x.front_face), gl_face(x.cull_face)};
  if (g_sent.on) {
    glFrontFace(g_sent.front);
    glCullFace(g_sent.face);
  } else {
    glDisable(GL_CULL_FACE);
    g_cull_held = true;
  }
}
void cull_off() {
  if (g_cull_held) glEnable(GL_CULL_FACE);
  g_cull_held = false;
}

void draw_on(int32_t k) {
  nudge_on(k);
  cull_on();
}
void draw_off() {
  nudge_off();
  cull_off();
}

}  // namespace

const uint8_t* gdi_gl_shim_open(int32_t w, int32_t h) {
  for (int32_t i = 0; i < WND_CNT; ++i) close_wnd(i);
  g_in_begin = false;
  g_sent = {false, GL_CW, GL_BACK};
  return open_wnd(0, w, h) ? g_wnd[0].px.data() : nullptr;
}

const uint8_t* gdi_gl_shim_page(void) {
  const int32_t cur = g_cur;
  if (!make_current(0)) return nullptr;
  glFinish();
  if (cur != 0 && wnd_ok(cur)) make_current(cur);
  return g_wnd[0].px.data();
}

void gdi_gl_shim_close(void) {
  for (int32_t i = 0; i < WND_CNT; ++i) close_wnd(i);
}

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
  draw_on(k);
  glBegin(prim(k));
  return 0;
}
int32_t gdi_usr_end(void) {
  if (g_in_begin) glEnd();
  if (g_in_begin) draw_off();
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
// The interface's projection is OpenGL's: its half-pixel shift puts vertex x on the left edge of
// the device's pixel x, as glOrtho puts it on the left edge of OpenGL's.
int32_t gdi_usr_ortho(float top, float zfar, float left, float znear, float right, float bottom) {
  if (!g_in_begin && right != left && top != bottom && znear != zfar)
    glOrtho(left, right, bottom, top, znear, zfar);
  return 0;
}
int32_t gdi_usr_frustum(float l, float r, float b, float t, float n, float f) {
  if (!g_in_begin && n > 0 && f > 0 && n != f && r != l && t != b) glFrustum(l, r, b, t, n, f);
  return 0;
}
// The test pages' perspective, as the task runtime forms it.
void gdi_usr_set_fov(float a, float b, float c, float d, float fov_deg, float znear, float zfar) {
  const float t = std::tan(fov_deg * 0.017453292f);
  if (std::fabs(t) < 0.001f) return;
  const float m = (d + std::sqrt(4 * t * t * b * (d - b) + d * d)) / (2 * t);
  if (!(m >= 0.001f) || !std::isfinite(m)) return;
  gdi_usr_frustum(-znear * a / m, znear * (c - a) / m, znear * b / m, -znear * (d - b) / m, znear, zfar);
}
int32_t gdi_usr_viewport(int32_t x, int32_t y, int32_t w, int32_t h) { return glViewport(x, y, w, h), 0; }
int32_t gdi_usr_enable(int32_t c) { return cap(c) && !g_in_begin ? (glEnable(cap(c)), 0) : 0; }
int32_t gdi_usr_disable(int32_t c) { return cap(c) && !g_in_begin ? (glDisable(cap(c)), 0) : 0; }
int32_t gdi_usr_is_enabled(int32_t c) { return cap(c) ? glIsEnabled(cap(c)) : 0; }
int32_t gdi_usr_push_attrib(uint32_t m) { return g_in_begin ? 0 : (glPushAttrib(m & GDI_ENABLE_BIT ? GL_ENABLE_BIT : 0), 0); }
int32_t gdi_usr_pop_attrib(void) { return g_in_begin ? 0 : (glPopAttrib(), 0); }
int32_t gdi_usr_blend_func(int32_t s, int32_t d) {
  if (!wnd_ok(g_cur)) return 0;
  gl_wnd& x = g_wnd[g_cur];
  if (src_blend_ok(s)) x.src_blend = s;
  if (dst_blend_ok(d)) x.dst_blend = d;
  glBlendFunc(blend(x.src_blend), blend(x.dst_blend));
  return 0;
}
int32_t gdi_usr_alpha_func(int32_t f, float ref) { return cmp(f) && std::isfinite(ref) ? (glAlphaFunc(cmp(f), ref), 0) : 0; }
int32_t gdi_usr_depth_func(int32_t f) { return cmp(f) && !g_in_begin ? (glDepthFunc(cmp(f)), 0) : 0; }
int32_t gdi_usr_cull_face(int32_t f) {
  if (wnd_ok(g_cur) && f >= GDI_FRONT && f <= GDI_FRONT_AND_BACK) g_wnd[g_cur].cull_face = f;
  return 0;
}
int32_t gdi_usr_front_face(int32_t w) {
  if (wnd_ok(g_cur) && (w == GDI_CCW || w == GDI_CW)) g_wnd[g_cur].front_face = w;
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
int32_t gdi_usr_draw_arrays(int32_t k, int32_t first, int32_t n) {
  if (g_in_begin || !prim(k)) return 0;
  draw_on(k);
  glDrawArrays(prim(k), first, n);
  draw_off();
  return 0;
}
int32_t gdi_usr_draw_elements(int32_t k, int32_t n, int32_t t, const void* i) {
  if (g_in_begin || !prim(k) || !index_type(t) || !i) return 0;
  draw_on(k);
  glDrawElements(prim(k), n, index_type(t), i);
  draw_off();
  return 0;
}
int32_t gdi_usr_finish(void) { return g_in_begin ? 0 : (glFinish(), 0); }
int32_t gdi_usr_flush(void) { return g_in_begin ? 0 : (glFlush(), 0); }

// Windows and copies between them; the window record's kind and buffer size change nothing here.
void gdi_usr_init_wnd_rec(void) {}
void gdi_usr_set_wnd_kind(int32_t) {}
void gdi_usr_set_wnd_buf_size(int32_t) {}
int32_t gdi_usr_create_window(int32_t w, int32_t h, int32_t) {
  if (g_in_begin || w <= 0 || h <= 0) return -1;
  for (int32_t i = 1; i < WND_CNT; ++i)
    if (!g_wnd[i].ctx) {
      const int32_t cur = g_cur;
      if (!open_wnd(i, w, h)) {
        close_wnd(i);
        return -1;
      }
      make_current(cur);   // a new window is not made current
      return i;
    }
  return -1;
}
int32_t gdi_usr_destroy_window(int32_t i) {
  if (i <= 0 || !wnd_ok(i)) return 0;
  const bool was_cur = g_cur == i;
  close_wnd(i);
  if (was_cur) make_current(0);
  return 0;
}
int32_t gdi_usr_make_window_current(int32_t i) { return g_in_begin ? 0 : (make_current(i), 0); }
int32_t gdi_usr_make_window_active(int32_t) { return 0; }
// The source window's rectangle into the current window at (dx, dy), cut to both windows.
int32_t gdi_usr_bitblt(int32_t dx, int32_t dy, int32_t h, int32_t src, int32_t sx, int32_t sy, int32_t w) {
  if (g_in_begin || !wnd_ok(src) || !wnd_ok(g_cur)) return 0;
  const int32_t dst = g_cur;
  make_current(src);
  glFinish();
  make_current(dst);
  glFinish();
  gl_wnd &d = g_wnd[dst], &s = g_wnd[src];
  w = clip_copy(&dx, &sx, w, d.w, s.w);
  h = clip_copy(&dy, &sy, h, d.h, s.h);
  if (w <= 0 || h <= 0) return 0;
  for (int32_t r = 0; r < h; ++r)
    std::memcpy(&d.px[(size_t(dy + r) * d.w + dx) * 4], &s.px[(size_t(sy + r) * s.w + sx) * 4], size_t(w) * 4);
  return 0;
}
int32_t gdi_usr_bitblt_p2p(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t gdi_usr_draw_pixels(int32_t, int32_t, const void*, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t gdi_usr_copy_buffers(void) { return 0; }
int32_t gdi_usr_swap_buffers(void) { return 0; }
int32_t gdi_usr_gen_textures(int32_t, int32_t*) { return 0; }
int32_t gdi_usr_bind_texture(int32_t, uint32_t) { return 0; }
int32_t gdi_usr_tex_envf(int32_t target, int32_t name, float mode) {
  if (target != GDI_TEXTURE_ENV || name != GDI_TEXTURE_ENV_MODE) return 0;
  if (mode == float(GDI_MODULATE)) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  if (mode == float(GDI_REPLACE)) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  return 0;
}
int32_t gdi_usr_tex_parameteri(int32_t, int32_t, int32_t) { return 0; }
int32_t gdi_usr_tex_image_2d(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const void*) { return 0; }
int32_t gdi_usr_mngr_init(void) { return 0; }
int32_t gdi_usr_mngr_pop_dealloc(int32_t) { return 0; }
int32_t gdi_usr_mngr_push_alloc(int32_t, uint32_t) { return 0; }
int32_t gdi_usr_mngr_set_onscreen(int32_t) { return 0; }

}  // extern "C"
