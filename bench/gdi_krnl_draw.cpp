// The drawing calls of a benchmark on the kernel test double, sent to the kernel's drawing
// services in the module gdi_krnl_dev, recorded and replayed (gdi_krnl_draw.h).
#include "gdi_krnl_draw.h"

#include <dlfcn.h>

#include <cstring>

#include "gdi_pvg.h"

#ifndef BENCH_GDI_DEV_MODULE
#error "BENCH_GDI_DEV_MODULE names the module of the kernel's drawing services"
#endif

// Every drawing entry point that goes to the device, by the shape of its arguments.
#define KRNL_DRAW_CALLS(X)                                                                                        \
  X(V0, end) X(V0, pop_attrib) X(V0, load_identity) X(V0, push_matrix) X(V0, pop_matrix) X(V0, flush)            \
  X(V0, finish) X(I1, begin) X(I1, enable_client_state) X(I1, disable_client_state) X(I1, array_element)         \
  X(I1, enable) X(I1, disable) X(I1, is_enabled) X(I1, depth_func) X(I1, cull_face) X(I1, front_face)            \
  X(I1, matrix_mode) X(U1, color_u32) X(U1, push_attrib) X(U1, clear) X(I2, blend_func) X(IU, bind_texture)      \
  X(I3, draw_arrays) X(I3, tex_parameteri) X(I4, scissor) X(I4, viewport) X(F1, line_width) X(F2, tex_coord2f) \
  X(F3, vertex3f) X(F3, color3f) X(F3, translatef) X(F3, scalef) X(F4, color4f) X(F4, clear_color)              \
  X(F4, rotatef) X(IF, alpha_func) X(IIF, tex_envf) X(D1, clear_depth) X(ARR, vertex_pointer)                   \
  X(ARR, color_pointer) X(ARR, tex_coord_pointer) X(PROJ, ortho) X(PROJ, frustum) X(MAT, mult_matrix)           \
  X(GEN, gen_textures) X(ELEM, draw_elements) X(TEX, tex_image_2d) X(PIX, draw_pixels)

// Per shape: the parameters, the arguments, how a call is recorded and how it is made again.
#define PARAMS_V0 (void)
// Each shape has four macros that share these parameter names: PARAMS_ declares them, and ARGS_
// and NOTE_ refer to them by name inside the wrapper's body. A renamed parameter has to change in
// all three. AGAIN_ reads the recorded call instead.
#define PARAMS_I1 (int32_t a)
#define PARAMS_U1 (uint32_t a)
#define PARAMS_I2 (int32_t a, int32_t b)
#define PARAMS_IU (int32_t a, uint32_t b)
#define PARAMS_I3 (int32_t a, int32_t b, int32_t c)
#define PARAMS_I4 (int32_t a, int32_t b, int32_t c, int32_t d)
#define PARAMS_F1 (float a)
#define PARAMS_F2 (float a, float b)
#define PARAMS_F3 (float a, float b, float c)
#define PARAMS_F4 (float a, float b, float c, float d)
#define PARAMS_IF (int32_t a, float b)
#define PARAMS_IIF (int32_t a, int32_t b, float c)
#define PARAMS_D1 (double a)
#define PARAMS_ARR (const gdi_array_rec* r)
#define PARAMS_PROJ (const gdi_proj_rec* r)
#define PARAMS_MAT (const float* m)
#define PARAMS_GEN (int32_t a, int32_t* ids)
#define PARAMS_ELEM (int32_t a, int32_t b, int32_t c, const void* p)
#define PARAMS_TEX (const gdi_tex_image_rec* r)
#define PARAMS_PIX (const gdi_pvg_pixel_rec* r)

// The parentheses belong to the macro, so the list can be pasted straight after a function name or
// pointer.
#define ARGS_V0 ()
#define ARGS_I1 (a)
#define ARGS_U1 (a)
#define ARGS_I2 (a, b)
#define ARGS_IU (a, b)
#define ARGS_I3 (a, b, c)
#define ARGS_I4 (a, b, c, d)
#define ARGS_F1 (a)
#define ARGS_F2 (a, b)
#define ARGS_F3 (a, b, c)
#define ARGS_F4 (a, b, c, d)
#define ARGS_IF (a, b)
#define ARGS_IIF (a, b, c)
#define ARGS_D1 (a)
#define ARGS_ARR (r)
#define ARGS_PROJ (r)
#define ARGS_MAT (m)
#define ARGS_GEN (a, ids)
#define ARGS_ELEM (a, b, c, p)
#define ARGS_TEX (r)
#define ARGS_PIX (r)

