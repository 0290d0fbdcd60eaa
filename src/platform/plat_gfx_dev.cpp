// The drawing device object: creation, reference counts, the lost state and reset, the render,
// stage and sampler states, transforms, viewport and scissor, render target and depth surface
// bindings, scenes and clears.
#include <cmath>
#include <new>

#include "plat_gfx_int.h"

namespace {

// The validators in this group gate the state setters: a value that fails here makes the setter
// return GFX_E_INVALIDCALL with the stored state untouched, so the state arrays hold only values
// that passed a check or came from set_defaults.
bool valid_cmp(uint32_t v) { return v >= GFX_CMP_NEVER && v <= GFX_CMP_ALWAYS; }
bool valid_blend(uint32_t v) { return v >= GFX_BLEND_ZERO && v <= GFX_BLEND_SRCALPHASAT; }
bool valid_bool(uint32_t v) { return v <= 1; }

bool valid_render_state(gfx_render_state s, uint32_t v) {
  switch (s) {
    case GFX_RS_ZENABLE:
    case GFX_RS_ZWRITEENABLE:
    case GFX_RS_ALPHATESTENABLE:
    case GFX_RS_ALPHABLENDENABLE:
    case GFX_RS_SCISSORTESTENABLE:
    case GFX_RS_LIGHTING: return valid_bool(v);
    case GFX_RS_ZFUNC:
    case GFX_RS_ALPHAFUNC: return valid_cmp(v);
    case GFX_RS_ALPHAREF: return v <= 255;
    case GFX_RS_SRCBLEND:
    case GFX_RS_DESTBLEND: return valid_blend(v);
    case GFX_RS_CULLMODE: return v >= GFX_CULL_NONE && v <= GFX_CULL_CCW;
    // The point size travels as the raw bits of a float, so 1.0f arrives as 0x3F800000. The finite
    // test turns away NaN and infinity before the range is looked at.
    case GFX_RS_POINTSIZE: {
      float f = gfx_bits_float(v);
      return std::isfinite(f) && f >= 0.0f && f <= 256.0f;
    }
    default: return false;
  }
}

bool valid_stage_state(gfx_tss s, uint32_t v) {
  switch (s) {
    case GFX_TSS_COLOROP:
    case GFX_TSS_ALPHAOP: return v >= GFX_TOP_DISABLE && v <= GFX_TOP_MODULATE;
    case GFX_TSS_COLORARG1:
    case GFX_TSS_COLORARG2:
    case GFX_TSS_ALPHAARG1:
    case GFX_TSS_ALPHAARG2: return v <= GFX_TA_TEXTURE;
    default: return false;
  }
}

bool valid_sampler_state(gfx_samp s, uint32_t v) {
  switch (s) {
    case GFX_SAMP_MAGFILTER:
    case GFX_SAMP_MINFILTER: return v >= GFX_TEXF_POINT && v <= GFX_TEXF_ANISOTROPIC;
    // The mip filter has no lower bound because GFX_TEXF_NONE, the default, is legal here. The
    // anisotropic filter that the other two accept is refused.
    case GFX_SAMP_MIPFILTER: return v <= GFX_TEXF_LINEAR;
    case GFX_SAMP_ADDRESSU:
    case GFX_SAMP_ADDRESSV: return v == GFX_TADDRESS_WRAP || v == GFX_TADDRESS_CLAMP;
    default: return false;
  }
}

// Accepts a vertex format only if it has no unknown bits and exactly one position type. With both
// position bits set, pos equals neither constant and the format fails, and so does a format with
// no position, including 0.
bool valid_fvf(uint32_t fvf) {
  const uint32_t known = GFX_FVF_XYZ | GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
  if (fvf & ~known) return false;
  uint32_t pos = fvf & (GFX_FVF_XYZ | GFX_FVF_XYZRHW);
  return pos == GFX_FVF_XYZ || pos == GFX_FVF_XYZRHW;
}

}  // namespace

