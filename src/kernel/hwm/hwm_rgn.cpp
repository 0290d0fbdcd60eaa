// Memory regions of the large databases: the region table with the paths each database may be
// found on (system flash, card 0, card 1) and the host's data file behind it, the read and status
// services, the open pass, the check step that verifies the files and raises database alerts,
// the status table kept in the registry, and the system archive test.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_zip.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "reg_pvg.h"
#include "sim_host.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "sys_ftr_pvg.h"
#include "tsk_krnl.h"
#include "utl.h"
#include "utl_err.h"
#include "utl_hooks.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_rgn";

enum : uint32_t {
  FTR_RIRARARIV = 61,          // rirarariv_enabled
  ROW_CHART_FIRST = 6,
  ROW_CHART_LAST = 17,
  ROW_CHARTS_BIN = 7,
  ROW_CHART_CRC = 17,
  ROW_PLATEVIEW = 18,
  ROW_STARTUP = 19,
  PATH_CNT = 3,
  PROMPT_MS = 10000,
  DESC_MAX = SYS_ALRT_DESC_TXT_SIZE - 1,
};
static const int32_t NO_RGN = -1;

struct rgn_row {
  int32_t rgn;
  const char* disp;
  const char* shrt;
  uint32_t host_idx;
  const char* path[PATH_CNT];
  uint8_t stor[PATH_CNT];
};

#define CARDS(p) {"/mnt/card0/" p, "/mnt/card1/" p, nullptr}, {HWM_STOR_CARD0, HWM_STOR_CARD1, HWM_STOR_NONE}
#define CHART(n, d, f) {n, d, "RirarAriv", 8, CARDS("charts/" f)}

static const rgn_row ROWS[HWM_RGN_ROW_CNT] = {
    {6, "aviation", "aviation", 0, {"/mnt/sys_nand0/avtn_db.bin", nullptr, nullptr}, {HWM_STOR_FLASH, HWM_STOR_NONE, HWM_STOR_NONE}},
    {7, "basemap", "basemap", 1, {"/mnt/card0/bmap.bin", "/mnt/card1/bmap.bin", "/mnt/sys_nand0/bmap.bin"},
     {HWM_STOR_CARD0, HWM_STOR_CARD1, HWM_STOR_FLASH}},
    {10, "terrain", "terrain", 2, CARDS("terrain.tdb")},
    {21, "obstacle", "obstacle", 3, CARDS("terrain.odb")},
    {23, "airport terrain", "airport terrain", 4, CARDS("terrain.adb")},
    {25, "Rampglide", "Rampglide", 5, {"/mnt/sys_nand0/rampglide.bin", "/mnt/card0/rampglide.bin", "/mnt/card1/rampglide.bin"},
     {HWM_STOR_FLASH, HWM_STOR_CARD0, HWM_STOR_CARD1}},
    CHART(26, "chart airports", "airports.dbf"),
    CHART(27, "charts bin", "charts.bin"),
    CHART(28, "chart db", "charts.dbf"),
    CHART(29, "chart ini", "charts.ini"),
    CHART(30, "chart link", "chrtlink.dbf"),
    CHART(31, "chart type", "ctypes.dbf"),
    CHART(32, "chart jepp font", "jeppesen.tfl"),
    CHART(33, "chart jepp ls", "jeppesen.tls"),
    CHART(34, "chart lss", "lssdef.tcl"),
    CHART(35, "chart notams", "notams.dbf"),
    CHART(36, "chart text", "notams.dbt"),
    CHART(37, "chart CRC", "crcfiles.txt"),
    {38, "Plateview", "Plateview", 8, CARDS("pv_tpc/pv_tpc.dat")},
    {NO_RGN, "Startup Screen", "Startup Screen", 6, CARDS("startup_scrn.zip")},
};

static const uint8_t CHK_ORDER[HWM_RGN_ROW_CNT] = {0, 1, 3, 4, 5, 18, 2, 17, 7, 9, 11, 6, 12, 13, 14, 8, 10, 15, 16, 19};

struct rgn_state {
  fil_file* file;     // the opened file; its read operation is the region's reader
  uint8_t path;       // which of the row's paths it is
  uint8_t stor;
  uint8_t chk;
};

