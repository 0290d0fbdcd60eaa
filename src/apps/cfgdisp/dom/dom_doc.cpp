// The document: its creation, its path and the paths relative to it, its messages, loading a
// file through the tokenizer into a tree (keeping known names only unless told otherwise,
// trimming text, handing ended script elements to their hook), clearing and deleting, and the
// calls of the caller's callbacks.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dom_css.h"
#include "dom_list.h"
#include "dom_xml.h"

// The tree builder's state during one load.
struct dom_build_ctx {
  // The innermost open element being built; null before the first start and again once the top
  // element has ended.
  dom_node* cur;
  // Begins at -1, so the top element has 0; it is counted inside skipped elements too, which is
  // how the matching end is found.
  int32_t depth;
  int32_t skip;       // the depth counter's value once the skipped element has ended
  bool skipping;      // inside an element of an unknown name (a flag of its own: at the top
                      // the skip depth is -1)
  bool no_mem;
};

namespace {

enum : uint32_t { OPEN_READ = 1, CHILD_DOCS_MAX = 1023 };

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Zero and -60 to -1 are failures; any other value, even a lower negative one, counts as a handle.
bool open_failed(int32_t h) { return h == 0 || (h >= -60 && h <= -1); }

dom_doc* doc_of(dom_xml_prs* p) { return static_cast<dom_doc*>(dom_xml_prs_user(p)); }

// An element of an unknown name still gets a node, which on_end deletes; elements nested in it get
// none and only move the depth counter. Example: an unknown element at depth 2 sets skip to 1; a
// child takes depth to 3 and back to 2, which is not 1, so skipping goes on until the element's
// own end brings depth to 1.
void on_start(dom_xml_prs* p, const char* name, const char* const* pairs, uint32_t cnt) {
  dom_doc* d = doc_of(p);
  dom_build_ctx* c = d->ctx;
  if (c->no_mem) return;
  ++c->depth;
  if (c->skipping) return;
  dom_key key;
  const uint8_t id = dom_key_of_name(name, &key);
  dom_node* e = dom_doc_add_node(d, d, c->cur, DOM_ELEM, &key, nullptr);
  if (!e) {
    c->no_mem = true;   // the load ends after this chunk; nothing more is built
    return;
  }
  c->cur = e;
  const bool keep_all = d->flags & DOM_F_KEEP_UNKNOWN;
  if (!keep_all && id == DOM_ID_UNKNOWN) {
    c->skip = c->depth - 1;
    c->skipping = true;
    return;
  }
  e->depth = e->parent ? e->parent->depth + 1 : 0;
  // Names lie at the even places of pairs and their values right after; a repeated name overwrites
  // the value set before it.
  for (uint32_t i = 0; i < cnt; ++i) {
    dom_key ak;
    if (dom_key_of_name(pairs[2 * i], &ak) == DOM_ID_UNKNOWN && !keep_all) continue;
    if (!dom_attr_set(e, &ak, pairs[2 * i + 1])) c->no_mem = true;
  }
}

void on_end(dom_xml_prs* p, const char*) {
  dom_doc* d = doc_of(p);
  dom_build_ctx* c = d->ctx;
  if (c->no_mem) return;
  --c->depth;
  dom_node* e = c->cur;
  if (c->skipping) {
    if (c->depth != c->skip) return;
    c->skipping = false;
    c->skip = -1;
    // The parent is read before the delete, which frees e.
    c->cur = e ? e->parent : nullptr;
    dom_node_delete(d, e);
    return;
  }
  if (!e) return;
  // Trailing space can be cut only here, since text may arrive in several pieces and a space at
  // the end of one may stand between two words. Text of nothing but spaces becomes null.
  if ((d->flags & DOM_F_TRIM) && e->text) {
    uint32_t n = dom_strlen(e->text);
    while (n && is_space(e->text[n - 1])) --n;
    e->text[n] = 0;
    if (!n) {
      dom_free(d, e->text);
      e->text = nullptr;
    }
  }
  // The hook sees the element with its children and trimmed text complete. It must leave the node
  // allocated, because e->parent is read next.
  if (e->id == DOM_ID_SCRIPT && d->io.script) d->io.script(d, e);
  c->cur = e->parent;
}

void on_text(dom_xml_prs* p, const char* text, uint32_t len) {
  dom_doc* d = doc_of(p);
  dom_build_ctx* c = d->ctx;
  if (c->no_mem || c->skipping || !c->cur) return;
  // Leading space is dropped only while the element has no text, so spaces between later pieces
  // survive. A piece of spaces alone shrinks to length 0 and stores nothing.
  if ((d->flags & DOM_F_TRIM) && !c->cur->text)
    while (len && is_space(*text)) ++text, --len;
  if (len && !dom_node_append_text(c->cur, text, len)) c->no_mem = true;
}

// Feeds the open file to a tokenizer in chunks: 0, -15 on a parse error (the message stored),
// -26 without memory, or a negative read result.
int32_t parse_file(dom_doc* d, int32_t h, uint32_t chunk) {
  void* work = dom_alloc(d, DOM_PRS_WORK);
  auto* buf = static_cast<char*>(dom_alloc(d, chunk));
  const dom_xml_setup setup = {d, DOM_PRS_MAX_ATTRS, DOM_PRS_MAX_OPEN, on_text, on_end, on_start, work, DOM_PRS_WORK};
  dom_xml_prs* p = work && buf ? dom_xml_prs_create(&setup) : nullptr;
  int32_t r = DOM_OK;
  if (!p) {
    r = DOM_ENOMEM;
  } else {
    for (;;) {
      const int32_t n = dom_io_read(d, h, buf, chunk);
      if (n < 0) {
        r = n;
        break;
      }
      // A short read marks the end, so a file that is an exact multiple of the chunk takes one
      // more read: 512 bytes in chunks of 256 give 256, 256 and 0.
      const bool final_chunk = static_cast<uint32_t>(n) < chunk;
      const int32_t bad = dom_xml_prs_feed(p, buf, static_cast<uint32_t>(n), final_chunk);
      // Tested before the parse result, so running out of memory is reported as such even if the
      // tokenizer also found an error.
      if (d->ctx->no_mem) {
        r = DOM_ENOMEM;
        break;
      }
      if (bad) {
        dom_doc_msg(d, "error \"%s\" while parsing file %s\n", dom_xml_prs_error_text(p), d->path);
        r = DOM_EINVAL;
        break;
      }
      if (final_chunk) break;
    }
    // The tokenizer works inside the work area, so it is released before that buffer.
    dom_xml_prs_free(p);
  }
  dom_free(d, buf);
  dom_free(d, work);
  return r;
}

void free_msgs(dom_doc* d) {
  for (char*& m : d->msgs) {
    dom_free(d, m);
    m = nullptr;
  }
}

}  // namespace

