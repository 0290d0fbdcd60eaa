// The flash file system on the simulated system flash: error correction, the fresh volume, files
// and directories through the file calls, block-mapped system images, the largest normal file,
// persistence across a restart, the bad-block tables, collection on a full volume, and the
// system archive at boot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "fil_jffs_fixture.h"
#include "fil_zip.h"
#include "utl_err.h"
#include "zip_bufs.h"

namespace {

std::vector<std::string> listing(const char* dir) {
  std::vector<std::string> out;
  int32_t h = FIL_vfs_open(dir, 260, 0);
  if (h <= 0) return {"<" + std::to_string(h) + ">"};
  std::vector<uint8_t> buf(4096);
  int32_t n = FIL_vfs_read_dir_cnt(h, buf.data(), static_cast<uint32_t>(buf.size()), -1);
  for (int32_t off = 0; n > 0 && off < n;) {
    auto* e = reinterpret_cast<const fil_dirent*>(buf.data() + off);
    out.emplace_back(reinterpret_cast<const char*>(buf.data() + off + 24));
    if (!e->rec_len) break;
    off += static_cast<int32_t>(e->rec_len);
  }
  FIL_vfs_close(h);
  return out;
}

TEST(JffsEcc, ThreeBytesAndEverySingleBitError) {
  const uint8_t abc[3] = {0x61, 0x62, 0x63};
  uint16_t ecc = fil_jffs_ecc16(3, abc);
  EXPECT_EQ(ecc, 0x0017);
  for (uint32_t bit = 0; bit < 24; ++bit) {
    uint8_t d[3] = {0x61, 0x62, 0x63};
    d[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    uint16_t stored = ecc;
    EXPECT_EQ(fil_jffs_ecc_fix(d, &stored, fil_jffs_ecc16(3, d), 3), 1) << bit;
    EXPECT_EQ(memcmp(d, abc, 3), 0) << bit;
  }
  for (uint32_t bit = 0; bit < 16; ++bit) {
    uint8_t d[3] = {0x61, 0x62, 0x63};
    uint16_t stored = static_cast<uint16_t>(ecc ^ (1u << bit));
    EXPECT_EQ(fil_jffs_ecc_fix(d, &stored, fil_jffs_ecc16(3, d), 3), 1) << bit;
    EXPECT_EQ(stored, ecc) << bit;
    EXPECT_EQ(memcmp(d, abc, 3), 0) << bit;
  }
  // Two flipped bits are not mistaken for a correctable error.
  uint8_t d[3] = {0x60, 0x63, 0x63};
  uint16_t stored = ecc;
  EXPECT_EQ(fil_jffs_ecc_fix(d, &stored, fil_jffs_ecc16(3, d), 3), 0);
}

TEST(JffsEcc, EverySingleBitOfAPageIsCorrected) {
  uint8_t page[512];
  for (int i = 0; i < 512; ++i) page[i] = static_cast<uint8_t>(i * 31 + 7);
  uint16_t ecc = fil_jffs_ecc16(512, page);
  for (uint32_t bit = 0; bit < 512 * 8; bit += 13) {
    uint8_t d[512];
    memcpy(d, page, sizeof d);
    d[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    uint16_t stored = ecc;
    ASSERT_EQ(fil_jffs_ecc_fix(d, &stored, fil_jffs_ecc16(512, d), 512), 1) << bit;
    ASSERT_EQ(memcmp(d, page, 512), 0) << bit;
  }
}

// The check word one byte at a time, as its definition reads: the top nibble collects the
// column parities of every byte, and each byte of odd parity adds 0xC00 + its offset.
uint16_t ecc_by_bytes(uint32_t length, const uint8_t* b) {
  auto parity = [](uint32_t v) { return static_cast<uint32_t>(__builtin_popcount(v)) & 1u; };
  uint32_t acc = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t t = parity(b[i]) | parity(b[i] & 0xAAu) << 1 | parity(b[i] & 0xCCu) << 2 | parity(b[i] & 0xF0u) << 3;
    acc ^= t << 28;
    if (t & 1) acc ^= 0xC00u + i;
  }
  const uint32_t r = acc << 4 | acc >> 28;
  uint16_t e = static_cast<uint16_t>(r);
  if (parity(r & 0xFFFEu)) e ^= 1;
  return e;
}

// Every length up to 80 and random longer ones past 1 KB, at every alignment, on random bytes.
TEST(JffsEcc, AgreesWithTheByteDefinitionOnRandomData) {
  uint32_t seed = 0x6C8E9CF5u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  static uint8_t buf[1400];
  for (int k = 0; k < 600; ++k) {
    for (auto& b : buf) b = static_cast<uint8_t>(k % 5 == 0 ? next() & 0x81 : next());
    const uint32_t off = next() % 16;
    const uint32_t len = k <= 80 ? static_cast<uint32_t>(k) : (k % 7 == 0 ? 1016 + next() % 300 : next() % 1030);
    ASSERT_EQ(fil_jffs_ecc16(len, buf + off), ecc_by_bytes(len, buf + off)) << "len " << len << " off " << off;
  }
}

// A node header checked with no volume to count its errors on: refused, whatever the header.
TEST(JffsNode, AHeaderWithoutVolumeIsRefused) {
  uint8_t cleared[128] = {};
  EXPECT_EQ(fil_jffs_check_node(nullptr, cleared), ERR_INVAL);
  uint8_t damaged[128];
  memset(damaged, 0x5A, sizeof damaged);   // an uncorrectable header
  EXPECT_EQ(fil_jffs_check_node(nullptr, damaged), ERR_INVAL);
  EXPECT_EQ(fil_jffs_check_node(nullptr, nullptr), ERR_INVAL);
}

TEST_F(JffsTest, FreshChipMountsWithGoodBlocksFreeAndListedBlocksBad) {
  fil_jffs_vol* v = vol();
  EXPECT_EQ(v->blocks, 1024u);
  EXPECT_EQ(v->blk[1000].state, JFFS_B_BAD);
  EXPECT_EQ(v->blk[1001].state, JFFS_B_BAD);
  EXPECT_EQ(v->n_bad, 2u);
  EXPECT_EQ(v->n_free, 1022u);
  // The volume controls name it.
  int32_t h = FIL_vfs_open("/mnt/sys_nand0", 260, 0);
  ASSERT_GT(h, 0);
  uint8_t rec[48] = {};
  EXPECT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(rec), sizeof rec), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 30), "JFFSVOL");
  EXPECT_EQ(rec[0] | rec[1] | rec[2] | rec[3], 0) << "serial number 0";
  EXPECT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(rec), 47), ERR_INVAL);
  uint32_t space[6] = {};
  EXPECT_EQ(FIL_vfs_ioctl(h, 104, reinterpret_cast<uintptr_t>(space), sizeof space), 0);
  EXPECT_EQ(space[0], 1024u * 16);
  EXPECT_EQ(space[2], 1022u * 16);
  EXPECT_EQ(space[5], 512u);
  FIL_vfs_close(h);
}

