// The texts of the gauge family: markers with their labels, field values in display units,
// value boxes, scale labels and label records, all in the texture fonts through the boxed-text
// helpers; and the anchored failure box.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_mngr_intf.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr float VAL_BOX_LINE = 1.5f;
constexpr float ANCHOR_FRACTION = 0.25f;

// The record's text, bounded and terminated.
struct label_text {
  char s[GDI_LABEL_CHARS + 1];
};
// The copy takes the whole fixed-size field, so a record's text needs no terminator of its own:
// one that fills all GDI_LABEL_CHARS ends at the extra byte.
label_text text_of(const gdi_label_rec& r) {
  label_text t;
  memcpy(t.s, r.text, GDI_LABEL_CHARS);
  t.s[GDI_LABEL_CHARS] = '\0';
  return t;
}

// Shared end of the marker, label and packed-record calls. A box colour of 0 means no box, so the
// text is drawn alone; any other value also gives an outline in the text colour, placed by the
// layout that the text call fills in.
void draw_label(const gdi_label_rec* r, bool snap, float box_w) {
  if (!r) return;
  const label_text t = text_of(*r);
  const gdi_text_plc p = {r->x, r->y, gdi_get_fnt_for_hght(r->height), r->height, r->box, r->fg, r->fx, r->fy, box_w};
  if (r->box == 0) {
    gdi_draw_text_anchored(&p, t.s, snap);
    return;
  }
  gdi_text_lay lay;
  gdi_draw_text_in_box_cmn(snap, &p, t.s, &lay);
  gdi_draw_rect_outline(lay.box_x, lay.box_y, lay.box_w, lay.box_h, 1.0f, r->fg);
}

}  // namespace

extern "C" void gdi_draw_marker(float x, float y, float w, float h, int32_t kind, uint32_t colour,
                                const char* label, float label_h) {
  const uint32_t black = static_cast<uint32_t>(GDI_OPAQUE_BLACK);
  switch (kind) {
    case GDI_MARK_DIAMOND:
      gdi_draw_diamond(x, y, w, h, colour, black);
      break;
    case GDI_MARK_NEEDLE:
      gdi_draw_needle(x, y, w, h, 1, colour, black);
      break;
    case GDI_MARK_POINTER:
      gdi_draw_pointer(x, y, w, h, 1, colour, black);
      break;
    // Any kind not listed above is drawn as a fan marker.
    default:
      gdi_draw_fan_marker(x, y, w, h, 1, colour, black);
      break;
  }
  if (!label || !label[0]) return;
  // A diamond reaches half its height below its point; the others end at it.
  const float below = kind == GDI_MARK_DIAMOND ? 0.5f * h : 0.0f;
  gdi_label_rec r = {x, y + below + float(GDI_MARKER_LABEL_GAP), black, WHITE, {}, 0.5f, 0.0f, label_h};
  // A longer label is cut to the field; a shorter one stays terminated because the initialiser
  // zeroed the rest.
  memcpy(r.text, label, strnlen(label, sizeof r.text));
  draw_label(&r, true, 0.0f);
}

// Returns the number of characters left in buf, or -1 for bad arguments or a formatting failure.
// The format must consume one double, such as "%.1f".
extern "C" int32_t gdi_fmt_fld_val(float value, uint8_t type, const char* fmt, const char* placeholder, char* buf,
                                   uint32_t size) {
  if (!buf || size == 0 || !fmt) return -1;
  int n;
  // Tested before the conversion, so the invalid marker is never converted or formatted as a
  // reading.
  if (value == CDP_CNVT_INVALID) {
    n = snprintf(buf, size, "%s", placeholder ? placeholder : "");
  } else {
    uint8_t unit = 0;
    const float v = cdp_cnvt_to_dspl(value, type, 0, &unit);
    n = snprintf(buf, size, fmt, static_cast<double>(v));
  }
  if (n < 0) {
    buf[0] = '\0';
    return -1;
  }
  // snprintf reports the untruncated length: with size 8 and a 12-character result, n is 12 but
  // buf holds 7, so 7 is returned.
  return n < static_cast<int>(size) ? n : static_cast<int32_t>(size - 1);
}

