// Zip archives through the file calls: archives that the library writes and reads back, archives
// made by the real tools (7z, zip), damaged and hostile archives, extraction and verification.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "fil_krnl.h"
#include "fil_zip.h"
#include "host_files.h"
#include "zip_bufs.h"

namespace {

void wr16(std::string& s, size_t o, uint32_t v) {
  s[o] = static_cast<char>(v);
  s[o + 1] = static_cast<char>(v >> 8);
}
void wr32(std::string& s, size_t o, uint32_t v) {
  wr16(s, o, v);
  wr16(s, o + 2, v >> 16);
}

// Deterministic test data: compressible text and incompressible bytes.
std::string text_data(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i) s += "line " + std::to_string(i * 7919 % 100003) + " of the test text\n";
  s.resize(n);
  return s;
}
std::string noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

}  // namespace

class ZipTest : public FilTest {
 protected:
  zip_bufs zip_;

  fil_zip_open_prm prm(uint32_t opts = 0, uint8_t level = 6, const char* pw = nullptr) { return zip_.prm(opts, level, pw); }

  struct Ent {
    std::string name, data;
    bool aes;
    uint8_t level;
  };

  // Adds entries to an archive (created when missing).
  void add(const char* path, const std::vector<Ent>& ents, const char* pw = "pass word") {
    fil_zip_arch a;
    ASSERT_EQ(fil_zip_open(path, 14, &a, pw), 0);
    for (const auto& e : ents) {
      fil_zip_open_prm p = prm(e.aes ? uint32_t{FIL_ZIP_OPT_AES} : 0u, e.level);
      int32_t h = fil_zip_open_entry(&a, e.name.c_str(), 10, &p);
      ASSERT_GT(h, 0) << e.name;
      fil_zip_ent* z = fil_zip_hndl_to_ent(h);
      // Written in uneven pieces.
      for (size_t at = 0; at < e.data.size();) {
        size_t n = std::min<size_t>(e.data.size() - at, 3000 + at % 777);
        ASSERT_GE(fil_zip_write(z, e.data.data() + at, static_cast<uint32_t>(n)), 0);
        at += n;
      }
      ASSERT_EQ(fil_zip_close_ent(z), 0);
    }
    ASSERT_EQ(fil_zip_close(&a), 0);
  }

  // The whole entry through the handle, or "<error>".
  std::string read_entry(fil_zip_arch* a, const char* name, const char* pw = nullptr, uint32_t piece = 1000) {
    fil_zip_open_prm p = prm(0, 0, pw);
    int32_t h = fil_zip_open_entry(a, name, 4, &p);
    if (h < 0) return "<" + std::to_string(h) + ">";
    std::string out;
    std::vector<char> buf(piece);
    int32_t n;
    while ((n = fil_zip_read(fil_zip_hndl_to_ent(h), buf.data(), piece)) > 0) out.append(buf.data(), static_cast<size_t>(n));
    fil_zip_close_hndl(h);
    return n < 0 ? "<" + std::to_string(n) + ">" : out;
  }
  std::string read_named(const char* path, const char* name, const char* pw) {
    fil_zip_arch a;
    int32_t r = fil_zip_open(path, 4, &a, pw);
    if (r) return "<open " + std::to_string(r) + ">";
    std::string s = read_entry(&a, name);
    EXPECT_EQ(fil_zip_close(&a), 0);
    return s;
  }

  void TearDown() override {
    EXPECT_EQ(fil_zip_open_ent_cnt(), 0u) << "an entry was left open";
    FilTest::TearDown();
  }

  // A host directory for the real tools.
  std::string tmp_dir() {
    char t[] = "/tmp/zip_testXXXXXX";
    EXPECT_NE(mkdtemp(t), nullptr);
    dirs_.push_back(t);
    return t;
  }
  ~ZipTest() override {
    for (auto& d : dirs_) system(("rm -rf '" + d + "'").c_str());
  }
  std::vector<std::string> dirs_;
};

// ---- writing and reading back ----

TEST_F(ZipTest, WrittenEntriesReadBackAndAddingKeepsTheDirectoryAtTheEnd) {
  const std::string t = text_data(70000), r = noise(9000, 7);
  add("/a.zip", {{"stored.txt", t, false, 0}, {"deflated.txt", t, false, 6}, {"dir/aes.bin", r, true, 6}});
  add("/a.zip", {{"aes_text.txt", t, true, 9}});
  std::string z = get("/a.zip");
  // End record at the very end, no comment, four entries, directory right before it.
  size_t end = z.size() - 22;
  ASSERT_EQ(rd32(z, end), 0x06054B50u);
  EXPECT_EQ(rd16(z, end + 8), 4);
  EXPECT_EQ(rd16(z, end + 10), 4);
  EXPECT_EQ(rd16(z, end + 20), 0);
  EXPECT_EQ(rd32(z, end + 16) + rd32(z, end + 12), end);

  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/a.zip", 4, &a, "pass word"), 0);
  EXPECT_EQ(read_entry(&a, "stored.txt"), t);
  EXPECT_EQ(read_entry(&a, "deflated.txt"), t);
  EXPECT_EQ(read_entry(&a, "dir/aes.bin", nullptr, 4096), r);
  EXPECT_EQ(read_entry(&a, "aes_text.txt", nullptr, 333), t);
  EXPECT_EQ(fil_zip_verify_range(&a, 0, 3), 0);
  EXPECT_EQ(fil_zip_verify_range(&a, 2, 4), ERR_INVAL);
  EXPECT_EQ(fil_zip_close(&a), 0);
  EXPECT_EQ(fil_zip_verify_arch("/a.zip", "pass word"), 0);
}

TEST_F(ZipTest, AesEntryHeadersAndEmptyEntryStoredPlain) {
  const std::string t = text_data(5000);
  add("/h.zip", {{"x.txt", t, true, 6}, {"empty", "", true, 6}});
  std::string z = get("/h.zip");
  size_t end = z.size() - 22, c = rd32(z, end + 16);
  // First central header: AES.
  ASSERT_EQ(rd32(z, c), 0x02014B50u);
  EXPECT_EQ(rd16(z, c + 4), 20);
  EXPECT_EQ(rd16(z, c + 6), 20);
  EXPECT_EQ(rd16(z, c + 8) & 1, 1);
  EXPECT_EQ(rd16(z, c + 10), 99);
  EXPECT_EQ(rd16(z, c + 30), 11);
  size_t x = c + 46 + rd16(z, c + 28);
  EXPECT_EQ(z.substr(x, 11), std::string("\x01\x99\x07\x00\x01\x00" "AE\x03\x08\x00", 11));
  uint32_t lh = rd32(z, c + 42), csize = rd32(z, c + 20);
  ASSERT_EQ(rd32(z, lh), 0x04034B50u);
  EXPECT_EQ(rd16(z, lh + 4), 20);
  EXPECT_EQ(z.substr(lh + 30 + 5, 11), z.substr(x, 11));
  // Salt 16, verifier 2, data, code 10: the deflated data alone must inflate to the text.
  EXPECT_GT(csize, 16u + 2u + 10u);
  EXPECT_EQ(rd32(z, c + 24), t.size());
  // Second: the empty AES entry became a plain stored one.
  size_t c2 = c + 46 + rd16(z, c + 28) + rd16(z, c + 30);
  ASSERT_EQ(rd32(z, c2), 0x02014B50u);
  EXPECT_EQ(rd16(z, c2 + 8), 0);
  EXPECT_EQ(rd16(z, c2 + 10), 0);
  EXPECT_EQ(rd32(z, c2 + 20), 0u);
  EXPECT_EQ(rd16(z, c2 + 30), 0);
  uint32_t lh2 = rd32(z, c2 + 42);
  EXPECT_EQ(rd16(z, lh2 + 28), 0);
  EXPECT_EQ(lh2 + 30 + 5, c);   // nothing left between the empty entry and the directory
  EXPECT_EQ(read_named("/h.zip", "empty", "pass word"), "");
  EXPECT_EQ(read_named("/h.zip", "x.txt", "pass word"), t);
}

