// Product information: this display's record built from its own part number, version and the
// product string setting, the other display's from the system variable, every other unit's from
// its information packet in store D once the validator accepts it; the units' status bytes; and
// the product-data region, read whole.
#include "iop_prod_info.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_vld_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_prod_info";

enum : uint32_t {
  SYS_VAR_OTHER_INFO = 16,
  PROD_PFD1 = 3, PROD_PFD2 = 4, PROD_MFD1 = 5,
  STS_SERVICE = 1, STS_OK = 2,
};

const char OWN_PN[] = "417-K4853-6A";
const char OWN_VER[] = "8.20au";
const char OWN_PROD_DFLT[] = "KVR7X";
const char OWN_TITLE[] = "KVRXX System Software";
// The notice ends within its field: the serial number follows it in the record.
const char NOTICE[] = "Licensed; all rights reserved";
static_assert(sizeof NOTICE <= sizeof iop_prod_info::notice);

// Information and status packets of store D by product; the products not listed have none.
struct prod_row {
  uint16_t info, status;
};
const prod_row KNOWN[8] = {{43, 111}, {48, 124}, {47, 123}, {46, 122}, {44, 120}, {341, 354}, {75, 151}, {80, 164}};

void* g_prod_data;

prod_row row(uint32_t product) {
  uint32_t i = iop_prod_data_idx(product);
  return i < 8 ? KNOWN[i] : prod_row{IOP_PROD_PKT_NONE, IOP_PROD_PKT_NONE};
}

// The LRU bit of a display product; 0 for other products.
uint32_t display_lru(uint32_t product) {
  switch (product) {
    case PROD_PFD1: return 1;
    case PROD_PFD2: return 2;
    case PROD_MFD1: return 4;
    default: return 0;
  }
}

void put(char* f, size_t size, const char* txt) {
  memset(f, 0, size);
  memcpy(f, txt, strnlen(txt, size - 1));
}

}  // namespace

const mem_usr_share_desc iop_prod_data_desc = {IOP_PROD_DATA_PATH, MEM_USR_SHARE_READER, IOP_PROD_DATA_SIZE, 0,
                                               &g_prod_data};

extern "C" void iop_get_own_prod_info(iop_prod_info* out, uint32_t other) {
  if (!out) return;
  memset(out, 0, sizeof *out);
  if (other) {
    sys_usr_var_ctrl(SYS_VAR_OTHER_INFO, out);
    return;
  }
  put(out->pn, sizeof out->pn, OWN_PN);
  put(out->ver, sizeof out->ver, OWN_VER);
  char prod[sizeof out->prod] = {}, dflt[sizeof out->prod] = {};
  put(dflt, sizeof dflt, OWN_PROD_DFLT);
  REG_read_or_dflt(IOP_PROD_STR_TAG, prod, sizeof prod - 1, dflt);
  put(out->prod, sizeof out->prod, prod);
  put(out->title, sizeof out->title, OWN_TITLE);
  put(out->notice, sizeof out->notice, NOTICE);
  out->lru = SYS_get_this_lru();
}

extern "C" bool iop_get_unit_info(uint32_t product, iop_prod_info* out) {
  if (!out) return false;
  uint32_t lru = display_lru(product);
  if (lru) {
    iop_get_own_prod_info(out, lru != SYS_get_this_lru());
    return true;
  }
  memset(out, 0, sizeof *out);
  uint16_t pkt = row(product).info;
  if (pkt == IOP_PROD_PKT_NONE) return false;
  uint8_t b[IOP_UNIT_INFO_SIZE];
  if (iohub_d_pkt_get_part(pkt, 0, sizeof b, b) != 1 || iop_vld_unit_info(b) != 0) return false;
  memcpy(out->pn, b, sizeof out->pn);
  memcpy(out->ver, b + 16, sizeof out->ver);
  return true;
}

extern "C" bool iop_get_unit_status(uint32_t product, uint8_t* out) {
  if (!out) return false;
  uint32_t lru = display_lru(product);
  if (lru && lru == SYS_get_this_lru()) {
    uint8_t rec[SYS_ALRT_REC_SIZE] = {};
    memcpy(rec + SYS_ALRT_NAME_OFST, " SERVICE", 8);
    uint8_t own[SYS_ALRT_REC_SIZE];
    sys_alrt_make_lru_rec(rec, own);
    *out = sys_usr_alrt_is_set_text(reinterpret_cast<const char*>(own + SYS_ALRT_NAME_OFST)) ? STS_SERVICE : STS_OK;
    return true;
  }
  uint16_t pkt = row(product).status;
  uint8_t b;
  if (pkt == IOP_PROD_PKT_NONE || iohub_d_pkt_get_part(pkt, 0, 1, &b) != 1 || iop_vld_byte03(&b) != 0) return false;
  *out = b;
  return true;
}

extern "C" bool iop_get_unit_ver(uint32_t product, char* out) {
  iop_prod_info r;
  if (!out || !iop_get_unit_info(product, &r)) return false;
  memcpy(out, r.ver, sizeof r.ver);
  return true;
}

extern "C" bool iop_prod_data_is_attached(void) { return mem_usr_share_attach(&iop_prod_data_desc); }

extern "C" bool iop_prod_data_get(uint8_t* out) {
  if (!out || !iop_prod_data_is_attached()) return false;
  memcpy(out, g_prod_data, IOP_PROD_DATA_SIZE);
  return true;
}

extern "C" uint8_t iop_prod_data_get_byte(uint32_t index) {
  if (index >= IOP_PROD_DATA_SIZE || !iop_prod_data_is_attached()) return 0;
  return static_cast<const uint8_t*>(g_prod_data)[index];
}

extern "C" uint32_t iop_prod_data_idx(uint32_t product) {
  if (product < IOP_PROD_CNT) return product;
  UTL_rpt_err(SRC, __LINE__, 0, "product");
  return IOP_PROD_CNT;
}

extern "C" uint16_t iop_prod_info_pkt(uint32_t product) { return row(product).info; }
extern "C" uint16_t iop_prod_status_pkt(uint32_t product) { return row(product).status; }
extern "C" bool iop_prod_has_status(uint32_t product) { return row(product).status != IOP_PROD_PKT_NONE; }
