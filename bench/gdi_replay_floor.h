// The floor of the drawing benchmarks on the kernel test double: the drawing calls that the kernel
// test double recorded, reduced to what replaying them needs, and their replay into the same
// device through the task side's drawing calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gdi_usr.h"
#include "krnl_fake.h"

namespace gdi_replay {

// A recorded call reduced to what replaying it needs.
enum op_kind : uint8_t { BEGIN, END, VERTEX, COLOR, WIDTH, ENABLE, DISABLE, BLEND, PUSH, POP, TRANSLATE, ROTATE, BIND, TEXCOORD, OTHER };
struct op {
  op_kind k;
  int32_t a, b;
  float f[4];
};

inline op_kind kind_of(const std::string& n) {
  static const struct {
    const char* name;
    op_kind k;
  } names[] = {{"begin", BEGIN},         {"end", END},           {"vertex3f", VERTEX},    {"color_u32", COLOR},
               {"line_width", WIDTH},    {"enable", ENABLE},     {"disable", DISABLE},    {"blend_func", BLEND},
               {"push_matrix", PUSH},    {"pop_matrix", POP},    {"translatef", TRANSLATE}, {"rotatef", ROTATE},
               {"bind_texture", BIND},   {"tex_coord2f", TEXCOORD}};
  for (const auto& e : names)
    if (n == e.name) return e.k;
  return OTHER;
}

inline std::vector<op> record() {
  std::vector<op> v;
  for (const kf::gdi_call& c : kf::gdi_calls()) {
    op o{kind_of(c.name), 0, 0, {0, 0, 0, 0}};
    if (!c.args.empty()) o.a = int32_t(c.args[0]);
    if (c.args.size() > 1) o.b = int32_t(c.args[1]);
    for (size_t i = 0; i < c.f.size() && i < 4; ++i) o.f[i] = c.f[i];
    v.push_back(o);
  }
  return v;
}

// Whether two recordings make the same replayable calls with the same arguments.
inline bool same_calls(const std::vector<op>& x, const std::vector<op>& y) {
  auto next = [](const std::vector<op>& v, size_t i) {
    while (i < v.size() && v[i].k == OTHER) ++i;
    return i;
  };
  size_t i = next(x, 0), j = next(y, 0);
  for (; i < x.size() && j < y.size(); i = next(x, i + 1), j = next(y, j + 1)) {
    const op &a = x[i], &b = y[j];
    if (a.k != b.k || a.a != b.a || a.b != b.b) return false;
    for (int k = 0; k < 4; ++k)
      if (a.f[k] != b.f[k]) return false;
  }
  return i == x.size() && j == y.size();
}

inline void replay(const std::vector<op>& ops) {
  for (const op& o : ops) {
    switch (o.k) {
      case BEGIN: gdi_usr_begin(o.a); break;
      case END: gdi_usr_end(); break;
      case VERTEX: gdi_usr_vertex3f(o.f[0], o.f[1], o.f[2]); break;
      case COLOR: gdi_usr_color_u32(uint32_t(o.a)); break;
      case WIDTH: gdi_usr_line_width(o.f[0]); break;
      case ENABLE: gdi_usr_enable(o.a); break;
      case DISABLE: gdi_usr_disable(o.a); break;
      case BLEND: gdi_usr_blend_func(o.a, o.b); break;
      case PUSH: gdi_usr_push_matrix(); break;
      case POP: gdi_usr_pop_matrix(); break;
      case TRANSLATE: gdi_usr_translatef(o.f[0], o.f[1], o.f[2]); break;
      case ROTATE: gdi_usr_rotatef(o.f[0], o.f[1], o.f[2], o.f[3]); break;
      case BIND: gdi_usr_bind_texture(o.a, uint32_t(o.b)); break;
      case TEXCOORD: gdi_usr_tex_coord2f(o.f[0], o.f[1]); break;
      case OTHER: break;
    }
  }
}

}  // namespace gdi_replay
