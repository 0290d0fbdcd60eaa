// The calibration loader. Each group reads its registry records first (an unreadable one is
// replaced by its default and written back at once), applies the keys the file names and writes
// the records that changed; a value that does not convert ends the load FAILED, with the groups
// before it stored.
#include "iohub_b_cal.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_cnfg_text.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_b_cal";

enum : uint32_t {
  LINE_PT_CNT = 420,
  REC_MAX = 324,
  TBL_SIZE = 324,
  // The point count sits right behind the pairs: 40 pairs of 8 bytes fill bytes 0 to 319, so the
  // count is byte 320 of the 324-byte record.
  TBL_PT_CNT = 320,
  POS_SIZE = 24,
};

// What replaces an unreadable record: all zeros, or pairs whose first float is 1 and second 0, so
// that an unset coefficient leaves a value unscaled.
enum dflt_kind : uint8_t { DFLT_ZERO, DFLT_SLOPE_ONE };

// One part of a three-part group: sections prefix1..prefixN, each a pair of two floats.
struct cal_part {
  const char* prefix;
  uint32_t sections;
  uint16_t tag;
  // Must equal 8 bytes times sections and stay within the 40-byte rows of load_pairs: 2 sections
  // give 16, 5 give 40.
  uint16_t size;
};

struct cal_group {
  // key1 fills the first float of each pair and key2 the second, so their order fixes the record
  // layout.
  const char* key1;
  const char* key2;
  dflt_kind dflt;
  cal_part parts[3];   // in the order the keys are applied
};

const cal_group LIMITS = {"max", "min", DFLT_ZERO,
                          {{"FUEL_LIMIT.CNTR_", 2, 6091, 16}, {"FUEL_LIMIT.LEFT_", 5, 6090, 40}, {"FUEL_LIMIT.RIGHT_", 5, 6092, 40}}};
const cal_group RANGES = {"full", "empty", DFLT_ZERO,
                          {{"FUEL_RANGE.CNTR_", 2, 6158, 16}, {"FUEL_RANGE.LEFT_", 5, 6157, 40}, {"FUEL_RANGE.RIGHT_", 5, 6159, 40}}};
const cal_group COEFFS = {"slope", "offset", DFLT_SLOPE_ONE,
                          {{"FUEL_COEFF.CNTR_", 2, 6115, 16}, {"FUEL_COEFF.LEFT_", 5, 6114, 40}, {"FUEL_COEFF.RIGHT_", 5, 6116, 40}}};

// Set by apply_key on a failed conversion and tested by the loops of the groups, which stop at the
// first one. It lasts across groups until the next load clears it.
bool g_err;

const iop_ini_sect* sect_of(const char* name) { return iop_ini_idx_find_sect(iop_cnfg_text_idx(), name); }

// A key of a found section into the record; true when found. A failed conversion sets the error.
bool apply_key(const iop_ini_sect* s, const char* key, uint8_t kind, uint8_t* field, uint32_t size) {
  char val[CAL_VAL_BUF];
  // An absent section or key is no error: the field keeps the value read from the registry, so a
  // file may carry just some of the settings.
  if (!s || !iop_ini_sect_find_val(iop_cnfg_text_idx(), s, key, val, sizeof val)) return false;
  if (!iohub_cnvt_ini_data_str_to_val(val, kind, field, size)) g_err = true;
  // True also after a failed conversion, so a caller must test g_err before it stores the record.
  return true;
}

void read_or_dflt(uint16_t tag, uint8_t* rec, uint32_t size, dflt_kind dflt) {
  if (REG_read(tag, rec, size) == 0) return;
  memset(rec, 0, size);
  if (dflt == DFLT_SLOPE_ONE) {
    const float one = 1.0f;
    // Sets the first float of each pair: a 16-byte record gets 1.0 at bytes 0 and 8, while bytes 4
    // and 12 stay zero.
    for (uint32_t at = 0; at + 8 <= size; at += 8) memcpy(rec + at, &one, 4);
  }
  // This write does not count as a change: a load that only restores defaults still ends FAILED.
  REG_write_and_bkup_fwd(tag, rec, size);
}

