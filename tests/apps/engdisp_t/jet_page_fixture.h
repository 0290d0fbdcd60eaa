// Set-up shared by the jet engine pages' tests on the kernel test double: store C with a packet for
// every engine/airframe input, the engine units' words and status records the jet pages read by
// id and the discrete inputs they read; writers of a word, a byte and a discrete; the page's start
// as airframe id.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "cdp_eis_page.h"
#include "engdisp_t.h"
#include "iohub_dscrt_data_tbl.h"
#include "iohub_pkt_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_zok_intf.h"
#include "krnl_fake.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace jet_fixture {

enum : uint32_t { TAG_ARFRM = 6011, TAG_GAUGE0 = 6170, VAR_MODE = 28, VAR_STATE = 33, VAR_LRU = 35 };

// The engine units' 4-byte words and 1-byte packets of the jet pages.
inline std::vector<uint16_t> word_ids() {
  std::vector<uint16_t> ids = {16, 17, 347, 348, 373, 374, 375, 376, 595, 596, 598, 599, 606, 609, 737, 738, 739,
                               743, 937, 938, 942, 943};
  for (uint16_t id = 849; id <= 991; ++id)
    if (id != 862 && id != 905) ids.push_back(id);   // the two ids of the range without a packet
  return ids;
}

// The discrete inputs of the jet pages and of the on-ground decision.
inline std::vector<uint32_t> discretes() {
  return {26, 27, 28, 59, 61, 65, 66, 117, 118, 119, 120, 146, 147, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185,
          186, 187, 249, 253, 264, 281, 282, 306};
}

inline uint16_t dscrt_pkt(uint32_t in) {
  uint8_t store = 0;
  uint16_t id = 0;
  EXPECT_TRUE(iohub_dscrt_data_get_in_src(in, 0, &store, &id)) << in;
  return id;
}

inline void build_stores() {
  std::vector<kf::iop_pkt> pkts;
  auto add = [&pkts](uint16_t id, uint16_t size) {
    if (std::none_of(pkts.begin(), pkts.end(), [id](const kf::iop_pkt& k) { return k.id == id; }))
      pkts.push_back({id, size});
  };
  uint8_t store = 0;
  uint16_t id = 0;
  for (uint32_t in = 1; in < IOP_ZOK_INPUTS; ++in)
    if (iop_eau_data_get(in, &store, &id) && store == kf::IOP_STORE_C && id != eis_fixture::NO_INPUT_PKT) add(id, 4);
  for (uint16_t w : word_ids()) add(w, 4);
  for (uint16_t r : {1104, 1105}) add(r, 5);   // the engine units' status records
  for (uint32_t in : discretes()) add(dscrt_pkt(in), 1);
  kf::iop_build_store(kf::IOP_STORE_C, pkts);
  kf::iop_build_store(kf::IOP_STORE_B, {{90, 52}, {91, 52}, {117, 4}, {118, 4}});
  iohub_c_pkt_reset_mapping();
  iop_zok_reset_mapping();
}

inline void word(uint16_t id, uint32_t v) {
  kf::bytes b(4);
  memcpy(b.data(), &v, 4);
  kf::iop_store_pkt(kf::IOP_STORE_C, id, b, 1);
}
inline void byte(uint16_t id, uint8_t v) { kf::iop_store_pkt(kf::IOP_STORE_C, id, {v}, 1); }
inline void dscrt(uint32_t in, bool on) { byte(dscrt_pkt(in), on ? 1 : 0); }
inline void input(uint32_t in, float v) { eis_fixture::set_input(in, v); }

inline void var8(uint32_t idx, uint8_t v) { kf::var_set(idx, &v, sizeof v); }
inline void var32(uint32_t idx, uint32_t v) { kf::var_set(idx, &v, sizeof v); }

// A gauge record: bands with their ends, colours and codes.
inline kf::bytes rec(float min, float max, std::initializer_list<float> ends, std::initializer_list<uint8_t> codes = {}) {
  cdp_gauge_scale s{};
  s.count = static_cast<uint8_t>(ends.size());
  s.min = min, s.max = max;
  uint32_t i = 0;
  for (float e : ends) s.val[i] = e, s.extra[i] = 0xFF00FF00u, s.zone[i] = 1, ++i;
  i = 0;
  for (uint8_t c : codes) s.zone[i++] = c;
  kf::bytes b(120, 0);
  memcpy(b.data(), &s, sizeof s);
  return b;
}

// Starts the strip task on a multi-function display as the airframe: of display size 2 unless
// told, whose 279-wide engine window holds the pages' wide layouts (the small display's 210-wide
// one shows the Mustang's reversionary layout).
inline void start(uint8_t airframe, uint8_t dspl_size = 2) {
  kf::reg_set(TAG_ARFRM, {airframe});
  var8(12, dspl_size);
  var32(VAR_LRU, 0x04);
  eis_fixture::start_strip("CDP_eis C");
}

inline void update_at(uint32_t ms) {
  kf::set_ms(ms);
  eis_fixture::send_msg(CDP_OP_UPDATE);
}

}  // namespace jet_fixture
