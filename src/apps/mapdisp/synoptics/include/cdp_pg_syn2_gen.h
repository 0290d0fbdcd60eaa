// The GENERAL page of airframe 29: a top view of the aircraft with six two-position elements
// coloured by their discretes and four door areas marked red when open, drawn from a
// drawing-record list beside the SYNOPTIC MAP popup.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN2_GEN_CONDS = 26,
  CDP_SYN2_GEN_SYMBOLS = 21,
  CDP_SYN2_GEN_SETTLE_MS = 3000,
};

// One element's state: position A, position B, inputs unreadable.
struct cdp_syn2_gen_elem {
  int32_t a, b, invalid;
};

extern "C" {
// The states of elements 1 to 6 (index 0 to 5), recomputed at every draw.
extern cdp_syn2_gen_elem cdp_syn2_gen_elems[6];
// Element 3's states from its enable and position discretes, with its transition flag and
// deadline: a newly set position shows A for three seconds, then B.
void cdp_pg_syn2_gen_elem3(bool e_ok, bool e, bool p_ok, bool p, uint8_t* flag, uint32_t* deadline, uint32_t now,
                           cdp_syn2_gen_elem* out);
const uint8_t* cdp_pg_syn2_gen_results(const cdp_page_inst* page);
void cdp_pg_syn2_gen_hndlr(cdp_ctx* ctx);
}
