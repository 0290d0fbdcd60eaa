// The SYSTEM UPLOAD page: the technician picks a source folder of the card's "cfg" folder (or its
// configuration files), then an upload description or a configuration file, checks the entries
// to load and starts the run with LOAD; the run sends each item to the configuration or upload
// manager and writes a summary line per item. EXPORT writes the system configuration to the
// card, UPDT CFG copies it into the configuration module, and the protected configuration
// archive of the card is unpacked while the page is open.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_list.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_tbls.h"
#include "cfgdisp_upld.h"
#include "fil_pvg.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_prod_info.h"
#include "iop_upld_mngr_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

// The longest texts of the stored paths and titles (their fields less the terminator).
constexpr int BASE_MAX = CNFG_UPLD_PATH - 1, TITLE_MAX = CNFG_UPLD_TITLE - 1;

const char SRC[] = "cdp_pg_cnfg_upload";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  LIST_STYLE = 0x1026,
  ROW_STYLE = 0x1026,
  UPDATE_MS = 100,
  DIR_BUF = 15360,
  DIRENT_NAME = 24,
  OPEN_DIR = 260,
  S_IFMT = 0xF000,
  S_IFDIR = 0x1000,
  NAME_MAX_LEN = 39,          // longest configuration file name listed
  NAME_LIMIT = 40,
  NO_AIRFRAME = 38,
  TAG_AC_NAME = 6207,
  AC_TEXT = 40,
  ENTRY_ROWS = 10,
  SMRY_ROWS = 4,
  ROW_H = 26,
  ROW_TEXT = 80,
  ENGN_TASK = 5,
  ENGN_MSG = 0x8078,
  ENGN_TIMEOUT_MS = 60000,
  MSG_SIZE = 204,
};
// Field numbers, which index fld_state and fld_flags. build_fields must write its records in this
// order: the two pick lists, then the two row lists.
enum : uint8_t { FLD_SRC, FLD_FILE, FLD_ENTRY, FLD_SMRY, FLDS };
enum : uint8_t { FLD_SHOWN = 2, FLD_SELECTABLE = 3 };
// Tags of the questions. A tag comes back in the second byte of the answer, where export, aircraft
// type and update lead to an action; the others mark plain notices.
enum : uint8_t { TAG_EXPORT = 0, TAG_AC_TYPE = 1, TAG_TOO_LARGE = 2, TAG_NAME_LONG = 3, TAG_ARCH_NAMES = 4, TAG_UPDT = 5 };
// Softkey indexes, used for SKEY_TXT, SKEY_POS and the state array of set_skey_states, so the
// three must keep the same order.
enum : uint8_t {
  SK_CHK_ALL, SK_CHK_SW, SK_CHK_CFG, SK_CLR_ALL, SK_LOAD, SK_SMRY_UP, SK_SMRY_DN, SK_EXPORT, SK_UPDT, SKEYS,
};
enum : uint16_t { KEY_TOGGLE = 0x21, KEY_ENT = 0x28, KEY_INNER = 0x38, KEY_OUTER = 0x39 };
enum : uint16_t { OP_CHOICE = 0x8047 };

// The labels (resource texts) and positions of the softkeys.
constexpr uint16_t SKEY_TXT[SKEYS] = {3575, 3577, 3578, 3579, 3580, 3581, 3582, 3583, 3585};
constexpr uint8_t SKEY_POS[SKEYS] = {1, 2, 3, 4, 6, 9, 10, 11, 12};

const char CFG_FILES[] = "Configuration Files";
const char NAME_LONG_TEXT[] =
    "One or more config files has a filename longer than %d characters! It must be renamed to a shorter "
    "filename to be usable.";

#pragma pack(push, 1)
struct pick_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct list_fld {
  cdp_fld_list_desc d;
  uint32_t pos;
};
struct row_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
// The template of one read-only text line of up to 80 characters, shared by the entry and the
// summary list.
const row_tmplt ROW = {0x54, uint32_t(ROW_STYLE) | uint32_t(CDP_STYLE_READ_ONLY), 900, ROW_TEXT, 0};

// The page's lists are handed to the field code through untyped pointers and used there as
// cdp_fld_list_state, so size and member positions must agree.
static_assert(sizeof(cnfg_upld_list) == sizeof(cdp_fld_list_state) &&
              offsetof(cnfg_upld_list, crsr) == offsetof(cdp_fld_list_state, crsr) &&
              offsetof(cnfg_upld_list, first) == offsetof(cdp_fld_list_state, first) &&
              offsetof(cnfg_upld_list, crsr_item) == offsetof(cdp_fld_list_state, crsr_item));

// The page's data: larger than the application's page pool holds, it is the task's own block,
// one page at a time; the pool keeps the page's small marker block.
cnfg_upld_page g_page;

// The marker block in the pool tells whether the page was opened properly. Without it the result
// is null, although g_page itself always exists.
cnfg_upld_page* data_of(cdp_ctx* ctx) { return ctx->cur && ctx->cur->data ? &g_page : nullptr; }

// Compares case too, so "A.INI" does not end with ".ini". A name shorter than the tail gives
// false.
bool ends_with(const char* s, const char* tail) {
  const size_t n = strlen(s), t = strlen(tail);
  return n >= t && strcmp(s + n - t, tail) == 0;
}

// True while a load run or an update of the configuration module is under way. The two exclude
// each other, and choices and most softkeys are refused meanwhile.
bool busy(const cnfg_upld_page* d) { return d->run.state != CNFG_RUN_IDLE || d->updt.step != 0; }

