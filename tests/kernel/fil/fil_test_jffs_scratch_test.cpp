// The self-tests' scratch flash volume: files written there read back, a new mount finds it
// empty, its chip behaves as flash (programs clear bits, erases set them, addresses outside it
// are refused), and none of it reaches the system flash, its volume or its pools.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fil_jffs_audit.h"
#include "fil_jffs_fixture.h"
#include "fil_test_jffs_scratch.h"

namespace {

class ScratchVolumeTest : public JffsTest {
 protected:
  void TearDown() override {
    fil_test_scratch_unmount();
    JffsTest::TearDown();
  }
  // The read routine fills whole pages: the buffer is rounded up to them.
  static std::string read_all(fil_jffs_rec* r) {
    std::string s((r->size + JFFS_PAGE - 1) / JFFS_PAGE * JFFS_PAGE, '\0');
    int32_t n = fil_jffs_read(r, s.data(), 0, r->size);
    return n == static_cast<int32_t>(r->size) ? s.substr(0, r->size) : "<read " + std::to_string(n) + ">";
  }
};

TEST_F(ScratchVolumeTest, FilesWrittenThereReadBackAndTheSystemFlashIsNotTouched) {
  ASSERT_EQ(put("/mnt/sys_nand0/keep.txt", "kept"), 4);
  fil_jffs_vol* system = vol();
  const std::string before = jffs_audit(system);
  ASSERT_EQ(before, "");
  const uint32_t recs = fil_jffs_recs_used();
  const uint32_t tpages = fil_jffs_tpages_used();
  const uint32_t programs = fil_test_scratch_programs();
  fil_jffs_vol* v = fil_test_scratch_mount();
  ASSERT_NE(v, nullptr);
  EXPECT_NE(v, system);
  EXPECT_EQ(fil_jffs_volume(), system);
  EXPECT_EQ(v->n_free, FIL_SCRATCH_BLOCKS);
  // A page-mapped file past its first-level entries, and a block-mapped one.
  struct {
    const char* name;
    std::string data;
  } const files[] = {{"TEST.fil", pattern(9000, 1)}, {"test.bin", pattern(40000, 2)}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    fil_jffs_rec* r = fil_test_scratch_create(f.name);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(fil_test_scratch_write(r, f.data.data(), 0, static_cast<uint32_t>(f.data.size())), 0);
    EXPECT_EQ(read_all(r), f.data);
    EXPECT_EQ((r->flags & JFFS_R_BLOCKS) != 0, std::string(f.name) == "test.bin");
    EXPECT_EQ(jffs_audit(v), "");
    ASSERT_EQ(fil_test_scratch_truncate(r, 600), 0);
    EXPECT_EQ(read_all(r), f.data.substr(0, 600));
    fil_test_scratch_delete(r);
    EXPECT_EQ(jffs_audit(v), "");
  }
  EXPECT_GT(fil_test_scratch_programs(), programs + 90);
  fil_test_scratch_unmount();
  EXPECT_EQ(fil_test_scratch_volume(), nullptr);
  EXPECT_EQ(fil_jffs_recs_used(), recs);
  EXPECT_EQ(fil_jffs_tpages_used(), tpages);
  // A file left on the chip is gone at the next mount, which erases it.
  v = fil_test_scratch_mount();
  ASSERT_NE(v, nullptr);
  ASSERT_NE(fil_test_scratch_create("left.fil"), nullptr);
  v = fil_test_scratch_mount();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->n_free, FIL_SCRATCH_BLOCKS);
  EXPECT_EQ(fil_jffs_find_name(v, v->root, "left.fil", 8), nullptr);
  fil_test_scratch_unmount();
  EXPECT_EQ(fil_jffs_recs_used(), recs);
  EXPECT_EQ(jffs_audit(system), "");
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
}

TEST_F(ScratchVolumeTest, ItsChipProgramsAsFlashAndRefusesAddressesOutsideIt) {
  fil_jffs_vol* v = fil_test_scratch_mount();
  ASSERT_NE(v, nullptr);
  hwm_flash_info* f = v->flash;
  uint8_t data[JFFS_PAGE], spare[JFFS_TAG];
  auto xfer = [&](bool write, uint32_t page, uint8_t* d, uint8_t* s) {
    uint32_t len = (d ? uint32_t{JFFS_PAGE} : 0u) + (s ? uint32_t{JFFS_TAG} : 0u);
    uint32_t mode = d && s ? uint32_t{HWM_FLASH_XFER_DATA_SPARE} : uint32_t{HWM_FLASH_XFER_SPARE};
    hwm_flash_xfer x{mode, page * JFFS_PAGE, len, d, s};
    return write ? f->write_oob(f, &x) : f->read_oob(f, &x);
  };
  const uint32_t last = FIL_SCRATCH_BLOCKS * FIL_SCRATCH_PPB - 1;
  memset(data, 0xF0, sizeof data);
  memset(spare, 0x3C, sizeof spare);
  ASSERT_EQ(xfer(true, last, data, spare), 0);
  memset(data, 0x0F, sizeof data);
  memset(spare, 0xF5, sizeof spare);
  ASSERT_EQ(xfer(true, last, data, spare), 0);
  ASSERT_EQ(xfer(false, last, data, spare), 0);
  EXPECT_EQ(data[0], 0x00);
  EXPECT_EQ(data[JFFS_PAGE - 1], 0x00);
  EXPECT_EQ(spare[0], 0x34);
  hwm_flash_erase_rqst r{(last / FIL_SCRATCH_PPB) * FIL_SCRATCH_PPB * JFFS_PAGE, 1, nullptr};
  ASSERT_EQ(f->erase(f, &r), 0);
  ASSERT_EQ(xfer(false, last, data, spare), 0);
  EXPECT_EQ(data[0], 0xFF);
  EXPECT_EQ(spare[JFFS_TAG - 1], 0xFF);
  // Beyond the chip, unaligned, or the wrong length.
  EXPECT_EQ(xfer(false, last + 1, data, spare), ERR_INVAL);
  EXPECT_EQ(xfer(true, last + 1, nullptr, spare), ERR_INVAL);
  EXPECT_EQ(xfer(false, 4097u << v->blk_shift, nullptr, spare), ERR_INVAL);
  hwm_flash_xfer odd{HWM_FLASH_XFER_SPARE, 0, JFFS_TAG - 1, nullptr, spare};
  EXPECT_EQ(f->read_oob(f, &odd), ERR_INVAL);
  hwm_flash_erase_rqst beyond{FIL_SCRATCH_BYTES, 1, nullptr};
  hwm_flash_erase_rqst unaligned{JFFS_PAGE, 1, nullptr};
  EXPECT_EQ(f->erase(f, &beyond), ERR_INVAL);
  EXPECT_EQ(f->erase(f, &unaligned), ERR_INVAL);
}

}  // namespace
