// The block-device layer and the page buffers on a recording device class: runs of buffers,
// write-back passes and given-up buffers, buffers of a page, device controls and lookups, and
// device nodes that open through the file calls.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "gdi_krnl.h"
#include "hwm_card_id.h"
#include "hwm_dspl_fil_intf.h"
#include "hwm_krnl.h"

namespace {

// Host answers: the nonvolatile directory and the first card's image path live in low memory,
// as the host's buffers do.
char* g_nonvol;
char* g_card0;

// The files the process has fsynced, by their paths: the kernel's calls reach this before the
// C library's own.
std::mutex g_fsync_mtx;
std::vector<std::string> g_fsynced;

}  // namespace

extern "C" int fsync(int fd) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n > 0) {
    std::lock_guard<std::mutex> l(g_fsync_mtx);
    g_fsynced.emplace_back(path, static_cast<size_t>(n));
  }
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return real ? real(fd) : -1;
}

// The host's byte ports, recorded: "r addr" for a read, "w addr" for a write.
std::vector<std::string> g_ports;
extern "C" uint8_t SIM_hwm_gp_inp8(uint32_t addr) {
  char t[32];
  snprintf(t, sizeof t, "r %X", addr);
  g_ports.push_back(t);
  return 0;
}
extern "C" void SIM_hwm_gp_outp8(uint32_t addr, uint8_t v) {
  char t[32];
  snprintf(t, sizeof t, "w %X %u", addr, v);
  g_ports.push_back(t);
}

extern "C" uint32_t SIM_proc_rqst(uint32_t rqst) {
  if (rqst == 11 && g_nonvol) return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_nonvol));
  if (rqst == 8 && g_card0) return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_card0));
  return 204;
}

namespace {

enum : uint8_t { FAKE_MAJOR = 8 };

// A recording device of 256 blocks of 512 bytes; writes of the block in `bad` fail.
struct fake_dev {
  std::vector<uint8_t> data = std::vector<uint8_t>(256 * 512);
  std::vector<std::pair<uint32_t, uint32_t>> writes;   // (first block, run length)
  std::vector<uint32_t> read_runs;
  int64_t bad = -1;
  int32_t ctrl_calls = 0;
};
fake_dev g_fake;

int32_t fake_read(hwm_buf_head* const* bufs, uint32_t count, uint32_t run) {
  g_fake.read_runs.push_back(run);
  for (uint32_t k = 0; k < count; ++k) memcpy(bufs[k]->data, &g_fake.data[bufs[k]->block * 512u], 512);
  return 0;
}
int32_t fake_write(hwm_buf_head* const* bufs, uint32_t count, uint32_t run) {
  g_fake.writes.push_back({bufs[0]->block, run});
  for (uint32_t k = 0; k < count; ++k)
    if (static_cast<int64_t>(bufs[k]->block) == g_fake.bad) return -16;
  for (uint32_t k = 0; k < count; ++k) memcpy(&g_fake.data[bufs[k]->block * 512u], bufs[k]->data, 512);
  return 0;
}
const hwm_blk_ops FAKE_BLK = {fake_read, fake_write};
int32_t fake_ctrl(uint8_t, uint32_t, void*) {
  ++g_fake.ctrl_calls;
  return 0;
}
const hwm_dev_ops FAKE_OPS = {nullptr, nullptr, fake_ctrl};
const hwm_dev_ops NO_CTRL_OPS = {nullptr, nullptr, nullptr};
const char* const FAKE_NAMES[] = {"fake0", "fake1"};
hwm_dev_minor g_minors[2];

class BlkTest : public FilTest {
 protected:
  void SetUp() override {
    FilTest::SetUp();
    g_fake = fake_dev{};
    hwm_dev_reset();
    hwm_buf_init_pool();
    g_minors[0] = hwm_dev_minor{256 * 512, 9, &FAKE_BLK, 0};
    g_minors[1] = hwm_dev_minor{0, 9, &FAKE_BLK, 0};   // no medium
    ASSERT_EQ(hwm_dev_register(FAKE_MAJOR, FAKE_NAMES, 2, &FAKE_OPS, nullptr), 0);
    ASSERT_EQ(hwm_dev_set_minors(FAKE_MAJOR, g_minors), 0);
    for (auto& b : buf_) b = 0;
  }
  void TearDown() override {
    hwm_dev_reset();
    FilTest::TearDown();
  }
  // Heads over buf_, one per 512 bytes, with the given blocks.
  std::vector<hwm_buf_head*> heads(const std::vector<uint32_t>& blocks) {
    std::vector<hwm_buf_head*> v;
    for (size_t k = 0; k < blocks.size(); ++k) {
      hwm_buf_head* bh = hwm_buf_alloc();
      bh->shift = 9;
      bh->dev = hwm_devno(FAKE_MAJOR, 0);
      bh->block = blocks[k];
      bh->data = buf_ + 512 * k;
      bh->state = HWM_BH_MAPPED | HWM_BH_UPTODATE;
      v.push_back(bh);
    }
    return v;
  }
  alignas(4096) uint8_t buf_[64 * 512];
};

}  // namespace

