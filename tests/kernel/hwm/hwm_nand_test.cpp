// The system flash driver and its simulated chip: the simulation file's creation, keeping and
// reformatting, NAND program semantics, the listed bad blocks, the identifier, the driver's page
// transfers and a chip without its file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "hwm_krnl.h"
#include "hwm_nand_chip.h"
#include "utl_err.h"

namespace {

uint32_t rd32(const std::vector<uint8_t>& f, size_t at) {
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint8_t chip_status() {
  hwm_nand_send_cmd(0x70);
  uint8_t st = 0;
  hwm_nand_sim_read(&st, 0, 1);
  return st;
}

int bit_diff(const uint8_t* a, const uint8_t* b, size_t n) {
  int d = 0;
  for (size_t i = 0; i < n; ++i) d += __builtin_popcount(a[i] ^ b[i]);
  return d;
}

class NandTest : public ::testing::Test {
 protected:
  std::string dir_ = nand_temp_dir();
  std::string path_ = dir_ + "/sys_nand0";
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  void TearDown() override {
    hwm_nand_sim_close();
    hwm_nand_sim_set_path(nullptr);
    remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  void open_chip() {
    hwm_dev_reset();
    hwm_nand_sim_set_path(path_.c_str());
    hwm_nand_register();
    ASSERT_EQ(hwm_nand_detect(), ERR_OK);
    hwm_nand_sim_seed(77);
  }
};

TEST_F(NandTest, MissingFileIsCreatedFormattedAndKeptOnReopen) {
  open_chip();
  hwm_nand_sim_close();
  std::vector<uint8_t> f = file_bytes(path_);
  ASSERT_EQ(f.size(), size_t{64} * 1024 * 1024 + 2 * 1024 * 1024 + 328);
  EXPECT_EQ(rd32(f, f.size() - 8), 0x00007600u);
  EXPECT_EQ(rd32(f, f.size() - 4), 0x32679431u);
  size_t list = f.size() - 328;
  for (uint32_t i = 0; i < 80; ++i) EXPECT_LT((f[list + 2 * i] | f[list + 2 * i + 1] << 8) & 0x7FFF, 4096);
  // Every block not in the list reads erased.
  std::vector<bool> listed(4096);
  for (uint32_t i = 0; i < 80; ++i) listed[(f[list + 2 * i] | f[list + 2 * i + 1] << 8) & 0x7FFF] = true;
  uint32_t blk = 0;
  while (listed[blk]) ++blk;
  for (size_t i = 0; i < 16384; ++i) ASSERT_EQ(f[size_t{blk} * 16384 + i], 0xFF);

  // A page programmed, then the file reopened: contents and list stay.
  open_chip();
  hwm_flash_info* fl = hwm_nand_flash_info();
  ASSERT_NE(fl, nullptr);
  alignas(4) uint8_t page[512];
  alignas(4) uint8_t spare[16];
  memset(page, 0x3C, sizeof page);
  memset(spare, 0x11, sizeof spare);
  ASSERT_EQ(hwm_nand_program(fl, blk * 16384, 528, page, spare), ERR_OK);
  hwm_nand_sim_close();
  open_chip();
  std::vector<uint8_t> g = file_bytes(path_);
  EXPECT_TRUE(std::equal(f.begin() + list, f.end(), g.begin() + list));
  EXPECT_LE(bit_diff(&g[size_t{blk} * 16384], page, 512), 1);
}

TEST_F(NandTest, WrongMagicReformats) {
  ASSERT_TRUE(nand_make_chip(path_, 0x7600, {}));
  {
    std::fstream io(path_, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(0);
    io.put(0);  // a programmed byte
    io.seekp(-4, std::ios::end);
    io.put(0x30);
  }
  open_chip();
  hwm_nand_sim_close();
  std::vector<uint8_t> f = file_bytes(path_);
  EXPECT_EQ(rd32(f, f.size() - 4), 0x32679431u);
  size_t list = f.size() - 328;
  bool block0_listed = false;
  for (uint32_t i = 0; i < 80; ++i) block0_listed |= ((f[list + 2 * i] | f[list + 2 * i + 1] << 8) & 0x7FFF) == 0;
  if (!block0_listed) {
    EXPECT_EQ(f[0], 0xFF);
  }
}

TEST_F(NandTest, ProgrammingOnlyClearsBitsExceptTheObsoleteMarkWords) {
  ASSERT_TRUE(nand_make_chip(path_, 0xE600, {static_cast<uint16_t>(1000 | 0x8000)}));
  open_chip();
  alignas(4) uint8_t cell[8];
  memset(cell, 0xFF, sizeof cell);
  alignas(4) const uint8_t zeros[8] = {};
  EXPECT_EQ(hwm_nand_sim_program(3, cell, zeros, 8), 0u);
  EXPECT_EQ(chip_status(), 0xC0);
  EXPECT_EQ(cell[0], 0);
  struct {
    uint32_t word;
    bool ok;
  } cases[] = {{0xFFFFFFFEu, false}, {0x00000001u, false}, {0x7FFFFFFFu, true}, {0xFFFF0000u, true}, {0xFFFFFFFFu, true}};
  for (const auto& c : cases) {
    alignas(4) uint8_t dst[4] = {0, 0, 0, 0};
    alignas(4) uint8_t src[4];
    memcpy(src, &c.word, 4);
    uint32_t left = hwm_nand_sim_program(3, dst, src, 4);
    EXPECT_EQ(left == 0, c.ok) << std::hex << c.word;
    EXPECT_EQ(chip_status(), c.ok ? 0xC0 : 0xC1) << std::hex << c.word;
    EXPECT_EQ(dst[0] | dst[1] | dst[2] | dst[3], 0) << "stored bits never rise";
  }
}

TEST_F(NandTest, ListedBlocksFailTheirErases) {
  ASSERT_TRUE(nand_make_chip(path_, 0xE600, {static_cast<uint16_t>(1000 | 0x8000), 1001}));
  open_chip();
  hwm_flash_info* fl = hwm_nand_flash_info();
  uint32_t blk = 1u << fl->erase_shift;
  EXPECT_EQ(hwm_nand_erase(fl, 1000 * blk, 1), ERR_IO);
  alignas(4) uint8_t page[512];
  alignas(4) uint8_t spare[16];
  ASSERT_EQ(hwm_nand_read(fl, 1000 * blk + 512, 528, page, spare), ERR_OK);
  for (uint8_t b : page) ASSERT_EQ(b, 0);
  EXPECT_EQ(hwm_nand_erase(fl, 1001 * blk, 1), ERR_IO);
  ASSERT_EQ(hwm_nand_read(fl, 1001 * blk + 512, 528, page, spare), ERR_OK);
  for (uint8_t b : page) ASSERT_EQ(b, 0xFF);
  EXPECT_EQ(hwm_nand_erase(fl, 5 * blk, 1), ERR_OK);
  // Zeros may be written to a bad block; anything else fails.
  alignas(4) uint8_t tag[16] = {0xA1, 0xFF, 0, 0};
  EXPECT_EQ(hwm_nand_program(fl, 1001 * blk, 16, nullptr, tag), ERR_IO);
  memset(tag, 0, sizeof tag);
  EXPECT_EQ(hwm_nand_program(fl, 1001 * blk, 16, nullptr, tag), ERR_OK);
  // Addresses off a block boundary or beyond the chip.
  EXPECT_EQ(hwm_nand_erase(fl, 5 * blk + 512, 1), ERR_INVAL);
  EXPECT_EQ(hwm_nand_erase(fl, fl->size, 1), ERR_INVAL);
  EXPECT_EQ(hwm_nand_read(fl, fl->size, 512, page, nullptr), ERR_INVAL);
}

TEST_F(NandTest, ReadIdentifierGivesMakerThenDeviceCode) {
  ASSERT_TRUE(nand_make_chip(path_, 0x7600, {}));
  open_chip();
  hwm_nand_send_cmd(0x90);
  uint8_t zero = 0;
  hwm_nand_sim_set_ale(true);
  hwm_nand_sim_write(0, &zero, 1);
  hwm_nand_sim_set_ale(false);
  uint8_t id[2] = {0xEE, 0xEE};
  hwm_nand_sim_read(id, 0, 2);
  EXPECT_EQ(id[0], 0x00);
  EXPECT_EQ(id[1], 0x76);
  EXPECT_EQ(hwm_nand_read_id(0), 0x76u);
  hwm_flash_info* fl = hwm_nand_flash_info();
  EXPECT_EQ(fl->size, 64u << 20);
  EXPECT_EQ(fl->erase_shift, 14u);
  EXPECT_EQ(fl->page_shift, 9u);
  EXPECT_EQ(fl->spare_size, 16u);
}

TEST_F(NandTest, PagesAndSparesTravelInOrderWithAtMostOneFlippedBit) {
  ASSERT_TRUE(nand_make_chip(path_, 0xE600, {}));
  open_chip();
  hwm_flash_info* fl = hwm_nand_flash_info();
  std::vector<uint8_t> data(4 * 512), spare(4 * 16);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
  for (size_t i = 0; i < spare.size(); ++i) spare[i] = static_cast<uint8_t>(0xA0 + i);
  ASSERT_EQ(hwm_nand_program(fl, 20 * 8192, 4 * 528, data.data(), spare.data()), ERR_OK);
  std::vector<uint8_t> d(data.size()), s(spare.size()), s2(spare.size());
  ASSERT_EQ(hwm_nand_read(fl, 20 * 8192, 4 * 528, d.data(), s.data()), ERR_OK);
  ASSERT_EQ(hwm_nand_read(fl, 20 * 8192, 4 * 16, nullptr, s2.data()), ERR_OK);
  EXPECT_EQ(s, s2);
  for (int p = 0; p < 4; ++p) {
    EXPECT_LE(bit_diff(&d[p * 512], &data[p * 512], 512), 1) << p;
    EXPECT_LE(bit_diff(&s[p * 16], &spare[p * 16], 16), 1) << p;
  }
  std::vector<uint8_t> only(data.size());
  ASSERT_EQ(fl->read(fl, 20 * 8192, 4 * 512, only.data()), ERR_OK);
  EXPECT_EQ(only, d);
  EXPECT_EQ(hwm_nand_read(fl, 0, 512, nullptr, nullptr), ERR_INVAL);
  EXPECT_EQ(fl->reset(fl, 1), ERR_INVAL);
  EXPECT_EQ(fl->reset(fl, 0x100), ERR_OK);
}

TEST_F(NandTest, WithoutItsFileEveryAccessFails) {
  hwm_dev_reset();
  hwm_nand_sim_set_path((dir_ + "/no/such/dir/sys_nand0").c_str());
  hwm_nand_register();
  EXPECT_FALSE(hwm_nand_sim_ready());
  EXPECT_NE(hwm_nand_detect(), ERR_OK);
  EXPECT_EQ(hwm_nand_flash_info(), nullptr);
  EXPECT_EQ(hwm_nand_reset(0), ERR_IO);
  EXPECT_EQ(hwm_nand_read_id(0), 0u);
  // The description of a chip that was there before: every access still fails cleanly.
  hwm_flash_info fl{64u << 20, 14, 9, 16, nullptr, nullptr, nullptr, nullptr, nullptr, hwm_nand_chip_params(0x76)};
  alignas(4) uint8_t page[512] = {};
  EXPECT_EQ(hwm_nand_erase(&fl, 0, 1), ERR_IO);
  EXPECT_EQ(hwm_nand_program(&fl, 0, 512, page, nullptr), ERR_IO);
  EXPECT_EQ(hwm_nand_read(&fl, 0, 512, page, nullptr), ERR_IO);
}

TEST_F(NandTest, DeviceClassFourAnswersOnlyItsMinor) {
  ASSERT_TRUE(nand_make_chip(path_, 0xE600, {}));
  open_chip();
  uint16_t devno = 0;
  ASSERT_EQ(hwm_dev_find("sys_nand0", &devno), ERR_OK);
  EXPECT_EQ(devno, hwm_devno(4, 0));
  hwm_dev_class* c = hwm_dev_get(devno);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ops->open(0), ERR_OK);
  EXPECT_EQ(c->ops->open(1), ERR_NODEV);
  EXPECT_EQ(c->ops->ctrl(0, 7, nullptr), ERR_NOT_SUPPORTED);
  hwm_flash_info* fl = hwm_nand_flash_info();
  alignas(4) uint8_t page[512] = {};
  ASSERT_EQ(hwm_nand_program(fl, 0, 512, page, nullptr), ERR_OK);
  EXPECT_EQ(c->ops->ctrl(0, 101, nullptr), ERR_OK);
  ASSERT_EQ(hwm_nand_read(fl, 0, 512, page, nullptr), ERR_OK);
  EXPECT_EQ(page[0], 0xFF);
  hwm_dev_put(c);
}

}  // namespace
