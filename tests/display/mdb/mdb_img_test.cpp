// The map container reader on the kernel test double, over container images written by the map
// tools' writer: mounting (header kinds, signature in a partition, directory start, description),
// opening by name and wildcard, reads and peeks across sectors, clusters and part entries in
// contiguous and scattered images, and damaged containers that must fail without reading
// outside the image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_cntr.h"
#include "mdb_img.h"

namespace {

using mapgen::cntr_file;
using mapgen::cntr_opts;

// The bytes repeat every 256 positions through i * 7, so the sector number i >> 9 is added to tell
// neighbouring sectors apart: with seed 1, byte 0 is 1 and byte 512 is 2. A read that returns the
// wrong sector then fails the comparison. Sectors 256 apart still look alike.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 9));
  return v;
}

// The order is part of the tests: the damage cases address directory entries by index, and one of
// them needs ROADS to be the last file. The sizes cover a part of a sector, exactly one sector,
// two sectors and 301 sectors.
std::vector<cntr_file> demo_files() {
  return {{"BASEMAP", "TRE", pattern(1000, 1), 0},
          {"BASEMAP", "RGN", pattern(300 * 512 + 17, 2), 2},  // more than 240 sectors: two parts
          {"AIRPORTS", "MPS", pattern(512, 3), 1},
          {"ROADS", "MPS", pattern(5, 4), 0}};
}

class MdbImgTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
  }
  // The semaphore is checked after each test, before the base class tears down, so a path through
  // the reader that returns without giving it back fails the test that took it.
  void TearDown() override {
    EXPECT_EQ(kf::smphr_holder(MDB_IMG_SMPHR), -1) << "semaphore 9 left held";
    FakeKernelTest::TearDown();
  }
  // The region's content has to be in place before the status update, which is what makes the
  // reader look at it. Region 7 is volume 0 and region 25 is volume 1.
  void mount(const std::vector<uint8_t>& img, uint32_t rgn = 7) {
    kf::rgn_set(rgn, img);
    mdb_img_updt_rgn_status();
  }
  bool mounted(uint32_t vol = 0) {
    mdb_img_vol_info info{};
    return mdb_img_get_vol_info(vol, &info) == 0;
  }
  // The whole file read through the reader in pieces of `piece` bytes.
  std::vector<uint8_t> read_all(const char* path, uint32_t piece, int32_t* err) {
    mdb_img_file* f = nullptr;
    *err = mdb_img_open(&f, path, -1);
    std::vector<uint8_t> out;
    // A failed open gives an empty vector. A failed read instead ends the loop and leaves the
    // vector at full size with zeros after the last good piece, so callers check err as well as
    // the bytes.
    if (*err) return out;
    out.resize(f->size);
    for (uint32_t at = 0; at < f->size && *err == 0; at += piece) {
      // The last piece is cut to what is left, because a read past the end is refused as a whole:
      // 1000 bytes in pieces of 333 end with a piece of 1.
      const uint32_t n = std::min(piece, f->size - at);
      *err = mdb_img_read(f, out.data() + at, static_cast<int32_t>(n));
    }
    EXPECT_EQ(mdb_img_close(&f), 0);
    return out;
  }
};

// Byte offset of directory entry i (0: the header area) in an image of the default layout.
size_t dir_entry(size_t i, uint32_t dir_start = 2, uint32_t base = 0) { return (base + dir_start + i) * 512; }

