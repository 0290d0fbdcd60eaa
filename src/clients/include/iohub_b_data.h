// The sensor data reader: air data, attitude and GPS values of either sensor side by item number,
// from I/O process B's packets (items 0..28) or its filtered outputs (items 29..33).
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_SNSR_ITEMS = 34,          // items 0..33; 34 also ends a group's item list
  IOP_SNSR_PKT_ITEMS = 29,      // items below this are packets of store B
  IOP_SNSR_FLTR_FIRST = 29,     // filtered items 29..33
  IOP_SNSR_FLTR_ITEMS = 5,
  IOP_SNSR_LIST_SIZE = 36,      // a group's list and the sensor-selection record
  IOP_SNSR_GRPS = 3,            // 0 air data, 1 attitude, 2 GPS
  IOHUB_B_FLTR_SMPHR = 14,
};

// Layout of the filtered-output region (60 bytes).
enum : uint32_t {
  IOHUB_B_FLTR_VAL_OFST = 0,    // value of item 29 + k, source s at 8k + 4s (4 bytes)
  IOHUB_B_FLTR_SIZE_OFST = 40,  // u16 size of item 29 + k at 40 + 2k
  IOHUB_B_FLTR_VLD_OFST = 50,   // valid byte of item 29 + k, source s at 50 + 2k + s
};

extern "C" {
// Source (0 pilot, 1 copilot unit) of an item in this side's sensor-selection record; 0 when the
// record cannot be read or the item has no byte in it.
uint8_t iop_snsr_get_slctd_src(uint32_t item);
bool iohub_b_fltr_is_attached(void);
// A filtered value (item 29..33, source 0/1): true when its valid flag is set; a bad item or
// source, an unattached region or the region's semaphore not had within 10 ms are reported.
bool iohub_b_fltr_get(uint32_t item, uint8_t src, void* out);
// An item (0..33) from the given source: a packet read whole, or a filtered value.
bool iop_snsr_get_data_from(uint32_t item, uint8_t src, void* out);
// An item from the source that this side selects for it.
bool iop_snsr_get_data(uint32_t item, void* out);
// The item list of group 0..2 (ended by 34) into 36 bytes; false for another group.
bool iop_snsr_get_grp_items(uint32_t grp, uint8_t* out);
// The code list of group 0 (2, 3, 4, 5, 6, 7, 8, 1, ended by 9) into 36 bytes; false for another group.
bool iop_snsr_get_grp_codes(uint32_t grp, uint8_t* out);
}
