// Surfaces and textures of the drawing device: their creation, reference counts and locks, and
// the copies between them: surface-to-surface copies, loads from memory with format conversion
// (palette, A8R8G8B8, X8B8G8R8, ...) and saving a surface as a bitmap file.
#include <cstring>
#include <cstdio>
#include <new>
#include <vector>

#include "plat_gfx_int.h"

// ---- surfaces ----

gfx_surface::gfx_surface(gfx_device* dev, uint32_t w, uint32_t h, gfx_format fmt, gfx_pool pool, bool lockable,
                         uint8_t* px, int32_t pitch, owner_kind owner, void* container)
    : dev_(dev), w_(w), h_(h), fmt_(fmt), pool_(pool), lockable_(lockable), owner_(owner), container_(container),
      px_(px), pitch_(pitch) {}

gfx_surface::~gfx_surface() {
  // A texture's levels point into the texture's own storage, so freeing px_ for them would free
  // memory inside that block.
  if (owner_ == OWN_SELF) delete[] px_;
}

// A texture level keeps no count of its own: references to it are references to the texture, so
// holding one level keeps the whole texture and its pixels alive.
uint32_t gfx_surface::add_ref() {
  if (owner_ == OWN_TEXTURE) return static_cast<gfx_texture*>(container_)->add_ref();
  return ++refs_;
}

// What the last reference does depends on the owner. A texture level passes the call to its
// texture, a device-owned surface stays allocated and lets the device decide whether to go, and a
// self-owned one deletes itself.
uint32_t gfx_surface::release() {
  if (owner_ == OWN_TEXTURE) return static_cast<gfx_texture*>(container_)->release();
  if (refs_ == 0) return 0;
  if (--refs_ > 0) return refs_;
  gfx_device* dev = dev_;
  if (owner_ == OWN_DEVICE) {
    // The object outlives its last reference here, so a lock left open would otherwise block later
    // locks and copies.
    locked_ = false;
    if (dev) dev->delete_if_unused();
    return 0;
  }
  // The pool is copied, like dev above, because the members are gone after delete this; the device
  // needs it to count the object off the right pool.
  gfx_pool pool = pool_;
  delete this;
  if (dev) dev->object_destroyed(pool);
  return 0;
}

// A surface holds one lock at a time, and the copies below refuse locked surfaces.
// GFX_LOCK_READONLY is the one flag accepted.
int32_t gfx_surface::lock_rect(gfx_locked_rect* out, const gfx_rect* rc, uint32_t flags) {
  if (!out || !lockable_ || locked_ || (flags & ~GFX_LOCK_READONLY)) return GFX_E_INVALIDCALL;
  gfx_rect r = gfx_rect_or_all(rc, w_, h_);
  if (!gfx_rect_inside(r, w_, h_)) return GFX_E_INVALIDCALL;
  locked_ = true;
  out->pitch = pitch_;
  // With a pitch of 400 and 4 bytes a pixel, a rectangle at left 3, top 2 starts 2 * 400 + 3 * 4 =
  // 812 bytes in. The pitch handed out stays that of the whole surface.
  out->bits = px_ + size_t(r.top) * pitch_ + size_t(r.left) * gfx_bytes_per_pixel(fmt_);
  return GFX_OK;
}

int32_t gfx_surface::unlock_rect() {
  if (!locked_) return GFX_E_INVALIDCALL;
  locked_ = false;
  return GFX_OK;
}

namespace {

// Storage of w x h pixels of bpp bytes, zeroed; null when too large or out of memory.
uint8_t* alloc_pixels(uint32_t w, uint32_t h, uint32_t bpp) {
  // The product is formed in 64 bits so that large sides cannot wrap before the limit of 2^34
  // bytes is checked.
  uint64_t bytes = uint64_t(w) * h * bpp;
  if (bytes == 0 || bytes > (uint64_t(1) << 34)) return nullptr;
  return new (std::nothrow) uint8_t[size_t(bytes)]();
}

bool side_ok(uint32_t v, uint32_t max) { return v >= 1 && v <= max; }

}  // namespace