// ---- directories ----

// Calls fn(name, is_dir) for each entry of the directory but "." and ".."; false when it does not open.
template <typename F>
bool each_entry(const char* dir, F fn) {
  // Static, so 15360 bytes stay off the task's stack. As this is a template, each callback type
  // has its own buffer, but a callback must not start the same scan again.
  static uint8_t buf[DIR_BUF];
  const int32_t h = FIL_vfs_open(dir, OPEN_DIR, 0);
  if (h < 0) return false;
  // Limits the scan to 64 reads, so a directory that keeps delivering data cannot hold the task.
  for (uint32_t round = 0; round < 64; ++round) {
    const int32_t n = FIL_vfs_read_dir_cnt(h, buf, sizeof buf, -1);
    if (n <= 0) break;
    for (uint32_t pos = 0; pos + sizeof(fil_dirent) <= static_cast<uint32_t>(n);) {
      fil_dirent de;
      // Copied out, because a record in the byte buffer need not be aligned for the struct.
      memcpy(&de, buf + pos, sizeof de);
      // A record must reach beyond the name's offset and end within the bytes read. Otherwise the
      // rest of this buffer is dropped; a length of 0 would keep the loop on the same record.
      if (de.rec_len <= DIRENT_NAME || de.rec_len > static_cast<uint32_t>(n) - pos) break;
      const char* name = reinterpret_cast<const char*>(buf + pos + DIRENT_NAME);
      const size_t len = strnlen(name, de.rec_len - DIRENT_NAME);
      // Advanced before the tests below, so that a skipped name still moves on to the next record.
      // A name without a terminator inside its record is skipped.
      pos += de.rec_len;
      if (len == de.rec_len - DIRENT_NAME || !strcmp(name, ".") || !strcmp(name, "..")) continue;
      fn(name, (de.mode & S_IFMT) == S_IFDIR);
    }
  }
  FIL_vfs_close(h);
  return true;
}

// Lists each folder under its own name and gives loose ".ini" files one common entry. A folder
// holding a.ini, G1 and b.ini gives "Configuration Files" with src_dir 0 and "G1" with src_dir 1.
// Needs desc.base to be set.
void scan_sources(cnfg_upld_page* d) {
  char dir[CNFG_UPLD_PATH + 8];
  snprintf(dir, sizeof dir, "%.*s/cfg", BASE_MAX, d->desc.base);
  d->src_cnt = 0;
  bool ini = false;
  each_entry(dir, [&](const char* name, bool is_dir) {
    if (d->src_cnt >= CNFG_UPLD_LIST_MAX) return;
    if (is_dir) {
      snprintf(d->src[d->src_cnt], CNFG_UPLD_TITLE, "%s", name);
      d->src_dir[d->src_cnt++] = 1;
    } else if (!ini && ends_with(name, ".ini")) {
      ini = true;
      snprintf(d->src[d->src_cnt], CNFG_UPLD_TITLE, "%s", CFG_FILES);
      d->src_dir[d->src_cnt++] = 0;
    }
  });
  for (uint32_t i = 0; i < CNFG_UPLD_LIST_MAX; ++i) d->src_ptr[i] = d->src[i];
}

// ---- the aircraft type ----

uint8_t airframe_id() { return iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : uint8_t(NO_AIRFRAME); }

// The first collected file whose "ac_type" is another airframe's; -1 when every one is accepted.
int32_t first_other_type(const cnfg_upld_page* d) {
  const uint8_t cur = airframe_id();
  // With no airframe configured there is nothing to compare with, so files for whatever type are
  // accepted.
  if (cur == NO_AIRFRAME) return -1;
  for (uint32_t i = 0; i < d->chk_cnt; ++i) {
    char v[AC_TEXT + 1] = {};
    // A file that names no type does not count as another type.
    if (!iop_ini_parser_get(d->chk[i], "ARFRM.GENERAL", "ac_type", v, sizeof v)) continue;
    if (strtol(v, nullptr, 10) != cur) return static_cast<int32_t>(i);
  }
  return -1;
}

// Asks whether to go on with files for another aircraft. The function does not wait: the decision
// arrives later in answer, under TAG_AC_TYPE.
void ask_ac_type(cdp_ctx* ctx, const cnfg_upld_page* d, uint32_t file) {
  char cur[AC_TEXT + 1] = {};
  uint32_t w = 0;
  // At most 40 bytes go into the zeroed 41-byte buffer, so the name stays terminated even if the
  // field is full.
  if (const uint8_t* f = sys_arfrm_cnfg_field(TAG_AC_NAME, &w)) memcpy(cur, f, w < AC_TEXT ? w : AC_TEXT);
  char next[AC_TEXT + 1] = {};
  if (!iop_ini_parser_get(d->chk[file], "ARFRM.GENERAL", "ac_name", next, sizeof next) || !next[0])
    snprintf(next, sizeof next, "Unknown Aircraft");
  char text[CNFG_UPLD_TEXT + 1];
  snprintf(text, sizeof text, "Current Aircraft Type:\n%s\nNew Aircraft Type:\n%s\nContinue Configuration Upload?", cur,
           next);
  cdp_cnfg_ask_cnfrm(ctx, 8, text, TAG_AC_TYPE);
}