TEST_F(BlkTest, ConsecutiveBackToBackBlocksGoOutAsRuns) {
  auto v = heads({10, 11, 12, 14});
  ASSERT_EQ(hwm_blk_dev_write_bufs(v.data(), 4), 0);
  EXPECT_EQ(g_fake.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 3}, {14, 1}}));
  ASSERT_EQ(hwm_blk_dev_read_bufs(v.data(), 4), 0);
  EXPECT_EQ(g_fake.read_runs, (std::vector<uint32_t>{3}));
  // Data not back to back ends a run even when the blocks follow each other.
  std::swap(v[1]->data, v[2]->data);
  g_fake.writes.clear();
  ASSERT_EQ(hwm_blk_dev_write_bufs(v.data(), 4), 0);
  EXPECT_EQ(g_fake.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 1}, {11, 1}, {12, 1}, {14, 1}}));
  for (auto* bh : v) hwm_buf_free(bh);
  EXPECT_EQ(hwm_buf_free_cnt(), uint32_t{HWM_BUF_CNT});
}

TEST_F(BlkTest, BufferThatFailsTwiceIsGivenUp) {
  auto v = heads({20, 21, 40});
  g_fake.bad = 21;
  for (auto* bh : v) hwm_buf_mark_dirty(bh);
  EXPECT_EQ(hwm_buf_dirty_cnt(), 3u);
  uint32_t errs = hwm_buf_get_nr_errs();
  EXPECT_EQ(hwm_buf_sync_dev(hwm_devno(FAKE_MAJOR, 0)), -16);
  EXPECT_EQ(hwm_buf_get_nr_errs(), errs + 1);
  EXPECT_EQ(v[1]->fails, 1);
  EXPECT_EQ(hwm_buf_dirty_cnt(), 1u);   // the others were written by the retry passes
  EXPECT_TRUE(v[1]->state & HWM_BH_DIRTY);
  EXPECT_EQ(hwm_buf_sync_dev(hwm_devno(FAKE_MAJOR, 0)), -16);
  EXPECT_EQ(hwm_buf_dirty_cnt(), 0u);   // failed twice: no longer retried
  EXPECT_FALSE(v[1]->state & HWM_BH_DIRTY);
  EXPECT_EQ(hwm_buf_sync_dev(hwm_devno(FAKE_MAJOR, 0)), 0);
  for (auto* bh : v) hwm_buf_free(bh);
}

TEST_F(BlkTest, SyncOfManyBuffersTakesSeveralPasses) {
  std::vector<uint32_t> blocks;
  for (uint32_t k = 0; k < 64; ++k) blocks.push_back(100 + 2 * k);   // no two in a run
  auto v = heads(blocks);
  for (size_t k = 0; k < v.size(); ++k) {
    memset(v[k]->data, static_cast<int>(k + 1), 512);
    hwm_buf_mark_dirty(v[k]);
  }
  EXPECT_EQ(hwm_buf_sync_pass(hwm_devno(FAKE_MAJOR, 0), 0), -3);   // a full batch of 32
  EXPECT_EQ(hwm_buf_dirty_cnt(), 32u);
  EXPECT_EQ(hwm_buf_sync_dev(hwm_devno(FAKE_MAJOR, 0)), 0);
  EXPECT_EQ(hwm_buf_dirty_cnt(), 0u);
  EXPECT_EQ(g_fake.writes.size(), 64u);
  EXPECT_EQ(g_fake.data[(100 + 2 * 63) * 512], 64);
  for (auto* bh : v) hwm_buf_free(bh);
}

