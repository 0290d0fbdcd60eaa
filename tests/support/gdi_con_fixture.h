// Shared fixture of the console and device tests: a booted kernel with one task that runs the
// command the test posts, the fake host display, and reading text back from the console.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "sim_fake_display.h"

class CnslTest : public KernelTest {
 protected:
  static constexpr uint32_t TASK = 1;
  void SetUp() override;
  void TearDown() override;
  // Posts op to the task; it runs under the scheduler, so its waits are driven by step().
  void post(void (*op)());
  bool done() const;
  // Steps one tick at a time until the posted command finished or max ticks passed; returns
  // the ticks stepped (max + 1 when it did not finish).
  uint32_t run_until_done(uint32_t max);
  // Console text of a row, read back from the framebuffer by matching the cells against the
  // glyphs in the current foreground colour ('?' for a cell that matches none).
  static std::string row_text(int32_t row);
  // True when the cell shows only the background colour.
  static bool cell_blank(int32_t col, int32_t row, uint32_t bg);
  sim_fake_display* disp_ = nullptr;
};
