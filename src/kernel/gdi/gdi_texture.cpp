// Texture slots of a window: identifiers, binding, parameters and images, the window's texture
// memory, the device textures made from the stored pixels, and the copies of the onscreen
// window's shared textures that other windows draw with.
#include <cmath>
#include <cstring>

#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "mem_krnl.h"
#include "plat_gfx.h"

// ---- slot helpers ----

static int32_t bytes_per_texel(int32_t format) { return format == GDI_INTENSITY ? 1 : 4; }

static bool is_pow2_size(int32_t v) { return v >= 1 && v <= GDI_TEX_MAX_SIZE && (v & (v - 1)) == 0; }

static int32_t log2_of(uint32_t v) {
  int32_t n = 0;
  while (v > 1) {
    v >>= 1;
    n++;
  }
  return n;
}

// Row stride of a level of width w.
static uint32_t row_stride(int32_t w, int32_t bpt) {
  uint32_t b = static_cast<uint32_t>(w) * static_cast<uint32_t>(bpt);
  return b < 32 ? 32 : b;
}

// Bytes of level `lvl` of a slot whose level 0 is w0 x h0 (64 bits: the sizes a caller may ask
// for run far beyond 32 bits).
static uint64_t level_bytes(int32_t w0, int32_t h0, int32_t lvl, int32_t bpt) {
  int32_t w = w0 >> lvl, h = h0 >> lvl;
  return static_cast<uint64_t>(h) * row_stride(w, bpt);
}

static uint64_t level_offset(int32_t w0, int32_t h0, int32_t lvl, int32_t bpt) {
  uint64_t off = 0;
  for (int32_t i = 0; i < lvl; i++) off += level_bytes(w0, h0, i, bpt);
  return off;
}

// Slot index of an identifier (1..199, with or without the shared bit), 0 when it names none.
static int32_t slot_index(uint32_t id) {
  uint32_t i = id & ~GDI_SHARED_TEX;
  if ((id & ~(GDI_SHARED_TEX | 0xFFFFu)) != 0 || i < 1 || i >= GDI_TEX_SLOTS) return 0;
  return static_cast<int32_t>(i);
}

// The slot of window w that its calls on identifier `id` change: an own identifier, or any
// identifier on the onscreen window (its own slots are the shared ones).
static gdi_tex_slot* owned_slot(gdi_pvg_wdw* w, uint32_t id) {
  int32_t i = slot_index(id);
  if (!i) return nullptr;
  if ((id & GDI_SHARED_TEX) && !w->onscreen) return nullptr;
  return &w->st.tex_own[i];
}

// Gray palette of intensity textures: entry i is red, green, blue and alpha i.
struct gray_palette {
  gfx_palette_entry e[256];
  gray_palette() {
    for (int i = 0; i < 256; i++) {
      uint8_t v = static_cast<uint8_t>(i);
      e[i] = gfx_palette_entry{v, v, v, v};
    }
  }
};

static const gfx_palette_entry* intensity_palette(void) {
  static const gray_palette pal;
  return pal.e;
}

// ---- device textures ----

static int32_t create_device_texture(gfx_device* dev, gdi_tex_slot* t) {
  if (t->tex) return 0;
  return dev->create_texture(static_cast<uint32_t>(t->width), static_cast<uint32_t>(t->height),
                             static_cast<uint32_t>(t->levels), GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t->tex);
}

// Loads one level of the slot's stored pixels into its device texture.
static int32_t load_level(gdi_tex_slot* t, int32_t lvl) {
  int32_t bpt = bytes_per_texel(t->format);
  int32_t w = t->width >> lvl, h = t->height >> lvl;
  gfx_surface* s = nullptr;
  int32_t r = t->tex->get_surface_level(static_cast<uint32_t>(lvl), &s);
  if (r != 0) return r;
  const uint8_t* src = t->pixels + level_offset(t->width, t->height, lvl, bpt);
  gfx_rect rc{0, 0, w, h};
  bool index8 = t->format == GDI_INTENSITY;
  r = gfx_load_surface_from_memory(s, nullptr, src, index8 ? GFX_FMT_P8 : GFX_FMT_A8R8G8B8, row_stride(w, bpt),
                                   index8 ? intensity_palette() : nullptr, &rc, GFX_FILTER_DEFAULT);
  s->release();
  return r;
}

// Creates the device texture of a slot when needed and loads level `lvl` (-1: all levels).
static int32_t upload_slot(gfx_device* dev, gdi_tex_slot* t, int32_t lvl) {
  if (!t->has_pixels || !t->pixels) return 0;
  int32_t r = create_device_texture(dev, t);
  if (r != 0) return r;
  if (lvl >= 0) return load_level(t, lvl);
  int32_t first_err = 0;
  for (int32_t i = 0; i < t->levels; i++) {
    int32_t e = load_level(t, i);
    if (e != 0 && first_err == 0) first_err = e;
  }
  return first_err;
}