static rgn_state g_row[HWM_RGN_ROW_CNT];
static hwm_rgn_sts_type g_sts;
static uint32_t g_pass_cnt;
static bool g_arch_test;
static std::atomic<bool> g_arch_done;   // this start's archive test has run (read by other threads)
static std::atomic<bool> g_arch_hold;   // the test waits until a generator has written the archive

// ---- small helpers ----

static bool card_present(uint8_t stor) {
  if (stor != HWM_STOR_CARD0 && stor != HWM_STOR_CARD1) return true;
  return sim_host_rqst(stor == HWM_STOR_CARD0 ? SIM_RQST_CARD0_IN : SIM_RQST_CARD1_IN) != 0;
}

static bool is_chart_row(uint32_t row) { return row >= ROW_CHART_FIRST && row <= ROW_CHART_LAST; }

// The chart databases are used only with the airframe feature on a display unit 1, 2, 4 or 8.
static bool charts_enabled(void) {
  uint8_t ftr[64] = {};
  if (SYS_pvg_ftr_get(FTR_RIRARARIV, ftr) != ERR_OK || !ftr[0]) return false;
  uint32_t unit = 0;
  if (SYS_pvg_var_ctrl(SYS_VAR_THIS_LRU, &unit) != ERR_OK) return false;
  return unit == 1 || unit == 2 || unit == 4 || unit == 8;
}

static int32_t host_size(uint32_t row) { return SIM_file_size ? SIM_file_size(ROWS[row].host_idx) : 0; }

static void store_sts(void) { REG_write(HWM_RGN_STS_TAG, &g_sts, sizeof g_sts); }

// Opens a region file for the kernel itself, held apart from any task's handles.
static fil_file* open_reader(const char* path) {
  fil_nameidata nd{};
  if (fil_open_namei(path, FIL_O_READ, 0, &nd) != ERR_OK) return nullptr;
  fil_inode_obj* i = nd.dentry->inode;
  if (!i || fil_is_dir(i) || fil_is_lnk(i)) {
    fil_path_release(&nd);
    return nullptr;
  }
  fil_file* f = fil_dentry_open(nd.dentry, nd.mnt, FIL_O_READ);
  if (fil_is_err(f) || !f->f_op || !f->f_op->read) {
    if (!fil_is_err(f)) fil_fput(f);
    return nullptr;
  }
  return f;
}

static uint32_t mtime_of(const fil_file* f) { return f->dentry->inode->mtime; }

// The status code of a row as the services answer it.
static uint16_t code_of(uint32_t row) {
  if (g_row[row].chk == HWM_CHK_PENDING) return HWM_RGN_NOT_READY;
  int32_t s = g_sts.sts[row];
  if (s == ERR_OK) return HWM_RGN_VALID;
  if (s == ERR_INTEGRITY || s == ERR_IO) return HWM_RGN_CRC_ERR;
  if (s == ERR_BUSY) return HWM_RGN_NOT_READY;
  return HWM_RGN_MISSING;
}

extern "C" int32_t hwm_rgn_row_of(uint32_t rgn) {
  for (uint32_t r = 0; r < HWM_RGN_ROW_CNT; ++r)
    if (ROWS[r].rgn == static_cast<int32_t>(rgn)) return static_cast<int32_t>(r);
  return -1;
}

// ---- the read and status services ----

// A read of the opened file that did not bring every byte.
static uint16_t read_failed(uint32_t row, uint32_t rgn, void* buf, uint32_t ofst, uint32_t len, int32_t got,
                            uint8_t stor) {
  char msg[100];
  snprintf(msg, sizeof msg, "HWM rgn %i dst %p src %p len %i read error", static_cast<int>(rgn), buf,
           reinterpret_cast<void*>(static_cast<uintptr_t>(ofst)), static_cast<int>(len));
  bool present = card_present(stor);
  if (got == ERR_FAULT || (got >= 0 && present)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, msg);
    return static_cast<uint16_t>(got < 0 ? got : ERR_IO);
  }
  if (!present) return got < 0 ? static_cast<uint16_t>(got) : uint16_t{HWM_RGN_MISSING};
  // A failing read of present storage: verify the file again at the next boot.
  uint32_t s = tsk_lock();
  g_sts.mtime[row] = 0xFFFFFFFFu;
  tsk_unlock(s);
  store_sts();
  return static_cast<uint16_t>(got);
}

