// The date and time broadcast to the connected units (I/O process C packet 5).
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_DATE_TIME_PKT = 5,
  IOP_DATE_TIME_ALL_UNITS = 0xC0FFFF,
};

extern "C" {
// The packed 64-bit word of a time in seconds of the kernel's clock (0 s is 1989-12-31 00:00):
// second at bit 26, minute 32, hour 38, day 43, month 48, the low 12 bits of the year at 52.
uint64_t iop_units_date_time_word(uint32_t seconds);
// Sends the packed time as packet 5 of store C and asks for it from every unit.
void iop_set_units_date_time(uint32_t seconds);
}
