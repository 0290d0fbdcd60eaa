// Labels of types 52 and 97: a text (resource text id, or for type 97 a text of the page) in its
// lines, optionally in a raised frame of three nested two-colour rectangles; a label may take
// the enter key.
#include <cstring>

#include "cdp_fld_txt.h"
#include "cdp_mem.h"
#include "res_bank.h"

namespace {

// Resolves a label's text and style from its descriptor and state on each event, then draws it,
// reports its extent or answers the enter key. Drawing and measuring use the same width and block
// calculation, so frame and extent both follow the text's alignment. A muted label is still drawn
// but refuses the key.
constexpr uint32_t TYPE_PTR_LBL = 97;
constexpr uint8_t FRAME_RAISED = 1;
// The frame stands 10 pixels off the text on the left and right, 5 above and 10 below.
constexpr int32_t FRAME_LEFT = 10, FRAME_ABOVE = 5, FRAME_EXTRA_W = 20, FRAME_EXTRA_H = 15, FRAME_RECTS = 3;
constexpr uint32_t PAL_DARK = 0, PAL_LIGHT = 14, PAL_LIGHTER = 15;

struct label {
  const char* text;
  uint32_t style;
  bool muted;
};

label label_of(const cdp_fld_lbl_desc& d, const void* state) {
  label l{"", d.style, false};
  if ((d.type & CDP_FLD_TYPE_MASK) == TYPE_PTR_LBL) {
    if (!state) return l;
    cdp_fld_lbl_state s;
    memcpy(&s, state, sizeof s);
    // The low two flag bits tell how ref is read: as a number whose low 16 bits are the text id,
    // or as a pointer to the page's text, which is used in place and not copied.
    if ((s.flags & 3) == CDP_LBL_ID)
      l.text = TXT_get_string(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(s.ref)));
    else if (s.ref)
      l.text = static_cast<const char*>(s.ref);
    l.muted = (s.flags & CDP_LBL_MUTED) != 0;
  } else {
    uint16_t id = 0xFFFF;
    if (state) memcpy(&id, state, sizeof id);
    l.text = TXT_get_string(id);
  }
  // Done before the style is used for font, width or drawing, so all of them see the muted style.
  if (l.muted) l.style &= ~0x1Fu;
  return l;
}

int32_t width_of(cdp_ctx* ctx, const cdp_fld_lbl_desc& d, const label& l) {
  if (d.box_w > 0) return d.box_w;
  const size_t len = strlen(l.text);
  // Measuring gets a scratch copy, so the resource or page text stays untouched; the copy is
  // released before returning.
  char* copy = static_cast<char*>(cdp_mem_alloc(ctx, static_cast<uint32_t>(len) + 1));
  memcpy(copy, l.text, len + 1);
  const int32_t w = cdp_fld_get_txt_max_wdth(copy, l.style);
  cdp_mem_free_to(copy);
  return w;
}

// The text box's left edge and the line block's top for a text at (x, y).
void block_of(const label& l, int32_t w, int32_t x, int32_t y, int32_t* left, int32_t* top, int32_t* h) {
  // With an ascent of 12, y = 50 puts the top at 39, so y is the last row of the ascent.
  const uint8_t* font = cdp_fld_get_font(l.style)->font2;
  switch ((l.style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START:
      *left = x;
      break;
    case CDP_ALIGN_CENTRE:
      *left = x - w / 2;
      break;
    // Here x is the last column of the box: x = 100 and w = 30 give left = 71.
    default:
      *left = x + 1 - w;
      break;
  }
  *top = y - cdp_fld_fnt_ascent(font) + 1;
  *h = cdp_fld_txt_lines_size(l.text, l.style, 0, nullptr, nullptr);
}

void draw_frame(GFX_ctx* c, int32_t left, int32_t top, int32_t w, int32_t h) {
  // The canvas is shared with later drawing, so its colours are saved and put back at the end.
  const uint16_t fg = c->fg_color, bg = c->bg_color;
  for (int32_t i = 0; i < FRAME_RECTS; ++i) {
    c->bg_color = cdp_clr_pal[i == 0 ? PAL_LIGHT : PAL_LIGHTER];
    c->fg_color = cdp_clr_pal[i == 0 ? PAL_DARK : PAL_LIGHT];
    // Each rectangle lies one pixel inside the previous one, so its size shrinks by two.
    GFX_rectangle(c, static_cast<int16_t>(left - FRAME_LEFT + i), static_cast<int16_t>(top - FRAME_ABOVE + i),
                  static_cast<int16_t>(w + FRAME_EXTRA_W - 2 * i), static_cast<int16_t>(h + FRAME_EXTRA_H - 2 * i), 2);
  }
  c->fg_color = fg;
  c->bg_color = bg;
}

}  // namespace

extern "C" uint32_t cdp_fld_lbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  cdp_fld_lbl_desc d;
  memcpy(&d, desc, sizeof d);
  const label l = label_of(d, state);
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: {
      const int32_t w = width_of(ctx, d, l);
      cdp_fld_txt_rec rec;
      cdp_fld_txt_rec_of(&rec, l.style, static_cast<int16_t>(w), 0);
      ctx->cnvs.cur_x = static_cast<int16_t>(x);
      ctx->cnvs.cur_y = static_cast<int16_t>(y);
      cdp_fld_draw_txt_lines(ctx, l.text, &rec, 0);
      if (d.frame == FRAME_RAISED) {
        int32_t left, top, h;
        block_of(l, w, x, y, &left, &top, &h);
        draw_frame(&ctx->cnvs, left, top, w, h);
      }
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_MEASURE: {
      int32_t left, top, h;
      const int32_t w = width_of(ctx, d, l);
      block_of(l, w, x, y, &left, &top, &h);
      ctx->fld_extent[0] = static_cast<int16_t>(left);
      ctx->fld_extent[1] = static_cast<int16_t>(top);
      // Right and bottom are inclusive, hence the - 1; the frame's margin is not part of the
      // extent.
      ctx->fld_extent[2] = static_cast<int16_t>(left + w - 1);
      ctx->fld_extent[3] = static_cast<int16_t>(top + h - 1);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_KEY:
      if (cdp_fld_key_code(msg) != CDP_KEY_ENT) return CDP_FLD_NOT_TAKEN;
      // The label has nothing to store, so enter only reports the press to the caller.
      return l.muted ? CDP_FLD_REFUSED : CDP_FLD_ENTERED;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