TEST_F(MdbImgTest, HeaderChecksDecideWhetherTheVolumeMounts) {
  using img_t = std::vector<uint8_t>;
  // opts changes what the writer produces, while damage patches the finished image. The directory
  // row sets the header area's size to 0x0200, which is 512 bytes or one sector, though the
  // directory starts at sector 2.
  struct row {
    const char* what;
    void (*opts)(cntr_opts&);
    void (*damage)(img_t&);
    bool mounts;
  } rows[] = {
      {"DSKIMG", [](cntr_opts&) {}, [](img_t&) {}, true},
      {"DSDIMG", [](cntr_opts& o) { o.dsd = true; }, [](img_t&) {}, true},
      {"other kind", [](cntr_opts&) {}, [](img_t& i) { i[0x10] = 'X'; }, false},
      {"no 0x0200 at 0x16", [](cntr_opts& o) { o.blk_word = 0x0400; }, [](img_t&) {}, false},
      {"no signature", [](cntr_opts& o) { o.signature = false; }, [](img_t&) {}, false},
      {"signature without its two zeros", [](cntr_opts&) {}, [](img_t& i) { i[0x47] = 'X'; }, false},
      {"1024-byte sectors", [](cntr_opts&) {}, [](img_t& i) { i[0x61] = 10; }, false},
      {"header area not in use", [](cntr_opts&) {}, [](img_t& i) { i[dir_entry(0)] = 0; }, false},
      {"directory smaller than its start", [](cntr_opts&) {},
       [](img_t& i) { i[dir_entry(0) + 0x0C] = 0; i[dir_entry(0) + 0x0D] = 2; }, false},
      {"cluster exponent too large for a directory entry", [](cntr_opts&) {}, [](img_t& i) { i[0x62] = 16; }, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from a freshly initialised reader, so that a volume mounted by the row
    // before cannot pass for this one's.
    mdb_img_init();
    cntr_opts o;
    r.opts(o);
    img_t img = mapgen::write_cntr(o, demo_files());
    r.damage(img);
    mount(img);
    EXPECT_EQ(mounted(), r.mounts);
    mdb_img_file* f = nullptr;
    // An unmounted volume answers -1, which differs from the -3 for a name that a mounted volume
    // doesn't hold.
    EXPECT_EQ(mdb_img_open(&f, "0:BASEMAP.TRE", -1), r.mounts ? 0 : -1);
    if (f) mdb_img_close(&f);
  }
}

TEST_F(MdbImgTest, VolumeInformationComesFromTheHeader) {
  cntr_opts o;
  o.clstr_exp = 2;
  o.word_a = 0x0302;
  o.word_b = 0x6B05;
  o.desc = "DEMO BASEMAP        ";  // 20 characters, trailing blanks, nothing at 0x65
  mount(mapgen::write_cntr(o, demo_files()));
  mdb_img_vol_info info{};
  ASSERT_EQ(mdb_img_get_vol_info(0, &info), 0);
  // Sizes are stored as powers of two, so cluster exponent 2 gives 1 << 2 = 4 sectors per cluster.
  EXPECT_EQ(info.sctr_size, 512);
  EXPECT_EQ(info.sctrs_per_clstr, 4);
  EXPECT_EQ(info.hdr_word_a, 0x0302);
  EXPECT_EQ(info.hdr_word_b, 0x6B05);
  EXPECT_EQ(info.dir_start_byte, 2);
  EXPECT_STREQ(info.desc, "DEMO BASEMAP");
  EXPECT_EQ(info.used_clstr_cnt, info.clstr_cnt);
  EXPECT_EQ(mdb_img_get_vol_info(1, &info), -1) << "region 25 holds nothing";
  EXPECT_EQ(mdb_img_get_vol_info(2, &info), -1);

  // These 44 characters run on past the first 20, and the 20th is the blank after FOR. Trimming
  // blanks before the two pieces are joined would give FORNAVIGATION, so only the end of the whole
  // text may be trimmed.
  o.desc = "DEMO DATA - NOT FOR NAVIGATION, BASEMAP 2026";
  mount(mapgen::write_cntr(o, demo_files()));
  ASSERT_EQ(mdb_img_get_vol_info(0, &info), 0);
  EXPECT_STREQ(info.desc, "DEMO DATA - NOT FOR NAVIGATION, BASEMAP 2026");
}

TEST_F(MdbImgTest, DirectoryStartZeroMeansSector256) {
  cntr_opts o;
  o.dir_start = 0;
  std::vector<uint8_t> img = mapgen::write_cntr(o, demo_files());
  // This confirms that the writer put the in-use header area at sector 256, byte 131072, so a
  // failure further down points at the reader.
  ASSERT_EQ(img[dir_entry(0, 256)], 1);
  mount(img);
  int32_t err = 0;
  EXPECT_EQ(read_all("0:BASEMAP.TRE", 100, &err), pattern(1000, 1));
  EXPECT_EQ(err, 0);
}

TEST_F(MdbImgTest, SignatureOnlyInPartitionTwoFromSfdisk) {
  cntr_opts o;
  o.img_base = 4096;
  // The partition table is written into the image afterwards, which would make a CRC computed now
  // stale.
  o.crc = false;
  std::vector<uint8_t> img = mapgen::write_cntr(o, demo_files());
  // The second partition ends at sector 4096 + 8192 = 12288, so the file is padded to that length
  // for sfdisk to accept the layout.
  img.resize(std::max<size_t>(img.size(), 12288 * 512));
  char path[] = "/tmp/mdb_img_partXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, img.data(), img.size()), static_cast<ssize_t>(img.size()));
  close(fd);
  // The sbin directories are added to the path because sfdisk often lies outside an ordinary
  // user's search path.
  const std::string cmd = std::string("printf 'label: dos\\nstart=64, size=2048, type=83\\nstart=4096, size=8192, "
                                      "type=83\\n' | PATH=$PATH:/sbin:/usr/sbin sfdisk -q ") + path;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "sfdisk (Debian fdisk) is needed";
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> parted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);
  ASSERT_EQ(parted.size(), img.size());
  // The start sector of a partition is a little-endian field 8 bytes into its table entry: 0x1BE +
  // 8 for the first and 0x1CE + 8 for the second. The low 16 bits are enough for 64 and 4096.
  ASSERT_EQ(parted[0x1C6] | parted[0x1C7] << 8, 64);
  ASSERT_EQ(parted[0x1D6] | parted[0x1D7] << 8, 4096);

  mount(parted);
  int32_t err = 0;
  EXPECT_EQ(read_all("0:AIRPORTS.MPS", 512, &err), pattern(512, 3));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(read_all("0:BASEMAP.RGN", 4096, &err), pattern(300 * 512 + 17, 2));
  EXPECT_EQ(err, 0);
}

