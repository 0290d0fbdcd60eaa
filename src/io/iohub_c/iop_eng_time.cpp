// The engine hour meter (kept in seconds on the primary flight display 1 from the engine speed)
// and the fuel totaliser (fuel burnt from the fuel-flow inputs, added up on every display and
// kept equal between the three displays' totals); both save to the registry every 10 s.
#include "iop_eng_time.h"


#include "iohub_cnfg_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_utl.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  TAG_ENG_TIME = 6081,
  TAG_ENG_TIME_BKUP = 8081,
  TAG_FUEL_USED = 10002,
  TAG_TOTAL_MFD1 = 10003,
  TAG_TOTAL_PFD1 = 10004,
  TAG_TOTAL_PFD2 = 10005,
  TAG_FUEL_RESET = 10006,
  TAG_FUEL_ON_BOARD = 10009,
  TAG_NUM_ENG = 6013,
  TAG_CAP_CNTR = 6044,
  TAG_CAP_LEFT = 6045,
  TAG_CAP_RIGHT = 6046,
  TAG_FFLOW_REF_1 = 6357,
  TAG_FFLOW_REF_2 = 6358,
  FTR_FUEL_LIMIT = 23,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  LRU_MFD1 = 4,
  SAVE_MS = 10000,
  SLOTS = 3,
};

constexpr float DFLT_TOLERANCE_S = 43200.0f;
constexpr float TOTAL_MAX = 9.999999562e24f;
constexpr float ONE_PERCENT = 0.01f;
constexpr float SAVE_S = 10.0f;

// ---- airframe configuration ----

uint8_t cnfg_u8(uint32_t tag) {
  uint32_t w = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(tag, &w);
  return f && w ? f[0] : 0;
}

uint8_t airframe_kind(void) { return iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : 0; }

// A tank that the configuration leaves out (its item reads as filler bytes) holds nothing.
float tank(uint32_t tag) {
  const float v = iop_utl_cnfg_f32(tag);
  return v > 0 ? v : 0;
}

float capacity(void) { return tank(TAG_CAP_CNTR) + tank(TAG_CAP_LEFT) + tank(TAG_CAP_RIGHT); }

bool read_f32(uint32_t tag, float* v) { return REG_read(tag, v, sizeof *v) == ERR_OK; }

float read_f32_or(uint32_t tag, float dflt) {
  float v = dflt;
  REG_read_or_dflt(tag, &v, sizeof v, &dflt);
  return v;
}

void write_f32(uint32_t tag, float v) { REG_write(tag, &v, sizeof v); }

uint8_t ftr(uint32_t item) {
  uint8_t v = 0;
  return sys_usr_ftr_get(item, &v) == ERR_OK ? v : 0;
}

// Seconds since the last step (the first step counts from now), remembering now.
float step_secs(uint32_t* last) {
  const uint32_t now = tsk_usr_get_timer();
  const uint32_t prev = *last ? *last : now;
  *last = now ? now : 1;
  return static_cast<float>(now - prev) / 1000.0f;
}

// ---- engine time ----

struct eng_time_state {
  bool on;              // this display keeps the meter
  float at_start;       // seconds
  float acc;            // seconds since the start
  uint32_t step_ms, save_ms;
};
eng_time_state g_eng;

// How far the main copy may run ahead of the backup: two tank loads at the mean reference flow.
float tolerance(void) {
  const float r1 = iop_utl_cnfg_f32(TAG_FFLOW_REF_1), r2 = iop_utl_cnfg_f32(TAG_FFLOW_REF_2);
  const uint8_t engines = cnfg_u8(TAG_NUM_ENG);
  const float mean = (r1 + r2) / 2.0f;
  if ((r1 > 0 || r2 > 0) && mean > 0 && engines > 0) return 2.0f * capacity() / (mean * engines);
  return DFLT_TOLERANCE_S;
}

float load_eng_time(void) {
  float main = 0, bkup = 0;
  const bool have_main = read_f32(TAG_ENG_TIME, &main);
  const float t = tolerance();
  if (sys_usr_reg_bkup_enbl()) {
    if (!read_f32(TAG_ENG_TIME_BKUP, &bkup)) {
      if (!have_main) {
        main = 0;
        REG_write_and_bkup(TAG_ENG_TIME, &main, sizeof main);
      } else {
        write_f32(TAG_ENG_TIME_BKUP, main);
      }
      return main;
    }
    if (!have_main || bkup > main || main - bkup > t) {
      REG_write_and_bkup(TAG_ENG_TIME, &bkup, sizeof bkup);
      return bkup;
    }
    if (main - bkup < t) write_f32(TAG_ENG_TIME_BKUP, main);
    return main;
  }
  if (!have_main) {
    main = 0;
    write_f32(TAG_ENG_TIME, main);
  }
  return main;
}

// ---- fuel totaliser ----

struct fuel_state {
  uint32_t own_tag;
  uint32_t other_tag[2];
  uint32_t other_unit[2];
  float acc;            // fuel burnt since the last save
  float elapsed;        // seconds since the last save
  uint32_t step_ms;
};
fuel_state g_fuel;

