// The key and knob input task of the display manager's process. Every 40 ms it takes one
// record of the remote ring (remote controller keys and knobs, injected keys and knobs), scans
// the merged key bits and knob steps, turns them into key messages for the key router, reports
// key and knob events, keeps the key-activity countdown and returns the remote controller's
// focus to its default after a period without input.
#include "cdp_mngr_input.h"

#include <cstring>

#include "iohub_cnfg_mngr_intf.h"
#include "hwm_pvg.h"
#include "iohub_cdu_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_232_rmt_cnfg.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_ftr_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  KEY_WORDS = 3,
  BIT_ALT_PRESS = 22,          // ignored in normal and demo mode
  DEBOUNCE_MS = 2,
  STUCK_MS = 30000,
  STUCK_REPEAT_MS = 60000,
  REPEAT_FIRST_MS = 200,
  REPEAT_NEXT_MS = 60,
  TAG_FOCUS = 9098,
  TAG_COM_SPACING = 3024,
  FTR_FOCUS_TIMEOUT = 76,
  FTR_RMT_KIND = 77,
  FOCUS_TIMEOUT_MAX_S = 300,
  FOCUS_TIMEOUT_MIN_S = 5,
  RMT_KIND_CNT = 7,
  KNOB_COM = 12,               // accelerated when the COM spacing is 8.33 kHz
  HW_KNOB_CNT = 20,
  EVNT_TASK = 29,
  EVNT_MSG_CODE = 0x8036,
  EVNT_REC_SIZE = 44,
  ALRT_SIZE = 84,
  ALRT_MSG_OFS = 19,
  ALRT_MSG_SIZE = 51,
  VAR_SET_JOY = 62,            // writes variable 29: a joystick direction is held
  MODE_NORMAL = 1,
  MODE_CNFG = 2,
  MODE_DEMO = 4,
  NO_ROW = 255,
  NOT_LISTED = 0xFFFF,
  STORE_RETRY_MS = 1000,       // a missing store C is looked for again after this
};

struct key_row {
  uint8_t bit;
  uint8_t zero;
  uint16_t code;
};

const key_row cdp_io_key_tbl[] = {
    {0, 0, 15},  {1, 0, 19},  {2, 0, 23},  {3, 0, 3},   {4, 0, 11},  {5, 0, 8},   {6, 0, 27},  {7, 0, 1},
    {8, 0, 16},  {9, 0, 20},  {10, 0, 24}, {11, 0, 5},  {12, 0, 13}, {13, 0, 10}, {14, 0, 34}, {15, 0, 35},
    {16, 0, 17}, {17, 0, 21}, {18, 0, 25}, {19, 0, 7},  {20, 0, 4},  {21, 0, 14}, {22, 0, 36}, {23, 0, 37},
    {24, 0, 18}, {25, 0, 22}, {26, 0, 26}, {27, 0, 9},  {28, 0, 6},  {29, 0, 12}, {30, 0, 42}, {31, 0, 41},
    {32, 0, 40}, {36, 0, 32}, {37, 0, 29}, {38, 0, 2},  {43, 0, 75}, {44, 0, 38}, {45, 0, 31}, {46, 0, 39},
    {51, 0, 28}, {53, 0, 33}, {54, 0, 45}, {55, 0, 46}, {56, 0, 47}, {57, 0, 48}, {58, 0, 49}, {59, 0, 30},
    {60, 0, 50}, {61, 0, 51}, {62, 0, 52}, {63, 0, 53}, {64, 0, 80}, {65, 0, 81}, {66, 0, 82}, {67, 0, 71},
    {68, 0, 70}, {69, 0, 72}, {70, 0, 73}, {71, 0, 8192}, {72, 0, 84}, {73, 0, 74}, {74, 0, 77}, {75, 0, 76},
    {76, 0, 83}, {77, 0, 78}, {78, 0, 79}, {79, 0, 85}, {80, 0, 86}, {81, 0, 87}, {82, 0, 88},
};
static_assert(sizeof cdp_io_key_tbl / sizeof cdp_io_key_tbl[0] == 71);

