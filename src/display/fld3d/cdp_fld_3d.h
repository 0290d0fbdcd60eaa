// The three-dimensional fields and their drawing primitives: the records the fields and their
// pages share (arrow, symbol, scroll-bar state), the primitives drawn with the drawing interface
// (arrow, arc, glow box, labels with a unit), textured symbols and tiles, the 3D scroll bar, and
// the field-type rows this library gives to the application that carries its types.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_utl.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"

struct cdp_ctx;
struct cdp_msg;

// An arrow from its tail: length, the fractions of the length where the shaft ends and the head's
// base lies, the head's width, its direction in degrees and its fill colour.
struct cdp_arrow {
  float x, y;
  float length;
  float shaft_end;
  float head_base;
  float head_w;
  float angle;
  uint32_t fill;
};
static_assert(sizeof(cdp_arrow) == 32);

// A textured symbol: quarter turns 0..3, its anchor point, size and the anchor's fractions of it.
struct cdp_fld_3d_sym_rec {
  uint8_t orient;
  float x, y, w, h;
  float fx, fy;
};

// The 3D scroll bar's state, written by its page: items in all, items visible, first visible.
struct cdp_fld_3d_scrl_state {
  uint16_t total;
  uint16_t visible;
  int16_t first;
};
static_assert(sizeof(cdp_fld_3d_scrl_state) == 6);

// The scroll bar's descriptor: its type word, then width and height; its position follows.
struct cdp_fld_3d_scrl_desc {
  uint32_t type;
  float w, h;
};
static_assert(sizeof(cdp_fld_3d_scrl_desc) == 12);

enum : uint32_t {
  CDP_FLD_3D_SCRL = 0x19,
  CDP_FLD_3D_SCRL_SIZE = 12,
  GDI_PRIM_POLYGON = 53,
  GDI_ATTRIB_MASK = 8192,
};

extern "C" {
// ---- primitives: each leaves blending and texturing disabled ----
void cdp_draw_arrow(const cdp_arrow* arrow);
// The arc of radius r around (cx, cy) between the two angles (degrees, either order), as a line
// strip in 7.5-degree steps that ends on the larger angle.
void cdp_draw_arc(float cx, float cy, float r, float angle1, float angle2, float width, uint32_t colour);
// A black box with cut corners and a white rim that fades inwards over 5 pixels.
void cdp_draw_glow_box(float x, float y, float w, float h);

// The label drawn without pixel snapping.
void gdi_draw_label_flt(const cdp_ctx* ctx, const gdi_label_rec* rec);
// The label followed by a blank and the display unit's symbol of the value kind, cut to the
// label's 23 characters; without and with pixel snapping.
void gdi_draw_label_unit(const cdp_ctx* ctx, const gdi_label_rec* rec, uint32_t kind);
void gdi_draw_label_unit_pxl(const cdp_ctx* ctx, const gdi_label_rec* rec, uint32_t kind);
// The text as a vertical column of characters, blended in the record's colour, placed by its
// widest glyph and its column height times the record's anchors.
void cdp_fld_draw_lbl_3d(const char* text, const cdp_fld_text_spec* rec);
// The label text that gdi_draw_label_unit draws, terminated, in out[24].
void gdi_label_unit_text(const gdi_label_rec* rec, uint32_t kind, char* out);

// ---- textures of the display manager's graphics table ----
// The texture of the index on the symbol's quad, its corners from the texture record's (u0, v0)
// and (u1, v1) turned by the orientation, in the current colour; an orientation above 3 or an
// index outside the table draws nothing.
void gdi_draw_tex_sym(uint32_t texture, const cdp_fld_3d_sym_rec* sym);
// The rectangle filled with the texture, repeated every 16 pixels, in the colour.
void gdi_draw_tex_tile(uint32_t texture, float x0, float y0, float x1, float y1, uint32_t colour);

// ---- the 3D scroll bar (type 0x19) ----
uint32_t cdp_fld_3d_scrl_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                              const cdp_msg* msg);
// Draws the bar at the position; false (nothing drawn) for a state it cannot show.
bool cdp_fld_3d_scrl_draw(const int16_t* pos, const cdp_fld_3d_scrl_state* state, const cdp_fld_3d_scrl_desc* desc);

// ---- the rows of this library's field types for an application's field-type table ----
extern const cdp_fld_type_row cdp_fld_3d_type_rows[];
extern const uint32_t cdp_fld_3d_type_row_cnt;
}
