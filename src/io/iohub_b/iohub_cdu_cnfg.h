// The display units' own configuration (products 3, 4, 5: MFD 1, PFD 1, PFD 2): the 24-byte unit
// record (SDI, two ARINC 429 input entries, two RS-232 port entries, the discrete entry) and the
// 48-byte backlight record, loaded from the configuration text file or edited one item at a
// time by the configuration application. An edit of this display's own record sets up its
// ports at once; a load takes effect at the next start.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDU_REC_SIZE = 24,
  CDU_BKLT_SIZE = 48,
  CDU_PORTS = 2,
  CDU_ARNC_ENTRIES = 2,
};

enum : uint8_t { CDU_CURVE_NORMAL = 0, CDU_CURVE_FALLING_END = 1 };

extern "C" {
// Product-table operations of products 3, 4 and 5.
uint8_t iohub_cdu_cnfg_load(uint8_t prod, const char* file);
uint8_t iohub_cdu_cnfg_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel,
                            const uint8_t* data, uint32_t len);
void iohub_cdu_cnfg_init(void);

// The edits; false when an index or direction is out of range (nothing changes).
bool iohub_cdu_arnc_entry_set(uint32_t unit, uint32_t entry, const uint8_t* new_entry);
bool iohub_cdu_dscrt_set(uint32_t unit, uint32_t index, const uint8_t* data);
void iohub_cdu_sdi_set(uint32_t unit, uint8_t sdi);
bool iohub_cdu_rs232_port_set(uint32_t unit, uint32_t port, uint8_t direction, uint8_t format);
// Checks the 48-byte backlight record and hands it to the kernel for the unit.
bool iohub_cdu_bklt_apply(uint32_t unit, const uint8_t* rec);
bool iohub_cdu_bklt_curve_chk(const uint8_t* points, uint8_t form);

bool iohub_cdu_arnc_entry_get(uint32_t unit, uint32_t entry, uint8_t* out);
void iohub_cdu_arnc_setup(uint32_t port, const uint8_t* entry, uint8_t sdi);
void iohub_cdu_rs232_port_init(uint32_t port, const uint8_t* entry);
void iohub_cdu_cnfg_write(uint32_t unit, const uint8_t* rec);
// Start of I/O process B: this display's ports into their configured state (not in test mode).
void iohub_b_cdu_cnfg_apply(void);
}