TEST_F(ZipTest, SeparateDirectoryFileMovesBackAtClose) {
  add("/s.zip", {{"one", "first entry", false, 0}});
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/s.zip", 14, &a, "pw"), 0);
  int32_t cd = FIL_vfs_open("/cd.tmp", 14, 0x777);
  ASSERT_GT(cd, 0);
  ASSERT_EQ(fil_zip_use_cd_file(&a, cd), 0);
  for (const char* n : {"two", "three"}) {
    fil_zip_open_prm p = prm(FIL_ZIP_OPT_AES, 6);
    int32_t h = fil_zip_open_entry(&a, n, 10, &p);
    ASSERT_GT(h, 0);
    ASSERT_GE(fil_zip_write(fil_zip_hndl_to_ent(h), n, static_cast<uint32_t>(strlen(n))), 0);
    ASSERT_EQ(fil_zip_close_hndl(h), 0);
  }
  ASSERT_EQ(fil_zip_close(&a), 0);
  EXPECT_EQ(FIL_vfs_size(cd), 0);
  FIL_vfs_close(cd);
  EXPECT_EQ(read_named("/s.zip", "one", "pw"), "first entry");
  EXPECT_EQ(read_named("/s.zip", "two", "pw"), "two");
  EXPECT_EQ(read_named("/s.zip", "three", "pw"), "three");
}

// An append cut short at any write (a failed write, move or truncation, after which the device
// takes no more writes) leaves every entry that was in the archive readable.
TEST_F(ZipTest, AppendCutAtAnyWriteKeepsEveryEarlierEntry) {
  const std::string one = text_data(1500), two = noise(700, 3), three = text_data(900);
  add("/cut_base.zip", {{"one.txt", one, false, 6}, {"two.bin", two, false, 0}, {"three.txt", three, true, 6}});
  const std::string base = get("/cut_base.zip");
  const std::string added = noise(2600, 11);
  int32_t cuts = 0;
  bool done = false;
  for (int32_t cut = 0; cut < 200 && !done; ++cut) {
    for (uint8_t level : {uint8_t{0}, uint8_t{6}}) {
      put("/cut.zip", base);
      fil_vfs_test_cut_writes(cut);
      fil_zip_arch a;
      ASSERT_EQ(fil_zip_open("/cut.zip", 14, &a, "pass word"), 0);
      fil_zip_open_prm p = prm(level ? uint32_t{FIL_ZIP_OPT_AES} : 0u, level);
      int32_t h = fil_zip_open_entry(&a, "added.bin", 10, &p);
      int32_t r = h;
      if (h > 0) {
        fil_zip_ent* z = fil_zip_hndl_to_ent(h);
        int32_t w = fil_zip_write(z, added.data(), 1300);
        int32_t w2 = fil_zip_write(z, added.data() + 1300, static_cast<uint32_t>(added.size() - 1300));
        r = fil_zip_close_ent(z);
        if (w < 0 || w2 < 0) {
          EXPECT_NE(r, 0) << "a failed write was reported as success";
        }
      }
      int32_t c = fil_zip_close(&a);
      fil_vfs_test_cut_writes(-1);
      if (r == 0 && c == 0) {
        if (level) done = true;   // the append no longer reaches the cut
      } else {
        ++cuts;
      }
      SCOPED_TRACE("cut after " + std::to_string(cut) + " writes, level " + std::to_string(level));
      ASSERT_EQ(fil_zip_open("/cut.zip", 4, &a, "pass word"), 0);
      EXPECT_EQ(read_entry(&a, "one.txt"), one);
      EXPECT_EQ(read_entry(&a, "two.bin"), two);
      EXPECT_EQ(read_entry(&a, "three.txt"), three);
      // The new entry is there whole, or not at all.
      std::string got = read_entry(&a, "added.bin");
      if (r == 0 || got != "<" + std::to_string(ERR_NOENT) + ">") {
        EXPECT_EQ(got, added);
      }
      fil_zip_close(&a);
      // The archive takes the next entry as well.
      add("/cut.zip", {{"later.txt", one, false, 6}});
      EXPECT_EQ(read_named("/cut.zip", "later.txt", "pass word"), one);
      EXPECT_EQ(read_named("/cut.zip", "one.txt", "pass word"), one);
    }
  }
  EXPECT_TRUE(done);
  EXPECT_GT(cuts, 8);
}

// An archive opened for writing must have a whole central directory: a new entry goes behind
// it and would not be found behind a damaged one.
TEST_F(ZipTest, ArchiveWithADamagedDirectoryIsNotOpenedForWriting) {
  add("/w.zip", {{"one.txt", text_data(800), false, 6}, {"two.txt", text_data(300), false, 0}});
  const std::string base = get("/w.zip");
  const size_t end = base.size() - 22, cd = rd32(base, end + 16);
  const size_t c2 = cd + 46 + rd16(base, cd + 28) + rd16(base, cd + 30);
  const uint32_t lh2 = rd32(base, c2 + 42);
  struct Case {
    const char* what;
    std::string z;
  };
  std::vector<Case> cases;
  auto changed = [&](const char* what, size_t at, uint32_t v, int width) {
    std::string z = base;
    if (width == 2) wr16(z, at, v); else wr32(z, at, v);
    cases.push_back({what, z});
  };
  changed("more entries than the directory holds", end + 8, 3, 2);
  changed("total count differs from the disk's", end + 10, 3, 2);
  changed("fewer entries than the directory holds", end + 8, 1, 2);
  changed("central signature", c2, 0x12345678u, 4);
  changed("name length past the directory", c2 + 28, 0x100, 2);
  changed("local header offset into the directory", c2 + 42, static_cast<uint32_t>(cd), 4);
  changed("local header offset past the directory", c2 + 42, static_cast<uint32_t>(end), 4);
  changed("compressed size differs from the local header's", c2 + 20, rd32(base, c2 + 20) + 1, 4);
  changed("local signature", lh2, 0x11111111u, 4);
  changed("local name length", lh2 + 26, 2, 2);
  {
    // The directory declares more bytes than its headers hold.
    std::string z = base.substr(0, end) + std::string(40, '\0') + base.substr(end);
    wr32(z, end + 40 + 12, rd32(base, end + 12) + 40);
    cases.push_back({"directory larger than its headers", z});
  }
  for (const Case& k : cases) {
    put("/w2.zip", k.z);
    fil_zip_arch a;
    EXPECT_EQ(fil_zip_open("/w2.zip", 14, &a, nullptr), ERR_INVAL) << k.what;
    EXPECT_EQ(get("/w2.zip"), k.z) << k.what;
  }
  // The sound archive opens, takes an entry and every entry is found afterwards.
  add("/w.zip", {{"three.txt", "3", false, 0}});
  EXPECT_EQ(read_named("/w.zip", "three.txt", nullptr), "3");
  EXPECT_EQ(read_named("/w.zip", "two.txt", nullptr), text_data(300));
}

