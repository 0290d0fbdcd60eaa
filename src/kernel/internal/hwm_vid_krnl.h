// The video input decoder on the IIC bus (device address 0x5C): set-up, input and mode, and the
// three picture settings.
#pragma once
#include <cstdint>

enum : uint32_t { HWM_VID_IIC_ADDR = 0x5C, HWM_VID_NONE = 2, HWM_VID_UNKNOWN = 0xFF };

// The five bytes of the drawing interface's video record that the decoder reads.
struct hwm_vid_rec {
  uint8_t input;
  uint8_t mode;
  uint8_t a;   // percent, register 9
  uint8_t b;   // register 10
  uint8_t c;   // register 11
};

struct hwm_vid_state {
  uint8_t input;        // 0 or 1; 2 none yet
  uint8_t mode;         // 0..3
  uint8_t sel;          // source selection
  uint8_t a, b, c;      // 0xFF unknown
  bool configured[2];
};

extern "C" {
void hwm_vid_init(void);
int32_t hwm_vid_write_reg(uint8_t reg, uint8_t value);
uint8_t hwm_vid_read_reg(uint8_t reg);
int32_t hwm_vid_select_input(uint32_t input);   // -33 beyond the unit's inputs
int32_t hwm_vid_set_mode(uint32_t mode);        // -15 above 3
int32_t hwm_vid_set_a(uint32_t pct);
int32_t hwm_vid_set_b(uint32_t pct);
int32_t hwm_vid_set_c(uint32_t pct);
int32_t hwm_vid_configure(const hwm_vid_rec* rec);
const hwm_vid_state* hwm_vid_get_state(void);
}