struct long_row {
  uint16_t code, down, shrt, lng, end, zero;
  uint32_t delay_ms;
};
static_assert(sizeof(long_row) == 16);

constexpr long_row skey(uint16_t c) {
  return {c, static_cast<uint16_t>(0x4000 + c), c, c, static_cast<uint16_t>(0x8000 + c), 0, 750};
}
constexpr long_row ap(uint16_t c, uint32_t delay) {
  return {c, static_cast<uint16_t>(0x4000 + c), static_cast<uint16_t>(0x8000 + c), static_cast<uint16_t>(0x8000 + c),
          CDP_KEY_NONE, 0, delay};
}

const long_row cdp_io_long_tbl[] = {
    skey(15), skey(16), skey(17), skey(18), skey(19), skey(20), skey(21), skey(22), skey(23), skey(24), skey(25),
    skey(26), skey(70),
    {32, CDP_KEY_NONE, 32, 44, CDP_KEY_NONE, 0, 1000},
    {2, CDP_KEY_NONE, 2, 43, CDP_KEY_NONE, 0, 2000},
    {82, CDP_KEY_NONE, 82, 43, CDP_KEY_NONE, 0, 2000},
    ap(3, 30000), ap(4, 30000), ap(12, 30000), ap(14, 30000),
    ap(5, 750), ap(6, 750), ap(7, 750), ap(8, 750), ap(9, 750), ap(10, 750), ap(11, 750), ap(13, 750),
    ap(74, 750), ap(75, 750), ap(76, 750), ap(85, 750), ap(86, 750), ap(87, 750), ap(88, 750),
};
static_assert(sizeof cdp_io_long_tbl / sizeof cdp_io_long_tbl[0] == 35);

struct knob_row {
  uint16_t idx, code;
};
const knob_row cdp_io_knob_tbl[CDP_IO_KNOB_CNT] = {
    {0, 54}, {1, 55}, {2, 56},  {3, 57},  {4, 58},  {5, 59},  {6, 60},  {7, 61},  {8, 62},
    {9, 63}, {10, 64}, {11, 65}, {12, 66}, {13, 67}, {14, 68}, {15, 69}, {16, 89}, {17, 90},
};

// Default focus by remote-controller kind (kind 0: no reset).
const uint16_t cdp_io_dflt_focus[RMT_KIND_CNT] = {0, 1, 2, 5, 9, 6, 10};

// Knobs accelerated from the start.
const uint8_t ACCEL_AT_START[CDP_IO_KNOB_CNT] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0};

struct ring_rec {
  uint8_t b[CDP_IO_MSG_SIZE];
};

struct io_state {
  cdp_io_key keys[CDP_IO_KEY_CNT];
  uint32_t inject_bits[KEY_WORDS];
  uint32_t rmt_bits[KEY_WORDS];
  uint32_t log_supp[KEY_WORDS];
  uint32_t prev[KEY_WORDS];
  int8_t inject_steps[CDP_IO_KNOB_CNT];
  int8_t rmt_steps[CDP_IO_KNOB_CNT];
  uint8_t rmt_src[CDP_IO_KNOB_CNT];
  uint8_t accel_flag[CDP_IO_KNOB_CNT];
  uint8_t accel;
  uint8_t stuck_cnt;
  uint8_t rmt_kind;
  uint16_t focus_timeout_s;
  uint32_t focus_due;
  ring_rec ring[CDP_IO_RING_CNT];
  int32_t ring_rd;   // -1 empty
  int32_t ring_wr;
  cdp_key_msg msg;   // the one key message, reused for every send
  cdp_store_c_look store_c;    // I/O process C's store, read by every idle scan
};

io_state g_io;

