// A booted kernel with the file tree the registry's stores live in, three writer tasks (one per
// privilege class 2, 4 and 8) and the tasks that receive the registry's messages. Registry
// calls run inside the writer tasks, as they do in the system: each task is an actor that
// sleeps until the host hands it one job.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "krnl_actor.h"
#include "krnl_fixture.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "utl_rpt.h"

namespace regtest {

constexpr uint32_t W2 = 40, W4 = 41, W8 = 44;   // writers of privilege class 2, 4 and 8
constexpr uint32_t RUNNER = 43;                 // the test-code process's test runner (class 8)
// Tasks the registry sends to (task 9 gets an event, the others messages).
constexpr uint32_t RCVS[] = {1, 6, 26, 27, 28, 30, 35, 38, 39, 45};

// One message a receiver found in its queue.
struct Got {
  uint32_t to, from;
  uint16_t code;
  uint32_t tag;
  uint16_t size;
  bool operator==(const Got&) const = default;
};

inline uint16_t le16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}
inline uint32_t le32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace regtest

class RegTest : public KernelTest {
 protected:
  void SetUp() override {
    using namespace regtest;
    KernelTest::SetUp();
    krnl_jobs_clear();
    before_file_tree();
    ASSERT_EQ(fil_vfs_init(), 0);
    sys_var_init();
    reg_state = REG_STATE_NONE;
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
    ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
    // The boot set-up makes "/dev" for the device nodes.
    int32_t dev_dir = FIL_vfs_mkdir("/dev", 0x755);
    ASSERT_TRUE(dev_dir == 0 || dev_dir == ERR_EXIST) << dev_dir;
    if (with_eeprom_) make_file("/dev/eeprom0", 65164);
    add(W2, 2);
    add(W4, 4);
    add(W8, 8);
    add(RUNNER, 8);
    for (uint32_t r : RCVS) {
      tsk_desc_type& d = add(r, 2);
      d.msg_size = 12;
      d.q_depth = 256;
      quotas_[n_ - 1][0] = {static_cast<int32_t>(W2), 255, {}};
      quotas_[n_ - 1][1] = {static_cast<int32_t>(W4), 255, {}};
      quotas_[n_ - 1][2] = {static_cast<int32_t>(W8), 255, {}};
      d.quotas = quotas_[n_ - 1];
      d.quota_cnt = 3;
    }
    add(9, 2);
    hdr_ = test_hdr(reg_proc_, n_, ids_, descs_);
    load(reg_proc_, &hdr_);
    boot();
    for (uint32_t i = 0; i < n_; ++i) start(static_cast<uint32_t>(ids_[i]));
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    krnl_jobs_clear();
  }

  // Runs a job in an idle task and waits until the tasks settle.
  ::testing::AssertionResult in(uint32_t id, std::function<void()> job) {
    using namespace regtest;
    if (g_krnl_busy[id] || TSK_pvg_get_run_state(id) != TSK_ST_SLEEP)
      return ::testing::AssertionFailure() << "task " << id << " is not idle";
    g_krnl_job[id] = std::move(job);
    g_krnl_busy[id] = true;
    send(id, TSK_EVNT_WAKE);
    // A job that waits on a time-out (a full queue) gets the ticks it needs, within bounds.
    for (int t = 0; t < 10000 && idle() && g_krnl_busy[id]; ++t) step();
    if (!idle() || g_krnl_busy[id])
      return ::testing::AssertionFailure() << "job of task " << id << " did not end, state " << TSK_pvg_get_run_state(id);
    return ::testing::AssertionSuccess();
  }
  // The same in the class-2 writer, answering the job's result.
  int32_t run2(std::function<int32_t()> f) {
    int32_t r = 99;
    EXPECT_TRUE(in(regtest::W2, [&] { r = f(); }));
    return r;
  }

  // A start of the registry as the integrity task makes it.
  void start_registry(bool finish = true) {
    ASSERT_TRUE(in(regtest::W2, [&] {
      reg_init_all();
      if (finish) reg_finish_deferred_fmt();
    }));
    ASSERT_EQ(reg_state, REG_STATE_READY);
  }

  // Messages queued to every receiver since the last drain, receiver by receiver.
  std::vector<regtest::Got> drain() {
    using namespace regtest;
    std::vector<Got> all;
    for (uint32_t r : RCVS) {
      EXPECT_TRUE(in(r, [&] {
        for (int i = 0; i < 256; ++i) {
          uint8_t b[TSK_RQST_MAX] = {};
          uint32_t from = 0;
          if (TSK_pvg_get_msg(b, &from) != TSK_OK) break;
          all.push_back({r, from, le16(b), le32(b + 4), le16(b + 8)});
        }
      }));
    }
    return all;
  }

  // Whole files and bytes in them, through the file calls of the class-2 writer.
  std::string raw(const char* path) {
    std::string s;
    EXPECT_TRUE(in(regtest::W2, [&] {
      int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
      if (h < 0) {
        s = "<" + std::to_string(h) + ">";
        return;
      }
      s.resize(static_cast<size_t>(FIL_vfs_size(h)));
      if (!s.empty()) FIL_vfs_read(h, s.data(), static_cast<uint32_t>(s.size()));
      FIL_vfs_close(h);
    }));
    return s;
  }
  void poke(const char* path, uint32_t ofs, const std::string& bytes) {
    EXPECT_TRUE(in(regtest::W2, [&] {
      int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE, 0);
      ASSERT_GT(h, 0) << path;
      int64_t o = ofs;
      EXPECT_EQ(FIL_vfs_write_ofst(h, bytes.data(), static_cast<uint32_t>(bytes.size()), &o),
                static_cast<int32_t>(bytes.size()));
      FIL_vfs_close(h);
    }));
  }
  // Before boot, on the host thread: a file of zero bytes.
  static void make_file(const char* path, uint32_t size) {
    int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
    ASSERT_GT(h, 0) << path;
    ASSERT_EQ(fil_vfs_fill(h, 0, 0, size), 0);
    FIL_vfs_close(h);
  }

  static const reg_intf_store_row& row(uint32_t s) { return reg_intf_store_tbl[s]; }
  // Position of a tag's record in its store file.
  static uint32_t rec_pos(uint32_t tag) {
    const reg_intf_store_row& r = row(tag / 1000);
    uint32_t i = tag - r.first_tag;
    if (r.flags & REG_STORE_ARRAY) return r.desc[0].data_ofs + i * (r.desc[0].size + 16u);
    return r.desc[i].data_ofs + 16 * i;
  }

  // Runs before the file tree is set up (a fixture's own devices).
  virtual void before_file_tree() {}

  bool with_eeprom_ = true;
  // The process index of the writer and receiver tasks; a fixture whose test creates process 17
  // moves them to one it never creates.
  uint32_t reg_proc_ = 17;

 private:
  tsk_desc_type& add(uint32_t id, uint32_t cls) {
    ids_[n_] = static_cast<int32_t>(id);
    descs_[n_] = test_desc(krnl_job_actor, 20, "reg task");
    descs_[n_].cls = cls;
    return descs_[n_++];
  }
  int32_t ids_[16];
  tsk_desc_type descs_[16];
  tsk_quota_type quotas_[16][3];
  uint32_t n_ = 0;
  tsk_hdr_type hdr_{};
};