// Arguments are checked before the lost state, so a bad call gets the same answer whether or not
// the device is lost. *out is null on each failure after the first check.
int32_t gfx_device::create_render_target(uint32_t w, uint32_t h, gfx_format fmt, bool lockable, gfx_surface** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  if (!side_ok(w, GFX_MAX_SURFACE_SIDE) || !side_ok(h, GFX_MAX_SURFACE_SIDE)) return GFX_E_INVALIDCALL;
  if (fmt != GFX_FMT_X8R8G8B8 && fmt != GFX_FMT_A8R8G8B8) return GFX_E_NOTAVAILABLE;
  if (lost_) return lost_;
  uint8_t* px = alloc_pixels(w, h, 4);
  if (!px) return GFX_E_OUTOFMEMORY;
  gfx_surface* s = new (std::nothrow)
      gfx_surface(this, w, h, fmt, GFX_POOL_DEFAULT, lockable, px, int32_t(w * 4), gfx_surface::OWN_SELF, nullptr);
  if (!s) {
    // Ownership passes with OWN_SELF once the surface exists; until then the pixels must be freed
    // by hand.
    delete[] px;
    return GFX_E_OUTOFMEMORY;
  }
  // Counted once nothing can fail any more; gfx_surface::release makes the matching
  // object_destroyed call with the same pool.
  object_created(GFX_POOL_DEFAULT);
  *out = s;
  return GFX_OK;
}

int32_t gfx_device::create_depth_stencil_surface(uint32_t w, uint32_t h, gfx_format fmt, gfx_surface** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  if (!side_ok(w, GFX_MAX_SURFACE_SIDE) || !side_ok(h, GFX_MAX_SURFACE_SIDE)) return GFX_E_INVALIDCALL;
  if (fmt != GFX_FMT_D16) return GFX_E_NOTAVAILABLE;
  if (lost_) return lost_;
  uint8_t* px = alloc_pixels(w, h, 2);
  if (!px) return GFX_E_OUTOFMEMORY;
  // The surface is made not lockable, so lock_rect refuses it; a pixel takes 2 bytes.
  gfx_surface* s = new (std::nothrow)
      gfx_surface(this, w, h, fmt, GFX_POOL_DEFAULT, false, px, int32_t(w * 2), gfx_surface::OWN_SELF, nullptr);
  if (!s) {
    delete[] px;
    return GFX_E_OUTOFMEMORY;
  }
  object_created(GFX_POOL_DEFAULT);
  *out = s;
  return GFX_OK;
}

int32_t gfx_device::create_offscreen_plain_surface(uint32_t w, uint32_t h, gfx_format fmt, gfx_pool pool,
                                                   gfx_surface** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  // The cast to unsigned lets one comparison refuse negative pool values as well as too large
  // ones.
  if (!side_ok(w, GFX_MAX_SURFACE_SIDE) || !side_ok(h, GFX_MAX_SURFACE_SIDE) || uint32_t(pool) > GFX_POOL_SCRATCH)
    return GFX_E_INVALIDCALL;
  if (!gfx_is_surface_color(fmt)) return GFX_E_NOTAVAILABLE;
  // Surfaces outside the default pool can still be made while the device is lost.
  if (lost_ && pool == GFX_POOL_DEFAULT) return lost_;
  uint32_t bpp = gfx_bytes_per_pixel(fmt);
  uint8_t* px = alloc_pixels(w, h, bpp);
  if (!px) return GFX_E_OUTOFMEMORY;
  gfx_surface* s =
      new (std::nothrow) gfx_surface(this, w, h, fmt, pool, true, px, int32_t(w * bpp), gfx_surface::OWN_SELF, nullptr);
  if (!s) {
    delete[] px;
    return GFX_E_OUTOFMEMORY;
  }
  object_created(pool);
  *out = s;
  return GFX_OK;
}

// ---- textures ----

