// The sources of the engine's triggers: discrete and analog inputs, the packet stores of I/O
// processes B, C and D, the system alerts, the data-bus router entries and the computed values.
#include <cmath>
#include <cstring>

#include "hwm_hsdb_pvg.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_eis_intf.h"
#include "iop_utl.h"
#include "iop_xpdr_intf.h"
#include "iop_zok_intf.h"
#include "mon_alrt_trgr.h"
#include "mon_log_intf.h"
#include "mon_src_phase.h"
#include "prx_intf.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_val_rdr.h"

namespace {

// The kinds as they stand in the descriptor's MON_TD_KIND byte. They start at 1, so a kind of 0
// reaches the default of mon_src_read and has no value.
enum : uint8_t {
  K_DSCRT = 1, K_ANLG, K_PKT_B, K_PKT_C, K_PKT_D, K_ALRT_SET, K_ALRT_ACKED, K_COMPUTED, K_ALRT_DATA, K_ROUTER,
};
enum : uint32_t { ANLG_STAT_PRES = 117, TAG_REG_3181 = 3181 };

uint32_t type_size(uint8_t type) { return type == MON_T_U8 ? 1 : type == MON_T_S16 ? 2 : 4; }

// Little-endian bytes of a packet field as the 32 bits of a value of the type.
uint32_t typed_bits(const uint8_t* b, uint8_t type) {
  switch (type) {
    case MON_T_U8: return b[0];
    // The chain of casts extends the sign: bytes FE FF become -2 and leave as 0xFFFFFFFE, so the
    // word still reads as -2 when taken as signed.
    case MON_T_S16: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(utl_get_le16(b))));
    default: return utl_get_le32(b);
  }
}

// A number as a value of the trigger's type.
uint32_t to_type(double v, uint8_t type) {
  switch (type) {
    // The fraction is cut and the low eight bits are kept: 300.7 becomes 44.
    case MON_T_U8: return static_cast<uint8_t>(static_cast<int32_t>(v));
    // Cut to 16 bits, then sign-extended like a packet field: 40000 becomes -25536, stored as
    // 0xFFFF9C40.
    case MON_T_S16: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(static_cast<int32_t>(v))));
    // A float travels as its bit pattern, not as a rounded number: 1.0 becomes 0x3F800000.
    case MON_T_F32: {
      const float f = static_cast<float>(v);
      uint32_t b;
      memcpy(&b, &f, 4);
      return b;
    }
    // The detour over a signed 64-bit integer keeps the upper half of the unsigned range and wraps
    // negatives: -1 becomes 0xFFFFFFFF.
    default: return static_cast<uint32_t>(static_cast<int64_t>(v));
  }
}

bool read_pkt(uint8_t kind, uint16_t id, uint16_t ofst, uint8_t type, uint32_t* out) {
  uint8_t b[4] = {};
  const uint16_t len = static_cast<uint16_t>(type_size(type));
  uint8_t ok = 0;
  if (kind == K_PKT_B) ok = iohub_b_pkt_read_part(id, ofst, len, b);
  else if (kind == K_PKT_C) ok = iohub_c_pkt_get_part(id, ofst, len, b);
  else ok = iohub_d_pkt_get_part(id, ofst, len, b);
  // A result other than 1 counts as no data, and out then stays untouched.
  if (ok != 1) return false;
  *out = typed_bits(b, type);
  return true;
}

bool read_router(uint16_t entry, uint16_t ofst, uint8_t type, uint32_t* out) {
  HWM_hsdb_router_entry_type r;
  memset(&r, 0, sizeof r);
  // Just the router call runs between entering and leaving the kernel. The entry lands in a local,
  // so the checks and the early return below happen after the exit.
  SYS_enter_krnl();
  const int32_t rc = HWM_pvg_hsdb_get_router_entry(entry, &r);
  SYS_exit_krnl();
  const uint32_t room = type == MON_T_U8 ? 1 : 4;
  // The sum is formed in 32 bits, so a large offset cannot wrap round and pass the size check.
  if (rc != 0 || ofst + room > sizeof r) return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&r) + ofst;
  *out = type == MON_T_U8 ? b[0] : utl_get_le32(b);
  return true;
}

