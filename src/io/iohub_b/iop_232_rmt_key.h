// The remote controllers on a display's RS-232 ports as I/O process B serves them: which display
// acts on a controller's key, the forwarding of keys over the data bus, the key message to the
// display's key task with stuck-key alerts, the display focus of the focus-switching keypad, the
// periodic status frames and the configuration alert.
#pragma once
#include <cstdint>

enum : uint32_t {
  RMT_LNK_FYB = 2,        // remote keypad
  RMT_LNK_TRV = 3,        // mode controller
  RMT_LNK_FYB_FOCUS = 4,  // remote keypad with display focus
  RMT_LNK_TRV_B = 5,      // mode controller, second model
  RMT_CNFG_REC_SIZE = 44, // the record a controller reports
  RMT_CNFG_ITEM_SIZE = 48,   // the stored item: the record and its CRC
  RMT_STS_FRM_ID = 30977,
  RMT_PKT_INST_RX = 33,
};

enum : uint16_t { RMT_STUCK_NONE = 0xFF00, RMT_STUCK_MANY = 0xFFFF };

// A controller's key or knob event: code, knob steps (0 for a key), flags (bit 0 pressed, bit 1
// the controller reports the key stuck).
struct rmt_key {
  uint16_t code;
  int8_t steps;
  uint8_t flags;
};

extern "C" {
// Source kind of a link code (2 -> 1, 4 -> 2, 3 -> 3, 5 -> 4, 6 -> 5, other 6).
uint8_t iop_232_rmt_src_kind(uint32_t lnk);
// A controller's event on a port: with fwd the record goes to task 29 and over the bus to the
// displays that lack the controller; the display that acts on it gets it, this one only when
// no other does (releases always here). A port above 1 or a link code without a controller
// is dropped.
void iop_232_rmt_key_hndlr(uint32_t port, uint32_t lnk, rmt_key ev, uint8_t fwd);
// Rebuilds the port's forward flags; true when fewer displays with this link code are up than
// are configured.
bool iop_232_rmt_chk_links(uint32_t port, uint32_t lnk);
// True when another display acts on the event (and has been sent it).
bool iop_232_rmt_route(rmt_key ev, uint32_t lnk);
// The focus keys of the focus-switching keypad: moves the focus (registry 9098) and translates
// the FMS knob's codes to the bar of the focus.
void iop_232_rmt_focus_key(rmt_key* ev);
// Builds and sends the key message to the key task (task 7), or handles a stuck report.
void iop_232_rmt_key_msg(uint32_t lnk, uint16_t code, int8_t steps, uint8_t flags, uint8_t rel_all);
void iop_232_rmt_link_reset(uint32_t port, uint32_t lnk);
void iop_232_rmt_status_msg(uint32_t port, uint32_t lnk);
void iop_232_rmt_put_sel_fd(uint8_t value);
void iop_232_rmt_clr_act(uint32_t chnl);
void iop_232_rmt_clr_crc(uint32_t chnl);
bool iop_232_rmt_get_stored_crc(uint32_t chnl, uint32_t* out);
void iop_232_rmt_cnfg_alrt_updt(uint32_t crc_pkt, uint32_t chnl);
// The stuck-key state (RMT_STUCK_NONE, RMT_STUCK_MANY or the stuck key's code).
uint16_t iop_232_rmt_stuck_state(void);
// A port's forward flag of display 0 MFD 1, 1 PFD 1, 2 PFD 2.
bool iop_232_rmt_fwd_flag(uint32_t port, uint32_t dspl);
// Start of the task: every state back to its start value.
void iop_232_rmt_key_init(void);

// System mode (byte 12) and state (byte 13) of display 0 MFD 1, 1 PFD 1, 2 PFD 2 from its status
// packet in I/O process C's store: 0 and 3 when unreadable.
uint8_t iohub_b_dspl_sys_mode(uint32_t dspl);
uint8_t iohub_b_dspl_sys_state(uint32_t dspl);
}
