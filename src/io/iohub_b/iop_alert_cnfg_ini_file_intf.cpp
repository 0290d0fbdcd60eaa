// The alert and trigger configuration file loader. The stored tables are read first, so that
// keys the file lacks keep their values; the command section may clear them; triggers and
// alerts are read from their numbered sections, the maintenance-log sections and discrete
// outputs from theirs; the check of the tables decides whether anything is stored.
#include "iop_alert_cnfg_ini_file_intf.h"

#include <cstdio>
#include <cstring>

#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_alrt_cnfg_chk.h"
#include "iop_cnfg_text.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_alert_cnfg_ini_file_intf";

// The two LINE_ values are passed as the line argument of error reports; the PHASE_ values tell
// the status operation which text to give. The two sizes hold 8 and 20 two-byte entries.
enum : uint32_t {
  LINE_CHECK = 529,
  LINE_COUNT = 540,
  SECT_SIZE = 30,
  PHASE_NONE = 0,
  PHASE_ALERTS = 1,
  PHASE_TRIGGERS = 2,
  LOG_SECTIONS_SIZE = 16,
  DSCRT_OUT_SIZE = 40,
};

// A field row (alrt_ini_fld): key, kind, offset in the record, size.
struct alrt_fld {
  const char* key;
  uint8_t kind;
  uint16_t offset;
  uint16_t size;
};

const alrt_fld CMD_FLDS[] = {
    {"clr_cnfg", INI_KIND_U8, 0, 1}, {"alrt_cnt", INI_KIND_U16, 2, 2}, {"trig_cnt", INI_KIND_U16, 4, 2}};

// The thresh_ keys share offset 12 and the exting_ keys offset 20, one key per value type. Rows
// are read in this order, so when a section has several of them the later row is converted over
// the earlier.
const alrt_fld TRIG_FLDS[] = {
    {"source", INI_KIND_U8, 0, 1},      {"type", INI_KIND_U8, 1, 1},        {"id", INI_KIND_U16, 2, 2},
    {"ofst", INI_KIND_U16, 4, 2},       {"flags", INI_KIND_U32, 8, 4},      {"thresh_u8", INI_KIND_U8, 12, 1},
    {"exting_u8", INI_KIND_U8, 20, 1},  {"thresh_u32", INI_KIND_U32, 12, 4}, {"exting_u32", INI_KIND_U32, 20, 4},
    {"thresh_f", INI_KIND_F32, 12, 4},  {"exting_f", INI_KIND_F32, 20, 4},  {"thresh_s16", INI_KIND_S16, 12, 2},
    {"exting_s16", INI_KIND_S16, 20, 2}, {"thresh_op", INI_KIND_U8, 16, 1}, {"exting_op", INI_KIND_U8, 24, 1},
    {"set_time", INI_KIND_U32, 28, 4},  {"clr_time", INI_KIND_U32, 32, 4},
};

// The alert rows: the fixed keys, then node 0 to node 9 each as trig, parent, op.
struct alrt_rows {
  // 14 fixed rows and 10 nodes of 3. The node rows' keys point into names of this same object, so
  // a copy's rows would still refer to the original's names.
  alrt_fld rows[44];
  char names[30][16];
  alrt_rows() {
    static const alrt_fld FIXED[14] = {
        {"id", INI_KIND_U16, 0, 2},         {"main_txt", INI_KIND_TEXT, 2, 17}, {"desc_txt", INI_KIND_TEXT, 19, 51},
        {"period_ms", INI_KIND_U32, 72, 4}, {"level", INI_KIND_U8, 70, 1},      {"notify", INI_KIND_U8, 71, 1},
        {"ack_flags", INI_KIND_U8, 78, 1},  {"clear_flags", INI_KIND_U8, 79, 1}, {"set_log", INI_KIND_U8, 76, 1},
        {"clr_log", INI_KIND_U8, 77, 1},    {"set_aud", INI_KIND_U8, 80, 1},    {"clr_aud", INI_KIND_U8, 81, 1},
        {"act_sec", INI_KIND_U8, 82, 1},    {"deact_sec", INI_KIND_U8, 83, 1},
    };
    memcpy(rows, FIXED, sizeof FIXED);
    static const char* const PART[3] = {"trig", "parent", "op"};
    static const uint8_t KIND[3] = {INI_KIND_S16, INI_KIND_S8, INI_KIND_U8};
    static const uint16_t OFS[3] = {0, 2, 3}, SIZE[3] = {2, 1, 1};
    for (uint32_t k = 0; k < 10; ++k)
      for (uint32_t j = 0; j < 3; ++j) {
        char* name = names[3 * k + j];
        snprintf(name, sizeof names[0], "node%u.%s", k, PART[j]);
        // Each node takes 4 bytes from offset 84: node3.op is row 14 + 9 + 2 = 25 at offset 84 +
        // 12 + 3 = 99, and the last, node9.op, is at 123.
        rows[14 + 3 * k + j] = {name, KIND[j], static_cast<uint16_t>(84 + 4 * k + OFS[j]), SIZE[j]};
      }
  }
};
const alrt_rows ALRT_ROWS;