// An archive whose total count reads all ones (alone, or with the disk's count as well) is full:
// it opens for writing, its entries read, a new entry is refused as "archive full" and so is
// moving its directory aside; the file is never changed.
TEST_F(ZipTest, FullArchiveOpensForWritingButTakesNoEntry) {
  const std::string one = text_data(900);
  add("/full_base.zip", {{"one.txt", one, false, 6}, {"two.bin", noise(300, 5), true, 0}});
  const std::string base = get("/full_base.zip");
  const size_t end = base.size() - 22;
  struct Case {
    const char* what;
    bool disk_too;
  } const cases[] = {{"total count all ones", false}, {"both counts all ones", true}};
  for (const Case& k : cases) {
    std::string z = base;
    wr16(z, end + 10, 0xFFFF);
    if (k.disk_too) wr16(z, end + 8, 0xFFFF);
    put("/full.zip", z);
    fil_zip_arch a;
    ASSERT_EQ(fil_zip_open("/full.zip", 14, &a, "pass word"), 0) << k.what;
    EXPECT_EQ(read_entry(&a, "one.txt"), one) << k.what;
    for (uint32_t opts : {0u, uint32_t{FIL_ZIP_OPT_AES}}) {
      fil_zip_open_prm p = prm(opts, 6);
      EXPECT_EQ(fil_zip_open_entry(&a, "three.txt", 10, &p), ERR_NFILE) << k.what;
    }
    int32_t cd = FIL_vfs_open("/full.cd", 14, 0x777);
    ASSERT_GT(cd, 0);
    EXPECT_EQ(fil_zip_use_cd_file(&a, cd), ERR_NFILE) << k.what;
    EXPECT_EQ(FIL_vfs_close(cd), 0);
    EXPECT_EQ(fil_zip_close(&a), 0) << k.what;
    EXPECT_EQ(get("/full.zip"), z) << k.what;
  }
}

// ---- reading ----

TEST_F(ZipTest, EndRecordSearchWindow) {
  add("/c.zip", {{"f", "data", false, 0}});
  const std::string base = get("/c.zip");
  for (size_t comment : {0u, 65535u - 100u, 70000u}) {
    std::string z = base;
    // A trailing comment (longer than the length field can say: bytes behind the record).
    z += std::string(comment, 'c');
    wr16(z, base.size() - 2, comment > 65535 ? 0 : static_cast<uint32_t>(comment));
    put("/c2.zip", z);
    fil_zip_arch a;
    int32_t r = fil_zip_open("/c2.zip", 4, &a, nullptr);
    if (comment > 65535) {
      EXPECT_EQ(r, ERR_INVAL);
    } else {
      ASSERT_EQ(r, 0) << comment;
      EXPECT_EQ(read_entry(&a, "f"), "data");
      fil_zip_close(&a);
    }
  }
  fil_zip_arch a;
  put("/tiny.zip", "PK");
  EXPECT_EQ(fil_zip_open("/tiny.zip", 4, &a, nullptr), ERR_INVAL);
  EXPECT_EQ(fil_zip_open("/none.zip", 4, &a, nullptr), ERR_NOENT);
}

TEST_F(ZipTest, NameLookupIgnoresCaseAndOneLeadingSlash) {
  add("/n.zip", {{"readme", "r", false, 0}, {"sys/file.bin", "payload", false, 6}});
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/n.zip", 4, &a, nullptr), 0);
  EXPECT_EQ(fil_zip_find_entry(&a, "/Sys/File.BIN", 0), 1);
  EXPECT_EQ(fil_zip_find_entry(&a, "sys/file.bin", 2), ERR_NOENT);
  EXPECT_EQ(fil_zip_find_entry(&a, "//sys/file.bin", 0), ERR_NOENT);
  EXPECT_EQ(fil_zip_find_entry(&a, "sys/file.bi", 0), ERR_NOENT);
  EXPECT_EQ(fil_zip_find_entry(&a, "", 0), ERR_INVAL);
  EXPECT_EQ(read_entry(&a, "/Sys/File.BIN"), "payload");
  fil_zip_close(&a);
}

// A directory many times the size of one read: every member found at its own index, from the
// start and from a later first index, after a look-up further on and back; a damaged header
// ends the walks that reach it and no other.
TEST_F(ZipTest, LookupsOverALargeDirectory) {
  std::vector<Ent> ents;
  for (int i = 0; i < 300; ++i)
    ents.push_back({"pictures/picture_with_a_long_name_" + std::to_string(i) + ".tga", "p" + std::to_string(i), false, 0});
  add("/big.zip", ents);
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/big.zip", 4, &a, nullptr), 0);
  for (int i : {299, 0, 150, 151, 7, 298, 42}) {
    const std::string& n = ents[static_cast<size_t>(i)].name;
    EXPECT_EQ(fil_zip_find_entry(&a, n.c_str(), 0), i) << n;
    EXPECT_EQ(fil_zip_find_entry(&a, n.c_str(), i), i) << n;
    EXPECT_EQ(fil_zip_find_entry(&a, n.c_str(), i + 1), ERR_NOENT) << n;
  }
  EXPECT_EQ(fil_zip_find_entry(&a, "PICTURES/Picture_With_A_Long_Name_250.TGA", 3), 250);
  EXPECT_EQ(fil_zip_find_entry(&a, "pictures/picture_with_a_long_name_2", 0), ERR_NOENT);
  EXPECT_EQ(read_entry(&a, ents[299].name.c_str()), "p299");
  EXPECT_EQ(read_entry(&a, ents[1].name.c_str()), "p1");
  fil_zip_close(&a);

  std::string z = get("/big.zip");
  size_t c = rd32(z, z.size() - 22 + 16);
  for (int i = 0; i < 200; ++i) c += 46 + rd16(z, c + 28) + rd16(z, c + 30) + rd16(z, c + 32);
  z[c] = 'X';   // entry 200's header signature
  put("/big.zip", z);
  ASSERT_EQ(fil_zip_open("/big.zip", 4, &a, nullptr), 0);
  EXPECT_EQ(fil_zip_find_entry(&a, ents[199].name.c_str(), 0), 199);
  EXPECT_EQ(fil_zip_find_entry(&a, ents[250].name.c_str(), 0), ERR_INVAL);
  EXPECT_EQ(fil_zip_find_entry(&a, ents[10].name.c_str(), 0), 10);
  fil_zip_close(&a);
}