TEST_F(JffsTest, AVolumeWithoutDataErasesItsUsedBlocksInsteadOfRetiringThem) {
  ASSERT_EQ(put("/mnt/sys_nand0/tmp.dat", pattern(40000, 6)), 40000);
  FIL_vfs_sync_all();
  ASSERT_EQ(FIL_vfs_delete("/mnt/sys_nand0/tmp.dat"), 0);
  FIL_vfs_sync_all();
  // Released: every page is obsolete, but nothing was collected yet.
  reboot();
  EXPECT_EQ(vol()->n_bad, 2u);
  EXPECT_EQ(vol()->n_free, 1022u);
  EXPECT_EQ(vol()->n_dirty, 0u);
}

TEST_F(JffsTest, FilesDirectoriesAndNamesSurviveARestart) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x777), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/prof", 0x777), 0);
  std::string big = pattern(70000, 1);
  EXPECT_EQ(put("/mnt/sys_nand0/usr/prof/pilot1.dat", big), 70000);
  EXPECT_EQ(put("/mnt/sys_nand0/a.txt", "alpha"), 5);
  EXPECT_EQ(put("/mnt/sys_nand0/b.txt", "bravo"), 5);
  EXPECT_EQ(put("/mnt/sys_nand0/gone.txt", "x"), 1);
  EXPECT_EQ(FIL_vfs_rename("/mnt/sys_nand0/b.txt", "/mnt/sys_nand0/usr/c.txt"), 0);
  EXPECT_EQ(FIL_vfs_delete("/mnt/sys_nand0/gone.txt"), 0);
  EXPECT_EQ(FIL_vfs_rmdir("/mnt/sys_nand0/usr"), ERR_NOT_EMPTY);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/usr/prof/pilot1.dat"), big);
  EXPECT_EQ(get("/mnt/sys_nand0/a.txt"), "alpha");
  EXPECT_EQ(get("/mnt/sys_nand0/usr/c.txt"), "bravo");
  EXPECT_EQ(get("/mnt/sys_nand0/b.txt"), "<-24>");
  EXPECT_EQ(get("/mnt/sys_nand0/gone.txt"), "<-24>");
  std::vector<std::string> names = listing("/mnt/sys_nand0/usr");
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], ".");
  EXPECT_EQ(names[1], "..");
  std::set<std::string> kids(names.begin() + 2, names.end());
  EXPECT_EQ(kids, (std::set<std::string>{"prof", "c.txt"}));
  // Removing and restarting without the records being released drops them too.
  EXPECT_EQ(FIL_vfs_delete("/mnt/sys_nand0/usr/c.txt"), 0);
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/usr/c.txt"), "<-24>");
  EXPECT_EQ(get("/mnt/sys_nand0/a.txt"), "alpha");
}

TEST_F(JffsTest, ListingGivesDotsThenEveryChild) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/d", 0x777), 0);
  for (const char* n : {"one", "two", "three"}) put(("/mnt/sys_nand0/d/" + std::string(n)).c_str(), n);
  std::vector<std::string> names = listing("/mnt/sys_nand0/d");
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], ".");
  EXPECT_EQ(names[1], "..");
  EXPECT_EQ(std::set<std::string>(names.begin() + 2, names.end()), (std::set<std::string>{"one", "two", "three"}));
}