TEST_F(MdbImgTest, ReadsMatchTheFilesInEveryLayout) {
  struct row {
    uint8_t clstr_exp;
    bool backwards;
  } rows[] = {{0, false}, {0, true}, {2, false}, {2, true}, {3, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "cluster exponent " << int(r.clstr_exp) << (r.backwards ? " scattered" : ""));
    mdb_img_init();
    cntr_opts o;
    o.clstr_exp = r.clstr_exp;
    o.backwards = r.backwards;
    mount(mapgen::write_cntr(o, demo_files()));
    for (const cntr_file& cf : demo_files()) {
      const std::string path = "0:" + cf.name + "." + cf.type;
      // The pieces cover single bytes, reads that straddle sectors, whole sectors, and reads
      // longer than the largest cluster here, which is 512 << 3 = 4096 bytes.
      for (uint32_t piece : {1u, 333u, 512u, 5000u}) {
        int32_t err = 0;
        EXPECT_EQ(read_all(path.c_str(), piece, &err), cf.data) << path << " in pieces of " << piece;
        EXPECT_EQ(err, 0);
      }
    }
    // Random access: the position is set directly, backwards too.
    mdb_img_file* f = nullptr;
    ASSERT_EQ(mdb_img_open(&f, "0:BASEMAP.RGN", -1), 0);
    const std::vector<uint8_t> want = pattern(300 * 512 + 17, 2);
    // With one-sector clusters a part entry covers 240 * 512 = 122880 bytes. The read at 122879
    // therefore crosses from the first part to the second, and the one at 122880 starts exactly on
    // the second.
    for (uint32_t at : {150000u, 3u, 122880u, 122879u, 70000u, 0u}) {
      uint8_t got[600];
      f->pos = at;
      ASSERT_EQ(mdb_img_read(f, got, sizeof got), 0) << at;
      EXPECT_EQ(0, memcmp(got, want.data() + at, sizeof got)) << at;
    }
    mdb_img_close(&f);
  }
}