TEST_F(BlkTest, PageOf1024ByteBlocksHasFourBuffersFromOffsetZero) {
  mem_page* pg = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(pg));
  mem_cache_get(pg);   // the test's own use
  int32_t refs = pg->ref_cnt;
  ASSERT_EQ(hwm_buffers_create(1024, pg), 0);
  EXPECT_EQ(pg->ref_cnt, refs + 1);
  auto* first = static_cast<hwm_buf_head*>(pg->buffers);
  uint8_t* base = static_cast<uint8_t*>(mem_host_ptr(pg->addr));
  hwm_buf_head* bh = first;
  for (uint32_t k = 0; k < 4; ++k, bh = bh->next) {
    EXPECT_EQ(bh->data, base + 1024 * k) << k;
    EXPECT_EQ(bh->shift, 10);
    EXPECT_EQ(bh->count, 1);
    EXPECT_EQ(bh->page, pg);
  }
  EXPECT_EQ(bh, first);   // a ring of four
  EXPECT_EQ(hwm_buf_free_cnt(), HWM_BUF_CNT - 4u);
  hwm_buffers_free_page(pg);
  EXPECT_EQ(pg->buffers, nullptr);
  EXPECT_EQ(hwm_buf_free_cnt(), uint32_t{HWM_BUF_CNT});
  EXPECT_EQ(pg->ref_cnt, refs);
  mem_cache_put(pg);
}

namespace {
int32_t new_block(fil_inode_obj*, uint32_t block, hwm_buf_head* bh, uint32_t) {
  bh->state |= HWM_BH_MAPPED | HWM_BH_NEW;
  bh->dev = hwm_devno(FAKE_MAJOR, 0);
  bh->block = block;
  return 0;
}
}  // namespace

TEST_F(BlkTest, PreparingPartOfANewBlockZeroFillsTheRestOfIt) {
  fil_inode_obj* i = fil_new_inode(fil_root_mnt()->sb);
  ASSERT_NE(i, nullptr);
  i->mode = FIL_S_IFBLK | 0x755;
  i->blksize = 1024;
  i->size = 256 * 512;
  mem_page* pg = mem_cache_grab(i->mapping, 0, 1);
  ASSERT_NE(pg, nullptr);
  uint8_t* p = static_cast<uint8_t*>(mem_host_ptr(pg->addr));
  memset(p, 0xAA, MEM_PAGE);
  ASSERT_EQ(hwm_buffers_prepare(nullptr, pg, 100, 200, new_block), 0);
  for (uint32_t k = 0; k < 1024; ++k) ASSERT_EQ(p[k], k >= 100 && k < 200 ? 0xAA : 0) << k;
  EXPECT_EQ(p[1024], 0xAA);   // other blocks are not touched
  ASSERT_EQ(hwm_buffers_commit(nullptr, pg, 100, 200), 0);
  // A page whose first byte lies behind the end of the file is not written.
  mem_page* beyond = mem_cache_grab(i->mapping, 40, 1);
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(hwm_buffers_write_file_page(beyond, new_block), -16);
  beyond->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  mem_cache_put(beyond);
  EXPECT_EQ(hwm_buf_dirty_cnt(), 1u);
  EXPECT_FALSE(pg->flags & MEM_PG_UPTODATE);   // three blocks were never read
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  mem_cache_put(pg);
  i->nlink = 0;
  fil_iput(i);   // its pages go, the dirty buffer with them
  EXPECT_EQ(hwm_buf_dirty_cnt(), 0u);
  EXPECT_EQ(hwm_buf_free_cnt(), uint32_t{HWM_BUF_CNT});
}