// Step 5 of choosing a source: the file list shows what was found.
void show_files(cdp_ctx* ctx, cnfg_upld_page* d) {
  // Until this assignment file_cnt is 0, so the files found stay hidden and cannot be chosen while
  // the aircraft question is open.
  d->file_cnt = d->found;
  d->file_idx = 0;
  if (d->file_cnt) cdp_fld_list_set_sel(FLD_FILE, ctx, ctx->cur->fld_sel);
}

void clear_files(cnfg_upld_page* d) {
  memset(d->ini, 0, sizeof d->ini);
  memset(d->dsc, 0, sizeof d->dsc);
  memset(d->name, 0, sizeof d->name);
  d->file_cnt = d->found = d->chk_cnt = 0;
}

// Collects the files of the chosen source. Earlier entries, summary and files go first, so nothing
// of the old source remains if the scan finds nothing. The list is then shown at once, or after a
// yes if a file belongs to another aircraft type.
void choose_source(cdp_ctx* ctx, cnfg_upld_page* d) {
  d->desc.entry_cnt = 0;
  cnfg_upld_run_clear_smry(&d->run);
  clear_files(d);
  const uint16_t s = d->src_idx;
  if (s >= d->src_cnt) return;
  char dir[CNFG_UPLD_PATH * 2];
  if (d->src_dir[s]) {
    snprintf(dir, sizeof dir, "%.*s/cfg/%.*s", BASE_MAX, d->desc.base, TITLE_MAX, d->src[s]);
    each_entry(dir, [&](const char* name, bool is_dir) {
      if (is_dir) return;
      // In a folder the descriptions are what the user picks from. The ".ini" files beside them
      // are gathered in chk, for the check of the aircraft type.
      if (!ends_with(name, ".xml") && ends_with(name, ".ini")) {
        if (d->chk_cnt >= CNFG_UPLD_LIST_MAX) {
          UTL_rpt_err(SRC, __LINE__, 0, "more configuration files than listed");
          return;
        }
        // The count rises only if the whole path fitted; a cut path is overwritten by the next
        // file.
        if (snprintf(d->chk[d->chk_cnt], CNFG_UPLD_PATH, "%s/%s", dir, name) < static_cast<int>(CNFG_UPLD_PATH)) ++d->chk_cnt;
      } else if (ends_with(name, ".xml") && d->found < CNFG_UPLD_LIST_MAX) {
        char* path = d->dsc[d->found];
        if (snprintf(path, CNFG_UPLD_PATH, "%s/%s", dir, name) >= static_cast<int>(CNFG_UPLD_PATH)) return;
        // The title read from the description names the file in the list; if the read fails or the
        // title is empty, the file name is used.
        if (cnfg_upld_read_desc(&d->desc, path) == 0 && d->desc.title[0])
          snprintf(d->name[d->found], CNFG_UPLD_TITLE, "%.*s", TITLE_MAX, d->desc.title);
        else
          snprintf(d->name[d->found], CNFG_UPLD_TITLE, "%s", name);
        ++d->found;
      }
    });
    // The scan used d->desc to read the titles. It is closed and its entries dropped, so that the
    // entry list stays empty until a file is chosen.
    cnfg_upld_desc_close(&d->desc);
    d->desc.entry_cnt = 0;
  } else {
    snprintf(dir, sizeof dir, "%.*s/cfg", BASE_MAX, d->desc.base);
    bool too_long = false;
    each_entry(dir, [&](const char* name, bool is_dir) {
      if (is_dir || !ends_with(name, ".ini") || d->found >= CNFG_UPLD_LIST_MAX) return;
      // A long name is left out of the list and noted in a flag, so that several of them lead to
      // one notice after the scan.
      if (strlen(name) > NAME_MAX_LEN) {
        too_long = true;
        return;
      }
      char* path = d->ini[d->found];
      if (snprintf(path, CNFG_UPLD_PATH, "%s/%s", dir, name) >= static_cast<int>(CNFG_UPLD_PATH)) return;
      if (!iohub_cnfg_ini_desc(path, d->name[d->found], CNFG_UPLD_TITLE) || !d->name[d->found][0])
        snprintf(d->name[d->found], CNFG_UPLD_TITLE, "%s", name);
      // Here the listed files are themselves the ones to check, so chk and ini fill in step.
      memcpy(d->chk[d->chk_cnt++], path, CNFG_UPLD_PATH);
      ++d->found;
    });
    if (too_long) {
      char text[CNFG_UPLD_TEXT + 1];
      snprintf(text, sizeof text, NAME_LONG_TEXT, static_cast<int>(NAME_LIMIT));
      cdp_cnfg_ask_cnfrm(ctx, 2, text, TAG_NAME_LONG);
    }
  }
  // The pick list reads its texts through these pointers, so the whole array is set, including
  // rows without a name.
  for (uint32_t i = 0; i < CNFG_UPLD_LIST_MAX; ++i) d->name_ptr[i] = d->name[i];
  const int32_t other = first_other_type(d);
  if (other >= 0) {
    ask_ac_type(ctx, d, static_cast<uint32_t>(other));
    return;
  }
  show_files(ctx, d);
}

