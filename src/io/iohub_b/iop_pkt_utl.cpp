// The enabling passes of the packet stores: the display units' base and common lists and those
// of their records' ports and discrete input, the integrated units' feature lists and the lists
// of their ports, analog and discrete inputs and outputs and the
// engine/airframe inputs behind their RS-485 ports, and the data concentrators' base, discrete,
// ARINC 429 and RS-485 lists.
#include "iop_pkt_utl.h"

#include <cstring>

#include "iohub_cnfg_file_intf.h"
#include "iohub_dscrt_data_tbl.h"
#include "iop_eau_data_tbl.h"
#include "iop_frmt_info_tbl.h"
#include "iop_frmt_lists.h"
#include "iop_pkt_lists.h"
#include "iop_prod_info.h"
#include "iop_pxo_cnfg_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Decides which packets of one store are active, by walking the installed units and their
// configuration records. Each pass reads the mask of installed units, takes a unit's enable value
// from its configuration item, and applies packet lists and input maps to the enabled bytes of the
// context. List entries of mode 1 add bits to a byte, while the input maps replace it, so the
// order of the steps affects the result. The passes clear nothing themselves: the caller zeroes
// the enabled bytes and claimed marks first and holds the store's semaphore throughout.
const char SRC[] = "iop_pkt_utl";

enum : uint32_t {
  LINE_PXO_SMPHR = 1066,
  TAG_LRUS = 6005,
  MODE_CONFIG = 2,
  MODE_DEMO = 4,
  SMPHR_PXO_CNFG = 16,
  SMPHR_WAIT_MS = 10,
  ITEM_DSPL = 3,
  ITEM_PXO = 6,
  ITEM_QUN = 25,
  ITEM_PXO_RS485_ANY = 29,
  PXO_REC_SIZE = 2428,
  QUN_REC_SIZE = 1024,
  // Integrated-unit record.
  PXO_ANLG_INS = 10,
  PXO_ANLG_OUTS = 11,
  PXO_OFS_ANLG_OUT = 10,
  PXO_OFS_A429_FRMT = 25,
  PXO_A429_INS = 11,
  PXO_OFS_DSCRT_IN = 68,
  PXO_DSCRT_INS = 41,
  PXO_OFS_DSCRT_OUT = 560,
  PXO_DSCRT_OUTS = 42,
  PXO_OFS_RS232 = 728,
  PXO_RS232_PORTS = 8,
  PXO_OFS_RS485 = 760,
  PXO_RS485_PORTS = 5,
  PXO_OFS_CAN = 800,
  PXO_CAN_PORTS = 2,
  PXO_OFS_CDS = 1228,
  PXO_OFS_EAU_WORDS = 1232,
  PXO_EAU_TBL = 292,
  EAU_WORDS = 145,
  EAU_WORDS_INPT = 78,
  EAU_WORDS_DSCRT_IN = 127,
  // Data-concentrator record.
  QUN_OFS_A429_FRMT = 1,
  QUN_A429_INS = 40,
  QUN_OFS_DSCRT_IN = 160,
  QUN_DSCRT_INS = 45,
  QUN_OFS_RS485 = 880,
  QUN_RS485_PORTS = 16,
  // Display unit record.
  CDU_REC_SIZE = 24,
  CDU_OFS_A429_FRMT = 5,
  CDU_A429_INS = 2,
  CDU_OFS_RS232 = 12,
  CDU_RS232_PORTS = 2,
  CDU_OFS_DSCRT_TYPE = 22,
  CDU_LIST_BASE = 0,
  CDU_LIST_DEMO = 1,
  CDU_LIST_COMMON = 2,
  CDU_LIST_A429 = 3,
  CDU_LIST_RS232 = 4,
  // Feature lists of an integrated unit by the feature bits of its information record.
  FEAT_BIT_0 = 0x1,
  FEAT_BIT_1 = 0x2,
  FEAT_BIT_3 = 0x8,
  FEAT_LIST_0 = 0,
  FEAT_LIST_1 = 1,
  FEAT_LIST_1_HW3 = 2,   // feature 1 on hardware class 3 and above
  FEAT_LIST_3 = 3,
  HW_CLASS_3 = 3,
  INFO_OFS_HW_CLASS = 108,
  INFO_OFS_FEATS = 112,
};