TEST_F(BlkTest, ExhaustedPoolGivesNoHeadAndRecovers) {
  static hwm_buf_head* all[HWM_BUF_CNT];
  for (uint32_t k = 0; k < HWM_BUF_CNT; ++k) {
    all[k] = hwm_buf_alloc();
    ASSERT_NE(all[k], nullptr) << k;
  }
  EXPECT_EQ(hwm_buf_alloc(), nullptr);   // nothing in the page cache to give heads back
  mem_page* pg = mem_page_alloc();
  ASSERT_FALSE(mem_is_err(pg));
  EXPECT_EQ(hwm_buffers_create(512, pg), -26);
  EXPECT_EQ(pg->buffers, nullptr);
  hwm_buf_free(all[0]);
  hwm_buf_head* again = hwm_buf_alloc();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(again->count, 1);
  all[0] = again;
  for (auto* bh : all) hwm_buf_free(bh);
  EXPECT_EQ(hwm_buf_free_cnt(), uint32_t{HWM_BUF_CNT});
  mem_page_free(pg);
}

TEST_F(BlkTest, InodeBufferListIsWrittenBackAndFreed) {
  fil_inode_obj* i = fil_new_inode(fil_root_mnt()->sb);
  ASSERT_NE(i, nullptr);
  auto v = heads({60, 61, 90});
  memset(buf_, 0x77, 3 * 512);
  for (auto* bh : v) hwm_buf_add_to_inode(bh, i);
  hwm_buf_mark_dirty(v[0]);
  hwm_buf_mark_dirty(v[2]);
  EXPECT_EQ(hwm_buf_fsync_inode(&i->dirty_bufs), 0);
  EXPECT_EQ(g_fake.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{60, 1}, {90, 1}}));
  EXPECT_TRUE(fil_list_empty(&i->dirty_bufs));
  EXPECT_EQ(hwm_buf_dirty_cnt(), 0u);
  for (auto* bh : v) hwm_buf_add_to_inode(bh, i);
  hwm_buf_free_list(&i->dirty_bufs);
  EXPECT_EQ(hwm_buf_free_cnt(), uint32_t{HWM_BUF_CNT});
  i->nlink = 0;
  fil_iput(i);
}

TEST_F(BlkTest, TextBecomesTheFirstPageOfADevice) {
  ASSERT_EQ(hwm_dev_make_nodes(), 0);
  fil_inode_obj* i = inode_of("/dev/fake0");
  ASSERT_NE(i, nullptr);
  ASSERT_EQ(hwm_blk_dev_open(i, nullptr), 0);
  const char text[] = "/mnt/sys_nand0/usr/DEFAULT PROFILE";
  ASSERT_EQ(hwm_blk_dev_write_text(i, text, sizeof text), 0);
  EXPECT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g_fake.data.data()), sizeof text - 1), text);
}

TEST_F(BlkTest, DeviceLookupsAndControls) {
  EXPECT_STREQ(hwm_dev_name(hwm_devno(FAKE_MAJOR, 1)), "fake1");
  EXPECT_STREQ(hwm_dev_name(hwm_devno(9, 0)), "err_dev");
  EXPECT_STREQ(hwm_dev_name(hwm_devno(FAKE_MAJOR, 5)), "err_dev");
  EXPECT_EQ(hwm_dev_check(hwm_devno(9, 0)), -33);
  EXPECT_EQ(hwm_dev_check(hwm_devno(FAKE_MAJOR, 0)), 0);
  hwm_dev_minor* m = nullptr;
  EXPECT_EQ(hwm_dev_get_minor(hwm_devno(FAKE_MAJOR, 0), &m), 0);
  EXPECT_EQ(m, &g_minors[0]);
  hwm_err_log_reset();   // each fatal report halts the unit: every one is made on a unit switched on again
  EXPECT_EQ(hwm_dev_get_minor(hwm_devno(FAKE_MAJOR, 1), &m), -28);   // no medium
  hwm_err_log_reset();   // each fatal report halts the unit: every one is made on a unit switched on again
  EXPECT_EQ(hwm_dev_get_minor(hwm_devno(FAKE_MAJOR, 2), &m), -33);
  EXPECT_EQ(hwm_blk_dev_sector_size(hwm_devno(FAKE_MAJOR, 0)), 512);
  ASSERT_EQ(hwm_dev_make_nodes(), 0);
  int32_t h = FIL_vfs_open("/dev/fake0", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_size(h), 256 * 512);
  uint32_t value = 255;
  uint16_t small = 1;
  hwm_err_log_reset();   // each fatal report halts the unit: every one is made on a unit switched on again
  EXPECT_EQ(FIL_vfs_ioctl(h, 101, reinterpret_cast<uintptr_t>(&small), sizeof small), -15);
  EXPECT_EQ(FIL_vfs_ioctl(h, 101, reinterpret_cast<uintptr_t>(&value), sizeof value), 0);
  EXPECT_EQ(g_fake.ctrl_calls, 1);
  FIL_vfs_close(h);
  // A class without a control operation.
  static const char* const OTHER[] = {"other0"};
  static hwm_dev_minor other_minor{4096, 9, &FAKE_BLK, 0};
  ASSERT_EQ(hwm_dev_register(3, OTHER, 1, &NO_CTRL_OPS, nullptr), 0);
  ASSERT_EQ(hwm_dev_set_minors(3, &other_minor), 0);
  ASSERT_EQ(hwm_dev_make_nodes(), 0);
  h = FIL_vfs_open("/dev/other0", FIL_O_READ, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_ioctl(h, 101, reinterpret_cast<uintptr_t>(&value), sizeof value), -31);
  FIL_vfs_close(h);
  EXPECT_EQ(hwm_blk_dev_erase_path("/dev/fake0"), 0);
  EXPECT_EQ(g_fake.ctrl_calls, 2);
}

