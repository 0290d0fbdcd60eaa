// The steps that the configuration manager's product modules share: the wait before a state, a
// failed request, the retry count of a request, the status line of a named unit and the
// configuration alerts.
#pragma once
#include <cstdint>

#include "iohub_cnfg_mngr.h"

// A product's wait: the state its WAIT goes on to, and when the wait began.
struct cnfg_prod_wait {
  uint8_t next = CNFG_ST_IDLE;
  uint32_t start = 0;
};

// Hardware register 1 says the units are not attached: the modules stand in for their answers.
bool cnfg_prod_hw_cnfg();
// WAIT now; `next` once the product's wait is over.
void cnfg_prod_wait_then(cnfg_prod_wait& w, uint8_t next);
// The WAIT state's step: on to the waited-for state once more than `ms` have passed.
void cnfg_prod_wait_step(const cnfg_prod_wait& w, uint32_t ms);
// The request ends FAILED; 0, the product operation's answer.
uint8_t cnfg_prod_fail();
// One more try of the request counted: true while the count stays below `max`, false (the
// request FAILED) once it reaches it.
bool cnfg_prod_retry(uint32_t max);
// The status line of `unit` ("PXO #1", "DRU") in a state: "CONFIGURING PXO #1", "REQUESTING ... CONFIG",
// "PXO #1 CONFIGURED" and so on, CNFG_MNGR_TEXT_SIZE bytes zero-filled; false (text untouched)
// for a state without a line. A null unit gives the empty line of a state that has one.
bool cnfg_prod_status_text(const char* unit, uint8_t state, char* text);
// A configuration alert to the crew: advisory, acknowledged by a softkey, with its id, name and
// message.
void cnfg_prod_alrt_set(uint16_t id, const char* name, const char* text);
