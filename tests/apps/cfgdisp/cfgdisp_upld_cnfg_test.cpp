// The SYSTEM UPLOAD page's stored configuration on the kernel: protected archives made by 7z with
// each of the three passwords unpacked into "/shr_mem", the 3 MB limit at its edge, the nested
// archive with the budget left, a wrong password, names that would leave the folder, the tree's
// removal; the export checked by 7z and xmllint; the configuration-module update of the registry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "host_files.h"
#include "krnl_settings.h"
#include "reg_pvg.h"
#include "reg_store_fixture.h"
#include "upld_tst_lib.h"
#include "utl_err.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

const upld_tst_fns& U = upld_tst_lib_fns;

}  // namespace

class UpldCnfg : public RegTest {
 protected:
  std::string dir_;
  void SetUp() override {
    RegTest::SetUp();
    char t[] = "/tmp/orl_upld_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
    sim_mkdir("/mnt/card0");
    sim_mkdir("/shr_mem");
  }
  void TearDown() override {
    RegTest::TearDown();
    system(("rm -rf " + sh_quote(dir_)).c_str());
  }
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
    ASSERT_TRUE(r == 0 || r == ERR_EXIST) << path << " " << r;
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
  // A protected archive of the host folder "src" made by 7z (AES-256) onto the card.
  void make_arch(const std::string& pw, const std::string& sim_path = "/mnt/card0/avtn_cfg.tkz") {
    sh("rm -f a.tkz");
    ASSERT_EQ(sh("cd src && 7z a -tzip -mem=AES256 -p" + sh_quote(pw) + " ../a.tkz . >/dev/null"), 0);
    sim_put(sim_path, host_read(dir_ + "/a.tkz"));
  }
  void src_file(const std::string& name, const std::string& data) {
    const std::string p = dir_ + "/src/" + name;
    ASSERT_EQ(system(("mkdir -p " + sh_quote(p.substr(0, p.rfind('/')))).c_str()), 0);
    host_write(p, data);
  }
  std::string base_;
  int32_t open_arch() {
    char base[CNFG_UPLD_PATH] = {};
    const int32_t r = run([&] { return U.open_arch(base, sizeof base); });
    base_ = base;
    return r;
  }
};

TEST_F(UpldCnfg, ArchivesOfEachOfTheThreePasswordsOpenAndTheTreeGoesOnClose) {
  start_registry();
  char tag_pw[64] = "card owner text 6284";
  ASSERT_GE(run([&] { return REG_write(6284, tag_pw, sizeof tag_pw); }), 0);
  const std::string pws[] = {krnl_setting("cfg_arch_password_1"), krnl_setting("cfg_arch_password_2"), tag_pw};
  ASSERT_FALSE(pws[0].empty());
  ASSERT_FALSE(pws[1].empty());
  src_file("cfg/pfd.ini", "[CONTENTS]\r\npfd_1=1\r\n");
  src_file("cfg/sub/mfd.ini", std::string(5000, 'm'));
  for (const std::string& pw : pws) {
    ASSERT_NO_FATAL_FAILURE(make_arch(pw));
    EXPECT_EQ(open_arch(), 0);
    EXPECT_EQ(base_, "/shr_mem");
    EXPECT_EQ(sim_get("/shr_mem/cfg/pfd.ini"), "[CONTENTS]\r\npfd_1=1\r\n");
    EXPECT_EQ(sim_get("/shr_mem/cfg/sub/mfd.ini"), std::string(5000, 'm'));
    run([] { U.remove_tree(); return 0; });
    EXPECT_FALSE(sim_exists("/shr_mem/cfg")) << "the tree is removed on close";
  }
  // A wrong password leaves no tree behind; no archive on the card: the card is the base.
  ASSERT_NO_FATAL_FAILURE(make_arch("not one of them"));
  EXPECT_LT(open_arch(), 0);
  EXPECT_EQ(base_, "/shr_mem");
  EXPECT_FALSE(sim_exists("/shr_mem/cfg"));
  run([] { return FIL_vfs_delete("/mnt/card0/avtn_cfg.tkz"); });
  EXPECT_EQ(open_arch(), ERR_NOENT);
  EXPECT_EQ(base_, "/mnt/card0");
}