TEST_F(JffsTest, WriteBeyondTheEndZeroFillsTheGap) {
  std::string head = pattern(100, 3);
  ASSERT_EQ(put("/mnt/sys_nand0/gap.bin", head), 100);
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/gap.bin", 6, 0);
  ASSERT_GT(h, 0);
  int64_t at = 300;
  ASSERT_EQ(FIL_vfs_write_ofst(h, "tail", 4, &at), 4);
  FIL_vfs_close(h);
  std::string want = head + std::string(200, '\0') + "tail";
  EXPECT_EQ(get("/mnt/sys_nand0/gap.bin"), want);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/gap.bin"), want);
}

TEST_F(JffsTest, AppendToAFileWhosePageIsNotCachedKeepsItsBytes) {
  std::string head = pattern(700, 5);
  ASSERT_EQ(put("/mnt/sys_nand0/app.bin", head), 700);
  FIL_vfs_sync_all();
  reboot();  // nothing of the file in the page cache
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/app.bin", 6 | 0x40, 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_write(h, "++", 2), 2);
  FIL_vfs_close(h);
  EXPECT_EQ(get("/mnt/sys_nand0/app.bin"), head + "++");
}

TEST_F(JffsTest, RewrittenFileReadsItsLastContentAfterARestart) {
  std::string s = pattern(1048576, 31);
  for (int rep = 0; rep < 3; ++rep) {
    for (size_t i = 0; i < s.size(); i += 512) s[i] ^= 1;
    ASSERT_EQ(put("/mnt/sys_nand0/rw.dat", s), 1048576);
    FIL_vfs_sync_all();
  }
  reboot();
  std::string g = get("/mnt/sys_nand0/rw.dat");
  ASSERT_EQ(g.size(), s.size()) << g.substr(0, 40);
  size_t i = 0;
  while (i < s.size() && g[i] == s[i]) ++i;
  EXPECT_EQ(i, s.size()) << "first difference";
}

TEST_F(JffsTest, TruncateShrinksAndRefusesToGrow) {
  std::string s = pattern(3000, 9);
  ASSERT_EQ(put("/mnt/sys_nand0/t.dat", s), 3000);
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/t.dat", 6, 0);
  ASSERT_EQ(FIL_vfs_truncate(h, 600, 0), 0);
  EXPECT_EQ(FIL_vfs_truncate(h, 1100, 0), ERR_PERM);
  FIL_vfs_close(h);
  EXPECT_EQ(get("/mnt/sys_nand0/t.dat"), s.substr(0, 600));
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/t.dat"), s.substr(0, 600));
  EXPECT_EQ(rec("/mnt/sys_nand0/t.dat")->pages, 2u);
}

// The default 64 MB chip of 4096 blocks of 16 KB.
class JffsChipTest : public JffsTest {
 protected:
  JffsChipTest() {
    chip_id_ = 0x7600;
    bad_ = {static_cast<uint16_t>(4000 | 0x8000), 4001};
  }
};

TEST_F(JffsChipTest, FreshChipFromTheSimulatorMountsWithGoodBlocksFree) {
  for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
  hwm_nand_sim_close();
  remove(path_.c_str());
  boot();
  std::vector<uint8_t> tail(328);
  FILE* f = fopen(path_.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fseek(f, -328, SEEK_END);
  ASSERT_EQ(fread(tail.data(), 1, 328, f), 328u);
  fclose(f);
  std::set<uint32_t> listed;
  for (uint32_t i = 0; i < 80; ++i) listed.insert((tail[2 * i] | tail[2 * i + 1] << 8) & 0x7FFF);
  fil_jffs_vol* v = vol();
  EXPECT_EQ(v->blocks, 4096u);
  EXPECT_EQ(v->n_free, 4096u - listed.size());
  EXPECT_EQ(v->n_bad, listed.size());
  for (uint32_t b : listed) EXPECT_EQ(v->blk[b].state, JFFS_B_BAD) << b;
}

TEST_F(JffsChipTest, BlockMappedImageTakesWholeBlocksAndARewriteTakesAFreshOne) {
  std::string img = pattern(20000, 11);
  ASSERT_EQ(put("/mnt/sys_nand0/bmap.bin", img), 20000);
  fil_jffs_rec* r = rec("/mnt/sys_nand0/bmap.bin");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->flags & JFFS_R_BLOCKS);
  EXPECT_EQ(r->pages, 2 * vol()->ppb);
  uint32_t b0 = r->l1[2], b1 = r->l1[3];
  ASSERT_LT(b0, vol()->blocks);
  ASSERT_LT(b1, vol()->blocks);
  EXPECT_EQ(vol()->blk[b0].state, JFFS_B_FULL);
  EXPECT_EQ(vol()->blk[b1].state, JFFS_B_FULL);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/bmap.bin"), img);
  r = rec("/mnt/sys_nand0/bmap.bin");
  EXPECT_EQ(r->l1[2], b0);
  // Writing the first page again erases the first block and takes a fresh one.
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/bmap.bin", 6, 0);
  ASSERT_GT(h, 0);
  std::string first = pattern(512, 12);
  ASSERT_EQ(FIL_vfs_write(h, first.data(), 512), 512);
  FIL_vfs_close(h);
  EXPECT_NE(r->l1[2], b0);
  EXPECT_EQ(vol()->blk[b0].state, JFFS_B_FREE);
  EXPECT_EQ(vol()->blk[r->l1[2]].state, JFFS_B_FULL);
}

