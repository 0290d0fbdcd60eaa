// The FILE MANAGER page: browses the kernel's file systems from "/mnt/sys_nand0", one folder at a
// time (at most 200 entries with their attributes, names, sizes and times), and copies, pastes,
// clears and deletes files and folders and synchronises the file systems, each after a question.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "fil_pvg.h"
#include "fil_usr_stubs.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_file_mngr";
const char START_VOL[] = "sys_nand0";
const char START_PATH[] = "/mnt/sys_nand0";
const char NONE_NAME[] = "NONE";
const char NONE_ATTR[] = "-----------";
const char SYNC_Q[] = "Synchronize File I/O? System will be unresponsive during sync.";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x201026,
  LIST_X = 27,
  LIST_Y = 110,
  LIST_ROWS = 20,
  LIST_ROW_H = 30,
  ROW_W = 950,
  OPEN_DIR = 0x104,
  OPEN_PROBE = 6,
  PROBE_MODE = 0x700,
  READ_BATCH = 300,
  PARENT_TRIES = 10,
  DIRENT_HEAD = 24,
  TREE_DEPTH = 16,
  TREE_NAMES = 200,
  ANS_YES = 1,
};
enum : uint8_t {
  SK_SYNC0 = 0,
  SK_COPY = 1,
  SK_PASTE = 2,
  SK_CLEAR = 3,
  SK_DELETE = 4,
  SK_SYNC1 = 5,
  SK_OFF = 1,
  FLD_LIST = 0,
  LIST_SELECTABLE = 3,
};
enum : uint8_t { TAG_COPY = 0, TAG_CLEAR = 1, TAG_DELETE = 2, TAG_SYNC = 3, TAG_SYNCED = 4, TAG_REFUSED = 5 };
enum : int16_t { TXT_SYNC = 3974, TXT_CLEAR = 898, TXT_COPY = 1410, TXT_PASTE = 1411, TXT_DELETE = 1412 };
enum : uint16_t { KEY_ENT = 33, OP_SKEY_LEVEL = 0x8039 };

#pragma pack(push, 1)
struct item_tmplt {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)
const item_tmplt ITEM = {0x54, 0x1026 | CDP_STYLE_READ_ONLY, ROW_W, CFG_FM_ROW_TEXT, 0};

file_mngr_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<file_mngr_page*>(ctx->cur->data) : nullptr; }

// The parent of a path: the text before its last '/' (a trailing '/' dropped first), "/" when
// nothing is left.
void to_parent(char* path) {
  size_t n = strlen(path);
  if (n > 1 && path[n - 1] == '/') path[--n] = 0;
  char* slash = strrchr(path, '/');
  if (!slash || slash == path) {
    strcpy(path, "/");
    return;
  }
  *slash = 0;
}

// The directory's entries, at most max, each handed to fn (record, name); the count or the error.
template <class F>
int32_t read_dir(const char* path, uint32_t max, F fn) {
  const int32_t h = fil_usr_open(path, OPEN_DIR, 0);
  if (h < 0) return h;
  uint8_t buf[READ_BATCH];
  uint32_t n = 0;
  while (n < max) {
    const int32_t got = fil_usr_read_dir_n(h, buf, sizeof buf, int32_t(max - n));
    if (got <= 0) break;
    uint32_t at = 0;
    while (at + DIRENT_HEAD < uint32_t(got) && n < max) {
      const uint8_t* rec = buf + at;
      const uint32_t len = utl_get_le32(rec + 4);
      if (len <= DIRENT_HEAD || at + len > uint32_t(got)) break;   // a bad record ends the batch
      char name[CFG_FM_NAME];
      const size_t k = strnlen(reinterpret_cast<const char*>(rec + DIRENT_HEAD), len - DIRENT_HEAD);
      const size_t keep = k < sizeof name - 1 ? k : sizeof name - 1;   // long names are cut
      memcpy(name, rec + DIRENT_HEAD, keep);
      name[keep] = 0;
      fn(rec, name);
      ++n;
      at += len;
    }
    if (at == 0) break;
  }
  fil_usr_close(h);
  return int32_t(n);
}