const uint32_t TOTAL_TAG[SLOTS] = {TAG_TOTAL_MFD1, TAG_TOTAL_PFD1, TAG_TOTAL_PFD2};
const uint32_t SLOT_UNIT[SLOTS] = {LRU_MFD1, LRU_PFD1, LRU_PFD2};

// A slot's total counts when it is this display's, or its unit is present and not left out by
// the configuration.
bool unit_counts(uint32_t unit) {
  if (unit == SYS_get_this_lru()) return true;
  return (SYS_get_lrus_present() & unit) && !(iohub_cnfg_intf_get_mask() & unit);
}

void load_fuel(void) {
  const float zero = 0;
  const float used = read_f32_or(TAG_FUEL_USED, 0);
  float on_board = 0;
  const float cap = capacity();
  REG_read_or_write_dflt(TAG_FUEL_ON_BOARD, &on_board, sizeof on_board, &cap);
  const uint8_t kind = airframe_kind();
  if (kind == 3 || (kind >= 35 && kind <= 37)) {
    on_board = on_board - used > 0 ? on_board - used : 0;
    write_f32(TAG_FUEL_ON_BOARD, on_board);
    for (uint32_t tag = TAG_FUEL_USED; tag <= TAG_TOTAL_PFD2; ++tag) write_f32(tag, 0);
  }
  const uint32_t me = SYS_get_this_lru();
  const uint32_t own = me == LRU_PFD1 ? 1 : me == LRU_MFD1 ? 0 : 2;
  g_fuel.own_tag = TOTAL_TAG[own];
  for (uint32_t k = 0, n = 0; k < SLOTS; ++k) {
    if (k == own) continue;
    g_fuel.other_tag[n] = TOTAL_TAG[k];
    g_fuel.other_unit[n] = SLOT_UNIT[k];
    ++n;
  }
  float total = 0;
  REG_read_or_write_dflt(g_fuel.own_tag, &total, sizeof total, &zero);
  uint8_t rst = 0, no = 0;
  REG_read_or_write_dflt(TAG_FUEL_RESET, &rst, 1, &no);
  g_fuel.acc = 0;
  g_fuel.elapsed = 0;
  g_fuel.step_ms = 0;
}

void save_fuel(float on_board) {
  float own = read_f32_or(g_fuel.own_tag, 0);
  if (own + g_fuel.acc <= TOTAL_MAX) own += g_fuel.acc;
  for (uint32_t k = 0; k < 2; ++k) {
    const float other = read_f32_or(g_fuel.other_tag[k], 0);
    if (other - own > ONE_PERCENT * other && unit_counts(g_fuel.other_unit[k])) {
      own = other;
      break;
    }
  }
  write_f32(g_fuel.own_tag, own);
  float used = own > 0 ? own : 0;
  if (ftr(FTR_FUEL_LIMIT) == 1 && used > on_board) used = on_board;
  write_f32(TAG_FUEL_USED, used);
  g_fuel.acc = 0;
  g_fuel.elapsed = 0;
}

}  // namespace

extern "C" void iop_eng_time_load(void) {
  g_eng = {};
  g_eng.on = SYS_get_this_lru() == LRU_PFD1;
  if (g_eng.on) g_eng.at_start = load_eng_time();
  load_fuel();
}

extern "C" float iop_eng_time_get(void) { return g_eng.at_start + g_eng.acc; }

extern "C" void iop_eng_time_rx_hndlr(uint16_t, hsdb_ctx*) {
  if (!g_eng.on) return;
  const float dt = step_secs(&g_eng.step_ms);
  float add = 0;
  if (!iop_utl_tach_timer_step(dt, &add)) return;
  g_eng.acc += add;
  const uint32_t now = tsk_usr_get_timer();
  if (now - g_eng.save_ms >= SAVE_MS) {
    write_f32(TAG_ENG_TIME, g_eng.at_start + g_eng.acc);
    g_eng.save_ms = now;
  }
}

extern "C" void iop_fuel_rx_hndlr(uint16_t, hsdb_ctx*) {
  const float cap = capacity();
  float on_board = cap;
  REG_read_or_write_dflt(TAG_FUEL_ON_BOARD, &on_board, sizeof on_board, &cap);
  const float dt = step_secs(&g_fuel.step_ms);
  g_fuel.elapsed += dt;
  float ff = 0;
  if (iop_eis_get_eng1_fflow(&ff)) g_fuel.acc += dt * ff;
  if (iop_eis_get_eng2_fflow(&ff)) g_fuel.acc += dt * ff;
  uint8_t rst = 0;
  REG_read(TAG_FUEL_RESET, &rst, 1);
  if (g_fuel.elapsed >= SAVE_S) save_fuel(on_board);
  if (rst != 0) {
    const uint8_t no = 0;
    const float zero = 0;
    g_fuel.acc = 0;
    REG_write_no_xfil(TAG_FUEL_RESET, &no, 1, nullptr);
    write_f32(TAG_FUEL_USED, zero);
    write_f32(g_fuel.own_tag, zero);
  }
}
