// The map's label box: up to six lines of a label in a filled, outlined box beside its anchor,
// kept inside a clamping rectangle.
#include <cstring>

#include "mpm_sty.h"
#include "res_bank.h"

namespace {

// The label is split into lines and measured, its box is placed around the anchor and clamped, and
// the text is drawn last at the position the clamping left. The record carries both input and
// result, so its anchor changes with each drawing.
enum : uint32_t { RECT_FILL = 1, TEXT_MAX = 96 };
enum : int32_t { HDR_HEIGHT = 22, HDR_ASCENT = 24, HDR_GAP = 26, INSET = 2, PAD = 3 };

// Reads a little-endian 16-bit header field bytewise, so the header needs no alignment; the value
// is never negative.
int32_t hdr16(const uint8_t* f, int32_t at) { return f[at] | (f[at + 1] << 8); }

struct lines {
  const char* start[MPM_LBL_LINES];
  uint32_t len[MPM_LBL_LINES];
  uint32_t n;
};

// The starts point into the caller's text, which must outlive the result. A trailing newline adds
// an empty line that still takes up height, and text after the sixth line is dropped.
lines split(const char* text) {
  lines l{};
  const char* p = text;
  while (l.n < MPM_LBL_LINES) {
    const char* nl = std::strchr(p, '\n');
    l.start[l.n] = p;
    l.len[l.n] = static_cast<uint32_t>(nl ? nl - p : std::strlen(p));
    ++l.n;
    if (!nl) break;
    p = nl + 1;
  }
  return l;
}

// One line as its own terminated text (the caller's text is left as it is).
void line_text(const lines& l, uint32_t i, char* out) {
  // Cuts a line to 95 characters plus the terminator; out must hold TEXT_MAX bytes.
  const uint32_t n = l.len[i] < TEXT_MAX - 1 ? l.len[i] : TEXT_MAX - 1;
  std::memcpy(out, l.start[i], n);
  out[n] = 0;
}

// Moves the box (and with it the anchor) inside the rectangle less the inset.
void clamp_box(mpm_lbl_box_rec* r, int32_t* x, int32_t* y, int32_t w, int32_t h) {
  // The order decides which edge wins when the box is too large: left over right, bottom over top.
  // With a clamp from 0 of width 200, a 60 wide box at 150 moves to 138 and the anchor follows by
  // -12.
  const int32_t cx = r->clamp[0], cy = r->clamp[1], cw = r->clamp[2], ch = r->clamp[3];
  int32_t nx = *x, ny = *y;
  if (nx + w > cx + cw - INSET) nx = cx + cw - INSET - w;
  if (nx < cx + INSET) nx = cx + INSET;
  if (ny < cy + INSET) ny = cy + INSET;
  if (ny + h > cy + ch - INSET) ny = cy + ch - INSET - h;
  r->ax = static_cast<int16_t>(r->ax + (nx - *x));
  r->ay = static_cast<int16_t>(r->ay + (ny - *y));
  *x = nx;
  *y = ny;
}

}  // namespace

// Without text or a font it returns before touching canvas or record. A multi-line label moves
// rec->ay up, so set the anchor again before reusing the record.
extern "C" void mpm_draw_lbl_box(const mpm_view*, GFX_ctx* ctx, const mpm_scrn_pt* anchor, mpm_lbl_box_rec* rec) {
  if (!rec->text || !rec->text[0]) return;
  const uint8_t* font = FNT_get_fnt_hdr(rec->font);
  if (!font) return;
  const int16_t org_x = ctx->org_x, org_y = ctx->org_y;
  if (anchor) {
    ctx->org_x = anchor->x;
    ctx->org_y = anchor->y;
  }
  const lines l = split(rec->text);
  const int32_t fh = hdr16(font, HDR_HEIGHT), asc = hdr16(font, HDR_ASCENT), gap = hdr16(font, HDR_GAP);
  const uint32_t just = rec->flags & 3;
  char line[TEXT_MAX];
  int32_t widest = 0;
  for (uint32_t i = 0; i < l.n; ++i) {
    line_text(l, i, line);
    const int32_t w = GFX_text_width(font, line, 0);
    if (w > widest) widest = w;
  }
  const int32_t n = static_cast<int32_t>(l.n);
  // Extra lines go above the first one's baseline.
  rec->ay = static_cast<int16_t>(rec->ay - (n - 1) * (fh + gap));
  if (rec->draw_box) {
    // Two lines of height 12 with gap 2 give h = 28, or 22 with vcentre. The 6 added to the width
    // leaves PAD on both sides of text that starts at the anchor.
    int32_t w = widest + 6, h = n * fh + (n - 1) * gap + 2;
    if (rec->vcentre) h = (n - 1) * gap + n * fh - fh / 2 + 2;
    if (w < rec->min_w) w = rec->min_w;
    if (h < rec->min_h) h = rec->min_h;
    int32_t x = just >= 2 ? rec->ax - PAD : just == 1 ? rec->ax - w / 2 - PAD : rec->ax - w - PAD;
    int32_t y = rec->ay - asc;
    // Must precede the text loop, which draws from the anchor moved here.
    if (rec->clamp) clamp_box(rec, &x, &y, w, h);
    mpm_sty_apply_pair(ctx, rec->box_pair);
    ctx->fill_bg = ctx->fill_fg = ctx->bg_color;
    GFX_rectangle(ctx, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h),
                  RECT_FILL);
    rec->box_x = static_cast<int16_t>(x);
    rec->box_y = static_cast<int16_t>(y);
    rec->box_w = static_cast<int16_t>(w);
    rec->box_h = static_cast<int16_t>(h);
  }
  mpm_sty_apply_pair(ctx, rec->text_pair);
  for (uint32_t i = 0; i < l.n; ++i) {
    line_text(l, i, line);
    GFX_xypt(ctx, rec->ax, static_cast<int16_t>(rec->ay + static_cast<int32_t>(i) * (fh + gap)));
    GFX_text(ctx, font, line, 0, just);
  }
  // Only the origin is put back; the colours of the text pair stay set.
  ctx->org_x = org_x;
  ctx->org_y = org_y;
}