// Rewrites inside a block-mapped image: each one lands in a fresh block that carries every other
// page of the block, and the pages behind the image's end stay unwritten.
TEST_F(JffsTest, RewritesInsideABlockMappedImageKeepEveryOtherPage) {
  struct Case {
    const char* what;
    uint32_t offset, count;
  };
  // A full first block and eight pages of the second.
  const uint32_t ppb = vol()->ppb, size = (ppb + 7) * 512 + 32;
  const Case cases[] = {
      {"page 0", 0, 512},
      {"a middle page, in part", ppb / 2 * 512 + 100, 22},
      {"the last page of the full block", (ppb - 1) * 512, 512},
      {"the last written page", (ppb + 7) * 512, 32},
      {"across the block boundary", (ppb - 2) * 512 + 300, 3 * 512},
      {"page 0 once more, in part", 7, 9},
      {"the whole first block", 0, ppb * 512},
      {"from a middle page to the end of the image", ppb / 2 * 512 + 3, size - (ppb / 2 * 512 + 3)},
      {"the whole image", 0, size},
  };
  std::string img = pattern(size, 31);
  ASSERT_EQ(put("/mnt/sys_nand0/bmap.bin", img), static_cast<int32_t>(size));
  uint16_t bad = vol()->n_bad;
  uint32_t seed = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = pattern(c.count, seed++);
    img.replace(c.offset, c.count, bytes);
    int32_t h = FIL_vfs_open("/mnt/sys_nand0/bmap.bin", 6, 0);
    ASSERT_GT(h, 0);
    int64_t at = c.offset;
    ASSERT_EQ(FIL_vfs_write_ofst(h, bytes.data(), c.count, &at), static_cast<int32_t>(c.count));
    FIL_vfs_close(h);
    EXPECT_EQ(get("/mnt/sys_nand0/bmap.bin"), img);
    FIL_vfs_sync_all();
    reboot();
    EXPECT_EQ(get("/mnt/sys_nand0/bmap.bin"), img);
    fil_jffs_rec* r = rec("/mnt/sys_nand0/bmap.bin");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pages, 2 * ppb);
    for (uint32_t k = 2; k < 4; ++k) EXPECT_EQ(vol()->blk[r->l1[k]].state, JFFS_B_FULL) << k;
    for (uint32_t i = 8; i < ppb; ++i) {
      alignas(4) fil_jffs_tag t;
      ASSERT_EQ(fil_jffs_read_tags(vol(), (r->l1[3] << vol()->blk_shift) + i, &t, JFFS_TAG), 0);
      EXPECT_FALSE(fil_jffs_tag_written(&t)) << "page " << i << " of the second block";
    }
  }
  EXPECT_EQ(vol()->n_bad, bad);
  EXPECT_EQ(vol()->uncorrectable, 0u);
}

