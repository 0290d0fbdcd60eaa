// The audio panels' configuration (products 8 "HUX 1" and 9 "HUX 2"): the 64-byte configuration
// block loaded from the text file, sent to the panel in two halves through I/O process C, both
// halves read back, compared and stored, then the panel's configuration word read and stored;
// and the panel's lighting record, which the same file sets.
#pragma once
#include <cstdint>

enum : uint32_t {
  HUX_BLK_SIZE = 64,
  HUX_HALF = 32,
  HUX_UNITS = 2,
  HUX_LGT_SIZE = 12,
  HUX_RETRY_MAX = 26,     // retries below this go on: a silent panel fails after 25
  HUX_WAIT_MS = 500,
  HUX_ANS_MIN = 38,       // an answer with a half: every byte read, its flag at 37
  HUX_CT_WORD = 16,
};

extern "C" {
// The product-table operations of products 8 and 9.
uint8_t iop_hux_load(uint8_t prod, const char* file);
uint8_t iop_hux_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_hux_apply(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                      uint32_t len);
uint8_t iop_hux_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                     uint32_t len);
uint8_t iop_hux_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_hux_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_hux_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                      uint32_t len);
bool iop_hux_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state, char* text);

void iop_hux_init(void);
// Forgets the halves received: none held, the first half asked for next.
void iop_hux_rcv_reset(void);
// Unit 0 or 1 of product 8 or 9; 2 for any other.
uint32_t iop_hux_prod_unit(uint32_t prod);
// The configuration word the panel reported (answer 58/40 in packet 550 or 555).
bool iop_hux_get_rprtd_cnfg_word(uint32_t panel, uint32_t* out);
}
