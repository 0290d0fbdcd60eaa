// What the frequency bars' tests share on the kernel test double: the unit (its LRU, the units
// present, the display units' link entries), the I/O stores of the radios, and the bar task's
// start, messages, keys and periodic updates.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "cdp_bar.h"
#include "krnl_fake.h"

namespace bar_test {

enum : uint32_t { VAR_DSPL_SIZE = 12, VAR_LRUS = 25, VAR_MODE = 28, VAR_STATE = 33, VAR_LRU = 35 };
enum : uint32_t { LRU_PFD1 = 1, LRU_PFD2 = 2, LRU_MFD1 = 4 };

inline void set_var32(uint32_t idx, uint32_t v) { kf::var_set(idx, &v, sizeof v); }
inline void set_var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, sizeof v); }

// The display unit (0 MFD1, 1 PFD1, 2 PFD2) with the code in its first link entry.
inline void set_link(uint32_t unit, uint8_t code) {
  static const uint32_t TAGS[3] = {6096, 6095, 6097};
  kf::bytes r(24, 0);
  r[12] = code, r[13] = 1;
  kf::reg_set(TAGS[unit], r);
}

inline uint8_t reg_u8(uint32_t tag) {
  const kf::bytes b = kf::reg_get(tag);
  return b.empty() ? 0xEE : b[0];
}

// The bar's task: started, its messages, keys and updates delivered at once.
struct bar_task {
  uint32_t task;
  void (*entry)();
  uint32_t proc;

  void start() const {
    kf::start_task(task, entry, proc, "bar");
    kf::post(task, 0x10);
    update();
  }
  cdp_ctx* ctx() const { return cdp_main_ctx(); }
  void queue(uint16_t op, const void* payload = nullptr, size_t n = 0) const {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    if (payload) memcpy(m.data, payload, n);
    kf::push_msg(task, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  }
  void send(uint16_t op, const void* payload = nullptr, size_t n = 0) const {
    queue(op, payload, n);
    kf::post(task, 0x2);
  }
  void send_u32(uint16_t op, uint32_t v) const { send(op, &v, sizeof v); }
  // A key press of the code (source byte +16 as given).
  void key(uint16_t code, uint8_t src = 0) const {
    uint8_t k[12] = {1, 0, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    k[8] = src;
    send(CDP_OP_KEY, k, sizeof k);
  }
  void update() const { send(CDP_OP_UPDATE); }
};

}  // namespace bar_test
