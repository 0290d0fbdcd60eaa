// The drawing interface of the display processes: windows and their sets, copies and
// composition onto the screen, the screen capture, the immediate-mode drawing state with its
// matrices and textures, and the device hand-over with the host. Calls work on the calling
// task's current window; results are 0 unless a call says otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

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

// Window-create record (`gdi_pvg_wdw_cfg`).
struct gdi_pvg_wdw_cfg {
  int32_t buf_cnt;
  int32_t depth;
  int32_t height;
  int32_t format;
  int32_t tex_mem_size;          // bytes
  int32_t width;
};
static_assert(sizeof(gdi_pvg_wdw_cfg) == 24);

// Copy record of gdi_pvg_bitblt and gdi_pvg_bitblt_p2p.
struct gdi_pvg_copy_rec {
  int32_t dst_x;
  int32_t dst_y;
  int32_t height;
  int32_t src;                   // window index (bitblt) or process index (bitblt_p2p)
  int32_t src_x;
  int32_t src_y;
  int32_t width;
};
static_assert(sizeof(gdi_pvg_copy_rec) == 28);

// Pixel record of gdi_pvg_draw_pixels (a kernel-call argument: the pixel field is the caller's
// pointer).
struct gdi_pvg_pixel_rec {
  int32_t format;
  int32_t height;
  const void* pixels;
  int32_t type;
  int32_t width;
  int32_t x;
  int32_t y;
};

// Video-input record of gdi_pvg_enable_video_input: the input and its four picture settings,
// then the screen rectangle that would show the picture.
struct gdi_pvg_video_rec {
  int32_t input;
  int32_t mode;                  // video standard
  int32_t brightness;            // percent
  int32_t contrast;
  int32_t saturation;
  int32_t x;
  int32_t width;
  int32_t y;
  int32_t height;
};

extern "C" {
// ---- drawing calls (on the caller's current window; 0 unless stated) ----
// Each answers the drawing lock's release: 0 (TSK_NOT_HOLDER or TSK_NOT_PERMITTED for a task without
// the semaphore service bits). A value the call does not take, an unreadable record, a matrix change
// inside begin/end, or a caller without a current window leaves the state unchanged, unreported.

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
// ids get -1 when all slots are taken; an unwritable ids array ends the call.
int32_t gdi_pvg_gen_textures(int32_t count, int32_t* ids);
int32_t gdi_pvg_bind_texture(int32_t target, uint32_t id);
int32_t gdi_pvg_tex_parameteri(int32_t target, int32_t name, int32_t value);
int32_t gdi_pvg_tex_image_2d(const gdi_tex_image_rec* rec);
int32_t gdi_pvg_tex_envf(int32_t target, int32_t name, float value);

// ---- calls of the drawing interface (windows, copies, composition, capture) ----
// 0 (or the lock's release result, as above) unless stated; an index outside the caller's set, or no
// current window, changes nothing.
// The new window's index in the caller's set; -1 for a null or bad record, a full or unallocated set, or
// no free window.
int32_t gdi_pvg_create_window(const gdi_pvg_wdw_cfg* cfg);
// The number destroyed (0 for an index outside the set).
int32_t gdi_pvg_destroy_window(int32_t first);
int32_t gdi_pvg_init(void);
int32_t gdi_pvg_make_window_active(int32_t idx);
int32_t gdi_pvg_make_window_current(int32_t idx);
// The mngr calls act only for the display manager (process 1); for others they do nothing and answer 0.
int32_t gdi_pvg_mngr_init(void);
int32_t gdi_pvg_mngr_push_alloc(int32_t proc);
int32_t gdi_pvg_mngr_pop_dealloc(int32_t proc);
int32_t gdi_pvg_mngr_set_onscreen(int32_t idx);
int32_t gdi_pvg_mngr_set_onscreen2(int32_t idx);
// draw_pixels and the copies: 0; ERR_FAULT for an unreadable record.
int32_t gdi_pvg_draw_pixels(const gdi_pvg_pixel_rec* rec);
int32_t gdi_pvg_bitblt(const gdi_pvg_copy_rec* rec);
int32_t gdi_pvg_bitblt_p2p(const gdi_pvg_copy_rec* rec);
int32_t gdi_pvg_swap_buffers(void);
int32_t gdi_pvg_copy_buffers(void);
int32_t gdi_pvg_update_display_wdw(void);
// The capture image's size (2359350); ERR_NOMEM when its buffer cannot be had.
int32_t gdi_pvg_capture_screen(void);
// 0; ERR_INVAL negative arguments, beyond the image's end or no capture yet; ERR_FAULT dst not writable.
int32_t gdi_pvg_read_screen_capture(void* dst, int32_t count, int32_t offset);
// 0; nothing changes (no colour correction).
int32_t gdi_pvg_set_color_correction_lut(const void* table);
// Never shows video: the decoder's error, else ERR_INVAL (also for a bad record, window or rectangle).
int32_t gdi_pvg_enable_video_input(const gdi_pvg_video_rec* rec);
// ERR_INVAL always (the window's video mark is cleared).
int32_t gdi_pvg_disable_video_input(void);
// These four take and release the drawing lock only: 0.
int32_t gdi_pvg_bind_window_to_texmap(void);
int32_t gdi_pvg_release_window_from_texmap(void);
int32_t gdi_pvg_finish(void);
int32_t gdi_pvg_flush(void);
void UTL_pvg_dbg_output(void);
// 0 (no debug output).
int32_t UTL_pvg_get_dbg_output(void);

// ---- device hand-over (host-facing) ----
// Hand-over entries the host calls: after it has created or reset the device...
void sim_init_D3Ddevice(void);
// ...and before it resets (flag 0: the windows keep their state, their device objects go) or
// releases the device (any other flag: all windows of all processes are destroyed).
void sim_reset_D3Ddevice(uint32_t flag);
}

// A checked device creation call failed: shows the "DirectX Error" message box with the result
// and the call-site number, then ends the program with exit code -2. A display mutex that the
// calling thread holds is let go first, so that the host's window can show the box.
[[noreturn]] void gdi_dev_fatal(uint32_t result, int32_t site);
