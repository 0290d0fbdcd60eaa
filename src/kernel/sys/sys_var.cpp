// System variables: SYS_pvg_var_ctrl reads (numbers 0 to 37) and writes (38 to 69) the values
// the kernel keeps for all tasks, with the write rights of the normal and demo modes, the
// clamped geodetic constants, the boot stamp, the date-valid flag that keeps the last known date
// in the registry, and the identification records of the flash devices.
#include "sys_pvg.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "reg_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_err.h"
#include "utl_hooks.h"
#include "utl_rpt.h"

static const char SRC[] = "sys_var";

enum : uint32_t {
  LINE_UNKNOWN = 946,
  LINE_FAULT = 955,
  LINE_UNIT_POS = 491,
  NO_SET = 0xFF,
  HW_REG_UNIT_POS = 16,
  INFO_BUF = 128,           // room for what the flash readers write; the first 116 bytes are the record
};

// ---- the variable table ----

enum var_kind : uint8_t {
  VK_U8,
  VK_U16,
  VK_U32,
  VK_F32,
  VK_TITLE,       // 40-byte text whose last byte is always 0
  VK_BOOT_INFO,   // boot image record, read at each request
  VK_FPGA_INFO,   // programmable-logic image record, read once and kept
  VK_SERIAL,      // unit serial text of the flash record
};

struct sys_var_row {
  uint8_t get;
  uint8_t set;      // NO_SET: not writable through the call
  uint8_t kind;
  uint32_t dflt;    // start value; floats as their bit pattern
};

static constexpr sys_var_row VAR_TBL[] = {
    {0, 38, VK_U16, 2973},
    {1, 39, VK_TITLE, 0},
    {2, 40, VK_U8, 0},
    {3, 41, VK_U8, 0},
    {4, 42, VK_F32, 0},
    {5, NO_SET, VK_BOOT_INFO, 0},
    {7, 43, VK_U8, 0},
    {8, 44, VK_U8, 0},
    {9, 45, VK_U32, SYS_VAR_DATE_DFLT},
    {10, 46, VK_U8, 0},
    {11, 47, VK_U8, 0},
    {12, 48, VK_U8, 0},
    {13, NO_SET, VK_U8, 0},
    {14, 49, VK_U8, 0},
    {15, NO_SET, VK_U8, 1},
    {16, NO_SET, VK_FPGA_INFO, 0},
    {17, 50, VK_F32, 0},
    {18, 51, VK_F32, 0},
    {19, 52, VK_F32, 0},
    {20, 53, VK_U8, 0},
    {21, 54, VK_U8, 0},
    {22, 55, VK_U8, 0},
    {23, 56, VK_U32, 0},
    {25, 58, VK_U32, 1},
    {26, 59, VK_U8, 0},
    {27, 60, VK_U8, 0},
    {28, 61, VK_U8, SYS_NORMAL},
    {29, 62, VK_U8, 0},
    {30, 63, VK_U8, 2},
    {31, 64, VK_U32, 0},
    {32, 65, VK_U8, 0},
    {33, 66, VK_U8, SYS_UNKN_STATE},
    {35, 67, VK_U32, 4},
    {36, 68, VK_U8, 0},
    {37, 69, VK_SERIAL, 0},
};
static constexpr uint32_t VAR_CNT = sizeof VAR_TBL / sizeof VAR_TBL[0];

// Ranges of the clamped floats, by write number.
struct sys_var_range {
  uint8_t set;
  float lo, hi;
};
static const sys_var_range RANGES[] = {
    {SYS_VAR_SET_GEO_ECC_2, 0.0f, 0.1f},
    {SYS_VAR_SET_GEO_FLAT, 0.003030303f, 0.0038461538f},
    {SYS_VAR_SET_GEO_SMAX, 625000.0f, 6500000.0f},
};

// ---- write rights in the normal and demo modes ----

