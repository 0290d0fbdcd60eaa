// Zip trees on the kernel: the runtime's zip layer (carried by the tests' task library) running
// in a kernel task over the kernel's zip library and RAM file system; archives checked with
// 7z, unzip and zipinfo, and archives made by 7z and Python read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fil_zip.h"
#include "host_files.h"
#include "krnl_sttng_pvg.h"
#include "reg_store_fixture.h"
#include "rt_tst_lib.h"
#include "utl_err.h"

// The tests' task library carries its own process-header reference, as every task library does,
// beside the kernel's; only references of different sizes would be a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

const rt_tst_fns& Z = rt_tst_lib_fns;
const char PW[] = "tree pass 7";

std::string pattern(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = (i / 64) % 2 ? static_cast<char>('a' + (i % 26)) : static_cast<char>(seed >> 24);
  }
  return s;
}

}  // namespace

class ZipTree : public RegTest {
 protected:
  std::string dir_;
  void SetUp() override {
    RegTest::SetUp();
    char t[] = "/tmp/orl_ztree_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
  }
  void TearDown() override {
    RegTest::TearDown();
    system(("rm -rf " + sh_quote(dir_)).c_str());
  }
  // Runs the job in a kernel task; its result.
  int32_t run(std::function<int32_t()> f) { return run2(std::move(f)); }
  int32_t sh(const std::string& cmd) { return system(("cd " + sh_quote(dir_) + " && " + cmd).c_str()); }
  std::string sh_out(const std::string& cmd) {
    sh(cmd + " > out.txt 2>&1");
    return host_read(dir_ + "/out.txt");
  }
  void sim_put(const std::string& path, const std::string& data) {
    ASSERT_EQ(run([&] {
      int32_t h = FIL_vfs_open(path.c_str(), FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      FIL_vfs_truncate(h, 0, 0);
      int32_t n = data.empty() ? 0 : FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    }), 0) << path;
  }
  void sim_mkdir(const std::string& path) {
    int32_t r = run([&] { return FIL_vfs_mkdir(path.c_str(), 0x777); });
    ASSERT_TRUE(r == 0 || r == ERR_EXIST) << path;
  }
  bool sim_exists(const std::string& path) {
    return run([&] {
      int32_t h = FIL_vfs_open(path.c_str(), FIL_O_READ, 0);
      if (h < 0) h = FIL_vfs_open(path.c_str(), 260, 0);
      if (h < 0) return 0;
      FIL_vfs_close(h);
      return 1;
    }) == 1;
  }
  std::string sim_get(const std::string& path) { return raw(path.c_str()); }
  // Host file <-> simulated file.
  void to_sim(const std::string& host_name, const std::string& path) { sim_put(path, host_read(dir_ + "/" + host_name)); }
  void to_host(const std::string& path, const std::string& host_name) { host_write(dir_ + "/" + host_name, sim_get(path)); }

  // The test tree: files at the top, in a subdirectory and one below it, and an empty directory.
  struct file {
    std::string name, data;
  };
  std::vector<file> tree_ = {{"a.txt", std::string(3000, 'x') + "end"},
                             {"sub/b.bin", pattern(70000, 1)},
                             {"sub/deep/c.txt", "deep file\n"},
                             {"zero.dat", ""}};
  void make_tree(const std::string& root) {
    sim_mkdir(root);
    for (const char* d : {"/sub", "/sub/deep", "/empty"}) sim_mkdir(root + d);
    for (const auto& f : tree_) sim_put(root + "/" + f.name, f.data);
  }
  // Names of the archive's entries in order, as zipinfo -1 lists them.
  std::vector<std::string> listing(const std::string& host_arch) {
    std::vector<std::string> v;
    std::string s = sh_out("zipinfo -1 " + sh_quote(host_arch));
    for (size_t at = 0; at < s.size();) {
      size_t nl = s.find('\n', at);
      if (nl == std::string::npos) nl = s.size();
      v.push_back(s.substr(at, nl - at));
      at = nl + 1;
    }
    return v;
  }
};

TEST_F(ZipTree, DirectoryFlagStoresSubdirectoriesBeforeTheirFiles) {
  make_tree("/src");
  ASSERT_EQ(run([] { return Z.zip_dir("/with.zip", FIL_ZIP_FL_DIRS | 3, "/src", nullptr, nullptr); }), 0);
  ASSERT_EQ(run([] { return Z.zip_dir("/without.zip", 3, "/src", "top", nullptr); }), 0);
  to_host("/with.zip", "with.zip");
  to_host("/without.zip", "without.zip");
  EXPECT_EQ(sh("7z t with.zip >/dev/null && 7z t without.zip >/dev/null"), 0);
  const std::vector<std::string> with = listing("with.zip");
  auto at = [&](const char* n) { return std::find(with.begin(), with.end(), n) - with.begin(); };
  for (const char* n : {"a.txt", "sub/", "sub/b.bin", "sub/deep/", "sub/deep/c.txt", "empty/", "zero.dat"})
    EXPECT_LT(at(n), static_cast<long>(with.size())) << n;
  EXPECT_LT(at("sub/"), at("sub/b.bin"));
  EXPECT_LT(at("sub/deep/"), at("sub/deep/c.txt"));
  std::vector<std::string> without = listing("without.zip");
  std::sort(without.begin(), without.end());
  EXPECT_EQ(without, (std::vector<std::string>{"top/a.txt", "top/zero.dat"}));
  // Byte for byte through unzip.
  ASSERT_EQ(sh("mkdir u && cd u && unzip -q ../with.zip"), 0);
  for (const auto& f : tree_) EXPECT_EQ(host_read(dir_ + "/u/" + f.name), f.data) << f.name;
  EXPECT_EQ(sh("test -d u/empty"), 0);
  // Directory entries carry the directory attribute.
  EXPECT_NE(sh_out("zipinfo with.zip sub/").find("drw"), std::string::npos);
}

TEST_F(ZipTree, EmptyDirectoryAndWorkFile) {
  sim_mkdir("/none");
  ASSERT_EQ(run([] { return Z.zip_dir("/empty.zip", FIL_ZIP_FL_DIRS, "/none", nullptr, nullptr); }), 0);
  to_host("/empty.zip", "empty.zip");
  EXPECT_EQ(host_read(dir_ + "/empty.zip").size(), 22u);
  EXPECT_NE(sh_out("zipinfo empty.zip").find("Empty zipfile"), std::string::npos);
  // The central directory kept in the work file while adding; the work file is gone afterwards.
  make_tree("/src");
  ASSERT_EQ(run([] { return Z.zip_dir("/tmp.zip", FIL_ZIP_FL_DIRS | FIL_ZIP_FL_TMP_FILE | 1, "/src", nullptr, PW); }),
            0);
  EXPECT_FALSE(sim_exists("/tmp.zip.zcdtmp"));
  to_host("/tmp.zip", "tmp.zip");
  EXPECT_EQ(sh("7z t -p" + sh_quote(PW) + " tmp.zip >/dev/null"), 0);
  EXPECT_EQ(listing("tmp.zip").size(), 7u);
}

TEST_F(ZipTree, OurAesArchivesPass7zAtEveryStrength) {
  make_tree("/src");
  for (uint32_t strength = 1; strength <= 3; ++strength) {
    const std::string arch = "/aes" + std::to_string(strength) + ".zip";
    ASSERT_EQ(run([&] {
      fil_zip_arch a;
      int32_t r = Z.open(arch.c_str(), 14, &a, PW);
      if (r) return r;
      r = Z.set_aes_strength(&a, strength);
      if (!r) r = Z.add_path(&a, 2, "/src/a.txt", "a.txt");
      if (!r) r = Z.add_path(&a, 4, "/src/sub/b.bin", "b.bin");
      if (!r) r = Z.add_path(&a, 0, "/src/zero.dat", "zero.dat");
      int32_t c = Z.close(&a);
      return r ? r : c;
    }), 0) << strength;
    const std::string host = "aes" + std::to_string(strength) + ".zip";
    to_host(arch, host);
    EXPECT_EQ(sh("7z t -p" + sh_quote(PW) + " " + host + " >/dev/null"), 0) << strength;
    EXPECT_NE(sh_out("7z l -slt -p" + sh_quote(PW) + " " + host).find("AES-" + std::to_string(64 + 64 * strength)),
              std::string::npos) << strength;
    EXPECT_EQ(run([&] { return Z.test_all(arch.c_str(), PW); }), 0);
    EXPECT_EQ(run([&] { return Z.chk_password(arch.c_str(), "wrong"); }), ERR_PERM);
  }
  EXPECT_EQ(run([] {
    fil_zip_arch a;
    Z.open("/aes1.zip", 14, &a, PW);
    int32_t r0 = Z.set_aes_strength(&a, 0), r4 = Z.set_aes_strength(&a, 4);
    Z.close(&a);
    return r0 == ERR_INVAL && r4 == ERR_INVAL ? 0 : 1;
  }), 0);
}

TEST_F(ZipTree, SevenZipTreesExtractByteForByte) {
  ASSERT_EQ(sh("mkdir -p t/sub/deep t/emptydir && head -c 50000 /dev/urandom > t/r.bin && printf 'hello\\n' > "
               "t/sub/h.txt && seq 1 20000 > t/sub/deep/n.txt && cd t && 7z a -tzip -mem=AES256 -p" + sh_quote(PW) +
               " ../in.zip . >/dev/null"), 0);
  to_sim("in.zip", "/in.zip");
  EXPECT_EQ(run([] { return Z.test_all("/in.zip", PW); }), 0);
  EXPECT_EQ(run([] { return Z.chk_password("/in.zip", PW); }), 0);
  EXPECT_EQ(run([] { return Z.test_all("/in.zip", "not it"); }), ERR_INTEGRITY);
  // A password that does not open an entry is told apart from damaged data.
  EXPECT_EQ(run([] { return Z.chk_password("/in.zip", "not it"); }), ERR_PERM);
  EXPECT_EQ(run([] { return Z.extract_file("/in.zip", "r.bin", "/wrong", nullptr, "not it"); }), ERR_PERM);
  EXPECT_EQ(run([] { return Z.extract_all("/in.zip", "/wrong", nullptr); }), ERR_PERM);
  EXPECT_FALSE(sim_exists("/wrong/r.bin"));
  // Into a directory that does not exist yet: it and its parents are made.
  ASSERT_EQ(run([] { return Z.extract_all("/in.zip", "/out/x/y", PW); }), 0);
  for (const char* f : {"r.bin", "sub/h.txt", "sub/deep/n.txt"})
    EXPECT_EQ(sim_get(std::string("/out/x/y/") + f), host_read(dir_ + "/t/" + f)) << f;
  EXPECT_TRUE(sim_exists("/out/x/y/emptydir"));
  // One entry under a new name, and the sizes.
  ASSERT_EQ(run([] { return Z.extract_file("/in.zip", "sub/h.txt", "/one", "renamed.txt", PW); }), 0);
  EXPECT_EQ(sim_get("/one/renamed.txt"), "hello\n");
  const int64_t total = 50000 + 6 + static_cast<int64_t>(host_read(dir_ + "/t/sub/deep/n.txt").size());
  EXPECT_EQ(run([&] { return Z.total_size("/in.zip", PW) == total ? 0 : 1; }), 0);
  EXPECT_TRUE(run([] { return Z.has_entry("/in.zip", "SUB/H.TXT", PW) ? 1 : 0; }) == 1);
  EXPECT_EQ(run([] { return Z.extract_file(nullptr, "a", "/d", nullptr, PW); }), ERR_INVAL);
  EXPECT_EQ(run([] { return Z.extract_file("/in.zip", "a", nullptr, nullptr, PW); }), ERR_INVAL);
}

TEST_F(ZipTree, PlainArchivesNeedNoPassword) {
  ASSERT_EQ(sh("printf 'plain' > p.txt && zip -q plain.zip p.txt"), 0);
  to_sim("plain.zip", "/plain.zip");
  EXPECT_EQ(run([] { return Z.chk_password("/plain.zip", "anything"); }), 0);
  EXPECT_EQ(run([] {
    fil_zip_arch a;
    Z.open("/plain.zip", 4, &a, "");
    int32_t idx = 7;
    int32_t r = Z.find_encrypted(&a, 0, &idx);
    Z.close(&a);
    return r == -1 && idx == 7 ? 0 : 1;
  }), 0);
}

TEST_F(ZipTree, RangeExtractionGoesOnPastAnOverlongPath) {
  // Entry names made to fit the archive but not the target directory.
  const std::string longname(150, 'n');
  ASSERT_EQ(sh("printf one > a1 && printf two > " + longname + " && printf three > a3 && zip -q r.zip a1 " + longname +
               " a3"), 0);
  to_sim("r.zip", "/r.zip");
  EXPECT_EQ(run([] {
    fil_zip_arch a;
    int32_t r = Z.open("/r.zip", 4, &a, "");
    if (r) return r;
    r = Z.extract_range(&a, "/target/with/a/longer/name", 0, Z.entry_cnt(&a) - 1);
    Z.close(&a);
    return r;
  }), ERR_NAMETOOLONG);
  EXPECT_EQ(sim_get("/target/with/a/longer/name/a1"), "one");
  EXPECT_EQ(sim_get("/target/with/a/longer/name/a3"), "three");
  EXPECT_EQ(run([] {
    fil_zip_arch a;
    Z.open("/r.zip", 4, &a, "");
    int32_t bad = Z.extract_range(&a, "/d", 2, 1), past = Z.extract_range(&a, "/d", 0, 3);
    int64_t s = Z.sum_sizes(&a, 0, 2), s_bad = Z.sum_sizes(&a, 0, 3);
    Z.close(&a);
    return bad == ERR_INVAL && past == ERR_INVAL && s == 11 && s_bad == ERR_INVAL ? 0 : 1;
  }), 0);
}

TEST_F(ZipTree, NamesThatLeaveTheTargetAreRefused) {
  std::ofstream(dir_ + "/mk.py") << "import zipfile\n"
                                    "z=zipfile.ZipFile('slip.zip','w')\n"
                                    "for n in ['ok.txt','../up.txt','/abs.txt','\\\\back.txt','C:drive.txt',"
                                    "'a/../../b.txt','sub\\\\..\\\\..\\\\c.txt']:\n"
                                    "  z.writestr(n,'x')\n"
                                    "z.close()\n";
  ASSERT_EQ(sh("/usr/bin/python3 mk.py"), 0);
  to_sim("slip.zip", "/slip.zip");
  sim_mkdir("/base");
  const int32_t results = run([] {
    fil_zip_arch a;
    int32_t r = Z.open("/slip.zip", 4, &a, "");
    if (r) return r;
    int32_t bits = 0;
    const int32_t n = Z.entry_cnt(&a);
    for (int32_t i = 0; i < n; ++i) {
      fil_zip_dir_ent rec{};
      char nm[200];
      rec.name = nm;
      rec.name_size = sizeof nm;
      Z.dir_entry(&a, i, &rec);
      if (Z.extract_range(&a, "/base/in", i, i) == ERR_INVAL) bits |= 1 << i;
    }
    // A safe entry under an unsafe new name.
    if (Z.extract_file("/slip.zip", "ok.txt", "/base/in", "../evil.txt", "") == ERR_INVAL) bits |= 0x100;
    Z.close(&a);
    return bits;
  });
  EXPECT_EQ(results, 0x100 | 0x7E);
  EXPECT_EQ(sim_get("/base/in/ok.txt"), "x");
  for (const char* p : {"/base/up.txt", "/up.txt", "/abs.txt", "/base/in/abs.txt", "/b.txt", "/base/b.txt",
                        "/base/evil.txt", "/base/c.txt"})
    EXPECT_FALSE(sim_exists(p)) << p;
}

TEST_F(ZipTree, DeletingEntries) {
  make_tree("/src");
  ASSERT_EQ(run([] { return Z.zip_dir("/d.zip", 3, "/src", nullptr, nullptr); }), 0);
  ASSERT_EQ(run([] { return Z.zip_dir("/d.zip", FIL_ZIP_FL_DIRS | 3, "/src/sub", "sub", nullptr); }), 0);
  to_host("/d.zip", "before.zip");
  const size_t n_before = listing("before.zip").size();
  ASSERT_EQ(n_before, 5u);  // a.txt, zero.dat, sub/b.bin, sub/deep/, sub/deep/c.txt
  // One from the middle by name: the others stay whole, their offsets moved down.
  ASSERT_EQ(run([] {
    fil_zip_arch a;
    int32_t r = Z.open("/d.zip", 14, &a, "");
    if (r) return r;
    r = Z.del_entry_name(&a, "zero.dat");
    if (!r) r = Z.del_entry_name(&a, "a.txt");
    int32_t c = Z.close(&a);
    return r ? r : c;
  }), 0);
  to_host("/d.zip", "after.zip");
  EXPECT_EQ(sh("7z t after.zip >/dev/null && unzip -tq after.zip >/dev/null"), 0);
  std::vector<std::string> after = listing("after.zip");
  EXPECT_EQ(after.size(), 3u);
  EXPECT_EQ(std::find(after.begin(), after.end(), "a.txt"), after.end());
  ASSERT_EQ(sh("mkdir u && cd u && unzip -q ../after.zip"), 0);
  EXPECT_EQ(host_read(dir_ + "/u/sub/b.bin"), tree_[1].data);
  EXPECT_EQ(host_read(dir_ + "/u/sub/deep/c.txt"), tree_[2].data);
  // The only entry: an archive of its end record alone.
  sim_put("/one.txt", "solo");
  ASSERT_EQ(run([] { return Z.zip_file("/one.zip", 1, "/one.txt", nullptr, nullptr); }), 0);
  ASSERT_EQ(run([] {
    fil_zip_arch a;
    int32_t r = Z.open("/one.zip", 14, &a, "");
    if (r) return r;
    r = Z.del_entry(&a, 0);
    int32_t n = Z.entry_cnt(&a);
    int32_t c = Z.close(&a);
    return r ? r : (n != 0 ? 1 : c);
  }), 0);
  to_host("/one.zip", "one.zip");
  const std::string one = host_read(dir_ + "/one.zip");
  ASSERT_EQ(one.size(), 22u);
  EXPECT_EQ(rd32(one, 0), 0x06054b50u);
  EXPECT_EQ(rd16(one, 10), 0u);
  EXPECT_NE(sh_out("zipinfo one.zip").find("Empty zipfile"), std::string::npos);
  EXPECT_EQ(run([] {
    fil_zip_arch a;
    Z.open("/one.zip", 14, &a, "");
    int32_t r = Z.del_entry(&a, 0);
    Z.close(&a);
    return r;
  }), ERR_INVAL);
}

TEST_F(ZipTree, EntriesReadAsFiles) {
  make_tree("/src");
  ASSERT_EQ(run([] { return Z.zip_dir("/f.zip", FIL_ZIP_FL_DIRS | 2, "/src", nullptr, PW); }), 0);
  std::string got;
  EXPECT_EQ(run([&] {
    fil_zip_arch a;
    int32_t h = Z.open_member("/f.zip", PW, "sub/b.bin", &a);
    if (!fil_zip_is_hndl(h)) return h;
    fil_stat st{};
    int32_t r = Z.fstat_hndl(h, &st);
    if (r || st.mode != 0x2000 || st.size != 70000 || std::string(st.fs_name) != "zip") r = 1;
    char b[1000];
    int32_t n = Z.read_hndl(h, b, sizeof b);
    got.assign(b, n > 0 ? n : 0);
    if (!r && Z.rewind_hndl(h)) r = 2;
    n = Z.read_hndl(h, b, 10);
    if (!r && (n != 10 || std::string(b, 10) != got.substr(0, 10))) r = 3;
    Z.close_hndl(h);
    Z.close(&a);
    fil_stat ds{};
    Z.open("/f.zip", 4, &a, PW);
    if (!r && (Z.stat_entry(&a, "sub/", &ds) || ds.mode != 0x1000)) r = 4;
    if (!r && Z.stat_entry(&a, "missing", &ds) != ERR_NOENT) r = 5;
    Z.close(&a);
    if (!r && (Z.fstat_hndl(h, &st) != ERR_BADF || Z.rewind_hndl(5) != ERR_BADF)) r = 6;
    return r;
  }), 0);
  EXPECT_EQ(got, tree_[1].data.substr(0, 1000));
}

// The AES extra field of a 7z archive's central record: 0x9901 of 11 bytes with the vendor "AE",
// after 7z's 36-byte time field, as zipinfo reports it and as the record's extra area holds it;
// other ids, and a record offset past the archive's end, find nothing. In an AES archive of the
// library's own the field is the whole extra area.
TEST_F(ZipTree, ExtraFieldsOfTheCentralRecord) {
  ASSERT_EQ(sh("printf 'secret data\\n' > s.txt && 7z a -tzip -mem=AES256 -p" + sh_quote(PW) + " aes.zip s.txt >/dev/null"),
            0);
  const std::string info = sh_out("zipinfo -v aes.zip");
  ASSERT_NE(info.find("subfield with ID 0x9901"), std::string::npos) << info;
  ASSERT_NE(info.find("7 data bytes"), std::string::npos) << info;
  to_sim("aes.zip", "/aes.zip");
  const uint32_t arch_size = static_cast<uint32_t>(host_read(dir_ + "/aes.zip").size());
  EXPECT_EQ(run([&] {
    fil_zip_arch a;
    int32_t r = Z.open("/aes.zip", 4, &a, PW);
    if (r) return r;
    char name[168];
    uint8_t extra[64] = {};
    fil_zip_dir_ent rec{};
    rec.name = name;
    rec.name_size = sizeof name;
    rec.extra = extra;
    rec.extra_size = sizeof extra;
    r = Z.dir_entry(&a, 0, &rec);
    uint8_t field[11] = {};
    if (!r && (rec.extra_len != 47 || Z.get_extra(&a, &rec, field, sizeof field, 0x9901) != 11)) r = 1;
    if (!r && (field[6] != 'A' || field[7] != 'E' || memcmp(field, extra + 36, sizeof field) != 0)) r = 2;
    uint8_t four[4] = {};
    if (!r && (Z.get_extra(&a, &rec, four, sizeof four, 0x9901) != 11 || four[0] != 0x01 || four[1] != 0x99)) r = 3;
    if (!r && Z.get_extra(&a, &rec, field, sizeof field, 0x9902) != ERR_INVAL) r = 4;
    fil_zip_dir_ent past = rec;
    past.cen_ofst = arch_size + 1000;
    if (!r && Z.get_extra(&a, &past, field, sizeof field, 0x9902) != ERR_INVAL) r = 5;
    if (!r && Z.get_extra(&a, &past, field, sizeof field, 0x9901) != ERR_INVAL) r = 6;
    if (!r && (Z.get_extra(nullptr, &rec, field, 1, 0x9901) != ERR_INVAL || Z.get_extra(&a, nullptr, field, 1, 0x9901) != ERR_INVAL))
      r = 7;
    Z.close(&a);
    return r;
  }), 0);
  make_tree("/src");
  ASSERT_EQ(run([] { return Z.zip_dir("/own.zip", 2, "/src", nullptr, PW); }), 0);
  to_host("/own.zip", "own.zip");
  const std::string own = sh_out("zipinfo -v own.zip");
  EXPECT_NE(own.find("subfield with ID 0x9901"), std::string::npos) << own;
  EXPECT_EQ(own.find("subfield with ID 0x000a"), std::string::npos) << own;
  EXPECT_EQ(run([&] {
    fil_zip_arch a;
    int32_t r = Z.open("/own.zip", 4, &a, PW);
    if (r) return r;
    uint8_t extra[64] = {}, field[11] = {};
    fil_zip_dir_ent rec{};
    rec.extra = extra;
    rec.extra_size = sizeof extra;
    r = Z.dir_entry(&a, 0, &rec);
    if (!r && (rec.extra_len != 11 || Z.get_extra(&a, &rec, field, sizeof field, 0x9901) != 11 ||
               memcmp(field, extra, sizeof field) != 0))
      r = 1;
    Z.close(&a);
    return r;
  }), 0);
}

// The CRCs of entries read through their handles (stored, deflated and AES entries of 7z and
// zip archives) equal Python's zlib.crc32 of the files; a CRC continued after a part was read
// gives the same, also with no output; a closed handle gives none.
TEST_F(ZipTree, EntryCrcsFromTheStartAndContinued) {
  ASSERT_EQ(sh("head -c 30000 /dev/urandom > r.bin && seq 1 9000 > n.txt && : > e.txt && "
               "zip -q -0 st.zip r.bin n.txt e.txt && zip -q -9 df.zip r.bin n.txt e.txt && "
               "7z a -tzip -mem=AES256 -p" + sh_quote(PW) + " aes.zip r.bin n.txt e.txt >/dev/null"), 0);
  for (const char* z : {"st.zip", "df.zip", "aes.zip"}) to_sim(z, std::string("/") + z);
  for (const char* z : {"/st.zip", "/df.zip", "/aes.zip"})
    for (const char* f : {"r.bin", "n.txt", "e.txt"}) {
      SCOPED_TRACE(std::string(z) + " " + f);
      const uint32_t want = static_cast<uint32_t>(std::stoul(
          sh_out("/usr/bin/python3 -c \"import zlib,sys; print(zlib.crc32(open('" + std::string(f) + "','rb').read()))\"")));
      const uint32_t head_crc = static_cast<uint32_t>(std::stoul(sh_out(
          "/usr/bin/python3 -c \"import zlib,sys; print(zlib.crc32(open('" + std::string(f) + "','rb').read()[:100]))\"")));
      uint32_t full = 0, cont = head_crc, cont_null = 1, closed = 0;
      EXPECT_EQ(run([&] {
        fil_zip_arch a;
        const int32_t h = Z.open_member(z, PW, f, &a);
        if (!fil_zip_is_hndl(h)) return h;
        int32_t r = Z.hndl_crc(h, &full) ? 0 : 1;
        char b[100];
        if (!r && Z.rewind_hndl(h)) r = 2;
        if (!r) Z.read_hndl(h, b, sizeof b);
        if (!r && !Z.hndl_crc_cont(h, &cont)) r = 3;
        if (!r && (Z.rewind_hndl(h) || !Z.hndl_crc_cont(h, nullptr))) r = 4;
        if (!r && Z.hndl_crc(h, nullptr)) r = 5;
        Z.close_hndl(h);
        Z.close(&a);
        if (!r && (Z.hndl_crc(h, &closed) || Z.hndl_crc_cont(h, &cont_null) || Z.hndl_crc(0, &closed))) r = 6;
        return r;
      }), 0);
      EXPECT_EQ(full, want);
      EXPECT_EQ(cont, want);
      EXPECT_EQ(cont_null, 1u) << "untouched";
    }
}

// An archive whose entry count reads 0xFFFF takes no new entry (ERR_NFILE) and has no entry
// 0xFFFE to delete (ERR_INVAL); with its count as stored, the index past the last is refused;
// the archive stays whole.
TEST_F(ZipTree, AFullEntryCountTakesNoEntryAndDeletesNone) {
  ASSERT_EQ(sh("printf 'one' > a.txt && printf 'two' > b.txt && zip -q two.zip a.txt b.txt"), 0);
  to_sim("two.zip", "/two.zip");
  sim_put("/new.txt", "new data");
  int32_t add = 0, del_far = 0, del_past = 0;
  ASSERT_EQ(run([&] {
    fil_zip_arch a;
    int32_t r = Z.open("/two.zip", 6, &a, nullptr);
    if (r) return r;
    const uint16_t cnt = static_cast<uint16_t>(a.eocd[8] | a.eocd[9] << 8);
    a.eocd[8] = a.eocd[9] = a.eocd[10] = a.eocd[11] = 0xFF;
    const int32_t fh = FIL_vfs_open("/new.txt", FIL_O_READ, 0);
    add = Z.add_file_hndl(&a, 0, fh, "\\test");
    FIL_vfs_close(fh);
    del_far = Z.del_entry(&a, 0xFFFE);
    a.eocd[8] = a.eocd[10] = static_cast<uint8_t>(cnt);
    a.eocd[9] = a.eocd[11] = static_cast<uint8_t>(cnt >> 8);
    del_past = Z.del_entry(&a, cnt);
    return Z.close(&a);
  }), 0);
  EXPECT_EQ(add, ERR_NFILE);
  EXPECT_EQ(del_far, ERR_INVAL);
  EXPECT_LT(del_past, 0);
  to_host("/two.zip", "two_after.zip");
  EXPECT_EQ(sh("unzip -tq two_after.zip >/dev/null"), 0);
  EXPECT_EQ(listing("two_after.zip"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// The FIL TEST page's zip-archive suite on the kernel, over the input set that the demo data card
// carries, made by its generator (zip, 7z with AES and the configuration and loader passwords of
// the kernel's settings, zip's bzip2, Python's zipfile with byte patches for the damaged
// archives); what it writes is checked by unzip and 7z, and nothing is written outside its output
// directory.
class ZipSuite : public ZipTree {
 protected:
  static constexpr const char* IN = "/zip_test/input";
  static constexpr const char* OUT = "/zip_test/output";
  static constexpr size_t NAME_LEN_MAX = 39;   // the longest name the unit's file systems take
  void make_inputs() {
    ASSERT_EQ(sh("/usr/bin/python3 " + sh_quote(ZIP_TEST_INPUT_GEN) + " " + sh_quote(KRNL_SETTINGS_INI) + " ."), 0);
    ASSERT_EQ(sh("mv zip_test/input in && mkdir f && cd in && unzip -q zip_test.zip -d ../f readme.txt table.bin"), 0);
    ASSERT_EQ(sh("zip -T -q in/zip_test.zip && ! unzip -tq in/bad_zip_corrupted_file.zip >/dev/null 2>&1"), 0);
    for (const char* d : {"/zip_test", IN, "/zip_test/input/nametolongggggggg_dir"}) sim_mkdir(d);
    // The directory that cannot be zipped: the RAM file system cannot hold the card's entry with
    // the over-long name; in its place a link, which is neither a file nor a directory to the walk.
    ASSERT_EQ(run([] { return FIL_vfs_symlink("kept.txt", "/zip_test/input/nametolongggggggg_dir/link"); }), 0);
    // The devices' directory holds no plain files to the walk either.
    sim_mkdir("/dev");
    ASSERT_EQ(run([] { return FIL_vfs_symlink("/zip_test", "/dev/zip_link"); }), 0);
    const std::string names = sh_out("find in -type f | sort");
    for (size_t at = 0; at < names.size();) {
      size_t nl = names.find('\n', at);
      if (nl == std::string::npos) nl = names.size();
      const std::string rel = names.substr(at + 3, nl - at - 3);   // past "in/"
      at = nl + 1;
      if (!rel.empty() && rel.size() - rel.rfind('/') - 1 <= NAME_LEN_MAX) to_sim("in/" + rel, std::string(IN) + "/" + rel);
    }
  }
};

TEST_F(ZipSuite, PassesEveryStageAndWritesArchivesTheToolsAccept) {
  make_inputs();
  ASSERT_EQ(run([] { return Z.zip_suite(IN, OUT); }), 0);
  const std::string cfg = krnl_setting("cfg_arch_password_1");
  // The trees it zipped, through unzip and 7z.
  for (const char* n : {"unzip_testno_recursion.zip", "unzip_test1.zip", "unzip_test2.zip", "unzip_test_no_compr.zip",
                        "unzip_test_zip_in_zip.zip", "unzip_bad_test1.zip"}) {
    to_host(std::string(OUT) + "/" + n, n);
    EXPECT_EQ(sh(std::string("unzip -tq ") + n + " >/dev/null"), 0) << n;
  }
  for (const char* n : {"unzip_test_enc_aes256_cfg_pwd.zip", "unzip_test_enc_aes192_cfg_pwd.zip",
                        "unzip_test_enc_aes128_cfg_pwd.zip"}) {
    to_host(std::string(OUT) + "/" + n, n);
    EXPECT_EQ(sh("7z t -p" + sh_quote(cfg) + " " + n + " >/dev/null"), 0) << n;
  }
  EXPECT_NE(sh_out("7z l -slt -p" + sh_quote(cfg) + " unzip_test_enc_aes192_cfg_pwd.zip").find("AES-192"),
            std::string::npos);
  EXPECT_NE(sh_out("7z l -slt -p" + sh_quote(cfg) + " unzip_test_enc_aes128_cfg_pwd.zip").find("AES-128"),
            std::string::npos);
  EXPECT_NE(sh_out("zipinfo -v unzip_test_enc_aes256_cfg_pwd.zip").find("0x9901"), std::string::npos);
  // The tree without recursion holds only the top files, under its name.
  EXPECT_NE(sh_out("zipinfo -1 unzip_testno_recursion.zip").find("test_dir_name/readme.txt"), std::string::npos);
  // Every entry of the copy deleted; the unsafe name of the bad archive never written outside.
  to_host(std::string(OUT) + "/unzip_test_empty.zip", "empty.zip");
  EXPECT_EQ(host_read(dir_ + "/empty.zip").size(), 22u);
  EXPECT_EQ(sim_get(std::string(OUT) + "/unzip_bad_test/sub/b.txt"), "bad test b\n");
  EXPECT_FALSE(sim_exists("/escape.txt"));
  EXPECT_FALSE(sim_exists("/zip_test/escape.txt"));
  EXPECT_EQ(sim_get(std::string(OUT) + "/unzip_test_enc_mult_sys_pwd/table.bin"), host_read(dir_ + "/f/table.bin"));
}