TEST_F(ZipTest, WrongPasswordAtOpenAndTamperedByteAtTheLastRead) {
  const std::string t = text_data(20000);
  add("/p.zip", {{"secret.txt", t, true, 0}});
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/p.zip", 4, &a, "wrong"), 0);
  EXPECT_EQ(read_entry(&a, "secret.txt"), "<-34>");
  EXPECT_EQ(read_entry(&a, "secret.txt", "pass word"), t);
  fil_zip_close(&a);

  // Flip one byte in the middle of the encrypted (stored) data: every read but the last succeeds.
  std::string z = get("/p.zip");
  size_t c = rd32(z, z.size() - 22 + 16);
  uint32_t lh = rd32(z, c + 42), csize = rd32(z, c + 20);
  size_t data = lh + 30 + rd16(z, lh + 26) + rd16(z, lh + 28);
  z[data + 18 + (csize - 28) / 2] ^= 0x01;
  put("/p.zip", z);
  ASSERT_EQ(fil_zip_open("/p.zip", 4, &a, "pass word"), 0);
  fil_zip_open_prm p = prm();
  int32_t h = fil_zip_open_entry(&a, "secret.txt", 4, &p);
  ASSERT_GT(h, 0);
  std::vector<char> buf(1000);
  int32_t n = 0, reads = 0;
  uint32_t total = 0;
  while (reads < 1000 && (n = fil_zip_read(fil_zip_hndl_to_ent(h), buf.data(), 1000)) > 0) {
    total += static_cast<uint32_t>(n);
    ++reads;
  }
  EXPECT_EQ(n, ERR_INTEGRITY);
  EXPECT_EQ(total, t.size() - 1000);
  fil_zip_close_hndl(h);
  EXPECT_EQ(fil_zip_verify_arch("/p.zip", "pass word"), ERR_INTEGRITY);
  fil_zip_close(&a);
}

// Members opened again and again, in turn with the right password and with others close to
// it: each open reads with the right one only, also once its keys are taken from the last
// derivations, and after those were pushed out by more members than they keep.
TEST_F(ZipTest, MembersOpenedAgainReadWithTheRightPasswordOnly) {
  const std::string t = text_data(5000), u = text_data(7000);
  std::vector<Ent> ms = {{"a.txt", t, true, 0}, {"b.txt", u, true, 8}};
  for (int i = 0; i < 6; ++i) ms.push_back({"f" + std::to_string(i), u, true, 8});
  add("/r.zip", ms);
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/r.zip", 4, &a, "pass word"), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(read_entry(&a, "a.txt"), t);
    EXPECT_EQ(read_entry(&a, "a.txt", "pass wore"), "<-34>");
    EXPECT_EQ(read_entry(&a, "a.txt", "pass word "), "<-34>");
    EXPECT_EQ(read_entry(&a, "a.txt"), t);
    EXPECT_EQ(read_entry(&a, "b.txt"), u);
    EXPECT_EQ(read_entry(&a, "b.txt", ""), "<-34>");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read_entry(&a, ("f" + std::to_string(i)).c_str()), u);
  }
  fil_zip_close(&a);
}

// Entries that the tasks of an ended run left open (a power-down stops them wherever they are)
// are let go: their slots serve again and their cipher and MAC states are freed (the
// AddressSanitizer build's leak check sees them otherwise).
TEST_F(ZipTest, EntriesLeftOpenByAnEndedRunAreLetGo) {
  const std::string t = text_data(5000);
  add("/o.zip", {{"a.txt", t, true, 8}});
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/o.zip", 4, &a, "pass word"), 0);
  std::vector<fil_zip_open_prm> prms(FIL_ZIP_ENT_CNT, prm(0));
  for (uint32_t i = 0; i < FIL_ZIP_ENT_CNT; ++i) {
    const int32_t h = fil_zip_open_entry(&a, "a.txt", 4, &prms[i]);
    ASSERT_GT(h, 0) << i;
    char buf[16];
    ASSERT_EQ(fil_zip_read(fil_zip_hndl_to_ent(h), buf, sizeof buf), 16);
  }
  fil_zip_open_prm more = prm(0);
  EXPECT_LT(fil_zip_open_entry(&a, "a.txt", 4, &more), 0) << "every slot is taken";
  fil_zip_release_open();
  EXPECT_EQ(read_entry(&a, "a.txt"), t) << "a slot serves again";
  fil_zip_close(&a);
}

TEST_F(ZipTest, SeekingInADeflatedEntry) {
  const std::string t = text_data(50000);
  add("/k.zip", {{"t", t, false, 6}, {"s", t, false, 0}});
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/k.zip", 4, &a, nullptr), 0);
  for (uint32_t opts : {0u, uint32_t{FIL_ZIP_OPT_DIRECT_SEEK}}) {
    for (const char* name : {"t", "s"}) {
      fil_zip_open_prm p = prm(opts);
      int32_t h = fil_zip_open_entry(&a, name, 4, &p);
      ASSERT_GT(h, 0);
      fil_zip_ent* e = fil_zip_hndl_to_ent(h);
      char buf[100];
      ASSERT_EQ(fil_zip_read(e, buf, 100), 100);
      ASSERT_EQ(fil_zip_seek(e, 30000, 0), 30000);
      ASSERT_EQ(fil_zip_read(e, buf, 100), 100);
      EXPECT_EQ(std::string(buf, 100), t.substr(30000, 100));
      ASSERT_EQ(fil_zip_seek(e, -20000, 1), 10100);   // backwards: rewinds and reads forward
      ASSERT_EQ(fil_zip_read(e, buf, 50), 50);
      EXPECT_EQ(std::string(buf, 50), t.substr(10100, 50));
      EXPECT_EQ(zip_entry_read_ofst(h, buf, 20, 7), 20);
      EXPECT_EQ(std::string(buf, 20), t.substr(7, 20));
      EXPECT_EQ(fil_zip_seek(e, 1, 2), ERR_INVAL);
      EXPECT_EQ(fil_zip_seek(e, -1, 0), ERR_INVAL);
      EXPECT_EQ(fil_zip_seek(e, 0, 2), static_cast<int32_t>(t.size()));
      EXPECT_EQ(fil_zip_read(e, buf, 100), 0);
      fil_zip_close_hndl(h);
    }
  }
  fil_zip_close(&a);
}