// New block-mapped files written in one call of sizes around the cache's pages and the flash's
// blocks program each page once (a run's later pages do not see a gap to fill before the
// earlier ones are committed) and read back whole, after a restart too.
TEST_F(JffsTest, NewImagesOfEverySizeAroundPagesAndBlocksReadBack) {
  const uint32_t block = vol()->ppb * 512;
  const uint32_t sizes[] = {100, 4096, 4097, 7366, 8192 + 1, block - 1, block, block + 1, 2 * block + 3000};
  uint32_t seed = 90;
  for (uint32_t n : sizes) {
    SCOPED_TRACE(n);
    const std::string img = pattern(n, seed++);
    int32_t h = FIL_vfs_open("/mnt/sys_nand0/sys_files.tkz", FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
    ASSERT_GT(h, 0);
    ASSERT_EQ(FIL_vfs_truncate(h, 0, 0), 0);
    const uint32_t changes = hwm_nand_sim_changes();
    ASSERT_EQ(FIL_vfs_write(h, img.data(), n), static_cast<int32_t>(n));
    // Each of its pages programmed once (a page and its spare): none zero-filled first.
    EXPECT_EQ(hwm_nand_sim_changes() - changes, 2 * ((n + 511) / 512));
    FIL_vfs_close(h);
    EXPECT_EQ(get("/mnt/sys_nand0/sys_files.tkz"), img);
    FIL_vfs_sync_all();
    reboot();
    EXPECT_EQ(get("/mnt/sys_nand0/sys_files.tkz"), img);
  }
}

// A write that covers whole blocks of an image programs each block once: its pages are gathered
// for one move rather than moved once per page of the cache (each move carrying the block's
// other pages along), and every block taken fresh is erased once.
TEST_F(JffsTest, WholeBlockRewriteOfAnImageMovesEachBlockOnce) {
  const uint32_t ppb = vol()->ppb, size = 3 * ppb * 512;
  ASSERT_EQ(put("/mnt/sys_nand0/bmap.bin", pattern(size, 70)), static_cast<int32_t>(size));
  const std::string img = pattern(size, 71);
  const uint32_t changes = hwm_nand_sim_changes();
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/bmap.bin", 6, 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_write(h, img.data(), size), static_cast<int32_t>(size));
  FIL_vfs_close(h);
  // Three moves: ppb page programs (each changes a page and its spare) and one erase of the
  // block given up, and a few node pages of the file. Moving once per page of the cache took
  // twice as many on this chip, four times on the system's.
  EXPECT_LE(hwm_nand_sim_changes() - changes, 3 * (2 * ppb + 1) + 8);
  EXPECT_EQ(get("/mnt/sys_nand0/bmap.bin"), img);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/bmap.bin"), img);
}

// Pages of a block that were never written end a read like an unset chunk, count no error
// against the block, and stay unwritten when the block moves.
TEST_F(JffsTest, PagesNeverWrittenInABlockStayUnwritten) {
  ASSERT_EQ(put("/mnt/sys_nand0/holes.bin", ""), 0);
  fil_jffs_rec* r = rec("/mnt/sys_nand0/holes.bin");
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->flags & JFFS_R_BLOCKS);
  fil_jffs_vol* v = vol();
  uint16_t bad = v->n_bad;
  alignas(4) static uint8_t buf[4 * 512];
  std::string data[2] = {pattern(512, 71), pattern(512, 72)};
  for (const std::string& d : data) {
    SCOPED_TRACE(d.substr(0, 4));
    memcpy(buf, d.data(), 512);
    ASSERT_EQ(fil_jffs_write(v, r, buf, 3 * 512, 512), 0);
    uint32_t b = r->l1[2];
    ASSERT_LT(b, v->blocks);
    EXPECT_EQ(fil_jffs_read(r, buf, 0, 4 * 512), 0);
    EXPECT_EQ(v->blk[b].errs, 0u);
    ASSERT_EQ(fil_jffs_read(r, buf, 3 * 512, 512), 512);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 512), d);
    for (uint32_t i = 0; i < v->ppb; ++i) {
      alignas(4) fil_jffs_tag t;
      ASSERT_EQ(fil_jffs_read_tags(v, (b << v->blk_shift) + i, &t, JFFS_TAG), 0);
      EXPECT_EQ(fil_jffs_tag_written(&t), i == 3) << "page " << i;
    }
  }
  EXPECT_EQ(r->pages, v->ppb);
  EXPECT_EQ(v->n_bad, bad);
}

// A rewrite whose block holds a page that no longer reads cannot move the block: the write fails,
// the file keeps its block and its other pages, and the block taken for the move goes back free.
// The chip flips a single bit as a tag is written, which the tag's ECC mends as long as the tag
// is in use. The obsolete mark then programs over the tag: an attribute node whose type lost its
// low bit reads type 0 with inode 0. That is no bad-block mark, and the block's other pages (of
// this file and of the next) stay in their files across a restart.
TEST_F(JffsTest, ObsoleteNodeWhoseTypeLostABitDoesNotMakeItsBlockBad) {
  ASSERT_EQ(put("/mnt/sys_nand0/a.txt", "alpha"), 5);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  const uint32_t old_attr = rec("/mnt/sys_nand0/a.txt")->l1[1];
  const uint32_t ppb = vol()->ppb;
  ASSERT_LT(old_attr % ppb, 4u) << "the first file's attribute node opens its block";
  ASSERT_EQ(put("/mnt/sys_nand0/a.txt", "alpha, again"), 12);
  const std::string big = pattern(6 * 512, 9);
  ASSERT_EQ(put("/mnt/sys_nand0/b.dat", big), static_cast<int32_t>(big.size()));
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  ASSERT_NE(rec("/mnt/sys_nand0/a.txt")->l1[1], old_attr);
  const uint32_t block = old_attr / ppb;
  ASSERT_EQ(rec("/mnt/sys_nand0/b.dat")->l1[0] / ppb, block) << "both files share the block";
  for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
  hwm_nand_sim_close();
  {
    // The type's low byte 0x02 of the obsolete tag, as if written 0x00 and mended by the ECC.
    FILE* f = fopen(path_.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const long pos = static_cast<long>(nand_geom_of(chip_id_).main) + static_cast<long>(old_attr) * 16 + 2;
    ASSERT_EQ(fseek(f, pos, SEEK_SET), 0);
    const int c = fgetc(f);
    ASSERT_EQ(c, 0x02);
    ASSERT_EQ(fseek(f, pos, SEEK_SET), 0);
    fputc(0x00, f);
    fclose(f);
  }
  boot();
  EXPECT_NE(vol()->blk[block].state, JFFS_B_BAD);
  EXPECT_EQ(vol()->n_bad, 2u);
  EXPECT_EQ(get("/mnt/sys_nand0/a.txt"), "alpha, again");
  EXPECT_EQ(get("/mnt/sys_nand0/b.dat"), big);
}

TEST_F(JffsTest, RewriteThatCannotMoveItsBlockKeepsTheFileAsItWas) {
  const uint32_t ppb = vol()->ppb;
  std::string img = pattern(ppb * 512, 61);
  ASSERT_EQ(put("/mnt/sys_nand0/bmap.bin", img), static_cast<int32_t>(img.size()));
  FIL_vfs_sync_all();
  uint32_t b = rec("/mnt/sys_nand0/bmap.bin")->l1[2];
  for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
  hwm_nand_sim_close();
  {
    // Two bits of page 5 flipped on the chip: more than its error correction mends.
    FILE* f = fopen(path_.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    for (long at : {10L, 20L}) {
      long pos = static_cast<long>((b * ppb + 5) * 512) + at;
      ASSERT_EQ(fseek(f, pos, SEEK_SET), 0);
      int c = fgetc(f);
      ASSERT_EQ(fseek(f, pos, SEEK_SET), 0);
      fputc(c ^ 1, f);
    }
    fclose(f);
  }
  boot();
  uint16_t bad = vol()->n_bad, free_blocks = vol()->n_free;
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/bmap.bin", 6, 0);
  ASSERT_GT(h, 0);
  std::string bytes = pattern(512, 62);
  int64_t at = 2 * 512;
  EXPECT_LT(FIL_vfs_write_ofst(h, bytes.data(), 512, &at), 0);
  FIL_vfs_close(h);
  fil_jffs_rec* r = rec("/mnt/sys_nand0/bmap.bin");
  EXPECT_EQ(r->l1[2], b);
  EXPECT_EQ(vol()->blk[b].state, JFFS_B_FULL);
  EXPECT_EQ(vol()->n_bad, bad);
  EXPECT_EQ(vol()->n_free, free_blocks);
  FIL_vfs_sync_all();
  reboot();
  r = rec("/mnt/sys_nand0/bmap.bin");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->l1[2], b);
  EXPECT_EQ(r->size, img.size());
  alignas(4) static uint8_t buf[64 * 512];
  EXPECT_EQ(fil_jffs_read(r, buf, 0, ppb * 512), 5 * 512);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5 * 512), img.substr(0, 5 * 512));
  EXPECT_EQ(fil_jffs_read(r, buf, 6 * 512, (ppb - 6) * 512), static_cast<int32_t>((ppb - 6) * 512));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), (ppb - 6) * 512), img.substr(6 * 512));
}

