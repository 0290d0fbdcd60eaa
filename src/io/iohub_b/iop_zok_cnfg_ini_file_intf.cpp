// The engine/airframe units' configuration text file (see iop_zok_cnfg_ini_file_intf.h). The
// channel keys come from the sections' runs in record order; the input numbers follow the order
// that the integrated units' file uses for the same sections.
#include "iop_zok_cnfg_ini_file_intf.h"

#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_cnfg_text.h"
#include "iop_ini_parser_utl.h"
#include "iop_pxo_cnfg_ini_file_intf.h"
#include "iop_zok_cnfg.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_zok_cnfg_ini_file_intf";

enum : uint32_t { LINE_ARGS = 4571, PROD_ZOK_1 = 12 };

struct key_fld {
  const char* key;
  uint8_t kind;
  uint8_t ofst, size;
};
const key_fld ANLG_KEYS[] = {
    {"snsr_type", INI_KIND_U8, 2, 1}, {"updt_rate", INI_KIND_U8, 3, 1}, {"gnd_low", INI_KIND_U8, 4, 1},
    {"gain_lvl", INI_KIND_U8, 5, 1},  {"hscm_ctrl", INI_KIND_U8, 6, 1}, {"const_cur", INI_KIND_U8, 7, 1},
    {"res_div", INI_KIND_U8, 8, 1},   {"bipolar", INI_KIND_U8, 9, 1},   {"param_1", INI_KIND_F32, 12, 4},
    {"param_2", INI_KIND_F32, 16, 4}, {"param_3", INI_KIND_F32, 20, 4}, {"param_4", INI_KIND_F32, 24, 4},
    {"param_5", INI_KIND_F32, 28, 4}, {"param_6", INI_KIND_F32, 32, 4}, {"filter", INI_KIND_F32, 36, 4},
    {"hysteresis", INI_KIND_F32, 40, 4},
};
const key_fld DGTL_KEYS[] = {
    {"snsr_type", INI_KIND_U8, 2, 1}, {"updt_rate", INI_KIND_U8, 3, 1}, {"param_1", INI_KIND_F32, 4, 4},
    {"param_2", INI_KIND_F32, 8, 4},  {"param_3", INI_KIND_F32, 12, 4}, {"param_4", INI_KIND_F32, 16, 4},
    {"param_5", INI_KIND_F32, 20, 4}, {"param_6", INI_KIND_F32, 24, 4}, {"filter", INI_KIND_F32, 28, 4},
    {"hysteresis", INI_KIND_F32, 32, 4},
};
const key_fld DSCRT_KEYS[] = {
    {"active_high", INI_KIND_U8, 2, 1}, {"dbnc_time_actv", INI_KIND_F32, 4, 4}, {"dbnc_time_inactv", INI_KIND_F32, 8, 4}};
const key_fld ANNUNC_KEYS[] = {{"active_high", INI_KIND_U8, 2, 1}};
// The discrete settings of a digital input in discrete mode, in its digital record.
const key_fld DGTL_DSCRT_KEYS[] = {
    {"active_high", INI_KIND_U8, 6, 1}, {"dbnc_time_actv", INI_KIND_F32, 8, 4}, {"dbnc_time_inactv", INI_KIND_F32, 12, 4}};

// A run of numbered sections over one board's group.
struct sect_run {
  const char* stem;
  uint8_t board, group;
  const key_fld* keys;
  uint8_t nkeys;
};
const sect_run RUNS[] = {
    {"MAIN_ANLG_", 0, 1, ANLG_KEYS, 16},         {"MAIN_ENG_TEMP_ANLG_", 0, 3, ANLG_KEYS, 16},
    {"MAIN_BKSHL_THERMO_", 0, 4, ANLG_KEYS, 16}, {"IO_A_ANLG_CRNT_MNTR_", 1, 2, ANLG_KEYS, 16},
    {"IO_A_ANLG_", 1, 1, ANLG_KEYS, 16},         {"IO_A_CRNT_MNTR_", 1, 0, ANLG_KEYS, 16},
    {"IO_B_ANLG_", 2, 1, ANLG_KEYS, 16},         {"IO_B_ENG_TEMP_ANLG_", 2, 3, ANLG_KEYS, 16},
    {"IO_B_BKSHL_THERMO_", 2, 4, ANLG_KEYS, 16}, {"MAIN_DGTL_IN_", 0, 6, DGTL_KEYS, 10},
    {"IO_A_DGTL_IN_", 1, 6, DGTL_KEYS, 10},      {"IO_B_DGTL_IN_", 2, 6, DGTL_KEYS, 10},
    {"MAIN_DSCRT_IN_", 0, 7, DSCRT_KEYS, 3},     {"IO_A_DSCRT_IN_", 1, 7, DSCRT_KEYS, 3},
    {"IO_B_DSCRT_IN_", 2, 7, DSCRT_KEYS, 3},     {"IO_A_ANNUNC_", 1, 5, ANNUNC_KEYS, 1},
};
const char* const CRC_SECTS[4] = {"ANLG_CNFG_CRC", "ANNUNC_CNFG_CRC", "DGTL_CNFG_CRC", "DSCRT_CNFG_CRC"};

// Channels of a run: the group's count, without the discretes that stand for digital inputs.
uint32_t run_count(const sect_run& r) {
  const zok_group& g = zok_board_tbl[r.board].grp[r.group];
  if (r.group != ZOK_GRP_DSCRT) return g.count;
  return g.count - zok_board_tbl[r.board].grp[ZOK_GRP_DGTL].count;
}

