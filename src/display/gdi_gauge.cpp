// Gauges and markers of the display fields: every member enables blending, sets its colours,
// emits its primitive and disables what it enabled in reverse order; none touches the matrices.
#include "gdi_gauge.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_mngr_intf.h"
#include "gdi_draw_util.h"
#include "gdi_usr.h"
#include "mth.h"

namespace {

// Turns gauge geometry into immediate-mode primitives. The arc builders share walk_arc and fill
// caller-supplied arrays; the markers build coloured vertices and pass them to shape, which fills
// and then outlines; the colour bands go through band_strip, and gdi_draw_dial picks among these
// helpers by its record's kind. The drawing state is shared by all of them, so a function that
// changes the line width puts it back to 1, and textures are looked up before any state is
// switched on.
constexpr float DEG = 0.017453292519943334f;
constexpr float ARC_STEP_DEG = 7.5f;
constexpr float SECTOR_MIN_BAND = 1.5f;
// Marks a coordinate or angle as absent. The point builders compare against it exactly and return
// no points when they find it.
constexpr float INVALID = 9.9e24f;
constexpr uint32_t BEVEL_OUTER = 0xFF808080u, BEVEL_INNER_LOW = 0xFF404040u, BEVEL_INNER_HIGH = 0xFFC0C0C0u;
constexpr int32_t TEX_ENV = 59, TEX_ENV_MODE = 57, TEX_MODULATE = 54;
constexpr int32_t ARR_VERTEX = 11, ARR_TEX_COORD = 13, TYPE_FLOAT = 18;
constexpr uint32_t OVERLAY_TEX_A = 50, OVERLAY_TEX_B = 51;
constexpr int32_t MAX_STEPS = 4096;   // bounds an arc's loop whatever its angles
constexpr uint32_t TRI_TEX = 39, DIAL_TEX_K1 = 52, DIAL_TEX_K4 = 6, DIAL_TEX_K5 = 43, DIAL_TICK_TEX = 53;
constexpr uint32_t DIAL_MARK_K6 = 0xFF202020u;
constexpr float DIAL_TICK_STEP = 5.0f;
constexpr float MIN_BAND_LEN = 0.1f;
constexpr uint32_t BAND_SET_A[4] = {0xFF00A000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00A000u};
constexpr uint32_t BAND_SET_B[4] = {0xFFA00000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFA00000u};
// Band textures: {texture, tile length along the band}.
struct band_tex {
  uint32_t texture;
  float tile;
};
constexpr band_tex BAND_TEX[GDI_TEX_BAND_ROWS] = {{44, 16.0f}, {45, 16.0f}, {46, 32.0f},
                                                  {47, 32.0f}, {48, 16.0f}, {49, 32.0f}};
// The dots' directions: {dx, dy, offset across the direction}; dot i lies at i + 0.5 along it, so
// that each dot is a pixel's centre inside the box.
struct dot_dir {
  float dx, dy, ofst;
};
constexpr dot_dir DOT_DIRS[4] = {{1.0f, 0.0f, 0.5f}, {0.0f, 1.0f, -0.5f}, {-1.0f, 0.0f, -0.5f}, {0.0f, -1.0f, 0.5f}};

struct cv {
  float x, y;
  uint32_t c;
};
struct pt {
  float x, y;
};

// Leaves blending on; the caller has to disable it after its last primitive.
void blend_on() {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
}

// The shade of a marker: each colour byte halved, the alpha kept.
uint32_t half_shade(uint32_t c) { return (c & 0xFF000000u) | ((c >> 1) & 0x007F7F7Fu); }
// The fan marker's shade: each colour byte times 0.9, truncated.
uint32_t fan_shade(uint32_t c) {
  uint32_t r = c & 0xFF000000u;
  // Full intensity 255 becomes 229. The loop stops below bit 24, so the alpha copied above is not
  // scaled.
  for (int s = 0; s < 24; s += 8) r |= static_cast<uint32_t>(static_cast<float>((c >> s) & 0xFF) * 0.9f) << s;
  return r;
}

// Sets the colour ahead of each vertex, because a vertex takes the colour in force when it is
// issued. Blending is left to the caller.
void emit(int32_t kind, const cv* v, int32_t n) {
  gdi_usr_begin(kind);
  for (int32_t i = 0; i < n; ++i) {
    gdi_usr_color_u32(v[i].c);
    gdi_usr_vertex3f(v[i].x, v[i].y, 0.0f);
  }
  gdi_usr_end();
}

// A smoothed line loop of width 1 through the points.
void outline_loop(const pt* p, int32_t n, uint32_t colour) {
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_line_width(1.0f);
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_LINE_LOOP);
  for (int32_t i = 0; i < n; ++i) gdi_usr_vertex3f(p[i].x, p[i].y, 0.0f);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
}

// The filled shape, then its outline, blended.
void shape(int32_t kind, const cv* v, int32_t nv, const pt* o, int32_t no, uint32_t outline) {
  blend_on();
  emit(kind, v, nv);
  outline_loop(o, no, outline);
  gdi_usr_disable(GDI_CAP_BLEND);
}

// Kinds 0 and 1 lie along y, 2 and 3 along x. sign_of then gives the direction on that axis, so
// one vertex table serves both directions.
bool along_x(int32_t kind) { return kind == 2 || kind == 3; }
float sign_of(int32_t kind) { return kind == 0 || kind == 3 ? -1.0f : 1.0f; }

