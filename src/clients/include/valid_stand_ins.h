// Names of the packet stores, the stored unit configuration records, the sensor reader, air data
// and the engine/airframe inputs that these modules call, declared with their own signatures and
// given least definitions (valid_stand_ins.cpp, snsr_stand_ins.cpp) until their modules exist.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The 76-byte packet descriptor of a store.
struct iohub_pkt_desc {
  char name[26];
  uint16_t size;
  uint32_t data_ofst;
  uint8_t var_size;
  uint8_t rsvd_a[3];
  uint32_t period_ms;
  uint32_t timeout_ms;
  uint32_t src_mask;
  uint32_t dst_mask;
  uint8_t class_flags;
  uint8_t rsvd_b[3];
  uint32_t options;
  uint32_t handlers[4];
};
#pragma pack(pop)
static_assert(sizeof(iohub_pkt_desc) == 76);
static_assert(offsetof(iohub_pkt_desc, size) == 26);
static_assert(offsetof(iohub_pkt_desc, handlers) == 60);

extern "C" {
// ---- packet store of I/O process C ----
uint8_t iohub_c_pkt_get(uint16_t id, void* buf);
bool iohub_c_pkt_get_info(uint16_t id, iohub_pkt_desc* out);
uint32_t iohub_c_pkt_send(uint16_t id, const void* data, uint8_t var, uint16_t len, uint8_t state);
uint32_t iohub_c_pkt_rqst(uint16_t id, uint32_t mask);

// ---- stored unit configuration records ----
bool iohub_cnfg_file_get_pair(uint32_t unit, uint32_t entry, void* out);
int32_t iohub_cnfg_file_read_pxo_cnfg(uint32_t unit, void* buf);
int32_t iohub_cnfg_file_read_qun_cnfg(uint32_t unit, void* buf);

// ---- sensors, air data, engine/airframe inputs ----
bool iop_snsr_get_data(uint32_t item, void* out);
bool iop_air_get_stat_prs(float* out);
bool iop_zok_get_anlg_in(uint32_t input, float* out);
uint8_t iop_get_on_grnd(uint8_t* out);
}
