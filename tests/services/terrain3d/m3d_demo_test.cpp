// The 3D terrain task over the demo data card's terrain database, as the running trainer has it:
// a mesh around the demo airport with the database's own elevations at its samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "m3d.h"
#include "m3d_request.h"
#include "mem_pvg.h"
#include "tdb_fixture.h"
#include "tdb_taws.h"

namespace {

namespace fs = std::filesystem;
constexpr double DEG = M_PI / 180;

std::vector<uint8_t> read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class M3dDemo : public tdbt::TdbTest {
 protected:
  void SetUp() override {
    TdbTest::SetUp();
    terrain_ = read_file(fs::path(DEMO_TERRAIN_DIR) / "terrain.tdb");
    ASSERT_GT(terrain_.size(), 200u);
    install(&terrain_, nullptr, nullptr);
    kf::set_caller(M3D_TASK);
    m3d_set_terr_src(nullptr);
    m3d_start();
  }
  static void request(double lat, double lon, float alt) { m3d_request(lat, lon, alt); }
  static m3d_terr_rgn region() {
    static void* slot = nullptr;
    static const mem_usr_share_desc d = {"/shr_mem/m3d_terr_intf.shr", MEM_USR_SHARE_READER, M3D_RGN_SIZE, 0, &slot};
    slot = nullptr;
    m3d_terr_rgn copy{};
    if (mem_usr_share_attach(&d)) memcpy(&copy, slot, sizeof copy);
    return copy;
  }
  std::vector<uint8_t> terrain_;
};

TEST_F(M3dDemo, TheMeshAroundTheDemoAirportHoldsTheDatabasesElevations) {
  request(39.0 * DEG, -95.0 * DEG, 1500);
  const m3d_terr_rgn r = region();
  ASSERT_NE(r.box[0], 0) << "no mesh over the demo terrain";
  EXPECT_GT(r.box[0], r.box[2]);
  // Every sample is the database's elevation at its position, and the terrain under the
  // aircraft is about the field's 900 ft.
  for (uint32_t k = 0; k < M3D_N * M3D_N; k += 97) {
    int32_t lat, lon;
    int16_t e;
    memcpy(&lat, &r.posn[k][0], 4);
    memcpy(&lon, &r.posn[k][1], 4);
    memcpy(&e, &r.elev[k], 2);
    EXPECT_EQ(e, TDB_get_elev_point(lat, lon, nullptr)) << k;
  }
  EXPECT_NEAR(m3d_math_get_terr_hgt(static_cast<int32_t>(39.0 * 2147483648.0 / 180),
                                    static_cast<int32_t>(-95.0 * 2147483648.0 / 180)),
              900 * 0.3048, 40.0);
}

}  // namespace
