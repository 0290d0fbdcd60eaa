// One entry of a packet list (4 bytes): the lists of the units' packets that the I/O processes'
// enabling passes apply, that the aircraft simulation and the interface test page read, and that
// end at the first id at or above their store's id count.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct iop_pkt_list_ent {
  uint16_t pkt_id;
  uint8_t mode;       // 1: OR the value in; 2: set it (0 claims the id against later passes); 3: a list's end
  uint8_t rsvd;
};
#pragma pack(pop)
static_assert(sizeof(iop_pkt_list_ent) == 4);