void alert_rec(uint16_t id, uint8_t* rec) {
  // Everything but the id is zero, so the alert lookups get no leftover stack bytes.
  memset(rec, 0, SYS_ALRT_REC_SIZE);
  utl_put_le16(rec, id);
}

bool read_tag(uint32_t tag, uint8_t type, uint32_t* out) {
  uint8_t b[4] = {};
  if (REG_read_or_assert(tag, b, type_size(type)) != 0) return false;
  *out = typed_bits(b, type);
  return true;
}

// A float accessor's value as a value of the type, when it is valid.
bool from_f(bool ok, float v, uint8_t type, uint32_t* out) {
  if (!ok) return false;
  *out = to_type(v, type);
  return true;
}

bool anlg(uint32_t n, float* v) { return iop_zok_get_anlg_in(n, v); }

// 1 when analog input a reads above analog input b; valid when both are read.
bool anlg_above(uint32_t a, uint32_t b, uint8_t type, uint32_t* out) {
  float x = 0, y = 0;
  if (!anlg(a, &x) || !anlg(b, &y)) return false;
  *out = to_type(x > y ? 1 : 0, type);
  return true;
}

// The first 32-bit word of I/O process C packet 373 (n = 0) or 374 (n = 1).
bool c_pkt_word(uint32_t n, uint32_t* w) {
  if (n > 1) return false;
  uint8_t b[4] = {};
  if (iohub_c_pkt_get_part(static_cast<uint16_t>(373 + n), 0, 4, b) != 1) return false;
  *w = utl_get_le32(b);
  return true;
}

bool f32_tag(uint32_t tag, float* v) { return REG_read(tag, v, 4) == 0; }

// The flags used here sit in byte 20 of a 36-byte record. The shift binds tighter than the &, so
// the bit is moved down first and the result is 0 or 1.
bool afcs_bit(uint32_t bit, uint8_t type, uint32_t* out) {
  uint8_t rec[36] = {};
  if (!IOP_get_afcs_annunc_data(rec)) return false;
  *out = to_type(rec[20] >> bit & 1, type);
  return true;
}

bool dscrt_is_1(uint32_t n) {
  uint8_t b = 0;
  return iohub_dscrt_data_get_in(n, &b) && b == 1;
}

// Sensor item 33, low-pass filtered at most once per second.
bool item33_filtered(float* v) {
  // The filter state lives across calls and is shared by all of them; a failed read returns early
  // and leaves it as it was.
  static bool have = false;
  static float filt = 0;
  static uint32_t last_ms = 0;
  float x = 0;
  if (!iop_snsr_get_item33(&x)) return false;
  const uint32_t now = tsk_usr_get_timer();
  // The first reading seeds the filter, which would otherwise climb slowly from 0.
  if (!have) {
    filt = x;
    have = true;
    last_ms = now;
  } else if (now - last_ms >= 1000) {
    // A step moves a tenth of the way: 10 with a new reading of 20 gives 11. Calls less than a
    // second after the last step return the held value; the unsigned time difference also holds
    // across a timer wrap.
    filt = 0.9f * filt + 0.1f * x;
    last_ms = now;
  }
  *v = filt;
  return true;
}