extern "C" dom_doc* dom_doc_create(const dom_io_ops* io, uint32_t flags) {
  if (!io || !io->alloc) return nullptr;
  // No document exists yet, so the callback gets null as its first argument.
  auto* d = static_cast<dom_doc*>(io->alloc(nullptr, sizeof(dom_doc)));
  if (!d) return nullptr;
  memset(d, 0, sizeof *d);
  d->io = *io;
  d->flags = flags | DOM_F_PATH;
  return d;
}

// An equal path returns early and leaves the flags alone. Otherwise the copy is made before the
// old path is freed, so a failure keeps the old one and path may even point into it.
extern "C" int32_t dom_doc_set_path(dom_doc* d, const char* path) {
  if (!d || !path) return DOM_EINVAL;
  if (d->path && strcmp(d->path, path) == 0) return DOM_OK;
  const uint32_t len = dom_strlen(path);
  auto* copy = static_cast<char*>(dom_alloc(d, len + 1));
  if (!copy) return DOM_ENOMEM;
  memcpy(copy, path, len + 1);
  dom_free(d, d->path);
  d->path = copy;
  d->flags |= DOM_F_PATH | DOM_F_NEW_PATH;
  return DOM_OK;
}

// Nodes already in the document stay, and new top elements join the end of the root ring. After a
// failed parse the part built so far also stays until the document is cleared.
extern "C" int32_t dom_doc_load(dom_doc* d, const char* path, uint32_t chunk) {
  if (!d || !path || !chunk) return DOM_EINVAL;
  // The state lives on this stack frame, so each way out must reset d->ctx to null.
  dom_build_ctx ctx = {nullptr, -1, -1, false, false};
  d->ctx = &ctx;
  int32_t r = dom_doc_set_path(d, path);
  if (r != DOM_OK) {
    d->ctx = nullptr;
    return r;
  }
  d->flags &= ~DOM_F_NEW_PATH;
  const int32_t h = dom_io_open(d, d->path, OPEN_READ);
  if (open_failed(h)) {
    dom_doc_msg(d, "could not open file %s\n", d->path);
    d->ctx = nullptr;
    return h;
  }
  r = parse_file(d, h, chunk);
  d->ctx = nullptr;
  dom_io_close(d, h);
  // Style sheets are applied only after a good parse, when the whole tree is there to search for
  // links.
  return r != DOM_OK ? r : dom_css_apply_links(d);
}

// Takes the first empty slot of five; once they are full, new messages are refused and the earlier
// ones kept until dom_doc_clear. Text beyond 127 characters is cut.
extern "C" int32_t dom_doc_msg(dom_doc* d, const char* fmt, ...) {
  if (!d || !fmt) return DOM_EINVAL;
  uint32_t slot = 0;
  while (slot < DOM_MSG_SLOTS && d->msgs[slot]) ++slot;
  if (slot == DOM_MSG_SLOTS) return DOM_EFULL;
  char text[DOM_MSG_MAX + 1];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  const uint32_t len = dom_strlen(text);
  auto* copy = static_cast<char*>(dom_alloc(d, len + 1));
  if (!copy) return DOM_ENOMEM;
  memcpy(copy, text, len + 1);
  d->msgs[slot] = copy;
  return DOM_OK;
}

