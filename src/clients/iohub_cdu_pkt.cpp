// The display units' control packets to I/O process C (see iohub_cdu_pkt.h).
#include "iohub_cdu_pkt.h"

#include <cstring>

#include "iohub_cdu_unit_intf.h"
#include "iohub_pkt_intf.h"

namespace {

// Sends small control packets under the packet id of the display this code runs on. The field
// senders fill a zeroed packet and hand it to iohub_cdu_send_pkt, which looks up the id on each
// call, sends the packet and then requests it; without an id nothing goes out.
const uint16_t PKT_OF_UNIT[IOHUB_CDU_CNT] = {42, 6, 7};

void send_field(uint32_t at, uint8_t a, uint8_t v) {
  uint8_t p[IOHUB_CDU_PKT_SIZE] = {};
  p[at] = a;
  p[4] = v;
  iohub_cdu_send_pkt(p);
}

}  // namespace

extern "C" {

uint16_t iohub_cdu_pkt_id(void) {
  int32_t unit = iohub_cdu_unit_get_own();
  return unit >= 0 && unit < IOHUB_CDU_CNT ? PKT_OF_UNIT[unit] : uint16_t{IOHUB_CDU_PKT_NONE};
}

void iohub_cdu_send_pkt(const uint8_t* pkt8) {
  uint16_t id = iohub_cdu_pkt_id();
  if (id == IOHUB_CDU_PKT_NONE || !pkt8) return;
  iohub_c_pkt_send(id, pkt8, 0, IOHUB_CDU_PKT_SIZE, 1);
  iohub_c_pkt_rqst(id, IOHUB_CDU_PKT_RATE);
}

void iohub_cdu_send_b6(uint8_t a, uint8_t v) { send_field(6, a, v); }

void iohub_cdu_send_b5(uint8_t a, uint8_t v) { send_field(5, a, v); }

void iohub_cdu_send_b7(uint8_t a, uint8_t v) { send_field(7, a, v); }

void iohub_cdu_send_u32(uint32_t a, uint8_t use, uint8_t v) {
  uint8_t p[IOHUB_CDU_PKT_SIZE] = {};
  // Unless use is exactly 1 the first four bytes stay zero; v goes out in byte 4 either way.
  if (use == 1) memcpy(p, &a, sizeof a);
  p[4] = v;
  iohub_cdu_send_pkt(p);
}

}  // extern "C"