// Reset at the start of each load. Once err is set, no further section is read and the load ends
// in fail, so nothing reaches the registry.
struct loader_state {
  uint8_t phase = PHASE_NONE;
  uint32_t index = 0;
  bool err = false;
};
loader_state g;

// The stored tables of one product.
struct alrt_tables {
  uint8_t trigs[ALRT_CNFG_RECS * ALRT_CNFG_TRIG_SIZE];
  uint8_t alrts[ALRT_CNFG_RECS * ALRT_CNFG_ALRT_SIZE];
  uint8_t log_sections[LOG_SECTIONS_SIZE];
  uint8_t dscrt_out[DSCRT_OUT_SIZE];
};
// Working copy shared by both products; read_stored refills it on each load, so two loads must not
// overlap.
alrt_tables g_tbl;

// Reads the rows of one section into rec; true when a key was found. A value that does not
// convert sets the error flag.
bool load_sect(const char* sect_name, const alrt_fld* rows, uint32_t n, uint8_t* rec) {
  const iop_ini_idx* idx = iop_cnfg_text_idx();
  const iop_ini_sect* sect = iop_ini_idx_find_sect(idx, sect_name);
  if (!sect) return false;
  char val[ALRT_VAL_BUF];
  bool any = false;
  for (uint32_t i = 0; i < n; ++i) {
    // A missing key is no error: the record keeps the bytes it already had.
    if (!iop_ini_sect_find_val(idx, sect, rows[i].key, val, sizeof val)) continue;
    if (!iohub_cnvt_ini_data_str_to_val(val, rows[i].kind, rec + rows[i].offset, rows[i].size)) {
      g.err = true;
      return any;
    }
    any = true;
  }
  return any;
}

// The numbered sections prefix + kind + i for i below count; true when any key was found.
bool load_idx(const char* prefix, const char* kind, uint32_t count, const alrt_fld* rows, uint32_t n, uint8_t* recs,
              uint32_t rec_size) {
  bool any = false;
  for (uint32_t i = 0; i < count && !g.err; ++i) {
    g.index = i;
    cnfg_mngr_set_state(CNFG_ST_LOAD);
    char sect[SECT_SIZE];
    snprintf(sect, sizeof sect, "%s%s%u", prefix, kind, i);
    // The |= calls load_sect for each section; a short-circuit || would stop reading after the
    // first one found.
    any |= load_sect(sect, rows, n, recs + rec_size * i);
  }
  return any;
}

// Alerts take tags from alrt_tag and triggers the 1000 after them, so product 23 uses 12000 to
// 12999 and 13000 to 13999. The last two tables have fixed tags, common to both products.
void read_stored(uint32_t alrt_tag) {
  for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i) {
    REG_read(alrt_tag + ALRT_CNFG_RECS + i, g_tbl.trigs + ALRT_CNFG_TRIG_SIZE * i, ALRT_CNFG_TRIG_SIZE);
    REG_read(alrt_tag + i, g_tbl.alrts + ALRT_CNFG_ALRT_SIZE * i, ALRT_CNFG_ALRT_SIZE);
  }
  REG_read(ALRT_TAG_LOG_SECTIONS, g_tbl.log_sections, sizeof g_tbl.log_sections);
  REG_read(ALRT_TAG_DSCRT_OUT, g_tbl.dscrt_out, sizeof g_tbl.dscrt_out);
}

// Writes all records whatever the file's counts, which relies on read_stored having filled those
// the file does not name. The log sections and discrete outputs are stored separately by the
// caller.
void write_tables(uint32_t alrt_tag) {
  for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i) {
    REG_write(alrt_tag + ALRT_CNFG_RECS + i, g_tbl.trigs + ALRT_CNFG_TRIG_SIZE * i, ALRT_CNFG_TRIG_SIZE);
    REG_write(alrt_tag + i, g_tbl.alrts + ALRT_CNFG_ALRT_SIZE * i, ALRT_CNFG_ALRT_SIZE);
  }
}

// Common end of a refused load: clearing the phase stops the progress text, and the 0 is the load
// operation's own result.
uint8_t fail(const char* msg) {
  UTL_rpt_err(SRC, LINE_CHECK, 0, msg);
  g.phase = PHASE_NONE;
  cnfg_mngr_set_state(CNFG_ST_FAILED);
  return 0;
}

}  // namespace

extern "C" bool iop_alert_cnfg_status(uint8_t, uint8_t, uint8_t, const uint8_t*, uint8_t, char* text) {
  if (g.phase == PHASE_TRIGGERS) snprintf(text, CNFG_MNGR_TEXT_SIZE, "LOADING TRIGGER %u", g.index);
  else if (g.phase == PHASE_ALERTS) snprintf(text, CNFG_MNGR_TEXT_SIZE, "LOADING ALERT %u", g.index);
  else return false;
  return true;
}

