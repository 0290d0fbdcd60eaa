// The map task's view that the map benchmarks draw into, on the kernel test double: a 1024 x 686
// view pointed at 39 N 95 W, opened by the control task and drawn once by the main task.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "krnl_fake.h"
#include "mpm.h"
#include "mpm_draw.h"
#include "pvt_intf.h"

namespace mpm_bench {

constexpr int32_t LAT_39N = 0x1BBBBBBB, LON_95W = static_cast<int32_t>(0xBC71C71D);

// A fresh map task with its view opened with the configuration flags and drawn at the range
// index; `prepare` sets up the task's data before the view opens. Null when the view is not
// drawn.
template <class Prepare>
mpm_view* open_view(uint32_t config, uint8_t range_idx, Prepare prepare) {
  kf::reset();
  kf::set_caller(MPM_TSK_CTRL);
  kf::set_msg_size(MPM_TSK_CTRL, MPM_MSG_SIZE);
  kf::set_msg_size(MPM_TSK_MAIN, MPM_MSG_SIZE);
  mpm_ctrl_reset();
  mpm_init();
  pvt_intf_init();
  kf::pvt_build_region();
  prepare();
  uint8_t id = 255;
  if (!mpm_rgn || mpm_view_open(0, 0, 9, &id) != MPM_DONE) return nullptr;
  uint8_t io[MPM_CTRL_IO_MAX] = {};
  io[6] = 1024 & 0xFF, io[7] = 1024 >> 8, io[8] = 686 & 0xFF, io[9] = 686 >> 8;
  mpm_view_control(3, id, io);
  mpm_view_config(0, config, id);
  memset(io, 0, sizeof io);
  mpm_view_control(4, id, io);
  mpm_view* v = mpm_view_get(id);
  v->ptr_active = 1;
  v->ptr_lat = LAT_39N;
  v->ptr_lon = LON_95W;
  v->prj.range_idx = range_idx;
  kf::set_caller(MPM_TSK_MAIN);
  mpm_draw_views();
  return v->drawn ? v : nullptr;
}

// The view's pixels as its bitmap holds them, w x h bytes.
inline std::vector<uint8_t> view_pixels(const mpm_view* v) {
  const GFX_bm& bm = mpm_slots[v->slot].bm;
  std::vector<uint8_t> out(static_cast<size_t>(v->prj_w) * v->prj_h);
  for (int y = 0; y < v->prj_h; ++y) memcpy(&out[static_cast<size_t>(y) * v->prj_w], bm.pixels + y * bm.stride, v->prj_w);
  return out;
}

// The pixels of picture `a` whose colour is nowhere within `r` pixels of the same place in `b`
// (both w x h). Two drawings of the same cells whose edges fall a pixel or two apart match.
inline size_t unmatched_px(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h, int r) {
  size_t n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t c = a[static_cast<size_t>(y) * w + x];
      bool found = false;
      for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r) && !found; ++yy)
        for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r) && !found; ++xx)
          found = b[static_cast<size_t>(yy) * w + xx] == c;
      n += !found;
    }
  return n;
}

}  // namespace mpm_bench