TEST_F(UpldCnfg, TheLimitHoldsAtItsEdgeAndTheNestedArchiveGetsWhatIsLeft) {
  start_registry();
  const std::string pw = krnl_setting("cfg_arch_password_1");
  struct {
    uint32_t size;
    int32_t result;
  } cases[] = {{CNFG_UPLD_ARCH_LIMIT, ERR_FBIG}, {CNFG_UPLD_ARCH_LIMIT - 1, 0}};
  for (const auto& c : cases) {
    sh("rm -rf src");
    src_file("cfg/big.bin", std::string(c.size, 'b'));
    ASSERT_NO_FATAL_FAILURE(make_arch(pw));
    EXPECT_EQ(open_arch(), c.result) << c.size;
    EXPECT_EQ(sim_exists("/shr_mem/cfg/big.bin"), c.result == 0) << c.size;
    run([] { U.remove_tree(); return 0; });
  }
  // The outer archive unpacks 1 MB and a nested archive; the nested one holds 2 MB more: the
  // sum stays below the limit and both unpack, the nested archive is deleted.
  sh("rm -rf src inner && mkdir -p inner/cfg");
  host_write(dir_ + "/inner/cfg/inner.ini", std::string(2 * 1024 * 1024, 'i'));
  ASSERT_EQ(sh("cd inner && 7z a -tzip -mem=AES256 -p" + sh_quote(pw) + " ../inner.tkz . >/dev/null"), 0);
  src_file("cfg/outer.bin", std::string(1024 * 1024 - 4096, 'o'));
  src_file("cfg/avtn_cfg.tkz", host_read(dir_ + "/inner.tkz"));
  ASSERT_NO_FATAL_FAILURE(make_arch(pw));
  EXPECT_EQ(open_arch(), 0);
  EXPECT_EQ(sim_get("/shr_mem/cfg/inner.ini").size(), 2u * 1024 * 1024);
  EXPECT_FALSE(sim_exists("/shr_mem/cfg/avtn_cfg.tkz"));
  run([] { U.remove_tree(); return 0; });
  // With 1.5 MB outside, the nested 2 MB exceed the budget left: too large, the outer files stay.
  sh("rm -rf src");
  src_file("cfg/outer.bin", std::string(1536 * 1024, 'o'));
  src_file("cfg/avtn_cfg.tkz", host_read(dir_ + "/inner.tkz"));
  ASSERT_NO_FATAL_FAILURE(make_arch(pw));
  EXPECT_EQ(open_arch(), ERR_FBIG);
  EXPECT_TRUE(sim_exists("/shr_mem/cfg/outer.bin"));
  EXPECT_FALSE(sim_exists("/shr_mem/cfg/inner.ini"));
  EXPECT_FALSE(sim_exists("/shr_mem/cfg/avtn_cfg.tkz"));
}

// The archive test reads every entry with the password: the right one passes, a wrong one and a
// changed data byte do not.
TEST_F(UpldCnfg, TheArchiveTestReadsEveryEntryWithItsPassword) {
  start_registry();
  const std::string pw = krnl_setting("cfg_arch_password_1");
  src_file("cfg/a.ini", std::string(3000, 'a'));
  src_file("cfg/b.ini", std::string(3000, 'b'));
  ASSERT_NO_FATAL_FAILURE(make_arch(pw));
  const char* arch = "/mnt/card0/avtn_cfg.tkz";
  EXPECT_EQ(run([&] { return U.test_arch(arch, pw.c_str()); }), 0);
  EXPECT_LT(run([&] { return U.test_arch(arch, "not the password"); }), 0);
  EXPECT_LT(run([&] { return U.test_arch("/mnt/card0/none.tkz", pw.c_str()); }), 0);
  EXPECT_LT(run([] { return U.test_arch(nullptr, nullptr); }), 0);
  // One byte in the middle of the first entry's stored data changed.
  std::string z = host_read(dir_ + "/a.tkz");
  const auto u16 = [&](size_t at) { return size_t(uint8_t(z[at])) | size_t(uint8_t(z[at + 1])) << 8; };
  const size_t data = 30 + u16(26) + u16(28), csize = u16(18) | u16(20) << 16;
  ASSERT_LT(data + csize, z.size());
  z[data + csize / 2] = static_cast<char>(z[data + csize / 2] ^ 0x40);
  sim_put(arch, z);
  EXPECT_LT(run([&] { return U.test_arch(arch, pw.c_str()); }), 0);
}

