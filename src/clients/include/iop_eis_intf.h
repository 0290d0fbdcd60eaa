// The engine data client: fuel flow per engine and in total, fuel quantity per tank through the
// stored calibration tables, alternate fuel quantities and the fuel remaining.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  IOP_EIS_TAG_FFLOW_COEFF = 6117,
  IOP_EIS_TAG_FFLOW_CLAMP = 6354,
  IOP_EIS_TAG_CAL_LEFT = 6265,
  IOP_EIS_TAG_CAL_CNTR = 6266,
  IOP_EIS_TAG_CAL_RIGHT = 6267,
  IOP_EIS_TAG_FUEL_START = 10009,
  IOP_EIS_CAL_PTS = 40,
};

#pragma pack(push, 1)
// Fuel calibration table (324 bytes): points ordered by sensor value, ascending or descending.
struct iop_eis_fuel_cal_tbl {
  struct {
    float qty;
    float snsr;
  } pts[IOP_EIS_CAL_PTS];
  uint8_t count;   // points used, 0..40
  uint8_t reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(iop_eis_fuel_cal_tbl) == 324);
static_assert(offsetof(iop_eis_fuel_cal_tbl, count) == 320);

extern "C" {
// Every getter writes its out-parameter only when it answers true, except the tank quantity,
// which sets it to -1 first.
bool iop_eis_get_eng_fflow(uint32_t input, float* out, uint32_t eng);
bool iop_eis_get_eng1_fflow(float* out);
bool iop_eis_get_eng2_fflow(float* out);
bool iop_eis_get_ttl_fflow(float* out);
// Quantity of one tank from count inputs; cal null (or without points) sums calibrated inputs.
bool iop_eis_calc_fuel_qty(const uint32_t* inputs, const iop_eis_fuel_cal_tbl* cal, float* out, uint32_t count);
bool iop_eis_get_left_fuel_qty(float* out);
bool iop_eis_get_cntr_fuel_qty(float* out);
bool iop_eis_get_right_fuel_qty(float* out);
bool iop_eis_get_alt_left_fuel_qty(float* out);
bool iop_eis_get_alt_right_fuel_qty(float* out);
bool iop_eis_get_alt_ttl_fuel_qty(float* out);
bool iop_eis_get_ttl_fuel_qty(float* out);
// Fuel on board at start minus fuel used, not below 0; 9.9e24 when the start value is missing.
float iop_eis_get_fuel_rmng(void);
bool iop_eis_get_item4(float* out);
bool iop_eis_get_item5(float* out);
}
