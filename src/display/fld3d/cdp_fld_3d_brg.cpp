// The HSI's bearing pointers and their information windows: the source name, the station or its
// frequency and the distance in the display unit, beside the lower half of the rose (bearing 1 on
// the left, bearing 2 mirrored on the right).
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_3d_hsi.h"
#include "cdp_mngr_intf.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"

namespace {

// Draws in the rose's own units, where a pixel height is divided by the rose's radius. The
// exported text functions turn a record's source, identifier, frequency and distance into bounded
// strings, and cdp_fld_3d_brg_window lays those out line by line in the window. The pointer is a
// separate call that shares the texture binding and colour choice with the window, so its symbol
// there matches the needle.
constexpr int32_t TEXTURE = 34, QUADS = 51;
constexpr uint32_t WHITE = 0xffffffffu, CYAN = 0xff00ffffu, YELLOW = 0xffffff00u;
constexpr uint32_t KIND_DIST = 2, FONT = 4, UNIT_FONT = 2;
constexpr float DIST_INVALID = 9.9e24f, TEXT_PX = 15.0f, UNIT_PX = 12.0f;

bool bind(uint32_t texture) {
  const uint8_t* rec = gdi_usr_get_tex_rec(texture);
  if (!rec) return false;
  uint32_t id;
  memcpy(&id, rec, 4);
  gdi_usr_bind_texture(TEXTURE, id);
  return true;
}

// A quad (x0, y0)..(x1, y1) with texture (u0, v0) at the first corner and (u1, v1) at the second.
void tquad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
  gdi_usr_begin(QUADS);
  gdi_usr_tex_coord2f(u0, v0), gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_tex_coord2f(u1, v0), gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_tex_coord2f(u1, v1), gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_tex_coord2f(u0, v1), gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
}

// Yellow needs both the caution and source kind 1; other sources stay cyan.
uint32_t ptr_colour(uint8_t caution, uint8_t kind) { return caution && kind == 1 ? YELLOW : CYAN; }

void text_at(uint32_t font, const char* text, float x, float y, float h, uint32_t colour) {
  if (!text[0]) return;
  gdi_usr_color_u32(colour);
  cdp_mngr_intf_draw_str(font, text, x, y, h);
}

}  // namespace

// Any kind other than 1, 2 or 3 counts as ADF, and adf_numbered decides whether 4 reads as ADF1
// and the rest as ADF2. out must hold CDP_BRG_TEXT characters.
extern "C" void cdp_fld_3d_brg_src_name(uint8_t kind, int32_t adf_numbered, char* out) {
  const char* name = kind == 1 ? "GPS" : kind == 2 ? "NAV1" : kind == 3 ? "NAV2" : !adf_numbered ? "ADF"
                     : kind == 4 ? "ADF1" : "ADF2";
  snprintf(out, CDP_BRG_TEXT, "%s", name);
}

extern "C" void cdp_fld_3d_brg_id_text(const char* ident, uint8_t kind, char* out, float freq, uint8_t freq_valid) {
  // The identifier is bounded to its 12 characters.
  const size_t n = strnlen(ident, 12);
  if (n > 0) {
    memcpy(out, ident, n);
    out[n] = 0;
    return;
  }
  out[0] = 0;
  const bool adf = kind != 1 && kind != 2 && kind != 3;
  // freq_valid is consulted for the ADF kinds alone. The size bound keeps the printed number short
  // enough for the buffer.
  if ((adf && !freq_valid) || !std::isfinite(freq) || fabsf(freq) >= 1e6f) return;
  const double f = freq;
  // 110.5 prints as "110.50" for a NAV source; 350 prints as "350.0 " for kind 4 and " 350.0" for
  // the other ADF kinds.
  if (!adf) snprintf(out, CDP_BRG_TEXT, "%6.2f", f);
  else if (kind == 4) snprintf(out, CDP_BRG_TEXT, "%-6.1f", f);
  else snprintf(out, CDP_BRG_TEXT, "%6.1f", f);
}

// Infinity and NaN count as invalid and give a placeholder, a negative distance leaves both texts
// empty, and anything else is converted for display.
extern "C" void cdp_fld_3d_brg_dist_text(float dist, char* num, char* unit) {
  num[0] = unit[0] = 0;
  if (dist > DIST_INVALID || std::isnan(dist)) {
    snprintf(num, CDP_BRG_TEXT, "_.__");
    snprintf(unit, CDP_BRG_TEXT, "NM");
    return;
  }
  if (dist < 0.0f) return;
  const float shown = cdp_cnvt_to_dspl_pkd({dist, KIND_DIST});
  // The format is chosen before rounding: 12.34 gives "12.3", 123.4 gives "123", and 99.96 still
  // gives "100.0".
  snprintf(num, CDP_BRG_TEXT, shown < 100.0f ? "%.1f" : "%.0f", static_cast<double>(shown));
  const char* u = cdp_cnvt_get_unit_text(KIND_DIST, &dist);
  snprintf(unit, CDP_BRG_TEXT, "%s", u ? u : "");
}