const uint32_t DSPL_BIT[3] = {0x4, 0x1, 0x2};
const uint32_t PXO_BIT[2] = {0x100, 0x200};
const uint32_t QUN_BIT[2] = {0x1000, 0x2000};

uint32_t installed_units() {
  uint32_t mask = 0;
  // A mask that cannot be read counts as no unit installed, whatever the read left in it.
  if (REG_read(TAG_LRUS, &mask, sizeof mask) != 0) mask = 0;
  return mask;
}

void apply(const iop_pkt_utl_pass* p, const iop_pkt_list_ent* list, uint8_t v) {
  iop_pkt_list_apply(p->ctx, p->claimed, list, v);
}

// The format lists of the client library, whose entries carry their mode in a 16-bit word.
void apply_frmt(const iop_pkt_utl_pass* p, const iop_frmt_ent* list, uint8_t v) {
  if (!list) return;
  hsdb_ctx* c = p->ctx;
  // The first id at or above the store's id count ends the list, so an end entry needs an id that
  // no store reaches.
  for (const iop_frmt_ent* e = list; e->id < c->id_cnt; ++e) {
    const uint16_t row = iop_hsdb_lut(c, e->id);
    if (row == HSDB_NO_ROW) continue;
    // The value is added to the bits already set, so a zero here does not switch off what another
    // list enabled. Entries of other classes have no effect.
    if (e->cls == 1) c->enabled[row] |= v;
  }
}

// A packet of this store named by a map: its enabled byte := v.
void set_pkt(const iop_pkt_utl_pass* p, uint8_t store, uint16_t id, uint8_t v) {
  hsdb_ctx* c = p->ctx;
  // The maps name packets of several stores; one that belongs to another store is passed over here
  // and left to that store's own pass.
  if (store != p->col || id >= c->id_cnt) return;
  const uint16_t row = iop_hsdb_lut(c, id);
  // The byte is replaced, not added to, so when two inputs name the same packet the later one
  // decides.
  if (row != HSDB_NO_ROW) c->enabled[row] = v;
}

void set_dscrt_in(const iop_pkt_utl_pass* p, uint32_t func, uint32_t unit, uint8_t v) {
  uint8_t store = 0;
  uint16_t id = 0;
  // The range check comes first because the function number is read straight from a configuration
  // record.
  if (func < IOHUB_DSCRT_INS && iohub_dscrt_data_get_in_src(func, static_cast<uint8_t>(unit), &store, &id))
    set_pkt(p, store, id, v);
}

void set_dscrt_out(const iop_pkt_utl_pass* p, uint32_t func, uint32_t unit, uint8_t v) {
  uint8_t store = 0;
  uint16_t id = 0;
  if (func < IOHUB_DSCRT_OUTS && iohub_dscrt_data_get_out_src(func, static_cast<uint8_t>(unit), &store, &id))
    set_pkt(p, store, id, v);
}

// The inputs of the engine/airframe unit f (1..3) behind an RS-485 port.
void enbl_eau_inputs(const iop_pkt_utl_pass* p, const uint8_t* rec, uint32_t unit, uint32_t f, uint8_t v) {
  // Formats count from 1, so unit 2 has its words at 1232 + 292 = 1524. A value of 0 would point
  // before the tables; the caller admits only 1 to 3.
  const uint8_t* words = rec + PXO_OFS_EAU_WORDS + PXO_EAU_TBL * (f - 1);
  for (uint32_t w = 0; w < EAU_WORDS; ++w) {
    const uint16_t type = static_cast<uint16_t>(utl_get_le16(words + 2 * w));
    // The position of a word tells how its type is read: words 0 to 77 are engine/airframe items,
    // 78 to 126 discrete input functions and 127 to 144 discrete output functions.
    if (w < EAU_WORDS_INPT) {
      uint8_t store = 0;
      uint16_t id = 0;
      if (type < IOP_EAU_ITEMS && iop_eau_data_get(type, &store, &id)) set_pkt(p, store, id, v);
    } else if (w < EAU_WORDS_DSCRT_IN) {
      set_dscrt_in(p, type, unit, v);
    } else {
      set_dscrt_out(p, type, unit, v);
    }
  }
}