// Numbers that only classes 1 and 2 write, some of them also by the tasks listed; every other
// number may be written by classes 1, 2, 4 and 8.
static const int32_t AFD_WRITER[] = {1};     // "CDP_afd"
static const int32_t PWRP_WRITER[] = {13};   // "CDP_pwrp"
static const int32_t MNGR_WRITER[] = {8};    // "CDP MNGR"
static const int32_t TSK_15[] = {15};
static const tsk_fltr_rng_type WRITE_RNG[] = {
    {41, 41, 1, 0, 0x3, AFD_WRITER},   {42, 42, 0, 0, 0x3, nullptr},      {47, 47, 1, 0, 0x3, PWRP_WRITER},
    {49, 49, 0, 0, 0x3, nullptr},      {55, 55, 0, 0, 0x3, nullptr},      {58, 58, 0, 0, 0x3, nullptr},
    {60, 60, 0, 0, 0x3, nullptr},      {61, 61, 1, 0, 0x3, TSK_15},       {63, 63, 0, 0, 0x3, nullptr},
    {64, 64, 1, 0, 0x3, MNGR_WRITER},  {65, 66, 1, 0, 0x3, TSK_15},       {67, 67, 0, 0, 0x3, nullptr},
};
static const tsk_msg_fltr_type WRITE_FLTR = {sizeof WRITE_RNG / sizeof WRITE_RNG[0], 0, 0xF, WRITE_RNG};

// ---- state ----

struct var_values {
  uint32_t v[SYS_VAR_GET_CNT];
};
static constexpr var_values start_values() {
  var_values s{};
  for (const sys_var_row& r : VAR_TBL) s.v[r.get] = r.dflt;
  return s;
}
// Values of the fixed-width variables by read number (floats as their bit patterns); they hold
// the defaults from load on, before the integrity task sets the start values.
static var_values g_vals = start_values();
static uint32_t* const g_val = g_vals.v;
static char g_title[SYS_VAR_TITLE_SIZE];
static uint8_t g_fpga[SYS_VAR_INFO_SIZE];
static bool g_fpga_read;

// ---- small helpers ----

// A one-word value is read whole without the lock; it changes under the lock.
static uint32_t val_get(uint32_t i) { return std::atomic_ref<uint32_t>(g_val[i]).load(std::memory_order_acquire); }
static void val_set(uint32_t i, uint32_t v) { std::atomic_ref<uint32_t>(g_val[i]).store(v, std::memory_order_release); }

static bool is_null(const void* p) { return reinterpret_cast<uintptr_t>(p) < 2; }

// Row of every call number, read or write: 1 + its index in the table, 0 for no row. The first
// row that names a number has it.
struct var_index {
  uint8_t row[NO_SET];
};
static constexpr var_index make_var_index() {
  var_index x{};
  for (uint32_t i = 0; i < VAR_CNT; ++i) {
    if (!x.row[VAR_TBL[i].get]) x.row[VAR_TBL[i].get] = static_cast<uint8_t>(i + 1);
    if (VAR_TBL[i].set != NO_SET && !x.row[VAR_TBL[i].set]) x.row[VAR_TBL[i].set] = static_cast<uint8_t>(i + 1);
  }
  return x;
}
static constexpr var_index VAR_INDEX = make_var_index();

static const sys_var_row* row_of(uint32_t n, bool* is_set) {
  if (n >= NO_SET || !VAR_INDEX.row[n]) return nullptr;
  const sys_var_row* r = &VAR_TBL[VAR_INDEX.row[n] - 1];
  *is_set = r->get != n;
  return r;
}

static constexpr uint32_t width_of(uint8_t kind) {
  switch (kind) {
    case VK_U8: return 1;
    case VK_U16: return 2;
    case VK_TITLE: return SYS_VAR_TITLE_SIZE;
    case VK_BOOT_INFO:
    case VK_FPGA_INFO: return SYS_VAR_INFO_SIZE;
    case VK_SERIAL: return SYS_VAR_SERIAL_SIZE;
    default: return 4;
  }
}

// Every writable variable fits the write path's buffer (the title is the widest).
static constexpr bool writes_fit() {
  for (const sys_var_row& r : VAR_TBL)
    if (r.set != NO_SET && width_of(r.kind) > SYS_VAR_TITLE_SIZE) return false;
  return true;
}

static_assert(writes_fit());

static int32_t fault(void) {
  UTL_rpt_err(SRC, LINE_FAULT, UTL_RPT_FATAL, nullptr);
  return ERR_FAULT;
}

static int32_t copy_out(void* p, const void* src, uint32_t n) {
  return mem_copy_to_user(p, src, n) == 0 ? ERR_OK : fault();
}

static void put_le32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The form of an identification record that could not be read: all zero but "???" in the
// part-number (16 characters at 0) and version (8 characters at 16) fields.
static void unreadable_info(uint8_t* rec, const char* desc) {
  memset(rec, 0, SYS_VAR_INFO_SIZE);
  memcpy(rec, "???", 3);
  memcpy(rec + 16, "???", 3);
  if (desc) memcpy(rec + 36, desc, strlen(desc));
}