// Entries of a configuration file: one per product of its "CONTENTS" section.
void entries_of_ini(cnfg_upld_page* d, uint32_t f) {
  cnfg_upld_desc& x = d->desc;
  // Closes the description that may still be held from an earlier choice before its entries are
  // overwritten.
  cnfg_upld_desc_close(&x);
  memset(x.entry, 0, sizeof x.entry);
  uint8_t codes[IOHUB_CNFG_CONTENTS_ROWS];
  const uint32_t n = iohub_cnfg_ini_contents(d->ini[f], codes);
  const size_t base_len = strlen(x.base);
  // The entry keeps the path relative to the base: with base "/card", the file "/card/cfg/a.ini"
  // becomes "cfg/a.ini". A path that does not start with the base is kept whole.
  const char* rel = d->ini[f] + (strncmp(d->ini[f], x.base, base_len) == 0 ? base_len + 1 : 0);
  x.entry_cnt = 0;
  for (uint32_t i = 0; i < n && x.entry_cnt < static_cast<int32_t>(CNFG_UPLD_ENTRIES); ++i) {
    cnfg_upld_entry& e = x.entry[x.entry_cnt++];
    const char* name = TXT_get_string(iohub_cnfg_mngr_prod_txt(codes[i]));
    snprintf(e.name, sizeof e.name, "%s", name ? name : "");
    const size_t rl = strnlen(rel, sizeof e.cfg[0].file - 1);
    memmove(e.cfg[0].file, rel, rl);
    e.cfg[0].file[rl] = '\0';
    e.cfg[0].product = codes[i];
    e.cfg_cnt = 1;
    // The configuration item starts out checked, so LOAD can be used without marking entries
    // first.
    e.cfg_sel = 1;
  }
  snprintf(x.title, sizeof x.title, "%s", d->name[f]);
}

// Fills the entry list from the chosen file, by way of the description or the contents section
// according to the kind of source. Needs src_idx to still be the source from which the files were
// listed.
void choose_file(cdp_ctx* ctx, cnfg_upld_page* d) {
  const uint16_t f = d->file_idx;
  if (f >= d->file_cnt) return;
  cnfg_upld_run_clear_smry(&d->run);
  if (d->src_dir[d->src_idx]) {
    // A description that cannot be read leaves an empty entry list, which also locks LOAD.
    if (cnfg_upld_read_desc(&d->desc, d->dsc[f]) != 0) d->desc.entry_cnt = 0;
  } else {
    entries_of_ini(d, f);
  }
  // The list starts again at the top, as the old cursor could lie beyond the new entries.
  d->entries.count = static_cast<uint16_t>(d->desc.entry_cnt);
  d->entries.crsr = 0;
  d->entries.first = 0;
  if (d->desc.entry_cnt) cdp_fld_list_set_sel(FLD_ENTRY, ctx, ctx->cur->fld_sel);
}

// ---- the rows ----

const char* item_status(const cnfg_upld_entry& e, bool sw) {
  const uint32_t n = sw ? e.rgn_cnt : e.cfg_cnt;
  if (!n) return "N/A";
  // The first item with result 0 or 2 decides: results 1, 2, 0 give "FAIL", while 1, 0, 2 give an
  // empty text. "PASS" needs every item to have neither value.
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t r = sw ? e.rgn[i].result : e.cfg[i].result;
    if (r == 0) return "";
    if (r == 2) return "FAIL";
  }
  return "PASS";
}

// Formats one entry in fixed columns, 73 characters in all, which fits the 80 of the row. The
// versions and the group name come from the first region and stand for the whole entry. The
// configuration columns come before those of the software.
uint8_t entry_row(cdp_ctx* ctx, void* item, int32_t index) {
  const cnfg_upld_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  if (!d || index < 0 || index >= d->desc.entry_cnt) {
    strcpy(out, " ");
    return 0;
  }
  const cnfg_upld_entry& e = d->desc.entry[index];
  const bool sw = e.rgn_cnt != 0;
  snprintf(out, ROW_TEXT + 1, "%-20.20s %-8.8s %-8.8s %-16.16s %s %s %-4s %-4s", e.name, sw ? e.rgn[0].unit_version : "",
           sw ? e.rgn[0].version : "", sw ? e.rgn[0].group_name : "", e.cfg_cnt ? (e.cfg_sel ? "[X]" : "[ ]") : "   ",
           sw ? (e.sw_sel ? "[X]" : "[ ]") : "   ", item_status(e, false), item_status(e, true));
  return 1;
}

// Gives one summary line. An empty line is returned as a blank but still counts as a row, unlike
// an index past the end, which returns 0.
uint8_t smry_row(cdp_ctx* ctx, void* item, int32_t index) {
  const cnfg_upld_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  if (!d || index < 0 || static_cast<uint32_t>(index) >= d->run.smry_cnt) {
    strcpy(out, " ");
    return 0;
  }
  snprintf(out, ROW_TEXT + 1, "%s", d->run.summary[index][0] ? d->run.summary[index] : " ");
  return 1;
}

// ---- the run's outside calls ----

