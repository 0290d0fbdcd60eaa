// The ARINC 429 label monitor of the diagnostics task: the labels that the two integrated
// avionics units report for one selected receiver, collected from I/O process D's label-data
// packets into a table, and the query that selects the receiver on its unit and reads one label.
#pragma once
#include <cstdint>

enum : uint32_t {
  ARNC_CHANNELS = 2,
  ARNC_ROWS = 4096,
  ARNC_PKT_MAX = 4100,
  ARNC_RCVRS = 8,
  ARNC_SMPHR = 23,
  ARNC_SMPHR_MS = 10000,
  ARNC_STALE_MS = 9999,    // a label older than this reads 0
  ARNC_KEEP_MS = 600,      // a selection is kept by a keep command at least this often
  ARNC_SELECT_MS = 100,    // the sleeps after a select and after its first keep
  ARNC_KEEP_WAIT_MS = 200,
  ARNC_CMD_SIZE = 8,
  ARNC_FREE = 0xFFFFFFFFu,
};

enum : uint8_t { ARNC_CMD_SELECT = 1, ARNC_CMD_KEEP = 2 };

// One integrated avionics unit: its name, the code its queries name it by and its packets.
struct arnc_chnl {
  const char* name;
  uint32_t code;
  uint16_t cmd_pkt;
  uint16_t data_pkt;
};

extern "C" {
// The channel of a unit (0 "PXO1", 1 "PXO2"), or null.
const arnc_chnl* iop_arnc_diag_chnl(uint32_t channel);
// Empty table, and every channel's selection and last packet unknown.
void iop_arnc_diag_reset(void);
// Takes a new label-data packet of the channel into the table (task 41, every 100 ms).
void iop_arnc_diag_poll(uint32_t channel);
// The word of label `label` (in the order scripts number labels) of receiver `rcvr` on the unit
// of channel code `code`, selecting that receiver (with the flag) on the unit when it is not the
// selected one; 0 when the label is unknown or stale, or the arguments are out of range.
uint32_t iop_arnc_diag_query(uint32_t code, uint32_t rcvr, uint32_t flag, uint32_t label);
// The label byte as the ARINC word carries it: the 8 bits reversed.
uint8_t iop_arnc_diag_rev(uint8_t label);
}