// An RS-485 format's list with its item's enable value; format 4 also with the unit's.
void apply_rs485(const iop_pkt_utl_pass* p, uint32_t d, uint8_t f, uint8_t v) {
  const uint32_t item = iop_pxo_frmt_rs485_item(f);
  uint8_t fv = iop_pkt_utl_enbl_val(p, item);
  // The two values are combined bit by bit, so a unit value of 0 disables the format even when its
  // own item reads 1.
  if (item == ITEM_PXO_RS485_ANY) fv &= v;
  apply(p, iop_pxo_frmt_rs485_list(d, f, p->col), fv);
}

void enbl_pxo_ports(const iop_pkt_utl_pass* p, const uint8_t* rec, uint32_t d, uint8_t v) {
  for (uint32_t k = 0; k < PXO_CAN_PORTS; ++k) {
    const uint8_t* port = rec + PXO_OFS_CAN + 16 * k;
    // Both format bytes of a CAN port are applied without comparing them; a repeated format only
    // adds the same bits again.
    apply_frmt(p, iop_pxo_frmt_get_info2(d, port[0], p->col), v);
    apply_frmt(p, iop_pxo_frmt_get_info2(d, port[1], p->col), v);
  }
  for (uint32_t k = 0; k < PXO_A429_INS; ++k) {
    const uint8_t f = rec[PXO_OFS_A429_FRMT + 4 * k];
    // The value comes from the item that serves this format, not from the integrated unit, so v
    // plays no part here.
    apply_frmt(p, iop_pxo_frmt_get_info(d, f, p->col), iop_pkt_utl_enbl_val(p, iop_pxo_frmt_a429_item(f)));
  }
  for (uint32_t k = 0; k < PXO_RS232_PORTS; ++k) {
    const uint8_t in = rec[PXO_OFS_RS232 + 4 * k], out = rec[PXO_OFS_RS232 + 4 * k + 1];
    apply_frmt(p, iop_pxo_frmt_get_info3(d, in, p->col), iop_pkt_utl_enbl_val(p, iop_pxo_frmt_family(in)));
    // One format for both directions needs its list only once.
    if (out != in)
      apply_frmt(p, iop_pxo_frmt_get_info3(d, out, p->col), iop_pkt_utl_enbl_val(p, iop_pxo_frmt_family(out)));
  }
  for (uint32_t k = 0; k < PXO_RS485_PORTS; ++k) {
    const uint8_t in = rec[PXO_OFS_RS485 + 8 * k], out = rec[PXO_OFS_RS485 + 8 * k + 1];
    apply_rs485(p, d, in, v);
    if (out != in) apply_rs485(p, d, out, v);
    // This always yields the output format: with input 1 and output 2 the tables of unit 2 are
    // used, and with output 0 none are.
    const uint8_t f = out != in ? out : in;
    if (f >= 1 && f <= 3) enbl_eau_inputs(p, rec, d, f, v);
  }
}

// The feature lists that the unit's information record names (word at 112), when it can be read.
void enbl_pxo_feats(const iop_pkt_utl_pass* p, uint32_t d, uint8_t v) {
  iop_prod_info info{};
  // Without an information record the feature word is unknown, and no feature list is applied.
  if (!iop_get_unit_info(iop_pxo_data_idx_to_cnfg_id(d), &info)) return;
  const auto* rec = reinterpret_cast<const uint8_t*>(&info);
  const uint32_t feats = utl_get_le32(rec + INFO_OFS_FEATS), hw_class = utl_get_le32(rec + INFO_OFS_HW_CLASS);
  if (feats & FEAT_BIT_0) apply(p, iop_pxo_frmt_feat_list(d, FEAT_LIST_0, p->col), v);
  if (feats & FEAT_BIT_1)
    apply(p, iop_pxo_frmt_feat_list(d, hw_class >= HW_CLASS_3 ? FEAT_LIST_1_HW3 : FEAT_LIST_1, p->col), v);
  if (feats & FEAT_BIT_3) apply(p, iop_pxo_frmt_feat_list(d, FEAT_LIST_3, p->col), v);
}

