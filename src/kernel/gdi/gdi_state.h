// The immediate-mode drawing state of a window: current vertex and vertex batch, client arrays,
// matrix stacks, render states, attribute stack and texture slots, and the render-state cache
// that all windows share. The window record embeds one gdi_state; the drawing calls below work
// on the calling task's current window.
#pragma once
#include <cstddef>
#include <cstdint>

struct gfx_device;    // the drawing device (plat_gfx.h)
struct gfx_texture;   // a texture object of the device (plat_gfx.h)

// ---- the interface's own enumerated values (task libraries pass these numbers) ----

enum : int32_t {
  GDI_VERTEX_ARRAY = 11,
  GDI_COLOR_ARRAY = 12,
  GDI_TEXTURE_COORD_ARRAY = 13,

  GDI_UNSIGNED_BYTE = 15,
  GDI_UNSIGNED_SHORT = 16,
  GDI_UNSIGNED_INT = 17,
  GDI_FLOAT = 18,

  GDI_NEVER = 19,   // comparison functions 19..26 are device comparisons 1..8
  GDI_LESS = 20,
  GDI_EQUAL = 21,
  GDI_LEQUAL = 22,
  GDI_GREATER = 23,
  GDI_NOTEQUAL = 24,
  GDI_GEQUAL = 25,
  GDI_ALWAYS = 26,

  GDI_CCW = 27,     // front-face windings
  GDI_CW = 28,

  GDI_FRONT = 29,   // faces to cull
  GDI_BACK = 30,
  GDI_FRONT_AND_BACK = 31,

  GDI_ALPHA_TEST = 32,   // capabilities
  GDI_DEPTH_TEST = 33,
  GDI_TEXTURE_2D = 34,   // also the texture target
  GDI_BLEND = 35,
  GDI_SCISSOR_TEST = 36,
  GDI_CULL_FACE = 37,
  GDI_CAP_SPARE = 38,    // saved by the attribute stack, no effect

  GDI_PROJECTION = 39,   // matrix modes
  GDI_MODELVIEW = 40,

  GDI_COLOR_INDEX = 41,  // pixel formats
  GDI_INTENSITY = 42,
  GDI_RGBA = 43,

  GDI_POINTS = 44,       // primitive kinds
  GDI_LINES = 45,
  GDI_LINE_LOOP = 46,
  GDI_LINE_STRIP = 47,
  GDI_TRIANGLES = 48,
  GDI_TRIANGLE_STRIP = 49,
  GDI_TRIANGLE_FAN = 50,
  GDI_QUADS = 51,
  GDI_QUAD_STRIP = 52,
  GDI_POLYGON = 53,

  GDI_MODULATE = 54,     // texture environment modes (55 is accepted and has no effect)
  GDI_REPLACE = 56,
  GDI_TEXTURE_ENV_MODE = 57,
  GDI_TEXTURE_ENV = 59,

  GDI_NEAREST = 60,      // texture filters
  GDI_LINEAR = 61,
  GDI_NEAREST_MIPMAP_NEAREST = 62,
  GDI_LINEAR_MIPMAP_NEAREST = 63,
  GDI_NEAREST_MIPMAP_LINEAR = 64,
  GDI_LINEAR_MIPMAP_LINEAR = 65,
  GDI_ANISO_MIPMAP_NEAREST = 66,
  GDI_ANISO_MIPMAP_LINEAR = 67,

  GDI_TEXTURE_MAG_FILTER = 68,   // texture parameter names
  GDI_TEXTURE_MIN_FILTER = 69,
  GDI_TEXTURE_WRAP_S = 70,
  GDI_TEXTURE_WRAP_T = 71,

  GDI_CLAMP = 72,        // wrap modes
  GDI_REPEAT = 73,

  GDI_ZERO = 0,          // blend factors (device blend value = factor + 1)
  GDI_ONE = 1,
  GDI_SRC_COLOR = 2,
  GDI_ONE_MINUS_SRC_COLOR = 3,
  GDI_SRC_ALPHA = 4,
  GDI_ONE_MINUS_SRC_ALPHA = 5,
  GDI_DST_ALPHA = 6,
  GDI_ONE_MINUS_DST_ALPHA = 7,
  GDI_DST_COLOR = 8,
  GDI_ONE_MINUS_DST_COLOR = 9,
  GDI_SRC_ALPHA_SATURATE = 10,
};

enum : uint32_t {
  GDI_COLOR_BUFFER_BIT = 0x4000,
  GDI_DEPTH_BUFFER_BIT = 0x100,
  GDI_ENABLE_BIT = 0x2000,        // attribute mask: save the capabilities
  GDI_SHARED_TEX = 0x10000,       // texture identifiers of the onscreen window
};