void read_folder(file_mngr_page* d) {
  int32_t r = 0;
  for (uint32_t tries = 0; tries <= PARENT_TRIES; ++tries) {
    d->count = 0;
    r = read_dir(d->path, CFG_FM_ENTRIES, [d](const uint8_t* rec, const char* name) {
      cfg_fm_entry& e = d->ents[d->count++];
      cfg_fm_attr_text(utl_get_le32(rec + 20), e.attr);
      snprintf(e.name, sizeof e.name, "%s", name);
      e.vals[0] = utl_get_le32(rec + 8);
      e.vals[1] = utl_get_le32(rec + 12);
      e.vals[2] = utl_get_le32(rec + 16);
    });
    if (r >= 0 || tries == PARENT_TRIES) break;
    UTL_rpt_err(SRC, __LINE__, 0, "folder not readable, its parent is shown");
    to_parent(d->path);
  }
  if (r < 0) d->count = 0;
  d->list.count = d->count;
  if (d->list.crsr >= int16_t(d->count)) d->list.crsr = d->count ? int16_t(d->count - 1) : 0;
  if (d->list.first >= int16_t(d->count)) d->list.first = 0;
}

uint8_t list_row(cdp_ctx* ctx, void* item, int32_t index) {
  const file_mngr_page* d = data_of(ctx);
  char* out = static_cast<char*>(item);
  if (!d || index < 0 || index >= int32_t(d->count)) {
    snprintf(out, CFG_FM_ROW_TEXT + 1, "%s  %-39s %10u %10u", NONE_ATTR, NONE_NAME, 0xFFFFFFFFu, 0xFFFFFFFFu);
    return 0;
  }
  const cfg_fm_entry& e = d->ents[index];
  snprintf(out, CFG_FM_ROW_TEXT + 1, "%s  %-39s %10u %10u", e.attr, e.name, e.vals[0], e.vals[2]);
  return 1;
}

bool list_selected(const cdp_ctx* ctx) { return ctx->cur->fld_sel == FLD_LIST; }

const cfg_fm_entry* crsr_entry(const file_mngr_page* d) {
  return d->list.crsr >= 0 && d->list.crsr < int16_t(d->count) ? &d->ents[d->list.crsr] : nullptr;
}

bool is_folder_row(const cfg_fm_entry* e) { return e && (e->attr[0] == 'd' || e->attr[0] == 'l'); }

// The full path of the cursor row into out (size bytes); false when it does not fit.
bool crsr_path(const file_mngr_page* d, char* out, size_t size) {
  const cfg_fm_entry* e = crsr_entry(d);
  if (!e) return false;
  int n;
  if (strcmp(e->name, ".") == 0) {
    n = snprintf(out, size, "%s", d->path);
  } else if (strcmp(e->name, "..") == 0) {
    char p[CFG_FM_PATH + 1];
    snprintf(p, sizeof p, "%s", d->path);
    to_parent(p);
    n = snprintf(out, size, "%s", p);
  } else {
    n = snprintf(out, size, "%s%s%s", d->path, strcmp(d->path, "/") == 0 ? "" : "/", e->name);
  }
  return n >= 0 && size_t(n) < size;
}

void refuse(cdp_ctx* ctx, file_mngr_page* d, const char* text) {
  d->q_pending = 1;
  cdp_cnfg_ask_cnfrm(ctx, 2, text, TAG_REFUSED);
}

void set_level_by_sel(cdp_ctx* ctx) {
  if (ctx->cur->fld_sel == CDP_FLD_NONE) cdp_skey_set_menu(ctx, 0);
  else if (ctx->cur->skey_menu_lvl == 0) cdp_skey_set_menu(ctx, 1);
}

