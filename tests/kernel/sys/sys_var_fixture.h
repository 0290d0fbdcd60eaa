// System-variable tests: the kernel set up but not booted (the test thread acts as the kernel),
// the fault reports made since a point, and the flash readers and the position register that
// the hardware manager provides, played by the test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "krnl_stand_in.h"
#include "sys_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace sysvartest {

// What the fake hardware manager answers.
struct FakeHw {
  int32_t unit_pos = 4;            // hardware register 16
  int32_t boot_res = ERR_NOENT;         // boot image reader's result
  uint8_t boot_rec[128] = {};
  int32_t fpga_res = ERR_NOENT;
  uint8_t fpga_rec[128] = {};
  int32_t fpga_reads = 0;
  int32_t serial_res = ERR_INVAL;
  char serial[16] = {};
  std::string serial_written;
};
extern FakeHw g_hw;
// The hardware manager and the alert database as these tests play them, in place of the kernel's
// (see krnl_stand_in.h): on while a system-variable fixture runs.
inline std::atomic<bool> g_stand_in;

struct Report {
  std::string file;
  uint32_t line;
  int32_t err;
  bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << r.file << ":" << r.line << " (" << r.err << ")";
}

// The reports logged since the count was `since`, oldest first.
inline std::vector<Report> reports_since(uint32_t since) {
  std::vector<Report> v;
  for (const HWM_err_rprt_type& r : krnl_reports_since(since)) v.push_back({r.file_name, r.line_nmbr, r.err});
  return v;
}

}  // namespace sysvartest

class SysVarTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    sysvartest::g_hw = sysvartest::FakeHw{};
    sys_var_init();
    since_ = hwm_err_rpt_count();
  }
  std::vector<sysvartest::Report> reports() const { return sysvartest::reports_since(since_); }
  uint32_t since_ = 0;
  krnl_stand_in hw_{sysvartest::g_stand_in};
};
