// The ELECTRICAL page of airframe 29: main and standby generators, ground power, battery, the six
// buses and the bus-tie switch from a drawing-record list, with the generator and battery current
// boxes and two voltmeter dials, and the RA TEST softkey that drives discrete output 57.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "cdp_skey.h"

enum : uint32_t {
  CDP_SYN2_ELEC_CONDS = 35,
  CDP_SYN2_ELEC_SYMBOLS = 36,
  CDP_SYN2_ELEC_DSCRT_RA_TEST = 57,
  CDP_SYN2_SKEY_ROWS = 4,   // the airframe-29 pages' own softkey rows
};

enum : uint8_t { CDP_SYN2_ROW_RA_TEST = 50, CDP_SYN2_ROW_ELEC = 51, CDP_SYN2_ROW_FUEL = 52, CDP_SYN2_ROW_GEN = 53 };

extern "C" {
// The own softkey rows that the three airframe-29 pages give the SYNOPTIC MAP popup.
extern const cdp_skey_row cdp_syn2_skey_rows[CDP_SYN2_SKEY_ROWS];
// The open page's condition results, its battery current box value and whether its standby and
// main current boxes were drawn at the last draw (null / false when none is open).
const uint8_t* cdp_pg_syn2_elec_results(const cdp_page_inst* page);
float cdp_pg_syn2_elec_batt_amps(const cdp_page_inst* page);
void cdp_pg_syn2_elec_hndlr(cdp_ctx* ctx);
}