// Reads the texture's id from the first four bytes of its entry, by memcpy so that alignment does
// not matter. When there is no entry ok is false and the id is 0; callers test ok before they
// enable anything, so an early return leaves no state behind.
uint32_t tex_id(uint32_t texture, bool* ok) {
  const uint8_t* t = cdp_mngr_intf_get_tex(texture);
  uint32_t id = 0;
  *ok = t != nullptr;
  if (t) memcpy(&id, t, 4);
  return id;
}

// Modulation multiplies the texture by the current colour, so a caller that sets no colour draws
// with the one last set. tex_off undoes this together with blend_on.
void tex_on(uint32_t id) {
  gdi_usr_enable(GDI_CAP_TEX_2D);
  gdi_usr_bind_texture(GDI_CAP_TEX_2D, id);
  gdi_usr_tex_envf(TEX_ENV, TEX_ENV_MODE, TEX_MODULATE);
}

// Angles from start while below end by step, then the end: calls f(angle in radians, k).
template <typename F>
int32_t walk_arc(float start, float end, float step, F f) {
  int32_t k = 0;
  for (; k < MAX_STEPS; ++k) {
    // Multiplied out from the start rather than summed, so rounding errors do not build up along
    // the arc.
    const float a = start + step * static_cast<float>(k);
    // Written as a negated comparison so that a NaN angle also ends the loop.
    if (!(a < end)) break;
    if (!f(a * DEG, k)) return k;
  }
  // The end angle is added even when it is not a whole step away: 0 to 20 by 7.5 gives 0, 7.5, 15
  // and 20. A start at or past the end therefore yields one point, and a full run yields at most
  // MAX_STEPS + 1.
  if (f(end * DEG, k)) ++k;
  return k;
}

}  // namespace

// Writes an inner and an outer vertex per angle and returns the number of vertices, not pairs. vtx
// needs 3 floats and tex 2 floats for each of max_vtx vertices; tex may be null. When the room
// runs out the strip stops early, without its end angle.
extern "C" int32_t gdi_bld_arc_strip(float cx, float cy, float r, float w, float start, float end, float step,
                                     float* vtx, float* tex, int32_t max_vtx) {
  if (!vtx || !(step > 0.0f)) return 0;
  const int32_t pairs = walk_arc(start, end, step, [&](float a, int32_t k) {
    if (2 * k + 2 > max_vtx) return false;
    const float c = cosf(a), s = sinf(a);
    float* v = vtx + 6 * k;
    v[0] = cx + r * c, v[1] = cy + r * s, v[2] = 0.0f;
    v[3] = cx + (r + w) * c, v[4] = cy + (r + w) * s, v[5] = 0.0f;
    if (tex) {
      float* t = tex + 4 * k;
      // The first texture coordinate grows by 1 per step, also over a shorter last step; the
      // second runs from 0 at the inner edge to 1 at the outer.
      t[0] = static_cast<float>(k), t[1] = 0.0f, t[2] = static_cast<float>(k), t[3] = 1.0f;
    }
    return true;
  });
  return 2 * pairs;
}

// Stores x and y interleaved, so pts must hold 2 * max_pts floats. The result counts points and is
// 0 for a null array, a step that is not positive or an INVALID input.
extern "C" int32_t gdi_bld_arc_pts_b(float cx, float cy, float r, float start, float end, float step, float* pts,
                                     int32_t max_pts) {
  if (!pts || !(step > 0.0f)) return 0;
  for (float v : {cx, cy, r, start, end})
    if (v == INVALID) return 0;
  return walk_arc(start, end, step, [&](float a, int32_t k) {
    if (k + 1 > max_pts) return false;
    pts[2 * k] = cx + r * cosf(a);
    pts[2 * k + 1] = cy + r * sinf(a);
    return true;
  });
}

// The same walk with x and y in separate arrays. Here the step comes before the two angles, while
// gdi_bld_arc_pts_b takes it after them.
extern "C" int32_t gdi_arc_points(float cx, float cy, float r, float step, float start, float end, int32_t limit,
                                  float* xs, float* ys) {
  if (!xs || !ys || !(step > 0.0f)) return 0;
  for (float v : {cx, cy, r, start, end})
    if (v == INVALID) return 0;
  return walk_arc(start, end, step, [&](float a, int32_t k) {
    if (k + 1 > limit) return false;
    xs[k] = cx + r * cosf(a);
    ys[k] = cy + r * sinf(a);
    return true;
  });
}

// A 90 degree arc at the fixed 7.5 degree step gives 13 points, the end included.
extern "C" int32_t gdi_bld_arc_pts(float cx, float cy, float r, float start, float end, float* pts, int32_t max_pts) {
  return gdi_bld_arc_pts_b(cx, cy, r, start, end, ARC_STEP_DEG, pts, max_pts);
}

extern "C" void gdi_draw_line(float x1, float y1, float x2, float y2, float width, uint32_t colour) {
  blend_on();
  gdi_usr_color_u32(colour);
  gdi_usr_line_width(width);
  gdi_usr_begin(GDI_PRIM_LINES);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x2, y2, 0.0f);
  gdi_usr_end();
  // Later primitives that set no width of their own, such as the outline of gdi_draw_ptr, rely on
  // finding 1 here.
  if (width != 1.0f) gdi_usr_line_width(1.0f);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_line3(float x1, float y1, float x2, float y2, uint32_t colour) {
  gdi_draw_line(x1, y1, x2, y2, 3.0f, colour);
}

