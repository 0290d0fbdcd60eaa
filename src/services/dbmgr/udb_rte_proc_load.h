// Loading a departure or an arrival into a route: the selection's checks, the legs of its
// segments (first kind and transition, the common segment between them, last kind and
// transition) through the procedure-leg rules, and the procedure's header fields.
#pragma once
#include <cstdint>

// One departure or arrival selection of a request.
struct udb_proc_sel {
  uint32_t apt;
  uint8_t proc;
  uint8_t k1, t1, k2, t2;   // first and last segment kinds (0..2) and their transitions
  uint32_t rnwy;            // departures: runway id, 0x3FFFF none
};

struct udb_rte_work;
// The loaders on a working copy of route r (not stored): 0, 2 full, 4 refused.
uint32_t udb_rte_load_dprt_work(udb_rte_work* w, uint32_t r, const udb_proc_sel& s);
uint32_t udb_rte_load_arvl_work(udb_rte_work* w, uint32_t r, const udb_proc_sel& s);
// Request 0x8010: 0, 2 full, 4 refused.
uint32_t udb_rte_load_dprt(uint32_t r, const udb_proc_sel& s);
// Request 0x8011: 0, 2 full, 4 refused.
uint32_t udb_rte_load_arvl(uint32_t r, const udb_proc_sel& s);