// One key; -1 when its value does not convert, 1 when found, 0 when not.
int32_t load_key(const char* sect, const key_fld& k, uint8_t* entry) {
  char val[ZOK_INI_VAL_SIZE];
  if (!iop_ini_idx_find_val(iop_cnfg_text_idx(), sect, k.key, val, sizeof val)) return 0;
  return iohub_cnvt_ini_data_str_to_val(val, k.kind, entry + k.ofst, k.size) ? 1 : -1;
}

// The channel keys; -1 at a value that does not convert, else the keys found.
int32_t load_chnls(const char* unit, uint8_t* rec) {
  int32_t found = 0;
  char sect[48];
  for (const sect_run& r : RUNS) {
    for (uint32_t i = 0; i < run_count(r); ++i) {
      snprintf(sect, sizeof sect, "%s.%s%u", unit, r.stem, i + 1);
      uint8_t* entry = iop_zok_cnfg_item_rec(rec, {r.board, r.group, static_cast<uint8_t>(i)});
      for (uint32_t k = 0; k < r.nkeys; ++k) {
        const int32_t n = load_key(sect, r.keys[k], entry);
        if (n < 0) return -1;
        found += n;
      }
    }
  }
  for (uint32_t c = 0; c < 4; ++c) {
    snprintf(sect, sizeof sect, "%s.%s", unit, CRC_SECTS[c]);
    const int32_t n = load_key(sect, {"crc", INI_KIND_U16, 0, 2}, rec + ZOK_OFS_ID + 2 * c);
    if (n < 0) return -1;
    found += n;
  }
  return found;
}

// The input number keys: value and found flag of input k (1..145); false at a bad value.
bool load_inputs(const char* unit, uint16_t* val, bool* found) {
  for (uint32_t k = 1; k <= ZOK_INI_INPUTS; ++k) {
    char s[32], sect[48];
    const char* key = nullptr;
    iop_pxo_zok_input_key(k, s, sizeof s, &key);
    snprintf(sect, sizeof sect, "%s.%s", unit, s);
    uint8_t v[2] = {};
    const int32_t n = load_key(sect, {key, INI_KIND_U16, 0, 2}, v);
    if (n < 0) return false;
    found[k] = n > 0;
    val[k] = utl_get_le16(v);
  }
  return true;
}

// Byte 1 of every channel whose input number key was found (the discretes that stand for
// digital inputs are the digital inputs' own).
void apply_inputs(uint8_t* rec, const uint16_t* val, const bool* found) {
  for (uint8_t b = 0; b < ZOK_BOARDS; ++b) {
    for (uint8_t grp = 0; grp < ZOK_GROUPS; ++grp) {
      const zok_group& g = zok_board_tbl[b].grp[grp];
      uint32_t n = g.count;
      if (grp == ZOK_GRP_DSCRT) n -= zok_board_tbl[b].grp[ZOK_GRP_DGTL].count;
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t k = g.first_in + i;
        if (k == 0 || k > ZOK_INI_INPUTS || !found[k]) continue;
        iop_zok_cnfg_item_rec(rec, {b, grp, static_cast<uint8_t>(i)})[1] = val[k] ? static_cast<uint8_t>(k) : 0;
      }
    }
  }
}

// Digital inputs in discrete mode: their discrete's input number and settings.
bool load_dgtl_dscrts(const char* unit, uint8_t* rec, const uint16_t* val, const bool* found) {
  static const char* const STEM[ZOK_BOARDS] = {"MAIN_DGTL_IN_", "IO_A_DGTL_IN_", "IO_B_DGTL_IN_"};
  for (uint8_t b = 0; b < ZOK_BOARDS; ++b) {
    const zok_group& dg = zok_board_tbl[b].grp[ZOK_GRP_DGTL];
    const zok_group& ds = zok_board_tbl[b].grp[ZOK_GRP_DSCRT];
    for (uint32_t i = 0; i < dg.count; ++i) {
      uint8_t* r = iop_zok_cnfg_item_rec(rec, {b, ZOK_GRP_DGTL, static_cast<uint8_t>(i)});
      if (r[2] != 6) continue;
      r[1] = 0;
      const uint32_t k = uint32_t{ds.first_in} + (ds.count - dg.count) + i;   // its dscrt_type input
      if (k <= ZOK_INI_INPUTS && found[k]) r[5] = val[k] ? static_cast<uint8_t>(k) : 0;
      char sect[48];
      snprintf(sect, sizeof sect, "%s.%s%u", unit, STEM[b], i + 1);
      for (const key_fld& key : DGTL_DSCRT_KEYS)
        if (load_key(sect, key, r) < 0) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" uint32_t iop_zok_cnfg_ini_key_cnt(void) {
  uint32_t n = 4;
  for (const sect_run& r : RUNS) n += run_count(r) * r.nkeys;
  return n;
}

extern "C" bool iop_zok_cnfg_ini_load(const char* file, uint8_t prod, uint8_t* rec, uint32_t size) {
  if (prod < PROD_ZOK_1 || prod >= PROD_ZOK_1 + uint32_t{ZOK_UNITS} || size != ZOK_REC_SIZE || !rec || !file) {
    UTL_rpt_err(SRC, LINE_ARGS, 0, "product or size");
    return false;
  }
  if (!iop_cnfg_text_read(file)) return false;
  char unit[8];
  snprintf(unit, sizeof unit, "ZOK_%u", static_cast<unsigned>(prod - PROD_ZOK_1 + 1));
  const int32_t found = load_chnls(unit, rec);
  if (found < 0) return false;
  uint16_t val[ZOK_INI_INPUTS + 1] = {};
  bool got[ZOK_INI_INPUTS + 1] = {};
  if (!load_inputs(unit, val, got)) return false;
  apply_inputs(rec, val, got);
  if (!load_dgtl_dscrts(unit, rec, val, got)) return false;
  return found > 0;
}
