// Test scenes of the drawing device and their two renderers (the device, OSMesa).
#include "gfx_scenes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// ---- matrices ----

gfx_matrix scene_identity() {
  gfx_matrix m;
  gfx_matrix_identity(&m);
  return m;
}

gfx_matrix scene_ortho(float l, float r, float b, float t, float n, float f) {
  // Maps x and y to -1..1 and z from n..f to 0..1, with the shift in elements 12 to 14. For the
  // 128 by 96 pixel scenes, x = 128 gives 128 * 2 / 128 - 1 = 1, and with b = 96 and t = 0 the row
  // y = 0 lands on +1, the top. The two bounds of a pair must differ, as each difference is a
  // divisor.
  gfx_matrix m{};
  m.m[0] = 2.0f / (r - l);
  m.m[5] = 2.0f / (t - b);
  m.m[10] = 1.0f / (f - n);
  m.m[12] = -(r + l) / (r - l);
  m.m[13] = -(t + b) / (t - b);
  m.m[14] = -n / (f - n);
  m.m[15] = 1.0f;
  return m;
}

gfx_matrix scene_perspective(float fov_y, float aspect, float n, float f) {
  gfx_matrix m{};
  // The angle is in radians and spans the full height. Element 11 copies z into w, so the view
  // looks along +z. After the division by w, z = n gives (n * zf - n * zf) / n = 0 and z = f gives
  // zf * (f - n) / f = 1.
  float ys = 1.0f / std::tan(fov_y * 0.5f), xs = ys / aspect, zf = f / (f - n);
  m.m[0] = xs;
  m.m[5] = ys;
  m.m[10] = zf;
  m.m[11] = 1.0f;
  m.m[14] = -n * zf;
  return m;
}

gfx_matrix scene_translate(float x, float y, float z) {
  // Uses the same elements 12 to 14 for the shift as scene_ortho does, so the matrices here can be
  // combined.
  gfx_matrix m = scene_identity();
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

gfx_matrix scene_rotate_x(float a) {
  // Gives y' = y * cos(a) - z * sin(a) and z' = y * sin(a) + z * cos(a), so a positive angle turns
  // the +y axis towards +z.
  gfx_matrix m = scene_identity();
  m.m[5] = std::cos(a);
  m.m[6] = std::sin(a);
  m.m[9] = -std::sin(a);
  m.m[10] = std::cos(a);
  return m;
}

// ---- textures ----

namespace {

// Adds the smaller levels, each a 2 by 2 average of the one before, down to a single texel. The
// full-size level must already be in the list: a 16 by 16 texture ends up with five levels, 16, 8,
// 4, 2 and 1.
void add_mips(scene_texture* t) {
  uint32_t w = t->w, h = t->h;
  while (w > 1 || h > 1) {
    // This reference is good only until the push_back at the end of the pass, which may move the
    // levels; it is taken anew on each pass.
    const std::vector<uint32_t>& src = t->levels.back();
    // A side that has reached 1 stays there while the other goes on shrinking: 4 by 1 becomes 2 by
    // 1, then 1 by 1.
    uint32_t nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    std::vector<uint32_t> dst(size_t(nw) * nh);
    for (uint32_t y = 0; y < nh; ++y)
      for (uint32_t x = 0; x < nw; ++x) {
        // The limit matters once a side is 1: both samples then fall on the same texel, which
        // counts twice instead of being read past the edge.
        uint32_t sx0 = std::min(2 * x, w - 1), sx1 = std::min(2 * x + 1, w - 1);
        uint32_t sy0 = std::min(2 * y, h - 1), sy1 = std::min(2 * y + 1, h - 1);
        uint32_t c[4] = {src[sy0 * w + sx0], src[sy0 * w + sx1], src[sy1 * w + sx0], src[sy1 * w + sx1]};
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) {
          // Starting at 2 rounds the average to nearest: 255, 255, 0, 0 gives (510 + 2) / 4 = 128.
          // Four times 255 gives 1022 / 4 = 255, so a channel cannot spill into its neighbour.
          uint32_t s = 2;
          for (uint32_t k : c) s += (k >> sh) & 0xFF;
          out |= (s / 4) << sh;
        }
        dst[size_t(y) * nw + x] = out;
      }
    t->levels.push_back(std::move(dst));
    w = nw;
    h = nh;
  }
}

}  // namespace

scene_texture scene_checker(uint32_t size, uint32_t cell, uint32_t c0, uint32_t c1) {
  scene_texture t;
  t.w = t.h = size;
  std::vector<uint32_t> px(size_t(size) * size);
  // The cell at the origin has colour c0. With cells of 2 texels, x = 2, y = 0 gives 1 + 0, which
  // is odd, so c1 follows. The cell size is a divisor and must not be 0.
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) px[size_t(y) * size + x] = ((x / cell + y / cell) & 1) ? c1 : c0;
  t.levels.push_back(std::move(px));
  add_mips(&t);
  return t;
}

