// The map projection: the set-up of a view's record (rotation, dateline, pole, scale rule), the
// integer projection and its inverse against PROJ's equirectangular projection, the outcodes,
// the anchor, the rotation source and the clipping of shapes in the caller's buffer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "iohub_pkt_intf.h"
#include "krnl_fake.h"
#include "mdb/mdb_lst_support.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm_fixture.h"
#include "mpm_utl.h"
#include "pvt_intf.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

using MpmUtl = MpmTest;

// The attitude heading's packet of I/O process B (first source).
constexpr uint16_t HDG_PKT = 96;

constexpr double DEG_TO_SCIR = 2147483648.0 / 180.0;
int32_t scir(double deg) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::llround(deg * DEG_TO_SCIR)))); }

// A north-up navigation-map view of w x h pixels whose every range is the scale.
mpm_view nav_view(int16_t w, int16_t h, float metres_per_px) {
  mpm_view v{};
  v.prj_w = w;
  v.prj_h = h;
  v.dsp_w = w;
  v.dsp_h = h;
  for (float& s : v.range_tbl) s = metres_per_px;
  v.prj.range_idx = 10;
  return v;
}

// A record in which x = dLon + 50 and y = 40 - dLat (a 100 x 80 view, one semicircle a pixel).
mpm_prj unit_record() {
  mpm_prj r{};
  r.ctr_x = 50;
  r.ctr_y = 40;
  r.lon_to_x = 4;
  r.lat_to_y = -4;
  return r;
}

TEST_F(MpmUtl, OutcodesAtAndBeyondTheEdgesAndWithAMargin) {
  const mpm_prj r = unit_record();
  struct row {
    int32_t dx, dy;
    uint16_t margin, code;
  } rows[] = {
      {50, 0, 0, 0},    // x = width
      {51, 0, 0, 4},    // width + 1
      {-50, 0, 0, 0},   // x = 0
      {-51, 0, 0, 8},
      {0, 40, 0, 0},    // y = height
      {0, 41, 0, 1},
      {0, -41, 0, 2},
      {51, 41, 0, 5},
      {-51, -41, 0, 10},
      {55, 45, 5, 0},   // the margin grows the window
      {56, -46, 5, 6},
  };
  for (const row& t : rows) {
    const mpm_posn p{-t.dy, t.dx};
    mpm_pix px;
    EXPECT_EQ(mpm_utl_posn_to_pix(&p, &px, t.margin, &r), t.code) << t.dx << "," << t.dy;
    EXPECT_EQ(px.x, 50 + t.dx);
    EXPECT_EQ(px.y, 40 + t.dy);
  }
}

// The projection of a point term by term over 128 bits, rounded and saturated as the record says.
mpm_pix reference_pix(const mpm_posn& p, const mpm_prj& r, uint16_t margin, uint16_t* code) {
  const int32_t dlat = int32_t(uint32_t(p.lat) - uint32_t(r.ctr_lat)), dlon = int32_t(uint32_t(p.lon) - uint32_t(r.ctr_lon));
  auto terms = [](int16_t ca, int32_t da, int sa, int16_t cb, int32_t db, int sb) {
    const int m = std::max(sa, sb);
    const __int128 a = __int128(int64_t(ca) * da) << (m - sa), b = __int128(int64_t(cb) * db) << (m - sb);
    return int64_t((a + b) >> m);
  };
  auto place = [](int64_t v, int16_t ctr) {
    const int64_t q = v >= 0 ? (v + 2) / 4 : -((-v + 2) / 4);
    const int64_t c = std::clamp<int64_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX) + ctr, INT32_MIN, INT32_MAX);
    return int32_t(c);
  };
  mpm_pix px{place(terms(r.lat_to_x, dlat, r.lat_shift, r.lon_to_x, dlon, r.lon_shift), r.ctr_x),
             place(terms(r.lon_to_y, dlon, r.lon_shift, r.lat_to_y, dlat, r.lat_shift), r.ctr_y)};
  const int32_t m = margin;
  *code = px.x < -m ? MPM_OUT_LEFT : px.x > 2 * r.ctr_x + m ? MPM_OUT_RIGHT : 0;
  *code |= px.y < -m ? MPM_OUT_ABOVE : px.y > 2 * r.ctr_y + m ? MPM_OUT_BELOW : 0;
  return px;
}

// Records with equal shifts, shifts 16 and more than 16 apart (either way round), zero
// coefficients, and coefficients that put far points beyond 32 bits; points near and far,
// including the halves of the quarter rounding on both sides of the centre.
struct prj_rec {
  int16_t lat_x, lat_y, lon_x, lon_y;
  uint8_t lat_shift, lon_shift;
};
const prj_rec PRJ_RECS[] = {
    {-1200, -30000, 29000, 1300, 20, 20}, {4, -4, 4, 4, 0, 0},          {-700, -32767, 32767, 700, 8, 24},
    {-700, -32767, 32767, 700, 24, 8},    {0, -32767, 32767, 0, 3, 30}, {5, 0, 0, -9, 31, 2},
    {32767, -32768, -32768, 32767, 0, 0}, {-3, 7, 11, -13, 1, 17},      {-32768, 32767, -32768, -32768, 4, 20},
};