TEST_F(MdbImgTest, ReadLengthsAtAndPastTheEnd) {
  mount(mapgen::write_cntr({}, demo_files()));
  mdb_img_file* f = nullptr;
  ASSERT_EQ(mdb_img_open(&f, "0:ROADS.MPS", -1), 0);
  uint8_t buf[16] = {};
  f->pos = 2;
  // The file has 5 bytes and 2 + 4 is 6, so the read is refused without a partial copy.
  EXPECT_EQ(mdb_img_read(f, buf, 4), -2);
  EXPECT_EQ(f->pos, 2u) << "a read past the end moves nothing";
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(mdb_img_read(f, buf, -1), -2);
  // In 32 bits this position plus 0x100 wraps to 0, which would look like a read inside the file.
  f->pos = 0xFFFFFF00u;
  EXPECT_EQ(mdb_img_read(f, buf, 0x100), -2) << "position + n is taken in 64 bits";
  f->pos = 2;
  EXPECT_EQ(mdb_img_read(f, buf, 3), 0) << "exactly to the end";
  EXPECT_EQ(f->pos, 5u);
  EXPECT_EQ(0, memcmp(buf, pattern(5, 4).data() + 2, 3));
  EXPECT_EQ(mdb_img_read(f, buf, 0), 0);
  const uint8_t* p = nullptr;
  EXPECT_EQ(mdb_img_peek(f, &p), 0u) << "at the end";
  EXPECT_EQ(p, nullptr);
  mdb_img_close(&f);
  EXPECT_EQ(mdb_img_read(f, buf, 1), -1) << "not open";
}

TEST_F(MdbImgTest, PeekReadsInPlaceToTheSectorOrFileEnd) {
  mount(mapgen::write_cntr({}, demo_files()));
  mdb_img_file* f = nullptr;
  ASSERT_EQ(mdb_img_open(&f, "0:BASEMAP.TRE", -1), 0);
  const std::vector<uint8_t> want = pattern(1000, 1);
  const uint8_t* p = nullptr;
  f->pos = 100;
  // From 100 the sector end comes first, 512 - 100 = 412. From 900 the file end at 1000 comes
  // before the sector end at 1024, which leaves 100.
  ASSERT_EQ(mdb_img_peek(f, &p), 412u);
  EXPECT_EQ(0, memcmp(p, want.data() + 100, 412));
  EXPECT_EQ(f->pos, 100u);
  f->pos = 900;
  ASSERT_EQ(mdb_img_peek(f, &p), 100u);
  EXPECT_EQ(0, memcmp(p, want.data() + 900, 100));
  mdb_img_close(&f);
}

TEST_F(MdbImgTest, PositionAndBytesLeftInTheSector) {
  mount(mapgen::write_cntr({}, demo_files()));
  mdb_img_file* f = nullptr;
  ASSERT_EQ(mdb_img_open(&f, "0:BASEMAP.TRE", -1), 0);
  const struct {
    // A position on a sector boundary belongs to the sector that follows, so 512 has 1000 - 512 =
    // 488 bytes left rather than 0. The outputs are preset to 7 below to show up a call that
    // doesn't write them.
    uint32_t pos, left;
  } cases[] = {{0, 512}, {2, 510}, {511, 1}, {512, 488}, {999, 1}, {1000, 0}};
  for (const auto& c : cases) {
    f->pos = c.pos;
    uint32_t pos = 7, left = 7;
    ASSERT_EQ(mdb_img_get_pos(f, &pos, &left), 0) << c.pos;
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(left, c.left) << c.pos;
  }
  mdb_img_file* closed = f;
  mdb_img_close(&f);
  uint32_t pos = 0, left = 0;
  EXPECT_EQ(mdb_img_get_pos(closed, &pos, &left), -1) << "a closed handle";
  EXPECT_EQ(mdb_img_get_pos(nullptr, &pos, &left), -1);
}