bool bit_of(const uint32_t* w, uint32_t bit) { return (w[bit / 32] >> (bit % 32)) & 1; }
void set_bit(uint32_t* w, uint32_t bit, bool on) {
  if (on)
    w[bit / 32] |= 1u << (bit % 32);
  else
    w[bit / 32] &= ~(1u << (bit % 32));
}

uint16_t code_of_bit(uint32_t bit) {
  for (const key_row& r : cdp_io_key_tbl)
    if (r.bit == bit) return r.code;
  return 0;
}

uint8_t long_row_of(uint16_t code) {
  for (int32_t i = static_cast<int32_t>(sizeof cdp_io_long_tbl / sizeof cdp_io_long_tbl[0]) - 1; i >= 0; --i)
    if (cdp_io_long_tbl[i].code == code) return static_cast<uint8_t>(i);
  return NO_ROW;
}

bool is_repeat_code(uint16_t code) { return code >= 46 && code <= 53; }
bool is_joystick_bit(uint32_t bit) { return (bit >= 55 && bit <= 58) || (bit >= 60 && bit <= 63); }

void set_key_actv() { __atomic_store_n(&cdp_mngr_key_actv, uint8_t{CDP_IO_KEY_ACTV_MAX}, __ATOMIC_RELAXED); }

void clear_rec(cdp_io_key& r) {
  r = cdp_io_key{};
  r.long_row = NO_ROW;
}

void send_key(uint16_t code) {
  g_io.msg.code = code;
  cdp_key_intf_send(&g_io.msg);
}

// The key message with the code, value and source; repeat count and second code 0.
void prepare(uint16_t code, int8_t value, uint8_t src) {
  cdp_key_msg& m = g_io.msg;
  memset(&m, 0, sizeof m);
  m.op = CDP_KEY_OP;
  m.code = code;
  m.value = value;
  m.src = src;
}

// The key or knob event record as message 0x8036 to task 29; a refused send is ignored.
void send_event(uint16_t code, uint8_t knob, uint8_t bit_or_idx, int8_t step, uint8_t pressed) {
  uint8_t m[4 + EVNT_REC_SIZE] = {};
  utl_put_le16(m, EVNT_MSG_CODE);
  uint8_t* r = m + 4;
  utl_put_le16(r + 34, code);
  r[36] = knob;
  r[37] = bit_or_idx;
  r[38] = static_cast<uint8_t>(step);
  r[40] = pressed;
  iop_send_msg(EVNT_TASK, m);
}

uint8_t read_mode() { return SYS_get_mode(); }

// The remote controller's link-failure alert is only tested.
bool fyb_failed() {
  uint8_t hdr[ALRT_SIZE] = {};
  utl_put_le16(hdr, SYS_ALRT_FYB_FAIL);
  UTL_strncpy(reinterpret_cast<char*>(hdr + 2), "FYB FAIL", 17);
  UTL_strncpy(reinterpret_cast<char*>(hdr + ALRT_MSG_OFS), "FYB is inoperative.", ALRT_MSG_SIZE);
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_is_set(hdr);
  SYS_exit_krnl();
  return r;
}

void stuck(cdp_io_key& rec, uint16_t code) {
  uint8_t a[ALRT_SIZE];
  memcpy(a, rmt_keystk_alrt, sizeof a);
  char name[RMT_KEY_NAME_SIZE] = {};
  char* text = reinterpret_cast<char*>(a + ALRT_MSG_OFS);
  if (g_io.stuck_cnt != 0 || !iop_232_rmt_key_name(code, 0, rec.key_src, name)) {
    SYS_enter_krnl();
    SYS_pvg_alrt_clr(SYS_ALRT_STUCK_KEY);
    SYS_exit_krnl();
    memset(text, 0, ALRT_MSG_SIZE);
    UTL_strncpy(text, "Multiple keys stuck.", ALRT_MSG_SIZE);
  } else {
    char own[ALRT_MSG_SIZE];
    memcpy(own, text, sizeof own);
    own[ALRT_MSG_SIZE - 1] = 0;
    memset(text, 0, ALRT_MSG_SIZE);
    UTL_strncpy(text, name, ALRT_MSG_SIZE);
    utl_strncat(text, own, ALRT_MSG_SIZE);
  }
  iop_232_rmt_alrt_set(a, code, rec.key_src);
  ++g_io.stuck_cnt;
  rec.key_state = CDP_IO_STUCK;
}

