// The 3D terrain task on the kernel test double with a terrain stand-in: no mesh near the pole,
// a new mesh only after a move of 3000 m, the height steps of the grid spacing, a box with a
// missing sample, the vertices against cs2cs's earth-centred coordinates, the lighting, and the
// messages and grid spacings it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fake_fixture.h"
#include "m3d.h"
#include "m3d_request.h"
#include "mem_pvg.h"
#include "utl_posn.h"

namespace {

int32_t g_step = 89478;
int32_t g_hole_lat = 0;   // a latitude (semicircles) at and above which samples have no data; 0 none
int16_t terrain(int32_t lat, int32_t lon) {
  if (g_hole_lat && lat >= g_hole_lat) return -32767;
  return static_cast<int16_t>(300 + (lat / 100000) % 7 + (lon / 100000) % 5);
}
bool tile(const int32_t*, int32_t* a, int32_t* b) {
  *a = *b = g_step;
  return true;
}
const m3d_terr_src SRC = {tile, terrain};

constexpr double R = 6378137.0;
constexpr double DEG = M_PI / 180;

class M3dTask : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(M3D_TASK);
    g_step = 89478;
    g_hole_lat = 0;
    m3d_set_terr_src(&SRC);
    m3d_start();
    slot_ = nullptr;
  }
  void TearDown() override {
    m3d_set_terr_src(nullptr);
    FakeKernelTest::TearDown();
  }
  static void request(double lat, double lon, float alt) { m3d_request(lat, lon, alt); }
  // A copy of the region as the view maps it (once per test); its data are not 8-byte aligned.
  static inline void* slot_ = nullptr;
  static const m3d_terr_rgn* rgn() {
    static const mem_usr_share_desc d = {"/shr_mem/m3d_terr_intf.shr", MEM_USR_SHARE_READER, M3D_RGN_SIZE, 0, &slot_};
    static m3d_terr_rgn copy;
    if (!slot_) mem_usr_share_attach(&d);
    memcpy(&copy, slot_, sizeof copy);
    return &copy;
  }
  static double north_of(double lat, double metres, float alt) { return lat + metres / (R + alt); }
};

TEST_F(M3dTask, NoMeshNearThePole) {
  request(88.5 * DEG, 0.3, 1000);
  EXPECT_EQ(rgn()->ref[0], 0.0);
  EXPECT_EQ(rgn()->box[0], 0);
  request(87.5 * DEG, 0.3, 1000);
  EXPECT_NE(rgn()->box[0], 0);
}

TEST_F(M3dTask, ANewMeshOnlyAfterAMoveOfThreeThousandMetres) {
  const double lat = 39 * DEG, lon = -95 * DEG;
  request(lat, lon, 1000);
  const double ref0 = rgn()->ref[1];
  EXPECT_NE(ref0, 0.0);
  request(north_of(lat, 2900, 1000), lon, 1000);
  EXPECT_EQ(rgn()->ref[1], ref0);
  request(north_of(lat, 3100, 1000), lon, 1000);
  EXPECT_NE(rgn()->ref[1], ref0);
  const double d = m3d_view_get()->posn[1] - rgn()->ref[1];
  EXPECT_EQ(d, 0.0) << "the reference vector is the view's position vector";
}

TEST_F(M3dTask, TheHeightAboveTerrainChangesTheSpacingOnlyInStepsOfMoreThanAHundredMetres) {
  const double lat = 39 * DEG, lon = -95 * DEG;
  request(lat, lon, 1000);
  EXPECT_FLOAT_EQ(m3d_last_hgt(), 1000.0f);   // no grid yet: terrain 0
  // The terrain under a position as the published grid gives it.
  auto terr_at = [](double la, double lo) {
    int32_t scir[2];
    geo_posn_rad_to_scir(scir, la, lo);
    return m3d_math_get_terr_hgt(scir[0], scir[1]);
  };
  const double lat2 = north_of(lat, 3100, 1000), lat3 = north_of(lat, 6200, 1000);
  EXPECT_NEAR(terr_at(lat2, lon), 300, 10);
  request(lat2, lon, terr_at(lat2, lon) + 1090);
  EXPECT_FLOAT_EQ(m3d_last_hgt(), 1000.0f);
  const float t3 = terr_at(lat3, lon);
  request(lat3, lon, t3 + 1110);
  EXPECT_NEAR(m3d_last_hgt(), 1110.0f, 0.01f);
}

