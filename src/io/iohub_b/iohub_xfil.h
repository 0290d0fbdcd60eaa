// Registry sharing between the displays (PFD 1, MFD 1, PFD 2): each display's I/O process B
// announces the versions of its cross-filled registry items on the data bus in 35 slices, asks
// the others for items that are newer there, answers their requests, pushes items changed here
// and raises the cross-talk alert while another display's announcements are missing.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"
#include "reg_pvg.h"

enum : uint32_t {
  XFIL_TBL_MAX = 3356,       // entries of the local table
  XFIL_SLICES = 35,
  XFIL_SLICE_MAX = 96,       // entries in one announcement
  XFIL_ENTRY_SIZE = 12,
  XFIL_ITEM_MAX = 20480,     // data bytes of one item record
  XFIL_REC_HDR = 12,
  XFIL_TBL_MS = 500,         // the table is read from the kernel at most this often
  XFIL_HOLD_MS = 7000,       // announcements rest this long after a push of tag 3135
  XFIL_HOLD_TAG = 3135,
  XFIL_ALRT = 2038,
  XFIL_PKT_TBL_PFD1 = 127,
  XFIL_PKT_TBL_MFD1 = 128,
  XFIL_PKT_TBL_PFD2 = 129,
  XFIL_PKT_RQST = 130,
  XFIL_PKT_DATA_MFD1 = 131,
  XFIL_PKT_DATA_PFD1 = 132,
  XFIL_PKT_DATA_PFD2 = 133,
  XFIL_PUSH_DST = 0xC0FFFF,
};

extern "C" {
void xfil_init(void);
// The packet handlers: the own tag table's transmit, the other tables' receive and time-out,
// a data request and an item record.
void xfil_tbl_tx(uint16_t pkt_id, hsdb_ctx* ctx);
void xfil_tbl_rx(uint16_t pkt_id, hsdb_ctx* ctx);
void xfil_tbl_tmo(uint16_t pkt_id, hsdb_ctx* ctx);
void xfil_rqst_rx(uint16_t pkt_id, hsdb_ctx* ctx);
void xfil_item_rx(uint16_t pkt_id, hsdb_ctx* ctx);
// A task changed a shared item (message 0x0002): it goes to every display.
void xfil_push(uint32_t tag, uint32_t size);

// The local table as last read and the mask of displays whose tables are missing.
const reg_xfil_tag_info* xfil_tbl(uint32_t* count);
uint32_t xfil_missing(void);

// The entry points of I/O process B's start, message dispatch and packet table.
void iohub_xfil_init(void);
void iohub_xfil_send_item(uint32_t item, uint32_t size);
void iohub_b_xfil_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_xfil_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_xfil_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