mpm_prj prj_of(const prj_rec& k) {
  mpm_prj r{};
  r.ctr_x = 512;
  r.ctr_y = 343;
  r.ctr_lat = 0x1C000000;
  r.ctr_lon = -0x43000000;
  r.lat_to_x = k.lat_x;
  r.lat_to_y = k.lat_y;
  r.lon_to_x = k.lon_x;
  r.lon_to_y = k.lon_y;
  r.lat_shift = k.lat_shift;
  r.lon_shift = k.lon_shift;
  return r;
}

// Points near the centre, within a few million semicircles of it and anywhere, in turn.
mpm_posn test_point(const mpm_prj& r, int i, std::mt19937& rng) {
  std::uniform_int_distribution<int32_t> near(-3000000, 3000000), far(INT32_MIN, INT32_MAX), small(-9, 9);
  const int kind = i % 3;
  return kind == 0   ? mpm_posn{r.ctr_lat + small(rng), r.ctr_lon + small(rng)}
         : kind == 1 ? mpm_posn{r.ctr_lat + near(rng), r.ctr_lon + near(rng)}
                     : mpm_posn{far(rng), far(rng)};
}

TEST_F(MpmUtl, ProjectionMatchesTheTermByTermReference) {
  std::mt19937 rng(7);
  for (const prj_rec& k : PRJ_RECS) {
    const mpm_prj r = prj_of(k);
    for (int i = 0; i < 3000; ++i) {
      const mpm_posn p = test_point(r, i, rng);
      const uint16_t margin = uint16_t(i % 7 == 0 ? 40 : 0);
      uint16_t want_code;
      const mpm_pix want = reference_pix(p, r, margin, &want_code);
      mpm_pix got;
      ASSERT_EQ(mpm_utl_posn_to_pix(&p, &got, margin, &r), want_code) << i;
      ASSERT_EQ(got.x, want.x) << i << " shifts " << +k.lat_shift << "," << +k.lon_shift;
      ASSERT_EQ(got.y, want.y) << i << " shifts " << +k.lat_shift << "," << +k.lon_shift;
    }
  }
}

// A run of points gives each point's pixel and outcode of the reference, for every kind of record
// and both margins; a run of none writes nothing.
TEST_F(MpmUtl, ARunOfPointsProjectsEachAsTheReference) {
  std::mt19937 rng(11);
  for (const prj_rec& k : PRJ_RECS) {
    const mpm_prj r = prj_of(k);
    std::vector<mpm_posn> pts(1001);
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = test_point(r, int(i), rng);
    for (const uint16_t margin : {uint16_t{0}, uint16_t{40}}) {
      std::vector<mpm_pix> got(pts.size() + 1, mpm_pix{-7, -7});
      std::vector<uint16_t> codes(pts.size() + 1, 0xBEEF);
      mpm_utl_posns_to_pix(pts.data(), got.data(), codes.data(), uint32_t(pts.size()), margin, &r);
      for (size_t i = 0; i < pts.size(); ++i) {
        uint16_t want_code;
        const mpm_pix want = reference_pix(pts[i], r, margin, &want_code);
        ASSERT_EQ(codes[i], want_code) << i << " shifts " << +k.lat_shift << "," << +k.lon_shift;
        ASSERT_EQ(got[i].x, want.x) << i << " shifts " << +k.lat_shift << "," << +k.lon_shift;
        ASSERT_EQ(got[i].y, want.y) << i << " shifts " << +k.lat_shift << "," << +k.lon_shift;
      }
      EXPECT_EQ(codes.back(), 0xBEEF);
      EXPECT_EQ(got.back().x, -7);
    }
    mpm_pix none{-7, -7};
    uint16_t none_code = 0xBEEF;
    mpm_utl_posns_to_pix(pts.data(), &none, &none_code, 0, 0, &r);
    EXPECT_EQ(none.x, -7);
    EXPECT_EQ(none_code, 0xBEEF);
  }
}

TEST_F(MpmUtl, ScreenPointsAreClampedAndFlaggedNeverWrapped) {
  mpm_view v{};
  v.prj = unit_record();
  mpm_scrn s;
  const mpm_posn far{-40000, 20000};
  EXPECT_EQ(mpm_utl_posn_to_scrn(&v, &far, &s), MPM_OUT_RIGHT | MPM_OUT_BELOW | MPM_SCRN_X_CLAMPED | MPM_SCRN_Y_CLAMPED);
  EXPECT_EQ(s.x, 16383);
  EXPECT_EQ(s.y, 16383);
  const mpm_posn near{-10, -60};
  EXPECT_EQ(mpm_utl_posn_to_scrn(&v, &near, &s), MPM_OUT_LEFT);
  EXPECT_EQ(s.x, -10);
  EXPECT_EQ(s.y, 50);
}

