// The PVT state-set test: step 1 plants a scenario (a receiver's state record) with the position
// task, step 2 reads it back through the position client, steps 3 to 5 send a second scenario,
// move the position and fail the receiver, and step 6 reads what is left, sends the projection
// requests and moves the position a last time. Step 1 keeps the stored position it found, and
// step 6 puts it back at its end, so that the unit does not keep a test's position.
#include "pvt_test.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gps_pvt.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { CLR_GROUND = 0, CLR_TEXT = 16, FLAG_LEFT = 2, SV_CNT = 12, PRJ_SIZE = 32 };
enum : int16_t { LINES_X = 0, LINES_Y = 125, LINE_STEP = 25, PROMPT_Y = 600, DONE_Y = 200, REPEAT_Y = 225 };
constexpr double RAD_TO_DEG = 57.295779513082195;
constexpr double SCNR_LAT = 0.6777258929598329, SCNR_LON = -1.6561487449815961;
// The pole's latitude (the position task refuses a latitude even a rounding beyond it).
constexpr double HALF_PI = M_PI / 2;

// The stored position as step 1 found it, put back at the end of step 6.
struct kept_posn {
  bool held;
  double posn[2];
};
kept_posn g_kept;

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t y) {
  if (!font) return;
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = LINES_X;
  c->cur_y = y;
  GFX_text(c, font, t, 0, FLAG_LEFT);
}

// Lines of values, from y 125 down.
struct lines {
  GFX_ctx* c;
  const uint8_t* font;
  int16_t y;
  template <typename... A>
  void put(const char* fmt, A... a) {
    char t[96];
    snprintf(t, sizeof t, fmt, a...);
    text(c, font, t, y);
    y = static_cast<int16_t>(y + LINE_STEP);
  }
};

void send_scnr(uint8_t fix_mode, uint8_t second_mode, int32_t times) {
  pvt_test_scnr s;
  pvt_test_fill_scnr(&s, fix_mode, second_mode);
  for (int32_t i = 0; i < times; ++i) pvt_test_set_state(&s);
}

void set_posn(double lat, double lon) {
  const double p[2] = {lat, lon};
  pvt_intf_set_posn(p);
}

void keep_stored_posn() {
  g_kept.held = REG_read(PVT_REG_POSN, g_kept.posn, sizeof g_kept.posn) == 0 && std::isfinite(g_kept.posn[0]) &&
                std::isfinite(g_kept.posn[1]);
}

void put_back_stored_posn() {
  if (!g_kept.held) return;
  pvt_intf_set_posn(g_kept.posn);
  g_kept.held = false;
}

// The projection request: value pi, kind 5, the date 2003, 1000, 8, 13 and this task.
void fill_prj_rqst(uint8_t* r) {
  const double value = M_PI;
  const uint32_t words[6] = {5, 2003, 1000, 8, 13, tsk_usr_get_id()};
  memcpy(r, &value, sizeof value);
  memcpy(r + sizeof value, words, sizeof words);
}

void step_plant(lines* l) {
  double p[2];
  pvt_intf_get_posn(0, p);
  keep_stored_posn();
  pvt_intf_init();
  send_scnr(5, 3, PVT_TEST_SENDS);
  l->put("State Set. Press ENTER to verify.");
}

void vel_lines(lines* l) {
  float v[2];
  pvt_intf_get_2d_vel(v);
  l->put("2D Vel Lat: %f, Lon: %f", static_cast<double>(v[1]), static_cast<double>(v[0]));
  float gs;
  pvt_intf_get_gs(&gs);
  l->put("Vel Magnitude: %f", static_cast<double>(gs));
}

void step_verify(lines* l) {
  double p[2];
  pvt_intf_get_posn(0, p);
  l->put("Position: %f, %f\n", p[0] * RAD_TO_DEG, p[1] * RAD_TO_DEG);
  float alt;
  pvt_intf_get_gps_alt(&alt);
  l->put("Altitude: %f", static_cast<double>(alt));
  l->put("Aviation Valid: %d", pvt_intf_is_gs_abv_30kt() ? 1 : 0);
  float trk;
  pvt_intf_get_trk(&trk);
  l->put("Track: %f", static_cast<double>(trk));
  float epv = PVT_INVALID_F;
  pvt_intf_get_vert_acc(1, &epv);
  l->put("EPV Error: %f", static_cast<double>(epv));
  l->put("Fix: %d", pvt_intf_get_fix());
  l->put("Position Warning: %d", pvt_intf_get_posn_wrng());
  l->put("RAIM Available: %d", pvt_intf_is_prdctn_valid() ? 1 : 0);
  l->put("RAIM Performance: %d", pvt_intf_get_sol_sts());
  vel_lines(l);
  uint8_t sts_a = 0;
  l->put("RAIM result: %d", pvt_intf_get_own_rcvr_info(&sts_a));
}