TEST_F(BlkTest, DeviceNodeReadsAndWritesThroughTheFileCalls) {
  ASSERT_EQ(hwm_dev_make_nodes(), 0);
  for (uint32_t k = 0; k < g_fake.data.size(); ++k) g_fake.data[k] = static_cast<uint8_t>(k * 7);
  int32_t h = FIL_vfs_open("/dev/fake0", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  uint8_t b[1500];
  ASSERT_EQ(FIL_vfs_seek(h, 1000, 0), 1000);
  ASSERT_EQ(FIL_vfs_read(h, b, sizeof b), 1500);
  for (uint32_t k = 0; k < sizeof b; ++k) ASSERT_EQ(b[k], static_cast<uint8_t>((1000 + k) * 7)) << k;
  memset(b, 0x5A, sizeof b);
  ASSERT_EQ(FIL_vfs_seek(h, 700, 0), 700);
  ASSERT_EQ(FIL_vfs_write(h, b, 300), 300);
  EXPECT_EQ(FIL_vfs_sync_all(), 0);
  for (uint32_t k = 0; k < 1200; ++k)
    ASSERT_EQ(g_fake.data[k], k >= 700 && k < 1000 ? 0x5A : static_cast<uint8_t>(k * 7)) << k;
  // Nothing of the device lies beyond its end.
  ASSERT_EQ(FIL_vfs_seek(h, 256 * 512, 0), 256 * 512);
  EXPECT_LT(FIL_vfs_write(h, b, 10), 0);
  FIL_vfs_close(h);
  // A device without medium does not open.
  EXPECT_LT(FIL_vfs_open("/dev/fake1", FIL_O_READ, 0), 0);
}

namespace {

// The host-file devices over a temporary nonvolatile directory, with a card image in the first
// slot when the test makes one before it registers them.
class SimdevTest : public BlkTest {
 protected:
  void SetUp() override {
    BlkTest::SetUp();
    char tmpl[] = "/tmp/nonvol.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    top_ = tmpl;
    dir_ = top_ + "/";
    low_ = mmap(reinterpret_cast<void*>(uintptr_t{0x3F100000}), 4096, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_NE(low_, MAP_FAILED);
    g_nonvol = static_cast<char*>(low_);
    snprintf(g_nonvol, 1024, "%s", dir_.c_str());
    hwm_dev_reset();
  }
  void TearDown() override {
    hwm_simdev_close_all();
    hwm_dev_reset();
    g_nonvol = nullptr;
    g_card0 = nullptr;
    if (low_ != MAP_FAILED) munmap(low_, 4096);
    std::string rm = "rm -rf " + top_;
    EXPECT_EQ(system(rm.c_str()), 0);
    BlkTest::TearDown();
  }
  // A card image of `size` zero bytes in the first slot.
  void insert_card(size_t size) {
    card_ = dir_ + "card0.img";
    std::ofstream(card_, std::ios::binary) << std::string(size, '\0');
    g_card0 = static_cast<char*>(low_) + 1024;
    snprintf(g_card0, 1024, "%s", card_.c_str());
  }
  std::string file_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  std::string top_, dir_, card_;
  void* low_ = MAP_FAILED;
};

}  // namespace

TEST_F(SimdevTest, EepromAndDisplayCaptureNodesTakeTheirOperationsFromTheDeviceLayer) {
  const std::string& dir = dir_;
  hwm_disp_dev_register();
  hwm_simdev_register();
  ASSERT_EQ(hwm_dev_make_nodes(), 0);
  fil_inode_obj* disp = inode_of("/dev/Display.bmp");
  ASSERT_NE(disp, nullptr);
  EXPECT_EQ(disp->f_op, &hwm_dspl_fil_fops);
  fil_inode_obj* ee = inode_of("/dev/eeprom0");
  ASSERT_NE(ee, nullptr);
  EXPECT_EQ(ee->f_op, &hwm_blk_dev_fops);
  int32_t h = FIL_vfs_open("/dev/eeprom0", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_size(h), 0x10000);
  ASSERT_EQ(FIL_vfs_seek(h, 0x1234, 0), 0x1234);
  ASSERT_EQ(FIL_vfs_write(h, "eeprom", 6), 6);
  FIL_vfs_close(h);
  EXPECT_EQ(FIL_vfs_sync_all(), 0);
  std::ifstream f(dir + "eeprom0", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(all.size(), 0x10000u);
  EXPECT_EQ(all.substr(0x1234, 6), "eeprom");
}

// The sync of every device reaches every open backing file, each once: the first card slot's
// image as well as the flash devices and the eeprom.
TEST_F(SimdevTest, SyncOfAllDevicesSyncsTheCardImageAndEveryOpenBackingFile) {
  insert_card(0x10000);
  hwm_simdev_register();
  ASSERT_EQ(hwm_dev_make_nodes(), 0);
  int32_t h = FIL_vfs_open("/dev/sd_card0", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_size(h), 0x10000);
  ASSERT_EQ(FIL_vfs_seek(h, 0x800, 0), 0x800);
  ASSERT_EQ(FIL_vfs_write(h, "card", 4), 4);
  FIL_vfs_close(h);
  {
    std::lock_guard<std::mutex> l(g_fsync_mtx);
    g_fsynced.clear();
  }
  EXPECT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(file_text(card_).substr(0x800, 4), "card");
  std::vector<std::string> synced;
  {
    std::lock_guard<std::mutex> l(g_fsync_mtx);
    synced = g_fsynced;
  }
  auto synced_once = [&](const std::string& path) { return std::count(synced.begin(), synced.end(), path) == 1; };
  EXPECT_TRUE(synced_once(card_)) << "card image not synced";
  for (const char* name : {"NOR_FLASH0", "NOR_FLASH1", "NOR_FLASH2", "eeprom0"})
    EXPECT_TRUE(synced_once(dir_ + name)) << name;
  EXPECT_EQ(synced.size(), 5u);   // the empty second slot has no file
}

TEST(CardId, SerialNumberFromTheLastEightCharactersOfThePage) {
  struct {
    const char* tail;
    int32_t ok;
    uint32_t serial;
  } const rows[] = {{"0000ABCD", 1, 0xABCD}, {"12345678", 1, 0x12345678}, {"00ab12zz", 1, 0xAB12}, {"ZZZZZZZZ", 1, 0}};
  for (const auto& r : rows) {
    uint8_t page[HWM_CARD_SERIAL_PAGE_LEN];
    memset(page, 'x', sizeof page);
    memcpy(page + 48, r.tail, 8);
    uint32_t serial = 0xFFFFFFFF;
    EXPECT_EQ(hwm_card_parse_serial(page, &serial), r.ok) << r.tail;
    EXPECT_EQ(serial, r.serial) << r.tail;
  }
  EXPECT_EQ(hwm_card_serial("/nonexistent/card"), 0u);
  EXPECT_EQ(hwm_card_serial_of("/etc/hostname"), 0u);   // a plain file has no reader behind it
}

// ---- file-system self-test support ----

TEST_F(FilTest, LookupForCreationMeetsANegativeEntryAndLeavesNothingCached) {
  uint32_t free_before = fil_dcache_free_cnt();
  EXPECT_EQ(fil_dcache_test_lookup_create(), -24);
  EXPECT_EQ(fil_dcache_free_cnt(), free_before);
  EXPECT_EQ(fil_dcache_test_lookup_err(), -1107);
  EXPECT_EQ(fil_dcache_free_cnt(), free_before);
}

TEST_F(FilTest, ExhaustedFilePoolAndARefusingOpen) {
  uint32_t open_before = fil_files_open_cnt();
  uint32_t free_before = fil_dcache_free_cnt();
  EXPECT_EQ(fil_dcache_test_file_pool(), 1);
  EXPECT_EQ(fil_files_open_cnt(), open_before);
  EXPECT_EQ(fil_dcache_free_cnt(), free_before);
  fil_dcache_test_ws();
  EXPECT_EQ(fil_files_open_cnt(), open_before);
}

TEST_F(FilTest, FailedSuperBlockSetUpReturnsTheBlockToThePool) {
  auto used = [] {
    uint32_t n = 0;
    for (uint32_t k = 0; k < FIL_SB_CNT; ++k) n += fil_super_at(k) != nullptr;
    return n;
  };
  uint32_t before = used();
  ASSERT_LT(before, uint32_t{FIL_SB_CNT});
  fil_super_blk* sb = fil_get_sb_nodev(&fil_ramfs_type, 0, nullptr, fil_super_test_fill_fail);
  EXPECT_EQ(fil_ptr_err(sb), -1);
  EXPECT_EQ(used(), before);
  // A set-up that raises the use count before it fails leaks no block either.
  sb = fil_get_sb_nodev(&fil_ramfs_type, 0, nullptr, fil_super_test_fill_busy);
  EXPECT_EQ(fil_ptr_err(sb), -1);
  EXPECT_EQ(used(), before);
}

// A type record that was never registered (cleared, no list of super blocks) gets its set-up
// tried like any other, and the block goes back to the pool when it fails.
TEST_F(FilTest, SuperBlockOfAnUnregisteredTypeIsSetUpAndGivenBack) {
  uint32_t before = 0;
  for (uint32_t k = 0; k < FIL_SB_CNT; ++k) before += fil_super_at(k) != nullptr;
  fil_fs_type local{};
  fil_super_blk* sb = fil_get_sb_nodev(&local, 0, nullptr, fil_super_test_fill_busy);
  EXPECT_EQ(fil_ptr_err(sb), -1);
  uint32_t after = 0;
  for (uint32_t k = 0; k < FIL_SB_CNT; ++k) after += fil_super_at(k) != nullptr;
  EXPECT_EQ(after, before);
  EXPECT_TRUE(fil_list_empty(&local.supers));
}

TEST(ChipSelect, SelectsDriveTheirPortsAndAnUnknownOneIsRefused) {
  hwm_err_log_reset();   // the refusals report fatally: on a unit switched on again, as a test before may have halted it
  g_ports.clear();
  EXPECT_EQ(hwm_cs_enable(6, 1, 1), 0);
  EXPECT_EQ(hwm_cs_disable(6, 1, 1), 0);
  EXPECT_EQ(hwm_cs_enable(4, 0, 1), 0);
  EXPECT_EQ(hwm_cs_disable(4, 0, 1), 0);
  EXPECT_EQ(g_ports, (std::vector<std::string>{"r F0120000", "w F0120000 0", "r F0120000", "r F0100000", "w F0100000 0",
                                                "r F0100000", "w F0100000 0"}));
  g_ports.clear();
  EXPECT_EQ(hwm_cs_enable(6, 2, 1), -15);
  EXPECT_EQ(hwm_cs_enable(5, 0, 1), -15);
  EXPECT_TRUE(g_ports.empty());
  EXPECT_FALSE(tsk_sem_is_holder(&tsk_smphr[HWM_SEM_CARD_CS]));
  hwm_cs_read_all();
  EXPECT_EQ(g_ports, (std::vector<std::string>{"r F0100000", "r F0110000", "r F0120000"}));
}