TEST_F(MpmUtl, RotationDegreesFollowTheRecordsRotation) {
  struct row {
    int32_t rot;
    int16_t deg, sin, cos;
  } rows[] = {{0x40000000, -90, 0x7FFF, 0}, {0, 0, 0, 0x7FFF}, {-0x40000000, 90, -0x7FFF, 0}};
  for (const row& t : rows) {
    mpm_view v = nav_view(400, 300, 100.0f);
    v.ptr_active = 1;   // the pan keeps the record's rotation
    v.orient = 1;
    v.prj.rotation = t.rot;
    const mpm_posn c{scir(45.0), scir(10.0)};
    ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
    EXPECT_EQ(+v.prj.rot_deg, t.deg);
    EXPECT_EQ(+v.prj.rot_sin, t.sin);
    EXPECT_EQ(+v.prj.rot_cos, t.cos);
    EXPECT_EQ(+v.prj.rotation, t.rot);
  }
  EXPECT_EQ(kf::smphr_holder(MPM_SMPHR_GEOM), -1) << "semaphore 32 released";
}

TEST_F(MpmUtl, AViewAcrossTheDatelineWrapsAndEastOf180LiesRight) {
  mpm_view v = nav_view(400, 300, 1000.0f);
  const mpm_posn c{scir(10.0), scir(179.9)};
  ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
  EXPECT_EQ(+v.prj.wraps, 1);
  EXPECT_GT(+v.prj.west, +v.prj.east);
  const mpm_posn east{scir(10.0), scir(-179.95)};
  mpm_pix px;
  EXPECT_EQ(mpm_utl_posn_to_pix(&east, &px, 0, &v.prj), 0);
  EXPECT_GT(px.x, 200);
  const double expect = 200 + (0.15 * DEG_TO_SCIR) / v.prj.lon_per_px_f;
  EXPECT_NEAR(px.x, expect, 1.0);
}

TEST_F(MpmUtl, ACentreNearThePoleMovesSoTheEdgeStaysInRange) {
  mpm_view v = nav_view(400, 300, 1000.0f);
  const mpm_posn c{scir(89.99), scir(0.0)};
  ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
  EXPECT_LT(+v.prj.ctr_lat, c.lat);
  EXPECT_EQ(static_cast<int64_t>(+v.prj.north) + v.prj.lat_per_px, 0x3FFFFFFF);
  const mpm_posn s{scir(-89.99), scir(0.0)};
  ASSERT_TRUE(mpm_utl_set_prj(&v, &s));
  EXPECT_EQ(static_cast<int64_t>(+v.prj.south) - v.prj.lat_per_px, -0x3FFFFFFF);
}

// The lowering of the range index for a rotated view whose diagonal would not fit 32 bits cannot
// happen: the height limit keeps half the latitude span within 2^29 and the width limit half the
// longitude span within 2^30, so the diagonal stays near 1.2 x 2^30. The largest views at the
// coarsest scales keep their range index.
TEST_F(MpmUtl, ARotatedViewsDiagonalStaysWithin32BitsAndKeepsItsRange) {
  const struct {
    float scale;
    double lat;
  } rows[] = {{1000.0f, 0.0}, {1000.0f, 85.0}, {200000.0f, 0.0}, {200000.0f, 60.0}, {200000.0f, 85.0},
              {5.0e6f, 0.0}, {5.0e6f, 60.0}};
  for (const auto& r : rows) {
    mpm_view v = nav_view(32000, 32000, r.scale);
    v.orient = 3;   // heading up: the reach is the diagonal
    const mpm_posn c{scir(r.lat), scir(10.0)};
    ASSERT_TRUE(mpm_utl_set_prj(&v, &c)) << r.scale << " " << r.lat;
    EXPECT_EQ(+v.prj.range_idx, 10) << r.scale << " " << r.lat;
    const double half_lat = double(v.prj_h / 2) * v.prj.lat_per_px_f, half_lon = double(v.prj_w / 2) * v.prj.lon_per_px_f;
    EXPECT_LE(half_lat, 536870912.0 + v.prj.lat_per_px_f);
    EXPECT_LE(half_lon, 1073741824.0 + v.prj.lon_per_px_f);
    EXPECT_LT(std::hypot(half_lat, half_lon) + v.prj.lat_per_px, 2147483647.0) << r.scale << " " << r.lat;
  }
  EXPECT_TRUE(logged().empty());
}

