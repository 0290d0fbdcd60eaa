// The drawing device: a software rasteriser with the calls the kernel's drawing interface and the
// host's paint use. It owns the host's back buffer, creates render targets, depth surfaces,
// off-screen surfaces and textures, and draws with a small fixed-function pipeline (positions,
// diffuse colour and one texture coordinate from user memory; view, world and projection
// transforms; alpha test, blending, depth test, culling, scissor; one texture stage).
//
// Rules of the pipeline: pixel centres lie on integer coordinates; clip space keeps
// 0 <= z <= w and primitives are clipped against the near and far planes; triangles follow the
// top-left fill rule; colours and texture coordinates are interpolated perspective-correctly;
// lines leave out their last pixel; depth surfaces hold 16 bits.
//
// Objects are plain C++ objects with a reference count: whoever creates or obtains one
// (create_*, get_back_buffer, get_surface_level) calls release() once when done. They may be
// used from any thread, but the device has no lock of its own: the caller serialises all use of
// one device and its objects (the kernel and the host do so with the display mutex).
//
// Results are 0 for success and negative GFX_E_* codes otherwise. Every call checks its
// arguments first; a null pointer, a zero size or a rectangle outside its surface answers
// GFX_E_INVALIDCALL and changes nothing.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
  GFX_OK = 0,
  GFX_E_INVALIDCALL = -2,      // bad argument or call out of place
  GFX_E_OUTOFMEMORY = -3,      // storage for the object cannot be had
  GFX_E_DEVICELOST = -4,       // the device is lost and cannot be reset yet
  GFX_E_DEVICENOTRESET = -5,   // the device is lost and waits for reset()
  GFX_E_NOTAVAILABLE = -6,     // the format or pool is not supported for this object
  GFX_E_FILE = -7,             // a file could not be written
};

// Pixel formats. Memory layouts (bytes in address order):
//   A8R8G8B8 / X8R8G8B8: B, G, R, A (or unused X) - a little-endian 0xAARRGGBB word
//   X8B8G8R8: R, G, B, X
//   R8G8B8: B, G, R (3 bytes)
//   P8: one index into a 256-entry palette of gfx_palette_entry
//   D16: one 16-bit depth value (0 = near, 65535 = far)
// Reading an X format gives alpha 255. The pipeline and format conversions write 0xFF into X;
// clear() and color_fill() store the 32-bit colour as given.
enum gfx_format : uint32_t {
  GFX_FMT_UNKNOWN = 0,
  GFX_FMT_A8R8G8B8 = 1,
  GFX_FMT_X8R8G8B8 = 2,
  GFX_FMT_X8B8G8R8 = 3,
  GFX_FMT_R8G8B8 = 4,
  GFX_FMT_P8 = 5,
  GFX_FMT_D16 = 6,
};

// Where an object lives: default-pool objects (render targets, depth surfaces, render-to-surface
// objects, default textures) must all be released before reset(); the others survive it.
enum gfx_pool : uint32_t {
  GFX_POOL_DEFAULT = 0,
  GFX_POOL_MANAGED = 1,
  GFX_POOL_SYSTEMMEM = 2,
  GFX_POOL_SCRATCH = 3,
};

enum gfx_render_state : uint32_t {
  GFX_RS_ZENABLE = 0,          // 0/1, default 0
  GFX_RS_ZWRITEENABLE,         // 0/1, default 1
  GFX_RS_ZFUNC,                // gfx_cmp, default LESSEQUAL
  GFX_RS_ALPHATESTENABLE,      // 0/1, default 0
  GFX_RS_ALPHAREF,             // 0..255, default 0
  GFX_RS_ALPHAFUNC,            // gfx_cmp, default ALWAYS
  GFX_RS_ALPHABLENDENABLE,     // 0/1, default 0
  GFX_RS_SRCBLEND,             // gfx_blend, default ONE
  GFX_RS_DESTBLEND,            // gfx_blend, default ZERO
  GFX_RS_CULLMODE,             // gfx_cull, default CCW
  GFX_RS_SCISSORTESTENABLE,    // 0/1, default 0
  GFX_RS_LIGHTING,             // 0/1, default 1; kept for callers, the device does no lighting
  GFX_RS_POINTSIZE,            // float bits, default 1.0f: side of the square a point covers
  GFX_RS_COUNT
};