uint32_t now_ms(void*) { return tsk_usr_get_timer(); }
void load_file(void*, uint8_t product, const char* path) { iohub_cnfg_mngr_load_file(product, path); }
bool start_rgn(void*, const char* path, uint32_t g, uint32_t i, uint32_t product, uint16_t param) {
  return iop_upld_mngr_start_rgn(path, g, i, product, param);
}
// The user pointer is the context that ops_of put in. The run is ticked from update, where the
// page data is known to exist, so the result of data_of can be used directly.
bool rgn_check(void* user, const cnfg_upld_rgn* item) {
  return cnfg_upld_rgn_check(&data_of(static_cast<cdp_ctx*>(user))->desc, item);
}
// Copies exactly eight bytes and adds no terminator. On false the output is left untouched.
bool unit_version(void*, uint32_t product, char* out) {
  iop_prod_info info{};
  if (!iop_get_unit_info(product, &info)) return false;
  memcpy(out, info.ver, 8);
  return true;
}
// Regions and configuration items take their names from different tables, so the flag must fit the
// kind of product code. The result is never null: a missing text gives an empty string.
const char* prod_name(void*, uint8_t product, bool region) {
  const uint16_t id = region ? iop_get_unit_name_txt(product) : iohub_cnfg_mngr_prod_txt(product);
  const char* s = id == 0xFFFF ? nullptr : TXT_get_string(id);
  return s ? s : "";
}
void progress(void* user, uint8_t kind, const char* text) {
  cdp_cnfg_updt_prgrs(static_cast<cdp_ctx*>(user), kind, CFG_PRGRS_F_TEXT, text, 0.0f, nullptr);
}
// Called by the run through ops_of. It reloads the airframe cache, enables the page groups anew
// and then sends a zero-filled message, with its code in the first two bytes, to the engine task.
void finished(void*) {
  iop_arfrm_cnfg_load_cache();
  cdp_cnfg_set_grp_enbl();
  uint8_t m[MSG_SIZE] = {};
  const uint16_t op = ENGN_MSG;
  memcpy(m, &op, sizeof op);
  tsk_usr_send_msg(ENGN_TASK, m, ENGN_TIMEOUT_MS, 0);
}

// The members are given by position, so this list must follow the order of cnfg_upld_ops. The
// context is the user pointer that rgn_check and progress cast back.
cnfg_upld_ops ops_of(cdp_ctx* ctx) {
  return {ctx, now_ms, load_file, start_rgn, rgn_check, unit_version, prod_name, progress, finished};
}

// ---- fields and softkeys ----