int32_t gfx_device::create_texture(uint32_t w, uint32_t h, uint32_t levels, gfx_format fmt, gfx_pool pool,
                                   gfx_texture** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  if (!side_ok(w, GFX_MAX_TEXTURE_SIDE) || !side_ok(h, GFX_MAX_TEXTURE_SIDE) || uint32_t(pool) > GFX_POOL_SCRATCH)
    return GFX_E_INVALIDCALL;
  if (fmt != GFX_FMT_A8R8G8B8 && fmt != GFX_FMT_X8R8G8B8) return GFX_E_NOTAVAILABLE;
  uint32_t chain = 1;
  // Counts the levels down to 1 x 1, halving each side and holding it at 1. For 8 x 2 the steps
  // are 4 x 1, 2 x 1 and 1 x 1, so chain is 4.
  for (uint32_t a = w, b = h; a > 1 || b > 1; a = a > 1 ? a / 2 : 1, b = b > 1 ? b / 2 : 1) ++chain;
  // Zero levels asks for the full chain.
  if (levels == 0) levels = chain;
  if (levels > chain) return GFX_E_INVALIDCALL;
  if (lost_ && pool == GFX_POOL_DEFAULT) return lost_;

  uint64_t bytes = 0;
  for (uint32_t i = 0; i < levels; ++i) {
    // A side shifted down to 0 counts as 1. A 4 x 2 texture with three levels takes 32 + 8 + 4 =
    // 44 bytes.
    uint64_t lw = w >> i ? w >> i : 1, lh = h >> i ? h >> i : 1;
    bytes += lw * lh * 4;
  }
  gfx_texture* t = new (std::nothrow) gfx_texture;
  if (!t) return GFX_E_OUTOFMEMORY;
  // All levels share this one zeroed block; the loop below hands each level its part.
  t->store_ = new (std::nothrow) uint8_t[size_t(bytes)]();
  if (!t->store_) {
    // A plain delete, not release: the texture has not been reported to the device yet, so nothing
    // may be counted off.
    delete t;
    return GFX_E_OUTOFMEMORY;
  }
  t->dev_ = this;
  t->w_ = w;
  t->h_ = h;
  t->fmt_ = fmt;
  t->pool_ = pool;
  uint64_t off = 0;
  for (uint32_t i = 0; i < levels; ++i) {
    uint32_t lw = w >> i ? w >> i : 1, lh = h >> i ? h >> i : 1;
    // The level gets a pointer into the block and the texture as its container, which is where its
    // add_ref and release calls go.
    t->lvl_[i] = new (std::nothrow) gfx_surface(this, lw, lh, fmt, pool, true, t->store_ + off, int32_t(lw * 4),
                                                gfx_surface::OWN_TEXTURE, t);
    if (!t->lvl_[i]) {
      delete t;   // frees the levels made so far and the storage
      return GFX_E_OUTOFMEMORY;
    }
    // Raised level by level, so that the destructor deletes exactly the levels that exist when a
    // later one fails.
    t->levels_ = i + 1;
    off += uint64_t(lw) * lh * 4;
  }
  // The texture counts as one object for the device; its levels are not counted.
  object_created(pool);
  *out = t;
  return GFX_OK;
}

gfx_texture::~gfx_texture() {
  // The levels are deleted directly, since their release would come back to the texture's own
  // count. They leave the pixels alone, and the shared block goes last.
  for (uint32_t i = 0; i < levels_; ++i) delete lvl_[i];
  delete[] store_;
}

uint32_t gfx_texture::add_ref() { return ++refs_; }

uint32_t gfx_texture::release() {
  if (refs_ == 0) return 0;
  if (--refs_ > 0) return refs_;
  gfx_device* dev = dev_;
  gfx_pool pool = pool_;
  delete this;
  if (dev) dev->object_destroyed(pool);
  return 0;
}

int32_t gfx_texture::get_surface_level(uint32_t level, gfx_surface** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  if (level >= levels_) return GFX_E_INVALIDCALL;
  // The reference is taken on the texture; the caller gives it back by releasing either the level
  // or the texture.
  add_ref();
  *out = lvl_[level];
  return GFX_OK;
}

