// The remainder tests of the client library on the kernel test double: the messages sent to a
// task, the packets put into an I/O process's store and the transmissions asked of it.
#pragma once
#include <cstring>
#include <vector>

#include "clients_fixture.h"

class RmdrTest : public ClientsTest {
 protected:
  // Messages sent to a task, in order.
  static std::vector<kf::sent> sent_to(uint32_t task) {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == task) v.push_back(s);
    return v;
  }
  // The packets (id, data) put through the store's task and the transmissions (id, mask) asked.
  struct pkt_put {
    uint16_t id;
    kf::bytes data;
  };
  static std::vector<pkt_put> puts(uint32_t task) {
    std::vector<pkt_put> v;
    for (const kf::sent& s : sent_to(task)) {
      if (s.op() != 0x8000 || s.data.size() < 16) continue;
      const uint16_t len = static_cast<uint16_t>(s.data[8] | s.data[9] << 8);
      const uint16_t id = static_cast<uint16_t>(s.data[10] | s.data[11] << 8);
      v.push_back({id, kf::bytes(s.data.begin() + 16, s.data.begin() + 16 + len)});
    }
    return v;
  }
  struct tx {
    uint16_t id;
    uint32_t mask;
  };
  static std::vector<tx> txs(uint32_t task) {
    std::vector<tx> v;
    for (const kf::sent& s : sent_to(task))
      if (s.op() == 0x8001 && s.data.size() >= 12) v.push_back({static_cast<uint16_t>(s.data[4] | s.data[5] << 8), s.u32(8)});
    return v;
  }
  template <typename T>
  static kf::bytes raw(const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    return kf::bytes(p, p + sizeof v);
  }
};