enum : int32_t {
  GDI_BATCH_SLOTS = 100,
  GDI_BATCH_FLUSH_AT = 95,        // a batch holding this many vertices is flushed first
  GDI_PROJ_DEPTH = 8,
  GDI_MODELVIEW_DEPTH = 24,
  GDI_ATTRIB_DEPTH = 23,
  GDI_CAP_COUNT = 7,
  GDI_TEX_SLOTS = 200,            // slot 0 is never handed out
  GDI_TEX_MAX_LEVEL = 11,
  GDI_TEX_MAX_SIZE = 2048,
  GDI_TEX_MEM_UNIT = 8192,        // texture memory is handed out in these units
  GDI_ARRAY_YIELD = 200,          // array draws yield the drawing lock after this many elements
};

// ---- records ----

// One vertex as the device receives it: position, diffuse colour 0xAARRGGBB, one texture pair.
struct gdi_vtx {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(gdi_vtx) == 24);

// A client array (vertex, colour or texture coordinate).
struct gdi_client_array {
  uint8_t enabled;
  const uint8_t* ptr;
  uint32_t checked;      // elements found readable so far
  int32_t components;
  int32_t stride;        // bytes between elements
  int32_t type;          // GDI_UNSIGNED_BYTE .. GDI_FLOAT
};

// Matrices are 16 floats in column-major order (elements 12, 13, 14 translate).
struct gdi_matrix {
  float m[16];
};

// One texture slot (own or shared copy).
struct gdi_tex_slot {
  int32_t format;        // GDI_INTENSITY or GDI_RGBA
  int32_t height;        // level 0
  int32_t width;
  int32_t log2_h;
  int32_t log2_w;
  int32_t levels;
  uint8_t* pixels;       // storage of all levels (in the texture memory of the owning window)
  uint32_t size;         // bytes of storage
  int32_t mag_filter;
  int32_t min_filter;
  int32_t wrap_s;
  int32_t wrap_t;
  uint8_t has_pixels;
  uint8_t in_use;
  gfx_texture* tex;      // device texture, null while released
};

struct gdi_attrib_entry {
  uint32_t mask;
  uint8_t caps[GDI_CAP_COUNT];   // in the order 32, 35, 37, 33, 38, 36, 34
};

struct gdi_viewport {
  int32_t x, y, width, height;
  float min_z, max_z;
};

struct gdi_rect {
  int32_t left, top, right, bottom;
};

// The drawing state of one window.
struct gdi_state {
  // primitive in progress
  uint8_t in_begin;
  int32_t kind;
  uint8_t first_vtx;
  gdi_vtx saved_first;
  gdi_vtx cur;

  gdi_vtx batch[GDI_BATCH_SLOTS];
  int32_t batch_n;

  gdi_client_array arr_vertex;
  gdi_client_array arr_color;
  gdi_client_array arr_tex;

  gdi_matrix proj[GDI_PROJ_DEPTH];
  int32_t proj_depth;
  gdi_matrix mview[GDI_MODELVIEW_DEPTH];
  int32_t mview_depth;
  int32_t matrix_mode;
  uint8_t combined_valid;
  gdi_matrix combined;
  gdi_matrix combined_dev;   // the copy handed to the device

  // render states (functions and blend values hold device values; 0 = not set yet)
  int32_t alpha_ref;
  int32_t alpha_func;
  int32_t src_blend;
  int32_t dst_blend;
  int32_t depth_func;
  uint8_t cap[GDI_CAP_SPARE - GDI_ALPHA_TEST + 1];   // capabilities 32..38
  int32_t cull_face;
  int32_t front_face;
  float line_width;
  uint32_t clear_color;
  double clear_depth;
  gdi_rect scissor;
  gdi_viewport viewport;

  gdi_attrib_entry attrib[GDI_ATTRIB_DEPTH];
  int32_t attrib_depth;

  int32_t tex_env_mode;
  uint32_t bound_tex;

  gdi_tex_slot tex_own[GDI_TEX_SLOTS];
  gdi_tex_slot tex_shared[GDI_TEX_SLOTS];

  // texture memory of the window: bump allocation, freed with the window
  uint8_t* tex_mem;
  uint32_t tex_mem_size;
  uint32_t tex_mem_used;
};

// The render-state cache shared by all windows: last values sent to the device.
struct gdi_rs_cache {
  int32_t alpha_ref;
  int32_t alpha_func;
  int32_t src_blend;
  int32_t dst_blend;
  int32_t depth_func;
  int32_t alpha_test;
  int32_t depth_enable;
  int32_t blend_enable;
  int32_t cull_mode;
  int32_t tex_env_mode;
  int32_t mag_filter;
  int32_t min_filter;
  int32_t wrap_s;
  int32_t wrap_t;
  uint8_t valid;
};