void step_fail_rcvr(lines* l) {
  gps_pvt_send_rcvr_fail();
  l->put("GPS fail set.");
  l->put("Aviation Valid: %d", pvt_intf_is_gs_abv_30kt() ? 1 : 0);
  l->put("Fix: %d", pvt_intf_get_fix());
  l->put("RAIM Available: %d", pvt_intf_is_prdctn_valid() ? 1 : 0);
  l->put("RAIM Performance: %d", pvt_intf_get_sol_sts());
  vel_lines(l);
  send_scnr(2, 1, 1);
}

void step_finish(GFX_ctx* c, const uint8_t* font) {
  float alt, vs_a, vs_b, v[2];
  pvt_intf_get_gps_alt(&alt);
  pvt_intf_get_vert_spd(&vs_a, &vs_b);
  pvt_intf_get_2d_vel(v);
  set_posn(0.0, 0.0);
  double p[2];
  pvt_intf_get_posn(1, p);
  uint8_t prj[PRJ_SIZE];
  fill_prj_rqst(prj);
  for (int32_t i = 0; i < PVT_TEST_PRJ_SENDS; ++i) pvt_io_prj_send_8002(prj);
  text(c, font, "PVT TEST COMPLETE.", DONE_Y);
  text(c, font, "Press ENTER to repeat test", REPEAT_Y);
  set_posn(HALF_PI, 0.0);
  put_back_stored_posn();
}

}  // namespace

extern "C" {

void pvt_test_fill_scnr(pvt_test_scnr* s, uint8_t fix_mode, uint8_t second_mode) {
  if (!s) return;
  memset(s, 0, sizeof *s);
  const uint8_t flags[6] = {0, 1, 1, 0, 0, 1};
  memcpy(s->flags_a, flags, sizeof s->flags_a);
  memcpy(s->flags_b, flags + sizeof s->flags_a, sizeof s->flags_b);
  for (uint32_t i = 0; i < SV_CNT; ++i) {
    s->rsvd6[2 + i] = static_cast<uint8_t>(i);
    s->chnl[i] = 1;
  }
  s->soln_kind = fix_mode;
  s->fix = second_mode;
  s->alt = 1000.0f;
  s->hor_err = 1.0f;
  s->f44 = 30.0f;
  s->d48 = 3.0;
  s->gs = 100.0f;
  s->trk = 10.0f;
  const float vel[3] = {2.0f, 1.0f, 3.0f};
  memcpy(s->vel, vel, sizeof s->vel);
  s->tow = 2.0;
  s->hpl_fd = 0.3f;
  s->hpl_diff = 0.4f;
  s->vpl_diff = 0.25f;
  s->f96 = 1.0f;
  s->f100 = 1001.0f;
  s->f104 = 0.5f;
  const double posn[2] = {SCNR_LAT, SCNR_LON}, posn2[2] = {2 * M_PI, M_PI};
  memcpy(s->posn, posn, sizeof s->posn);
  memcpy(s->posn2, posn2, sizeof s->posn2);
  memcpy(s->vel2, vel, sizeof s->vel2);
  s->f152 = 1.0f;
}

void pvt_test_step(GFX_ctx* c, const uint8_t* font, int32_t step) {
  if (!c || step < NAV_PVT_TEST_FIRST || step > NAV_PVT_TEST_LAST) return;
  lines l = {c, font, LINES_Y};
  switch (step) {
    case 1: step_plant(&l); break;
    case 2: step_verify(&l); break;
    case 3: send_scnr(1, 3, 1); break;
    case 4: set_posn(HALF_PI, HALF_PI); break;
    case 5: step_fail_rcvr(&l); break;
    case 6: step_finish(c, font); break;
  }
  text(c, font, "Press Enter to continue", PROMPT_Y);
}

int16_t nav_pvt_test_step(GFX_ctx* c, const uint8_t* font, int32_t step, int16_t, int16_t y) {
  pvt_test_step(c, font, step);
  return y;
}

}  // extern "C"
