// Keys and knobs of the bezel as the kernel sees them, the unit-model helpers and task 25
// "hwm_main".
#include <atomic>
#include <cstring>

#include "hwm_krnl.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"


enum : uint32_t { KNOB_CNT = 18, KNOB_ACC = 20, PWR_KEY = 0x80 };
// A held power key that reads released counts as let go only once it has stayed released this
// long in kernel time: the short releases of a bouncing contact or of a keyboard's repeat belong
// to the same hold, which must not become a second press.
enum : uint32_t { PWR_RELEASE_MS = 100 };

static int8_t g_knob_acc[KNOB_ACC];
static uint32_t g_rpt_cnt;            // consecutive key reads that found the knob word non-zero
static std::atomic<uint32_t> g_pwr_state;   // 0 idle, 1 pressed, 2 released after a press (read by the host)
static bool g_pwr_letting_go;         // the held power key has read released since its last pressed read
static uint32_t g_pwr_let_go_ms;      // kernel time of the first of those released reads
static uint32_t g_pwrup_keys[3];
static uint32_t g_unit_model;

// Key remap of unit models 22 and 46, applied in this order.
static const uint8_t REMAP[6][2] = {{20, 11}, {11, 28}, {28, 27}, {5, 13}, {27, 5}, {13, 43}};

static bool bit_set(const uint32_t* w, uint32_t b) { return (w[b / 32] >> (b % 32)) & 1u; }

static const sim_key_blk* host_keys() {
  if (!&SIM_intf || !SIM_intf || !SIM_intf->key_blk) return nullptr;
  return static_cast<const sim_key_blk*>(sim_intf_ptr(SIM_intf->key_blk));
}

// A key word of the host's block, which the host writes from its own thread.
static uint32_t host_key_word(const sim_key_blk* k, int i) { return __atomic_load_n(&k->keys[i], __ATOMIC_RELAXED); }

static void knob_step(uint64_t word) {
  if (!word) {
    g_rpt_cnt = 0;
    return;
  }
  uint32_t c = g_rpt_cnt;
  bool add = c == 0 || c == 12 || c == 15 || c == 18 || c >= 19;
  g_rpt_cnt = c + 1;
  if (!add || !&SIM_KNOB_UPDT_VAL) return;
  for (uint32_t k = 0; k < KNOB_CNT; ++k) {
    uint32_t code = static_cast<uint32_t>(word >> (3 * k)) & 7u;
    g_knob_acc[k] = static_cast<int8_t>(static_cast<uint8_t>(g_knob_acc[k]) + static_cast<uint8_t>(SIM_KNOB_UPDT_VAL[code]));
  }
}

// The power key at one key read (under the interrupt lock); true when the unit is to power down.
static bool power_key_step(bool pressed) {
  if (pressed) {
    g_pwr_letting_go = false;
    // Only a running unit powers down; a press while it is off (the host waiting to boot it)
    // is the press that boots it.
    if (g_pwr_state == 2 && TSK_sch_running) {
      g_pwr_state = 0;
      return true;
    }
    g_pwr_state = 1;
    return false;
  }
  if (g_pwr_state != 1) return false;
  const uint32_t now = tsk_ms_counter;
  // A clock that reads earlier than the release's start has restarted (the scheduler starts it
  // from 0 after the power-up key capture): the release is timed from this reading.
  if (!g_pwr_letting_go || now < g_pwr_let_go_ms) {
    g_pwr_letting_go = true;
    g_pwr_let_go_ms = now;
  }
  if (now - g_pwr_let_go_ms >= PWR_RELEASE_MS) g_pwr_state = 2;
  return false;
}

// The key words of the host's block as the unit's keys: the host's words with the key remap of
// the unit model applied.
static void unit_keys(const uint32_t* host, uint32_t* out) {
  memcpy(out, host, 3 * sizeof *out);
  uint32_t model = hwm_unit_model();
  if (model == 22 || model == 46) {
    // Sources are tested in the host's words, so no pair sees the result of an earlier one.
    for (const auto& p : REMAP) {
      if (!bit_set(host, p[0])) continue;
      out[p[0] / 32] &= ~(1u << (p[0] % 32));
      out[p[1] / 32] |= 1u << (p[1] % 32);
    }
  }
}

extern "C" bool HWM_pvg_read_keys(uint32_t* keys) {
  sim_host_rqst(SIM_RQST_READ_KEYS);
  uint32_t host[3] = {0, 0, 0};
  uint64_t knobs = 0;
  if (const sim_key_blk* k = host_keys()) {
    for (int i = 0; i < 3; ++i) host[i] = host_key_word(k, i);
    knobs = static_cast<uint64_t>(k->knob_hi) << 32 | k->knob_lo;
  }
  uint32_t out[3];
  unit_keys(host, out);
  if (keys) memcpy(keys, out, sizeof out);
  uint32_t s = tsk_lock();
  knob_step(knobs);
  bool pwrdn = power_key_step((out[0] & PWR_KEY) != 0);
  tsk_unlock(s);
  if (pwrdn) hwm_pwrdn(0);
  return (out[0] | out[1] | out[2]) != 0;
}

// The keys as the last read fetched them: no request to the host, which holds a press until it
// has been read, and no step of the knobs or the power key, which belong to the key scans.
extern "C" bool HWM_pvg_peek_keys(uint32_t* keys) {
  uint32_t host[3] = {0, 0, 0};
  if (const sim_key_blk* k = host_keys())
    for (int i = 0; i < 3; ++i) host[i] = host_key_word(k, i);
  uint32_t out[3];
  unit_keys(host, out);
  if (keys) memcpy(keys, out, sizeof out);
  return (out[0] | out[1] | out[2]) != 0;
}