namespace {

// A smoothed, blended line strip through n points read with a stride of `step` floats from xs
// and ys; with set_width the line width is set for the strip and put back to 1 after it.
void smooth_strip(const float* xs, const float* ys, int32_t step, int32_t n, bool set_width, float width,
                  uint32_t colour) {
  blend_on();
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_color_u32(colour);
  if (set_width) gdi_usr_line_width(width);
  gdi_usr_begin(GDI_PRIM_LINE_STRIP);
  // The stride lets one loop read both layouts: interleaved pairs come in as pts and pts + 1 with
  // step 2, separate arrays with step 1.
  for (int32_t i = 0; i < n; ++i) gdi_usr_vertex3f(xs[i * step], ys[i * step], 0.0f);
  gdi_usr_end();
  if (set_width && width != 1.0f) gdi_usr_line_width(1.0f);
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_disable(GDI_CAP_BLEND);
}

}  // namespace

extern "C" void gdi_draw_polyline(const float* pts, int32_t n, float width, uint32_t colour) {
  if (!pts || n < 1) return;
  smooth_strip(pts, pts + 1, 2, n, true, width, colour);
}

// Has C++ linkage because two overloads of one name cannot both be extern "C". It sets no width
// and draws with the one in force.
void gdi_draw_polyline(const float* xs, const float* ys, int32_t n, uint32_t colour) {
  if (!xs || !ys || n < 1) return;
  smooth_strip(xs, ys, 1, n, false, 1.0f, colour);
}

