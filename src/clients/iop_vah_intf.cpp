// The attitude units' calibration interface (see iop_vah_intf.h). Values are read from the
// region only under their flag; commands go to the unit as I/O process B packets 121 and 123.
#include "iop_vah_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "mem_pvg.h"

namespace {

enum : uint32_t {
  FLAG_ITEM16 = 1, FLAG_ITEM1 = 2, ITEM2 = 5, FLAG_ITEM2 = 6, FLAG_ITEM19 = 8,
  FLAG_ITEM0 = 13, FLAG_ITEM3 = 14, ITEM16 = 20, ITEM1 = 64, ITEM19 = 68, ITEM0 = 96, ITEM3 = 98,
  ITEM16_SIZE = 44, ITEM19_SIZE = 28,
  CMD_NONE = 0, CMD_SET_2 = 13, CMD_SET_8 = 14,
};

void* g_rgn = nullptr;
int32_t g_state = IOP_VAH_STATE_INIT;
const mem_usr_share_desc DESC = {IOP_VAH_INTF_PATH, MEM_USR_SHARE_READER, IOP_VAH_INTF_SIZE, 0, &g_rgn};

const uint8_t* unit_rec(uint32_t unit) {
  if (unit >= IOP_VAH_UNITS || !iop_vah_intf_attach()) return nullptr;
  return static_cast<const uint8_t*>(g_rgn) + IOP_VAH_UNIT_SIZE * unit;
}

// The flag byte; the value copied only when the flag is 1.
uint8_t read_item(uint32_t unit, uint32_t flag_at, uint32_t at, uint32_t size, void* out) {
  const uint8_t* r = unit_rec(unit);
  if (!r) return 0;
  uint8_t flag = r[flag_at];
  if (flag == 1) memcpy(out, r + at, size);
  return flag;
}

bool send_cmd(uint32_t unit, uint8_t cmd, const void* data, uint16_t len) {
  iop_vah_cmd_hdr h{static_cast<uint8_t>(IOP_VAH_CMD_MARK), cmd, len};
  return iop_vah_send_cal_cmd(unit, &h, static_cast<const uint8_t*>(data));
}

uint8_t mode_a_cmd(uint8_t sel) {
  switch (sel) {
    case 0: return 5;
    case 1: return 6;
    case 2: return 8;
    case 3: return 10;
    case 5: return 15;
    case 6: return 19;
    default: return CMD_NONE;
  }
}

uint8_t mode_b_cmd(uint8_t sel) {
  switch (sel) {
    case 1: return 7;
    case 2: return 9;
    case 5: return 17;
    case 6: return 20;
    default: return CMD_NONE;
  }
}

const iop_vah_item_row* row_of(uint32_t item) {
  for (const iop_vah_item_row& r : iop_vah_item_tbl)
    if (r.item == item) return &r;
  return nullptr;
}

}  // namespace