extern "C" bool HWM_pvg_key_pressed(void) {
  const sim_key_blk* k = host_keys();
  return k && (host_key_word(k, 0) | host_key_word(k, 1) | host_key_word(k, 2)) != 0;
}

extern "C" bool HWM_pvg_read_knobs(int8_t* acc) {
  int8_t copy[KNOB_ACC];
  uint32_t s = tsk_lock();
  memcpy(copy, g_knob_acc, sizeof copy);
  memset(g_knob_acc, 0, sizeof g_knob_acc);
  tsk_unlock(s);
  if (acc) memcpy(acc, copy, sizeof copy);
  for (int8_t v : copy)
    if (v) return true;
  return false;
}

extern "C" void hwm_keys_reset(void) {
  memset(g_knob_acc, 0, sizeof g_knob_acc);
  memset(g_pwrup_keys, 0, sizeof g_pwrup_keys);
  g_rpt_cnt = 0;
  g_pwr_state = 0;
  g_pwr_letting_go = false;
}

// The key state that is stable at power-up selects the system mode.
extern "C" void hwm_keys_init(void) {
  memset(g_pwrup_keys, 0, sizeof g_pwrup_keys);
  g_rpt_cnt = 0;
  uint32_t prev[3] = {0, 0, 0};
  uint32_t same = 0;
  for (int i = 0; i < 100; ++i) {
    uint32_t cur[3];
    HWM_pvg_read_keys(cur);
    if (i > 0 && memcmp(cur, prev, sizeof cur) == 0) {
      if (++same == 10) {
        memcpy(g_pwrup_keys, cur, sizeof cur);
        break;
      }
    } else {
      same = 0;
    }
    memcpy(prev, cur, sizeof cur);
  }
  memset(g_knob_acc, 0, sizeof g_knob_acc);
}

extern "C" const uint32_t* hwm_pwrup_keys(void) { return g_pwrup_keys; }
extern "C" uint32_t hwm_pwr_key_state(void) { return g_pwr_state; }

// ---- unit-model helpers ----

struct light_row {
  uint16_t lo;
  int32_t slope;
  int32_t offset;
};
static const light_row LIGHT_CURVE[9] = {
    {0, 106639, -175407},      {14, 73578, 287440},     {32, 101679, -621166},
    {112, 31676, 7219281},     {1054, 9960, 30100439},  {2116, 4296, 42084188},
    {4133, 2127, 51051888},    {6070, 1373, 55623761},  {7955, 7514, 6776594},
};
static const uint16_t BKLT_LIMITS[4][8] = {
    {0, 9000, 565, 525, 530, 565, 550, 10000},
    {16, 9000, 520, 380, 390, 510, 490, 9000},
    {16, 9000, 520, 380, 390, 510, 490, 7000},
    {0, 10000, 520, 380, 390, 510, 490, 10000},
};

extern "C" uint32_t hwm_unit_model(void) { return g_unit_model; }
extern "C" void hwm_set_unit_model(uint32_t code) { g_unit_model = code; }

extern "C" bool hwm_model_class_a(uint32_t m) { return m == 18 || m == 19 || m == 20 || m == 30 || m == 31; }

extern "C" uint32_t hwm_light_curve(uint32_t model, uint32_t value) {
  if (model != 33 && model != 49) return value;
  uint32_t row = 0;
  for (uint32_t i = 0; i < 9; ++i)
    if (LIGHT_CURVE[i].lo < value) row = i;
  int64_t r = (static_cast<int64_t>(value) * LIGHT_CURVE[row].slope + LIGHT_CURVE[row].offset) / 8192;
  if (r < 0) r = 0;
  if (r > 10000) r = 10000;
  return static_cast<uint32_t>(r);
}

extern "C" uint32_t hwm_light_sensor_cnt(uint32_t m) { return hwm_model_class_a(m) ? 2 : 1; }
extern "C" uint32_t hwm_out_reg_cnt(uint32_t m) { return hwm_model_class_a(m) ? 1 : 5; }
extern "C" uint32_t hwm_ethr_port_cnt(uint32_t m) { return hwm_model_class_a(m) ? 4 : 3; }
extern "C" uint32_t hwm_video_in_cnt(uint32_t m) { return hwm_model_class_a(m) ? 2 : 0; }
extern "C" uint32_t hwm_bklt_row(uint32_t m) {
  if (m == 0 || m == 1) return 0;
  if (m == 29) return 2;
  if (hwm_model_class_a(m)) return 3;
  return 1;
}
extern "C" const uint16_t* hwm_bklt_limits(uint32_t m) { return BKLT_LIMITS[hwm_bklt_row(m)]; }
extern "C" bool hwm_wide_color(uint32_t m) { return hwm_model_class_a(m) || m == 29; }

// ---- task 25 ----

extern "C" void hwm_main(void) {
  TSK_pvg_suspend(50);
  uint32_t level = hwm_light_level();
  HWM_pvg_set_anlg_outp(HWM_ANLG_DSPL_BKLT, level < 500 ? 500 : level, 0);
  hwm_pwr_mon_step(TSK_EVNT_START);
  uint32_t divider = 0;
  for (;;) {
    uint32_t ev = 0;
    TSK_pvg_wait_evnt(&ev);
    if (ev & TSK_EVNT_START) divider = 0;
    if (ev & TSK_EVNT_PERIODIC) {
      hwm_pwr_mon_step(TSK_EVNT_PERIODIC);
      uint32_t was = divider;
      if (divider) --divider;
      if (was <= 1) {
        hwm_disp_adjust();
        divider = 4;
      }
    }
  }
}