TEST_F(ZipTest, HandlesAreRecordsPlusOneAndCheckedBeforeUse) {
  add("/hd.zip", {{"a", "aaa", false, 0}, {"b", "bbb", false, 6}});
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/hd.zip", 4, &a, nullptr), 0);
  fil_zip_open_prm p = prm();
  int32_t h1 = fil_zip_open_entry(&a, "a", 4, &p);
  int32_t h2 = fil_zip_open_entry_idx(&a, 1, 4, &p);
  ASSERT_GT(h1, 0);
  ASSERT_GT(h2, 0);
  EXPECT_EQ(h1 & 3, 1);
  EXPECT_EQ(h2 & 3, 1);
  EXPECT_TRUE(fil_zip_is_hndl(h1));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(fil_zip_hndl_to_ent(h1)), static_cast<uintptr_t>(h1 - 1));
  EXPECT_EQ(a.open_cnt, 2);
  fil_stat st;
  ASSERT_EQ(fil_zip_fstat(h2, &st), 0);
  EXPECT_EQ(uint32_t{st.mode}, uint32_t{FIL_S_IFREG});
  EXPECT_EQ(uint64_t{st.size}, 3u);
  EXPECT_EQ(uint32_t{st.blksize}, 1u);
  EXPECT_STREQ(st.fs_name, "zip");
  uint32_t crc = 0;
  EXPECT_TRUE(fil_zip_verify_ent(h2, &crc));
  EXPECT_EQ(crc, crc32(0L, reinterpret_cast<const Bytef*>("bbb"), 3));
  EXPECT_EQ(fil_zip_close_hndl(h1), 0);
  char c;
  EXPECT_EQ(fil_zip_read(fil_zip_hndl_to_ent(h1), &c, 1), ERR_BADF);   // closed
  EXPECT_EQ(fil_zip_close_hndl(h1), ERR_BADF);
  for (int32_t bad : {0, -6, h2 + 4, h2 + 1, h2 - 16, 0x10000001, 0x7FFFFFFD})
    EXPECT_EQ(fil_zip_hndl_to_ent(bad), nullptr) << bad;
  EXPECT_EQ(fil_zip_open_entry_idx(&a, 2, 4, &p), ERR_NOENT);
  EXPECT_EQ(fil_zip_open_entry_idx(&a, 0, 2, &p), ERR_INVAL);
  EXPECT_EQ(fil_zip_open_entry(&a, "missing", 4, &p), ERR_NOENT);
  fil_zip_close_hndl(h2);
  EXPECT_EQ(a.open_cnt, 0);
  fil_zip_close(&a);
  EXPECT_EQ(fil_zip_close(&a), ERR_INVAL);
}

TEST(ZipHandles, ZeroAndTheErrorCodesAreBadHandles) {
  // The open error codes are -60 to -1; below them, and above 0, values may be handles.
  const struct { int32_t v; bool bad; } cases[] = {
      {0, true}, {-1, true}, {-6, true}, {-34, true}, {-60, true},
      {-61, false}, {1, false}, {5, false}, {INT32_MIN, false}, {INT32_MAX, false},
  };
  for (const auto& c : cases) EXPECT_EQ(fil_hndl_is_bad(c.v), c.bad) << c.v;
}

// ---- damaged and hostile archives ----

TEST_F(ZipTest, DamagedHeadersGiveErrorCodes) {
  const std::string t = text_data(3000);
  add("/d.zip", {{"one.txt", t, false, 6}, {"two.txt", t, true, 6}});
  const std::string base = get("/d.zip");
  const size_t end = base.size() - 22, cd = rd32(base, end + 16);
  const size_t c2 = cd + 46 + rd16(base, cd + 28) + rd16(base, cd + 30);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;
    int32_t open_err;   // 0: the archive opens, entry "two.txt" then fails with entry_err
    int32_t entry_err;
  } cases[] = {
      {"directory offset past the file", end + 16, 0x7FFFFFF0u, 4, ERR_INVAL, 0},
      {"directory size past the file", end + 12, 0x00FFFFFFu, 4, ERR_INVAL, 0},
      {"disk numbers differ", end + 4, 1, 2, ERR_INVAL, 0},
      {"more entries than the directory holds", end + 8, 9, 2, 0, 0},
      {"name length past the directory", c2 + 28, 0xFFFF, 2, 0, ERR_INVAL},
      {"local header offset past the file", c2 + 42, 0xFFFFFFF0u, 4, 0, ERR_INVAL},
      {"local header offset into the directory", c2 + 42, static_cast<uint32_t>(cd), 4, 0, ERR_INVAL},
      {"compressed size past the file", c2 + 20, 0x7FFFFFFFu, 4, 0, ERR_INVAL},
      {"central signature", c2, 0x12345678u, 4, 0, ERR_INVAL},
      {"AES strength", c2 + 46 + 7 + 8, 7, 2, 0, ERR_INVAL},
  };
  for (const Case& k : cases) {
    std::string z = base;
    if (k.width == 2) wr16(z, k.at, k.value); else wr32(z, k.at, k.value);
    put("/d2.zip", z);
    fil_zip_arch a;
    int32_t r = fil_zip_open("/d2.zip", 4, &a, "pass word");
    ASSERT_EQ(r, k.open_err) << k.what;
    if (r) continue;
    std::string got = read_entry(&a, "two.txt");
    if (k.entry_err) {
      EXPECT_EQ(got, "<" + std::to_string(k.entry_err) + ">") << k.what;
    } else {
      EXPECT_EQ(got, t) << k.what;
      EXPECT_EQ(fil_zip_open_entry_idx(&a, 5, 4, nullptr), ERR_INVAL);
      fil_zip_open_prm p = prm();
      EXPECT_EQ(fil_zip_open_entry_idx(&a, 5, 4, &p), ERR_INVAL) << k.what;
    }
    fil_zip_close(&a);
  }
}

// Every single-byte change of a small archive gives its entries back or an error code.
TEST_F(ZipTest, EveryDamagedByteEndsInAResultOrAnError) {
  add("/f.zip", {{"a.txt", text_data(600), false, 6}, {"b", "plain", false, 0}, {"c", text_data(300), true, 6}});
  const std::string base = get("/f.zip");
  ASSERT_LT(base.size(), 2000u);
  for (size_t i = 0; i < base.size(); ++i) {
    std::string z = base;
    z[i] = static_cast<char>(z[i] ^ (i % 2 ? 0xFF : 0x80));
    put("/f2.zip", z);
    fil_zip_arch a;
    if (fil_zip_open("/f2.zip", 4, &a, "pass word") != 0) continue;
    for (int32_t k = 0; k < 3; ++k) {
      fil_zip_open_prm p = prm();
      int32_t h = fil_zip_open_entry_idx(&a, k, 4, &p);
      if (h < 0) continue;
      char buf[700];
      int32_t n, guard = 0;
      while ((n = fil_zip_read(fil_zip_hndl_to_ent(h), buf, sizeof buf)) > 0 && ++guard < 100) {
      }
      EXPECT_GE(n, ERR_LAST + 1) << i;
      fil_zip_close_hndl(h);
    }
    fil_zip_verify_range(&a, 0, 2);
    fil_zip_close(&a);
  }
}

