// The audio panels' level configuration: two level triples per unit in the registry (A at 0, 2,
// 4 and B at 6, 8, 10), the levels a display computes for the units it serves from the analog
// dimmer outputs, the panels' level packets, and the status bytes of the panel this display
// follows.
#include "iop_hux_intf.h"

#include <cstring>

#include "hwm_usr.h"
#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_hux_intf";

enum : uint32_t {
  LINE_READ_A = 454,
  LINE_WRITE_A = 475,
  LINE_READ_B = 396,
  LINE_WRITE_B = 417,
  TRIPLE_B = 3,
  ANLG_A = 0,
  ANLG_B = 3,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  LRU_MFD1 = 4,
};

const uint16_t TAG[2] = {IOP_HUX_CNFG_TAG0, IOP_HUX_CNFG_TAG1};
const uint16_t LVL_PKT[2] = {IOP_HUX_LVL_PKT0, IOP_HUX_LVL_PKT1};
const uint32_t LRUS[2][2] = {{LRU_PFD1, LRU_MFD1}, {LRU_PFD2, LRU_MFD1}};

int16_t get_lvl(uint32_t first, uint32_t index, uint32_t unit) {
  int16_t r[6];
  if (index < 1 || index > 3 || !iop_hux_get_cnfg(unit, r)) return 0;
  return r[first + index - 1];
}

void set_lvl(uint32_t first, uint32_t index, uint32_t unit, int16_t value, uint32_t line_read, uint32_t line_write) {
  int16_t r[6];
  if (!iop_hux_get_cnfg(unit, r)) {
    UTL_rpt_err(SRC, line_read, UTL_RPT_FATAL, nullptr);
    return;
  }
  if (index >= 1 && index <= 3) r[first + index - 1] = value;
  if (!iop_hux_set_cnfg(unit, r)) UTL_rpt_err(SRC, line_write, UTL_RPT_FATAL, nullptr);
}

int32_t limit_lvl(int32_t v) {
  if (v > static_cast<int32_t>(IOP_HUX_LVL_MAX) - 1) return IOP_HUX_LVL_MAX;
  if (v < 1) return 0;
  return v;
}

bool read_sts(uint8_t out[2]) {
  uint8_t b[IOP_HUX_STATE_SIZE];
  if (!iop_hux_sts_get(iop_hux_sts_pkt(), b)) return false;
  memcpy(out, b, 2);
  return true;
}

}  // namespace

extern "C" bool iop_hux_get_cnfg(uint32_t unit, int16_t out[6]) {
  return unit <= 1 && out && REG_read(TAG[unit], out, IOP_HUX_LVL_CNFG_SIZE) == ERR_OK;
}

extern "C" bool iop_hux_set_cnfg(uint32_t unit, const int16_t rec[6]) {
  return unit <= 1 && rec && REG_write_and_bkup(TAG[unit], rec, IOP_HUX_LVL_CNFG_SIZE) == ERR_OK;
}

extern "C" int16_t iop_hux_get_lvl_a(uint32_t index, uint32_t unit) { return get_lvl(0, index, unit); }
extern "C" int16_t iop_hux_get_lvl_b(uint32_t index, uint32_t unit) { return get_lvl(TRIPLE_B, index, unit); }

extern "C" void iop_hux_set_lvl_a(uint32_t index, uint32_t unit, int16_t value) {
  set_lvl(0, index, unit, value, LINE_READ_A, LINE_WRITE_A);
}

extern "C" void iop_hux_set_lvl_b(uint32_t index, uint32_t unit, int16_t value) {
  set_lvl(TRIPLE_B, index, unit, value, LINE_READ_B, LINE_WRITE_B);
}

extern "C" bool iop_hux_calc_lvls(uint32_t unit, int16_t out[3]) {
  if (unit > 1 || !out) return false;
  const uint32_t me = SYS_get_this_lru();
  if (me != LRUS[unit][0] && me != LRUS[unit][1]) return false;
  int16_t r[6];
  if (!iop_hux_get_cnfg(unit, r)) return false;
  const int32_t a = r[TRIPLE_B] + r[0] * static_cast<int32_t>(hwm_usr_get_anlg_outp(ANLG_A)) / 100;
  const int32_t b = r[TRIPLE_B + 1] + r[1] * static_cast<int32_t>(hwm_usr_get_anlg_outp(ANLG_B)) / 100;
  out[0] = static_cast<int16_t>(limit_lvl(a));
  out[1] = static_cast<int16_t>(limit_lvl(b));
  out[2] = 0;
  return true;
}

extern "C" bool iop_hux_get_lvl(uint32_t which, uint32_t unit, int16_t* out) {
  if (unit > 1 || !out) return false;
  int16_t v[3];
  uint8_t buf[IOP_PKT_DATA_MAX];   // room for any size the store's descriptor gives
  if (iohub_c_pkt_get(LVL_PKT[unit], buf) == 1)
    memcpy(v, buf, sizeof v);
  else if (!iop_hux_calc_lvls(unit, v))
    return false;
  *out = v[which == 1 ? 0 : which == 2 ? 1 : 2];
  return true;
}

// ---- the lighting calls of the configuration pages ----

static bool lght_set(uint32_t first, uint32_t chnl, uint32_t idx, int16_t value) {
  int16_t r[6];
  if (chnl < 1 || chnl > 3 || !iop_hux_get_cnfg(idx, r)) {
    UTL_rpt_err(SRC, __LINE__, 0, "audio-panel lighting record not readable");
    return false;
  }
  r[first + chnl - 1] = value;
  if (iop_hux_set_cnfg(idx, r)) return true;
  UTL_rpt_err(SRC, __LINE__, 0, "audio-panel lighting record not written");
  return false;
}

extern "C" int16_t iop_hux_lght_get_gain(uint32_t chnl, uint32_t idx) { return get_lvl(0, chnl, idx); }
extern "C" int16_t iop_hux_lght_get_ofst(uint32_t chnl, uint32_t idx) { return get_lvl(TRIPLE_B, chnl, idx); }
extern "C" bool iop_hux_lght_set_gain(uint32_t chnl, uint32_t idx, int16_t value) { return lght_set(0, chnl, idx, value); }
extern "C" bool iop_hux_lght_set_ofst(uint32_t chnl, uint32_t idx, int16_t value) {
  return lght_set(TRIPLE_B, chnl, idx, value);
}
extern "C" bool iop_hux_lght_get_lvl(uint32_t chnl, uint32_t idx, int16_t* out) { return iop_hux_get_lvl(chnl, idx, out); }

extern "C" bool iop_hux_get_sts(uint8_t out[2]) { return out && read_sts(out); }

extern "C" bool iop_hux_get_sts_byte1(uint8_t* out) {
  uint8_t s[2];
  if (!out || !read_sts(s)) return false;
  *out = s[1];
  return true;
}

extern "C" bool IOP_get_aud_pnl_mic_mode(uint8_t* out) {
  uint8_t s[2];
  if (!out || !read_sts(s)) return false;
  *out = s[0];
  return true;
}