void build_fields(cnfg_upld_page* d) {
  // The zeroing also sets the counts to 0; set_field_states writes the real ones into these
  // records later.
  memset(d->fields, 0, sizeof d->fields);
  auto* pick = reinterpret_cast<pick_fld*>(d->fields);
  const struct {
    const char* const* items;
    int16_t x, y;
  } picks[2] = {{d->src_ptr, 250, 60}, {d->name_ptr, 250, 100}};
  for (uint32_t i = 0; i < 2; ++i) {
    pick[i].d.type = 0x42;
    pick[i].d.style = LIST_STYLE;
    pick[i].d.box_w = 500;
    pick[i].d.items = picks[i].items;
    pick[i].pos = uint32_t(uint16_t(picks[i].x)) | uint32_t(uint16_t(picks[i].y)) << 16;
  }
  // The row lists start directly behind the two pick lists, as the field code reads the records
  // without gaps.
  auto* list = reinterpret_cast<list_fld*>(pick + 2);
  const struct {
    cdp_fld_list_item_fn fill;
    uint16_t rows;
    int16_t y;
  } lists[2] = {{entry_row, ENTRY_ROWS, 170}, {smry_row, SMRY_ROWS, 500}};
  for (uint32_t i = 0; i < 2; ++i) {
    list[i].d.type = 0x64;
    list[i].d.opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
    list[i].d.item_size = ROW_TEXT + 1;
    list[i].d.item = &ROW;
    list[i].d.fill = lists[i].fill;
    list[i].d.rows = lists[i].rows;
    list[i].d.row_h = ROW_H;
    list[i].pos = uint32_t(40) | uint32_t(uint16_t(lists[i].y)) << 16;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(list + 2, &end, 4);
  static_assert(2 * sizeof(pick_fld) + 2 * sizeof(list_fld) + 4 <= sizeof d->fields);
}

// Writes the current counts into the registered descriptors and list states. A field without
// content is shown but cannot be selected. The summary is not selectable even with content; it is
// scrolled with the softkeys.
void set_field_states(cdp_ctx* ctx, cnfg_upld_page* d) {
  cdp_page_inst* p = ctx->cur;
  auto* pick = reinterpret_cast<pick_fld*>(d->fields);
  pick[0].d.cnt = static_cast<int16_t>(d->src_cnt);
  pick[1].d.cnt = static_cast<int16_t>(d->file_cnt);
  d->entries.count = static_cast<uint16_t>(d->desc.entry_cnt);
  d->smry.count = static_cast<uint16_t>(d->run.smry_cnt);
  p->fld_flags[FLD_SRC] = d->src_cnt ? FLD_SELECTABLE : FLD_SHOWN;
  p->fld_flags[FLD_FILE] = d->file_cnt ? FLD_SELECTABLE : FLD_SHOWN;
  p->fld_flags[FLD_ENTRY] = d->desc.entry_cnt ? FLD_SELECTABLE : FLD_SHOWN;
  p->fld_flags[FLD_SMRY] = FLD_SHOWN;
}

bool any_selected(const cnfg_upld_page* d) {
  for (int32_t e = 0; e < d->desc.entry_cnt; ++e)
    if (d->desc.entry[e].sw_sel || d->desc.entry[e].cfg_sel) return true;
  return false;
}

// Works out the softkey states. The caller passes was_busy as true just for the update in which
// the work ended, and the cursor then goes back to the field it was on before the start.
void set_skey_states(cdp_ctx* ctx, cnfg_upld_page* d, bool was_busy) {
  uint8_t st[SKEYS] = {};
  const bool lockout = cdp_cnfg_is_in_air_lockout();
  const bool active = busy(d);
  // The set used both for the lockout and during a run. The summary keys are left out, as they get
  // their state below.
  auto locked = [&] {
    for (uint8_t k : {SK_CHK_ALL, SK_CHK_SW, SK_CHK_CFG, SK_CLR_ALL, SK_LOAD, SK_UPDT}) st[k] = 1;
    st[SK_EXPORT] = 2;
  };
  if (lockout) {
    locked();
  } else if (!d->desc.entry_cnt) {
    for (uint8_t k : {SK_CHK_ALL, SK_CHK_SW, SK_CHK_CFG, SK_CLR_ALL, SK_LOAD}) st[k] = 1;
    st[SK_UPDT] = d->updt.step ? 1 : 0;
  } else if (!active) {
    if (was_busy && d->saved_sel != CDP_FLD_NONE) cdp_fld_list_set_sel(d->saved_sel, ctx, ctx->cur->fld_sel);
    st[SK_LOAD] = any_selected(d) ? 0 : 1;
  } else {
    if (ctx->cur->fld_sel != CDP_FLD_NONE) cdp_fld_list_sel_item(ctx, ctx->cur->fld_sel);
    locked();
  }
  // An update of the configuration module can also run with no entries listed, so the cursor is
  // restored for that case here.
  if (!d->desc.entry_cnt && !active && was_busy && d->saved_sel != CDP_FLD_NONE)
    cdp_fld_list_set_sel(d->saved_sel, ctx, ctx->cur->fld_sel);
  // Four lines fit the box, so scrolling needs at least five and a run at rest.
  const bool few = d->run.smry_cnt < 5 || d->run.state != CNFG_RUN_IDLE;
  st[SK_SMRY_UP] = few || d->smry.first <= 0 ? 1 : 0;
  st[SK_SMRY_DN] = few || d->smry.first + 3 >= static_cast<int32_t>(d->run.smry_cnt) - 1 ? 1 : 0;
  for (uint8_t k = 0; k < SKEYS; ++k) cdp_skey_set_state(ctx, k, st[k]);
}

// Puts the newest line at the bottom: ten lines give first 6 and cursor 9. With four lines or
// fewer first is 0, and with none both values are 0.
void scroll_smry_to_end(cnfg_upld_page* d) {
  const int32_t last = static_cast<int32_t>(d->run.smry_cnt) - 1;
  d->smry.first = static_cast<int16_t>(last - 3 > 0 ? last - 3 : 0);
  d->smry.crsr = static_cast<int16_t>(last > 0 ? last : 0);
}

// ---- drawing ----

void draw(cdp_ctx* ctx, cnfg_upld_page* d) {
  cdp_page_inst* p = ctx->cur;
  // The frame is painted on request, as it clears the page. Ordinary updates redraw the fields
  // alone.
  if (p->full_fill) {
    cfg_pg_clear(ctx);
    cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "SYSTEM UPLOAD", 0);
    cfg_pg_draw_text(ctx, 40, 60, LBL_STYLE, "SOURCE", 0);
    cfg_pg_draw_text(ctx, 40, 100, LBL_STYLE, "FILE", 0);
    cfg_pg_draw_box(ctx, 30, 140, 964, ENTRY_ROWS * ROW_H + 40, "ENTRIES");
    cfg_pg_draw_box(ctx, 30, 470, 964, SMRY_ROWS * ROW_H + 40, "SUMMARY");
    p->full_fill = 0;
  }
  // Must come before the drawing, which takes the counts from the descriptors.
  set_field_states(ctx, d);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- messages ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  // Reserves a small marker in the pool; the data itself lives in g_page. If this fails, g_page is
  // left as it was.
  if (!cdp_main_alloc_page_data(ctx, p, sizeof(uint64_t), FLDS)) return;
  cnfg_upld_page* d = &g_page;
  // g_page keeps its content after a page closes, so the description is closed before the memset
  // wipes what it holds.
  cnfg_upld_desc_close(&d->desc);
  memset(d, 0, sizeof *d);
  d->run.item_type = CNFG_ITEM_NONE;
  d->saved_sel = CDP_FLD_NONE;
  d->nr_errs = FIL_vfs_get_nr_errs();
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  // Sets the base path, so it has to follow the memset and precede scan_sources. Its error is kept
  // until the page is complete, and the notice is then put on top.
  const int32_t arch = cnfg_upld_open_arch(d->desc.base, sizeof d->desc.base);
  cdp_skey_row rows[SKEYS];
  for (uint8_t k = 0; k < SKEYS; ++k)
    rows[k] = {static_cast<int16_t>(SKEY_TXT[k]), 0, CDP_SKEY_KIND_PLAIN, 0, SKEY_POS[k], CDP_SKEY_NONE_8, 0,
               CDP_SKEY_NONE_8, 0};
  cdp_skey_init_page(ctx, rows, SKEYS, 0, 0);
  SYS_set_skey_blt(1);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_SRC] = &d->src_idx;
  p->fld_state[FLD_FILE] = &d->file_idx;
  p->fld_state[FLD_ENTRY] = &d->entries;
  p->fld_state[FLD_SMRY] = &d->smry;
  d->entries.crsr_item = d->entry_item;
  d->smry.crsr_item = d->smry_item;
  p->fld_sel = CDP_FLD_NONE;
  scan_sources(d);
  for (uint32_t i = 0; i < CNFG_UPLD_LIST_MAX; ++i) d->name_ptr[i] = d->name[i];
  set_field_states(ctx, d);
  p->full_fill = 1;
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (arch == ERR_NAMETOOLONG || arch == ERR_FBIG) {
    char text[CNFG_UPLD_TEXT + 1];
    if (arch == ERR_NAMETOOLONG) snprintf(text, sizeof text, NAME_LONG_TEXT, static_cast<int>(NAME_LIMIT));
    else snprintf(text, sizeof text, "Zip file is too large to be extracted! It must be less than %d bytes.",
                  static_cast<int>(CNFG_UPLD_ARCH_LIMIT));
    cdp_cnfg_ask_cnfrm(ctx, 2, text, arch == ERR_NAMETOOLONG ? TAG_ARCH_NAMES : TAG_TOO_LARGE);
  }
}

