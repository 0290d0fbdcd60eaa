// Texture-font text: fonts and textures looked up in the display manager's texture store, texts
// measured and drawn as one quadrilateral per character through the drawing interface.
#include "cdp_mngr_intf.h"

#include <cstring>

#include "gdi_usr.h"
#include "mem_usr_share.h"
#include "sys_usr_ftr.h"

namespace {

// Every lookup goes through store(), which attaches to the shared texture store and yields null
// when that fails; the getters pass the null on. Measuring and drawing use the same advance
// formula. Drawing first fills g_vtx on the CPU, then binds the font's texture and hands over
// pointers into that array, so two texts must not be drawn at the same time.
enum : int32_t {
  TEX_2D = 34,
  ARR_VERTEX = 11,
  ARR_TEX_COORD = 13,
  TYPE_FLOAT = 18,
  PRIM_QUADS = 51,
  VTX_FLOATS = 5,
  VTX_STRIDE = VTX_FLOATS * 4,
};

// Each character: 4 vertices of x, y, z, texture x, texture y.
float g_vtx[CDP_MNGR_INTF_STR_MAX * 4 * VTX_FLOATS];

// Asked again on each lookup instead of keeping the pointer, since cdp_mngr_intf_reset can clear
// it in between.
const uint8_t* store() {
  if (!cdp_mngr_intf_attach()) return nullptr;
  return static_cast<const uint8_t*>(cdp_mngr_intf_data);
}

// Takes the 4 bytes of the field as they are, whatever type the record gives it.
uint32_t tex_id_of(const gdi_usr_fnt_rec* f) {
  uint32_t id;
  memcpy(&id, &f->tex_id, 4);
  return id;
}

bool has_letters_and_digits(const char* s) {
  bool letter = false, digit = false;
  for (; *s; ++s) {
    const char c = *s;
    letter |= (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    digit |= c >= '0' && c <= '9';
  }
  return letter && digit;
}

// What the selection word's top bits allow: 00 always, 10 unless letters and digits are mixed.
bool rule_allows_slash(uint32_t sel, const char* text) {
  // The values 1 and 3 never allow the slash. With 2, "100" gets slashed zeros and "RW10" keeps
  // plain ones.
  switch (sel >> 30) {
    case 0:
      return true;
    case 2:
      return !has_letters_and_digits(text);
    default:
      return false;
  }
}

bool slashed_zero_on() {
  uint8_t v = 0;
  // A failed query counts as switched off.
  return sys_usr_ftr_get(CDP_MNGR_INTF_FTR_SLASH_ZERO, &v) == 0 && v != 0;
}

void put_vtx(float* v, float x, float y, float u, float t) {
  v[0] = x;
  v[1] = y;
  v[2] = 0.0f;
  v[3] = u;
  v[4] = t;
}

}  // namespace

extern "C" const uint8_t* cdp_mngr_intf_get_tex(uint32_t index) {
  if (index >= CDP_MNGR_INTF_TEX_CNT) return nullptr;
  const uint8_t* s = store();
  return s ? s + index * CDP_MNGR_INTF_TEX_SIZE : nullptr;
}

extern "C" const gdi_usr_fnt_rec* cdp_mngr_intf_get_font(uint32_t index) {
  if (index >= CDP_MNGR_INTF_FNTS_CNT) return nullptr;
  const uint8_t* s = store();
  return s ? reinterpret_cast<const gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + index : nullptr;
}

extern "C" float cdp_mngr_intf_str_width(uint32_t font, const char* text, float scale) {
  const gdi_usr_fnt_rec* f = cdp_mngr_intf_get_font(font);
  if (!f || !text) return 0.0f;
  float w = 0.0f;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    w += f->glyph[*p].advance * scale * f->width_factor;
  return w;
}

// Returns the x behind the last character, so that a following text can continue there. Without a
// font or text x comes back unchanged.
extern "C" float cdp_mngr_intf_draw_str(uint32_t sel, const char* text, float x, float y, float scale) {
  const gdi_usr_fnt_rec* f = cdp_mngr_intf_get_font(sel & CDP_MNGR_INTF_SEL_FONT_MASK);
  if (!f || !text) return x;
  // y is the baseline and grows downwards: y = 100, top_ext 10, bot_ext 3 and scale 2 span 80 to
  // 106.
  const float top = y - f->top_ext * scale, bottom = y + f->bot_ext * scale;
  const bool rule = rule_allows_slash(sel, text);
  int32_t n = 0;
  // Characters beyond the capacity of g_vtx are not drawn.
  for (; text[n] && n < int32_t{CDP_MNGR_INTF_STR_MAX}; ++n) {
    unsigned char c = static_cast<unsigned char>(text[n]);
    if (slashed_zero_on() && rule && c == '0') c = CDP_MNGR_INTF_ZERO_CODE;
    const gdi_usr_fnt_glyph& g = f->glyph[c];
    const float a = scale * g.advance * f->width_factor;
    float* v = g_vtx + n * 4 * VTX_FLOATS;
    // The corners go round the quadrilateral: top left, top right, bottom right, bottom left.
    put_vtx(v, x, top, g.left, g.top);
    put_vtx(v + 5, x + a, top, g.right, g.top);
    put_vtx(v + 10, x + a, bottom, g.right, g.bottom);
    put_vtx(v + 15, x, bottom, g.left, g.bottom);
    x += a;
  }
  gdi_usr_enable(TEX_2D);
  gdi_usr_bind_texture(TEX_2D, tex_id_of(f));
  gdi_usr_enable_client_state(ARR_VERTEX);
  gdi_usr_enable_client_state(ARR_TEX_COORD);
  gdi_usr_vertex_pointer(3, TYPE_FLOAT, VTX_STRIDE, 4 * n, g_vtx);
  // Both arrays are interleaved in g_vtx with a step of 20 bytes; the texture pair starts at the
  // fourth float.
  gdi_usr_tex_coord_pointer(2, TYPE_FLOAT, VTX_STRIDE, 4 * n, g_vtx + 3);
  gdi_usr_draw_arrays(PRIM_QUADS, 0, 4 * n);
  gdi_usr_disable_client_state(ARR_VERTEX);
  gdi_usr_disable_client_state(ARR_TEX_COORD);
  gdi_usr_disable(TEX_2D);
  return x;
}

extern "C" void cdp_mngr_intf_reset(void) { __atomic_store_n(&cdp_mngr_intf_data, nullptr, __ATOMIC_RELEASE); }
