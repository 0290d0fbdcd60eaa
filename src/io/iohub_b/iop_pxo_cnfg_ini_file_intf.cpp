// The integrated units' configuration text file (see iop_pxo_cnfg_ini_file_intf.h). The key
// table is made once from the record layout; the file's text is read and indexed once per load.
#include "iop_pxo_cnfg_ini_file_intf.h"

#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_cnfg_text.h"
#include "iop_ini_parser_utl.h"
#include "utl_rpt.h"

namespace {

// Fills a unit's configuration record from text by walking a table that ties each section and key
// to a byte offset, a value kind and a size. A load checks its arguments, has the file read and
// indexed, then looks up the unit's own keys, the input types of three further units and one fuel
// key. A key the file lacks leaves its bytes as the caller passed them. The first value that does
// not convert stops the load, with the earlier values already written.
const char SRC[] = "iop_pxo_cnfg_ini_file_intf";

enum : uint32_t {
  LINE_ARGS = 1059,
  REC_SIZE = 2428,
  PROD_PXO_1 = 6,
  OFS_ZOK = 1232,
  ZOK_UNIT_BYTES = 292,
  OFS_FUEL = 21,
};

// The calls in make_keys add exactly 368 rows, which is the capacity, so a new key needs
// PXO_INI_UNIT_KEYS raised with it.
struct key_tbl {
  pxo_ini_key rows[PXO_INI_UNIT_KEYS];
  uint32_t n = 0;
  // A row past the capacity is dropped without a report. The section name is copied because
  // callers reuse their buffer, while key is kept as a pointer and must outlive the table, as
  // string literals do.
  void add(const char* sect, const char* key, uint8_t kind, uint32_t ofst, uint32_t size) {
    if (n >= PXO_INI_UNIT_KEYS) return;
    pxo_ini_key& r = rows[n++];
    snprintf(r.sect, sizeof r.sect, "%s", sect);
    r.key = key;
    r.kind = kind;
    r.ofst = static_cast<uint16_t>(ofst);
    r.size = static_cast<uint8_t>(size);
  }
};

// Numbered sections "<stem><n><suffix>" n = first..last, each with the entry's keys.
struct entry_key {
  const char* key;
  uint8_t kind;
  // ofst counts from the start of one entry, not of the record.
  uint32_t ofst, size;
};
// The first section of a run lies at base whatever its number is. For "DIS_IN_" 13..17 at base 212
// and stride 12, debounce_actv of DIS_IN_15 lands at 212 + 2 * 12 + 4 = 240.
void add_run(key_tbl& t, const char* stem, const char* suffix, uint32_t first, uint32_t last, uint32_t base,
             uint32_t stride, const entry_key* keys, uint32_t nkeys) {
  for (uint32_t i = first; i <= last; ++i) {
    char sect[28];
    snprintf(sect, sizeof sect, "%s%u%s", stem, i, suffix);
    for (uint32_t k = 0; k < nkeys; ++k)
      t.add(sect, keys[k].key, keys[k].kind, base + (i - first) * stride + keys[k].ofst, keys[k].size);
  }
}

key_tbl make_keys() {
  key_tbl t;
  // The position in the list is both the byte offset and the section number less one: "roll_xyz"
  // is index 9, section ANLG_IN_10, byte 9. Reordering the names would move values to other bytes.
  static const char* const ANLG_IN[10] = {"adf_dc_ref", "adf_xyz",  "dg_motor",   "fd_roll",      "fd_pitch",
                                          "hdg_xyz",    "pitch_xyz", "pot_signal", "radar_alt_dc", "roll_xyz"};
  static const char* const ANLG_OUT[11] = {"ac_pitch", "ac_roll", "roll_steer", "course_datum", "hdg_boot_xyz", "hdg_datum",
                                           "lat_dev",  "vert_dev", "pot_signal", "voice",        "yaw_rate"};
  char sect[28];
  for (uint32_t i = 0; i < 10; ++i) {
    snprintf(sect, sizeof sect, "ANLG_IN_%u", i + 1);
    t.add(sect, ANLG_IN[i], INI_KIND_U8, i, 1);
  }
  for (uint32_t i = 0; i < 11; ++i) {
    snprintf(sect, sizeof sect, "ANLG_OUT_%u", i + 1);
    t.add(sect, ANLG_OUT[i], INI_KIND_U8, 10 + i, 1);
  }
  t.add("SDI", "sdi", INI_KIND_U8, 22, 1);
  static const entry_key A429[] = {{"hi_speed", INI_KIND_U8, 0, 1}, {"format", INI_KIND_U8, 1, 1}};
  add_run(t, "A429_", "", 1, 11, 24, 4, A429, 2);
  static const entry_key DIS_IN[] = {{"inverted", INI_KIND_U8, 0, 1},
                                     {"pin_func", INI_KIND_U16, 2, 2},
                                     {"debounce_actv", INI_KIND_U32, 4, 4},
                                     {"debounce_inactv", INI_KIND_U32, 8, 4}};
  // These four runs are contiguous, 41 entries of 12 bytes from 68 up to 560, where the outputs
  // begin. Changing a count means moving every base after it.
  add_run(t, "DIS_IN_NOT_", "", 1, 12, 68, 12, DIS_IN, 4);
  add_run(t, "DIS_IN_", "", 13, 17, 212, 12, DIS_IN, 4);
  add_run(t, "DIS_IN_NOT_", "A", 1, 17, 272, 12, DIS_IN, 4);
  add_run(t, "DIS_IN_", "A", 18, 24, 476, 12, DIS_IN, 4);
  static const entry_key OUT[] = {{"inverted", INI_KIND_U8, 0, 1}, {"pin_func", INI_KIND_U16, 2, 2}};
  add_run(t, "ANNUNC_", "", 1, 22, 560, 4, OUT, 2);
  add_run(t, "ANNUNC_", "A", 1, 2, 648, 4, OUT, 2);
  add_run(t, "DIS_OUT_", "A", 1, 4, 656, 4, OUT, 2);
  add_run(t, "DIS_OUT_", "B", 1, 10, 672, 4, OUT, 2);
  add_run(t, "SUPERFLAG_", "A", 1, 4, 712, 4, OUT, 2);
  static const entry_key RS232[] = {{"in_format", INI_KIND_U8, 0, 1},
                                    {"out_format", INI_KIND_U8, 1, 1},
                                    {"baud_rate", INI_KIND_U8, 2, 1},
                                    {"parity", INI_KIND_U8, 3, 1}};
  add_run(t, "RS232_", "", 1, 8, 728, 4, RS232, 4);
  static const entry_key RS485[] = {{"in_format", INI_KIND_U8, 0, 1},  {"out_format", INI_KIND_U8, 1, 1},
                                    {"baud_rate", INI_KIND_U8, 2, 1},  {"parity", INI_KIND_U8, 3, 1},
                                    {"addr_bitfield", INI_KIND_U16, 4, 2}};
  add_run(t, "RS485_", "", 1, 5, 760, 8, RS485, 5);
  static const entry_key CAN[] = {{"in_format", INI_KIND_U8, 0, 1},
                                  {"out_format", INI_KIND_U8, 1, 1},
                                  {"fp_bitfield", INI_KIND_U16, 2, 2},
                                  {"speed", INI_KIND_U32, 12, 4}};
  add_run(t, "CAN_", "", 1, 2, 800, 16, CAN, 4);
  // The two gains cover bytes 1212 to 1219, which ap_disc_rm_fd (1214) and svo_install_lru (1216)
  // also use. Rows are loaded in table order, so when a file holds both forms the later row
  // overwrites the shared bytes.
  t.add("STEC", "pitch_gain", INI_KIND_F32, 1212, 4);
  t.add("STEC", "roll_gain", INI_KIND_F32, 1216, 4);
  t.add("MOQ.AP_DISC_RM_FD", "ap_disc_rm_fd", INI_KIND_U8, 1214, 1);
  t.add("MOQ.SVO_INSTALL_LRU", "svo_install_lru", INI_KIND_U16, 1216, 2);
  static const char* const SVO[6] = {"pitch", "roll", "yaw", "pitch_trim", "roll_trim", "yaw_trim"};
  for (uint32_t i = 0; i < 6; ++i) t.add("MOQ.SVO_INSTALL", SVO[i], INI_KIND_U8, 1220 + i, 1);
  t.add("CDS_FORMAT", "cds_format", INI_KIND_U8, 1228, 1);
  return t;
}

// Built on the first call and kept until the program ends, so pointers to its rows stay valid.
const key_tbl& keys() {
  static const key_tbl t = make_keys();
  return t;
}

// The engine/airframe units' input numbers: runs of sections in input order.
struct input_run {
  const char* stem;   // section name before the number
  uint8_t count;
  bool dscrt;         // dscrt_type rather than inpt_type
};
// The order gives the input numbers, so a run inserted in the middle renumbers all that follow. A
// stem may appear twice with different keys: MAIN_DGTL_IN_1 is input 24 as inpt_type and input 82
// as dscrt_type.
const input_run INPUT_RUNS[] = {
    {"MAIN_ANLG_", 10, false},          {"MAIN_ENG_TEMP_ANLG_", 12, false}, {"MAIN_BKSHL_THERMO_", 1, false},
    {"MAIN_DGTL_IN_", 4, false},        {"IO_A_ANLG_CRNT_MNTR_", 4, false}, {"IO_A_ANLG_", 4, false},
    {"IO_A_CRNT_MNTR_", 4, false},      {"IO_A_DGTL_IN_", 8, false},        {"IO_B_ANLG_", 10, false},
    {"IO_B_ENG_TEMP_ANLG_", 12, false}, {"IO_B_BKSHL_THERMO_", 1, false},   {"IO_B_DGTL_IN_", 8, false},
    {"MAIN_DSCRT_IN_", 3, true},        {"MAIN_DGTL_IN_", 4, true},         {"IO_A_DSCRT_IN_", 20, true},
    {"IO_A_DGTL_IN_", 8, true},         {"IO_B_DSCRT_IN_", 6, true},        {"IO_B_DGTL_IN_", 8, true},
    {"IO_A_ANNUNC_", 18, true},
};

// Loads one key; -1 when its value does not convert, 1 when found, 0 when not.
int32_t load_key(const iop_ini_idx* idx, const char* sect, const char* key, uint8_t kind, uint8_t* field,
                 uint32_t size) {
  char val[PXO_INI_VAL_SIZE];
  // A missing key returns before the field is touched and is no error.
  if (!iop_ini_idx_find_val(idx, sect, key, val, sizeof val)) return 0;
  return iohub_cnvt_ini_data_str_to_val(val, kind, field, size) ? 1 : -1;
}

}  // namespace

