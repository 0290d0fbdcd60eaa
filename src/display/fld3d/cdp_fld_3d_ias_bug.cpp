// The airspeed tape's reference bugs as drawn: tags with their abbreviations, triangles, open
// circles and bars at the y of their speeds in the air, or listed upwards from the tape's bottom
// with their speeds on the ground.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "cdp_fld_3d.h"
#include "cdp_fld_3d_ias_ref.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "mon_main_intf.h"
#include "sys_ref_bug.h"
#include "utl_iir_fltr.h"

namespace {

// One pass over a bug list draws every entry that is active now, choosing the list and the layout
// by whether the displayed speed sits on the tape's floor. Each entry's speed is fetched anew, in
// metres per second, and turned into whole knots for placing or printing. The stall bug is the
// exception: its speed comes from a ratio and a filter kept in the shared references, which the
// limit calculation reads as well.
constexpr int32_t TEXTURE = 34, LINES = 45, QUADS = 51;
// CAP is the share of the tag texture's width taken up by its left end.
constexpr float KT = 1.9438f, NONE = 9.9e24f, MPS_PER_KT = 0.5144562f, CAP = 0.2963f;
// Tag body widths in pixels for zero to seven letters.
constexpr float BODY[8] = {0.0f, 8.9f, 17.8f, 27.1f, 36.7f, 46.3f, 55.9f, 65.8f};
constexpr uint32_t WHITE = 0xffffffffu, CYAN = 0xff00ffffu;

bool bind(uint32_t texture) {
  const uint8_t* rec = gdi_usr_get_tex_rec(texture);
  if (!rec) return false;
  uint32_t id;
  memcpy(&id, rec, 4);
  gdi_usr_bind_texture(TEXTURE, id);
  return true;
}

void tquad(float x0, float y0, float x1, float y1, float u0, float u1) {
  gdi_usr_begin(QUADS);
  gdi_usr_tex_coord2f(u0, 0), gdi_usr_vertex3f(x0, y0, 0);
  gdi_usr_tex_coord2f(u1, 0), gdi_usr_vertex3f(x1, y0, 0);
  gdi_usr_tex_coord2f(u1, 1), gdi_usr_vertex3f(x1, y1, 0);
  gdi_usr_tex_coord2f(u0, 1), gdi_usr_vertex3f(x0, y1, 0);
  gdi_usr_end();
}

void text(const char* t, float x, float y, float h, uint32_t colour, float fx) {
  const gdi_text_plc p = {x, y, 5, h, 0xff000000u, colour, fx, 0.5f, 0.0f};
  gdi_draw_text(&p, t);
}

// The abbreviation as a terminated text of at most 7 characters.
void abbr_of(const SYS_bug_type& b, char* out) {
  // The length is at most 7, so a buffer of 8 bytes holds the text and its terminator.
  const uint32_t n = cdp_fld_3d_ias_abbr_len(&b);
  memcpy(out, b.abbr, n);
  out[n] = 0;
}

// The tag is drawn in two pieces so that its left end keeps its shape while the body stretches
// with the text. Three letters give a cap of 7.7 pixels and a body of 27.1. If the texture is not
// there, the letters are still drawn.
void tag(const SYS_bug_type& b, float x, float y) {
  char a[8];
  abbr_of(b, a);
  const uint32_t n = static_cast<uint32_t>(strlen(a));
  if (bind(31)) {
    gdi_usr_enable(TEXTURE);
    gdi_usr_color_u32(b.graphic_color);
    const float cap = 26.0f * CAP, body = cdp_fld_3d_ias_tag_body(n);
    tquad(x, y - 10.5f, x + cap, y + 10.5f, 0.0f, CAP);
    tquad(x + cap, y - 10.5f, x + cap + body, y + 10.5f, CAP, 1.0f);
    gdi_usr_disable(TEXTURE);
  }
  for (uint32_t i = 0; i < n; ++i) {
    const char c[2] = {a[i], 0};
    // Letters are set one by one at a fixed 8.9 pixels, in step with the body widths, which a
    // proportional text would not match.
    text(c, x + 11.0f + 8.9f * static_cast<float>(i), y, 12.0f, b.abbr_color, 0.0f);
  }
}

void draw_one(const SYS_bug_type& b, float y, const cdp_fld_3d_ias_place* p) {
  const float re = p->right_x;
  switch (b.graphic) {
    case SYS_BUG_DSPL_NRML:
      tag(b, re + 3.0f, y);
      break;
    case SYS_BUG_DSPL_TRIANGLE: {
      gdi_usr_color_u32(b.graphic_color);
      const cdp_fld_3d_sym_rec sym = {3, re, y, 15.0f, 21.0f, 0.0f, 0.5f};
      gdi_draw_tex_sym(6, &sym);
      char a[8];
      abbr_of(b, a);
      text(a, re + 16.0f, y, 12.0f, b.abbr_color, 0.0f);
      break;
    }
    case SYS_BUG_DSPL_OPEN_CIRCLE:
      gdi_usr_color_u32(b.graphic_color);
      gdi_draw_ring(6.0f, 3.6f, re, y);
      break;
    case SYS_BUG_DSPL_BAR:
      for (const auto& [w, c] : {std::pair{6.0f, WHITE}, std::pair{4.0f, b.graphic_color}}) {
        gdi_usr_line_width(w);
        gdi_usr_color_u32(c);
        gdi_usr_begin(LINES);
        gdi_usr_vertex3f(p->minor_x, y, 0);
        gdi_usr_vertex3f(p->minor_x + 2.0f * p->minor_len, y, 0);
        gdi_usr_end();
      }
      // The line width is shared drawing state, so it goes back to 1 for later lines.
      gdi_usr_line_width(1.0f);
      break;
    default:
      break;
  }
}

// The current speed of a list entry; false when the bug is not drawn now.
bool current(cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in, cdp_ias_bug_ent* e, SYS_bug_type* b) {
  // A record whose name is not terminated within its field is treated as unusable.
  if (!sys_get_bug(e->index, b) || strnlen(b->name, SYS_BUG_NAME_SIZE) >= SYS_BUG_NAME_SIZE) return false;
  if (!sys_ref_bug_is_on(e->index) || cdp_fld_3d_ias_hidden(r, in, b->general_flags)) return false;
  e->cur_spd = sys_ref_bug_get_spd(e->index);
  if (b->general_flags & SYS_REF_BUG_MON_STALL_CIRCLE_INPUT) {
    float ratio = NONE;
    if (!mon_get_stall_ratio(&ratio) || !std::isfinite(ratio) || ratio == NONE || !std::isfinite(in->ias_kt)) {
      // Clearing the flag stops the limit calculation from using an old filtered stall speed.
      r->stall_valid = 0;
      return false;
    }
    // The filter works on whole tenths of a knot. A ratio of 0.5 at 120 knots gives 0.5 * 1.3 *
    // 120 = 78 knots, stepped in as 780.
    utl_iir_fltr_step(&r->stall_fltr, static_cast<int32_t>(ratio * 1.3f * in->ias_kt * 10.0f));
    r->stall_valid = 1;
    // The result goes back to metres per second, since callers multiply every entry's speed by KT.
    e->cur_spd = r->stall_fltr.value / 10.0f * MPS_PER_KT;
  }
  return std::isfinite(e->cur_spd);
}

}  // namespace