void ring_put(const uint8_t* m) {
  if (g_io.ring_rd >= 0 && g_io.ring_wr == g_io.ring_rd) g_io.ring_rd = (g_io.ring_rd + 1) % CDP_IO_RING_CNT;
  if (g_io.ring_rd < 0) g_io.ring_rd = g_io.ring_wr;
  memcpy(g_io.ring[g_io.ring_wr].b, m, CDP_IO_MSG_SIZE);
  g_io.ring_wr = (g_io.ring_wr + 1) % CDP_IO_RING_CNT;
}

bool ring_get(uint8_t* out) {
  if (g_io.ring_rd < 0) return false;
  memcpy(out, g_io.ring[g_io.ring_rd].b, CDP_IO_MSG_SIZE);
  g_io.ring_rd = (g_io.ring_rd + 1) % CDP_IO_RING_CNT;
  if (g_io.ring_rd == g_io.ring_wr) g_io.ring_rd = -1;
  return true;
}

void take_msg(const uint8_t* m) {
  uint8_t kind = m[0];
  if (kind <= CDP_IO_MSG_RMT_KNOB) {
    ring_put(m);
  } else if (kind == CDP_IO_MSG_ACCEL) {
    g_io.accel = m[2];
  } else {
    uint16_t code = utl_get_le16(m + 2);
    for (const knob_row& r : cdp_io_knob_tbl)
      if (r.code == code) g_io.accel_flag[r.idx] = m[4];
  }
}

bool take_ring() {
  uint8_t m[CDP_IO_MSG_SIZE];
  if (!ring_get(m)) return false;
  switch (m[0]) {
    case CDP_IO_MSG_INJECT: cdp_io_inject(m); break;
    case CDP_IO_MSG_RMT_KEY: cdp_io_rmt_key(m); break;
    default: cdp_io_rmt_knob(m); break;
  }
  return true;
}

void periodic() {
  bool r = take_ring();
  bool k = cdp_io_scan_keys();
  bool n = cdp_io_scan_knobs();
  if (sys_usr_is_lru_key_enbl() && read_mode() != MODE_CNFG && !fyb_failed())
    cdp_io_focus_timer(r || k || n);
  else
    cdp_io_focus_timer(true);
  if (k || n) set_key_actv();
}

}  // namespace

extern "C" bool cdp_store_c_attached(cdp_store_c_look* look) {
  if (look->missed && tsk_usr_get_timer() - look->miss_ms < STORE_RETRY_MS) return false;
  if (iohub_c_pkt_is_attached()) {
    look->missed = 0;
    return true;
  }
  look->missed = 1;
  look->miss_ms = tsk_usr_get_timer();
  return false;
}

uint8_t cdp_mngr_key_actv = 0;

extern "C" int8_t cdp_io_accel(int8_t step, uint8_t factor) {
  if (factor == 1) return step;
  int32_t s = step, mag = s < 0 ? -s : s;
  if (mag * factor > 127) return s >= 0 ? 127 : -128;
  return static_cast<int8_t>(s * (mag < factor ? mag : factor));
}

extern "C" const cdp_io_key* cdp_io_key_rec(uint32_t bit) { return bit < CDP_IO_KEY_CNT ? &g_io.keys[bit] : nullptr; }