void init_skeys(cdp_ctx* ctx) {
  const cdp_skey_row rows[6] = {
      {TXT_SYNC, 0, CDP_SKEY_KIND_PLAIN, 0, 6, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {TXT_COPY, 0, CDP_SKEY_KIND_PLAIN, 0, 1, CDP_SKEY_NONE_8, 1, CDP_SKEY_NONE_8, 0},
      {TXT_PASTE, 0, CDP_SKEY_KIND_PLAIN, 0, 2, CDP_SKEY_NONE_8, 1, CDP_SKEY_NONE_8, 0},
      {TXT_CLEAR, 0, CDP_SKEY_KIND_PLAIN, 0, 3, CDP_SKEY_NONE_8, 1, CDP_SKEY_NONE_8, 0},
      {TXT_DELETE, 0, CDP_SKEY_KIND_PLAIN, 0, 4, CDP_SKEY_NONE_8, 1, CDP_SKEY_NONE_8, 0},
      {TXT_SYNC, 0, CDP_SKEY_KIND_PLAIN, 0, 6, CDP_SKEY_NONE_8, 1, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 6, 0, 0);
}

void build_fields(file_mngr_page* d) {
  auto* l = reinterpret_cast<cdp_fld_list_desc*>(d->fields);
  memset(d->fields, 0, sizeof d->fields);
  l->type = 0x64;
  l->opts = CDP_LIST_ROWS_ALL | CDP_LIST_BAR_NEEDED;
  l->item_size = CFG_FM_ROW_TEXT + 1;
  l->item = &ITEM;
  l->fill = list_row;
  l->rows = LIST_ROWS;
  l->row_h = LIST_ROW_H;
  const uint32_t pos = uint32_t(LIST_X) | uint32_t(LIST_Y) << 16, end = CDP_FLD_LIST_END;
  memcpy(d->fields + sizeof *l, &pos, 4);
  memcpy(d->fields + sizeof *l + 4, &end, 4);
  static_assert(sizeof(cdp_fld_list_desc) + 8 <= sizeof d->fields);
}

void draw(cdp_ctx* ctx, file_mngr_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    cfg_pg_clear(ctx);
    cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "FILE MANAGER", 0);
    cfg_pg_draw_box(ctx, 19, 40, 986, 680, "FILES");
    cfg_pg_draw_text(ctx, 40, 60, LBL_STYLE, "VOLUME", 0);
    cfg_pg_draw_text(ctx, 40, 85, LBL_STYLE, "PATH", 0);
    p->full_fill = 0;
  }
  cfg_pg_draw_text(ctx, 160, 60, VAL_STYLE, d->volume, 400);
  cfg_pg_draw_text(ctx, 160, 85, VAL_STYLE, d->path, 820);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<file_mngr_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(file_mngr_page), 1));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_LIST] = &d->list;
  d->list.crsr_item = d->row_text;
  snprintf(d->volume, sizeof d->volume, "%s", START_VOL);
  snprintf(d->path, sizeof d->path, "%s", START_PATH);
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  for (uint8_t i = 0; i < 6; ++i) d->skey_state[i] = 0;
  d->skey_state[SK_PASTE] = SK_OFF;   // until a copy source is chosen
  cdp_skey_set_state(ctx, SK_PASTE, SK_OFF);
  p->fld_flags[FLD_LIST] = LIST_SELECTABLE;
  p->fld_sel = CDP_FLD_NONE;
  p->app_a[CDP_PAGE_SEL_NTFY] = 1;   // a moved selection changes the softkey level (0x8039)
  {
    cdp_msg m{};
    m.op = CDP_OP_OPEN;   // the list's own state is made by its first drawing
    cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  }
  read_folder(d);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void apply_skey_states(cdp_ctx* ctx, const file_mngr_page* d) {
  const bool lock = cdp_cnfg_is_in_air_lockout();
  for (uint8_t i = 0; i < 6; ++i) cdp_skey_set_state(ctx, i, lock ? uint8_t(SK_OFF) : d->skey_state[i]);
}