// An archive on the flash takes a second entry written behind it and moved into place; both
// entries read back after a restart, and the archive tests clean with a real tool.
TEST_F(JffsTest, ArchiveOnTheFlashTakesASecondEntry) {
  zip_bufs bufs;
  fil_zip_open_prm p = bufs.prm();
  const char* path = "/mnt/sys_nand0/splsh_scrn.zip";
  const std::string texts[] = {pattern(30000, 51), pattern(45000, 52)};
  const char* names[] = {"first.bin", "second.bin"};
  uint16_t bad = vol()->n_bad;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    fil_zip_arch a;
    ASSERT_EQ(fil_zip_open(path, 14, &a, nullptr), 0);
    int32_t h = fil_zip_open_entry(&a, names[k], 10, &p);
    ASSERT_GT(h, 0);
    ASSERT_GE(fil_zip_write(fil_zip_hndl_to_ent(h), texts[k].data(), static_cast<uint32_t>(texts[k].size())), 0);
    ASSERT_EQ(fil_zip_close_ent(fil_zip_hndl_to_ent(h)), 0);
    ASSERT_EQ(fil_zip_close(&a), 0);
  }
  FIL_vfs_sync_all();
  reboot();
  EXPECT_TRUE(rec(path)->flags & JFFS_R_BLOCKS);
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open(path, 4, &a, nullptr), 0);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    int32_t h = fil_zip_open_entry(&a, names[k], 4, &p);
    ASSERT_GT(h, 0);
    std::string out;
    std::vector<char> buf(4096);
    int32_t n = 0;
    for (int guard = 0; guard < 1000 && (n = fil_zip_read(fil_zip_hndl_to_ent(h), buf.data(), 4096)) > 0; ++guard)
      out.append(buf.data(), static_cast<size_t>(n));
    fil_zip_close_hndl(h);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out, texts[k]);
  }
  fil_zip_close(&a);
  EXPECT_EQ(vol()->n_bad, bad);
  if (system("command -v 7z >/dev/null 2>&1") != 0) GTEST_SKIP() << "7z (p7zip-full) is not installed";
  std::string copy = dir_ + "/copy.zip";
  FILE* f = fopen(copy.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string bytes = get(path);
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
  EXPECT_EQ(system(("7z t " + copy + " >/dev/null").c_str()), 0);
  remove(copy.c_str());
}

TEST_F(JffsTest, NormalFileHoldsItsMapAndNotAByteMore) {
  const uint32_t max = 1052672;
  std::string s = pattern(max, 13);
  EXPECT_EQ(put("/mnt/sys_nand0/big.dat", s), static_cast<int32_t>(max));
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/big.dat", 6, 0);
  ASSERT_GT(h, 0);
  int64_t at = max;
  EXPECT_EQ(FIL_vfs_write_ofst(h, "!", 1, &at), ERR_NOMEM);
  FIL_vfs_close(h);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/big.dat"), s);
}