TEST_F(M3dTask, ABoxWithAMissingSampleKeepsThePublishedMesh) {
  const double lat = 39 * DEG, lon = -95 * DEG;
  request(lat, lon, 1000);
  static m3d_terr_rgn before;
  before = *rgn();
  int32_t scir[2];
  geo_posn_rad_to_scir(scir, lat, lon);
  g_hole_lat = scir[0] + 1000000;   // the northern part of the next box
  request(north_of(lat, 3100, 1000), lon, 1000);
  EXPECT_EQ(memcmp(rgn(), &before, sizeof before), 0);
  g_hole_lat = 0;
  m3d_tick();   // the next tick tries again
  EXPECT_NE(memcmp(rgn(), &before, sizeof before), 0);
}

TEST_F(M3dTask, VerticesAreEarthCentredCoordinatesLessTheReferenceVector) {
  if (system("command -v cs2cs >/dev/null 2>&1") != 0) GTEST_SKIP() << "cs2cs is needed";
  request(39 * DEG, -95 * DEG, 1000);
  const m3d_terr_rgn* r = rgn();
  for (uint32_t k : {0u, 49u, 1275u, 2450u, 2499u}) {
    double rad[2];
    geo_posn_scir_to_rad(rad, r->posn[k][0], r->posn[k][1]);
    char cmd[256];
    snprintf(cmd, sizeof cmd,
             "echo %.12f %.12f %d | cs2cs +proj=longlat +R=6378137 +to +proj=geocent +R=6378137 -f %%.4f",
             rad[1] / DEG, rad[0] / DEG, r->elev[k]);
    FILE* f = popen(cmd, "r");
    ASSERT_NE(f, nullptr);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(fscanf(f, "%lf %lf %lf", &x, &y, &z), 3);
    pclose(f);
    EXPECT_NEAR(r->vtx[k].x, y - r->ref[0], 0.01) << k;
    EXPECT_NEAR(r->vtx[k].y, z - r->ref[1], 0.01) << k;
    EXPECT_NEAR(r->vtx[k].z, x - r->ref[2], 0.01) << k;
  }
  // Texture coordinates from the grid's centre, colours lit; the border at cos 45 degrees.
  EXPECT_NEAR(r->vtx[0].r, 0.47f * std::cos(M_PI / 4), 1e-6);
  EXPECT_NEAR(r->vtx[0].a, std::cos(M_PI / 4), 1e-6);
  EXPECT_GT(r->vtx[1275].g, 0.0f);
  EXPECT_LE(r->vtx[1275].g, 0.3f);
  const int32_t centre_lat = (r->box[0] + r->box[2]) / 2;
  EXPECT_NEAR(r->vtx[1275].u, (r->posn[1275][0] - centre_lat) / 99420.0 + 0.5, 1e-4);
}

TEST_F(M3dTask, AnUnknownMessageIsReportedAndChangesNothing) {
  const size_t logs = kf::logs().size();
  uint8_t m[M3D_MSG_SIZE] = {0x02, 0x80};
  m3d_handle_msg(m);
  m3d_tick();
  EXPECT_TRUE(kf::kills().empty());
  ASSERT_EQ(kf::logs().size(), logs + 1);
  EXPECT_EQ(rec_file(kf::logs().back()), "m3d_main");
  EXPECT_EQ(kf::logs().back().line_nmbr, 173u);
  EXPECT_EQ(rgn()->box[0], 0);
}

TEST_F(M3dTask, GridSpacingsOfZeroOrBelowMakeNoMesh) {
  g_step = 0;
  request(39 * DEG, -95 * DEG, 1000);
  EXPECT_EQ(rgn()->box[0], 0);
  const size_t logs = kf::logs().size();
  g_step = -5;
  m3d_tick();
  EXPECT_EQ(rgn()->box[0], 0);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(kf::logs().size(), logs + 1);
}

}  // namespace
