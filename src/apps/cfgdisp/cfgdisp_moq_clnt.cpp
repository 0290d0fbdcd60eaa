// The flight-control unit client of the flight-control pages: commands to a unit's channel
// (a mask of the channel's on and off bits, a 4-byte header and the payload, sent as the unit's
// command packet and requested from every unit), the unit's channel, block and raw packets; and
// on top of them the commands and status readers of the servo status page, each with its own
// arguments: which of the axis's bits a command carries is told apart from whether it turns on.
#include <cstring>

#include "cfgdisp_moq.h"
#include "cfgdisp_variants.h"
#include "iohub_pkt_intf.h"

namespace {

// A channel packet holds a 4-byte float that starts at byte 12, so its readers need at least 16
// bytes of it.
enum : uint32_t { MASK_BYTES = 4, HDR_BYTES = 4, CHNL_VALUE_AT = 12, BLK1_SIZE = 168, BLK2_SIZE = 148 };
enum : uint8_t {
  CLS_SERVO = 9,
  CLS_GAINS = 10,
  CODE_CLUTCH_ON = 69,
  CODE_CLUTCH_OFF = 71,
  CODE_SERVO_ON = 10,
  CODE_SERVO_OFF = 12,
  CODE_DRIVE_ON = 61,
  CODE_DRIVE_OFF = 63,
  CODE_RATE = 18,
  CODE_RESET_GAINS = 4,
  BOTH_BITS = 0,
  FIRST_BIT = 1,
};
constexpr float CHNL_ON_AT = 0.76f;

struct unit_pkts {
  uint16_t status, cmd, chnl, item_b, raw2, raw3, blk1, blk2;
};
// Indexed by unit, so unit must be checked against 1 before each lookup. The values are packet ids
// in the field order of unit_pkts: unit 1's commands go out as packet 159.
constexpr unit_pkts UNITS[2] = {{289, 158, 162, 163, 160, 44, 46, 48}, {290, 159, 164, 165, 161, 45, 47, 49}};

struct chnl_bits {
  uint8_t chnl, on, off;
};
// The two numbers of a row serve twice: as bit positions in the command mask, and as the first
// byte that marks whose record a status packet holds (on in the monitor record, off in the control
// record).
constexpr chnl_bits CHNLS[CFG_MOQ_CHNLS] = {{0, 2, 3}, {1, 4, 5}, {2, 6, 7}, {3, 8, 9}, {4, 10, 11}, {5, 12, 13}};

bool send_hdr(uint32_t unit, uint32_t chnl, uint8_t flag, uint8_t type, uint8_t sub, const uint8_t* payload,
              uint16_t len) {
  const cfg_moq_hdr h = {type, sub, len};
  return iop_moq_send_cmd(payload, &h, unit, chnl, flag);
}

}  // namespace

extern "C" {

// A flag of 0 addresses both bits of the channel, any other value only the on bit. True means that
// the arguments passed and the packet was handed over; it says nothing of the unit's answer.
bool iop_moq_send_cmd(const uint8_t* payload, const cfg_moq_hdr* hdr, uint32_t unit, uint32_t chnl, uint8_t flag) {
  if (!hdr || unit > 1 || chnl >= CFG_MOQ_CHNLS) return false;
  // The mask and header are taken off the maximum, so an accepted payload fits in m behind them. A
  // null payload is accepted only with length 0.
  if (hdr->len > uint32_t{IOP_PKT_DATA_MAX} - MASK_BYTES - HDR_BYTES || (hdr->len && !payload)) return false;
  uint8_t m[IOP_PKT_DATA_MAX];
  // Channel 2 has bits 6 and 7: flag 0 gives the mask 0xC0, flag 1 gives 0x40.
  uint32_t mask = 1u << CHNLS[chnl].on;
  if (flag == 0) mask |= 1u << CHNLS[chnl].off;
  memcpy(m, &mask, MASK_BYTES);
  memcpy(m + MASK_BYTES, hdr, HDR_BYTES);
  if (hdr->len) memcpy(m + MASK_BYTES + HDR_BYTES, payload, hdr->len);
  const uint16_t id = UNITS[unit].cmd;
  // The length on the wire counts mask and header too, so a 4-byte payload makes 12 bytes. The
  // packet is filled before it is requested, so that the request finds the new contents.
  iohub_b_pkt_send(id, m, 1, static_cast<uint16_t>(hdr->len + MASK_BYTES + HDR_BYTES), 1);
  iohub_b_pkt_rqst(id, IOP_TX_ALL_UNITS);
  return true;
}

bool iop_moq_cmd_a(uint32_t unit, uint32_t chnl, uint8_t flag) { return send_hdr(unit, chnl, flag, 10, 4, nullptr, 0); }
// Here flag decides both the mask and the code: 0 sends code 63 to both bits, anything else sends
// 61 to the on bit alone. moq_intf_cmd_drive takes the two choices apart.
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

// chnl is matched as it stands against the packet's first byte, without a lookup in CHNLS. The
// value is written only when flag is 0; with another flag, true just says that the packet is this
// channel's.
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
  // The extra byte follows the 148 of the block, so one read of 149 fetches both from the same
  // packet. The local buffer leaves out untouched on failure.
  uint8_t pkt[BLK2_SIZE + 1];
  if (iohub_b_pkt_read_part(UNITS[unit].blk2, 0, sizeof pkt, pkt) != 1) return false;
  memcpy(out, pkt, BLK2_SIZE);
  if (extra) *extra = pkt[BLK2_SIZE];
  return true;
}

