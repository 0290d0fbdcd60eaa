// Value readers that live with the string and number utilities: the fuel-used total, a send and
// request of an I/O process C packet, a 32-bit packet value, and the accumulator pressure of the
// engine/airframe inputs.
#include "utl_val_rdr.h"

#include <cmath>
#include <cstring>

#include "reg_pvg.h"
#include "iohub_pkt_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iop_air_intf.h"
#include "iop_utl.h"
#include "iop_zok_intf.h"

// Reads single values from the registry, the packet store and the analog inputs, sends small
// packets, and works out the accumulator pressure. A failed fuel reading is reported as this
// out-of-range number, while the other readers return false and leave the caller's output
// untouched. The pressure reader gathers its inputs, with substitutes for two of them, and leaves
// the arithmetic to utl_calc_accu_pres_from.
static constexpr float INVALID_F = 9.9e24f;

enum : uint32_t {
  PKT_WHICH_A = 1009,
  PKT_WHICH_B = 1010,
  RQST_ALL = 0xC0FFFF,
  PKT_U32_SIZE = 4,
  IN_PRES = 201,
  IN_TEMP = 202,
  IN_REF_PRES = 117,
};

extern "C" float iop_eis_get_fuel_used(void) {
  float v;
  if (REG_read(TAG_FUEL_USED, &v, sizeof v) != 0) return INVALID_F;
  return v;
}

extern "C" void iohub_c_pkt_send_rqst(uint32_t which, const void* data) {
  // 0 and 1 select the two fixed packets; other values are taken as the packet id itself, cut to
  // 16 bits.
  uint16_t id = static_cast<uint16_t>(which == 0 ? PKT_WHICH_A : which == 1 ? PKT_WHICH_B : which);
  // The length sent is one byte, so data needs to supply just that.
  iohub_c_pkt_send(id, data, 0, 1, 1);
  iohub_c_pkt_rqst(id, RQST_ALL);
}

extern "C" void iohub_c_send_eng_cmd(uint8_t engine, uint8_t value) {
  // Without this check engine 0 would wrap in the subtraction and address packet 65535.
  if (engine != 1 && engine != 2) return;
  iohub_c_pkt_send_rqst(engine - 1u, &value);
}

extern "C" bool iohub_c_pkt_get_u32(uint16_t id, uint32_t* out) {
  iohub_pkt_desc d;
  // The size is checked before the read because iohub_c_pkt_get takes no length and v holds only 4
  // bytes.
  if (!iohub_c_pkt_get_info(id, &d) || d.size != PKT_U32_SIZE) return false;
  uint8_t v[PKT_U32_SIZE];
  if (iohub_c_pkt_get(id, v) != 1) return false;
  memcpy(out, v, sizeof *out);
  return true;
}

extern "C" float utl_calc_accu_pres_from(float gauge, float temp_c, float stat, float ref) {
  // The fit works in kelvin and psi: pascals are converted on the way in and back at the end,
  // where ref is subtracted in pascals.
  const float t = temp_c + 273.15f;
  const float p = (stat + gauge) * 0.000145037702168338f;
  // Blends the two polynomials: near zero pressure b is close to 1 and v dominates, at 464.7 psi b
  // is 0.37, and u takes over above that.
  const float b = std::exp(-p / 464.7f);
  const float t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  const float p2 = p * p, p3 = p2 * p, p4 = p3 * p;
  const float u = 10742.182f - 177.07008f * t + 1.0593525f * t2 - 0.002737746f * t3 + 2.58788e-6f * t4 +
                  (13.751379f - 0.12268602f * t + 0.000398017f * t2 - 4.36619e-7f * t3) * p +
                  (0.001406853f - 8.42187e-6f * t + 1.23935e-8f * t2) * p2 + (1.45815e-11f * t - 4.25666e-9f) * p3 +
                  5.40951e-14f * p4;
  const float v = 329.73645f - 4.856093f * t + 0.026500143f * t2 - 0.0000635052f * t3 + 5.63969e-8f * t4 +
                  (4.909426f - 0.029701604f * t + 0.00007758f * t2 - 7.40791e-8f * t3) * p +
                  (0.001010339f - 6.04689e-6f * t + 8.85675e-9f * t2) * p2 + (1.7473e-8f - 3.77103e-11f * t) * p3 -
                  4.32004e-12f * p4;
  return (u * (1.0f - b) + v * b) * 6894.7593f - ref;
}

extern "C" bool utl_calc_accu_pres(float* out) {
  uint8_t on_ground = 0;
  iop_get_on_grnd(&on_ground);
  float gauge, temp_c;
  // Gauge pressure and temperature have no substitute, so losing either one ends the calculation.
  if (!iop_zok_get_anlg_in(IN_PRES, &gauge) || !iop_zok_get_anlg_in(IN_TEMP, &temp_c)) return false;
  float stat;
  // A missing static or reference pressure is replaced by a fixed value in pascals, chosen by
  // whether the aircraft is on the ground.
  if (!iop_air_get_stat_prs(&stat)) stat = on_ground ? 59501.773f : 17857.426f;
  float ref;
  if (!iop_zok_get_anlg_in(IN_REF_PRES, &ref)) ref = on_ground ? 105007.18f : 84667.64f;

  *out = utl_calc_accu_pres_from(gauge, temp_c, stat, ref);
  return true;
}
