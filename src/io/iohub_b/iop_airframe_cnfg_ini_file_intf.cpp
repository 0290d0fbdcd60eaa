// The airframe configuration file loader. The file is read once and indexed by its sections;
// each group's record starts from what is stored now (group 0 from the airframe configuration
// cache), takes the keys the file names, is checked where the group has a check, and is written
// to its registry tags. A value that does not convert ends its group unloaded and the request
// FAILED; groups loaded before it stay stored.
#include "iop_airframe_cnfg_ini_file_intf.h"

#include <cstring>

#include "fil_usr.h"
#include "fil_usr_stubs.h"
#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_airframe_cnfg_tbl.h"
#include "iop_arfrm_cnfg.h"
#include "iop_cnfg_text.h"
#include "iop_ini_parser_utl.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_usr_ftr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_airframe_cnfg_ini_file_intf";

enum : uint32_t {
  LINE_REC_SIZE = 3994,
  LINE_PERF_WRITE = 4470,
  LINE_PERF_NAME = 4490,
  LINE_SECRET = 4500,
  ARFRM_TAG_FIRST = 6011,
  ARFRM_TAG_LAST = 6359,
  TAG_LOG_SECTIONS = 6261,   // cached, but the alert loader's
  TAG_AUDIO = 3138,
  TAG_FD = 3182,
  OFS_TAWS = 81,
  OFS_RIRARARIV = 112,
  OFS_PERF_NAME = 7012,
  PERF_NAME_SIZE = 40,
  OFS_PASSWORD = 7052,
  OPEN_READ = 4,
  OPEN_MODE = 0x711,
};
// valid_at compares with this exactly, which works because the default records are filled with the
// same literal. The two constants must stay equal.
const float INVALID = 9.9e24f;

// One load's error flag. iop_airframe_cnfg_load clears it, and a failed conversion, check or
// performance file sets it. Nothing clears it mid-load, so one bad group fails the whole request.
bool g_err;

// The group records of one load.
struct grp_recs {
  uint8_t general[ARFRM_REC_MAX];
  uint8_t tach[4], ftr[ARFRM_FTR_SIZE], audio[1], pyb[24], dscrt[16], cmd[2], leaning[8], stec[8], fd[1], ra[8];
  uint8_t sws[ARFRM_SWS_SIZE], aoa[ARFRM_AOA_SIZE], voted[ARFRM_VOTED_SIZE];
  // The position in this list is the group number, so the order must match GRP_DEFS in the table
  // file.
  uint8_t* of(uint32_t g) {
    uint8_t* const all[ARFRM_GRP_CNT] = {general, tach, ftr, audio, pyb, dscrt, cmd, leaning, stec, fd, ra, sws, aoa, voted};
    return all[g];
  }
};
grp_recs g_recs;

// Only 0 and -1 to -60 count as errors. A handle such as -61 is taken as open.
bool is_err_hndl(int32_t h) { return h == 0 || (h < 0 && h >= -60); }

float f32_at(const uint8_t* rec, uint32_t at) {
  float v;
  memcpy(&v, rec + at, 4);
  return v;
}
bool valid_at(const uint8_t* rec, uint32_t at) { return f32_at(rec, at) != INVALID; }
uint16_t u16_at(const uint8_t* rec, uint32_t at) { return static_cast<uint16_t>(rec[at] | rec[at + 1] << 8); }

// Floats n entries of a table at base, valid, and strictly increasing when asked.
bool table_ok(const uint8_t* rec, uint32_t base, uint32_t n, bool increasing) {
  for (uint32_t k = 0; k < n; ++k) {
    if (!valid_at(rec, base + 4 * k)) return false;
    // Written as "not greater" so that equal neighbours fail, and so does a NaN.
    if (increasing && k > 0 && !(f32_at(rec, base + 4 * k) > f32_at(rec, base + 4 * (k - 1)))) return false;
  }
  return true;
}

// A field's value text into the record. The password never goes into a fault report's text.
bool convert_fld(const arfrm_ini_fld& f, const char* val, uint8_t* rec) {
  if (f.kind == INI_KIND_TEXT && f.offset == OFS_PASSWORD && strcmp(f.section, "ARFRM.GENERAL") == 0) {
    // The terminator needs a byte of the field, so with a size of 64 a text of 63 characters
    // passes and one of 64 is refused.
    if (strlen(val) >= f.size) {
      UTL_rpt_err(SRC, LINE_SECRET, 0, "af_password too long");
      return false;
    }
  }
  return iohub_cnvt_ini_data_str_to_val(val, f.kind, rec + f.offset, f.size);
}