// ---- extraction ----

TEST_F(ZipTest, ExtractToDirectory) {
  const std::string t = text_data(10000);
  add("/e.zip", {{"sub/deep/f.txt", t, true, 6}, {"plain", "p", false, 0}, {"../escape", "x", false, 0},
                 {"/abs", "x", false, 0}, {"\\back", "x", false, 0}, {"a/../../b", "x", false, 0}});
  ASSERT_EQ(FIL_vfs_mkdir("/out", 0x777), 0);
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/e.zip", 4, &a, "pass word"), 0);
  EXPECT_EQ(fil_zip_extract_to_dir(&a, 0, "/out", nullptr), 0);
  EXPECT_EQ(get("/out/sub/deep/f.txt"), t);
  EXPECT_EQ(fil_zip_extract_to_dir(&a, 1, "/out", "renamed"), 0);
  EXPECT_EQ(get("/out/renamed"), "p");
  for (int32_t i = 2; i < 6; ++i) EXPECT_EQ(fil_zip_extract_to_dir(&a, i, "/out", nullptr), ERR_INVAL) << i;
  EXPECT_EQ(fil_zip_extract_to_dir(&a, 1, "/out", "../up"), ERR_INVAL);
  EXPECT_EQ(get("/escape"), "<-24>");
  EXPECT_EQ(get("/b"), "<-24>");
  EXPECT_EQ(fil_zip_extract_to_dir(&a, 1, "/out", std::string(170, 'n').c_str()), ERR_INVAL);
  fil_zip_close(&a);

  EXPECT_EQ(fil_zip_extract_named("/e.zip", "PLAIN", "/out", nullptr, "pass word"), 0);
  EXPECT_EQ(get("/out/plain"), "p");
  EXPECT_EQ(fil_zip_extract_named("/e.zip", "sub/deep/f.txt", "/out", "wrong", "nope"), ERR_PERM);
  EXPECT_EQ(get("/out/wrong"), "<-24>");
  fil_stat st;
  ASSERT_EQ(fil_zip_open("/e.zip", 4, &a, "pass word"), 0);
  ASSERT_EQ(fil_zip_stat_named(&a, "sub/deep/f.txt", &st), 0);
  EXPECT_EQ(uint64_t{st.size}, t.size());
  fil_zip_close(&a);
}

TEST_F(ZipTest, ExtractionOfACorruptEntryLeavesNoFile) {
  const std::string t = text_data(10000);
  add("/x.zip", {{"f.txt", t, false, 6}});
  std::string z = get("/x.zip");
  wr32(z, rd32(z, z.size() - 22 + 16) + 16, 0x12345678u);   // central CRC
  wr32(z, 14, 0x12345678u);                                 // and the local one
  put("/x.zip", z);
  EXPECT_EQ(fil_zip_extract_named("/x.zip", "f.txt", "/", nullptr, nullptr), ERR_INTEGRITY);
  EXPECT_EQ(get("/f.txt"), "<-24>");
}

// A header that declares no bytes for an entry with data: the entry does not read as empty.
TEST_F(ZipTest, AnEntryWhoseHeadersDeclareNoBytesForItsDataIsCorrupt) {
  const std::string t = text_data(10000);
  add("/u.zip", {{"f.txt", t, false, 6}, {"empty", "", false, 6}});
  std::string z = get("/u.zip");
  const size_t c = rd32(z, z.size() - 22 + 16);
  wr32(z, c + 24, 0);   // central size
  wr32(z, 22, 0);       // and the local one
  put("/u.zip", z);
  EXPECT_EQ(fil_zip_extract_named("/u.zip", "f.txt", "/", nullptr, nullptr), ERR_INTEGRITY);
  EXPECT_EQ(get("/f.txt"), "<-24>");
  EXPECT_EQ(fil_zip_extract_named("/u.zip", "empty", "/", nullptr, nullptr), 0) << "a true empty entry";
  EXPECT_EQ(get("/empty"), "");
}

// AE-2 entries carry no CRC (0 in both headers): the authentication code decides, and the
// verification still answers the CRC of the data. An AE-1 entry's CRC is checked as before.
TEST_F(ZipTest, AesEntriesWithoutACrcAreJudgedByTheirAuthenticationCode) {
  const std::string t = text_data(20000);
  add("/v.zip", {{"f.txt", t, true, 6}});
  const std::string ae1 = get("/v.zip");
  const size_t cd = rd32(ae1, ae1.size() - 22 + 16);
  const size_t lx = ae1.find("\x01\x99", 30), cx = ae1.find("\x01\x99", cd + 46);
  ASSERT_NE(lx, std::string::npos);
  ASSERT_NE(cx, std::string::npos);
  ASSERT_EQ(rd16(ae1, lx + 4), 1u);
  std::string ae2 = ae1;
  wr16(ae2, lx + 4, 2);
  wr16(ae2, cx + 4, 2);
  wr32(ae2, 14, 0);
  wr32(ae2, cd + 16, 0);
  const size_t data_at = 30 + rd16(ae1, 26) + rd16(ae1, 28) + 16 + 2 + 100;   // past salt and check
  struct Case {
    const char* what;
    std::string zip;
    bool ok;
  } cases[] = {
      {"AE-2 without a CRC", ae2, true},
      {"AE-2 with a damaged byte", ae2, false},
      {"AE-1 without its CRC", ae2, false},
  };
  cases[1].zip[data_at] = static_cast<char>(cases[1].zip[data_at] ^ 0x40);
  wr16(cases[2].zip, lx + 4, 1);
  wr16(cases[2].zip, cx + 4, 1);
  for (const Case& k : cases) {
    put("/v2.zip", k.zip);
    EXPECT_EQ(read_named("/v2.zip", "f.txt", "pass word"), k.ok ? t : "<" + std::to_string(ERR_INTEGRITY) + ">") << k.what;
    fil_zip_arch a;
    ASSERT_EQ(fil_zip_open("/v2.zip", 4, &a, "pass word"), 0) << k.what;
    fil_zip_open_prm p = prm();
    int32_t h = fil_zip_open_entry(&a, "f.txt", 4, &p);
    ASSERT_GT(h, 0) << k.what;
    uint32_t crc = 0;
    EXPECT_EQ(fil_zip_verify_ent(h, &crc), k.ok) << k.what;
    if (k.ok) {
      EXPECT_EQ(crc, crc32(0L, reinterpret_cast<const Bytef*>(t.data()), static_cast<uInt>(t.size()))) << k.what;
    }
    // The entry record's check reads it again from its start, with the same result.
    uint32_t again = 0;
    EXPECT_EQ(fil_zip_ent_check(fil_zip_hndl_to_ent(h), &again), k.ok) << k.what;
    if (k.ok) {
      EXPECT_EQ(again, crc) << k.what;
    }
    fil_zip_close_hndl(h);
    fil_zip_close(&a);
  }
}