int32_t gdi_state_upload_textures(gdi_state* st, gfx_device* dev) {
  if (!dev) return 0;
  int32_t first_err = 0;
  for (int32_t i = 0; i < GDI_TEX_SLOTS; i++) {
    gdi_tex_slot* tabs[2] = {&st->tex_own[i], &st->tex_shared[i]};
    for (gdi_tex_slot* t : tabs) {
      int32_t e = upload_slot(dev, t, -1);
      if (e != 0 && first_err == 0) first_err = e;
    }
  }
  return first_err;
}

void gdi_state_release_textures(gdi_state* st) {
  for (int32_t i = 0; i < GDI_TEX_SLOTS; i++) {
    gdi_tex_slot* tabs[2] = {&st->tex_own[i], &st->tex_shared[i]};
    for (gdi_tex_slot* t : tabs)
      if (t->tex) {
        t->tex->release();
        t->tex = nullptr;
      }
  }
}

gdi_tex_slot* gdi_tex_slot_for_draw(gdi_pvg_wdw* w, uint32_t id) {
  int32_t i = slot_index(id);
  if (!i) return nullptr;
  if (!(id & GDI_SHARED_TEX) || w->onscreen) return &w->st.tex_own[i];
  gdi_tex_slot* copy = &w->st.tex_shared[i];
  if (copy->in_use) return copy;
  // First use of a shared texture by this window: copy the onscreen window's slot and make
  // this window's own device texture from the shared pixels. A shared slot without pixels yet
  // is not copied, so that a later image of it still reaches this window.
  gdi_pvg_wdw* on = gdi_onscreen_wdw();
  if (!on || on == w) return nullptr;
  const gdi_tex_slot* src = &on->st.tex_own[i];
  if (!src->has_pixels || !src->pixels) return nullptr;
  *copy = *src;
  copy->tex = nullptr;
  copy->in_use = 1;
  if (gdi_dev.dev) upload_slot(gdi_dev.dev, copy, -1);
  return copy;
}

// ---- calls ----

int32_t gdi_pvg_gen_textures(int32_t count, int32_t* ids) {
  if (count > GDI_TEX_SLOTS) count = GDI_TEX_SLOTS;
  if (count <= 0 || !ids || !mem_access_ok(1, ids, static_cast<uint32_t>(count) * 4u))
    return gdi_with_state([](gdi_pvg_wdw*) {});
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    int32_t next = 1;
    for (int32_t k = 0; k < count; k++) {
      while (next < GDI_TEX_SLOTS && w->st.tex_own[next].in_use) next++;
      int32_t id = -1;
      if (next < GDI_TEX_SLOTS) {
        w->st.tex_own[next].in_use = 1;
        id = next | (w->onscreen ? static_cast<int32_t>(GDI_SHARED_TEX) : 0);
      }
      if (mem_put_user_u32(&ids[k], static_cast<uint32_t>(id)) != 0) {
        if (id != -1) w->st.tex_own[next].in_use = 0;   // the caller never learnt it
        return;
      }
    }
  });
}

int32_t gdi_pvg_bind_texture(int32_t target, uint32_t id) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (target == GDI_TEXTURE_2D) w->st.bound_tex = id;
  });
}

int32_t gdi_pvg_tex_parameteri(int32_t target, int32_t name, int32_t value) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (target != GDI_TEXTURE_2D) return;
    gdi_tex_slot* t = owned_slot(w, w->st.bound_tex);
    if (!t) {
      // A window's copy of a shared texture takes parameters once it exists.
      int32_t i = slot_index(w->st.bound_tex);
      if (!i || !(w->st.bound_tex & GDI_SHARED_TEX) || !w->st.tex_shared[i].in_use) return;
      t = &w->st.tex_shared[i];
    }
    switch (name) {
      case GDI_TEXTURE_MAG_FILTER:
        if (value == GDI_NEAREST || value == GDI_LINEAR) t->mag_filter = value;
        break;
      case GDI_TEXTURE_MIN_FILTER:
        if (value >= GDI_NEAREST && value <= GDI_ANISO_MIPMAP_LINEAR) t->min_filter = value;
        break;
      case GDI_TEXTURE_WRAP_S:
        if (value == GDI_CLAMP || value == GDI_REPEAT) t->wrap_s = value;
        break;
      case GDI_TEXTURE_WRAP_T:
        if (value == GDI_CLAMP || value == GDI_REPEAT) t->wrap_t = value;
        break;
      default:
        break;
    }
  });
}

int32_t gdi_pvg_tex_envf(int32_t target, int32_t name, float value) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (target != GDI_TEXTURE_ENV || name != GDI_TEXTURE_ENV_MODE) return;
    if (!(std::fabs(value) < 2147483520.0f)) return;   // no integer to truncate to
    w->st.tex_env_mode = static_cast<int32_t>(value);
  });
}

