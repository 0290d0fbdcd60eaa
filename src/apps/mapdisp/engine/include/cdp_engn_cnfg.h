// The engine pages' typed readers of the airframe configuration cache: the gauge records
// "ARFRM.GAUGE0" to "ARFRM.GAUGE19", the readout ranges "ARFRM.READOUTn" and the tick records
// "ARFRM.TICKn", checked so that a gauge never reads past its ten bands or draws a range that
// is not one.
#pragma once
#include <cstdint>

#include "cdp_gauge_lin.h"

enum : uint32_t {
  CDP_ENGN_CNFG_RECS = 20,        // GAUGE0..19, READOUT0..19, TICK0..19
  CDP_ENGN_TAG_GAUGE0 = 6170,
  CDP_ENGN_TAG_READOUT0 = 6211,
  CDP_ENGN_TAG_TICK0 = 6287,
  CDP_ENGN_GAUGE_SIZE = 120,
  CDP_ENGN_GAUGE_TITLE_OFST = 102,
  CDP_ENGN_GAUGE_TITLE_LEN = 16,
};

// A gauge record: its scale (band count at most 10), its title with a terminating zero, and
// whether its range can be drawn (finite, maximum above minimum).
struct cdp_engn_gauge {
  cdp_gauge_scale scale;
  char title[CDP_ENGN_GAUGE_TITLE_LEN + 1];
  bool valid;
};

struct cdp_engn_range {
  float min, max;
  bool valid;
};

struct cdp_engn_ticks {
  float minor, major;
  bool valid;   // both finite and not negative, the major step above 0
};

extern "C" {
// Gauge record n; false (and an invalid, empty record) when n is above 19, the cache is not
// loaded or the range cannot be drawn.
bool cdp_engn_gauge_get(uint32_t n, cdp_engn_gauge* out);
bool cdp_engn_readout_get(uint32_t n, cdp_engn_range* out);
bool cdp_engn_tick_get(uint32_t n, cdp_engn_ticks* out);
// The middle of gauge record n's range, (minimum + maximum) / 2; 9.9e24 when it is invalid.
float cdp_engn_gauge_mid(uint32_t n);
}