TEST(ZipSettings, NoEntryRecordChecksAsFailed) { EXPECT_FALSE(fil_zip_ent_check(nullptr, nullptr)); }

TEST(ZipSettings, SystemArchivePasswordIsAPrintableSetting) {
  const char* pw = fil_zip_sys_files_password();
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(strlen(pw), 49u);
  for (const char* c = pw; *c; ++c) EXPECT_TRUE(*c >= 0x20 && *c < 0x7F);
}

// ---- the real tools ----

TEST_F(ZipTest, ArchivesOf7zReadThroughTheFileCalls) {
  if (!have_tool("7z")) GTEST_SKIP() << "7z (p7zip-full) is not installed";
  std::string d = tmp_dir();
  const std::string t = text_data(200000), r = noise(70000, 3);
  host_write(d + "/text.txt", t);
  host_write(d + "/noise.bin", r);
  host_write(d + "/tiny", "abc");
  ASSERT_EQ(system(("cd " + d + " && 7z a -tzip -mem=AES256 -p'7z pass' aes.zip text.txt noise.bin tiny >/dev/null").c_str()), 0);
  ASSERT_EQ(system(("cd " + d + " && 7z a -tzip -mx0 -mem=AES256 -p'7z pass' stored.zip text.txt >/dev/null").c_str()), 0);
  ASSERT_EQ(system(("cd " + d + " && 7z a -tzip plain.zip text.txt >/dev/null").c_str()), 0);
  put("/aes.zip", host_read(d + "/aes.zip"));
  put("/stored.zip", host_read(d + "/stored.zip"));
  put("/plain.zip", host_read(d + "/plain.zip"));
  EXPECT_EQ(read_named("/aes.zip", "text.txt", "7z pass"), t);
  EXPECT_EQ(read_named("/aes.zip", "noise.bin", "7z pass"), r);
  EXPECT_EQ(read_named("/aes.zip", "tiny", "7z pass"), "abc");
  EXPECT_EQ(read_named("/aes.zip", "text.txt", "7z passX"), "<-34>");
  EXPECT_EQ(read_named("/stored.zip", "text.txt", "7z pass"), t);
  EXPECT_EQ(read_named("/plain.zip", "text.txt", nullptr), t);
  EXPECT_EQ(fil_zip_verify_arch("/aes.zip", "7z pass"), 0);
  // The same file system path as the unit: through a handle and the file calls.
  EXPECT_EQ(fil_zip_extract_named("/aes.zip", "text.txt", "/mnt/sys_nand0", nullptr, "7z pass"), 0);
  EXPECT_EQ(get("/mnt/sys_nand0/text.txt"), t);
}

// bsdtar writes its entries as streams: the local headers leave the CRC and the sizes 0 and a
// data descriptor follows each entry's data. Plain, and AES-256 under a password with two UTF-8
// characters, the chart archives' form.
TEST_F(ZipTest, StreamedArchivesOfBsdtarReadThroughTheFileCalls) {
  if (!have_tool("bsdtar")) GTEST_SKIP() << "bsdtar (libarchive-tools) is not installed";
  std::string d = tmp_dir();
  const std::string t = text_data(120000), r = noise(30000, 5);
  host_write(d + "/text.txt", t);
  host_write(d + "/noise.bin", r);
  const std::string pw = "Kt\xc3\xa9 x \xc3\xbc" "9";
  const std::string env = "cd " + d + " && LC_ALL=C.UTF-8 bsdtar --format zip ";
  ASSERT_EQ(system((env + "--options zip:encryption=aes256 --passphrase '" + pw + "' -cf aes.zip text.txt noise.bin").c_str()), 0);
  ASSERT_EQ(system((env + "-cf plain.zip text.txt").c_str()), 0);
  const std::string aes = host_read(d + "/aes.zip");
  ASSERT_GT(aes.size(), 30u);
  EXPECT_EQ(aes[6] & 8, 8) << "the entry is written as a stream";
  put("/aes.zip", aes);
  put("/plain.zip", host_read(d + "/plain.zip"));
  EXPECT_EQ(read_named("/aes.zip", "text.txt", pw.c_str()), t);
  EXPECT_EQ(read_named("/aes.zip", "noise.bin", pw.c_str()), r);
  EXPECT_EQ(read_named("/aes.zip", "text.txt", "Kte x u9"), "<-34>");
  EXPECT_EQ(read_named("/plain.zip", "text.txt", nullptr), t);
  EXPECT_EQ(fil_zip_verify_arch("/aes.zip", pw.c_str()), 0);
}