TEST_F(MpmUtl, TheSetUpFillsTheRecordAndTheScaleOfEachViewKind) {
  mpm_view v = nav_view(400, 300, 250.0f);
  v.range_tbl[10] = 250.0f;
  const mpm_posn c{scir(38.9), scir(-94.7)};
  ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
  EXPECT_EQ(+v.prj.finest_bits, 24);
  EXPECT_EQ(+v.prj.ctr_x, 200);
  EXPECT_EQ(+v.prj.ctr_y, 150);
  EXPECT_EQ(+v.prj.lat_per_px, static_cast<int32_t>(250.0f * 107.173187f + 0.5f));
  EXPECT_FLOAT_EQ(v.scale, 250.0f);
  // One map unit of 2^(32 - bits) semicircles is the largest power of two within 15.55 pixels.
  const double unit = std::ldexp(1.0, 32 - v.prj.detail_bits) / v.prj.lat_per_px;
  EXPECT_LE(unit, 15.56);
  EXPECT_GT(unit, 15.55 / 2);

  mpm_view t = nav_view(217, 217, 0.0f);
  t.view_kind = 3;
  t.trfc_page = 1;
  t.main_h = 217;
  t.scale = 30.0f;
  t.prj.range_idx = 2;
  ASSERT_TRUE(mpm_utl_set_prj(&t, &c));
  EXPECT_FLOAT_EQ(t.scale, 7407.956f / (217 - 40)) << "the small traffic window keeps 40 pixels out";
}

TEST_F(MpmUtl, AViewWithoutScaleOrSizeIsNotDrawnAndKeepsItsRecord) {
  mpm_view v = nav_view(400, 300, 0.0f);   // range table not filled yet
  v.prj.ctr_lat = 1234;
  const mpm_posn c{scir(10.0), scir(10.0)};
  EXPECT_FALSE(mpm_utl_set_prj(&v, &c));
  EXPECT_EQ(+v.prj.ctr_lat, 1234);
  mpm_view z = nav_view(1, 300, 100.0f);
  EXPECT_FALSE(mpm_utl_set_prj(&z, &c));
  // A scale so large that the height limit leaves no two pixels.
  mpm_view big = nav_view(400, 300, 8.0e6f);
  EXPECT_FALSE(mpm_utl_set_prj(&big, &c));
  EXPECT_EQ(logged().size(), 3u);
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmUtl, TheInverseProjectionReturnsToTheSamePixel) {
  for (int32_t rot : {0, 0x15555555, -0x30000000}) {
    mpm_view v = nav_view(640, 480, 150.0f);
    v.ptr_active = 1;
    v.orient = 1;
    v.prj.rotation = rot;
    const mpm_posn c{scir(47.5), scir(8.2)};
    ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
    for (int16_t y = 0; y <= 480; y += 60)
      for (int16_t x = 0; x <= 640; x += 80) {
        const mpm_scrn s{x, y};
        mpm_posn p;
        mpm_utl_pix_to_posn(&v, &s, &p);
        mpm_pix back;
        mpm_utl_posn_to_pix(&p, &back, 0, &v.prj);
        EXPECT_NEAR(back.x, x, 1) << rot;
        EXPECT_NEAR(back.y, y, 1) << rot;
      }
    if (rot != 0) {
      EXPECT_GE(+v.prj.north, +v.prj.south);
    }
  }
}

// PROJ's equirectangular projection of the same points, in metres from the centre.
std::vector<std::pair<double, double>> proj_eqc(double lat0, double lon0, const std::vector<std::pair<double, double>>& ll) {
  char name[] = "/tmp/mpm_utl_projXXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  FILE* f = fdopen(fd, "w");
  for (const auto& p : ll) std::fprintf(f, "%.9f %.9f\n", p.second, p.first);
  std::fclose(f);
  std::ostringstream cmd;
  cmd.precision(12);
  cmd << "proj +proj=eqc +lat_ts=" << lat0 << " +lat_0=" << lat0 << " +lon_0=" << lon0 << " +R=6378137 -f %.3f " << name;
  std::vector<std::pair<double, double>> out;
  cmd << " 2>&1";
  FILE* p = popen(cmd.str().c_str(), "r");
  if (p) {
    double e = 0, n = 0;
    char line[256];
    while (out.size() < ll.size() && std::fgets(line, sizeof line, p)) {
      if (std::sscanf(line, "%lf %lf", &e, &n) != 2) {
        ADD_FAILURE() << "proj: " << line << cmd.str();
        break;
      }
      out.emplace_back(e, n);
    }
    pclose(p);
  }
  std::remove(name);
  return out;
}

