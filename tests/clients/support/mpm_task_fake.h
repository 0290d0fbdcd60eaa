// The map task's control thread (task 33) as its clients' tests see it, on the kernel test
// double: it answers the view requests (open, options, control, property, pointer item, reset)
// with the reply shapes the clients rely on, keeps up to five views, can answer busy (16) or a
// wrong reply on demand, and writes a view bitmap into "/shr_mem/mpm_intf.shr". Refresh requests
// are plain messages and stay in task 33's queue of the double.
#pragma once
#include <cstdint>
#include <vector>

#include "krnl_fake.h"

namespace mpmf {

constexpr uint8_t VIEWS = 5;

struct view {
  bool open = false;
  uint8_t kind = 0, depth = 0;
  uint32_t owner = 0;
  uint32_t opts1 = 0, opts2 = 0;
};

// One control request as the task took it.
struct ctrl {
  uint16_t channel;
  uint8_t value;
  kf::bytes args;
};

// Puts the stand-in in place of task 33 (call after kf::reset); every view closed, nothing queued.
void install();
// Opens views 0..n-1 as an open request would (kind 0, depth 0, owner 0).
void open_views(uint8_t n);
const view& view_at(uint8_t id);
const std::vector<ctrl>& ctrls();

// The next n requests with reply answer the kernel result 16 (busy) and are not served.
void busy(int n);
// The next reply's length is off by delta bytes (its data cut or padded with 0xCC).
void next_len_delta(int delta);
// The next reply's status (the map task's "served" is 0).
void next_status(int32_t status);
// The result byte of the next view-options request (0 unless set).
void next_opts_result(uint8_t r);
// The reply bytes of a property type (zeros unless set), cut or padded to the type's size.
void set_prop(uint8_t type, const kf::bytes& data);
// The reply bytes of a control channel (the argument bytes echoed unless set), cut or padded to
// the channel's reply size.
void set_ctrl_reply(uint16_t channel, const kf::bytes& data);
// The 100-byte pointer item record of every view.
void set_item(const kf::bytes& rec100);

// The pixel value the stand-in draws at (x, y) of a view bitmap made with seed.
inline uint8_t pixel(int32_t x, int32_t y, uint8_t seed) { return static_cast<uint8_t>(x * 7 + y * 13 + seed); }
// Makes and publishes the region (once) and writes a w x h view bitmap of pixel(x, y, seed) at
// the start of its data, rows padded to 4 bytes with 0xEE; the data pointer.
uint8_t* write_view(int16_t w, int16_t h, uint8_t seed);

}  // namespace mpmf