// Advances the update by one step and shows what that step asks for: a new progress window, a
// refreshed one, or nothing.
void run_updt_step(cdp_ctx* ctx, cnfg_upld_page* d) {
  const cnfg_upld_show s = cnfg_upld_updt_tick(&d->updt);
  if (s.what == CNFG_UPLD_SHOW_OPEN)
    cdp_cnfg_open_prgrs(ctx, s.kind, CFG_PRGRS_F_TEXT, d->updt.text, d->updt.fraction, nullptr);
  else if (s.what == CNFG_UPLD_SHOW_UPDATE)
    cdp_cnfg_updt_prgrs(ctx, s.kind, CFG_PRGRS_F_TEXT, d->updt.text, d->updt.fraction, nullptr);
}

void update(cdp_ctx* ctx, cnfg_upld_page* d) {
  // The previous states are included, so the update after the one that ended the work still sees
  // that it was running.
  const bool was_busy = d->run.prev != CNFG_RUN_IDLE || d->run.state != CNFG_RUN_IDLE || d->updt.prev_step != 0;
  uint8_t cs = 0, us = 0;
  // If the first manager's state cannot be read, the second is not asked and us stays 0. The run
  // is told through known that the values do not count.
  const bool known = iohub_cnfg_mngr_get_state(&cs) && iop_upld_mngr_get_state(&us);
  const uint32_t smry_before = d->run.smry_cnt;
  const cnfg_upld_ops ops = ops_of(ctx);
  cnfg_upld_run_tick(&d->run, &d->desc, &ops, known, cs, us);
  // Saved before the step is taken, so the next update can see that the work has just ended.
  d->updt.prev_step = d->updt.step;
  if (d->updt.step) run_updt_step(ctx, d);
  // Jumps to the newest line when one was added, and also while another page lies on top, when the
  // user cannot be scrolling here.
  if (d->run.smry_cnt != smry_before || ctx->top != ctx->cur) scroll_smry_to_end(d);
  if (d->run.state == CNFG_RUN_AWAIT && d->run.entry >= 0) {
    d->entries.crsr = static_cast<int16_t>(d->run.entry);
    // Brings the entry being loaded into view: with first 0 and ten rows, entry 12 is outside and
    // becomes the first row.
    if (d->entries.crsr < d->entries.first || d->entries.crsr >= d->entries.first + int32_t(ENTRY_ROWS))
      d->entries.first = d->entries.crsr;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Under a pop-up the run has advanced above, but the softkeys and the canvas are left to the
  // page on top.
  if (ctx->top != ctx->cur) return;
  set_skey_states(ctx, d, was_busy && !busy(d));
  draw(ctx, d);
}

// Flips the mark at the list cursor. Column 1, or an entry without regions, means the
// configuration mark, and otherwise the software mark is flipped. A configuration mark is not set
// where there is nothing to load.
void toggle(cnfg_upld_page* d) {
  const int32_t c = d->entries.crsr;
  if (c < 0 || c >= d->desc.entry_cnt) return;
  cnfg_upld_entry& e = d->desc.entry[c];
  if (d->col == 1 || !e.rgn_cnt) {
    if (e.cfg_cnt) e.cfg_sel ^= 1;
  } else {
    e.sw_sel ^= 1;
    e.sw_marked = 1;
  }
}

void key(cdp_ctx* ctx, cnfg_upld_page* d) {
  const cdp_msg* m = ctx->msg;
  const uint16_t k = static_cast<uint16_t>(m->data[2] | m->data[3] << 8);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const bool active = busy(d);
  switch (k) {
    case KEY_TOGGLE:
      // The mark is flipped before the field code sees the key, while the list cursor is still on
      // the entry the user meant.
      if (!active && ctx->cur->fld_sel == FLD_ENTRY) toggle(d);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      if (!active) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, m);
      break;
    case KEY_ENT:
    case KEY_INNER:
      if (!active) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, m);
      break;
    case KEY_OUTER:
      // With no files listed the outer knob may not leave the source field. During a run the key
      // is swallowed.
      if (!active && !(ctx->cur->fld_sel == FLD_SRC && !d->file_cnt))
        ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, m);
      break;
    default:
      break;   // every other key is swallowed
  }
}

