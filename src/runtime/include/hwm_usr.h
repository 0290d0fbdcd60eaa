// Task-side entries of the hardware services: plain pass-throughs, the bracketed flash-region
// read and the production-data reader of the boards.
#pragma once
#include <cstdint>

#include "hwm_pvg.h"

extern "C" {
uint16_t hwm_usr_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf);
uint16_t hwm_usr_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind);
int32_t hwm_usr_read_reg(uint32_t reg);
uint16_t hwm_usr_get_anlg_outp(uint32_t ch);
uint8_t hwm_usr_get_color(uint8_t r, uint8_t g, uint8_t b);
int32_t hwm_usr_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b);
// The display palette's first `count` entries (at most 256) as {blue, green, red, 0}; the count
// read.
uint32_t hwm_usr_read_palette(uint8_t* out, uint32_t count);
int32_t hwm_usr_log_err(const void* rec);
bool hwm_usr_read_keys(uint32_t* keys);
// The keys as the last key scan read them (HWM_pvg_peek_keys): for asking whether a key is held.
bool hwm_usr_peek_keys(uint32_t* keys);

// Date of a production record as handed to callers.
struct hwm_prod_date {
  uint8_t month;
  uint8_t day;
  uint16_t year;
};
static_assert(sizeof(hwm_prod_date) == 4);

// Reads the production data of board type 0, 1 or 2 (flash region 10, 21 or 23): part number,
// revision, serial number, description, the dates and the board code, each cut to its buffer.
// 0; 4 for a board type above 2; 1 when a region read fails.
uint32_t hwm_get_prod_data(uint32_t board, char* part, uint32_t part_size, char* rev, uint32_t rev_size, char* serial,
                           uint32_t serial_size, char* desc, uint32_t desc_size, hwm_prod_date* date1,
                           hwm_prod_date* date2, char* code, uint32_t code_size);
// The header record of database rec (0 terrain, 1 obstacle, 2 airport terrain: regions 10, 21,
// 23) in the same layout: its two texts, two short texts, the dates and the four-character
// cycle code. 0; 4 for another record; else the failed region read's error.
uint32_t hwm_get_db_hdr(uint32_t rec, char* text1, uint32_t size1, char* text2, uint32_t size2, char* text3,
                        uint32_t size3, char* text4, uint32_t size4, hwm_prod_date* date1, hwm_prod_date* date2,
                        char* cycle, uint32_t cycle_size);
}
