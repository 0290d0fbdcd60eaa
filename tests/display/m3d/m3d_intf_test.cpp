// The 3D-terrain client on the kernel test double, with a stand-in of the 3D-terrain task that
// answers each terrain request by filling the region with the grid around the requested position:
// terrain heights, the minimum clearance of a request, positions on the grid's far edges, the
// drawing calls and strips, missing regions and a busy semaphore, and the low-frame-rate report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fake_fixture.h"
#include "m3d_intf.h"
#include "mem_pvg.h"

// The kernel's millisecond clock as the client reads it: in frame mode each read is a frame's
// length after the one before, so that a frame lasts that long from its first read to its last.
extern "C" uint32_t __real_tsk_usr_get_timer(void);
namespace {
bool g_frame_mode = false;
uint32_t g_frame_ms = 0, g_clock = 1000;
}  // namespace
extern "C" uint32_t __wrap_tsk_usr_get_timer(void) {
  if (!g_frame_mode) return __real_tsk_usr_get_timer();
  const uint32_t v = g_clock;
  g_clock += g_frame_ms;
  return v;
}

namespace {

constexpr double PI = 3.14159265358979323846, SC_PER_RAD = 2147483648.0 / PI;

// The stand-in's terrain: a smooth relief of hills and valleys, metres.
int16_t relief(int32_t lat_sc, int32_t lon_sc) {
  const double a = lat_sc / SC_PER_RAD * 3000, b = lon_sc / SC_PER_RAD * 2000;
  return int16_t(800 + 350 * std::sin(a) * std::cos(b) + 120 * std::sin(3 * b));
}

void* g_owner = nullptr;
const mem_usr_share_desc OWNER = {"/shr_mem/m3d_terr_intf.shr", MEM_USR_SHARE_PRODUCER, M3D_REGION_SIZE, 0, &g_owner};

struct Grid {
  int32_t lat0, lon0, step;
};

// Fills the region with the grid centred on the position, cells of `step` semicircles.
Grid fill_region(uint8_t* r, double lat, double lon, int32_t step) {
  const Grid g{int32_t(lat * SC_PER_RAD) - 24 * step, int32_t(lon * SC_PER_RAD) - 24 * step, step};
  for (uint32_t i = 0; i < M3D_GRID; ++i)
    for (uint32_t j = 0; j < M3D_GRID; ++j) {
      const uint32_t k = i * M3D_GRID + j;
      const int32_t la = g.lat0 + int32_t(i) * step, lo = g.lon0 + int32_t(j) * step;
      const int16_t h = relief(la, lo);
      std::memcpy(r + M3D_OFS_HEIGHTS + 2 * k, &h, 2);
      std::memcpy(r + M3D_OFS_POSNS + 8 * k, &la, 4);
      std::memcpy(r + M3D_OFS_POSNS + 8 * k + 4, &lo, 4);
      const float v[9] = {float(j) * 30, float(h) / 10, float(i) * 30, 0.2f, 0.6f, 0.2f, 1, float(j) / 49, float(i) / 49};
      std::memcpy(r + M3D_OFS_VERTICES + M3D_VERTEX_SIZE * k, v, sizeof v);
    }
  const double ref[3] = {1.5, -2.5, 3.25};
  std::memcpy(r + M3D_OFS_REF, ref, sizeof ref);
  return g;
}

// What the stand-in's bilinear height is at a position inside a cell.
double expected_height(const Grid& g, int32_t la, int32_t lo) {
  int32_t i = (la - g.lat0) / g.step, j = (lo - g.lon0) / g.step;
  i = i > 48 ? 48 : i;
  j = j > 48 ? 48 : j;
  const double u = double(la - (g.lat0 + i * g.step)) / g.step, v = double(lo - (g.lon0 + j * g.step)) / g.step;
  auto h = [&](int di, int dj) { return double(relief(g.lat0 + (i + di) * g.step, g.lon0 + (j + dj) * g.step)); };
  return h(0, 0) * (1 - u) * (1 - v) + h(0, 1) * (1 - u) * v + h(1, 0) * u * (1 - v) + h(1, 1) * u * v;
}

class M3dTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    g_frame_mode = false;
    m3d_init();
  }
  uint8_t* make_region() {
    auto* r = static_cast<uint8_t*>(mem_usr_share_owner_map(&OWNER));
    EXPECT_NE(r, nullptr);
    EXPECT_TRUE(mem_usr_share_is_valid(&OWNER));
    return r;
  }
  // The stand-in answers the last terrain request sent to task 31.
  Grid serve(uint8_t* r, int32_t step) {
    for (auto it = kf::sends().rbegin(); it != kf::sends().rend(); ++it)
      if (it->to == M3D_TASK && it->op() == M3D_RQST_TERRAIN) {
        m3d_rqst q;
        std::memcpy(&q, it->data.data(), sizeof q);
        const double lat = q.lat, lon = q.lon;
        return fill_region(r, lat, lon, step);
      }
    ADD_FAILURE() << "no terrain request";
    return {};
  }
};