// Integers go to the call's i slots and floats to its f slots, in argument order. The AGAIN_ macro
// of the same shape reads them back from the same positions, so the two have to change together.
#define NOTE_V0(id) note(id, {}, {})
#define NOTE_I1(id) note(id, {a}, {})
// An unsigned value is stored as int32_t and cast back on replay, which gives the same 32 bits: a
// colour of 0xFF000000 is negative in the slot and comes back as 0xFF000000.
#define NOTE_U1(id) note(id, {int32_t(a)}, {})
#define NOTE_I2(id) note(id, {a, b}, {})
#define NOTE_IU(id) note(id, {a, int32_t(b)}, {})
#define NOTE_I3(id) note(id, {a, b, c}, {})
#define NOTE_I4(id) note(id, {a, b, c, d}, {})
#define NOTE_F1(id) note(id, {}, {a})
#define NOTE_F2(id) note(id, {}, {a, b})
#define NOTE_F3(id) note(id, {}, {a, b, c})
#define NOTE_F4(id) note(id, {}, {a, b, c, d})
#define NOTE_IF(id) note(id, {a}, {b})
#define NOTE_IIF(id) note(id, {a, b}, {c})
// A double could lose digits in a float slot, so its eight bytes go to the byte store.
#define NOTE_D1(id) note_bytes(note(id, {}, {}), &a, sizeof a)
#define NOTE_ARR(id) note_array(id, r)
// The order is that of the record's fields, as AGAIN_PROJ fills them by position: for a 640 x 480
// page with y downwards, top 480 and right 640 go to f[0] and f[4].
#define NOTE_PROJ(id) note(id, {}, {r->top, r->zfar, r->left, r->znear, r->right, r->bottom})
#define NOTE_MAT(id) note_bytes(note(id, {}, {}), m, 16 * sizeof(float))
// Only the count is kept; the ids that the kernel hands out are not part of the recording.
#define NOTE_GEN(id) note(id, {a}, {})
// For this shape and for TEX no call is recorded: the name is noted as missing, while the live
// call still goes to the kernel.
#define NOTE_ELEM(id) note_missing("draw_elements")
#define NOTE_TEX(id) note_missing("tex_image_2d")
#define NOTE_PIX(id) note_pixels(id, r)

// These expand inside replay() and rely on its names: c is the recorded call and r the recording
// that holds its bytes.
#define AGAIN_V0(name) gdi_pvg_##name()
#define AGAIN_I1(name) gdi_pvg_##name(c.i[0])
#define AGAIN_U1(name) gdi_pvg_##name(uint32_t(c.i[0]))
#define AGAIN_I2(name) gdi_pvg_##name(c.i[0], c.i[1])
#define AGAIN_IU(name) gdi_pvg_##name(c.i[0], uint32_t(c.i[1]))
#define AGAIN_I3(name) gdi_pvg_##name(c.i[0], c.i[1], c.i[2])
#define AGAIN_I4(name) gdi_pvg_##name(c.i[0], c.i[1], c.i[2], c.i[3])
#define AGAIN_F1(name) gdi_pvg_##name(c.f[0])
#define AGAIN_F2(name) gdi_pvg_##name(c.f[0], c.f[1])
#define AGAIN_F3(name) gdi_pvg_##name(c.f[0], c.f[1], c.f[2])
#define AGAIN_F4(name) gdi_pvg_##name(c.f[0], c.f[1], c.f[2], c.f[3])
#define AGAIN_IF(name) gdi_pvg_##name(c.i[0], c.f[0])
#define AGAIN_IIF(name) gdi_pvg_##name(c.i[0], c.i[1], c.f[0])
#define AGAIN_D1(name) gdi_pvg_##name(*reinterpret_cast<const double*>(&r.bytes[c.ofs]))
// The slots hold components, type, stride and count, as note_array stored them. The pointer leads
// into the recording's own copy of the elements, or is null when none were copied.
#define AGAIN_ARR(name)                                                                           \
  do {                                                                                            \
    const gdi_array_rec a = {c.i[0], c.i[1], c.i[2], c.i[3], c.len ? &r.bytes[c.ofs] : nullptr}; \
    gdi_pvg_##name(&a);                                                                           \
  } while (0)
