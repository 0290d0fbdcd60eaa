// The stored unit configuration records in the registry: one tag per unit and record, looked up
// by the unit's index, and the readers that fill a caller's buffer (a failed read leaves it as
// the caller prepared it).
#include "iohub_cnfg_file_intf.h"

#include <cstring>

#include "iohub_cdu_cnfg_intf.h"
#include "reg_usr.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Turns a unit index into the registry tag of one of its records and reads that record into the
// caller's buffer. The per-unit readers pass the result of a tag lookup straight to read_tag,
// which stops on NO_TAG, so a failed lookup does not reach the registry. The pair getter builds on
// the display-unit reader and hands out one checked piece of the record. Nothing is cached, so
// each call reads again.
const char SRC[] = "iohub_cnfg_file_intf";

enum : uint32_t {
  LINE_UNIT_TAG = 286,
  LINE_PXO_TAG = 342,
  LINE_HUX_TAG = 429,
  LINE_QUN_TAG = 492,
  LINE_XPDR_TAG = 549,
  NO_TAG = 0,
};

struct tag_row {
  uint32_t idx;
  uint32_t tag;
};
static_assert(sizeof(tag_row) == 8);

// This record is stored as two registry entries, so a unit has two tags.
struct hux_row {
  uint32_t idx;
  uint32_t tag_sel1;
  uint32_t tag_sel0;
};
static_assert(sizeof(hux_row) == 12);

// The tags follow the unit names PFD1, MFD1, PFD2, not the index.
const tag_row KVR_CNFG[] = {{1, 6095}, {0, 6096}, {2, 6097}};
const tag_row KVR_LRU[] = {{1, 6111}, {0, 6112}, {2, 6113}};
const tag_row PXO_CNFG[] = {{0, 6118}, {1, 6119}};
// The tag for sel 1 comes first: unit 0 has 6105 for sel 1 and 6249 for sel 0.
const hux_row HUX_CNFG[] = {{0, 6105, 6249}, {1, 6106, 6250}};
const tag_row HUX_REC[] = {{0, 6099}, {1, 6110}};
const tag_row QUN_CNFG[] = {{0, 6280}, {1, 6281}};
const tag_row XPDR_CNFG[] = {{0, 6093}, {1, 6094}};

// The last row of the unit's index, or null.
template <typename Row, size_t N>
const Row* find_row(const Row (&rows)[N], uint8_t idx) {
  // The tables list an index once, so the last match is also the only one.
  const Row* hit = nullptr;
  for (const Row& r : rows)
    if (r.idx == idx) hit = &r;
  return hit;
}

template <size_t N>
uint32_t tag_of(const tag_row (&rows)[N], uint8_t idx, uint32_t line) {
  const tag_row* r = find_row(rows, idx);
  if (r) return r->tag;
  // The line comes from the caller, so the report names the table that lacks the unit.
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
  return NO_TAG;
}

int32_t read_tag(uint32_t tag, void* buf, uint32_t size) {
  // A missing tag was already reported by its lookup. A null buffer gives the same error with no
  // report.
  if (tag == NO_TAG || !buf) return ERR_INVAL;
  return REG_read_or_assert(tag, buf, size);
}

}  // namespace

extern "C" uint32_t iohub_cnfg_file_get_unit_tag(uint8_t unit, uint8_t kind) {
  if (kind == IOHUB_CNFG_KIND_CNFG) return tag_of(KVR_CNFG, unit, LINE_UNIT_TAG);
  if (kind == IOHUB_CNFG_KIND_LRU) return tag_of(KVR_LRU, unit, LINE_UNIT_TAG);
  UTL_rpt_err(SRC, LINE_UNIT_TAG, UTL_RPT_FATAL, nullptr);
  return NO_TAG;
}

extern "C" uint32_t iohub_cnfg_file_get_reg_id(uint8_t unit) { return tag_of(PXO_CNFG, unit, LINE_PXO_TAG); }