int32_t gfx_texture::lock_rect(uint32_t level, gfx_locked_rect* out, const gfx_rect* rc, uint32_t flags) {
  if (level >= levels_) return GFX_E_INVALIDCALL;
  // The lock state belongs to the level, so different levels of one texture can be locked at the
  // same time.
  return lvl_[level]->lock_rect(out, rc, flags);
}

int32_t gfx_texture::unlock_rect(uint32_t level) {
  if (level >= levels_) return GFX_E_INVALIDCALL;
  return lvl_[level]->unlock_rect();
}

// ---- copies ----

namespace {

// The filter is checked but has no effect on the pixels: the loads demand rectangles of equal size
// and so never scale.
bool valid_load_filter(uint32_t f) {
  return f == GFX_FILTER_DEFAULT || f == GFX_FILTER_NONE || f == GFX_FILTER_POINT || f == GFX_FILTER_LINEAR;
}

// A surface the loads may write: a colour surface, not locked.
bool writable_color(const gfx_surface* s) {
  return s && s->data() && gfx_is_surface_color(s->format()) && !s->locked();
}

// Palette indexes into 32-bit pixels: the pixel of every index, made once for a whole copy.
struct index_table {
  bool used = false;
  uint32_t px[256];
};

bool is_index_to_argb(gfx_format df, gfx_format sf, const gfx_palette_entry* pal) {
  return sf == GFX_FMT_P8 && pal && (df == GFX_FMT_A8R8G8B8 || df == GFX_FMT_X8R8G8B8);
}

void make_index_table(index_table* t, gfx_format df, const gfx_palette_entry* pal) {
  // X8R8G8B8 pixels get a full top byte, while A8R8G8B8 takes it from the entry's flags. Red 0x12,
  // green 0x34, blue 0x56 with flags 0 gives 0xFF123456 for the first and 0x00123456 for the
  // second.
  const uint32_t alpha = df == GFX_FMT_X8R8G8B8 ? 0xFF000000u : 0u;
  for (uint32_t i = 0; i < 256; ++i) {
    const gfx_palette_entry& e = pal[i];
    t->px[i] = alpha | uint32_t(e.flags) << 24 | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
  }
  t->used = true;
}

// Converts one row of w pixels from s (format sf) into d (format df); palette indexes through
// idx when the caller made it.
void convert_row(uint8_t* d, gfx_format df, const uint8_t* s, gfx_format sf, const gfx_palette_entry* pal, uint32_t w,
                 const index_table* idx = nullptr) {
  uint32_t db = gfx_bytes_per_pixel(df), sb = gfx_bytes_per_pixel(sf);
  // A table that was not filled has used false and falls through to the branches below, which give
  // the same pixels by looking up the palette directly.
  if (idx && idx->used) {
    for (uint32_t x = 0; x < w; ++x) memcpy(d + 4 * x, &idx->px[s[x]], 4);
  } else if (sf == df) {
    // Equal formats are copied byte for byte, so the top byte of an X8R8G8B8 pixel is kept as it
    // is, not set to 0xFF.
    memcpy(d, s, size_t(w) * db);
  } else if (df == GFX_FMT_X8R8G8B8 && sf == GFX_FMT_A8R8G8B8) {
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t c;
      // Copied through memcpy because a caller's memory need not be aligned for 32-bit access.
      memcpy(&c, s + 4 * x, 4);
      c |= 0xFF000000u;
      memcpy(d + 4 * x, &c, 4);
    }
  } else if (sf == GFX_FMT_P8 && pal && (df == GFX_FMT_A8R8G8B8 || df == GFX_FMT_X8R8G8B8)) {
    // Palette indexes, as the texture fonts' intensity levels are stored: one look-up a pixel.
    const uint32_t alpha = df == GFX_FMT_X8R8G8B8 ? 0xFF000000u : 0u;
    for (uint32_t x = 0; x < w; ++x) {
      const gfx_palette_entry& e = pal[s[x]];
      const uint32_t c = alpha | uint32_t(e.flags) << 24 | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
      memcpy(d + 4 * x, &c, 4);
    }
  } else {
    // Every other pair of formats goes through the general pixel reader and writer, one pixel at a
    // time.
    for (uint32_t x = 0; x < w; ++x) gfx_write_pixel(d + size_t(x) * db, df, gfx_read_pixel(s + size_t(x) * sb, sf, pal));
  }
}