// Comparison functions (test passes when "new op stored").
enum gfx_cmp : uint32_t {
  GFX_CMP_NEVER = 1,
  GFX_CMP_LESS = 2,
  GFX_CMP_EQUAL = 3,
  GFX_CMP_LESSEQUAL = 4,
  GFX_CMP_GREATER = 5,
  GFX_CMP_NOTEQUAL = 6,
  GFX_CMP_GREATEREQUAL = 7,
  GFX_CMP_ALWAYS = 8,
};

// Blend factors.
enum gfx_blend : uint32_t {
  GFX_BLEND_ZERO = 1,
  GFX_BLEND_ONE = 2,
  GFX_BLEND_SRCCOLOR = 3,
  GFX_BLEND_INVSRCCOLOR = 4,
  GFX_BLEND_SRCALPHA = 5,
  GFX_BLEND_INVSRCALPHA = 6,
  GFX_BLEND_DESTALPHA = 7,
  GFX_BLEND_INVDESTALPHA = 8,
  GFX_BLEND_DESTCOLOR = 9,
  GFX_BLEND_INVDESTCOLOR = 10,
  GFX_BLEND_SRCALPHASAT = 11,
};

// Culling by the winding of a triangle on the screen (y downwards): CW removes clockwise ones.
enum gfx_cull : uint32_t {
  GFX_CULL_NONE = 1,
  GFX_CULL_CW = 2,
  GFX_CULL_CCW = 3,
};

enum gfx_prim : uint32_t {
  GFX_PT_POINTLIST = 1,
  GFX_PT_LINELIST = 2,
  GFX_PT_LINESTRIP = 3,
  GFX_PT_TRIANGLELIST = 4,
  GFX_PT_TRIANGLESTRIP = 5,
  GFX_PT_TRIANGLEFAN = 6,
};

// Texture stage 0.
enum gfx_tss : uint32_t {
  GFX_TSS_COLOROP = 0,         // default MODULATE
  GFX_TSS_COLORARG1,           // default TEXTURE
  GFX_TSS_COLORARG2,           // default CURRENT
  GFX_TSS_ALPHAOP,             // default SELECTARG1
  GFX_TSS_ALPHAARG1,           // default TEXTURE
  GFX_TSS_ALPHAARG2,           // default CURRENT
  GFX_TSS_COUNT
};
enum gfx_top : uint32_t {
  GFX_TOP_DISABLE = 1,         // the stage passes the diffuse colour
  GFX_TOP_SELECTARG1 = 2,
  GFX_TOP_SELECTARG2 = 3,
  GFX_TOP_MODULATE = 4,
};
// Stage arguments. With no texture bound, TEXTURE reads as opaque white. At stage 0 CURRENT is
// the diffuse colour.
enum gfx_ta : uint32_t {
  GFX_TA_DIFFUSE = 0,
  GFX_TA_CURRENT = 1,
  GFX_TA_TEXTURE = 2,
};

// Sampler 0.
enum gfx_samp : uint32_t {
  GFX_SAMP_MAGFILTER = 0,      // default POINT
  GFX_SAMP_MINFILTER,          // default POINT
  GFX_SAMP_MIPFILTER,          // default NONE
  GFX_SAMP_ADDRESSU,           // default WRAP
  GFX_SAMP_ADDRESSV,           // default WRAP
  GFX_SAMP_COUNT
};
// Filters; ANISOTROPIC samples as LINEAR.
enum gfx_filter : uint32_t {
  GFX_TEXF_NONE = 0,
  GFX_TEXF_POINT = 1,
  GFX_TEXF_LINEAR = 2,
  GFX_TEXF_ANISOTROPIC = 3,
};
enum gfx_address : uint32_t {
  GFX_TADDRESS_WRAP = 1,
  GFX_TADDRESS_CLAMP = 3,
};

// Vertex format bits. A vertex holds, in this order: the position (XYZ: 3 floats in model
// space, or XYZRHW: screen x, y, z and 1/w, already transformed), the diffuse colour (u32
// 0xAARRGGBB; opaque white when absent), the texture coordinate (u, v floats; 0 when absent).
enum : uint32_t {
  GFX_FVF_XYZ = 0x002,
  GFX_FVF_XYZRHW = 0x004,
  GFX_FVF_DIFFUSE = 0x040,
  GFX_FVF_TEX1 = 0x100,
};

