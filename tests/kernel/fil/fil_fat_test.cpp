// The FAT file system of the data cards against the real FAT tools: images made by mkfs.fat and
// filled by mcopy read correctly through the file calls; what the file calls write is clean
// for fsck.fat and shows the same names and bytes in mdir and mtype; a damaged card is refused.
#include "fat_card_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

using namespace fatcard;

namespace {

// Byte strings compared without printing them.
::testing::AssertionResult same(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at " << k
                                       << (a.size() < 40 ? ": " + a : std::string());
}

struct fat_kind {
  int bits;
  uint32_t kib;
  const char* opts;
};
const fat_kind KINDS[] = {{12, 2048, ""}, {16, 20480, ""}, {32, 40960, "-s 1"}, {16, 65536, "-S 4096 -s 1"}};

class ToolImageTest : public CardTest, public ::testing::WithParamInterface<fat_kind> {};

std::string kind_name(const ::testing::TestParamInfo<fat_kind>& i) {
  return "Fat" + std::to_string(i.param.bits) + (strstr(i.param.opts, "-S 4096") ? "Sectors4096" : "");
}

}  // namespace

TEST_P(ToolImageTest, FilledByMcopyReadsThroughTheFileCalls) {
  const fat_kind k = GetParam();
  make_image(k.bits, k.kib, k.opts);
  const std::string big = pattern(150000, 7);
  mcopy("hello\r\n", "/HELLO.TXT");
  mcopy("a long name\n", "/A long file name.text");
  mcopy("lower\n", "/readme.txt");
  mmd("/Charts");
  mcopy(big, "/Charts/approach plates.bin");
  mcopy("", "/EMPTY.DAT");
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->fat_bits, static_cast<uint32_t>(k.bits));
  EXPECT_EQ(get("/mnt/card0/HELLO.TXT"), "hello\r\n");
  EXPECT_EQ(get("/mnt/card0/hello.txt"), "hello\r\n");   // names ignore case
  EXPECT_EQ(get("/mnt/card0/A long file name.text"), "a long name\n");
  EXPECT_EQ(get("/mnt/card0/README.TXT"), "lower\n");
  EXPECT_TRUE(same(get("/mnt/card0/charts/APPROACH PLATES.BIN"), big));
  EXPECT_EQ(get("/mnt/card0/EMPTY.DAT"), "");
  // The file status reports the FAT attribute byte: archive for the copied file.
  int32_t hs = FIL_vfs_open("/mnt/card0/HELLO.TXT", FIL_O_READ, 0);
  ASSERT_GT(hs, 0);
  fil_stat st{};
  ASSERT_EQ(FIL_vfs_fstat(hs, &st), 0);
  EXPECT_EQ(st.attr, 0x20u);
  EXPECT_EQ(st.not_fat, 0u);
  uint64_t size = st.size;   // a packed field: read before comparing
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(st.fs_name), "fat");
  FIL_vfs_close(hs);
  std::string names = list("/mnt/card0");
  for (const char* n : {"HELLO.TXT", "A long file name.text", "readme.txt", "Charts", "EMPTY.DAT"})
    EXPECT_NE(names.find(std::string(n) + "\n"), std::string::npos) << n << " in\n" << names;
  // The volume controls: the label and the space.
  alignas(4) uint8_t vol[48] = {};
  int32_t h = FIL_vfs_open("/mnt/card0", FIL_O_READ | FIL_O_DIRECTORY, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(vol), sizeof vol), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(vol + 34)), "CARDVOL");
  EXPECT_EQ(utl_get_le32(vol), 0x1234ABCDu);
  alignas(8) uint8_t space[24] = {};
  EXPECT_EQ(FIL_vfs_ioctl(h, 104, reinterpret_cast<uintptr_t>(space), sizeof space), 0);
  EXPECT_EQ(utl_get_le32(space), v->clusters);
  EXPECT_LT(utl_get_le32(space + 8), v->clusters);
  EXPECT_EQ(FIL_vfs_ioctl(h, 101, reinterpret_cast<uintptr_t>(space), sizeof space), -31);
  FIL_vfs_close(h);
}

