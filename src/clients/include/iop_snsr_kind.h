// The packets of each sensor kind from its two sources (I/O process C), the source a display
// selects for a kind, the averaged heading of the two sides, and reads from a fixed source.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_SNSR_KINDS = 9,
  IOP_SNSR_NO_SRC = 2,
  IOP_SNSR_ITEM_HDG = 10,
};

extern "C" {
// The packet pair (source 0, source 1) of a kind; null for an unknown kind.
const uint16_t* iop_snsr_kind_pkts(uint32_t kind);
const uint16_t* iop_snsr_kind_pkts_fwd(uint32_t kind);
// 0 or 1 when the packet is the kind's first or second, else 2 (also for an unknown kind).
uint8_t iop_snsr_kind_src_of_pkt(uint32_t kind, uint16_t pkt);
// Byte slot of this side's second selection record; 0 when it cannot be read.
uint8_t iop_snsr_get_slot_src(uint32_t slot);
// The kind's packet of a source (0/1) read whole into out (room for IOP_PKT_DATA_MAX bytes):
// true when valid.
bool iop_snsr_get_kind_pkt(uint32_t kind, uint8_t source, void* out);
// The kind's packet of the source this side selects for it.
bool iop_snsr_get_sel_pkt(uint32_t kind, void* out);
// An item from source 0 / source 1.
bool iop_snsr_get_data_src0(uint32_t item, void* out);
bool iop_air_get_item_side2(uint32_t item, void* out);
// The heading (semicircles) of the sources that the two sides select: the mean angle of both,
// or the one that is valid; magnetic 1 adds the navigation client's heading-reference correction.
// False when neither is valid (out untouched).
bool iop_snsr_get_hdg(uint8_t magnetic, int32_t* out);
}
