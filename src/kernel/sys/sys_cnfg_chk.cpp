// The configuration check of the start: every item of the check table is read from the unit
// and, when the unit has a configuration module, from the module; a module's copy wins, a
// missing item is set to its factory value in the configuration and test modes and reported
// for the service in the others. The system identifier is kept in line with the module's
// identification value.
#include "sys_cnfg_chk.h"

#include <cstdlib>
#include <cstring>

#include "hwm_krnl.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_krnl.h"
#include "utl.h"
#include "utl_bytes.h"

static const char SRC[] = "sys_cnfg_chk";

enum : uint32_t {
  STORE = 6,
  FIRST_TAG = 6000,
  ALRT_UNIT_CONFIG = 2039,     // " CONFIG" with this display's name
  AC_TYPE_TAG = 6011,
  AC_TYPE_MAX = 38,
  LIGHT_SIZE = 48,
  SYS_ID_SIZE = 8,
  TAG_NAME_MAX = 80,
  POOL_SIZE = 65164,           // the store's file holds every item with room to spare
};

// The rows in check order, as runs of consecutive tags.
struct tag_run {
  uint16_t first, last;
};
static constexpr tag_run ORDER[] = {
    {6118, 6119}, {6005, 6008}, {6011, 6057}, {6069, 6073}, {6075, 6080}, {6082, 6097}, {6099, 6099},
    {6103, 6106}, {6111, 6113}, {6110, 6110}, {6114, 6117}, {6120, 6120}, {6123, 6123}, {6004, 6004},
    {6320, 6349}, {6157, 6162}, {6235, 6235}, {6163, 6204}, {6206, 6206}, {6205, 6205}, {6207, 6209},
    {6231, 6234}, {6211, 6230}, {6237, 6237}, {6236, 6236}, {6238, 6240}, {6242, 6242}, {6244, 6257},
    {6259, 6284}, {6287, 6306}, {6312, 6314}, {6307, 6310}, {6285, 6285}, {6311, 6311}, {6286, 6286},
    {6315, 6319}, {6350, 6359},
};
static constexpr uint32_t order_rows() {
  uint32_t n = 0;
  for (const tag_run& r : ORDER) n += r.last - r.first + 1u;
  return n;
}
static_assert(order_rows() == SYS_CNFG_CHK_ROWS);

// Items whose factory value comes from their range check, in this order.
static const tag_run RANGE_DFLTS[] = {{6354, 6354}, {6312, 6314}, {6287, 6306}, {6307, 6309}};

sys_cnfg_chk_row sys_cnfg_chk_tbl[SYS_CNFG_CHK_ROWS];
static uint8_t g_pool[POOL_SIZE];

static const reg_tag_desc* desc_of(uint32_t tag) {
  if (tag < FIRST_TAG || tag - FIRST_TAG >= reg_tag_desc_cnt[STORE]) return nullptr;
  return &reg_tag_desc_tbl[STORE][tag - FIRST_TAG];
}

static uint8_t* dflt_of(uint32_t tag) {
  const sys_cnfg_chk_row* r = sys_cnfg_chk_row_of(tag);
  return r ? r->dflt : nullptr;
}

static void put_u8(uint32_t tag, uint8_t v) {
  if (uint8_t* d = dflt_of(tag)) d[0] = v;
}
static void put_u16(uint32_t tag, uint16_t v) {
  if (uint8_t* d = dflt_of(tag)) utl_put_le16(d, v);
}
static void put_u32(uint32_t tag, uint32_t v) {
  if (uint8_t* d = dflt_of(tag)) utl_put_le32(d, v);
}
static void put_f32(uint32_t tag, float v) {
  uint32_t bits;
  memcpy(&bits, &v, 4);
  put_u32(tag, bits);
}

// Lighting of the head-up outputs: three levels of 100, the rest zero.
static void put_hux_lighting(uint32_t tag) {
  if (uint8_t* d = dflt_of(tag))
    for (uint32_t i = 0; i < 3; ++i) utl_put_le16(d + 2 * i, 100);
}

// Fuel quantity calibration: pairs of {gain 1.0, offset 0.0}.
static void put_coeff_pairs(uint32_t tag, uint32_t pairs) {
  uint8_t* d = dflt_of(tag);
  const sys_cnfg_chk_row* r = sys_cnfg_chk_row_of(tag);
  if (!d || r->size < pairs * 8) return;
  const float one = 1.0f;
  for (uint32_t i = 0; i < pairs; ++i) memcpy(d + 8 * i, &one, 4);
}

