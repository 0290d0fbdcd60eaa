// The card loader: at start, when a data card carries loader content, offers item by item to copy
// the aviation database, the boot block, the programmable-logic image, the base map, the system
// archive, the registry files and the splash screen from the card into the unit, asking the pilot
// on the console and reporting the result. It also tells how the splash-screen archive that the
// airframe configuration names stands on the card and in the unit.
//
// Sources are files on the card or entries of the card's loader archive. Files of the system
// flash are written under a temporary name and renamed over the old file once the copy is
// complete, so a failed copy leaves the unit's file as it was; devices (the boot block, the
// programmable-logic region, the configuration module) cannot be renamed and are written in place.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "hwm_krnl.h"
#include "krnl_settings.h"
#include "reg_pvg.h"
#include "sys_log.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_auto_loader";

namespace {

enum : uint32_t {
  LDR_ROW_CNT = 15,
  LDR_REG = 0x1,            // registry file: no integrity check
  LDR_AVTN = 0x2,           // aviation database: copied only when different
  LDR_DEV = 0x4,            // device: opened without creation
  ROW_BB = 2,
  ROW_SYS_FIRST = 3,
  ROW_SYS_ARCH = 5,
  ROW_SYS_LAST = 13,
  ROW_SPLASH = 14,
  LINE_BAD_STATE = 703,
  ASK_MS = 30000,
  KEY_MS = 10000,
  BB_TOO_OLD_MS = 15000,
  BB_PAUSE_MS = 1000,
  FAIL_PAUSE_MS = 2000,
  SPLASH_MAX = 512000,
  COPY_PIECE = 512,
  ZIP_IO_SIZE = 1024,
  ZIP_WORK_SIZE = FIL_ZIP_KRNL_WORK_SIZE,
  ITEM_SPLASH_FILE = 6263,
  ITEM_SPLASH_PATH = 6264,
  ITEM_LEN = 40,
  HDR_OFST = 129,
  HDR_SIZE = 17,
  REGION_OFST = 159,
  REGION_LEN = 30,
  BB_VRSN_OFST = 16,
  BB_VRSN_LEN = 8,
  PART_NMBR_MAX = 99,
  KEY_FORCE = 0x100,        // power-up key word 0, bit 8: forced update
  OPEN_RW = FIL_O_READ | FIL_O_WRITE,
  OPEN_NEW = FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT,
  OPEN_DIR = FIL_O_READ | FIL_O_DIRECTORY,
};

struct fil_ldr_row {
  const char* src;          // null: the card's splash archive
  const char* dst;
  uint32_t flags;
};

const fil_ldr_row fil_ldr_tbl[LDR_ROW_CNT] = {
    {"/mnt/card0/ldr_SYS/avtn_db.bin", "/mnt/sys_nand0/avtn_db.bin", LDR_AVTN},
    {"/mnt/card1/ldr_SYS/avtn_db.bin", "/mnt/sys_nand0/avtn_db.bin", LDR_AVTN},
    {"/mnt/card0/ldr_bb/bb.bin", "/dev/NOR_FLASH0", LDR_DEV},
    {"/mnt/card0/ldr_SYS/fpga_rgn.bin", "/dev/NOR_FLASH2", LDR_DEV},
    {"/mnt/card0/ldr_SYS/bmap.bin", "/mnt/sys_nand0/bmap.bin", 0},
    {"/mnt/card0/ldr_SYS/sys_files.tkz", "/mnt/sys_nand0/sys_files.tkz", 0},
    {"/mnt/card0/ldr_SYS//reg_krnl.reg", "/mnt/sys_nand0//reg_krnl.reg", LDR_REG},
    {"/mnt/card0/ldr_SYS//reg_lvl_b.reg", "/mnt/sys_nand0//reg_lvl_b.reg", LDR_REG},
    {"/mnt/card0/ldr_SYS//reg_lvl_d.reg", "/mnt/sys_nand0//reg_lvl_d.reg", LDR_REG},
    {"/mnt/card0/ldr_SYS/usr/DEFAULT PROFILE//reg_prof.reg", "/mnt/sys_nand0/usr/DEFAULT PROFILE//reg_prof.reg",
     LDR_REG},
    {"/mnt/card0/ldr_SYS//udb_rtes.reg", "/mnt/sys_nand0//udb_rtes.reg", LDR_REG},
    {"/mnt/card0/ldr_SYS//udb_wpt.dat", "/mnt/sys_nand0//udb_wpt.dat", LDR_REG},
    {"/mnt/card0/ldr_SYS//reg_sys_cnfg.reg", "/mnt/sys_nand0//reg_sys_cnfg.reg", LDR_REG},
    {"/mnt/card0/ldr_SYS/eeprom0", "/dev//eeprom0", LDR_REG},
    {nullptr, "/mnt/sys_nand0/splsh_scrn.zip", 0},
};

const char CARD0[] = "/mnt/card0";
const char LDR_ARCH[] = "/mnt/card0/tkr_avtn_sys.tkz";
const char UNIT_SPLASH[] = "/mnt/sys_nand0/splsh_scrn.zip";
const char UNIT_BB[] = "/dev/NOR_FLASH0";
const char ALLOW_OLDER_BB[] = "/mnt/card0/ldr_bb/allow_older_bb";
const char ALLOW_UPDT_OLDER[] = "/mnt/card0/ldr_bb/allow_updt_older";
const char PART_NMBR_FILE[] = "/mnt/card0/ldr_part_nmbr.txt";
const char SYS_KRNL_ENTRY[] = "sys_krnl.bin";
const char SYS_KRNL_DIR[] = "/mnt/sys_nand0";
const char SYS_KRNL_TMP[] = "sys_krnl.bin.ldr";
const char SYS_KRNL_PATH[] = "/mnt/sys_nand0/sys_krnl.bin";
const char TMP_SUFFIX[] = ".ldr";
const char BB_TMP[] = "/shr_mem/ldr_bb.tmp";
const char KEY_PROMPT[] = "Press Any Key To Continue.";
const char* const MONTHS[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

const char* pw_ldr_1() { return krnl_setting("ldr_password_1"); }
const char* pw_ldr_2() { return krnl_setting("ldr_password_2"); }
const char* pw_splash() { return krnl_setting("splash_password"); }

// Buffers of the one entry the loader has open at a time.
uint8_t g_zip_io[ZIP_IO_SIZE];
uint8_t g_zip_work[ZIP_WORK_SIZE];

fil_zip_open_prm entry_prm(const char* password, uint32_t opts) {
  fil_zip_open_prm p{};
  p.opts = opts;
  p.password = password;
  p.io_buf = g_zip_io;
  p.io_size = sizeof g_zip_io;
  p.work = g_zip_work;
  p.work_size = sizeof g_zip_work;
  p.window_bits = 15;
  return p;
}

// ---- names from the card and the configuration ----

// A name that could lead outside the directory it is meant for: a ".." component or a "\".
bool name_leaves_dir(const char* n) {
  if (strchr(n, '\\')) return true;
  const char* seg = n;
  for (const char* c = n;; ++c) {
    if (*c == '/' || !*c) {
      if (c - seg == 2 && seg[0] == '.' && seg[1] == '.') return true;
      if (!*c) return false;
      seg = c + 1;
    }
  }
}

// A text item of the airframe configuration (empty when unset).
void read_item(uint32_t tag, char* out) {
  memset(out, 0, ITEM_LEN + 1);
  if (REG_read(tag, out, ITEM_LEN) != ERR_OK) memset(out, 0, ITEM_LEN + 1);
  out[ITEM_LEN] = 0;
}

// The splash file (an entry name) and the card's splash archive; false when the configuration
// names none, or names one that does not stay inside the card or the archive.
bool splash_names(char* file, char* arch_path) {
  char dir[ITEM_LEN + 1];
  read_item(ITEM_SPLASH_FILE, file);
  read_item(ITEM_SPLASH_PATH, dir);
  if (!file[0] || !dir[0]) return false;
  if (file[0] == '/' || name_leaves_dir(file) || name_leaves_dir(dir)) return false;
  snprintf(arch_path, FIL_PATH_MAX, "%s%ssplsh_scrn.zip", CARD0, dir);
  return true;
}

bool path_exists(const char* path, uint32_t flags) {
  int32_t h = FIL_vfs_open(path, flags, 0);
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

// ---- archive entries ----

struct ent_info {
  uint32_t size, crc, mtime;
};

// Opens an entry with the archive's password and, when it refuses that, with the second one.
int32_t open_entry(fil_zip_arch* a, const char* name, const char* second_pw, uint32_t opts) {
  fil_zip_open_prm p = entry_prm(nullptr, opts);
  int32_t h = fil_zip_open_entry(a, name, FIL_ZIP_O_READ, &p);
  if (h == ERR_PERM && second_pw) {
    p = entry_prm(second_pw, opts);
    h = fil_zip_open_entry(a, name, FIL_ZIP_O_READ, &p);
  }
  return h;
}

bool entry_info(int32_t h, ent_info* out) {
  fil_stat st{};
  fil_zip_ent* e = fil_zip_hndl_to_ent(h);
  if (!e || fil_zip_fstat(h, &st) != ERR_OK) return false;
  out->size = static_cast<uint32_t>(st.size);
  out->crc = utl_get_le32(e->cen + 16);
  out->mtime = st.mtime;
  return true;
}

// The splash entry of an archive: false when the archive does not open or lacks the entry.
bool splash_entry_info(const char* arch_path, const char* file, ent_info* out) {
  fil_zip_arch a;
  if (fil_zip_open(arch_path, FIL_ZIP_O_READ, &a, pw_splash()) != ERR_OK) return false;
  int32_t h = open_entry(&a, file, nullptr, FIL_ZIP_OPT_NO_CHECK);
  bool ok = h > 0 && entry_info(h, out);
  if (h > 0) fil_zip_close_hndl(h);
  fil_zip_close(&a);
  return ok;
}

// ---- sources: a card file or an entry of the loader archive ----

struct ldr_src {
  int32_t fh;               // file handle, 0 for none
  int32_t zh;               // entry handle, 0 for none
  const char* path;         // the card file's path
};

int32_t src_open(ldr_src* s, const char* path, fil_zip_arch* arch) {
  s->fh = 0;
  s->zh = 0;
  s->path = path;
  if (arch && strncmp(path, CARD0, sizeof CARD0 - 1) == 0 && path[sizeof CARD0 - 1] == '/') {
    // The entry's name is the path below the card, each run of "/" taken as one.
    char name[FIL_PATH_MAX];
    uint32_t n = 0;
    for (const char* c = path + sizeof CARD0; *c && n + 1 < sizeof name; ++c)
      if (*c != '/' || (n && name[n - 1] != '/')) name[n++] = *c;
    name[n] = 0;
    int32_t h = open_entry(arch, name, pw_ldr_2(), 0);
    if (h > 0) {
      s->zh = h;
      return ERR_OK;
    }
  }
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return h;
  s->fh = h;
  return ERR_OK;
}

void src_close(ldr_src* s) {
  if (s->zh > 0) fil_zip_close_hndl(s->zh);
  if (s->fh > 0) FIL_vfs_close(s->fh);
  s->zh = s->fh = 0;
}

bool src_stat(const ldr_src* s, fil_stat* st) {
  memset(st, 0, sizeof *st);
  return (s->zh > 0 ? fil_zip_fstat(s->zh, st) : FIL_vfs_fstat(s->fh, st)) == ERR_OK;
}

bool src_read_at(const ldr_src* s, void* buf, uint32_t len, uint32_t ofst) {
  if (s->zh > 0) return zip_entry_read_ofst(s->zh, buf, len, static_cast<int32_t>(ofst)) == static_cast<int32_t>(len);
  int64_t o = ofst;
  return FIL_vfs_read_ofst(s->fh, buf, len, &o) == static_cast<int32_t>(len);
}

// What tells two files apart without reading them: size, the CRC stored in the last four bytes
// and the modification time.
struct file_sig {
  uint32_t size, crc, mtime;
};

file_sig src_sig(const ldr_src* s) {
  file_sig g{};
  fil_stat st;
  if (!src_stat(s, &st)) return g;
  g.size = static_cast<uint32_t>(st.size);
  g.mtime = st.mtime;
  uint8_t w[4] = {};
  if (g.size >= 4 && src_read_at(s, w, 4, g.size - 4)) g.crc = utl_get_le32(w);
  return g;
}

file_sig dst_sig(int32_t h) {
  ldr_src s{h, 0, nullptr};
  return src_sig(&s);
}

// ---- console ----

void wait_key() { hwm_console_wait(KEY_PROMPT, KEY_MS); }
bool ask(const char* text) { return hwm_console_ask(text, ASK_MS, 0) == 1; }

// ---- the boot block ----

struct bb_rec {
  bool ok;
  char vrsn[BB_VRSN_LEN + 1];
  uint8_t rec[HWM_INFO_REC_SIZE];
};

bb_rec bb_of(const char* path) {
  bb_rec b{};
  b.ok = hwm_boot_img_info(b.rec, path) == ERR_OK;
  if (b.ok) memcpy(b.vrsn, b.rec + BB_VRSN_OFST, BB_VRSN_LEN);
  return b;
}

// The card's record: a card file is read in place, an archive entry through a copy in RAM.
bb_rec bb_of_src(const ldr_src* s) {
  if (s->fh > 0) return bb_of(s->path);
  bb_rec b{};
  int32_t out = FIL_vfs_open(BB_TMP, OPEN_NEW, 0x777);
  if (out <= 0) return b;
  uint8_t buf[COPY_PIECE];
  int32_t r = fil_zip_extract(s->zh, out, buf, sizeof buf);
  FIL_vfs_close(out);
  if (r == ERR_OK) b = bb_of(BB_TMP);
  FIL_vfs_delete(BB_TMP);
  return b;
}

double vrsn_value(const char* v) { return atof(v); }

// False when the row is skipped.
bool bb_row(const ldr_src* s, bool forced) {
  bb_rec unit = bb_of(UNIT_BB);
  bb_rec card = bb_of_src(s);
  if (!card.ok) {
    hwm_console_printf("\nBoot Block on card is invalid.\n");
    return false;
  }
  if (unit.ok && memcmp(unit.rec, card.rec, sizeof unit.rec) == 0 && !forced) return false;
  bool older = vrsn_value(card.vrsn) < vrsn_value(unit.vrsn);
  if (older && !path_exists(ALLOW_UPDT_OLDER, FIL_O_READ)) return false;
  char q[96];
  snprintf(q, sizeof q, "\nDo you want to update the Boot Block FROM %s TO %s?", unit.vrsn, card.vrsn);
  bool yes = ask(q);
  if (yes && older) yes = ask("\nAre you sure you want to update to OLDER Boot Block?");
  if (!yes) {
    hwm_console_printf("NOT Updating Boot Block.\n\r");
    return false;
  }
  hwm_console_printf("Updating Boot Block.  DO NOT TURN OFF POWER!!!\n\r");
  return true;
}

// The unit's boot block is too old for the system files: the text "2.00", or 2.01 or 2.02.
bool bb_too_old(const char* vrsn) {
  if (strncmp(vrsn, "2.00", 4) == 0) return true;
  long v = lround(vrsn_value(vrsn) * 100.0);
  return v == 201 || v == 202;
}

// ---- the aviation database ----

struct avtn_hdr {
  uint16_t cycle;
  uint8_t eff_mon, eff_day;
  uint16_t eff_year;
  uint8_t exp_mon, exp_day;
  uint16_t exp_year;
  char region[REGION_LEN + 1];
};

avtn_hdr avtn_hdr_of(const ldr_src* s) {
  avtn_hdr h{};
  h.cycle = 0xFFFF;
  uint8_t b[HDR_SIZE];
  if (src_read_at(s, b, sizeof b, HDR_OFST)) {
    h.cycle = utl_get_le16(b);
    h.eff_mon = b[2];
    h.eff_day = b[3];
    h.eff_year = utl_get_le16(b + 4);
    h.exp_mon = b[6];
    h.exp_day = b[7];
    h.exp_year = utl_get_le16(b + 8);
  }
  if (src_read_at(s, h.region, REGION_LEN, REGION_OFST)) {
    h.region[REGION_LEN] = 0;
    size_t n = strlen(h.region);
    while (n && h.region[n - 1] == ' ') h.region[--n] = 0;
  } else {
    snprintf(h.region, sizeof h.region, "UNKNOWN");
  }
  return h;
}

bool avtn_same(const avtn_hdr& a, const avtn_hdr& b) {
  return a.cycle == b.cycle && a.eff_mon == b.eff_mon && a.eff_day == b.eff_day && a.eff_year == b.eff_year &&
         a.exp_mon == b.exp_mon && a.exp_day == b.exp_day && a.exp_year == b.exp_year &&
         strcmp(a.region, b.region) == 0;
}

void fmt_cycle(char* out, size_t size, uint16_t cycle) {
  if (cycle == 0xFFFF)
    snprintf(out, size, "UNKNOWN");
  else
    snprintf(out, size, "%04d", cycle);
}

void fmt_date(char* out, size_t size, uint8_t mon, uint8_t day, uint16_t year) {
  if (mon < 1 || mon > 12)
    snprintf(out, size, "UNKNOWN");
  else
    snprintf(out, size, "%02d-%3s-%4d", day, MONTHS[mon - 1], year);
}

// False when the row is skipped.
bool avtn_row(const ldr_src* s, int32_t dst, bool forced) {
  ldr_src unit_src{dst > 0 ? dst : 0, 0, nullptr};
  avtn_hdr from{};
  if (dst > 0) {
    from = avtn_hdr_of(&unit_src);
  } else {
    from.cycle = 0xFFFF;
    snprintf(from.region, sizeof from.region, "UNKNOWN");
  }
  avtn_hdr to = avtn_hdr_of(s);
  file_sig fs = dst > 0 ? dst_sig(dst) : file_sig{};
  file_sig ts = src_sig(s);
  bool same_content = dst > 0 && fs.size == ts.size && fs.crc == ts.crc;
  if (dst > 0 && avtn_same(from, to) && same_content && !forced) return false;
  char a[24], b[24];
  hwm_console_printf("\nDo you want to update the Aviation Database?\n");
  hwm_console_printf("            FROM            TO\n");
  hwm_console_printf("REGION:     %-12s    %-12s\n", from.region, to.region);
  fmt_cycle(a, sizeof a, from.cycle);
  fmt_cycle(b, sizeof b, to.cycle);
  hwm_console_printf("CYCLE:      %-12s    %-12s\n", a, b);
  fmt_date(a, sizeof a, from.eff_mon, from.eff_day, from.eff_year);
  fmt_date(b, sizeof b, to.eff_mon, to.eff_day, to.eff_year);
  hwm_console_printf("EFFECTIVE:  %-12s    %-12s\n", a, b);
  fmt_date(a, sizeof a, from.exp_mon, from.exp_day, from.exp_year);
  fmt_date(b, sizeof b, to.exp_mon, to.exp_day, to.exp_year);
  hwm_console_printf("EXPIRES:    %-12s    %-12s\n", a, b);
  bool yes = ask("");
  if (yes && from.cycle != 0xFFFF && to.cycle != 0xFFFF && to.cycle < from.cycle)
    yes = ask("\nAre you sure you wish to update to an older cycle?");
  if (!yes) {
    hwm_console_printf("Not Updating Aviation Database\n");
    return false;
  }
  hwm_console_printf("Updating Aviation Database, Please Wait.\n");
  return true;
}

// ---- one run ----

struct ldr_run {
  fil_zip_arch arch;
  bool arch_open;
  int32_t splash;           // splash state
  int32_t sys_answer;       // system files: 0 not asked yet, 1 yes, -1 no
  bool bb_checked;
  char unit_bb[BB_VRSN_LEN + 1];
  int32_t updated, failed;
};

void print_part_nmbr() {
  char text[PART_NMBR_MAX + 1] = {};
  int32_t h = FIL_vfs_open(PART_NMBR_FILE, FIL_O_READ, 0);
  if (h > 0) {
    int32_t n = FIL_vfs_read(h, text, PART_NMBR_MAX);
    text[n > 0 ? n : 0] = 0;
    FIL_vfs_close(h);
  }
  hwm_console_printf("\nLoader Card:\n%s\n", text);
}

void log_sys_update() {
  SYS_log_sw_updt_type u{};
  snprintf(u.desc, sizeof u.desc, "KVRXX System Software");
  memcpy(u.part_nmbr, "417-K4853-6A", 12);
  memcpy(u.vrsn_nmbr, "8.20au", 6);
  sys_log_add(SYS_LOG_ENTRY_SW_UPDATE, &u, sizeof u);
}

// False when the row is skipped.
bool sys_row(ldr_run& run) {
  if (run.sys_answer) return run.sys_answer > 0;
  if (!run.bb_checked) {
    bb_rec unit = bb_of(UNIT_BB);
    snprintf(run.unit_bb, sizeof run.unit_bb, "%s", unit.ok ? unit.vrsn : "");
    run.bb_checked = true;
  }
  if (bb_too_old(run.unit_bb) && !path_exists(ALLOW_OLDER_BB, FIL_O_READ)) {
    hwm_console_printf("Current Boot Block Version %s too old\n", run.unit_bb);
    hwm_console_pause(BB_PAUSE_MS);
    hwm_console_wait("Boot Block Version 2.03 or newer needs to be loaded\n", BB_TOO_OLD_MS);
    return false;
  }
  print_part_nmbr();
  if (!ask("\nDo you want to update System Files?")) {
    hwm_console_printf("Not Updating System Files\n");
    run.sys_answer = -1;
    return false;
  }
  hwm_console_printf("Updating System Files, Please Wait.\n");
  log_sys_update();
  run.sys_answer = 1;
  return true;
}

// False when the row is skipped.
bool splash_row(const ldr_src* s) {
  if (!ask("\nDo you want to update the Splash Screen?")) {
    hwm_console_printf("NOT Updating Splash Screen.\n\r");
    return false;
  }
  hwm_console_printf("Updating Splash Screen.\n\r");
  fil_stat st;
  if (!src_stat(s, &st) || st.size > SPLASH_MAX) {
    hwm_console_printf("\nSPLASH SCREEN file exceeds 512KB size limit.  File update aborted!\n");
    wait_key();
    return false;
  }
  return true;
}

const char* base_name(const char* path) {
  const char* b = strrchr(path, '/');
  return b ? b + 1 : path;
}

bool has_suffix(const char* s, const char* suffix) {
  size_t n = strlen(s), m = strlen(suffix);
  return n >= m && strcmp(s + n - m, suffix) == 0;
}

// The source's integrity check before it is copied.
bool src_ok(const ldr_src* s, uint32_t row) {
  if (s->zh > 0) return fil_zip_verify_ent(s->zh, nullptr);
  if (has_suffix(s->path, ".zip") || has_suffix(s->path, ".tkz"))
    return fil_zip_verify_arch(s->path, row == ROW_SPLASH ? pw_splash() : fil_zip_sys_files_password()) == ERR_OK;
  if (strcmp(base_name(s->path), "fpga_rgn.bin") == 0) return hwm_fpga_img_ok(s->path);
  uint32_t crc = 0;
  return FIL_vfs_crc32(s->fh, 0, 0, &crc) == ERR_OK;
}

// Writes the whole source into an open file from its start and cuts the file to its length.
int32_t copy_into(int32_t out, const ldr_src* s) {
  int32_t r = FIL_vfs_clean_invalidate_cache(out);
  if (r != ERR_OK) return r;
  if (s->fh > 0) return FIL_vfs_copy(out, s->fh);
  uint8_t buf[COPY_PIECE];
  return fil_zip_extract(s->zh, out, buf, sizeof buf);
}

// The system archive's kernel image, extracted beside the archive and renamed into place.
int32_t extract_sys_krnl(const char* arch_path) {
  char tmp[FIL_PATH_MAX];
  snprintf(tmp, sizeof tmp, "%s/%s", SYS_KRNL_DIR, SYS_KRNL_TMP);
  int32_t r = fil_zip_extract_named(arch_path, SYS_KRNL_ENTRY, SYS_KRNL_DIR, SYS_KRNL_TMP, fil_zip_sys_files_password());
  if (r == ERR_OK) r = FIL_vfs_rename(tmp, SYS_KRNL_PATH);
  if (r != ERR_OK) FIL_vfs_delete(tmp);
  return r;
}

void copy_failed(ldr_run& run, int32_t err, const char* dst) {
  run.failed++;
  hwm_console_pause(FAIL_PAUSE_MS);
  hwm_console_printf("Error %i Updating System File %s!!!\n", err, dst);
}

// Copies the checked source over the destination (closed by then).
void copy_row(ldr_run& run, const ldr_src* s, uint32_t row) {
  const fil_ldr_row& t = fil_ldr_tbl[row];
  bool dev = strncmp(t.dst, "/dev/", 5) == 0;
  char tmp[FIL_PATH_MAX];
  const char* out_path = t.dst;
  if (!dev) {
    snprintf(tmp, sizeof tmp, "%s%s", t.dst, TMP_SUFFIX);
    FIL_vfs_delete(tmp);
    out_path = tmp;
  }
  // Device rows write to the device that is there; other destinations are created when missing.
  uint32_t flags = (t.flags & LDR_DEV) ? uint32_t{OPEN_RW} | FIL_O_SYNC : uint32_t{OPEN_NEW};
  int32_t out = FIL_vfs_open(out_path, flags, 0x777);
  if (out < 0) {
    hwm_console_printf("Error %i Opening System File %s!!!\n", out, t.dst);
    run.failed++;
    return;
  }
  int32_t r = copy_into(out, s);
  int32_t c = FIL_vfs_close(out);
  if (r == ERR_OK) r = c;
  if (!dev) {
    if (r == ERR_OK) r = FIL_vfs_rename(tmp, t.dst);
    if (r != ERR_OK) FIL_vfs_delete(tmp);
  }
  if (r != ERR_OK) {
    copy_failed(run, r, t.dst);
    return;
  }
  run.updated++;
  hwm_console_printf(".");
  if (row == ROW_SYS_ARCH) {
    r = extract_sys_krnl(t.dst);
    if (r != ERR_OK) {
      copy_failed(run, r, SYS_KRNL_PATH);
      return;
    }
    run.updated++;
  }
}

void do_row(ldr_run& run, uint32_t row) {
  const fil_ldr_row& t = fil_ldr_tbl[row];
  char splash_file[ITEM_LEN + 1], splash_arch[FIL_PATH_MAX];
  const char* src_path = t.src;
  if (row == ROW_SPLASH) {
    if (run.splash != 3 && run.splash != 4) return;
    if (!splash_names(splash_file, splash_arch)) return;
    src_path = splash_arch;
  }
  ldr_src s;
  if (src_open(&s, src_path, run.arch_open ? &run.arch : nullptr) != ERR_OK) return;
  bool forced = (hwm_pwrup_keys()[0] & KEY_FORCE) != 0;
  int32_t dst = FIL_vfs_open(t.dst, OPEN_RW | ((t.flags & LDR_DEV) ? uint32_t{FIL_O_SYNC} : 0u), 0);
  bool go = true;
  if (t.flags & LDR_AVTN) {
    if (dst > 0 && !forced) {
      file_sig a = src_sig(&s), b = dst_sig(dst);
      go = a.size != b.size || a.crc != b.crc || a.mtime != b.mtime;
    }
    go = go && avtn_row(&s, dst, forced);
  } else if (row == ROW_BB) {
    go = bb_row(&s, forced);
  } else if (row == ROW_SPLASH) {
    go = splash_row(&s);
  } else if (row >= ROW_SYS_FIRST && row <= ROW_SYS_LAST) {
    go = sys_row(run);
  }
  if (dst > 0) FIL_vfs_close(dst);
  if (go) {
    if (!(t.flags & LDR_REG) && !src_ok(&s, row)) {
      hwm_console_printf("Invalid crc on file %s skipping it.\n", src_path);
      run.failed++;
    } else {
      copy_row(run, &s, row);
    }
  }
  src_close(&s);
}

bool has_content() {
  char file[ITEM_LEN + 1], arch[FIL_PATH_MAX];
  return path_exists("/mnt/card0/ldr_SYS", OPEN_DIR) || path_exists("/mnt/card1/ldr_SYS", OPEN_DIR) ||
         path_exists("/mnt/card0/ldr_bb/bb.bin", FIL_O_READ) || path_exists(LDR_ARCH, FIL_O_READ) ||
         (splash_names(file, arch) && path_exists(arch, FIL_O_READ));
}

void splash_msg(int32_t state) {
  const char* text = state == 1   ? "SPLASH SCREEN file not found.\n\r"
                     : state == 2 ? "SPLASH SCREEN file found on loader card does not match CONFIG!"
                                  : nullptr;
  if (!text) return;
  hwm_console_printf("\n\r");
  hwm_console_printf("%s", text);
  wait_key();
}

}  // namespace

int32_t fil_ldr_splash_state(void) {
  char file[ITEM_LEN + 1], arch[FIL_PATH_MAX];
  if (!splash_names(file, arch)) return 0;
  ent_info card{}, unit{};
  fil_zip_arch a;
  if (fil_zip_open(arch, FIL_ZIP_O_READ, &a, pw_splash()) == ERR_OK) {
    int32_t h = open_entry(&a, file, nullptr, FIL_ZIP_OPT_NO_CHECK);
    bool found = h > 0 && entry_info(h, &card);
    if (h > 0) fil_zip_close_hndl(h);
    fil_zip_close(&a);
    if (!found) return 2;
    if (!splash_entry_info(UNIT_SPLASH, file, &unit)) return 3;
    return card.size != unit.size || card.crc != unit.crc || card.mtime != unit.mtime ? 4 : 5;
  }
  return splash_entry_info(UNIT_SPLASH, file, &unit) ? 5 : 1;
}

void fil_auto_loader(void) {
  static ldr_run run;
  memset(&run, 0, sizeof run);
  bool content = has_content();
  run.splash = fil_ldr_splash_state();
  if (run.splash > 5) UTL_rpt_err(SRC, LINE_BAD_STATE, UTL_RPT_FATAL, "splash state out of range");
  splash_msg(run.splash);
  if (!content) return;
  if (path_exists(LDR_ARCH, FIL_O_READ)) {
    int32_t r = fil_zip_open(LDR_ARCH, FIL_ZIP_O_READ, &run.arch, pw_ldr_1());
    if (r == ERR_OK) {
      run.arch_open = true;
    } else {
      run.failed++;
      hwm_console_printf("ERROR %i WITH ARCHIVE\n", r);
    }
  }
  for (uint32_t row = 0; row < LDR_ROW_CNT; ++row) do_row(run, row);
  if (run.arch_open) fil_zip_close(&run.arch);
  FIL_vfs_sync_all();
  if (run.failed) {
    hwm_console_printf("\nUPDATE FAILED!!!!\n");
    wait_key();
  } else if (run.updated) {
    hwm_console_printf("\nUPDATED %i FILES SUCCESSFULLY!\n", run.updated);
    wait_key();
  }
  hwm_console_show();
}
