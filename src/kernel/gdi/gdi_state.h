// The immediate-mode drawing state of a window: current vertex and vertex batch, client arrays,
// matrix stacks, render states, attribute stack and texture slots, and the render-state cache
// that all windows share. The window record embeds one gdi_state; the drawing calls below work
// on the calling task's current window.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gdi_pvg.h"

struct gfx_device;    // the drawing device (plat_gfx.h)
struct gfx_texture;   // a texture object of the device (plat_gfx.h)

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

}