// Builds the device in an order that matters: the pixels and pipeline first, then the back buffer
// surface that wraps the pixels, then the defaults, which bind that surface as render target. *out
// stays null unless everything succeeded.
int32_t gfx_device::create(uint32_t back_w, uint32_t back_h, gfx_device** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  if (back_w == 0 || back_h == 0 || back_w > GFX_MAX_SURFACE_SIDE || back_h > GFX_MAX_SURFACE_SIDE)
    return GFX_E_INVALIDCALL;
  gfx_device* d = new (std::nothrow) gfx_device;
  if (!d) return GFX_E_OUTOFMEMORY;
  // Widening before the multiplication keeps the product in size_t. Four bytes per pixel make a
  // 640 by 480 buffer 1228800 bytes, and the trailing parentheses on the allocation zero them.
  size_t bytes = size_t(back_w) * back_h * 4;
  uint8_t* px = new (std::nothrow) uint8_t[bytes]();
  d->pipe_ = gfx_pipeline_create();
  if (!px || !d->pipe_) {
    delete[] px;
    gfx_pipeline_destroy(d->pipe_);
    delete d;
    return GFX_E_OUTOFMEMORY;
  }
  d->back_w_ = back_w;
  d->back_h_ = back_h;
  d->back_ = new (std::nothrow) gfx_surface(d, back_w, back_h, GFX_FMT_X8R8G8B8, GFX_POOL_DEFAULT, true, px,
                                            int32_t(back_w * 4), gfx_surface::OWN_DEVICE, nullptr);
  if (!d->back_) {
    delete[] px;
    gfx_pipeline_destroy(d->pipe_);
    delete d;
    return GFX_E_OUTOFMEMORY;
  }
  // This must come before set_defaults, whose binding takes the first counted reference; clearing
  // the count afterwards would lose it.
  d->back_->refs_ = 0;   // only references handed out or bindings count
  d->set_defaults();
  *out = d;
  return GFX_OK;
}

// The device owns the back buffer's pixels and frees them itself. The surface's pixel and device
// pointers are cleared before the delete, so its destructor finds neither.
gfx_device::~gfx_device() {
  if (back_) {
    delete[] back_->px_;
    back_->px_ = nullptr;
    back_->dev_ = nullptr;
    delete back_;
  }
  gfx_pipeline_destroy(pipe_);
}

uint32_t gfx_device::add_ref() { return ++refs_; }

uint32_t gfx_device::release() {
  // An extra release on a device that is already at zero returns here instead of wrapping the
  // unsigned count.
  if (refs_ == 0) return 0;
  if (--refs_ > 0) return refs_;
  // The last outside reference: drop the bindings. The device itself stays until its last
  // object is released, so objects never point at freed memory.
  releasing_ = true;
  // Each binding is cleared before its release, so the device never holds a pointer to an object
  // that may just have been destroyed. Such a destruction can re-enter through object_destroyed,
  // and releasing_ stops that call from deleting the device halfway through this sequence.
  if (tex_) { gfx_texture* t = tex_; tex_ = nullptr; t->release(); }
  if (ds_) { gfx_surface* s = ds_; ds_ = nullptr; s->release(); }
  if (rt_) { gfx_surface* s = rt_; rt_ = nullptr; s->release(); }
  releasing_ = false;
  // This may delete the device, so no member can be read afterwards; that is why the return value
  // is a constant.
  delete_if_unused();
  return 0;
}

// Deletes the device only when there are no outside references, no live objects and no references
// to the back buffer, which has its own test. Callers must treat the device as gone once this
// returns.
void gfx_device::delete_if_unused() {
  if (!releasing_ && refs_ == 0 && live_objs_ == 0 && (!back_ || back_->refs_ == 0)) delete this;
}

// default_objs_ counts the subset of live_objs_ in the default pool. The first decides whether
// reset may succeed, the second whether the device can be deleted, so creation and destruction
// must report the same pool.
void gfx_device::object_created(gfx_pool pool) {
  ++live_objs_;
  if (pool == GFX_POOL_DEFAULT) ++default_objs_;
}

void gfx_device::object_destroyed(gfx_pool pool) {
  --live_objs_;
  if (pool == GFX_POOL_DEFAULT) --default_objs_;
  delete_if_unused();
}

