// The glide-slope records of the two navigation receivers (I/O process B packets 170 and 171).
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_GS_PKT_SIZE = 8,
  IOP_GS_PKT_RCVR2 = 170,
  IOP_GS_PKT_RCVR3 = 171,
};

extern "C" {
// Kind 2 reads packet 170, kind 3 packet 171 (8 bytes into out): true when read valid. Another
// kind is reported and gives false.
bool iop_gs_get_pkt(uint32_t kind, void* out);
}

extern "C" {
// The glideslope record of receiver id 2 (packet 170) or 3 (171), as iop_gs_get_pkt.
bool iop_gs_intf_get(uint32_t id, void* out);
}
