// The upload-manager client: routes of the upload targets, the requests to I/O process B's
// upload manager and the state it publishes in its region.
#include "iop_upld_mngr_intf.h"
#include "iop_rgn_file.h"

#include <climits>
#include <cstring>

#include "adb_hdr.h"
#include "adb_upld_blk.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_com_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "utl_rpt.h"

// An upload starts from a numeric target code, which is turned into a route of mask, kind and data
// and then sent with the path and byte range to process B. The database and region-file entry
// points first work out the byte range and then join that same path. Progress comes back
// separately through the shared region, which is attached on each read, so sending needs no
// mapping.
static const char SRC[] = "iop_upld_mngr_intf";

// The aviation database's file and its upload block's section.
static const char ADB_FILE_PATH[] = "/mnt/sys_nand0/avtn_db.bin";
static constexpr uint32_t ADB_UPLD_SEC = 76;

namespace {

enum : uint32_t {
  LINE_NO_ROUTE_A = 681,
  LINE_NO_UNIT_0 = 815,
  LINE_NO_UNIT_1 = 840,
  LINE_NO_ROUTE_B = 953,
  LINE_PATH_LONG = 1039,
  MASK_A = 0x100,
  MASK_B = 0x200,
  CNFG_STS_UP = 2,
  // Region offsets.
  RGN_STATE = 0,
  RGN_PATH = 6,
  RGN_VALUE = 134,
  RGN_MASK = 140,
  RGN_LEN = 144,
  RGN_SENT = 152,
};

void* g_rgn = nullptr;

struct route {
  uint32_t mask;
  uint8_t kind;
  uint32_t data;
};

// The shift binds before the OR, so a is the low byte: two_bytes(4, 1) is 0x104.
uint32_t two_bytes(uint32_t a, uint32_t b) { return a | b << 8; }

// The first display (this one, then 0, 1, 2) whose link entry holding the code is up.
bool display_route(uint32_t link, route* r) {
  auto passes = [link](int32_t unit) {
    uint32_t e = iohub_cnfg_get_unit_lnk_idx(unit, link);
    // Only link entries 0 and 1 count; anything above means this display does not offer the link.
    if (e > 1) return false;
    uint8_t sts = 0;
    return iohub_d_get_cnfg_sts(iohub_cdu_unit_to_iop_id(unit), 0, e, &sts) && sts == CNFG_STS_UP;
  };
  int32_t own = iohub_cdu_unit_get_own();
  int32_t pick = -1;
  // The own unit number is range-checked before use, and when it passes, the loop below does not
  // run.
  if (own >= 0 && own < IOHUB_CDU_CNT && passes(own)) pick = own;
  for (int32_t u = 0; pick < 0 && u < IOHUB_CDU_CNT; ++u)
    if (passes(u)) pick = u;
  // Fails without a report and leaves *r as it was.
  if (pick < 0) return false;
  *r = {iohub_cdu_unit_to_lru_ofst(pick), 1, link};
  return true;
}

// The first of the connected-unit types of the integrated unit, or false.
bool first_unit_type(uint32_t unit, uint32_t lo, uint32_t* type) {
  // Tries three consecutive types, so 5 to 7 for unit 0 and 11 to 13 for unit 1; the lowest
  // connected one wins.
  for (uint32_t t = lo; t < lo + 3; ++t)
    if (iohub_cnfg_unit_type_cnctd(unit, t)) {
      *type = t;
      return true;
    }
  return false;
}

// Writes *r only when it returns true, which lets the caller preset the no-route values.
bool lookup(uint32_t c, route* r) {
  uint32_t t = 0;
  switch (c) {
    case 0: case 5: *r = {MASK_A, 0, MASK_A}; return true;
    case 1: case 2: *r = {MASK_A, 6, 0}; return true;
    case 3: *r = {MASK_A, 4, 0}; return true;
    case 4: *r = {MASK_A, 5, 0}; return true;
    case 6: case 11: *r = {MASK_B, 0, MASK_B}; return true;
    case 7: case 8: *r = {MASK_B, 6, 0}; return true;
    case 9: *r = {MASK_B, 4, 0}; return true;
    case 10: *r = {MASK_B, 5, 0}; return true;
    case 12: case 13: case 14: UTL_rpt_err(SRC, LINE_NO_ROUTE_A, 0, nullptr); return false;
    // Link 2 is preferred when configured; otherwise 4 is taken, and display_route decides whether
    // it is usable.
    case 15: return display_route(iohub_cnfg_is_lnk_cnfgd(2) ? 2 : 4, r);
    case 16: return display_route(iohub_cnfg_is_lnk_cnfgd(3) ? 3 : 5, r);
    case 17: case 21: case 31: case 32: case 33: *r = {MASK_A, 1, 1}; return true;
    case 18: case 22: case 35: case 36: case 37: *r = {MASK_B, 1, 14}; return true;
    case 19: case 30: *r = {MASK_A, 1, 2}; return true;
    case 20: case 34: *r = {MASK_B, 1, 3}; return true;
    case 23:
      if (!first_unit_type(0, 5, &t)) {
        UTL_rpt_err(SRC, LINE_NO_UNIT_0, 0, nullptr);
        return false;
      }
      *r = {MASK_A, 1, t};
      return true;
    case 24:
      if (!first_unit_type(1, 11, &t)) {
        UTL_rpt_err(SRC, LINE_NO_UNIT_1, 0, nullptr);
        return false;
      }
      *r = {MASK_B, 1, t};
      return true;
    case 25: *r = {MASK_A, 1, 8}; return true;
    case 26: *r = {MASK_B, 1, 15}; return true;
    // Codes 27, 28 and 29 give data 1, 2 and 3.
    case 27: case 28: case 29: *r = {MASK_A, 2, c - 26}; return true;
    case 43: *r = {MASK_A, 2, two_bytes(4, 1)}; return true;
    case 44: *r = {MASK_B, 2, two_bytes(4, 1)}; return true;
    case 69: case 70: *r = {0x400, 0, 0x400}; return true;
    case 71: *r = {0x800, 0, 0x800}; return true;
    case 79: *r = {0x1000, 0, 0x1000}; return true;
    case 80: *r = {0x2000, 0, 0x2000}; return true;
    default: break;
  }
  // The high byte continues from code 43, which uses 1: code 45 gives 2, so data 0x204, and code
  // 56 gives 13, so 0xD04.
  if (c >= 45 && c <= 56) {
    *r = {MASK_A, 2, two_bytes(4, c - 43)};
    return true;
  }
  if (c >= 57 && c <= 68) {
    *r = {MASK_A, 2, two_bytes(4, c - 55)};
    return true;
  }
  UTL_rpt_err(SRC, LINE_NO_ROUTE_B, 0, nullptr);
  return false;
}

const uint8_t* region() {
  if (!mem_usr_share_attach(&iop_upld_mngr_intf_desc)) return nullptr;
  return static_cast<const uint8_t*>(g_rgn);
}

}  // namespace

