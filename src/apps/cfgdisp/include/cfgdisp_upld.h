// The SYSTEM UPLOAD page's description of an upload: the entries of an upload description file
// (read with the document library), the group table of a region file, and the check of a region
// before it is sent.
#pragma once
#include <cstdint>

struct dom_doc;

enum : uint32_t {
  CNFG_UPLD_ENTRIES = 64,
  CNFG_UPLD_ITEMS = 4,
  CNFG_UPLD_GROUPS = 20,
  CNFG_UPLD_GRP_RGNS = 10,
  CNFG_UPLD_GRP_HDR = 144,
  CNFG_UPLD_RGN_HDR = 64,
  CNFG_UPLD_FILE = 64,
  CNFG_UPLD_TITLE = 100,
  CNFG_UPLD_NAME = 36,
  CNFG_UPLD_PATH = 128,
  CNFG_UPLD_ARCH_LIMIT = 3145728,   // bytes unpacked from the protected archives together
  CNFG_UPLD_TREE_PATH = 256,
  CNFG_UPLD_TEXT = 180,
};

// The configuration-module update: step 0 idle, 1 start, 2 copy, 3 announce the
// synchronisation, 4 synchronise; a countdown of ticks between steps.
struct cnfg_upld_updt {
  uint8_t step, prev_step, countdown;
  int32_t nr_errs;
  uint32_t read_errs, write_errs;
  float fraction;
  char text[CNFG_UPLD_TEXT + 1];
};

// What a step asks of the progress page: nothing, open it, or update it, in a progress kind.
enum : uint8_t { CNFG_UPLD_SHOW_NONE, CNFG_UPLD_SHOW_OPEN, CNFG_UPLD_SHOW_UPDATE };
struct cnfg_upld_show {
  uint8_t what;
  uint8_t kind;
};

struct cnfg_upld_rgn {
  char file[CNFG_UPLD_FILE];   // relative to "/mnt/card0"
  uint8_t group, index, product, order;
  char group_name[17];         // 16 characters
  char version[9];             // 8 characters
  char unit_version[9];
  uint8_t result;              // 0 not done, 1 passed, 2 failed
};

struct cnfg_upld_cfg {
  char file[CNFG_UPLD_FILE];   // relative to the base path
  uint8_t product, order, result;
};

struct cnfg_upld_entry {
  char name[CNFG_UPLD_NAME];
  cnfg_upld_rgn rgn[CNFG_UPLD_ITEMS];
  cnfg_upld_cfg cfg[CNFG_UPLD_ITEMS];
  uint8_t rgn_cnt, cfg_cnt;
  uint8_t sw_marked, sw_sel, cfg_sel;
};

// A group of a region file: its header and the headers of its first ten regions.
struct cnfg_upld_grp {
  uint8_t hdr[CNFG_UPLD_GRP_HDR];
  uint8_t rgn[CNFG_UPLD_GRP_RGNS][CNFG_UPLD_RGN_HDR];
};

struct cnfg_upld_desc {
  char base[CNFG_UPLD_PATH];
  char title[CNFG_UPLD_TITLE];
  cnfg_upld_entry entry[CNFG_UPLD_ENTRIES];
  int32_t entry_cnt;
  cnfg_upld_grp grp[CNFG_UPLD_GROUPS];
  uint32_t grp_cnt;
  dom_doc* doc;
  // While a description is read.
  int32_t cur_entry, cur_rgn, cur_cfg;
};

// ---- the upload run ----

enum : uint32_t {
  CNFG_UPLD_SMRY_LINES = 82,
  CNFG_UPLD_SMRY_W = 80,
  CNFG_UPLD_LABEL = 100,
  CNFG_UPLD_NEXT_MS = 15000,     // pause after a region's success
};
// Run states and item types.
enum : uint32_t { CNFG_RUN_IDLE, CNFG_RUN_SELECT, CNFG_RUN_START, CNFG_RUN_AWAIT, CNFG_RUN_PAUSE, CNFG_RUN_CANCEL };
enum : uint8_t { CNFG_ITEM_RGN, CNFG_ITEM_CFG, CNFG_ITEM_NONE };

// What the run does outside itself: the managers, the clock, the region check and the progress
// page. The page wires the real calls; tests their own.
struct cnfg_upld_ops {
  void* user;
  uint32_t (*now_ms)(void* user);
  void (*load_file)(void* user, uint8_t product, const char* path);
  bool (*start_rgn)(void* user, const char* path, uint32_t group, uint32_t index, uint32_t product, uint16_t param);
  bool (*rgn_check)(void* user, const cnfg_upld_rgn* item);
  // The 8-character version the unit reports (false: none).
  bool (*unit_version)(void* user, uint32_t product, char* out8);
  const char* (*prod_name)(void* user, uint8_t product, bool region);
  void (*progress)(void* user, uint8_t kind, const char* text);
  // A clean end of the run: the airframe cache, the enables and the engine page's notice.
  void (*finished)(void* user);
};