// Used both by create and by reset, so it has to cope with a fresh device as well as one with
// bindings in place. It also ends any open scene, and it leaves no depth surface bound.
void gfx_device::set_defaults() {
  for (uint32_t& v : rs_) v = 0;
  rs_[GFX_RS_ZENABLE] = 0;
  rs_[GFX_RS_ZWRITEENABLE] = 1;
  rs_[GFX_RS_ZFUNC] = GFX_CMP_LESSEQUAL;
  rs_[GFX_RS_ALPHATESTENABLE] = 0;
  rs_[GFX_RS_ALPHAREF] = 0;
  rs_[GFX_RS_ALPHAFUNC] = GFX_CMP_ALWAYS;
  rs_[GFX_RS_ALPHABLENDENABLE] = 0;
  rs_[GFX_RS_SRCBLEND] = GFX_BLEND_ONE;
  rs_[GFX_RS_DESTBLEND] = GFX_BLEND_ZERO;
  rs_[GFX_RS_CULLMODE] = GFX_CULL_CCW;
  rs_[GFX_RS_SCISSORTESTENABLE] = 0;
  rs_[GFX_RS_LIGHTING] = 1;
  rs_[GFX_RS_POINTSIZE] = gfx_float_bits(1.0f);
  tss_[GFX_TSS_COLOROP] = GFX_TOP_MODULATE;
  tss_[GFX_TSS_COLORARG1] = GFX_TA_TEXTURE;
  tss_[GFX_TSS_COLORARG2] = GFX_TA_CURRENT;
  tss_[GFX_TSS_ALPHAOP] = GFX_TOP_SELECTARG1;
  tss_[GFX_TSS_ALPHAARG1] = GFX_TA_TEXTURE;
  tss_[GFX_TSS_ALPHAARG2] = GFX_TA_CURRENT;
  samp_[GFX_SAMP_MAGFILTER] = GFX_TEXF_POINT;
  samp_[GFX_SAMP_MINFILTER] = GFX_TEXF_POINT;
  samp_[GFX_SAMP_MIPFILTER] = GFX_TEXF_NONE;
  samp_[GFX_SAMP_ADDRESSU] = GFX_TADDRESS_WRAP;
  samp_[GFX_SAMP_ADDRESSV] = GFX_TADDRESS_WRAP;
  for (gfx_matrix& m : xf_) gfx_matrix_identity(&m);
  fvf_ = 0;
  in_scene_ = false;
  if (tex_) { gfx_texture* t = tex_; tex_ = nullptr; t->release(); }
  if (ds_) { gfx_surface* s = ds_; ds_ = nullptr; s->release(); }
  // The back buffer's reference is taken only when the binding changes; if it is already the
  // target, its count must not grow with every reset.
  if (rt_ != back_) {
    back_->add_ref();
    if (rt_) rt_->release();
    rt_ = back_;
  }
  // Viewport and scissor can be taken from the back buffer size because the back buffer is the
  // render target by this point.
  vp_ = gfx_viewport{0, 0, back_w_, back_h_, 0.0f, 1.0f};
  scissor_ = gfx_rect{0, 0, int32_t(back_w_), int32_t(back_h_)};
}

// ---- lost state ----

int32_t gfx_device::lost_result() const { return lost_; }

int32_t gfx_device::test_cooperative_level() const { return lost_; }

// GFX_E_DEVICELOST makes reset fail until allow_reset is called, while GFX_E_DEVICENOTRESET lets
// reset go ahead at once.
void gfx_device::inject_lost(bool can_reset) { lost_ = can_reset ? GFX_E_DEVICENOTRESET : GFX_E_DEVICELOST; }

void gfx_device::allow_reset() {
  if (lost_ == GFX_E_DEVICELOST) lost_ = GFX_E_DEVICENOTRESET;
}

// Also works on a device that is not lost. When default pool objects remain, the call fails and
// lost_ keeps its value, but the states and bindings have already gone back to their defaults; the
// caller releases those objects and calls again.
int32_t gfx_device::reset() {
  if (lost_ == GFX_E_DEVICELOST) return GFX_E_DEVICELOST;
  // The device's own bindings go first; what is left of the default pool is the caller's.
  set_defaults();
  if (default_objs_ != 0) return GFX_E_INVALIDCALL;
  lost_ = GFX_OK;
  return GFX_OK;
}