enum gfx_transform : uint32_t {
  GFX_TS_VIEW = 0,
  GFX_TS_PROJECTION = 1,
  GFX_TS_WORLD = 2,
};

// clear() flags.
enum : uint32_t {
  GFX_CLEAR_TARGET = 0x1,
  GFX_CLEAR_ZBUFFER = 0x2,
};

// Filters of the surface loads. Loads copy rectangles of the same size, so every filter gives
// the same exact copy.
enum : uint32_t {
  GFX_FILTER_DEFAULT = 0xFFFFFFFFu,
  GFX_FILTER_NONE = 1,
  GFX_FILTER_POINT = 2,
  GFX_FILTER_LINEAR = 3,
};

// lock_rect() flags.
enum : uint32_t {
  GFX_LOCK_READONLY = 0x10,
};

struct gfx_rect {
  int32_t left, top, right, bottom;   // right and bottom are exclusive
};

struct gfx_viewport {
  uint32_t x, y, width, height;
  float min_z, max_z;
};

// Row-vector matrix, m[row * 4 + col]: a point p becomes p x M; element 12, 13, 14 is the
// translation.
struct gfx_matrix {
  float m[16];
};

struct gfx_vec3 {
  float x, y, z;
};

// Palette entry of P8 data; the flags byte is the alpha of the colour.
struct gfx_palette_entry {
  uint8_t red, green, blue, flags;
};
static_assert(sizeof(gfx_palette_entry) == 4);

struct gfx_locked_rect {
  int32_t pitch;   // bytes from one row to the next
  void* bits;      // first pixel of the locked rectangle
};

struct gfx_device;
struct gfx_texture;
struct gfx_render_to_surface;

// A rectangle of pixels: a render target, a depth surface, an off-screen surface, a texture
// level or the back buffer.
struct gfx_surface {
  uint32_t add_ref();
  uint32_t release();            // returns the references left; frees the surface at 0
  uint32_t width() const { return w_; }
  uint32_t height() const { return h_; }
  gfx_format format() const { return fmt_; }
  gfx_pool pool() const { return pool_; }
  bool locked() const { return locked_; }
  gfx_device* device() const { return dev_; }
  // Direct access to the pixels; render targets created not lockable answer GFX_E_INVALIDCALL.
  // rc null locks the whole surface.
  int32_t lock_rect(gfx_locked_rect* out, const gfx_rect* rc, uint32_t flags);
  int32_t unlock_rect();

  // For the device and the loads: the storage without the lock rules.
  uint8_t* data() { return px_; }
  const uint8_t* data() const { return px_; }
  int32_t pitch() const { return pitch_; }

  gfx_surface(const gfx_surface&) = delete;
  gfx_surface& operator=(const gfx_surface&) = delete;

 private:
  friend struct gfx_device;
  friend struct gfx_texture;
  friend struct gfx_render_to_surface;
  enum owner_kind : uint8_t { OWN_SELF, OWN_TEXTURE, OWN_DEVICE };
  gfx_surface(gfx_device* dev, uint32_t w, uint32_t h, gfx_format fmt, gfx_pool pool, bool lockable,
              uint8_t* px, int32_t pitch, owner_kind owner, void* container);
  ~gfx_surface();

  gfx_device* dev_;
  uint32_t w_, h_;
  gfx_format fmt_;
  gfx_pool pool_;
  bool lockable_;
  bool locked_ = false;
  owner_kind owner_;
  void* container_;            // the texture of a level; null otherwise
  uint8_t* px_;                // storage (owned when OWN_SELF or OWN_DEVICE)
  int32_t pitch_;
  uint32_t refs_ = 1;
};

// A texture with a chain of levels; level i is max(1, w >> i) x max(1, h >> i).
struct gfx_texture {
  uint32_t add_ref();
  uint32_t release();
  uint32_t level_count() const { return levels_; }
  uint32_t width() const { return w_; }
  uint32_t height() const { return h_; }
  gfx_format format() const { return fmt_; }
  // Adds a reference to the level's surface; the caller releases it.
  int32_t get_surface_level(uint32_t level, gfx_surface** out);
  int32_t lock_rect(uint32_t level, gfx_locked_rect* out, const gfx_rect* rc, uint32_t flags);
  int32_t unlock_rect(uint32_t level);
  // For the sampler: the level's surface without a reference (null when out of range).
  const gfx_surface* level(uint32_t i) const { return i < levels_ ? lvl_[i] : nullptr; }

