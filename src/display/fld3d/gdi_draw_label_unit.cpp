// Labels of the 3D fields: the label without pixel snapping, and the label followed by the unit
// symbol of a value kind, its text held to the label record's 23 characters.
#include <cstring>

#include "cdp_cnvt.h"
#include "cdp_fld_3d.h"

namespace {
constexpr size_t LABEL_TEXT = sizeof(gdi_label_rec::text);  // 23 characters and the terminator

// Appends what fits of the text after the first n characters of out, terminated; the new length.
size_t append_cut(char* out, size_t n, const char* text) {
  const size_t k = strnlen(text, LABEL_TEXT - 1 - n);
  memcpy(out + n, text, k);
  out[n + k] = '\0';
  return n + k;
}

void draw_with_unit(const cdp_ctx* ctx, const gdi_label_rec* rec, uint32_t kind, bool snap) {
  if (!rec) return;
  gdi_label_rec copy = *rec;
  gdi_label_unit_text(rec, kind, copy.text);
  gdi_draw_label(ctx, &copy, snap);
}
}  // namespace

extern "C" void gdi_draw_label_flt(const cdp_ctx* ctx, const gdi_label_rec* rec) { gdi_draw_label(ctx, rec, false); }

extern "C" void gdi_label_unit_text(const gdi_label_rec* rec, uint32_t kind, char* out) {
  if (!out) return;
  out[0] = '\0';
  if (!rec) return;
  // The record's text need not be terminated; a unit that does not fit is cut.
  size_t n = strnlen(rec->text, LABEL_TEXT - 1);
  memcpy(out, rec->text, n);
  n = append_cut(out, n, " ");
  const char* sym = cdp_cnvt_get_unit_sym(kind, nullptr);
  append_cut(out, n, sym ? sym : "");
}

extern "C" void gdi_draw_label_unit(const cdp_ctx* ctx, const gdi_label_rec* rec, uint32_t kind) {
  draw_with_unit(ctx, rec, kind, false);
}
extern "C" void gdi_draw_label_unit_pxl(const cdp_ctx* ctx, const gdi_label_rec* rec, uint32_t kind) {
  draw_with_unit(ctx, rec, kind, true);
}