#define AGAIN_PROJ(name)                                                      \
  do {                                                                        \
    const gdi_proj_rec p = {c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5]}; \
    gdi_pvg_##name(&p);                                                       \
  } while (0)
#define AGAIN_MAT(name) gdi_pvg_##name(reinterpret_cast<const float*>(&r.bytes[c.ofs]))
// The replayed ids land in a scratch vector and are dropped. The extra element gives the vector
// real storage even for a count of zero or less.
#define AGAIN_GEN(name)                                                \
  do {                                                                 \
    std::vector<int32_t> ids(size_t(c.i[0] > 0 ? c.i[0] : 0) + 1, 0); \
    gdi_pvg_##name(c.i[0], ids.data());                                \
  } while (0)
// The replay switch expands a case for every listed name, so these two shapes need a statement,
// although no recorded call carries their number.
#define AGAIN_ELEM(name) (void)0
#define AGAIN_TEX(name) (void)0
#define AGAIN_PIX(name)                                                                        \
  do {                                                                                         \
    const gdi_pvg_pixel_rec p = {c.i[0], c.i[1], c.len ? &r.bytes[c.ofs] : nullptr, c.i[2], c.i[3], \
                                 int32_t(c.f[0]), int32_t(c.f[1])};                            \
    gdi_pvg_##name(&p);                                                                        \
  } while (0)

