// The remaining unit configuration handlers: transponders (unit ids 10, 11) with their region,
// audio panels (8, 9), air data units (15, 16), the data-link receiver (17), the weather radar
// (19) and the serial remote units (20, 21). Each answers the query protocol of the stored unit
// configuration records (unit id, source 0 reported / 1 stored, data code, input, output, size).
#pragma once
#include <cstdint>

#include "iohub_cnfg_file_intf.h"
#include "mem_pvg.h"

#define IOP_RBN_PATH "/shr_mem/iop_rbn_intf.shr"
enum : uint32_t {
  IOP_RBN_SIZE = 140,
  IOP_XPDR_FORM_SIZE = 56,      // the transponder configuration every caller sees
  IOP_XPDR_CODE2_ENTRIES = 6,
  // Fields of the 56-byte form (each transponder's form in its region at 56 x transponder).
  IOP_XPDR_FORM_CODE17 = 12,
  IOP_XPDR_CODE17_SIZE = 12,
  IOP_XPDR_FORM_CODE2 = 24,     // + 4 x entry
  IOP_XPDR_FORM_CODE0 = 48,     // + 4 x entry
  // Flags of the region, after the two forms: an item is in its form.
  IOP_XPDR_FLAG_CODE2 = 116,    // + 6 x transponder + entry
  IOP_XPDR_FLAG_CODE17 = 128,   // + transponder
  IOP_XPDR_FLAG_CODE0 = 130,    // + 2 x transponder + entry
  IOP_XPDR_FLAG_MAIN = 134,     // + transponder
  IOP_XPDR_CODE0_ENTRIES = 2,
  IOP_HUX_BLOCK = 32,
  IOP_HUX_CNFG_FORM = 64,       // block A then block B
  IOP_HUX_RPLY_SIZE = 38,
  IOP_HUX_QRY_BLOCKS = 11,      // query kind: the next configuration block
  IOP_HUX_QRY_16 = 16,
  IOP_PYB_CNFG_SIZE = 160,
  IOP_UNIT17_RPTD_SIZE = 19,
  IOP_UNIT17_STORED_SIZE = 40,
  IOHUB_DRU_CNFG_SIZE = 60,
  IOP_232_RMT_CNFG_SIZE = 44,
  IOP_232_RMT_REC_SIZE = 48,
};

extern "C" {
extern const mem_usr_share_desc iop_rbn_intf_desc;

// Transponders.
bool iop_rbn_intf_attach(void);
bool iop_rbn_get_cnfg(uint32_t xpdr, void* out);               // 56 bytes
uint8_t iop_rbn_get_code2(uint32_t xpdr, uint32_t entry, void* out);   // 4 bytes (low two delivered); the valid flag
uint8_t iop_rbn_get_code0(uint32_t xpdr, uint32_t entry, void* out);   // 4 bytes; the valid flag
bool iop_rbn_get_code17(uint32_t xpdr, void* out);             // 12 bytes
// The stored 60-byte record of the transponder in the 56-byte form; zeros where it cannot be read.
void iohub_cnfg_file_unpack_rec60(uint32_t xpdr, void* out);
// True when unit type 5 (side 0) or 11 (side 1) is connected to either integrated unit.
bool iop_is_side_unit_cnfgd(uint32_t side);
bool iop_xpdr_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);

// Audio panels.
void iop_hux_cnfg_get_stored(uint32_t panel, void* out);      // 64 bytes
// The panel's stored configuration as its two registry records hold it (68 bytes: the 36-byte
// record, then the 32-byte one); false for a panel above 1.
bool iop_hux_read_stored_cnfg(uint32_t panel, void* out);
bool iop_hux_cnfg_send_qry(uint32_t panel, uint32_t kind);
void iop_hux_cnfg_sim_reply(uint32_t panel, const void* cnfg);   // the 64-byte configuration
bool iop_hux_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
void iop_hux_cnfg_reset_cache(void);   // the cache as at the library's start

// Air data units, the data-link receiver, the weather radar and the serial remote units.
// Air data unit id 15 / 16 to selection 0 / 1 (another id is reported and gives 0), and back
// (another selection is reported and gives 30).
uint32_t IOP_cnvt_cnfg_prod_to_pyb_sel(uint32_t product);
uint32_t IOP_cnvt_pyb_sel_to_cnfg_prod(uint32_t sel);
// The configuration that selection 0 / 1 reports (IOP_PYB_CNFG_SIZE bytes): false, without a
// report, for another selection, a missing output or a reply that is not a configuration.
bool iop_pyb_cnfg_get_rptd(uint32_t sel, void* out);
bool iop_pyb_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
bool iop_unit17_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
bool iohub_dru_cnfg_get_rprtd(uint32_t unit, void* out);      // 60 bytes
bool iohub_dru_cnfg_get_stored(uint32_t unit, void* out);     // 60 bytes
uint16_t iohub_dru_cnfg_get_word1(void);
uint32_t iop_get_dru_dest_mask(void);
bool iohub_dru_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
bool iop_232_rmt_cnfg_hndlr(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
}
