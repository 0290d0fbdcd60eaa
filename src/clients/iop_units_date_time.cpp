// The date and time packet that the display sends to every connected unit: the kernel's date
// and time of day of a second count, packed into one little-endian 64-bit word.
#include "iop_units_date_time.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "utl.h"

extern "C" uint64_t iop_units_date_time_word(uint32_t seconds) {
  const date_type d = utl_secs_to_date(seconds);
  const utl_tod_type t = utl_secs_to_time(seconds);
  return uint64_t{t.second & 0x3Fu} << 26 | uint64_t{t.minute & 0x3Fu} << 32 | uint64_t{t.hour & 0x1Fu} << 38 |
         uint64_t{d.day & 0x1Fu} << 43 | uint64_t{d.month & 0xFu} << 48 | uint64_t{d.year & 0xFFFu} << 52;
}

extern "C" void iop_set_units_date_time(uint32_t seconds) {
  const uint64_t w = iop_units_date_time_word(seconds);
  uint8_t pkt[8];
  for (uint32_t i = 0; i < sizeof pkt; ++i) pkt[i] = static_cast<uint8_t>(w >> (8 * i));
  iohub_c_pkt_send(IOP_DATE_TIME_PKT, pkt, 0, sizeof pkt, 1);
  iohub_c_pkt_rqst(IOP_DATE_TIME_PKT, IOP_DATE_TIME_ALL_UNITS);
}
