// Least stand-ins of the client-library calls the softkey bar's knob actions make.
#include "cdp_mngr_ui_stand_ins.h"

#include "reg_pvg.h"
#include "sys_usr.h"
#include "utl_err.h"

namespace {
enum : uint32_t { TAG_ALT_SEL = 9125, TAG_HDG_SEL = 2017, TAG_CRS_SEL = 2016, TAG_BARO_SYNC = 3191 };
const uint32_t TAG_BARO[2] = {2015, 2101};
constexpr float INVALID = 9.9e24f;
constexpr float STD_PA = 101325.0f;

template <typename T>
bool read(uint32_t tag, T* v) {
  return REG_read(tag, v, sizeof *v) == ERR_OK;
}
float clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

extern "C" float IOP_get_alt_select(void) {
  float v = INVALID;
  return read(TAG_ALT_SEL, &v) ? v : INVALID;
}
extern "C" void IOP_set_alt_select(float m) {
  float v = clamp(m, -304.8037f, 45720.5546875f);
  REG_write(TAG_ALT_SEL, &v, sizeof v);
}
extern "C" float IOP_get_baro(void) {
  float v = STD_PA;
  return read(TAG_BARO[cdp_skey_side()], &v) ? v : STD_PA;
}
extern "C" void IOP_set_baro(float pa) {
  float v = clamp(pa, 74500.5f, 110057.57f);
  uint8_t side = cdp_skey_side();
  REG_write(TAG_BARO[side], &v, sizeof v);
  uint8_t sync = 0;
  if (read(TAG_BARO_SYNC, &sync) && sync) REG_write(TAG_BARO[side ^ 1], &v, sizeof v);
}
extern "C" uint32_t IOP_get_crs_select(void) {
  uint32_t v = 0;
  return read(TAG_CRS_SEL, &v) ? v : 0;
}
extern "C" void IOP_set_crs_select(uint32_t crs) { REG_write(TAG_CRS_SEL, &crs, sizeof crs); }
extern "C" uint32_t IOP_get_hdg_select(void) {
  uint32_t v = 0;
  return read(TAG_HDG_SEL, &v) ? v : 0;
}
extern "C" uint8_t nav_get_mode(void) { return 0; }
extern "C" bool cdp_skey_cur_hdg(uint8_t, uint32_t*) { return false; }
extern "C" bool cdp_skey_baro_alt_ft(float*) { return false; }
extern "C" uint8_t cdp_skey_side(void) { return SYS_get_this_lru() == 2 ? 1 : 0; }
