// The three enabling passes over a packet store: the packets that the installed display units,
// integrated units and data concentrators make active, by their configured ports and inputs.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"
#include "iop_pkt_list_ent.h"

// What a pass works on: the store's bus context (its enabled bytes, id count and id-to-row
// table), the claimed marks of the ids, the store's column in the lists, and the configuration
// items' status bytes.
struct iop_pkt_utl_pass {
  hsdb_ctx* ctx;
  uint8_t* claimed;
  uint8_t col;
  bool (*item_sts)(uint32_t item, uint8_t* out);
};

extern "C" {
// The enable value of a configuration item: 1 in configuration mode, else its status (1 when
// it cannot be read).
uint8_t iop_pkt_utl_enbl_val(const iop_pkt_utl_pass* p, uint32_t item);
void iop_pkt_utl_enbl_dspl(const iop_pkt_utl_pass* p);
void iop_pkt_utl_enbl_pxo(const iop_pkt_utl_pass* p);
void iop_pkt_utl_enbl_qun(const iop_pkt_utl_pass* p);
}
