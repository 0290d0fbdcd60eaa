// Stand-ins for the kernel calls of the resource library and the task runtime's libraries.
#include "rt_stand_ins.h"

#include <atomic>
#include <map>
#include <mutex>

#include "hwm_pvg.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

namespace {
// Guards the palette, the counters and the last report, since library tasks may call in from
// threads other than the test's.
std::mutex g_lock;
std::map<uint32_t, uint8_t> g_palette;
uint32_t g_calls;
uint32_t g_reports;
RtReport g_last_report;
}  // namespace

extern "C" void UTL_rpt_err(const char* file, uint32_t line, uint32_t flags, const char*) {
  std::lock_guard<std::mutex> hold(g_lock);
  ++g_reports;
  // Keeps only the pointer to the file name, so that string must outlive the report; the message
  // text is dropped.
  g_last_report = {file, line, flags};
}

uint32_t rt_stand_in_report_count() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_reports;
}

RtReport rt_stand_in_last_report() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_last_report;
}

// Tests that link the kernel itself (RT_STAND_INS_WITH_KERNEL) take its flag and palette.
#ifndef RT_STAND_INS_WITH_KERNEL
std::atomic<uint8_t> TSK_sch_running{0};

extern "C" uint8_t HWM_pvg_get_color(uint8_t r, uint8_t g, uint8_t b) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Repeated requests for a known colour count too.
  ++g_calls;
  uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  auto it = g_palette.find(key);
  if (it != g_palette.end()) return it->second;
  // The size is read before the insert: the first colour gets 16, the 240th 255, and the 241st
  // shares 16 again.
  uint8_t index = uint8_t(16 + g_palette.size() % 240);
  g_palette[key] = index;
  return index;
}
#endif

uint32_t rt_stand_in_color_calls() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_calls;
}

uint8_t rt_stand_in_color_of(uint8_t r, uint8_t g, uint8_t b) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_palette.find(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
  // 0 cannot be mistaken for a real index, as those start at 16.
  return it == g_palette.end() ? 0 : it->second;
}

bool rt_stand_in_rgb_of(uint8_t index, uint8_t* r, uint8_t* g, uint8_t* b) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Walks in ascending RGB order, so of colours sharing an index the lowest triple wins.
  for (const auto& [key, i] : g_palette)
    if (i == index) {
      *r = uint8_t(key >> 16);
      *g = uint8_t(key >> 8);
      *b = uint8_t(key);
      return true;
    }
  return false;
}

void rt_stand_in_reset_colors() {
  std::lock_guard<std::mutex> hold(g_lock);
  // Numbering restarts at 16, while the report count carries on.
  g_palette.clear();
  g_calls = 0;
}