extern "C" void cdp_io_init(void) {
  memset(&g_io, 0, sizeof g_io);
  // The focus time-out is a two-byte item (seconds), read whole.
  uint8_t t[2] = {0, 0};
  SYS_enter_krnl();
  SYS_pvg_ftr_get(FTR_FOCUS_TIMEOUT, t);
  SYS_exit_krnl();
  uint16_t to = static_cast<uint16_t>(t[0] | t[1] << 8);
  g_io.focus_timeout_s = (to < FOCUS_TIMEOUT_MIN_S || to > FOCUS_TIMEOUT_MAX_S) ? uint16_t{FOCUS_TIMEOUT_MAX_S} : to;
  uint8_t v = 0;
  sys_usr_ftr_get(FTR_RMT_KIND, &v);
  g_io.rmt_kind = v < RMT_KIND_CNT ? v : 0;
  g_io.accel = 1;
  g_io.focus_due = tsk_usr_get_timer() + g_io.focus_timeout_s * 1000u;
  g_io.ring_rd = -1;
  g_io.ring_wr = 0;
  iohub_c_pkt_reset_mapping();
  for (cdp_io_key& r : g_io.keys) clear_rec(r);
  memcpy(g_io.accel_flag, ACCEL_AT_START, sizeof g_io.accel_flag);
  prepare(CDP_KEY_NONE, 0, 0);
}

extern "C" bool cdp_io_read_keys(uint32_t* out) {
  uint32_t hw[KEY_WORDS] = {};
  if (!HWM_pvg_read_keys(hw)) memset(hw, 0, sizeof hw);
  bool any = false;
  uint8_t mode = read_mode();
  for (uint32_t i = 0; i < KEY_WORDS; ++i) {
    out[i] = hw[i] | g_io.rmt_bits[i] | g_io.inject_bits[i];
    if (i == BIT_ALT_PRESS / 32 && (mode == MODE_NORMAL || mode == MODE_DEMO)) out[i] &= ~(1u << (BIT_ALT_PRESS % 32));
    any = any || out[i];
  }
  return any;
}

extern "C" bool cdp_io_read_knobs(int8_t* out) {
  int8_t hw[HW_KNOB_CNT] = {};
  if (!HWM_pvg_read_knobs(hw)) memset(hw, 0, sizeof hw);
  bool any = false;
  for (uint32_t i = 0; i < CDP_IO_KNOB_CNT; ++i) {
    int8_t s = hw[i];
    if (g_io.rmt_steps[i]) s = g_io.rmt_steps[i];
    if (g_io.inject_steps[i]) s = g_io.inject_steps[i];
    out[i] = s;
    any = any || s;
  }
  return any;
}

extern "C" void cdp_io_inject(const uint8_t* m) {
  uint8_t at = m[4];
  int8_t step = static_cast<int8_t>(m[5]);
  if (step) {
    if (at < CDP_IO_KNOB_CNT) g_io.inject_steps[at] = step;
    return;
  }
  if (at >= CDP_IO_KEY_CNT) return;   // another task's message names no key
  set_bit(g_io.inject_bits, at, m[6] != 0);
  if (is_joystick_bit(at)) {
    uint8_t held = m[6];
    sys_usr_var_ctrl(VAR_SET_JOY, &held);
  }
}

extern "C" void cdp_io_rmt_key(const uint8_t* m) {
  if (m[9]) {
    memset(g_io.rmt_bits, 0, sizeof g_io.rmt_bits);
    return;
  }
  uint16_t code = utl_get_le16(m + 2);
  uint32_t bit = 0;
  for (const key_row& r : cdp_io_key_tbl)
    if (r.code == code) {
      bit = r.bit;
      break;
    }
  bool timed = long_row_of(code) != NO_ROW || is_repeat_code(code);
  uint8_t src = m[8];
  if (m[5]) {
    if (!timed) {
      prepare(code, 1, src);
      g_io.msg.code2 = utl_get_le16(m + 6);
      cdp_key_intf_send(&g_io.msg);
      set_key_actv();
      return;
    }
    g_io.keys[bit].key_src = src;
    set_bit(g_io.rmt_bits, bit, true);
    set_bit(g_io.prev, bit, true);
    if (cdp_io_key_chg(bit, true, true, tsk_usr_get_timer())) set_key_actv();
  } else {
    set_bit(g_io.rmt_bits, bit, false);
    if (timed) set_bit(g_io.log_supp, bit, true);
  }
}