TEST_F(MpmUtl, NorthUpPointsAgreeWithProjWithinOnePixel) {
  if (std::system("command -v proj >/dev/null 2>&1") != 0) GTEST_SKIP() << "proj (proj-bin) is not installed";
  std::mt19937 rng(57);
  struct view_case {
    double lat, lon;
    float scale;
  } cases[] = {{0.0, 0.0, 50.0f}, {38.9, -94.7, 400.0f}, {-33.9, 151.2, 2000.0f}, {64.1, -21.9, 5000.0f}, {10.0, 179.9, 1500.0f}};
  constexpr double R = 6378137.0, PI = 3.14159265358979323846;
  for (const view_case& vc : cases) {
    mpm_view v = nav_view(1024, 686, vc.scale);
    const mpm_posn c{scir(vc.lat), scir(vc.lon)};
    ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
    const double clat = v.prj.ctr_lat / DEG_TO_SCIR, clon = v.prj.ctr_lon / DEG_TO_SCIR;
    // The effective pixel sizes of the record: its spans over its size, in metres.
    const double slat = 2.0 * (static_cast<double>(v.prj.north) - v.prj.ctr_lat);
    const double slon = 2.0 * static_cast<int32_t>(static_cast<uint32_t>(v.prj.east) - static_cast<uint32_t>(v.prj.ctr_lon));
    const double m_lat = slat / v.prj_h * PI / 2147483648.0 * R;
    const double m_lon = slon / v.prj_w * PI / 2147483648.0 * R * std::cos(clat * PI / 180.0);
    std::uniform_real_distribution<double> dx(-600, 600), dy(-343, 343);
    std::vector<std::pair<double, double>> ll;
    std::vector<mpm_posn> pts;
    for (int i = 0; i < 200; ++i) {
      const int32_t lat = v.prj.ctr_lat + static_cast<int32_t>(dy(rng) * v.prj.lat_per_px);
      const int32_t lon = static_cast<int32_t>(static_cast<uint32_t>(v.prj.ctr_lon) + static_cast<uint32_t>(static_cast<int32_t>(dx(rng) * v.prj.lon_per_px)));
      pts.push_back({lat, lon});
      ll.emplace_back(lat / DEG_TO_SCIR, lon / DEG_TO_SCIR);
    }
    const auto en = proj_eqc(clat, clon, ll);
    ASSERT_EQ(en.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      mpm_pix px;
      mpm_utl_posn_to_pix(&pts[i], &px, 0, &v.prj);
      EXPECT_NEAR(px.x, +v.prj.ctr_x + en[i].first / m_lon, 1.0) << vc.lat << " " << vc.lon << " point " << i;
      EXPECT_NEAR(px.y, +v.prj.ctr_y - en[i].second / m_lat, 1.0) << vc.lat << " " << vc.lon << " point " << i;
    }
  }
}

TEST_F(MpmUtl, TheAnchorOfEachViewKind) {
  mpm_view v{};
  v.dsp_w = 400;
  v.dsp_h = 300;
  v.dsp_x = 10;
  v.dsp_y = 20;
  v.pan_x = 3;
  v.pan_y = 4;
  struct row {
    uint8_t kind, layout;
    int16_t x, y;
  } rows[] = {{0, 0, 100 + 10 - 3, 200 + 20 - 4}, {1, 3, 210, 170}, {1, 0, 210, 7 * 37 + 20},
              {2, 1, 210, 170}, {2, 0, 210, 279}, {3, 0, 210, 170}};
  for (const row& t : rows) {
    v.view_kind = t.kind;
    v.layout_kind1 = t.layout;
    v.terr.layout_kind2 = t.layout;
    mpm_scrn a{};
    mpm_utl_get_anchor(&v, 100u | (200u << 16), &a);
    EXPECT_EQ(a.x, t.x) << int(t.kind);
    EXPECT_EQ(a.y, t.y) << int(t.kind);
    EXPECT_EQ(v.anchor_x, t.x);
  }
  v.view_kind = 7;
  mpm_scrn a{};
  mpm_utl_get_anchor(&v, 0, &a);
  EXPECT_EQ(fatal(), std::vector<std::string>{"mpm_utl 1925"});
}

TEST_F(MpmUtl, TrackUpTakesTheMovingTrackAndIsNorthUpWithoutASource) {
  pvt_intf_init();   // no mapping kept from another test
  uint8_t* d = kf::pvt_build_region();
  mpm_view v{};
  v.orient = 1;
  int32_t a = 77;
  EXPECT_FALSE(mpm_utl_get_rot(&v, &a)) << "no solution, no heading: north up, unchanged";
  EXPECT_EQ(a, 0);
  kf::put_u8(d, PVT_OFS_FIX, PVT_TWO_D);
  kf::put_f32(d, PVT_OFS_TRK, 1.5707963f);
  kf::put_u8(d, PVT_OFS_GS_VALID, 1);
  kf::put_f32(d, PVT_OFS_GS, 60.0f);
  EXPECT_TRUE(mpm_utl_get_rot(&v, &a));
  EXPECT_EQ(v.orient_eff, 1);
  EXPECT_NEAR(a, 0x40000000, 256);   // a float track
  kf::put_f32(d, PVT_OFS_GS, 0.2f);   // standing still and no heading: nothing to turn by
  EXPECT_TRUE(mpm_utl_get_rot(&v, &a));
  EXPECT_EQ(v.orient_eff, 0);
  EXPECT_EQ(a, 0);

  // Standing still with a heading: the map turns by the heading and still reports track up.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{HDG_PKT, 4}}), nullptr);
  int32_t hdg_no_corr = 0;
  kf::bytes hdg(4, 0);
  utl_put_le32(hdg.data(), 0x20000000u);
  kf::iop_store_pkt(kf::IOP_STORE_B, HDG_PKT, hdg);
  ASSERT_TRUE(iop_ahrs_get_hdg_scir(1, &hdg_no_corr));
  EXPECT_TRUE(mpm_utl_get_rot(&v, &a));
  EXPECT_EQ(v.orient_eff, 1);
  EXPECT_EQ(a, hdg_no_corr);
  EXPECT_NE(a, 0);
  EXPECT_FALSE(mpm_utl_get_rot(&v, &a)) << "unchanged orientation";
  kf::put_f32(d, PVT_OFS_GS, 60.0f);   // moving again: the track, not the heading
  mpm_utl_get_rot(&v, &a);
  EXPECT_EQ(v.orient_eff, 1);
  EXPECT_NEAR(a, 0x40000000, 256);
  iohub_b_pkt_reset_mapping();
  pvt_intf_init();
}