void update(cdp_ctx* ctx, file_mngr_page* d) {
  read_folder(d);
  if (d->mode == 0) {
    const uint8_t s = FIL_vfs_has_dirty_data() > 0 ? 0 : SK_OFF;
    d->skey_state[SK_SYNC0] = d->skey_state[SK_SYNC1] = s;
  }
  draw(ctx, d);
  if (d->copy_chosen) {
    const uint8_t on_folder = is_folder_row(crsr_entry(d)) ? 1 : 0;
    if (on_folder != d->crsr_on_folder || d->skey_state[SK_PASTE] != uint8_t(on_folder ? 0 : SK_OFF)) {
      d->crsr_on_folder = on_folder;
      d->skey_state[SK_PASTE] = on_folder ? 0 : SK_OFF;
    }
  }
  apply_skey_states(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void enter_folder(cdp_ctx* ctx, file_mngr_page* d) {
  const cfg_fm_entry* e = crsr_entry(d);
  if (!is_folder_row(e) || strcmp(e->name, ".") == 0) return;
  if (strcmp(e->name, "..") == 0) {
    to_parent(d->path);
  } else {
    char next[CFG_FM_PATH + 2];
    const int n = snprintf(next, sizeof next, "%s%s%s", d->path, strcmp(d->path, "/") == 0 ? "" : "/", e->name);
    if (n < 0 || size_t(n) >= CFG_FM_PATH) {
      refuse(ctx, d, "Path too long!");
      return;
    }
    memcpy(d->path, next, size_t(n) + 1);
  }
  d->list.crsr = 0;
  d->list.first = 0;
  read_folder(d);
}

void key(cdp_ctx* ctx, file_mngr_page* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (k == KEY_ENT && d->mode == 0 && list_selected(ctx)) enter_folder(ctx, d);
  if (d->q_pending) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  set_level_by_sel(ctx);
}

void ask(cdp_ctx* ctx, file_mngr_page* d, uint8_t value, const char* text, uint8_t tag) {
  d->q_pending = 1;
  cdp_cnfg_ask_cnfrm(ctx, value, text, tag);
}

void paste(cdp_ctx* ctx, file_mngr_page* d) {
  char dst[CFG_FM_COPY + 1];
  const bool row = list_selected(ctx) && crsr_path(d, dst, sizeof dst);
  d->copy_chosen = 0;
  d->skey_state[SK_COPY] = 0;
  d->skey_state[SK_PASTE] = SK_OFF;
  if (!list_selected(ctx)) return;
  if (!row) {
    refuse(ctx, d, "Path too long!");
    return;
  }
  const char* base = strrchr(d->copy_src, '/');
  const size_t dl = strlen(dst);
  const int n = snprintf(d->paste_dst, sizeof d->paste_dst, "%s%s", dst, base ? base : "/");
  if (n < 0 || size_t(n) >= sizeof d->paste_dst) {
    d->paste_dst[0] = 0;
    refuse(ctx, d, "Path too long!");
    return;
  }
  // A folder copied into itself or below it would copy without end.
  const size_t sl = strlen(d->copy_src);
  if (dl >= sl && strncmp(dst, d->copy_src, sl) == 0 && (dst[sl] == 0 || dst[sl] == '/')) {
    refuse(ctx, d, "Cannot copy a folder into itself!");
    return;
  }
  // The question shows as much as its box holds.
  char q[CDP_CONFIRM_TEXT_SIZE];
  utl_snprintf(q, sizeof q, "Copy %s to %s?", d->copy_src, d->paste_dst);
  ask(ctx, d, 0, q, TAG_COPY);
}

void skey(cdp_ctx* ctx, file_mngr_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  if (cdp_cnfg_is_in_air_lockout()) return;
  char q[CDP_CONFIRM_TEXT_SIZE];
  switch (k) {
    case SK_COPY:
      if (!list_selected(ctx)) break;
      if (!crsr_path(d, d->copy_src, sizeof d->copy_src)) {
        d->copy_src[0] = 0;
        refuse(ctx, d, "Path too long!");
        break;
      }
      d->skey_state[SK_COPY] = SK_OFF;
      d->skey_state[SK_PASTE] = SK_OFF;
      d->copy_chosen = 1;
      d->crsr_on_folder = 0;
      break;
    case SK_PASTE:
      if (d->skey_state[SK_PASTE] != 0) break;   // not selectable
      paste(ctx, d);
      break;
    case SK_CLEAR:
    case SK_DELETE:
      if (!list_selected(ctx)) break;
      if (!crsr_path(d, d->target, sizeof d->target)) {
        refuse(ctx, d, "Path too long!");
        break;
      }
      snprintf(q, sizeof q, k == SK_CLEAR ? "Clear %s?" : "Delete %s?", d->target);
      ask(ctx, d, 0, q, k == SK_CLEAR ? TAG_CLEAR : TAG_DELETE);
      break;
    case SK_SYNC0:
    case SK_SYNC1:
      ask(ctx, d, 1, SYNC_Q, TAG_SYNC);
      break;
    default:
      // A softkey this page does not have: reported, nothing changes.
      UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
      return;
  }
  apply_skey_states(ctx, d);
}

// Opens the path to learn what it is: ERR_ISDIR for a folder, else the handle or the error.
int32_t probe(const char* path) { return fil_usr_open(path, OPEN_PROBE, PROBE_MODE); }

// Removes a folder's contents (not the folder), depth-first, at most 16 levels down.
int32_t remove_tree(const char* path, uint32_t depth) {
  if (depth > TREE_DEPTH) return ERR_LOOP;
  struct name_t {
    char s[CFG_FM_NAME];
  };
  static name_t names[TREE_DEPTH + 1][TREE_NAMES];
  uint32_t n = 0;
  const int32_t r = read_dir(path, TREE_NAMES, [&](const uint8_t*, const char* name) {
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) snprintf(names[depth][n++].s, CFG_FM_NAME, "%s", name);
  });
  if (r < 0) return r;
  int32_t first = ERR_OK;
  for (uint32_t i = 0; i < n; ++i) {
    char child[CFG_FM_COPY + CFG_FM_NAME + 2];
    const int k = snprintf(child, sizeof child, "%s/%s", path, names[depth][i].s);
    if (k < 0 || size_t(k) > CFG_FM_COPY) {
      if (first == ERR_OK) first = ERR_NAMETOOLONG;
      continue;
    }
    int32_t e = fil_usr_delete(child);
    if (e == ERR_ISDIR) {
      e = remove_tree(child, depth + 1);
      if (e == ERR_OK) e = fil_usr_rmdir(child);
    }
    if (e < 0 && first == ERR_OK) first = e;
  }
  return first;
}

void sync_now(cdp_ctx* ctx, file_mngr_page* d) {
  const int32_t before = fil_usr_get_nr_errs();
  FIL_vfs_sync_all();
  const bool ok = fil_usr_get_nr_errs() == before;
  d->q_pending = 1;
  cdp_cnfg_ask_cnfrm(ctx, 2, ok ? "Sync complete" : "Error occurred during sync!", TAG_SYNCED);
}

void answer(cdp_ctx* ctx, file_mngr_page* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  d->q_pending = 0;
  const uint8_t tag = ctx->msg->data[1];
  if (tag == TAG_SYNCED) {
    // The sync message was read: back to browsing.
    ctx->cur->fld_flags[FLD_LIST] = LIST_SELECTABLE;
    ctx->cur->fld_sel = CDP_FLD_NONE;
    cdp_skey_set_menu(ctx, 0);
    d->mode = 0;
    return;
  }
  if (ctx->msg->data[0] != ANS_YES) return;
  int32_t h;
  switch (tag) {
    case TAG_COPY:
      h = probe(d->copy_src);
      if (h >= 0) {
        fil_usr_close(h);
        fil_usr_copy_file(d->paste_dst, d->copy_src);
      } else if (h == ERR_ISDIR) {
        fil_usr_copy_dir(d->copy_src, d->paste_dst);
      }
      break;
    case TAG_CLEAR:
      h = probe(d->target);
      if (h >= 0) {
        fil_usr_truncate(h, 0, 0);
        fil_usr_close(h);
      } else if (h == ERR_ISDIR && remove_tree(d->target, 0) == ERR_OK && fil_usr_rmdir(d->target) == ERR_OK) {
        fil_usr_mkdir(d->target, 0);
      }
      break;
    case TAG_DELETE:
      if (fil_usr_delete(d->target) == ERR_ISDIR) fil_usr_rmdir(d->target);   // empty folders only
      break;
    case TAG_SYNC: sync_now(ctx, d); break;
    default: break;
  }
}

}  // namespace

extern "C" {

void cfg_fm_attr_text(uint32_t attr, char out[CFG_FM_ATTR]) {
  char t = '-';
  if (attr & 0x1000) t = 'd';
  else if (attr & 0x2000) t = '-';
  else if (attr & 0x4000) t = 'b';
  else if (attr & 0x8000) t = 'c';
  else if (attr & 0x10000) t = 'l';
  out[0] = t;
  const uint32_t bits[9] = {0x400, 0x200, 0x100, 0x40, 0x20, 0x10, 0x4, 0x2, 0x1};
  const char rwx[3] = {'r', 'w', 'x'};
  for (int i = 0; i < 9; ++i) out[1 + i] = (attr & bits[i]) ? rwx[i % 3] : '-';
  out[10] = '-';
  out[11] = 0;
}

void cdp_pg_file_mngr_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    cdp_pg_swallow_hndlr(ctx);
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  file_mngr_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      draw(ctx, d);
      break;
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case OP_SKEY_LEVEL:
      set_level_by_sel(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