namespace krnl_draw {
namespace {

// The numbers follow the order of the list and have to stay below 0xFF, which fn_of returns for an
// unknown name.
enum fn_id : uint8_t {
#define X(sig, name) F_##name,
  KRNL_DRAW_CALLS(X)
#undef X
};

// The kernel's entry points, from the module's scope.
struct kernel_calls {
#define X(sig, name) int32_t(*name) PARAMS_##sig = nullptr;
  KRNL_DRAW_CALLS(X)
#undef X
};

// The module's own functions, looked up by name. dlsym checks no types, so these signatures have
// to be kept equal to the definitions in the module by hand.
struct module_calls {
  int32_t (*open)(int32_t, int32_t, int32_t) = nullptr;
  void (*load_palette)(const uint32_t*, uint32_t) = nullptr;
  void (*clear)() = nullptr;
  int32_t (*pixels)(uint32_t*) = nullptr;
  void (*close)() = nullptr;
};

void* g_lib = nullptr;
// g_on sends the wrapped calls to the kernel instead of the test double; g_rec matters only while
// g_on is set, since the wrapper tests g_on first.
bool g_on = false, g_rec = false;
int32_t g_w = 0, g_h = 0;
kernel_calls g_k;
module_calls g_m;
recording g_r;
std::string g_why;

// Appends a call and returns its index, with which note_bytes can attach data to it. The slots are
// filled without a bounds check, so a shape may carry at most four integers and six floats. Unused
// slots stay zero, which lets same() compare the whole arrays.
size_t note(fn_id id, std::initializer_list<int32_t> is, std::initializer_list<float> fs) {
  call c{id, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0, 0};
  size_t n = 0;
  for (int32_t v : is) c.i[n++] = v;
  n = 0;
  for (float v : fs) c.f[n++] = v;
  g_r.calls.push_back(c);
  return g_r.calls.size() - 1;
}

// Keeps len bytes at p for call k, aligned for any of the records' element types.
void note_bytes(size_t k, const void* p, size_t len) {
  // Rounds the end of the store up to a multiple of 8: after 13 bytes the next data starts at 16.
  // AGAIN_D1 and AGAIN_MAT read their values in place through typed pointers and depend on this.
  size_t ofs = (g_r.bytes.size() + 7) & ~size_t(7);
  g_r.bytes.resize(ofs + len);
  // With no length, p may be null and ofs may equal the size of the store, so neither is touched.
  if (len) memcpy(&g_r.bytes[ofs], p, len);
  g_r.calls[k].ofs = uint32_t(ofs);
  g_r.calls[k].len = uint32_t(len);
}

// An unknown type counts as 0 bytes, which makes note_array keep no elements and the replay pass a
// null pointer.
size_t type_size(int32_t t) {
  switch (t) {
    case GDI_UNSIGNED_BYTE: return 1;
    case GDI_UNSIGNED_SHORT: return 2;
    case GDI_UNSIGNED_INT:
    case GDI_FLOAT: return 4;
    default: return 0;
  }
}

// An array and the elements 0..count-1 it names, as the kernel reads them.
void note_array(fn_id id, const gdi_array_rec* r) {
  size_t k = note(id, {r->components, r->type, r->stride, r->count}, {});
  // A stride of 0 means tightly packed elements. The last element counts without its padding,
  // which may lie beyond the caller's memory: four elements of three floats take 12 * 3 + 12 = 48
  // bytes packed, and 20 * 3 + 12 = 72 with a stride of 20.
  size_t elem = size_t(r->components > 0 ? r->components : 0) * type_size(r->type);
  size_t stride = r->stride > 0 ? size_t(r->stride) : elem;
  size_t span = r->ptr && r->count > 0 && elem ? stride * size_t(r->count - 1) + elem : 0;
  note_bytes(k, r->ptr, span);
}

// A block of pixels and the bytes the kernel reads of it: one byte a pixel of 8-bit indexes,
// four of 32-bit colour; the place is kept in the float slots, exact for any screen position.
void note_pixels(fn_id id, const gdi_pvg_pixel_rec* r) {
  size_t k = note(id, {r->format, r->height, r->type, r->width}, {float(r->x), float(r->y)});
  // Any other format gives 0 bytes a pixel, so its block is recorded without data and replayed
  // with a null pointer. A 16 x 8 block takes 128 bytes as indexes and 512 as colour.
  size_t bpp = r->format == GDI_RGBA ? 4 : r->format == GDI_COLOR_INDEX ? 1 : 0;
  size_t len = r->pixels && r->width > 0 && r->height > 0 ? bpp * size_t(r->width) * size_t(r->height) : 0;
  note_bytes(k, r->pixels, len);
}

// Keeps the first missing name only; later ones do not replace it.
void note_missing(const char* name) {
  if (g_r.missing.empty()) g_r.missing = name;
}

// T is taken from the member that receives the address, so each symbol is cast to that member's
// own signature.
template <typename T>
bool find(T& fn, const char* name) {
  fn = reinterpret_cast<T>(dlsym(g_lib, name));
  if (!fn) g_why = std::string("the module lacks ") + name;
  return fn != nullptr;
}

bool load() {
  if (g_lib) return true;
  // A scope of its own: the kernel's calls to its own services bind inside it, not to the test
  // double's entry points of the same names.
  g_lib = dlopen(BENCH_GDI_DEV_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
  if (!g_lib) {
    const char* e = dlerror();
    g_why = e ? e : "the module does not load";
    return false;
  }
  // The chain stops at the first symbol that is not found, here and in the expansion below, so
  // g_why names that one.
  bool ok = find(g_m.open, "bench_gdi_open") && find(g_m.clear, "bench_gdi_clear") &&
            find(g_m.pixels, "bench_gdi_pixels") && find(g_m.close, "bench_gdi_close") &&
            find(g_m.load_palette, "bench_gdi_load_palette");
#define X(sig, name) ok = ok && find(g_k.name, "gdi_pvg_" #name);
  KRNL_DRAW_CALLS(X)
#undef X
  return ok;
}

}  // namespace

// Takes the name without its prefix, such as "color4f" for gdi_pvg_color4f.
uint8_t fn_of(const char* name) {
#define X(sig, n) \
  if (strcmp(name, #n) == 0) return F_##n;
  KRNL_DRAW_CALLS(X)
#undef X
  return 0xFF;
}

bool open(int32_t w, int32_t h, int32_t format) {
  // A device that is already open is kept with its present size and format, whatever the arguments
  // say; close() has to come first for another window.
  if (g_on) return true;
  if (!load()) return false;
  if (g_m.open(w, h, format) != 0) {
    g_why = "the device or its window does not open";
    return false;
  }
  g_w = w;
  g_h = h;
  // Set last, so that the wrapped calls change over to the kernel only once the window is up.
  g_on = true;
  return true;
}

// The module stays loaded, so a later open() only makes a new device and window. From here on the
// wrapped calls go to the test double again.
void close() {
  if (!g_on) return;
  g_m.close();
  g_on = false;
}

const std::string& why() { return g_why; }

void load_palette(const std::vector<uint32_t>& rgb) {
  if (g_on) g_m.load_palette(rgb.data(), uint32_t(rgb.size()));
}

void clear() {
  if (g_on) g_m.clear();
}

// The module writes as many pixels as the window it opened has, so the buffer relies on g_w and
// g_h being the size given to that open. An empty result means that no device is open or that its
// window could not be read.
std::vector<uint32_t> pixels() {
  std::vector<uint32_t> px(size_t(g_w) * size_t(g_h));
  if (!g_on || g_m.pixels(px.data()) != 0) px.clear();
  return px;
}

// The window is cleared to black, which is 0, so this counts the pixels that hold any other
// colour.
size_t lit(const std::vector<uint32_t>& px) {
  size_t n = 0;
  for (uint32_t p : px) n += p != 0;
  return n;
}

// Discards whatever was recorded before.
void start() {
  g_r = recording{};
  g_rec = true;
}

recording stop() {
  g_rec = false;
  recording r = std::move(g_r);
  // A moved-from recording has no promised contents, so it is replaced by an empty one.
  g_r = recording{};
  return r;
}

// Floats are compared by their bits, so 0.0 and -0.0 differ. The offsets into the byte stores are
// left out: equal bytes count as equal wherever they lie.
bool same(const recording& x, const recording& y) {
  if (x.calls.size() != y.calls.size() || x.missing != y.missing) return false;
  for (size_t k = 0; k < x.calls.size(); ++k) {
    const call &a = x.calls[k], &b = y.calls[k];
    if (a.fn != b.fn || a.len != b.len || memcmp(a.i, b.i, sizeof a.i) != 0 || memcmp(a.f, b.f, sizeof a.f) != 0 ||
        (a.len && memcmp(&x.bytes[a.ofs], &y.bytes[b.ofs], a.len) != 0))
      return false;
  }
  return true;
}

// The calls are made by their public names and their results dropped. Where the linker wraps those
// names they pass through the wrappers below, so they reach the kernel only while the device is
// open, and are recorded anew if recording is on.
void replay(const recording& r) {
  for (const call& c : r.calls) {
    switch (c.fn) {
#define X(sig, name)    \
  case F_##name:        \
    AGAIN_##sig(name); \
    break;
      KRNL_DRAW_CALLS(X)
#undef X
    }
  }
}

}  // namespace krnl_draw

// The wrapped entry points: the test double's until the device is open (-1 for the few it does
// not define), the kernel's after.
#define X(sig, name)                                                                              \
  extern "C" int32_t __real_gdi_pvg_##name PARAMS_##sig __attribute__((weak));                    \
  extern "C" int32_t __wrap_gdi_pvg_##name PARAMS_##sig {                                         \
    using namespace krnl_draw;                                                                    \
    if (!g_on) return __real_gdi_pvg_##name ? __real_gdi_pvg_##name ARGS_##sig : -1;              \
    if (g_rec) NOTE_##sig(F_##name);                                                              \
    return g_k.name ARGS_##sig;                                                                   \
  }
// The weak declaration leaves a null address where the test double has no such function, which the
// wrapper tests before calling. Recording comes before the kernel's call, so it keeps the
// arguments as the caller passed them: color4f(1, 0, 0, 1) leaves f = {1, 0, 0, 1, 0, 0} and then
// runs in the kernel.
KRNL_DRAW_CALLS(X)
#undef X
