// The attitude units' discrete alerts: the two discrete words of packet 94 (VAH 1) or 95 (VAH 2),
// label 270's then label 271's, each raise or clear the unit's eight alerts.
#include <cstring>

#include "iohub_b_alrt.h"
#include "iop_vah_frmt.h"
#include "utl_bytes.h"

namespace {

// Turns one received discrete packet into the set or cleared state of eight alerts for one
// attitude unit. The handler checks the packet's size, reads its two little-endian words, works
// out one condition per alert row and applies them all, keeping no state of its own between
// packets.
enum : uint32_t { PKT_COPIL_DIS = 95, DIS_SIZE = 8, ROWS = 8 };

// Rows pair by position with the handler's on[] and columns are the unit, so a row moves only
// together with its condition; the ids are not in row order (2014 stands before 2008).
const iohub_b_alrt ALRTS[ROWS][2] = {
    {{2000, "AHRS1 TAS", "AHRS1 not receiving airspeed."}, {2001, "AHRS2 TAS", "AHRS2 not receiving airspeed."}},
    {{2002, "HDG FAULT", "AHRS1 magnetometer fault has occurred."},
     {2003, "HDG FAULT", "AHRS2 magnetometer fault has occurred."}},
    {{2004, "GEO LIMITS", "AHRS1 too far north/south, no magnetic compass."},
     {2005, "GEO LIMITS", "AHRS2 too far north/south, no magnetic compass."}},
    {{2006, "AHRS1 GPS", "AHRS1 using backup GPS source."}, {2007, "AHRS2 GPS", "AHRS2 using backup GPS source."}},
    {{2014, "AHRS1 SRVC", "AHRS1 magnetic-field model needs update."},
     {2015, "AHRS2 SRVC", "AHRS2 magnetic-field model needs update."}},
    {{2008, "AHRS1 GPS", "AHRS1 not receiving any GPS information."},
     {2009, "AHRS2 GPS", "AHRS2 not receiving any GPS information."}},
    {{2010, "AHRS1 GPS", "AHRS1 not receiving backup GPS information."},
     {2011, "AHRS2 GPS", "AHRS2 not receiving backup GPS information."}},
    {{2012, "AHRS1 GPS", "AHRS1 operating exclusively in no-GPS mode."},
     {2013, "AHRS2 GPS", "AHRS2 operating exclusively in no-GPS mode."}},
};

bool bit(uint32_t w, uint32_t n) { return (w >> n) & 1u; }

}  // namespace

extern "C" void iop_vah_dscrt_alrt_updt(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint16_t row = iop_hsdb_lut(ctx, pkt_id);
  // A row of another size is dropped before the read, as d holds just 8 bytes; the alerts then
  // stay as they were.
  if (row == HSDB_NO_ROW || ctx->tbl[row].size != DIS_SIZE || ctx->sts[row].size != DIS_SIZE) return;
  uint8_t d[DIS_SIZE] = {};
  if (iop_hsdb_get(ctx, pkt_id, d) == 0) return;
  const uint32_t unit = pkt_id == PKT_COPIL_DIS ? 1 : 0;
  const uint32_t w1 = utl_get_le32(d), w2 = utl_get_le32(d + 4);
  // Entries 5 and 6 exclude each other through bit 18 of w2: with w1 = 0, w2 = 0 raises 2008 for
  // unit 0, and w2 = 0x40000 raises 2010 instead.
  const bool on[ROWS] = {bit(w1, 17),
                         bit(w2, 10),
                         bit(w2, 12),
                         bit(w2, 15),
                         bit(w2, 19),
                         !bit(w1, 10) && !bit(w2, 18) && !bit(w2, 21),
                         !bit(w1, 10) && bit(w2, 18) && !bit(w2, 21),
                         bit(w2, 22)};
  for (uint32_t i = 0; i < ROWS; ++i) {
    if (on[i])
      iohub_b_alrt_set(&ALRTS[i][unit]);
    else
      iohub_b_alrt_clr(&ALRTS[i][unit]);
  }
}