// Works in two passes, first applying the keys to all three records in memory, then writing. A bad
// value in the last part therefore leaves the first two unwritten as well. False means either an
// error or nothing found; g_err tells which.
bool load_pairs(const cal_group& g) {
  uint8_t recs[3][40];
  bool changed[3] = {};
  for (uint32_t p = 0; p < 3; ++p) read_or_dflt(g.parts[p].tag, recs[p], g.parts[p].size, g.dflt);
  for (uint32_t p = 0; p < 3 && !g_err; ++p) {
    for (uint32_t n = 1; n <= g.parts[p].sections && !g_err; ++n) {
      char name[32];
      snprintf(name, sizeof name, "%s%u", g.parts[p].prefix, n);
      const iop_ini_sect* s = sect_of(name);
      // Section numbers start at 1: "FUEL_LIMIT.LEFT_3" goes to bytes 16 to 23 of its record.
      uint8_t* pair = recs[p] + 8 * (n - 1);
      if (apply_key(s, g.key1, INI_KIND_F32, pair, 4)) changed[p] = true;
      if (!g_err && apply_key(s, g.key2, INI_KIND_F32, pair + 4, 4)) changed[p] = true;
    }
  }
  if (g_err) return false;
  bool any = false;
  for (uint32_t p = 0; p < 3; ++p)
    if (changed[p]) {
      REG_write_and_bkup_fwd(g.parts[p].tag, recs[p], g.parts[p].size);
      any = true;
    }
  return any;
}

bool load_fflow() {
  uint8_t rec[16];
  read_or_dflt(6117, rec, sizeof rec, DFLT_ZERO);
  bool found = false;
  for (uint32_t e = 0; e < 2 && !g_err; ++e) {
    char name[24];
    snprintf(name, sizeof name, "FFLOW_COEFF.ENG_%u", e + 1);
    const iop_ini_sect* s = sect_of(name);
    // The call stands on the right of |=, so it runs even when found is already true; a
    // short-circuiting || would skip the remaining keys.
    found |= apply_key(s, "slope", INI_KIND_F32, rec + 8 * e, 4);
    if (!g_err) found |= apply_key(s, "offset", INI_KIND_F32, rec + 8 * e + 4, 4);
  }
  if (g_err || !found) return false;
  REG_write_and_bkup_fwd(6117, rec, sizeof rec);
  return true;
}

bool load_clamp() {
  // No read beforehand: the single key supplies the whole 4-byte record, so there is nothing else
  // to preserve and no default is written.
  uint8_t v[4] = {};
  if (!apply_key(sect_of("FFLOW"), "zero_clamp", INI_KIND_F32, v, 4) || g_err) return false;
  REG_write_and_bkup_fwd(6354, v, sizeof v);
  return true;
}

// The calibration tables: 40 pairs {actual, measured} and a point count.
bool load_tables() {
  static const struct {
    const char* sect;
    uint16_t tag;
  } TABLES[3] = {{"FUEL_CAL_TABLE.CENTER", 6266}, {"FUEL_CAL_TABLE.LEFT", 6265}, {"FUEL_CAL_TABLE.RIGHT", 6267}};
  uint8_t recs[3][TBL_SIZE];
  bool changed[3] = {};
  for (uint32_t t = 0; t < 3; ++t) read_or_dflt(TABLES[t].tag, recs[t], TBL_SIZE, DFLT_ZERO);
  for (uint32_t t = 0; t < 3 && !g_err; ++t) {
    const iop_ini_sect* s = sect_of(TABLES[t].sect);
    if (!s) continue;
    for (uint32_t n = 1; n <= CAL_TBL_PAIRS && !g_err; ++n) {
      char key[32];
      snprintf(key, sizeof key, "pt_array_%u.actual", n);
      // Pair n starts at byte 8 * (n - 1), so "pt_array_3.measured" lands at byte 20.
      changed[t] |= apply_key(s, key, INI_KIND_F32, recs[t] + 8 * (n - 1), 4);
      snprintf(key, sizeof key, "pt_array_%u.measured", n);
      if (!g_err) changed[t] |= apply_key(s, key, INI_KIND_F32, recs[t] + 8 * (n - 1) + 4, 4);
    }
    // Only the count byte changes; the three bytes behind it go back as they were read.
    if (!g_err) changed[t] |= apply_key(s, "pt_cnt", INI_KIND_U8, recs[t] + TBL_PT_CNT, 1);
  }
  if (g_err) return false;
  bool any = false;
  for (uint32_t t = 0; t < 3; ++t)
    if (changed[t]) {
      REG_write_and_bkup_fwd(TABLES[t].tag, recs[t], TBL_SIZE);
      any = true;
    }
  return any;
}

