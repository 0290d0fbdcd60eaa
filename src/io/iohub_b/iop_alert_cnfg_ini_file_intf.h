// The alert and trigger configuration file loader: the load and status operations of the
// configuration products 23 ("AIRFRAME ALERTS", sections "ALERT...") and 24 ("CMC ALERTS",
// sections "LOG..."), which read the installation's own alerts and triggers into the registry.
#pragma once
#include <cstdint>

enum : uint32_t {
  ALRT_VAL_BUF = 60,
  ALRT_PROD_AIRFRAME = 23,
  ALRT_TAG_AIRFRAME = 12000,   // alerts; the triggers at + 1000
  ALRT_TAG_CMC = 14000,
  ALRT_TAG_LOG_SECTIONS = 6261,
  ALRT_TAG_DSCRT_OUT = 6310,
};

extern "C" {
// Load operation of products 23 and 24: ends the request in DONE or FAILED; 1 when anything was
// loaded or the store was cleared.
uint8_t iop_alert_cnfg_load(uint8_t prod, const char* path);
// Status operation: "LOADING TRIGGER %d" or "LOADING ALERT %d" while those load; false otherwise.
bool iop_alert_cnfg_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state,
                           char* text);
}