extern "C" void cdp_io_rmt_knob(const uint8_t* m) {
  uint16_t code = utl_get_le16(m + 2);
  for (const knob_row& r : cdp_io_knob_tbl)
    if (r.code == code) {
      g_io.rmt_steps[r.idx] = static_cast<int8_t>(g_io.rmt_steps[r.idx] + static_cast<int8_t>(m[4]));
      g_io.rmt_src[r.idx] = m[8];
    }
}

extern "C" bool cdp_io_key_chg(uint32_t bit, bool pressed, bool remote, uint32_t now) {
  if (bit >= CDP_IO_KEY_CNT) return false;
  cdp_io_key& rec = g_io.keys[bit];
  uint16_t code = code_of_bit(bit);
  prepare(code, 1, rec.key_src);
  bool log = !remote;
  bool sent = false;
  switch (rec.key_state) {
    case CDP_IO_IDLE: {
      if (!pressed) return false;
      tsk_usr_suspend(DEBOUNCE_MS);
      uint32_t again[KEY_WORDS];
      cdp_io_read_keys(again);
      if (!bit_of(again, bit)) return false;   // the press did not survive the re-read
      rec.key_state = CDP_IO_HELD;
      rec.stuck_due = now + STUCK_MS;
      uint8_t row = long_row_of(code);
      if (row != NO_ROW) {
        rec.key_state = CDP_IO_LONG;
        rec.long_row = row;
        rec.long_due = now + cdp_io_long_tbl[row].delay_ms;
        g_io.msg.code = cdp_io_long_tbl[row].down;
      }
      if (is_repeat_code(g_io.msg.code)) {
        rec.key_state = CDP_IO_REPEAT;
        rec.repeat_cnt = 0;
        rec.repeat_due = now + REPEAT_FIRST_MS;
        rec.stuck_due = now + STUCK_REPEAT_MS;
      }
      cdp_key_intf_send(&g_io.msg);
      sent = true;
      break;
    }
    case CDP_IO_HELD:
    case CDP_IO_REPEAT:
      if (pressed) {
        log = false;
        if (static_cast<int32_t>(now - rec.stuck_due) >= 0) {
          stuck(rec, code);
        } else if (rec.key_state == CDP_IO_REPEAT && static_cast<int32_t>(now - rec.repeat_due) >= 0) {
          ++rec.repeat_cnt;
          rec.repeat_due = now + REPEAT_NEXT_MS;
          g_io.msg.repeat = rec.repeat_cnt;
          cdp_key_intf_send(&g_io.msg);
          sent = true;
        }
      } else {
        clear_rec(rec);
      }
      break;
    case CDP_IO_LONG: {
      const long_row& row = cdp_io_long_tbl[rec.long_row < NO_ROW ? rec.long_row : 0];
      if (pressed) {
        log = false;
        if (static_cast<int32_t>(now - rec.long_due) >= 0) {
          send_key(row.lng);
          send_key(row.end);
          rec.key_state = CDP_IO_HELD;
          sent = true;
        }
      } else {
        send_key(row.shrt);
        send_key(row.end);
        clear_rec(rec);
        sent = true;
      }
      break;
    }
    default:   // stuck
      if (pressed) {
        log = false;
      } else {
        if (g_io.stuck_cnt) --g_io.stuck_cnt;
        clear_rec(rec);
      }
      break;
  }
  if (bit_of(g_io.log_supp, bit))
    set_bit(g_io.log_supp, bit, false);
  else if (log)
    send_event(code, 0, static_cast<uint8_t>(bit), 0, pressed ? 1 : 0);
  return sent;
}

