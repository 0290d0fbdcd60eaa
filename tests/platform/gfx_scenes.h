// Test scenes of the drawing device, described once and drawn by two renderers: the device
// itself and Mesa's software OpenGL (fixed function, set up to the device's conventions), so
// that the pictures can be compared with each other and with kept reference images.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat_gfx.h"

struct scene_vertex {
  float x, y, z;
  uint32_t color;   // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(scene_vertex) == 24);

struct scene_texture {
  uint32_t w = 0, h = 0;
  std::vector<std::vector<uint32_t>> levels;   // A8R8G8B8, level 0 first, rows top-down
};

struct scene_state {
  gfx_prim prim = GFX_PT_TRIANGLELIST;
  uint32_t cull = GFX_CULL_NONE;
  bool blend = false;
  uint32_t src_blend = GFX_BLEND_ONE, dst_blend = GFX_BLEND_ZERO;
  bool alpha_test = false;
  uint32_t alpha_func = GFX_CMP_ALWAYS, alpha_ref = 0;
  bool depth = false;
  uint32_t depth_func = GFX_CMP_LESSEQUAL;
  bool depth_write = true;
  bool scissor = false;
  gfx_rect scissor_rc{0, 0, 0, 0};
  int texture = -1;        // index into scene::textures, -1 none
  bool replace = false;    // texture replaces the colour (otherwise modulates it)
  uint32_t mag = GFX_TEXF_POINT, min = GFX_TEXF_POINT, mip = GFX_TEXF_NONE;
  uint32_t address = GFX_TADDRESS_WRAP;
  float point_size = 1.0f;
};

struct scene_draw {
  scene_state st;
  std::vector<scene_vertex> v;
};

struct scene {
  std::string name;
  uint32_t w = 0, h = 0;
  uint32_t clear_color = 0xFF000000u;
  gfx_matrix proj{}, view{}, world{};
  std::vector<scene_texture> textures;
  std::vector<scene_draw> draws;
  // Formats of the device renderer's target and textures (the texels are given as A8R8G8B8).
  gfx_format target_fmt = GFX_FMT_A8R8G8B8, texture_fmt = GFX_FMT_A8R8G8B8;
  // How closely Mesa's picture must follow the device's: per-channel tolerance and the share
  // of pixels allowed beyond it (edges of lines and points, mip level choice).
  int tolerance = 3;
  double allowed_fraction = 0.005;
};

// An image as 0x00RRGGBB words, rows top-down.
struct scene_image {
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(uint32_t x, uint32_t y) const { return px[size_t(y) * w + x]; }
};

// Row-vector matrices with the device's clip space (0 <= z <= w).
gfx_matrix scene_ortho(float l, float r, float b, float t, float n, float f);
gfx_matrix scene_perspective(float fov_y, float aspect, float n, float f);
gfx_matrix scene_identity();
gfx_matrix scene_translate(float x, float y, float z);
gfx_matrix scene_rotate_x(float radians);

// A checker of two colours, cells of `cell` texels, with a full mip chain (box filtered).
scene_texture scene_checker(uint32_t size, uint32_t cell, uint32_t c0, uint32_t c1);
// Alpha falls from 255 at the left to 0 at the right; white colour.
scene_texture scene_alpha_ramp(uint32_t size);

// An empty scene of w x h whose vertex coordinates are pixel positions, y downwards.
scene scene_pixels(const char* name, uint32_t w, uint32_t h);
// A draw of texture `texture`, filtered bilinearly and blended by its alpha over the target.
scene_draw scene_bilinear_translucent(int texture);

// The picture scenes: every primitive kind, textures, blending, alpha test, depth, scissor.
std::vector<scene> scene_all();
// The instrument-like benchmark scene at w x h: many small triangles, lines and a few
// textured quads.
scene scene_instrument(uint32_t w, uint32_t h);
// The fill benchmark: the whole w x h screen covered by `layers` textured, blended quads.
scene scene_fill(uint32_t w, uint32_t h, int layers);
// A typical frame of a display page: the clear, one full-screen bilinear textured, blended
// quad and 300 small triangles.
scene scene_frame(uint32_t w, uint32_t h);

// Draws the scene with the drawing device into a fresh render target; false on any device error.
struct scene_gfx_renderer {
  scene_gfx_renderer();
  ~scene_gfx_renderer();
  bool prepare(const scene& s);    // creates the surfaces and textures of the scene
  bool draw(const scene& s);       // clears and draws all of the scene
  bool read(scene_image* out);     // the picture
  gfx_device* dev = nullptr;
  gfx_surface* rt = nullptr;
  gfx_surface* ds = nullptr;
  gfx_surface* readback = nullptr;
  std::vector<gfx_texture*> tex;
  void release_all();
};

// Draws the scene with OSMesa (legacy OpenGL fixed function).
struct scene_gl_renderer {
  scene_gl_renderer();
  ~scene_gl_renderer();
  bool prepare(const scene& s);
  bool draw(const scene& s);
  bool read(scene_image* out);
  void* ctx = nullptr;
  std::vector<uint8_t> buf;
  std::vector<uint32_t> tex;
  uint32_t w = 0, h = 0;
  void release_all();
};

// Pixels whose channels differ by more than tol.
size_t scene_diff_count(const scene_image& a, const scene_image& b, int tol);