  gfx_texture(const gfx_texture&) = delete;
  gfx_texture& operator=(const gfx_texture&) = delete;

 private:
  friend struct gfx_device;
  friend struct gfx_surface;
  enum { MAX_LEVELS = 13 };
  gfx_texture() = default;
  ~gfx_texture();
  gfx_device* dev_ = nullptr;
  uint32_t w_ = 0, h_ = 0, levels_ = 0;
  gfx_format fmt_ = GFX_FMT_UNKNOWN;
  gfx_pool pool_ = GFX_POOL_MANAGED;
  gfx_surface* lvl_[MAX_LEVELS] = {};
  uint8_t* store_ = nullptr;
  uint32_t refs_ = 1;
};

struct gfx_pipeline;   // the rasteriser's working state (plat_gfx_raster.cpp)

struct gfx_device {
  // The device with its back buffer (A8R8G8B8 storage presented as X8R8G8B8, lockable, cleared
  // to 0). The host's is 1266 x 902.
  static int32_t create(uint32_t back_w, uint32_t back_h, gfx_device** out);
  uint32_t add_ref();
  uint32_t release();

  // Lost state. test_cooperative_level() answers 0, GFX_E_DEVICELOST or GFX_E_DEVICENOTRESET.
  // While lost, creation, clear, stretch_rect, begin_scene, draws and present answer the lost
  // result and change nothing; reset() ends the lost state (it answers GFX_E_DEVICELOST while
  // the loss cannot be reset yet, and GFX_E_INVALIDCALL while default-pool objects other than
  // the back buffer are alive). reset() restores every render, stage and sampler state, the
  // transforms, viewport and scissor to their defaults and the render target to the back buffer.
  int32_t test_cooperative_level() const;
  int32_t reset();
  // Makes the device lost: with can_reset, test_cooperative_level() answers
  // GFX_E_DEVICENOTRESET, otherwise GFX_E_DEVICELOST until allow_reset() is called.
  void inject_lost(bool can_reset);
  void allow_reset();
  // The host's presentation: 0, or the lost result. The host then shows the back buffer.
  int32_t present();

  int32_t create_render_target(uint32_t w, uint32_t h, gfx_format fmt, bool lockable, gfx_surface** out);
  int32_t create_depth_stencil_surface(uint32_t w, uint32_t h, gfx_format fmt, gfx_surface** out);
  // Off-screen plain surfaces: A8R8G8B8, X8R8G8B8, X8B8G8R8 or R8G8B8; always lockable.
  int32_t create_offscreen_plain_surface(uint32_t w, uint32_t h, gfx_format fmt, gfx_pool pool, gfx_surface** out);
  // levels 0 makes the full chain down to 1 x 1. Formats A8R8G8B8 or X8R8G8B8; sizes up to 8192.
  int32_t create_texture(uint32_t w, uint32_t h, uint32_t levels, gfx_format fmt, gfx_pool pool, gfx_texture** out);
  // Adds a reference to the back buffer.
  int32_t get_back_buffer(gfx_surface** out);

  // Render target 0 (index must be 0; null is refused). Setting it also sets the viewport to
  // the whole target and the scissor rectangle to the whole target.
  int32_t set_render_target(uint32_t index, gfx_surface* rt);
  int32_t get_render_target(uint32_t index, gfx_surface** out);   // adds a reference
  // Depth surface (D16) or null for none; it must be at least as large as the render target.
  int32_t set_depth_stencil_surface(gfx_surface* ds);
  int32_t get_depth_stencil_surface(gfx_surface** out);           // adds a reference; GFX_E_NOTAVAILABLE when none

