// The 3D attitude indicator: the frame of one draw (colours, projection, horizon tube, ladder,
// flight director, roll scale, symbol), the failure and alignment presentations and the two
// alert boxes, whose records are the module's own (one attitude field at a time).
#include "cdp_fld_3d_att.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_3d_annun.h"
#include "cdp_fld_3d_att_draw.h"
#include "cdp_main.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "iop_arfrm_cnfg.h"
#include "sys_usr.h"

using namespace att;

namespace {

constexpr uint32_t TAG_CLR_UNIT2 = 6313, TAG_CLR_UNIT4 = 6314, TAG_CLR = 6312, TAG_CLR_SEL = 6278;
constexpr uint32_t LRU_2 = 2, LRU_4 = 4, CLR_REC = 16;
// The limit is a little over 90 so that a pitch of exactly 90 degrees survives the conversion's
// rounding.
constexpr float PITCH_LIM = 90.1f, FOV = 80.0f, ZNEAR = 0.1f, ZFAR = 1000.0f;
constexpr uint32_t YELLOW = 0xffffff00u;

constexpr cdp_fld_3d_att_clrs STANDARD = {0.25f, 0.25f, {0.33f, 0.21f, 0.04f}, {0.33f, 0.21f, 0.04f},
                                          {0.3f, 0.4f, 0.9f},    {0.0f, 0.3f, 1.0f}};
constexpr cdp_fld_3d_att_clrs ALTERNATE = {0.25f, 0.25f, {0.33f, 0.21f, 0.04f}, {0.64f, 0.38f, 0.01f},
                                           {0.39f, 0.52f, 0.91f}, {0.0f, 0.2f, 1.0f}};

// The alert boxes: descriptors, positions and records.
const cdp_fld_3d_annun_desc CHECK_DESC = {CDP_FLD_3D_ANNUN, 200.0f, 30.0f, 5};
const cdp_fld_3d_annun_desc CALIB_DESC = {CDP_FLD_3D_ANNUN, 250.0f, 30.0f, 5};
uint32_t g_check_pos, g_calib_pos;
cdp_fld_3d_annun_state g_check, g_calib;
cdp_fld_3d_att_geom g_last;

// The casts through 16 bits keep a negative x from spilling its sign bits into y's half.
uint32_t pos_word(float x, float y) {
  return static_cast<uint16_t>(static_cast<int16_t>(x)) | static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(y))) << 16;
}

// Clearing leaves the mode 0, so the box is steady, and also drops the work pointer, so an open
// message must follow before the box can draw.
void alert_rec(cdp_fld_3d_annun_state* s, const char* text) {
  memset(s, 0, sizeof *s);
  s->bg = BLACK;
  s->fg = YELLOW;
  s->text_h = 18.0f;
  strncpy(s->text, text, sizeof s->text);
}

void send_alert(cdp_ctx* ctx, const cdp_fld_3d_annun_desc* d, const uint32_t* pos, cdp_fld_3d_annun_state* s,
                uint16_t op) {
  cdp_msg m = {};
  m.op = op;
  cdp_fld_3d_annun_hdlr(ctx, d, pos, s, &m);
}

// The field's position is the indicator's centre, so each box is shifted left by half its width.
// The second stands 35 pixels above the first, which leaves a 5-pixel gap between the 30-pixel
// boxes.
void open(cdp_ctx* ctx, float x, float y) {
  alert_rec(&g_check, "CHECK ATTITUDE");
  alert_rec(&g_calib, "CALIBRATE AHRS/MAG");
  g_check_pos = pos_word(x - 100.0f, y - 65.0f);
  g_calib_pos = pos_word(x - 125.0f, y - 65.0f - 35.0f);
  send_alert(ctx, &CHECK_DESC, &g_check_pos, &g_check, CDP_FLD_EV_OPEN);
  send_alert(ctx, &CALIB_DESC, &g_calib_pos, &g_calib, CDP_FLD_EV_OPEN);
}

// A configured record: checksum of bytes 0..13 and distinct sky and ground colours.
bool usable_record(const uint8_t* b) {
  // The sum is compared with a 16-bit word stored low byte first. A record of zeros would pass
  // that test, but the colour comparison, near ground with near sky and far with far, rejects it.
  uint32_t sum = 0;
  for (int i = 0; i < 14; ++i) sum += b[i];
  const uint16_t want = static_cast<uint16_t>(b[14] | b[15] << 8);
  if ((sum & 0xffff) != want) return false;
  return memcmp(b + 5, b + 8, 3) != 0 && memcmp(b + 2, b + 11, 3) != 0;
}

