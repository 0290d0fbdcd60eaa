// Configuration questions of the display tasks, answered from the stored records of the
// integrated units and data concentrators (read into shared work records under semaphore 16)
// and from the link entries of the display units.
#include "iohub_cnfg_unit_intf.h"

#include <cstring>

#include "iohub_cdu_unit_intf.h"
#include "tsk_usr.h"
#include "iohub_pkt_intf.h"
#include "iohub_cnfg_file_intf.h"

enum : uint32_t {
  LNK_ENTRIES = 2,
  NO_LNK_ENTRY = 2,
  PXO_UNITS = 2,
  GRP_PORT_FMT = 10,
};

// Rows of a record that a question searches: count rows of stride bytes from ofst, comparing
// bytes first..last of each.
struct row_scan {
  uint32_t ofst, count, stride, first, last;
};
static const row_scan PXO_PORTS = {24, 11, 4, 1, 1};
static const row_scan PXO_UNIT_ROWS = {728, 8, 4, 0, 1};
static const row_scan PXO_UNIT_ROWS_B = {760, 5, 8, 0, 1};
static const row_scan PXO_SLOT_ROWS = {800, 2, 16, 0, 1};
static const row_scan PXO_REC_ROWS = {32, 5, 8, 0, 1};
static const row_scan QUN_CHANNELS = {0, 40, 4, 1, 1};
static const uint32_t GRP_UNIT_TYPES[] = {7, 13, 17};

// The task library's work records, with the word kept in front of them.
static struct {
  uint32_t mark;
  uint8_t pxo[IOHUB_PXO_CNFG_SIZE];
  uint8_t qun[IOHUB_QUN_CNFG_SIZE];
} g_work;

static bool rows_hold(const uint8_t* rec, const row_scan& s, uint32_t value) {
  for (uint32_t r = 0; r < s.count; ++r)
    for (uint32_t b = s.first; b <= s.last; ++b)
      if (rec[s.ofst + r * s.stride + b] == value) return true;
  return false;
}

typedef int32_t (*rec_reader)(uint8_t unit, void* buf);

// Reads the unit's record into its work record and searches it. Without the semaphore (in a
// process of several tasks) nothing is read and the answer is false; so is it for a record
// that cannot be read, whose zeros would match type or format 0.
static bool ask(rec_reader read, uint8_t* work, uint32_t size, uint32_t unit, const row_scan& s, uint32_t value) {
  uint32_t r = tsk_usr_reserve_if_multi(IOHUB_CNFG_SMPHR, IOHUB_CNFG_SMPHR_MS);
  if (r != 0) return false;
  memset(work, 0, size);
  bool found = read(unit, work) == 0 && rows_hold(work, s, value);
  tsk_usr_release_if_multi(r, IOHUB_CNFG_SMPHR);
  return found;
}

static bool ask_pxo(uint32_t unit, const row_scan& s, uint32_t value) {
  if (unit >= PXO_UNITS) return false;
  return ask(iohub_cnfg_file_read_pxo_cnfg, g_work.pxo, sizeof g_work.pxo, unit, s, value);
}

// Unit 0 first; unit 1 only when unit 0 does not match.
static bool ask_both_pxo(const row_scan& s, uint32_t value) { return ask_pxo(0, s, value) || ask_pxo(1, s, value); }

extern "C" uint32_t iohub_cnfg_get_unit_lnk_idx(int32_t unit, uint32_t code) {
  if (unit < 0 || unit >= IOHUB_CDU_CNT) return NO_LNK_ENTRY;
  for (uint32_t e = 0; e < LNK_ENTRIES; ++e) {
    uint8_t pair[4] = {};
    if (iohub_cnfg_file_get_pair(static_cast<uint32_t>(unit), e, pair) && (pair[0] == code || pair[1] == code))
      return e;
  }
  return NO_LNK_ENTRY;
}

extern "C" bool iohub_cnfg_unit_has_lnk(int32_t unit, uint32_t code) {
  return iohub_cnfg_get_unit_lnk_idx(unit, code) != NO_LNK_ENTRY;
}

extern "C" bool iohub_cnfg_is_lnk_cnfgd(uint32_t code) {
  for (int32_t u = 0; u < IOHUB_CDU_CNT; ++u)
    if (iohub_cnfg_unit_has_lnk(u, code)) return true;
  return false;
}

extern "C" bool iohub_cnfg_is_unit_type_cnctd(uint32_t type) { return ask_both_pxo(PXO_UNIT_ROWS, type); }

extern "C" bool iohub_cnfg_is_unit_in_rec(uint32_t unit, uint32_t type) { return ask_pxo(unit, PXO_REC_ROWS, type); }

extern "C" bool iohub_cnfg_pxo_lists_lnk(uint32_t unit, uint32_t code) { return iohub_cnfg_is_unit_in_rec(unit, code); }

extern "C" bool iohub_cnfg_is_unit_type_cnctd_b(uint32_t type) { return ask_both_pxo(PXO_UNIT_ROWS_B, type); }

extern "C" bool iohub_cnfg_is_port_fmt_used(uint32_t format) { return ask_both_pxo(PXO_PORTS, format); }

extern "C" bool iohub_cnfg_unit_port_fmt_used(uint32_t unit, uint32_t format) {
  return ask_pxo(unit, PXO_PORTS, format);
}

extern "C" bool iohub_cnfg_unit_type_cnctd(uint32_t unit, uint32_t type) { return ask_pxo(unit, PXO_UNIT_ROWS, type); }

extern "C" bool iohub_is_unit_type_cnfgd(uint32_t unit, uint32_t type) { return ask_pxo(unit, PXO_SLOT_ROWS, type); }

extern "C" bool iohub_cnfg_qun_fmt_used(uint32_t unit, uint32_t format) {
  if (unit > 1) return false;
  return ask(iohub_cnfg_file_read_qun_cnfg, g_work.qun, sizeof g_work.qun, unit, QUN_CHANNELS, format);
}

extern "C" bool iohub_cnfg_is_unit_grp_cnctd(void) {
  for (uint32_t t : GRP_UNIT_TYPES)
    if (iohub_cnfg_is_unit_type_cnctd(t)) return true;
  return iohub_cnfg_is_port_fmt_used(GRP_PORT_FMT);
}

extern "C" bool iohub_cnfg_is_unit_grp_cnctd_fwd(void) { return iohub_cnfg_is_unit_grp_cnctd(); }

extern "C" void iohub_cnfg_rec_clr_mark(void) { g_work.mark = 0; }
