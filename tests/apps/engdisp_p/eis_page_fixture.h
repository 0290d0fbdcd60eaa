// Set-up shared by the engine strip page tests on the kernel test double: the input packets of
// store C, a message to the strip task and an input value written into its packet, the start of the
// strip task, a count of its error reports and a gauge record of the cache.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_eis_page.h"
#include "cdp_gauge_lin.h"
#include "engdisp_p.h"
#include "iohub_dscrt_data_tbl.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"

namespace eis_fixture {

// The packet id the data table gives an input that has no packet of its own.
constexpr uint16_t NO_INPUT_PKT = 1151;

// Clears the test double and runs as the strip task on a started processor at 10 s.
inline void reset_kernel() {
  kf::reset();
  kf::set_caller(EIS_TASK);
  kf::set_proc_status(1, 5);
  kf::set_ms(10000);
}

// Starts the strip task under its header name and gives it its start event.
inline void start_strip(const char* name = "CDP_eis D") {
  kf::start_task(EIS_TASK, cdp_eis_main_task, EIS_PROC, name);
  kf::post(EIS_TASK, 0x10);
}

// Counts the error reports made from source files whose name starts with the prefix.
inline size_t logs_from(const char* prefix) {
  return static_cast<size_t>(std::count_if(kf::logs().begin(), kf::logs().end(), [prefix](const HWM_err_rprt_type& l) {
    return std::string(l.file_name).rfind(prefix, 0) == 0;
  }));
}

// Builds store C with one 4-byte packet for every input the data table places there, and a
// 1-byte packet for each of the given discrete outputs that store C carries on side 0.
inline void build_input_store(std::initializer_list<uint32_t> outs = {}) {
  std::vector<kf::iop_pkt> pkts;
  uint8_t store = 0;
  uint16_t id = 0;
  for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
    if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != NO_INPUT_PKT &&
        std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
      pkts.push_back({id, 4});
  std::vector<uint16_t> out_ids;
  for (uint32_t out : outs)
    if (iohub_dscrt_data_get_out_src(out, 0, &store, &id) && store == IOHUB_DSCRT_STORE_C) out_ids.push_back(id);
  for (uint16_t o : out_ids) pkts.push_back({o, 1});
  kf::iop_build_store(kf::IOP_STORE_C, pkts);
  // An output packet goes out at its stored size: store each once, off.
  for (uint16_t o : out_ids) kf::iop_store_pkt(kf::IOP_STORE_C, o, {0});
}

// The state last sent for a discrete output: the first data byte of the last packet message for
// its side-0 packet, or 0xEE when none was sent.
inline uint8_t last_out(uint32_t dscrt) {
  uint8_t store = 0;
  uint16_t id = 0;
  EXPECT_TRUE(iohub_dscrt_data_get_out_src(dscrt, 0, &store, &id)) << dscrt;
  uint8_t v = 0xEE;
  for (const kf::sent& s : kf::sends())
    if (s.op() == 0x8000 && s.data.size() > 16 && uint16_t(s.data[10] | s.data[11] << 8) == id) v = s.data[16];
  return v;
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

// A gauge record of the cache: bands, range, band ends and colours.
inline kf::bytes gauge_rec(uint8_t bands, float min, float max, std::initializer_list<float> ends) {
  cdp_gauge_scale s{};
  s.count = bands;
  s.min = min, s.max = max;
  uint32_t i = 0;
  for (float e : ends) s.val[i] = e, s.extra[i] = 0xFF00FF00u, s.zone[i] = 0, ++i;
  kf::bytes b(120, 0);
  memcpy(b.data(), &s, sizeof s);
  return b;
}

}  // namespace eis_fixture