void enbl_pxo_unit(const iop_pkt_utl_pass* p, const uint8_t* rec, uint32_t d, uint8_t v) {
  // The base list comes before the inputs and outputs because the discrete maps below overwrite
  // bytes that the lists have set.
  apply(p, iop_pxo_frmt_base_list(d, p->col), v);
  enbl_pxo_feats(p, d, v);
  apply(p, iop_pxo_frmt_cds_list(d, rec[PXO_OFS_CDS], p->col), v);
  // The analog input types are the first ten bytes of the record; 0 means unused, and any other
  // value selects the list.
  for (uint32_t i = 0; i < PXO_ANLG_INS; ++i)
    if (rec[i]) apply(p, iop_pxo_frmt_anlg_in_list(d, i, rec[i], p->col), v);
  for (uint32_t i = 0; i < PXO_ANLG_OUTS; ++i)
    if (rec[PXO_OFS_ANLG_OUT + i] == 1) apply(p, iop_pxo_frmt_anlg_out_list(d, i, p->col), v);
  // The function number is at byte 2 of each 12-byte entry, so input 1 is read at 68 + 12 + 2 =
  // 82.
  for (uint32_t i = 0; i < PXO_DSCRT_INS; ++i) set_dscrt_in(p, utl_get_le16(rec + PXO_OFS_DSCRT_IN + 12 * i + 2), d, v);
  // Entries are 4 bytes here; the last function is read at 560 + 164 + 2 = 726, just before the
  // RS-232 ports at 728.
  for (uint32_t i = 0; i < PXO_DSCRT_OUTS; ++i)
    set_dscrt_out(p, utl_get_le16(rec + PXO_OFS_DSCRT_OUT + 4 * i + 2), d, v);
  enbl_pxo_ports(p, rec, d, v);
}

// An installed display's ports and inputs by its unit record: the RS-232 formats received and
// sent, the ARINC 429 inputs with the item of the unit each listens to, and the discrete input's
// function.
void enbl_dspl_rec(const iop_pkt_utl_pass* p, uint32_t d, uint8_t v) {
  // The record starts as zeros, so format bytes that the read does not fill select no list.
  uint8_t rec[CDU_REC_SIZE] = {};
  iohub_cnfg_file_read_kvr_cnfg(static_cast<uint8_t>(d), rec);
  for (uint32_t k = 0; k < CDU_RS232_PORTS; ++k) {
    const uint8_t in = rec[CDU_OFS_RS232 + 4 * k], out = rec[CDU_OFS_RS232 + 4 * k + 1];
    if (in) apply(p, iohub_cdu_pkt_list(d, CDU_LIST_RS232, in, p->col), v);
    if (out) apply(p, iohub_cdu_pkt_list(d, CDU_LIST_RS232, out, p->col), v);
  }
  for (uint32_t k = 0; k < CDU_A429_INS; ++k) {
    const uint8_t f = rec[CDU_OFS_A429_FRMT + 4 * k];
    // An ARINC 429 list follows the item of the unit that is listened to, so it can be enabled
    // although the display's own value is 0.
    if (f) apply(p, iohub_cdu_pkt_list(d, CDU_LIST_A429, f, p->col), iop_pkt_utl_enbl_val(p, iop_pxo_frmt_a429_item(f)));
  }
  // The input map is asked for unit 0 whichever display the record belongs to.
  set_dscrt_in(p, utl_get_le16(rec + CDU_OFS_DSCRT_TYPE), 0, v);
}

}  // namespace

extern "C" uint8_t iop_pkt_utl_enbl_val(const iop_pkt_utl_pass* p, uint32_t item) {
  if (SYS_get_mode() == MODE_CONFIG) return 1;
  uint8_t v = 1;
  // A pass without a status callback is treated like an unreadable status: the packets stay
  // enabled.
  if (!p->item_sts || !p->item_sts(item, &v)) v = 1;
  return v;
}

