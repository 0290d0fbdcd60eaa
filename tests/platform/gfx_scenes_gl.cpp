// The OSMesa renderer of the test scenes: legacy OpenGL fixed function set up to the drawing
// device's conventions (pixel centres, depth range, culling by screen winding).
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "gfx_scenes.h"

// ---- the OSMesa renderer ----

namespace {

GLenum gl_cmp(uint32_t f) { return GL_NEVER + (f - GFX_CMP_NEVER); }

GLenum gl_blend(uint32_t f) {
  switch (f) {
    case GFX_BLEND_ZERO: return GL_ZERO;
    case GFX_BLEND_ONE: return GL_ONE;
    case GFX_BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case GFX_BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case GFX_BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case GFX_BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case GFX_BLEND_DESTALPHA: return GL_DST_ALPHA;
    case GFX_BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case GFX_BLEND_DESTCOLOR: return GL_DST_COLOR;
    case GFX_BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_SRC_ALPHA_SATURATE;
  }
}

GLenum gl_prim(gfx_prim p) {
  switch (p) {
    case GFX_PT_POINTLIST: return GL_POINTS;
    case GFX_PT_LINELIST: return GL_LINES;
    case GFX_PT_LINESTRIP: return GL_LINE_STRIP;
    case GFX_PT_TRIANGLELIST: return GL_TRIANGLES;
    case GFX_PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
  }
}

GLenum gl_min_filter(uint32_t min, uint32_t mip) {
  bool lin = min != GFX_TEXF_POINT;
  if (mip == GFX_TEXF_NONE) return lin ? GL_LINEAR : GL_NEAREST;
  if (mip == GFX_TEXF_POINT) return lin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return lin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

}  // namespace

scene_gl_renderer::scene_gl_renderer() {}
scene_gl_renderer::~scene_gl_renderer() { release_all(); }

void scene_gl_renderer::release_all() {
  if (ctx) {
    if (!tex.empty()) glDeleteTextures(GLsizei(tex.size()), tex.data());
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);   // lets Mesa free the context's framebuffer
    OSMesaDestroyContext(static_cast<OSMesaContext>(ctx));
  }
  tex.clear();
  ctx = nullptr;
}