extern "C" const mem_usr_share_desc iop_upld_mngr_intf_desc = {IOP_UPLD_MNGR_PATH, MEM_USR_SHARE_READER,
                                                                IOP_UPLD_MNGR_SIZE, 0, &g_rgn};

extern "C" void iop_upld_mngr_get_route(uint32_t code, uint32_t* mask, uint8_t* kind, uint32_t* data) {
  route r = {0, IOP_UPLD_NO_ROUTE, 0};
  // The result needs no test: on failure r still holds mask 0 and kind IOP_UPLD_NO_ROUTE. Any of
  // the three outputs may be null.
  lookup(code, &r);
  if (mask) *mask = r.mask;
  if (kind) *kind = r.kind;
  if (data) *data = r.data;
}

extern "C" void iop_upld_mngr_send_file_rqst(const char* path, uint32_t start, uint32_t len, uint32_t mask,
                                             uint32_t data, uint16_t value, uint8_t kind) {
  iop_upld_rqst m;
  // Zeroing also terminates the path, since fewer than IOP_UPLD_PATH_SIZE bytes are copied into it
  // later.
  memset(&m, 0, sizeof m);
  m.code = IOP_UPLD_MSG_RQST;
  m.route = kind;
  m.value = value;
  m.mask = mask;
  m.route_data = data;
  m.start = start;
  m.len = len;
  // A null path is given the full size as its length, so it takes the same error exit as one too
  // long, and memcpy never sees it.
  const size_t n = path ? strnlen(path, IOP_UPLD_PATH_SIZE) : static_cast<size_t>(IOP_UPLD_PATH_SIZE);
  if (n >= IOP_UPLD_PATH_SIZE) {
    UTL_rpt_err(SRC, LINE_PATH_LONG, UTL_RPT_FATAL, "upload path too long");
    return;
  }
  memcpy(m.path, path, n);
  iohub_b_send_msg(&m);
}