// Copies w x h pixels from src (rows src_pitch apart, format sf) to dst (rows dst_pitch apart,
// format df), converting each pixel. With `changed`, only rows whose converted pixels differ
// from what dst holds are written, and *changed tells whether there was any.
void convert_rows(uint8_t* dst, int32_t dst_pitch, gfx_format df, const uint8_t* src, size_t src_pitch, gfx_format sf,
                  const gfx_palette_entry* pal, uint32_t w, uint32_t h, bool* changed = nullptr) {
  const size_t row_bytes = size_t(w) * gfx_bytes_per_pixel(df);
  // The scratch row is needed just when rows are both converted and compared; with equal formats
  // the source row itself can be compared.
  std::vector<uint8_t> row(changed && sf != df ? row_bytes : 0);
  // A 16 x 16 copy has 256 pixels and goes without the table; 17 x 16 has 272 and gets it.
  index_table idx;
  // Worth making only when it serves more pixels than it has entries.
  if (is_index_to_argb(df, sf, pal) && uint64_t(w) * h > 256) make_index_table(&idx, df, pal);
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* d = dst + size_t(y) * dst_pitch;
    const uint8_t* s = src + size_t(y) * src_pitch;
    if (!changed) {
      convert_row(d, df, s, sf, pal, w, &idx);
      continue;
    }
    const uint8_t* want = s;
    if (sf != df) {
      convert_row(row.data(), df, s, sf, pal, w, &idx);
      want = row.data();
    }
    // *changed is set but not cleared here, so the caller must start it at false.
    if (memcmp(d, want, row_bytes) != 0) {
      memcpy(d, want, row_bytes);
      *changed = true;
    }
  }
}

// True when the load must answer the device's lost result: default-pool surfaces live on the
// device and cannot be written while it is lost.
int32_t lost_for(const gfx_surface* s) {
  return s->pool() == GFX_POOL_DEFAULT && s->device() ? s->device()->test_cooperative_level() : GFX_OK;
}

}  // namespace


// In spite of its name this does not scale: both rectangles must have the same size. The two
// surfaces must differ and belong to this device, and neither may be locked.
int32_t gfx_device::stretch_rect(gfx_surface* src, const gfx_rect* src_rc, gfx_surface* dst, const gfx_rect* dst_rc,
                                 uint32_t filter) {
  if (!src || !dst || src == dst || src->dev_ != this || dst->dev_ != this) return GFX_E_INVALIDCALL;
  if (!gfx_is_surface_color(src->fmt_) || !writable_color(dst) || src->locked_) return GFX_E_INVALIDCALL;
  if (filter > GFX_TEXF_LINEAR) return GFX_E_INVALIDCALL;
  gfx_rect sr = gfx_rect_or_all(src_rc, src->w_, src->h_), dr = gfx_rect_or_all(dst_rc, dst->w_, dst->h_);
  if (!gfx_rect_inside(sr, src->w_, src->h_) || !gfx_rect_inside(dr, dst->w_, dst->h_)) return GFX_E_INVALIDCALL;
  if (sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top) return GFX_E_INVALIDCALL;
  if (lost_) return lost_;
  uint32_t sb = gfx_bytes_per_pixel(src->fmt_), db = gfx_bytes_per_pixel(dst->fmt_);
  convert_rows(dst->px_ + size_t(dr.top) * dst->pitch_ + size_t(dr.left) * db, dst->pitch_, dst->fmt_,
               src->px_ + size_t(sr.top) * src->pitch_ + size_t(sr.left) * sb, size_t(src->pitch_), src->fmt_, nullptr,
               uint32_t(sr.right - sr.left), uint32_t(sr.bottom - sr.top));
  return GFX_OK;
}