// The numbered sources other than the registry, date and stall-warning ones.
bool calc_src(uint16_t n, uint8_t type, uint32_t* out) {
  float v = 0, w = 0;
  switch (n) {
    case 0: {
      uint8_t g = 0;
      iop_get_on_grnd(&g);
      *out = to_type(g, type);
      return true;
    }
    case 1: return from_f(iop_air_get_baro_alt_crctd(&v), v, type, out);
    case 2: return from_f(iop_air_get_baro_alt(&v), v, type, out);
    case 4: return anlg_above(126, 28, type, out);
    case 5: return anlg_above(127, 53, type, out);
    case 6: return anlg_above(124, 28, type, out);
    case 7: return anlg_above(125, 53, type, out);
    case 8: return from_f(anlg(31, &v) && anlg(56, &w), v > w ? v : w, type, out);
    case 9: return from_f(mon_src_ldg_phase(&v), v, type, out);
    case 10: return from_f(mon_src_tkof_phase(&v), v, type, out);
    case 11: return from_f(mon_src_high_field(&v), v, type, out);
    case 12: return from_f(iop_eis_get_left_fuel_qty(&v) && iop_eis_get_right_fuel_qty(&w), v - w, type, out);
    case 13: return from_f(iop_eis_get_left_fuel_qty(&v), v, type, out);
    case 14: return from_f(iop_eis_get_cntr_fuel_qty(&v), v, type, out);
    case 15: return from_f(iop_eis_get_right_fuel_qty(&v), v, type, out);
    case 16: return afcs_bit(0, type, out);
    case 17: return afcs_bit(1, type, out);
    // Valid in any case: an input that cannot be read makes the result 0 rather than invalid.
    case 18:
      *out = to_type(dscrt_is_1(111) && dscrt_is_1(119) && dscrt_is_1(120) ? 1 : 0, type);
      return true;
    // Sources 19 and 20 take bit 2 of the first word of packets 373 and 374.
    case 19:
    case 20: {
      uint32_t word = 0;
      if (!c_pkt_word(n - 19u, &word)) return false;
      *out = to_type(word >> 2 & 1, type);
      return true;
    }
    case 21:
    case 22: {
      uint32_t width = 0;
      const uint8_t* mode = sys_arfrm_cnfg_field(6012, &width);
      // Field 6012 equal to 2 moves sources 21 and 22 to registry tags 9111 and 9112. With another
      // value or no field, they take bit 0 of packets 373 and 374.
      if (mode && width >= 1 && mode[0] == 2) {
        uint8_t b = 0;
        if (REG_read(n == 21 ? 9111 : 9112, &b, 1) != 0) return false;
        *out = to_type(b, type);
        return true;
      }
      uint32_t word = 0;
      if (!c_pkt_word(n - 21u, &word)) return false;
      *out = to_type(word & 1, type);
      return true;
    }
    case 25: return from_f(iop_air_get_ias(&v), v, type, out);
    case 26: return from_f(item33_filtered(&v), v, type, out);
    case 27: return from_f(iop_air_get_temp_a(&v), v, type, out);
    case 29: return from_f(prx_intf_get_gps_agl(&v), v, type, out);
    case 30: return from_f(prx_intf_get_baro_agl(&v), v, type, out);
    case 31: return from_f(iop_air_get_baro_alt_crctd(&v) && f32_tag(2103, &w), v - w, type, out);
    case 32: return from_f(iop_air_get_baro_alt_crctd(&v) && f32_tag(2102, &w) && w < 9.9e24f, v - w, type, out);
    case 34: return from_f(iop_eis_get_ttl_fuel_qty(&v), v, type, out);
    case 36: return from_f(utl_calc_accu_pres(&v), v, type, out);
    // A quantity of 9.9e24 or more stands for no value and makes the source invalid.
    case 37: v = iop_eis_get_fuel_rmng(); return from_f(v < 9.9e24f, v, type, out);
    case 39: return from_f(anlg(ANLG_STAT_PRES, &v) && iop_air_get_stat_prs(&w), v - w, type, out);
    case 40: *out = to_type(IOP_get_selected_xpdr(), type); return true;
    case 42: *out = to_type(SYS_get_pres_units(), type); return true;
    case 51: return from_f(iop_eis_get_eng1_fflow(&v), v, type, out);
    case 52: return from_f(iop_eis_get_eng2_fflow(&v), v, type, out);
    case 53: return from_f(iop_zok_get_cal_anlg_in(78, &v), v, type, out);
    case 54: return from_f(iop_zok_get_cal_anlg_in(79, &v), v, type, out);
    default: return false;
  }
}

}  // namespace

extern "C" bool mon_src_pres_alt(float p, float* alt) {
  // Written as a negated test so that NaN is refused together with zero and negative pressures;
  // alt then holds the unset value.
  if (!(p > 0)) {
    *alt = 9.9e24f;
    return false;
  }
  const double b = p / 101325.0;
  // Below the tropopause the power law of the standard atmosphere applies, above it the
  // logarithmic one; the ratio 0.22336 is where they meet. 101325 Pa gives a ratio of 1 and 0 m,
  // and about 22632 Pa gives about 11000 m on either branch.
  if (b > 0.22336000204086304) *alt = static_cast<float>(44330.76953125 * (1.0 - std::pow(b, 0.19026309046624248)));
  else *alt = static_cast<float>(11000.3662109375 - 6341.615234375 * std::log(p / 22631.953125));
  return true;
}