TEST_F(MdbImgTest, NamesWildcardsAndHandles) {
  mount(mapgen::write_cntr({}, demo_files()));
  mdb_img_file* f = nullptr;
  ASSERT_EQ(mdb_img_open(&f, "0:????????.MPS", -1), 0);
  char name[9];
  // A null result means success here, with the name written to the buffer. A closed handle is
  // reported by returning the handle itself.
  EXPECT_EQ(mdb_img_get_name(f, name), nullptr);
  EXPECT_STREQ(name, "AIRPORTS") << "the first in-use part-0 entry of the type, by its real name";
  EXPECT_EQ(f->flags & 3, 1);
  EXPECT_EQ(f->size, 512u);
  mdb_img_close(&f);
  EXPECT_EQ(mdb_img_get_name(f, name), nullptr) << "a cleared slot";

  ASSERT_EQ(mdb_img_open(&f, "0:roads.mps", -1), 0) << "lower case folds";
  // The close changes the caller's pointer, so a copy is kept to ask about the closed handle.
  mdb_img_file* open_one = f;
  mdb_img_close(&f);
  EXPECT_EQ(mdb_img_get_name(open_one, name), open_one) << "a closed handle answers itself";

  // These break the path's form: a second dot, a nine-character name, a four-character type, a
  // volume other than 0 or 1, no colon, a character not allowed in names, no volume digit, and an
  // empty path. A well-formed path to a missing file gives -3 instead.
  for (const char* bad : {"0:A.B.C", "0:ABCDEFGHI.TRE", "0:BASEMAP.TREE", "2:BASEMAP.TRE", "0BASEMAP.TRE",
                          "0:BASE-MAP.TRE", ":BASEMAP.TRE", ""}) {
    EXPECT_EQ(mdb_img_open(&f, bad, -1), -1) << bad;
    EXPECT_EQ(f, nullptr);
  }
  EXPECT_EQ(mdb_img_open(&f, "0:NOSUCH.TRE", -1), -3);
  EXPECT_EQ(mdb_img_open(&f, "1:BASEMAP.TRE", -1), -1) << "volume 1 not mounted";
  // A hint anywhere (even outside the directory) still finds the entry.
  for (int16_t hint : {int16_t{2}, int16_t{4}, int16_t{7}, int16_t{300}}) {
    ASSERT_EQ(mdb_img_open(&f, "0:BASEMAP.TRE", hint), 0) << hint;
    // The hint counts sectors from the start of the image: the directory starts at sector 2 and
    // BASEMAP.TRE is entry 1, hence 3. None of the hints tried is right, so the open has to search
    // and then store the place it found.
    EXPECT_EQ(f->part0_hint, 3);
    mdb_img_close(&f);
  }
}

TEST_F(MdbImgTest, ThirtyThirdOpenFailsAndRemountClosesHandles) {
  mount(mapgen::write_cntr({}, demo_files()));
  mdb_img_file* f[33] = {};
  for (int i = 0; i < 32; ++i) ASSERT_EQ(mdb_img_open(&f[i], "0:BASEMAP.RGN", -1), 0) << i;
  EXPECT_EQ(mdb_img_open(&f[32], "0:BASEMAP.TRE", -1), -1);
  uint8_t b[4];
  for (int i = 0; i < 32; ++i) ASSERT_EQ(mdb_img_read(f[i], b, 4), 0);
  mdb_img_close(&f[5]);
  EXPECT_EQ(mdb_img_open(&f[32], "0:BASEMAP.TRE", -1), 0) << "a freed handle is taken again";
  // The remount leaves the pointers in f as they were but closes what they refer to, so the next
  // read must fail. The volume itself is usable again at once, without another region update.
  mdb_img_remount(0);
  EXPECT_EQ(mdb_img_read(f[0], b, 4), -1) << "a remount closes the volume's handles";
  EXPECT_EQ(mdb_img_open(&f[0], "0:BASEMAP.TRE", -1), 0);
  mdb_img_close(&f[0]);
  mdb_img_remount(2);  // nothing
}

TEST_F(MdbImgTest, BothVolumesMountFromTheirRegions) {
  mount(mapgen::write_cntr({}, demo_files()), 7);
  kf::rgn_set(25, mapgen::write_cntr({}, {{"RAMPS", "MPS", pattern(700, 9), 0}}));
  mdb_img_updt_rgn_status();
  EXPECT_EQ(mdb_img_rgn_to_vol(7), 0u);
  EXPECT_EQ(mdb_img_rgn_to_vol(25), 1u);
  // 4 is the answer for a region that holds neither volume.
  EXPECT_EQ(mdb_img_rgn_to_vol(8), 4u);
  int32_t err = 0;
  EXPECT_EQ(read_all("1:RAMPS.MPS", 64, &err), pattern(700, 9));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(read_all("0:AIRPORTS.MPS", 64, &err), pattern(512, 3));
  mdb_img_file* f = nullptr;
  // Volume 1 is mounted, so the -3 shows that the search stays within the named volume and doesn't
  // find the file of volume 0.
  EXPECT_EQ(mdb_img_open(&f, "1:AIRPORTS.MPS", -1), -3);
}