// Handles a pick from a list. The field number is read first, because the field code may move the
// selection, and it decides whether a source or a file was chosen.
void choice(cdp_ctx* ctx, cnfg_upld_page* d) {
  const uint8_t sel = ctx->cur->fld_sel;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (r != CDP_FLD_ENTERED || busy(d)) return;
  if (sel == FLD_SRC) choose_source(ctx, d);
  else if (sel == FLD_FILE) choose_file(ctx, d);
  // The pop-up list covered part of the page, so the frame is painted anew too.
  ctx->cur->full_fill = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

// Receives the answer to a question: the first byte is 1 for yes, the second is the tag. An
// unknown tag or a notice just leads to a redraw.
void answer(cdp_ctx* ctx, cnfg_upld_page* d) {
  const bool yes = ctx->msg->data[0] == 1;
  const uint8_t tag = ctx->msg->data[1];
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (tag == TAG_EXPORT && yes) {
    char text[CNFG_UPLD_TEXT + 1];
    float fraction = 0.0f;
    // The export is made within this call, and the progress window then shows the text and
    // fraction it returned.
    cnfg_upld_export(text, sizeof text, &fraction);
    cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_OWN_END, CFG_PRGRS_F_TEXT, text, fraction, nullptr);
  } else if (tag == TAG_AC_TYPE) {
    if (yes) {
      show_files(ctx, d);
      if (!d->file_cnt) d->src_idx = 0;
    } else {
      // A no drops the files found, so that nothing of the other aircraft type can be loaded.
      clear_files(d);
      d->src_idx = 0;
    }
  } else if (tag == TAG_UPDT && yes && !busy(d)) {
    // The field is saved before the work starts, for set_skey_states to return to. The test of
    // busy above keeps a late answer from starting a second job.
    d->saved_sel = ctx->cur->fld_sel;
    cnfg_upld_updt_start(&d->updt);
    run_updt_step(ctx, d);
  }
  ctx->cur->full_fill = 1;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void skey(cdp_ctx* ctx, cnfg_upld_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  // Scrolling the summary changes no configuration, so its two keys are the ones that still work
  // under the lockout and during a run.
  if (cdp_cnfg_is_in_air_lockout() && k != SK_SMRY_UP && k != SK_SMRY_DN) return;
  if (busy(d) && k != SK_SMRY_UP && k != SK_SMRY_DN) return;
  cnfg_upld_desc& x = d->desc;
  switch (k) {
    case SK_CHK_ALL:
    case SK_CHK_SW:
    case SK_CHK_CFG:
    case SK_CLR_ALL:
      for (int32_t e = 0; e < x.entry_cnt; ++e) {
        cnfg_upld_entry& en = x.entry[e];
        if (k == SK_CLR_ALL) {
          en.sw_sel = en.cfg_sel = 0;
          continue;
        }
        // "Check all" passes both tests, while the other two keys each skip one side. An entry
        // without items of a kind does not get that mark.
        if (k != SK_CHK_SW && en.cfg_cnt) en.cfg_sel = 1;
        if (k != SK_CHK_CFG && en.rgn_cnt) en.sw_sel = en.sw_marked = 1;
      }
      break;
    case SK_LOAD:
      if (!x.entry_cnt) break;
      // The cursor's field has to be saved before the run starts, since the run locks the fields.
      d->saved_sel = ctx->cur->fld_sel;
      cnfg_upld_run_start(&d->run, &x);
      cdp_cnfg_open_prgrs(ctx, CFG_PRGRS_OWN, CFG_PRGRS_F_TEXT, "Initiating Upload", 0.0f, nullptr);
      break;
    case SK_SMRY_UP:
      d->smry.first = static_cast<int16_t>(d->smry.first > 0 ? d->smry.first - 1 : 0);
      d->smry.crsr = d->smry.first;
      break;
    case SK_SMRY_DN: {
      // last is the line that will stand at the bottom. With ten lines, first 2 gives last 6 and
      // first 3; first 6 gives last 9 and stays at 6.
      const int32_t last = d->smry.first + 4 < static_cast<int32_t>(d->run.smry_cnt) ? d->smry.first + 4
                                                                                     : static_cast<int32_t>(d->run.smry_cnt) - 1;
      d->smry.first = static_cast<int16_t>(last - 3 > 0 ? last - 3 : 0);
      d->smry.crsr = d->smry.first;
      break;
    }
    // Returns without an UPDATE, as nothing has changed until the answer arrives.
    case SK_EXPORT: cdp_cnfg_ask_cnfrm(ctx, 0, "Export configuration to card?", TAG_EXPORT); return;
    case SK_UPDT: cdp_cnfg_ask_cnfrm(ctx, 0, "Update Config Module?", TAG_UPDT); return;
    default: UTL_rpt_err(SRC, __LINE__, 0, "softkey index"); return;
  }
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

// The description is closed before the tree is removed, so no file in it is still held open by the
// page. The common close handler comes last.
void close(cdp_ctx* ctx, cnfg_upld_page* d) {
  cnfg_upld_desc_close(&d->desc);
  cnfg_upld_remove_tree();
  cdp_pg_close_hndlr(ctx);
}

}  // namespace

// Gives other code the page's block. The address is valid at all times, but opening the page wipes
// the content.
extern "C" cnfg_upld_page* cdp_pg_cnfg_upload_data(void) { return &g_page; }

// Entry point for the page's messages. The usual course is OPEN, a source choice, a file choice, a
// change of marks and LOAD; after that the ticked UPDATE messages carry the run forward one tick
// at a time, so no step waits inside the handler for a manager to finish.
extern "C" void cdp_pg_cnfg_upload_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cnfg_upld_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      // A blink redraws the page just when it is on top, so it does not paint over a pop-up.
      if (ctx->top == ctx->cur) draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CLOSE: close(ctx, d); break;
    default: break;
  }
}
