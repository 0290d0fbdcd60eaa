// What the 3D field tests read back from the recorded drawing calls: every text drawn (from the
// first texture coordinate of its glyphs, after gt::mark_glyphs), the colour in force at each
// text, and the calls of one name.
#pragma once
#include <string>
#include <vector>

#include "gauge_test_util.h"
#include "krnl_fake.h"

namespace f3 {

struct drawn_text {
  std::string text;
  int64_t colour;   // the last colour set before it (-1 when none)
};

inline std::vector<drawn_text> texts() {
  std::vector<drawn_text> out;
  int64_t colour = -1;
  const kf::gdi_call* ptr = nullptr;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "color_u32") colour = c.args[0];
    if (c.name == "tex_coord_pointer") ptr = &c;
    if (c.name == "draw_arrays" && ptr) {
      std::string s;
      for (size_t i = 0; i < ptr->f.size() && int64_t(i) < c.args[2]; i += 4) s += static_cast<char>(int(ptr->f[i]));
      out.push_back({s, colour});
      ptr = nullptr;
    }
  }
  return out;
}

inline std::vector<kf::gdi_call> calls(const char* name) {
  std::vector<kf::gdi_call> out;
  for (const auto& c : kf::gdi_calls())
    if (c.name == name) out.push_back(c);
  return out;
}

// The primitives of one kind.
inline std::vector<gt::prim> prims_of(int64_t kind) {
  std::vector<gt::prim> out;
  for (auto& p : gt::prims())
    if (p.kind == kind) out.push_back(p);
  return out;
}

}  // namespace f3