  // Clears the rectangles (all of the viewport when count is 0 and rects null), limited to the
  // viewport and, when the scissor test is on, to the scissor rectangle. The depth flag without
  // a depth surface set clears the colour only.
  int32_t clear(uint32_t count, const gfx_rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
  // Fills a rectangle (null: the whole surface) of a render target or off-screen surface.
  int32_t color_fill(gfx_surface* s, const gfx_rect* rc, uint32_t color);
  // Copies a rectangle between surfaces of the colour formats, converting the format. Source
  // and destination rectangles (null: the whole surface) must have the same size.
  int32_t stretch_rect(gfx_surface* src, const gfx_rect* src_rc, gfx_surface* dst, const gfx_rect* dst_rc, uint32_t filter);

  int32_t set_transform(gfx_transform t, const gfx_matrix* m);
  int32_t get_transform(gfx_transform t, gfx_matrix* m) const;
  int32_t set_render_state(gfx_render_state s, uint32_t v);
  int32_t get_render_state(gfx_render_state s, uint32_t* v) const;
  // Stage 0 only; null unbinds. The device keeps a reference while the texture is bound.
  int32_t set_texture(uint32_t stage, gfx_texture* t);
  int32_t set_texture_stage_state(uint32_t stage, gfx_tss s, uint32_t v);
  int32_t get_texture_stage_state(uint32_t stage, gfx_tss s, uint32_t* v) const;
  int32_t set_sampler_state(uint32_t sampler, gfx_samp s, uint32_t v);
  int32_t get_sampler_state(uint32_t sampler, gfx_samp s, uint32_t* v) const;
  // Position XYZ or XYZRHW (exactly one), optional DIFFUSE and TEX1; other bits are refused.
  int32_t set_fvf(uint32_t fvf);
  uint32_t fvf() const { return fvf_; }
  // The viewport must lie inside the render target, with 0 <= min_z <= max_z <= 1.
  int32_t set_viewport(const gfx_viewport* vp);
  int32_t get_viewport(gfx_viewport* vp) const;
  // Rectangle inside the render target, left <= right and top <= bottom.
  int32_t set_scissor_rect(const gfx_rect* rc);
  int32_t get_scissor_rect(gfx_rect* rc) const;

  int32_t begin_scene();
  int32_t end_scene();
  bool in_scene() const { return in_scene_; }
  // Draws prim_count primitives of vertices in user memory laid out by the vertex format with
  // the given stride (at least the format's size). Only inside a scene.
  int32_t draw_primitive_up(gfx_prim type, uint32_t prim_count, const void* vertices, uint32_t stride);

  // Objects of the default pool alive now (render targets, depth surfaces, render-to-surface
  // objects; not the back buffer), and all objects alive, for checks after releases.
  uint32_t default_pool_objects() const { return default_objs_; }
  uint32_t live_objects() const { return live_objs_; }
  uint32_t back_width() const { return back_w_; }
  uint32_t back_height() const { return back_h_; }

  gfx_device(const gfx_device&) = delete;
  gfx_device& operator=(const gfx_device&) = delete;

 private:
  friend struct gfx_surface;
  friend struct gfx_texture;
  friend struct gfx_render_to_surface;
  friend struct gfx_pipeline;
  friend int32_t gfx_create_render_to_surface(gfx_device*, uint32_t, uint32_t, gfx_format, gfx_render_to_surface**);
  gfx_device() = default;
  ~gfx_device();
  void set_defaults();
  int32_t lost_result() const;
  void delete_if_unused();
  void object_created(gfx_pool pool);
  void object_destroyed(gfx_pool pool);

  uint32_t back_w_ = 0, back_h_ = 0;
  gfx_surface* back_ = nullptr;
  gfx_surface* rt_ = nullptr;          // referenced
  gfx_surface* ds_ = nullptr;          // referenced or null
  gfx_texture* tex_ = nullptr;         // referenced or null
  uint32_t rs_[GFX_RS_COUNT] = {};
  uint32_t tss_[GFX_TSS_COUNT] = {};
  uint32_t samp_[GFX_SAMP_COUNT] = {};
  gfx_matrix xf_[3] = {};
  gfx_viewport vp_ = {};
  gfx_rect scissor_ = {};
  uint32_t fvf_ = 0;
  bool in_scene_ = false;
  int32_t lost_ = 0;                   // 0, GFX_E_DEVICELOST or GFX_E_DEVICENOTRESET
  uint32_t refs_ = 1;
  bool releasing_ = false;             // dropping its bindings after the last release
  uint32_t default_objs_ = 0;
  uint32_t live_objs_ = 0;
  gfx_pipeline* pipe_ = nullptr;       // scratch of the rasteriser, allocated once
};

// Render-to-surface: begin_scene() makes the surface the render target (with the viewport, or
// the whole surface when vp is null) and starts a scene; end_scene() ends it and restores the
// render target, depth surface and viewport that were set before. It has no depth surface of
// its own: the caller sets one after begin_scene() when it needs it.
struct gfx_render_to_surface {
  uint32_t add_ref();
  uint32_t release();
  int32_t begin_scene(gfx_surface* s, const gfx_viewport* vp);
  int32_t end_scene(uint32_t mip_filter);

