// A started registry with the profile directories, for the feature set, the pilot profiles,
// the system log and the airframe information files. Calls run in the class-2 writer task.
#pragma once
#include <string>
#include <vector>

#include "krnl_reports.h"
#include "reg_store_fixture.h"
#include "sys_ftr_pvg.h"

class FtrTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    utl_rpt_reset();   // a fatal report of an earlier test ended its task mid-report
    start_registry();
    since_ = hwm_err_rpt_count();
  }
  template <typename F>
  auto call(F f) {
    decltype(f()) r{};
    EXPECT_TRUE(in(regtest::W2, [&] { r = f(); }));
    return r;
  }
  void run(std::function<void()> f) { EXPECT_TRUE(in(regtest::W2, std::move(f))); }

  struct Rpt {
    std::string file;
    uint32_t line;
  };
  // Fault reports made since the last call.
  std::vector<Rpt> reports() {
    std::vector<Rpt> v;
    for (const HWM_err_rprt_type& r : krnl_reports_since(since_)) v.push_back({r.file_name, r.line_nmbr});
    since_ = hwm_err_rpt_count();
    return v;
  }
  // A byte of a profile tag as the current profile holds it (-1 when unreadable).
  int byte_tag(uint32_t tag) {
    return call([&] {
      uint8_t v = 0;
      return REG_read(tag, &v, 1) == 0 ? int{v} : -1;
    });
  }
  void set_byte_tag(uint32_t tag, uint8_t v) {
    EXPECT_EQ(call([&] { return REG_write(tag, &v, 1); }), 0) << tag;
  }
  void mkdir(const char* path) {
    EXPECT_EQ(call([&] { return FIL_vfs_mkdir(path, 0x755); }), 0) << path;
  }
  // Stores the feature set's defaults in tag 6004 and loads them, as a configured unit has it.
  void load_dflt_ftrs() {
    ASSERT_EQ(call([] {
      static uint8_t set[1228];
      int32_t r = REG_read(6004 | REG_OPT_ACCEPT_DFLT | REG_OPT_WRITE_DFLT, set, sizeof set);
      return r < 0 && r != ERR_USING_DEFAULTS ? r : SYS_pvg_ftr_refresh();
    }), 0);
  }
  // Sets one feature byte in the RAM copy and tag 6004.
  void set_ftr(uint32_t item, uint8_t v) {
    EXPECT_EQ(call([&] { return SYS_pvg_ftr_set(item, &v); }), 0) << item;
  }
  uint32_t since_ = 0;
};
