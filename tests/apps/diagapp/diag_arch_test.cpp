// The diagnostics task's protected archive on the kernel: archives made by 7z (AES-256) with the
// registry's password, with each of the build's two and with none of them; the archive on the
// second card before the page on the first; a page and its frames read from inside the archive;
// no password in the error log or on the console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "diag_tst_lib.h"
#include "host_files.h"
#include "hwm_krnl.h"
#include "hwm_pvg.h"
#include "krnl_settings.h"
#include "reg_pvg.h"
#include "reg_store_fixture.h"
#include "utl_err.h"
#include "utl_hooks.h"
#include "utl_rpt.h"

extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

namespace {

const diag_tst_fns& D = diag_tst_lib_fns;

// The fault records the error log took while a test listened, whole.
std::string g_logged;
int32_t log_and_keep(const void* rec) {
  g_logged.append(static_cast<const char*>(rec), sizeof(HWM_err_rprt_type));
  return HWM_pvg_log_err(rec);
}

class DiagArch : public RegTest {
 protected:
  std::string dir_;
  void SetUp() override {
    RegTest::SetUp();
    char t[] = "/tmp/orl_diag_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
    sim_mkdir("/mnt/card0");
    sim_mkdir("/mnt/card1");
  }
  void TearDown() override {
    RegTest::TearDown();
    system(("rm -rf " + sh_quote(dir_)).c_str());
  }
  int32_t sh(const std::string& cmd) { return system(("cd " + sh_quote(dir_) + " && " + cmd).c_str()); }
  void sim_put(const std::string& path, const std::string& data) {
    ASSERT_EQ(run2([&] {
      int32_t h = FIL_vfs_open(path.c_str(), FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      FIL_vfs_truncate(h, 0, 0);
      int32_t n = FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    }), 0) << path;
  }
  void sim_mkdir(const std::string& path) {
    int32_t r = run2([&] { return FIL_vfs_mkdir(path.c_str(), 0x777); });
    ASSERT_TRUE(r == 0 || r == ERR_EXIST) << path << " " << r;
  }
  // An archive holding "html/index.htm" with the password, onto the card path.
  void make_arch(const std::string& pw, const std::string& sim_path = "/mnt/card0/oem_diag.zip") {
    ASSERT_EQ(sh("rm -rf a.zip src && mkdir -p src/html && echo '<html/>' > src/html/index.htm"), 0);
    ASSERT_EQ(sh("cd src && 7z a -tzip -mem=AES256 -p" + sh_quote(pw) + " ../a.zip html/index.htm >/dev/null"), 0);
    // 7z's own test proves the archive whole and its password right before the task reads it.
    ASSERT_EQ(sh("7z t -p" + sh_quote(pw) + " a.zip >/dev/null"), 0) << pw;
    sim_put(sim_path, host_read(dir_ + "/a.zip"));
  }
  void set_item(const char* pw) {
    char item[64] = {};
    strncpy(item, pw, sizeof item - 1);
    ASSERT_GE(run2([&] { return REG_write(6284, item, sizeof item); }), 0);
  }
  int32_t open_and_close() {
    return run2([] {
      fil_zip_arch a{};
      const int32_t r = D.arch_open("/mnt/card0/oem_diag.zip", &a);
      if (r == ERR_OK) D.arch_close(&a);
      return r;
    });
  }
};

TEST_F(DiagArch, TheItemThenTheTwoSettingsOpenTheArchive) {
  start_registry();
  const std::string second = krnl_setting("diag_arch_password_1"), third = krnl_setting("diag_arch_password_2");
  EXPECT_EQ(second, "TavrikMaintenanceKeepThisMum!^+=[^]^]");
  EXPECT_EQ(third, "TavrikExclusiveMaintenanceKEY!^[&^^]&[QWUZMXB!]-^PV");
  const struct {
    const char* item;
    std::string arch_pw;
    int32_t want;
  } cases[] = {
      {"card owner text", "card owner text", ERR_OK},
      {"", second, ERR_OK},   // an empty item: the archive opens at the second password
      {"card owner text", third, ERR_OK},
      {"card owner text", "not one of them", ERR_PERM},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(set_item(c.item));
    ASSERT_NO_FATAL_FAILURE(make_arch(c.arch_pw));
    EXPECT_EQ(open_and_close(), c.want) << c.arch_pw;
  }
}

TEST_F(DiagArch, NoPasswordReachesTheErrorLogOrTheConsole) {
  start_registry();
  const std::string second = krnl_setting("diag_arch_password_1"), third = krnl_setting("diag_arch_password_2");
  const std::string item = "card owner secret";
  ASSERT_NO_FATAL_FAILURE(set_item(item.c_str()));
  g_logged.clear();
  utl_rpt_set_log_hooks(log_and_keep, hwm_fatal_halt);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  std::string opened;
  // Each password tried, the last one failing as well: every path of the open is taken.
  for (const std::string& pw : {item, second, third, std::string("not one of them")}) {
    make_arch(pw);
    opened += std::to_string(open_and_close()) + " ";
    run2([] {
      (void)D.start_path();
      return 0;
    });
  }
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  utl_rpt_set_log_hooks(HWM_pvg_log_err, hwm_fatal_halt);
  EXPECT_EQ(opened, "0 0 0 " + std::to_string(ERR_PERM) + " ");
  for (const std::string& pw : {item, second, third}) {
    EXPECT_EQ(out.find(pw), std::string::npos) << out;
    EXPECT_EQ(g_logged.find(pw), std::string::npos);
    // A record's message holds at most 100 characters: no recognisable start of one either.
    EXPECT_EQ(g_logged.find(pw.substr(0, 12)), std::string::npos);
  }
}

TEST_F(DiagArch, AnArchiveOnTheSecondCardComesBeforeAPageOnTheFirst) {
  start_registry();
  sim_mkdir("/mnt/card0/html");
  sim_put("/mnt/card0/html/index.htm", "<html/>");
  std::string got;
  run2([&] {
    got = D.start_path();
    return 0;
  });
  EXPECT_EQ(got, "/mnt/card0/html/index.htm");
  ASSERT_NO_FATAL_FAILURE(make_arch(krnl_setting("diag_arch_password_1"), "/mnt/card1/oem_diag.zip"));
  run2([&] {
    got = D.start_path();
    return 0;
  });
  EXPECT_EQ(got, "/mnt/card1/oem_diag.zip");
}

TEST_F(DiagArch, ThePageAndItsFramesAreReadFromInsideTheArchive) {
  start_registry();
  ASSERT_NO_FATAL_FAILURE(set_item(""));
  const std::string body = "<html><body><table><tr><td>a</td></tr></table></body></html>";
  ASSERT_EQ(sh("rm -rf a.zip src && mkdir -p src/html"), 0);
  host_write(dir_ + "/src/html/index.htm",
             "<html><frameset rows=\"50%,50%\"><frame src=\"a.htm\"/><frame src=\"gone.htm\"/>"
             "<frame src=\"b.htm\"/></frameset></html>");
  host_write(dir_ + "/src/html/a.htm", body);
  host_write(dir_ + "/src/html/b.htm", body);
  ASSERT_EQ(sh("cd src && 7z a -tzip -mem=AES256 -p" + sh_quote(krnl_setting("diag_arch_password_1")) +
               " ../a.zip html >/dev/null"),
            0);
  ASSERT_EQ(sh("7z t -p" + sh_quote(krnl_setting("diag_arch_password_1")) + " a.zip >/dev/null"), 0);
  sim_put("/mnt/card0/oem_diag.zip", host_read(dir_ + "/a.zip"));
  char msg[128] = {};
  const int32_t frames = run2([&] {
    fil_zip_arch a{};
    if (D.arch_open("/mnt/card0/oem_diag.zip", &a) != 0) return -100;
    const int32_t n = D.load_from_arch(&a, msg, sizeof msg);
    D.arch_close(&a);
    return n;
  });
  EXPECT_EQ(frames, 2) << "a.htm and b.htm; gone.htm is in no archive entry";
  EXPECT_STREQ(msg, "");
}

}  // namespace
