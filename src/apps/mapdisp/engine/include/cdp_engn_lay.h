// Layout helpers that the engine page families share: a gauge's configuration (its record's
// scale, whether it can be drawn, its readout limits), the value source a gauge binds to (the
// invalid value when its record cannot be drawn) and a dial's arc.
#pragma once
#include <cstdint>

#include "cdp_engn_cnfg.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_multi.h"
#include "cdp_pg_engn.h"

struct cdp_engn_rec {
  cdp_gauge_scale scale;
  bool valid;
  cdp_engn_range rdout;
};

extern "C" {
// Six invalid value sources.
extern const cdp_gauge_val_src cdp_engn_invalid_src[CDP_GAUGE_CYLS];
// Gauge record n with its readout limits; an undrawable record has no bands.
cdp_engn_rec cdp_engn_rec_get(uint32_t n);
// The items from `item` on as value sources, or the invalid sources when the record is not valid.
const cdp_gauge_val_src* cdp_engn_src(cdp_engn_item* items, uint32_t item, const cdp_engn_rec* r);
// The dial's arc from start to end degrees (end below start: the scale runs the other way).
void cdp_engn_dial_arc(cdp_gauge_dial* g, const cdp_gauge_scale* s, float start, float end);
}
