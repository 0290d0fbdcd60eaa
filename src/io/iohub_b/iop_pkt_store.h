// The packet store of an I/O process over its layout: the region made as owner with copies of the
// packet table and the id table, the bus context with its frame buffers and queue in a block of
// simulated memory, the enabling passes of the packet lists, and the store's start and rebuild.
// I/O processes B and C each describe their store once and call these.
#pragma once
#include <cstdint>

#include "iohub_pkt_intf.h"
#include "iop_hsdb.h"
#include "iop_pkt_lists.h"
#include "mem_pvg.h"

struct iop_pkt_store_def;

// The bus context and its private buffers (laid out behind it in one block).
struct iop_pkt_store_blk {
  hsdb_ctx ctx;
  hsdb_q_entry* queue;
  uint16_t* rx_list;
  uint8_t* claimed;            // ids set to 0 by a list of mode 2, against later passes
  uint8_t* tx_buf;
  uint8_t* now_buf;
};

struct iop_pkt_store_def {
  const char* src;                       // source stem of the store's fault reports
  uint32_t create_line;                  // line of the report of a store that cannot be made
  bool check_after_failure;              // the mapping is checked also when it could not be made
  const mem_usr_share_desc* desc;        // the store's region (owner)
  const iohub_pkt_layout* layout;
  const pkt_info* tbl;
  const uint16_t* id_tbl;
  const uint8_t* prio_tbl;
  const hsdb_hndlr* hndlrs;
  uint32_t hndlr_cnt;
  uint8_t pipe;
  uint32_t smphr;
  uintptr_t blk_addr;                    // where the block lies in simulated memory
  uint8_t list_col;                      // the store's column in the packet lists
  // The status byte of a unit's configuration item; false when it cannot be read.
  bool (*item_sts)(uint32_t item, uint8_t* out);
  // A pass of the store's own after the common ones (null: none), semaphore held.
  void (*own_pass)(hsdb_ctx* ctx, uint8_t* claimed);
  iop_pkt_store_blk** blk;               // the process's block, mapped on first use
};

extern "C" {
// The block of the store's bus context; null when its memory cannot be had.
iop_pkt_store_blk* iop_pkt_store_blk_of(const iop_pkt_store_def* d);
// The store's bytes; null while it is not mapped.
uint8_t* iop_pkt_store_data(const iop_pkt_store_def* d);
// Maps the region as owner and copies the tables into it; false (after a fatal report) when it
// cannot be mapped.
bool iop_pkt_store_create(const iop_pkt_store_def* d);
// The enable value of a unit: 1 in configuration mode, else its configuration item's status (1
// when that cannot be read).
uint8_t iop_pkt_store_enbl_val(const iop_pkt_store_def* d, uint32_t item);
// Rebuilds the enabled bytes from the packet lists, under the store's semaphore.
void iop_pkt_store_enbl_bld(const iop_pkt_store_def* d);
// Creates the store, enables its packets, fills the bus context and runs the table check.
void iop_pkt_store_init(const iop_pkt_store_def* d);
// A changed packet configuration: the enabled bytes anew, the receive list extended, the
// transmit list rebuilt.
void iop_pkt_store_cnfg_chgd(const iop_pkt_store_def* d);
}
