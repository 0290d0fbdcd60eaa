// The system date and time from the integrated units' date-time packets (iop_date_time.cpp).
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

extern "C" {
// Seconds of the clock of an 8-byte date-time packet; false when its fields are not a real date
// and time (month 1..12, day within the month, hour below 24, minutes and seconds below 60) or
// lie before the clock's first day.
bool iop_date_time_secs(const uint8_t* pkt, uint32_t* out);
// Receive and time-out callbacks of "PXO_1_DATE_TIME" and "PXO_2_DATE_TIME".
void iop_date_time_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iop_date_time_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
