// The simulated transponders of demo mode, behind I/O process D: each configured transponder
// keeps the command record the client last sent (0x800A; at the start the demonstration copy,
// tag 2105) and reports it as its command record and status, with the ident held for 18 s after
// {32, 1}; its reply status shows the replies of modes 0 and 1 once a second. A configuration item
// asked for ({9, n}) is answered from the stored configuration in the transponder region, which
// the simulation makes when nothing else made it.
#pragma once
#include <cstdint>

#include "iop_xpdr_intf.h"
#include "iosim_dstore.h"
#include "iosim_pkt.h"

enum : uint8_t {
  IOSIM_FAIL_XPDR = 22,   // 22, 23: transponder 1 and 2
};

enum : uint32_t {
  IOSIM_XPDR_MS = 1000,          // the status and reply status are sent this often
  IOSIM_XPDR_IDENT_MS = 18000,   // an ident lasts this long
  IOSIM_XPDR_CODE_DFLT = 1200,   // the code of a transponder without a usable stored record
  IOSIM_XPDR_MODE_DFLT = 1,      // ALT
  IOSIM_XPDR_CMD_LBL_MSG = 7,    // 0x8009 {u16 code, u16 0, side, two command bytes}
  IOSIM_XPDR_CMD_REC_MSG = 22,   // 0x800A {u16 code, u16 0, side, 0, the 16-byte record}
  IOSIM_XPDR_LBL_IDENT = 32,
  IOSIM_XPDR_LBL_ITEM = 9,
  IOSIM_XPDR_PKTS = 6,
};

struct iosim_xpdr_unit {
  IOP_xpdr_data_type cmd;
  bool ident;
  uint32_t ident_ms;   // the kernel's time the ident began
  bool changed;        // to be sent at the next step
};

struct iosim_xpdr {
  iosim_xpdr_unit u[2];
  bool cnfgd[2];
  uint32_t sent_ms;
  uint32_t bad_msgs;
};

extern "C" {
// The store D packets of both transponders.
extern const iosim_dstore_pkt iosim_xpdr_pkts[IOSIM_XPDR_PKTS];
// True for a command record the transponder takes: mode 0..6, VFR 0 or 1, byte 11 at most 8 and
// both codes valid squawk codes.
bool iosim_xpdr_rec_ok(const IOP_xpdr_data_type* r);
// At the start: makes and publishes the transponder region when none is there; true when the
// simulation owns it.
bool iosim_xpdr_rgn_open(void);
// The start: the demonstration copy (tag 2105) when it is a record the transponders take, else
// code 1200 in mode ALT with the stored configuration's flight identification and VFR code.
void iosim_xpdr_start(iosim_xpdr* x, uint32_t now);
// 0x800A (a new command record) and 0x8009 (a two-byte command) of len bytes: a message of
// another length, for a side above 1 or with a record the transponder does not take changes
// nothing and is logged once.
void iosim_xpdr_rec_msg(iosim_xpdr* x, const uint8_t* m, uint32_t len);
void iosim_xpdr_lbl_msg(iosim_xpdr* x, const uint8_t* m, uint32_t len, uint32_t now);
// Each working configured transponder's command record, status and reply status: once a second
// and at once after a change.
void iosim_put_xpdr(iosim_puts* p, iosim_xpdr* x, const uint8_t* fail, uint32_t now);
}
