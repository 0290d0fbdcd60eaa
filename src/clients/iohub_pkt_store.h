// The one family of operations that the packet stores B, C and D share, on a store's constants;
// each store's module (iohub_b_pkt_intf, ...) names its members.
#pragma once
#include <cstdint>

#include "iohub_pkt_intf.h"

struct iohub_pkt_store {
  const char* src;                  // source stem of the store's fault reports
  const mem_usr_share_desc* desc;   // the mapping of this task library
  iohub_pkt_layout lay;
  uint32_t smphr;
  uint32_t tsk;                     // the store's I/O task
};

void iohub_pkt_store_reset(const iohub_pkt_store& s);
bool iohub_pkt_store_attached(const iohub_pkt_store& s);
uint16_t iohub_pkt_store_slot(const iohub_pkt_store& s, uint16_t id);
uint8_t iohub_pkt_store_get(const iohub_pkt_store& s, uint16_t id, void* buf);
uint8_t iohub_pkt_store_get_var(const iohub_pkt_store& s, uint16_t id, void* buf, uint16_t* len);
uint8_t iohub_pkt_store_get_part(const iohub_pkt_store& s, uint16_t id, uint16_t ofst, uint16_t len, void* buf);
bool iohub_pkt_store_enabled(const iohub_pkt_store& s, uint16_t id, uint8_t* out);
bool iohub_pkt_store_info(const iohub_pkt_store& s, uint16_t id, iohub_pkt_desc* out);
bool iohub_pkt_store_name(const iohub_pkt_store& s, uint16_t id, char* out);
bool iohub_pkt_store_status(const iohub_pkt_store& s, uint16_t id, iohub_pkt_slot_sts* out);
bool iohub_pkt_store_tx_list(const iohub_pkt_store& s, uint16_t* list, uint32_t* count);
// The kernel's result of the send (TSK_OK when queued), TSK_INVALID when nothing was sent.
uint32_t iohub_pkt_store_send(const iohub_pkt_store& s, uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                              uint8_t state, uint8_t run_rcv);
void iohub_pkt_store_rqst(const iohub_pkt_store& s, uint16_t id, uint32_t dst_mask);
// The put-packet entries: the send with the receive-handler mark, in demo and test mode only.
uint32_t iohub_pkt_store_put_sim(const iohub_pkt_store& s, uint16_t id, const void* data, uint8_t var_size,
                                 uint16_t len, uint8_t state);

// The store's entries under its own names (x = b, c or d; part = its partial read's name); each
// store defines its own forget-the-mapping.
#define IOHUB_PKT_STORE_ENTRIES(x, part, S)                                                                        \
  extern "C" bool iohub_##x##_pkt_is_attached(void) { return iohub_pkt_store_attached(S); }                        \
  extern "C" uint16_t iohub_##x##_pkt_get_slot(uint16_t id) { return iohub_pkt_store_slot(S, id); }                \
  extern "C" uint8_t iohub_##x##_pkt_get(uint16_t id, void* buf) { return iohub_pkt_store_get(S, id, buf); }       \
  extern "C" uint8_t iohub_##x##_pkt_get_var(uint16_t id, void* buf, uint16_t* len) {                               \
    return iohub_pkt_store_get_var(S, id, buf, len);                                                               \
  }                                                                                                                \
  extern "C" uint8_t iohub_##x##_pkt_##part(uint16_t id, uint16_t ofst, uint16_t len, void* buf) {                 \
    return iohub_pkt_store_get_part(S, id, ofst, len, buf);                                                        \
  }                                                                                                                \
  extern "C" bool iohub_##x##_pkt_is_enabled(uint16_t id, uint8_t* out) { return iohub_pkt_store_enabled(S, id, out); } \
  extern "C" bool iohub_##x##_pkt_get_info(uint16_t id, iohub_pkt_desc* out) { return iohub_pkt_store_info(S, id, out); } \
  extern "C" bool iohub_##x##_pkt_get_name(uint16_t id, char* out) { return iohub_pkt_store_name(S, id, out); }    \
  extern "C" bool iohub_##x##_pkt_get_status(uint16_t id, iohub_pkt_slot_sts* out) {                                \
    return iohub_pkt_store_status(S, id, out);                                                                     \
  }                                                                                                                \
  extern "C" bool iohub_##x##_pkt_get_tx_list(uint16_t* list, uint32_t* count) {                                   \
    return iohub_pkt_store_tx_list(S, list, count);                                                                \
  }                                                                                                                \
  extern "C" void iohub_##x##_pkt_send(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state) { \
    iohub_pkt_store_send(S, id, data, var_size, len, state, 0);                                                    \
  }                                                                                                                \
  extern "C" void iohub_##x##_pkt_rqst(uint16_t id, uint32_t dst_mask) { iohub_pkt_store_rqst(S, id, dst_mask); }  \
  extern "C" uint32_t iop_put_##x##_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size,          \
                                                      uint16_t len, uint8_t state) {                               \
    return iohub_pkt_store_put_sim(S, id, data, var_size, len, state);                                             \
  }
