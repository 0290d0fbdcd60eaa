// The ARINC 429 start of I/O process B for the benchmarks on the kernel test double, which has
// no ARINC driver: the ports stay without channels, as on a display without ARINC units.
#include <cstdint>

extern "C" void iop_a429_init(void) {}

// The ARINC 429 input set-up, the serial ports and the backlight, which the display units'
// configuration and the remote units' link work call: none of them is timed here.
extern "C" void iop_arnc_ahrs_setup(uint32_t, const uint8_t*, uint8_t) {}
extern "C" void iop_arnc_adc_setup(uint32_t, const uint8_t*, uint8_t) {}
extern "C" void iop_arnc_adc_decode(uint32_t) {}
extern "C" void iop_arnc_ahrs_decode(uint32_t) {}
extern "C" void HWM_pvg_set_uart(uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" int32_t HWM_pvg_put_uart(uint32_t, const void*, int32_t) { return 0; }
extern "C" int32_t HWM_pvg_get_uart(uint32_t, void*, int32_t) { return 0; }
extern "C" int32_t HWM_pvg_dspl_bklt_set_cnfg(const void*, const void*, uint32_t) { return 0; }