static void put_factory_values(void) {
  put_u8(6011, AC_TYPE_MAX);   // reg_tag_af_aircraft
  put_u8(6013, 1);             // reg_tag_num_eng
  put_u8(6014, 4);             // reg_tag_num_cyl
  put_u8(6015, 2);             // reg_tag_num_comp
  if (uint8_t* d = dflt_of(6207)) {
    static const char AC_NAME[] = "Unknown Aircraft";   // reg_tag_af_ac_name
    uint32_t size = sys_cnfg_chk_row_of(6207)->size;
    memcpy(d, AC_NAME, sizeof AC_NAME - 1 < size ? sizeof AC_NAME - 1 : size);
  }
  put_u32(6272, 30);           // reg_tag_autozoom_max_minutes
  put_u32(6273, 5);            // reg_tag_autozoom_min_minutes
  put_u8(6274, 1);             // reg_tag_allow_pwr_mgmt
  put_u16(6275, 200);          // reg_tag_max_pwr_glitch_ms
  put_u8(6276, 1);             // reg_tag_allow_bkup_cap_fail_alrt
  put_hux_lighting(6099);      // reg_tag_lght_cnfg_hux_1
  put_hux_lighting(6110);      // reg_tag_lght_cnfg_hux_2
  put_coeff_pairs(6114, 5);    // reg_tag_fuel_qnty_l_coeff
  put_coeff_pairs(6115, 2);    // reg_tag_fuel_qnty_c_coeff
  put_coeff_pairs(6116, 5);    // reg_tag_fuel_qnty_r_coeff
  put_f32(6262, 45720.555f);   // reg_tag_max_alt_sel
  put_f32(6238, 1.0e25f);      // reg_tag_max_landing_weight: none
}

static void put_range_dflts(void) {
  // A factory value that its item's range check would refuse is the check's default.
  for (const sys_cnfg_chk_row& r : sys_cnfg_chk_tbl) {
    const reg_tag_desc* d = desc_of(r.tag);
    if (d && d->range_chk && r.size) d->range_chk(r.dflt, UTL_VERIFY_REPAIR);
  }
  for (const tag_run& run : RANGE_DFLTS)
    for (uint32_t tag = run.first; tag <= run.last; ++tag) {
      const reg_tag_desc* d = desc_of(tag);
      uint8_t* v = dflt_of(tag);
      if (d && d->range_chk && v) d->range_chk(v, UTL_VERIFY_DEFAULT);
    }
}

extern "C" void sys_cnfg_chk_tbl_build(void) {
  memset(g_pool, 0, sizeof g_pool);
  uint32_t row = 0, at = 0;
  for (const tag_run& run : ORDER)
    for (uint32_t tag = run.first; tag <= run.last; ++tag, ++row) {
      const reg_tag_desc* d = desc_of(tag);
      uint16_t size = d ? d->size : 0;
      if (at + size > POOL_SIZE) {
        UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "configuration defaults do not fit");
        size = 0;
      }
      sys_cnfg_chk_tbl[row] = {static_cast<uint16_t>(tag), size, g_pool + at};
      at += size;
    }
  put_factory_values();
  put_range_dflts();
}

extern "C" const sys_cnfg_chk_row* sys_cnfg_chk_row_of(uint32_t tag) {
  for (const sys_cnfg_chk_row& r : sys_cnfg_chk_tbl)
    if (r.tag == tag && r.dflt) return &r;
  return nullptr;
}

// ---- the check ----

namespace {
struct chk_state {
  SYS_mode_t8 mode;
  bool module;                 // a configuration module answered at start
  bool shown;                  // a message for the service waits to be read
  int32_t cfg_reg;             // the module's identification value, -1 without one
  sys_cnfg_chk_result res;
};
}  // namespace

static void raise_unit_config(void) {
  uint8_t hdr[SYS_ALRT_HDR_SIZE];
  if (SYS_pvg_alrt_get_hdr(hdr, ALRT_UNIT_CONFIG)) sys_alrt_set_with_lru_name(hdr);
}

static void tag_name(uint32_t tag, char* name) {
  name[0] = 0;
  if (REG_get_tag_info(tag, name) < 0) name[0] = 0;
  name[TAG_NAME_MAX - 1] = 0;
}

// The identifier in the unit's serial text; 0 when the text holds no number.
static int32_t serial_number(void) {
  char text[SYS_VAR_SERIAL_SIZE + 1] = {};
  sys_usr_get_var37(text);
  text[SYS_VAR_SERIAL_SIZE] = 0;
  return static_cast<int32_t>(strtol(text, nullptr, 10));
}

// {identifier, state}: the module's identification value when there is one, else the serial
// number; a negative identifier has state -1, any other state 2.
static void fresh_sys_id(const chk_state& s, uint8_t* rec) {
  int32_t id = s.cfg_reg != -1 ? s.cfg_reg : serial_number();
  utl_put_le32(rec, static_cast<uint32_t>(id));
  utl_put_le32(rec + 4, static_cast<uint32_t>(id < 0 ? -1 : 2));
}

