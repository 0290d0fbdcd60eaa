// The constant packet-list and registry-tag tables that I/O processes B and C, the aircraft
// simulation, the configuration application and the interface test page share: for each packet
// store kind (0 store B, 1 store C, 2 store D, 3 the debug store) the lists of packets that
// concern a display unit (0 the multi-function display, 1 and 2 the primary displays), the
// cross-fill lists, the sensor and unit-kind packet sets, and the registry-tag maps by product.
#pragma once
#include <cstdint>

#include "iop_pkt_list_ent.h"   // a list ends at the first entry at or above its store's bound,
                                // which carries mode 3; members carry mode 1

enum : uint16_t {
  IOP_LIST_MEMBER = 1,
  IOP_LIST_END = 3,
  IOP_LIST_BOUND_B = 233,
  IOP_LIST_BOUND_C = 1151,
  IOP_LIST_BOUND_D = 354,
  IOP_LIST_BOUND_DBG = 53,
  IOP_REG_TAG_NONE = 817,
};
enum : uint32_t { IOP_LIST_KINDS = 4, IOP_LIST_UNITS = 3, IOP_SENS_KEYS = 5, IOP_KIND_KEYS = 8 };
enum : int32_t { IOP_REG_TAG_BAD_PROD = -64719 };

extern "C" {
// The packets of the store kind that the aircraft simulation and I/O process C hold; null for a
// kind above 3.
const iop_pkt_list_ent* iop_pkt_list_by_kind(uint32_t kind);
// The registry tag of the product's index in the first and the second map; 817 when the map has
// no row for it, -64719 for a product below 3.
int32_t iop_prod_reg_tag(uint32_t product, uint32_t index);
int32_t iop_prod_reg_tag2(uint32_t product, uint32_t index);
// The display unit's packets of the kind (first and second block); null for a unit above 2 or
// a kind above 3.
const iop_pkt_list_ent* iop_unit_pkt_list(uint32_t unit, uint32_t kind);
const iop_pkt_list_ent* iop_unit_pkt_list2(uint32_t unit, uint32_t kind);
// The display unit's cross-fill packets of the kind; null for a unit above 2 or a kind above 3.
const iop_pkt_list_ent* iop_unit_xfil_list(uint32_t unit, uint32_t kind);
// Row of the key in the sensor table (5 when absent) and in the unit-kind table (8 when absent).
int32_t iop_sens_key_row(uint8_t key);
int32_t iop_kind_key_row(uint8_t key);
// The unit's list of the kind in the key's row; null for a unit above 2, a key above 4 (sensor)
// or 7 (unit kind), or a kind above 3.
const iop_pkt_list_ent* iop_sens_key_list(uint32_t unit, uint32_t key, uint32_t kind);
const iop_pkt_list_ent* iop_kind_key_list(uint32_t unit, uint32_t key, uint32_t kind);
// The three small numbers of the unit kind's row; 14, 5 and 4 for a key above 7.
uint8_t iop_kind_key_byte1(uint32_t key);
uint8_t iop_kind_key_byte2(uint32_t key);
uint8_t iop_kind_key_byte3(uint32_t key);
}
