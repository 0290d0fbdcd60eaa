// The stored unit configuration records that I/O process B's configuration manager keeps in the
// registry: the tag of each unit's record and the readers that fill a caller's buffer, and the
// common form of the unit configuration handlers.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOHUB_CNFG_KIND_CNFG = 11,      // a unit's configuration
  IOHUB_CNFG_KIND_LRU = 15,       // the display unit's LRU record or the audio panel's record
  IOHUB_CNFG_SRC_RPTD = 0,        // the configuration the unit reports over the bus
  IOHUB_CNFG_SRC_STORED = 1,      // the stored configuration
  IOHUB_CDU_UNITS = 3,            // display units 0 MFD1, 1 PFD1, 2 PFD2
  IOHUB_KVR_CNFG_SIZE = 24,
  IOHUB_KVR_LRU_SIZE = 48,
  IOP_PXO_CNFG_SIZE = 2428,
  IOP_HUX_CNFG_SIZE1 = 36,        // first block (selector 1)
  IOP_HUX_CNFG_SIZE0 = 32,        // second block (selector 0)
  IOP_HUX_CNFG_SIZE = 68,
  IOP_QUN_CNFG_SIZE = 1024,
  IOP_XPDR_CNFG_SIZE = 60,
  IOHUB_AUD_MSGS_SIZE = 10240,
  IOHUB_AUD_SLOTS_SIZE = 256,
  IOHUB_AUD_MSGS_TAG = 6208,
  IOHUB_AUD_SLOTS_TAG = 6209,
  IOHUB_DSCRT_IN_CNT = 457,       // rows of the discrete input table
  IOHUB_DSCRT_OUT_CNT = 107,      // rows of the discrete output table
};

// A unit configuration handler: unit id (the configuration manager's product number), source
// (IOHUB_CNFG_SRC_*), data code, input bytes, output and its size; true when the output holds a
// usable value.
typedef bool (*iohub_cnfg_hndlr_fn)(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out,
                                    uint32_t size);

extern "C" {
// Registry tags by unit index; an index without a row or another record kind is a fatal report.
uint32_t iohub_cnfg_file_get_unit_tag(uint8_t unit, uint8_t kind);   // display unit 0..2, kind 11 or 15
uint32_t iohub_cnfg_file_get_reg_id(uint8_t unit);                    // integrated unit 0..1
uint32_t iohub_cnfg_file_get_hux_tag(uint8_t unit, uint8_t kind, uint8_t sel);   // audio panel 0..1
uint32_t iohub_cnfg_file_get_qun_tag(uint8_t unit);                   // data concentrator 0..1
uint32_t iohub_cnfg_file_get_xpdr_tag(uint8_t unit);                  // transponder 0..1

// Readers: the registry read's result (0 = read); a failed read leaves the buffer as it was.
int32_t iohub_cnfg_file_read_kvr_cnfg(uint8_t unit, void* buf);   // 24 bytes
int32_t iohub_cnfg_file_read_pxo_cnfg(uint8_t unit, void* buf);   // 2428 bytes
int32_t iohub_cnfg_file_read_qun_cnfg(uint8_t unit, void* buf);   // 1024 bytes
int32_t iohub_cnfg_file_read_xpdr_cnfg(uint8_t unit, void* buf);  // 60 bytes
int32_t iohub_cnfg_file_read_hux_cnfg(uint8_t unit, void* buf);   // 36 + 32 bytes; the reads' results are not kept: 0
int32_t iohub_cnfg_file_read_aud_msgs(void* buf);                 // 10240 bytes
int32_t iohub_cnfg_file_read_aud_slots(void* buf);                // 256 bytes

// Display-unit link entry 0..1 (4 bytes out, copied even when not usable): true when both link
// codes are below 8.
bool iohub_cnfg_file_get_pair(uint8_t unit, uint8_t entry, void* out);
}