extern "C" uint8_t iop_alert_cnfg_load(uint8_t prod, const char* path) {
  g = loader_state{};
  const char* prefix = prod == ALRT_PROD_AIRFRAME ? "ALERT" : "LOG";
  const uint32_t alrt_tag = prod == ALRT_PROD_AIRFRAME ? ALRT_TAG_AIRFRAME : ALRT_TAG_CMC;
  if (!iop_cnfg_text_read(path)) return fail("");
  read_stored(alrt_tag);
  // The counts are low byte first, 0x03E8 = 1000, and stay so when the file gives none.
  uint8_t cmd[6] = {0, 0, 0xE8, 0x03, 0xE8, 0x03};   // clr_cnfg 0, alrt_cnt and trig_cnt 1000
  char sect[SECT_SIZE];
  snprintf(sect, sizeof sect, "%s.COMMAND", prefix);
  const bool cmd_found = load_sect(sect, CMD_FLDS, 3, cmd);
  const uint32_t alrt_cnt = static_cast<uint32_t>(cmd[2] | cmd[3] << 8), trig_cnt = static_cast<uint32_t>(cmd[4] | cmd[5] << 8);
  // The stores hold 1,000 records each: a file that counts more is refused whole.
  if (!g.err && (alrt_cnt > ALRT_CNFG_RECS || trig_cnt > ALRT_CNFG_RECS)) {
    UTL_rpt_err(SRC, LINE_COUNT, 0, "alrt_cnt or trig_cnt above 1000");
    return fail("");
  }
  bool cleared = false;
  // Only the working copy is zeroed here, before the numbered sections are read, so their keys
  // land on empty records. The log sections and discrete outputs are not cleared.
  if (!g.err && cmd_found && cmd[0]) {
    memset(g_tbl.trigs, 0, sizeof g_tbl.trigs);
    memset(g_tbl.alrts, 0, sizeof g_tbl.alrts);
    cleared = true;
  }
  bool trigs = false, alrts = false, log_sects = false, dscrt = false;
  if (!g.err) {
    g.phase = PHASE_TRIGGERS;
    // With trig_cnt 300, sections TRIG0 to TRIG299 are looked up; records from 300 on keep their
    // stored values, or zeros after a clear.
    trigs = load_idx(prefix, ".TRIG", trig_cnt, TRIG_FLDS, sizeof TRIG_FLDS / sizeof TRIG_FLDS[0], g_tbl.trigs,
                     ALRT_CNFG_TRIG_SIZE);
  }
  if (!g.err) {
    g.phase = PHASE_ALERTS;
    alrts = load_idx(prefix, ".ALRT", alrt_cnt, ALRT_ROWS.rows, 44, g_tbl.alrts, ALRT_CNFG_ALRT_SIZE);
  }
  g.phase = PHASE_NONE;
  if (!g.err) {
    // Both sections reuse these arrays: load_sect is done with the rows when it returns, so they
    // can be rebuilt for the second.
    alrt_fld rows[20];
    char names[20][16];
    for (uint32_t k = 0; k < 8; ++k) {
      snprintf(names[k], sizeof names[k], "section%u", k);
      rows[k] = {names[k], INI_KIND_U16, static_cast<uint16_t>(2 * k), 2};
    }
    // The section name has no product prefix, so a file of either product can set this table.
    log_sects = load_sect("MAINT_LOG", rows, 8, g_tbl.log_sections);
    for (uint32_t k = 0; k < 20; ++k) {
      snprintf(names[k], sizeof names[k], "out%u_alrt_id", k);
      rows[k] = {names[k], INI_KIND_U16, static_cast<uint16_t>(2 * k), 2};
    }
    if (!g.err) dscrt = load_sect("ALRT_DSCRT_OUT", rows, 20, g_tbl.dscrt_out);
  }
  char msg[ALRT_CNFG_MSG_SIZE] = "";
  // No registry write comes before this point, so a refused file leaves the stored tables as they
  // were. The check is skipped when no numbered section gave a key.
  if (g.err || ((alrts || trigs) && !iop_alrt_cnfg_chk(g_tbl.trigs, g_tbl.alrts, msg))) return fail(msg);
  // A clear alone also writes, which is how the zeroed tables reach the registry.
  if (alrts || trigs || cleared) write_tables(alrt_tag);
  if (log_sects) REG_write_and_bkup_fwd(ALRT_TAG_LOG_SECTIONS, g_tbl.log_sections, sizeof g_tbl.log_sections);
  if (dscrt) REG_write_and_bkup_fwd(ALRT_TAG_DSCRT_OUT, g_tbl.dscrt_out, sizeof g_tbl.dscrt_out);
  // A command section counts by itself: with clr_cnfg 0 and no other keys, nothing is written, yet
  // the request ends in DONE.
  const bool any = cmd_found || alrts || trigs || log_sects || dscrt || cleared;
  cnfg_mngr_set_state(any ? CNFG_ST_DONE : CNFG_ST_FAILED);
  return any ? 1 : 0;
}
