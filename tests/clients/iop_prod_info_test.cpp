// Product information of this display, the other display and the units behind I/O process D.
#include "iop_prod_info.h"

#include "clients_fixture.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

// Gives each test an empty pointer slot for the product data region, both before and after it
// runs, so no test reads a region that another one built. System variable 35 is set to 4, the
// number the own record must show as lru.
class ProdInfo : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    uint32_t mfd1 = 4;
    kf::var_set(35, &mfd1, 4);
  }
  void TearDown() override {
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    ClientsTest::TearDown();
  }
};

TEST_F(ProdInfo, OwnAndOtherDisplaysRecords) {
  iop_prod_info r;
  iop_get_own_prod_info(&r, 0);
  EXPECT_STREQ(r.pn, "417-K4853-6A");
  EXPECT_STREQ(r.ver, "8.20au");
  EXPECT_STREQ(r.prod, "KVR7X");
  EXPECT_STREQ(r.title, "KVRXX System Software");
  EXPECT_EQ(r.lru, 4u);
  EXPECT_EQ(r.zero, 0u);
  // The text stored under this tag replaces the default product name on the next call, with no
  // reset in between. The zeros after the fifth character end it.
  kf::reg_set(IOP_PROD_STR_TAG, kf::bytes{'K', 'V', 'R', '9', 'Z', 0, 0, 0, 0, 0, 0});
  iop_get_own_prod_info(&r, 0);
  EXPECT_STREQ(r.prod, "KVR9Z");
  // The other display's record is system variable 16; product 5 is this display (MFD1).
  kf::bytes other(IOP_PROD_INFO_SIZE, 0);
  // The twelve characters are copied without a terminator; the zeroed buffer supplies it.
  memcpy(other.data(), "417-K4853-6B", 12);
  kf::var_set(16, other.data(), IOP_PROD_INFO_SIZE);
  ASSERT_TRUE(iop_get_unit_info(3, &r));
  EXPECT_STREQ(r.pn, "417-K4853-6B");
  ASSERT_TRUE(iop_get_unit_info(5, &r));
  EXPECT_STREQ(r.pn, "417-K4853-6A");
  char ver[8];
  ASSERT_TRUE(iop_get_unit_ver(5, ver));
  EXPECT_STREQ(ver, "8.20au");
}

TEST_F(ProdInfo, OtherUnitsFromStoreDAfterTheirValidator) {
  iop_prod_info r;
  EXPECT_FALSE(iop_get_unit_info(1, &r));   // no store D
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{48, 24}}), nullptr);
  kf::bytes info(24, 0);
  memcpy(info.data(), "011-00123-00", 12);
  // The version starts at byte 16, which leaves the part number bytes 0 to 15.
  memcpy(info.data() + 16, "2.10", 4);
  kf::iop_store_pkt(kf::IOP_STORE_D, 48, info);
  ASSERT_TRUE(iop_get_unit_info(1, &r));
  EXPECT_STREQ(r.pn, "011-00123-00");
  EXPECT_STREQ(r.ver, "2.10");
  // The part number fills bytes 0 to 11, and the X's replace the zeros that ended it.
  memset(info.data() + 12, 'X', 4);          // no terminator within 16 characters
  kf::iop_store_pkt(kf::IOP_STORE_D, 48, info);
  EXPECT_FALSE(iop_get_unit_info(1, &r));
  // The status packets (111..164) have no slots in I/O process D's store as this system knows it.
  uint8_t st = 0;
  EXPECT_FALSE(iop_get_unit_status(1, &st));
  EXPECT_EQ(iop_prod_info_pkt(7), 80);
  EXPECT_EQ(iop_prod_status_pkt(6), 151);
  EXPECT_FALSE(iop_prod_has_status(5));
  EXPECT_EQ(iop_prod_info_pkt(90), IOP_PROD_PKT_NONE);
  // An index out of range is logged but comes back unchanged, so the result alone does not show
  // the error.
  EXPECT_EQ(iop_prod_data_idx(81), 81u);
  EXPECT_EQ(iop_prod_data_idx(82), 82u);
  EXPECT_EQ(logged().size(), 2u);            // the products 90 and 82
}

TEST_F(ProdInfo, OwnStatusFollowsItsServiceAlert) {
  uint8_t st = 0;
  ASSERT_TRUE(iop_get_unit_status(5, &st));
  EXPECT_EQ(st, 2);
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, 2050);
  // The status must go from 2 to 1 through this alert alone, as nothing else changes between the
  // two reads.
  memcpy(rec + SYS_ALRT_NAME_OFST, " SERVICE", 8);
  sys_alrt_set_with_lru_name(rec);
  ASSERT_TRUE(iop_get_unit_status(5, &st));
  EXPECT_EQ(st, 1);
}

TEST_F(ProdInfo, ProductDataRegionReadWhole) {
  uint8_t b[IOP_PROD_DATA_SIZE];
  EXPECT_FALSE(iop_prod_data_get(b));
  EXPECT_EQ(iop_prod_data_get_byte(0), 0);
  uint8_t* d = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  // Each byte holds its index plus one, so byte 81 must read 82 and a read shifted by one would
  // show.
  for (uint32_t i = 0; i < IOP_PROD_DATA_SIZE; ++i) d[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(iop_prod_data_get(b));
  EXPECT_EQ(b[81], 82);
  EXPECT_EQ(iop_prod_data_get_byte(81), 82);
  // The fill pattern would give 83 here, so 0 shows that the index is refused.
  EXPECT_EQ(iop_prod_data_get_byte(82), 0);
}

}  // namespace
