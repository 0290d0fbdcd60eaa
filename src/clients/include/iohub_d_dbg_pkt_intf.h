// The debug packet store of I/O process D (served by its diagnostics task 29): the layout of the
// packet stores with its own constants, read and written as the main stores are.
#pragma once
#include <cstdint>

#include "iohub_pkt_intf.h"

#define IOHUB_D_DBG_PKT_PATH "/shr_mem/iohub_d_dbg_pkt_intf.shr"

enum : uint32_t {
  IOHUB_D_DBG_PKT_SMPHR = 20,
  IOHUB_D_DBG_PKT_MAX_ID = 52,
  IOHUB_D_DBG_PKT_SLOTS = 35,
  IOHUB_D_DBG_PKT_SIZE = 10436,
};

constexpr iohub_pkt_layout IOHUB_D_DBG_PKT_LAYOUT =
    iohub_pkt_layout_of(IOHUB_D_DBG_PKT_SLOTS, IOHUB_D_DBG_PKT_MAX_ID, 7596);
static_assert(IOHUB_D_DBG_PKT_LAYOUT.status == 36 && IOHUB_D_DBG_PKT_LAYOUT.data == 876);
static_assert(IOHUB_D_DBG_PKT_LAYOUT.slot_of_id == 10256 && IOHUB_D_DBG_PKT_LAYOUT.tx_list == 10362);
static_assert(IOHUB_D_DBG_PKT_LAYOUT.tx_count == 10432 && IOHUB_D_DBG_PKT_LAYOUT.size == IOHUB_D_DBG_PKT_SIZE);

extern "C" {
extern const mem_usr_share_desc iohub_d_dbg_pkt_intf_desc;
void iohub_d_dbg_reset_map(void);
bool iohub_d_dbg_attach(void);
uint16_t iohub_d_dbg_slot(uint16_t id);
bool iohub_d_dbg_get_tx_list(uint16_t list[IOHUB_D_DBG_PKT_SLOTS], uint32_t* count);
bool iohub_d_dbg_get_enabled(uint16_t id, uint8_t* out);
uint8_t iohub_d_dbg_pkt_get_var(uint16_t id, void* buf, uint16_t* len);
bool iohub_d_dbg_pkt_get_info(uint16_t id, iohub_pkt_desc* out);
bool iohub_d_dbg_pkt_get_name(uint16_t id, char* out);   // out: IOHUB_PKT_NAME_MAX + 1 bytes
bool iohub_d_dbg_pkt_get_status(uint16_t id, iohub_pkt_slot_sts* out);
void iohub_d_dbg_pkt_send(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
void iohub_d_dbg_pkt_put(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
void iohub_d_dbg_pkt_rqst(uint16_t id, uint32_t rate);
}