int32_t gfx_device::present() { return lost_; }

// ---- creation ----

int32_t gfx_device::get_back_buffer(gfx_surface** out) {
  if (!out) return GFX_E_INVALIDCALL;
  // The caller receives a counted reference and has to release it. Until then it keeps the device
  // alive too, through the test in delete_if_unused.
  back_->add_ref();
  *out = back_;
  return GFX_OK;
}

// ---- bindings ----

int32_t gfx_device::set_render_target(uint32_t index, gfx_surface* rt) {
  // A null target is refused, so a bound target can be replaced but not removed through this call.
  // GFX_FMT_R8G8B8 is ruled out since clear fills rows in whole 32-bit pixels.
  if (index != 0 || !rt || rt->dev_ != this || !gfx_is_surface_color(rt->fmt_) || rt->fmt_ == GFX_FMT_R8G8B8 ||
      rt->owner_ == gfx_surface::OWN_TEXTURE || (rt->pool_ != GFX_POOL_DEFAULT))
    return GFX_E_INVALIDCALL;
  // The new reference is taken before the old one is dropped. If the same surface is set again and
  // the binding holds its last reference, the reverse order would destroy it before it is stored.
  rt->add_ref();
  if (rt_) rt_->release();
  rt_ = rt;
  // Every successful call resets viewport and scissor to the full target, even for the same
  // surface, so callers set their own after the target.
  vp_ = gfx_viewport{0, 0, rt->w_, rt->h_, 0.0f, 1.0f};
  scissor_ = gfx_rect{0, 0, int32_t(rt->w_), int32_t(rt->h_)};
  return GFX_OK;
}

int32_t gfx_device::get_render_target(uint32_t index, gfx_surface** out) {
  if (index != 0 || !out || !rt_) return GFX_E_INVALIDCALL;
  rt_->add_ref();
  *out = rt_;
  return GFX_OK;
}

int32_t gfx_device::set_depth_stencil_surface(gfx_surface* ds) {
  // Null unbinds the depth surface. Its size is not compared with the render target; clear clips
  // to the depth surface instead.
  if (ds && (ds->dev_ != this || ds->fmt_ != GFX_FMT_D16)) return GFX_E_INVALIDCALL;
  if (ds) ds->add_ref();
  if (ds_) ds_->release();
  ds_ = ds;
  return GFX_OK;
}

int32_t gfx_device::get_depth_stencil_surface(gfx_surface** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  // Having no depth surface is an ordinary state with its own result code, and *out is already
  // null then.
  if (!ds_) return GFX_E_NOTAVAILABLE;
  ds_->add_ref();
  *out = ds_;
  return GFX_OK;
}

// ---- states ----

int32_t gfx_device::set_transform(gfx_transform t, const gfx_matrix* m) {
  // GFX_TS_WORLD is the highest index accepted. The unsigned cast turns a negative value into a
  // large one, so one comparison protects the array access.
  if (!m || uint32_t(t) > GFX_TS_WORLD) return GFX_E_INVALIDCALL;
  xf_[t] = *m;
  return GFX_OK;
}

int32_t gfx_device::get_transform(gfx_transform t, gfx_matrix* m) const {
  if (!m || uint32_t(t) > GFX_TS_WORLD) return GFX_E_INVALIDCALL;
  *m = xf_[t];
  return GFX_OK;
}

int32_t gfx_device::set_render_state(gfx_render_state s, uint32_t v) {
  if (uint32_t(s) >= GFX_RS_COUNT || !valid_render_state(s, v)) return GFX_E_INVALIDCALL;
  rs_[s] = v;
  return GFX_OK;
}

int32_t gfx_device::get_render_state(gfx_render_state s, uint32_t* v) const {
  if (!v || uint32_t(s) >= GFX_RS_COUNT) return GFX_E_INVALIDCALL;
  *v = rs_[s];
  return GFX_OK;
}

int32_t gfx_device::set_texture(uint32_t stage, gfx_texture* t) {
  if (stage != 0 || (t && t->dev_ != this)) return GFX_E_INVALIDCALL;
  // Same order as for the render target: add first, release second, so that rebinding the current
  // texture cannot free it.
  if (t) t->add_ref();
  if (tex_) tex_->release();
  tex_ = t;
  return GFX_OK;
}