extern "C" void gdi_draw_val_box(const gdi_text_plc* p, const char* text) {
  if (!p || !text) return;
  gdi_text_lay lay;
  gdi_text_place(text, p, &lay, false);
  gdi_draw_text(p, text);
  gdi_draw_rect_outline(lay.box_x, lay.box_y, lay.box_w, lay.box_h, VAL_BOX_LINE, p->fg);
}

// Draws in two passes, because strings cannot be drawn inside the open line batch: first every
// mark's line, then the labels. Blending stays on for both, line smoothing only for the lines.
extern "C" void gdi_draw_scale_lbls(const gdi_scale_mark* m, int32_t n, uint32_t sel, float height, float width,
                                    uint32_t colour) {
  if (!m || n < 1) return;
  // Measuring takes the font bits alone, while drawing takes the whole selector.
  const uint32_t font = sel & CDP_MNGR_INTF_SEL_FONT_MASK;
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_color_u32(colour);
  gdi_usr_line_width(width);
  gdi_usr_begin(GDI_PRIM_LINES);
  for (int32_t i = 0; i < n; ++i) {
    gdi_usr_vertex3f(m[i].x1, m[i].y1, 0.0f);
    gdi_usr_vertex3f(m[i].x2, m[i].y2, 0.0f);
  }
  gdi_usr_end();
  if (width != 1.0f) gdi_usr_line_width(1.0f);
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  for (int32_t i = 0; i < n; ++i) {
    // A mark without a label keeps its line.
    if (!m[i].label || !m[i].label[0]) continue;
    const float w = cdp_mngr_intf_str_width(font, m[i].label, height);
    // The fractions shift the text back from its anchor: with lx 100 and a width of 40, fx 0
    // starts at 100, 0.5 at 80 and 1 at 60.
    cdp_mngr_intf_draw_str(sel, m[i].label, m[i].lx - w * m[i].fx, m[i].ly - height * m[i].fy, height);
  }
  gdi_usr_disable(GDI_CAP_BLEND);
}

extern "C" void gdi_draw_label(const cdp_ctx*, const gdi_label_rec* r, bool snap) { draw_label(r, snap, 0.0f); }
extern "C" void gdi_draw_label_pxl(const cdp_ctx*, const gdi_label_rec* r) { draw_label(r, true, 0.0f); }
extern "C" void gdi_draw_label_box(const cdp_ctx*, const gdi_label_rec* r, float w) { draw_label(r, false, w); }
extern "C" void gdi_draw_label_box_pxl(const cdp_ctx*, const gdi_label_rec* r, float w) { draw_label(r, true, w); }

extern "C" void gdi_draw_label_rec(const gdi_label_pkd* k, bool snap) {
  if (!k) return;
  // Packed anchors are percentages, so 50 becomes 0.5.
  gdi_label_rec r = {static_cast<float>(k->x), static_cast<float>(k->y), k->bg, k->fg, {}, k->fx_pct / 100.0f,
                     k->fy_pct / 100.0f, static_cast<float>(k->height)};
  // GDI_LABEL_PKD_CHARS must not exceed the size of r.text.
  memcpy(r.text, k->text, GDI_LABEL_PKD_CHARS);
  draw_label(&r, snap, 0.0f);
}
extern "C" void gdi_draw_label_rec_txt(const gdi_label_pkd* k) { gdi_draw_label_rec(k, false); }
extern "C" void gdi_draw_label_rec_pxl(const gdi_label_pkd* k) { gdi_draw_label_rec(k, true); }

extern "C" void gdi_draw_anchor_rect(float x, float y, float w, float h) {
  gdi_draw_outlined_rect_at(x, y, w, h, ANCHOR_FRACTION, ANCHOR_FRACTION);
}
