// The SYSTEM UPLOAD page's stored configuration: the export of the system configuration store to
// the data card, the update of the configuration module from the internal configuration (one
// step per periodic update), and the protected configuration archive of the card, unpacked into
// "/shr_mem" when the page opens and removed when it closes. The archive passwords are settings
// of the application and the password of tag 6284 is read here only; none is ever logged.
#include <cstdio>
#include <cstring>

#include "cfgdisp_upld.h"
#include "fil_pvg.h"
#include "fil_zip_tree.h"
#include "krnl_sttng_pvg.h"
#include "reg_pvg.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_upload";

enum : uint32_t {
  OPEN_READ = 4,
  OPEN_DIR = 260,
  S_IFMT = 0xF000,
  S_IFDIR = 0x1000,
  DIRENT_NAME = 24,
  DIR_BATCH = 2048,
  TREE_DEPTH_MAX = 16,
  TREE_BATCHES = 4096,
  STORE_SYS_CNFG = 6,
  TAG_PASSWORD = 6284,
  PASSWORD_SIZE = 64,
  TAG_FIRST = 6000,
  TAG_LAST = 6359,
  TAG_COPY_OFS = 2000,
  TAG_NO_READ = 6081,
  COPY_FRACTION_EVERY = 13,
  STEP_TICKS = 5,
  TAG_BUF = 65536,   // the largest tag a store can hold
  NAME_BUF = 64,
};

const char ARCH[] = "/mnt/card0/avtn_cfg.tkz";
const char NESTED[] = "/shr_mem/cfg/avtn_cfg.tkz";
const char TREE[] = "/shr_mem/cfg";
const char SHR[] = "/shr_mem";
const char CARD[] = "/mnt/card0";
const char EXPORT_ARCH[] = "/mnt/card0/reg_export.zip";
const char EXPORT_ENTRY[] = "/reg_sys_cnfg.reg.xml";