TEST_P(ToolImageTest, WritesRenamesTruncationsAndRemovalsAreCleanForTheTools) {
  const fat_kind k = GetParam();
  make_image(k.bits, k.kib, k.opts);
  mcopy("old\n", "/OLD.TXT");
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  const std::string data = pattern(70000, 3), log = pattern(5000, 4);
  ASSERT_EQ(put("/mnt/card0/flight data.bin", data), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0/Flight Logs", 0x755), 0);
  ASSERT_EQ(put("/mnt/card0/Flight Logs/log one.txt", log), 0);
  ASSERT_EQ(put("/mnt/card0/TEST.TXT", "short\n"), 0);
  ASSERT_EQ(put("/mnt/card0/gone.txt", "to be removed"), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0/empty dir", 0x755), 0);
  // A write beyond the end leaves zeros in between.
  int32_t h = FIL_vfs_open("/mnt/card0/sparse.dat", FIL_O_CREAT | FIL_O_WRITE | FIL_O_READ, 0x777);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_write(h, "head", 4), 4);
  ASSERT_EQ(FIL_vfs_seek(h, 9000, 0), 9000);
  ASSERT_EQ(FIL_vfs_write(h, "tail", 4), 4);
  ASSERT_EQ(FIL_vfs_close(h), 0);
  // Truncation to a shorter size frees the clusters behind it.
  h = FIL_vfs_open("/mnt/card0/flight data.bin", FIL_O_WRITE | FIL_O_READ, 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_truncate(h, 33333, 0), 0);
  ASSERT_EQ(FIL_vfs_close(h), 0);
  ASSERT_EQ(FIL_vfs_rename("/mnt/card0/OLD.TXT", "/mnt/card0/renamed old.txt"), 0);
  ASSERT_EQ(FIL_vfs_rename("/mnt/card0/TEST.TXT", "/mnt/card0/Flight Logs/TEST.TXT"), 0);
  ASSERT_EQ(FIL_vfs_rename("/mnt/card0/Flight Logs", "/mnt/card0/Logs of Flights"), 0);
  ASSERT_EQ(FIL_vfs_delete("/mnt/card0/gone.txt"), 0);
  ASSERT_EQ(FIL_vfs_rmdir("/mnt/card0/empty dir"), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(FIL_vfs_has_dirty_data(), 0);

  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
  std::string sparse = "head" + std::string(9000 - 4, '\0') + "tail";
  EXPECT_TRUE(same(mtype("/flight data.bin"), data.substr(0, 33333)));
  EXPECT_TRUE(same(mtype("/Logs of Flights/log one.txt"), log));
  EXPECT_EQ(mtype("/Logs of Flights/TEST.TXT"), "short\n");
  EXPECT_EQ(mtype("/renamed old.txt"), "old\n");
  EXPECT_TRUE(same(mtype("/sparse.dat"), sparse));
  std::string root = mdir("/");
  for (const char* n : {"flight data.bin", "renamed old.txt", "sparse.dat", "Logs of Flights"})
    EXPECT_NE(root.find(n), std::string::npos) << n << " in\n" << root;
  for (const char* n : {"gone.txt", "empty dir", "OLD.TXT", "TEST.TXT", "Flight Logs"})
    EXPECT_EQ(root.find(std::string("/") + n + "\n"), std::string::npos) << n << " in\n" << root;

  // After a restart the card holds the same bytes.
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  EXPECT_TRUE(same(get("/mnt/card0/flight data.bin"), data.substr(0, 33333)));
  EXPECT_TRUE(same(get("/mnt/card0/logs of flights/LOG ONE.TXT"), log));
  EXPECT_TRUE(same(get("/mnt/card0/sparse.dat"), sparse));
  EXPECT_EQ(get("/mnt/card0/gone.txt"), "<-24>");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToolImageTest, ::testing::ValuesIn(KINDS), kind_name);

TEST_F(CardTest, LongNamesGetNumberedShortNamesAndReservedNamesAreRefused) {
  make_image(16, 20480);
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  EXPECT_EQ(put("/mnt/card0/longfilename.longext", "1"), 0);
  EXPECT_EQ(put("/mnt/card0/longfilename2.longext", "2"), 0);
  EXPECT_EQ(put("/mnt/card0/TEST.TXT", "3"), 0);
  EXPECT_EQ(put("/mnt/card0/Test2.txt", "4"), 0);
  struct {
    const char* name;
    int32_t result;
  } const names[] = {{"com1", -15}, {"prn.txt", -15}, {"COM1.log", -15}, {"aux", -15}, {"com10", 0},
                     {"a*b", -15},  {"x:y", -15},     {"tab\tname", -15}, {"lpt0", 0}};
  for (const auto& n : names) {
    int32_t h = FIL_vfs_open((std::string("/mnt/card0/") + n.name).c_str(), FIL_O_CREAT | FIL_O_WRITE, 0x777);
    EXPECT_EQ(h < 0 ? h : 0, n.result) << n.name;
    if (h > 0) FIL_vfs_close(h);
  }
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
  // The short names as the tools see them: mdir without -b shows them beside the long ones.
  std::string listing = out("mdir -i " + img_ + " ::/");
  EXPECT_NE(listing.find("LONGFI~1 LON"), std::string::npos) << listing;
  EXPECT_NE(listing.find("LONGFI~2 LON"), std::string::npos) << listing;
  // Only a short entry for TEST.TXT: the listing shows no long name after it.
  EXPECT_NE(listing.find("TEST     TXT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Test2.txt"), std::string::npos) << listing;
  EXPECT_EQ(mtype("/LONGFI~2.LON"), "2");
  EXPECT_EQ(get("/mnt/card0/LONGFILENAME.LONGEXT"), "1");
  EXPECT_EQ(get("/mnt/card0/longfi~1.lon"), "1");
}

TEST_F(CardTest, RemovedNameMarksItsSlotsDeleted) {
  make_image(12, 2048);
  mcopy("x", "/a rather long name.txt");
  boot();
  ASSERT_EQ(FIL_vfs_delete("/mnt/card0/A RATHER LONG NAME.TXT"), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  // The root directory of this FAT12 image: every entry of the name now starts with 0xE5.
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  std::ifstream f(img_, std::ios::binary);
  std::string root(v->root_entries * 32, '\0');
  f.seekg(static_cast<std::streamoff>(v->root_start) * v->sect_size);
  f.read(root.data(), static_cast<std::streamsize>(root.size()));
  int deleted_slots = 0, deleted_short = 0;
  for (size_t at = 0; at < root.size() && root[at]; at += 32) {
    uint8_t first = static_cast<uint8_t>(root[at]), attr = static_cast<uint8_t>(root[at + 11]);
    if (first == 0xE5 && attr == 0) ++deleted_slots;
    if (first == 0xE5 && attr != 0) ++deleted_short;
    EXPECT_EQ(first == 0xE5 || attr == 0x08, true) << "entry at " << at;   // only the label stays
  }
  EXPECT_EQ(deleted_slots, 2);
  EXPECT_EQ(deleted_short, 1);
  EXPECT_EQ(fsck(), 0);
}

TEST_F(CardTest, WriteAtAClusterBoundaryAddsOneCluster) {
  make_image(16, 20480);
  boot();
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  uint32_t cl = 1u << v->clus_bits;
  ASSERT_EQ(put("/mnt/card0/ONE.BIN", pattern(cl, 1)), 0);
  alignas(8) uint8_t space[24];
  int32_t h = FIL_vfs_open("/mnt/card0/ONE.BIN", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_ioctl(h, 104, reinterpret_cast<uintptr_t>(space), sizeof space), 0);
  uint32_t before = utl_get_le32(space + 8);
  ASSERT_EQ(FIL_vfs_seek(h, 0, 2), cl);
  ASSERT_EQ(FIL_vfs_write(h, "z", 1), 1);
  ASSERT_EQ(FIL_vfs_ioctl(h, 104, reinterpret_cast<uintptr_t>(space), sizeof space), 0);
  EXPECT_EQ(utl_get_le32(space + 8), before - 1);
  FIL_vfs_close(h);
}

TEST_F(CardTest, Fat12EntryStraddlingTwoSectorsIsWrittenToBothAndEveryCopy) {
  make_image(12, 2048);
  boot();
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->sect_size, 512u);
  ASSERT_GE(v->fats, 2u);
  // Cluster 341: 341 * 3 / 2 = 511, so its 12 bits lie in the last byte of the first FAT sector
  // and the first byte of the second.
  const uint32_t n = 341;
  ASSERT_EQ(fat_access(v, n, 0xABC), 0);
  ASSERT_EQ(fat_access(v, n, -1), 0xABC);
  EXPECT_EQ(fat_access(v, n - 1, -1), 0);
  EXPECT_EQ(fat_access(v, n + 1, -1), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  std::ifstream f(img_, std::ios::binary);
  for (uint32_t copy = 0; copy < v->fats; ++copy) {
    uint32_t at = (v->fat_start + copy * v->fat_len) * 512 + 511;
    f.seekg(at);
    char b[2];
    f.read(b, 2);
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 0xC0) << copy;   // high nibble: the entry's low 4 bits
    EXPECT_EQ(static_cast<uint8_t>(b[1]), 0xAB) << copy;
  }
  ASSERT_EQ(fat_access(v, n, 0), 0xABC);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(fsck(), 0);
}

TEST_F(CardTest, FullVolumeRefusesANewClusterAtOnce) {
  make_image(12, 2048);
  boot();
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  v->free_cnt = 0;
  int32_t h = FIL_vfs_open("/mnt/card0/NEW.BIN", FIL_O_CREAT | FIL_O_WRITE, 0x777);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_write(h, "x", 1), -27);
  FIL_vfs_close(h);
}

TEST_F(CardTest, RootOfAFat12CardFillsUp) {
  make_image(12, 2048, "-r 16");
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  int32_t last = 0;
  int made = 0;
  for (int k = 0; k < 20 && last == 0; ++k) {
    char name[40];
    snprintf(name, sizeof name, "/mnt/card0/F%d.TXT", k);
    int32_t h = FIL_vfs_open(name, FIL_O_CREAT | FIL_O_WRITE, 0x777);
    last = h < 0 ? h : 0;
    if (h > 0) {
      FIL_vfs_close(h);
      ++made;
    }
  }
  EXPECT_EQ(last, -27);
  EXPECT_EQ(made, 15);   // 16 entries, one of them the label
}

// ---- boot sectors that are damaged or hostile ----

namespace {

// A FAT16 boot sector of a 16 MiB image with 512-byte sectors, 4 sectors per cluster.
void good_boot(uint8_t* b) {
  memset(b, 0, 512);
  b[0] = 0xEB;
  b[1] = 0x3C;
  b[2] = 0x90;
  utl_put_le16(b + 11, 512);
  b[13] = 4;
  utl_put_le16(b + 14, 4);
  b[16] = 2;
  utl_put_le16(b + 17, 512);
  utl_put_le16(b + 19, 0);
  utl_put_le16(b + 22, 32);
  utl_put_le16(b + 24, 32);
  utl_put_le16(b + 26, 64);
  utl_put_le32(b + 32, 32768);
  b[510] = 0x55;
  b[511] = 0xAA;
}

struct boot_case {
  const char* what;
  void (*spoil)(uint8_t* b);
};

const boot_case BAD_BOOTS[] = {
    {"sector size 0", [](uint8_t* b) { utl_put_le16(b + 11, 0); }},
    {"sector size 768", [](uint8_t* b) { utl_put_le16(b + 11, 768); }},
    {"sector size 256", [](uint8_t* b) { utl_put_le16(b + 11, 256); }},
    {"no sectors per cluster", [](uint8_t* b) { b[13] = 0; }},
    {"3 sectors per cluster", [](uint8_t* b) { b[13] = 3; }},
    {"no reserved sectors", [](uint8_t* b) { utl_put_le16(b + 14, 0); }},
    {"no FATs", [](uint8_t* b) { b[16] = 0; }},
    {"no heads", [](uint8_t* b) { utl_put_le16(b + 26, 0); }},
    {"root not whole sectors", [](uint8_t* b) { utl_put_le16(b + 17, 17); }},
    {"more sectors than the card", [](uint8_t* b) { utl_put_le32(b + 32, 0x7FFFFFFF); }},
    {"FATs beyond the card", [](uint8_t* b) { utl_put_le16(b + 22, 0xFFFF); b[16] = 255; }},
    {"no FAT sectors", [](uint8_t* b) { utl_put_le16(b + 22, 0); }},
    {"FAT32 root cluster 0", [](uint8_t* b) {
       utl_put_le16(b + 22, 0); utl_put_le32(b + 36, 64); utl_put_le16(b + 17, 0); utl_put_le32(b + 44, 0);
       utl_put_le16(b + 48, 1); }},
    {"FAT32 root cluster beyond the last", [](uint8_t* b) {
       utl_put_le16(b + 22, 0); utl_put_le32(b + 36, 64); utl_put_le16(b + 17, 0); utl_put_le32(b + 44, 0x0FFFFFF0);
       utl_put_le16(b + 48, 1); }},
    {"FAT32 FSInfo beyond the reserved sectors", [](uint8_t* b) {
       utl_put_le16(b + 22, 0); utl_put_le32(b + 36, 64); utl_put_le16(b + 17, 0); utl_put_le32(b + 44, 2);
       utl_put_le16(b + 48, 0xFFFF); }},
    {"FAT32 with root entries", [](uint8_t* b) {
       utl_put_le16(b + 22, 0); utl_put_le32(b + 36, 64); utl_put_le32(b + 44, 2); utl_put_le16(b + 48, 1); }},
    {"data start beyond the end", [](uint8_t* b) { utl_put_le32(b + 32, 100); }},
};

}  // namespace

TEST_F(CardTest, DamagedBootSectorsAreRefusedWhole) {
  std::string blank(16u << 20, '\0');
  for (const auto& c : BAD_BOOTS) {
    uint8_t b[512];
    good_boot(b);
    c.spoil(b);
    std::string image = blank;
    memcpy(image.data(), b, 512);
    write_host_file(img_, image);
    boot();
    EXPECT_FALSE(hwm_card_mounted(0)) << c.what;
    EXPECT_EQ(FIL_vfs_open("/mnt/card0", FIL_O_READ | FIL_O_DIRECTORY, 0), -24) << c.what;   // no mount point left
  }
  // Cards that carry no FAT volume at all: blank, noise, a partition table.
  for (int kind = 0; kind < 3; ++kind) {
    std::string image = kind == 1 ? pattern(blank.size(), 5) : blank;
    if (kind == 2) {
      image[446 + 4] = 0x0C;   // one FAT32 partition entry, sector 0 otherwise empty
      image[510] = 0x55;
      image[511] = static_cast<char>(0xAA);
    }
    write_host_file(img_, image);
    boot();
    EXPECT_FALSE(hwm_card_mounted(0)) << kind;
  }
  // The unspoiled sector mounts (FAT16: 8 K clusters), an empty FAT included.
  uint8_t b[512];
  good_boot(b);
  std::string image = blank;
  memcpy(image.data(), b, 512);
  write_host_file(img_, image);
  boot();
  EXPECT_TRUE(hwm_card_mounted(0));
  ASSERT_NE(card_vol(), nullptr);
  EXPECT_EQ(card_vol()->fat_bits, 16u);
}

TEST_F(CardTest, ClusterCountChoosesFat12OrFat16) {
  // Data start: 1 reserved + 2 FATs of 16 sectors + 32 root sectors = 65; one sector per cluster.
  for (uint32_t clusters : {4084u, 4085u}) {
    uint8_t b[512];
    good_boot(b);
    b[13] = 1;
    utl_put_le16(b + 14, 1);
    utl_put_le16(b + 22, 16);
    utl_put_le32(b + 32, 65 + clusters);
    std::string image(((65 + clusters + 8) * 512 + 4095) & ~4095u, '\0');
    memcpy(image.data(), b, 512);
    write_host_file(img_, image);
    boot();
    ASSERT_TRUE(hwm_card_mounted(0)) << clusters;
    EXPECT_EQ(card_vol()->fat_bits, clusters < 4085 ? 12u : 16u) << clusters;
    EXPECT_EQ(card_vol()->clusters, clusters);
  }
}

TEST_F(CardTest, HostileChainsGiveErrorsNotWildReads) {
  make_image(16, 20480);
  mcopy(pattern(9000, 1), "/BEYOND.BIN");
  mcopy(pattern(9000, 2), "/SHORT.BIN");
  mcopy(pattern(9000, 3), "/LOOP.BIN");
  boot();
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  auto start_of = [](const char* p) {
    fil_nameidata nd{};
    EXPECT_EQ(fil_path_lookup(p, FIL_LOOKUP_FOLLOW, &nd), 0) << p;
    uint32_t s = nd.dentry ? fat_i(nd.dentry->inode)->start : 0;
    fil_path_release(&nd);
    return s;
  };
  // A chain that leaves the volume, one that ends before the file does, one that loops.
  uint32_t beyond = start_of("/mnt/card0/BEYOND.BIN"), shrt = start_of("/mnt/card0/SHORT.BIN");
  uint32_t loop = start_of("/mnt/card0/LOOP.BIN");
  ASSERT_GE(fat_access(v, beyond, v->clusters + 7), 0);
  ASSERT_GE(fat_access(v, shrt, 0xFFFF), 0);
  ASSERT_GE(fat_access(v, loop, loop), 0);
  EXPECT_EQ(fat_access(v, v->clusters + 2, -1), -15);
  EXPECT_EQ(fat_access(v, 1, -1), -15);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  boot();
  EXPECT_EQ(get("/mnt/card0/BEYOND.BIN").substr(0, 6), "<short");
  EXPECT_EQ(get("/mnt/card0/SHORT.BIN").substr(0, 6), "<short");
  // A loop reads the same cluster again: wrong bytes, but never outside the volume.
  std::string s = get("/mnt/card0/LOOP.BIN");
  ASSERT_EQ(s.size(), 9000u);
  uint32_t cl = 1u << v->clus_bits;
  EXPECT_EQ(s.substr(cl, cl), s.substr(0, cl));
}

// ---- file-system test support ----

TEST_F(CardTest, SecondOpenOfAHiddenNameOnTheCardAndInRam) {
  make_image(16, 20480);
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  uint32_t open_before = fil_files_open_cnt();
  uint32_t dentries_before = fil_dcache_free_cnt();
  fil_dcache_test_hidden_name();
  EXPECT_EQ(fil_files_open_cnt(), open_before);
  EXPECT_EQ(get("/mnt/card0/fatfile.tst"), "<-24>");
  EXPECT_EQ(get("/shr_mem/ramfile.tst"), "<-24>");
  EXPECT_GE(fil_dcache_free_cnt() + 4, dentries_before);
  // By hand: the card gives a second handle, the RAM file system none.
  for (const char* p : {"/mnt/card0/fatfile.tst", "/shr_mem/ramfile.tst"}) {
    int32_t h1 = FIL_vfs_open(p, FIL_O_CREAT, 0x777);
    ASSERT_GT(h1, 0) << p;
    fil_file* f = fil_vfs_handle_file(h1);
    ASSERT_NE(f, nullptr);
    --f->dentry->name.len;
    int32_t h2 = FIL_vfs_open(p, FIL_O_READ, 0x777);
    ++f->dentry->name.len;
    if (std::string(p).find("card0") != std::string::npos) {
      EXPECT_GT(h2, 0) << p;
    } else {
      EXPECT_EQ(h2, -24) << p;
    }
    if (h2 > 0) FIL_vfs_close(h2);
    FIL_vfs_close(h1);
    FIL_vfs_delete(p);
  }
}

TEST_F(CardTest, HiddenNameTestWithoutACardUsesNoFailedHandle) {
  g_host.card_in[0] = 0;
  boot();
  EXPECT_FALSE(hwm_card_mounted(0));
  uint32_t open_before = fil_files_open_cnt();
  fil_dcache_test_hidden_name();
  EXPECT_EQ(fil_files_open_cnt(), open_before);
}

#ifdef DEMO_DATACARD
// The trainer's demo card: clean for fsck.fat, and it mounts at boot with its content.
TEST_F(CardTest, DemoDataCardMountsAtBootWithItsContent) {
  ASSERT_EQ(sh(std::string("cp ") + DEMO_DATACARD + " " + img_), 0);
  EXPECT_EQ(fsck(), 0);
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  EXPECT_EQ(card_vol()->fat_bits, 16u);
  std::ifstream f(std::string(DEMO_DATACARD_CONTENT) + "/card_contents.txt", std::ios::binary);
  std::string want((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(get("/mnt/card0/card_contents.txt"), want);
  EXPECT_TRUE(list("/mnt/card0").find("charts\n") != std::string::npos);
  alignas(4) uint8_t vol[48] = {};
  int32_t h = FIL_vfs_open("/mnt/card0", FIL_O_READ | FIL_O_DIRECTORY, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(vol), sizeof vol), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(vol + 34)), "DATACARD");
  FIL_vfs_close(h);
}

// The card's zip-suite input set equals a new run of its generator: the same names, the plain
// and damaged archives byte for byte through the kernel's FAT calls, the encrypted ones with the
// same entries (their salts are drawn anew); the over-long name is listed but cannot be opened.
TEST_F(CardTest, DemoDataCardCarriesTheZipSuiteInputSet) {
  const std::string gen = dir_ + "/gen";
  ASSERT_EQ(sh("mkdir " + gen + " && /usr/bin/python3 " + std::string(ZIP_TEST_INPUT_GEN) + " " + KRNL_SETTINGS_INI + " " + gen), 0);
  const std::string in = gen + "/zip_test/input";
  ASSERT_EQ(sh(std::string("cp ") + DEMO_DATACARD + " " + img_), 0);
  const std::string long_name = std::string(60, 'l') + ".txt";
  EXPECT_NE(mdir("/zip_test/input/nametolongggggggg_dir").find("/" + long_name + "\n"), std::string::npos);
  EXPECT_EQ(out("ls " + in + "/nametolongggggggg_dir"), "kept.txt\n" + long_name + "\n");
  boot();
  const std::string names = out("cd " + in + " && ls -1 | sort");
  std::string listed = list("/mnt/card0/zip_test/input");
  std::vector<std::string> got;
  for (size_t at = 0; at < listed.size(); at = listed.find('\n', at) + 1) got.push_back(listed.substr(at, listed.find('\n', at) - at));
  std::sort(got.begin(), got.end());
  std::string sorted;
  for (const std::string& n : got) sorted += n + "\n";
  EXPECT_EQ(sorted, names);
  ASSERT_GE(got.size(), 14u);
  for (const std::string& n : got) {
    SCOPED_TRACE(n);
    if (n == "nametolongggggggg_dir") continue;
    const std::string card = get("/mnt/card0/zip_test/input/" + n);
    std::ifstream f(in + "/" + n, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (n.find("_enc_") == std::string::npos) {
      EXPECT_TRUE(card == want) << card.size() << " bytes, " << want.size() << " regenerated";
    } else {
      write_host_file(dir_ + "/enc.zip", card);
      EXPECT_EQ(out("zipinfo -1 " + dir_ + "/enc.zip"), out("zipinfo -1 " + in + "/" + n));
    }
  }
  EXPECT_EQ(get("/mnt/card0/zip_test/input/nametolongggggggg_dir/kept.txt"), "kept");
  EXPECT_NE(list("/mnt/card0/zip_test/input/nametolongggggggg_dir").find(long_name + "\n"), std::string::npos);
  EXPECT_EQ(get("/mnt/card0/zip_test/input/nametolongggggggg_dir/" + long_name), "<" + std::to_string(ERR_NAMETOOLONG) + ">");
}
#endif

namespace {

// The root directory entries of a FAT12/16 card image.
std::vector<std::string> root_entries(const std::string& img, const fat_vol* v) {
  std::ifstream f(img, std::ios::binary);
  std::string root(v->root_entries * 32, '\0');
  f.seekg(static_cast<std::streamoff>(v->root_start) * v->sect_size);
  f.read(root.data(), static_cast<std::streamsize>(root.size()));
  std::vector<std::string> e;
  for (size_t at = 0; at < root.size() && root[at]; at += 32) e.push_back(root.substr(at, 32));
  return e;
}

}  // namespace

TEST_F(CardTest, UpperCaseShortNameNeedsNoLongSlot) {
  make_image(12, 2048);
  boot();
  ASSERT_EQ(put("/mnt/card0/TEST.TXT", "a"), 0);
  ASSERT_EQ(put("/mnt/card0/Other.txt", "b"), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  auto e = root_entries(img_, card_vol());
  ASSERT_EQ(e.size(), 4u);   // label, TEST.TXT, one slot and the short entry of Other.txt
  EXPECT_EQ(e[1].substr(0, 11), "TEST    TXT");
  EXPECT_EQ(static_cast<uint8_t>(e[2][11]), 0x0F);
  EXPECT_EQ(static_cast<uint8_t>(e[2][0]), 0x41);   // the last (and only) slot
  EXPECT_EQ(static_cast<uint8_t>(e[2][13]), fat_checksum(reinterpret_cast<const uint8_t*>(e[3].data())));
  EXPECT_EQ(e[3].substr(0, 11), "OTHER   TXT");
  EXPECT_EQ(fsck(), 0);
}

TEST_F(CardTest, BlocksAreAddedOnlyRightBehindTheAllocation) {
  make_image(16, 20480);
  boot();
  ASSERT_EQ(put("/mnt/card0/E.BIN", ""), 0);
  fil_nameidata nd{};
  ASSERT_EQ(fil_path_lookup("/mnt/card0/E.BIN", FIL_LOOKUP_FOLLOW, &nd), 0);
  fil_inode_obj* i = nd.dentry->inode;
  hwm_buf_head bh{};
  bh.shift = 9;
  EXPECT_EQ(fat_get_block(i, 0, &bh, 0), -16);   // nothing there, and not asked to make it
  EXPECT_EQ(fat_get_block(i, 5, &bh, 1), -15);   // not the first block behind the allocation
  EXPECT_EQ(fat_get_block(i, 0, &bh, 1), 0);
  EXPECT_TRUE(bh.state & HWM_BH_NEW);
  EXPECT_EQ(fat_i(i)->alloc, 512u);
  fil_path_release(&nd);
}

// Two files grown a cluster at a time in turns, so that neither chain is contiguous; between
// turns one of them is read at its start or its middle, which moves its cluster lookup away from
// its end. Each new cluster is linked behind the file's real last one: the tools read both files
// whole, and fsck.fat finds every chain sound.
TEST_F(CardTest, FilesGrownInTurnsLinkEachClusterBehindTheirLastOne) {
  make_image(16, 20480);
  boot();
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  const uint32_t cl = 1u << v->clus_bits;
  const uint32_t turns = 24;
  const std::string a = pattern(cl * turns, 5), b = pattern(cl * turns - 100, 6);
  int32_t ha = FIL_vfs_open("/mnt/card0/A.BIN", FIL_O_CREAT | FIL_O_READ | FIL_O_WRITE, 0x777);
  int32_t hb = FIL_vfs_open("/mnt/card0/B.BIN", FIL_O_CREAT | FIL_O_READ | FIL_O_WRITE, 0x777);
  ASSERT_GT(ha, 0);
  ASSERT_GT(hb, 0);
  for (uint32_t t = 0; t < turns; ++t) {
    const uint32_t nb = t + 1 < turns ? cl : cl - 100;
    int64_t at = static_cast<int64_t>(t) * cl;
    ASSERT_EQ(FIL_vfs_write_ofst(ha, a.data() + at, cl, &at), static_cast<int32_t>(cl)) << t;
    at = static_cast<int64_t>(t) * cl;
    ASSERT_EQ(FIL_vfs_write_ofst(hb, b.data() + at, nb, &at), static_cast<int32_t>(nb)) << t;
    // A read at the start (every third turn) or in the middle (every fifth) of file A.
    if (t % 3 == 1 || t % 5 == 2) {
      char got[16];
      int64_t from = t % 3 == 1 ? 0 : static_cast<int64_t>(t / 2) * cl;
      ASSERT_EQ(FIL_vfs_read_ofst(ha, got, sizeof got, &from), 16) << t;
      EXPECT_EQ(std::string(got, 16), a.substr(static_cast<size_t>(from), 16)) << t;
    }
  }
  EXPECT_EQ(FIL_vfs_close(ha), 0);
  EXPECT_EQ(FIL_vfs_close(hb), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
  // Where a file's bytes first differ from what was written ("same" when they do not).
  auto first_diff = [](const std::string& got, const std::string& want) -> std::string {
    if (got == want) return "same";
    size_t k = 0;
    while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
    return "byte " + std::to_string(k) + " of " + std::to_string(got.size()) + " (want " + std::to_string(want.size()) + ")";
  };
  EXPECT_EQ(first_diff(mtype("/A.BIN"), a), "same");
  EXPECT_EQ(first_diff(mtype("/B.BIN"), b), "same");
  EXPECT_EQ(first_diff(get("/mnt/card0/A.BIN"), a), "same");
}

TEST_F(CardTest, VolumeLabelFromTheBootSectorAndANewSerialNumber) {
  uint8_t b[512];
  good_boot(b);
  memcpy(b + 43, "NOLABEL    ", 11);
  std::string image(16u << 20, '\0');
  memcpy(image.data(), b, 512);
  write_host_file(img_, image);
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  int32_t h = FIL_vfs_open("/mnt/card0", FIL_O_READ | FIL_O_DIRECTORY, 0);
  ASSERT_GT(h, 0);
  alignas(4) uint8_t vol[48] = {};
  ASSERT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(vol), sizeof vol), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(vol + 34)), "NOLABEL");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(vol + 4)), "/dev/sd_card0");
  EXPECT_EQ(FIL_vfs_ioctl(h, 102, reinterpret_cast<uintptr_t>(vol), 40), -15);
  utl_put_le32(vol, 0xCAFEBABE);
  ASSERT_EQ(FIL_vfs_ioctl(h, 103, reinterpret_cast<uintptr_t>(vol), sizeof vol), 0);
  memcpy(vol + 4, "/dev/sd_card1", 14);
  EXPECT_EQ(FIL_vfs_ioctl(h, 103, reinterpret_cast<uintptr_t>(vol), sizeof vol), -15);   // another device
  FIL_vfs_close(h);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  std::ifstream f(img_, std::ios::binary);
  char serial[4];
  f.seekg(39);
  f.read(serial, 4);
  EXPECT_EQ(utl_get_le32(serial), 0xCAFEBABEu);
}