extern "C" float cdp_fld_3d_ias_tag_body(uint32_t n) { return BODY[n > 7 ? 7 : n]; }

extern "C" uint32_t cdp_fld_3d_ias_ref_draw_bugs(cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in,
                                                 const cdp_fld_3d_ias_place* p) {
  uint32_t drawn = 0;
  SYS_bug_type b;
  // An exact comparison works here because the displayed speed is clamped to the floor value
  // itself.
  if (in->ias_kt != in->floor_kt) {
    for (uint32_t i = 0; i < r->air_cnt; ++i) {
      if (!current(r, in, &r->air[i], &b)) continue;
      // Rounding to a whole knot puts the bug exactly on the scale: 61.7 m/s is 119.93 knots and
      // is drawn at 120.
      const float kt = static_cast<float>(static_cast<int32_t>(r->air[i].cur_spd * KT + 0.5f));
      draw_one(b, p->centre_y - (kt - p->airspeed) * p->scale, p);
      ++drawn;
    }
    return drawn;
  }
  // Speeds can change between draws, so the ground list is sorted again each time, slowest first
  // and thus lowest on the tape.
  cdp_fld_3d_ias_ref_gnd_order(r);
  float y = p->bottom_y - 14.0f;
  for (uint32_t i = 0; i < r->gnd_cnt; ++i) {
    if (!current(r, in, &r->gnd[i], &b)) continue;
    draw_one(b, y, p);
    char t[16];
    snprintf(t, sizeof t, "%" PRId32, static_cast<int32_t>(r->gnd[i].cur_spd * KT + 0.5f));
    text(t, p->right_x - 6.0f, y, 15.0f, CYAN, 1.0f);
    // The step up is taken only after a drawn bug, so hidden ones leave no gap.
    y -= 22.0f;
    ++drawn;
  }
  return drawn;
}
