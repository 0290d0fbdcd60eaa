// The diagnostics page's side of the frame exchange: an open request maps the region, names the
// requester in its header and loads the start page (from the archive while it is open); a close unloads the page and clears the
// region; every frame ends with a notice to the requester.
#include <cstdio>
#include <cstring>

#include "diag_xhtml.h"
#include "diagapp.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

const char ARCH_ENTRY[] = "/html/index.htm";

diag_view g_view;
diag_pg_drawer g_drawer;
diag_pg_ticker g_ticker;
diag_pg_on_change g_on_change;
fil_zip_arch g_arch;
bool g_arch_open;

struct open_rqst {
  uint32_t requester;
  int16_t w, h;
};

open_rqst read_rqst(const uint8_t* m) {
  return {utl_get_le32(m + DIAG_RQST_TASK_OFST), static_cast<int16_t>(utl_get_le16(m + DIAG_RQST_W_OFST)),
          static_cast<int16_t>(utl_get_le16(m + DIAG_RQST_H_OFST))};
}

// A frame the region holds, from a task that may ask for one. A size below 1 has no rows to serve.
bool rqst_fits(const open_rqst& q) {
  return q.w >= 1 && q.h >= 1 && q.w <= int16_t{DIAG_SCREEN_W} && q.h <= int16_t{DIAG_SCREEN_H} &&
         q.requester <= DIAG_REQUESTER_MAX;
}

bool same_page_still_fresh(const open_rqst& q) {
  return g_view.loaded && g_view.requester == q.requester && tsk_usr_get_timer() - g_view.load_ms < DIAG_RELOAD_MS;
}

void close_arch() {
  if (!g_arch_open) return;
  fil_zip_close(&g_arch);
  g_arch_open = false;
}

void unload() {
  xhtml_release(&g_view.page);
  xhtml_unload(g_view.root);
  g_view.root = nullptr;
  dom_prj_set_arch(nullptr);
  close_arch();
  g_view.loaded = 0;
  g_view.from_arch = 0;
  g_view.path[0] = 0;
}

// The start page: an archive that opens at one of its passwords serves its own index page; an
// archive that opens at none is closed and the page path is read from the file system instead.
void load_start_page() {
  const char* start = diag_start_path();
  const char* path = start;
  if (strstr(start, "zip")) {
    path = ARCH_ENTRY;
    g_arch_open = diag_arch_open(start, &g_arch) == ERR_OK;
    g_view.from_arch = g_arch_open ? 1 : 0;
  }
  snprintf(g_view.path, sizeof g_view.path, "%s", path);
  dom_prj_set_arch(g_arch_open ? &g_arch : nullptr);
  int32_t parse = DOM_EINVAL;
  g_view.root = xhtml_load_rc(path, &parse);
  g_view.loaded = 1;
  g_view.page.sel = DIAG_SEL_NONE;
  // A page that did not parse stays marked changed with its messages: the next update lays it out.
  if (g_view.root && parse == DOM_OK) xhtml_layout(&g_view.page, g_view.root);
  g_view.page.sel = DIAG_SEL_NONE;
}

void on_close() {
  unload();
  if (!diag_rgn()) return;
  const uint32_t lock = diag_rgn_lock();
  if (lock != 0) return;
  diag_rgn_clear();
  diag_rgn_unlock(lock);
}

void on_open(const uint8_t* m) {
  if (!diag_rgn_map()) return;
  const open_rqst q = read_rqst(m);
  if (same_page_still_fresh(q) || !rqst_fits(q)) return;
  if (g_view.loaded) on_close();
  const uint32_t lock = diag_rgn_lock();
  // Without the semaphore the frame is not written: the requester asks again.
  if (lock != 0) return;
  diag_rgn_write_hdr(static_cast<uint16_t>(q.w), static_cast<uint16_t>(q.h), q.requester);
  memset(&g_view, 0, sizeof g_view);
  g_view.h = q.h;
  g_view.w = q.w;
  g_view.page.w = q.w;
  g_view.page.h = q.h;
  g_view.page.sel = DIAG_SEL_NONE;
  g_view.requester = q.requester;
  load_start_page();
  diag_rgn_notice();
  g_view.load_ms = tsk_usr_get_timer();
  diag_rgn_unlock(lock);
}

}  // namespace

