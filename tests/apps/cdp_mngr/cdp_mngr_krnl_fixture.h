// The display manager's process on the kernel: the fixture that creates process 1 as the process
// manager does, with the registry and the drawing device of the tests, and stand-in processes of
// one task for the applications that the manager starts; the strapping of a multi-function
// display 1 and the start up to the power-up page for the programs that run it.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fil_zip.h"
#include "gdi_krnl.h"
#include "gdi_state.h"
#include "gdi_wdw.h"
#include "host_files.h"
#include "krnl_reports.h"
#include "reg_store_fixture.h"
#include "sim_fake_display.h"
#include "sim_fake_intf.h"
#include "tsk_proc_hdrs.h"

// The integrity task's check of the flash regions (not running here).
extern "C" void hwm_rgn_chk_step(void);

namespace {

constexpr uint32_t STORE_BYTES = 12 + 54064;
constexpr uint32_t SPLASH_ITEM = 6263;
constexpr uint32_t REG_TASKS_PROC = 29;   // the monitor, created only by the process manager's task
constexpr uint32_t PWRP_PROC = 9;         // the power-up page
const char STORE[] = "/shr_mem/cdp_mngr_intf.shr";
const char SPLASH_ARCH[] = "/mnt/sys_nand0/splsh_scrn.zip";

// The unit strapped as the multi-function display 1 (position code 4) with reversion switch 1 as
// the test sets it and switch 2 off (set with sim_fake_rqst_set); every other host request is
// answered with 204, as the test host does without a strapping.
std::atomic<uint32_t> g_rvsn_1{0};
[[maybe_unused]] uint32_t mfd1_strapping(uint32_t rqst) {
  enum : uint32_t { RQST_REVN_1 = 20, RQST_REVN_2 = 21, RQST_SYS_ID_0 = 29, RQST_SYS_ID_2 = 31 };
  if (rqst == RQST_REVN_1) return g_rvsn_1.load();
  if (rqst == RQST_REVN_2 || (rqst >= RQST_SYS_ID_0 && rqst < RQST_SYS_ID_2)) return 0;
  if (rqst == RQST_SYS_ID_2) return 1;
  return 204;
}

// The applications that the manager starts in the normal mode, as processes of one task that
// reports running and waits; the navigation process, which the manager waits for at its start.
// Each wait is bracketed by the kernel's check points, as in a task library, so that a kill
// ends the process.
void app_main() {
  TSK_pvg_set_proc_status(5);
  for (;;) {
    uint32_t bits = 0;
    SYS_enter_krnl();
    TSK_pvg_wait_evnt(&bits);
    SYS_exit_krnl();
  }
}

#define APP_HDR(hdr, proc, task, name)                                                        \
  const int32_t hdr##_ids[] = {task};                                                         \
  const tsk_desc_type hdr##_descs[] = {test_desc(app_main, 60, name)};                        \
  }                                                                                           \
  extern "C" const tsk_hdr_type hdr = {TSK_HDR_MAGIC, proc, 1, task, hdr##_ids, hdr##_descs, \
                                       "8.20au", "TEST", name};                               \
  namespace {

// The stand-ins of the applications every start of the manager creates in its first ticks
// (navigation, map processor, terrain, the two bars and the status box), for a program that has
// none of them for real.
#define MNGR_FIRST_TICK_APPS()                       \
  APP_HDR(tsk_nav_hdr, 18, 34, "NAV")                \
  APP_HDR(tsk_mpm_hdr, 13, 33, "MPM")                \
  APP_HDR(tsk_prx_taws_hdr, 23, 47, "TAWS")          \
  APP_HDR(tsk_cdp_com_bar_hdr, 5, 2, "COM BAR")      \
  APP_HDR(tsk_cdp_nav_bar_hdr, 6, 10, "NAV BAR")     \
  APP_HDR(tsk_cdp_sts_hdr, 7, 12, "STS")

}  // namespace