scene_texture scene_alpha_ramp(uint32_t size) {
  scene_texture t;
  t.w = t.h = size;
  std::vector<uint32_t> px(size_t(size) * size);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      // Alpha falls from 255 in the left column to 0 in the right one. The division needs a size
      // of at least 2. For 32 texels, columns 15 and 16 get 255 - 123 = 132 and 255 - 131 = 124,
      // one on each side of 128.
      uint32_t a = 255 - (x * 255) / (size - 1);
      px[size_t(y) * size + x] = a << 24 | 0xFFFFFF;
    }
  t.levels.push_back(std::move(px));
  add_mips(&t);
  return t;
}

// ---- scenes ----

scene scene_pixels(const char* name, uint32_t w, uint32_t h) {
  // Common start of the scenes. Those drawn in perspective replace the projection afterwards, and
  // their vertices are then no longer pixel positions.
  scene s;
  s.name = name;
  s.w = w;
  s.h = h;
  // Vertex coordinates are pixel positions, y downwards.
  s.proj = scene_ortho(0, float(w), float(h), 0, 0, 1);
  s.view = scene_identity();
  s.world = scene_identity();
  return s;
}

scene_draw scene_bilinear_translucent(int texture) {
  // Sets up the state only; the caller adds the vertices. The texture is an index into the scene's
  // own list. The blend gives source * alpha + target * (1 - alpha), so the order of such draws
  // matters.
  scene_draw d;
  d.st.texture = texture;
  d.st.mag = d.st.min = GFX_TEXF_LINEAR;
  d.st.blend = true;
  d.st.src_blend = GFX_BLEND_SRCALPHA;
  d.st.dst_blend = GFX_BLEND_INVSRCALPHA;
  return d;
}

namespace {

// The default depth 0.5 lies in the middle of the 0 to 1 range that scene_pixels projects. The
// result has z before the colour, the order that the brace lists of the perspective scenes must
// follow as well.
scene_vertex V(float x, float y, uint32_t c, float u = 0, float v = 0, float z = 0.5f) { return {x, y, z, c, u, v}; }

// Two triangles covering the rectangle, as a list.
void quad(std::vector<scene_vertex>* out, float x0, float y0, float x1, float y1, uint32_t c, float u0 = 0, float v0 = 0,
          float u1 = 1, float v1 = 1, float z = 0.5f) {
  // The corners run clockwise on the screen from the top left. Both triangles use the diagonal
  // from a to cc and have the same winding, so culling would treat them alike.
  scene_vertex a = V(x0, y0, c, u0, v0, z), b = V(x1, y0, c, u1, v0, z), cc = V(x1, y1, c, u1, v1, z),
               d = V(x0, y1, c, u0, v1, z);
  // Appends to the list, so several rectangles can share one draw.
  out->insert(out->end(), {a, b, cc, a, cc, d});
}


scene triangles() {
  scene s = scene_pixels("triangles", 128, 96);
  s.clear_color = 0xFF202020;
  scene_draw list;
  list.v = {V(4, 4, 0xFFFF0000), V(60, 8, 0xFF00FF00), V(10, 44, 0xFF0000FF),
            V(64.5f, 4.25f, 0xFFFFFF00), V(120, 40.75f, 0xFF00FFFF), V(70.3f, 44.6f, 0xFFFF00FF)};
  s.draws.push_back(list);
  scene_draw strip;
  strip.st.prim = GFX_PT_TRIANGLESTRIP;
  // Five vertices give three triangles, since each vertex after the second adds one.
  strip.v = {V(6, 52, 0xFFFFFFFF), V(6, 90, 0xFF808080), V(30, 50, 0xFFFF8000), V(34, 92, 0xFF0080FF),
             V(58, 56, 0xFF80FF00)};
  s.draws.push_back(strip);
  scene_draw fan;
  fan.st.prim = GFX_PT_TRIANGLEFAN;
  fan.v.push_back(V(95, 71, 0xFFFFFFFF));
  // Seven rim points for six triangles: the last repeats the direction of the first and closes the
  // circle. Both have even numbers and therefore the same colour.
  for (int i = 0; i <= 6; ++i) {
    float a = float(i) * 6.2831853f / 6.0f;
    uint32_t c = i % 2 ? 0xFFFF2040 : 0xFF2040FF;
    fan.v.push_back(V(95 + 22 * std::cos(a), 71 + 22 * std::sin(a), c));
  }
  s.draws.push_back(fan);
  // Two triangles sharing an edge must not overlap or leave a gap: blend to show overlaps.
  scene_draw shared;
  shared.st.blend = true;
  shared.st.src_blend = GFX_BLEND_ONE;
  shared.st.dst_blend = GFX_BLEND_ONE;
  // Each triangle adds 0x40 to a channel. Over the bare background of 0x20 a pixel covered once
  // shows 0x60, one covered twice 0xA0, and one in a gap stays at 0x20.
  shared.v = {V(64, 50, 0xFF404040), V(80, 50, 0xFF404040), V(64, 66, 0xFF404040),
              V(80, 50, 0xFF404040), V(80, 66, 0xFF404040), V(64, 66, 0xFF404040)};
  s.draws.push_back(shared);
  return s;
}

scene lines_points() {
  scene s = scene_pixels("lines_points", 128, 96);
  s.tolerance = 3;
  s.allowed_fraction = 0.01;
  scene_draw lines;
  lines.st.prim = GFX_PT_LINELIST;
  lines.v = {V(4, 4, 0xFFFFFFFF), V(60, 4, 0xFFFFFFFF),      // horizontal
             V(4, 8, 0xFFFF0000), V(4, 40, 0xFF0000FF),      // vertical, shaded
             V(10, 10, 0xFF00FF00), V(40, 40, 0xFF00FF00),   // diagonal
             V(10, 40, 0xFFFFFF00), V(60, 30, 0xFFFFFF00),   // shallow
             V(62, 10, 0xFF00FFFF), V(52, 44, 0xFF00FFFF)};  // steep, right to left
  s.draws.push_back(lines);
  scene_draw strip;
  strip.st.prim = GFX_PT_LINESTRIP;
  // A zigzag of seven segments: x grows by 7 while y alternates between 40 and 10.
  for (int i = 0; i < 8; ++i) strip.v.push_back(V(70 + 7 * float(i), i % 2 ? 10 : 40, 0xFFFF8040));
  s.draws.push_back(strip);
  scene_draw pts;
  pts.st.prim = GFX_PT_POINTLIST;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) pts.v.push_back(V(8 + 6 * float(x), 56 + 6 * float(y), 0xFFFFFFFF));
  s.draws.push_back(pts);
  scene_draw big;
  big.st.prim = GFX_PT_POINTLIST;
  big.st.point_size = 4.0f;
  // Three large points have their centres on whole coordinates and the last on half ones, which
  // tests how a point's square is rounded to pixels.
  big.v = {V(80, 60, 0xFFFF0000), V(92, 60, 0xFF00FF00), V(104, 60, 0xFF0000FF), V(80.5f, 76.5f, 0xFFFFFFFF)};
  s.draws.push_back(big);
  return s;
}