TEST_F(JffsTest, BadBlockTablesAreWrittenAndMergedBack) {
  fil_jffs_load_bbt(vol());
  EXPECT_TRUE(vol()->flags & JFFS_V_BBT_CHANGED);
  fil_jffs_mngr_step(vol());
  EXPECT_FALSE(vol()->flags & JFFS_V_BBT_CHANGED);
  for (const char* p : {"/mnt/sys_nand0/bad_blks0.dat", "/mnt/sys_nand0/bad_blks1.dat"}) {
    std::string t = get(p);
    ASSERT_EQ(t.size(), 512u) << p;
    EXPECT_EQ(static_cast<uint8_t>(t[1000 / 8]), 0x3u << (1000 % 8)) << p;
  }
  // A block recorded in a table is retired at the next start even when it erased well.
  std::string t = get("/mnt/sys_nand0/bad_blks0.dat");
  t[700 / 8] = static_cast<char>(t[700 / 8] | 1 << (700 % 8));
  put("/mnt/sys_nand0/bad_blks0.dat", t);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_NE(vol()->blk[700].state, JFFS_B_BAD);
  fil_jffs_load_bbt(vol());
  EXPECT_EQ(vol()->blk[700].state, JFFS_B_BAD);
}

TEST_F(JffsTest, FullVolumeAnswersNoSpaceAndCollectionReclaimsIt) {
  std::vector<std::string> names;
  std::string chunk = pattern(256 * 1024, 21);
  int32_t last = 0;
  for (int i = 0; i < 40; ++i) {
    std::string n = "/mnt/sys_nand0/fill" + std::to_string(i);
    last = put(n.c_str(), chunk);
    names.push_back(n);
    if (last != static_cast<int32_t>(chunk.size())) break;
  }
  ASSERT_NE(last, static_cast<int32_t>(chunk.size())) << "the volume never filled";
  names.pop_back();
  FIL_vfs_delete(("/mnt/sys_nand0/fill" + std::to_string(names.size())).c_str());
  ASSERT_GE(names.size(), 20u);
  for (const std::string& n : names) ASSERT_EQ(get(n.c_str()), chunk) << n;
  // Half the files go; their pages are reclaimed and the space can be written again.
  for (size_t i = 0; i < names.size(); i += 2) ASSERT_EQ(FIL_vfs_delete(names[i].c_str()), 0);
  for (int i = 0; i < 4; ++i) fil_jffs_mngr_step(vol());
  for (size_t i = 0; i < names.size(); i += 2) ASSERT_EQ(put(names[i].c_str(), chunk), static_cast<int32_t>(chunk.size())) << names[i];
  FIL_vfs_sync_all();
  reboot();
  for (const std::string& n : names) ASSERT_EQ(get(n.c_str()), chunk) << n;
  EXPECT_EQ(vol()->uncorrectable, 0u);
}

TEST_F(JffsTest, ImageRewriteOnAFullVolumeFailsAndKeepsTheImage) {
  std::string img = pattern(20000, 14);
  ASSERT_EQ(put("/mnt/sys_nand0/bmap.bin", img), 20000);
  std::string chunk = pattern(512 * 1024, 15);
  for (int i = 0; i < 40; ++i)
    if (put(("/mnt/sys_nand0/f" + std::to_string(i)).c_str(), chunk) != static_cast<int32_t>(chunk.size())) break;
  FIL_vfs_sync_all();
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/bmap.bin", 6, 0);
  ASSERT_GT(h, 0);
  std::string first = pattern(4096, 16);
  EXPECT_EQ(FIL_vfs_write(h, first.data(), 4096), ERR_NOMEM);
  FIL_vfs_close(h);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/bmap.bin"), img);
}

TEST_F(JffsTest, CorrectedPagesAreRefreshedByTheManager) {
  ASSERT_EQ(put("/mnt/sys_nand0/r.txt", pattern(2048, 4)), 2048);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/r.txt"), pattern(2048, 4));
  fil_jffs_vol* v = vol();
  ASSERT_TRUE(v->flags & JFFS_V_REFRESH) << "the simulated chip flips a bit on nearly every write";
  fil_jffs_rec* r = rec("/mnt/sys_nand0/r.txt");
  std::set<uint32_t> listed;
  for (uint32_t p : v->refresh)
    if (p != JFFS_UNSET) listed.insert(p);
  ASSERT_FALSE(listed.empty());
  fil_jffs_mngr_step(v);
  // Every listed page of the file now lives elsewhere.
  uint32_t moved = 0;
  for (uint32_t c = 0; c < 6; ++c) {
    EXPECT_EQ(listed.count(r->l1[c]), 0u) << c;
    moved += r->l1[c] != JFFS_UNSET;
  }
  EXPECT_EQ(moved, 6u);
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(get("/mnt/sys_nand0/r.txt"), pattern(2048, 4));
}