// The root ring must be emptied before the detached one: deleting a retained node only moves it to
// the detached ring, and the second loop then frees it despite its retain count. With keep set,
// the path, the flags and the place among the parent's children remain; without it, d itself is
// freed.
extern "C" void dom_doc_clear(dom_doc* d, bool keep) {
  if (!d) return;
  if (d->io.script && d->io.cleanup) d->io.cleanup(d);
  while (d->root) dom_node_delete(d, d->root);
  while (d->detached) dom_node_delete(d, d->detached);
  dom_css_rules_free(d, d->rules);
  d->rules = nullptr;
  free_msgs(d);
  if (keep) return;
  dom_free(d, d->path);
  d->path = nullptr;
  if (d->parent) dom_ring_remove(&d->parent->children, d);
  dom_free(d, d);
}

extern "C" void dom_doc_delete(dom_doc* d) {
  if (!d) return;
  // Each child takes itself out of this ring in dom_doc_clear, so the head changes on every pass.
  // That needs the child's parent field to be set.
  for (uint32_t i = 0; i < CHILD_DOCS_MAX && d->children; ++i) dom_doc_delete(d->children);
  dom_doc_clear(d, false);
}

extern "C" dom_node* dom_doc_new_elem(dom_doc* d, dom_node* parent, uint8_t type, const char* name, const char* text) {
  dom_key key;
  dom_key_of_name(name, &key);
  return dom_doc_add_node(d, d, parent, type, &key, text);
}

extern "C" dom_doc* dom_doc_first_child(const dom_doc* d) { return d ? d->children : nullptr; }

// Replaces the last step of the document's path by name. With "cards/a/x.xml" and "y.css", dir is
// 8 and len 13, giving "cards/a/y.css", so size must be at least 14. Apart from bad arguments, a
// failure leaves buf as an empty string.
extern "C" int32_t dom_rel_path(const dom_doc* d, const char* name, char* buf, uint32_t size) {
  if (!d || !name || !buf || !size) return DOM_EINVAL;
  buf[0] = 0;
  uint32_t dir = 0;
  for (uint32_t i = 0; d->path && d->path[i]; ++i)
    if (d->path[i] == '/' || d->path[i] == '\\') dir = i + 1;
  const uint32_t len = dir + dom_strlen(name);
  if (len > DOM_PATH_MAX || len + 1 > size) return DOM_ENOMEM;
  if (dir) memcpy(buf, d->path, dir);
  memcpy(buf + dir, name, len - dir + 1);
  return DOM_OK;
}

extern "C" bool dom_name_is_local(const char* name, uint32_t max) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\' || strchr(name, ':') || strnlen(name, max) >= max) return false;
  for (const char* p = name; *p; ++p) {
    // Two dots count only as a whole step: "a/../b" is refused, while "a..b" and "..x" pass.
    const bool step_start = p == name || p[-1] == '/' || p[-1] == '\\';
    if (step_start && p[0] == '.' && p[1] == '.' && (!p[2] || p[2] == '/' || p[2] == '\\')) return false;
  }
  return true;
}

// ---- the callbacks ----

extern "C" void dom_free(dom_doc* d, void* p) {
  // Null is accepted, so clean-up paths can free pointers that were never set.
  if (d && p && d->io.free) d->io.free(d, p);
}

extern "C" void* dom_alloc(dom_doc* d, uint32_t size) { return d && d->io.alloc ? d->io.alloc(d, size) : nullptr; }

extern "C" int32_t dom_io_open(dom_doc* d, const char* path, uint32_t mode) {
  return d && d->io.open ? d->io.open(d, path, mode) : 0;
}

extern "C" int32_t dom_io_read(dom_doc* d, int32_t h, void* buf, uint32_t len) {
  return d && d->io.read ? d->io.read(d, h, buf, len) : DOM_EINVAL;
}

extern "C" void dom_io_close(dom_doc* d, int32_t h) {
  if (d && d->io.close) d->io.close(d, h);
}

extern "C" void dom_io_msg(dom_doc* d, const char* fmt, ...) {
  if (!d || !d->io.msg || !fmt) return;
  va_list ap;
  va_start(ap, fmt);
  d->io.msg(d, fmt, ap);
  va_end(ap);
}

// A path that does not fit gives 0, the same result as a missing open callback.
extern "C" int32_t dom_io_open_rel(dom_doc* d, const char* name, uint32_t mode) {
  if (!d || !d->io.open) return 0;
  char path[DOM_PATH_MAX + 1];
  if (dom_rel_path(d, name, path, sizeof path) != DOM_OK) return 0;
  return d->io.open(d, path, mode);
}
