// Databases of the terrain database writer in the kernel test double's regions (10 terrain,
// 21 obstacles, 23 airport terrain), with the task-side state read from their headers.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "fake_fixture.h"
#include "tdb_state.h"
#include "tdb_taws.h"
#include "tdb_write.h"
#include "utl_bytes.h"

namespace tdbt {

enum : uint32_t { RGN_TERRAIN = 10, RGN_OBST = 21, RGN_APT = 23 };

inline kf::bytes as_bytes(const std::vector<uint8_t>& v) { return kf::bytes(v.begin(), v.end()); }

// A region holding a header with the bias at 152 and one coded stream at offset `at` (+4).
inline kf::bytes stream_image(int16_t bias, const std::vector<uint8_t>& stream, uint32_t at = 200) {
  kf::bytes b(at + 4, 0);
  utl_put_le16(b.data() + TDB_HDR_OFST, static_cast<uint16_t>(bias));
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

inline tdb_apt_rec apt_rec_for(uint32_t rows, uint32_t cols, uint32_t near, size_t len, uint32_t at = 200) {
  tdb_apt_rec a{};
  a.rows = static_cast<uint16_t>(rows);
  a.cols = static_cast<uint16_t>(cols);
  a.near = static_cast<uint16_t>(near);
  a.len = static_cast<uint16_t>(len);
  a.data_ofst = at;
  a.spc_lat = a.spc_lon = 1;
  return a;
}

// Smooth terrain with plateaus (runs), slopes and a little noise, raw samples 0..limit.
inline std::vector<int32_t> terrain_like(uint32_t rows, uint32_t cols, uint32_t seed, int32_t limit = 9000) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> noise(-3, 3);
  std::vector<int32_t> v(static_cast<size_t>(rows) * cols);
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < cols; ++c) {
      int32_t e = 1000 + static_cast<int32_t>(40 * r + 25 * c) % 3000;
      if ((r / 7 + c / 5) % 3 == 0) e = 1200;   // plateau
      if ((r + c) % 4 == 0) e += noise(rng);
      v[r * cols + c] = std::clamp(e, 0, limit);
    }
  }
  return v;
}

// A test on the double with the databases' state reset.
class TdbTest : public FakeKernelTest {
 protected:
  void install(const std::vector<uint8_t>* terrain, const std::vector<uint8_t>* obst, const std::vector<uint8_t>* apt) {
    if (terrain) kf::rgn_set(RGN_TERRAIN, as_bytes(*terrain));
    if (obst) kf::rgn_set(RGN_OBST, as_bytes(*obst));
    if (apt) kf::rgn_set(RGN_APT, as_bytes(*apt));
    tdb_init();
  }
};

}  // namespace tdbt