// This packet is only placed, while iop_moq_send_pkt3 also requests its own from every unit.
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

// ---- the servo status page's commands and readers ----

bool moq_intf_cmd_clutch(uint32_t unit, uint32_t axis, bool on) {
  return send_hdr(unit, axis, BOTH_BITS, CLS_SERVO, on ? CODE_CLUTCH_ON : CODE_CLUTCH_OFF, nullptr, 0);
}
bool moq_intf_cmd_servo(uint32_t unit, uint32_t axis, bool on) {
  return send_hdr(unit, axis, BOTH_BITS, CLS_SERVO, on ? CODE_SERVO_ON : CODE_SERVO_OFF, nullptr, 0);
}
bool moq_intf_cmd_drive(uint32_t unit, uint32_t axis, bool on, bool one_board) {
  return send_hdr(unit, axis, one_board ? FIRST_BIT : BOTH_BITS, CLS_SERVO, on ? CODE_DRIVE_ON : CODE_DRIVE_OFF,
                  nullptr, 0);
}
bool moq_intf_cmd_rate(uint32_t unit, uint32_t axis, float value, bool one_board) {
  // The float travels as its four raw bytes, in the machine's own byte order.
  uint8_t v[sizeof value];
  memcpy(v, &value, sizeof v);
  return send_hdr(unit, axis, one_board ? FIRST_BIT : BOTH_BITS, CLS_SERVO, CODE_RATE, v, sizeof v);
}
bool moq_intf_cmd_reset_gains(uint32_t unit, uint32_t axis) {
  return send_hdr(unit, axis, BOTH_BITS, CLS_GAINS, CODE_RESET_GAINS, nullptr, 0);
}

bool moq_intf_get_mon_sts(uint32_t unit, uint32_t axis, uint8_t out[CFG_MOQ_MON_REC], uint8_t* clutch, bool skip_clutch) {
  if (unit > 1 || axis >= CFG_MOQ_CHNLS || !out) return false;
  uint8_t pkt[CFG_MOQ_MON_REC];
  // The packet is accepted only if it holds the wanted axis: for axis 2 its first byte must be 6.
  // Otherwise out and clutch keep their old contents.
  if (iohub_b_pkt_read_part(UNITS[unit].chnl, 0, sizeof pkt, pkt) != 1 || pkt[0] != CHNLS[axis].on) return false;
  memcpy(out, pkt, sizeof pkt);
  if (!skip_clutch && clutch) {
    float v;
    memcpy(&v, pkt + CHNL_VALUE_AT, sizeof v);
    *clutch = v >= CHNL_ON_AT ? 1 : 0;
  }
  return true;
}

bool moq_intf_get_ctl_sts(uint32_t unit, uint32_t axis, uint8_t out[CFG_MOQ_CTL_REC]) {
  if (unit > 1 || axis >= CFG_MOQ_CHNLS || !out) return false;
  uint8_t pkt[CFG_MOQ_CTL_REC];
  // The control record carries the axis's off number, so axis 2 is recognised by 7.
  if (iohub_b_pkt_read_part(UNITS[unit].item_b, 0, sizeof pkt, pkt) != 1 || pkt[0] != CHNLS[axis].off) return false;
  memcpy(out, pkt, sizeof pkt);
  return true;
}

// The progress packet is the state byte and then the unit's text, which need not be terminated.
bool moq_intf_get_test_prog(uint32_t unit, uint8_t* state, char text[CFG_MOQ_PROG_TEXT + 1]) {
  // The block and its extra byte land side by side in pkt, so the text can run on into byte 148.
  uint8_t pkt[BLK2_SIZE + 1];
  if (!state || !text || !iop_moq_get_blk2(unit, pkt, &pkt[BLK2_SIZE])) return false;
  *state = pkt[0];
  // The scan stops at the first zero or at the text limit, which leaves room for the terminator in
  // text.
  size_t n = 0;
  while (n < CFG_MOQ_PROG_TEXT && pkt[1 + n]) ++n;
  memcpy(text, pkt + 1, n);
  text[n] = 0;
  return true;
}

}  // extern "C"
