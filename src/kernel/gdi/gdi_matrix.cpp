// The matrix stacks of a window: projection (8 deep) and model-view (24 deep), the calls that
// change the top of the selected stack, and the combined matrix the device draws with.
#include <cmath>
#include <cstring>

#include "gdi_state_krnl.h"
#include "mem_krnl.h"
#include "mth_fx.h"

// ---- matrix helpers ----

void gdi_mtx_identity(gdi_matrix* m) {
  memset(m->m, 0, sizeof m->m);
  m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}

void gdi_mtx_mul(gdi_matrix* c, const gdi_matrix* a, const gdi_matrix* b) {
  for (int col = 0; col < 4; col++)
    for (int row = 0; row < 4; row++) {
      float sum = 0.0f;
      for (int k = 0; k < 4; k++) sum += a->m[k * 4 + row] * b->m[col * 4 + k];
      c->m[col * 4 + row] = sum;
    }
}

void gdi_mtx_update_combined(gdi_state* st) {
  if (st->combined_valid) return;
  gdi_mtx_mul(&st->combined, &st->proj[st->proj_depth], &st->mview[st->mview_depth]);
  st->combined_dev = st->combined;
  st->combined_valid = 1;
}

// The top of the selected stack.
static gdi_matrix* top_of(gdi_state* st) {
  return st->matrix_mode == GDI_MODELVIEW ? &st->mview[st->mview_depth] : &st->proj[st->proj_depth];
}

// M = M x N on the selected stack.
static void post_multiply(gdi_state* st, const gdi_matrix* n) {
  gdi_matrix* m = top_of(st);
  gdi_matrix r;
  gdi_mtx_mul(&r, m, n);
  *m = r;
  st->combined_valid = 0;
}

// Runs a matrix change on the current window, outside a primitive only.
template <class F>
static int32_t matrix_call(F&& fn) {
  return gdi_with_state([&](gdi_pvg_wdw* w) {
    if (w->st.in_begin) return;
    fn(&w->st);
  });
}

// ---- calls ----

int32_t gdi_pvg_matrix_mode(int32_t mode) {
  if (mode != GDI_PROJECTION && mode != GDI_MODELVIEW) return gdi_with_state([](gdi_pvg_wdw*) {});
  return matrix_call([&](gdi_state* st) { st->matrix_mode = mode; });
}

int32_t gdi_pvg_load_identity(void) {
  return matrix_call([](gdi_state* st) {
    gdi_mtx_identity(top_of(st));
    st->combined_valid = 0;
  });
}

int32_t gdi_pvg_push_matrix(void) {
  return matrix_call([](gdi_state* st) {
    bool mv = st->matrix_mode == GDI_MODELVIEW;
    gdi_matrix* stack = mv ? st->mview : st->proj;
    int32_t* depth = mv ? &st->mview_depth : &st->proj_depth;
    int32_t cap = mv ? GDI_MODELVIEW_DEPTH : GDI_PROJ_DEPTH;
    if (*depth + 1 >= cap) return;
    stack[*depth + 1] = stack[*depth];
    ++*depth;
    st->combined_valid = 0;
  });
}

int32_t gdi_pvg_pop_matrix(void) {
  return matrix_call([](gdi_state* st) {
    int32_t* depth = st->matrix_mode == GDI_MODELVIEW ? &st->mview_depth : &st->proj_depth;
    if (*depth == 0) return;
    --*depth;
    st->combined_valid = 0;
  });
}

int32_t gdi_pvg_mult_matrix(const float* m) {
  gdi_matrix n;
  if (!m || mem_copy_from_user(n.m, m, sizeof n.m) != 0) return gdi_with_state([](gdi_pvg_wdw*) {});
  return matrix_call([&](gdi_state* st) { post_multiply(st, &n); });
}

int32_t gdi_pvg_translatef(float x, float y, float z) {
  return matrix_call([&](gdi_state* st) {
    gdi_matrix n;
    gdi_mtx_identity(&n);
    n.m[12] = x;
    n.m[13] = y;
    n.m[14] = z;
    post_multiply(st, &n);
  });
}