scene textured() {
  scene s = scene_pixels("textured", 128, 96);
  s.clear_color = 0xFF000040;
  s.textures.push_back(scene_checker(16, 2, 0xFFFFFFFF, 0xFF3060C0));
  // The point-sampled quads start a tenth of a pixel off the grid so that no texel boundary
  // falls exactly on a pixel centre (either texel would be right there).
  scene_draw a;   // point sampling, repeated twice
  a.st.texture = 0;
  // Coordinates up to 2 spread 32 texels over 60 pixels, about 1.9 pixels per texel.
  quad(&a.v, 2.1f, 2, 62.1f, 46, 0xFFFFFFFF, 0, 0, 2, 2);
  s.draws.push_back(a);
  scene_draw b;   // linear, clamped outside 0..1
  b.st.texture = 0;
  b.st.mag = b.st.min = GFX_TEXF_LINEAR;
  b.st.address = GFX_TADDRESS_CLAMP;
  // The coordinates run half a texture past both ends, so a quarter of the width on either side,
  // 15 of the 60 pixels, shows the stretched edge texels.
  quad(&b.v, 66, 2, 126, 46, 0xFFFFFFFF, -0.5f, -0.5f, 1.5f, 1.5f);
  s.draws.push_back(b);
  scene_draw c;   // modulated by shaded vertex colours
  c.st.texture = 0;
  // The corners shared by the two triangles repeat the same colour and coordinates, so the shading
  // runs on across the diagonal.
  c.v = {V(2.1f, 50, 0xFFFF0000, 0, 0), V(62.1f, 50, 0xFF00FF00, 1, 0), V(62.1f, 94, 0xFF0000FF, 1, 1),
         V(2.1f, 50, 0xFFFF0000, 0, 0), V(62.1f, 94, 0xFF0000FF, 1, 1), V(2.1f, 94, 0xFFFFFF00, 0, 1)};
  s.draws.push_back(c);
  scene_draw d;   // replace: the vertex colour does not show
  d.st.texture = 0;
  d.st.replace = true;
  d.st.mag = d.st.min = GFX_TEXF_LINEAR;
  // Green vertices make a mistake visible: if the texture were modulated instead of replacing the
  // colour, the quad would turn green.
  quad(&d.v, 66, 50, 126, 94, 0xFF00FF00, 0.1f, 0.1f, 0.9f, 0.9f);
  s.draws.push_back(d);
  return s;
}

scene blending() {
  scene s = scene_pixels("blending", 128, 96);
  scene_draw bg;   // stripes under the blended quads
  // Eight stripes of 8 pixels with gaps of 8 in a single draw, so every blended quad lies over
  // both the stripes and the bare background.
  for (int i = 0; i < 8; ++i) quad(&bg.v, float(i) * 16, 0, float(i) * 16 + 8, 96, 0xFFC0C0C0);
  s.draws.push_back(bg);
  // Adds its quad to the scene at once, so the order of the calls is the order of drawing.
  auto blended = [&](float x0, float y0, uint32_t c, uint32_t sb, uint32_t db) {
    scene_draw d;
    d.st.blend = true;
    d.st.src_blend = sb;
    d.st.dst_blend = db;
    quad(&d.v, x0, y0, x0 + 56, y0 + 40, c);
    s.draws.push_back(d);
  };
  blended(4, 4, 0x80FF0000, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA);
  blended(68, 4, 0xFF203080, GFX_BLEND_ONE, GFX_BLEND_ONE);
  // These factors multiply source and target: over a stripe of 0xC0 per channel, the red 0x80
  // gives 192 * 128 / 255, about 96.
  blended(4, 52, 0xFF80FF40, GFX_BLEND_DESTCOLOR, GFX_BLEND_ZERO);
  // With a white source the factors become 0 and 1, so the background should come through
  // unchanged; with the two factors swapped the quad would be white.
  blended(68, 52, 0x40FFFFFF, GFX_BLEND_INVSRCCOLOR, GFX_BLEND_SRCCOLOR);
  // Overlap of two translucent quads: the order counts.
  blended(40, 30, 0x6000FF00, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA);
  return s;
}

