// The engine/airframe units' inputs as the display applications read them: which of the 308
// analog inputs this installation configures, the raw and calibrated value of an input, the
// units' status words and their configuration handler.
#pragma once
#include <cstdint>

#define IOP_ZOK_INTF_PATH "/shr_mem/iop_zok_intf.shr"
enum : uint32_t {
  IOP_ZOK_UNITS = 3,
  IOP_ZOK_INPUTS = 308,
  // The region that I/O process C writes: per unit the last input-configuration record (48
  // bytes, its kind byte at 44, 0xFF = none), the configuration identifier (four u16 words), the
  // status word, one value per item 220..248 (the item's slot is its number less 220), the
  // identifier's present byte, and the times (ms) of the status word and of each item value.
  IOP_ZOK_REC_OFST = 0,
  IOP_ZOK_REC_SIZE = 48,
  IOP_ZOK_REC_KIND = 44,
  IOP_ZOK_ID_OFST = 144,
  IOP_ZOK_ID_SIZE = 8,
  IOP_ZOK_UNIT_STS_OFST = 168,     // u32 status word per unit
  IOP_ZOK_ITEM_FIRST = 220,
  IOP_ZOK_ITEMS = 29,              // items 220..248
  IOP_ZOK_NO_SLOT = 0xFFFFFFFFu,
  IOP_ZOK_ITEM_VAL_OFST = 180,     // u32 per unit and item slot
  IOP_ZOK_ID_PRSNT_OFST = 528,     // byte per unit
  IOP_ZOK_UPDT_MS_OFST = 532,      // u32 update time per unit
  IOP_ZOK_ITEM_MS_OFST = 544,      // u32 per unit and item slot
  IOP_ZOK_INTF_SIZE = 892,
  IOP_ZOK_STS_MAX_AGE_MS = 4000,
  IOP_ZOK_UNIT_ID_FIRST = 12,      // products 12..14
  // Calibration tags.
  IOP_ZOK_TAG_COEFF_LEFT = 6114, IOP_ZOK_TAG_COEFF_CNTR = 6115, IOP_ZOK_TAG_COEFF_RIGHT = 6116,
  IOP_ZOK_TAG_LIM_LEFT = 6090, IOP_ZOK_TAG_LIM_CNTR = 6091, IOP_ZOK_TAG_LIM_RIGHT = 6092,
  IOP_ZOK_TAG_FUEL_TEMP_L = 6355, IOP_ZOK_TAG_FUEL_TEMP_R = 6356,
  IOP_ZOK_TAG_RUDDER = 6162, IOP_ZOK_TAG_ELEVATOR = 6161, IOP_ZOK_TAG_FLAPS = 6160, IOP_ZOK_TAG_AILERON = 6235,
  IOP_ZOK_FTR_TEMP_UNITS = 26, IOP_ZOK_FTR_FAHRENHEIT = 10,
};

static_assert(IOP_ZOK_ID_OFST == IOP_ZOK_REC_OFST + IOP_ZOK_UNITS * IOP_ZOK_REC_SIZE);
static_assert(IOP_ZOK_ITEM_VAL_OFST == IOP_ZOK_UNIT_STS_OFST + 4 * IOP_ZOK_UNITS);
static_assert(IOP_ZOK_ID_PRSNT_OFST == IOP_ZOK_ITEM_VAL_OFST + 4 * IOP_ZOK_UNITS * IOP_ZOK_ITEMS);
static_assert(IOP_ZOK_ITEM_MS_OFST == IOP_ZOK_UPDT_MS_OFST + 4 * IOP_ZOK_UNITS);
static_assert(IOP_ZOK_INTF_SIZE == IOP_ZOK_ITEM_MS_OFST + 4 * IOP_ZOK_UNITS * IOP_ZOK_ITEMS);

// The slot of an item value (the one rule of writer and readers); IOP_ZOK_NO_SLOT outside 220..248.
constexpr uint32_t iop_zok_item_slot(uint32_t item) {
  return item >= IOP_ZOK_ITEM_FIRST && item < IOP_ZOK_ITEM_FIRST + IOP_ZOK_ITEMS ? item - IOP_ZOK_ITEM_FIRST
                                                                                 : IOP_ZOK_NO_SLOT;
}
// Offsets of a unit's item slot in the region.
constexpr uint32_t iop_zok_item_val_ofst(uint32_t unit, uint32_t slot) {
  return IOP_ZOK_ITEM_VAL_OFST + 4 * (unit * IOP_ZOK_ITEMS + slot);
}
constexpr uint32_t iop_zok_item_ms_ofst(uint32_t unit, uint32_t slot) {
  return IOP_ZOK_ITEM_MS_OFST + 4 * (unit * IOP_ZOK_ITEMS + slot);
}

// Calibration of an input: gain x raw + offset, clamped to min .. max.
struct iop_zok_cal_rec {
  float gain, offset, min, max;
};
static_assert(sizeof(iop_zok_cal_rec) == 16);

extern "C" {
// Clears the configured table and marks the inputs that the configured sources feed.
void iop_zok_cnfg_init(void);
uint8_t iop_zok_cnfg_is_cnfgd(uint32_t input);     // 0 or 1; inputs above 307 give 0
void iop_zok_cnfg_set_cnfgd(uint32_t input);       // inputs 1..307
// Registry tag of unit 0..2's stored configuration (6006..6008); another unit is a fatal report.
uint32_t iop_zok_cnfg_reg_tag(uint32_t unit);
// The units' entry in the product-handler table: stored source only, codes 3 (12-byte entry),
// 4 (3 bytes), 5 (44 bytes) and 10 (36 bytes), addressed by in = {board, block kind, entry index}.
bool iop_zok_cnfg_handler(uint32_t unit, uint8_t src, uint8_t code, const uint8_t* in, void* out, uint32_t size);
// Raw value of an input: true when its packet reads valid with a float within +-1e25.
bool iop_zok_get_anlg_in(uint32_t input, float* out);
float iop_zok_get_anlg_in_or_inv(uint32_t input);  // 9.9e24 when unreadable
// Calibrated value of the fuel-quantity, fuel-temperature, trim, flap and alternate fuel inputs.
bool iop_zok_get_cal_anlg_in(uint32_t input, float* out);
float iop_zok_calc_cal(const iop_zok_cal_rec* rec, float raw);
void iop_zok_reset_mapping(void);
bool iop_zok_is_attached(void);
// The unit's status word when its update time is less than 4000 ms old; another unit is reported.
bool iop_zok_get_unit_status(uint32_t unit, uint32_t* out);
// The unit's value of an item (220..248) when it is less than 4000 ms old; false for another unit
// or item.
bool iop_zok_get_item_val(uint32_t unit, uint32_t item, uint32_t* out);
// The unit's reading id (220..247) as a real, when it is less than 4000 ms old and finite; a unit
// or reading out of range, or a reading that is not finite, is reported.
enum : uint32_t { IOP_ZOK_VALUE_FIRST = 220, IOP_ZOK_VALUE_LAST = 247 };
bool iop_zok_get_unit_value(uint32_t unit, uint32_t id, float* out);
}
