// The clock and true-airspeed fields: texts in texture font 4 at height 15, white, at the field
// position; invalid inputs are crossed out (the TAS field also names itself in yellow).
#include "cdp_fld_3d_clock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "mth.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_posn.h"

namespace {

// Two field handlers check their arguments, react to draw and update messages, copy the packed
// description and then draw either a cross or one formatted text. Formatting lives in separate
// functions without drawing, so they can be called alone. Both handlers return CDP_FLD_NOT_TAKEN
// on every path and report a drawn field through the context's dispatch state. The clock keeps
// nothing between calls, while the airspeed carries its last shown value from draw to draw.
constexpr uint32_t DAY = 86400, FONT = 4;
constexpr float TEXT_H = 15.0f, KMH_PER_MS = 3.6f, KT_PER_MS = 1.9438f, TAS_MAX = 999.0f, HYST = 40.0f;
constexpr char SIGN_AM = '\x94', SIGN_PM = '\x95', SIGN_KMH = '\x81', SIGN_KT = '\x83';
constexpr uint32_t WHITE = 0xffffffffu, BLACK = 0xff000000u, YELLOW = 0xffffff00u;

// The last displayed true airspeed, one for the application.
float g_tas_memory = 0.0f;

// Text is placed from pos, whereas the failure cross uses the rectangle in the description.
void draw_text(const char* text, const uint32_t* pos, float fx, float fy, uint32_t colour) {
  const gdi_text_plc plc = {static_cast<float>(cdp_fld_pos_x(pos)), static_cast<float>(cdp_fld_pos_y(pos)), FONT,
                            TEXT_H, BLACK, colour, fx, fy, 0.0f};
  gdi_draw_text(&plc, text);
}

}  // namespace

extern "C" void cdp_fld_3d_clock_text(uint32_t sec, bool twelve, char* out) {
  const utl_tod_type t = utl_secs_to_time(sec % DAY);
  // In twelve-hour form, hours 0 and 12 both read 12 and need their own branches. Second 0 gives
  // 12:00:00 with SIGN_AM, and 47109 gives 1:05:09 with SIGN_PM, without a leading zero.
  const int h = t.hour, m = t.minute, s = t.second;
  if (!twelve) snprintf(out, CDP_CLOCK_TEXT, "%02d:%02d:%02d", h, m, s);
  else if (h == 0) snprintf(out, CDP_CLOCK_TEXT, "%02d:%02d:%02d%c", 12, m, s, SIGN_AM);
  else if (h == 12) snprintf(out, CDP_CLOCK_TEXT, "%02d:%02d:%02d%c", 12, m, s, SIGN_PM);
  else if (h > 12) snprintf(out, CDP_CLOCK_TEXT, "%d:%02d:%02d%c", h - 12, m, s, SIGN_PM);
  else snprintf(out, CDP_CLOCK_TEXT, "%d:%02d:%02d%c", h, m, s, SIGN_AM);
}

extern "C" void cdp_fld_3d_tas_text(float value, char sign, char* out) {
  // NaN fails both comparisons, so it shows dashes just as negative values and those from 999 up
  // do.
  if (value >= 0.0f && value < TAS_MAX) snprintf(out, CDP_CLOCK_TEXT, "%.0f%c", static_cast<double>(value), sign);
  else snprintf(out, CDP_CLOCK_TEXT, "---%c", sign);
}

extern "C" uint32_t cdp_fld_3d_clock_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  if (msg->op != CDP_FLD_EV_DRAW && msg->op != CDP_FLD_EV_UPDATE) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_clock_desc d;
  // Copied rather than cast, so the description may sit at any alignment.
  memcpy(&d, desc, sizeof d);
  const auto* s = static_cast<const cdp_fld_3d_clock_state*>(state);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // A second past the day is no time of day.
  if (!s->valid || s->utc_sec >= DAY) {
    cdp_fld_draw_fail_x_3d(d.x, d.y, d.x + d.w, d.y + d.h);
    return CDP_FLD_NOT_TAKEN;
  }
  uint32_t sec = s->utc_sec;
  // Without the local setting sec stays UTC.
  if (SYS_get_time_frmt() == 1) utl_utc_to_lcl_sec(&sec, s->utc_sec);
  char text[CDP_CLOCK_TEXT];
  // A local time carried past midnight wraps: 90000 becomes 3600, one in the morning.
  cdp_fld_3d_clock_text(sec % DAY, SYS_get_time_dspl() == 1, text);
  draw_text(text, pos, d.fx, d.fy, WHITE);
  return CDP_FLD_NOT_TAKEN;
}

extern "C" uint32_t cdp_fld_3d_tas_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  if (msg->op == CDP_FLD_EV_OPEN) {
    // Opening clears the value that the next draw's rounding starts from. As the memory is shared,
    // this affects every airspeed field.
    g_tas_memory = 0.0f;
    return CDP_FLD_NOT_TAKEN;
  }
  if (msg->op != CDP_FLD_EV_DRAW && msg->op != CDP_FLD_EV_UPDATE) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_tas_desc d;
  memcpy(&d, desc, sizeof d);
  const auto* s = static_cast<const cdp_fld_3d_tas_state*>(state);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The finite test also keeps NaN out of the memory, from where it would reach later draws. An
  // invalid input leaves the memory as it was.
  if (!s->valid || !std::isfinite(s->tas)) {
    cdp_fld_draw_fail_x_3d(d.x, d.y, d.x + d.w, d.y + d.h);
    // Drawn after the cross and centred on the box, so the name lies on top.
    const gdi_text_plc plc = {d.x + d.w / 2.0f, d.y + d.h / 2.0f, FONT, TEXT_H, BLACK, YELLOW, 0.5f, 0.5f, 0.0f};
    gdi_draw_text(&plc, "TAS");
    return CDP_FLD_NOT_TAKEN;
  }
  const bool kmh = s->unit == CDP_TAS_UNIT_KMH;
  // The input is in metres per second: 100 becomes 360 km/h or 194.38 kt. The previous result is
  // passed in so that small changes need not flip the shown number.
  const float v = utl_round_hyst(s->tas * (kmh ? KMH_PER_MS : KT_PER_MS), g_tas_memory, HYST, 1.0f);
  g_tas_memory = v;
  char text[CDP_CLOCK_TEXT];
  cdp_fld_3d_tas_text(v, kmh ? SIGN_KMH : SIGN_KT, text);
  draw_text(text, pos, d.fx, 0.0f, WHITE);
  return CDP_FLD_NOT_TAKEN;
}