scene alpha_test() {
  scene s = scene_pixels("alpha_test", 128, 96);
  s.clear_color = 0xFF303030;
  s.textures.push_back(scene_alpha_ramp(32));
  scene_draw a;   // only the left half (alpha > 128) survives
  a.st.texture = 0;
  a.st.replace = true;
  a.st.alpha_test = true;
  // The comparison is strict, and the ramp has no texel of exactly 128: column 15 with 132 passes,
  // column 16 with 124 does not. At 3.75 pixels per texel the cut lies near x = 64.
  a.st.alpha_func = GFX_CMP_GREATER;
  a.st.alpha_ref = 128;
  quad(&a.v, 4.1f, 4, 124.1f, 44, 0xFFFFFFFF);   // texel edges off the pixel centres
  s.draws.push_back(a);
  scene_draw b;   // alpha below 64 only, blended over the background
  b.st.texture = 0;
  b.st.alpha_test = true;
  b.st.alpha_func = GFX_CMP_LESS;
  // Column 23 of the ramp has alpha 66 and column 24 has 58, so the last eight columns pass. What
  // is left is faint, because the same alpha then drives the blend.
  b.st.alpha_ref = 64;
  b.st.blend = true;
  b.st.src_blend = GFX_BLEND_SRCALPHA;
  b.st.dst_blend = GFX_BLEND_INVSRCALPHA;
  quad(&b.v, 4.1f, 50, 124.1f, 92, 0xFFFF8000);
  s.draws.push_back(b);
  return s;
}

scene depth() {
  scene s = scene_pixels("depth", 128, 96);
  s.clear_color = 0xFF000000;
  // From here on the vertices are in view space with y upwards, and their z must lie between 1 and
  // 20 to be visible.
  s.proj = scene_perspective(1.0f, 128.0f / 96.0f, 1.0f, 20.0f);
  s.tolerance = 3;
  s.allowed_fraction = 0.005;
  scene_draw d;   // two triangles piercing each other
  d.st.depth = true;
  // The red triangle goes from z = 6 on the left to 10 on the right and the green one the other
  // way, so they swap places around z = 8 and neither hides the other completely.
  d.v = {{-3, -2, 6, 0xFFFF0000, 0, 0}, {3, -2, 10, 0xFFFF0000, 0, 0}, {0, 2.5f, 8, 0xFFFF8080, 0, 0},
         {-3, 1.5f, 10, 0xFF00FF00, 0, 0}, {3, 1.5f, 6, 0xFF00FF00, 0, 0}, {0, -2.5f, 8, 0xFF80FF80, 0, 0}};
  s.draws.push_back(d);
  scene_draw near_clip;   // reaches in front of the near plane: clipped, not wrapped around
  near_clip.st.depth = true;
  // Two corners lie at z = 0.3, nearer than the near plane at 1, and the third at z = 9, so only
  // the part from z = 1 on may appear.
  near_clip.v = {{-1.0f, -1.6f, 0.3f, 0xFF0000FF, 0, 0}, {1.0f, -1.6f, 0.3f, 0xFF0000FF, 0, 0},
                 {0, -1.2f, 9, 0xFF8080FF, 0, 0}};
  s.draws.push_back(near_clip);
  scene_draw cull;   // counter-clockwise culling: only the clockwise one of the pair shows
  cull.st.cull = GFX_CULL_CCW;
  cull.st.depth = true;
  cull.st.depth_func = GFX_CMP_LESS;
  // The yellow triangle goes from the top to the lower right to the lower left, which is clockwise
  // with y upwards. The cyan one is its mirror image, so its winding is reversed and it is culled.
  cull.v = {{2.0f, 1.0f, 5, 0xFFFFFF00, 0, 0}, {2.8f, 0.2f, 5, 0xFFFFFF00, 0, 0}, {2.0f, 0.2f, 5, 0xFFFFFF00, 0, 0},
            {-2.0f, 1.0f, 5, 0xFF00FFFF, 0, 0}, {-2.8f, 0.2f, 5, 0xFF00FFFF, 0, 0}, {-2.0f, 0.2f, 5, 0xFF00FFFF, 0, 0}};
  s.draws.push_back(cull);
  scene_draw nowrite;   // drawn first-to-last without depth writes: the later one wins
  nowrite.st.depth = true;
  nowrite.st.depth_write = false;
  // The comparison lets every pixel through whatever depth is stored, so with writes off the
  // triangle covers what is there and leaves the depth buffer as it was.
  nowrite.st.depth_func = GFX_CMP_ALWAYS;
  nowrite.v = {{-0.5f, 2.2f, 4, 0xFFFFFFFF, 0, 0}, {0.5f, 2.2f, 4, 0xFFFFFFFF, 0, 0}, {0, 1.6f, 4, 0xFFFFFFFF, 0, 0}};
  s.draws.push_back(nowrite);
  return s;
}