extern "C" bool cdp_io_scan_keys(void) {
  uint32_t now = tsk_usr_get_timer();
  uint32_t cur[KEY_WORDS];
  bool result = false;
  if (!cdp_io_read_keys(cur)) {
    if (cdp_store_c_attached(&g_io.store_c)) cdp_mngr_ap_keys_clear();
  } else {
    for (uint32_t w = 0; w < KEY_WORDS; ++w)
      for (uint32_t bits = cur[w]; bits; bits &= bits - 1)
        result = cdp_io_key_chg(w * 32 + static_cast<uint32_t>(__builtin_ctz(bits)), true, false, now);
  }
  for (uint32_t w = 0; w < KEY_WORDS; ++w)
    for (uint32_t rel = g_io.prev[w] & ~cur[w]; rel; rel &= rel - 1)
      cdp_io_key_chg(w * 32 + static_cast<uint32_t>(__builtin_ctz(rel)), false, false, now);
  memcpy(g_io.prev, cur, sizeof cur);
  return result;
}

extern "C" bool cdp_io_scan_knobs(void) {
  int8_t steps[CDP_IO_KNOB_CNT];
  if (!cdp_io_read_knobs(steps)) return false;
  bool sent = false;
  for (uint32_t i = 0; i < CDP_IO_KNOB_CNT; ++i) {
    if (!steps[i]) continue;
    uint16_t code = cdp_io_knob_tbl[i].code;
    uint8_t src = 0;
    if (g_io.rmt_steps[i]) {
      g_io.rmt_steps[i] = 0;
      src = g_io.rmt_src[i];
    } else {
      g_io.inject_steps[i] = 0;
    }
    int8_t step = steps[i];
    bool accel = g_io.accel_flag[i] == 1;
    if (!accel && i == KNOB_COM) {
      uint8_t spacing = 1;
      const uint8_t dflt = 1;
      REG_read_or_dflt(TAG_COM_SPACING, &spacing, 1, &dflt);
      accel = spacing == 0;
    }
    int8_t value = accel ? cdp_io_accel(step, g_io.accel) : step;
    prepare(code, value, src);
    if (src == 0) send_event(code, 1, static_cast<uint8_t>(i), step, 0);
    cdp_key_intf_send(&g_io.msg);
    sent = true;
  }
  return sent;
}

extern "C" void cdp_io_focus_timer(bool activity) {
  uint32_t now = tsk_usr_get_timer();
  if (activity) {
    g_io.focus_due = now + g_io.focus_timeout_s * 1000u;
    return;
  }
  uint16_t focus = 0;
  if (REG_read(TAG_FOCUS, &focus, sizeof focus) != ERR_OK) return;
  if (static_cast<int32_t>(now - g_io.focus_due) < 0 || g_io.rmt_kind == 0) return;
  uint16_t dflt = cdp_io_dflt_focus[g_io.rmt_kind];
  REG_write(TAG_FOCUS, &dflt, sizeof dflt);
  g_io.focus_due = now + g_io.focus_timeout_s * 1000u;
}

extern "C" void cdp_mngr_ap_keys_clear(void) {
  uint8_t pkt[IOHUB_CDU_PKT_SIZE];
  if (iohub_c_pkt_get(iohub_cdu_pkt_id(), pkt) != 1) return;
  if (!(utl_get_le32(pkt) || pkt[5] || pkt[6] || pkt[7])) return;
  utl_put_le32(pkt, 0);
  pkt[5] = pkt[6] = pkt[7] = 0;
  iohub_cdu_send_pkt(pkt);
}

extern "C" void cdp_io_main(void) {
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & 0x2) {
      uint8_t m[CDP_IO_MSG_SIZE];
      while (tsk_usr_get_msg(m, nullptr) == TSK_OK) take_msg(m);
    }
    if (bits & 0x1) periodic();
  }
}
