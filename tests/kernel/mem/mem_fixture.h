// A freshly booted memory manager for each test (the scheduler does not run, so no semaphore is
// taken), a watch on the fault reports that reach the error log, and helpers on frames.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "utl_rpt.h"

class MemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0); }
};

// Fault reports logged since construction. A fatal report of the kernel halts the unit, and a
// halted unit logs no further report: each watch starts on a unit switched on afresh.
struct Reports {
  uint32_t before = (hwm_err_log_reset(), hwm_err_rpt_count());
  uint32_t count() const { return hwm_err_rpt_count() - before; }
  // Source stem of the newest report; "" when none came.
  std::string last_stem() const {
    HWM_err_rprt_type r;
    if (!count() || !hwm_err_rpt_recent(0, &r)) return "";
    return r.file_name;
  }
};

inline uint32_t frame_index(const mem_page* p) { return static_cast<uint32_t>(p - mem_pool.desc); }
inline uint32_t frame_addr(uint32_t index) { return mem_pool.base + index * MEM_PAGE; }
// The first frame that boot left free.
inline uint32_t first_free() { return mem_pool.used; }

inline void scribble(uint32_t addr) { memset(mem_host_ptr(addr), 0x5A, MEM_PAGE); }

inline bool filled(uint32_t addr) {
  const auto* w = static_cast<const uint32_t*>(mem_host_ptr(addr));
  for (uint32_t i = 0; i < MEM_PAGE / 4; ++i)
    if (w[i] != 0xCCCCCCCCu) return false;
  return true;
}

// Takes every free frame with single allocations; how many were taken.
inline uint32_t exhaust() {
  uint32_t n = 0;
  while (mem_frames_available(0) && n < mem_pool.total) {
    if (mem_is_err(mem_page_alloc())) break;
    ++n;
  }
  return n;
}