static void boot_info(uint8_t* rec) {
  uint8_t buf[INFO_BUF] = {};
  if (hwm_boot_img_info(buf, "/dev/NOR_FLASH0") == ERR_OK)
    memcpy(rec, buf, SYS_VAR_INFO_SIZE);
  else
    unreadable_info(rec, nullptr);
}

// Read from the device at the first request (outside the interrupt lock), then kept.
static void fpga_info(uint8_t* rec) {
  uint32_t s = tsk_lock();
  bool read = g_fpga_read;
  tsk_unlock(s);
  if (!read) {
    uint8_t buf[INFO_BUF] = {};
    uint8_t got[SYS_VAR_INFO_SIZE];
    if (hwm_fpga_img_info(buf) == ERR_OK)
      memcpy(got, buf, SYS_VAR_INFO_SIZE);
    else
      unreadable_info(got, "Need to upload FPGA!");
    s = tsk_lock();
    if (!g_fpga_read) memcpy(g_fpga, got, SYS_VAR_INFO_SIZE);
    g_fpga_read = true;
    tsk_unlock(s);
  }
  s = tsk_lock();
  memcpy(rec, g_fpga, SYS_VAR_INFO_SIZE);
  tsk_unlock(s);
}

// The serial text of the flash record; an unreadable record gives the empty text and the
// reader's error.
static int32_t serial_text(char* text) {
  char buf[SYS_VAR_SERIAL_SIZE + 4] = {};
  int32_t r = hwm_unit_serial_read(buf);
  if (r != ERR_OK) memset(buf, 0, sizeof buf);
  memcpy(text, buf, SYS_VAR_SERIAL_SIZE);
  return r;
}

// Unit position (hardware register 16) to this display's unit bit.
static uint32_t unit_bit_of_position(void) {
  int32_t pos = HWM_pvg_read_reg(HW_REG_UNIT_POS);
  switch (pos) {
    case 0: return 1;   // PFD1
    case 1: return 2;   // PFD2
    case 4: return 4;   // MFD1
    default:
      UTL_rpt_err(SRC, LINE_UNIT_POS, 0, nullptr);
      return 1;
  }
}

// In the normal and demo modes a task writes only what the write filter lets its class and id
// write. Calls from outside the tasks (boot, host) act as the kernel itself.
static bool may_write(uint32_t n) {
  if (!tsk_caller_is_task()) return true;
  uint8_t m = static_cast<uint8_t>(val_get(SYS_VAR_MODE));
  if (m != SYS_NORMAL && m != SYS_SIMULATOR) return true;
  tsk_tcb_type* t = tsk_running();
  return t && tsk_passes_filter(&WRITE_FLTR, n, t->id);
}

// 1 when v lay inside [lo, hi]; otherwise v is set to the nearer bound (the top when it is not
// finite) and the answer is 0.
static int32_t clamp_into(float* v, float lo, float hi) {
  if (!std::isfinite(*v) || *v > hi) {
    *v = hi;
    return 0;
  }
  if (*v < lo) {
    *v = lo;
    return 0;
  }
  return 1;
}

// ---- reading ----

static int32_t read_var(const sys_var_row* r, void* p) {
  uint8_t buf[SYS_VAR_INFO_SIZE];
  uint32_t n = width_of(r->kind);
  int32_t res = ERR_OK;
  switch (r->kind) {
    case VK_BOOT_INFO:
      boot_info(buf);
      break;
    case VK_FPGA_INFO:
      fpga_info(buf);
      break;
    case VK_SERIAL:
      res = serial_text(reinterpret_cast<char*>(buf));
      break;
    case VK_TITLE: {
      uint32_t s = tsk_lock();
      memcpy(buf, g_title, SYS_VAR_TITLE_SIZE);
      buf[SYS_VAR_TITLE_SIZE - 1] = 0;
      tsk_unlock(s);
      break;
    }
    default: {
      uint32_t v = val_get(r->get);
      memcpy(buf, &v, 4);   // the low bytes first
      break;
    }
  }
  int32_t c = copy_out(p, buf, n);
  return c != ERR_OK ? c : res;
}

// ---- writing ----