struct cnfg_upld_run {
  uint32_t state, prev;
  uint8_t item_type;
  uint32_t order;
  uint32_t stamp_ms;
  uint8_t stamped;
  int32_t entry, rgn, cfg, cfg_done;
  char summary[CNFG_UPLD_SMRY_LINES][CNFG_UPLD_SMRY_W + 1];
  uint32_t line, smry_cnt;
  char label[CNFG_UPLD_LABEL + 1];
  char text[CNFG_UPLD_TEXT + 1];
};

// The SYSTEM UPLOAD page's data.
enum : uint32_t { CNFG_UPLD_LIST_MAX = 20 };
struct cdp_fld_list_rt;
struct cnfg_upld_list {   // the framework's list field state (type 100)
  cdp_fld_list_rt* rt;
  uint16_t count;
  void* crsr_item;
  int16_t crsr;
  int16_t first;
};
struct cnfg_upld_page {
  cnfg_upld_desc desc;    // base path, title, entries, the region group table, the document
  cnfg_upld_run run;
  cnfg_upld_updt updt;
  char src[CNFG_UPLD_LIST_MAX][CNFG_UPLD_TITLE];
  const char* src_ptr[CNFG_UPLD_LIST_MAX + 1];
  uint8_t src_dir[CNFG_UPLD_LIST_MAX];   // 1 a folder, 0 "Configuration Files"
  uint16_t src_cnt, src_idx;
  char ini[CNFG_UPLD_LIST_MAX][CNFG_UPLD_PATH];
  char dsc[CNFG_UPLD_LIST_MAX][CNFG_UPLD_PATH];
  char name[CNFG_UPLD_LIST_MAX][CNFG_UPLD_TITLE];
  const char* name_ptr[CNFG_UPLD_LIST_MAX + 1];
  uint16_t file_cnt, file_idx, found;
  char chk[CNFG_UPLD_LIST_MAX][CNFG_UPLD_PATH];   // .ini files of the aircraft-type check
  uint16_t chk_cnt;
  uint8_t saved_sel, col;
  int32_t nr_errs;
  cnfg_upld_list entries, smry;
  char entry_item[84], smry_item[84];
  alignas(8) uint8_t fields[200];
};

extern "C" {
// The page handler (page-table row "SYSTEM UPLOAD").
struct cdp_ctx;
void cdp_pg_cnfg_upload_hndlr(cdp_ctx* ctx);
// The page's data block (valid while the page is open).
cnfg_upld_page* cdp_pg_cnfg_upload_data(void);
// LOAD: every result cleared, the run from the first entry.
void cnfg_upld_run_start(cnfg_upld_run* r, cnfg_upld_desc* d);
// The summary emptied (choosing a source or file).
void cnfg_upld_run_clear_smry(cnfg_upld_run* r);
// One periodic step with the two managers' states (known: both regions attached), then the
// summary line and progress of the step's transition.
void cnfg_upld_run_tick(cnfg_upld_run* r, cnfg_upld_desc* d, const cnfg_upld_ops* ops, bool known, uint8_t cnfg_st,
                        uint8_t upld_st);
// Reads the upload description at path into d (the previous document deleted first): 0, or the
// document library's result. The walk fills the title and the entries; each region item then
// takes its group's name from its region file.
int32_t cnfg_upld_read_desc(cnfg_upld_desc* d, const char* path);
// Drops the description document.
void cnfg_upld_desc_close(cnfg_upld_desc* d);
// Reads the groups of a region file ("/mnt/card0/" + file) into the group table: the count of
// groups kept (those whose header check passes), or a negative file error.
int32_t cnfg_upld_read_groups(cnfg_upld_desc* d, const char* file);
// The check of a region item before it is sent: true when its region's stored check value
// equals the CRC-32 of its header after the value and its data, in the region file.
bool cnfg_upld_rgn_check(cnfg_upld_desc* d, const cnfg_upld_rgn* item);
// The protected configuration archive "/mnt/card0/avtn_cfg.tkz" and the one it may hold in its
// "cfg" folder, unpacked into "/shr_mem" within CNFG_UPLD_ARCH_LIMIT bytes together. base gets
// "/shr_mem" when the archive is on the card, else "/mnt/card0" (ERR_NOENT). 0; -21 entries were
// skipped (their names refused), the others stay; -13 too large, what was unpacked stays; any
// other error removes the unpacked tree.
int32_t cnfg_upld_open_arch(char* base, uint32_t size);
// Opens the protected archive with the password and reads every entry through: 0 when each
// reads correctly, else a negative error.
int32_t fil_zip_test_arch(const char* path, const char* password);
// Removes the unpacked tree "/shr_mem/cfg/" when it exists.
void cnfg_upld_remove_tree(void);
// Exports the system configuration store to "/mnt/card0/reg_export.zip": the registry backup's
// result, with the text and fraction the progress page shows.
int32_t cnfg_upld_export(char* text, uint32_t size, float* fraction);
// The configuration-module update: start, then one step per periodic update.
void cnfg_upld_updt_start(cnfg_upld_updt* u);
cnfg_upld_show cnfg_upld_updt_tick(cnfg_upld_updt* u);
// The standard CRC-32 (as zlib computes it) of bytes in memory.
uint32_t cnfg_upld_crc32(const uint8_t* p, uint32_t n);
}
