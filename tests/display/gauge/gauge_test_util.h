// What the drawing tests share: a texture store as the display manager publishes it, with font
// 2 holding three known glyphs, and the recorded vertices of the drawing calls.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cdp_mngr_intf.h"
#include "krnl_fake.h"

namespace gt {

struct glyph_t {
  float l, r, t, b, adv;
};
constexpr glyph_t GLYPH_A = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
constexpr glyph_t GLYPH_ZERO = {0.5f, 0.6f, 0.7f, 0.8f, 0.6f};
constexpr glyph_t GLYPH_SLASHED = {0.05f, 0.15f, 0.25f, 0.35f, 0.6f};
constexpr uint32_t FONT_TEX_ID = 77;

// Texture entry i holds the id 1000 + i; font 2: top extent 1, bottom 0.25, width factor 2.
inline uint8_t* build_tex_store() {
  uint8_t* s = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", 54064);
  for (uint32_t i = 0; i < CDP_MNGR_INTF_TEX_CNT; ++i) {
    const uint32_t id = 1000 + i;
    memcpy(s + 24 * i, &id, 4);
  }
  auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + 1728) + 2;
  f->top_ext = 1.0f;
  f->bot_ext = 0.25f;
  f->width_factor = 2.0f;
  memcpy(&f->tex_id, &FONT_TEX_ID, 4);
  for (auto& g : f->glyph) g = {0, 0, 0, 0, 0.5f};
  auto put = [&](int c, const glyph_t& g) { f->glyph[c] = {g.l, g.r, g.t, g.b, g.adv}; };
  put('A', GLYPH_A);
  put('0', GLYPH_ZERO);
  put(CDP_MNGR_INTF_ZERO_CODE, GLYPH_SLASHED);
  // The runtime keeps the store it found first: it finds this one anew.
  cdp_mngr_intf_reset();
  return s;
}

// A vertex as drawn: position and the colour set before it (0 when none).
struct vtx {
  float x, y;
  int64_t colour;
};
// The vertices of every begin/end block in order: {kind, vertices}.
struct prim {
  int64_t kind;
  std::vector<vtx> v;
};
inline std::vector<prim> prims() {
  std::vector<prim> out;
  int64_t colour = 0;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "color_u32") colour = c.args[0];
    else if (c.name == "begin") out.push_back({c.args[0], {}});
    else if (c.name == "vertex3f" && !out.empty()) out.back().v.push_back({c.f[0], c.f[1], colour});
  }
  return out;
}

// Every glyph of every font starts at texture coordinate c for character c, so that a drawn text
// can be read back with last_text().
inline void mark_glyphs() {
  uint8_t* s = build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->width_factor = 2.0f;
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, 0.5f};
  }
}

// The characters of the last text drawn, read from its texture coordinates (after mark_glyphs).
inline std::string last_text() {
  const kf::gdi_call* ptr = nullptr;
  int64_t count = -1;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "tex_coord_pointer") ptr = &c;
    if (c.name == "draw_arrays") count = c.args[2];
  }
  if (!ptr || count < 0) return "<none>";
  const auto* p = reinterpret_cast<const uint8_t*>(static_cast<intptr_t>(ptr->args[4]));
  std::string out;
  for (int64_t i = 0; i < count; i += 4) {
    float u;
    memcpy(&u, p + i * ptr->args[3], 4);
    out += static_cast<char>(static_cast<int>(u));
  }
  return out;
}

// Every capability the drawing calls enabled is disabled again, in reverse order.
inline void expect_balanced() {
  std::vector<int64_t> on;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "enable") on.push_back(c.args[0]);
    if (c.name == "disable") {
      ASSERT_FALSE(on.empty());
      EXPECT_EQ(on.back(), c.args[0]);
      on.pop_back();
    }
  }
  EXPECT_TRUE(on.empty());
}

}  // namespace gt