static int32_t write_var(const sys_var_row* r, uint32_t n, const void* p) {
  if (n == SYS_VAR_SET_BOOT_DONE) {
    uint32_t s = tsk_lock();
    uint32_t now = tsk_ms_counter;
    val_set(SYS_VAR_BOOT_DONE_MS, now);
    tsk_unlock(s);
    return static_cast<int32_t>(now);
  }
  uint8_t buf[SYS_VAR_TITLE_SIZE + 1] = {};
  uint32_t w = width_of(r->kind);
  if (mem_copy_from_user(buf, p, w) != 0) return fault();
  if (r->kind == VK_SERIAL) {
    buf[SYS_VAR_SERIAL_SIZE] = 0;
    return hwm_unit_serial_write(reinterpret_cast<const char*>(buf));
  }
  int32_t res = ERR_OK;
  bool store_date = false;
  uint32_t date = 0;
  uint32_t s = tsk_lock();
  if (r->kind == VK_TITLE) {
    buf[SYS_VAR_TITLE_SIZE - 1] = 0;
    memcpy(g_title, buf, SYS_VAR_TITLE_SIZE);
  } else if (r->kind == VK_F32) {
    float f;
    memcpy(&f, buf, 4);
    for (const sys_var_range& k : RANGES)
      if (k.set == n) res = clamp_into(&f, k.lo, k.hi);
    uint32_t bits;
    memcpy(&bits, &f, 4);
    val_set(r->get, bits);
  } else {
    uint32_t v = 0;
    memcpy(&v, buf, w);
    if (n == SYS_VAR_SET_DATE_VALID) {
      store_date = val_get(SYS_VAR_DATE_VALID) == 0 && v != 0;
      date = val_get(SYS_VAR_DATE_TIME);
    }
    val_set(r->get, v);
  }
  tsk_unlock(s);
  // The date just became valid: the next start restores it from the registry.
  if (store_date) {
    uint8_t le[4];
    put_le32(le, date);
    reg_write(SYS_VAR_DATE_TAG, le, sizeof le, nullptr);
  }
  return res;
}

// ---- the call ----

extern "C" int32_t SYS_pvg_var_ctrl(uint32_t number, void* p) {
  bool is_set = false;
  const sys_var_row* r = row_of(number, &is_set);
  if (!r) {
    UTL_rpt_err(SRC, LINE_UNKNOWN, UTL_RPT_FATAL, nullptr);
    UTL_rpt_err(SRC, LINE_FAULT, UTL_RPT_FATAL, nullptr);
    return ERR_INVAL;
  }
  if (is_null(p)) return fault();
  if (is_set && !may_write(number)) {
    UTL_rpt_err(SRC, LINE_FAULT, UTL_RPT_FATAL, nullptr);
    return ERR_PERM;
  }
  return is_set ? write_var(r, number, p) : read_var(r, p);
}

extern "C" uint8_t sys_var_mode(void) { return static_cast<uint8_t>(val_get(SYS_VAR_MODE)); }

extern "C" bool SYS_pvg_is_booting(uint32_t ms) {
  uint32_t s = tsk_lock();
  uint32_t done = val_get(SYS_VAR_BOOT_DONE_MS);
  uint32_t now = tsk_ms_counter;
  tsk_unlock(s);
  return done == 0 || now - done < ms;
}

extern "C" void sys_var_init(void) {
  uint32_t s = tsk_lock();
  static constexpr var_values START = start_values();
  for (uint32_t i = 0; i < SYS_VAR_GET_CNT; ++i) val_set(i, START.v[i]);
  memset(g_title, 0, sizeof g_title);
  g_fpga_read = false;
  tsk_unlock(s);
  uint32_t unit = unit_bit_of_position();
  s = tsk_lock();
  val_set(SYS_VAR_THIS_LRU, unit);
  val_set(SYS_VAR_BOOT_DONE_MS, 0);
  val_set(SYS_VAR_DATE_TIME, SYS_VAR_DATE_DFLT);
  val_set(SYS_VAR_DATE_VALID, 0);
  tsk_unlock(s);
}

extern "C" void sys_var_set_bkup_enbl(uint8_t enabled) { val_set(SYS_VAR_BKUP_ENBL, enabled ? 1 : 0); }

extern "C" void sys_var_set_engn_on(uint8_t mode) {
  uint32_t s = tsk_lock();
  val_set(SYS_VAR_ENGN_ON, mode);
  tsk_unlock(s);
}

// The fault report stamps its records with the system clock.
static void rpt_date_time(uint32_t* date_time) { SYS_pvg_var_ctrl(SYS_VAR_DATE_TIME, date_time); }
[[maybe_unused]] static const bool g_rpt_hooked = (utl_rpt_set_date_hook(rpt_date_time), true);