// The values that depend on this unit: its unit bit, its identifier, its lighting.
static void put_unit_dflts(const chk_state& s) {
  put_u32(6005, SYS_get_this_lru());
  if (uint8_t* d = dflt_of(SYS_CNFG_SYS_ID_TAG))
    if (sys_cnfg_chk_row_of(SYS_CNFG_SYS_ID_TAG)->size >= SYS_ID_SIZE) fresh_sys_id(s, d);
  HWM_dspl_bklt_cnfg_type light;
  hwm_bklt_dflt_cnfg(&light);
  for (uint32_t tag = 6111; tag <= 6113; ++tag)
    if (uint8_t* d = dflt_of(tag))
      if (sys_cnfg_chk_row_of(tag)->size >= LIGHT_SIZE) memcpy(d, &light, LIGHT_SIZE);
}

// Step 2: the module's copy against the unit's; true when the unit now has the item.
static bool merge_module(chk_state& s, const sys_cnfg_chk_row& r, uint8_t* unit, bool have_unit, const char* name) {
  static uint8_t mod[REG_TAG_MAX_SIZE];   // the integrity task runs the check, alone
  if (REG_read(r.tag + SYS_CNFG_MODULE_OFST, mod, r.size) != 0) {
    if (have_unit && s.mode != SYS_TEST) {
      hwm_console_printf("Unknown configuration for config module %s data.\n", name);
      s.res.key_wanted = true;
      raise_unit_config();
    }
    return have_unit;
  }
  if (have_unit && memcmp(unit, mod, r.size) == 0) return true;
  hwm_console_printf("Updating internal with config module data %s.\n", name);
  s.res.key_wanted = true;
  raise_unit_config();
  if (REG_write(r.tag, mod, r.size) != 0) UTL_rpt_err(SRC, __LINE__, 0, "unit configuration not updated");
  memcpy(unit, mod, r.size);
  ++s.res.updated;
  return true;
}

// Step 3: the system identifier follows the module's identification value.
static void check_sys_id(chk_state& s, uint8_t* val) {
  int32_t id = static_cast<int32_t>(utl_get_le32(val));
  int32_t state = static_cast<int32_t>(utl_get_le32(val + 4));
  bool reg_differs = s.cfg_reg != -1 && s.cfg_reg != id;
  bool unsettled = (state == 0 || state == 1) && s.mode != SYS_CONFIG && s.mode != SYS_TEST;
  if (reg_differs || unsettled) {
    fresh_sys_id(s, val);
    hwm_console_printf("Updating system ID.\n");
    s.res.key_wanted = true;
    REG_write_and_bkup_or_assert(SYS_CNFG_SYS_ID_TAG, val, SYS_ID_SIZE);
    s.res.sys_id_written = true;
    id = static_cast<int32_t>(utl_get_le32(val));
  }
  if (s.cfg_reg == -1 && id != -1) hwm_cfg_id_write(id);
}

static void show(chk_state& s, const char* fmt, const char* name) {
  hwm_console_printf(fmt, name);
  s.shown = true;
}

// The messages for the service stay on the screen for a while before the start goes on.
static void hold_shown(chk_state& s) {
  if (!s.shown) return;
  hwm_console_pause(SYS_CNFG_SHOW_MS);
  s.shown = false;
}

static void check_row(chk_state& s, const sys_cnfg_chk_row& r) {
  static uint8_t unit[REG_TAG_MAX_SIZE];
  char name[TAG_NAME_MAX];
  int32_t size = REG_get_tag_info(r.tag, nullptr);
  if (size != r.size || !r.size) return;
  tag_name(r.tag, name);
  bool have = REG_read(r.tag, unit, r.size) == 0;
  if (s.module) have = merge_module(s, r, unit, have, name);
  if (have) {
    if (s.module && r.tag == SYS_CNFG_SYS_ID_TAG && r.size >= SYS_ID_SIZE) check_sys_id(s, unit);
    return;
  }
  if (s.mode == SYS_CONFIG || s.mode == SYS_TEST) {
    raise_unit_config();
    REG_write_and_bkup_or_assert(r.tag, r.dflt, r.size);
    ++s.res.defaulted;
  } else {
    show(s, "Unknown configuration for %s. Config service required.\n", name);
    ++s.res.unknown;
  }
}

extern "C" void sys_cnfg_chk_run(SYS_mode_t8 mode, sys_cnfg_chk_result* out) {
  chk_state s{};
  s.mode = mode;
  s.module = sys_usr_reg_bkup_enbl() != 0;
  s.cfg_reg = hwm_cfg_id_read();
  sys_cnfg_chk_tbl_build();
  put_unit_dflts(s);
  for (const sys_cnfg_chk_row& r : sys_cnfg_chk_tbl) check_row(s, r);
  hold_shown(s);
  if (s.res.key_wanted) hwm_console_wait("Press Any Key To Continue.", SYS_CNFG_KEY_WAIT_MS);
  uint8_t type = 0;
  bool type_ok = REG_read(AC_TYPE_TAG, &type, 1) == 0 && type <= AC_TYPE_MAX;
  if (!type_ok && mode != SYS_CONFIG && mode != SYS_TEST) {
    show(s, "%s", "Unknown airframe configuration.  Config service required.\n");
    hold_shown(s);
  }
  if (out) *out = s.res;
}