scene scissor() {
  scene s = scene_pixels("scissor", 128, 96);
  scene_draw d;
  d.st.scissor = true;
  // Left, top, right and bottom edges, not a width and a height. The quad below covers the whole
  // target, so the edges of the picture come from the rectangle alone.
  d.st.scissor_rc = gfx_rect{20, 16, 100, 70};
  d.v = {V(0, 0, 0xFFFF0000), V(128, 0, 0xFF00FF00), V(128, 96, 0xFF0000FF),
         V(0, 0, 0xFFFF0000), V(128, 96, 0xFF0000FF), V(0, 96, 0xFFFFFFFF)};
  s.draws.push_back(d);
  scene_draw l;
  l.st.prim = GFX_PT_LINELIST;
  l.st.scissor = true;
  l.st.scissor_rc = gfx_rect{40, 0, 60, 96};
  // Both lines run across the full width, one level and one slightly sloped, and should show only
  // where x is between 40 and 60.
  l.v = {V(0, 80, 0xFFFFFF00), V(128, 80, 0xFFFFFF00), V(0, 85, 0xFFFFFF00), V(128, 90, 0xFFFFFF00)};
  s.draws.push_back(l);
  return s;
}

scene mipmap() {
  scene s = scene_pixels("mipmap", 128, 96);
  s.clear_color = 0xFF102030;
  // A side of 64 texels gives seven levels, enough for the distant parts of the floor.
  s.textures.push_back(scene_checker(64, 4, 0xFFFFFFFF, 0xFF000000));
  s.proj = scene_perspective(1.0f, 128.0f / 96.0f, 0.5f, 50.0f);
  s.tolerance = 12;
  s.allowed_fraction = 0.02;   // the level of detail is approximated differently
  scene_draw ground;   // a textured floor running into the distance, trilinear
  ground.st.texture = 0;
  ground.st.mag = GFX_TEXF_LINEAR;
  ground.st.min = GFX_TEXF_LINEAR;
  ground.st.mip = GFX_TEXF_LINEAR;
  // The texture repeats 4 times across and 30 times into the depth. Near the far edge many texels
  // fall on one pixel, which calls for the small levels.
  ground.v = {{-4, -1, 1.5f, 0xFFFFFFFF, 0, 0}, {4, -1, 1.5f, 0xFFFFFFFF, 4, 0}, {4, -1, 30, 0xFFFFFFFF, 4, 30},
              {-4, -1, 1.5f, 0xFFFFFFFF, 0, 0}, {4, -1, 30, 0xFFFFFFFF, 4, 30}, {-4, -1, 30, 0xFFFFFFFF, 0, 30}};
  s.draws.push_back(ground);
  scene_draw wall;   // a square far away, nearest level
  wall.st.texture = 0;
  wall.st.min = GFX_TEXF_POINT;
  wall.st.mip = GFX_TEXF_POINT;
  // Two units at a distance of 12 cover about 15 pixels. With 64 texels across, that is a little
  // over 4 texels per pixel, so level 2 is the nearest.
  wall.v = {{-1, 0.2f, 12, 0xFFFFFFFF, 0, 0}, {1, 0.2f, 12, 0xFFFFFFFF, 1, 0}, {1, 2.2f, 12, 0xFFFFFFFF, 1, 1},
            {-1, 0.2f, 12, 0xFFFFFFFF, 0, 0}, {1, 2.2f, 12, 0xFFFFFFFF, 1, 1}, {-1, 2.2f, 12, 0xFFFFFFFF, 0, 1}};
  s.draws.push_back(wall);
  return s;
}

scene perspective_tex() {
  scene s = scene_pixels("perspective", 128, 96);
  s.textures.push_back(scene_checker(8, 1, 0xFFFF4040, 0xFF4040FF));
  s.proj = scene_perspective(1.2f, 128.0f / 96.0f, 0.5f, 20.0f);
  // An angle of 0 and a shift of 0 leave view and world as identities; the tilt of the quad comes
  // from the depths of its vertices.
  s.view = scene_rotate_x(0.0f);
  s.world = scene_translate(0, 0, 0);
  s.tolerance = 6;
  s.allowed_fraction = 0.005;
  scene_draw d;   // a tilted quad: texture lines stay straight, cells shrink with distance
  d.st.texture = 0;
  d.st.cull = GFX_CULL_CCW;
  // The lower edge lies at z = 2 and the upper at z = 8, and the corners run clockwise, so the
  // quad survives the culling set above.
  d.v = {{-2, -1.5f, 2, 0xFFFFFFFF, 0, 1}, {-2, 1.5f, 8, 0xFFFFFFFF, 0, 0}, {2, 1.5f, 8, 0xFFFFFFFF, 1, 0},
         {-2, -1.5f, 2, 0xFFFFFFFF, 0, 1}, {2, 1.5f, 8, 0xFFFFFFFF, 1, 0}, {2, -1.5f, 2, 0xFFFFFFFF, 1, 1}};
  s.draws.push_back(d);
  scene_draw c;   // colours interpolated in perspective too
  // This triangle is wound counter-clockwise on the screen and would vanish under the culling of
  // the draw before it.
  c.st.cull = GFX_CULL_NONE;
  c.v = {{-3, -2.2f, 2, 0xFFFF0000, 0, 0}, {3, -2.2f, 2, 0xFFFF0000, 0, 0}, {0, -1.8f, 18, 0xFF00FF00, 0, 0}};
  s.draws.push_back(c);
  return s;
}

}  // namespace