// Archives whose headers understate an entry's size (written by Python's zipfile, the size fields
// of the local and central headers patched; unzip reads the patched size): the declared total
// passes the check before unpacking, but no more than the declared bytes are inflated, and the
// entry's check value then fails it, a declared 0 as well, beyond the limit or within it.
TEST_F(UpldCnfg, AnArchiveThatUnderstatesItsSizesIsHeldToTheLimitOnTheBytesInflated) {
  start_registry();
  // Headers: local "PK\3\4" (size at 22, name length at 26, name at 30), central "PK\1\2"
  // (24, 28, 46).
  const std::string py = R"(import struct, sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
z.writestr('cfg/small.ini', 'small')
z.writestr('cfg/big.bin', b'b' * int(sys.argv[2]))
z.close()
b = bytearray(open(sys.argv[1], 'rb').read())
for sig, size_at, len_at, name_at in ((b'PK\3\4', 22, 26, 30), (b'PK\1\2', 24, 28, 46)):
    i = b.find(sig)
    while i >= 0:
        n = struct.unpack_from('<H', b, i + len_at)[0]
        if b[i + name_at:i + name_at + n] == b'cfg/big.bin':
            struct.pack_into('<I', b, i + size_at, int(sys.argv[3]))
        i = b.find(sig, i + 4)
open(sys.argv[1], 'wb').write(b)
)";
  host_write(dir_ + "/lie.py", py);
  struct {
    uint32_t real, declared;
  } cases[] = {{CNFG_UPLD_ARCH_LIMIT + 512 * 1024, 1000}, {CNFG_UPLD_ARCH_LIMIT * 2, 0}, {64 * 1024, 10}};
  for (const auto& c : cases) {
    run([] { U.remove_tree(); return 0; });
    ASSERT_EQ(sh("/usr/bin/python3 lie.py lie.tkz " + std::to_string(c.real) + " " + std::to_string(c.declared)), 0);
    ASSERT_EQ(sh("unzip -l lie.tkz | grep -q ' " + std::to_string(c.declared) + " .*cfg/big.bin'"), 0)
        << "the archive declares " << c.declared << " bytes";
    sim_put("/mnt/card0/avtn_cfg.tkz", host_read(dir_ + "/lie.tkz"));
    EXPECT_LT(open_arch(), 0) << c.real;
    // Nothing of the lying entry is left.
    EXPECT_FALSE(sim_exists("/shr_mem/cfg/big.bin")) << c.real;
  }
  run([] { U.remove_tree(); return 0; });
}

TEST_F(UpldCnfg, NamesThatWouldLeaveTheFolderAreSkippedAndTheOthersStay) {
  start_registry();
  // Python's zipfile writes the names as given (no encryption: every password reads it).
  const std::string py =
      "import zipfile,sys\n"
      "z=zipfile.ZipFile(sys.argv[1],'w')\n"
      "z.writestr('cfg/good.ini','good')\n"
      "z.writestr('../evil.ini','evil')\n"
      "z.writestr('/abs.ini','abs')\n"
      "z.writestr('cfg/../../up.ini','up')\n"
      "z.close()\n";
  host_write(dir_ + "/mk.py", py);
  ASSERT_EQ(sh("/usr/bin/python3 mk.py bad.tkz"), 0);
  sim_put("/mnt/card0/avtn_cfg.tkz", host_read(dir_ + "/bad.tkz"));
  EXPECT_EQ(open_arch(), ERR_NAMETOOLONG);
  EXPECT_EQ(sim_get("/shr_mem/cfg/good.ini"), "good");
  for (const char* p : {"/evil.ini", "/mnt/evil.ini", "/abs.ini", "/shr_mem/abs.ini", "/up.ini", "/shr_mem/up.ini"})
    EXPECT_FALSE(sim_exists(p)) << p;
}