// Group 0's registry tags in the cache's layout: every cached item but the maintenance-log starts.
template <typename Fn>
void each_grp0_tag(Fn fn) {
  if (!iop_arfrm_cnfg) return;
  for (uint32_t tag = ARFRM_TAG_FIRST; tag <= ARFRM_TAG_LAST; ++tag) {
    uint32_t w = 0;
    const uint8_t* p = sys_arfrm_cnfg_field(tag, &w);
    if (!p || tag == TAG_LOG_SECTIONS) continue;
    // The pointer difference is the item's offset in the cache, and it serves equally for a
    // working record of the same layout. This lets group 0 be stored from g_recs.
    fn(tag, static_cast<uint32_t>(p - iop_arfrm_cnfg), w);
  }
}

void fill_stored(uint32_t g, uint8_t* rec) {
  const arfrm_ini_grp& grp = arfrm_ini_grp_tbl()[g];
  if (g == ARFRM_GRP_GENERAL) {
    iop_arfrm_cnfg_load_cache();
    if (iop_arfrm_cnfg) memcpy(rec, iop_arfrm_cnfg, ARFRM_REC_MAX);
    return;
  }
  // Bytes that no tag covers stay zero. The command group has no tags, so its flags start at 0 and
  // a command runs only when the file asks for it.
  memset(rec, 0, grp.rec_size);
  for (uint32_t i = 0; i < grp.tag_cnt; ++i) REG_read(grp.tags[i].tag, rec + grp.tags[i].offset, grp.tags[i].width);
}

// The performance data file: a plain name beside the configuration file.
bool perf_path(const uint8_t* general, char* out) {
  char name[PERF_NAME_SIZE + 1];
  // The stored name may fill all 40 bytes without a terminator, hence the extra byte in the
  // buffer.
  memcpy(name, general + OFS_PERF_NAME, PERF_NAME_SIZE);
  name[PERF_NAME_SIZE] = 0;
  if (strchr(name, '/') || strchr(name, '\\') || strstr(name, "..")) {
    UTL_rpt_err(SRC, LINE_PERF_NAME, 0, "perf_data_filename is no plain file name");
    return false;
  }
  const char* path = iop_cnfg_text_path();
  const char* slash = strrchr(path, '/');
  // The length includes the slash: for "/a/b.ini" it is 3 and "/a/" is kept. Without a slash it is
  // 0 and the bare name is used.
  const size_t dir = slash ? static_cast<size_t>(slash - path) + 1 : 0;
  if (dir + strlen(name) > ARFRM_PERF_PATH_MAX) return false;
  memcpy(out, path, dir);
  strcpy(out + dir, name);
  return true;
}

bool has_perf_name(const uint8_t* general) { return general[OFS_PERF_NAME] != 0; }

// Loads a group of the indexed file into its record; true when it was loaded.
bool load(uint32_t g) {
  const arfrm_ini_grp& grp = arfrm_ini_grp_tbl()[g];
  return iop_airframe_cnfg_load_grp(iop_cnfg_text_path(), g_recs.of(g), grp.rec_size, g);
}

// A checked group: stored when loaded and usable; a loaded record that fails its check is an error.
bool store_checked(uint32_t g, bool (*chk)(const uint8_t*)) {
  if (!load(g)) return false;
  // The check sees stored values merged with the file's keys, so a file may change a single entry
  // of a table that is already complete.
  if (chk(g_recs.of(g))) iop_airframe_cnfg_store_grp(g_recs.of(g), g);
  else g_err = true;
  return true;
}

void run_commands(bool* any) {
  if (!load(ARFRM_GRP_COMMAND)) return;
  *any = true;
  if (g_recs.cmd[0]) {
    uint8_t* ftr = g_recs.ftr;
    // arfrm_ftr_dflts would set these two bytes to 1 and 2, so the stored values are saved here
    // and put back before the record is written.
    const uint8_t taws = ftr[OFS_TAWS], rira = ftr[OFS_RIRARARIV];
    arfrm_ftr_dflts(ftr);
    ftr[OFS_TAWS] = taws;
    ftr[OFS_RIRARARIV] = rira;
    iop_airframe_cnfg_store_grp(ftr, ARFRM_GRP_FEATURE);
    sys_usr_ftr_refresh();
  }
  if (g_recs.cmd[1]) {
    // These defaults are stored without the checks, which they would fail: a flap count of 0, for
    // example, is below the minimum of 3.
    arfrm_sws_dflts(g_recs.sws);
    arfrm_aoa_dflts(g_recs.aoa);
    arfrm_voted_dflts(g_recs.voted);
    iop_airframe_cnfg_store_grp(g_recs.sws, ARFRM_GRP_SWS);
    iop_airframe_cnfg_store_grp(g_recs.aoa, ARFRM_GRP_AOA);
    iop_airframe_cnfg_store_grp(g_recs.voted, ARFRM_GRP_VOTED);
  }
}

}  // namespace

