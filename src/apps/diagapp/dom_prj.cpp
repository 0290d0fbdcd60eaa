// The page files of the diagnostics pages as the document library reads them: entries of the
// open archive, each with its own reading context, or files of the file system; the documents'
// memory and their message formatting.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag_xhtml.h"
#include "fil_pvg.h"
#include "fil_usr.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  ENT_IO_SIZE = 512,
  ENT_WORK_SIZE = 46920,
  ENT_WINDOW_BITS = 15,
  ENT_OPEN_MAX = 8,
  MSG_SIZE = 500,
};
enum : uint32_t { OPEN_FLAG_READ = 1, OPEN_FLAG_WRITE = 2, OPEN_FLAG_BOTH = 4, OPEN_FLAG_CREATE = 8 };
enum : uint32_t { FS_READ = 4, FS_WRITE = 2, FS_BOTH = 6, FS_CREATE = 8 };

// The reading context of one open archive entry.
struct ent_ctx {
  int32_t h;
  uint8_t io[ENT_IO_SIZE];
  alignas(8) uint8_t work[ENT_WORK_SIZE];
};

fil_zip_arch* g_arch;
ent_ctx* g_ents[ENT_OPEN_MAX];

int32_t free_slot() {
  for (uint32_t i = 0; i < ENT_OPEN_MAX; ++i)
    if (!g_ents[i]) return static_cast<int32_t>(i);
  return -1;
}

void free_ent(int32_t h) {
  for (ent_ctx*& e : g_ents)
    if (e && e->h == h) {
      free(e);
      e = nullptr;
    }
}

uint32_t fs_mode(uint32_t flags) {
  uint32_t m = 0;
  if (flags & OPEN_FLAG_READ) m = FS_READ;
  if (flags & OPEN_FLAG_WRITE) m = FS_WRITE;
  if (flags & OPEN_FLAG_BOTH) m = FS_BOTH;
  if (flags & OPEN_FLAG_CREATE) m += FS_CREATE;
  return m;
}

int32_t open_entry(const char* path) {
  const int32_t slot = free_slot();
  if (slot < 0) return ERR_NOMEM;
  auto* e = static_cast<ent_ctx*>(calloc(1, sizeof(ent_ctx)));
  if (!e) return ERR_NOMEM;
  fil_zip_open_prm p{};
  p.io_buf = e->io;
  p.io_size = sizeof e->io;
  p.work = e->work;
  p.work_size = sizeof e->work;
  p.window_bits = ENT_WINDOW_BITS;
  const int32_t h = fil_zip_open_entry(g_arch, path, FIL_ZIP_O_READ, &p);
  if (!fil_zip_is_hndl(h)) {
    free(e);
    return h < 0 ? h : ERR_NOENT;
  }
  e->h = h;
  g_ents[slot] = e;
  return h;
}

void prj_close(dom_doc*, int32_t h) {
  fil_usr_close(h);
  if (fil_zip_is_hndl(h)) free_ent(h);
}

int32_t prj_open(dom_doc*, const char* path, uint32_t flags) {
  if (!path) return ERR_INVAL;
  if (g_arch) return open_entry(path);
  return FIL_vfs_open(path, fs_mode(flags), 0);
}

int32_t prj_read(dom_doc*, int32_t h, void* buf, uint32_t len) { return fil_usr_read(h, buf, len); }

// The library's own notes are formatted and kept off the unit's log: what a page author needs
// to see stands in the document's messages.
void prj_msg(dom_doc*, const char* fmt, va_list ap) {
  char text[MSG_SIZE];
  vsnprintf(text, sizeof text, fmt, ap);
}

void prj_free(dom_doc*, void* p) { free(p); }
void* prj_alloc(dom_doc*, uint32_t n) { return malloc(n); }
void* prj_realloc(dom_doc*, void* p, uint32_t n) { return realloc(p, n); }

}  // namespace

extern "C" void dom_prj_set_arch(fil_zip_arch* arch) { g_arch = arch; }

namespace {
void (*g_script)(dom_doc*, dom_node*) = nullptr;
void (*g_cleanup)(dom_doc*) = nullptr;
}  // namespace

extern "C" void dom_prj_set_scripts(void (*script)(dom_doc*, dom_node*), void (*cleanup)(dom_doc*)) {
  g_script = script;
  g_cleanup = cleanup;
}

extern "C" dom_io_ops dom_prj_ops(void) {
  dom_io_ops o{};
  o.close = prj_close;
  o.open = prj_open;
  o.read = prj_read;
  o.msg = prj_msg;
  o.free = prj_free;
  o.alloc = prj_alloc;
  o.realloc = prj_realloc;
  o.script = g_script;
  o.cleanup = g_cleanup;
  return o;
}