std::vector<scene> scene_all() {
  // Each call builds the scenes anew and returns them by value. The larger scenes below are not
  // part of this list and are made by calls of their own.
  return {triangles(), lines_points(), textured(), blending(), alpha_test(), depth(), scissor(), mipmap(),
          perspective_tex()};
}

scene scene_instrument(uint32_t w, uint32_t h) {
  scene s = scene_pixels("instrument", w, h);
  s.textures.push_back(scene_checker(64, 8, 0xFFFFFFFF, 0xFF808080));
  // Attitude-indicator-like background: sky and ground halves.
  scene_draw bg;
  quad(&bg.v, 0, 0, float(w), float(h) / 2, 0xFF3070D0);
  quad(&bg.v, 0, float(h) / 2, float(w), float(h), 0xFF805020);
  s.draws.push_back(bg);
  // Many small triangles: tick marks and glyph-like shapes over the screen.
  scene_draw ticks;
  // A fixed start value gives the same sequence of numbers on each call. The multiplication is
  // meant to wrap around, which is well defined for unsigned integers.
  uint32_t seed = 12345;
  auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    // Uses the middle 16 bits, because the low bits of such a generator repeat after short
    // periods. The result runs from 0 to 1 with both ends included.
    return float((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  for (int i = 0; i < 2000; ++i) {
    // The margin of 12 is the largest reach of a triangle, 4 + 8, so none leaves the target. The
    // subtraction is unsigned, so w and h must be at least 12.
    float x = rnd() * float(w - 12), y = rnd() * float(h - 12);
    uint32_t c = 0xFF000000u | (uint32_t(rnd() * 0xFFFFFF) & 0xFFFFFF);
    ticks.v.push_back(V(x, y, c));
    ticks.v.push_back(V(x + 4 + rnd() * 8, y + rnd() * 3, c));
    ticks.v.push_back(V(x + rnd() * 3, y + 4 + rnd() * 8, c));
  }
  s.draws.push_back(ticks);
  // Lines: a compass rose and a scale.
  scene_draw lines;
  lines.st.prim = GFX_PT_LINELIST;
  for (int i = 0; i < 360; i += 5) {
    // Every sixth mark, at multiples of 30 degrees, starts at radius 180 instead of 200 and is
    // twice as long. The outer radius of 220 needs a target of at least 440 pixels each way to be
    // seen whole.
    float a = float(i) * 3.14159265f / 180.0f, r0 = i % 30 ? 200.0f : 180.0f;
    lines.v.push_back(V(float(w) / 2 + r0 * std::cos(a), float(h) / 2 + r0 * std::sin(a), 0xFFFFFFFF));
    lines.v.push_back(V(float(w) / 2 + 220 * std::cos(a), float(h) / 2 + 220 * std::sin(a), 0xFFFFFFFF));
  }
  s.draws.push_back(lines);
  // A few textured, blended quads: map tiles and symbols.
  for (int i = 0; i < 6; ++i) {
    scene_draw q = scene_bilinear_translucent(0);
    // One quad per draw, so the renderer sets its states again for each of them. The columns are
    // 150 pixels apart, and the row repeats after three: y = 60, 260, 460, 60 and so on.
    float x = 40 + float(i) * 150, y = 60 + float(i % 3) * 200;
    quad(&q.v, x, y, x + 128, y + 128, 0xC0FFFFFF);
    s.draws.push_back(q);
  }
  return s;
}

scene scene_fill(uint32_t w, uint32_t h, int layers) {
  scene s = scene_pixels("fill", w, h);
  s.textures.push_back(scene_checker(256, 16, 0xFFFFFFFF, 0xFF4080C0));
  // Each layer covers the full target and blends with what lies below, so the work is w * h pixels
  // times the number of layers. With 0 layers only the clear remains.
  for (int i = 0; i < layers; ++i) {
    scene_draw d = scene_bilinear_translucent(0);
    quad(&d.v, 0, 0, float(w), float(h), 0x80FFFFFF, 0, 0, 3, 2);
    s.draws.push_back(d);
  }
  return s;
}

scene scene_frame(uint32_t w, uint32_t h) {
  scene s = scene_pixels("frame", w, h);
  s.textures.push_back(scene_checker(256, 16, 0xFFFFFFFF, 0xFF4080C0));
  scene_draw bg = scene_bilinear_translucent(0);
  quad(&bg.v, 0, 0, float(w), float(h), 0xC0FFFFFF, 0, 0, 3, 2);
  s.draws.push_back(bg);
  scene_draw tris;
  uint32_t seed = 777;
  auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  // The longest side reaches 8 + 30 = 38 pixels, which the margin of 40 keeps inside; w and h must
  // not be smaller than that margin.
  for (int i = 0; i < 300; ++i) {
    float x = rnd() * float(w - 40), y = rnd() * float(h - 40);
    uint32_t c = 0xFF000000u | (uint32_t(rnd() * 0xFFFFFF) & 0xFFFFFF);
    tris.v.push_back(V(x, y, c));
    tris.v.push_back(V(x + 8 + rnd() * 30, y + rnd() * 10, c));
    tris.v.push_back(V(x + rnd() * 10, y + 8 + rnd() * 30, c));
  }
  s.draws.push_back(tris);
  return s;
}

// ---- the device renderer ----

namespace {

uint32_t float_bits(float f) {
  // Render states are 32-bit integers, and the point size goes in as the bit pattern of a float:
  // 4.0 becomes 0x40800000. A plain conversion would pass 4 instead.
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

uint32_t prim_count(gfx_prim p, size_t n) {
  // Vertices that do not complete a primitive are dropped: 7 vertices of a triangle list give 2.
  // The default covers strips and fans, where 5 vertices give 3. The tests on n keep the unsigned
  // subtraction from wrapping when there are too few.
  switch (p) {
    case GFX_PT_POINTLIST: return uint32_t(n);
    case GFX_PT_LINELIST: return uint32_t(n / 2);
    case GFX_PT_LINESTRIP: return n >= 2 ? uint32_t(n - 1) : 0;
    case GFX_PT_TRIANGLELIST: return uint32_t(n / 3);
    default: return n >= 3 ? uint32_t(n - 2) : 0;
  }
}

}  // namespace

scene_gfx_renderer::scene_gfx_renderer() {}
scene_gfx_renderer::~scene_gfx_renderer() { release_all(); }

void scene_gfx_renderer::release_all() {
  // Textures and surfaces are released before the device that made them. The pointers are cleared
  // at the end, so a second call finds nothing to do; prepare() and the destructor both rely on
  // that.
  for (gfx_texture* t : tex) t->release();
  tex.clear();
  if (readback) readback->release();
  if (ds) ds->release();
  if (rt) rt->release();
  if (dev) dev->release();
  readback = ds = rt = nullptr;
  dev = nullptr;
}

bool scene_gfx_renderer::prepare(const scene& s) {
  // Lets one renderer serve several scenes in turn. The calls below return 0 on success. After a
  // failure, the objects made so far stay in the members until the next prepare() or the
  // destructor releases them.
  release_all();
  if (gfx_device::create(s.w, s.h, &dev)) return false;
  if (dev->create_render_target(s.w, s.h, s.target_fmt, false, &rt)) return false;
  if (dev->create_depth_stencil_surface(s.w, s.h, GFX_FMT_D16, &ds)) return false;
  // A surface in system memory with the size and format of the render target; read() copies the
  // picture into it and locks it there.
  if (dev->create_offscreen_plain_surface(s.w, s.h, s.target_fmt, GFX_POOL_SYSTEMMEM, &readback)) return false;
  for (const scene_texture& st : s.textures) {
    gfx_texture* t = nullptr;
    if (dev->create_texture(st.w, st.h, uint32_t(st.levels.size()), s.texture_fmt, GFX_POOL_MANAGED, &t)) return false;
    // Stored before its levels are filled, so release_all() finds it even if a later step fails.
    // The order must match the scene's list, because draw() uses the same index.
    tex.push_back(t);
    for (uint32_t l = 0; l < st.levels.size(); ++l) {
      gfx_surface* lv = nullptr;
      if (t->get_surface_level(l, &lv)) return false;
      // The row length passed below is computed from the surface's width, so the device's levels
      // must halve in the same way as those made by add_mips.
      gfx_rect rc{0, 0, int32_t(lv->width()), int32_t(lv->height())};
      int32_t r = gfx_load_surface_from_memory(lv, nullptr, st.levels[l].data(), GFX_FMT_A8R8G8B8, lv->width() * 4,
                                               nullptr, &rc, GFX_FILTER_NONE);
      // Released before the result is looked at, so the reference is given back on failure too.
      lv->release();
      if (r) return false;
    }
  }
  return true;
}

bool scene_gfx_renderer::draw(const scene& s) {
  // The && chain stops at the first call that fails, so begin_scene() at its end is reached only
  // when the whole setup has worked.
  bool ok = dev->set_render_target(0, rt) == 0 && dev->set_depth_stencil_surface(ds) == 0;
  ok = ok && dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, s.clear_color, 1.0f, 0) == 0;
  ok = ok && dev->set_transform(GFX_TS_PROJECTION, &s.proj) == 0 && dev->set_transform(GFX_TS_VIEW, &s.view) == 0 &&
       dev->set_transform(GFX_TS_WORLD, &s.world) == 0;
  // The vertex format must describe scene_vertex exactly as it lies in memory: position, colour,
  // then one pair of texture coordinates.
  ok = ok && dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1) == 0 && dev->begin_scene() == 0;
  if (!ok) return false;
  for (const scene_draw& d : s.draws) {
    // The device keeps its states from one draw to the next, so each draw sets them all again. A
    // state left out here would carry over from the draw before.
    const scene_state& st = d.st;
    dev->set_render_state(GFX_RS_CULLMODE, st.cull);
    dev->set_render_state(GFX_RS_ALPHABLENDENABLE, st.blend);
    dev->set_render_state(GFX_RS_SRCBLEND, st.src_blend);
    dev->set_render_state(GFX_RS_DESTBLEND, st.dst_blend);
    dev->set_render_state(GFX_RS_ALPHATESTENABLE, st.alpha_test);
    dev->set_render_state(GFX_RS_ALPHAFUNC, st.alpha_func);
    dev->set_render_state(GFX_RS_ALPHAREF, st.alpha_ref);
    dev->set_render_state(GFX_RS_ZENABLE, st.depth);
    dev->set_render_state(GFX_RS_ZFUNC, st.depth_func);
    dev->set_render_state(GFX_RS_ZWRITEENABLE, st.depth_write);
    dev->set_render_state(GFX_RS_SCISSORTESTENABLE, st.scissor);
    dev->set_render_state(GFX_RS_POINTSIZE, float_bits(st.point_size));
    // The rectangle of an earlier draw may remain set, as it has no effect while the scissor test
    // is off.
    if (st.scissor) dev->set_scissor_rect(&st.scissor_rc);
    // A negative index means no texture; the binding of the previous draw then has to be removed
    // explicitly.
    dev->set_texture(0, st.texture >= 0 ? tex[size_t(st.texture)] : nullptr);
    // Selecting the first argument takes the texture alone, modulating multiplies it by the vertex
    // colour. The same operation is used for alpha, so with replace the alpha test sees the
    // texture's alpha unchanged.
    uint32_t op = st.replace ? GFX_TOP_SELECTARG1 : GFX_TOP_MODULATE;
    dev->set_texture_stage_state(0, GFX_TSS_COLOROP, op);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    dev->set_texture_stage_state(0, GFX_TSS_ALPHAOP, op);
    dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    dev->set_sampler_state(0, GFX_SAMP_MAGFILTER, st.mag);
    dev->set_sampler_state(0, GFX_SAMP_MINFILTER, st.min);
    dev->set_sampler_state(0, GFX_SAMP_MIPFILTER, st.mip);
    dev->set_sampler_state(0, GFX_SAMP_ADDRESSU, st.address);
    dev->set_sampler_state(0, GFX_SAMP_ADDRESSV, st.address);
    uint32_t n = prim_count(st.prim, d.v.size());
    // A draw without a complete primitive is skipped and does not count as an error. When the
    // device refuses one, the scene is closed first so that begin_scene() keeps its counterpart.
    if (n && dev->draw_primitive_up(st.prim, n, d.v.data(), sizeof(scene_vertex))) {
      dev->end_scene();
      return false;
    }
  }
  dev->set_texture(0, nullptr);
  return dev->end_scene() == 0;
}

bool scene_gfx_renderer::read(scene_image* out) {
  // Needs a successful prepare(). The render target is copied to the system memory surface first,
  // and the pixels are then read from there.
  if (gfx_load_surface_from_surface(readback, nullptr, rt, nullptr, GFX_FILTER_NONE)) return false;
  gfx_locked_rect lr;
  if (readback->lock_rect(&lr, nullptr, GFX_LOCK_READONLY)) return false;
  out->w = readback->width();
  out->h = readback->height();
  out->px.resize(size_t(out->w) * out->h);
  for (uint32_t y = 0; y < out->h; ++y) {
    // The pitch is in bytes and may be larger than the width times 4, so the step from row to row
    // is made on a byte pointer.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) + size_t(y) * lr.pitch);
    // Drops the top byte, so images hold colour without alpha and scene_diff_count needs to
    // compare three channels only.
    for (uint32_t x = 0; x < out->w; ++x) out->px[size_t(y) * out->w + x] = row[x] & 0xFFFFFF;
  }
  readback->unlock_rect();
  return true;
}

size_t scene_diff_count(const scene_image& a, const scene_image& b, int tol) {
  // Images of different size count as different throughout: the result is the pixel count of the
  // larger one.
  if (a.w != b.w || a.h != b.h) return a.px.size() > b.px.size() ? a.px.size() : b.px.size();
  size_t n = 0;
  for (size_t i = 0; i < a.px.size(); ++i)
    for (int sh = 0; sh < 24; sh += 8) {
      int d = int((a.px[i] >> sh) & 0xFF) - int((b.px[i] >> sh) & 0xFF);
      // The tolerance applies to each channel and includes its limit: with 3, the values 10 and 13
      // agree, 10 and 14 do not.
      if (d > tol || d < -tol) {
        ++n;
        // Leaves the channel loop, so a pixel counts once however many of its channels differ.
        break;
      }
    }
  return n;
}