extern "C" bool iop_airframe_cnfg_load_grp(const char*, uint8_t* rec, uint32_t rec_size, uint32_t g) {
  if (g >= ARFRM_GRP_CNT || rec_size != arfrm_ini_grp_tbl()[g].rec_size) {
    UTL_rpt_err(SRC, LINE_REC_SIZE, 0, "record size");
    return false;
  }
  const arfrm_ini_grp& grp = arfrm_ini_grp_tbl()[g];
  char val[ARFRM_VAL_BUF];
  bool any = false;
  const iop_ini_idx* idx = iop_cnfg_text_idx();
  const iop_ini_sect* sect = nullptr;
  const char* sect_name = nullptr;   // rows of one section follow each other: found once
  for (uint32_t i = 0; i < grp.fld_cnt; ++i) {
    const arfrm_ini_fld& f = grp.flds[i];
    if (!sect_name || strcmp(sect_name, f.section) != 0) {
      // The name is remembered even when the section is not found, so the remaining rows of an
      // absent section are skipped without another search.
      sect_name = f.section;
      sect = iop_ini_idx_find_sect(idx, f.section);
    }
    if (!sect || !iop_ini_sect_find_val(idx, sect, f.key, val, sizeof val)) continue;
    // Fields converted earlier stay changed in rec, so a caller may store the record only when the
    // result is true.
    if (!convert_fld(f, val, rec)) {
      g_err = true;
      return false;
    }
    any = true;
  }
  return any;
}

extern "C" void iop_airframe_cnfg_store_grp(const uint8_t* rec, uint32_t g) {
  if (g == ARFRM_GRP_GENERAL) {
    each_grp0_tag([rec](uint32_t tag, uint32_t at, uint32_t w) { REG_write_and_bkup_fwd(tag, rec + at, w); });
    return;
  }
  const arfrm_ini_grp& grp = arfrm_ini_grp_tbl()[g];
  for (uint32_t i = 0; i < grp.tag_cnt; ++i) {
    const arfrm_tag_map& t = grp.tags[i];
    if (t.tag == TAG_AUDIO || t.tag == TAG_FD) REG_write_or_assert(t.tag, rec + t.offset, t.width);
    else REG_write_and_bkup_fwd(t.tag, rec + t.offset, t.width);
  }
}

extern "C" bool iop_airframe_cnfg_load_perf(const char* path) {
  const int32_t h = fil_usr_open(path, OPEN_READ, OPEN_MODE);
  if (is_err_hndl(h)) return false;
  uint8_t blk[ARFRM_PERF_BLK];
  // At most 64 blocks of 1024 bytes, 65536 in all, are copied. A failed tag write is reported but
  // neither stops the copy nor changes the result.
  for (uint32_t k = 0; k < ARFRM_PERF_BLKS; ++k) {
    // A whole block is written even after a short read, so clearing it first makes the tail zeros
    // instead of the previous block's data.
    memset(blk, 0, sizeof blk);
    const int32_t n = fil_usr_read(h, blk, sizeof blk);
    if (n <= 0) break;
    if (REG_write(ARFRM_PERF_TAG + k, blk, sizeof blk) != 0) UTL_rpt_err(SRC, LINE_PERF_WRITE, 0, "perf tag write");
  }
  fil_usr_close(h);
  return true;
}