extern "C" uint16_t HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf) {
  int32_t row = hwm_rgn_row_of(rgn);
  if (row < 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "unknown region");
    return HWM_RGN_MISSING;
  }
  uint32_t s = tsk_lock();
  uint16_t code = code_of(static_cast<uint32_t>(row));
  rgn_state st = g_row[row];
  if (code == HWM_RGN_VALID && st.file) fil_fget(st.file);
  tsk_unlock(s);
  if (code != HWM_RGN_VALID) return code;
  if (!card_present(st.stor)) {
    if (st.file) fil_fput(st.file);
    return HWM_RGN_MISSING;
  }
  if (!st.file) {
    if (!SIM_file_read) return HWM_RGN_MISSING;
    int32_t r = SIM_file_read(ROWS[row].host_idx, buf, len, ofst);
    if (r == ERR_DONT_EXISTS) return HWM_RGN_MISSING;
    return r < 0 ? static_cast<uint16_t>(r) : uint16_t{HWM_RGN_VALID};
  }
  int64_t pos = ofst;
  int32_t got = st.file->f_op->read(st.file, buf, len, &pos);
  fil_fput(st.file);
  if (got == static_cast<int32_t>(len)) return HWM_RGN_VALID;
  return read_failed(static_cast<uint32_t>(row), rgn, buf, ofst, len, got, st.stor);
}

extern "C" uint16_t HWM_pvg_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind) {
  int32_t row = hwm_rgn_row_of(rgn);
  if (row < 0) return HWM_RGN_MISSING;
  int32_t hs = host_size(static_cast<uint32_t>(row));
  uint32_t sz = hs > 0 ? static_cast<uint32_t>(hs) : 0;
  uint32_t s = tsk_lock();
  uint16_t code = code_of(static_cast<uint32_t>(row));
  const rgn_state& st = g_row[row];
  if (st.file) sz = static_cast<uint32_t>(st.file->dentry->inode->size);
  uint8_t stor = st.stor;
  tsk_unlock(s);
  if (code == HWM_RGN_VALID && !card_present(stor)) code = HWM_RGN_MISSING;
  if (size) mem_put_user_u32(size, sz);
  if (kind) mem_put_user_u8(kind, 2);
  return code;
}

// ---- open pass ----

extern "C" void hwm_rgn_reset(void) {
  hwm_reg_reset();
  hwm_fpga_info_reset();
  // The file system starts afresh at boot too: the files of the last run are forgotten, not closed.
  uint32_t s = tsk_lock();
  for (uint32_t r = 0; r < HWM_RGN_ROW_CNT; ++r) {
    g_row[r] = {nullptr, 0, HWM_STOR_NONE, HWM_CHK_PENDING};
    g_sts.sts[r] = ERR_INVAL;
    g_sts.mtime[r] = 0;
  }
  g_arch_test = true;
  g_arch_done.store(false, std::memory_order_release);
  g_pass_cnt = 0;
  tsk_unlock(s);
}

// Opens one row's file from the first of its paths that opens; true when it printed a notice.
static bool open_row(uint32_t row, bool verbose) {
  const rgn_row& d = ROWS[row];
  for (uint32_t p = 0; p < PATH_CNT && d.path[p]; ++p) {
    fil_file* f = open_reader(d.path[p]);
    if (!f) continue;
    uint32_t mt = mtime_of(f);
    uint32_t s = tsk_lock();
    rgn_state& st = g_row[row];
    st.file = f;
    st.path = static_cast<uint8_t>(p);
    st.stor = d.stor[p];
    // The charts.bin file carries its own expected CRC and is never announced.
    if (row == ROW_CHARTS_BIN) g_sts.sts[row] = ERR_OK;
    bool same = row == ROW_CHARTS_BIN || (g_sts.sts[row] == ERR_OK && g_sts.mtime[row] == mt);
    st.chk = same ? HWM_CHK_UNCHANGED : HWM_CHK_PENDING;
    tsk_unlock(s);
    if (same || !verbose) return false;
    hwm_console_printf("Database %s will be verified before use.\n", d.disp);
    return true;
  }
  bool host = host_size(row) > 0;
  uint32_t s = tsk_lock();
  rgn_state& st = g_row[row];
  st.file = nullptr;
  st.stor = HWM_STOR_NONE;
  st.chk = host ? HWM_CHK_HOST : HWM_CHK_DONE;
  g_sts.sts[row] = host ? ERR_OK : ERR_DONT_EXISTS;
  g_sts.mtime[row] = 0;
  tsk_unlock(s);
  return false;
}