TEST_F(M3dTest, RequestKeepsFiveHundredFeetAboveTheTerrain) {
  uint8_t* r = make_region();
  const double lat = 0.8, lon = 0.15;
  const Grid g = fill_region(r, lat, lon, 9000);
  const float terrain = m3d_terrain_height(r, lat, lon);
  const int32_t la = int32_t(lat * SC_PER_RAD), lo = int32_t(lon * SC_PER_RAD);
  EXPECT_NEAR(terrain, expected_height(g, la, lo), 0.05);
  kf::clear_sends();
  ASSERT_EQ(m3d_request(lat, lon, terrain + 10, 45, 2, -3), 1);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, 31u);
  ASSERT_EQ(s.data.size() >= 36, true);
  m3d_rqst q;
  std::memcpy(&q, s.data.data(), sizeof q);
  EXPECT_EQ(q.code, 0x8001);
  // The packed request's fields by value.
  const double q_lat = q.lat, q_lon = q.lon;
  const float q_alt = q.alt, q_hdg = q.heading, q_roll = q.roll, q_pitch = q.pitch;
  EXPECT_EQ(q_lat, lat);
  EXPECT_EQ(q_lon, lon);
  EXPECT_FLOAT_EQ(q_alt, terrain + 152.40186f);
  EXPECT_EQ(q_hdg, 45);
  EXPECT_EQ(q_roll, 2);
  EXPECT_EQ(q_pitch, -3);
  EXPECT_FLOAT_EQ(m3d_get_camera()->alt, terrain + 152.40186f);
  // Higher up, the altitude goes as asked; the eye is on the ray of the position.
  ASSERT_EQ(m3d_request(lat, lon, 3000, 0, 0, 0), 1);
  const m3d_camera* c = m3d_get_camera();
  EXPECT_EQ(c->alt, 3000);
  const double rr = 3000 + 6378137.0;
  EXPECT_NEAR(c->eye[0], std::cos(lat) * std::sin(lon) * rr, 1e-6);
  EXPECT_NEAR(c->eye[1], std::sin(lat) * rr, 1e-6);
  EXPECT_NEAR(c->eye[2], std::cos(lat) * std::cos(lon) * rr, 1e-6);
  EXPECT_EQ(c->lat_sc, la);
  // The stand-in's new grid around the request.
  const Grid g2 = serve(r, 20000);
  EXPECT_NEAR(m3d_terrain_height(r, lat + 0.0001, lon - 0.0002),
              expected_height(g2, int32_t((lat + 0.0001) * SC_PER_RAD), int32_t((lon - 0.0002) * SC_PER_RAD)), 0.05);
}

TEST_F(M3dTest, FarEdgesInterpolateInTheLastCellWithoutAReport) {
  uint8_t* r = make_region();
  const Grid g = fill_region(r, 0.5, -1.0, 7000);
  const int32_t north = g.lat0 + 49 * g.step, east = g.lon0 + 49 * g.step;
  const struct {
    int32_t la, lo;
  } pts[] = {{north, g.lon0 + 10 * g.step + 1234}, {g.lat0 + 7 * g.step + 99, east}, {north, east}};
  // Radians that turn back into exactly these semicircles (the conversion truncates towards zero).
  auto rad = [](int32_t sc) { return (sc + (sc >= 0 ? 0.25 : -0.25)) / SC_PER_RAD; };
  for (const auto& p : pts) {
    const float h = m3d_terrain_height(r, rad(p.la), rad(p.lo));
    EXPECT_NEAR(h, expected_height(g, p.la, p.lo), 0.5) << p.la << "," << p.lo;
  }
  EXPECT_NEAR(m3d_terrain_height(r, rad(north), rad(east)), relief(north, east), 0.5);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::logs().empty());
  // Outside the grid, or a grid without extent: 0.
  EXPECT_EQ(m3d_terrain_height(r, (north + 2 * g.step) / SC_PER_RAD, east / SC_PER_RAD), 0);
  EXPECT_EQ(m3d_terrain_height(r, (g.lat0 - 5) / SC_PER_RAD, g.lon0 / SC_PER_RAD), 0);
  const Grid flat = fill_region(r, 0.5, -1.0, 0);
  EXPECT_EQ(m3d_terrain_height(r, flat.lat0 / SC_PER_RAD, flat.lon0 / SC_PER_RAD), 0);
  // A grid whose corners lie fewer than 49 semicircles apart has cells of no size: 0, no division.
  const int32_t la = flat.lat0 + 10, lo = flat.lon0 + 10;
  std::memcpy(r + M3D_OFS_POSNS + 8 * (M3D_POINTS - 1), &la, 4);
  std::memcpy(r + M3D_OFS_POSNS + 8 * (M3D_POINTS - 1) + 4, &lo, 4);
  EXPECT_EQ(m3d_terrain_height(r, (flat.lat0 + 5) / SC_PER_RAD, (flat.lon0 + 5) / SC_PER_RAD), 0);
}

