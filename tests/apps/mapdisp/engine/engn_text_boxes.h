// What the engine page tests share to see texts drawn over each other: every drawn text with the
// box of its glyphs, and test fonts far wider than the unit's.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "cdp_engn_lay.h"
#include "cdp_mngr_intf.h"
#include "gauge_test_util.h"
#include "krnl_fake.h"
#include "gdi_usr_util.h"
#include "mem_usr_share.h"

namespace et {

// A drawn text and the box of its glyphs.
struct placed_text {
  std::string s;
  float x0, y0, x1, y1;
};

// Every text drawn with its glyph boxes, from the vertices and texture coordinates as they were set.
inline std::vector<placed_text> placed_texts() {
  std::vector<placed_text> out;
  const kf::gdi_call *tex = nullptr, *vtx = nullptr;
  for (const auto& c : kf::gdi_calls()) {
    if (c.name == "tex_coord_pointer") tex = &c;
    if (c.name == "vertex_pointer") vtx = &c;
    if (c.name != "draw_arrays" || !tex || !vtx || c.args[2] < 4) continue;
    placed_text t{"", 1e9f, 1e9f, -1e9f, -1e9f};
    for (int64_t i = 0; i < c.args[2] && size_t(2 * i + 1) < vtx->f.size(); ++i) {
      if (i % 4 == 0 && size_t(i) < tex->f.size()) t.s += static_cast<char>(static_cast<int>(tex->f[i]));
      t.x0 = std::min(t.x0, vtx->f[2 * i]), t.x1 = std::max(t.x1, vtx->f[2 * i]);
      t.y0 = std::min(t.y0, vtx->f[2 * i + 1]), t.y1 = std::max(t.y1, vtx->f[2 * i + 1]);
    }
    out.push_back(t);
  }
  return out;
}

inline bool overlap(const placed_text& a, const placed_text& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Fonts far wider than the unit's (every glyph as wide as the text is high) with glyphs that reach
// above and below the line, so that a layout that does not measure its labels draws over them.
inline void wide_fonts() {
  gt::mark_glyphs();
  uint8_t* s = gt::build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->width_factor = 2.0f;
    f->top_ext = 0.8f;
    f->bot_ext = 0.2f;
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, 0.5f};
  }
}

// Every pair of the texts that overlap, one line each.
inline std::string overlaps(const std::vector<placed_text>& box) {
  std::string out;
  for (size_t i = 0; i < box.size(); ++i)
    for (size_t j = i + 1; j < box.size(); ++j)
      if (overlap(box[i], box[j]))
        out += '"' + box[i].s + "\" at " + std::to_string(box[i].x0) + ".." + std::to_string(box[i].x1) + " and \"" +
               box[j].s + "\" at " + std::to_string(box[j].x0) + ".." + std::to_string(box[j].x1) + "\n";
  return out;
}

// The texts drawn inside a box of the page.
inline std::vector<placed_text> texts_in(float x0, float y0, float x1, float y1) {
  std::vector<placed_text> out;
  for (const placed_text& t : placed_texts()) {
    const float cx = (t.x0 + t.x1) / 2, cy = (t.y0 + t.y1) / 2;
    if (cx > x0 && cx < x1 && cy > y0 && cy < y1) out.push_back(t);
  }
  return out;
}

inline bool has(const std::vector<placed_text>& box, const std::string& s) {
  return std::any_of(box.begin(), box.end(), [&s](const placed_text& t) { return t.s == s; });
}

// Test fonts about as wide as the unit's glyphs (advance half the height times `width`), each
// reaching above and below the line; WIDE_FONTS as wide as the unit's widest.
constexpr float WIDE_FONTS = 1.2f;
inline void unit_fonts(float width) {
  gt::mark_glyphs();
  uint8_t* s = gt::build_tex_store();
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->width_factor = width;
    f->top_ext = 0.8f;
    f->bot_ext = 0.2f;
    for (int c = 0; c < 256; ++c) f->glyph[c] = {float(c), float(c) + 0.5f, 0, 1, 0.5f};
  }
}

// The build's own texture fonts, as wide and as high as on the unit, whose glyphs' texture
// coordinates name their characters, so that placed_texts() reads the texts drawn in them.
inline void build_fonts_named() {
  uint8_t* s = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", CDP_MNGR_INTF_SIZE);
  ASSERT_NE(s, nullptr);
  for (uint32_t font = 0; font < GDI_USR_FNT_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + GDI_USR_FNT_STORE_OFST + font * GDI_USR_FNT_REC_SIZE);
    gdi_usr_build_tex_font(font, f);
    for (int c = 0; c < 256; ++c) {
      gdi_usr_fnt_glyph& g = f->glyph[c];
      g.left = float(c), g.right = float(c) + 0.5f, g.top = 0, g.bottom = 1;
    }
  }
  cdp_mngr_intf_reset();
  kf::clear_gdi_calls();
}

// Where a horizontal bar's title, in the unit's fonts, meets its readout at its widest or starts left
// of the bar, or the readout was made smaller than the least height: what is wrong, else "".
inline std::string bar_title_fault(cdp_ctx* ctx, const cdp_gauge_lin& g) {
  const cdp_engn_box title = cdp_engn_txt_box(&g.lbls[0]);
  const cdp_gauge_rdout_rec& r = g.rdouts[g.rdout_cnt - 1];
  const cdp_engn_box rdout = cdp_engn_rdout_box(ctx, &r, g.rdout_fmt.kind, cdp_gauge_fmt_unit(&g.rdout_fmt));
  std::string out;
  if (cdp_engn_boxes_meet(&title, &rdout))
    out += std::string(g.lbls[0].text) + " ends at " + std::to_string(title.x1) + ", its readout starts at " +
           std::to_string(rdout.x0) + "\n";
  if (title.x0 < g.x - 0.5f) out += std::string(g.lbls[0].text) + " starts left of its bar\n";
  if (r.size < CDP_ENGN_MIN_RDOUT_H) out += std::string(g.lbls[0].text) + "'s readout below the least height\n";
  return out;
}

}  // namespace et
