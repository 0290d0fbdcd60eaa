// Record checks of the interface records: a valid record of each, then one field at a time out
// of range, the first failing field's code answered.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "iop_rec_chk.h"
#include "utl_bytes.h"

namespace {

struct poke {
  uint32_t at, width, value;
  int32_t want;
};

void check_all(int32_t (*chk)(const uint8_t*), const uint8_t* good, size_t size, const std::vector<poke>& pokes) {
  EXPECT_EQ(chk(good), 0);
  for (const poke& p : pokes) {
    std::vector<uint8_t> r(good, good + size);
    if (p.width == 1) r[p.at] = static_cast<uint8_t>(p.value);
    if (p.width == 2) utl_put_le16(&r[p.at], p.value);
    if (p.width == 4) utl_put_le32(&r[p.at], p.value);
    const std::vector<uint8_t> before = r;
    EXPECT_EQ(chk(r.data()), p.want) << "offset " << p.at << " value " << p.value;
    EXPECT_EQ(r, before);   // nothing written
  }
}

TEST(RecChk, ComCalibration) {
  uint8_t good[13] = {99, 99, 99, 99, 63, 0, 63, 99, 99, 0, 63, 99, 99};
  check_all(iohub_com_cal_chk, good, sizeof good,
            {{4, 1, 64, -2}, {5, 1, 200, -2}, {6, 1, 64, -2}, {9, 1, 64, -2}, {10, 1, 255, -2}, {0, 1, 255, 0}});
  // Byte 10 is tested before byte 4.
  uint8_t two[13] = {};
  two[4] = 70;
  two[10] = 80;
  EXPECT_EQ(iohub_com_cal_chk(two), -2);
}

TEST(RecChk, TransponderCommandAndStatus) {
  uint8_t data[16] = {6, 1, 'N', '1', '2', '3', 0, 0, 0, 0, 0, 8};
  utl_put_le16(data + 12, 7777);
  utl_put_le16(data + 14, 1200);
  check_all(iop_xpdr_data_chk, data, sizeof data,
            {{12, 2, 7778, -2}, {0, 1, 7, -2}, {11, 1, 9, -2}, {1, 1, 2, -2}, {14, 2, 65535, -2}, {2, 1, 0xFF, 0}});
  uint8_t st[16] = {3, 6, 1, 4};
  utl_put_le32(st + 4, 0xFFFFFFFFu);   // the test status: any value
  utl_put_le32(st + 8, 1200);
  utl_put_le32(st + 12, 7777);
  check_all(iop_xpdr_status_chk, st, sizeof st,
            {{0, 1, 4, -2}, {1, 1, 7, -2}, {2, 1, 2, -2}, {3, 1, 5, -2}, {8, 4, 7778, -2}, {12, 4, 100000, -2}});
}

TEST(RecChk, AutopilotAnnunciationDiscriminator) {
  uint8_t r[36] = {};
  EXPECT_EQ(iop_afcs_mode_annunc_chk(r), 0);
  r[0] = 1;
  EXPECT_EQ(iop_afcs_mode_annunc_chk(r), 0);
  r[0] = 2;
  EXPECT_EQ(iop_afcs_mode_annunc_chk(r), -4);
  r[0] = 3;
  EXPECT_EQ(iop_afcs_mode_annunc_chk(r), -2);
}

TEST(RecChk, LabelDataRecordReceiverAndSize) {
  std::vector<uint8_t> r(4104, 0);
  const struct {
    uint32_t rcvr, size;
    int32_t want;
  } cases[] = {{0, 4, 0}, {7, 4100, 0}, {8, 8, -2}, {0, 4104, -2}, {0, 3, -1}, {0, 0, -1}};
  for (const auto& c : cases) {
    utl_put_le32(r.data(), c.rcvr);
    EXPECT_EQ(vfy_rec_type11(r.data(), c.size), c.want) << "receiver " << c.rcvr << " size " << c.size;
  }
  EXPECT_EQ(vfy_rec_type11(nullptr, 8), -1);
}

}  // namespace