TEST_F(MdbImgTest, DamagedDirectoriesFailTheReadAndReadNothingOutside) {
  // Entries: 0 header area, 1 TRE, 2 and 3 the two parts of RGN, 4 AIRPORTS, 5 ROADS.
  struct row {
    // The text also steers the loop: rows whose text begins with "size" take the ROADS branch, so
    // rewording one can change what it tests.
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
    bool backwards;
  } rows[] = {
      {"unallocated slot", [](std::vector<uint8_t>& i) { i[dir_entry(2) + 0x20 + 2 * 7] = 0xFF; i[dir_entry(2) + 0x21 + 2 * 7] = 0xFF; }, true},
      {"cluster number past the count",
       [](std::vector<uint8_t>& i) {
         // Copying the header's cluster count into slot 7 gives the first invalid number, since
         // clusters are numbered from 0.
         i[dir_entry(2) + 0x20 + 2 * 7] = i[0x63];
         i[dir_entry(2) + 0x21 + 2 * 7] = i[0x64];
       },
       true},
      {"missing part entry", [](std::vector<uint8_t>& i) { i[dir_entry(3)] = 0; }, false},
      {"size past the allocated clusters", [](std::vector<uint8_t>& i) { i[dir_entry(5) + 0x0F] = 0x10; }, false},
      {"size past the allocated clusters, scattered", [](std::vector<uint8_t>& i) { i[dir_entry(5) + 0x0F] = 0x10; }, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    mdb_img_init();
    cntr_opts o;
    o.backwards = r.backwards;
    std::vector<uint8_t> img = mapgen::write_cntr(o, demo_files());
    r.damage(img);
    // The extra megabyte makes sectors past the image readable in the region, so the -1 has to
    // come from the reader's own checks and not from the region's end. The patched images still
    // mount although their CRC no longer fits.
    img.resize(img.size() + (1u << 20), 0x5A);  // the region goes on past the image
    mount(img);
    ASSERT_TRUE(mounted());
    mdb_img_file* f = nullptr;
    if (std::string(r.what).rfind("size", 0) == 0) {
      // ROADS is the image's last file: a sector past its one cluster lies past the image.
      ASSERT_EQ(mdb_img_open(&f, "0:ROADS.MPS", -1), 0);
      uint8_t buf[512];
      ASSERT_EQ(mdb_img_read(f, buf, 1), 0);
      // The patched size is 0x10000005, so this position passes the end-of-file check that would
      // give -2. Only the check against the allocated clusters can stop the read.
      f->pos = 5 * 512;
      EXPECT_EQ(mdb_img_read(f, buf, 512), -1);
    } else {
      ASSERT_EQ(mdb_img_open(&f, "0:BASEMAP.RGN", -1), 0);
      std::vector<uint8_t> buf(f->size);
      EXPECT_EQ(mdb_img_read(f, buf.data(), static_cast<int32_t>(buf.size())), -1);
    }
    mdb_img_close(&f);
  }
}

TEST_F(MdbImgTest, MisorderedPartsStillReadByPartNumber) {
  std::vector<uint8_t> img = mapgen::write_cntr({}, demo_files());
  // Part 1 of RGN now comes before part 0 in the directory, so both the open and the reads have to
  // go by the part number in each entry and not by its place.
  std::swap_ranges(img.begin() + dir_entry(2), img.begin() + dir_entry(3), img.begin() + dir_entry(3));
  mount(img);
  int32_t err = 0;
  EXPECT_EQ(read_all("0:BASEMAP.RGN", 777, &err), pattern(300 * 512 + 17, 2));
  EXPECT_EQ(err, 0);
}

TEST_F(MdbImgTest, RegionsWithoutAnImageAndTheWriteBack) {
  mdb_img_updt_rgn_status();
  EXPECT_FALSE(mounted(0));
  EXPECT_FALSE(mounted(1));
  kf::rgn_set(7, std::vector<uint8_t>(100, 0));  // shorter than a sector
  mdb_img_updt_rgn_status();
  EXPECT_FALSE(mounted(0));
  uint8_t blk[512] = {};
  EXPECT_EQ(mdb_img_wrt_blk(0, blk), -1);
}

TEST_F(MdbImgTest, ImageEndsWithTheCrcRegister) {
  const std::vector<uint8_t> img = mapgen::write_cntr({}, demo_files());
  // A CRC run over data followed by its own value ends at 0, so the whole image is checked without
  // knowing where the value is stored.
  EXPECT_EQ(mapgen::crc_reg(img.data(), img.size()), 0u);
}

}  // namespace
