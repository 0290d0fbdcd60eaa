// Set-up shared by the engine strip page tests on the kernel test double: the input packets of
// store C, a message to the strip task and an input value written into its packet.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cdp_eis_page.h"
#include "engdisp_p.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"

namespace eis_fixture {

// The packet id the data table gives an input that has no packet of its own.
constexpr uint16_t NO_INPUT_PKT = 1151;

// Builds store C with one 4-byte packet for every input the data table places there.
inline void build_input_store() {
  std::vector<kf::iop_pkt> pkts;
  uint8_t store = 0;
  uint16_t id = 0;
  for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
    if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_INPUT_PKT &&
        std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
      pkts.push_back({id, 4});
  kf::iop_build_store(kf::IOP_STORE_C, pkts);
}

// Queues a display message with its first data byte to the strip task and wakes it.
inline void send_msg(uint16_t op, uint8_t byte8 = 0) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  m.data[0] = byte8;
  kf::push_msg(EIS_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  kf::post(EIS_TASK, 0x2);
}

// Writes a float value into the store C packet of an input.
inline void set_input(uint32_t in, float v) {
  uint8_t store = 0;
  uint16_t id = 0;
  ASSERT_TRUE(iop_eau_data_get(in, &store, &id)) << in;
  kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::f32_bytes(v), 1);
}

}  // namespace eis_fixture