extern "C" void iop_upld_mngr_upload(const char* path, uint32_t start, uint32_t len, uint32_t code, uint16_t value) {
  uint32_t mask, data;
  uint8_t kind;
  iop_upld_mngr_get_route(code, &mask, &kind, &data);
  iop_upld_mngr_send_file_rqst(path, start, len, mask, data, value, kind);
}

extern "C" void iop_upld_mngr_upload_adb(uint32_t code) {
  uint32_t len = 0;
  // The section supplies the start offset and its length word the size; both are needed.
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_UPLD_SEC);
  // A length that would wrap with its 4-byte head is no block.
  if (!adb_sec76_word1(&len) || !s || len > UINT32_MAX - 4) {
    iop_upld_mngr_send_8007();
    return;
  }
  // The 4-byte head is sent along with the block: a length word of 100 uploads 104 bytes from the
  // section's start.
  iop_upld_mngr_upload(ADB_FILE_PATH, s->ofst, len + 4, code, IOP_UPLD_ADB_VALUE);
}

// Here product serves as the target code and param as the request's value. True means the region
// was found and the request passed on, not that an upload has begun or succeeded.
extern "C" bool iop_upld_mngr_start_rgn(const char* path, uint32_t group, uint32_t index, uint32_t product,
                                        uint16_t param) {
  uint32_t ofst = 0, size = 0;
  if (!iop_rgn_file_get_rgn(path, group, index, &ofst, &size, nullptr)) return false;
  iop_upld_mngr_upload(path, ofst, size, product, param);
  return true;
}

extern "C" void iop_upld_mngr_send_8007(void) {
  uint8_t m[4] = {};
  const uint16_t code = IOP_UPLD_MSG_CANCEL;
  memcpy(m, &code, 2);
  iohub_b_send_msg(m);
}

extern "C" bool iop_upld_mngr_is_attached(void) { return region() != nullptr; }

extern "C" void iop_upld_mngr_reset_mapping(void) { g_rgn = nullptr; }

// On false *state is not written.
extern "C" bool iop_upld_mngr_get_state(uint8_t* state) {
  const uint8_t* r = region();
  if (!r || !state) return false;
  *state = r[RGN_STATE];
  return true;
}

extern "C" bool iop_upld_mngr_get_status(iop_upld_sts* out) {
  const uint8_t* r = region();
  if (!r || !out) return false;
  // Clearing first supplies the terminator for the path copied below.
  memset(out, 0, sizeof *out);
  memcpy(&out->mask, r + RGN_MASK, 4);
  // The path field of the region runs from byte 6 to the value at 134: bounded and terminated.
  const size_t room = RGN_VALUE - RGN_PATH;
  // The search stops after 134 - 6 = 128 bytes, so an unterminated path cannot run into the value
  // field.
  size_t n = strnlen(reinterpret_cast<const char*>(r + RGN_PATH), room);
  // A longer path is cut to leave room for the terminator, not refused.
  if (n >= IOP_UPLD_PATH_SIZE) n = IOP_UPLD_PATH_SIZE - 1;
  memcpy(out->path, r + RGN_PATH, n);
  memcpy(&out->len, r + RGN_LEN, 4);
  memcpy(&out->value, r + RGN_VALUE, 2);
  out->state = r[RGN_STATE];
  memcpy(&out->sent, r + RGN_SENT, 4);
  return true;
}