extern "C" void hwm_rgn_open_all(void) {
  bool verbose = g_pass_cnt == 0;
  if (verbose) {
    hwm_rgn_sts_type t;
    bool ok = REG_read(HWM_RGN_STS_TAG, &t, sizeof t) == ERR_OK;
    uint32_t s = tsk_lock();
    if (ok) {
      g_sts = t;
    } else {
      for (uint32_t r = 0; r < HWM_RGN_ROW_CNT; ++r) {
        g_sts.sts[r] = ERR_DONT_EXISTS;
        g_sts.mtime[r] = 0;
      }
    }
    tsk_unlock(s);
    if (!ok) store_sts();
  }
  bool charts = charts_enabled();
  bool noticed = false;
  for (uint32_t r = 0; r < HWM_RGN_ROW_CNT; ++r) {
    uint32_t s = tsk_lock();
    rgn_state& st = g_row[r];
    if (is_chart_row(r) && !charts) {
      fil_file* was = st.file;
      g_sts.sts[r] = ERR_NOT_SUPPORTED;
      st.file = nullptr;
      st.chk = HWM_CHK_DONE;
      tsk_unlock(s);
      if (was) fil_fput(was);
      continue;
    }
    bool has_file = st.file != nullptr;
    bool host = st.chk == HWM_CHK_HOST;
    if (has_file && st.chk == HWM_CHK_DONE && g_sts.sts[r] != ERR_OK) st.chk = HWM_CHK_PENDING;
    tsk_unlock(s);
    if (!has_file && !host && open_row(r, verbose)) noticed = true;
  }
  uint32_t s = tsk_lock();
  ++g_pass_cnt;
  tsk_unlock(s);
  if (noticed) hwm_console_wait("Press Any Key To Continue.", PROMPT_MS);
}

extern "C" void hwm_rgn_card_chg(uint32_t slot, bool inserted) {
  (void)slot;
  if (inserted && g_pass_cnt > 0) hwm_rgn_open_all();
}

// ---- check step ----

// Whole-file CRC of a database that ends with the CRC register of its contents.
static int32_t file_crc_ok(const char* path) {
  int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
  if (h < 0) return h;
  uint32_t crc = 0;
  int32_t r = FIL_vfs_crc32(h, 0, 0, &crc);
  FIL_vfs_close(h);
  return r;
}

// Chart files are checked against the expected CRCs of the chart database's list (row 17).
static int32_t chart_crc_ok(const char* path, uint32_t row) { return utl_db_file_crc_ok(path, row); }

static int32_t verify_row(uint32_t row, const char* path) {
  if (row == ROW_CHART_CRC) return ERR_OK;
  if (row == ROW_STARTUP) {
    int32_t r = fil_zip_verify_arch(ROWS[row].path[0], nullptr);
    if (r != ERR_OK) r = fil_zip_verify_arch(ROWS[row].path[1], nullptr);
    return r;
  }
  if (is_chart_row(row)) return chart_crc_ok(path, row);
  return file_crc_ok(path);
}

// The database alert names the database; a second error makes it speak of several.
static void raise_db_alert(uint32_t row) {
  SYS_alrt_hdr_type h{};
  if (!SYS_pvg_alrt_get_hdr(&h, SYS_ALRT_DB_ERROR)) return;
  if (SYS_pvg_alrt_id_is_set(&h, nullptr)) {
    SYS_pvg_alrt_clr(SYS_ALRT_DB_ERROR);
    memset(h.desc_txt, 0, sizeof h.desc_txt);
    snprintf(h.desc_txt, DESC_MAX + 1, "%s", " multiple database errors exist.");
  } else {
    char own[SYS_ALRT_DESC_TXT_SIZE];
    memcpy(own, h.desc_txt, sizeof own);
    own[DESC_MAX] = 0;
    char text[128];
    snprintf(text, sizeof text, " %s%s", ROWS[row].disp, own);
    memset(h.desc_txt, 0, sizeof h.desc_txt);
    memcpy(h.desc_txt, text, strnlen(text, DESC_MAX));
  }
  SYS_pvg_alrt_set(&h);
}

