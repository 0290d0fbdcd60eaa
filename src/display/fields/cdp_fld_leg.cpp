// The flight-plan leg field (type 77): one leg of a route as a short line of pieces chosen by the
// leg types of the TO leg and the leg before it: course texts, an arrow, arc, hold and
// procedure-turn symbols, waypoint names with their fix descriptions, altitudes, distances and
// hold times; on the active leg of the active flight plan it shows the direct-to or OBS waypoint.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_wpt.h"
#include "cdp_cnvt.h"
#include "cdp_fld_leg.h"
#include "cdp_fld_num.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_time.h"
#include "cdp_fld_txt.h"
#include "nav_intf.h"
#include "rte_intf.h"
#include "wpt_ident.h"

namespace {

constexpr float M_TO_NM = 0.00053996f;
constexpr float RAD_TO_DEG = 57.29578f;
// Magnitudes from here up stand for "no value"; usable() tests against this bound on both sides of
// zero.
constexpr float NO_VALUE = 9.9e24f;
// Cleared from the style of each piece, because draw_line has already shifted the start of the
// line for the alignment.
constexpr uint32_t ALIGN_BITS = 3u << CDP_STYLE_ALIGN_SHIFT;
constexpr uint32_t FRAME_1 = 1u << CDP_STYLE_FRAME_SHIFT;
constexpr uint32_t KIND_DEGREES = 32;
constexpr uint8_t ARROW_LOOK = 9 | 1 << 5;  // colour 9 with a shaft
constexpr uint16_t ARROW_LEN = 20;
constexpr uint8_t TIME_FMT = 39;
// Leg bytes the field reads beside the route leg's documented ones: the hold-kind byte (nonzero:
// held by time) and the hold's time (s) or distance (m).
constexpr uint32_t LEG_OFS_HOLD_KIND = RTE_LEG_OFS_H5;
constexpr uint32_t LEG_OFS_HOLD_VAL = RTE_LEG_OFS_32;

// ---- the texts ----

uint32_t u32_at(const uint8_t* leg, uint32_t at) {
  // Put together byte by byte, lowest byte first, so the value may lie at an odd address in the
  // leg and the result does not depend on the machine's byte order.
  return uint32_t(leg[at]) | uint32_t(leg[at + 1]) << 8 | uint32_t(leg[at + 2]) << 16 | uint32_t(leg[at + 3]) << 24;
}
// NaN fails v == v, and both infinities fail the range tests, so one call rules out every kind of
// missing number.
bool usable(float v) { return v == v && v < NO_VALUE && v > -NO_VALUE; }

// Whole degrees 1..360 of an angle in radians.
int32_t whole_deg(float rad) {
  // A missing angle becomes 0, which the lines below turn into 360.
  if (!usable(rad)) rad = 0.0f;
  // The remainder keeps the sign, so it lies in -359..359 and one addition of 360 is enough. For
  // example -0.1 rad is -5.73 degrees, rounds to -6 and gives 354; a full turn leaves 0 and gives
  // 360.
  int32_t d = static_cast<int32_t>(std::lround(double(rad) * double(RAD_TO_DEG))) % 360;
  if (d <= 0) d += 360;
  return d;
}

void course_txt(char* out, size_t size, const char* head, int32_t deg) {
  // Three digits with leading zeros: head "crs " and 7 degrees give "crs 007" followed by the unit
  // symbol.
  snprintf(out, size, "%s%03i%s", head, static_cast<int>(deg), cdp_cnvt_get_unit_sym(KIND_DEGREES, nullptr));
}

// A name with the fix description and suffix of leg `of`.
void name_txt(const cdp_fld_leg_state* st, uint32_t id, uint8_t of, char* out, size_t size) {
  char n[WPT_NAME_SIZE];
  adb_wpt_get_name(id, n);
  // The name has to be in the buffer first, since the two calls below append to the text already
  // there and need the full size to stay within it.
  snprintf(out, size, "%s", n);
  cdp_fld_leg_add_fix_desc(st->rte, of, out, size);
  // The flag is set by the open event, so a state that has not been opened shows its names without
  // the suffix.
  if (st->ptk) cdp_fld_leg_add_ptk(of, out, size, st->rte);
}
// The name of leg j's waypoint, or of leg j + 1 when leg j has none.
void leg_name(const cdp_fld_leg_state* st, uint8_t j, char* out, size_t size) {
  uint32_t id = udb_intf_get_rte_wpt(st->rte, j);
  uint8_t of = j;
  // The test against 255 keeps j + 1 from wrapping round to leg 0. The variable of moves along
  // with the id, so the description and suffix belong to the leg that gave the name.
  if (id == ADB_WPT_NO_ID && j < 255) {
    of = static_cast<uint8_t>(j + 1);
    id = udb_intf_get_rte_wpt(st->rte, of);
  }
  name_txt(st, id, of, out, size);
}
void station_txt(uint32_t id, char* out, size_t size) {
  char n[WPT_NAME_SIZE];
  adb_wpt_get_name(id, n);
  snprintf(out, size, "%s", n);
}

// ---- the piece list ----

struct line {
  cdp_fld_leg_piece* p;
  uint32_t n, max;
  cdp_fld_leg_piece* add(uint8_t kind) {
    // A full list drops the piece and returns null; the helpers below test for that, so a line
    // that is too long loses its right end and nothing is written past max.
    if (n >= max) return nullptr;
    cdp_fld_leg_piece* q = &p[n++];
    // Cleared because the caller's array is not initialised, and each helper sets only the members
    // its kind of piece needs.
    memset(q, 0, sizeof *q);
    q->kind = kind;
    return q;
  }
  void text(const char* t) {
    if (cdp_fld_leg_piece* q = add(CDP_LEG_PIECE_TEXT)) snprintf(q->text, sizeof q->text, "%s", t);
  }
  void arrow() { add(CDP_LEG_PIECE_ARROW); }
  void symbol(uint16_t bm, bool hold = false) {
    if (cdp_fld_leg_piece* q = add(CDP_LEG_PIECE_SYMBOL)) {
      q->bm = bm;
      q->in_hold = hold;
    }
  }
  void pt(bool mirror) {
    if (cdp_fld_leg_piece* q = add(CDP_LEG_PIECE_PT)) q->mirror = mirror;
  }
  void alt(float m, bool hold = false) {
    if (cdp_fld_leg_piece* q = add(CDP_LEG_PIECE_ALT)) {
      q->value = m;
      q->in_hold = hold;
    }
  }
  void hold_time(int32_t s) {
    if (cdp_fld_leg_piece* q = add(CDP_LEG_PIECE_TIME)) q->seconds = s;
  }
};

struct legs {
  uint8_t to[RTE_LEG_SIZE], from[RTE_LEG_SIZE];
  uint8_t to_type, from_type;
  int32_t crs;  // the course shown, 1..360
};

// Legs whose course is their own (at 28): the course, heading, fix-to and hold legs.
bool has_own_course(uint8_t t) {
  switch (t) {
    case RTE_LEG_CA: case RTE_LEG_CD: case RTE_LEG_CF: case RTE_LEG_CI: case RTE_LEG_CR:
    case RTE_LEG_FA: case RTE_LEG_FC: case RTE_LEG_FD: case RTE_LEG_FM: case RTE_LEG_HA:
    case RTE_LEG_HF: case RTE_LEG_HM: case RTE_LEG_PI: case RTE_LEG_VA: case RTE_LEG_VD:
    case RTE_LEG_VI: case RTE_LEG_VM: case RTE_LEG_VR:
      return true;
    default:
      return false;
  }
}

void read_legs(const cdp_fld_leg_state* st, legs* l) {
  const uint8_t j = st->leg;
  udb_intf_get_rte_leg(st->rte, j, l->to);
  // Leg 0 has no leg before it. It gets a zeroed FROM leg of type RTE_LEG_EMPTY, so no read is
  // made at j - 1, which would wrap to 255.
  if (j == 0)
    memset(l->from, 0, sizeof l->from), l->from[RTE_LEG_OFS_TYPE] = RTE_LEG_EMPTY;
  else
    udb_intf_get_rte_leg(st->rte, static_cast<uint8_t>(j - 1), l->from);
  l->to_type = l->to[RTE_LEG_OFS_TYPE];
  l->from_type = l->from[RTE_LEG_OFS_TYPE];
  // The call fills both values, but only the course is used from here on.
  float dst = RTE_NO_VALUE, crs = RTE_NO_VALUE;
  udb_intf_calc_rte_leg_crs_dst(st->rte, j, &dst, &crs);
  // A course leg without a fix has no computed course: its own course is the one flown.
  if (!usable(crs) && has_own_course(l->to_type)) crs = rte_get_f32(l->to, RTE_LEG_OFS_28);
  if (!usable(crs)) crs = 0.0f;
  const uint8_t ref = NAV_hdg_ref();
  // The general correction for the reference is both the input of the leg call and its starting
  // result, so it stands wherever that call leaves corr alone.
  float corr = NAV_corr(ref);
  udb_intf_get_rte_leg_crs(ref, st->rte, j, corr, &corr);
  if (!usable(corr)) corr = 0.0f;
  // The correction is taken off in radians before rounding, and whole_deg folds the result into
  // 1..360: a course of 0.05 less a correction of 0.2 is -0.15 rad, which rounds to -9 degrees and
  // shows as 351.
  l->crs = whole_deg(crs - corr);
}

// The direct-to or OBS waypoint of the active leg; false when the navigation shows none.
bool live_line(const cdp_fld_leg_state* st, line* out) {
  // Returning false makes cdp_fld_leg_pieces build the ordinary line of the leg, so no piece may
  // be added to out before the last of these tests.
  if (st->rte != 0 || !st->live) return false;
  NAV_state_type ns;
  NAV_get_state(&ns);
  if (ns.rte_state != 2 && ns.rte_state != 3) return false;
  char n[WPT_NAME_SIZE], t[CDP_FLD_LEG_TXT_SIZE];
  adb_wpt_get_name(NAV_get_actv_wpt_idx(), n);
  snprintf(t, sizeof t, "%s", n);
  // Only state 2 adds the description of the field's leg; in state 3 the waypoint shows without
  // one.
  if (ns.rte_state == 2) cdp_fld_leg_add_fix_desc(st->rte, st->leg, t, sizeof t);
  cdp_fld_leg_add_ptk(st->leg, t, sizeof t, st->rte);
  // In mode 1 the line reads course, arrow, name; in the other modes it is symbol 46 and the name.
  // The OBS course is in radians, as whole_deg expects.
  if (NAV_get_mode() == 1) {
    float obs = 0.0f;
    NAV_get_obs(&obs);
    char c[CDP_FLD_LEG_TXT_SIZE];
    course_txt(c, sizeof c, "obs ", whole_deg(obs));
    out->text(c);
    out->arrow();
  } else {
    out->symbol(46);
  }
  out->text(t);
  return true;
}

void hold_value(const cdp_fld_leg_state* st, const legs* l, line* out) {
  // The same four bytes are seconds or metres depending on the kind byte, so the value must not be
  // used before that byte is tested.
  const float v = rte_get_f32(l->to, LEG_OFS_HOLD_VAL);
  if (l->to[LEG_OFS_HOLD_KIND]) {
    int32_t s = usable(v) ? static_cast<int32_t>(std::lround(v)) : 0;
    NAV_state_type ns;
    NAV_get_state(&ns);
    uint16_t held = 0;
    // The running time replaces the leg's own only when this field shows the active leg of route
    // 0, is marked live, and the navigation reports a time. In all other cases the planned time
    // stays.
    if (st->rte == 0 && st->live && ns.actv_leg == st->leg && NAV_get_hold_time(&held)) s = held;
    out->hold_time(s);
    return;
  }
  char t[CDP_FLD_LEG_TXT_SIZE];
  // 1852 m times 0.00053996 is 1.000006, shown as "1.0" and the unit glyph; a missing distance
  // shows as 0.0.
  snprintf(t, sizeof t, "%.1f\x88", usable(v) ? double(v * M_TO_NM) : 0.0);
  out->text(t);
}

// A station name followed at once by a value.
void station_val(const uint8_t* leg, uint32_t sta_at, const char* fmt, double v, line* out) {
  // The format must take a string and then a double, in that order, because the arguments are
  // passed to snprintf unchecked.
  char s[WPT_NAME_SIZE], t[CDP_FLD_LEG_TXT_SIZE];
  station_txt(u32_at(leg, sta_at), s, sizeof s);
  snprintf(t, sizeof t, fmt, s, v);
  out->text(t);
}
void station_radial(const uint8_t* leg, line* out) {
  const uint32_t sta = u32_at(leg, RTE_LEG_OFS_32);
  float var = adb_wpt_get_mag_var(sta);
  // A missing variation, or one above 6.2 rad, counts as zero, so the radial then shows as stored.
  if (!usable(var) || var > 6.2f) var = 0.0f;
  char s[WPT_NAME_SIZE], t[CDP_FLD_LEG_TXT_SIZE];
  station_txt(sta, s, sizeof s);
  // The variation comes off before rounding: a radial of 1.5708 rad with a variation of 0.1 is
  // 1.4708 rad, or 84.27 degrees, and shows as "084" straight after the station name.
  snprintf(t, sizeof t, "%s%03i", s, static_cast<int>(whole_deg(rte_get_f32(leg, RTE_LEG_OFS_36) - var)));
  out->text(t);
}
double nm(const uint8_t* leg, uint32_t at) {
  const float v = rte_get_f32(leg, at);
  // A missing distance gives 0.0, so the texts built from it never print the stand-for-nothing
  // number.
  return usable(v) ? double(v * M_TO_NM) : 0.0;
}
uint16_t turn_sym(const uint8_t* leg, uint16_t left, uint16_t right) {
  // Only the exact left code selects the left symbol; a leg without a turn direction gets the
  // right one.
  return (leg[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK) == RTE_LEG_TURN_LEFT ? left : right;
}

void leg_line(const cdp_fld_leg_state* st, const legs* l, line* out) {
  const uint8_t j = st->leg;
  char to[CDP_FLD_LEG_TXT_SIZE], from[CDP_FLD_LEG_TXT_SIZE], c[CDP_FLD_LEG_TXT_SIZE];
  leg_name(st, j, to, sizeof to);
  if (j > 0) leg_name(st, static_cast<uint8_t>(j - 1), from, sizeof from);
  else from[0] = 0;
  const uint8_t* g = l->to;
  // Tested before the FROM leg's type, so when two procedure turns follow each other the TO leg
  // decides the form of the line.
  if (l->to_type == RTE_LEG_PI) {
    out->text(from);
    out->arrow();
    out->pt((g[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK) == 1);
    return;
  }
  if (l->from_type == RTE_LEG_PI) {
    // The symbol stands for the FROM leg here, so its mirroring comes from that leg's turn flags.
    out->pt((l->from[RTE_LEG_OFS_FLAGS] & RTE_LEG_TURN_MASK) == 1);
    out->arrow();
    // Replaces the name built above: the waypoint is strictly that of leg j, without leg_name's
    // step to the next leg, while the description and suffix are taken from leg j - 1. That index
    // is valid because leg 0 has an RTE_LEG_EMPTY FROM leg and does not get here.
    name_txt(st, udb_intf_get_rte_wpt(st->rte, j), static_cast<uint8_t>(j - 1), to, sizeof to);
    out->text(to);
    return;
  }
  // This works only while the heading leg types are numbered without a gap from RTE_LEG_VA to
  // RTE_LEG_VR and no other type lies between them.
  const bool hdg = l->to_type >= RTE_LEG_VA && l->to_type <= RTE_LEG_VR;
  course_txt(c, sizeof c, hdg ? "hdg " : "crs ", l->crs);
  switch (l->to_type) {
    case RTE_LEG_AF: {
      char s[WPT_NAME_SIZE], t[CDP_FLD_LEG_TXT_SIZE];
      // In this leg type offset 28 holds a station id, not a course. That is why the type must
      // stay out of has_own_course, which would read the id as an angle.
      station_txt(u32_at(g, RTE_LEG_OFS_28), s, sizeof s);
      snprintf(t, sizeof t, "%s%3.1f", s, nm(g, RTE_LEG_OFS_32));
      out->text(t);
      out->symbol(turn_sym(g, 44, 45));
      out->text(to);
      return;
    }
    case RTE_LEG_CA:
    case RTE_LEG_VA:
      out->text(c);
      out->arrow();
      // The altitude is passed on as stored, even when missing; draw_line tests it when it draws
      // the piece.
      out->alt(rte_get_f32(g, RTE_LEG_OFS_ALT));
      return;
    case RTE_LEG_CD:
    case RTE_LEG_VD:
      out->text(c);
      out->arrow();
      // These types keep the station id at offset 32 and the distance at 36.
      station_val(g, RTE_LEG_OFS_32, "%s%.1f", nm(g, RTE_LEG_OFS_36), out);
      return;
    case RTE_LEG_CF: {
      uint8_t kind = 0, idx = 0;
      char name[32], apt[8], trans[32];
      udb_intf_get_rte_appr_info(st->rte, name, &idx, &kind, apt, trans);
      // The course stays the same and only its head changes, when both the approach kind is 255
      // and the leg kind is 2. The kind starts at 0, so a route whose info call fills in nothing
      // keeps "crs ".
      if (kind == 255 && udb_intf_get_rte_leg_kind(st->rte, j) == 2) course_txt(c, sizeof c, "vtf ", l->crs);
      out->text(c);
      out->arrow();
      out->text(to);
      return;
    }
    case RTE_LEG_CI:
    case RTE_LEG_VI:
      out->text(c);
      out->arrow();
      out->text("intrcpt");
      return;
    case RTE_LEG_CR:
    case RTE_LEG_VR:
      out->text(c);
      out->arrow();
      station_radial(g, out);
      return;
    case RTE_LEG_DF:
      out->symbol(46);
      out->text(to);
      return;
    case RTE_LEG_FA:
      out->text(to);
      out->arrow();
      out->alt(rte_get_f32(g, RTE_LEG_OFS_ALT));
      return;
    case RTE_LEG_FC: {
      char t[CDP_FLD_LEG_TXT_SIZE];
      // Here offset 32 is the distance itself, not a station id as in the CD, FD and CR legs.
      snprintf(t, sizeof t, "D%3.1f", nm(g, RTE_LEG_OFS_32));
      out->text(to);
      out->arrow();
      out->text(t);
      return;
    }
    case RTE_LEG_FD:
      out->text(to);
      out->arrow();
      station_val(g, RTE_LEG_OFS_32, "%s%.1f", nm(g, RTE_LEG_OFS_36), out);
      return;
    case RTE_LEG_FM:
    case RTE_LEG_VM:
      // The two types differ only in how the line starts: a heading leg with its course text, a
      // fix leg with its waypoint name.
      if (l->to_type == RTE_LEG_VM) {
        out->text(c);
        out->arrow();
      } else {
        out->text(to);
        out->arrow();
      }
      out->text("man seq");
      return;
    case RTE_LEG_HA:
      // The longest line of all, with four pieces: hold value, name, hold symbol and altitude.
      hold_value(st, l, out);
      out->text(to);
      out->symbol(turn_sym(g, 48, 49), true);
      out->alt(rte_get_f32(g, RTE_LEG_OFS_ALT), true);
      return;
    case RTE_LEG_HF:
    case RTE_LEG_HM:
      hold_value(st, l, out);
      out->symbol(turn_sym(g, 48, 49), true);
      out->text(to);
      return;
    case RTE_LEG_IF:
    case RTE_LEG_TF:
      // The first leg has no FROM name, so its line starts with the arrow.
      if (j > 0) out->text(from);
      out->arrow();
      out->text(to);
      return;
    case RTE_LEG_RF:
      out->text(from);
      out->symbol(turn_sym(g, 44, 45));
      out->text(to);
      return;
    default:
      // Any other type leaves the list empty, and the field then draws nothing.
      return;
  }
}

// ---- layout and drawing ----

uint32_t piece_style(const cdp_fld_leg_state* st) { return (st->style & ~ALIGN_BITS) | FRAME_1; }
const uint8_t* font_of(const cdp_fld_leg_state* st) { return cdp_fld_get_font(piece_style(st))->font2; }

int32_t text_w(const cdp_fld_leg_state* st, const char* t) { return GFX_text_width(font_of(st), t, 0); }

// The width a piece takes on the line, and where the next one starts.
int32_t advance(const cdp_fld_leg_state* st, const cdp_fld_leg_piece& p) {
  // draw_line uses these widths twice, to find the total for the alignment and to step from piece
  // to piece, so a change in how a piece is drawn needs the matching change here.
  switch (p.kind) {
    case CDP_LEG_PIECE_TEXT:
      return text_w(st, p.text) + 5;
    case CDP_LEG_PIECE_ARROW:
      // The arrow's length, the same as ARROW_LEN, and a gap of 15 after it.
      return 20 + 15;
    case CDP_LEG_PIECE_SYMBOL:
      return p.in_hold ? 40 : 30;
    case CDP_LEG_PIECE_PT:
      return 40;
    case CDP_LEG_PIECE_ALT:
      // Measured on a fixed pattern and not on the value, so the pieces after an altitude stay in
      // place while its digits change.
      return text_w(st, p.in_hold ? "00000\x80" : "0000\x88") + 5;
    case CDP_LEG_PIECE_TIME:
      return text_w(st, "00:00") + 5;
    default:
      return 0;
  }
}

// The procedure-turn symbol: a 33 x 12 box in the background colour and the turn's outline.
void draw_pt(cdp_ctx* ctx, const cdp_fld_leg_state* st, int16_t x, int16_t y, bool mirror) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const uint32_t style = piece_style(st);
  cdp_fld_set_all(c, cdp_fld_pal((style >> CDP_STYLE_BG_SHIFT) & 31));
  GFX_fill_rect(c, x, static_cast<int16_t>(y - 12), 33, 12);
  cdp_fld_set_all(c, cdp_fld_pal(style & 31));
  for (int32_t i = 0; i < cdp_fld_leg_pt_cnt; ++i) {
    const int16_t dx = cdp_fld_leg_pt_sym[i][0], dy = cdp_fld_leg_pt_sym[i][1];
    // The points count dy upwards from y. Mirroring flips them within the same 12 rows: dy 0 falls
    // on y normally and on y - 11 mirrored, dy 11 the other way round.
    GFX_fill_rect(c, static_cast<int16_t>(x + dx), static_cast<int16_t>(mirror ? y - 11 + dy : y - dy), 1, 1);
  }
}

void draw_line(cdp_ctx* ctx, const cdp_fld_leg_state* st, const uint32_t* pos, const cdp_fld_leg_piece* p,
               uint32_t n) {
  int32_t total = 0;
  for (uint32_t i = 0; i < n; ++i) total += advance(st, p[i]);
  int32_t x = cdp_fld_pos_x(pos);
  const uint32_t align = cdp_fld_get_txt_align(st->style);
  if (align == CDP_ALIGN_END) x -= total;
  if (align == CDP_ALIGN_CENTRE) x -= total / 2;
  const int16_t y = cdp_fld_pos_y(pos);
  const uint8_t* font = font_of(st);
  const int32_t ascent = cdp_fld_fnt_ascent(font), descent = cdp_fld_fnt_cell_h(font) - ascent;
  const uint32_t style = piece_style(st);
  for (uint32_t i = 0; i < n; ++i) {
    // The x half is cut to 16 bits before joining, because the sign bits of a negative x would
    // otherwise overwrite the y half: -3 must go in as 0xFFFD.
    const uint32_t at = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
    switch (p[i].kind) {
      case CDP_LEG_PIECE_TEXT: {
        cdp_fld_txt_desc t{84, style, 0, CDP_FLD_LEG_TXT_SIZE - 1, 0, 0, 0};
        cdp_fld_draw_txt(ctx, &t, &at, p[i].text);
        break;
      }
      case CDP_LEG_PIECE_ARROW: {
        cdp_fld_arrow_state a{ARROW_LOOK, 0, ARROW_LEN, 0};
        cdp_fld_arrow_draw(ctx, static_cast<int16_t>(x + ARROW_LEN), y, &a);
        break;
      }
      case CDP_LEG_PIECE_SYMBOL: {
        // Symbol 46 is placed from the middle of the text, the others from its top. With an ascent
        // of 20 and a descent of 5 the first starts at y - 15 and the others at y - 16.
        const int32_t top = p[i].bm == 46 ? y - (ascent - descent + 15) / 2 : y - ascent + 4;
        cdp_fld_bmp_draw(ctx, p[i].bm, static_cast<int16_t>(x), static_cast<int16_t>(top), ctx->fld_actv);
        break;
      }
      case CDP_LEG_PIECE_PT:
        draw_pt(ctx, st, static_cast<int16_t>(x), y, p[i].mirror);
        break;
      case CDP_LEG_PIECE_ALT: {
        cdp_fld_num_desc d;
        memset(&d, 0, sizeof d);
        d.type = 70;
        d.style = style;
        d.width = p[i].in_hold ? 5 : 6;
        // The numeric field has its own mark for a missing number, so every unusable altitude is
        // turned into that mark first.
        float v = usable(p[i].value) ? p[i].value : CDP_NUM_INVALID;
        cdp_msg m;
        memset(&m, 0, sizeof m);
        // The numeric field is driven by messages, so a draw message is made up here; the message
        // this field received is not passed on, as it may be an update.
        m.op = CDP_FLD_EV_DRAW;
        cdp_fld_num_evnt(ctx, &d, &at, &v, &m);
        break;
      }
      case CDP_LEG_PIECE_TIME: {
        cdp_fld_time_desc d{85, style, TIME_FMT, 0};
        cdp_fld_time_draw_val(ctx, &d, p[i].seconds, &at);
        break;
      }
      default:
        break;
    }
    x += advance(st, p[i]);
  }
}

}  // namespace

// The procedure-turn symbol's points {dx, dy}: the outbound leg, the turn out and back, and the
// inbound leg with its head.
extern "C" const int16_t cdp_fld_leg_pt_sym[][2] = {
    {0, 0},   {1, 0},   {2, 0},   {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},
    {10, 0},  {11, 0},  {12, 0},  {13, 0},  {14, 0},  {15, 0},  {16, 0},  {17, 0},  {18, 0},  {19, 0},
    {20, 0},  {21, 0},  {22, 0},  {23, 0},  {24, 0},  {25, 0},  {26, 0},  {27, 0},  {28, 0},  {29, 0},
    {30, 0},  {31, 0},  {32, 0},  {20, 1},  {21, 2},  {22, 3},  {23, 4},  {24, 5},  {25, 6},  {26, 7},
    {27, 8},  {28, 9},  {29, 10}, {30, 11}, {31, 11}, {32, 10}, {32, 9},  {31, 8},  {30, 7},  {29, 6},
    {28, 5},  {27, 4},  {26, 3},  {25, 2},  {24, 1},  {19, 1},  {18, 2},  {17, 3},  {16, 4},  {18, 1},
    {17, 2},  {16, 3},  {15, 4},  {19, 2},  {18, 3},  {17, 4},  {16, 5},  {15, 5},  {14, 5},  {13, 5},
    {12, 5},  {11, 5},  {10, 5},  {9, 5},   {8, 5},   {7, 5},   {6, 5},   {5, 5},   {4, 5},   {3, 5},
    {2, 5},   {1, 5},   {0, 5},   {2, 4},   {3, 3},   {4, 2},   {2, 6},   {3, 7},   {4, 8},   {1, 4},
    {1, 6},   {2, 3},   {2, 7},   {3, 2},   {3, 8},   {5, 4},   {5, 6},   {6, 4},   {6, 6},   {7, 4},
    {7, 6},   {8, 4},   {8, 6},   {9, 4},   {9, 6},   {10, 4},  {10, 6},  {11, 4},  {11, 6},  {12, 4},
};
// Taken from the table's size, so points can be added or removed without touching a count. They
// must stay within dx 0..32 and dy 0..11, the span that draw_pt mirrors.
extern "C" const int32_t cdp_fld_leg_pt_cnt = sizeof cdp_fld_leg_pt_sym / sizeof cdp_fld_leg_pt_sym[0];

extern "C" uint32_t cdp_fld_leg_pieces(const cdp_fld_leg_state* st, cdp_fld_leg_piece* out, uint32_t max) {
  if (!st || !out) return 0;
  line l{out, 0, max};
  // The live waypoint takes the place of the leg's line, so the legs are read only when it does
  // not apply.
  if (live_line(st, &l)) return l.n;
  legs g;
  read_legs(st, &g);
  leg_line(st, &g, &l);
  return l.n;
}

extern "C" uint32_t cdp_fld_leg_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  auto* st = static_cast<cdp_fld_leg_state*>(state);
  // The descriptor is only tested for null; the style comes from the state.
  if (!ctx || !desc || !pos || !st) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: {
      cdp_fld_leg_piece p[CDP_FLD_LEG_PIECES];
      // The pieces are built anew for each draw and update and never kept, so a change of route or
      // navigation state shows at the next one.
      const uint32_t n = cdp_fld_leg_pieces(st, p, CDP_FLD_LEG_PIECES);
      draw_line(ctx, st, pos, p, n);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_OPEN:
      st->ptk = 1;
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