bool file_exists(const char* path) {
  const int32_t h = FIL_vfs_open(path, OPEN_READ, 0);
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

bool dir_exists(const char* path) {
  const int32_t h = FIL_vfs_open(path, OPEN_DIR, 0);
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

// The password that opens every entry of the archive: the first form, the second form, then the
// text of tag 6284 (64 bytes, the last forced to 0), which is also taken when none opens it.
void pick_password(char* out) {
  const char* forms[2] = {krnl_setting("cfg_arch_password_1"), krnl_setting("cfg_arch_password_2")};
  for (const char* pw : forms) {
    if (pw && *pw && strlen(pw) < PASSWORD_SIZE && fil_zip_test_arch(ARCH, pw) == ERR_OK) {
      strcpy(out, pw);
      return;
    }
  }
  memset(out, 0, PASSWORD_SIZE);
  if (REG_read(TAG_PASSWORD, out, PASSWORD_SIZE) < 0) memset(out, 0, PASSWORD_SIZE);
  out[PASSWORD_SIZE - 1] = '\0';
}

// One archive into "/shr_mem" within limit bytes: the declared total must lie below it, and the
// bytes actually inflated are held to it as well; *used receives the bytes written.
int32_t extract_within(const char* path, const char* pw, uint32_t limit, uint32_t* used) {
  *used = 0;
  const int64_t total = fil_zip_get_total_size(path, pw);
  if (total < 0) return ERR_INVAL;
  if (total >= limit) return ERR_FBIG;
  uint32_t budget = limit - 1;
  const int32_t r = fil_zip_extract_all_lim(path, SHR, pw, &budget);
  *used = limit - 1 - budget;
  return r;
}

// Removes the tree under path (depth bounded), then path itself.
void remove_tree(char* path, uint32_t size, uint32_t depth) {
  if (depth > TREE_DEPTH_MAX) return;
  const int32_t dh = FIL_vfs_open(path, OPEN_DIR, 0);
  if (dh < 0) {
    FIL_vfs_delete(path);
    return;
  }
  const size_t len = strlen(path);
  static uint8_t batch[TREE_DEPTH_MAX + 1][DIR_BATCH];
  uint8_t* b = batch[depth];
  for (uint32_t round = 0; round < TREE_BATCHES; ++round) {
    const int32_t n = FIL_vfs_read_dir_cnt(dh, b, DIR_BATCH, -1);
    if (n <= 0) break;
    for (uint32_t pos = 0; pos + sizeof(fil_dirent) <= static_cast<uint32_t>(n);) {
      fil_dirent d;
      memcpy(&d, b + pos, sizeof d);
      if (d.rec_len <= DIRENT_NAME || d.rec_len > static_cast<uint32_t>(n) - pos) break;
      const char* name = reinterpret_cast<const char*>(b + pos + DIRENT_NAME);
      const size_t nl = strnlen(name, d.rec_len - DIRENT_NAME);
      pos += d.rec_len;
      if (nl == 0 || !strcmp(name, ".") || !strcmp(name, "..") || len + 1 + nl + 1 > size) continue;
      path[len] = '/';
      memcpy(path + len + 1, name, nl);
      path[len + 1 + nl] = '\0';
      if ((d.mode & S_IFMT) == S_IFDIR) remove_tree(path, size, depth + 1);
      else FIL_vfs_delete(path);
      path[len] = '\0';
    }
  }
  FIL_vfs_close(dh);
  FIL_vfs_rmdir(path);
}

void set_text(cnfg_upld_updt* u, const char* text) { snprintf(u->text, sizeof u->text, "%s", text); }

void add_text(cnfg_upld_updt* u, const char* text) {
  const size_t n = strlen(u->text);
  snprintf(u->text + n, sizeof u->text - n, "%s", text);
}

// Step 2: every tag of the system configuration into its configuration-module copy.
cnfg_upld_show copy_tags(cnfg_upld_updt* u) {
  static uint8_t value[TAG_BUF];
  uint32_t copies = 0, read_errs = 0, write_errs = 0;
  for (uint32_t tag = TAG_FIRST; tag <= TAG_LAST; ++tag) {
    char name[NAME_BUF] = {};
    const int32_t size = reg_get_tag_info(tag, name);
    name[NAME_BUF - 1] = '\0';
    const bool read_ok = size >= 0 && static_cast<uint32_t>(size) <= sizeof value &&
                         REG_read(tag, value, static_cast<uint32_t>(size)) >= 0;
    if (read_ok) {
      if (REG_write(tag + TAG_COPY_OFS, value, static_cast<uint32_t>(size)) < 0) {
        ++write_errs;
      } else if (++copies % COPY_FRACTION_EVERY == 0) {
        u->fraction = static_cast<float>(copies) / static_cast<float>(TAG_LAST - TAG_FIRST) * 0.95f;
      }
    } else if (tag != TAG_NO_READ && !strstr(name, "spare_")) {
      ++read_errs;
    }
  }
  u->read_errs = read_errs;
  u->write_errs = write_errs;
  if (read_errs || write_errs) {
    add_text(u, read_errs ? "\nRead error during copy" : "\nWrite error during copy");
    u->step = 0;
    return {CNFG_UPLD_SHOW_UPDATE, 5};
  }
  add_text(u, "\nCopying complete");
  u->countdown = STEP_TICKS;
  u->step = 3;
  return {CNFG_UPLD_SHOW_UPDATE, 4};
}

}  // namespace

extern "C" {

int32_t cnfg_upld_open_arch(char* base, uint32_t size) {
  if (!base || size < sizeof CARD) return ERR_INVAL;
  snprintf(base, size, "%s", SHR);
  if (!file_exists(ARCH)) {
    snprintf(base, size, "%s", CARD);
    return ERR_NOENT;
  }
  char pw[PASSWORD_SIZE];
  pick_password(pw);
  uint32_t used = 0;
  int32_t r = extract_within(ARCH, pw, CNFG_UPLD_ARCH_LIMIT, &used);
  if (r == ERR_OK && file_exists(NESTED)) {
    uint32_t more = 0;
    r = extract_within(NESTED, pw, CNFG_UPLD_ARCH_LIMIT - used, &more);
    FIL_vfs_delete(NESTED);
  }
  memset(pw, 0, sizeof pw);
  if (r == ERR_OK) return r;
  char msg[48];
  snprintf(msg, sizeof msg, "configuration archive not extracted (%d)", static_cast<int>(r));
  UTL_rpt_err(SRC, __LINE__, 0, msg);
  if (r != ERR_NAMETOOLONG && r != ERR_FBIG) cnfg_upld_remove_tree();
  return r;
}

void cnfg_upld_remove_tree(void) {
  if (!dir_exists(TREE)) return;
  char path[CNFG_UPLD_TREE_PATH];
  snprintf(path, sizeof path, "%s", TREE);
  remove_tree(path, sizeof path, 0);
}

int32_t cnfg_upld_export(char* text, uint32_t size, float* fraction) {
  const int32_t r = reg_bkup_to_xml_arch(STORE_SYS_CNFG, EXPORT_ARCH, EXPORT_ENTRY);
  if (fraction) *fraction = r < 0 ? 0.0f : 1.0f;
  if (text && size) snprintf(text, size, "%s", r < 0 ? "Error occurred while exporting data!" : "Export configuration complete");
  return r;
}

void cnfg_upld_updt_start(cnfg_upld_updt* u) {
  if (!u) return;
  memset(u, 0, sizeof *u);
  u->step = 1;
}

cnfg_upld_show cnfg_upld_updt_tick(cnfg_upld_updt* u) {
  if (!u || u->step == 0) return {CNFG_UPLD_SHOW_NONE, 0};
  if (u->countdown) {
    --u->countdown;
    return {CNFG_UPLD_SHOW_NONE, 0};
  }
  switch (u->step) {
    case 1:
      u->fraction = 0.0f;
      set_text(u, "Copying internal to config module");
      u->nr_errs = FIL_vfs_get_nr_errs();
      u->countdown = STEP_TICKS;
      u->step = 2;
      return {CNFG_UPLD_SHOW_OPEN, 4};
    case 2:
      return copy_tags(u);
    case 3:
      set_text(u, "Synchronizing data. System will be unresponsive during sync.");
      u->countdown = STEP_TICKS;
      u->step = 4;
      return {CNFG_UPLD_SHOW_UPDATE, 4};
    default:
      FIL_vfs_sync_all();
      if (FIL_vfs_get_nr_errs() == u->nr_errs) {
        u->fraction = 1.0f;
        set_text(u, "Update config complete");
      } else {
        add_text(u, "\nError occurred while synchronizing data!");
      }
      u->step = 0;
      return {CNFG_UPLD_SHOW_UPDATE, 5};
  }
}

}  // extern "C"

extern "C" int32_t fil_zip_test_arch(const char* path, const char* password) {
  if (!path) return ERR_INVAL;
  return fil_zip_test_all(path, password);
}