extern "C" bool diag_pg_exchange(const uint8_t* msg, uint32_t length) {
  if (!msg || length < 2) return false;
  switch (utl_get_le16(msg)) {
    case DIAG_OP_OPEN_RQST:
      if (length >= DIAG_RQST_SIZE) on_open(msg);
      return true;
    case DIAG_OP_CLOSE_RQST:
    case DIAG_OP_CLOSE:
      on_close();
      return true;
    default:
      return false;
  }
}

extern "C" bool diag_pg_changed(const dom_doc* top) {
  if (!top) return false;
  if (top->flags & XHTML_DOC_CHANGED) return true;
  const dom_doc* c = top->children;
  for (uint32_t i = 0; c && i < 1023; ++i, c = c->next == top->children ? nullptr : c->next)
    if (c->flags & XHTML_DOC_CHANGED) return true;
  return false;
}

// The selected index goes to the region under its semaphore; without the semaphore the region
// keeps the last one.
extern "C" void diag_pg_publish_sel(void) {
  if (!diag_rgn()) return;
  const uint32_t lock = diag_rgn_lock();
  if (lock != 0) return;
  diag_rgn_set_sel(g_view.page.sel);
  diag_rgn_unlock(lock);
}

// The page drawn into the region's picture (the static items only after a layout or a draw
// request) and the selected index beside it, both under the semaphore; without the semaphore the
// frame is skipped.
void draw_frame() {
  uint8_t* r = diag_rgn();
  if (!r) return;
  const uint32_t lock = diag_rgn_lock();
  if (lock != 0) return;
  if (g_drawer) {
    g_drawer(&g_view.page, r + CDP_DIAG_FRAME_OFST, g_view.w, g_view.h, diag_rgn_stride(static_cast<uint16_t>(g_view.w)),
             g_view.page.redraw != 0);
    g_view.page.redraw = 0;
  }
  diag_rgn_set_sel(g_view.page.sel);
  diag_rgn_unlock(lock);
}

extern "C" bool diag_pg_update(void) {
  if (!g_view.loaded || !g_view.root) return false;
  // A reloaded document's items are laid out again below, before anything reaches them.
  xhtml_reload_marked(g_view.root);
  if (g_ticker) g_ticker(g_view.root, tsk_usr_get_timer());
  const bool changed = diag_pg_changed(g_view.root);
  if (changed) xhtml_layout(&g_view.page, g_view.root);
  draw_frame();
  return changed;
}

extern "C" void diag_pg_set_drawer(diag_pg_drawer fn) { g_drawer = fn; }

extern "C" void diag_pg_set_ticker(diag_pg_ticker fn) { g_ticker = fn; }

extern "C" void diag_pg_mark_full(void) { g_view.page.redraw = 1; }

extern "C" xhtml_page* diag_pg_page(void) { return g_view.loaded ? &g_view.page : nullptr; }

extern "C" void diag_pg_select(uint8_t index) {
  g_view.page.sel = index < g_view.page.fld_cnt ? index : uint8_t{DIAG_SEL_NONE};
}

extern "C" bool diag_pg_list_select(int16_t entry) {
  xhtml_item* it = xhtml_slot_item(&g_view.page, g_view.page.sel);
  if (!it || !it->node || it->node->id != XHTML_ID_SELECT || entry < 0 || entry >= it->entry_cnt) return false;
  char text[8];
  snprintf(text, sizeof text, "%d", entry);
  dom_key key{};
  dom_key_of_id(XHTML_ID_SELECTED_INDEX, &key);
  if (!dom_attr_set(it->node, &key, text)) return false;
  it->sel = static_cast<uint16_t>(entry);
  if (g_on_change) g_on_change(it->node);
  return true;
}

extern "C" void diag_pg_set_on_change(diag_pg_on_change fn) { g_on_change = fn; }

extern "C" const diag_view* diag_pg_view(void) { return &g_view; }

extern "C" fil_zip_arch* diag_pg_arch(void) { return g_arch_open ? &g_arch : nullptr; }

extern "C" void diag_pg_reset(void) {
  unload();
  memset(&g_view, 0, sizeof g_view);
  diag_rgn_forget();
}
