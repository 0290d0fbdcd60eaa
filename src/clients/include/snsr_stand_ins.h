// The sensor reader, the static pressure of the air data and the engine/airframe inputs that the
// value readers and the position utilities call, with least definitions (snsr_stand_ins.cpp)
// until their modules exist.
#pragma once
#include <cstdint>

extern "C" {
bool iop_snsr_get_data(uint32_t item, void* out);
bool iop_air_get_stat_prs(float* out);
bool iop_zok_get_anlg_in(uint32_t input, float* out);
uint8_t iop_get_on_grnd(uint8_t* out);
// This side's navigation-source selection (0..2): tag 9007 on PFD2, 9006 otherwise; larger or
// missing values read 0.
uint8_t usr_get_side_sel(void);
}
