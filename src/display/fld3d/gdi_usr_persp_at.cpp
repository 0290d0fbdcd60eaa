// The off-centre perspective of the 3D fields: the eye sits at the distance from the window at
// which the window's height spans the field of view, looking at a chosen window point.
#include <cmath>

#include "cdp_fld_3d_att.h"
#include "gdi_pvg.h"

namespace {

constexpr float DEG = 0.017453292f;

}  // namespace

extern "C" float gdi_usr_persp_eye_dist(float cy, float h, float fov) {
  const float t = tanf(fov * DEG);
  if (!std::isfinite(t) || fabsf(t) < 0.001f) return 0.0f;
  const float d = (h + sqrtf(h * h + 4.0f * t * t * cy * (h - cy))) / (2.0f * t);
  return std::isfinite(d) && d >= 0.001f ? d : 0.0f;
}

extern "C" void gdi_usr_persp_at(float cx, float cy, float w, float h, float fov, float znear, float zfar) {
  const float d = gdi_usr_persp_eye_dist(cy, h, fov);
  if (d == 0.0f) return;
  gdi_proj_rec r{};
  r.left = -znear * cx / d;
  r.right = znear * (w - cx) / d;
  // Window points count from the top, as the pages lay the fields out: the pages' pixel ortho
  // (top = height, bottom = 0) puts row 0 at normalised y -1, so the drawing interface's
  // normalised y runs downwards (+1 at the bottom row, the device turning it over). The bound
  // named top is therefore the one below the axis and bottom the one above: the scene's y up
  // is up on the screen and the axis meets the window at row cy.
  r.top = -znear * (h - cy) / d;
  r.bottom = znear * cy / d;
  r.znear = znear;
  r.zfar = zfar;
  gdi_pvg_frustum(&r);
}
