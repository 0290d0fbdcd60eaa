// A small stand-in for I/O process C's packet store in tests: the region made as its owner
// would, with slots for the packets a test names, and helpers that store packets in it.
#pragma once
#include <cstring>
#include <initializer_list>
#include <utility>

#include "mem_usr_share.h"
#include "utl_bytes.h"

class iohub_c_store {
 public:
  // Packets as {id, size}; each gets the next slot, its data one after the other.
  explicit iohub_c_store(std::initializer_list<std::pair<uint16_t, uint16_t>> pkts) {
    data_ = static_cast<uint8_t*>(mem_usr_share_owner_map(&desc_));
    if (!ok()) return;
    for (uint32_t id = 0; id <= 1150; ++id) utl_put_le16(data_ + 191516 + 2 * id, 0xFFFF);
    uint16_t slot = 0;
    uint32_t at = 0;
    for (auto [id, size] : pkts) {
      utl_put_le16(data_ + 191516 + 2 * id, slot);
      uint8_t* d = desc(slot);
      utl_put_le16(d + 26, size);
      utl_put_le32(d + 28, at);
      at += size;
      ++slot;
    }
    mem_usr_share_hdr_of(data_)->not_valid = 0;   // published
  }
  bool ok() const {
    intptr_t v = reinterpret_cast<intptr_t>(data_);
    return data_ && !(v < 0 && v >= -60);
  }
  // Stores a packet as the I/O process would: state, current size, store time.
  void put(uint16_t id, const void* bytes, uint16_t n, uint8_t state = 1, uint32_t ms = 0) {
    uint16_t slot = utl_get_le16(data_ + 191516 + 2 * id);
    uint8_t* s = data_ + 1148 + slot * 24;
    s[1] = state;
    utl_put_le16(s + 4, n);
    utl_put_le32(s + 16, ms);
    memcpy(data_ + 28652 + utl_get_le32(desc(slot) + 28), bytes, n);
  }

 private:
  uint8_t* desc(uint16_t slot) { return data_ + 104420 + slot * 76; }
  void* slot_ = nullptr;
  mem_usr_share_desc desc_{"/shr_mem/iohub_c_pkt_intf.shr", 5, 196116, 0, &slot_};
  uint8_t* data_ = nullptr;
};