TEST_F(M3dTest, DrawsFortyNineStripsThroughTheDrawingCalls) {
  for (uint32_t i = 0; i < M3D_STRIPS; ++i) {
    const uint32_t* s = m3d_strip(i);
    ASSERT_NE(s, nullptr);
    for (uint32_t j = 0; j < 50; ++j) {
      ASSERT_EQ(s[2 * j], (i + 1) * 50 + j);
      ASSERT_EQ(s[2 * j + 1], i * 50 + j);
    }
  }
  EXPECT_EQ(m3d_strip(49), nullptr);
  uint8_t* r = make_region();
  fill_region(r, 0.7, 0.2, 5000);
  ASSERT_EQ(m3d_request(0.7, 0.2, 2000, 10, 0, -5), 1);
  kf::clear_gdi_calls();
  ASSERT_EQ(m3d_draw(), 1);
  const auto& calls = kf::gdi_calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().name, "push_attrib");
  EXPECT_EQ(calls.back().name, "pop_attrib");
  EXPECT_EQ(kf::gdi_count("draw_elements"), 49u);
  EXPECT_EQ(kf::gdi_count("rotatef"), 5u);
  EXPECT_EQ(kf::gdi_count("enable_client_state"), 3u);
  EXPECT_EQ(kf::gdi_count("disable_client_state"), 3u);
  int strips = 0;
  for (const auto& c : calls)
    if (c.name == "draw_elements") {
      ASSERT_GE(c.args.size(), 3u);
      EXPECT_EQ(c.args[0], 49);
      EXPECT_EQ(c.args[1], 100);
      EXPECT_EQ(c.args[2], 17);
      EXPECT_EQ(c.args[3], (strips + 1) * 50);
      EXPECT_EQ(c.args[4], strips * 50);
      ++strips;
    }
  EXPECT_EQ(strips, 49);
  EXPECT_EQ(kf::smphr_holder(28), -1) << "the semaphore is given back";
}

TEST_F(M3dTest, MissingRegionAndBusySemaphoreReport) {
  EXPECT_EQ(m3d_request(0.7, 0.2, 2000, 0, 0, 0), 0);
  EXPECT_EQ(m3d_draw(), 0);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(std::string(kf::logs()[0].file_name), "m3d_intf");
  EXPECT_EQ(kf::logs()[0].line_nmbr, 340u);
  uint8_t* r = make_region();
  fill_region(r, 0.7, 0.2, 5000);
  kf::smphr_hold(28, 31);
  kf::clear_gdi_calls();
  EXPECT_EQ(m3d_draw(), 0);
  EXPECT_TRUE(kf::gdi_calls().empty());
  ASSERT_EQ(kf::logs().size(), 2u);
  EXPECT_EQ(kf::logs()[1].line_nmbr, 350u);
  kf::smphr_hold(28, -1);
  EXPECT_EQ(m3d_draw(), 1);
}

TEST_F(M3dTest, ThreeSlowFramesRaiseTheLowFrameRateReportOnTheThird) {
  uint8_t* r = make_region();
  fill_region(r, 0.7, 0.2, 5000);
  g_frame_mode = true;
  g_frame_ms = 250;
  EXPECT_EQ(m3d_draw(), 1);
  EXPECT_EQ(m3d_draw(), 1);
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_EQ(m3d_draw(), 0);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(kf::logs()[0].line_nmbr, 457u);
  // The report starts the count again; a quick frame between slow ones does too.
  EXPECT_EQ(m3d_draw(), 1);
  g_frame_ms = 200;
  EXPECT_EQ(m3d_draw(), 1);
  g_frame_ms = 250;
  EXPECT_EQ(m3d_draw(), 1);
  EXPECT_EQ(m3d_draw(), 1);
  EXPECT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(m3d_draw(), 0) << "the third slow frame in a row";
  EXPECT_EQ(kf::logs().size(), 2u);
  g_frame_mode = false;
}

}  // namespace