// The depths are stored in hundredths, so 25 means 0.25, and each colour part runs from 0 to 255.
void from_record(const uint8_t* b, cdp_fld_3d_att_clrs* out) {
  out->gnd_depth = b[0] / 100.0f;
  out->sky_depth = b[1] / 100.0f;
  float* dst[4] = {out->gnd_far, out->gnd_near, out->sky_near, out->sky_far};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 3; ++i) dst[c][i] = b[2 + 3 * c + i] / 255.0f;
}

// Roll about the view axis, pitch about the negative x axis.
void rotate_roll(float deg) { gdi_usr_rotatef(deg, 0.0f, 0.0f, 1.0f); }
void rotate_pitch(float deg) { gdi_usr_rotatef(deg, -1.0f, 0.0f, 0.0f); }

// One line across the horizon tube; horizon draws it from x -50 to 50 and joins it to the next
// row.
struct row {
  float y, z;
  uint32_t colour;
};

// The rows go up the wall at Z_SCENE, over the top, down the wall at -Z_SCENE and back to the
// start, closing the tube. Colours blend between rows: a depth of 0.25 spreads the near colour
// into the far one over 2.5 units from the horizon. A flat sky uses the far colours for both,
// leaving only the white line blended.
void horizon(const cdp_fld_3d_att_clrs& c, bool flat, float pitch_deg) {
  const uint32_t gf = rgb(c.gnd_far), sf = rgb(c.sky_far);
  const uint32_t gn = flat ? gf : rgb(c.gnd_near), sn = flat ? sf : rgb(c.sky_near);
  const float gd = -10.0f * c.gnd_depth, sd = 10.0f * c.sky_depth, zf = Z_SCENE, zb = -Z_SCENE;
  const row rows[] = {
      {-10.0f, zf, gf}, {gd, zf, gf}, {-0.04f, zf, gn}, {0.0f, zf, WHITE}, {0.04f, zf, sn}, {sd, zf, sf},
      {10.0f, zf, sf},  {10.0f, zb, sf}, {sd, zb, sf}, {0.04f, zb, sn}, {0.0f, zb, WHITE}, {-0.04f, zb, gf},
      {-10.0f, zb, gf}, {-10.0f, zf, gf},
  };
  gdi_usr_push_matrix();
  // fmodf keeps its argument's sign, so both ends need folding: 350 becomes -10 and -350 becomes
  // 10.
  float wrapped = fmodf(pitch_deg, 360.0f);
  if (wrapped > 180.0f) wrapped -= 360.0f;
  if (wrapped < -180.0f) wrapped += 360.0f;
  rotate_pitch(wrapped);
  gdi_usr_begin(TRI_STRIP);
  for (const row& r : rows) {
    gdi_usr_color_u32(r.colour);
    gdi_usr_vertex3f(-50.0f, r.y, r.z);
    gdi_usr_vertex3f(50.0f, r.y, r.z);
  }
  gdi_usr_end();
  gdi_usr_pop_matrix();
}

// The flat sky's fills beyond the tube's ends, in the rolled frame.
void edge_fills(const cdp_fld_3d_att_clrs& c, float roll_deg) {
  // The edges follow the roll: level, k is 10 and the tangents are of 27 and -47 degrees; at 90
  // degrees of roll k is 0 and they are of 37 and -37.
  const float k = 10.0f * cosf(roll_deg * DEG);
  const float sky_lo = -Z_SCENE * tanf(-(k - 37.0f) * DEG), gnd_hi = -Z_SCENE * tanf(-(k + 37.0f) * DEG);
  const float spans[2][2] = {{sky_lo, 50.0f}, {-50.0f, gnd_hi}};
  const uint32_t colours[2] = {rgb(c.sky_far), rgb(c.gnd_far)};
  for (int i = 0; i < 2; ++i) {
    gdi_usr_color_u32(colours[i]);
    gdi_usr_begin(TRI_STRIP);
    gdi_usr_vertex3f(-50.0f, spans[i][0], Z_SCENE);
    gdi_usr_vertex3f(50.0f, spans[i][0], Z_SCENE);
    gdi_usr_vertex3f(-50.0f, spans[i][1], Z_SCENE);
    gdi_usr_vertex3f(50.0f, spans[i][1], Z_SCENE);
    gdi_usr_end();
  }
}