TEST_F(UpldCnfg, ExportWritesAnArchiveThat7zAndXmllintAccept) {
  start_registry();
  char text[CNFG_UPLD_TEXT + 1] = {};
  float fraction = -1;
  ASSERT_EQ(run([&] { return U.export_cnfg(text, sizeof text, &fraction); }), 0);
  EXPECT_STREQ(text, "Export configuration complete");
  EXPECT_EQ(fraction, 1.0f);
  host_write(dir_ + "/reg_export.zip", sim_get("/mnt/card0/reg_export.zip"));
  const std::string pw = sh_quote(krnl_setting("reg_bkup_password"));
  EXPECT_EQ(sh("7z t -p" + pw + " reg_export.zip >/dev/null"), 0);
  EXPECT_NE(sh_out("7z l -slt -p" + pw + " reg_export.zip").find("Path = /reg_sys_cnfg.reg.xml"), std::string::npos);
  ASSERT_EQ(sh("7z x -y -oout -p" + pw + " reg_export.zip >/dev/null"), 0);
  EXPECT_EQ(sh("xmllint --noout \"$(find out -name reg_sys_cnfg.reg.xml)\""), 0);
  // No card folder: the error text, fraction 0.
  run([] { return FIL_vfs_rmdir("/mnt/card0"); });
  if (!sim_exists("/mnt/card0")) {
    EXPECT_LT(run([&] { return U.export_cnfg(text, sizeof text, &fraction); }), 0);
    EXPECT_STREQ(text, "Error occurred while exporting data!");
    EXPECT_EQ(fraction, 0.0f);
  }
}

TEST_F(UpldCnfg, TheUpdateCopiesTheSystemTagsToTheModuleInFiveTickSteps) {
  start_registry();
  // Distinct values in a few tags of the system store.
  uint32_t written = 0;
  for (uint32_t tag = 6000; tag <= 6359; ++tag) {
    char name[64] = {};
    const int32_t size = run([&] { return reg_get_tag_info(tag, name); });
    if (size <= 0) continue;
    // A value the tag's range check takes: a pattern, zeros, ones, or floats of 1.0 or 60.
    for (uint32_t fill : {0x01010101u * (1 + (tag & 0x3F)), 0u, 0x01010101u, 0x3F800000u, 0x42700000u}) {
      std::string v(static_cast<size_t>(size), '\0');
      for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<char>(fill >> (8 * (i % 4)));
      if (run([&] { return REG_write(tag, v.data(), static_cast<uint32_t>(v.size())); }) >= 0) {
        ++written;
        break;
      }
    }
  }
  EXPECT_GT(written, 0u);

  cnfg_upld_updt u{};
  run([&] { U.updt_start(&u); return 0; });
  std::string shown;
  uint32_t ticks = 0;
  for (; ticks < 100 && u.step; ++ticks) {
    const int32_t s = run([&] {
      const cnfg_upld_show r = U.updt_tick(&u);
      return static_cast<int32_t>(r.what | r.kind << 8);
    });
    if (s & 0xFF) shown += std::to_string(ticks) + ":" + std::to_string(s & 0xFF) + "/" + std::to_string(s >> 8) + " ";
  }
  EXPECT_EQ(u.step, 0);
  EXPECT_STREQ(u.text, "Update config complete") << "read errors " << u.read_errs << ", write errors " << u.write_errs;
  EXPECT_EQ(u.fraction, 1.0f);
  // Open at once, copy after five idle ticks, then two more steps five ticks apart.
  EXPECT_EQ(shown, "0:1/4 6:2/4 12:2/4 18:2/5 ");
  for (uint32_t tag = 6000; tag <= 6359; ++tag) {
    char name[64] = {};
    const int32_t size = run([&] { return reg_get_tag_info(tag, name); });
    if (size <= 0) continue;
    std::string a(static_cast<size_t>(size), '\0'), b = a;
    if (run([&] { return REG_read(tag, a.data(), static_cast<uint32_t>(size)); }) < 0) continue;
    ASSERT_GE(run([&] { return REG_read(tag + 2000, b.data(), static_cast<uint32_t>(size)); }), 0) << tag;
    EXPECT_EQ(a, b) << tag;
  }
}
