// The serial link work of a display's RS-232 port while a remote keypad or mode controller hangs
// on it: the unit's messages received, acknowledged and handed on, polls and the mode handshake
// sent, the link watched with the unit's FAIL alert; and the Intel HEX text of a software upload
// cut into the unit's data blocks, each sent when the unit took the one before.
#pragma once
#include <cstdint>

enum : uint32_t {
  RMT_LINK_PORTS = 2,
  RMT_BLK_MAX = 120,          // data bytes of one upload block
  RMT_HEX_CARRY_MAX = 600,    // characters of an unfinished HEX record kept between blocks
  RMT_POLL_MS = 5000,
  RMT_CRC_POLL_MS = 250,
  RMT_STATUS_MS = 100,
  RMT_HEARD_MS = 5000,
  RMT_BLK_ACK_MS = 5000,      // how long a sent upload block waits for the unit's 0x0804
  RMT_UPLD_TEXT_MAX = 1000,   // text bytes of one block from the upload manager
};

// A port's state: idle, or where its upload stands.
enum : uint8_t {
  RMT_PORT_IDLE = 0,
  RMT_PORT_UPLD_RQSTD = 1,   // the unit is asked into its upload mode
  RMT_PORT_UPLD_START = 2,   // 0x0803 sent, the unit's answer awaited
  RMT_PORT_UPLD_XFER = 3,    // waiting for the manager's next block
  RMT_PORT_UPLD_BLK = 4,     // a block's text being sent as data blocks
  RMT_PORT_UPLD_END = 5,     // the last data block sent, then the end
};

// The upload manager's messages to the link: a notice or a block, as it received them.
enum : uint16_t {
  RMT_UPLD_NOTICE = 0x8033,
  RMT_UPLD_BLOCK = 0x8034,
};

enum : uint16_t {
  RMT_MSG_POLL = 0x0100,
  RMT_MSG_DATA = 0x0200,
  RMT_MSG_MODE_1 = 0x0501,
  RMT_MSG_MODE_NORMAL = 0x0506,
  RMT_MSG_MODE_CNFG = 0x050C,
  RMT_MSG_ACK = 0x0600,
  RMT_MSG_UPLD_END = 0x0801,
  RMT_MSG_UPLD_BLK = 0x0802,
  RMT_MSG_UPLD_START = 0x0803,
  RMT_MSG_UPLD_ACK = 0x0804,
  RMT_MSG_CNFG = 0x0C03,
  RMT_MSG_CRC = 0x0C05,
  RMT_MSG_DSPL_DATA = 0x0C06,
  RMT_MSG_MODE = 0x0D00,
  RMT_MSG_KEY = 0x7801,
  RMT_MSG_STATUS = 0x7903,
  RMT_MSG_7904 = 0x7904,
};

// The upload blocks built from HEX records: the block's address, its fill and bytes, the base
// address of the extended records, and the unfinished record carried to the next text.
struct rmt_hex_state {
  uint32_t blk_addr;
  uint32_t fill;
  uint8_t blk[RMT_BLK_MAX];
  uint32_t base;
  char carry[RMT_HEX_CARRY_MAX];
  uint32_t carry_len;
  uint32_t blks;   // data blocks handed to the sink so far
};

// Where the blocks go: the flush hands a full block to it; false fails the parse.
typedef bool (*rmt_blk_sink)(uint32_t addr, const uint8_t* data, uint32_t len, void* ctx);

extern "C" {
void iop_232_rmt_port_start(uint32_t port, uint32_t lnk);
void iop_232_rmt_tick(uint32_t port, uint32_t lnk);
bool iop_232_rmt_port_active(uint32_t port);
// The port no longer carries a remote unit: its tick does nothing until it is started again.
void iop_232_rmt_port_stop(uint32_t port);
uint8_t iop_232_rmt_port_state(uint32_t port);
// A notice or block of an upload for the unit on this port: message code (RMT_UPLD_*) in its
// first two bytes, the packet's bytes from byte 4; len counts all of it.
void iop_232_rmt_upld_rx(uint32_t port, uint32_t lnk, const uint8_t* msg, uint32_t len);

// Intel HEX: clear, parse one text (after the carried characters), flush the last block.
void iop_232_rmt_hex_reset(rmt_hex_state* st);
bool iop_232_rmt_hex_parse(rmt_hex_state* st, const char* text, uint32_t len, rmt_blk_sink sink, void* ctx);
// The same, but it stops after the record whose handling gave the sink a block; *used says how
// many characters it took.
bool iop_232_rmt_hex_parse_part(rmt_hex_state* st, const char* text, uint32_t len, uint32_t* used, rmt_blk_sink sink,
                                void* ctx);
bool iop_232_rmt_blk_flush(rmt_hex_state* st, rmt_blk_sink sink, void* ctx);
}
