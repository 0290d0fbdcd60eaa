// Render-to-surface objects of the drawing device: a scene drawn into a given surface, with the
// device's render target, depth surface and viewport put back when the scene ends.
#include <new>

#include "plat_gfx_int.h"

int32_t gfx_create_render_to_surface(gfx_device* dev, uint32_t w, uint32_t h, gfx_format fmt,
                                     gfx_render_to_surface** out) {
  if (!out) return GFX_E_INVALIDCALL;
  *out = nullptr;
  if (!dev || w == 0 || h == 0 || w > GFX_MAX_SURFACE_SIDE || h > GFX_MAX_SURFACE_SIDE) return GFX_E_INVALIDCALL;
  if (fmt != GFX_FMT_X8R8G8B8 && fmt != GFX_FMT_A8R8G8B8) return GFX_E_NOTAVAILABLE;
  if (int32_t r = dev->test_cooperative_level()) return r;
  gfx_render_to_surface* rts = new (std::nothrow) gfx_render_to_surface;
  if (!rts) return GFX_E_OUTOFMEMORY;
  rts->dev_ = dev;
  rts->w_ = w;
  rts->h_ = h;
  rts->fmt_ = fmt;
  dev->object_created(GFX_POOL_DEFAULT);
  *out = rts;
  return GFX_OK;
}

// A reference is left here when a scene was not ended through end_scene, which nulls each pointer
// as it releases it.
gfx_render_to_surface::~gfx_render_to_surface() {
  if (saved_rt_) saved_rt_->release();
  if (saved_ds_) saved_ds_->release();
}

uint32_t gfx_render_to_surface::add_ref() { return ++refs_; }

// The last release ends a scene that is still open, so the device gets its target, viewport and
// depth surface back first. The device pointer is copied out because dev_ cannot be read after
// delete this.
uint32_t gfx_render_to_surface::release() {
  if (refs_ == 0) return 0;
  if (--refs_ > 0) return refs_;
  if (active_) end_scene(GFX_TEXF_NONE);
  gfx_device* dev = dev_;
  delete this;
  dev->object_destroyed(GFX_POOL_DEFAULT);
  return 0;
}

int32_t gfx_render_to_surface::begin_scene(gfx_surface* s, const gfx_viewport* vp) {
  if (!s || active_ || s->device() != dev_ || s->width() != w_ || s->height() != h_ || s->format() != fmt_ ||
      s->pool() != GFX_POOL_DEFAULT)
    return GFX_E_INVALIDCALL;
  // The sums are 64-bit: x = 0xFFFFFFFF with width 2 gives 4294967297 and is refused, where a
  // 32-bit sum would wrap to 1 and pass.
  if (vp && (vp->width == 0 || vp->height == 0 || uint64_t(vp->x) + vp->width > w_ || uint64_t(vp->y) + vp->height > h_))
    return GFX_E_INVALIDCALL;
  if (int32_t r = dev_->test_cooperative_level()) return r;
  if (dev_->in_scene()) return GFX_E_INVALIDCALL;

  // The references taken here pass to saved_rt_ and saved_ds_ once the target is set; until then
  // this method must release them itself.
  gfx_surface* rt = nullptr;
  gfx_surface* ds = nullptr;
  dev_->get_render_target(0, &rt);
  dev_->get_depth_stencil_surface(&ds);
  gfx_viewport old_vp;
  dev_->get_viewport(&old_vp);
  if (int32_t r = dev_->set_render_target(0, s)) {
    if (rt) rt->release();
    if (ds) ds->release();
    return r;
  }
  dev_->set_depth_stencil_surface(nullptr);
  if (vp) dev_->set_viewport(vp);
  dev_->begin_scene();
  // The members and active_ are set after the last step that can fail, so a refused begin leaves
  // the object as it was.
  saved_rt_ = rt;
  saved_ds_ = ds;
  saved_vp_ = old_vp;
  active_ = true;
  return GFX_OK;
}

int32_t gfx_render_to_surface::end_scene(uint32_t mip_filter) {
  (void)mip_filter;   // the surfaces have no mipmaps to make
  if (!active_) return GFX_E_INVALIDCALL;
  active_ = false;
  dev_->end_scene();
  if (saved_rt_) {
    dev_->set_render_target(0, saved_rt_);
    dev_->set_viewport(&saved_vp_);
    saved_rt_->release();
    saved_rt_ = nullptr;
  }
  // A null saved_ds_ is passed on too: it puts back the state of having no depth surface.
  dev_->set_depth_stencil_surface(saved_ds_);
  if (saved_ds_) {
    saved_ds_->release();
    saved_ds_ = nullptr;
  }
  return GFX_OK;
}
