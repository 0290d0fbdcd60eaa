// Loading an approach into a route: its transition (or vectors to final, or none) and its final
// part added at the end of the route through the procedure-leg rules, the course-reversal pass
// and the approach's header fields.
#pragma once
#include <cstdint>

#include "udb_rte.h"

enum : uint8_t { UDB_APPR_VECTORS = 255, UDB_APPR_NO_TRANS = 254 };

// The course-reversal pass after an approach was added: holds followed by a fix leg back to
// the hold's fix lose the two legs, segment kinds only ever grow along the route, and a fix leg
// after a hold or reversal becomes a vector leg (kind 2) or marks the leg before it.
void udb_rte_reversal_pass(udb_rte_work* w);
// The loader on a working copy of route r (not stored): 0, 2 full, 4 refused.
uint32_t udb_rte_load_appr_work(udb_rte_work* w, uint32_t r, uint32_t apt, uint8_t a, uint8_t t);
// Request 0x800E: approach a of airport apt with transition t into route r: 0, 2 full, 4 refused.
uint32_t udb_rte_load_appr(uint32_t r, uint32_t apt, uint8_t a, uint8_t t);