int32_t gdi_pvg_scalef(float x, float y, float z) {
  return matrix_call([&](gdi_state* st) {
    gdi_matrix n;
    gdi_mtx_identity(&n);
    n.m[0] = x;
    n.m[5] = y;
    n.m[10] = z;
    post_multiply(st, &n);
  });
}

// Rotation by deg degrees about the axis (x, y, z); a zero axis leaves the matrix as it is.
static bool rotation_matrix(gdi_matrix* n, float deg, float x, float y, float z) {
  float len = std::sqrt(x * x + y * y + z * z);
  if (!(len > 0.0001f)) return false;
  x /= len;
  y /= len;
  z /= len;
  float rad = deg * 0.017453292f;
  // 32-bit binary angle: 16-bit angle units (65536 a turn) shifted up by 16. Only the low 16
  // bits of the units count, so huge angles are first reduced to keep the conversion defined.
  float uf = rad * 10430.378f;
  if (!std::isfinite(uf)) return false;
  int32_t units = static_cast<int32_t>(std::fmod(uf, 65536.0f));
  int32_t angle = static_cast<int32_t>(static_cast<uint32_t>(units) << 16);
  int32_t si, ci;
  mth_fx_sin_cos(angle, &si, &ci);
  float s = static_cast<float>(si) / 2147483648.0f;
  float c = static_cast<float>(ci) / 2147483648.0f;
  float d = 1.0f - c;
  gdi_mtx_identity(n);
  n->m[0] = x * x * d + c;
  n->m[1] = y * x * d + z * s;
  n->m[2] = x * z * d - y * s;
  n->m[4] = x * y * d - z * s;
  n->m[5] = y * y * d + c;
  n->m[6] = y * z * d + x * s;
  n->m[8] = x * z * d + y * s;
  n->m[9] = y * z * d - x * s;
  n->m[10] = z * z * d + c;
  return true;
}

int32_t gdi_pvg_rotatef(float deg, float x, float y, float z) {
  return matrix_call([&](gdi_state* st) {
    gdi_matrix n;
    if (rotation_matrix(&n, deg, x, y, z)) post_multiply(st, &n);
  });
}

// Reads the projection record (top, far, left, near, right, bottom) from the caller.
static bool read_proj_rec(const gdi_proj_rec* rec, gdi_proj_rec* out) {
  return rec && mem_copy_from_user(out, rec, sizeof *out) == 0;
}

int32_t gdi_pvg_ortho(const gdi_proj_rec* rec) {
  gdi_proj_rec p;
  if (!read_proj_rec(rec, &p)) return gdi_with_state([](gdi_pvg_wdw*) {});
  return matrix_call([&](gdi_state* st) {
    // Pixel centres: the edges move half a pixel so that window pixel x lands on x + 0.5.
    float l = p.left + 0.5f, r = p.right + 0.5f, b = p.bottom + 0.5f, t = p.top + 0.5f;
    float n = p.znear, f = p.zfar;
    if (r == l || t == b || n == f) return;
    gdi_matrix o;
    gdi_mtx_identity(&o);
    o.m[0] = 2.0f / (r - l);
    o.m[5] = 2.0f / (t - b);
    o.m[10] = -2.0f / (n - f);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(n + f) / (n - f);
    post_multiply(st, &o);
  });
}

int32_t gdi_pvg_frustum(const gdi_proj_rec* rec) {
  gdi_proj_rec p;
  if (!read_proj_rec(rec, &p)) return gdi_with_state([](gdi_pvg_wdw*) {});
  return matrix_call([&](gdi_state* st) {
    float l = p.left, r = p.right, b = p.bottom, t = p.top, n = p.znear, f = p.zfar;
    if (!(n > 0.0f) || !(f > 0.0f) || n == f || r == l || t == b) return;
    gdi_matrix o;
    memset(o.m, 0, sizeof o.m);
    o.m[0] = 2.0f * n / (r - l);
    o.m[5] = 2.0f * n / (t - b);
    o.m[8] = (r + l) / (r - l);
    o.m[9] = (t + b) / (t - b);
    o.m[10] = -(f + n) / (f - n);
    o.m[11] = -1.0f;
    o.m[14] = -2.0f * f * n / (f - n);
    post_multiply(st, &o);
  });
}