// Verifies one row; the result is remembered in the status table, and in tag 9 when the file
// lies on storage that is still there.
static int32_t check_row(uint32_t row) {
  bool off = is_chart_row(row) && !charts_enabled();
  uint32_t s = tsk_lock();
  rgn_state st = g_row[row];
  if (off || !st.file) g_row[row].chk = HWM_CHK_DONE;
  tsk_unlock(s);
  if (off || !st.file) return ERR_INVAL;
  int32_t r = verify_row(row, ROWS[row].path[st.path]);
  uint32_t mt = mtime_of(st.file);
  s = tsk_lock();
  g_row[row].chk = HWM_CHK_DONE;
  bool changed = g_sts.sts[row] != r || g_sts.mtime[row] != mt;
  if (changed) {
    g_sts.sts[row] = r;
    g_sts.mtime[row] = mt;
  }
  tsk_unlock(s);
  if (r != ERR_OK) raise_db_alert(row);
  if (changed && card_present(st.stor)) store_sts();
  return r;
}

static bool chk_open(uint32_t row) {
  uint8_t chk = hwm_rgn_chk_state(row);
  return chk != HWM_CHK_HOST && chk != HWM_CHK_DONE;
}

static void arch_test(void) {
  int32_t r = fil_zip_verify_arch("/mnt/sys_nand0/sys_files.tkz", fil_zip_sys_files_password());
  if (r == ERR_OK) return;
  hwm_log_msg(ERR_HW_FAIL, "sys archive CRC test failed %i", static_cast<int>(r));
  SYS_alrt_hdr_type h{};
  if (SYS_pvg_alrt_get_hdr(&h, SYS_ALRT_NEEDS_SRVC)) SYS_pvg_alrt_set(&h);
}

extern "C" void hwm_rgn_chk_step(void) {
  if (chk_open(ROW_CHART_CRC)) {
    check_row(ROW_CHART_CRC);
    utl_read_cht_crc_list();
  }
  static const uint8_t FONTS[] = {12, 13, 14};
  for (uint8_t r : FONTS)
    if (chk_open(r)) check_row(r);
  for (uint8_t r : CHK_ORDER)
    if (hwm_rgn_chk_state(r) == HWM_CHK_PENDING) check_row(r);
  for (uint8_t r : CHK_ORDER)
    if (chk_open(r)) check_row(r);
  uint32_t s = tsk_lock();
  bool arch = g_arch_test && !g_arch_hold.load(std::memory_order_acquire);
  if (arch) g_arch_test = false;
  tsk_unlock(s);
  if (arch) {
    arch_test();
    g_arch_done.store(true, std::memory_order_release);
  }
}

// ---- state for the integrity task and the tests ----

// Asked from any thread (the host's too) while the integrity task changes the rows under the lock.
extern "C" uint8_t hwm_rgn_chk_state(uint32_t row) {
  if (row >= HWM_RGN_ROW_CNT) return HWM_CHK_DONE;
  uint32_t s = tsk_lock();
  uint8_t chk = g_row[row].chk;
  tsk_unlock(s);
  return chk;
}
extern "C" uint8_t hwm_rgn_storage(uint32_t row) {
  if (row >= HWM_RGN_ROW_CNT) return HWM_STOR_NONE;
  uint32_t s = tsk_lock();
  uint8_t stor = g_row[row].stor;
  tsk_unlock(s);
  return stor;
}
extern "C" const hwm_rgn_sts_type* hwm_rgn_sts(void) { return &g_sts; }
extern "C" int32_t hwm_rgn_row_sts(uint32_t row) {
  if (row >= HWM_RGN_ROW_CNT) return ERR_INVAL;
  uint32_t s = tsk_lock();
  int32_t sts = g_sts.sts[row];
  tsk_unlock(s);
  return sts;
}
extern "C" uint32_t hwm_rgn_pass_cnt(void) {
  uint32_t s = tsk_lock();
  uint32_t n = g_pass_cnt;
  tsk_unlock(s);
  return n;
}
extern "C" bool hwm_rgn_arch_test_done(void) { return g_arch_done.load(std::memory_order_acquire); }
extern "C" void hwm_rgn_arch_test_hold(bool hold) { g_arch_hold.store(hold, std::memory_order_release); }

// The utilities read the chart database's CRC list through the region calls.
static uint16_t rgn_size(uint32_t rgn, uint32_t* size) {
  uint8_t kind = 0;
  return HWM_pvg_rgn_status(rgn, size, &kind);
}
[[maybe_unused]] static const bool g_cht_hooked = (utl_db_set_rgn_hooks(rgn_size, HWM_pvg_read_rgn), true);
