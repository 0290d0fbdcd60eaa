// The 3D attitude indicator on the kernel test double: its projection checked by replaying the
// recorded matrices with numpy, the attitude's validity at the pitch limits, the flight
// director's limits, slip, the roll-scale arc and green arc, the colour sets from the airframe
// cache, and the failure, alignment and alert texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "cdp_fld_3d_att.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"
#include "host_files.h"
#include "iop_arfrm_cnfg.h"

namespace {

constexpr double DEG_PER_BAM = 8.381903e-8;
constexpr float ATT_W = 1024, ATT_H = 686;

int32_t bam(double deg) { return static_cast<int32_t>(std::lround(deg / DEG_PER_BAM)); }

class Att3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    rec.pitch_valid = rec.roll_valid = 1;
    send(CDP_FLD_EV_OPEN);
  }
  void TearDown() override {
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  uint32_t send(uint16_t op) {
    const cdp_fld_3d_att_desc d = {CDP_FLD_3D_ATT, ATT_W, ATT_H};
    const uint32_t pos = (228u << 16) | 512u;
    cdp_msg m = {};
    m.op = op;
    kf::clear_gdi_calls();
    return cdp_fld_3d_att_hdlr(ctx, &d, &pos, &rec, &m);
  }
  const cdp_fld_3d_att_geom& draw() {
    EXPECT_EQ(send(CDP_FLD_EV_DRAW), CDP_FLD_TAKEN);
    return *cdp_fld_3d_att_last();
  }
  bool has_text(const std::string& t) {
    for (const auto& d : f3::texts())
      if (d.text == t) return true;
    return false;
  }
  cdp_fld_3d_att_rec rec = {};
};