namespace {

// The common path of the loads. It checks everything before the first write, so a refused load
// leaves the destination untouched.
int32_t load_from_memory(gfx_surface* dst, const gfx_rect* dst_rc, const void* src, gfx_format src_fmt,
                         uint32_t src_pitch, const gfx_palette_entry* palette, const gfx_rect* src_rc, uint32_t filter,
                         bool* changed) {
  // src_rc may not be null, unlike dst_rc: plain memory has no size from which a whole rectangle
  // could be taken.
  if (!writable_color(dst) || !src || !src_rc || !valid_load_filter(filter)) return GFX_E_INVALIDCALL;
  if (!gfx_is_surface_color(src_fmt) && src_fmt != GFX_FMT_P8) return GFX_E_INVALIDCALL;
  if (src_fmt == GFX_FMT_P8 && !palette) return GFX_E_INVALIDCALL;
  gfx_rect dr = gfx_rect_or_all(dst_rc, dst->width(), dst->height());
  const gfx_rect& sr = *src_rc;
  if (!gfx_rect_inside(dr, dst->width(), dst->height())) return GFX_E_INVALIDCALL;
  // Only the order and lower bounds can be checked here. The caller must make sure that the memory
  // holds sr.bottom rows.
  if (sr.left < 0 || sr.top < 0 || sr.right < sr.left || sr.bottom < sr.top) return GFX_E_INVALIDCALL;
  if (sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top) return GFX_E_INVALIDCALL;
  uint32_t sb = gfx_bytes_per_pixel(src_fmt), db = gfx_bytes_per_pixel(dst->format());
  // A row must reach the rectangle's right edge: with right = 10 and 4 bytes a pixel, the pitch
  // must be at least 40.
  if (uint64_t(src_pitch) < uint64_t(sr.right) * sb) return GFX_E_INVALIDCALL;
  if (int32_t r = lost_for(dst)) return r;
  // An empty rectangle succeeds without touching a pixel, though a lost device is still reported
  // first.
  if (sr.right == sr.left || sr.bottom == sr.top) return GFX_OK;
  const uint8_t* s = static_cast<const uint8_t*>(src) + size_t(sr.top) * src_pitch + size_t(sr.left) * sb;
  convert_rows(dst->data() + size_t(dr.top) * dst->pitch() + size_t(dr.left) * db, dst->pitch(), dst->format(), s,
               src_pitch, src_fmt, palette, uint32_t(sr.right - sr.left), uint32_t(sr.bottom - sr.top), changed);
  return GFX_OK;
}

// Checks the source surface, then treats its pixels as memory with a known format and pitch. The
// destination's checks are left to load_from_memory, except in the same-surface case.
int32_t load_from_surface(gfx_surface* dst, const gfx_rect* dst_rc, gfx_surface* src, const gfx_rect* src_rc,
                          uint32_t filter, bool* changed) {
  if (!writable_color(dst) || !src || !src->data() || !gfx_is_surface_color(src->format()) || src->locked() ||
      !valid_load_filter(filter))
    return GFX_E_INVALIDCALL;
  gfx_rect sr = gfx_rect_or_all(src_rc, src->width(), src->height());
  if (!gfx_rect_inside(sr, src->width(), src->height())) return GFX_E_INVALIDCALL;
  if (dst == src) {
    // Same surface: only a copy of a rectangle onto itself is harmless.
    gfx_rect dr = gfx_rect_or_all(dst_rc, dst->width(), dst->height());
    if (memcmp(&dr, &sr, sizeof dr) != 0) return GFX_E_INVALIDCALL;
    // Nothing needs copying, so *changed stays as the caller set it.
    return lost_for(dst);
  }
  // The source's device state is asked here because load_from_memory sees only the destination
  // surface.
  if (int32_t r = lost_for(src)) return r;
  return load_from_memory(dst, dst_rc, src->data(), src->format(), uint32_t(src->pitch()), nullptr, &sr, filter,
                          changed);
}

}  // namespace

int32_t gfx_load_surface_from_memory(gfx_surface* dst, const gfx_rect* dst_rc, const void* src, gfx_format src_fmt,
                                     uint32_t src_pitch, const gfx_palette_entry* palette, const gfx_rect* src_rc,
                                     uint32_t filter) {
  return load_from_memory(dst, dst_rc, src, src_fmt, src_pitch, palette, src_rc, filter, nullptr);
}