TEST_F(CardTest, DirectoryBeyondTwoMegabytesIsReportedAtTwo) {
  make_image(16, 20480);
  mmd("/BIG");
  boot();
  fat_vol* v = card_vol();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->clus_bits, 11u);   // 2048-byte clusters: 2 MB are 1024 of them
  fil_nameidata nd{};
  ASSERT_EQ(fil_path_lookup("/mnt/card0/BIG", FIL_LOOKUP_FOLLOW, &nd), 0);
  uint32_t c = fat_i(nd.dentry->inode)->start;
  fil_path_release(&nd);
  for (uint32_t k = 0; k < 1100; ++k) {
    uint32_t next = 5000 + k;
    ASSERT_GE(fat_access(v, c, next), 0);
    c = next;
  }
  ASSERT_GE(fat_access(v, c, 0xFFFF), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  boot();
  fil_nameidata nd2{};
  ASSERT_EQ(fil_path_lookup("/mnt/card0/BIG", FIL_LOOKUP_FOLLOW, &nd2), 0);
  EXPECT_EQ(nd2.dentry->inode->size, 0x200000u);
  fil_path_release(&nd2);
  EXPECT_NE(std::string(fat_last_msg()).find("exceeded the maximum size of directory"), std::string::npos);
}

// Files whose size is not a whole number of sectors: made by mcopy, left so by an earlier start
// or by a truncation. Writes at their end, small ones inside the last sector and large ones
// across sectors and clusters, extend them; a write beyond the end leaves zeros between.
TEST_F(CardTest, FilesOfOddSizesGrowAfterARestartAndAfterATruncation) {
  make_image(16, 4096, "-s 1");
  const std::string made = pattern(3000, 11), tail = pattern(9000, 12), more = pattern(1234, 13);
  mcopy(made, "/ODD.BIN");
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  // Appends in two writes, the first of `first` bytes.
  auto append = [](const std::string& path, const std::string& data, size_t first) {
    int32_t h = FIL_vfs_open(path.c_str(), FIL_O_READ | FIL_O_WRITE, 0);
    if (h < 0) return h;
    int32_t r = FIL_vfs_seek(h, 0, 2) < 0 ? -1 : 0;
    for (size_t at = 0; r == 0 && at < data.size();) {
      size_t n = at == 0 ? std::min(data.size(), first) : data.size() - at;
      int32_t w = FIL_vfs_write(h, data.data() + at, static_cast<uint32_t>(n));
      if (w != static_cast<int32_t>(n)) r = w < 0 ? w : -1;
      at += n;
    }
    int32_t c = FIL_vfs_close(h);
    return r ? r : c;
  };
  EXPECT_EQ(append("/mnt/card0/ODD.BIN", tail, tail.size()), 0);   // one write across sectors
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_TRUE(same(get("/mnt/card0/ODD.BIN"), made + tail));
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
  EXPECT_TRUE(same(mtype("/ODD.BIN"), made + tail));

  // The file is 12,000 bytes now (not whole sectors), written by this system: after a restart
  // it grows again, and a write past its end leaves zeros between.
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  EXPECT_EQ(append("/mnt/card0/ODD.BIN", more, 5), 0);   // a few bytes inside the last sector first
  int32_t h = FIL_vfs_open("/mnt/card0/ODD.BIN", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  const int64_t gap_at = 3000 + 9000 + 1234, end_at = gap_at + 700;
  ASSERT_EQ(FIL_vfs_seek(h, end_at, 0), end_at);
  ASSERT_EQ(FIL_vfs_write(h, "end", 3), 3);
  ASSERT_EQ(FIL_vfs_close(h), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  const std::string whole = made + tail + more + std::string(700, '\0') + "end";
  EXPECT_TRUE(same(get("/mnt/card0/ODD.BIN"), whole));

  // Another tool may leave bytes behind the end in the last sector: a write past the end still
  // leaves zeros between.
  mcopy(made, "/TAIL.BIN");
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  {
    fat_vol* v = card_vol();
    ASSERT_NE(v, nullptr);
    fil_nameidata nd{};
    ASSERT_EQ(fil_path_lookup("/mnt/card0/TAIL.BIN", FIL_LOOKUP_FOLLOW, &nd), 0);
    uint32_t sect = v->data_start + (fat_i(nd.dentry->inode)->start - 2) * v->sec_per_clus + 3000 / 512;
    fil_path_release(&nd);
    std::fstream img(img_, std::ios::binary | std::ios::in | std::ios::out);
    img.seekp(sect * 512 + 3000 % 512);
    img << std::string(512 - 3000 % 512, '\xAA');
  }
  h = FIL_vfs_open("/mnt/card0/TAIL.BIN", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_seek(h, 3100, 0), 3100);
  ASSERT_EQ(FIL_vfs_write(h, "x", 1), 1);
  ASSERT_EQ(FIL_vfs_close(h), 0);
  EXPECT_TRUE(same(get("/mnt/card0/TAIL.BIN"), made + std::string(100, '\0') + "x"));

  // A truncation to an odd size, then growth in the same start.
  h = FIL_vfs_open("/mnt/card0/ODD.BIN", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_truncate(h, 4321, 0), 0);
  ASSERT_EQ(FIL_vfs_seek(h, 4321 + 100, 0), 4321 + 100);
  ASSERT_EQ(FIL_vfs_write(h, "z", 1), 1);
  ASSERT_EQ(FIL_vfs_close(h), 0);
  EXPECT_EQ(append("/mnt/card0/ODD.BIN", more, 1), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  const std::string cut = whole.substr(0, 4321) + std::string(100, '\0') + "z" + more;
  EXPECT_TRUE(same(get("/mnt/card0/ODD.BIN"), cut));
  EXPECT_EQ(fsck(&report), 0) << report;
  EXPECT_TRUE(same(mtype("/ODD.BIN"), cut));
  boot();
  EXPECT_TRUE(same(get("/mnt/card0/ODD.BIN"), cut));
}

// ---- a card that fills up during a write ----

namespace {

// Free clusters of the mounted card, from its space record.
uint32_t free_clusters() {
  alignas(8) uint8_t space[24];
  int32_t h = FIL_vfs_open("/mnt/card0", FIL_O_READ | FIL_O_DIRECTORY, 0);
  if (h < 0) return 0;
  int32_t r = FIL_vfs_ioctl(h, 104, reinterpret_cast<uintptr_t>(space), sizeof space);
  FIL_vfs_close(h);
  return r == 0 ? utl_get_le32(space + 8) : 0;
}

// A write at `at` into a file that holds `before`, on a card of the FAT type and size that has
// `left` clusters of 512 bytes free: what the write returns and the file's size after it.
struct full_case {
  const char* what;
  int fat;
  uint32_t kib;
  uint32_t before, left;
  int64_t at;
  uint32_t len;
  int32_t result;
  uint32_t size;
};
const full_case FULL_CASES[] = {
    {"a new file's first page with room for three sectors of it", 12, 2048, 0, 3, 0, 4096, -27, 0},
    {"two pages with room for the first and half the second", 12, 2048, 0, 12, 0, 8192, 4096, 4096},
    {"behind the end of a file, with room for part of the zeros", 12, 2048, 100, 3, 8192, 100, -27, 100},
    {"the end of a part-used page of a file", 12, 2048, 3000, 1, 3000, 2000, -27, 3000},
    {"FAT32, whose free count is kept in its FSInfo sector", 32, 40960, 0, 12, 0, 8192, 4096, 4096},
};

}  // namespace

// The card fills up in the middle of a write: the write reports the bytes of the pages it
// finished (or the error when it finished none), and the file's chain ends with its size, so
// fsck.fat finds the card clean, mtools reads the file as the file calls do, the sectors that
// were taken for the unwritten part are free again, and the file still grows once there is room.
TEST_F(CardTest, AWriteThatFillsTheCardLeavesTheFilesChainEndingWithItsSize) {
  for (const auto& c : FULL_CASES) {
    SCOPED_TRACE(c.what);
    sh("rm -f " + img_);
    make_image(c.fat, c.kib, "-s 1");
    boot();
    ASSERT_EQ(card_vol()->clus_bits, 9u);
    const std::string old = pattern(c.before, 1), data = pattern(c.len, 2);
    const uint32_t used_before = (c.before + 511) / 512;
    const uint32_t room = free_clusters();
    ASSERT_EQ(put("/mnt/card0/NEW.BIN", old), 0);
    ASSERT_EQ(FIL_vfs_sync_all(), 0);
    // The rest of the card filled by mtools, all but `left` clusters.
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_close_all();
    mcopy(pattern((room - used_before - c.left) * 512u, 3), "/BIG.BIN");
    boot();
    ASSERT_EQ(free_clusters(), c.left);
    int32_t h = FIL_vfs_open("/mnt/card0/NEW.BIN", FIL_O_READ | FIL_O_WRITE, 0);
    ASSERT_GT(h, 0);
    int64_t at = c.at;
    EXPECT_EQ(FIL_vfs_write_ofst(h, data.data(), c.len, &at), c.result);
    EXPECT_EQ(FIL_vfs_size(h), c.size);
    ASSERT_EQ(FIL_vfs_close(h), 0);
    std::string want = old;
    if (c.result > 0) {
      want.resize(std::max<size_t>(want.size(), static_cast<size_t>(c.at) + c.result), '\0');
      want.replace(static_cast<size_t>(c.at), static_cast<size_t>(c.result), data, 0, static_cast<size_t>(c.result));
    }
    const uint32_t used = (c.size + 511) / 512;
    EXPECT_EQ(free_clusters(), c.left - (used - used_before));
    ASSERT_EQ(FIL_vfs_sync_all(), 0);
    std::string report;
    EXPECT_EQ(fsck(&report), 0) << report;
    EXPECT_TRUE(same(mtype("/NEW.BIN"), want));
    EXPECT_TRUE(same(get("/mnt/card0/NEW.BIN"), want));
    // With room again, after a restart, the file grows from its size.
    ASSERT_EQ(sh("mdel -i " + img_ + " ::/BIG.BIN"), 0);
    boot();
    h = FIL_vfs_open("/mnt/card0/NEW.BIN", FIL_O_READ | FIL_O_WRITE, 0);
    ASSERT_GT(h, 0);
    ASSERT_EQ(FIL_vfs_seek(h, 0, 2), c.size);
    EXPECT_EQ(FIL_vfs_write(h, data.data(), c.len), static_cast<int32_t>(c.len));
    ASSERT_EQ(FIL_vfs_close(h), 0);
    ASSERT_EQ(FIL_vfs_sync_all(), 0);
    EXPECT_EQ(fsck(&report), 0) << report;
    EXPECT_TRUE(same(mtype("/NEW.BIN"), want + data));
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_close_all();
  }
}

// A write that stops inside the file's last cluster (no cluster left for its next one) leaves
// the sectors behind the size unallocated: a later write that starts beyond the end zeros them,
// rather than showing what a truncation left there.
TEST_F(CardTest, AWriteStoppedInsideTheLastClusterLeavesItsSectorsToBeZeroedLater) {
  make_image(12, 2048, "-s 4");
  boot();
  const uint32_t cl = 1u << card_vol()->clus_bits;
  ASSERT_EQ(cl, 2048u);
  const std::string old = pattern(cl, 4);
  ASSERT_EQ(put("/mnt/card0/NEW.BIN", old), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  int32_t h = FIL_vfs_open("/mnt/card0/NEW.BIN", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(FIL_vfs_truncate(h, 100, 0), 0);
  ASSERT_EQ(FIL_vfs_close(h), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);   // the cut-off bytes stay in the cluster's sectors on the card
  ASSERT_EQ(put("/mnt/card0/BIG.BIN", pattern(free_clusters() * cl, 5)), 0);
  ASSERT_EQ(free_clusters(), 0u);
  h = FIL_vfs_open("/mnt/card0/NEW.BIN", FIL_O_READ | FIL_O_WRITE, 0);
  ASSERT_GT(h, 0);
  int64_t at = 100;
  const std::string more = pattern(4096, 6);
  EXPECT_EQ(FIL_vfs_write_ofst(h, more.data(), 4096, &at), -27);
  EXPECT_EQ(FIL_vfs_size(h), 100);
  ASSERT_EQ(FIL_vfs_delete("/mnt/card0/BIG.BIN"), 0);
  at = 3000;
  EXPECT_EQ(FIL_vfs_write_ofst(h, "x", 1, &at), 1);
  ASSERT_EQ(FIL_vfs_close(h), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  const std::string want = old.substr(0, 100) + std::string(2900, '\0') + "x";
  EXPECT_TRUE(same(get("/mnt/card0/NEW.BIN"), want));
  EXPECT_TRUE(same(mtype("/NEW.BIN"), want));
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;
}