  gfx_render_to_surface(const gfx_render_to_surface&) = delete;
  gfx_render_to_surface& operator=(const gfx_render_to_surface&) = delete;

 private:
  friend int32_t gfx_create_render_to_surface(gfx_device*, uint32_t, uint32_t, gfx_format, gfx_render_to_surface**);
  gfx_render_to_surface() = default;
  ~gfx_render_to_surface();
  gfx_device* dev_ = nullptr;
  uint32_t w_ = 0, h_ = 0;
  gfx_format fmt_ = GFX_FMT_UNKNOWN;
  bool active_ = false;
  gfx_surface* saved_rt_ = nullptr;
  gfx_surface* saved_ds_ = nullptr;
  gfx_viewport saved_vp_ = {};
  uint32_t refs_ = 1;
};

// A render-to-surface object for surfaces of w x h in the colour format fmt (no depth surface
// of its own). Default pool.
int32_t gfx_create_render_to_surface(gfx_device* dev, uint32_t w, uint32_t h, gfx_format fmt, gfx_render_to_surface** out);

// Loads a rectangle of pixels in memory into a rectangle of a surface, converting the format.
// src_fmt is A8R8G8B8, X8R8G8B8, X8B8G8R8, R8G8B8 or P8 (P8 needs the 256-entry palette, whose
// flags byte is the alpha). src_pitch is the bytes from one row of the source memory to the
// next; src_rc selects the rectangle of the source image and must have the size of dst_rc (null:
// the whole destination surface). The destination is any colour surface (render targets too).
int32_t gfx_load_surface_from_memory(gfx_surface* dst, const gfx_rect* dst_rc, const void* src, gfx_format src_fmt,
                                     uint32_t src_pitch, const gfx_palette_entry* palette, const gfx_rect* src_rc,
                                     uint32_t filter);
// Copies a rectangle of one surface into a rectangle of the same size of another, converting
// the format (null rectangles: the whole surface).
int32_t gfx_load_surface_from_surface(gfx_surface* dst, const gfx_rect* dst_rc, gfx_surface* src, const gfx_rect* src_rc,
                                      uint32_t filter);
// The same copy without filtering, writing only the rows whose pixels differ from what the
// destination holds; *changed tells whether any did (a frame that shows nothing new).
int32_t gfx_update_surface_from_surface(gfx_surface* dst, const gfx_rect* dst_rc, gfx_surface* src,
                                        const gfx_rect* src_rc, bool* changed);
// Writes a rectangle (null: all) of a colour surface to a Windows bitmap file: 24 bits per
// pixel, bottom row first, rows padded to 4 bytes.
int32_t gfx_save_surface_to_bmp(const char* path, gfx_surface* s, const gfx_rect* rc);

// Screen position of a model-space point through world, view, projection and the viewport, and
// back (unproject of project gives the point again).
gfx_vec3* gfx_vec3_project(gfx_vec3* out, const gfx_vec3* v, const gfx_viewport* vp, const gfx_matrix* proj,
                           const gfx_matrix* view, const gfx_matrix* world);
gfx_vec3* gfx_vec3_unproject(gfx_vec3* out, const gfx_vec3* v, const gfx_viewport* vp, const gfx_matrix* proj,
                             const gfx_matrix* view, const gfx_matrix* world);
// out = a x b (row vectors: a is applied first); out may alias a or b.
gfx_matrix* gfx_matrix_multiply(gfx_matrix* out, const gfx_matrix* a, const gfx_matrix* b);
gfx_matrix* gfx_matrix_identity(gfx_matrix* out);
// False when the matrix has no inverse.
bool gfx_matrix_inverse(gfx_matrix* out, const gfx_matrix* m);

// Names some drawing modules already use.
using plat_gfx_surface = gfx_surface;
using plat_gfx_rts = gfx_render_to_surface;