extern "C" uint32_t iohub_cnfg_file_get_hux_tag(uint8_t unit, uint8_t kind, uint8_t sel) {
  // This record has a single tag, so sel plays no part.
  if (kind == IOHUB_CNFG_KIND_LRU) return tag_of(HUX_REC, unit, LINE_HUX_TAG);
  // A kind that is neither of the two leaves the row null and ends in the same report as an
  // unknown unit.
  const hux_row* r = kind == IOHUB_CNFG_KIND_CNFG ? find_row(HUX_CNFG, unit) : nullptr;
  if (!r) {
    UTL_rpt_err(SRC, LINE_HUX_TAG, UTL_RPT_FATAL, nullptr);
    return NO_TAG;
  }
  // Any nonzero sel counts as 1.
  return sel ? r->tag_sel1 : r->tag_sel0;
}

extern "C" uint32_t iohub_cnfg_file_get_qun_tag(uint8_t unit) { return tag_of(QUN_CNFG, unit, LINE_QUN_TAG); }
extern "C" uint32_t iohub_cnfg_file_get_xpdr_tag(uint8_t unit) { return tag_of(XPDR_CNFG, unit, LINE_XPDR_TAG); }

extern "C" int32_t iohub_cnfg_file_read_kvr_cnfg(uint8_t unit, void* buf) {
  return read_tag(iohub_cnfg_file_get_unit_tag(unit, IOHUB_CNFG_KIND_CNFG), buf, IOHUB_KVR_CNFG_SIZE);
}

extern "C" int32_t iohub_cnfg_file_read_pxo_cnfg(uint8_t unit, void* buf) {
  return read_tag(iohub_cnfg_file_get_reg_id(unit), buf, IOP_PXO_CNFG_SIZE);
}

extern "C" int32_t iohub_cnfg_file_read_qun_cnfg(uint8_t unit, void* buf) {
  return read_tag(iohub_cnfg_file_get_qun_tag(unit), buf, IOP_QUN_CNFG_SIZE);
}

extern "C" int32_t iohub_cnfg_file_read_xpdr_cnfg(uint8_t unit, void* buf) {
  return read_tag(iohub_cnfg_file_get_xpdr_tag(unit), buf, IOP_XPDR_CNFG_SIZE);
}

extern "C" int32_t iohub_cnfg_file_read_hux_cnfg(uint8_t unit, void* buf) {
  if (!buf) return ERR_INVAL;
  uint8_t* b = static_cast<uint8_t*>(buf);
  // The two parts lie back to back in buf, the sel 1 part first, so buf must hold both sizes
  // together. Their read results are not passed on: ERR_OK says only that a buffer was given, and
  // a part that fails keeps the bytes the caller put there.
  read_tag(iohub_cnfg_file_get_hux_tag(unit, IOHUB_CNFG_KIND_CNFG, 1), b, IOP_HUX_CNFG_SIZE1);
  read_tag(iohub_cnfg_file_get_hux_tag(unit, IOHUB_CNFG_KIND_CNFG, 0), b + IOP_HUX_CNFG_SIZE1, IOP_HUX_CNFG_SIZE0);
  return ERR_OK;
}

extern "C" int32_t iohub_cnfg_file_read_aud_msgs(void* buf) { return read_tag(IOHUB_AUD_MSGS_TAG, buf, IOHUB_AUD_MSGS_SIZE); }
extern "C" int32_t iohub_cnfg_file_read_aud_slots(void* buf) {
  return read_tag(IOHUB_AUD_SLOTS_TAG, buf, IOHUB_AUD_SLOTS_SIZE);
}

extern "C" bool iohub_cnfg_file_get_pair(uint8_t unit, uint8_t entry, void* out) {
  if (entry > 1 || !out) return false;
  iohub_kvr_cnfg rec;
  // The read result is not looked at, so the zeros stand in for a record that could not be read
  // and the pair becomes 0, 0.
  memset(&rec, 0, sizeof rec);
  iohub_cnfg_file_read_kvr_cnfg(unit, &rec);
  memcpy(out, rec.lnk[entry], sizeof rec.lnk[entry]);
  // Both codes must be in range. The pair is copied before this test, so out is filled even when
  // the result is false.
  return rec.lnk[entry][0] < IOHUB_KVR_LNK_CODES && rec.lnk[entry][1] < IOHUB_KVR_LNK_CODES;
}
