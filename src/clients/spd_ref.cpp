// Speed references, overspeed limit and gear test (see spd_ref.h). Values compared in knots are
// rounded half up; the overspeed thresholds are loaded once by ovrspd_load.
#include "spd_ref.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "iohub_dscrt_data_intf.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"

namespace {

constexpr float KT_PER_MPS = 1.9438f;
const uint32_t GEAR_DSCRTS[] = {26, 27, 28};

struct {
  uint8_t cnt;
  float thrsh[OVRSPD_MAX];
} g_ovrspd;

float kt(float mps) { return mps * KT_PER_MPS; }
int32_t kt_rounded(float mps) { return static_cast<int32_t>(std::floor(kt(mps) + 0.5f)); }

uint8_t read_byte_or_write_dflt(uint32_t tag) {
  const uint8_t dflt = 0;
  uint8_t v = 0;
  REG_read_or_write_dflt(tag, &v, sizeof v, &dflt);
  return v;
}

}  // namespace

extern "C" {

void ovrspd_load(void) {
  uint8_t cnt = 0;
  const uint8_t dflt = 0;
  REG_read_or_dflt(OVRSPD_TAG_CNT, &cnt, sizeof cnt, &dflt);
  float thrsh[OVRSPD_MAX] = {};
  // The thresholds are read as one block. If that read fails the count becomes 0, so
  // ovrspd_get_lmt hands back its argument unchanged.
  if (REG_read(OVRSPD_TAG_THRSH, thrsh, sizeof thrsh) != 0) cnt = 0;
  // The clamp keeps the index i - 1 in ovrspd_get_lmt inside thrsh.
  g_ovrspd.cnt = cnt > OVRSPD_MAX ? uint8_t{OVRSPD_MAX} : cnt;
  memcpy(g_ovrspd.thrsh, thrsh, sizeof thrsh);
}

// Takes and returns knots, while the thresholds are held in m/s. The lowest threshold whose alert
// is set wins, and only if it is below v: with v = 200, a set alert at 90 m/s gives about 174.9.
float ovrspd_get_lmt(float v) {
  float lmt = v;
  for (uint32_t i = 1; i <= g_ovrspd.cnt; ++i) {
    char name[24];
    snprintf(name, sizeof name, "_ovrspd_alrt_%u", static_cast<unsigned>(i));
    if (!SYS_pvg_alrt_is_set_text(name)) continue;
    float t = kt(g_ovrspd.thrsh[i - 1]);
    if (t < lmt) lmt = t;
  }
  return lmt;
}

uint8_t spd_ref_get_flag(uint8_t i) { return read_byte_or_write_dflt(SPD_REF_TAG_FLAG + i); }

uint8_t spd_ref_chk_override(uint8_t i, float user, float cfg) {
  uint8_t flag = read_byte_or_write_dflt(SPD_REF_TAG_MODIFIED + i);
  if (flag && kt_rounded(cfg) == kt_rounded(user)) {
    const uint8_t zero = 0;
    REG_write(SPD_REF_TAG_MODIFIED + i, &zero, sizeof zero);
    return 0;
  }
  return flag;
}

void spd_ref_store(uint8_t i, float value) {
  const uint8_t zero = 0;
  REG_write_and_bkup(SPD_REF_TAG_USER + i, &value, sizeof value);
  REG_write_and_bkup(SPD_REF_TAG_MODIFIED + i, &zero, sizeof zero);
}

// Unavailable inputs are skipped. Every available one must read 1, and with none available the
// result is false.
bool iop_gear_dscrt_set(void) {
  bool any = false;
  for (uint32_t d : GEAR_DSCRTS) {
    if (!iohub_dscrt_data_is_avail(d)) continue;
    any = true;
    uint8_t v = 0;
    if (!iohub_dscrt_data_get_in(d, &v) || v != 1) return false;
  }
  return any;
}

float spd_ref_get(uint8_t i) {
  SYS_bug_type ref;
  sys_get_bug(i, &ref);
  float r = ref.dflt_speed;
  bool vy = strncmp(ref.name, "Vy", SYS_BUG_NAME_SIZE) == 0;
  SYS_bug_type gear_up;
  if (vy && iop_gear_dscrt_set() && sys_find_bug("Vy_GEAR_UP", &gear_up)) r = gear_up.dflt_speed;
  float u = r;
  REG_read_or_dflt(SPD_REF_TAG_USER + i, &u, sizeof u, &r);
  if (!vy) return u;
  // A Vy value still flagged as modified is kept. Otherwise the stored value follows r, which can
  // change with the gear inputs; the equality test avoids rewriting an identical value on each
  // call.
  if (spd_ref_chk_override(i, u, r) != 0 || u == r) return u;
  spd_ref_store(i, r);
  return r;
}

}  // extern "C"