extern "C" {

void iop_vah_intf_init(void) {
  __atomic_store_n(&g_rgn, nullptr, __ATOMIC_RELEASE);
  g_state = IOP_VAH_STATE_INIT;
}

bool iop_vah_intf_attach(void) {
  bool ok = mem_usr_share_attach(&DESC);
  g_state = ok ? 0 : IOP_VAH_STATE_INIT;
  return ok;
}

int32_t iop_vah_intf_state(void) { return g_state; }

uint16_t iop_vah_inst_tx_pkt(uint32_t unit) { return unit == 0 ? IOP_VAH_PIL_INST_TX : IOP_VAH_COPIL_INST_TX; }

bool iop_vah_send_cal_cmd(uint32_t unit, const iop_vah_cmd_hdr* hdr, const uint8_t* data) {
  if (unit >= IOP_VAH_UNITS || !hdr || hdr->len > IOP_VAH_CMD_DATA_MAX || (hdr->len && !data)) return false;
  uint8_t pkt[sizeof(iop_vah_cmd_hdr) + IOP_VAH_CMD_DATA_MAX] = {};
  memcpy(pkt, hdr, sizeof *hdr);
  if (hdr->len) memcpy(pkt + sizeof *hdr, data, hdr->len);
  uint16_t id = iop_vah_inst_tx_pkt(unit);
  iohub_b_pkt_send(id, pkt, 1, static_cast<uint16_t>(hdr->len + sizeof *hdr), 1);
  iohub_b_pkt_rqst(id, IOP_VAH_PKT_RATE);
  return true;
}

uint8_t iop_vah_get_item0(uint32_t unit, void* out) { return read_item(unit, FLAG_ITEM0, ITEM0, 2, out); }
uint8_t iop_vah_get_item1(uint32_t unit, void* out) { return read_item(unit, FLAG_ITEM1, ITEM1, 4, out); }
uint8_t iop_vah_get_item2(uint32_t unit, void* out) { return read_item(unit, FLAG_ITEM2, ITEM2, 1, out); }
uint8_t iop_vah_get_item3(uint32_t unit, void* out) { return read_item(unit, FLAG_ITEM3, ITEM3, 2, out); }
uint8_t iop_vah_get_item16(uint32_t unit, void* out) { return read_item(unit, FLAG_ITEM16, ITEM16, ITEM16_SIZE, out); }
uint8_t iop_vah_get_item19(uint32_t unit, void* out) { return read_item(unit, FLAG_ITEM19, ITEM19, ITEM19_SIZE, out); }

bool iop_vah_send_mode_a(uint32_t unit, const uint8_t* sel) {
  return sel && send_cmd(unit, mode_a_cmd(*sel), nullptr, 0);
}

bool iop_vah_send_mode_b(uint32_t unit, const uint8_t* sel) {
  return sel && send_cmd(unit, mode_b_cmd(*sel), nullptr, 0);
}

bool iop_vah_send_data_cmd(uint32_t unit, uint32_t item, const void* value) {
  if (!value) return false;
  if (item == 12) return send_cmd(unit, CMD_SET_2, value, 2);
  if (item == 13) return send_cmd(unit, CMD_SET_8, value, 8);
  return false;
}

bool iop_vah_set_rgn_item(uint32_t unit, uint8_t item, const uint8_t* data44, uint8_t flag) {
  if (!iop_vah_intf_attach()) return false;
  uint8_t msg[56] = {};
  const uint16_t code = IOP_VAH_MSG_ITEM;
  memcpy(msg, &code, sizeof code);
  msg[4] = static_cast<uint8_t>(unit);
  msg[5] = item;
  if (data44) memcpy(msg + 8, data44, ITEM16_SIZE);
  msg[52] = flag;
  iohub_b_send_msg(msg);
  return true;
}

uint8_t iop_vah_item_read(uint32_t unit, uint32_t item, void* out) {
  const iop_vah_item_row* r = row_of(item);
  return r && r->read ? r->read(unit, out) : 0;
}

bool iop_vah_item_cmd(uint32_t unit, uint32_t item, const void* value) {
  const iop_vah_item_row* r = row_of(item);
  if (!r) return false;
  if (r->mode_cmd) return r->mode_cmd(unit, static_cast<const uint8_t*>(value));
  if (r->data_cmd) return r->data_cmd(unit, item, value);
  return false;
}

#define READ_ROW(i, f) {i, f, nullptr, nullptr}
#define MODE_ROW(i, f) {i, nullptr, f, nullptr}
#define DATA_ROW(i) {i, nullptr, nullptr, iop_vah_send_data_cmd}
#define NONE_ROW(i) {i, nullptr, nullptr, nullptr}
const iop_vah_item_row iop_vah_item_tbl[IOP_VAH_ITEMS] = {
    READ_ROW(0, iop_vah_get_item0),    READ_ROW(1, iop_vah_get_item1),   READ_ROW(2, iop_vah_get_item2),
    READ_ROW(3, iop_vah_get_item3),    MODE_ROW(4, iop_vah_send_mode_a), MODE_ROW(5, iop_vah_send_mode_a),
    MODE_ROW(6, iop_vah_send_mode_b),  MODE_ROW(7, iop_vah_send_mode_a), MODE_ROW(8, iop_vah_send_mode_b),
    NONE_ROW(9),                       NONE_ROW(10),                     NONE_ROW(11),
    DATA_ROW(12),                      DATA_ROW(13),                     MODE_ROW(14, iop_vah_send_mode_a),
    MODE_ROW(15, iop_vah_send_mode_b), READ_ROW(16, iop_vah_get_item16), MODE_ROW(17, iop_vah_send_mode_a),
    MODE_ROW(18, iop_vah_send_mode_b), READ_ROW(19, iop_vah_get_item19), NONE_ROW(20),
    NONE_ROW(21),                      NONE_ROW(22),
};
#undef READ_ROW
#undef MODE_ROW
#undef DATA_ROW
#undef NONE_ROW

}  // extern "C"
