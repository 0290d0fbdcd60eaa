// The display unit's control packet to I/O process C, sent whole and then asked for at once.
#include "iohub_cdu_intf.h"

#include "iohub_cdu_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "utl_bytes.h"

extern "C" uint16_t iohub_cdu_pkt_id(void) {
  static const uint16_t PKT_OF_UNIT[3] = {42, 6, 7};
  int32_t u = iohub_cdu_unit_get_own();
  return PKT_OF_UNIT[u >= 0 && u < 3 ? u : 0];
}

extern "C" void iohub_cdu_send_pkt(const uint8_t* pkt) {
  uint16_t id = iohub_cdu_pkt_id();
  iohub_c_pkt_send(id, pkt, 0, IOHUB_CDU_PKT_SIZE, 1);
  iohub_c_pkt_rqst(id, IOP_TX_ALL_UNITS);
}

extern "C" void iohub_cdu_send_u32(uint32_t a, uint8_t use, uint8_t v) {
  uint8_t p[IOHUB_CDU_PKT_SIZE] = {};
  if (use == 1) utl_put_le32(p, a);
  p[4] = v;
  iohub_cdu_send_pkt(p);
}

// A packet with one selector byte and the value.
static void send_byte(uint32_t at, uint8_t a, uint8_t v) {
  uint8_t p[IOHUB_CDU_PKT_SIZE] = {};
  p[at] = a;
  p[4] = v;
  iohub_cdu_send_pkt(p);
}

extern "C" void iohub_cdu_send_b5(uint8_t a, uint8_t v) { send_byte(5, a, v); }
extern "C" void iohub_cdu_send_b6(uint8_t a, uint8_t v) { send_byte(6, a, v); }
extern "C" void iohub_cdu_send_b7(uint8_t a, uint8_t v) { send_byte(7, a, v); }