int32_t gfx_load_surface_from_surface(gfx_surface* dst, const gfx_rect* dst_rc, gfx_surface* src, const gfx_rect* src_rc,
                                      uint32_t filter) {
  return load_from_surface(dst, dst_rc, src, src_rc, filter, nullptr);
}

// Like the plain surface load, but writes just the rows that differ and reports whether there were
// any.
int32_t gfx_update_surface_from_surface(gfx_surface* dst, const gfx_rect* dst_rc, gfx_surface* src,
                                        const gfx_rect* src_rc, bool* changed) {
  bool any = false;
  int32_t r = load_from_surface(dst, dst_rc, src, src_rc, GFX_FILTER_NONE, &any);
  // Set on failure too, and then false, since a refused load writes nothing.
  if (changed) *changed = any;
  return r;
}

// ---- bitmap files ----

namespace {

// Stores the low byte first, whatever the host's byte order, as bitmap files need.
void put_u16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// Writes a 24-bit uncompressed bitmap, converting one row at a time so that memory use does not
// grow with the height. Unlike the loads, it refuses an empty rectangle.
int32_t gfx_save_surface_to_bmp(const char* path, gfx_surface* s, const gfx_rect* rc) {
  if (!path || !*path || !s || !s->data() || !gfx_is_surface_color(s->format())) return GFX_E_INVALIDCALL;
  gfx_rect r = gfx_rect_or_all(rc, s->width(), s->height());
  if (!gfx_rect_inside(r, s->width(), s->height()) || r.right == r.left || r.bottom == r.top) return GFX_E_INVALIDCALL;
  uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top);
  // Bitmap rows are padded to a multiple of 4 bytes: w = 5 needs 15 bytes and takes 16.
  uint32_t row_bytes = (w * 3 + 3) & ~3u;
  uint64_t image = uint64_t(row_bytes) * h;
  // The file size has to fit the header's 32-bit field.
  if (image + 54 > 0xFFFFFFFFull) return GFX_E_INVALIDCALL;

  uint8_t hdr[54] = {};
  hdr[0] = 'B';
  hdr[1] = 'M';
  put_u32(hdr + 2, uint32_t(image + 54));
  put_u32(hdr + 10, 54);
  put_u32(hdr + 14, 40);
  put_u32(hdr + 18, w);
  // A positive height means that the rows are stored bottom-up, which the write loop below
  // follows.
  put_u32(hdr + 22, h);
  put_u16(hdr + 26, 1);
  put_u16(hdr + 28, 24);
  put_u32(hdr + 34, uint32_t(image));
  // Zeroed because the conversion fills w * 3 bytes; the padding after them is written out as
  // zeros.
  uint8_t* row = new (std::nothrow) uint8_t[row_bytes]();
  if (!row) return GFX_E_OUTOFMEMORY;
  FILE* f = fopen(path, "wb");
  if (!f) {
    delete[] row;
    return GFX_E_FILE;
  }
  bool ok = fwrite(hdr, 1, sizeof hdr, f) == sizeof hdr;
  uint32_t bpp = gfx_bytes_per_pixel(s->format());
  // Runs from the last row to the first, for h = 3 as y = 2, 1, 0, and stops at the first failed
  // write.
  for (uint32_t y = h; ok && y-- > 0;) {
    const uint8_t* src = s->data() + size_t(r.top + y) * s->pitch() + size_t(r.left) * bpp;
    // With a single row the pitches are not used, so zero will do.
    convert_rows(row, 0, GFX_FMT_R8G8B8, src, 0, s->format(), nullptr, w, 1);
    ok = fwrite(row, 1, row_bytes, f) == row_bytes;
  }
  delete[] row;
  // Buffered data may reach the disk only now, so a failed close counts as a failed write.
  if (fclose(f) != 0) ok = false;
  if (!ok) {
    // A partly written file is not left behind.
    remove(path);
    return GFX_E_FILE;
  }
  return GFX_OK;
}
