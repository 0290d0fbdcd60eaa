// Single-purpose value readers of the display applications: the fuel used, two packet helpers
// of I/O process C and one engine pressure computation.
#pragma once
#include <cstdint>

enum : uint32_t { TAG_FUEL_USED = 10002 };

extern "C" {
// The fuel-used total (registry 10002); 9.9e24 when it cannot be read.
float iop_eis_get_fuel_used(void);
// Sends the packet to I/O process C and asks it to send it back: which 0 is packet 1009, 1 is
// 1010, any other value the packet of that id.
void iohub_c_pkt_send_rqst(uint32_t which, const void* data);
// An engine command byte: engine 1 as packet 1009, engine 2 as packet 1010, each sent and asked
// back; any other engine sends nothing.
void iohub_c_send_eng_cmd(uint8_t engine, uint8_t value);
// True when the packet's descriptor size is 4 and it can be read whole; out is its value.
bool iohub_c_pkt_get_u32(uint16_t id, uint32_t* out);
// A pressure (Pa) from engine/airframe inputs 201 (gauge pressure) and 202 (temperature) over
// the reference pressure of input 117; false when input 201 or 202 is unavailable.
bool utl_calc_accu_pres(float* out);
// The computation of utl_calc_accu_pres from its inputs (Pa, degrees C, Pa, Pa), in single precision.
float utl_calc_accu_pres_from(float gauge, float temp_c, float stat, float ref);
}