// Record of the array-pointer calls.
struct gdi_array_rec {
  int32_t components;
  int32_t type;
  int32_t stride;
  int32_t count;
  const void* ptr;
};

// Record of gdi_pvg_tex_image_2d.
struct gdi_tex_image_rec {
  int32_t border;
  int32_t format;
  int32_t height;
  int32_t internal_format;
  int32_t level;
  const void* pixels;
  int32_t target;
  int32_t type;
  int32_t width;
};

// Record of gdi_pvg_ortho and gdi_pvg_frustum (this field order).
struct gdi_proj_rec {
  float top, zfar, left, znear, right, bottom;
};

extern "C" {
// ---- services for the window and device modules ----

extern gdi_rs_cache gdi_rs_cache_g;

// Sets the state of a new window to its defaults (viewport 0, 0, width, height) and allocates
// its texture memory. 0, or -26 when the texture memory cannot be had (the state is then
// usable, with no texture memory).
int32_t gdi_state_init(gdi_state* st, int32_t width, int32_t height, uint32_t tex_mem_size);
// Frees the texture memory of the window; the device textures must have been released.
void gdi_state_free(gdi_state* st);
// Under the display mutex: creates the device texture of every slot (own and shared copies)
// that holds pixels and loads all its levels. 0, or the first failing device result (the other
// slots are still tried).
int32_t gdi_state_upload_textures(gdi_state* st, gfx_device* dev);
// Under the display mutex: releases every device texture of both tables; pixels stay.
void gdi_state_release_textures(gdi_state* st);
// Makes the next draw send every render state.
void gdi_rs_cache_invalidate(void);

// ---- drawing calls (on the caller's current window; 0 unless stated) ----

int32_t gdi_pvg_begin(int32_t kind);
int32_t gdi_pvg_end(void);
int32_t gdi_pvg_vertex3f(float x, float y, float z);
int32_t gdi_pvg_color3f(float r, float g, float b);
int32_t gdi_pvg_color4f(float r, float g, float b, float a);
int32_t gdi_pvg_color_u32(uint32_t color);
int32_t gdi_pvg_tex_coord2f(float u, float v);
int32_t gdi_pvg_vertex_pointer(const gdi_array_rec* rec);
int32_t gdi_pvg_color_pointer(const gdi_array_rec* rec);
int32_t gdi_pvg_tex_coord_pointer(const gdi_array_rec* rec);
int32_t gdi_pvg_enable_client_state(int32_t array);
int32_t gdi_pvg_disable_client_state(int32_t array);
int32_t gdi_pvg_array_element(int32_t index);
int32_t gdi_pvg_draw_arrays(int32_t kind, int32_t first, int32_t count);
int32_t gdi_pvg_draw_elements(int32_t kind, int32_t count, int32_t type, const void* indices);
int32_t gdi_pvg_enable(int32_t cap);
int32_t gdi_pvg_disable(int32_t cap);
int32_t gdi_pvg_is_enabled(int32_t cap);   // the flag, 0 for other values
int32_t gdi_pvg_push_attrib(uint32_t mask);
int32_t gdi_pvg_pop_attrib(void);
int32_t gdi_pvg_alpha_func(int32_t func, float ref);
int32_t gdi_pvg_blend_func(int32_t src, int32_t dst);
int32_t gdi_pvg_depth_func(int32_t func);
int32_t gdi_pvg_cull_face(int32_t face);
int32_t gdi_pvg_front_face(int32_t winding);
int32_t gdi_pvg_line_width(float width);
int32_t gdi_pvg_clear_color(float r, float g, float b, float a);
int32_t gdi_pvg_clear_depth(double depth);
int32_t gdi_pvg_clear(uint32_t mask);
int32_t gdi_pvg_scissor(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t gdi_pvg_viewport(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t gdi_pvg_matrix_mode(int32_t mode);
int32_t gdi_pvg_load_identity(void);
int32_t gdi_pvg_push_matrix(void);
int32_t gdi_pvg_pop_matrix(void);
int32_t gdi_pvg_mult_matrix(const float* m);
int32_t gdi_pvg_translatef(float x, float y, float z);
int32_t gdi_pvg_scalef(float x, float y, float z);
int32_t gdi_pvg_rotatef(float deg, float x, float y, float z);
int32_t gdi_pvg_ortho(const gdi_proj_rec* rec);
int32_t gdi_pvg_frustum(const gdi_proj_rec* rec);
int32_t gdi_pvg_gen_textures(int32_t count, int32_t* ids);
int32_t gdi_pvg_bind_texture(int32_t target, uint32_t id);
int32_t gdi_pvg_tex_parameteri(int32_t target, int32_t name, int32_t value);
int32_t gdi_pvg_tex_image_2d(const gdi_tex_image_rec* rec);
int32_t gdi_pvg_tex_envf(int32_t target, int32_t name, float value);
}
