// Hardware tests: the card test file with its CRC-32 at the end, also as Python's zlib writes it
// (every single-byte change fails it), short and missing files, the card chosen by the parameter,
// the configuration module, and unknown kinds.
#include <cstdio>
#include <string>

#include "anlg_rpt.h"
#include "fil_fixture.h"
#include "hwm_krnl.h"
#include "utl_crc.h"
#include "utl_err.h"

namespace {

// The body followed by its standard CRC-32 (the register inverted), little-endian.
std::string with_crc(std::string body) {
  uint32_t c = ~utl_crc32_calc(body.data(), static_cast<uint32_t>(body.size()), 0xFFFFFFFFu);
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>(c >> (8 * i)));
  return body;
}

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

int32_t run_test(uint8_t kind, uint16_t param) {
  uint8_t rec[8] = {kind, static_cast<uint8_t>(param), static_cast<uint8_t>(param), static_cast<uint8_t>(param >> 8)};
  return hwm_usr_test(rec);
}

class HwUsrTest : public FilTest {
 protected:
  void SetUp() override {
    FilTest::SetUp();
    hwm_err_log_reset();   // as at boot: no earlier test's repeat filter or halt count carries over
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/card1", 0x755), 0);
  }
};

}  // namespace

TEST_F(HwUsrTest, CardFileWithItsCrcPassesAndAnyChangedByteFails) {
  for (size_t len : {100u, 1300u}) {   // the shortest file, and one read in several pieces
    std::string good = with_crc(pattern(len - 4));
    put("/mnt/card0/hwm_test.dat", good);
    EXPECT_EQ(run_test(6, 0), 0) << len;
    for (size_t at : {size_t{0}, len / 2, len - 5, len - 1}) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ 0x10);
      put("/mnt/card0/hwm_test.dat", bad);
      EXPECT_EQ(run_test(6, 0), ERR_INTEGRITY) << len << " " << at;
    }
  }
}

// The test file as Python's zlib writes its CRC (100 bytes, the last four the little-endian CRC
// of the others; the short one 99 bytes): the kernel's check agrees with it.
static std::string python_test_file(size_t len) {
  const std::string cmd = "python3 -c \"import sys, struct, zlib; d = bytes((i * 7 + 3) % 256 for i in range(" +
                          std::to_string(len - 4) + ")); sys.stdout.buffer.write(d + struct.pack('<I', zlib.crc32(d)))\"";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

TEST_F(HwUsrTest, CardFileWrittenByPythonZlibPassesAndAFlippedByteFails) {
  const std::string good = python_test_file(100);
  ASSERT_EQ(good.size(), 100u) << "python3 with zlib is needed";
  put("/mnt/card0/hwm_test.dat", good);
  EXPECT_EQ(run_test(6, 0), 0);
  std::string bad = good;
  bad[40] = static_cast<char>(bad[40] ^ 0x01);
  put("/mnt/card0/hwm_test.dat", bad);
  EXPECT_EQ(run_test(6, 0), ERR_INTEGRITY);
  const std::string short_file = python_test_file(99);
  ASSERT_EQ(short_file.size(), 99u);
  put("/mnt/card0/hwm_test.dat", short_file);
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(run_test(6, 0), ERR_INTEGRITY);
  EXPECT_EQ(anlg::reports_since(before), (std::vector<std::string>{"hwm_usr_test"}));
}

TEST_F(HwUsrTest, ParameterChoosesTheCard) {
  put("/mnt/card1/hwm_test.dat", with_crc(pattern(200)));
  EXPECT_EQ(run_test(6, 256), 0);
  EXPECT_EQ(run_test(6, 255), ERR_NOENT);   // nothing on card 0
}

TEST_F(HwUsrTest, ShortFileIsAFaultReport) {
  put("/mnt/card0/hwm_test.dat", with_crc(pattern(95)));   // 99 bytes
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(run_test(6, 0), ERR_INTEGRITY);
  EXPECT_EQ(anlg::reports_since(before), (std::vector<std::string>{"hwm_usr_test"}));
}

TEST_F(HwUsrTest, OtherKinds) {
  EXPECT_EQ(run_test(0, 0), ERR_INVAL);
  EXPECT_EQ(run_test(2, 0), ERR_INVAL);
  EXPECT_EQ(run_test(7, 0), ERR_INVAL);
  EXPECT_EQ(run_test(1, 0), -991);        // no word source: the channel never synchronises
  EXPECT_EQ(run_test(1, 2), -999);        // no such channel
  EXPECT_LT(run_test(3, 0), 0);           // no configuration module device registered here
  EXPECT_EQ(hwm_usr_test(nullptr), ERR_FAULT);
}