// Argument checks of an image; the level-0 size, level count and storage size it implies.
struct tex_image_plan {
  int32_t w0, h0, levels, bpt;
  uint64_t size;
};

static bool plan_image(const gdi_tex_image_rec* r, tex_image_plan* p) {
  if (r->target != GDI_TEXTURE_2D || r->internal_format != r->format || r->type != GDI_UNSIGNED_BYTE) return false;
  if (r->format != GDI_INTENSITY && r->format != GDI_RGBA) return false;
  if (r->level < 0 || r->level > GDI_TEX_MAX_LEVEL) return false;
  if (!is_pow2_size(r->width) || !is_pow2_size(r->height)) return false;
  p->bpt = bytes_per_texel(r->format);
  p->w0 = r->width << r->level;
  p->h0 = r->height << r->level;
  int32_t lw = log2_of(static_cast<uint32_t>(p->w0)), lh = log2_of(static_cast<uint32_t>(p->h0));
  p->levels = (lw < lh ? lw : lh) + 1;
  p->size = level_offset(p->w0, p->h0, p->levels, p->bpt);
  return true;
}

// Storage for a slot's first image from the window's texture memory (units of 8192 bytes);
// null when the pool cannot hold it.
static uint8_t* take_tex_mem(gdi_state* st, uint64_t size) {
  uint64_t units = (size + GDI_TEX_MEM_UNIT - 1) / GDI_TEX_MEM_UNIT * GDI_TEX_MEM_UNIT;
  if (!st->tex_mem || units > static_cast<uint64_t>(st->tex_mem_size) - st->tex_mem_used) return nullptr;
  uint8_t* p = st->tex_mem + st->tex_mem_used;
  st->tex_mem_used += static_cast<uint32_t>(units);
  return p;
}

// Copies the caller's rows (tightly packed) into the level's place in the storage.
static bool copy_rows(gdi_tex_slot* t, const gdi_tex_image_rec* r, int32_t bpt) {
  uint32_t row = static_cast<uint32_t>(r->width) * static_cast<uint32_t>(bpt);
  uint32_t stride = row_stride(r->width, bpt);
  uint8_t* dst = t->pixels + level_offset(t->width, t->height, r->level, bpt);
  const uint8_t* src = static_cast<const uint8_t*>(r->pixels);
  for (int32_t y = 0; y < r->height; y++)
    if (mem_copy_from_user(dst + static_cast<size_t>(y) * stride, src + static_cast<size_t>(y) * row, row) != 0)
      return false;
  return true;
}

static void tex_image(gdi_pvg_wdw* w, const gdi_tex_image_rec* r) {
  tex_image_plan p;
  if (!plan_image(r, &p)) return;
  gdi_tex_slot* t = owned_slot(w, w->st.bound_tex);
  if (!t) return;
  uint64_t src_bytes = static_cast<uint64_t>(r->width) * static_cast<uint64_t>(r->height) * p.bpt;
  if (!r->pixels || !mem_access_ok(0, r->pixels, static_cast<uint32_t>(src_bytes))) return;
  if (!t->has_pixels) {
    if (p.size > UINT32_MAX) return;
    // Zero already: the window's texture memory is allocated cleared and handed out only once.
    uint8_t* mem = take_tex_mem(&w->st, p.size);
    if (!mem) return;
    t->format = r->format;
    t->width = p.w0;
    t->height = p.h0;
    t->log2_w = log2_of(static_cast<uint32_t>(p.w0));
    t->log2_h = log2_of(static_cast<uint32_t>(p.h0));
    t->levels = p.levels;
    t->pixels = mem;
    t->size = static_cast<uint32_t>(p.size);
    t->has_pixels = 1;
  } else {
    if (p.size != t->size) return;
    // The levels of one slot share one texel format and its level-0 size.
    if (r->format != t->format || p.w0 != t->width || p.h0 != t->height) return;
    if ((r->width == 1 || r->height == 1) && r->level >= t->levels) return;
  }
  if (r->level >= t->levels) return;
  if (!copy_rows(t, r, p.bpt)) return;
  // No device (none yet, or the host took it while this call waited for the mutex): the
  // hand-over uploads the stored pixels.
  gdi_dev_guard g;
  if (gfx_device* dev = gdi_dev.dev) upload_slot(dev, t, r->level);
}

int32_t gdi_pvg_tex_image_2d(const gdi_tex_image_rec* rec) {
  gdi_tex_image_rec r;
  if (!rec || mem_copy_from_user(&r, rec, sizeof r) != 0) return gdi_with_state([](gdi_pvg_wdw*) {});
  return gdi_with_state([&](gdi_pvg_wdw* w) { tex_image(w, &r); });
}
