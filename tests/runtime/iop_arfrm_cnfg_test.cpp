// The airframe configuration cache's record: the items at the offsets that the engine, flight
// display and configuration pages read them by.
#include "iop_arfrm_cnfg.h"

#include <cstring>

#include "fake_fixture.h"

namespace {

using ArfrmCache = FakeKernelTest;

float f32_at(uint32_t offset) {
  float v;
  memcpy(&v, iop_arfrm_cnfg + offset, 4);
  return v;
}

kf::bytes limits(float base) {
  kf::bytes b;
  for (int k = 0; k < 8; ++k) {
    const kf::bytes f = kf::f32_bytes(base + static_cast<float>(k));
    b.insert(b.end(), f.begin(), f.end());
  }
  return b;
}

TEST_F(ArfrmCache, GaugeLimitsSitAtTheirOffsetsInTheRecord) {
  kf::reg_set(6016, limits(100.0f));   // ALT1_AMP, the first limit record
  kf::reg_set(6043, limits(200.0f));   // ENG2_TACH, the last of the first run
  kf::reg_set(6047, limits(300.0f));   // FQ_CNTR
  kf::reg_set(6199, limits(400.0f));   // CO_LEVEL
  iop_arfrm_cnfg_load_cache();
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  const struct {
    uint32_t tag, offset;
    float base;
  } rows[] = {{6016, 36, 100}, {6043, 900, 200}, {6047, 956, 300}, {6199, 6320, 400}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tag);
    uint32_t width = 0;
    EXPECT_EQ(sys_arfrm_cnfg_field(r.tag, &width), iop_arfrm_cnfg + r.offset);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(f32_at(r.offset), r.base) << "gauge_min";
    EXPECT_EQ(f32_at(r.offset + 28), r.base + 7) << "max_warn";
  }
}

TEST_F(ArfrmCache, ItemsAfterTheAlignedFieldsKeepTheirOffsets) {
  kf::reg_set(6078, kf::f32_bytes(2700.0f));   // overspeed warning, after the four bytes at 23
  kf::reg_set(6353, kf::f32_bytes(7.5f));      // the record's last field
  kf::reg_set(6261, kf::bytes(16, 0x42));      // maintenance-log starts, in the gap before 6262
  kf::reg_set(6262, kf::f32_bytes(9000.0f));
  iop_arfrm_cnfg_load_cache();
  ASSERT_NE(iop_arfrm_cnfg, nullptr);
  EXPECT_EQ(f32_at(28), 2700.0f);
  EXPECT_EQ(f32_at(IOP_ARFRM_CNFG_SIZE - 4), 7.5f);
  EXPECT_EQ(f32_at(6812), 9000.0f);
  EXPECT_EQ(iop_arfrm_cnfg[6796], 0x42);
  EXPECT_EQ(iop_arfrm_cnfg[6811], 0x42);
  // The alignment gaps and the performance file's name stay zero.
  EXPECT_EQ(iop_arfrm_cnfg[27], 0);
  for (uint32_t at = 7012; at < 7052; ++at) EXPECT_EQ(iop_arfrm_cnfg[at], 0) << at;
  EXPECT_EQ(sys_arfrm_cnfg_field(6081, nullptr), nullptr) << "the tach timer is not cached";
}

}  // namespace