TEST_F(JffsTest, SystemArchiveOpensFromTheFlashAtBoot) {
  {
    fil_zip_arch a;
    ASSERT_EQ(fil_zip_open("/mnt/sys_nand0/sys_files.tkz", 14, &a, nullptr), 0);
    zip_bufs bufs;
    fil_zip_open_prm p = bufs.prm();
    int32_t h = fil_zip_open_entry(&a, "cfg/sys.txt", 10, &p);
    ASSERT_GT(h, 0);
    std::string text = pattern(40000, 8);
    ASSERT_GE(fil_zip_write(fil_zip_hndl_to_ent(h), text.data(), static_cast<uint32_t>(text.size())), 0);
    ASSERT_EQ(fil_zip_close_ent(fil_zip_hndl_to_ent(h)), 0);
    ASSERT_EQ(fil_zip_close(&a), 0);
  }
  FIL_vfs_sync_all();
  reboot();
  EXPECT_TRUE(rec("/mnt/sys_nand0/sys_files.tkz")->flags & JFFS_R_BLOCKS);
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/mnt/sys_nand0/sys_files.tkz", 4, &a, nullptr), 0);
  EXPECT_GE(fil_zip_find_entry(&a, "cfg/sys.txt", 0), 0);
  fil_zip_close(&a);
}

TEST_F(JffsTest, SelfTestsLeaveTheVolumeAsTheyFoundIt) {
  ASSERT_EQ(put("/mnt/sys_nand0/keep.txt", "kept"), 4);
  uint32_t recs = fil_jffs_recs_used();
  fil_jffs_self_tests();
  EXPECT_EQ(listing("/mnt/sys_nand0"), (std::vector<std::string>{".", "..", "keep.txt"}));
  EXPECT_EQ(fil_jffs_recs_used(), recs);
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
  FIL_vfs_sync_all();
  reboot();
  EXPECT_EQ(listing("/mnt/sys_nand0"), (std::vector<std::string>{".", "..", "keep.txt"}));
  EXPECT_EQ(get("/mnt/sys_nand0/keep.txt"), "kept");
  EXPECT_EQ(vol()->uncorrectable, 0u);
}

TEST_F(JffsTest, ChipsOfMoreThan4096BlocksAreRefused) {
  for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
  hwm_nand_sim_close();
  ASSERT_TRUE(nand_make_chip(path_, 0x7900, {}));
  hwm_dev_reset();
  hwm_nand_register();
  ASSERT_EQ(hwm_nand_detect(), 0);
  EXPECT_EQ(hwm_nand_flash_info()->size, 128u << 20);
  EXPECT_NE(fil_vfs_init(), 0);
  EXPECT_EQ(fil_jffs_volume(), nullptr);
}

}  // namespace

// The start's layout: the pilot profiles' directories, the current-profile link on the default
// profile, and no file or tree of an older software layout; a profile's files stay.
TEST_F(JffsTest, TheStartMakesTheProfileDirectoriesAndRemovesAnOlderLayout) {
  fil_vfs_boot_layout();
  const std::vector<std::string> usr = listing("/mnt/sys_nand0/usr");
  EXPECT_EQ(std::set<std::string>(usr.begin(), usr.end()), (std::set<std::string>{".", "..", "DEFAULT PROFILE", "othr_usr"}));
  for (const char* d : {"/mnt/sys_nand0/usr/DEFAULT PROFILE", "/mnt/sys_nand0/usr/othr_usr"})
    EXPECT_EQ(listing(d).size(), 2u) << d;   // the dots only
  ASSERT_EQ(put("/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg", "profile"), 7);
  ASSERT_EQ(put("/mnt/sys_nand0/usr/othr_usr/PILOT/reg_prof.reg", "other"), -24);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/othr_usr/PILOT", 0x755), 0);
  ASSERT_EQ(put("/mnt/sys_nand0/usr/othr_usr/PILOT/reg_prof.reg", "other"), 5);
  ASSERT_EQ(put("/mnt/sys_nand0/sys_mpm.exe", "old"), 3);
  ASSERT_EQ(put("/mnt/sys_nand0/udb_rtes.dat", "old"), 3);
  ASSERT_EQ(put("/mnt/sys_nand0/udb_rtes.reg", "kept"), 4);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/resources", 0x755), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/resources/fonts", 0x755), 0);
  ASSERT_EQ(put("/mnt/sys_nand0/resources/fonts/f.bin", "old"), 3);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  reboot();
  fil_vfs_boot_layout();
  EXPECT_EQ(get("/symlinks/crnt_usr/reg_prof.reg"), "profile");
  EXPECT_EQ(get("/mnt/sys_nand0/usr/othr_usr/PILOT/reg_prof.reg"), "other");
  EXPECT_EQ(get("/mnt/sys_nand0/udb_rtes.reg"), "kept");
  for (const char* gone : {"/mnt/sys_nand0/sys_mpm.exe", "/mnt/sys_nand0/udb_rtes.dat", "/mnt/sys_nand0/resources/fonts/f.bin"})
    EXPECT_EQ(get(gone), "<-24>") << gone;
  EXPECT_LT(FIL_vfs_open("/mnt/sys_nand0/resources", 260, 0), 0);
}