// Only the entries in use are checked. With 3 flap positions, entries 3 to 9 of each flap table
// may stay invalid. The axis tables must rise strictly, while the looked-up values need only be
// set.
extern "C" bool iop_airframe_cnfg_chk_sws(const uint8_t* r) {
  const uint32_t flaps = r[0], rates = r[1], accels = r[2], machs = r[3];
  if (flaps < 3 || flaps > 10 || rates < 2 || rates > 20 || accels < 2 || accels > 20 || machs < 2 || machs > 20)
    return false;
  if (u16_at(r, 4) == 0xFFFF) return false;
  // Offsets of the tables with one float per flap position. The tables at 1928 and 2288 are
  // missing because they are indexed by Mach number and are checked at the end.
  static const uint16_t PER_FLAP[] = {1888, 2008, 2048, 2088, 2128, 2168, 2208, 2248, 2368, 2408, 2448};
  if (!table_ok(r, 8, flaps, true)) return false;
  for (uint32_t i = 0; i < flaps; ++i) {
    for (uint16_t base : PER_FLAP)
      if (!valid_at(r, base + 4 * i)) return false;
    if (!table_ok(r, 288 + 80 * i, rates, false) || !table_ok(r, 1088 + 80 * i, accels, false)) return false;
  }
  if (!table_ok(r, 48, rates, true) || !table_ok(r, 128, accels, true)) return false;
  return table_ok(r, 208, machs, true) && table_ok(r, 1928, machs, false) && table_ok(r, 2288, machs, false);
}

extern "C" bool iop_airframe_cnfg_chk_aoa(const uint8_t* r) { return table_ok(r, 0, 10, false) && f32_at(r, 8) >= 0.0f; }

extern "C" bool iop_airframe_cnfg_chk_voted(const uint8_t* r) {
  for (uint32_t v = 0; v < 10; ++v) {
    const uint8_t* x = r + 16 * v;
    if (u16_at(x, 0) == 0xFFFF || !table_ok(x, 4, 3, false)) return false;
  }
  return true;
}

extern "C" uint8_t iop_airframe_cnfg_load(uint8_t prod, const char* path) {
  g_err = false;
  if (prod != 0 || !path || !iop_cnfg_text_read(path)) {
    cnfg_mngr_set_state(CNFG_ST_FAILED);
    return 0;
  }
  // Every record is filled before the commands run, because filling one later would overwrite the
  // defaults a command put there.
  for (uint32_t g = 0; g < ARFRM_GRP_CNT; ++g) fill_stored(g, g_recs.of(g));
  bool any = false;
  // Commands come first so that keys elsewhere in the same file are laid over the defaults they
  // load.
  run_commands(&any);
  if (load(ARFRM_GRP_GENERAL)) {
    any = true;
    iop_airframe_cnfg_store_grp(g_recs.general, ARFRM_GRP_GENERAL);
    // The store writes tags from the working record, so the cache is loaded again to pick up the
    // new values.
    iop_arfrm_cnfg_load_cache();
    char perf[ARFRM_PERF_PATH_MAX + 1];
    // The name may be a stored one, so any group 0 key in the file is enough to copy the
    // performance data again.
    if (has_perf_name(g_recs.general) && !g_err) {
      if (!perf_path(g_recs.general, perf) || !iop_airframe_cnfg_load_perf(perf)) g_err = true;
    }
  }
  static const uint32_t IN_ORDER[] = {ARFRM_GRP_TACH,    ARFRM_GRP_FEATURE, ARFRM_GRP_AUDIO, ARFRM_GRP_LEANING,
                                      ARFRM_GRP_PYB,     ARFRM_GRP_DSCRT,   ARFRM_GRP_STEC,  ARFRM_GRP_FD};
  for (uint32_t g : IN_ORDER) {
    if (!load(g)) continue;
    any = true;
    iop_airframe_cnfg_store_grp(g_recs.of(g), g);
    if (g == ARFRM_GRP_FEATURE) sys_usr_ftr_refresh();
  }
  // The |= operator does not short-circuit, so each checked group is handled even when any is
  // already true.
  any |= store_checked(ARFRM_GRP_SWS, iop_airframe_cnfg_chk_sws);
  any |= store_checked(ARFRM_GRP_AOA, iop_airframe_cnfg_chk_aoa);
  any |= store_checked(ARFRM_GRP_VOTED, iop_airframe_cnfg_chk_voted);
  if (load(ARFRM_GRP_RADIO_ALT)) {
    any = true;
    iop_airframe_cnfg_store_grp(g_recs.ra, ARFRM_GRP_RADIO_ALT);
  }
  // State and result can differ: if the tachometer group is stored but the stall-warning check
  // fails, the state is FAILED and the result is 1.
  cnfg_mngr_set_state(!any || g_err ? CNFG_ST_FAILED : CNFG_ST_DONE);
  return any ? 1 : 0;
}
