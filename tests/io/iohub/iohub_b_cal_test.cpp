// The calibration loader of product 18 on the kernel test double: the records each key reaches,
// the defaults of unreadable records, and loads that fail.
#include "iohub_b_cal.h"

#include <filesystem>
#include <fstream>

#include "fake_fixture.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"

namespace {

using kf::bytes;

const char* const PATH = "/mnt/card0/cnfg/cal.ini";
const uint32_t TAGS[] = {6090, 6091, 6092, 6157, 6158, 6159, 6114, 6115, 6116, 6117, 6265, 6266, 6267,
                         6160, 6161, 6162, 6235};
// Sizes in bytes, paired with TAGS by index: 6157, the fourth tag, has 40. The two arrays must
// keep the same length and order.
const uint32_t SIZES[] = {40, 16, 40, 40, 16, 40, 40, 16, 40, 16, 324, 324, 324, 24, 24, 24, 24};

class cal_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    kf::set_caller(IOHUB_B_TASK);
    cnfg_mngr_init();
    // The 0x33 filler shows which bytes a load left alone.
    for (size_t i = 0; i < sizeof TAGS / sizeof TAGS[0]; ++i) kf::reg_set(TAGS[i], bytes(SIZES[i], 0x33));
  }
  // The request comes first, so that product 18 has one under way whose state the load can settle.
  // The write count is taken after it, so written() lists only what this load stored, even when a
  // test loads several times.
  uint8_t load(const std::string& text) {
    const std::string h = kf::host_path(PATH);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
    cnfg_mngr_start_rqst(1, 18, 0, 11, nullptr, reinterpret_cast<const uint8_t*>(PATH), static_cast<uint32_t>(strlen(PATH)));
    before = kf::reg_writes().size();
    iohub_b_cal_load(18, PATH);
    return cnfg_mngr_rgn_get()->state;
  }
  std::vector<uint32_t> written() const {
    std::vector<uint32_t> t;
    for (size_t i = before; i < kf::reg_writes().size(); ++i) t.push_back(kf::reg_writes()[i].tag);
    return t;
  }
  size_t before = 0;
};

float f32(const bytes& b, size_t at) {
  float v;
  memcpy(&v, &b[at], 4);
  return v;
}

TEST_F(cal_fx, OneRangeKeyWritesItsPairAlone) {
  // Tank 2 is the second 8-byte pair, so its first float lies at bytes 8 to 11.
  EXPECT_EQ(CNFG_ST_DONE, load("[FUEL_RANGE.LEFT_2]\r\nfull=12.5\r\n"));
  EXPECT_EQ(std::vector<uint32_t>{6157}, written());
  const bytes r = kf::reg_get(6157);
  EXPECT_EQ(12.5f, f32(r, 8));
  EXPECT_EQ(0x33, r[12]) << "the pair's second float kept";
  EXPECT_EQ(0x33, r[0]);
}

TEST_F(cal_fx, ASlopeThatIsNoNumberFailsAfterTheLimitsAndRangesWereStored) {
  EXPECT_EQ(CNFG_ST_FAILED, load("[FUEL_LIMIT.CNTR_1]\r\nmax=30\r\n[FUEL_RANGE.RIGHT_5]\r\nempty=0.5\r\n"
                                 "[FUEL_COEFF.LEFT_1]\r\nslope=2\r\n[FUEL_COEFF.RIGHT_3]\r\nslope=steep\r\n"));
  // Neither coefficient is stored, not even the valid slope of LEFT_1. RIGHT_5 is the fifth pair,
  // and its empty value is the second float: 8 * 4 + 4 = 36.
  EXPECT_EQ((std::vector<uint32_t>{6091, 6159}), written());
  EXPECT_EQ(30.0f, f32(kf::reg_get(6091), 0));
  EXPECT_EQ(0.5f, f32(kf::reg_get(6159), 36));
}

TEST_F(cal_fx, AnUnreadableCoefficientRecordIsResetToSlopeOne) {
  // The file names no coefficient, yet the missing record must come back at its full 16 bytes,
  // with slopes of 1 at offsets 0 and 8. Record 6354 is not among the seeded ones, so the load has
  // to create it.
  kf::reg_del(6115);
  EXPECT_EQ(CNFG_ST_DONE, load("[FFLOW]\r\nzero_clamp=0.01\r\n"));
  const bytes r = kf::reg_get(6115);
  ASSERT_EQ(16u, r.size());
  EXPECT_EQ(1.0f, f32(r, 0));
  EXPECT_EQ(0.0f, f32(r, 4));
  EXPECT_EQ(1.0f, f32(r, 8));
  EXPECT_EQ(0.01f, f32(kf::reg_get(6354), 0));
}

TEST_F(cal_fx, TablesAndPositionsReachTheirRecords) {
  EXPECT_EQ(CNFG_ST_DONE, load("[FUEL_CAL_TABLE.RIGHT]\r\npt_array_40.measured=7\r\npt_cnt=40\r\n"
                               "[ZOK_DATA_CAL.AILERON_TRIM_POS]\r\nmax=3.5\r\n"));
  const bytes t = kf::reg_get(6267);
  // Points take 8 bytes each with the measured value second, so point 40 has it at 8 * 39 + 4 =
  // 316. The count byte follows the 40 points at 320.
  EXPECT_EQ(7.0f, f32(t, 8 * 39 + 4));
  EXPECT_EQ(40, t[320]);
  EXPECT_EQ(3.5f, f32(kf::reg_get(6235), 20));
  EXPECT_EQ(0x33, kf::reg_get(6235)[0]) << "bytes 0 to 7 stay as read";
  EXPECT_EQ((std::vector<uint32_t>{6267, 6235}), written());
}

TEST_F(cal_fx, PointCountsBeyondTheTableFailWithNothingStored) {
  // The limit is valid and comes first in the file, but the bad count must keep it from being
  // stored too.
  EXPECT_EQ(CNFG_ST_FAILED, load("[FUEL_LIMIT.CNTR_1]\r\nmax=30\r\n[FUEL_CAL_TABLE.LEFT]\r\npt_cnt=41\r\n"));
  EXPECT_TRUE(written().empty());
  // 256 would become 0 in the one-byte count, so it must be refused before it is narrowed.
  EXPECT_EQ(CNFG_ST_FAILED, load("[FUEL_CAL_TABLE.LEFT]\r\npt_cnt=256\r\n"));
  EXPECT_TRUE(written().empty());
  // A section the loader does not know fails the load as well.
  EXPECT_EQ(CNFG_ST_FAILED, load("[OTHER]\r\nmax=1\r\n"));
  EXPECT_TRUE(written().empty());
}

}  // namespace
