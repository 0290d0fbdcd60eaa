// The software compatibility checks of I/O process B: this display's software and database
// versions against another display's, a unit's reported software against the manifest of allowed
// part numbers and versions, and the integrated units' hardware classes against each other. A
// failed check turns off the data exchange with the unit (item status 0) and raises its alert.
#pragma once
#include <cstdint>

#include "iop_prod_data_tbl.h"

enum : uint32_t {
  IOHUB_B_VERS_REC_SIZE = 144,
  IOHUB_B_MANIFEST_TAG = 6120,
  IOHUB_B_MANIFEST_SIZE = 744,
  IOHUB_B_MANIFEST_ENTRIES = 30,
  IOHUB_B_PROD_ROWS = 82,
  IOHUB_B_NO_ITEM = 30,
};

extern "C" {
// Start: every manifest counter 0, the manifest read, the hardware memory cleared, a hardware
// check pending.
void iohub_b_sw_chk_init(void);
// The checks run only in normal mode on the ground (the decision available).
bool iohub_b_sw_chk_enbl(void);
// Message 0x801F: this display's version record against display unit d's (0 MFD 1, 1 PFD 1,
// 2 PFD 2).
void iohub_b_dspl_vers_chk(uint32_t unit);
// Message 0x8020: the software report in I/O process D's packet against the manifest.
void iohub_b_manifest_chk(uint32_t pkt_id);
// The integrated units' hardware classes.
void iohub_b_pxo_hw_chk(void);
// Part number and version (NUL-terminated texts) match a manifest entry, letter case aside.
bool iohub_b_manifest_match(const char* part, const char* vers);

// A display's 144-byte version record (0 MFD 1, 1 PFD 1, 2 PFD 2): the version texts at 0..111
// and their presence flags at 112..119 from the status record it publishes; false when that
// cannot be read. The product rows are in iop_prod_data_tbl.h.
bool iohub_b_dspl_vers_rec(uint32_t unit, uint8_t* out);
}