// ---- clipping ----

// A clip buffer of size bytes with the points (degrees) at its start.
std::vector<uint8_t> clip_input(const std::vector<std::pair<double, double>>& pts, size_t size) {
  std::vector<uint8_t> b(size, 0xEE);
  const uint16_t n = static_cast<uint16_t>(pts.size());
  std::memcpy(b.data(), &n, 2);
  for (size_t i = 0; i < pts.size(); ++i) {
    const int32_t lat = scir(pts[i].first), lon = scir(pts[i].second);
    std::memcpy(b.data() + 4 + 8 * i, &lat, 4);
    std::memcpy(b.data() + 8 + 8 * i, &lon, 4);
  }
  return b;
}

std::vector<std::pair<int, int>> clip_result(const uint8_t* r) {
  uint16_t n = 0;
  std::memcpy(&n, r, 2);
  std::vector<std::pair<int, int>> out;
  for (uint16_t i = 0; i < n; ++i) {
    int16_t x = 0, y = 0;
    std::memcpy(&x, r + 2 + 4 * i, 2);
    std::memcpy(&y, r + 4 + 4 * i, 2);
    out.emplace_back(x, y);
  }
  return out;
}

class MpmClip : public MpmTest {
 protected:
  void SetUp() override {
    MpmTest::SetUp();
    v = nav_view(200, 100, 1000.0f);   // about 0.009 degrees a pixel
    const mpm_posn c{0, 0};
    ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
  }
  std::vector<std::pair<int, int>> clip(const std::vector<std::pair<double, double>>& pts, uint8_t closed, size_t size = 3088) {
    buf = clip_input(pts, size);
    uint8_t* r = mpm_utl_clip_shape(&v, buf.data(), static_cast<int16_t>(size), closed, 1);
    EXPECT_GE(r, buf.data());
    EXPECT_LE(r + 2, buf.data() + size);
    return clip_result(r);
  }
  mpm_view v{};
  std::vector<uint8_t> buf;
};

TEST_F(MpmClip, FewerThanTwoPointsReportAndGiveAnEmptyResult) {
  buf = clip_input({{0.0, 0.0}}, 64);
  uint8_t* r = mpm_utl_clip_shape(&v, buf.data(), 64, 1, 1);
  EXPECT_EQ(r, buf.data() + 60);
  EXPECT_TRUE(clip_result(r).empty());
  EXPECT_EQ(logged(), std::vector<std::string>{"mpm_utl 623"});
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmClip, APolygonAroundTheViewGivesTheFourMarginCorners) {
  const auto r = clip({{5, -5}, {5, 5}, {-5, 5}, {-5, -5}}, 1);
  ASSERT_EQ(r.size(), 4u);
  const std::vector<std::pair<int, int>> corners = {{-100, -100}, {300, -100}, {300, 200}, {-100, 200}};
  for (const auto& c : corners) EXPECT_NE(std::find(r.begin(), r.end(), c), r.end()) << c.first << "," << c.second;
}

TEST_F(MpmClip, APolylineThroughACornerRegionAddsThatCorner) {
  // From the centre into the region left of and below the window, then up left of the view.
  const auto r = clip({{0.0, 0.0}, {-1.0, -1.5}, {0.0, -1.5}}, 0);
  EXPECT_NE(std::find(r.begin(), r.end(), std::make_pair(-10, 110)), r.end()) << [&] {
    std::string t;
    for (const auto& p : r) t += std::to_string(p.first) + "," + std::to_string(p.second) + " ";
    return t;
  }();
  // A line wholly inside keeps its points in order; repeated points appear once.
  const auto in = clip({{0.0, 0.0}, {0.0, 0.0}, {0.1, 0.1}, {0.1, 0.1}, {0.0, 0.2}}, 0);
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0], std::make_pair(100, 50));
  EXPECT_LT(in[1].second, 50);
  EXPECT_GT(in[2].first, in[1].first);
}

