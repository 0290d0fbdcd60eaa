// The navigation status field's text. The status (code, course, seconds, sub-code) is the
// navigation region's status alert; a countdown advisory counts down in the field itself, paced
// by the page's flash phases, and is re-read from the status at each off phase.
#include "nav_sts_fld.h"

#include <cstdio>
#include <cstring>

#include "iop_aud_msg_intf.h"
#include "mth.h"
#include "nav_intf_rgn.h"
#include "nav_intf_tst.h"
#include "res_bank.h"

namespace {

using namespace nav_rgn;

enum : uint16_t {
  TXT_TOD = 4126, TXT_BOD = 666, TXT_NEXT_DTK = 2912, TXT_NEXT_HDG = 2913, TXT_PTK_TERM = 3134,
  MSG_PHASE_ON = 0x8016, MSG_PHASE_OFF = 0x8017,
};
enum : uint8_t { VERT_TOD = 2, VERT_BOD = 1, AURAL_TOD = 39, CODES = 10, SUBS = 3 };

const uint16_t CODE_TXT[CODES] = {504, 2238, 2239, 2240, 2973, 3134, 2912, 4195, 2912, 0};
const uint16_t SUB_TXT[SUBS] = {2912, 4190, 4193};
const char DEG[] = "\x91";

// A countdown of -1 means that none is running, so the next status of code 8 loads one from its
// seconds.
nav_sts_fld_state g_fld = {0, {0, 0}, -1.0f, 0};

uint8_t colour_hi(uint16_t w) { return (w >> 5) & 0x1F; }
uint8_t colour_lo(uint16_t w) { return w & 0x1F; }
// Replaces the low ten bits and keeps the upper six. With hi 3 and lo 5 those ten bits become 3 <<
// 5 | 5 = 0x65.
void set_colours(uint8_t hi, uint8_t lo) {
  g_fld.code_word = static_cast<uint16_t>((g_fld.code_word & ~0x3FFu) | (hi & 0x1Fu) << 5 | (lo & 0x1Fu));
}

void copy_txt(char* out, uint16_t id) {
  const char* t = TXT_get_string(id);
  snprintf(out, NAV_STS_TXT_SIZE, "%s", t ? t : "");
}

// A line printed into room of its own, then cut to the field's text size.
void put_line(char* out, const char* line) {
  const size_t n = strnlen(line, NAV_STS_TXT_SIZE - 1);
  memcpy(out, line, n);
  out[n] = 0;
}

// "<text> <course>° now"
void crs_now(char* out, const char* text, float course) {
  char line[2 * NAV_STS_TXT_SIZE];
  snprintf(line, sizeof line, "%.40s %03d%s now", text, static_cast<int>(nav_sts_crs_deg(course)), DEG);
  put_line(out, line);
}

}  // namespace

extern "C" void nav_sts_fld_init(uint16_t code_word) {
  g_fld.code_word = code_word;
  g_fld.saved[0] = colour_hi(code_word);
  g_fld.saved[1] = colour_lo(code_word);
  g_fld.countdown = -1.0f;
  g_fld.last_vert = 0;
}

// The off phase puts the first saved colour in both halves of the word. Besides hiding the
// contrast, the equal halves are the mark by which code 8 knows to reload its countdown.
extern "C" void nav_sts_fld_phase(uint16_t msg) {
  if (msg == MSG_PHASE_ON) set_colours(g_fld.saved[0], g_fld.saved[1]);
  if (msg == MSG_PHASE_OFF) set_colours(g_fld.saved[0], g_fld.saved[0]);
}

extern "C" const nav_sts_fld_state* nav_sts_fld_get_state(void) { return &g_fld; }

// Radians to whole degrees from 1 to 360: -90 becomes 270, and 0 becomes 360. It also restores the
// saved colours, so formatting a course changes the field's state and clears the off-phase mark.
extern "C" int32_t nav_sts_crs_deg(float course) {
  set_colours(g_fld.saved[0], g_fld.saved[1]);
  int32_t deg = mth_rad_to_deg_i(course) % 360;
  if (deg < 0) deg += 360;
  return deg == 0 ? 360 : deg;
}