class MngrOnKernel : public RegTest {
 protected:
  void SetUp() override {
    // The registry's tasks as a process that the manager never starts: the auxiliary windows
    // are process 17.
    reg_proc_ = REG_TASKS_PROC;
    RegTest::SetUp();
    sim_fake_display* d = sim_fake_display_open();
    ASSERT_NE(d, nullptr);
    // The device as the host hands it over, with the state every draw relies on (its
    // projection turns y over), not the bare device.
    sim_init_D3Ddevice();
    ASSERT_EQ(gdi_dev.dev, d->dev);
    gdi_dev.host_wnd = d->wnd;
    char t[] = "/tmp/orl_mngr_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir_ = t;
    start_registry();
  }
  void TearDown() override {
    RegTest::TearDown();
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    if (gdi_dev.ready.load()) gdi_dev_shutdown();
    gdi_dev.dev = nullptr;
    gdi_dev.host_wnd = 0;
    sim_fake_display_close();
    system(("rm -rf " + sh_quote(dir_)).c_str());
  }
  void sh(const std::string& cmd) {
    ASSERT_EQ(system(("cd " + sh_quote(dir_) + " && " + cmd + " >/dev/null").c_str()), 0) << cmd;
  }
  // The splash archive holding the file as "s.tga", and item 6263 naming it (or naming nothing).
  void put_splash(const std::string& file, const char* member = "s.tga", const char* password = nullptr) {
    sh("rm -f a.zip && cp " + sh_quote(file) + " s.tga && 7z a -tzip -mem=AES256 -p" +
       sh_quote(password ? password : fil_zip_splash_password()) + " a.zip s.tga");
    std::string data = host_read(dir_ + "/a.zip");
    ASSERT_EQ(run2([&] {
      int32_t h = FIL_vfs_open(SPLASH_ARCH, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      FIL_vfs_truncate(h, 0, 0);
      int32_t n = FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    }), 0);
    char name[40] = {};
    strncpy(name, member, sizeof name - 1);
    ASSERT_EQ(run2([&] { return REG_write(SPLASH_ITEM, name, sizeof name); }), 0);
  }
  // A host file into the kernel's file system.
  void put_file(const char* path, const std::string& data) {
    ASSERT_EQ(run2([&] {
      int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h < 0) return h;
      FIL_vfs_truncate(h, 0, 0);
      int32_t n = FIL_vfs_write(h, data.data(), static_cast<uint32_t>(data.size()));
      FIL_vfs_close(h);
      return n == static_cast<int32_t>(data.size()) ? 0 : ERR_IO;
    }), 0);
  }
  // Creates process 1 as the process manager does and runs until its store is published.
  std::string start_mngr() {
    uint32_t pair[2] = {};
    // A lone multi-function display 1.
    EXPECT_EQ(run2([] {
      uint32_t mfd1 = 4;
      return SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &mfd1) | SYS_pvg_var_ctrl(58, &mfd1);
    }), 0);
    EXPECT_EQ(run2([&] { return TSK_pvg_create_process("sys_nav.exe", 0, pair); }), 0);
    for (int i = 0; i < 50 && TSK_pvg_proc_status(18) != 5; ++i) step(10);
    EXPECT_EQ(run2([&] { return TSK_pvg_create_process("sys_cdp_mngr.exe", 0, pair); }), 0);
    EXPECT_EQ(pair[0], 1u);
    EXPECT_EQ(pair[1], 8u);
    std::string store;
    for (int i = 0; i < 300; ++i) {
      step(100);
      if (TSK_pvg_proc_status(1) != 5) continue;
      store = raw(STORE);
      if (store.size() == STORE_BYTES && store[9] == 0) break;
    }
    return store;
  }
  // Runs the manager until the power-up page runs and has drawn. First the integrity task's
  // check of the flash regions runs once, as it does at boot: a region without its file, the
  // aviation database's among them, then reads as missing instead of not yet checked, so that
  // the applications do not wait for it as they start (the power-up page and the multi-function
  // display up to 40 s each).
  void start_to_pwrp() {
    ASSERT_EQ(run2([] {
      hwm_rgn_chk_step();
      return 0;
    }), 0);
    std::string store = start_mngr();
    ASSERT_EQ(store.size(), STORE_BYTES);
    for (int i = 0; i < 50 && TSK_pvg_proc_status(PWRP_PROC) != 5; ++i) step(100);
    ASSERT_EQ(TSK_pvg_proc_status(PWRP_PROC), 5u);
    step(500);
  }
  static uint8_t loaded(const std::string& store, uint32_t slot) { return uint8_t(store[12 + 24 * slot + 20]); }
  // Level 0 of the texture of a store slot, from the manager's window.
  static const gdi_tex_slot* texture(const std::string& store, uint32_t slot) {
    gdi_pvg_wdw* w = gdi_wdw_of(1, 0);
    if (!w) return nullptr;
    uint32_t id = rd32(store, 12 + 24 * slot) & 0xFFFFu;
    return id && id < GDI_TEX_SLOTS ? &w->st.tex_own[id] : nullptr;
  }
  std::string dir_;
};

#define NEED_TOOLS()                                                   \
  if (!have_tool("7z") || !have_tool("convert"))                       \
  GTEST_SKIP() << "7z (p7zip-full) and convert (imagemagick) are needed"
