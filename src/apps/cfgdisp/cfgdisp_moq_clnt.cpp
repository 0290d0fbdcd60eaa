// The flight-control unit client of the flight-control pages: commands to a unit's channel
// (a mask of the channel's on and off bits, a 4-byte header and the payload, sent as the unit's
// command packet and requested from every unit), the unit's channel, block and raw packets.
#include <cstring>

#include "cfgdisp_variants.h"
#include "iohub_pkt_intf.h"

namespace {

enum : uint32_t { MASK_BYTES = 4, HDR_BYTES = 4, CHNL_VALUE_AT = 12, BLK1_SIZE = 168, BLK2_SIZE = 148 };
constexpr float CHNL_ON_AT = 0.76f;

struct unit_pkts {
  uint16_t status, cmd, chnl, item_b, raw2, raw3, blk1, blk2;
};
constexpr unit_pkts UNITS[2] = {{289, 158, 162, 163, 160, 44, 46, 48}, {290, 159, 164, 165, 161, 45, 47, 49}};

struct chnl_bits {
  uint8_t chnl, on, off;
};
constexpr chnl_bits CHNLS[CFG_MOQ_CHNLS] = {{0, 2, 3}, {1, 4, 5}, {2, 6, 7}, {3, 8, 9}, {4, 10, 11}, {5, 12, 13}};

bool send_hdr(uint32_t unit, uint32_t chnl, uint8_t flag, uint8_t type, uint8_t sub, const uint8_t* payload,
              uint16_t len) {
  const cfg_moq_hdr h = {type, sub, len};
  return iop_moq_send_cmd(payload, &h, unit, chnl, flag);
}

}  // namespace

extern "C" {

bool iop_moq_send_cmd(const uint8_t* payload, const cfg_moq_hdr* hdr, uint32_t unit, uint32_t chnl, uint8_t flag) {
  if (!hdr || unit > 1 || chnl >= CFG_MOQ_CHNLS) return false;
  if (hdr->len > uint32_t{IOP_PKT_DATA_MAX} - MASK_BYTES - HDR_BYTES || (hdr->len && !payload)) return false;
  uint8_t m[IOP_PKT_DATA_MAX];
  uint32_t mask = 1u << CHNLS[chnl].on;
  if (flag == 0) mask |= 1u << CHNLS[chnl].off;
  memcpy(m, &mask, MASK_BYTES);
  memcpy(m + MASK_BYTES, hdr, HDR_BYTES);
  if (hdr->len) memcpy(m + MASK_BYTES + HDR_BYTES, payload, hdr->len);
  const uint16_t id = UNITS[unit].cmd;
  iohub_b_pkt_send(id, m, 1, static_cast<uint16_t>(hdr->len + MASK_BYTES + HDR_BYTES), 1);
  iohub_b_pkt_rqst(id, IOP_TX_ALL_UNITS);
  return true;
}

bool iop_moq_cmd_a(uint32_t unit, uint32_t chnl, uint8_t flag) { return send_hdr(unit, chnl, flag, 10, 4, nullptr, 0); }
bool iop_moq_cmd_b(uint32_t unit, uint32_t chnl, uint8_t flag) {
  return send_hdr(unit, chnl, flag, 9, flag == 0 ? 63 : 61, nullptr, 0);
}
bool iop_moq_cmd_c(uint32_t unit, uint32_t chnl, uint8_t flag) {
  return send_hdr(unit, chnl, flag, 9, flag == 0 ? 12 : 10, nullptr, 0);
}
bool iop_moq_cmd_d(uint32_t unit, uint32_t chnl, uint8_t flag) {
  return send_hdr(unit, chnl, flag, 9, flag == 0 ? 71 : 69, nullptr, 0);
}
bool iop_moq_cmd_e(uint32_t unit, uint32_t chnl, uint8_t flag, const uint8_t payload[4]) {
  return send_hdr(unit, chnl, flag, 9, 18, payload, 4);
}

bool iop_moq_get_chnl(uint32_t unit, uint32_t chnl, uint8_t flag, uint8_t* out) {
  if (unit > 1) return false;
  uint8_t pkt[CHNL_VALUE_AT + sizeof(float)];
  if (iohub_b_pkt_read_part(UNITS[unit].chnl, 0, sizeof pkt, pkt) != 1 || pkt[0] != chnl) return false;
  if (flag == 0 && out) {
    float v;
    memcpy(&v, pkt + CHNL_VALUE_AT, sizeof v);
    *out = v >= CHNL_ON_AT ? 1 : 0;
  }
  return true;
}

bool iop_moq_get_blk1(uint32_t unit, uint8_t out[CFG_MOQ_BLK1]) {
  return unit <= 1 && out && iohub_b_pkt_read_part(UNITS[unit].blk1, 0, BLK1_SIZE, out) == 1;
}

bool iop_moq_get_blk2(uint32_t unit, uint8_t out[CFG_MOQ_BLK2], uint8_t* extra) {
  if (unit > 1 || !out) return false;
  uint8_t pkt[BLK2_SIZE + 1];
  if (iohub_b_pkt_read_part(UNITS[unit].blk2, 0, sizeof pkt, pkt) != 1) return false;
  memcpy(out, pkt, BLK2_SIZE);
  if (extra) *extra = pkt[BLK2_SIZE];
  return true;
}

bool iop_moq_send_pkt2(uint32_t unit, const void* data, uint16_t len) {
  if (unit > 1 || len > IOP_PKT_DATA_MAX || (len && !data)) return false;
  iohub_b_pkt_send(UNITS[unit].raw2, data, 1, len, 1);
  return true;
}

bool iop_moq_send_pkt3(uint32_t unit, const void* data, uint16_t len) {
  if (unit > 1 || len > IOP_PKT_DATA_MAX || (len && !data)) return false;
  iohub_b_pkt_send(UNITS[unit].raw3, data, 1, len, 1);
  iohub_b_pkt_rqst(UNITS[unit].raw3, IOP_TX_ALL_UNITS);
  return true;
}

}  // extern "C"