// The registry, clock, static-pressure and stall-warning sources are answered here; other numbers
// go on to calc_src, whose default makes an unknown number invalid.
extern "C" bool mon_src_get(const uint8_t* td, uint32_t* out) {
  const uint8_t type = td[MON_TD_TYPE];
  switch (utl_get_le16(td + MON_TD_ITEM)) {
    case 3: return read_tag(10016, type, out);
    case 23: return read_tag(9113, type, out);
    case 24: return read_tag(9114, type, out);
    case 28: return read_tag(9100, type, out);
    case 33: {
      uint32_t dt = 0;
      SYS_get_date_time(&dt);
      *out = to_type(dt, type);
      return true;
    }
    case 38: {
      float p = 0, alt = 0;
      if (!iop_zok_get_anlg_in(ANLG_STAT_PRES, &p) || !mon_src_pres_alt(p, &alt)) return false;
      *out = to_type(alt, type);
      return true;
    }
    case 41: {
      uint8_t b = 0;
      if (REG_read_or_assert(TAG_REG_3181, &b, 1) != 0) {
        b = 0;
        // A failed read is answered by storing 0 under the tag, and the source is then valid with
        // 0.
        REG_write_or_assert(TAG_REG_3181, &b, 1);
      }
      *out = to_type(b, type);
      return true;
    }
    // The stall warning's bytes, through the region's client (0 when it cannot be attached).
    case 43: *out = to_type(mon_main_get_b144025(), type); return true;
    case 44: *out = to_type(mon_main_get_b144026(), type); return true;
    case 45: *out = to_type(mon_main_get_b144027(), type); return true;
    case 46: *out = to_type(mon_main_get_b144034(), type); return true;
    case 47: *out = to_type(mon_main_get_b144035(), type); return true;
    case 48: *out = to_type(mon_main_get_b144031(), type); return true;
    case 49: *out = to_type(mon_main_get_b144037_only() ? 1 : 0, type); return true;
    case 50: *out = to_type(mon_main_get_b144032(), type); return true;
    default: return calc_src(utl_get_le16(td + MON_TD_ITEM), type, out);
  }
}

extern "C" bool mon_src_read(const uint8_t* td, uint32_t* out) {
  const uint8_t type = td[MON_TD_TYPE];
  // The conversion helpers treat an unlisted type as a 32-bit one, so types above the last known
  // one have to be stopped here, before a source is read.
  if (type > MON_T_S16) return false;
  const uint16_t item = utl_get_le16(td + MON_TD_ITEM);
  const uint16_t sub = utl_get_le16(td + MON_TD_SUB);
  uint8_t rec[SYS_ALRT_REC_SIZE];
  switch (td[MON_TD_KIND]) {
    case K_DSCRT: {
      uint8_t b = 0;
      if (!iohub_dscrt_data_get_in(item, &b)) return false;
      *out = to_type(b, type);
      return true;
    }
    case K_ANLG: {
      float f = 0;
      if (!iop_zok_get_anlg_in(item, &f)) return false;
      *out = to_type(f, type);
      return true;
    }
    case K_PKT_B:
    case K_PKT_C:
    case K_PKT_D: return read_pkt(td[MON_TD_KIND], item, sub, type, out);
    // A cleared alert is a valid 0 here, whereas K_ALRT_ACKED has no value at all for an alert
    // that is not set.
    case K_ALRT_SET:
      alert_rec(item, rec);
      *out = to_type(sys_usr_alrt_id_is_set(rec, nullptr) ? 1 : 0, type);
      return true;
    case K_ALRT_ACKED: {
      alert_rec(item, rec);
      if (!sys_usr_alrt_id_is_set(rec, nullptr)) return false;
      *out = to_type(sys_usr_alrt_is_acked(item) ? 1 : 0, type);
      return true;
    }
    case K_COMPUTED: return mon_src_get(td, out);
    case K_ALRT_DATA: {
      // The lookup takes the data by address, so the 16-bit sub field is widened into a 32-bit
      // local first.
      const uint32_t data = sub;
      *out = to_type(sys_usr_alrt_is_set_data(item, &data) ? 1 : 0, type);
      return true;
    }
    case K_ROUTER: return read_router(item, sub, type, out);
    default: return false;
  }
}