extern "C" void iop_pkt_utl_enbl_dspl(const iop_pkt_utl_pass* p) {
  const uint32_t mask = installed_units();
  const bool demo = SYS_get_mode() == MODE_DEMO;
  for (uint32_t d = 0; d < 3; ++d) {
    const uint8_t v = iop_pkt_utl_enbl_val(p, ITEM_DSPL + d);
    if (mask & DSPL_BIT[d]) {
      // An installed display gets its base list with 1 even when its item's status is 0; only its
      // ports, its discrete input and the common list follow v.
      apply(p, iohub_cdu_pkt_list(d, CDU_LIST_BASE, 0, p->col), 1);
      if (demo) apply(p, iohub_cdu_pkt_list(d, CDU_LIST_DEMO, 0, p->col), 1);
      enbl_dspl_rec(p, d, v);
    }
    // This stands outside the installed check, so the common list is also applied for a display
    // that is not installed.
    apply(p, iohub_cdu_pkt_list(d, CDU_LIST_COMMON, 0, p->col), v);
  }
}

extern "C" void iop_pkt_utl_enbl_pxo(const iop_pkt_utl_pass* p) {
  const uint32_t mask = installed_units();
  const bool demo = SYS_get_mode() == MODE_DEMO;
  static uint8_t rec[PXO_REC_SIZE];   // the one task of the store's process
  for (uint32_t d = 0; d < 2; ++d) {
    // Demo mode goes through both units even when they are not installed.
    if (!(mask & PXO_BIT[d]) && !demo) continue;
    const uint8_t v = iop_pkt_utl_enbl_val(p, ITEM_PXO + d);
    // The store's semaphore is already held here, so the order is store first, then this one; code
    // that takes both the other way round could deadlock. A failed wait ends the whole pass: if it
    // happens at unit 0, unit 1 is not handled either, and bytes already set stay.
    if (tsk_usr_reserve_smphr(SMPHR_PXO_CNFG, SMPHR_WAIT_MS) != 0) {
      UTL_rpt_err(SRC, LINE_PXO_SMPHR, 0, "pxo cnfg smphr");
      return;
    }
    // The buffer is static and shared by both units, so without this unit 1 could see leftovers of
    // unit 0.
    memset(rec, 0, sizeof rec);
    iohub_cnfg_file_read_pxo_cnfg(static_cast<uint8_t>(d), rec);
    enbl_pxo_unit(p, rec, d, v);
    // The semaphore covers the record's reading and its use, and is released between the units.
    tsk_usr_release_smphr(SMPHR_PXO_CNFG);
  }
}

extern "C" void iop_pkt_utl_enbl_qun(const iop_pkt_utl_pass* p) {
  const uint32_t mask = installed_units();
  uint8_t rec[QUN_REC_SIZE];
  for (uint32_t d = 0; d < 2; ++d) {
    if (!(mask & QUN_BIT[d])) continue;
    memset(rec, 0, sizeof rec);
    iohub_cnfg_file_read_qun_cnfg(static_cast<uint8_t>(d), rec);
    const uint8_t v = iop_pkt_utl_enbl_val(p, ITEM_QUN + d);
    // Only the base list and the discrete inputs follow the concentrator's item; its ARINC 429 and
    // RS-485 lists are applied with 1.
    apply(p, iop_qun_frmt_base_list(d, p->col), v);
    // Entries are 16 bytes with the function at byte 2, so the last one is read at 160 + 704 + 2 =
    // 866, below the RS-485 ports at 880.
    for (uint32_t i = 0; i < QUN_DSCRT_INS; ++i) set_dscrt_in(p, utl_get_le16(rec + QUN_OFS_DSCRT_IN + 16 * i + 2), d, v);
    for (uint32_t k = 0; k < QUN_A429_INS; ++k)
      apply_frmt(p, iop_qun_frmt_get_info(d, rec[QUN_OFS_A429_FRMT + 4 * k], p->col), 1);
    for (uint32_t k = 0; k < QUN_RS485_PORTS; ++k) {
      const uint8_t in = rec[QUN_OFS_RS485 + 8 * k], out = rec[QUN_OFS_RS485 + 8 * k + 1];
      apply(p, iop_qun_frmt_rs485_list(d, in, p->col), 1);
      if (out != in) apply(p, iop_qun_frmt_rs485_list(d, out, p->col), 1);
    }
  }
}
