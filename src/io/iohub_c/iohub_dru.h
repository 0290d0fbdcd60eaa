// The weather radar's data in I/O process C: its status and radials collected into the region
// "/shr_mem/iohub_dru_intf.shr" (semaphore 17) that the weather-radar pages read, the radar
// command packet built from the displays' requests, standby on landing, the radar's
// configuration check, its failure, service and configuration alerts, the "WX ALERT" from the
// returns, and the recording of every radial packet into "/mnt/card0/dru_data/dru_data.bin".
#pragma once
#include <cstdint>

#include "iop_hsdb.h"
#include "iop_pkt_list_ent.h"

enum : uint32_t {
  DRU_PKT_STATUS = 206,
  DRU_PKT_CMD = 207,
  DRU_PKT_WTHR = 209,
  DRU_PKT_RGN_ACK = 225,
  DRU_PKT_CFG_CRC = 293,
  DRU_STS_SIZE = 52,
  DRU_CMD_SIZE = 28,
  DRU_RADIAL_HDR = 20,
  DRU_RADIAL_MAX = 1044,
  DRU_RECS = 257,
  DRU_REC_SIZE = 1052,
  DRU_RGN_RECS = 56,
  DRU_RGN_SIZE = DRU_RGN_RECS + DRU_RECS * DRU_REC_SIZE,   // 270,420
  DRU_UNIT_BIT = 0x400,
  DRU_HOLD = 6,
  DRU_REC_LIMIT_DFLT = 64u << 20,   // the data file grows to at most this many bytes
  DRU_REC_SYNC_MS = 1000,           // the data file is synced at least this often while written
};

extern "C" {
// Start-up of the module: state, WX ALERT setting, data file and region.
void iop_dru_reset(void);
// The 10 s evaluation of "WX ALERT".
void iop_dru_wx_alrt_eval(void);
// Message 0x8032: a command request in the command record's layout (type at 0).
void iop_dru_cmd_set(const uint8_t* rec);

// Packet handlers: status and radials (206, 209), status lost (206), the command packet (207),
// the region-upload acknowledgement (225).
void iohub_dru_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_dru_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_dru_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_dru_ack_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);

// The radar's packet list of store C (column 1); null for another column.
const iop_pkt_list_ent* iohub_dru_pkt_list(uint32_t col);
// The data file's size limit (a setting; DRU_REC_LIMIT_DFLT at start), and the end of
// recording: the file is synced and closed.
void iop_dru_rec_set_limit(uint32_t bytes);
void iop_dru_rec_close(void);
// The region's data (null before the start made it).
uint8_t* iop_dru_rgn(void);
}