extern "C" void cdp_fld_3d_brg_ptr(uint32_t texture, float heading, float brg_deg, uint8_t caution, uint8_t kind) {
  if (!bind(texture)) return;
  gdi_usr_push_matrix();
  // The rose is heading-up, so heading 90 and bearing 120 turn the pointer by -30, which is
  // clockwise.
  gdi_usr_rotatef(heading - brg_deg, 0.0f, 0.0f, 1.0f);
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(ptr_colour(caution, kind));
  // Head and tail are two quads from the top and bottom strips of one texture, leaving the middle
  // of the rose free.
  tquad(0.15f, 0.57f, -0.15f, 0.85f, 1.0f, 0.82f, 0.0f, 1.0f);
  tquad(0.15f, -0.85f, -0.15f, -0.57f, 1.0f, 0.0f, 0.0f, 0.18f);
  gdi_usr_disable(TEXTURE);
  gdi_usr_pop_matrix();
}

extern "C" void cdp_fld_3d_brg_window(uint32_t i, const cdp_fld_3d_brg_rec* b, float r, uint8_t caution) {
  // The negated test also rejects NaN, and it protects the divisions by r below.
  if (!b->brg_shown || !(r > 0.0f)) return;
  const float side = i == 0 ? -1.0f : 1.0f;
  gdi_usr_enable(TEXTURE);
  if (bind(0)) {
    gdi_usr_color_u32(gdi_clr_apply_ftr_gray(WHITE));
    // Multiplying x by side mirrors the panel, image included, for the right window.
    tquad(side * 1.531f, 1.026f, side * 0.38f, 0.602f, 1.0f, 0.0f, 0.39f, 0.49f);
    gdi_usr_color_u32(ptr_colour(caution, b->brg_src));
    if (i == 0) tquad(-1.065f, 1.019f, -0.761f, 0.892f, 1.0f, 0.956f, 0.825f, 0.789f);
    else tquad(0.761f, 1.019f, 1.065f, 0.892f, 0.175f, 0.956f, 0.0f, 0.789f);
  }
  gdi_usr_disable(TEXTURE);
  // With r at 150 pixels per unit, 15 pixel text becomes 0.1 high.
  const float h = TEXT_PX / r, uh = UNIT_PX / r;
  char name[CDP_BRG_TEXT], id[CDP_BRG_TEXT], num[CDP_BRG_TEXT], unit[CDP_BRG_TEXT];
  cdp_fld_3d_brg_src_name(b->brg_src, b->adf_numbered, name);
  // Gives a text's left edge: fixed in the left window, and in the right one moved back by the
  // text's width so that it ends at `end`.
  auto left_of = [&](const char* t, uint32_t font, float hh, float end) {
    return i == 0 ? -1.51f : end - cdp_mngr_intf_str_width(font, t, hh);
  };
  text_at(FONT, name, left_of(name, FONT, h, 1.51f), 0.9f, h, WHITE);
  // The source name is already drawn and stays readable; the cross replaces the lines below.
  if (!b->brg_valid) {
    cdp_fld_draw_fail_x_3d(side * 1.531f, 0.632f, side * 0.95f, 1.019f);
    return;
  }
  cdp_fld_3d_brg_id_text(b->brg_ident, b->brg_src, id, b->brg_freq, b->freq_valid);
  const float id_x = i == 0 ? (id[0] == '1' ? -1.53f : -1.51f) : left_of(id, FONT, h, 1.51f);
  text_at(FONT, id, id_x, 0.762f, h, CYAN);
  cdp_fld_3d_brg_dist_text(b->brg_dist, num, unit);
  // Both widths are needed first, as the right window aligns number and unit as one block. Widths
  // 0.3 and 0.15 start the number at 1.04 and the unit at 1.36, ending at 1.51.
  const float wn = cdp_mngr_intf_str_width(FONT, num, h), wu = cdp_mngr_intf_str_width(UNIT_FONT, unit, uh);
  const float num_x = i == 0 ? -1.51f : 1.49f - (wn + wu);
  text_at(FONT, num, num_x, 0.629f, h, caution ? YELLOW : WHITE);
  text_at(UNIT_FONT, unit, num_x + wn + 0.02f, 0.652f, uh, WHITE);
}