int32_t gfx_device::set_texture_stage_state(uint32_t stage, gfx_tss s, uint32_t v) {
  if (stage != 0 || uint32_t(s) >= GFX_TSS_COUNT || !valid_stage_state(s, v)) return GFX_E_INVALIDCALL;
  tss_[s] = v;
  return GFX_OK;
}

int32_t gfx_device::get_texture_stage_state(uint32_t stage, gfx_tss s, uint32_t* v) const {
  if (stage != 0 || !v || uint32_t(s) >= GFX_TSS_COUNT) return GFX_E_INVALIDCALL;
  *v = tss_[s];
  return GFX_OK;
}

int32_t gfx_device::set_sampler_state(uint32_t sampler, gfx_samp s, uint32_t v) {
  if (sampler != 0 || uint32_t(s) >= GFX_SAMP_COUNT || !valid_sampler_state(s, v)) return GFX_E_INVALIDCALL;
  samp_[s] = v;
  return GFX_OK;
}

int32_t gfx_device::get_sampler_state(uint32_t sampler, gfx_samp s, uint32_t* v) const {
  if (sampler != 0 || !v || uint32_t(s) >= GFX_SAMP_COUNT) return GFX_E_INVALIDCALL;
  *v = samp_[s];
  return GFX_OK;
}

int32_t gfx_device::set_fvf(uint32_t fvf) {
  if (!valid_fvf(fvf)) return GFX_E_INVALIDCALL;
  fvf_ = fvf;
  return GFX_OK;
}

int32_t gfx_device::set_viewport(const gfx_viewport* vp) {
  if (!vp || !rt_) return GFX_E_INVALIDCALL;
  // The sums are made in 64 bits so they cannot wrap. With x at 4294967295 and width 2, a 32-bit
  // sum would be 1 and pass the bounds test.
  uint64_t right = uint64_t(vp->x) + vp->width, bottom = uint64_t(vp->y) + vp->height;
  if (vp->width == 0 || vp->height == 0 || right > rt_->w_ || bottom > rt_->h_) return GFX_E_INVALIDCALL;
  // Written as a negated condition so that a NaN depth, which fails every comparison, is rejected.
  if (!(vp->min_z >= 0.0f && vp->min_z <= vp->max_z && vp->max_z <= 1.0f)) return GFX_E_INVALIDCALL;
  vp_ = *vp;
  return GFX_OK;
}

int32_t gfx_device::get_viewport(gfx_viewport* vp) const {
  if (!vp) return GFX_E_INVALIDCALL;
  *vp = vp_;
  return GFX_OK;
}

int32_t gfx_device::set_scissor_rect(const gfx_rect* rc) {
  // The rectangle is checked against the current render target, not the viewport, so a scissor
  // reaching outside the viewport is accepted.
  if (!rc || !rt_ || !gfx_rect_inside(*rc, rt_->w_, rt_->h_)) return GFX_E_INVALIDCALL;
  scissor_ = *rc;
  return GFX_OK;
}

int32_t gfx_device::get_scissor_rect(gfx_rect* rc) const {
  if (!rc) return GFX_E_INVALIDCALL;
  *rc = scissor_;
  return GFX_OK;
}

// ---- scenes and clears ----

int32_t gfx_device::begin_scene() {
  if (lost_) return lost_;
  if (in_scene_) return GFX_E_INVALIDCALL;
  in_scene_ = true;
  return GFX_OK;
}

int32_t gfx_device::end_scene() {
  // The lost state is not tested, so a scene opened before the device was lost can still be
  // closed.
  if (!in_scene_) return GFX_E_INVALIDCALL;
  in_scene_ = false;
  return GFX_OK;
}