// A binary-angle difference limited to +-lim (binary); lim below 0 counts as 0.
int32_t limit_bam(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v); }

// The unsigned subtraction wraps like the angle itself, so a command of 170 degrees against an
// attitude of -170 gives -20, the short way round. A command that is not absolute is already a
// difference.
int32_t bam_diff(int32_t cmd, int32_t att, bool absolute) {
  return absolute ? static_cast<int32_t>(static_cast<uint32_t>(cmd) - static_cast<uint32_t>(att)) : cmd;
}

// The gain applied to a binary angle, truncated toward zero and kept inside the binary range.
int64_t scaled_bam(float gain, int32_t v) {
  // A double holds every 32-bit angle exactly. The limits come before the cast because converting
  // a value outside the target's range is undefined; a non-finite product counts as 0.
  const double s = static_cast<double>(gain) * v;
  if (!std::isfinite(s)) return 0;
  return static_cast<int64_t>(s < -2147483648.0 ? -2147483648.0 : s > 2147483647.0 ? 2147483647.0 : s);
}

// In mode 1 this only works out the cross pointers' angles, which draw uses later in the unrotated
// frame. In other modes it draws the single cue at once, under the roll and pitch already on the
// matrix, with pitch held to -10..15 degrees and roll to 20 either way.
void flight_director(const cdp_fld_3d_att_rec& r, cdp_fld_3d_att_geom* g, float* xp_roll, float* xp_pitch) {
  const int32_t dp = bam_diff(r.fd_pitch_cmd, r.pitch, r.fd_pitch_abs == 1);
  const int32_t dr = bam_diff(r.fd_roll_cmd, r.roll, r.fd_roll_abs == 1);
  if (r.fd_mode == 1) {
    // Widening to 64 bits first lets the magnitude of the lowest 32-bit value fit. A negative
    // limit therefore works like its positive twin. The roll difference is scaled by its gain
    // before it is limited.
    const int64_t pl = std::llabs(static_cast<int64_t>(r.xptr_pitch_lim));
    const int64_t rl = std::llabs(static_cast<int64_t>(r.xptr_roll_lim));
    *xp_pitch = limit_bam(dp, -pl, pl) * BAM_TO_DEG;
    *xp_roll = limit_bam(scaled_bam(r.xptr_roll_gain, dr), -rl, rl) * BAM_TO_DEG;
    return;
  }
  const float p = dp * BAM_TO_DEG, q = dr * BAM_TO_DEG;
  g->cue_pitch_deg = p < -10.0f ? -10.0f : p > 15.0f ? 15.0f : p;
  g->cue_roll_deg = q < -20.0f ? -20.0f : q > 20.0f ? 20.0f : q;
  draw_single_cue(r, g->cue_pitch_deg, g->cue_roll_deg);
}

// While aligning, the message replaces both the cross and the failure text.
void draw_failure(float x, float y, const cdp_fld_3d_att_desc& d, bool aligning) {
  const gdi_text_plc plc = {x, y - 50.0f, 5, 18.0f, BLACK, YELLOW, 0.5f, 0.5f, 0.0f};
  if (aligning) {
    gdi_draw_text(&plc, "AHRS ALIGN: Keep Wings Level");
    return;
  }
  cdp_fld_draw_fail_x_3d(x - 0.2f * d.w, y - d.h / 3.0f, x + 0.2f * d.w, y + d.h * 0.15873015f);
  gdi_draw_text(&plc, "ATTITUDE FAIL");
}

