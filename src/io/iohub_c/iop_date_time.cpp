// The system date and time from the integrated units' date-time packets: each display prefers
// the unit of its own side, takes the other side's only while its own is not valid, and sets the
// system date and time only from a packet whose fields form a real date and time.
#include "iop_date_time.h"

#include "iohub_c.h"
#include "iop_sensor_select.h"
#include "sys_pvg.h"
#include "utl.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { PKT_PXO1 = 1, PKT_PXO2 = 2, PKT_SIZE = 8 };

struct date_time {
  uint32_t year, month, day, hour, minute, second;
};

// The fields of the 64-bit value (word at 4 the high half, word at 0 the low half).
date_time decode(const uint8_t* p) {
  const uint64_t v = uint64_t{utl_get_le32(p + 4)} << 32 | utl_get_le32(p);
  return {static_cast<uint32_t>(v >> 52 & 0xFFF), static_cast<uint32_t>(v >> 48 & 0xF),
          static_cast<uint32_t>(v >> 43 & 0x1F),  static_cast<uint32_t>(v >> 38 & 0x1F),
          static_cast<uint32_t>(v >> 32 & 0x3F),  static_cast<uint32_t>(v >> 26 & 0x3F)};
}

bool leap(uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

uint32_t days_in(uint32_t y, uint32_t m) {
  static const uint8_t DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : DAYS[m - 1];
}

bool usable(const date_time& d) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > days_in(d.year, d.month)) return false;
  return d.hour < 24 && d.minute < 60 && d.second < 60;
}

uint16_t own_pkt(void) { return iop_utl_get_side() == 0 ? PKT_PXO1 : PKT_PXO2; }
uint16_t other_pkt(uint16_t id) { return id == PKT_PXO1 ? PKT_PXO2 : PKT_PXO1; }

}  // namespace

extern "C" bool iop_date_time_secs(const uint8_t* pkt, uint32_t* out) {
  const date_time d = decode(pkt);
  if (!usable(d)) return false;
  const uint32_t day = utl_date_to_secs(d.year << 16 | d.month << 8 | d.day);
  if (day == 0) return false;   // before the clock's first day
  *out = day + utl_time_to_secs(d.second << 24 | d.minute << 16 | d.hour);
  return true;
}

extern "C" void iop_date_time_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_PXO1 && pkt_id != PKT_PXO2) return;
  uint8_t p[PKT_SIZE] = {};
  uint8_t valid = iop_hsdb_get(ctx, pkt_id, p);
  const uint16_t own = own_pkt();
  if (pkt_id == own) {
    if (valid != 1) valid = iop_hsdb_get(ctx, other_pkt(own), p);
  } else if (valid == 1) {
    uint8_t mine[PKT_SIZE];
    if (iop_hsdb_get(ctx, own, mine) == 1) return;
  }
  uint32_t secs;
  if (valid == 1 && iop_date_time_secs(p, &secs)) SYS_set_date_time(secs, 1);
}

extern "C" void iop_date_time_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_PXO1 && pkt_id != PKT_PXO2) return;
  uint8_t p[PKT_SIZE];
  const uint8_t a = iop_hsdb_get(ctx, PKT_PXO1, p);
  const uint8_t b = iop_hsdb_get(ctx, PKT_PXO2, p);
  if (a != 1 && b != 1) SYS_set_date_time(0, pkt_id == PKT_PXO1 ? a : b);
}