extern "C" void gdi_draw_rect_outline(float x, float y, float w, float h, float width, uint32_t colour) {
  blend_on();
  gdi_usr_color_u32(colour);
  gdi_usr_line_width(width);
  gdi_usr_begin(GDI_PRIM_LINE_LOOP);
  // The left side lies half a pixel outside the box: x = 10 and w = 20 give a loop from 9.5 to 30.
  gdi_usr_vertex3f(x - 0.5f, y, 0.0f);
  gdi_usr_vertex3f(x + w, y, 0.0f);
  gdi_usr_vertex3f(x + w, y + h, 0.0f);
  gdi_usr_vertex3f(x - 0.5f, y + h, 0.0f);
  gdi_usr_end();
  if (width != 1.0f) gdi_usr_line_width(1.0f);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_bevel(float x, float y, float w, float h, float e) {
  const uint32_t O = BEVEL_OUTER, L = BEVEL_INNER_LOW, H = BEVEL_INNER_HIGH;
  // Four quads, one per side, each running from the outer edge to the edge inset by e. The inner
  // colour is dark on the left and top and light on the right and bottom, which makes the box look
  // sunken.
  const cv sides[16] = {
      {x, y, O},         {x, y + h, O},         {x + e, y + h - e, L},     {x + e, y + e, L},
      {x, y, O},         {x + w, y, O},         {x + w - e, y + e, L},     {x + e, y + e, L},
      {x + w, y, O},     {x + w, y + h, O},     {x + w - e, y + h - e, H}, {x + w - e, y + e, H},
      {x, y + h, O},     {x + w, y + h, O},     {x + w - e, y + h - e, H}, {x + e, y + h - e, H},
  };
  blend_on();
  emit(GDI_PRIM_QUADS, sides, 16);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_frame(float x, float y, float w, float h, float border) {
  // The fill covers the whole box, so it has to come before the bevel, which is drawn over its
  // margin.
  gdi_fill_rect_clr(x, y, x + w, y + h, 0xFF000000u);
  gdi_draw_bevel(x, y, w, h, border);
}

extern "C" void gdi_draw_sector(float cx, float cy, float r1, float r2, float start, float end, uint32_t colour,
                                uint32_t outline) {
  // Room for the most points walk_arc can deliver, so neither arc is cut short. The two arrays
  // take about 64 KB of stack.
  float inner[2 * (MAX_STEPS + 1)], outer[2 * (MAX_STEPS + 1)];
  const int32_t n = gdi_bld_arc_pts(cx, cy, r1, start, end, inner, MAX_STEPS + 1);
  // Both arcs walk the same angles, so their counts match unless one radius is INVALID; the
  // pairing by index below depends on that.
  if (gdi_bld_arc_pts(cx, cy, r2, start, end, outer, MAX_STEPS + 1) != n || n == 0) return;
  blend_on();
  // A band of 1.5 or less gets no fill, just its outline.
  if (fabsf(r2 - r1) > SECTOR_MIN_BAND) {
    gdi_usr_color_u32(colour);
    gdi_usr_begin(GDI_PRIM_QUAD_STRIP);
    for (int32_t i = 0; i < n; ++i) {
      gdi_usr_vertex3f(inner[2 * i], inner[2 * i + 1], 0.0f);
      gdi_usr_vertex3f(outer[2 * i], outer[2 * i + 1], 0.0f);
    }
    gdi_usr_end();
  }
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_line_width(1.0f);
  gdi_usr_color_u32(outline);
  gdi_usr_begin(GDI_PRIM_LINE_LOOP);
  for (int32_t i = 0; i < n; ++i) gdi_usr_vertex3f(outer[2 * i], outer[2 * i + 1], 0.0f);
  // Going back along the inner arc makes the loop run round the band; in forward order its joining
  // lines would cut across it.
  for (int32_t i = n - 1; i >= 0; --i) gdi_usr_vertex3f(inner[2 * i], inner[2 * i + 1], 0.0f);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_diamond(float x, float y, float w, float h, uint32_t c, uint32_t outline) {
  const uint32_t s = half_shade(c);
  // A fan from the bright centre to the half-shade corners. The sixth vertex repeats the second to
  // close the last quarter.
  const cv v[6] = {{x, y, c},           {x - 0.5f * w, y, s}, {x, y - 0.5f * h, s},
                   {x + 0.5f * w, y, s}, {x, y + 0.5f * h, s}, {x - 0.5f * w, y, s}};
  const pt o[4] = {{x - 0.5f * w, y}, {x, y - 0.5f * h}, {x + 0.5f * w, y}, {x, y + 0.5f * h}};
  shape(GDI_PRIM_TRIANGLE_FAN, v, 6, o, 4, outline);
}

extern "C" void gdi_draw_pointer(float x, float y, float w, float h, int32_t kind, uint32_t c, uint32_t outline) {
  const uint32_t s = half_shade(c);
  if (!along_x(kind)) {
    // The sign puts the wide end at larger y for kind 0 and at smaller y for kind 1, with (x, y)
    // at the end of the thin stem. For kind 1 at (100, 50) with w = 10 and h = 20 the wide end
    // spans 95 to 105 at y = 30, and the stem, 2 wide, starts at y = 36.
    const float H = sign_of(kind) * h;
    // The fan starts at the middle of the wide end because every corner can be reached from there
    // inside this concave outline. Started from the stem's end, its triangles would spill past the
    // waist.
    const cv v[8] = {{x, y - H, c},
                     {x - 0.5f * w, y - H, s},
                     {x - 0.1f * w, y - 0.7f * H, s},
                     {x - 0.1f * w, y, s},
                     {x, y, c},
                     {x + 0.1f * w, y, s},
                     {x + 0.1f * w, y - 0.7f * H, s},
                     {x + 0.5f * w, y - H, s}};
    const pt o[7] = {{x, y},
                     {x - 0.1f * w, y},
                     {x - 0.1f * w, y - 0.7f * H},
                     {x - 0.5f * w, y - H},
                     {x + 0.5f * w, y - H},
                     {x + 0.1f * w, y - 0.7f * H},
                     {x + 0.1f * w, y}};
    shape(GDI_PRIM_TRIANGLE_FAN, v, 8, o, 7, outline);
    return;
  }
  // Kind 2 has its wide end at smaller x, kind 3 at larger x.
  const float W = sign_of(kind) * w;
  const cv v[8] = {{x - W, y, c},
                   {x - W, y - 0.5f * h, s},
                   {x - 0.7f * W, y - 0.1f * h, s},
                   {x, y - 0.1f * h, s},
                   {x, y, c},
                   {x, y + 0.1f * h, s},
                   {x - 0.7f * W, y + 0.1f * h, s},
                   {x - W, y + 0.5f * h, s}};
  const pt o[7] = {{x, y},
                   {x, y - 0.1f * h},
                   {x - 0.7f * W, y - 0.1f * h},
                   {x - W, y - 0.5f * h},
                   {x - W, y + 0.5f * h},
                   {x - 0.7f * W, y + 0.1f * h},
                   {x, y + 0.1f * h}};
  shape(GDI_PRIM_TRIANGLE_FAN, v, 8, o, 7, outline);
}

extern "C" void gdi_draw_needle(float x, float y, float w, float h, int32_t kind, uint32_t c, uint32_t outline) {
  const uint32_t s = half_shade(c);
  if (!along_x(kind)) {
    const float H = sign_of(kind) * h;
    // Five cross sections from side to side, each a pair of sloped edge and flat end. The inner
    // pairs sit at 0.2 H because that is where the straight line from the tip to the shoulder at
    // (0.5 w, 0.4 H) passes 0.25 w; another value would bend the edge.
    const cv v[10] = {{x - 0.5f * w, y - 0.4f * H, s},  {x - 0.5f * w, y - H, s}, {x - 0.25f * w, y - 0.2f * H, c},
                      {x - 0.25f * w, y - H, c},        {x, y, c},                {x, y - H, c},
                      {x + 0.25f * w, y - 0.2f * H, c}, {x + 0.25f * w, y - H, c}, {x + 0.5f * w, y - 0.4f * H, s},
                      {x + 0.5f * w, y - H, s}};
    const pt o[5] = {{x, y}, {x - 0.5f * w, y - 0.4f * H}, {x - 0.5f * w, y - H}, {x + 0.5f * w, y - H},
                     {x + 0.5f * w, y - 0.4f * H}};
    shape(GDI_PRIM_QUAD_STRIP, v, 10, o, 5, outline);
    return;
  }
  // W is added here and subtracted in gdi_draw_pointer, so the same horizontal kind extends the
  // opposite way: kind 2 runs from the tip towards larger x.
  const float W = sign_of(kind) * w;
  const cv v[10] = {{x + 0.4f * W, y + 0.5f * h, s},  {x + W, y + 0.5f * h, s},  {x + 0.2f * W, y + 0.25f * h, c},
                    {x + W, y + 0.25f * h, c},        {x, y, c},                 {x + W, y, c},
                    {x + 0.2f * W, y - 0.25f * h, c}, {x + W, y - 0.25f * h, c}, {x + 0.4f * W, y - 0.5f * h, s},
                    {x + W, y - 0.5f * h, s}};
  const pt o[5] = {{x, y}, {x + 0.4f * W, y + 0.5f * h}, {x + W, y + 0.5f * h}, {x + W, y - 0.5f * h},
                   {x + 0.4f * W, y - 0.5f * h}};
  shape(GDI_PRIM_QUAD_STRIP, v, 10, o, 5, outline);
}

extern "C" void gdi_draw_fan_marker(float x, float y, float w, float h, int32_t kind, uint32_t c, uint32_t outline) {
  const uint32_t s = fan_shade(c);
  if (!along_x(kind)) {
    const float H = sign_of(kind) * h;
    // The tip and the middle of the base keep the full colour and the two base corners are darker.
    // The base middle lies on the outline's straight edge, so the outline leaves it out.
    const cv v[4] = {{x, y, c}, {x + 0.5f * w, y - H, s}, {x, y - H, c}, {x - 0.5f * w, y - H, s}};
    const pt o[3] = {{x, y}, {x + 0.5f * w, y - H}, {x - 0.5f * w, y - H}};
    shape(GDI_PRIM_TRIANGLE_FAN, v, 4, o, 3, outline);
    return;
  }
  const float W = sign_of(kind) * w;
  const cv v[4] = {{x, y, c}, {x + W, y - 0.5f * h, s}, {x + W, y, c}, {x + W, y + 0.5f * h, s}};
  const pt o[3] = {{x, y}, {x + W, y - 0.5f * h}, {x + W, y + 0.5f * h}};
  shape(GDI_PRIM_TRIANGLE_FAN, v, 4, o, 3, outline);
}

extern "C" void gdi_draw_tex_box(float x, float y, float w, float h, uint32_t texture) {
  bool ok;
  const uint32_t id = tex_id(texture, &ok);
  // Nothing has been enabled yet, so a missing texture draws nothing and needs no cleanup.
  if (!ok) return;
  blend_on();
  tex_on(id);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_tex_coord2f(0.0f, 0.0f);
  gdi_usr_vertex3f(x, y, 0.0f);
  gdi_usr_tex_coord2f(0.0f, 1.0f);
  gdi_usr_vertex3f(x, y + h, 0.0f);
  gdi_usr_tex_coord2f(1.0f, 1.0f);
  gdi_usr_vertex3f(x + w, y + h, 0.0f);
  gdi_usr_tex_coord2f(1.0f, 0.0f);
  gdi_usr_vertex3f(x + w, y, 0.0f);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_seg_list(const gdi_seg* segs, int32_t n) {
  if (!segs || n < 1) return;
  for (int32_t i = 0; i < n; ++i) {
    const gdi_seg& s = segs[i];
    // Each segment sets and restores its own width and blending, and later segments lie over
    // earlier ones.
    gdi_draw_line(s.x0, s.y0, s.x1, s.y1, s.width, s.colour);
  }
}

extern "C" void gdi_draw_tex_box2(float x, float y, float w, float h) {
  gdi_draw_tex_box(x, y, w, h, OVERLAY_TEX_A);
  gdi_draw_tex_box(x, y, w, h, OVERLAY_TEX_B);
}

// n counts vertices, which is what gdi_bld_arc_strip returns, so its arrays and result can be
// passed straight in; a result of 0 draws nothing.
extern "C" void gdi_draw_tex_arrays(const float* vtx, const float* tex, int32_t n, uint32_t texture) {
  bool ok;
  const uint32_t id = tex_id(texture, &ok);
  if (!ok || !vtx || !tex || n < 1) return;
  blend_on();
  tex_on(id);
  gdi_usr_enable_client_state(ARR_VERTEX);
  gdi_usr_enable_client_state(ARR_TEX_COORD);
  // Strides are in bytes: 12 for three packed floats, 8 for the two texture coordinates below.
  gdi_usr_vertex_pointer(3, TYPE_FLOAT, 12, n, vtx);
  gdi_usr_tex_coord_pointer(2, TYPE_FLOAT, 8, n, tex);
  gdi_usr_draw_arrays(GDI_PRIM_QUAD_STRIP, 0, n);
  gdi_usr_disable_client_state(ARR_TEX_COORD);
  gdi_usr_disable_client_state(ARR_VERTEX);
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_rect_line(const gdi_rect_rec* r) {
  if (!r) return;
  // Orientation 1 uses h and ignores w; any other value uses w and ignores h.
  if (r->orient == 1) gdi_draw_line(r->x, r->y, r->x, r->y + r->h, r->width, r->colour);
  else gdi_draw_line(r->x, r->y, r->x + r->w, r->y, r->width, r->colour);
}

namespace {
// A quadrilateral strip across the box with colour stops at 0, 1/4, 3/4 and the whole length,
// laid along x (or along y when vertical).
void band_strip(float x, float y, float w, float h, bool vertical, const uint32_t* c) {
  // Equal second and third colours keep the middle half flat and shade just the outer quarters:
  // over a length of 40 the stops fall at 0, 10, 30 and 40.
  static constexpr float STOPS[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  blend_on();
  gdi_usr_begin(GDI_PRIM_QUAD_STRIP);
  for (int32_t i = 0; i < 4; ++i) {
    gdi_usr_color_u32(c[i]);
    if (vertical) {
      const float yy = y + h * STOPS[i];
      gdi_usr_vertex3f(x, yy, 0.0f);
      gdi_usr_vertex3f(x + w, yy, 0.0f);
    } else {
      const float xx = x + w * STOPS[i];
      gdi_usr_vertex3f(xx, y, 0.0f);
      gdi_usr_vertex3f(xx, y + h, 0.0f);
    }
  }
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_BLEND);
}

void tex_vtx(float u, float v, float x, float y) {
  gdi_usr_tex_coord2f(u, v);
  gdi_usr_vertex3f(x, y, 0.0f);
}

void tex_off() {
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

// Triangles from the centre over the arc v0..v1 that the square of side `side` around the centre
// circumscribes; the square carries the texture.
void dial_tex_arc(const gdi_dial_rec& d, float side, uint32_t id) {
  float pts[2 * 200];
  // A full turn needs 49 points at 7.5 degrees, well within the 200. Fewer than two points span no
  // triangle.
  const int32_t n = gdi_bld_arc_pts(d.cx, d.cy, 0.5f * side, d.v0, d.v1, pts, 200);
  if (n < 2) return;
  // Maps the square onto the whole texture: the centre gives 0.5 and a point side / 2 to the right
  // gives 1.
  auto uv = [&](float x, float y, float* u, float* v) {
    *u = 0.5f + (x - d.cx) / side;
    *v = 0.5f + (y - d.cy) / side;
  };
  blend_on();
  tex_on(id);
  gdi_usr_color_u32(d.colour);
  gdi_usr_begin(GDI_PRIM_TRIANGLES);
  for (int32_t i = 0; i + 1 < n; ++i) {
    float u, v;
    tex_vtx(0.5f, 0.5f, d.cx, d.cy);
    uv(pts[2 * i], pts[2 * i + 1], &u, &v);
    tex_vtx(u, v, pts[2 * i], pts[2 * i + 1]);
    uv(pts[2 * i + 2], pts[2 * i + 3], &u, &v);
    tex_vtx(u, v, pts[2 * i + 2], pts[2 * i + 3]);
  }
  gdi_usr_end();
  tex_off();
}

// A point at radius r and angle a (degrees) from the dial's centre.
pt polar(const gdi_dial_rec& d, float r, float a) {
  return {d.cx + r * cosf(a * DEG), d.cy + r * sinf(a * DEG)};
}

void dial_tex_square(const gdi_dial_rec& d, uint32_t texture, float half) {
  gdi_draw_tex_box(d.cx - half, d.cy - half, 2.0f * half, 2.0f * half, texture);
}
}  // namespace

extern "C" void gdi_draw_band3(float x, float y, float w, float h, const uint32_t colours[4]) {
  if (!colours) return;
  band_strip(x, y, w, h, false, colours);
}

extern "C" void gdi_draw_band_rec(const gdi_rect_rec* r, const uint32_t colours[4]) {
  if (!r || !colours) return;
  band_strip(r->x, r->y, r->w, r->h, r->orient == 1, colours);
}
extern "C" void gdi_draw_band_rec_a(const gdi_rect_rec* r) { gdi_draw_band_rec(r, BAND_SET_A); }
extern "C" void gdi_draw_band_rec_b(const gdi_rect_rec* r) { gdi_draw_band_rec(r, BAND_SET_B); }

extern "C" void gdi_draw_dots(float x, float y, int32_t dir, uint32_t colour) {
  if (dir < 0 || dir > 3) return;
  const dot_dir& d = DOT_DIRS[dir];
  blend_on();
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_POINTS);
  for (int32_t i = 0; i < GDI_DOTS; ++i) {
    const float k = static_cast<float>(i) + 0.5f;
    // The offset applies across the run, not along it. From (10, 20), direction 0 places its first
    // dot at (10.5, 20.5) and goes right; direction 1 places it at (9.5, 20.5) and goes towards
    // larger y.
    gdi_usr_vertex3f(x + d.dx * k + fabsf(d.dy) * d.ofst, y + d.dy * k + fabsf(d.dx) * d.ofst, 0.0f);
  }
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_corner_box(float x, float y, float w, float h, uint32_t colour) {
  const float i = static_cast<float>(GDI_CORNER_INSET);
  // An edge is drawn when something is left between the two insets, so a small box may show just
  // its corner dots.
  if (w > 2.0f * i) {
    gdi_draw_line(x + i, y, x + w - i, y, 1.0f, colour);
    gdi_draw_line(x + i, y + h, x + w - i, y + h, 1.0f, colour);
  }
  if (h > 2.0f * i) {
    gdi_draw_line(x, y + i, x, y + h - i, 1.0f, colour);
    gdi_draw_line(x + w, y + i, x + w, y + h - i, 1.0f, colour);
  }
  // Each corner's dots run along the side that leads to the next corner, so the four directions go
  // once round the box.
  gdi_draw_dots(x, y, 0, colour);
  gdi_draw_dots(x + w, y, 1, colour);
  gdi_draw_dots(x + w, y + h, 2, colour);
  gdi_draw_dots(x, y + h, 3, colour);
}

extern "C" void gdi_draw_tex_band(float x1, float y1, float x2, float y2, float width, int32_t row) {
  if (row < 0 || row >= GDI_TEX_BAND_ROWS) return;
  bool ok;
  const uint32_t id = tex_id(BAND_TEX[row].texture, &ok);
  if (!ok) return;
  const float dx = x2 - x1, dy = y2 - y1;
  float len = sqrtf(dx * dx + dy * dy);
  // The unit normal carries half the width to either side. Coinciding ends have no direction, so a
  // fixed normal stands in and the division by zero is avoided.
  const float nx = len > 0.0f ? -dy / len : 0.0f, ny = len > 0.0f ? dx / len : 1.0f;
  if (len < MIN_BAND_LEN) len = MIN_BAND_LEN;
  // Repeats the texture along the band: a length of 64 with a tile of 16 gives u = 4.
  const float u = len / BAND_TEX[row].tile, hw = 0.5f * width;
  blend_on();
  tex_on(id);
  gdi_usr_begin(GDI_PRIM_QUADS);
  tex_vtx(0.0f, 0.0f, x1 + nx * hw, y1 + ny * hw);
  tex_vtx(0.0f, 1.0f, x1 - nx * hw, y1 - ny * hw);
  tex_vtx(u, 1.0f, x2 - nx * hw, y2 - ny * hw);
  tex_vtx(u, 0.0f, x2 + nx * hw, y2 + ny * hw);
  gdi_usr_end();
  tex_off();
}

extern "C" void gdi_draw_tex_orient(uint32_t texture, float x, float y, float w, float h, int32_t orient) {
  if (orient < 0 || orient > 3) return;
  const gdi_tex_plc p = {x, y, w, h, static_cast<uint32_t>(orient)};
  gdi_draw_tex_quad(texture, &p);
}

extern "C" void gdi_draw_tex_tris(const gdi_tex_tri_rec* rec) {
  if (!rec || !rec->vtx || rec->count == 0) return;
  bool ok;
  const uint32_t id = tex_id(TRI_TEX, &ok);
  if (!ok) return;
  // Counts triangles, each 3 vertices of x, y, u and v, so vtx must hold 12 floats for each one
  // drawn. Triangles above the maximum are dropped.
  const uint32_t n = rec->count < uint32_t(GDI_TEX_TRI_MAX) ? rec->count : uint32_t(GDI_TEX_TRI_MAX);
  blend_on();
  tex_on(id);
  gdi_usr_begin(GDI_PRIM_TRIANGLES);
  for (uint32_t i = 0; i < 3 * n; ++i) {
    const float* v = rec->vtx + 4 * i;
    tex_vtx(v[2], v[3], v[0], v[1]);
  }
  gdi_usr_end();
  tex_off();
}

extern "C" void gdi_draw_dial(const gdi_dial_rec* d) {
  if (!d) return;
  const uint32_t black = static_cast<uint32_t>(GDI_OPAQUE_BLACK);
  bool ok;
  // The kind also decides what len means: a half side, a band thickness or a marker length. Angles
  // are in degrees, and an unknown kind draws nothing.
  switch (d->kind) {
    case 0: case 9:
      dial_tex_square(*d, d->texture, d->kind == 0 ? d->r : d->len);
      break;
    case 1:
      dial_tex_square(*d, DIAL_TEX_K1, d->r);
      break;
    case 4:
      dial_tex_square(*d, DIAL_TEX_K4, d->r);
      break;
    case 5:
      dial_tex_square(*d, DIAL_TEX_K5, d->r);
      break;
    case 2: case 6: {
      const uint32_t id = tex_id(d->texture, &ok);
      // The sides of 1.6 r and 1.8 r put the textured arc at radius 0.8 r and 0.9 r. The mark at
      // v1 is drawn even when the texture is missing.
      if (ok) dial_tex_arc(*d, (d->kind == 2 ? 1.6f : 1.8f) * d->r, id);
      if (d->kind == 2) {
        // For r = 100 the line runs outwards from radius 76 to 95.
        const pt a = polar(*d, 0.76f * d->r, d->v1), b = polar(*d, d->r - 5.0f, d->v1);
        gdi_draw_line(a.x, a.y, b.x, b.y, 3.0f, d->colour);
      } else {
        const pt tip = polar(*d, 0.75f * d->r, d->v1);
        // The base lies farther out than the tip, 3 degrees to either side, so the triangle points
        // at the centre.
        const pt l = polar(*d, 0.88f * d->r, d->v1 - 3.0f), r = polar(*d, 0.88f * d->r, d->v1 + 3.0f);
        const cv v[3] = {{tip.x, tip.y, DIAL_MARK_K6}, {l.x, l.y, DIAL_MARK_K6}, {r.x, r.y, DIAL_MARK_K6}};
        blend_on();
        emit(GDI_PRIM_TRIANGLES, v, 3);
        gdi_usr_disable(GDI_CAP_BLEND);
      }
      break;
    }
    case 3:
      gdi_draw_sector(d->cx, d->cy, d->r - d->len, d->r, d->v0, d->v1, d->colour, black);
      break;
    case 7: {
      // Holds 200 vertex pairs; a full turn at 5 degrees uses 73.
      float vtx[3 * 2 * 200], tex[2 * 2 * 200];
      const int32_t n = gdi_bld_arc_strip(d->cx, d->cy, d->r - d->len, d->len, d->v0, d->v1, DIAL_TICK_STEP, vtx,
                                          tex, 2 * 200);
      gdi_draw_tex_arrays(vtx, tex, n, DIAL_TICK_TEX);
      break;
    }
    case 8: {
      // The tip touches radius r from outside, with its base len farther out and 4 degrees to
      // either side.
      const pt tip = polar(*d, d->r, d->v0);
      const pt l = polar(*d, d->r + d->len, d->v0 - 4.0f), r = polar(*d, d->r + d->len, d->v0 + 4.0f);
      const cv v[3] = {{tip.x, tip.y, d->colour}, {l.x, l.y, d->colour}, {r.x, r.y, d->colour}};
      const pt o[3] = {tip, l, r};
      shape(GDI_PRIM_TRIANGLES, v, 3, o, 3, black);
      break;
    }
    default:
      break;
  }
}

namespace {

enum : int32_t { PTR_DOWN = 0, PTR_UP = 1, PTR_RIGHT = 2, PTR_LEFT = 3 };

// The arrow's three corners: the tip, then the two ends of its base.
void ptr_corners(float x, float y, float w, float h, int32_t shape, float* p) {
  // w is the length along the pointing direction and h the width of the base, whichever way the
  // arrow points. Pointing right from (100, 50) with w = 10 and h = 6, the base runs from (90, 47)
  // to (90, 53). An unknown shape is drawn pointing down.
  p[0] = x;
  p[1] = y;
  switch (shape) {
    case PTR_UP:
      p[2] = x - 0.5f * h, p[3] = y + w, p[4] = x + 0.5f * h, p[5] = y + w;
      break;
    case PTR_RIGHT:
      p[2] = x - w, p[3] = y - 0.5f * h, p[4] = x - w, p[5] = y + 0.5f * h;
      break;
    case PTR_LEFT:
      p[2] = x + w, p[3] = y - 0.5f * h, p[4] = x + w, p[5] = y + 0.5f * h;
      break;
    default:
      p[2] = x - 0.5f * h, p[3] = y - w, p[4] = x + 0.5f * h, p[5] = y - w;
      break;
  }
}

void ptr_prim(int32_t kind, const float* p, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(kind);
  for (int i = 0; i < 3; ++i) gdi_usr_vertex3f(p[2 * i], p[2 * i + 1], 0.0f);
  gdi_usr_end();
}

}  // namespace

extern "C" void gdi_draw_ptr_tri(float x, float y, float w, float h, int32_t shape, uint32_t colour) {
  float p[6];
  ptr_corners(x, y, w, h, shape, p);
  blend_on();
  ptr_prim(GDI_PRIM_TRIANGLES, p, colour);
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_ptr(float x, float y, float w, float h, int32_t shape, uint32_t fill, uint32_t outline) {
  float p[6];
  // One set of corners serves both the fill and the loop, and the outline goes second so that the
  // fill does not cover it.
  ptr_corners(x, y, w, h, shape, p);
  blend_on();
  ptr_prim(GDI_PRIM_TRIANGLES, p, fill);
  ptr_prim(GDI_PRIM_LINE_LOOP, p, outline);
  gdi_usr_disable(GDI_CAP_BLEND);
}

namespace {

constexpr uint32_t AXIS_CLR = 0xFFFFFFFFu;

void shaded_rect(float x, float y, float w, float h, uint32_t c, bool shaded) {
  // Without shading all four stops are equal and the rectangle comes out flat.
  const uint32_t e = shaded ? half_shade(c) : c;
  const uint32_t colours[4] = {e, c, c, e};
  band_strip(x, y, w, h, false, colours);
}

}  // namespace

extern "C" void gdi_draw_bands(uint32_t count, const gdi_band_rec* bands, uint8_t shaded) {
  if (!bands) return;
  for (uint32_t i = 0; i < count; ++i) {
    const gdi_band_rec& b = bands[i];
    // A band with no width or no height is skipped, so a zeroed record can stay in the array.
    if (b.w != 0.0f && b.h != 0.0f) shaded_rect(b.x, b.y, b.w, b.h, b.clr, shaded != 0);
  }
}

extern "C" void gdi_draw_bar_shaded(const gdi_band_rec* bar) {
  if (!bar || !(bar->h > 0.0f)) return;
  // The record's y is the bar's foot and h grows towards smaller y: y = 200 and h = 50 fill rows
  // 150 to 200.
  shaded_rect(bar->x, bar->y - bar->h, bar->w, bar->h, bar->clr, true);
}

extern "C" void gdi_draw_bar_split(const gdi_band_rec* bar) {
  if (!bar || !(bar->h > 0.0f)) return;
  const uint32_t c = bar->clr, d = half_shade(c);
  const uint32_t colours[4] = {c, c, d, d};
  const float top = bar->y - bar->h;
  blend_on();
  gdi_usr_begin(GDI_PRIM_QUADS);
  for (int half = 0; half < 2; ++half) {
    const float x0 = bar->x + 0.5f * bar->w * static_cast<float>(half), x1 = x0 + 0.5f * bar->w;
    // Picks entries 0 and 2, so the left half has the full colour and the right half the darker
    // shade.
    gdi_usr_color_u32(colours[2 * half]);
    gdi_usr_vertex3f(x0, top, 0.0f);
    gdi_usr_vertex3f(x1, top, 0.0f);
    gdi_usr_vertex3f(x1, bar->y, 0.0f);
    gdi_usr_vertex3f(x0, bar->y, 0.0f);
  }
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_BLEND);
  // Centred one pixel below the top with a width of 2, the cap stays inside the bar. It comes
  // after the disable because gdi_draw_line switches blending itself.
  gdi_draw_line(bar->x, top + 1.0f, bar->x + bar->w, top + 1.0f, 2.0f, c);
}

// Starts at (x, bottom) and runs towards smaller y when vertical, towards larger x otherwise.
extern "C" void gdi_draw_axis_line(const gdi_axis_rec* a) {
  if (!a) return;
  if (a->vertical)
    gdi_draw_line(a->x, a->bottom, a->x, a->bottom - a->len, 2.0f, AXIS_CLR);
  else
    gdi_draw_line(a->x, a->bottom, a->x + a->len, a->bottom, 2.0f, AXIS_CLR);
}

extern "C" void gdi_draw_hline3(float x, float y, float len, uint32_t colour) {
  gdi_draw_line(x, y, x + len, y, 3.0f, colour);
}

// Takes two opposite corners rather than a size, and leaves the blend state as it finds it.
extern "C" void gdi_fill_rect_clr(float x0, float y0, float x1, float y1, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
}
