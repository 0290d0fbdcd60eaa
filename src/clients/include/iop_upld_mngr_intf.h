// The upload-manager client of I/O process B: the route of an upload target, the upload and
// cancel requests, and the upload state from the manager's region.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mem_pvg.h"

#define IOP_UPLD_MNGR_PATH "/shr_mem/iop_upld_mngr_intf.shr"

enum : uint32_t {
  IOP_UPLD_MNGR_SIZE = 156,
  IOP_UPLD_PATH_SIZE = 128,
  IOP_UPLD_MSG_RQST = 0x8006,
  IOP_UPLD_MSG_CANCEL = 0x8007,
  IOP_UPLD_NO_ROUTE = 7,
  IOP_UPLD_ADB_VALUE = 16,
};

// Upload request message 0x8006 to I/O process B.
struct iop_upld_rqst {
  uint16_t code;
  uint16_t zero;
  uint8_t route;
  uint8_t zero5;
  uint16_t value;
  uint32_t mask;
  uint32_t route_data;
  char path[IOP_UPLD_PATH_SIZE];
  uint32_t start;
  uint32_t len;
};
static_assert(offsetof(iop_upld_rqst, route) == 4 && offsetof(iop_upld_rqst, value) == 6);
static_assert(offsetof(iop_upld_rqst, mask) == 8 && offsetof(iop_upld_rqst, route_data) == 12);
static_assert(offsetof(iop_upld_rqst, path) == 16 && offsetof(iop_upld_rqst, start) == 144);
static_assert(offsetof(iop_upld_rqst, len) == 148 && sizeof(iop_upld_rqst) == 152);

// The upload status as callers get it.
struct iop_upld_sts {
  uint32_t mask;
  char path[IOP_UPLD_PATH_SIZE];
  uint32_t len;
  uint16_t value;
  uint8_t state;   // 0 idle .. 7 failed
  uint8_t pad;
  uint32_t sent;
};
static_assert(offsetof(iop_upld_sts, path) == 4 && offsetof(iop_upld_sts, len) == 132);
static_assert(offsetof(iop_upld_sts, value) == 136 && offsetof(iop_upld_sts, state) == 138);
static_assert(offsetof(iop_upld_sts, sent) == 140 && sizeof(iop_upld_sts) == 144);

extern "C" {
extern const mem_usr_share_desc iop_upld_mngr_intf_desc;
// Destination mask, route kind and route data of a target code; an unknown code is reported and
// leaves mask 0, route kind 7, data 0.
void iop_upld_mngr_get_route(uint32_t code, uint32_t* mask, uint8_t* route, uint32_t* data);
// Builds and sends 0x8006; a path of 128 characters or more is a fatal report and nothing is sent.
void iop_upld_mngr_send_file_rqst(const char* path, uint32_t start, uint32_t len, uint32_t mask, uint32_t data,
                                  uint16_t value, uint8_t route);
// The route of the target code, then the request.
void iop_upld_mngr_upload(const char* path, uint32_t start, uint32_t len, uint32_t code, uint16_t value);
// The aviation database's upload block (section 76) from the database file to the target, or the
// cancel message when the database has no such block.
void iop_upld_mngr_upload_adb(uint32_t code);
// Region index of group in the region file at path to the product's unit: the region's data
// offset and size in the file, then the upload request with the region's 16-bit parameter.
// False, and nothing sent, when the file has no such region.
bool iop_upld_mngr_start_rgn(const char* path, uint32_t group, uint32_t index, uint32_t product, uint16_t param);
void iop_upld_mngr_send_8007(void);
bool iop_upld_mngr_is_attached(void);
void iop_upld_mngr_reset_mapping(void);
bool iop_upld_mngr_get_state(uint8_t* state);
bool iop_upld_mngr_get_status(iop_upld_sts* out);
}