// The horizon, ladder and cues use the rotated 3D view, the roll scale and symbol an unrotated
// one, and the alerts and failure picture the restored pixel matrices. Pushes and pops must stay
// paired along the whole path.
void draw(cdp_ctx* ctx, const cdp_fld_3d_att_desc& d, float x, float y, const cdp_fld_3d_att_rec& r) {
  cdp_fld_3d_att_geom g = {};
  cdp_fld_3d_att_clrs c;
  cdp_fld_3d_att_colours(&c);
  float pitch = r.pitch_valid ? r.pitch * BAM_TO_DEG : 0.0f;
  float roll = r.roll_valid ? r.roll * BAM_TO_DEG : 0.0f;
  // One bad angle invalidates both, and both are then zeroed, so the roll scale is drawn level
  // instead of from half an attitude.
  g.valid = r.pitch_valid && r.roll_valid && pitch > -PITCH_LIM && pitch < PITCH_LIM;
  if (!g.valid) pitch = roll = 0.0f;
  g.pitch_deg = pitch;
  g.roll_deg = roll;
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  if (g.valid) {
    gdi_usr_clear(0x100);
  } else {
    gdi_usr_clear_color(0.0f, 0.0f, 0.0f, 0.0f);
    gdi_usr_clear(0x4100);
  }
  gdi_usr_tex_envf(59, 57, 54.0f);
  gdi_usr_matrix_mode(MODE_PROJ);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  gdi_usr_persp_at(x, y, d.w, d.h, FOV, ZNEAR, ZFAR);
  gdi_usr_matrix_mode(MODE_VIEW);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  rotate_roll(roll);
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  // The shared matrix holds only the roll here. horizon adds the pitch inside its own push and
  // pop, and the edge fills must not pitch at all, so the shared pitch comes after both; earlier,
  // the horizon would be pitched twice.
  if (g.valid) horizon(c, r.flat_sky == 1, pitch);
  if (g.valid && r.flat_sky == 1) edge_fills(c, roll);
  rotate_pitch(pitch);
  if (g.valid) {
    const int16_t px = ctx->cur ? ctx->cur->x : 0, py = ctx->cur ? ctx->cur->y : 0;
    // The ladder's window is 260 pixels square but not centred: it reaches 150 above the centre
    // and 110 below.
    gdi_pvg_scissor(px + static_cast<int32_t>(x) - 130, py + static_cast<int32_t>(y) - 150, 260, 260);
    gdi_usr_enable(SCISSOR);
    draw_ladder();
    gdi_usr_disable(SCISSOR);
  }
  float xp_roll = 0.0f, xp_pitch = 0.0f;
  const bool fd = r.fd_on && g.valid;
  if (fd) flight_director(r, &g, &xp_roll, &xp_pitch);
  // Drops roll and pitch from the matrix, so the symbol and cross pointers stay fixed to the
  // display; the roll scale gets the roll as an argument instead.
  gdi_usr_load_identity();
  draw_roll_scale(r, roll, &g);
  draw_symbol(r.fd_mode == 1);
  if (fd && r.fd_mode == 1) draw_cross_pointer(xp_roll, xp_pitch);
  gdi_usr_disable(BLEND);
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(MODE_PROJ);
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(MODE_VIEW);
  // The attitude check box needs a valid attitude, while the calibration box below is shown either
  // way.
  if (g.valid) {
    if (r.show_check_att) send_alert(ctx, &CHECK_DESC, &g_check_pos, &g_check, CDP_FLD_EV_DRAW);
  } else {
    draw_failure(x, y, d, r.ahrs_aligning == 1);
  }
  if (r.show_calibrate) send_alert(ctx, &CALIB_DESC, &g_calib_pos, &g_calib, CDP_FLD_EV_DRAW);
  gdi_pvg_pop_attrib();
  g_last = g;
}

}  // namespace

// The standard colours are set first, so a missing selection, an unknown one or an unusable record
// leaves them in place. draw calls this each time, so a changed selection takes effect at the next
// draw.
extern "C" void cdp_fld_3d_att_colours(cdp_fld_3d_att_clrs* out) {
  *out = STANDARD;
  uint32_t w = 0;
  const uint8_t* sel = sys_arfrm_cnfg_field(TAG_CLR_SEL, &w);
  if (!sel || w < 1) return;
  if (*sel == 1) {
    *out = ALTERNATE;
    return;
  }
  if (*sel != 2) return;
  const uint32_t lru = SYS_get_this_lru();
  const uint32_t tag = lru == LRU_2 ? TAG_CLR_UNIT2 : lru == LRU_4 ? TAG_CLR_UNIT4 : TAG_CLR;
  const uint8_t* rec = sys_arfrm_cnfg_field(tag, &w);
  // The width is tested before the checksum reads all 16 bytes.
  if (rec && w >= CLR_REC && usable_record(rec)) from_record(rec, out);
}

// Points at the module's one record, which the next draw overwrites; a caller wanting to keep the
// values must copy them.
extern "C" const cdp_fld_3d_att_geom* cdp_fld_3d_att_last(void) { return &g_last; }

extern "C" uint32_t cdp_fld_3d_att_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_att_desc d;
  memcpy(&d, desc, sizeof d);
  const float x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open(ctx, x, y);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      // A draw before the open message still shows the attitude, but the alert boxes stay away
      // because their records have no work memory yet.
      draw(ctx, d, x, y, *static_cast<const cdp_fld_3d_att_rec*>(state));
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