extern "C" const pxo_ini_key* iop_pxo_cnfg_ini_keys(void) { return keys().rows; }

extern "C" bool iop_pxo_zok_input_key(uint32_t k, char* sect, uint32_t size, const char** key) {
  // Inputs are numbered from 1, so k = 0 matches no run and gives false, with sect and key left
  // unwritten.
  uint32_t at = 1;
  for (const input_run& r : INPUT_RUNS) {
    if (k >= at && k < at + r.count) {
      snprintf(sect, size, "%s%u", r.stem, k - at + 1);
      *key = r.dscrt ? "dscrt_type" : "inpt_type";
      return true;
    }
    at += r.count;
  }
  return false;
}

extern "C" bool iop_pxo_cnfg_ini_load(const char* file, uint8_t prod, uint8_t* rec, uint32_t size) {
  if ((prod != PROD_PXO_1 && prod != PROD_PXO_1 + 1) || size != REC_SIZE || !rec || !file) {
    UTL_rpt_err(SRC, LINE_ARGS, 0, "product or size");
    return false;
  }
  if (!iop_cnfg_text_read(file)) return false;
  // The index is fetched only after the read has succeeded, since it describes the text just read.
  const iop_ini_idx& idx = *iop_cnfg_text_idx();
  bool ok = true;
  int32_t found = 0;
  char sect[40];
  const char* unit = prod == PROD_PXO_1 ? "PXO_1" : "PXO_2";
  const key_tbl& t = keys();
  for (uint32_t i = 0; ok && i < t.n; ++i) {
    const pxo_ini_key& r = t.rows[i];
    snprintf(sect, sizeof sect, "%s.%s", unit, r.sect);
    const int32_t n = load_key(&idx, sect, r.key, r.kind, rec + r.ofst, r.size);
    ok = n >= 0;
    found += n > 0;
  }
  // These sections carry no product prefix, so products 6 and 7 both load them.
  for (uint32_t u = 0; ok && u < 3; ++u) {
    for (uint32_t k = 1; ok && k <= PXO_INI_ZOK_INPUTS; ++k) {
      char s[28];
      const char* key = nullptr;
      // The result needs no check because the run counts add up to 145, the loop's upper limit.
      iop_pxo_zok_input_key(k, s, sizeof s, &key);
      snprintf(sect, sizeof sect, "ZOK_%u.%s", u + 1, s);
      // The input number indexes 16-bit slots directly, leaving slot 0 unwritten. Input 145 of the
      // second unit goes to 1232 + 292 + 290 = 1814, the last two bytes of that unit's block.
      const int32_t n = load_key(&idx, sect, key, INI_KIND_U16, rec + OFS_ZOK + ZOK_UNIT_BYTES * u + 2 * k, 2);
      ok = n >= 0;
      found += n > 0;
    }
  }
  if (ok) {
    const int32_t n = load_key(&idx, "ARFRM.FUEL", "fuel_type", INI_KIND_U8, rec + OFS_FUEL, 1);
    ok = n >= 0;
    found += n > 0;
  }
  // The fuel key counts too, so a file holding nothing else known still loads.
  return ok && found > 0;
}
