// Product information of this display and of the other units: the 116-byte information record
// (part number, software version, product string, title, notice, serial number, LRU bit), the
// product table of information and status packets in store D, and the product-data region.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mem_pvg.h"

enum : uint32_t {
  IOP_PROD_CNT = 82,
  IOP_PROD_PKT_NONE = 354,
  IOP_PROD_DATA_SIZE = 82,
  IOP_PROD_STR_TAG = 2061,
  IOP_PROD_INFO_SIZE = 116,
};
#define IOP_PROD_DATA_PATH "/shr_mem/iop_prod_data.shr"

#pragma pack(push, 1)
struct iop_prod_info {
  char pn[16];
  char ver[8];
  char prod[12];
  char title[28];
  char notice[32];
  char serial[12];
  uint32_t lru;
  uint32_t zero;
};
#pragma pack(pop)
static_assert(sizeof(iop_prod_info) == IOP_PROD_INFO_SIZE);
static_assert(offsetof(iop_prod_info, ver) == 16 && offsetof(iop_prod_info, prod) == 24);
static_assert(offsetof(iop_prod_info, title) == 36 && offsetof(iop_prod_info, notice) == 64);
static_assert(offsetof(iop_prod_info, serial) == 96);
static_assert(offsetof(iop_prod_info, lru) == 108 && offsetof(iop_prod_info, zero) == 112);

extern "C" {
extern const mem_usr_share_desc iop_prod_data_desc;
void iop_get_own_prod_info(iop_prod_info* out, uint32_t other);
bool iop_get_unit_info(uint32_t product, iop_prod_info* out);
bool iop_get_unit_status(uint32_t product, uint8_t* out);
bool iop_get_unit_ver(uint32_t product, char* out);
bool iop_prod_data_is_attached(void);
bool iop_prod_data_get(uint8_t* out);
uint8_t iop_prod_data_get_byte(uint32_t index);
uint32_t iop_prod_data_idx(uint32_t product);
uint16_t iop_prod_info_pkt(uint32_t product);
uint16_t iop_prod_status_pkt(uint32_t product);
bool iop_prod_has_status(uint32_t product);
}
