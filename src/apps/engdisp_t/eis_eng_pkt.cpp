// The engine units' packets of the turbine pages: readers of one engine's packet in I/O process
// C's store (read whole, its field checked), the outside air temperature from both engine units,
// the two value packets sent to the units, and the take-off data record of item 9124.
#include "eis_eng_pkt.h"

#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "reg_pvg.h"

namespace {

constexpr uint32_t PKT_MAX = 256;   // the largest engine packet read whole
constexpr float TEMP_MIN = -100.0f, TEMP_MAX = 70.0f;
enum : uint8_t { CHNL_MAX = 3, DETENT_MIN = 1, DETENT_MAX = 3 };

struct pkt {
  uint8_t data[PKT_MAX];
  uint16_t size;
};

// The packet read whole when it is current and holds at least `need` bytes.
bool read_pkt(uint16_t id, uint32_t need, pkt* p) {
  iohub_pkt_desc d;
  if (!iohub_c_pkt_get_info(id, &d) || d.var_size || d.size < need || d.size > PKT_MAX) return false;
  if (iohub_c_pkt_get(id, p->data) != 1) return false;
  p->size = d.size;
  return true;
}

// Engine 0's packet is `first`, engine 1's the next.
bool read_eng(uint8_t eng, uint16_t first, uint32_t need, pkt* p) {
  if (eng > 1) return false;
  return read_pkt(static_cast<uint16_t>(first + eng), need, p);
}

bool mode_bit(uint8_t eng, uint32_t bit, uint8_t* out) {
  if (!out) return false;
  pkt p;
  if (!read_eng(eng, EIS_ENG_PKT_MODE, sizeof(uint32_t), &p)) return false;
  uint32_t w;
  memcpy(&w, p.data, sizeof w);
  *out = static_cast<uint8_t>((w >> bit) & 1u);
  return true;
}

bool temp_of(uint16_t id, float* out) {
  pkt p;
  if (!read_pkt(id, sizeof(float), &p)) return false;
  float v;
  memcpy(&v, p.data, sizeof v);
  if (!std::isfinite(v) || v < TEMP_MIN || v > TEMP_MAX) return false;
  *out = v;
  return true;
}

void send_value(uint16_t id, float value) {
  iohub_c_pkt_send(id, &value, 0, sizeof value, 1);
  iohub_c_pkt_rqst(id, IOP_TX_ALL_UNITS);
}

}  // namespace

extern "C" bool eis_eng_pkt_get_chnl(uint8_t eng, uint8_t* out) {
  if (!out) return false;
  pkt p;
  if (!read_eng(eng, EIS_ENG_PKT_CHNL, 1, &p) || p.data[0] > CHNL_MAX) return false;
  *out = p.data[0];
  return true;
}

extern "C" bool eis_eng_pkt_get_bit0(uint8_t eng, uint8_t* out) { return mode_bit(eng, 0, out); }
extern "C" bool eis_eng_pkt_get_bit1(uint8_t eng, uint8_t* out) { return mode_bit(eng, 1, out); }
extern "C" bool eis_eng_pkt_get_bit3(uint8_t eng, uint8_t* out) { return mode_bit(eng, 3, out); }

extern "C" bool eis_eng_pkt_get_u32(uint8_t eng, uint32_t* out) {
  if (!out) return false;
  pkt p;
  if (!read_eng(eng, EIS_ENG_PKT_SERIAL, sizeof *out, &p)) return false;
  memcpy(out, p.data, sizeof *out);
  return true;
}

extern "C" bool eis_eng_pkt_get_detent(uint8_t eng, uint8_t* out) {
  if (!out) return false;
  pkt p;
  if (!read_eng(eng, EIS_ENG_PKT_DETENT, 1, &p) || p.data[0] < DETENT_MIN || p.data[0] > DETENT_MAX) return false;
  *out = p.data[0];
  return true;
}

extern "C" bool eis_eng_pkt_get_temp(float* out) {
  if (!out) return false;
  float a = 0, b = 0;
  const bool has_a = temp_of(EIS_ENG_PKT_TEMP_A, &a), has_b = temp_of(EIS_ENG_PKT_TEMP_B, &b);
  if (!has_a && !has_b) return false;
  *out = has_a && has_b ? (a + b) / 2 : has_a ? a : b;
  return true;
}

extern "C" void eis_eng_pkt_put_942(float value) { send_value(EIS_ENG_PKT_942, value); }
extern "C" void eis_eng_pkt_put_943(float value) { send_value(EIS_ENG_PKT_943, value); }

extern "C" bool eis_reg_put_9124(float x, uint8_t b) {
  uint8_t rec[8] = {b, 0, 0, 0};
  memcpy(rec + 4, &x, sizeof x);
  return REG_write(EIS_ENG_TAG_9124, rec, sizeof rec) == 0;
}