// Swaps the text only if it is exactly the TXT_NEXT_DTK string and the leg concerned has a type
// from 18 to 22. Kind 6 looks at the active leg itself, other kinds at the one after it. With
// stale data, no active leg or a leg past the count, the text stays as it was.
extern "C" void nav_sts_fix_next(uint8_t kind, char* text) {
  if (!text) return;
  const char* dtk = TXT_get_string(TXT_NEXT_DTK);
  if (!dtk || strcmp(text, dtk) != 0) return;
  const uint8_t* d = nav_intf_is_fresh() ? data() : nullptr;
  if (!d) return;
  const uint8_t actv = u8(d, NAV_OFS_ACTV_LEG);
  if (actv == NAV_LEG_NONE) return;
  const uint32_t n = kind == 6 ? actv : actv + 1u;
  if (n >= NAV_LEG_MAX || n >= u8(d, NAV_OFS_LEG_CNT)) return;
  const uint8_t type = leg(d, n)[NAV_LEG_OFS_TYPE];
  if (type >= 18 && type <= 22) copy_txt(text, TXT_NEXT_HDG);
}

extern "C" uint8_t nav_sts_fld_text(uint8_t vert_flag, uint8_t vert_state, char* out) {
  if (!out) return NAV_STS_NONE;
  out[0] = 0;
  if (vert_flag) {
    uint8_t r = NAV_STS_NONE;
    if (vert_state == VERT_TOD) {
      copy_txt(out, TXT_TOD);
      // The sound plays only on the change into this state, since last_vert is updated on each
      // call that has the vertical flag set.
      if (g_fld.last_vert != VERT_TOD) iop_aud_msg_play_dflt(AURAL_TOD);
      r = 0;
    } else if (vert_state == VERT_BOD) {
      copy_txt(out, TXT_BOD);
      r = 1;
    }
    g_fld.last_vert = vert_state;
    return r;
  }
  float course = 0.0f, secs = 0.0f;
  uint8_t sub = 0;
  const uint8_t code = NAV_get_sts_alert(&course, &secs, &sub);
  char text[NAV_STS_TXT_SIZE];
  // A sub-code outside the table takes entry 0, which keeps the index in bounds.
  const uint16_t sub_txt = SUB_TXT[sub < SUBS ? sub : 0];
  switch (code) {
    case 5:
      copy_txt(text, TXT_PTK_TERM);
      {
        char line[2 * NAV_STS_TXT_SIZE];
        snprintf(line, sizeof line, "%.40s in %d seconds", text, static_cast<int>(secs));
        put_line(out, line);
      }
      return 5;
    case 6:
      copy_txt(text, TXT_NEXT_DTK);
      nav_sts_fix_next(6, text);
      crs_now(out, text, course);
      return 6;
    case 7:
      copy_txt(text, sub_txt);
      nav_sts_fix_next(7, text);
      crs_now(out, text, course);
      return 7;
    case 8: {
      copy_txt(text, sub_txt);
      nav_sts_fix_next(8, text);
      // Reloads on an off phase or when none is running. This test must come before
      // nav_sts_crs_deg, which restores the colours. A status of 12.0 seconds loads 11.0 and reads
      // "in 11 seconds"; one of 2.0 loads 1.0, which fails the next test and leaves the field
      // empty.
      if (colour_hi(g_fld.code_word) == colour_lo(g_fld.code_word) || g_fld.countdown == -1.0f)
        g_fld.countdown = secs - 1.0f;
      if (!(g_fld.countdown > 1.0f)) return NAV_STS_NONE;
      const int left = static_cast<int>(g_fld.countdown);
      char line[2 * NAV_STS_TXT_SIZE];
      snprintf(line, sizeof line, "%.40s %03d%s in %d seconds", text, static_cast<int>(nav_sts_crs_deg(course)), DEG,
               left);
      put_line(out, line);
      return 8;
    }
    default:
      // A code beyond the table leaves the text empty but is still returned. Clearing the
      // countdown makes a later code 8 start from its own seconds.
      if (code < CODES) copy_txt(out, CODE_TXT[code]);
      g_fld.countdown = -1.0f;
      return code;
  }
}