TEST_F(ZipTest, OurArchivesPass7zTest) {
  if (!have_tool("7z")) GTEST_SKIP() << "7z (p7zip-full) is not installed";
  std::string d = tmp_dir();
  const std::string t = text_data(150000);
  add("/ours.zip", {{"a.txt", t, true, 6}, {"b.bin", noise(5000, 9), true, 0}, {"c.txt", t, false, 6}, {"e", "", true, 6}},
      "our pass");
  host_write(d + "/ours.zip", get("/ours.zip"));
  EXPECT_EQ(system(("7z t -p'our pass' " + d + "/ours.zip >/dev/null").c_str()), 0);
  EXPECT_NE(system(("7z t -p'not it' " + d + "/ours.zip >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(system(("7z l -slt -p'our pass' " + d + "/ours.zip > " + d + "/list.txt").c_str()), 0);
  std::string list = host_read(d + "/list.txt");
  EXPECT_NE(list.find("Path = a.txt"), std::string::npos);
  EXPECT_NE(list.find("Method = AES-256 Deflate"), std::string::npos) << list;
  EXPECT_NE(list.find("Method = AES-256 Store"), std::string::npos) << list;
  ASSERT_EQ(system(("cd " + d + " && 7z x -y -p'our pass' -oout ours.zip >/dev/null").c_str()), 0);
  EXPECT_EQ(host_read(d + "/out/a.txt"), t);
}

TEST_F(ZipTest, TraditionalZipArchivesAreRecognised) {
  if (!have_tool("zip")) GTEST_SKIP() << "zip is not installed";
  std::string d = tmp_dir();
  const std::string t = text_data(40000);
  host_write(d + "/t.txt", t);
  host_write(d + "/s", "x");
  ASSERT_EQ(system(("cd " + d + " && zip -q -P 'old pass' trad.zip t.txt && zip -q -0 -P 'old pass' trad.zip s").c_str()), 0);
  put("/trad.zip", host_read(d + "/trad.zip"));
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/trad.zip", 4, &a, "old pass"), 0);
  fil_zip_open_prm p = prm();
  int32_t h = fil_zip_open_entry(&a, "t.txt", 4, &p);
  ASSERT_GT(h, 0);
  fil_zip_ent* e = fil_zip_hndl_to_ent(h);
  EXPECT_EQ(e->enc, 1);           // traditional encryption, not AES
  EXPECT_EQ(e->real_method, 8);
  fil_zip_close_hndl(h);
  EXPECT_EQ(read_entry(&a, "t.txt"), t);
  EXPECT_EQ(read_entry(&a, "s"), "x");
  // The entry header's check byte turns away 255 of every 256 wrong passwords (-34); a wrong
  // password that passes it (the archive's random header decides) fails the entry's CRC (-14).
  const std::string wrong = read_entry(&a, "t.txt", "other");
  EXPECT_TRUE(wrong == "<-34>" || wrong == "<-14>") << wrong;
  fil_zip_close(&a);
}

// A deflated entry whose input is all taken while its output is not: a picture of long runs
// compresses about seventy to one, and a read that stops short of the end can leave the rest
// of the output in the stream with no input left to read.
TEST_F(ZipTest, HighlyCompressedEntriesReadWholeInAnyPieceSize) {
  if (!have_tool("7z") || !have_tool("convert")) GTEST_SKIP() << "7z (p7zip-full) and ImageMagick are needed";
  std::string d = tmp_dir();
  // A 128 x 128 32-bit picture: a dark panel with rounded corners, a grey edge and a faint grid.
  std::string grid;
  for (int i = 16; i < 128; i += 16)
    grid += " -draw 'line " + std::to_string(i) + ",4 " + std::to_string(i) + ",123' -draw 'line 4," +
            std::to_string(i) + " 123," + std::to_string(i) + "'";
  ASSERT_EQ(system(("cd " + d + " && convert -size 128x128 xc:none -fill '#14181c' -stroke '#3a4048' -strokewidth 2"
                    " -draw 'roundrectangle 1,1 126,126 10,10' -fill none -stroke '#20262c' -strokewidth 1" + grid +
                    " -alpha on -depth 8 -compress None tga:pic.tga")
                       .c_str()),
            0);
  ASSERT_EQ(system(("cd " + d + " && 7z a -tzip -mem=AES256 -p'7z pass' aes.zip pic.tga >/dev/null").c_str()), 0);
  ASSERT_EQ(system(("cd " + d + " && 7z a -tzip plain.zip pic.tga >/dev/null").c_str()), 0);
  const std::string pic = host_read(d + "/pic.tga");
  ASSERT_EQ(pic.size(), 18u + 128 * 128 * 4);
  put("/aes.zip", host_read(d + "/aes.zip"));
  put("/plain.zip", host_read(d + "/plain.zip"));
  for (const char* path : {"/aes.zip", "/plain.zip"}) {
    const char* pw = path[1] == 'a' ? "7z pass" : nullptr;
    fil_zip_arch a;
    ASSERT_EQ(fil_zip_open(path, FIL_ZIP_O_READ, &a, pw), 0) << path;
    for (uint32_t piece : {1u, 7u, 512u, 4096u, 65536u}) {
      const std::string got = read_entry(&a, "pic.tga", pw, piece);
      EXPECT_TRUE(got == pic) << path << " in pieces of " << piece << ": " << got.size() << " bytes "
                              << got.substr(0, 8);
    }
    EXPECT_EQ(fil_zip_close(&a), 0);
    EXPECT_EQ(fil_zip_verify_arch(path, pw), 0) << path;
  }
}

// An encrypted entry opened with no password is refused at once (-34), also where its header's
// check byte happens to match the keys of an empty password (one archive in 256 of those that
// zip writes), which let it through to a failed read before.
TEST_F(ZipTest, NoPasswordOpensNoEncryptedEntry) {
  std::string d = tmp_dir();
  host_write(d + "/mk.py",
             "import struct, zlib\n"
             "T = [0] * 256\n"
             "for i in range(256):\n"
             "  c = i\n"
             "  for _ in range(8): c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1\n"
             "  T[i] = c\n"
             "def crc(c, b): return (c >> 8) ^ T[(c ^ b) & 0xff]\n"
             "def keys(pw):\n"
             "  k = [0x12345678, 0x23456789, 0x34567890]\n"
             "  for b in pw: upd(k, b)\n"
             "  return k\n"
             "def upd(k, b):\n"
             "  k[0] = crc(k[0], b)\n"
             "  k[1] = ((k[1] + (k[0] & 0xff)) * 134775813 + 1) & 0xffffffff\n"
             "  k[2] = crc(k[2], k[1] >> 24)\n"
             "def ks(k):\n"
             "  t = (k[2] | 2) & 0xffff\n"
             "  return ((t * (t ^ 1)) >> 8) & 0xff\n"
             "def enc(k, data):\n"
             "  out = bytearray()\n"
             "  for p in data:\n"
             "    out.append(p ^ ks(k)); upd(k, p)\n"
             "  return bytes(out)\n"
             "def dec_last(k, data):\n"
             "  for c in data:\n"
             "    p = c ^ ks(k); upd(k, p)\n"
             "  return p\n"
             "body = b'secret text ' * 20\n"
             "c32 = zlib.crc32(body)\n"
             "for seed in range(100000):\n"
             "  hdr = bytes((seed * 7 + i * 13 + (seed >> 8)) & 0xff for i in range(11)) + bytes([c32 >> 24])\n"
             "  cipher = enc(keys(b'real pass'), hdr + body)\n"
             "  if dec_last(keys(b''), cipher[:12]) == c32 >> 24: break\n"
             "name = b's.txt'\n"
             "lh = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 1, 0, 0, 0x21, c32, len(cipher), len(body), len(name), 0)\n"
             "cd = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 1, 0, 0, 0x21, c32, len(cipher), len(body),\n"
             "                 len(name), 0, 0, 0, 0, 0, 0)\n"
             "data = lh + name + cipher\n"
             "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(cd) + len(name), len(data), 0)\n"
             "open('t.zip', 'wb').write(data + cd + name + end)\n");
  ASSERT_EQ(system(("cd " + d + " && /usr/bin/python3 mk.py").c_str()), 0);
  if (have_tool("unzip")) {
    EXPECT_EQ(system(("cd " + d + " && unzip -tq -P 'real pass' t.zip >/dev/null").c_str()), 0);
  }
  put("/t.zip", host_read(d + "/t.zip"));
  fil_zip_arch a;
  ASSERT_EQ(fil_zip_open("/t.zip", 4, &a, nullptr), 0);
  fil_zip_open_prm p = prm();
  const int32_t h = fil_zip_open_entry(&a, "s.txt", 4, &p);
  if (h > 0) fil_zip_close_hndl(h);
  EXPECT_EQ(h, ERR_PERM);
  std::string body;
  for (int i = 0; i < 20; ++i) body += "secret text ";
  EXPECT_EQ(read_entry(&a, "s.txt", "real pass"), body);
  fil_zip_close(&a);
}