// The point counts the file gives fit the 40 pairs of a table; checked before anything is stored.
bool pt_cnts_fit() {
  for (const char* name : {"FUEL_CAL_TABLE.CENTER", "FUEL_CAL_TABLE.LEFT", "FUEL_CAL_TABLE.RIGHT"}) {
    uint8_t cnt = 0;
    // A missing count passes, and 40 is still accepted while 41 refuses the whole file.
    if (apply_key(sect_of(name), "pt_cnt", INI_KIND_U8, &cnt, 1) && !g_err && cnt > CAL_TBL_PAIRS) {
      UTL_rpt_err(SRC, LINE_PT_CNT, 0, "pt_cnt above 40");
      return false;
    }
    // Without this reset the error would keep all groups from running; load_tables converts the
    // same key again and fails there.
    g_err = false;   // a count that does not convert fails in its group
  }
  return true;
}

bool load_positions() {
  static const struct {
    const char* sect;
    uint16_t tag;
  } POS[4] = {{"ZOK_DATA_CAL.FLAPS_POS", 6160},
              {"ZOK_DATA_CAL.ELEV_TRIM_POS", 6161},
              {"ZOK_DATA_CAL.RUDD_TRIM_POS", 6162},
              {"ZOK_DATA_CAL.AILERON_TRIM_POS", 6235}};
  static const char* const KEYS[4] = {"floor", "ceiling", "min", "max"};
  bool any = false;
  // Each record is written as soon as its section is done, so a bad value in a later section
  // leaves the earlier positions stored, unlike in the three-part groups.
  for (const auto& p : POS) {
    uint8_t rec[POS_SIZE] = {};
    REG_read(p.tag, rec, sizeof rec);
    const iop_ini_sect* s = sect_of(p.sect);
    bool found = false;
    // The four floats occupy bytes 8, 12, 16 and 20, the end of the 24-byte record; the first 8
    // bytes are not taken from the file.
    for (uint32_t k = 0; k < 4 && !g_err; ++k) found |= apply_key(s, KEYS[k], INI_KIND_F32, rec + 8 + 4 * k, 4);
    if (g_err) return false;
    if (found) {
      REG_write_and_bkup_fwd(p.tag, rec, sizeof rec);
      any = true;
    }
  }
  return any;
}

}  // namespace

extern "C" uint8_t iohub_b_cal_load(uint8_t prod, const char* path) {
  g_err = false;
  // The order matters: the text must be read before pt_cnts_fit can look up sections in its index,
  // and a foreign product is refused before the file is touched.
  if (prod != CAL_PROD || !iop_cnfg_text_read(path) || !pt_cnts_fit()) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  bool any = false;
  if (!g_err) any |= load_pairs(LIMITS);
  if (!g_err) any |= load_pairs(RANGES);
  if (!g_err) any |= load_pairs(COEFFS);
  if (!g_err) any |= load_fflow();
  if (!g_err) any |= load_clamp();
  if (!g_err) any |= load_tables();
  if (!g_err) any |= load_positions();
  // A file in which no known key was found fails too. After a conversion error the result is 0
  // even if earlier groups were written.
  const bool ok = any && !g_err;
  cnfg_mngr_set_state(ok ? CNFG_ST_DONE : CNFG_ST_FAILED);
  return ok ? 1 : 0;
}