// Shapes of many more points than one projected run: a line wholly inside keeps every point's own
// pixel in order; a closed zigzag in and out across the right edge of the window keeps its inside
// points in order, with every output point within the window.
TEST_F(MpmClip, ShapesOfManyPointsKeepEveryPointInOrder) {
  std::vector<std::pair<double, double>> line;
  for (int i = 0; i < 101; ++i) line.emplace_back(0.3 * std::sin(0.1 * i), -0.7 + 0.014 * i);
  std::vector<std::pair<int, int>> want;
  for (const auto& d : line) {
    const mpm_posn p{scir(d.first), scir(d.second)};
    mpm_pix px;
    ASSERT_EQ(mpm_utl_posn_to_pix(&p, &px, 0, &v.prj), 0);
    if (want.empty() || want.back() != std::make_pair(px.x, px.y)) want.emplace_back(px.x, px.y);
  }
  EXPECT_EQ(clip(line, 0), want);

  std::vector<std::pair<double, double>> zig;
  std::vector<std::pair<int, int>> inside;
  for (int i = 0; i < 70; ++i) {
    zig.emplace_back(-0.4 + 0.011 * i, i % 3 == 2 ? 2.5 : 0.5);
    const mpm_posn p{scir(zig.back().first), scir(zig.back().second)};
    mpm_pix px;
    if (mpm_utl_posn_to_pix(&p, &px, 100, &v.prj) == 0) inside.emplace_back(px.x, px.y);
  }
  ASSERT_EQ(inside.size(), 47u);
  const auto r = clip(zig, 1);
  size_t next = 0;
  for (const auto& q : r) {
    EXPECT_TRUE(q.first >= -100 && q.first <= 300 && q.second >= -100 && q.second <= 200) << q.first << "," << q.second;
    if (next < inside.size() && q == inside[next]) ++next;
  }
  EXPECT_EQ(next, inside.size());
}

TEST_F(MpmClip, AnOutputThatDoesNotFitIsEmpty) {
  std::vector<std::pair<double, double>> zig;
  for (int i = 0; i < 6; ++i) zig.emplace_back(i % 2 ? 0.2 : -0.2, -0.8 + 0.3 * i);
  // 6 points take 52 bytes of input; 56 leave no room for the output.
  const auto r = clip(zig, 0, 56);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(clip(zig, 0, 200).size(), 6u);
}

TEST_F(MpmClip, ACountBeyondTheBufferIsNotRead) {
  buf = clip_input({{0, 0}, {0.1, 0.1}}, 32);
  const uint16_t lie = 1000;
  std::memcpy(buf.data(), &lie, 2);
  uint8_t* r = mpm_utl_clip_shape(&v, buf.data(), 32, 1, 1);
  EXPECT_EQ(r, buf.data() + 28);
  EXPECT_TRUE(clip_result(r).empty());
  EXPECT_EQ(logged().size(), 1u);
}

// Shapely's areas of the pixel polygons (one per line: x y x y ...) cut by the window box.
std::vector<double> shapely_areas(const std::vector<std::vector<std::pair<int, int>>>& polys, int w, int h) {
  char name[] = "/tmp/mpm_utl_clipXXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  FILE* f = fdopen(fd, "w");
  for (const auto& p : polys) {
    for (const auto& q : p) std::fprintf(f, "%d %d ", q.first, q.second);
    std::fprintf(f, "\n");
  }
  std::fclose(f);
  std::ostringstream cmd;
  cmd << "/usr/bin/python3 -c \"import sys\nfrom shapely.geometry import Polygon, box\n"
      << "for l in open(sys.argv[1]):\n v = list(map(int, l.split()))\n"
      << " p = Polygon(list(zip(v[0::2], v[1::2])))\n"
      << " print(p.intersection(box(-100, -100, " << w + 100 << ", " << h + 100 << ")).area)\" " << name << " 2>&1";
  std::vector<double> out;
  FILE* p = popen(cmd.str().c_str(), "r");
  if (p) {
    char line[256];
    while (out.size() < polys.size() && std::fgets(line, sizeof line, p)) {
      double a = 0;
      if (std::sscanf(line, "%lf", &a) != 1) {
        ADD_FAILURE() << "shapely: " << line;
        break;
      }
      out.push_back(a);
    }
    pclose(p);
  }
  std::remove(name);
  return out;
}

double shoelace(const std::vector<std::pair<int, int>>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& u = p[i];
    const auto& v = p[(i + 1) % p.size()];
    a += static_cast<double>(u.first) * v.second - static_cast<double>(v.first) * u.second;
  }
  return std::fabs(a) / 2;
}

double perimeter(const std::vector<std::pair<int, int>>& p) {
  double l = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& u = p[i];
    const auto& v = p[(i + 1) % p.size()];
    l += std::hypot(u.first - v.first, u.second - v.second);
  }
  return l;
}