bool scene_gl_renderer::prepare(const scene& s) {
  release_all();
  w = s.w;
  h = s.h;
  OSMesaContext c = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
  if (!c) return false;
  ctx = c;
  buf.assign(size_t(w) * h * 4, 0);
  if (!OSMesaMakeCurrent(c, buf.data(), GL_UNSIGNED_BYTE, GLsizei(w), GLsizei(h))) return false;
  // The device's conventions: the first row is the top one and clip space keeps 0 <= z <= w.
  // With the upper-left origin, OpenGL's window rows count from the first row of the buffer.
  typedef void (*clip_control_fn)(GLenum, GLenum);
  clip_control_fn clip_control = reinterpret_cast<clip_control_fn>(OSMesaGetProcAddress("glClipControl"));
  if (!clip_control) return false;
  clip_control(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  OSMesaPixelStore(OSMESA_Y_UP, 1);
  for (const scene_texture& st : s.textures) {
    GLuint id = 0;
    glGenTextures(1, &id);
    tex.push_back(id);
    glBindTexture(GL_TEXTURE_2D, id);
    uint32_t lw = st.w, lh = st.h;
    for (size_t l = 0; l < st.levels.size(); ++l) {
      glTexImage2D(GL_TEXTURE_2D, GLint(l), GL_RGBA8, GLsizei(lw), GLsizei(lh), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   st.levels[l].data());
      lw = lw > 1 ? lw / 2 : 1;
      lh = lh > 1 ? lh / 2 : 1;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(st.levels.size() - 1));
  }
  return glGetError() == GL_NO_ERROR;
}

bool scene_gl_renderer::draw(const scene& s) {
  OSMesaMakeCurrent(static_cast<OSMesaContext>(ctx), buf.data(), GL_UNSIGNED_BYTE, GLsizei(w), GLsizei(h));
  glViewport(0, 0, GLsizei(w), GLsizei(h));
  glDisable(GL_DITHER);
  glDisable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  glClearColor(float((s.clear_color >> 16) & 0xFF) / 255.0f, float((s.clear_color >> 8) & 0xFF) / 255.0f,
               float(s.clear_color & 0xFF) / 255.0f, float(s.clear_color >> 24) / 255.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The device's matrices carried over: the same row-vector memory is the column-major matrix of
  // OpenGL; then half a pixel so that OpenGL's pixel centres (at half coordinates) fall on the
  // device's whole coordinates.
  gfx_matrix m, adj{};
  gfx_matrix_multiply(&m, &s.world, &s.view);
  gfx_matrix_multiply(&m, &m, &s.proj);
  adj.m[0] = 1.0f;
  adj.m[12] = 1.0f / float(w);
  adj.m[5] = 1.0f;
  // Mesa keeps OpenGL's tie rule for pixel centres exactly on an edge, which is upside down
  // against the device's top-left rule; lifting the picture by 1/256 pixel (one step of its sub-pixel grid) makes such ties fall
  // the device's way without moving any other pixel.
  adj.m[13] = -1.0f / float(h) + (2.0f / 256.0f) / float(h);
  adj.m[10] = 1.0f;
  adj.m[15] = 1.0f;
  gfx_matrix_multiply(&m, &m, &adj);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m.m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (const scene_draw& d : s.draws) {
    const scene_state& st = d.st;
    if (st.cull == GFX_CULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      // The device culls by the winding seen on the screen; OpenGL's back faces are those
      // whose winding is not the front one.
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glFrontFace(st.cull == GFX_CULL_CCW ? GL_CW : GL_CCW);
    }
    if (st.blend) {
      glEnable(GL_BLEND);
      glBlendFunc(gl_blend(st.src_blend), gl_blend(st.dst_blend));
    } else {
      glDisable(GL_BLEND);
    }
    if (st.alpha_test) {
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(gl_cmp(st.alpha_func), float(st.alpha_ref) / 255.0f);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
    if (st.depth) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(gl_cmp(st.depth_func));
      glDepthMask(st.depth_write ? GL_TRUE : GL_FALSE);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    if (st.scissor) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(st.scissor_rc.left, st.scissor_rc.top, st.scissor_rc.right - st.scissor_rc.left,
                st.scissor_rc.bottom - st.scissor_rc.top);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glPointSize(st.point_size);
    if (st.texture >= 0) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, tex[size_t(st.texture)]);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, st.replace ? GL_REPLACE : GL_MODULATE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, st.mag == GFX_TEXF_POINT ? GL_NEAREST : GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_min_filter(st.min, st.mip));
      GLint wrap = st.address == GFX_TADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    } else {
      glDisable(GL_TEXTURE_2D);
    }
    std::vector<uint8_t> rgba(d.v.size() * 4);
    for (size_t i = 0; i < d.v.size(); ++i) {
      uint32_t c = d.v[i].color;
      rgba[4 * i] = uint8_t(c >> 16);
      rgba[4 * i + 1] = uint8_t(c >> 8);
      rgba[4 * i + 2] = uint8_t(c);
      rgba[4 * i + 3] = uint8_t(c >> 24);
    }
    glVertexPointer(3, GL_FLOAT, sizeof(scene_vertex), &d.v[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba.data());
    glTexCoordPointer(2, GL_FLOAT, sizeof(scene_vertex), &d.v[0].u);
    glDrawArrays(gl_prim(st.prim), 0, GLsizei(d.v.size()));
  }
  glFinish();
  return glGetError() == GL_NO_ERROR;
}

bool scene_gl_renderer::read(scene_image* out) {
  out->w = w;
  out->h = h;
  out->px.resize(size_t(w) * h);
  for (size_t i = 0; i < out->px.size(); ++i) {
    uint32_t c;
    memcpy(&c, &buf[4 * i], 4);
    out->px[i] = c & 0xFFFFFF;
  }
  return true;
}