int32_t gfx_device::clear(uint32_t count, const gfx_rect* rects, uint32_t flags, uint32_t color, float z,
                          uint32_t stencil) {
  (void)stencil;   // depth surfaces have no stencil bits
  // A count and a rectangle array must come together or not at all; zero with null means the whole
  // allowed area.
  if ((count != 0) != (rects != nullptr)) return GFX_E_INVALIDCALL;
  if (flags & ~(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER)) return GFX_E_INVALIDCALL;
  if (!(z >= 0.0f && z <= 1.0f)) return GFX_E_INVALIDCALL;
  if (lost_) return lost_;
  if (!rt_) return GFX_E_INVALIDCALL;

  // The area that may be cleared is the viewport cut to the target and, if enabled, to the
  // scissor. A viewport from x 100 to 300 with a scissor from 0 to 150 leaves 100 to 150.
  gfx_rect limit{int32_t(vp_.x), int32_t(vp_.y), int32_t(vp_.x + vp_.width), int32_t(vp_.y + vp_.height)};
  limit = gfx_rect_intersect(limit, gfx_rect{0, 0, int32_t(rt_->w_), int32_t(rt_->h_)});
  if (rs_[GFX_RS_SCISSORTESTENABLE]) limit = gfx_rect_intersect(limit, scissor_);
  // Without a depth surface there is no depth to clear; the colour is still cleared.
  if (!ds_) flags &= ~uint32_t(GFX_CLEAR_ZBUFFER);
  // Maps 0 to 1 onto the full 16-bit range with halves rounded away from zero: 0.5 gives 32767.5
  // and is stored as 32768, and 1.0 gives 65535.
  uint16_t depth = uint16_t(std::lround(double(z) * 65535.0));
  uint32_t n = count ? count : 1;
  for (uint32_t i = 0; i < n; ++i) {
    // The caller's rectangles are in target coordinates, not relative to the viewport, and are
    // clipped rather than refused.
    gfx_rect r = count ? gfx_rect_intersect(rects[i], limit) : limit;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      if (flags & GFX_CLEAR_TARGET) {
        uint32_t* row = reinterpret_cast<uint32_t*>(rt_->px_ + size_t(y) * rt_->pitch_);
        gfx_fill32(row + r.left, size_t(r.right - r.left), color);
      }
      // The depth surface may be smaller than the target, so rows below it are skipped and the
      // right edge is pulled in. With a depth width of 512, a span from 400 to 640 is filled from
      // 400 to 512, and one starting at 600 is not filled at all.
      if ((flags & GFX_CLEAR_ZBUFFER) && uint32_t(y) < ds_->h_) {
        uint16_t* row = reinterpret_cast<uint16_t*>(ds_->px_ + size_t(y) * ds_->pitch_);
        int32_t right = r.right < int32_t(ds_->w_) ? r.right : int32_t(ds_->w_);
        if (r.left < right) gfx_fill16(row + r.left, size_t(right - r.left), depth);
      }
    }
  }
  return GFX_OK;
}

int32_t gfx_device::color_fill(gfx_surface* s, const gfx_rect* rc, uint32_t color) {
  if (!s || s->dev_ != this || !gfx_is_surface_color(s->fmt_) || s->owner_ == gfx_surface::OWN_TEXTURE)
    return GFX_E_INVALIDCALL;
  gfx_rect r = gfx_rect_or_all(rc, s->w_, s->h_);
  // Unlike clear, a rectangle that does not fit the surface is an error here, not clipped.
  // Viewport and scissor play no part.
  if (!gfx_rect_inside(r, s->w_, s->h_)) return GFX_E_INVALIDCALL;
  if (lost_) return lost_;
  uint32_t bpp = gfx_bytes_per_pixel(s->fmt_);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = s->px_ + size_t(y) * s->pitch_;
    // Four-byte formats take the colour value as it is and can be filled by row. GFX_FMT_X8B8G8R8
    // is also four bytes but orders its channels differently, so it goes through the per-pixel
    // writer with the other sizes.
    if (bpp == 4 && s->fmt_ != GFX_FMT_X8B8G8R8) {
      uint32_t* p = reinterpret_cast<uint32_t*>(row);
      gfx_fill32(p + r.left, size_t(r.right - r.left), color);
    } else {
      for (int32_t x = r.left; x < r.right; ++x) gfx_write_pixel(row + size_t(x) * bpp, s->fmt_, color);
    }
  }
  return GFX_OK;
}
