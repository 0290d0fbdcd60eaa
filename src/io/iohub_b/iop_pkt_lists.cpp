// The packet-list rule of the enabling passes, and the list sources: the display units' base and
// common lists are their packet and cross-fill lists of the units' packet tables (they have no
// demo or port lists); an integrated unit's base list on I/O process B's store is its own
// configuration packets (the record and the aural messages it reports, their identifications and
// the records this display sends), without which no configuration could reach the unit; its
// feature lists are empty.
#include "iop_pkt_lists.h"

#include "iop_unit_pkt_tbl.h"

namespace {
enum : uint32_t {
  CDU_LIST_BASE = 0,
  CDU_LIST_COMMON = 2,
};
// An empty packet list: its first entry ends it.
const iop_pkt_list_ent EMPTY_LIST[1] = {{0xFFFF, 0, 0}};
// CFG_PXO_n_ACT, _CRC, _SET and AUD_CFG_PXO_n_ACT, _CRC, _DONE, _SET of unit 0 and unit 1.
const iop_pkt_list_ent PXO_BASE_B[2][8] = {
    {{6, 1, 0}, {7, 1, 0}, {8, 1, 0}, {134, 1, 0}, {135, 1, 0}, {136, 1, 0}, {137, 1, 0}, {0xFFFF, 0, 0}},
    {{9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {138, 1, 0}, {139, 1, 0}, {140, 1, 0}, {141, 1, 0}, {0xFFFF, 0, 0}},
};
constexpr uint32_t STORE_B = 0, PXO_UNITS = 2;
}  // namespace

extern "C" void iop_pkt_list_apply(hsdb_ctx* c, uint8_t* claimed, const iop_pkt_list_ent* list, uint8_t v) {
  if (!list) return;
  for (const iop_pkt_list_ent* e = list; e->pkt_id < c->id_cnt; ++e) {
    uint16_t row = iop_hsdb_lut(c, e->pkt_id);
    if (row == HSDB_NO_ROW) continue;
    if (e->mode == 1) {
      c->enabled[row] |= v;
    } else if (e->mode == 2) {
      c->enabled[row] = v;
      if (v == 0)
        claimed[e->pkt_id] = 1;
      else if (claimed[e->pkt_id])
        c->enabled[row] = 0;
    }
  }
}

extern "C" {
const iop_pkt_list_ent* iohub_cdu_pkt_list(uint32_t dspl, uint32_t kind, uint32_t, uint32_t col) {
  if (kind == CDU_LIST_BASE) return iop_unit_pkt_list(dspl, col);
  if (kind == CDU_LIST_COMMON) return iop_unit_xfil_list(dspl, col);
  return nullptr;
}
const iop_pkt_list_ent* iop_pxo_frmt_base_list(uint32_t unit, uint32_t col) {
  return col == STORE_B && unit < PXO_UNITS ? PXO_BASE_B[unit] : EMPTY_LIST;
}
const iop_pkt_list_ent* iop_pxo_frmt_feat_list(uint32_t, uint32_t, uint32_t) { return EMPTY_LIST; }

}
