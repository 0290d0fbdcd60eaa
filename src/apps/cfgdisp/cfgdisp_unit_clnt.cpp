// Unit clients that only the configuration pages use: the data concentrators' unit ids and
// request masks, the engine/airframe units' channel groups, the remote channels' map, the
// transponder code check, the configuration manager's second state byte, the aural-alert owner
// and the lighting request to the display manager.
#include <cstring>

#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_com_intf.h"
#include "iop_aud_msg_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "hwm_hsdb_pvg.h"
#include "utl_rpt.h"

namespace {

enum : uint32_t {
  QUN_LINE_UNIT = 185,
  QUN_LINE_MASK = 236,
  QUN_UNIT_0 = 25,
  QUN_UNIT_1 = 26,
  QUN_MASK_0 = 4096,
  QUN_MASK_1 = 8192,
  ZOK_A_NONE = 255,
  ZOK_B_LIMIT = 174,
  XPDR_MAX = 9999,
  XPDR_DIGIT_LIMIT = 8,
  CNFG_BYTE_OFS = 124012,
  LIGHTING_OP = 4,
  LIGHTING_MS = 1000,
  AT_BACK = 1,
};

struct chnl_row {
  uint8_t code, chnl;
};
constexpr chnl_row RMT_CHNLS[] = {{2, 0}, {4, 2}, {3, 1}, {5, 3}, {8, 4}};

enum class numbering { a, b };

bool zok_chnl(uint32_t unit, uint32_t group, uint32_t offset, uint8_t* out, numbering n) {
  if (!out || unit >= CFG_ZOK_UNITS || group >= CFG_ZOK_GROUPS) return false;
  const cfg_zok_grp_row& g = cfg_zok_grp_tbl[unit].grp[group];
  const uint32_t first = n == numbering::a ? g.a_first : g.b_first;
  const uint32_t last = n == numbering::a ? g.a_last : g.b_last;
  // The sum is taken whole: an offset that would wrap past 255 names no channel of the group.
  const uint32_t chnl = first + offset;
  if (offset > last || chnl > last) return false;
  if (n == numbering::a ? chnl == ZOK_A_NONE : chnl >= ZOK_B_LIMIT) return false;
  *out = static_cast<uint8_t>(chnl);
  return true;
}

}  // namespace

extern "C" {

// Groups not listed have count 0 and all channels 0.
const cfg_zok_unit_grps cfg_zok_grp_tbl[CFG_ZOK_UNITS] = {
    {0, 0, 101, 7, {{0, 0, 0, 0, 0}, {10, 1, 10, 1, 10}, {0, 0, 0, 0, 0}, {12, 11, 22, 11, 22},
                    {1, 38, 38, 23, 23}, {0, 0, 0, 0, 0}, {4, 1, 4, 24, 27}, {7, 3, 9, 79, 85}}},
    {1, 0, 99, 7, {{4, 39, 42, 36, 39}, {4, 43, 46, 32, 35}, {4, 47, 50, 28, 31}, {0, 0, 0, 0, 0},
                   {0, 0, 0, 0, 0}, {18, 4, 21, 128, 145}, {8, 5, 12, 40, 47}, {28, 11, 38, 86, 113}}},
    {2, 0, 100, 7, {{0, 0, 0, 0, 0}, {10, 55, 64, 48, 57}, {0, 0, 0, 0, 0}, {12, 65, 76, 58, 69},
                    {1, 84, 84, 70, 70}, {0, 0, 0, 0, 0}, {8, 13, 20, 71, 78}, {14, 39, 52, 114, 127}}},
};

bool iop_xpdr_is_valid_code(uint32_t code) {
  if (code > XPDR_MAX) return false;
  for (int i = 0; i < 4; ++i, code /= 10)
    if (code % 10 >= XPDR_DIGIT_LIMIT) return false;
  return true;
}

uint8_t iop_rmt_chnl_map(uint32_t code) {
  for (const chnl_row& r : RMT_CHNLS)
    if (r.code == code) return r.chnl;
  return RMT_CHNLS[sizeof RMT_CHNLS / sizeof RMT_CHNLS[0] - 1].chnl;
}

bool iop_zok_cnfg_chnl_a(uint32_t unit, uint32_t group, uint32_t offset, uint8_t* out) {
  return zok_chnl(unit, group, offset, out, numbering::a);
}
bool iop_zok_cnfg_chnl_b(uint32_t unit, uint32_t group, uint32_t offset, uint8_t* out) {
  return zok_chnl(unit, group, offset, out, numbering::b);
}

uint32_t iop_qun_data_unit_pkt(uint32_t unit) {
  if (unit <= 1) return unit == 0 ? QUN_UNIT_0 : QUN_UNIT_1;
  UTL_rpt_err("iop_qun_data_intf", QUN_LINE_UNIT, 0, nullptr);
  return CFG_QUN_NO_UNIT;
}

uint32_t iop_qun_unit_mask(uint32_t unit) {
  if (unit <= 1) return unit == 0 ? QUN_MASK_0 : QUN_MASK_1;
  UTL_rpt_err("iop_qun_data_intf", QUN_LINE_MASK, 0, nullptr);
  return 0;
}

bool iohub_cnfg_mngr_get_byte(uint8_t* out) {
  if (!out || !iohub_cnfg_mngr_is_attached()) return false;
  const auto* r = static_cast<const uint8_t*>(*iohub_cnfg_mngr_intf_desc.slot);
  *out = r[CNFG_BYTE_OFS];
  return true;
}

uint32_t cdp_mngr_set_lighting(uint16_t item, uint8_t value) {
  uint8_t m[CDP_MSG_SIZE] = {};
  m[0] = LIGHTING_OP;
  memcpy(m + 2, &item, 2);
  m[4] = value;
  return tsk_usr_send_msg(CFG_MNGR_INPUT_TASK, m, LIGHTING_MS, AT_BACK);
}

int32_t sys_usr_get_var5(void* out) { return sys_usr_var_ctrl(5, out); }
int32_t sys_usr_set_var49(uint32_t value) { return sys_usr_var_ctrl(49, &value); }

// A COM radio's command packet (537 / 545) holds one byte, the command: the data's first byte
// goes out, the packet requested from every unit; another radio is reported and nothing is sent.
bool iohub_com_send_cmd(uint32_t radio, const uint8_t data[4]) {
  if (!data) return false;
  return IOP_send_com_cmnd(radio, data[0]);
}

bool iohub_com_send_cmd34(uint32_t radio) {
  const uint8_t data[4] = {34, 0, 0, 0};
  return iohub_com_send_cmd(radio, data);
}

}  // extern "C"
