// Image objects and the textured blit: an image file loaded through the drawing layer into an
// image record, its transparent colour as a pixel value, the scan buffers kept while images are
// loaded, and the scan conversion that maps the image onto a device quadrilateral and puts it
// row by row. The blit steps in 16.16 fixed point, samples only inside the image and writes only
// inside its 4,000-row buffers.
#include "cht_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cht_ctx.h"
#include "cht_geom.h"

namespace {

// An image goes from file to screen in two stages that share one record and one set of scan
// buffers. Loading fills the record from the layer's raster and takes a reference on the buffers;
// unloading drops both together. The blit then walks the polygon's edges into the per-row arrays,
// and turns each row into a span that is sampled into the line buffer and put as runs of opaque
// pixels. Because the buffers exist only while some image holds a reference, a blit without one
// answers MISSING.
constexpr int32_t NOT_ENOUGH = -1;
constexpr int32_t BAD_ARGUMENT = -9;
constexpr int32_t MISSING = -12;

// The block is present while users is above zero: the first acquire allocates it and the last
// release frees it.
struct ImageBuffers {
  cht_scan_buffers set;
  int32_t users = 0;
  ~ImageBuffers() { cht_scan_buffers_free(&set); }
};

ImageBuffers& image_buffers() {
  static ImageBuffers b;
  return b;
}

// One span of a row: its ends on the device and the texture points there.
struct Span {
  int32_t left, right, y;
  int32_t lu, ru, lv, rv;
};

// For a size of 100, 105 becomes 99 and -3 becomes 0. The size must be at least 1 for the answer
// to be a usable index.
int64_t clamp_index(int64_t v, int32_t size) { return v < 0 ? 0 : v >= size ? size - 1 : v; }

// The bytes of one pixel of the record's depth at (column, row).
void sample(const cht_image_rec& rec, int64_t col, int64_t row, uint8_t* out, int32_t bytes) {
  const int64_t c = clamp_index(col, rec.width), r = clamp_index(row, rec.height);
  // 8 and 24 bits address rows by their stride in bytes, the others by the width in pixels.
  const int64_t offset = (rec.bpp == 8 || rec.bpp == 24) ? r * rec.stride + c * bytes : (r * rec.width + c) * bytes;
  std::memcpy(out, rec.pixels + offset, size_t(bytes));
}

// Depths 15 and 16 share the 2-byte default, as would an unknown depth, so the blit tests
// valid_depth before it gets here.
int32_t pixel_bytes(int32_t bpp) { return bpp == 8 ? 1 : bpp == 24 ? 3 : bpp == 32 ? 4 : 2; }

// The lowest byte comes first whatever the host's byte order: bytes 0x34, 0x12 give 0x1234, which
// can be compared with the record's transparent value.
uint32_t pixel_value(const uint8_t* p, int32_t bytes) {
  uint32_t v = 0;
  for (int32_t i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}

// The put's row stride for a run of the depth.
int32_t run_stride(int32_t len, int32_t bpp) {
  // Rows are padded to an even byte count: 5 pixels take 6 bytes at 8 bits and 16 (from 15) at 24
  // bits. The other depths are even already.
  switch (bpp) {
    case 8: return (len + 1) & ~1;
    case 24: return (((len * 24 + 7) / 8) + 1) & ~1;
    case 32: return len * 4;
    default: return len * 2;
  }
}

void put_run(const cht_image_rec& rec, const cht_blit_target& t, const uint8_t* line, int32_t x, int32_t y,
             int32_t len) {
  // Empty runs are normal: a span that starts with a transparent pixel, or has two in a row,
  // flushes with nothing collected.
  if (len <= 0) return;
  const cht_mf_bitmap bm{len, 1, line, run_stride(len, rec.bpp), rec.palette, rec.bpp};
  cht_mf_put_bitmap(t.dc, x, y, &bm);
}

// Writes one span through the line buffer; transparent pixels end runs and are skipped.
void write_span(const cht_image_rec& rec, const cht_blit_target& t, uint8_t* line, const Span& s) {
  // This also drops the rows no edge reached, which the blit marks with left 1 and right 0.
  if (s.right < s.left || s.y < t.y1 || s.y > t.y2 || s.right < t.x1 || s.left > t.x2) return;
  // Dividing by the distance between the ends, not the pixel count, lets the last pixel land on
  // the right texture point: 10 to 14 is 4 steps for 5 pixels. A one-pixel span has no step and
  // must not divide.
  const int64_t steps = int64_t(s.right) - s.left;
  const int64_t du = steps ? (int64_t(s.ru) - s.lu) / steps : 0, dv = steps ? (int64_t(s.rv) - s.lv) / steps : 0;
  // Adding half a texel makes the later shift by 16 round to the nearest texel: 1.75 becomes 2.25
  // and picks texel 2, not 1.
  int64_t u = int64_t(s.lu) + 0x8000, v = int64_t(s.lv) + 0x8000;
  int32_t x = s.left;
  // Columns left of the clip box are skipped, but the texture must move on by as many steps or the
  // image would slide: from -5 to a clip edge at 0, u advances by 5 du.
  if (x < t.x1) {
    u += du * (int64_t(t.x1) - x), v += dv * (int64_t(t.x1) - x);
    x = t.x1;
  }
  const int32_t end = std::min(s.right, t.x2);
  const int32_t bytes = pixel_bytes(rec.bpp);
  // At most 4,000 pixels of up to 4 bytes are collected, 16,000 bytes, which fits the 16,004-byte
  // line.
  const int32_t count = std::min(end - x + 1, CHT_SCAN_ROWS);
  int32_t run_start = x, run_len = 0;
  for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
    uint8_t px[4];
    sample(rec, u >> 16, v >> 16, px, bytes);
    // -1 means no transparent colour, so it must be ruled out before the unsigned comparison.
    if (rec.transparent != -1 && pixel_value(px, bytes) == uint32_t(rec.transparent)) {
      // The run so far is put and the next starts one column on. With pixels A A T B from column
      // 10, A A is put at 10 and B at 13.
      put_run(rec, t, line, run_start, s.y, run_len);
      run_len = 0;
      run_start = x + i + 1;
      continue;
    }
    std::memcpy(line + size_t(run_len) * size_t(bytes), px, size_t(bytes));
    ++run_len;
  }
  put_run(rec, t, line, run_start, s.y, run_len);
}

// The rows an edge from vertex a to vertex b covers, into one side's arrays.
void step_edge(int32_t xa, int32_t ya, int32_t ua, int32_t va, int32_t xb, int32_t yb, int32_t ub, int32_t vb,
               int32_t top, int32_t rows, int32_t* xs, int32_t* us, int32_t* vs) {
  // A level edge (k is 0) still writes its one row from vertex a; an upward edge (k below 0)
  // writes nothing.
  const int64_t k = int64_t(yb) - ya;
  int64_t dx = 0, du = 0, dv = 0;
  if (k > 0) {
    dx = ((int64_t(xb) - xa) * 65536) / k;
    // The division truncates, so a rightward edge would stop just short. From 10 to 20 over 3 rows
    // the step 218453 ends at column 19 after the shift; 218454 ends at 20. Leftward steps
    // truncate towards zero and need no correction.
    if (dx >= 0) dx += 1;
    du = (int64_t(ub) - ua) / k;
    dv = (int64_t(vb) - va) / k;
  }
  int64_t x = int64_t(xa) * 65536, u = ua, v = va;
  int64_t row = int64_t(ya) - top;
  // Both end rows are included, so the next edge of the chain rewrites the shared vertex row with
  // its own start. Rows outside the arrays are stepped over without being stored, which keeps x, u
  // and v right for the rows that follow.
  for (int64_t i = 0; i <= k; ++i, ++row, x += dx, u += du, v += dv) {
    if (row < 0 || row >= rows) continue;
    xs[row] = int32_t(x >> 16);
    us[row] = int32_t(u);
    vs[row] = int32_t(v);
  }
}

bool valid_depth(int32_t bpp) { return bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

}  // namespace

int32_t cht_scan_buffers_alloc(cht_scan_buffers* set) {
  if (!set) return NOT_ENOUGH;
  // Freeing first means a set that already owns a block does not leak it; the set must therefore
  // be initialised.
  cht_scan_buffers_free(set);
  auto* block = new (std::nothrow) uint8_t[CHT_SCAN_BUFFER_BYTES];
  if (!block) return NOT_ENOUGH;
  set->block = block;
  set->line = block;
  // The line takes 16,004 bytes, a multiple of 4, so the 32-bit arrays behind it stay aligned.
  auto* arrays = reinterpret_cast<int32_t*>(block + CHT_SCAN_LINE_BYTES);
  set->left_x = arrays;
  set->right_x = arrays + CHT_SCAN_ROWS;
  set->left_u = arrays + 2 * CHT_SCAN_ROWS;
  set->right_u = arrays + 3 * CHT_SCAN_ROWS;
  set->left_v = arrays + 4 * CHT_SCAN_ROWS;
  set->right_v = arrays + 5 * CHT_SCAN_ROWS;
  return 1;
}

void cht_scan_buffers_free(cht_scan_buffers* set) {
  if (!set) return;
  // Deleting null does nothing and the set is cleared afterwards, so a second free is harmless.
  delete[] set->block;
  *set = cht_scan_buffers{};
}

int32_t cht_ctx_image_acquire() {
  ImageBuffers& b = image_buffers();
  // The count rises only after the block is there, so a failed acquire must not be paired with a
  // release.
  if (!b.set.block && cht_scan_buffers_alloc(&b.set) != 1) return NOT_ENOUGH;
  ++b.users;
  return 1;
}

void cht_ctx_image_release() {
  ImageBuffers& b = image_buffers();
  if (b.users > 0 && --b.users == 0) cht_scan_buffers_free(&b.set);
}

cht_scan_buffers* cht_ctx_image_buffers() { return &image_buffers().set; }
int32_t cht_ctx_image_users() { return image_buffers().users; }

int32_t cht_image_stride(const cht_image_rec& rec) {
  // The product is taken in 64 bits so that a large width cannot overflow it. At 8 bits a width of
  // 5 gives 6.
  const int64_t bytes = (int64_t(rec.bpp) * rec.width + 7) / 8;
  return int32_t((bytes + 1) & ~int64_t(1));
}

int32_t cht_image_set_transparent(cht_image_rec* rec, uint32_t colour, const uint32_t* palette, int32_t palette_size) {
  if (!rec || !rec->pixels) return BAD_ARGUMENT;
  // This replaces any stride the record had; cht_image_load writes the raster's own stride back
  // after the call.
  rec->stride = cht_image_stride(*rec);
  if (colour == 0xFFFFFFFFu) {
    rec->transparent = -1;
    return 1;
  }
  auto bits = [&](int lo, int hi) { return (colour >> lo) & ((1u << (hi - lo + 1)) - 1); };
  switch (rec->bpp) {
    case 8: {
      // Set before the look-up, so the image stays opaque when no palette is given or the look-up
      // fails.
      rec->transparent = -1;
      if (!palette || palette_size <= 0) return 1;
      // The nearest palette index comes from a palette object of the layer, which keeps none.
      void* handle = nullptr;
      uint8_t owned = 0;
      int32_t res = cht_mf_create_none(&handle, &owned);
      if (res == 1) res = cht_mf_unsupported31();
      if (owned && handle) cht_mf_delete_obj(handle);
      return res;
    }
    // The top five bits of each of the three low bytes are kept: 0xFF8040 gives 31, 16 and 8,
    // packed as 0x7E08. The 16-bit case below keeps six bits of the middle byte and gives 0xFC08.
    case 15: rec->transparent = int32_t(bits(19, 23) << 10 | bits(11, 15) << 5 | bits(3, 7)); return 1;
    case 16: rec->transparent = int32_t(bits(19, 23) << 11 | bits(10, 15) << 5 | bits(3, 7)); return 1;
    case 24:
    case 32: rec->transparent = int32_t(colour); return 1;
    default: return BAD_ARGUMENT;
  }
}

// The points must run down the left side first, as cht_image_init lays out its corners: the
// forward chain from the top fills the left arrays and the backward chain the right ones. In the
// opposite order left lies beyond right and write_span drops the rows.
int32_t cht_textured_blit(const cht_image_rec* rec, const cht_blit_target* target, cht_scan_buffers* set, int32_t n,
                          const int32_t* x, const int32_t* y, const int32_t* u, const int32_t* v, int32_t rop) {
  (void)rop;  // the row put copies whatever the raster value
  if (!rec || !rec->pixels || !target || !target->dc || !set || !set->block || n < 1 || !x || !y || !u || !v)
    return MISSING;
  const cht_blit_target& t = *target;
  int32_t xmin = x[0], xmax = x[0], ymin = y[0], ymax = y[0];
  for (int32_t i = 1; i < n; ++i) {
    xmin = std::min(xmin, x[i]), xmax = std::max(xmax, x[i]);
    ymin = std::min(ymin, y[i]), ymax = std::max(ymax, y[i]);
  }
  // A polygon wholly outside the clip box counts as success and leaves the buffers untouched.
  if (ymax < t.y1 || ymin > t.y2 || xmax < t.x1 || xmin > t.x2) return 1;
  // Row 0 of the arrays is this device row. The size limit applies to the clipped part: y from
  // -100 to 5000 in a box of 0 to 599 needs 600 rows.
  const int32_t top = std::max(ymin, t.y1);
  const int64_t rows = int64_t(std::min(t.y2, ymax)) - top + 1;
  const int64_t cols = int64_t(std::min(t.x2, xmax)) - std::max(xmin, t.x1) + 1;
  if (rows > CHT_SCAN_ROWS || cols > CHT_SCAN_ROWS) return BAD_ARGUMENT;
  if (!valid_depth(rec->bpp)) return BAD_ARGUMENT;
  const int32_t nrows = int32_t(rows);
  // Rows no edge reaches draw nothing.
  for (int32_t r = 0; r < nrows; ++r) set->left_x[r] = 1, set->right_x[r] = 0;
  auto next = [n](int32_t i) { return (i + 1) % n; };
  auto prev = [n](int32_t i) { return (i + n - 1) % n; };
  if (ymin < ymax) {
    // Where several vertices share the top row, this picks one whose next neighbour lies lower, so
    // the left chain starts downwards at once.
    int32_t top_vertex = 0;
    for (int32_t i = 0; i < n; ++i)
      if (y[i] == ymin && y[next(i)] > y[i]) {
        top_vertex = i;
        break;
      }
    int32_t a = top_vertex;
    for (int32_t e = 0; e < n && y[a] != ymax; ++e) {
      const int32_t b = next(a);
      step_edge(x[a], y[a], u[a], v[a], x[b], y[b], u[b], v[b], top, nrows, set->left_x, set->left_u, set->left_v);
      a = b;
    }
    a = top_vertex;
    // Steps back over the other top vertices to where the right side descends. For corners (0,0),
    // (0,10), (10,10), (10,0) the left chain starts at the first and the right chain at the last.
    for (int32_t e = 0; e < n && y[prev(a)] == ymin && prev(a) != top_vertex; ++e) a = prev(a);
    for (int32_t e = 0; e < n && y[a] != ymax; ++e) {
      const int32_t b = prev(a);
      step_edge(x[a], y[a], u[a], v[a], x[b], y[b], u[b], v[b], top, nrows, set->right_x, set->right_u, set->right_v);
      a = b;
    }
  } else {
    // A polygon of one row has no sides to walk; its span runs from the leftmost to the rightmost
    // vertex with their texture points.
    int32_t lo = 0, hi = 0;
    for (int32_t i = 1; i < n; ++i) {
      if (x[i] < x[lo]) lo = i;
      if (x[i] > x[hi]) hi = i;
    }
    set->left_x[0] = xmin, set->left_u[0] = u[lo], set->left_v[0] = v[lo];
    set->right_x[0] = xmax, set->right_u[0] = u[hi], set->right_v[0] = v[hi];
  }
  const int32_t begun = cht_mf_nop42(t.dc);
  if (begun != 1) return begun;
  // The puts in write_span report nothing back, so the pending error is cleared here and read once
  // after the last row.
  cht_mf_clear_error();
  for (int32_t r = 0; r < nrows; ++r)
    write_span(*rec, t, set->line,
               Span{set->left_x[r], set->right_x[r], top + r, set->left_u[r], set->right_u[r], set->left_v[r],
                    set->right_v[r]});
  const int32_t err = cht_mf_get_error();
  return err == 1 ? cht_mf_nop44(t.dc) : err;
}

cht_image::~cht_image() { unload(); }

void cht_image::unload() {
  // A held raster stands for one buffer reference, so both go together and a second unload
  // releases nothing.
  if (raster) {
    cht_mf_free_raster(raster);
    cht_ctx_image_release();
  }
  raster = nullptr;
  chart_colours = 0;
  image = cht_image_rec{};
}

int32_t cht_image_load(cht_image* img, const char* file, uint32_t* palette, int32_t* palette_count,
                       uint32_t transparent) {
  if (!img || !file || (palette && !palette_count)) return BAD_ARGUMENT;
  img->transparent = transparent;
  // The old image goes before the new one is read, so a failed load leaves the object without
  // pixels.
  img->unload();
  int32_t kind = 0;
  void* info = nullptr;
  const int32_t res = palette ? cht_mf_load_bitmap(file, palette, palette_count, &kind, &info)
                              : cht_mf_load_raster(file, &kind, &info);
  if (res != 1) return res;
  const GFX_bm* bm = cht_mf_raster_image(info);
  if (!bm) {
    cht_mf_free_raster(info);
    return BAD_ARGUMENT;
  }
  cht_image_rec& r = img->image;
  r.width = bm->width, r.height = bm->height;
  r.pixels = bm->pixels;
  r.size = uint32_t(bm->stride) * uint32_t(bm->height);
  r.palette = nullptr;  // the draw hands the chart's colours to the put
  r.bpp = 8;
  img->chart_colours = palette ? 1 : 0;
  // A colour the layer cannot look up leaves the image opaque; the caller records the answer.
  const int32_t clear = cht_image_set_transparent(&r, transparent, palette, palette ? *palette_count : 0);
  if (clear != 1) r.transparent = -1;
  // Must follow the transparent colour step, which overwrote the stride with a computed one.
  r.stride = bm->stride;
  // The reference is taken before the raster is stored in the object, because unload releases one
  // for each raster it finds. On failure the record is cleared too, as its pixels came from the
  // freed raster.
  if (cht_ctx_image_acquire() != 1) {
    cht_mf_free_raster(info);
    r = cht_image_rec{};
    return NOT_ENOUGH;
  }
  img->raster = info;
  img->width = r.width, img->height = r.height;
  // An answer other than 1 here comes from the colour look-up alone; the image is loaded and can
  // be drawn.
  return clear;
}

cht_image* cht_image_init(int32_t x, int32_t y, const int32_t* size, const double* angle, const char* file,
                          uint32_t* palette, int32_t* palette_count, uint32_t transparent) {
  auto* img = new (std::nothrow) cht_image();
  if (!img) return nullptr;
  if (file) img->name.assign(file, strnlen(file, 255));
  img->loaded = 1;
  const int32_t res = cht_image_load(img, img->name.c_str(), palette, palette_count, transparent);
  if (res != 1) cht_ctx().load_err.set(res, 16, 0);
  const int32_t w = size ? size[0] : img->image.width, h = size ? size[1] : img->image.height;
  // Corners go down the left side and back up the right: (10, 20) with size 30 x 40 gives (10,20),
  // (10,60), (40,60), (40,20).
  const int32_t k[8] = {x, y, x, y + h, x + w, y + h, x + w, y};
  std::memcpy(img->corners, k, sizeof k);
  if (angle) {
    const cht_xy centre{x, y};
    const double c = std::cos(*angle), s = std::sin(*angle);
    // The first corner is the centre of the turn, so it is left as it is.
    for (int i = 2; i < 8; i += 2) {
      cht_xy p{img->corners[i], img->corners[i + 1]};
      cht_rotate_about(centre, &p, c, s);
      img->corners[i] = p.x, img->corners[i + 1] = p.y;
    }
  }
  return img;
}
