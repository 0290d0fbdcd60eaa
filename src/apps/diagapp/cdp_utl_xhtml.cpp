// The diagnostics pages' loading: the top document parsed from its path and, when it is a
// frameset, each frame's document parsed as its child. A frame that fails leaves a message in
// the top document; when the last one parsed fails, no page is shown. A document whose script
// set a new location is parsed again from it at the periodic update.
#include <cstdio>
#include <cstring>

#include "diag_xhtml.h"
#include "dom_list.h"
#include "fil_usr.h"

namespace {

bool same_id(const dom_node* n, uint8_t id) { return n && n->type == DOM_ELEM && n->id == id; }

const char* attr_text(dom_node* elem, uint8_t id) {
  dom_node* a = elem && elem->attr ? dom_find_attr(id, nullptr, elem->attr) : nullptr;
  return a ? a->text : nullptr;
}

bool opens(dom_doc* d, const char* path) {
  const int32_t h = dom_io_open(d, path, 1);
  if (h == 0 || (h >= -60 && h <= -1)) return false;
  dom_io_close(d, h);
  return true;
}

// The frame's file: the src beside the document, else the src as it stands; null when neither opens.
bool frame_path(dom_doc* top, const char* src, char* out, uint32_t size) {
  if (dom_rel_path(top, src, out, size) == DOM_OK && opens(top, out)) return true;
  snprintf(out, size, "%.127s", src);
  return opens(top, out);
}

dom_doc* add_child_doc(dom_doc* top, const char* path) {
  const dom_io_ops ops = dom_prj_ops();
  dom_doc* c = dom_doc_create(&ops, DOM_F_TRIM);
  if (!c) return nullptr;
  if (dom_doc_set_path(c, path) != DOM_OK) {
    dom_doc_delete(c);
    return nullptr;
  }
  c->parent = top;
  dom_ring_append(&top->children, c);
  return c;
}

// The frames' documents made and parsed in order: the last parse's result (-15 with none).
int32_t load_frames(dom_doc* top, dom_node* frameset) {
  if (frameset->child) {
    dom_node* n = frameset->child;
    do {
      const char* src = same_id(n, XHTML_ID_FRAME) ? attr_text(n, XHTML_ID_SRC) : nullptr;
      char path[XHTML_FRAME_PATH];
      if (src && frame_path(top, src, path, sizeof path)) add_child_doc(top, path);
      n = n->next;
    } while (n && n != frameset->child);
  }
  int32_t r = DOM_EINVAL;
  dom_doc* c = top->children;
  for (uint32_t i = 0; c && i < 1023; ++i) {
    dom_doc* next = c->next == top->children ? nullptr : c->next;
    char path[XHTML_FRAME_PATH];
    snprintf(path, sizeof path, "%s", c->path ? c->path : "");
    r = dom_doc_load(c, path, XHTML_READ_SIZE);
    if (r != DOM_OK) {
      dom_doc_delete(c);
      dom_doc_msg(top, "unable to read frame %s\n", path);
    }
    c = next;
  }
  return r;
}

}  // namespace

extern "C" dom_node* xhtml_child(dom_node* parent, uint8_t id) {
  if (!parent || !parent->child) return nullptr;
  dom_node* n = parent->child;
  do {
    if (same_id(n, id)) return n;
    n = n->next;
  } while (n && n != parent->child);
  return nullptr;
}

extern "C" dom_node* xhtml_html(const dom_doc* d) {
  if (!d || !d->root) return nullptr;
  dom_node* n = d->root;
  do {
    if (same_id(n, XHTML_ID_HTML)) return n;
    n = n->next;
  } while (n && n != d->root);
  return nullptr;
}

extern "C" dom_doc* xhtml_load(const char* path) { return xhtml_load_rc(path, nullptr); }

extern "C" dom_doc* xhtml_load_rc(const char* path, int32_t* parse) {
  if (parse) *parse = DOM_EINVAL;
  if (!path) return nullptr;
  const dom_io_ops ops = dom_prj_ops();
  dom_doc* top = dom_doc_create(&ops, DOM_F_TRIM);
  if (!top) return nullptr;
  const int32_t r = dom_doc_load(top, path, XHTML_READ_SIZE);
  if (parse) *parse = r;
  if (r != DOM_OK) return top;
  dom_node* frameset = xhtml_child(xhtml_html(top), XHTML_ID_FRAMESET);
  if (frameset && load_frames(top, frameset) != DOM_OK) {
    xhtml_unload(top);
    return nullptr;
  }
  return top;
}

namespace {

// The document cleared (its frames, scripts, nodes, styles and messages) and parsed again from
// its path; a reloaded frameset's frames are not read again. It is laid out at the next update.
void reload(dom_doc* d) {
  for (uint32_t i = 0; d->children && i < 1023; ++i) dom_doc_delete(d->children);
  dom_doc_clear(d, true);
  char path[XHTML_FRAME_PATH];
  snprintf(path, sizeof path, "%s", d->path ? d->path : "");
  dom_doc_load(d, path, XHTML_READ_SIZE);
  d->flags = (d->flags & ~DOM_F_NEW_PATH) | DOM_F_PATH;
}

}  // namespace

extern "C" uint32_t xhtml_reload_marked(dom_doc* top) {
  if (!top) return 0;
  if (top->flags & DOM_F_NEW_PATH) {
    reload(top);
    return 1;
  }
  uint32_t n = 0;
  dom_doc* c = top->children;
  for (uint32_t i = 0; c && i < 1023; ++i) {
    dom_doc* next = c->next == top->children ? nullptr : c->next;
    if (c->flags & DOM_F_NEW_PATH) {
      reload(c);
      ++n;
    }
    c = next;
  }
  return n;
}

extern "C" void xhtml_unload(dom_doc* top) {
  if (top) dom_doc_delete(top);
}