TEST_F(MpmClip, ClippedAreasAgreeWithShapely) {
  if (std::system("/usr/bin/python3 -c 'import shapely' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-shapely (tools/install-deps.sh) is not installed";
  std::mt19937 rng(5757);
  std::uniform_real_distribution<double> ctr(-3.0, 3.0), rad(0.3, 6.0), ang(0.0, 6.283185307179586);
  std::vector<std::vector<std::pair<int, int>>> inputs, results;
  for (int k = 0; k < 60; ++k) {
    // A star-shaped ring of 12 vertices about a centre near the view.
    const double clat = ctr(rng) / 3, clon = ctr(rng);
    std::vector<double> a(12);
    for (double& x : a) x = ang(rng);
    std::sort(a.begin(), a.end());
    std::vector<std::pair<double, double>> ring;
    std::vector<std::pair<int, int>> px;
    for (double t : a) {
      const double r = rad(rng);
      ring.emplace_back(clat + r / 3 * std::sin(t), clon + r * std::cos(t));
      const mpm_posn p{scir(ring.back().first), scir(ring.back().second)};
      mpm_pix q;
      mpm_utl_posn_to_pix(&p, &q, 0, &v.prj);
      px.emplace_back(q.x, q.y);
    }
    inputs.push_back(px);
    results.push_back(clip(ring, 1));
  }
  const auto areas = shapely_areas(inputs, 2 * v.prj.ctr_x, 2 * v.prj.ctr_y);
  ASSERT_EQ(areas.size(), inputs.size());
  for (size_t k = 0; k < inputs.size(); ++k)
    EXPECT_NEAR(shoelace(results[k]), areas[k], perimeter(results[k]) + 1.0) << "polygon " << k;
}

}  // namespace

namespace {

// The clipped output of mpm_utl_clip_shape: its points.
std::vector<std::pair<int, int>> out_points(const uint8_t* out) {
  uint16_t n = 0;
  memcpy(&n, out, 2);
  std::vector<std::pair<int, int>> v;
  for (uint16_t i = 0; i < n; ++i) {
    int16_t xy[2];
    memcpy(xy, out + 2 + 4 * i, 4);
    v.push_back({xy[0], xy[1]});
  }
  return v;
}

TEST_F(MpmUtl, ATilesCoveragePolygonStaysWithinTheViewAndFivePixels) {
  mdb_img_init();
  mdb_clr_lists();
  mpm_view v = nav_view(400, 300, 1000.0f);
  const mpm_posn c{scir(10.0), scir(20.0)};
  ASSERT_TRUE(mpm_utl_set_prj(&v, &c));
  lst_tile inside{1, {24}};
  inside.north = scir(10.5);
  inside.south = scir(9.5);
  inside.west = scir(19.5);
  inside.east = scir(20.5);
  lst_tile around{2, {24}};
  around.north = scir(40.0);
  around.south = scir(-20.0);
  around.west = scir(0.0);
  around.east = scir(60.0);
  ASSERT_TRUE(lst_put_tiles(0, {inside, around}));
  uint8_t buf[3088];

  // A tile inside the view: its four corners where the projection puts them.
  const auto pts = out_points(mpm_utl_prod_rect(&v, 0, buf, sizeof buf));
  ASSERT_GE(pts.size(), 4u);
  mpm_pix nw, se;
  const mpm_posn pnw{inside.north, inside.west}, pse{inside.south, inside.east};
  mpm_utl_posn_to_pix(&pnw, &nw, 0, &v.prj);
  mpm_utl_posn_to_pix(&pse, &se, 0, &v.prj);
  int minx = 1 << 20, maxx = -(1 << 20), miny = 1 << 20, maxy = -(1 << 20);
  for (const auto& p : pts) {
    minx = std::min(minx, p.first), maxx = std::max(maxx, p.first);
    miny = std::min(miny, p.second), maxy = std::max(maxy, p.second);
  }
  EXPECT_NEAR(minx, nw.x, 2);
  EXPECT_NEAR(maxx, se.x, 2);
  EXPECT_NEAR(miny, nw.y, 2);
  EXPECT_NEAR(maxy, se.y, 2);

  // A tile far larger than the view: kept to the view plus five pixels on every side.
  const auto big = out_points(mpm_utl_prod_rect(&v, 1, buf, sizeof buf));
  ASSERT_GE(big.size(), 4u);
  for (const auto& p : big) {
    EXPECT_GE(p.first, -7);
    EXPECT_LE(p.first, 407);
    EXPECT_GE(p.second, -7);
    EXPECT_LE(p.second, 307);
  }

  // No such tile: the empty shape, reported.
  const size_t before = logged().size();
  EXPECT_TRUE(out_points(mpm_utl_prod_rect(&v, 7, buf, sizeof buf)).empty());
  EXPECT_EQ(logged().size(), before + 1);
  mdb_clr_lists();
}

}  // namespace