TEST_F(Att3d, TheProjectionPlacesHorizonRungAndRollArcAsNumpyFindsThem) {
  if (system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-numpy is needed";
  const float d = gdi_usr_persp_eye_dist(228.0f, ATT_H, 80.0f);
  EXPECT_NEAR(d, 389.24, 0.005);
  draw();
  const auto fr = f3::calls("frustum");
  ASSERT_EQ(fr.size(), 1u);
  // top, far, left, near, right, bottom: the bound named top below the axis, as the drawing
  // interface's normalised y runs downwards with the pages' rows.
  EXPECT_NEAR(fr[0].f[2], -0.1 * 512 / d, 1e-6);
  EXPECT_NEAR(fr[0].f[0], -0.1 * (686 - 228) / d, 1e-6);
  EXPECT_NEAR(fr[0].f[5], 0.1 * 228 / d, 1e-6);
  const std::string path = "/tmp/att3d_calls_" + std::to_string(getpid()) + ".txt";
  {
    std::ostringstream o;
    o.precision(9);
    for (const auto& c : kf::gdi_calls()) {
      o << c.name;
      for (auto v : c.args) o << " i" << v;
      for (auto v : c.f) o << " f" << v;
      o << '\n';
    }
    host_write(path, o.str());
  }
  std::string out;
  ASSERT_EQ(host_cmd("/usr/bin/python3 " ORACLE_3D_DIR "/att_proj_oracle.py " + path + " 1024 686", &out), 0) << out;
  unlink(path.c_str());
  std::istringstream in(out);
  std::string key;
  double cx = 0, cy = 0, horizon = -1, rmin = 0, rmax = 0;
  std::vector<double> rungs;
  while (in >> key) {
    if (key == "centre") in >> cx >> cy;
    else if (key == "horizon") in >> horizon;
    else if (key == "rung") rungs.emplace_back(), in >> rungs.back();
    else if (key == "arc") in >> rmin >> rmax;
  }
  EXPECT_NEAR(cx, 512.0, 0.05);
  EXPECT_NEAR(cy, 228.0, 0.05);
  EXPECT_NEAR(horizon, 228.0, 0.05);
  ASSERT_EQ(rungs.size(), 33u) << out;
  // Bottom to top: the horizon's own rung is the 16th, the 10-degree rung four rows above it.
  EXPECT_NEAR(rungs[15], horizon, 0.05);
  EXPECT_NEAR(horizon - rungs[19], 68.6, 0.05);
  EXPECT_NEAR(horizon - rungs[19], d * std::tan(10.0 * M_PI / 180), 0.05);
  EXPECT_NEAR(rungs[14] - horizon, d * std::tan(2.5 * M_PI / 180), 0.05);
  EXPECT_NEAR(rmin, 188.3, 0.05);
  EXPECT_NEAR(rmax, 188.3, 0.05);
  gt::expect_balanced();
  EXPECT_EQ(f3::calls("push_matrix").size(), f3::calls("pop_matrix").size());
}

TEST_F(Att3d, PitchAtOrBeyondNinetyPointOneIsInvalid) {
  // The first binary angle whose degrees reach 90.1 fails; the one a float step below does not.
  int32_t lim = bam(90.1) - 1024;
  while (static_cast<float>(lim) * 8.381903e-8f < 90.1f) ++lim;
  const int32_t below = lim - 128;
  ASSERT_LT(static_cast<float>(below) * 8.381903e-8f, 90.1f);
  const struct {
    int32_t pitch;
    bool valid;
  } cases[] = {{below, true}, {lim, false}, {-below, true}, {-lim, false}, {bam(30), true}, {bam(-70), true}};
  for (const auto& c : cases) {
    rec.pitch = c.pitch;
    EXPECT_EQ(draw().valid, c.valid) << c.pitch;
    EXPECT_EQ(has_text("ATTITUDE FAIL"), !c.valid) << c.pitch;
  }
  // Either flag down: invalid, drawn level.
  rec.pitch = bam(10);
  rec.roll = bam(20);
  rec.roll_valid = 0;
  const auto& g = draw();
  EXPECT_FALSE(g.valid);
  EXPECT_EQ(g.roll_deg, 0.0f);
  EXPECT_EQ(f3::calls("clear")[0].args[0], 0x4100);
  EXPECT_TRUE(f3::calls("scissor").empty());   // no ladder
  // Aligning: the message instead of the cross.
  rec.ahrs_aligning = 1;
  draw();
  EXPECT_TRUE(has_text("AHRS ALIGN: Keep Wings Level"));
  EXPECT_FALSE(has_text("ATTITUDE FAIL"));
  EXPECT_TRUE(f3::calls("line_width").empty());
}

TEST_F(Att3d, SingleCueAndCrossPointerKeepTheirLimits) {
  rec.fd_on = 1;
  const struct {
    double dp, dr, want_p, want_r;
  } cases[] = {{20, 0, 15, 0}, {-12, 0, -10, 0}, {5, 25, 5, 20}, {0, -30, 0, -20}, {-3, 7, -3, 7}};
  for (const auto& c : cases) {
    rec.fd_pitch_cmd = bam(c.dp);
    rec.fd_roll_cmd = bam(c.dr);
    const auto& g = draw();
    EXPECT_NEAR(g.cue_pitch_deg, c.want_p, 1e-4) << c.dp;
    EXPECT_NEAR(g.cue_roll_deg, c.want_r, 1e-4) << c.dr;
  }
  // An absolute command has the attitude taken off.
  rec.pitch = bam(4);
  rec.fd_pitch_abs = 1;
  rec.fd_pitch_cmd = bam(30);
  EXPECT_NEAR(draw().cue_pitch_deg, 15.0, 1e-4);
  rec.fd_pitch_cmd = bam(1);
  EXPECT_NEAR(draw().cue_pitch_deg, -3.0, 1e-4);
  // Cross pointer: roll difference times the gain, limited; the bars at 0.11 per degree.
  rec.fd_mode = 1;
  rec.pitch = 0;
  rec.fd_pitch_abs = 0;
  rec.fd_pitch_cmd = bam(-6);
  rec.xptr_pitch_lim = bam(5);
  rec.fd_roll_cmd = bam(5);
  rec.xptr_roll_gain = 2.0f;
  rec.xptr_roll_lim = bam(8);
  draw();
  std::vector<gt::prim> black;
  for (const auto& p : f3::prims_of(51))
    if (!p.v.empty() && p.v[0].colour == 0xff000000) black.push_back(p);
  ASSERT_EQ(black.size(), 2u);
  EXPECT_NEAR(black[0].v[0].x, 8 * 0.11 - 0.04, 1e-4);
  EXPECT_NEAR(black[1].v[0].y, -5 * 0.11 - 0.04, 1e-4);
  // A gain that is no number gives no roll offset.
  rec.xptr_roll_gain = NAN;
  draw();
  black.clear();
  for (const auto& p : f3::prims_of(51))
    if (!p.v.empty() && p.v[0].colour == 0xff000000) black.push_back(p);
  ASSERT_EQ(black.size(), 2u);
  EXPECT_NEAR(black[0].v[0].x, -0.04, 1e-4);
}

TEST_F(Att3d, SlipRollArcAndGreenArc) {
  rec.slip_valid = 1;
  const std::pair<double, float> slips[] = {{10, 1.0f}, {3.5, 0.5f}, {-7, -1.0f}, {-20, -1.0f}};
  for (const auto& [deg, pos] : slips) {
    rec.slip = bam(deg);
    EXPECT_NEAR(draw().slip_pos, pos, 1e-5) << deg;
  }
  const std::pair<double, uint32_t> rolls[] = {{0, 30}, {75, 33}, {-80, 35}, {60, 30}};
  for (const auto& [deg, n] : rolls) {
    rec.roll = bam(deg);
    EXPECT_EQ(draw().arc_segments, n) << deg;
  }
  rec.roll = 0;
  rec.bank_arc_on = 1;
  const std::pair<double, uint32_t> arcs[] = {{30, 15}, {30.5, 0}, {2, 1}, {1.9, 0}, {-20, 10}, {25, 12}};
  for (const auto& [deg, m] : arcs) {
    rec.bank_arc_lim = bam(deg);
    EXPECT_EQ(draw().green_segments, m) << deg;
  }
  rec.bank_arc_on = 0;
  rec.bank_arc_lim = bam(20);
  EXPECT_EQ(draw().green_segments, 0u);
}

TEST_F(Att3d, ColourSetsFromTheAirframeCache) {
  cdp_fld_3d_att_clrs c;
  cdp_fld_3d_att_colours(&c);
  EXPECT_FLOAT_EQ(c.sky_near[2], 0.9f);   // no cache: the standard set
  // Ground near (bytes 5..7) is gn, 50, 60; sky near (bytes 8..10) sn, 50, 60.
  auto record = [](uint8_t gn, uint8_t sn, bool good_sum) {
    std::vector<uint8_t> b = {50, 40, 10, 20, 30, gn, 50, 60, sn, 50, 60, 100, 110, 120};
    uint32_t sum = 0;
    for (uint8_t v : b) sum += v;
    if (!good_sum) ++sum;
    b.push_back(static_cast<uint8_t>(sum));
    b.push_back(static_cast<uint8_t>(sum >> 8));
    return b;
  };
  const struct {
    uint8_t sel;
    uint32_t lru;
    std::vector<uint8_t> rec;
    float sky_near_r, gnd_depth;
  } cases[] = {
      {2, 1, record(40, 70, true), 70 / 255.0f, 0.5f},   // the configured record
      {2, 1, record(70, 70, true), 0.3f, 0.25f},         // ground near = sky near: standard
      {2, 1, record(40, 70, false), 0.3f, 0.25f},        // bad checksum: standard
      {1, 1, record(40, 70, true), 0.39f, 0.25f},        // alternate
      {0, 1, record(40, 70, true), 0.3f, 0.25f},         // standard
      {2, 2, record(40, 70, true), 0.3f, 0.25f},         // unit 2 reads 6313, not written here
  };
  for (const auto& k : cases) {
    kf::reg_set(6278, {k.sel});
    kf::reg_set(6312, k.rec);
    iop_arfrm_cnfg_load_cache();
    kf::var_set(35, &k.lru, 4);
    cdp_fld_3d_att_colours(&c);
    EXPECT_NEAR(c.sky_near[0], k.sky_near_r, 1e-6) << int(k.sel) << " " << k.lru;
    EXPECT_NEAR(c.gnd_depth, k.gnd_depth, 1e-6) << int(k.sel) << " " << k.lru;
  }
}

TEST_F(Att3d, AlertBoxesFollowTheirFlags) {
  rec.show_check_att = 1;
  draw();
  EXPECT_TRUE(has_text("CHECK ATTITUDE"));
  rec.pitch_valid = 0;
  draw();
  EXPECT_FALSE(has_text("CHECK ATTITUDE"));
  rec.show_calibrate = 1;
  draw();
  EXPECT_TRUE(has_text("CALIBRATE AHRS/MAG"));
  EXPECT_TRUE(has_text("ATTITUDE FAIL"));
  EXPECT_EQ(f3::calls("push_matrix").size(), f3::calls("pop_matrix").size());
  EXPECT_EQ(send(CDP_FLD_EV_KEY), CDP_FLD_NOT_TAKEN);
}

}  // namespace
